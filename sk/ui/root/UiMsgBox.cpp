// The game's message boxes: the engine message box with the game's dialog
// frame class, the error question, the login box of error 14, and the boxes
// that show an error text with its code.
#include "sk/ui/root/Ui.h"
#include "sk/ui/shared/UiError.h"

#include "engine/dialog/DlgMsg.h"
#include "engine/text/Text.h"
#include "sk/ui/account/UiLogin.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"

#include <cmath>
#include <cstdio>

namespace {

// Builds each box from two nested frames: an outer one that carries the box class, and a child
// with code INNER that shows the text or the login dialog. The outer class creates the child in
// OnCreate, centres it in OnSize and turns the child's notifications into UIMSGBOX_NOTIFY_YES or
// UIMSGBOX_NOTIFY_CLOSED for its own parent, then destroys itself. The error creators first
// resolve a text and a code, and UiErrorBoxShow picks the box class from that code.
constexpr uint32_t BOX_NO_SECOND_BUTTON = 0x1000;
// Like BOX_NO_SECOND_BUTTON, this travels in the outer frame's styles and is read back in
// CUiMsgBox::OnCreate, which translates it into a style of the inner box.
constexpr uint32_t BOX_WIDE             = 0x2000;
constexpr uint32_t BOX_STYLES           = 0xa0;
constexpr uint32_t INNER = 0;
// URL ids of the links 1..9 in message texts.
const uint32_t LINK_URLS[9] = {17, 8, 37, 13, 14, 16, 18, 11, 12};

// The returned id can be invalid when creation fails, so callers test it before sending button
// texts.
uint32_t CreateInner(uint32_t frame, uint32_t styles, const wchar_t* coded) {
    uint32_t inner = FrameCreate(frame, styles, INNER, DlgMsgProc, coded, nullptr);
    if (FrameIsValid(inner))
        FrameSubclass(inner, UiCtlDlgProc, 0);
    return inner;
}

// Notifies the parent, then goes unless the parent destroyed it.
void NotifyAndClose(uint32_t frame, uint32_t notifyId) {
    // The parent's handler may destroy the frame, and the box object with it. The id is therefore
    // a by-value parameter, and callers touch no member after this call.
    FrameNotifyParent(frame, notifyId, 0, 0);
    if (FrameIsValid(frame) && !FrameIsDestroying(frame))
        FrameDestroy(frame);
}

// The outer frame fills its parent; the box inside it keeps its own measure
// and sits in the middle (a box larger than its parent reaches out of it on
// both sides; a box that measures nothing keeps the default placement).
class CUiBoxFrame : public CUiCtl {
public:
    void OnSize(void* record) override {
        const FrameSizeMsg* size  = (const FrameSizeMsg*)record;
        uint32_t            inner = FrameGetChild(m_frameId, INNER);
        if (!size || !inner)
            return;
        FrameSize wanted = FrameMeasureSize(inner, {size->contentWidth, size->contentHeight});
        if (wanted.width <= 0 || wanted.height <= 0)
            return;
        // Rounding down keeps the position whole: a box 301 wide in a parent of 800 lands at 249,
        // and in a parent of 200 at -51.
        FrameSetRect(inner, {std::floor((size->contentWidth - wanted.width) / 2),
                             std::floor((size->contentHeight - wanted.height) / 2)},
                     wanted);
    }
};

class CUiMsgBox : public CUiBoxFrame {
public:
    void OnCreate(void* record) override {
        const uint32_t styles = Msg().styles;
        // The two values differ only in bit 0x80000, which is left out when the second button is
        // not wanted.
        uint32_t       inner  = (styles & BOX_NO_SECOND_BUTTON) ? 0x108000 : 0x188000;
        if (styles & BOX_WIDE)
            inner |= 0x400000;
        uint32_t box = CreateInner(m_frameId, inner, (const wchar_t*)CreateParam(record));
        if (FrameIsValid(box))
            FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON5_TEXT, (void*)TextEncodeId(23), nullptr);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != INNER)
            return;
        if (n->notifyId == DLG_MSG_NOTIFY_BUTTON5) {
            // Answer comes before the notification because the object may no longer exist once
            // NotifyAndClose returns.
            Answer(0);
            NotifyAndClose(m_frameId, UIMSGBOX_NOTIFY_CLOSED);
            return;
        }
        // Link numbers start at 1, so link 3 reads entry 2 and opens URL id 37. The range test
        // keeps the index inside the table, and the box stays open after a link.
        if (n->notifyId == DLG_MSG_NOTIFY_LINK && n->param >= 1 && n->param <= 9)
            UiLaunchUrlById(LINK_URLS[n->param - 1]);
    }

    // Passes activation of the outer frame on to the inner box. It returns false even after
    // forwarding.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t*) {
        if (hdr->msgId != FRAME_MSG_ACTIVATE)
            return false;
        if (uint32_t inner = FrameGetChild(ctl->m_frameId, INNER))
            FrameActivate(inner);
        return false;
    }
};

class CUiErrorQuestion : public CUiBoxFrame {
public:
    void OnCreate(void* record) override {
        uint32_t inner = CreateInner(m_frameId, 0x49000, (const wchar_t*)CreateParam(record));
        if (FrameIsValid(inner)) {
            FrameSendMsg(inner, DLG_MSG_MSG_SET_BUTTON5_TEXT, (void*)TextEncodeId(23), nullptr);
            FrameSendMsg(inner, DLG_MSG_MSG_SET_BUTTON2_TEXT, (void*)TextEncodeId(24), nullptr);
        }
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        // Button 5 is yes and button 2 is reported as closed; other notifications leave the
        // question open.
        bool yes = n->notifyId == DLG_MSG_NOTIFY_BUTTON5;
        if (n->childCode == INNER && (yes || n->notifyId == DLG_MSG_NOTIFY_BUTTON2)) {
            Answer(0);
            NotifyAndClose(m_frameId, yes ? UIMSGBOX_NOTIFY_YES : UIMSGBOX_NOTIFY_CLOSED);
        }
    }
};

class CUiAuthBox : public CUiBoxFrame {
public:
    void OnCreate(void*) override {
        // The login dialog takes the INNER code too, so the inherited OnSize centres it like a
        // message box.
        uint32_t dialog = FrameCreate(m_frameId, 48, INNER, UiLoginDlgProc, nullptr, nullptr);
        if (FrameIsValid(dialog))
            FrameSubclass(dialog, UiCtlDlgProc, 0);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        // A login is reported as yes and a cancel as closed, the same two outcomes the error
        // question gives.
        bool loggedIn = n->notifyId == UILOGINDLG_NOTIFY_LOGGED_IN;
        if (n->childCode == INNER && (loggedIn || n->notifyId == UILOGINDLG_NOTIFY_CANCELLED)) {
            Answer(0);
            NotifyAndClose(m_frameId, loggedIn ? UIMSGBOX_NOTIFY_YES : UIMSGBOX_NOTIFY_CLOSED);
        }
    }
};

}  // namespace

uint32_t UiMsgBoxProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiMsgBox>(hdr, param, result);
}

uint32_t UiErrorQuestionProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiErrorQuestion>(hdr, param, result);
}

uint32_t UiAuthBoxProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiAuthBox>(hdr, param, result);
}

uint32_t UiMsgBoxCreate(uint32_t parent, uint32_t childCode, const wchar_t* coded, bool noSecondButton, bool wide) {
    // With both flags set the styles come to 0x30a0.
    uint32_t styles = BOX_STYLES | (noSecondButton ? BOX_NO_SECOND_BUTTON : 0) | (wide ? BOX_WIDE : 0);
    return FrameCreate(parent, styles, childCode, UiMsgBoxProc, coded, nullptr);
}

uint32_t UiQuestionBoxCreate(uint32_t parent, uint32_t childCode, const wchar_t* coded) {
    return FrameCreate(parent, BOX_STYLES, childCode, UiErrorQuestionProc, coded, nullptr);
}

static uint32_t UiErrorBoxShow(uint32_t parent, uint32_t childCode, const wchar_t* text, uint32_t code) {
    // The login box takes no text, so the one passed in is dropped here.
    if (code == 14)
        return FrameCreate(parent, 0x80, childCode, UiAuthBoxProc, nullptr, nullptr);
    // The question shows the text alone, without the code number.
    if (code == 104)
        return FrameCreate(parent, BOX_STYLES, childCode, UiErrorQuestionProc, text, nullptr);
    wchar_t number[16];
    // Pads to three digits, so 7 becomes 007. The largest 32-bit code has ten digits and still
    // fits the buffer.
    swprintf(number, 16, L"%03u", code);
    const wchar_t* boxed = TextEncode(1240, {TextParam(TEXT_PARAM_CODED1, text), TextParam(8, number)});
    // 0x20a0 is BOX_STYLES with BOX_WIDE, so code 227 gets the wide box.
    return FrameCreate(parent, code == 227 ? 0x20a0 : BOX_STYLES, childCode, UiMsgBoxProc, boxed, nullptr);
}

uint32_t UiCharCreateErrorBoxCreate(uint32_t parent, uint32_t childCode, uint32_t code, const wchar_t* name) {
    // These three codes have texts that take the character's name; 0 selects the general text for
    // the code. A null name is inserted as an empty string.
    const uint32_t nameText = code == 25 ? 1273 : code == 29 ? 1274 : code == 31 ? 1275 : 0;
    const wchar_t* text = nameText ? TextEncode(nameText, {TextParam(TEXT_PARAM_STR1, name ? name : L"")})
                                   : UiErrorCodeText(code);
    return UiErrorBoxShow(parent, childCode, text, code);
}

uint32_t UiErrorBoxCreate(uint32_t parent, uint32_t childCode, uint32_t kind, const UiErrorRecord& record) {
    uint32_t       code = 0;
    // UiErrorText also fills in the code, so it has to run before UiErrorBoxShow chooses the box
    // by it.
    const wchar_t* text = UiErrorText(kind, record, &code);
    return UiErrorBoxShow(parent, childCode, text, code);
}

uint32_t UiErrorBoxCreateForCode(uint32_t parent, uint32_t childCode, uint32_t code) {
    return UiErrorBoxShow(parent, childCode, UiErrorCodeText(code), code);
}
