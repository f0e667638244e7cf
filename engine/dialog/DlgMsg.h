// The engine's message box: a dialog with a marked-up message, up to three
// buttons chosen by style and an optional check box. It notifies its parent
// (6 link, 7 button 2, 8 check box, 9 button 4, 10 button 5, 11 button 6) and
// closes itself after a button unless DLG_MSG_STYLE_KEEP_OPEN. Create
// parameter: the address of the message's coded text, or null.
#pragma once
#include "engine/frame/Frame.h"

enum : uint32_t {
    DLG_MSG_STYLE_BTN_CANCEL = 0x1000,
    DLG_MSG_STYLE_BTN_CHECK  = 0x2000,
    DLG_MSG_STYLE_BTN_NO     = 0x4000,
    DLG_MSG_STYLE_BTN_OK     = 0x8000,
    DLG_MSG_STYLE_BTN_YES    = 0x10000,
    DLG_MSG_STYLE_KEEP_OPEN  = 0x100000,
    DLG_MSG_STYLE_WIDE       = 0x400000,
};
// Class messages (parameter: a coded text unless noted).
enum : uint32_t {
    DLG_MSG_IS_CHECKED       = 71,  // result: u32 flag
    DLG_MSG_SET_TEXT         = 72,
    DLG_MSG_SET_BUTTON2_TEXT = 73,
    DLG_MSG_SET_CHECKED      = 74,  // parameter: the flag as a value
    DLG_MSG_SET_CHECK_TEXT   = 75,
    DLG_MSG_SET_BUTTON4_TEXT = 76,
    DLG_MSG_SET_BUTTON5_TEXT = 77,
    DLG_MSG_SET_BUTTON6_TEXT = 78,
};

uint32_t DlgMsgProc(const FrameMsgHdr* hdr, void* param, void* result);
// The icon image list shared by every message box (a duplicate is kept).
void     DlgMsgSetImageList(const void* imageList);
