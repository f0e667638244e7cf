// The software-drawn dialog window and its controls (see AlertCtl.h).
#include "sk/alert/AlertCtl.h"
#include "base/compress/Cmp.h"
#include "base/os/win32/OsInput.h"
#include "base/os/OsString.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

static constexpr uint32_t HOVER_CHECK_MS = 500;
static constexpr int32_t  ACTIVITY_BAND = 64;

// Weighted mean of two channel values, with 128 added to round to nearest. Alpha 0 returns the
// destination and 255 the source exactly; source 255 over 0 at alpha 128 gives 32768 / 255 = 128.
uint32_t AlertBlend(uint32_t source, uint32_t destination, uint32_t alpha) {
    return (source * alpha + destination * (255 - alpha) + 128) / 255;
}

// The pixel is three bytes, blue first, while the colour is 0xAARRGGBB, so the lowest colour byte
// goes to bgr[0]. The target has no alpha of its own.
void AlertBlendPixel(uint8_t* bgr, uint32_t argb) {
    uint32_t a = argb >> 24;
    bgr[0] = (uint8_t)AlertBlend(argb & 0xFF, bgr[0], a);
    bgr[1] = (uint8_t)AlertBlend((argb >> 8) & 0xFF, bgr[1], a);
    bgr[2] = (uint8_t)AlertBlend((argb >> 16) & 0xFF, bgr[2], a);
}

// --- Controls ---------------------------------------------------------------------

static AlertControl Make(AlertCtlKind kind, uint32_t id, OsWindowRect r, uint32_t flags, uint32_t c0, uint32_t c1,
                         uint32_t c2, uint32_t style, const char* text) {
    AlertControl c;
    c.kind = kind;
    c.id = id;
    c.rect = r;
    c.flags = flags;
    c.colors[0] = c0;
    c.colors[1] = c1;
    c.colors[2] = c2;
    c.style = style;
    c.text = text ? text : "";
    return c;
}

AlertControl AlertControl::Text(OsWindowRect r, uint32_t color, uint32_t style, const char* text) {
    return Make(ALERT_CTL_TEXT, 0, r, 0, color, 0, 0, style, text);
}

AlertControl AlertControl::Button(uint32_t id, OsWindowRect r, uint32_t face, uint32_t textColor, uint32_t style,
                                  const char* text) {
    // Of the style argument, just the default-button bit is used; the text style of a button is
    // fixed to centred. All other bits are dropped here.
    uint32_t flags = ALERT_CTL_PRESSABLE | ALERT_CTL_HOVERS | ALERT_CTL_FOCUSABLE | (style & ALERT_CTL_DEFAULT);
    return Make(ALERT_CTL_BUTTON, id, r, flags, face, textColor, 0, OS_TEXT_CENTER | OS_TEXT_VCENTER, text);
}

AlertControl AlertControl::Link(uint32_t id, OsWindowRect r, uint32_t normal, uint32_t hover, uint32_t style,
                                const char* text) {
    uint32_t flags = ALERT_CTL_PRESSABLE | ALERT_CTL_HOVERS | ALERT_CTL_FOCUSABLE;
    // The two colours are normal and hover, in the order DrawControl picks them. The underline is
    // forced, whatever style the caller gives.
    return Make(ALERT_CTL_LINK, id, r, flags, normal, hover, 0, style | ALERT_STYLE_UNDERLINE, text);
}

AlertControl AlertControl::Fill(OsWindowRect r, uint32_t color) {
    return Make(ALERT_CTL_FILL, 0, r, 0, color, 0, 0, 0, "");
}

AlertControl AlertControl::Frame(OsWindowRect r, uint32_t color) {
    return Make(ALERT_CTL_FRAME, 0, r, 0, color, 0, 0, 0, "");
}

static AlertControl WithData(AlertCtlKind kind, uint32_t id, OsWindowRect r, const void* bytes, uint32_t size) {
    // The kind has to be set before SetData runs, because SetData decides by it how to read the
    // bytes.
    AlertControl c = Make(kind, id, r, 0, 0, 0, 0, 0, "");
    c.SetData(bytes, size);
    return c;
}

AlertControl AlertControl::TiledImage(OsWindowRect r, const void* image, uint32_t bytes) {
    return WithData(ALERT_CTL_TILED_IMAGE, 0, r, image, bytes);
}

AlertControl AlertControl::TintImage(OsWindowRect r, const void* image, uint32_t bytes) {
    return WithData(ALERT_CTL_TINT_IMAGE, 0, r, image, bytes);
}

AlertControl AlertControl::Pattern(OsWindowRect r, const uint32_t* colors, uint32_t count) {
    // The size is in bytes, four a colour. SetData turns the colours into an image one row high,
    // so tiling it gives vertical stripes, one pixel wide for each colour.
    return WithData(ALERT_CTL_PATTERN, 0, r, colors, count * 4);
}

AlertControl AlertControl::Bar(uint32_t id, OsWindowRect r, uint32_t color, uint32_t value) {
    AlertControl c = Make(ALERT_CTL_BAR, id, r, 0, color, 0, 0, 0, "");
    c.value = value;
    return c;
}

// The three colours are frame, fill and text, in that order. The label is not stored: DrawControl
// prints it from the value, so the text here stays empty.
AlertControl AlertControl::PercentBar(uint32_t id, OsWindowRect r, uint32_t frame, uint32_t fill,
                                      uint32_t textColor, uint32_t value) {
    AlertControl c =
        Make(ALERT_CTL_PERCENT_BAR, id, r, 0, frame, fill, textColor, OS_TEXT_CENTER | OS_TEXT_VCENTER, "");
    c.value = value;
    return c;
}

AlertControl AlertControl::ActivityBar(uint32_t id, OsWindowRect r, uint32_t low, uint32_t high, uint32_t value) {
    AlertControl c = Make(ALERT_CTL_ACTIVITY_BAR, id, r, 0, low, high, 0, 0, "");
    c.value = value;
    return c;
}

// The colours are normal and focused, unlike a link's normal and hover. Hovering shows as an
// underline that DrawControl adds, so an underline bit in the style has no effect.
AlertControl AlertControl::Choice(uint32_t id, OsWindowRect r, uint32_t normal, uint32_t focus, uint32_t style,
                                  const char* text) {
    uint32_t flags = ALERT_CTL_PRESSABLE | ALERT_CTL_HOVERS | ALERT_CTL_FOCUSABLE;
    return Make(ALERT_CTL_CHOICE, id, r, flags, normal, focus, 0, style, text);
}

// Replaces the control's content by kind: images are expanded, patterns become one row of pixels,
// bars read a new value. The raw bytes are kept in data for every kind.
void AlertControl::SetData(const void* bytes, uint32_t size) {
    if (!bytes)
        size = 0;
    data.assign((const uint8_t*)bytes, (const uint8_t*)bytes + size);
    // The old image goes first, so data that fails to expand leaves an empty image, which
    // DrawImage skips, rather than a stale one.
    image.clear();
    imageWidth = imageHeight = 0;
    switch (kind) {
        case ALERT_CTL_TILED_IMAGE:
        case ALERT_CTL_TINT_IMAGE:
            if (!AlertImageExpand(data.data(), size, &image, &imageWidth, &imageHeight))
                LogMsg(2, "Alert image dropped: bad data (%u bytes)", size);
            break;
        case ALERT_CTL_PATTERN:
            imageWidth = size / 4;
            // An empty pattern gets height 0 along with width 0. Trailing bytes that do not make
            // up a whole colour are ignored.
            imageHeight = imageWidth ? 1 : 0;
            image.resize(imageWidth);
            if (imageWidth)
                memcpy(image.data(), data.data(), imageWidth * 4);
            break;
        case ALERT_CTL_BAR:
        case ALERT_CTL_PERCENT_BAR:
        case ALERT_CTL_ACTIVITY_BAR:
            // Data shorter than four bytes resets the bar to 0. The copy avoids an unaligned read
            // and takes the machine's byte order.
            value = 0;
            if (size >= 4)
                memcpy(&value, data.data(), 4);
            break;
        default:
            break;
    }
}

// --- Images ---------------------------------------------------------------------

static uint32_t Expand565(uint32_t c) {
    uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    // The top bits of each channel are repeated in the low ones, so that full intensity reaches
    // 255: red 31 gives 248 | 7 = 255, and red 16 gives 128 | 4 = 132.
    return 0xFF000000 | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Weighted mean of the three colour channels, rounded down; the result is opaque. With channels
// 255 and 0, weights 2 and 1 give 170, weights 1 and 2 give 85.
static uint32_t Mix(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb) {
    uint32_t out = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((a >> shift) & 0xFF) * wa + ((b >> shift) & 0xFF) * wb) / (wa + wb)) << shift;
    return out;
}

// Reads a little-endian head of width, height and expanded size, decompresses the rest into 8-byte
// blocks of 4 x 4 pixels, and decodes these to ARGB. On failure the pixels are empty and both
// sides 0.
bool AlertImageExpand(const void* bytes, uint32_t size, std::vector<uint32_t>* pixels, uint32_t* width,
                      uint32_t* height) {
    pixels->clear();
    *width = *height = 0;
    if (!bytes || size < ALERT_IMAGE_HEAD)
        return false;
    const uint8_t* in = (const uint8_t*)bytes;
    uint32_t w = in[0] | in[1] << 8, h = in[2] | in[3] << 8;
    uint32_t expanded = in[4] | in[5] << 8 | in[6] << 16 | (uint32_t)in[7] << 24;
    // The side limit is checked before any size is computed from the sides, so it also bounds the
    // allocations below.
    if (!w || !h || w > ALERT_IMAGE_MAX_SIDE || h > ALERT_IMAGE_MAX_SIDE)
        return false;
    // Partial blocks at the right and bottom edges count as whole ones: a 5 x 5 image has 2 x 2
    // blocks and must state an expanded size of 32 bytes.
    uint32_t bw = (w + 3) / 4, bh = (h + 3) / 4;
    if (expanded != bw * bh * 8)
        return false;
    std::vector<uint8_t> blocks(expanded);
    if (!CmpDecompress(blocks.data(), expanded, in + ALERT_IMAGE_HEAD, size - ALERT_IMAGE_HEAD, nullptr, 0))
        return false;
    pixels->assign((size_t)w * h, 0);
    for (uint32_t by = 0; by < bh; ++by) {
        for (uint32_t bx = 0; bx < bw; ++bx) {
            const uint8_t* b = &blocks[((size_t)by * bw + bx) * 8];
            uint32_t c0 = b[0] | b[1] << 8, c1 = b[2] | b[3] << 8;
            uint32_t colors[4] = { Expand565(c0), Expand565(c1), 0, 0 };
            // The order of the two stored 16-bit colours selects the palette: first greater than
            // second means four opaque colours, otherwise three and a transparent one.
            if (c0 > c1) {
                colors[2] = Mix(colors[0], colors[1], 2, 1);
                colors[3] = Mix(colors[0], colors[1], 1, 2);
            } else {
                colors[2] = Mix(colors[0], colors[1], 1, 1);
                // Alpha 0 is what DrawImage tests to leave the pixel below untouched, so this
                // entry must stay all zero.
                colors[3] = 0;  // transparent
            }
            // Each row of a block is one byte, two bits a pixel, with the leftmost pixel in the
            // lowest bits: 0xE4 selects entries 0, 1, 2, 3 from left to right.
            for (uint32_t y = 0; y < 4; ++y) {
                for (uint32_t x = 0; x < 4; ++x) {
                    uint32_t px = bx * 4 + x, py = by * 4 + y;
                    // Blocks at the edges reach past the image when a side is not a multiple of 4;
                    // those pixels are dropped.
                    if (px < w && py < h)
                        (*pixels)[(size_t)py * w + px] = colors[(b[4 + y] >> (x * 2)) & 3];
                }
            }
        }
    }
    *width = w;
    *height = h;
    return true;
}

// --- Window ---------------------------------------------------------------------

AlertWindow::~AlertWindow() {
    // A window that was never shown has no system window to destroy.
    if (m_shown)
        OsWindowDestroy(this);
    while (!m_controls.empty())
        m_controls.pop_back();
}

void AlertWindow::Show(const char* title) {
    // Titles are compiled-in texts in the system's code page.
    wchar_t wide[128];
    OsStrToWide(wide, title, 128);
    OsWindowCreate(this, wide, m_width, m_height, 1);
    // From here on drawing, timers and redraws may use the window; the code that needs it tests
    // this flag.
    m_shown = true;
    static const int32_t HEIGHTS[3] = { 15, 18, 22 };
    for (uint32_t size = 0; size < 3; ++size) {
        // Fonts are stored in groups of three by size: normal, bold, underlined. DrawText computes
        // the same index, so the underlined middle font is 1 * 3 + 2 = 5.
        m_fonts[size * 3 + 0] = OsWindowCreateFont(this, -HEIGHTS[size], 0, 0);
        m_fonts[size * 3 + 1] = OsWindowCreateFont(this, -HEIGHTS[size], 1, 0);
        m_fonts[size * 3 + 2] = OsWindowCreateFont(this, -HEIGHTS[size], 0, 1);
    }
}

// Appends the controls, then works out focus and default button over the whole list. This also
// works before Show, as the window stays marked dirty until OnIdle can redraw it.
void AlertWindow::Add(const std::vector<AlertControl>& controls) {
    m_controls.insert(m_controls.end(), controls.begin(), controls.end());
    for (size_t i = 0; i < m_controls.size(); ++i) {
        // The first focusable control of the whole list takes the focus, so adding more controls
        // later moves it back there from wherever the user had put it.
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
    // Ends when a command sets m_result or when the pump reports false. The body is empty because
    // the messages call OnInput, OnIdle and OnPaint.
    while (!m_result && OsWindowPumpMessages(1)) {
    }
}

AlertControl& AlertWindow::ById(uint32_t id) {
    AlertControl* control = nullptr;
    for (AlertControl& c : m_controls) {
        // Id 0 marks controls without an identity, such as texts and fills, and never matches. If
        // an id occurs twice, the first control wins.
        if (c.id == id && id) {
            control = &c;
            break;
        }
    }
    ASSERT(control);
    return *control;
}

void AlertWindow::SetControlData(uint32_t id, const void* data, uint32_t bytes) {
    ById(id).SetData(data, bytes);
    m_dirty = true;
}

void AlertWindow::SetControlText(uint32_t id, const char* text) {
    ById(id).text = text ? text : "";
    m_dirty = true;
}

void AlertWindow::RemoveAll() {
    while (!m_controls.empty())
        m_controls.pop_back();
    // The index would point into the emptied list, and OnInput uses it to clear the old hover
    // flag.
    m_hovered = -1;
    if (m_shown)
        OsWindowKillTimer(this);
    m_dirty = true;
}

void AlertWindow::OnIdle() {
    if (m_dirty && m_shown) {
        // Cleared before the redraw, so a change made while redrawing marks the window dirty again
        // and is not lost.
        m_dirty = false;
        OsWindowRedraw(this);
    }
}

int AlertWindow::Hit(int32_t x, int32_t y, uint32_t need) const {
    // Searches backwards because later controls are painted over earlier ones, so the topmost one
    // wins. Right and bottom edges are exclusive. A need of 0 accepts any control, even a plain
    // text.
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
        // While a control is held down the focus stays put, so the release still belongs to the
        // control that the user sees as focused.
        if (m_controls[i].flags & ALERT_CTL_PRESSED)
            return;
        if (m_controls[i].flags & ALERT_CTL_FOCUSED)
            focused = i;
    }
    // Without a focus the search starts just outside the list: forward steps reach index 0 first,
    // backward steps n - 1.
    int start = focused >= 0 ? focused : (step > 0 ? -1 : n);
    int next = -1;
    for (int k = 1; k <= n; ++k) {
        // The remainder of a negative number is negative in C++, so n is added before the second
        // one. With 3 controls, going back from 0 gives -1, then 2. At k = n the search returns to
        // its start, so a sole focusable control keeps the focus.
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

// Only marks the control; the command runs on release. An index of -1, from a miss or a missing
// focus, is accepted and does nothing.
void AlertWindow::Press(int index) {
    if (index >= 0 && (m_controls[index].flags & ALERT_CTL_PRESSABLE)) {
        m_controls[index].flags |= ALERT_CTL_PRESSED;
        m_dirty = true;
    }
}

void AlertWindow::Activate(int index) {
    // Controls with id 0 have no command. Command may change the control list, so callers must not
    // rely on indices or references after this call.
    if (index >= 0 && m_controls[index].id)
        Command(m_controls[index].id);
}

void AlertWindow::OnInput(const OsInputMsg& msg) {
    // The count is taken once for the loops below, which is enough because each handler leaves its
    // loop after Activate.
    int n = (int)m_controls.size();
    switch (msg.type) {
        case OS_INPUT_KEY_DOWN: {
            uint32_t key = msg.value3;
            if (key == KEY_SHIFT) {
                m_shift = true;
                break;
            }
            // Looks up the pressable control with the focus and the button marked as default.
            // Enter prefers the focused one and falls back to the default; space works on the
            // focused one alone.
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
                    // The pressed mark goes before the command runs, since the command may remove
                    // the control.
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
            // Asks for controls that can hover, so one without that flag does not hide a hovering
            // control below it. Presses, in contrast, go to the topmost control of any kind.
            int hit = Hit(msg.value1, msg.value2, ALERT_CTL_HOVERS);
            // Moves within the same control change nothing and cause no redraw or new timer.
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
            // A click counts only when the button is released over the control it was pressed on;
            // dragging off and letting go cancels it.
            bool pressed = hit >= 0 && (m_controls[hit].flags & ALERT_CTL_PRESSED);
            // Every mark is cleared, including that of a control the pointer has left, and this
            // happens before Activate can change the list.
            for (AlertControl& c : m_controls)
                c.flags &= ~ALERT_CTL_PRESSED;
            m_dirty = true;
            if (pressed)
                Activate(hit);
            break;
        }
        case OS_INPUT_DEVICE_CHANGE:
            if (msg.value3 == 1)
                DeviceArrived();
            break;
        case OS_INPUT_TIMER:
            // A focusable control still under the pointer when the timer fires takes the focus, so
            // a pointer just passing over does not move it.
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

// A view of the caller's pixel buffer: rows of width * 3 bytes without padding, top row first. It
// owns nothing.
struct Canvas {
    uint8_t* pixels;
    int32_t  width, height;

    void Blend(int32_t x, int32_t y, uint32_t argb) const {
        if (x >= 0 && y >= 0 && x < width && y < height)
            AlertBlendPixel(pixels + ((size_t)y * width + x) * 3, argb);
    }
    void Fill(OsWindowRect r, uint32_t argb) const {
        // Clipping once here lets the loops write without a test for each pixel, unlike Blend.
        int32_t l = std::max(r.left, 0), t = std::max(r.top, 0);
        int32_t rr = std::min(r.right, width), b = std::min(r.bottom, height);
        for (int32_t y = t; y < b; ++y) {
            for (int32_t x = l; x < rr; ++x)
                AlertBlendPixel(pixels + ((size_t)y * width + x) * 3, argb);
        }
    }
    void Frame(OsWindowRect r, uint32_t argb) const {
        // The sides leave out the rows already covered by the top and bottom strips, so a
        // translucent colour is not blended twice in the corners.
        Fill({ r.left, r.top, r.right, r.top + 2 }, argb);
        Fill({ r.left, r.bottom - 2, r.right, r.bottom }, argb);
        Fill({ r.left, r.top + 2, r.left + 2, r.bottom - 2 }, argb);
        Fill({ r.right - 2, r.top + 2, r.right, r.bottom - 2 }, argb);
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

// Adds delta to each colour channel and keeps alpha. Channels are clamped so they cannot carry
// into their neighbours: 216 + 64 = 280 becomes 255.
uint32_t Shade(uint32_t argb, int32_t delta) {
    uint32_t out = argb & 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        int32_t c = (int32_t)((argb >> shift) & 0xFF) + delta;
        out |= (uint32_t)std::min(255, std::max(0, c)) << shift;
    }
    return out;
}

}  // namespace

void AlertWindow::DrawText(OsWindowRect r, const char* text, uint32_t color, uint32_t style) {
    if (!m_shown || !*text)
        return;
    uint32_t size = (style & ALERT_STYLE_LARGE) ? 2 : (style & ALERT_STYLE_MIDDLE) ? 1 : 0;
    // There is no font for bold and underlined together; bold wins.
    uint32_t font = m_fonts[size * 3 + ((style & ALERT_STYLE_BOLD) ? 1 : (style & ALERT_STYLE_UNDERLINE) ? 2 : 0)];
    // The text colour's alpha is not used, so text is drawn opaque even with a translucent colour.
    const uint8_t bgr[3] = { (uint8_t)color, (uint8_t)(color >> 8), (uint8_t)(color >> 16) };
    uint32_t      flags = style & 0xF;
    if (!(style & ALERT_STYLE_LINES)) {
        OsWindowDrawText(this, font, bgr, &r, flags, text, nullptr);
        return;
    }
    int32_t line = (int32_t)OsWindowGetFontHeight(this, font);
    // Draws one wrapped line at a time, each call returning where the next line starts. A line
    // that would not fit whole above the bottom edge is left out.
    while (*text && r.top + line <= r.bottom) {
        const char* next = text;
        OsWindowDrawText(this, font, bgr, &r, flags | OS_TEXT_WRAP, text, &next);
        // Without progress in the text or a positive line height the loop would not end.
        if (next == text || line <= 0)
            break;
        text = next;
        r.top += line;
    }
}

static void DrawImage(const Canvas& canvas, const AlertControl& c, bool tint) {
    if (c.image.empty())
        return;
    const OsWindowRect& r = c.rect;
    int32_t l = std::max(r.left, 0), t = std::max(r.top, 0);
    int32_t rr = std::min(r.right, canvas.width), b = std::min(r.bottom, canvas.height);
    for (int32_t y = t; y < b; ++y) {
        // Tiles count from the control's own corner, not from the clipped one, so the pattern
        // stays in place when part of the control lies outside the window.
        const uint32_t* row = &c.image[(size_t)((uint32_t)(y - r.top) % c.imageHeight) * c.imageWidth];
        for (int32_t x = l; x < rr; ++x) {
            uint32_t src = row[(uint32_t)(x - r.left) % c.imageWidth];
            if (!(src >> 24))
                continue;
            uint8_t* px = canvas.pixels + ((size_t)y * canvas.width + x) * 3;
            if (!tint) {
                AlertBlendPixel(px, src);
                continue;
            }
            // Tinting multiplies each channel: 255 keeps the pixel, 0 makes it black, and 200
            // tinted by 128 gives 25727 / 255 = 100. Alpha matters only as the skip test above.
            for (int k = 0; k < 3; ++k)
                px[k] = (uint8_t)((px[k] * ((src >> (k * 8)) & 0xFF) + 127) / 255);
        }
    }
}

// True when each channel lies between the matching bytes of low and high, both included. The alpha
// bytes of the two colours are ignored.
static bool InKeys(const uint8_t* px, uint32_t low, uint32_t high) {
    for (int k = 0; k < 3; ++k) {
        uint32_t lo = (low >> (k * 8)) & 0xFF, hi = (high >> (k * 8)) & 0xFF;
        if (px[k] < lo || px[k] > hi)
            return false;
    }
    return true;
}

void AlertWindow::DrawControl(uint8_t* pixels, const AlertControl& c) {
    Canvas canvas = { pixels, (int32_t)m_width, (int32_t)m_height };
    const OsWindowRect& r = c.rect;
    int32_t             w = r.right - r.left;
    switch (c.kind) {
        case ALERT_CTL_TEXT:
            DrawText(r, c.text.c_str(), c.colors[0], c.style);
            break;
        case ALERT_CTL_FILL:
            canvas.Fill(r, c.colors[0]);
            break;
        case ALERT_CTL_FRAME:
            canvas.Frame(r, c.colors[0]);
            break;
        case ALERT_CTL_BUTTON: {
            bool         pressed = (c.flags & ALERT_CTL_PRESSED) != 0;
            OsWindowRect face = r;
            // The black border takes one pixel from the face on each side, so the button keeps its
            // outer size.
            if (c.flags & ALERT_CTL_IS_DEFAULT) {
                canvas.Fill(r, 0xFF000000);
                face = { r.left + 1, r.top + 1, r.right - 1, r.bottom - 1 };
            }
            // A raised button has light top and left edges and dark bottom and right ones. When
            // pressed, all four are dark, and the text moves by one pixel down and right.
            uint32_t light = Shade(c.colors[0], pressed ? -64 : 64), dark = Shade(c.colors[0], -64);
            canvas.Fill(face, c.colors[0]);
            canvas.Fill({ face.left, face.top, face.right, face.top + 1 }, light);
            canvas.Fill({ face.left, face.top + 1, face.left + 1, face.bottom }, light);
            canvas.Fill({ face.left + 1, face.bottom - 1, face.right, face.bottom }, dark);
            canvas.Fill({ face.right - 1, face.top + 1, face.right, face.bottom - 1 }, dark);
            int32_t shift = pressed ? 1 : 0;
            DrawText({ r.left + shift, r.top + shift, r.right + shift, r.bottom + shift }, c.text.c_str(),
                     c.colors[1], c.style);
            // The dotted focus frame sits 4 pixels inside, so a button of 8 pixels or less in
            // either direction has no room for it.
            if ((c.flags & ALERT_CTL_FOCUSED) && w > 8 && r.bottom - r.top > 8)
                canvas.Dotted({ r.left + 4, r.top + 4, r.right - 4, r.bottom - 4 });
            break;
        }
        case ALERT_CTL_LINK:
            DrawText(r, c.text.c_str(), (c.flags & ALERT_CTL_HOVERED) ? c.colors[1] : c.colors[0], c.style);
            if (c.flags & ALERT_CTL_FOCUSED)
                canvas.Dotted(r);
            break;
        case ALERT_CTL_CHOICE: {
            uint32_t style = c.style & ~ALERT_STYLE_UNDERLINE;
            if (c.flags & ALERT_CTL_HOVERED)
                style |= ALERT_STYLE_UNDERLINE;
            DrawText(r, c.text.c_str(), (c.flags & ALERT_CTL_FOCUSED) ? c.colors[1] : c.colors[0], style);
            break;
        }
        case ALERT_CTL_TILED_IMAGE:
        case ALERT_CTL_TINT_IMAGE:
            DrawImage(canvas, c, c.kind == ALERT_CTL_TINT_IMAGE);
            break;
        case ALERT_CTL_PATTERN:
            DrawImage(canvas, c, false);
            break;
        case ALERT_CTL_BAR: {
            if (w <= 0)
                break;
            uint32_t v = std::min(c.value, ALERT_BAR_MAX);
            // The product is taken in 64 bits so it cannot overflow before the division. Values
            // above ALERT_BAR_MAX were cut to a full bar.
            canvas.Fill({ r.left, r.top, r.left + (int32_t)((uint64_t)w * v / ALERT_BAR_MAX), r.bottom }, c.colors[0]);
            break;
        }
        case ALERT_CTL_PERCENT_BAR: {
            uint32_t v = std::min(c.value, 100u);
            canvas.Frame(r, c.colors[0]);
            // The frame is 2 pixels thick on each side. A bar 104 wide has 100 inside, so a value
            // of 37 fills 37 pixels; a value of 250 is cut to 100 and also reads 100%.
            int32_t inner = std::max(w - 4, 0);
            canvas.Fill({ r.left + 2, r.top + 2, r.left + 2 + inner * (int32_t)v / 100, r.bottom - 2 }, c.colors[1]);
            char text[16];
            snprintf(text, sizeof(text), "%u%%", v);
            DrawText(r, text, c.colors[2], c.style);
            break;
        }
        case ALERT_CTL_ACTIVITY_BAR: {
            if (w <= 0)
                break;
            // The band enters from the left and leaves at the right as the value rises, then
            // repeats. At width 200 the period is 264: value 0 puts it just outside the left edge,
            // 64 at the edge, and 263 leaves one column visible.
            int32_t band = r.left + (int32_t)(c.value % (uint32_t)(w + ACTIVITY_BAND)) - ACTIVITY_BAND;
            int32_t l = std::max({ band, r.left, 0 });
            int32_t rr = std::min({ band + ACTIVITY_BAND, r.right, canvas.width });
            for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, canvas.height); ++y) {
                for (int32_t x = l; x < rr; ++x) {
                    uint8_t* px = pixels + ((size_t)y * canvas.width + x) * 3;
                    // The band lightens just those pixels already in the buffer whose colour lies
                    // in the key range, so the picture it runs over must come earlier in the
                    // control list.
                    if (!InKeys(px, c.colors[0], c.colors[1]))
                        continue;
                    // Moves the channel halfway to white: 200 becomes 228, and 255 stays 255, so
                    // the byte cannot overflow.
                    for (int k = 0; k < 3; ++k)
                        px[k] = (uint8_t)(px[k] + (256 - px[k]) / 2);
                }
            }
            break;
        }
    }
}

void AlertWindow::OnPaint(uint8_t* pixels, uint32_t width) {
    // DrawControl computes rows from m_width, so a buffer of another width would be written at
    // wrong offsets; nothing is drawn then.
    if (width != m_width)
        return;
    // List order is painting order, later controls on top, which is the order Hit relies on when
    // it searches from the end.
    for (const AlertControl& c : m_controls)
        DrawControl(pixels, c);
}
