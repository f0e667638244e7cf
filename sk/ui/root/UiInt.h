// What the interface start-up's files share: the rules that choose the
// display mode, judge the video card and cap the frame rate, kept apart from
// the device so that they can be checked on their own.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>
#include <vector>

// --- Display modes ---------------------------------------------------------------

// The adapter's full-screen modes by {width, height, colour bits}, each with
// its refresh rates in ascending order (no duplicates). Modes the device
// layer reports with 32 bits (X8R8G8B8) are filed as 24 colour bits, the
// depth the saved screen size is looked up with.
class UiModeTable {
public:
    void Add(uint32_t width, uint32_t height, uint32_t colorBits, uint32_t refresh);
    // The rates of a key; null when the adapter has no such mode.
    const std::vector<uint32_t>* Find(uint32_t width, uint32_t height, uint32_t colorBits) const;

private:
    struct Entry {
        uint32_t              width, height, colorBits;
        std::vector<uint32_t> rates;
    };
    std::vector<Entry> m_entries;
};

struct UiModeChoice {
    uint32_t width, height, refresh;  // refresh 0: the driver's default
};
// The saved size when the adapter offers it at 24 bits (and not in safe
// mode), with the saved refresh only when offered for it; else 800 x 600.
UiModeChoice UiChooseMode(const UiModeTable& table, uint32_t sizeX, uint32_t sizeY, uint32_t refresh, bool safeMode);

// --- Video card -------------------------------------------------------------------

// Whether to warn about the card. *storeDevice is set when the device id
// must be saved as LastDevice (before the question is asked).
bool UiCardNeedsWarning(uint32_t vendor, uint32_t device, uint32_t lastDevice, bool* storeDevice);

// --- Frame rate --------------------------------------------------------------------

struct UiFrameRateInputs {
    uint32_t fpsSwitch;  // the fps switch, 0 when absent
    uint32_t fpsLimit;   // the FpsLimit preference 0..3
    bool     hasDevice;
    uint32_t refresh;    // the display's refresh rate, 0 unknown
    uint32_t vsync;      // vertical sync on
};
// The cap for a requested rate (0 = as fast as allowed); 0 = paced by the display.
uint32_t UiFrameRateCap(uint32_t requested, const UiFrameRateInputs& in);

// --- Fonts -------------------------------------------------------------------------

// The compiled-in font rows fill the frame system's fonts set by set: each
// set has UI_FONT_STEPS interface sizes of UI_FONT_NUMBERS fonts.
constexpr uint32_t UI_FONT_STEPS   = 4;
constexpr uint32_t UI_FONT_NUMBERS = 10;
uint32_t UiFontSetOfRow(uint32_t row);
uint32_t UiFontStepOfRow(uint32_t row);
uint32_t UiFontNumberOfRow(uint32_t row);

// --- Root frame -------------------------------------------------------------------

struct UiContext;
// The play-time notice due at minute now: 0 for none, else its text (the
// longer one after 120 minutes of play); a notice restarts the hour.
uint32_t UiPlayTimeNotice(UiContext* context, uint32_t now);
// The interface size step for a display mode: the preferred step only above
// 800 x 600, else the smallest (-1).
int32_t  UiInterfaceStep(uint32_t width, uint32_t height, int32_t preferred);
// An address the browser may be given: absolute http or https with a host,
// no control characters.
bool     UiUrlIsSafe(const char* url);
// Root frame procedure and the title buttons' class.
uint32_t UiRootProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t UiTitleBtnProc(const FrameMsgHdr* hdr, void* param, void* result);
// The root's options class: added to the root at its creation with its keys
// (141 and 193) and messages (UI_MSG_SHOW_OPTIONS, UI_MSG_LOADING_START).
void     UiRootOptionsAttach(uint32_t root);
uint32_t UiRootOptionsProc(const FrameMsgHdr* hdr, void* param, void* result);
// The title button's image in its class's list: exit 0, restore 2 (style
// 0x1000000), minimise 4 (style 0x800000); one more while pushed.
uint32_t UiTitleBtnImage(uint32_t styles, bool pushed);
