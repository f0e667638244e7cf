// The software-drawn dialog window and its controls (see AlertCtl.h).
#include "sk/alert/AlertCtl.h"
#include "base/os/win32/OsInput.h"

#include <algorithm>

static constexpr uint32_t HOVER_CHECK_MS = 500;

uint32_t AlertBlend(uint32_t source, uint32_t destination, uint32_t alpha) {
    return (source * alpha + destination * (255 - alpha) + 128) / 255;
}

void AlertBlendPixel(uint8_t* bgr, uint32_t argb) {
    uint32_t a = argb >> 24;
    bgr[0] = (uint8_t)AlertBlend(argb & 0xFF, bgr[0], a);
    bgr[1] = (uint8_t)AlertBlend((argb >> 8) & 0xFF, bgr[1], a);
    bgr[2] = (uint8_t)AlertBlend((argb >> 16) & 0xFF, bgr[2], a);
}

// --- Controls ---------------------------------------------------------------------

AlertControl AlertControl::Text(OsWindowRect r, uint32_t color, uint32_t style, const char* text) {
    return { ALERT_CTL_TEXT, 0, r, 0, { color, 0, 0 }, style, text ? text : "" };
}

AlertControl AlertControl::Button(uint32_t id, OsWindowRect r, uint32_t face, uint32_t textColor, uint32_t style,
                                  const char* text) {
    uint32_t flags = ALERT_CTL_PRESSABLE | ALERT_CTL_HOVERS | ALERT_CTL_FOCUSABLE | (style & ALERT_CTL_DEFAULT);
    return { ALERT_CTL_BUTTON, id, r, flags, { face, textColor, 0 }, OS_TEXT_CENTER | OS_TEXT_VCENTER,
             text ? text : "" };
}

AlertControl AlertControl::Link(uint32_t id, OsWindowRect r, uint32_t normal, uint32_t hover, uint32_t style,
                                const char* text) {
    uint32_t flags = ALERT_CTL_PRESSABLE | ALERT_CTL_HOVERS | ALERT_CTL_FOCUSABLE;
    return { ALERT_CTL_LINK, id, r, flags, { normal, hover, 0 }, style | ALERT_STYLE_UNDERLINE, text ? text : "" };
}

AlertControl AlertControl::Fill(OsWindowRect r, uint32_t color) {
    return { ALERT_CTL_FILL, 0, r, 0, { color, 0, 0 }, 0, "" };
}

AlertControl AlertControl::Frame(OsWindowRect r, uint32_t color) {
    return { ALERT_CTL_FRAME, 0, r, 0, { color, 0, 0 }, 0, "" };
}

// --- Window ---------------------------------------------------------------------

AlertWindow::~AlertWindow() {
    if (m_shown)
        OsWindowDestroy(this);
    while (!m_controls.empty())
        m_controls.pop_back();
}

void AlertWindow::Show(const char* title) {
    // Titles are ASCII product names; other bytes show as '?'.
    wchar_t wide[128];
    uint32_t n = 0;
    for (const char* t = title ? title : ""; *t && n + 1 < 128; ++t)
        wide[n++] = (uint8_t)*t < 0x80 ? (wchar_t)*t : L'?';
    wide[n] = 0;
    OsWindowCreate(this, wide, m_width, m_height, 1);
    m_shown = true;
    static const int32_t HEIGHTS[3] = { 15, 18, 22 };
    for (uint32_t size = 0; size < 3; ++size) {
        m_fonts[size * 3 + 0] = OsWindowCreateFont(this, -HEIGHTS[size], 0, 0);
        m_fonts[size * 3 + 1] = OsWindowCreateFont(this, -HEIGHTS[size], 1, 0);
        m_fonts[size * 3 + 2] = OsWindowCreateFont(this, -HEIGHTS[size], 0, 1);
    }
}

void AlertWindow::Add(const std::vector<AlertControl>& controls) {
    m_controls.insert(m_controls.end(), controls.begin(), controls.end());
    for (size_t i = 0; i < m_controls.size(); ++i) {
        if (m_controls[i].flags & ALERT_CTL_FOCUSABLE) {
            for (AlertControl& c : m_controls)
                c.flags &= ~(ALERT_CTL_FOCUSED | ALERT_CTL_IS_DEFAULT);
            m_controls[i].flags |= ALERT_CTL_FOCUSED;
            break;
        }
    }
    // The default button is drawn as such while no other pressable control has the focus.
    bool pressableFocus = false;
    for (const AlertControl& c : m_controls)
        pressableFocus |= (c.flags & ALERT_CTL_FOCUSED) && (c.flags & ALERT_CTL_PRESSABLE) &&
                          !(c.flags & ALERT_CTL_DEFAULT);
    for (AlertControl& c : m_controls) {
        if ((c.flags & ALERT_CTL_DEFAULT) && !pressableFocus)
            c.flags |= ALERT_CTL_IS_DEFAULT;
    }
    m_dirty = true;
}

void AlertWindow::Run() {
    while (!m_result && OsWindowPumpMessages(1)) {
    }
}

void AlertWindow::OnIdle() {
    if (m_dirty && m_shown) {
        m_dirty = false;
        OsWindowRedraw(this);
    }
}

int AlertWindow::Hit(int32_t x, int32_t y, uint32_t need) const {
    for (size_t i = m_controls.size(); i-- > 0;) {
        const AlertControl& c = m_controls[i];
        if ((c.flags & need) == need && x >= c.rect.left && x < c.rect.right && y >= c.rect.top &&
            y < c.rect.bottom)
            return (int)i;
    }
    return -1;
}

void AlertWindow::MoveFocus(int step) {
    int n = (int)m_controls.size();
    int focused = -1;
    for (int i = 0; i < n; ++i) {
        if (m_controls[i].flags & ALERT_CTL_PRESSED)
            return;
        if (m_controls[i].flags & ALERT_CTL_FOCUSED)
            focused = i;
    }
    int start = focused >= 0 ? focused : (step > 0 ? -1 : n);
    int next = -1;
    for (int k = 1; k <= n; ++k) {
        int i = ((start + step * k) % n + n) % n;
        if (m_controls[i].flags & ALERT_CTL_FOCUSABLE) {
            next = i;
            break;
        }
    }
    if (next < 0)
        return;
    bool pressable = (m_controls[next].flags & ALERT_CTL_PRESSABLE) != 0;
    for (int i = 0; i < n; ++i) {
        AlertControl& c = m_controls[i];
        c.flags &= ~(ALERT_CTL_FOCUSED | ALERT_CTL_IS_DEFAULT);
        if (i == next)
            c.flags |= ALERT_CTL_FOCUSED;
        if ((c.flags & ALERT_CTL_DEFAULT) && !pressable)
            c.flags |= ALERT_CTL_IS_DEFAULT;
    }
    m_dirty = true;
}

void AlertWindow::Press(int index) {
    if (index >= 0 && (m_controls[index].flags & ALERT_CTL_PRESSABLE)) {
        m_controls[index].flags |= ALERT_CTL_PRESSED;
        m_dirty = true;
    }
}

void AlertWindow::Activate(int index) {
    if (index >= 0 && m_controls[index].id)
        Command(m_controls[index].id);
}

void AlertWindow::OnInput(const OsInputMsg& msg) {
    int n = (int)m_controls.size();
    switch (msg.type) {
        case OS_INPUT_KEY_DOWN: {
            uint32_t key = msg.value3;
            if (key == KEY_SHIFT) {
                m_shift = true;
                break;
            }
            int focused = -1, def = -1;
            for (int i = 0; i < n; ++i) {
                if ((m_controls[i].flags & ALERT_CTL_FOCUSED) && (m_controls[i].flags & ALERT_CTL_PRESSABLE))
                    focused = i;
                if (m_controls[i].flags & ALERT_CTL_IS_DEFAULT)
                    def = i;
            }
            if (key == KEY_ENTER || key == KEY_PAD_ENTER)
                Press(focused >= 0 ? focused : def);
            else if (key == KEY_SPACE)
                Press(focused);
            else if (key == KEY_TAB)
                MoveFocus(m_shift ? -1 : 1);
            else if (key == KEY_DOWN || key == KEY_RIGHT)
                MoveFocus(1);
            else if (key == KEY_UP || key == KEY_LEFT)
                MoveFocus(-1);
            break;
        }
        case OS_INPUT_KEY_UP: {
            uint32_t key = msg.value3;
            if (key == KEY_SHIFT) {
                m_shift = false;
                break;
            }
            if (key != KEY_ENTER && key != KEY_PAD_ENTER && key != KEY_SPACE)
                break;
            for (int i = 0; i < n; ++i) {
                if (m_controls[i].flags & ALERT_CTL_PRESSED) {
                    m_controls[i].flags &= ~ALERT_CTL_PRESSED;
                    m_dirty = true;
                    Activate(i);
                    break;
                }
            }
            break;
        }
        case OS_INPUT_BUTTON_DOWN:
            Press(Hit(msg.value1, msg.value2, 0));
            break;
        case OS_INPUT_MOUSE_MOVE: {
            int hit = Hit(msg.value1, msg.value2, ALERT_CTL_HOVERS);
            if (hit == m_hovered)
                break;
            if (m_hovered >= 0)
                m_controls[m_hovered].flags &= ~ALERT_CTL_HOVERED;
            m_hovered = hit;
            if (hit >= 0)
                m_controls[hit].flags |= ALERT_CTL_HOVERED;
            if (m_shown) {
                if (hit >= 0)
                    OsWindowSetTimer(this, HOVER_CHECK_MS);
                else
                    OsWindowKillTimer(this);
            }
            m_dirty = true;
            break;
        }
        case OS_INPUT_BUTTON_UP: {
            int hit = Hit(msg.value1, msg.value2, 0);
            bool pressed = hit >= 0 && (m_controls[hit].flags & ALERT_CTL_PRESSED);
            for (AlertControl& c : m_controls)
                c.flags &= ~ALERT_CTL_PRESSED;
            m_dirty = true;
            if (pressed)
                Activate(hit);
            break;
        }
        case OS_INPUT_TIMER:
            if (m_hovered >= 0 && (m_controls[m_hovered].flags & ALERT_CTL_FOCUSABLE)) {
                for (AlertControl& c : m_controls)
                    c.flags &= ~ALERT_CTL_FOCUSED;
                m_controls[m_hovered].flags |= ALERT_CTL_FOCUSED;
                m_dirty = true;
            }
            break;
        default:
            break;
    }
}

// --- Painting -------------------------------------------------------------------

namespace {

struct Canvas {
    uint8_t* pixels;
    int32_t  width, height;

    void Blend(int32_t x, int32_t y, uint32_t argb) const {
        if (x >= 0 && y >= 0 && x < width && y < height)
            AlertBlendPixel(pixels + ((size_t)y * width + x) * 3, argb);
    }
    void Fill(OsWindowRect r, uint32_t argb) const {
        int32_t l = std::max(r.left, 0), t = std::max(r.top, 0);
        int32_t rr = std::min(r.right, width), b = std::min(r.bottom, height);
        for (int32_t y = t; y < b; ++y) {
            for (int32_t x = l; x < rr; ++x)
                AlertBlendPixel(pixels + ((size_t)y * width + x) * 3, argb);
        }
    }
    void Dotted(OsWindowRect r) const {
        for (int32_t x = r.left; x < r.right; x += 2) {
            Blend(x, r.top, 0xFF000000);
            Blend(x, r.bottom - 1, 0xFF000000);
        }
        for (int32_t y = r.top; y < r.bottom; y += 2) {
            Blend(r.left, y, 0xFF000000);
            Blend(r.right - 1, y, 0xFF000000);
        }
    }
};

uint32_t Shade(uint32_t argb, int32_t delta) {
    uint32_t out = argb & 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        int32_t c = (int32_t)((argb >> shift) & 0xFF) + delta;
        out |= (uint32_t)std::min(255, std::max(0, c)) << shift;
    }
    return out;
}

}  // namespace

void AlertWindow::DrawText(uint8_t*, const AlertControl& c, uint32_t color, uint32_t style, int32_t shift) {
    if (!m_shown || c.text.empty())
        return;
    uint32_t size = (style & ALERT_STYLE_LARGE) ? 2 : (style & ALERT_STYLE_MIDDLE) ? 1 : 0;
    uint32_t font = m_fonts[size * 3 + ((style & ALERT_STYLE_BOLD) ? 1 : (style & ALERT_STYLE_UNDERLINE) ? 2 : 0)];
    const uint8_t bgr[3] = { (uint8_t)color, (uint8_t)(color >> 8), (uint8_t)(color >> 16) };
    OsWindowRect  r = { c.rect.left + shift, c.rect.top + shift, c.rect.right + shift, c.rect.bottom + shift };
    uint32_t      flags = style & 0xF;
    if (!(style & ALERT_STYLE_LINES)) {
        OsWindowDrawText(this, font, bgr, &r, flags, c.text.c_str(), nullptr);
        return;
    }
    int32_t     line = (int32_t)OsWindowGetFontHeight(this, font);
    const char* text = c.text.c_str();
    while (*text && r.top + line <= r.bottom) {
        const char* next = text;
        OsWindowDrawText(this, font, bgr, &r, flags | OS_TEXT_WRAP, text, &next);
        if (next == text || line <= 0)
            break;
        text = next;
        r.top += line;
    }
}

void AlertWindow::DrawControl(uint8_t* pixels, const AlertControl& c) {
    Canvas canvas = { pixels, (int32_t)m_width, (int32_t)m_height };
    const OsWindowRect& r = c.rect;
    switch (c.kind) {
        case ALERT_CTL_TEXT:
            DrawText(pixels, c, c.colors[0], c.style, 0);
            break;
        case ALERT_CTL_FILL:
            canvas.Fill(r, c.colors[0]);
            break;
        case ALERT_CTL_FRAME:
            canvas.Fill({ r.left, r.top, r.right, r.top + 2 }, c.colors[0]);
            canvas.Fill({ r.left, r.bottom - 2, r.right, r.bottom }, c.colors[0]);
            canvas.Fill({ r.left, r.top + 2, r.left + 2, r.bottom - 2 }, c.colors[0]);
            canvas.Fill({ r.right - 2, r.top + 2, r.right, r.bottom - 2 }, c.colors[0]);
            break;
        case ALERT_CTL_BUTTON: {
            bool         pressed = (c.flags & ALERT_CTL_PRESSED) != 0;
            OsWindowRect face = r;
            if (c.flags & ALERT_CTL_IS_DEFAULT) {
                canvas.Fill(r, 0xFF000000);
                face = { r.left + 1, r.top + 1, r.right - 1, r.bottom - 1 };
            }
            uint32_t light = Shade(c.colors[0], pressed ? -64 : 64), dark = Shade(c.colors[0], -64);
            canvas.Fill(face, c.colors[0]);
            canvas.Fill({ face.left, face.top, face.right, face.top + 1 }, light);
            canvas.Fill({ face.left, face.top + 1, face.left + 1, face.bottom }, light);
            canvas.Fill({ face.left + 1, face.bottom - 1, face.right, face.bottom }, dark);
            canvas.Fill({ face.right - 1, face.top + 1, face.right, face.bottom - 1 }, dark);
            DrawText(pixels, c, c.colors[1], c.style, pressed ? 1 : 0);
            if ((c.flags & ALERT_CTL_FOCUSED) && r.right - r.left > 8 && r.bottom - r.top > 8)
                canvas.Dotted({ r.left + 4, r.top + 4, r.right - 4, r.bottom - 4 });
            break;
        }
        case ALERT_CTL_LINK:
            DrawText(pixels, c, (c.flags & ALERT_CTL_HOVERED) ? c.colors[1] : c.colors[0], c.style, 0);
            if (c.flags & ALERT_CTL_FOCUSED)
                canvas.Dotted(r);
            break;
    }
}

void AlertWindow::OnPaint(uint8_t* pixels, uint32_t width) {
    if (width != m_width)
        return;
    for (const AlertControl& c : m_controls)
        DrawControl(pixels, c);
}
