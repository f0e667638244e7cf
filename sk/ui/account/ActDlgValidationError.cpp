// The e-mail validation error dialog: the account's address was rejected or
// bounced; the player may change it, have the validation e-mail sent again,
// go on or log out.
#include "sk/ui/account/ActDialogs.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlNetWait.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cstring>

namespace {

// Shows the account's address and three link texts above a log-out button, and passes the player's
// choice to the parent. Sending the mail again is the one choice handled here: Resend disables the
// dialog, puts up a wait frame and starts the request, and OnResult takes the wait frame down when
// the event arrives. A failure opens an error box, whose answer either runs Resend again or
// enables the dialog. Layout and Measure walk the same children with the same gaps and have to be
// changed together.
enum : uint32_t {
    CHILD_ADDRESS = 0,
    CHILD_CHANGE  = 1,
    CHILD_RESEND  = 2,
    CHILD_GO_ON   = 3,
    CHILD_LOG_OUT = 4,
    CHILD_ERROR   = 5,
    CHILD_WAIT    = 6,
};
// The request number of the validation e-mail (its transaction type).
constexpr uint32_t REQUEST_VALIDATION_MAIL = 3;
// OnCreate passes the addresses of these colours, so they have to remain objects with storage and
// cannot become enumerators or macros.
constexpr uint32_t TEXT_COLOR      = 0xFFFFEAB8;
constexpr uint32_t LINK_COLOR      = 0xFFFFF5DF;
constexpr uint32_t HIGHLIGHT_COLOR = 0xFFF0F0F0;

class CValidationError : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlDefDlgProc; }

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void OnCreate(void* record) override {
        const ActLoginDone* done = (const ActLoginDone*)CreateParam(record);
        ASSERT(done && done->login);
        ASSERT(done->emailStatus == NET_MAIL_VALIDATION_REJECTED || done->emailStatus == NET_MAIL_VALIDATION_RETURNED);
        wchar_t email[65];
        // Copies the whole array, not just up to its zero, so accountName may hold 65 characters
        // at most. The zero written at index 64 ends the string even when 64 characters are in
        // use.
        memcpy(email, done->login->accountName, sizeof(done->login->accountName));
        email[64] = 0;
        FrameCreate(m_frameId, 0x20300, CHILD_ADDRESS, CtlTextProc, TextEncode(334, {TextParam(7, email)}), nullptr);
        // Child codes and text ids run in step: k = 1 creates CHILD_RESEND with text 336.
        // Reordering the enumerators would put the wrong text on a choice.
        for (uint32_t k = 0; k < 3; ++k) {
            uint32_t text = FrameCreate(m_frameId, 0x300, CHILD_CHANGE + k, CtlTextMlProc, nullptr, nullptr);
            FrameSendMsg(text, CTL_TEXTML_MSG_SET_TEXT_COLOR, (void*)&TEXT_COLOR, nullptr);
            FrameSendMsg(text, CTL_TEXTML_MSG_SET_LINK_COLOR, (void*)&LINK_COLOR, nullptr);
            FrameSendMsg(text, CTL_TEXTML_MSG_SET_LINK_HOVER_COLOR, (void*)&HIGHLIGHT_COLOR, nullptr);
            FrameSendMsg(text, CTL_TEXTML_MSG_SET_CODED_TEXT, (void*)TextEncodeId(335 + k), nullptr);
        }
        FrameCreate(m_frameId, 0x222300, CHILD_LOG_OUT, UiCtlBtnProc, TextEncodeId(24), nullptr);
    }

    void Resend() {
        // The dialog stays disabled for as long as the request runs, which keeps a second request
        // from being started through its links.
        FrameEnable(m_frameId, 0);
        FrameCreate(m_frameId, 0, CHILD_WAIT, DlgNetCancelProc, nullptr, nullptr);
        // Registered before the request is made, so that its result cannot be missed. OnResult
        // undoes this, and destroys the wait frame, before an error box can lead back here; each
        // run therefore starts with neither in place.
        FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED);
        GcApiRequestValidationMail();
    }

    void OnResult(const FramePostedMsg* posted) {
        // Anything but a complete result of this request is ignored and leaves the wait frame and
        // the registration as they are.
        if (posted->msgId != GCAPI_EVENT_VALIDATION_MAIL || posted->bytes < sizeof(GcApiErrorResult) ||
            !posted->data)
            return;
        FrameUnregisterMsg(m_frameId, FRAME_MSG_POSTED);
        if (uint32_t wait = Child(CHILD_WAIT))
            FrameDestroy(wait);
        uint32_t error = ((const GcApiErrorResult*)posted->data)->error;
        // On 0 the parent takes over and the dialog is not enabled here. On 1 it is enabled again
        // without a message. Any other error opens the box, and the dialog stays disabled until
        // that is answered.
        if (error == 0) {
            FrameNotifyParent(m_frameId, ACTDLGVALIDATION_NOTIFY_MAIL_SENT, 0, 0);
        } else if (error == 1) {
            FrameEnable(m_frameId, 1);
        } else {
            UiErrorRecord record = {};
            record.code          = error;
            UiErrorBoxCreate(m_frameId, CHILD_ERROR, GCAPI_EVENT_VALIDATION_MAIL, record);
        }
    }

    // Top down at the full width, each at its measured height: the address,
    // then the three texts, each one font height below the one before; the
    // button at the bottom right, one font height below the last text.
    void Layout(const FrameSizeMsg* size) {
        const float w = size->contentWidth, gap = FrameGetFontHeight(m_frameId);
        float       top = size->contentHeight;
        // The order of the enumerators is also the order on screen. Example: with a content height
        // of 300, a font height of 12 and an address 20 high, the address is placed at y 280 and
        // the next text starts below 268.
        for (uint32_t code = CHILD_ADDRESS; code <= CHILD_GO_ON; ++code) {
            uint32_t child = Child(code);
            if (!child)
                continue;
            FrameSize wanted = FrameMeasureSize(child, FrameSize{w, 0});
            top -= wanted.height;
            FrameSetRect(child, FramePoint{0, top}, FrameSize{w, wanted.height});
            top -= gap;
        }
        if (uint32_t button = Child(CHILD_LOG_OUT)) {
            FrameSize wanted = FrameGetDesiredSize(button);
            // Placed from the bottom edge and not from the running top, so the gap above it is one
            // font height only when the dialog has the height Measure asked for.
            FrameSetRect(button, FramePoint{w - wanted.width, 0}, wanted);
        }
    }

    // The sum of what the layout stacks, at the width offered.
    FrameSize Measure(float width) const {
        const float gap = FrameGetFontHeight(m_frameId);
        FrameSize   total = {0, 0};
        for (uint32_t code = CHILD_ADDRESS; code <= CHILD_GO_ON; ++code) {
            uint32_t child = Child(code);
            if (!child)
                continue;
            FrameSize wanted = FrameMeasureSize(child, FrameSize{width, 0});
            total.width      = wanted.width > total.width ? wanted.width : total.width;
            // The gap is added after each text, the last one included, which makes the room above
            // the button. Example: texts of 20, 30, 30 and 30, a font height of 12 and a button of
            // 24 give 110 + 48 + 24 = 182.
            total.height += wanted.height + gap;
        }
        if (uint32_t button = Child(CHILD_LOG_OUT)) {
            FrameSize wanted = FrameGetDesiredSize(button);
            total.width      = wanted.width > total.width ? wanted.width : total.width;
            total.height += wanted.height;
        }
        return total;
    }

    void OnSize(void* record) override {
        if (record)
            Layout((const FrameSizeMsg*)record);
    }

    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        // Only the offered width counts, because the texts wrap to it; the offered height is not
        // used.
        if (m && m->wanted)
            *m->wanted = Measure(m->width);
    }

    void OnPosted(void* record) override {
        if (record)
            OnResult((const FramePostedMsg*)record);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        switch (n->childCode) {
        case CHILD_CHANGE:
            if (n->notifyId == CTL_TEXTML_NOTIFY_ANCHORS || n->notifyId == CTL_TEXTML_NOTIFY_LINK)
                FrameNotifyParent(m_frameId, ACTDLGVALIDATION_NOTIFY_CHANGE_EMAIL, 0, 0);
            break;
        case CHILD_RESEND:
            if (n->notifyId == CTL_TEXTML_NOTIFY_LINK)
                Resend();
            break;
        case CHILD_GO_ON:
            if (n->notifyId == CTL_TEXTML_NOTIFY_LINK)
                FrameNotifyParent(m_frameId, ACTDLGVALIDATION_NOTIFY_CONTINUE, 0, 0);
            break;
        case CHILD_LOG_OUT:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameNotifyParent(m_frameId, ACTDLGVALIDATION_NOTIFY_LOG_OUT, 0, 0);
            break;
        case CHILD_ERROR:
            // The dialog is still disabled from the failed request at this point. Yes goes
            // straight into a new one, while closing the box gives the dialog back to the player.
            if (n->notifyId == UIMSGBOX_NOTIFY_YES)
                Resend();
            else if (n->notifyId == UIMSGBOX_NOTIFY_CLOSED)
                FrameEnable(m_frameId, 1);
            break;
        case CHILD_WAIT:
            if (n->notifyId == DLGNETCANCEL_NOTIFY_CANCELLED) {
                // The wait frame is only disabled, so that cancelling cannot be repeated. Removing
                // it and enabling the dialog is left to OnResult, which runs when the event for
                // this request is posted.
                FrameEnable(n->childId, 0);
                GcApiCancelRequests(REQUEST_VALIDATION_MAIL);
            }
            break;
        default:
            break;
        }
    }
};

}  // namespace

uint32_t ActDlgValidationErrorProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CValidationError>(hdr, param, result);
}
