// The software-drawn dialog window behind the alerts: an ordered list of
// controls drawn into the platform window's pixel buffer (later controls over
// earlier ones, and hit first), with keyboard focus, pressing, hovering and
// commands.
//
// Colours are ARGB; the top byte is the opacity, each channel is blended as
// (source * a + destination * (255 - a) + 128) / 255.
//
// Text style words: bits 0-1 and 2-3 the platform's horizontal and vertical
// alignment (OS_TEXT_*), 4 several lines, 5 bold, 6 underlined, 7 middle
// size, 8 large size (neither: small). The nine fonts are 15, 18 and 22
// pixels high, each normal, bold and underlined.
#pragma once
#include "base/os/win32/OsWindow.h"

#include <cstdint>
#include <string>
#include <vector>

enum : uint32_t {
    ALERT_CTL_PRESSABLE   = 0x01,
    ALERT_CTL_DEFAULT     = 0x04,
    ALERT_CTL_HOVERS      = 0x08,
    ALERT_CTL_FOCUSABLE   = 0x10,
    ALERT_CTL_IS_DEFAULT  = 0x20,
    ALERT_CTL_PRESSED     = 0x40,
    ALERT_CTL_FOCUSED     = 0x80,
    ALERT_CTL_HOVERED     = 0x100,
};

enum : uint32_t {
    ALERT_STYLE_LINES     = 0x10,
    ALERT_STYLE_BOLD      = 0x20,
    ALERT_STYLE_UNDERLINE = 0x40,
    ALERT_STYLE_MIDDLE    = 0x80,
    ALERT_STYLE_LARGE     = 0x100,
};

enum AlertCtlKind : uint32_t {
    ALERT_CTL_TEXT,
    ALERT_CTL_BUTTON,
    ALERT_CTL_LINK,
    ALERT_CTL_FILL,
    ALERT_CTL_FRAME,
};

// One channel blended; a pixel (blue, green, red) under an ARGB colour.
uint32_t AlertBlend(uint32_t source, uint32_t destination, uint32_t alpha);
void     AlertBlendPixel(uint8_t* bgr, uint32_t argb);

struct AlertControl {
    AlertCtlKind kind;
    uint32_t     id;       // 0: activates nothing
    OsWindowRect rect;
    uint32_t     flags;
    uint32_t     colors[3];  // text: colour; button: face, text; link: normal, hover
    uint32_t     style;
    std::string  text;

    static AlertControl Text(OsWindowRect r, uint32_t color, uint32_t style, const char* text);
    // style ALERT_CTL_DEFAULT for the default button.
    static AlertControl Button(uint32_t id, OsWindowRect r, uint32_t face, uint32_t textColor, uint32_t style,
                               const char* text);
    static AlertControl Link(uint32_t id, OsWindowRect r, uint32_t normal, uint32_t hover, uint32_t style,
                             const char* text);
    static AlertControl Fill(OsWindowRect r, uint32_t color);
    static AlertControl Frame(OsWindowRect r, uint32_t color);
};

class AlertWindow : public OsWindow {
public:
    AlertWindow(uint32_t width, uint32_t height) : m_width(width), m_height(height) {}
    virtual ~AlertWindow();

    // Shows the window and makes its fonts.
    void Show(const char* title);
    // Appends the controls in order, then focuses the first that takes focus.
    void Add(const std::vector<AlertControl>& controls);
    // Pumps messages until a command sets the result or the window is gone.
    void Run();

    void OnIdle() override;
    void OnInput(const OsInputMsg& msg) override;
    void OnPaint(uint8_t* pixels, uint32_t width) override;

    const std::vector<AlertControl>& Controls() const { return m_controls; }
    uint32_t m_result = 0;

protected:
    virtual void Command(uint32_t id) = 0;

private:
    int  Hit(int32_t x, int32_t y, uint32_t need) const;
    void MoveFocus(int step);
    void Activate(int index);
    void Press(int index);
    void DrawText(uint8_t* pixels, const AlertControl& c, uint32_t color, uint32_t style, int32_t shift);
    void DrawControl(uint8_t* pixels, const AlertControl& c);

    uint32_t                  m_width, m_height;
    std::vector<AlertControl> m_controls;
    uint32_t                  m_fonts[9] = {};
    bool                      m_shown = false;
    bool                      m_dirty = true;
    bool                      m_shift = false;
    int                       m_hovered = -1;
};

// The notice and question alerts (600 x 200).
class AlertDialog : public AlertWindow {
public:
    // question null: the notice with OK; else Yes and No. urlId 0: no link.
    AlertDialog(const char* text, const char* question, uint32_t urlId);
    uint32_t m_answer = 0;

protected:
    void Command(uint32_t id) override;
    virtual void OpenLink();

private:
    std::string m_url;
};
