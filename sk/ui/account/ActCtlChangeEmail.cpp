// The change-e-mail dialog: a new login address, typed twice, and the
// password, checked locally before the request goes out.
#include "sk/ui/account/ActDialogs.h"

#include "base/rtl/MemOps.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "net/gamelib/GmEmail.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlNetWait.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cstring>
#include <cwchar>

namespace {

// Collects a new login address and the password, and asks the server for the change. UpdateSubmit
// keeps the submit button disabled until all three fields hold text, and Submit then checks the
// address step by step, each failure ending in a message box. When the checks pass, the dialog is
// disabled and listens for posted messages until OnResult has its answer. The parent hears of
// success or cancellation by notification, while a refusal or an error returns to the fields
// through BoxClosed.
enum : uint32_t {
    CHILD_TITLE      = 0,
    CHILD_EDIT_EMAIL = 1,
    CHILD_EDIT_AGAIN = 2,
    CHILD_EDIT_PASS  = 3,
    CHILD_TXT_EMAIL  = 4,
    CHILD_TXT_AGAIN  = 5,
    CHILD_TXT_PASS   = 6,
    CHILD_SUBMIT     = 7,
    CHILD_CANCEL     = 8,
    CHILD_WAIT       = 9,
    CHILD_BOX        = 10,
};
constexpr uint32_t EMAIL_CHARS  = 64;
constexpr uint32_t FIELD_CHARS  = 101;
constexpr uint32_t LABEL_COLOR  = 0xFFFFEAB8;
constexpr uint32_t REQUEST_CHANGE_EMAIL = 2;

class CChangeEmail : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlDefDlgProc; }

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void OnCreate(void*) override {
        // One element more than the count passed on, and zeroed, so the title gets a terminated
        // string even if the call writes nothing.
        wchar_t current[EMAIL_CHARS + 1] = {};
        GcApiGetAccountName(current, EMAIL_CHARS);
        FrameCreate(m_frameId, 0x40000, CHILD_TITLE, CtlTextProc, TextEncode(310, {TextParam(7, current)}),
                    L"TxtTitle");
        struct Label {
            uint32_t       code, text;
            const wchar_t* name;
        };
        const Label labels[3] = {{CHILD_TXT_EMAIL, 312, L"TxtEmail1"}, {CHILD_TXT_AGAIN, 313, L"TxtEmail2"},
                                 {CHILD_TXT_PASS, 172, L"TxtPass"}};
        for (const Label& label : labels) {
            uint32_t text = FrameCreate(m_frameId, 0, label.code, CtlTextProc, TextEncodeId(label.text), label.name);
            CtlTextSetColor(text, LABEL_COLOR);
        }
        CreateEdit(CHILD_EDIT_EMAIL, 0, EMAIL_CHARS, L"EditEmail1");
        CreateEdit(CHILD_EDIT_AGAIN, 0, EMAIL_CHARS, L"EditEmail2");
        CreateEdit(CHILD_EDIT_PASS, CTLEDIT_STYLE_PASSWORD, FIELD_CHARS, L"EditPass");
        // Starts disabled because the fields are still empty; the first change notification runs
        // UpdateSubmit.
        FrameCreate(m_frameId, 0x224002 | FRAME_STYLE_DISABLED, CHILD_SUBMIT, UiCtlBtnProc, TextEncodeId(33),
                    L"BtnSubmit");
        FrameCreate(m_frameId, 0x222000, CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(24), L"BtnCancel");
        FrameApplyForm(m_frameId, L"ActCtlChangeEmail");
    }

    // A game edit box taking at most chars characters.
    void CreateEdit(uint32_t code, uint32_t styles, uint32_t chars, const wchar_t* name) {
        uint32_t edit = FrameCreate(m_frameId, CTL_STYLE_TAB_STOP | styles, code, UiCtlEditFieldProc, nullptr, name);
        // The limit counts the terminator: 64 characters are set as 65, matching the EMAIL_CHARS +
        // 1 buffer that Submit reads into.
        CtlEditSetMaxChars(edit, chars + 1);
    }

    void UpdateSubmit() {
        bool all = CtlEditGetTextLength(Child(CHILD_EDIT_EMAIL)) && CtlEditGetTextLength(Child(CHILD_EDIT_AGAIN)) &&
                   CtlEditGetTextLength(Child(CHILD_EDIT_PASS));
        FrameEnable(Child(CHILD_SUBMIT), all ? 1 : 0);
    }

    void Refuse(const wchar_t* coded) { UiMsgBoxCreate(m_frameId, CHILD_BOX, coded, false, false); }

    // The checks run in a fixed order: form of the address, difference from the current name,
    // agreement of the two entries. The password is read only after all of them, so a refused
    // attempt leaves no copy of it on the stack.
    void Submit() {
        wchar_t address[EMAIL_CHARS + 1] = {}, cleaned[EMAIL_CHARS + 1] = {};
        CtlEditGetText(Child(CHILD_EDIT_EMAIL), EMAIL_CHARS + 1, address);
        // cleaned serves only the refusal text; the comparisons and the request use the address as
        // typed.
        if (ValidateEmail(cleaned, address, EMAIL_CHARS + 1, 0) != VALIDATE_EMAIL_OK) {
            Refuse(TextEncode(1276, {TextParam(7, cleaned)}));
            return;
        }
        wchar_t current[FIELD_CHARS + 1] = {};
        GcApiGetAccountName(current, FIELD_CHARS);
        if (!wcscmp(address, current)) {
            Refuse(TextEncodeId(317));
            return;
        }
        wchar_t again[FIELD_CHARS + 1] = {};
        CtlEditGetText(Child(CHILD_EDIT_AGAIN), FIELD_CHARS + 1, again);
        if (wcscmp(address, again)) {
            Refuse(TextEncodeId(316));
            return;
        }
        wchar_t password[FIELD_CHARS + 1] = {};
        CtlEditGetText(Child(CHILD_EDIT_PASS), FIELD_CHARS + 1, password);
        FrameEnable(m_frameId, 0);
        FrameCreate(m_frameId, 0, CHILD_WAIT, DlgNetCancelProc, nullptr, nullptr);
        // Registered before the request goes out, so that its answer cannot be missed, and undone
        // in OnResult; between requests the dialog does not listen.
        FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED);
        GcApiChangeAccountEmail(address, password);
        // Wipes the local copy only; the edit box keeps its text until BoxClosed empties it.
        MemWipe(password, sizeof(password));
    }

    // Posted messages of other kinds, or too short for the result, return before anything is
    // touched, so the wait dialog and the registration stay in place for the real answer.
    void OnResult(const FramePostedMsg* posted) {
        if (posted->msgId != GCAPI_EVENT_CHANGE_EMAIL || posted->bytes < sizeof(GcApiChangeEmailResult) ||
            !posted->data)
            return;
        if (uint32_t wait = Child(CHILD_WAIT))
            FrameDestroy(wait);
        FrameUnregisterMsg(m_frameId, FRAME_MSG_POSTED);
        const GcApiChangeEmailResult* r = (const GcApiChangeEmailResult*)posted->data;
        if (r->error == 0) {
            // The parameter points into the posted data and is not a copy. The dialog stays
            // disabled, leaving the next step to the parent.
            FrameNotifyParent(m_frameId, ACTCHANGEEMAIL_NOTIFY_CHANGED, (uintptr_t)r, 0);
        } else if (r->error == 1) {
            // Error 1 shows no box and leaves all three fields as they were, so the player can
            // submit again at once.
            FrameEnable(m_frameId, 1);
        } else {
            UiErrorRecord record = {};
            record.code          = r->error;
            UiErrorBoxCreate(m_frameId, CHILD_BOX, GCAPI_EVENT_CHANGE_EMAIL, record);
        }
    }

    void BoxClosed() {
        // The password is emptied before UpdateSubmit runs, which therefore finds a length of 0
        // and disables the submit button until the password is typed again. The two address fields
        // keep their text.
        CtlEditSetText(Child(CHILD_EDIT_PASS), L"");
        if (uint32_t box = Child(CHILD_BOX))
            FrameDestroy(box);
        FrameEnable(m_frameId, 1);
        UpdateSubmit();
        FrameSetKeyFocus(Child(CHILD_EDIT_PASS));
    }

    void OnPosted(void* record) override {
        if (record)
            OnResult((const FramePostedMsg*)record);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        switch (n->childCode) {
        case CHILD_EDIT_EMAIL:
        case CHILD_EDIT_AGAIN:
        case CHILD_EDIT_PASS:
            if (n->notifyId == CTLEDIT_NOTIFY_CHANGED)
                UpdateSubmit();
            break;
        case CHILD_SUBMIT:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                Submit();
            break;
        case CHILD_BOX:
            if (n->notifyId == UIMSGBOX_NOTIFY_YES)
                Submit();
            else if (n->notifyId == UIMSGBOX_NOTIFY_CLOSED)
                BoxClosed();
            break;
        case CHILD_WAIT:
            if (n->notifyId == DLGNETCANCEL_NOTIFY_CANCELLED) {
                // Disabling the wait dialog stops a second cancel. It is not destroyed here,
                // because OnResult does that when the result arrives.
                FrameEnable(n->childId, 0);
                GcApiCancelRequests(REQUEST_CHANGE_EMAIL);
            }
            break;
        case CHILD_CANCEL:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameNotifyParent(m_frameId, ACTCHANGEEMAIL_NOTIFY_CANCELLED, 0, 0);
            break;
        default:
            break;
        }
    }
};

}  // namespace

uint32_t ActCtlChangeEmailProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CChangeEmail>(hdr, param, result);
}
