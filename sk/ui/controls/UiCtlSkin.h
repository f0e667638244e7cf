// The game's look of the engine controls: controllers that derive from an
// engine control (they name it in message 4), draw its parts from the game's
// art, set its insets and sizes and pass everything else on; the shared image
// lists live from the class's first use (message 5) to the frame system's
// class termination (message 6).
//
// Insets are {left, bottom, right, top}. Game thread only.
#pragma once
#include "base/rtl/Array.h"
#include "engine/frame/Frame.h"
#include "sk/ui/controls/UiCtl.h"

#include <cstdint>

// Class flags of the game button.
enum : uint32_t {
    UICTLBTN_FLAG_SMALL     = 0x01,
    UICTLBTN_FLAG_MIN_100   = 0x02,  // measured at least 100 wide
    UICTLBTN_FLAG_MIN_120   = 0x04,  // at least 120 wide (without 0x02)
};
// Styles of the game button: 0x20000 gives it its framed background and insets.
constexpr uint32_t UICTLBTN_STYLE_FRAMED = 0x20000;

// Push buttons and check boxes (base: the engine button).
uint32_t UiCtlBtnProc(const FrameMsgHdr* hdr, void* param, void* result);
// Scroll bars (base: the engine scroll bar); style 0x2000 picks the second art set.
uint32_t UiCtlScrollProc(const FrameMsgHdr* hdr, void* param, void* result);
// Sliders (base: the engine slider): track and thumb art, a 16-thick track
// and a 32 x 32 thumb.
uint32_t UiCtlSliderProc(const FrameMsgHdr* hdr, void* param, void* result);
// Lists (base: the engine list): the game's scroll bar, borders and text colours.
uint32_t UiCtlListProc(const FrameMsgHdr* hdr, void* param, void* result);
// Drop-down lists (base: the engine drop list) and their open list.
uint32_t UiCtlDropListProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t UiCtlDropListPopupProc(const FrameMsgHdr* hdr, void* param, void* result);
// Title banners (base: the engine static text).
uint32_t UiCtlTitleTextProc(const FrameMsgHdr* hdr, void* param, void* result);
// Text labels (base: the engine static text) in the game's text style; style
// 0x20000 pads the bottom and top by half the font height.
constexpr uint32_t UICTLLABEL_STYLE_PADDED = 0x20000;
uint32_t UiCtlLabelProc(const FrameMsgHdr* hdr, void* param, void* result);
// Selectable text rows (base: the engine selectable text) in the game's
// colours: grey while disabled, gold while selected.
uint32_t UiCtlTextSelectableProc(const FrameMsgHdr* hdr, void* param, void* result);
// A panel that places its children by its layout and dims to 0.7 while the
// mouse is elsewhere.
uint32_t UiCtlFadePanelProc(const FrameMsgHdr* hdr, void* param, void* result);
// Panel backgrounds chosen by class flags (no base).
uint32_t UiCtlPanelProc(const FrameMsgHdr* hdr, void* param, void* result);

// The panel as a controller to derive from: a window that wears the game's
// panel derives from CUiCtlPanel instead of subclassing its frame with
// UiCtlPanelProc; the art and insets follow its own class flags (Msg()). A
// window that wears the panel only at times overrides OnPaint and
// OnQueryRect and calls the panel's while it wears it; without that call the
// message passes on as if the panel were not there.
class CUiCtlPanel : public CUiCtl {
public:
    void OnPaint(void* record) override;
    void OnQueryRect(float* insets) override;
};

// Panel class flags.
enum : uint32_t {
    UICTLPANEL_FLAG_OVERLAY = 0x01,  // layer 9 only; insets left to lower classes
    UICTLPANEL_FLAG_DARK    = 0x02,
    UICTLPANEL_FLAG_LIGHT   = 0x04,
    UICTLPANEL_FLAG_INSET   = 0x08,
    UICTLPANEL_FLAG_PLAIN   = 0x10,
    UICTLPANEL_FLAG_FADED   = 0x20,  // the drawn art at half alpha
};

// Helpers the game's controls share.
// The pseudo path of an archive file id (at least FILE_ID_MAX_PATH characters).
void UiArtPath(uint32_t fileId, wchar_t* path);
// Nine-grid art (thirds) with mode 7 and flags 0; the model is returned when asked.
void UiArtGrid(uint32_t frameId, const FrameRect& rect, uint32_t fileId, uint32_t artX, uint32_t artY,
               uint32_t layer, HGrModel* model = nullptr);
// The glow drawn over a part while the mouse is on it.
void UiArtGlow(uint32_t frameId, const FrameRect& rect, uint32_t layer);
// Selects the first drop-list entry that carries the data; false when none does.
bool UiDropListSelectData(uint32_t list, uint32_t data);
// Writes the four insets into a message 19 result (null: nothing).
void UiSetInsets(void* result, float left, float bottom, float right, float top);
// The decoded text of a text button, terminated (one terminator when empty
// or when there is no button).
void UiTextBtnCopyText(uint32_t textBtn, TArray<wchar_t>* text);
// An image list cut from an art file.
HFrameImageList UiArtImageList(uint32_t format, uint32_t imgX, uint32_t imgY, uint32_t artX, uint32_t artY,
                               uint32_t fileId, uint32_t count);
// The art of the close button: three 16 x 16 images in a 64 x 16 file.
constexpr uint32_t UI_ART_CLOSE = 134733;

// Tip-style frames (no base): class flag 0x01 gives a close button; the tint
// (ARGB, alpha 0 none) is kept in the window's object and set with class
// message 0x7fffffff (parameter: pointer to the colour).
constexpr uint32_t UICTLTIP_FLAG_CLOSE  = 0x01;
constexpr uint32_t UICTLTIP_MSG_SET_TINT = 0x7fffffff;
// Shared by the framed windows: the close-button image (0 normal, 1 under the
// mouse, 2 held down on it), and storing a new tint (param: pointer to the
// colour, null: none) in the window's *tint (the frame is drawn again when it
// changes).
uint32_t UiCloseButtonImage(uint32_t frameId);
void     UiStoreTint(uint32_t frameId, uint32_t* tint, const void* param);
// A hit test (message 20 record) inside the box {width - left, height -
// bottom} to {width - right, height - top} (ends excluded) hits the close button.
void     UiHitCloseBox(const void* param, float left, float right, float bottom, float top);
uint32_t UiCtlTipProc(const FrameMsgHdr* hdr, void* param, void* result);
// A game button (child 0) inside a tip-style frame: class messages go to the
// button, its notifications from 6 up come from the frame.
uint32_t UiCtlTipButtonProc(const FrameMsgHdr* hdr, void* param, void* result);

// An edit field (child 0) with a marked-up caption (child 1) on its left.
// Create parameter: UiCtlLabelEditParam (null: no styles, no caption). Class
// messages 70 to 81 go to the field, whose notifications 6 to 11 come from
// this frame.
struct UiCtlLabelEditParam {
    uint32_t       editStyles;
    const wchar_t* caption;  // coded text
};
enum : uint32_t {
    UICTLLABELEDIT_MSG_CAPTION_SIZE = 82,  // out FrameSize
    UICTLLABELEDIT_MSG_SET_CAPTION  = 83,  // coded text
};
uint32_t UiCtlLabelEditProc(const FrameMsgHdr* hdr, void* param, void* result);

// Hint frames (no base): a framed note; class flag 0x01 gives a close button,
// 0x02 the warning look (over 0x04), 0x04 the light look.
enum : uint32_t {
    UICTLHINT_FLAG_CLOSE   = 0x01,
    UICTLHINT_FLAG_WARNING = 0x02,
    UICTLHINT_FLAG_LIGHT   = 0x04,
};
uint32_t UiCtlHintProc(const FrameMsgHdr* hdr, void* param, void* result);

// Separator lines (no base, nothing passed on; never takes the mouse). The
// thickness is measured as the width when vertical, else as the height.
enum : uint32_t {
    UICTLSEPARATOR_STYLE_ALT      = 0x1000,  // the second look
    UICTLSEPARATOR_STYLE_WIDE     = 0x2000,  // a 12-unit wide band
    UICTLSEPARATOR_STYLE_VERTICAL = 0x4000,
};
uint32_t UiCtlSeparatorProc(const FrameMsgHdr* hdr, void* param, void* result);

// The bullet (base: the engine image control): image 0 on, 1 off.
constexpr uint32_t UICTLBULLET_MSG_SET_ON = 74;  // u32
uint32_t UiCtlBulletProc(const FrameMsgHdr* hdr, void* param, void* result);

// Shy text (base: the engine static text): fades to 0.2 while the mouse is
// over the sibling with the watched child code (none at first), back to full
// when it leaves.
constexpr uint32_t UICTLTEXTSHY_MSG_WATCH = 78;  // u32 child code
uint32_t UiCtlTextShyProc(const FrameMsgHdr* hdr, void* param, void* result);
