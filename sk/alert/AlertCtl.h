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
//
// Images travel as one block of bytes: width and height (u16 each), the
// expanded size (u32), then the compressed bytes (CmpDecompress) of 4 x 4
// DXT1 blocks, row by row. A tiled image is repeated over its rectangle from
// its top-left corner and replaces the pixels where the image is opaque; a
// tinting image is repeated the same way and multiplies each channel into the
// pixels below (d * s / 255, rounded). A pattern is a row of ARGB colours,
// repeated across each line and on every line. Bar values: bar 0 to 4096,
// percent bar 0 to 100 (larger values are clamped). The activity bar
// lightens each channel halfway to white in a 64-pixel band whose left edge
// is at value modulo (width + 64), minus 64, from the rectangle's left: only
// pixels whose channels all lie between the low and high colour keys.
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
    ALERT_CTL_TILED_IMAGE,
    ALERT_CTL_TINT_IMAGE,
    ALERT_CTL_PATTERN,
    ALERT_CTL_BAR,
    ALERT_CTL_PERCENT_BAR,
    ALERT_CTL_ACTIVITY_BAR,
    ALERT_CTL_CHOICE,
};

constexpr uint32_t ALERT_BAR_MAX = 4096;
constexpr uint32_t ALERT_IMAGE_HEAD = 8;
constexpr uint32_t ALERT_IMAGE_MAX_SIDE = 1024;

// One channel blended; a pixel (blue, green, red) under an ARGB colour.
uint32_t AlertBlend(uint32_t source, uint32_t destination, uint32_t alpha);
void     AlertBlendPixel(uint8_t* bgr, uint32_t argb);

struct AlertControl {
    AlertCtlKind kind = ALERT_CTL_TEXT;
    uint32_t     id = 0;   // 0: activates nothing
    OsWindowRect rect = {};
    uint32_t     flags = 0;
    uint32_t     colors[3] = {};  // text: colour; button: face, text; link and choice: normal, hover or focus;
                             // percent bar: frame, fill, text; activity bar: low and high keys
    uint32_t     style = 0;
    std::string  text;
    std::vector<uint8_t> data;     // the image or colour row as given
    uint32_t     value = 0;        // bars
    // Expanded image or pattern row: ARGB pixels, imageWidth per row.
    std::vector<uint32_t> image;
    uint32_t     imageWidth = 0, imageHeight = 0;

    // Replaces the data: images and patterns take the bytes, bars their
    // first four bytes as the value (fewer: 0). A bad image draws nothing.
    void SetData(const void* bytes, uint32_t size);

    static AlertControl Text(OsWindowRect r, uint32_t color, uint32_t style, const char* text);
    // style ALERT_CTL_DEFAULT for the default button.
    static AlertControl Button(uint32_t id, OsWindowRect r, uint32_t face, uint32_t textColor, uint32_t style,
                               const char* text);
    static AlertControl Link(uint32_t id, OsWindowRect r, uint32_t normal, uint32_t hover, uint32_t style,
                             const char* text);
    static AlertControl Fill(OsWindowRect r, uint32_t color);
    static AlertControl Frame(OsWindowRect r, uint32_t color);
    static AlertControl TiledImage(OsWindowRect r, const void* image, uint32_t bytes);
    static AlertControl TintImage(OsWindowRect r, const void* image, uint32_t bytes);
    static AlertControl Pattern(OsWindowRect r, const uint32_t* colors, uint32_t count);
    static AlertControl Bar(uint32_t id, OsWindowRect r, uint32_t color, uint32_t value);
    static AlertControl PercentBar(uint32_t id, OsWindowRect r, uint32_t frame, uint32_t fill, uint32_t textColor,
                                   uint32_t value);
    static AlertControl ActivityBar(uint32_t id, OsWindowRect r, uint32_t low, uint32_t high, uint32_t value);
    // Text that acts like a button: the focus colour while focused,
    // underlined while hovered.
    static AlertControl Choice(uint32_t id, OsWindowRect r, uint32_t normal, uint32_t focus, uint32_t style,
                               const char* text);
};

// Expands an image block (see above) into ARGB pixels; false for a bad one.
bool AlertImageExpand(const void* bytes, uint32_t size, std::vector<uint32_t>* pixels, uint32_t* width,
                      uint32_t* height);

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
    // The control with the id (the id must exist): new data or text.
    void SetControlData(uint32_t id, const void* data, uint32_t bytes);
    void SetControlText(uint32_t id, const char* text);
    // Removes every control, last to first.
    void RemoveAll();

    void OnIdle() override;
    void OnInput(const OsInputMsg& msg) override;
    void OnPaint(uint8_t* pixels, uint32_t width) override;

    const std::vector<AlertControl>& Controls() const { return m_controls; }
    uint32_t m_result = 0;

protected:
    virtual void Command(uint32_t id) = 0;
    // A device (such as a disc) was added; the download dialogs answer it.
    virtual void DeviceArrived() {}

private:
    int  Hit(int32_t x, int32_t y, uint32_t need) const;
    void MoveFocus(int step);
    void Activate(int index);
    void Press(int index);
    AlertControl& ById(uint32_t id);
    void DrawText(OsWindowRect r, const char* text, uint32_t color, uint32_t style);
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
