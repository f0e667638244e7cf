// The message box: a dialog with a marked-up message (a scrolling view whose
// page is a marked-up text), an optional icon from a shared image list, one
// to three push buttons chosen by style bits and an optional check box. It
// tells its parent which button was pressed and then closes itself, unless
// DLG_MSG_STYLE_KEEP_OPEN or the parent destroyed it while handling the
// notification. It measures at least 330 x 130. Game thread only.
#pragma once
#include "engine/controls/Ctl.h"

#include <cstdint>

enum : uint32_t {
    DLG_MSG_STYLE_BTN_CANCEL = 0x1000,
    DLG_MSG_STYLE_BTN_CHECK  = 0x2000,
    DLG_MSG_STYLE_BTN_NO     = 0x4000,
    DLG_MSG_STYLE_BTN_OK     = 0x8000,
    DLG_MSG_STYLE_BTN_YES    = 0x10000,
    DLG_MSG_STYLE_ICON_2     = 0x20000,
    DLG_MSG_STYLE_ICON_1     = 0x40000,
    DLG_MSG_STYLE_ICON_0     = 0x80000,
    DLG_MSG_STYLE_KEEP_OPEN  = 0x100000,
    DLG_MSG_STYLE_WIDE       = 0x400000,
};
enum : uint32_t {
    DLG_MSG_MSG_SKIN             = 70,  // to itself when created: out DlgMsgSkin
    DLG_MSG_MSG_IS_CHECKED       = 71,  // out u32
    DLG_MSG_MSG_SET_TEXT         = 72,  // coded text
    DLG_MSG_MSG_SET_BUTTON2_TEXT = 73,
    DLG_MSG_MSG_SET_CHECKED      = 74,  // flag
    DLG_MSG_MSG_SET_CHECK_TEXT   = 75,
    DLG_MSG_MSG_SET_BUTTON4_TEXT = 76,
    DLG_MSG_MSG_SET_BUTTON5_TEXT = 77,
    DLG_MSG_MSG_SET_BUTTON6_TEXT = 78,
    DLG_MSG_MSG_SET_IMAGE        = 79,  // CtlImgImage
};
enum : uint32_t {
    DLG_MSG_NOTIFY_LINK    = 6,   // param: the link's anchor id
    DLG_MSG_NOTIFY_BUTTON2 = 7,
    DLG_MSG_NOTIFY_CHECK   = 8,   // param: 1 checked, 0 unchecked; never closes
    DLG_MSG_NOTIFY_BUTTON4 = 9,
    DLG_MSG_NOTIFY_BUTTON5 = 10,
    DLG_MSG_NOTIFY_BUTTON6 = 11,
};
struct DlgMsgSkin {
    FrameProc buttonProc;   // added as a class to every button, or null
    FrameProc messageProc;  // added as a class to the message view, or null
};

// Create parameter: the message's coded text, or null.
uint32_t DlgMsgProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t DlgMsgIsChecked(uint32_t frameId);
void     DlgMsgSetText(uint32_t frameId, const wchar_t* codedText);
// The shared icon list: the dialog keeps a duplicate, the previous one is closed.
void     DlgMsgSetImageList(HFrameImageList imageList);
