// The game's dialog frame class, added on top of a window with FrameSubclass
// (its dialog styles as the class flags) so that it looks and behaves like
// the game's windows: framed art, an optional title bar with the title and
// hot-key text, a close button, resize grips, client insets and the
// broadcast that lets the game remember where the user put the window.
// Other code tests for it with FrameHasClass(frame, UiCtlDlgProc).
//
// Also the game's message-box class, which gives the engine's message box
// the game's buttons and text view. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

// Dialog styles (class flags of UiCtlDlgProc).
enum : uint32_t {
    UICTLDLG_STYLE_CLOSE        = 0x01,  // close button; the close key may be registered
    UICTLDLG_STYLE_NO_CLOSE_KEY = 0x02,  // the close key is never registered
    UICTLDLG_STYLE_NO_MOVED_MSG = 0x04,  // no UI_MSG_DIALOG_MOVED after a move or resize
    UICTLDLG_STYLE_RESIZE_A     = 0x08,  // resize grip (corner hit 9; with 0x10: 6)
    UICTLDLG_STYLE_RESIZE_B     = 0x10,  // resize grip (corner hit 10; with 0x08: 6)
    UICTLDLG_STYLE_NO_INSET     = 0x20,  // no extra client inset
    UICTLDLG_STYLE_TITLE        = 0x40,  // title bar; implied by either resize grip
    UICTLDLG_STYLE_TRANSLUCENT  = 0x80,  // translucent background (only without title bar)
};
// Class message: sets the tint (parameter: pointer to the 32-bit ARGB colour;
// alpha 0 is no tint).
constexpr uint32_t UICTLDLG_MSG_SET_TINT = 0x7fffffff;
// The key code that closes a dialog.
constexpr uint32_t UICTLDLG_CLOSE_KEY = 9;
// The flag preference that keeps the close key from being registered.
constexpr uint32_t UICTLDLG_PREF_FLAG_NO_CLOSE_KEY = 69;

uint32_t UiCtlDlgProc(const FrameMsgHdr* hdr, void* param, void* result);
// Registers the close key for the frame when it has a close button, the key
// is allowed and the preference does not forbid it; otherwise unregisters it.
void     UiCtlDlgApplyCloseStyle(uint32_t frameId, bool closeButton, bool closeKeyAllowed);
// Formats the title line: the title alone, or "title  [hotkey]", at most
// chars - 1 characters.
void     UiCtlDlgFormatTitle(wchar_t* dest, uint32_t chars, const wchar_t* title, const wchar_t* hotkey);

// The game's message box: base DlgMsgProc. Its class message 70 answers the
// procedures the engine message box subclasses its children with.
struct UiCtlMsgBoxProcs {
    FrameProc button;    // buttons 2 to 6
    FrameProc textView;  // text child 1
};
constexpr uint32_t UICTLMSGBOX_MSG_CHILD_PROCS = 70;
uint32_t UiCtlMsgBoxProc(const FrameMsgHdr* hdr, void* param, void* result);
// The styles of a confirming message box a window opens over itself.
constexpr uint32_t UICTLMSGBOX_STYLES_CONFIRM = 0x254000;
// The game's text view: hands out the game's scroll bar (message 0x7ffffffd,
// result: the FrameProc).
constexpr uint32_t UICTLVIEW_MSG_SCROLL_PROC = 0x7ffffffd;
uint32_t UiCtlViewProc(const FrameMsgHdr* hdr, void* param, void* result);
