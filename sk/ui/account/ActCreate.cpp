// The account creation screen "ActCreate-Base" (the Game frame's child 1): a
// start page, the postal address, the e-mail address and password, then the
// creation request; after the account exists its address is sent and the
// account is logged out, so that the player signs in with it on the login
// screen. One control table says which children each state shows. What the
// player typed is never logged; the password's copy is wiped once sent.
#include "sk/ui/account/UiAccount.h"

#include "base/os/Err.h"
#include "base/rtl/MemOps.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/account/ActEntry.h"
#include "sk/ui/account/ActScreen.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlNetWait.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/shared/UiInterfaceState.h"

#include <cstring>

namespace {

// Runs account creation as a small state machine: m_state holds the page shown and the next state
// the player may go on to, and Update brings the children into line with both. The entry pages
// report whether their content is valid, which sets or withdraws the next state, while the Next
// and Previous buttons do the stepping. Create disables the screen, puts up the wait dialog and
// sends the request, and OnPosted takes the answer only while that dialog exists. Success leads
// through SendAddress and a message box to Close; a failure hands the screen back to the player.
constexpr uint32_t STATES = 10;
constexpr uint32_t STATE_START = 2;
constexpr uint32_t STATE_ADDRESS = 3;
constexpr uint32_t STATE_EMAIL = 5;
constexpr uint32_t STATE_READY = 6;  // the e-mail page's next state: its content passes
constexpr uint32_t STYLE_SCREEN = 0x80;

// Codes 0 to 14 double as indices into ROWS, so a code and its row must move together. The wait
// dialog and the two boxes have codes from 16 up, outside the table, because Create and OnPosted
// make them on demand.
enum : uint32_t {
    CHILD_ADDRESS = 0,
    CHILD_BOTTOM_BAR = 1,
    CHILD_EMAIL = 5,
    CHILD_CANCEL = 7,
    CHILD_CREATE = 8,
    CHILD_START = 9,
    CHILD_NEXT = 11,
    CHILD_PREV = 13,
    CHILD_TITLE = 14,
    CHILD_WAIT = 16,
    CHILD_ERROR_BOX = 18,
    CHILD_DONE_BOX = 19,
    CHILD_ROWS = 15,
};

// The start page's children.
enum : uint32_t {
    START_CHILD_CREATE = 3,
    START_CHILD_HEADER = 6,
};
constexpr uint32_t START_NOTIFY_CREATE = FRAME_NOTIFY_EX;

uint32_t BandProc(const FrameMsgHdr* hdr, void* param, void* result) { return FrameDefProc(hdr, param, result); }

// The start page only passes its button's click on: the parent gets START_NOTIFY_CREATE under
// CHILD_START and decides there which state comes next.
class CActCreateStart : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlDefDlgProc; }
    void OnCreate(void*) override {
        FrameCreate(m_frameId, 0, START_CHILD_HEADER, UiCtlLabelProc, TextEncodeId(160), L"Header");
        CtlTextSetFormat(FrameGetChild(m_frameId, START_CHILD_HEADER), 8);
        FrameCreate(m_frameId, 0x40000, START_CHILD_CREATE, UiCtlBtnProc, TextEncodeId(162), L"BtnCreate");
        FrameApplyForm(m_frameId, L"ActCreate-CreateLogin");
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == START_CHILD_CREATE && n->notifyId == CTLBTN_NOTIFY_CLICKED)
            FrameNotifyParent(m_frameId, START_NOTIFY_CREATE, 0, 0);
    }
};

uint32_t ActCreateStartProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CActCreateStart>(hdr, param, result);
}

// Ten set bits, 0 to 9, one for each of the STATES; adding a state means widening this mask too.
constexpr uint32_t ALL = 0x3FF;
// The third column is a mask with bit n set for state n. BtnNext has (1 << 2) | (1 << 3) = 0x0C
// and BtnCreate has 1 << 5 = 0x20, so these two never share a state, and neither do BtnCancel
// (0x04) and BtnPrev (0x28). The empty rows keep every later row at the index equal to its child
// code.
const ActScreenRow ROWS[CHILD_ROWS] = {
    /*  0 */ {L"Address", ActCrAddressProc, 1u << STATE_ADDRESS, 0, ACTROW_FOCUS | ACTROW_FRAMED, 0, 0},
    /*  1 */ {L"BottomBar", BandProc, ALL, -1, 0, 0, 0},
    /*  2 */ {},
    /*  3 */ {},
    /*  4 */ {},
    /*  5 */ {L"Email", ActCrEmailProc, 1u << STATE_EMAIL, 0, ACTROW_FOCUS | ACTROW_FRAMED, 0, 0},
    /*  6 */ {},
    /*  7 */ {L"BtnCancel", UiCtlBtnProc, 1u << STATE_START, 1, 0, 0x2000, 24},
    /*  8 */ {L"BtnCreate", UiCtlBtnProc, 1u << STATE_EMAIL, 1, ACTROW_WITH_NEXT, 0x4000, 447},
    /*  9 */ {L"Login", ActCreateStartProc, 1u << STATE_START, 0, ACTROW_FRAMED, 0, 0},
    /* 10 */ {},
    /* 11 */ {L"BtnNext", UiCtlBtnProc, (1u << STATE_START) | (1u << STATE_ADDRESS), 1, ACTROW_WITH_NEXT, 0x4000, 28},
    /* 12 */ {},
    /* 13 */ {L"BtnPrev", UiCtlBtnProc, (1u << STATE_ADDRESS) | (1u << STATE_EMAIL), 1, 0, 0x2000, 27},
    /* 14 */ {L"TopBarText", UiCtlTitleTextProc, ALL, 1, 0, 0, 0},
};

uint32_t TitleOf(uint32_t state) {
    switch (state) {
        case STATE_START: return 78;
        case STATE_ADDRESS: return 75;
        case STATE_EMAIL: return 76;
        default: return 0;
    }
}

class CActCreate : public CUiCtl {
public:
    CActCreate() : m_state(STATES, STATE_START) {}

    static void GetBase(FrameGetBaseMsg* base) { *base->styles |= STYLE_SCREEN; }

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void OnCreate(void* record) override {
        FrameRegisterMsg(m_frameId, FRAME_MSG_LANGUAGE);
        FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED);
        const int32_t* territory = (const int32_t*)CreateParam(record);
        // A missing parameter and the value -1 both end up as territory 0.
        m_territory = territory && *territory != -1 ? *territory : 0;
        Update();
    }

    // Must run after every change of the state or of the next state, since nothing else refreshes
    // the rows and the title. GetNextState and GetPrevState count as absent when negative.
    void Update() {
        uint32_t state = m_state.GetState();
        if (!m_state.ValidateState(state))
            ErrAssert("m_state.ValidateState(state)", __FILE__, __LINE__);
        ActScreenShowRows(m_frameId, ROWS, CHILD_ROWS, state, m_state.GetNextState() >= 0,
                          m_state.GetPrevState() >= 0);
        if (uint32_t title = Child(CHILD_TITLE))
            CtlTextSetCodedText(title, TextEncodeId(TitleOf(state)));
        FrameApplyForm(m_frameId, L"ActCreate-Base");
    }

    // Takes -1 to withdraw the next state: the cast carries it through the unsigned parameter, and
    // the signed test >= 0 on GetNextState then fails.
    void SetNext(int32_t next) {
        m_state.SetNextState((uint32_t)next);
        Update();
    }

    // The wait dialog is also the mark of a request under way: OnPosted drops a result that
    // arrives when CHILD_WAIT does not exist, so it is created before the request is sent.
    void Create() {
        FrameEnable(m_frameId, 0);
        FrameCreate(m_frameId, 0, CHILD_WAIT, DlgNetCancelProc, nullptr, nullptr);
        // Zeroed first, so that fields the page leaves unfilled go out as zeros and not as stack
        // contents.
        ActEmailRecord record;
        memset(&record, 0, sizeof(record));
        FrameSendMsg(Child(CHILD_EMAIL), ACTENTRY_MSG_GET, &record, nullptr);
        GcApiCreateAccount(record.email, record.password);
        MemWipe(&record, sizeof(record));
    }

    // Called once the account has been created. The record starts as zeros, so without an address
    // child the request carries empty fields.
    void SendAddress() {
        ActAddressRecord a;
        memset(&a, 0, sizeof(a));
        if (uint32_t address = Child(CHILD_ADDRESS))
            FrameSendMsg(address, ACTENTRY_MSG_GET, &a, nullptr);
        GcApiSetAccountAddress(a.firstName, a.lastName, a.line1, a.line2, a.postalCode, a.city, a.country);
        MemWipe(&a, sizeof(a));
    }

    void OnPosted(void* record) override {
        const FramePostedMsg* posted = (const FramePostedMsg*)record;
        // The size and data checks come before the cast below, which reads GcApiErrorResult from
        // the posted bytes.
        if (!posted || posted->msgId != GCAPI_EVENT_CREATE_ACCOUNT || !posted->data ||
            posted->bytes < sizeof(GcApiErrorResult) || !Child(CHILD_WAIT))
            return;
        FrameDestroy(Child(CHILD_WAIT));
        uint32_t error = ((const GcApiErrorResult*)posted->data)->error;
        if (error == 0) {
            // The screen stays disabled on success; the only way on is closing this box, which
            // runs Close.
            UiMsgBoxCreate(m_frameId, CHILD_DONE_BOX, TextEncodeId(298), true, false);
            if (m_state.GetState() == STATE_EMAIL)
                SendAddress();
        } else if (error == 1) {
            // Error 1 is the quiet case: no box appears, and the page comes back with what was
            // typed.
            FrameEnable(m_frameId, 1);
        } else {
            UiErrorRecord r = {};
            r.code = error;
            // The screen is enabled again only when this box reports that it was closed.
            UiErrorBoxCreate(m_frameId, CHILD_ERROR_BOX, GCAPI_EVENT_CREATE_ACCOUNT, r);
        }
    }

    void Close() {
        ActScreenClose(m_frameId);
        GcApiLogout();
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        switch (n->childCode) {
            case CHILD_START:
                if (n->notifyId == START_NOTIFY_CREATE)
                    SetNext(STATE_ADDRESS);
                break;
            case CHILD_ADDRESS:
                if (n->notifyId == ACTENTRY_NOTIFY_VALID) {
                    SetNext(STATE_EMAIL);
                } else if (n->notifyId == ACTENTRY_NOTIFY_INVALID) {
                    // The page is set back to the address before the next state is withdrawn, so
                    // the Update inside SetNext draws the page whose content failed, even if
                    // another one was current.
                    m_state.ChangeState(STATE_ADDRESS);
                    SetNext(-1);
                }
                break;
            case CHILD_EMAIL:
                // Valid content sets STATE_READY as the next state without entering it. BtnNext
                // has no bit for the e-mail page, so this value serves as permission for
                // BtnCreate.
                if (n->notifyId == ACTENTRY_NOTIFY_VALID)
                    SetNext(STATE_READY);
                else if (n->notifyId == ACTENTRY_NOTIFY_INVALID)
                    SetNext(-1);
                break;
            case CHILD_NEXT:
                if (n->notifyId == CTLBTN_NOTIFY_CLICKED && ActScreenStep(&m_state, true))
                    Update();
                break;
            case CHILD_PREV:
                if (n->notifyId == CTLBTN_NOTIFY_CLICKED && ActScreenStep(&m_state, false))
                    Update();
                break;
            case CHILD_CREATE:
                // Repeats the next-state condition at the click, so that no request is sent for
                // content last reported invalid.
                if (n->notifyId == CTLBTN_NOTIFY_CLICKED && m_state.GetNextState() >= 0)
                    Create();
                break;
            case CHILD_CANCEL:
                if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                    Close();
                break;
            case CHILD_WAIT:
                // Only asks for cancellation; the wait dialog stays until OnPosted handles a
                // result.
                if (n->notifyId == DLGNETCANCEL_NOTIFY_CANCELLED)
                    GcApiCancelRequests(0);
                break;
            case CHILD_ERROR_BOX:
                if (n->notifyId == UIMSGBOX_NOTIFY_CLOSED)
                    FrameEnable(m_frameId, 1);
                break;
            case CHILD_DONE_BOX:
                if (n->notifyId == UIMSGBOX_NOTIFY_CLOSED)
                    Close();
                break;
            default:
                break;
        }
    }

private:
    CUiInterfaceState m_state;
    int32_t           m_territory = 0;
};

}  // namespace

uint32_t ActCreateProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CActCreate>(hdr, param, result);
}
