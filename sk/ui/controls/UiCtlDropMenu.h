// The drop menu: a button (child 0) that opens a tip-framed list of entries
// (child 1) below itself; choosing an entry closes the list and reports its
// value. The parent fills the list when asked (notification 6). A list that
// closed itself (a click outside it) latches the button shut until the next
// update, so the same click cannot reopen it.
//
// The menu toggle is the default button: a small square that is open or
// closed. Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/controls/UiCtl.h"

#include <cstdint>

enum : uint32_t {
    UICTLDROPMENU_CHILD_BUTTON  = 0,
    UICTLDROPMENU_CHILD_ENTRIES = 1,
};
enum : uint32_t {
    UICTLDROPMENU_MSG_ADD_ENTRY          = 70,  // UiCtlDropMenuEntryAdd
    UICTLDROPMENU_MSG_ADD_DISABLED_ENTRY = 71,  // UiCtlDropMenuEntryAdd
    UICTLDROPMENU_MSG_ADD_SEPARATOR      = 72,  // FrameProc or null
    UICTLDROPMENU_MSG_GET_BUTTON         = 73,  // out frame id
    UICTLDROPMENU_MSG_REFILL             = 74,  // an open list asks for its entries again
    UICTLDROPMENU_MSG_SET_BUTTON_VALUE   = 75,  // the button's class message 71
    UICTLDROPMENU_MSG_SET_IMAGE_PROC     = 76,  // FrameProc: see below
};
// UICTLDROPMENU_MSG_SET_IMAGE_PROC adds the procedure to the button as its
// most derived class (FrameSubclass), once per menu: the button's parts
// reach it as message 1 (FrameAddRectMsg, kind one of
// UICTLMENUTOGGLE_PART_*, value the button's value), and a part it draws
// itself it answers 1 (the toggle's plain colour otherwise). It may also
// measure the button.
enum : uint32_t {
    UICTLDROPMENU_NOTIFY_FILL   = 6,  // param 0: the list wants its entries
    UICTLDROPMENU_NOTIFY_CHOSEN = 7,  // param: the chosen entry's value
};
struct UiCtlDropMenuCreate {
    FrameProc   buttonProc;
    const void* buttonParam;
};
// What a menu entry is created with.
struct UiCtlDropMenuEntryParam {
    FrameProc      entryProc;  // not read by the entry
    FrameProc      iconProc;   // or null
    const void*    iconParam;
    const wchar_t* codedText;  // or null
};
struct UiCtlDropMenuEntryAdd {
    uintptr_t               value;
    UiCtlDropMenuEntryParam entry;  // entryProc null: the menu entry
};

uint32_t UiCtlDropMenuProc(const FrameMsgHdr* hdr, void* param, void* result);

// The toggle. Class messages: 70 mouse over, 71 value, 72 open (each a u32).
// Notifications: 7 opened, 6 closed. Style 0x1000: transparent to the mouse,
// no background.
// Its parts (message 1 kinds): the background open or closed, the mouse-over
// highlight (closed only), the value's icon open or closed.
enum : uint32_t {
    UICTLMENUTOGGLE_PART_OPEN_BACKGROUND   = 1,
    UICTLMENUTOGGLE_PART_CLOSED_BACKGROUND = 2,
    UICTLMENUTOGGLE_PART_HIGHLIGHT         = 3,
    UICTLMENUTOGGLE_PART_OPEN_ICON         = 4,
    UICTLMENUTOGGLE_PART_CLOSED_ICON       = 5,
};
enum : uint32_t {
    UICTLMENUTOGGLE_MSG_SET_HOVER = 70,
    UICTLMENUTOGGLE_MSG_SET_VALUE = 71,
    UICTLMENUTOGGLE_MSG_SET_OPEN  = 72,
};
enum : uint32_t {
    UICTLMENUTOGGLE_NOTIFY_CLOSED = 6,
    UICTLMENUTOGGLE_NOTIFY_OPENED = 7,
};
uint32_t UiCtlMenuToggleProc(const FrameMsgHdr* hdr, void* param, void* result);

// The toggle's parts drawn from image lists, for an image procedure: the
// backgrounds (open and closed image), the highlight (image 0) and the
// value's icon (iconOf: the image for the value, open or closed; false for
// a value without one).
struct UiCtlMenuToggleArt {
    HFrameImageList backgrounds;
    uint32_t        openBackground, closedBackground;
    HFrameImageList highlight;
    HFrameImageList icons;
    bool (*iconOf)(uint32_t value, bool open, uint32_t* image);
};
// Draws the part of message 1 from the art; true when it drew it (the image
// procedure then answers 1), false for a part it leaves to the toggle.
bool UiCtlMenuToggleDrawPart(uint32_t frameId, const FrameAddRectMsg& add, const UiCtlMenuToggleArt& art);
// The base of such a class (an image procedure, or a toggle button of its
// own): the parts from Art(), the button measured Side() square.
class CUiCtlMenuToggleLooks : public CUiCtl {
public:
    void OnAddRect(void* record) override {
        if (record && UiCtlMenuToggleDrawPart(m_frameId, *(const FrameAddRectMsg*)record, Art()))
            Answer(1);
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = {Side(), Side()};
        Answer(1);
    }

protected:
    virtual UiCtlMenuToggleArt Art() const = 0;
    virtual float              Side() const = 0;
};

// An entry: an optional icon (child 0) and text (child 1);
// UICTLDROPMENUENTRY_NOTIFY_CLICKED when clicked.
constexpr uint32_t UICTLDROPMENUENTRY_NOTIFY_CLICKED = 6;
uint32_t UiCtlDropMenuEntryProc(const FrameMsgHdr* hdr, void* param, void* result);
