// The account edit screen "ActEdit-Base" (the Game frame's child 2): what
// the account holds, and the way to the account website for a change of
// the login e-mail, the password or the postal address. Its 24 states show
// the children of one control table; the changes themselves happen on the
// website, so continuing into a change state opens it instead. A password
// reset asks the login server by account name.
#include "sk/ui/account/UiAccount.h"

#include "base/os/Err.h"
#include "base/rtl/MemOps.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/account/ActContent.h"
#include "sk/ui/account/ActEdit.h"
#include "sk/ui/account/ActScreen.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlNetWait.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/shared/UiInterfaceState.h"
#include "sk/ui/shared/UiUrl.h"

#include <cstring>

namespace {

constexpr uint32_t STATES = 24;
constexpr uint32_t STYLE_SCREEN = 0x80;
constexpr uint32_t URL_ACCOUNT_SITE = 17;
constexpr uint32_t URL_PORTAL_HELP = 34;
constexpr uint32_t REQUEST_KIND_RESET = 18;
constexpr uint32_t RESET_ERROR_WEBSITE = 84;
constexpr uint32_t NAME_CHARS = 64;

enum : uint32_t {
    CHILD_WEB = 1,
    CHILD_BOTTOM_BAR = 3,
    CHILD_CANCEL = 7,
    CHILD_NEXT = 10,
    CHILD_PREV = 11,
    CHILD_RESET = 12,
    CHILD_TITLE = 13,
    CHILD_RESET_PANEL = 16,
    CHILD_EXPLAIN = 17,
    CHILD_NAME_BTN = 18,
    CHILD_PASSWORD_BTN = 20,
    CHILD_ADDRESS_BTN = 21,
    CHILD_PORTAL_EXPLAIN = 23,
    CHILD_CONTENT = 24,
    CHILD_ROWS = 25,
    CHILD_ERROR_BOX = 28,
    CHILD_DONE_BOX = 29,
    CHILD_WAIT_FIRST = 30,  // 30 + the request number
    CHILD_WAIT = 34,
};

// --- The web panel --------------------------------------------------------------------

enum : uint32_t {
    WEB_CHILD_BUTTON = 0,
    WEB_CHILD_TITLE = 1,
    WEB_CHILD_NAME = 2,  // the account name, on the password reset's panel
};

class CActEditWeb : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlDefDlgProc; }
    static bool      ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != ACTEDIT_MSG_GET_NAME || !param)
            return false;
        wchar_t* name = (wchar_t*)param;
        name[0] = 0;
        if (uint32_t edit = FrameGetChild(ctl->m_frameId, WEB_CHILD_NAME))
            CtlEditGetText(edit, NAME_CHARS, name);
        name[NAME_CHARS - 1] = 0;
        *answer = 1;
        return true;
    }
    void OnCreate(void* record) override {
        FrameCreate(m_frameId, 0x24000, WEB_CHILD_TITLE, CtlTextProc, TextEncodeId(97913), L"Title");
        CtlTextSetFormat(FrameGetChild(m_frameId, WEB_CHILD_TITLE), 8);
        FrameCreate(m_frameId, 0, WEB_CHILD_BUTTON, UiCtlBtnProc, TextEncodeId(33), L"BtnWeb");
        if (CreateParam(record)) {
            uint32_t edit = FrameCreate(m_frameId, CTL_STYLE_TAB_STOP, WEB_CHILD_NAME, UiCtlEditFieldProc, nullptr,
                                        L"EditName");
            CtlEditSetMaxChars(edit, NAME_CHARS);
        }
        FrameApplyForm(m_frameId, L"ActEditWeb");
        FrameNotifyParent(m_frameId, ACTEDIT_NOTIFY_WEB_STATE, 0, 0);
    }
    void OnShow(void*) override { FrameNotifyParent(m_frameId, ACTEDIT_NOTIFY_WEB_STATE, 0, 0); }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == WEB_CHILD_BUTTON && n->notifyId == CTLBTN_NOTIFY_CLICKED)
            FrameNotifyParent(m_frameId, ACTEDIT_NOTIFY_WEB_DONE, 0, 0);
        else if (n && n->childCode == WEB_CHILD_NAME && n->notifyId == CTLEDIT_NOTIFY_CHANGED)
            FrameNotifyParent(m_frameId, ACTEDIT_NOTIFY_WEB_STATE, 0, 0);
    }
};

uint32_t ActEditWebProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CActEditWeb>(hdr, param, result);
}

uint32_t BandProc(const FrameMsgHdr* hdr, void* param, void* result) { return FrameDefProc(hdr, param, result); }

// --- The table ----------------------------------------------------------------------------

constexpr uint32_t Bits(uint32_t from, uint32_t to) { return ((to >= 31 ? 0xFFFFFFFFu : (2u << to) - 1)) & ~((1u << from) - 1); }
constexpr uint32_t ALL = (1u << STATES) - 1;
constexpr uint32_t MENU_STATES = (1u << 15) | Bits(17, 21);

const ActScreenRow ROWS[CHILD_ROWS] = {
    /*  0 */ {},
    /*  1 */ {L"AccountEditWeb", ActEditWebProc, Bits(4, 10), 0, 0, 0, 0},
    /*  2 */ {},
    /*  3 */ {L"BottomBar", BandProc, ALL, -1, 0, 0, 0},
    /*  4 */ {}, {}, {},
    /*  7 */ {L"BtnCancel", UiCtlBtnProc, Bits(12, 21) | (1u << 23), 1, 0, 0x2000, 24},
    /*  8 */ {}, {},
    /* 10 */ {L"BtnNext", UiCtlBtnProc, (1u << 14) | MENU_STATES, 1, ACTROW_WITH_NEXT, 0x4000, 28},
    /* 11 */ {L"BtnPrev", UiCtlBtnProc, Bits(0, 11) | (1u << 22), 1, ACTROW_NEEDS_PREV, 0x2000, 27},
    /* 12 */ {L"BtnReset", UiCtlBtnProc, 1u << 13, 1, ACTROW_WITH_NEXT, 0, 31},
    /* 13 */ {L"TopBarText", UiCtlTitleTextProc, ALL, 1, 0, 0, 0},
    /* 14 */ {}, {},
    /* 16 */ {L"PasswordReset", ActEditWebProc, Bits(13, 14), 0, ACTROW_FOCUS | ACTROW_FRAMED | ACTROW_PARAM_ONE, 0, 0},
    /* 17 */ {L"TypeExplainText", UiCtlLabelProc, MENU_STATES, 0, ACTROW_FRAMED, 0, 136},
    /* 18 */ {L"TypeAccountNameBtn", UiCtlBtnProc, (1u << 15) | (1u << 17), 0, 0, 0, 137},
    /* 19 */ {},
    /* 20 */ {L"TypePasswordBtn", UiCtlBtnProc, MENU_STATES, 0, 0, 0, 140},
    /* 21 */ {L"TypeAddressBtn", UiCtlBtnProc, MENU_STATES, 0, 0, 0, 138},
    /* 22 */ {},
    /* 23 */ {L"TavrinExplain", CtlTextMlProc, MENU_STATES, 0, 0, 0, 41047},
    /* 24 */ {L"Content", ActEdContentProc, (1u << 16) | (1u << 22) | (1u << 23), 0, ACTROW_FRAMED, 0, 0},
};

struct StateLook {
    uint32_t       title;
    const wchar_t* form;
};

StateLook LookOf(uint32_t state) {
    switch (state) {
        case 13: case 14: return {339, L"ActEdit-Base"};
        case 15: case 17: return {149, L"ActEdit-TypeDefault"};
        case 16: return {47370, L"ActEdit-Base"};
        case 18: return {151, L"ActEdit-TypeHxCoin"};
        case 19: return {150, L"ActEdit-TypeHxCoin"};
        case 20: return {152, L"ActEdit-TypeHxCoin"};
        case 21: return {153, L"ActEdit-TypeTavrin"};
        case 23: return {154, L"ActEdit-Base"};
        case 2: return {147, L"ActEdit-Base"};
        case 3: return {146, L"ActEdit-Base"};
        case 11: return {148, L"ActEdit-Base"};
        default: return {80, L"ActEdit-Base"};
    }
}

bool IsChangeState(int32_t state) { return state >= 2 && state <= 11; }

class CActEdit : public CUiCtl {
public:
    CActEdit() : m_state(STATES) {}

    static void GetBase(FrameGetBaseMsg* base) { *base->styles |= STYLE_SCREEN; }

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void OnCreate(void*) override {
        ActEditStart start = ActEditStartState(FrameTestStyles(m_frameId, ACTEDIT_STYLE_NO_CONTENT) ? 0x4000
                                               : FrameTestStyles(m_frameId, ACTEDIT_STYLE_PASSWORD_RESET) ? 0x2000
                                                                                                          : 0,
                                               GcApiGetConnectionKind());
        m_state.SetState(start.state);
        if (start.next >= 0)
            m_state.SetNextState((uint32_t)start.next);
        Update();
    }

    void Update() {
        m_updating = true;
        UpdateChildren();
        m_updating = false;
    }

    void UpdateChildren() {
        uint32_t state = m_state.GetState();
        if (!m_state.ValidateState(state))
            ErrAssert("m_state.ValidateState(state)", __FILE__, __LINE__);
        ActScreenShowRows(m_frameId, ROWS, CHILD_ROWS, state, m_state.GetNextState() >= 0,
                          m_state.GetPrevState() >= 0);
        StateLook look = LookOf(state);
        if (uint32_t title = Child(CHILD_TITLE))
            CtlTextSetCodedText(title, TextEncodeId(look.title));
        FrameApplyForm(m_frameId, L"ActEdit-Base");
        if (wcscmp(look.form, L"ActEdit-Base"))
            FrameApplyForm(m_frameId, look.form);
    }

    void SetNext(int32_t next) {
        m_state.SetNextState((uint32_t)next);
        Update();
    }

    void Next() {
        int32_t next = m_state.GetNextState();
        if (next < 0)
            return;
        if (IsChangeState(next)) {
            UiLaunchUrlById(URL_ACCOUNT_SITE);
            return;
        }
        m_state.GoNext();
        Update();
    }

    void ChooseChange(uint32_t button) {
        uint32_t state = m_state.GetState();
        int32_t  next;
        if (button == CHILD_NAME_BTN)
            next = state == 17 ? 5 : 11;
        else if (button == CHILD_PASSWORD_BTN)
            next = state == 16 ? 4 : state == 18 ? 7 : state == 19 ? 6 : state == 20 ? 9 : 3;
        else
            next = state == 16 ? 4 : state == 18 ? 7 : state == 19 ? 6 : state == 20 ? 8 : state == 21 ? 10 : 2;
        SetNext(next);
    }

    void Reset() {
        wchar_t name[NAME_CHARS] = {};
        FrameSendMsg(Child(CHILD_RESET_PANEL), ACTEDIT_MSG_GET_NAME, name, nullptr);
        FrameEnable(m_frameId, 0);
        FrameCreate(m_frameId, 0, CHILD_WAIT, DlgNetCancelProc, nullptr, nullptr);
        FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED);
        GcApiRequestPasswordReset(name);
    }

    void OnPosted(void* record) override {
        const FramePostedMsg* posted = (const FramePostedMsg*)record;
        if (!posted || posted->msgId != GCAPI_EVENT_PASSWORD_RESET || !posted->data ||
            posted->bytes < sizeof(GcApiEmailResult))
            return;
        GcApiEmailResult r;
        memcpy(&r, posted->data, sizeof(r));
        r.email[63] = 0;
        bool errorBox = false;
        if (r.error == 0) {
            UiMsgBoxCreate(m_frameId, CHILD_DONE_BOX, TextEncode(341, {TextParam(TEXT_PARAM_STR1, r.email)}), true,
                           false);
        } else if (r.error == RESET_ERROR_WEBSITE) {
            m_state.ChangeState(14);
            m_state.SetNextState(10);
            Update();
            Next();
        } else if (r.error != 1) {
            UiErrorRecord e = {};
            e.code = r.error;
            UiErrorBoxCreate(m_frameId, CHILD_ERROR_BOX, REQUEST_KIND_RESET, e);
            errorBox = true;
        }
        if (uint32_t wait = Child(CHILD_WAIT))
            FrameDestroy(wait);
        FrameUnregisterMsg(m_frameId, FRAME_MSG_POSTED);
        if (!errorBox)
            FrameEnable(m_frameId, 1);
    }

    void Close() { ActScreenClose(m_frameId); }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode >= CHILD_WAIT_FIRST && n->childCode <= CHILD_WAIT &&
            n->notifyId == DLGNETCANCEL_NOTIFY_CANCELLED) {
            GcApiCancelRequests(n->childCode - CHILD_WAIT_FIRST);
            return;
        }
        switch (n->childCode) {
            case CHILD_NAME_BTN:
            case CHILD_PASSWORD_BTN:
            case CHILD_ADDRESS_BTN:
                if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                    ChooseChange(n->childCode);
                break;
            case CHILD_NEXT:
                if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                    Next();
                break;
            case CHILD_PREV:
                if (n->notifyId == CTLBTN_NOTIFY_CLICKED && ActScreenStep(&m_state, false))
                    Update();
                break;
            case CHILD_RESET:
                if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                    Reset();
                break;
            case CHILD_PORTAL_EXPLAIN:
                if (n->notifyId == 7 && n->param == 1)
                    UiLaunchUrlById(URL_PORTAL_HELP);
                break;
            case CHILD_WEB:
                if (n->notifyId == ACTEDIT_NOTIFY_WEB_DONE)
                    Close();
                break;
            case CHILD_RESET_PANEL:
                // Any word from the reset panel brings the reset page back;
                // a typed account name is what lets the reset go out.
                if (n->notifyId >= FRAME_NOTIFY_EX) {
                    m_state.ChangeState(13);
                    wchar_t name[NAME_CHARS] = {};
                    FrameSendMsg(n->childId, ACTEDIT_MSG_GET_NAME, name, nullptr);
                    m_state.SetNextState(name[0] ? 14u : (uint32_t)-1);
                    if (!m_updating)
                        Update();
                }
                break;
            case CHILD_CONTENT:
                if (n->notifyId == ACTCONTENT_NOTIFY_LINK)
                    FrameNotifyParent(m_frameId, UIACCOUNT_NOTIFY_LAUNCH_URL, 0, 0);
                break;
            case CHILD_CANCEL:
                if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                    Close();
                break;
            case CHILD_DONE_BOX:
                if (n->notifyId == UIMSGBOX_NOTIFY_CLOSED)
                    Close();
                break;
            case CHILD_ERROR_BOX:
                if (n->notifyId == UIMSGBOX_NOTIFY_CLOSED) {
                    FrameEnable(m_frameId, 1);
                    SetNext(-1);
                }
                break;
            default:
                break;
        }
    }

private:
    CUiInterfaceState m_state;
    bool              m_updating = false;  // a child made by the update speaks while it is made
};

}  // namespace

ActEditStart ActEditStartState(uint32_t styles, uint32_t kind) {
    if (styles & 0x4000) {
        int32_t next = kind == 4 || kind == 13 ? 6 : kind == 9 ? 7 : kind == 10 || kind == 12 ? 4 : -1;
        return {23, next};
    }
    if (styles & 0x2000)
        return {13, -1};
    uint32_t state = kind == 4 || kind == 13 ? 19 : kind == 8 ? 21 : kind == 9 ? 18 : kind == 10 || kind == 12 ? 16 : 15;
    return {state, -1};
}

uint32_t ActEditProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CActEdit>(hdr, param, result);
}
