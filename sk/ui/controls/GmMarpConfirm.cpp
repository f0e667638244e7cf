// The marketplace removal confirmation: the question by reason over a row of
// Accept and Decline at the right edge; either answer (or closing the
// dialog) tells the creator and ends the dialog.
#include "sk/ui/controls/GmMarpConfirm.h"

#include "base/os/Err.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

constexpr uint32_t DIALOG_STYLES   = FRAME_STYLE_MODAL | FRAME_STYLE_POPUP;
constexpr uint32_t STYLES_ACCEPT   = 0x24300;
constexpr uint32_t STYLES_DECLINE  = 0x22300;
constexpr uint32_t STYLES_QUESTION = 0x300;
constexpr uint32_t TEXT_ACCEPT     = 32;
constexpr uint32_t TEXT_DECLINE    = 24;
constexpr uint32_t NAME_FLAGS      = 247;
constexpr float    LINE_SPACE      = 16.0f;
constexpr float    BUTTON_GAP      = 8.0f;
// The reason without a question: its entry in GmMarpQuestionText is 0, and OnCreate asserts on it.
constexpr uint32_t REASON_NONE     = 1;

// One open question. It copies what it needs from the creation record, and m_answered ensures that
// the creator gets a single answer, whether from a button or from closing. Both answers carry
// m_targetItem, so the creator can tell which item was meant.
class GmMarpConfirm : public CUiCtlLaidOut {
public:
    uint32_t m_targetItem = 0;
    // 0 when the action concerns one item. Otherwise this is the item the question names, while
    // the answers still carry m_targetItem.
    uint32_t m_secondItem = 0;
    uint32_t m_reason     = 0;
    // Kept apart from the value because 0 can be stored as an agent; the getter asserts until one
    // has been set.
    bool     m_hasAgent   = false;
    uint32_t m_agent      = 0;
    bool     m_hasSlot    = false;
    uint32_t m_slot[2]    = {0, 0};
    bool     m_answered   = false;

    // Adds to the styles the creator passed, so GmMarpConfirmIfListed can create the dialog with 0
    // and still get a modal popup.
    static void GetBase(FrameGetBaseMsg* base) { *base->styles |= DIALOG_STYLES; }

    void OnCreate(void* record) override {
        const GmMarpConfirmCreate* create = (const GmMarpConfirmCreate*)CreateParam(record);
        if (!create)
            ErrAssert("msg.createParam", __FILE__, __LINE__);
        // The members have to be filled before the question text is created below, since
        // Question() reads the items and the reason from them.
        m_targetItem = create->targetItem;
        m_secondItem = create->secondItem;
        m_reason     = create->reason;
        if (!m_targetItem)
            ErrAssert("m_targetItem", __FILE__, __LINE__);
        if (m_reason >= MARKETPLACE_CONFIRM_REMOVAL_REASONS)
            ErrAssert("m_removalReason < MARKETPLACE_CONFIRM_REMOVAL_REASONS", __FILE__, __LINE__);
        if (m_reason == REASON_NONE)
            ErrAssert("No valid case for switch variable 'm_removalReason'", __FILE__, __LINE__);
        FrameSubclass(m_frameId, UiCtlDlgProc, 0);
        uint32_t accept = FrameCreate(m_frameId, STYLES_ACCEPT, GM_MARP_CHILD_ACCEPT, UiCtlBtnProc,
                                      TextEncodeId(TEXT_ACCEPT), L"BtnAccept");
        uint32_t decline = FrameCreate(m_frameId, STYLES_DECLINE, GM_MARP_CHILD_DECLINE, UiCtlBtnProc,
                                       TextEncodeId(TEXT_DECLINE), L"BtnDecline");
        FrameSetClassFlags(accept, UiCtlBtnProc, UICTLBTN_FLAG_MIN_100, 0);
        FrameSetClassFlags(decline, UiCtlBtnProc, UICTLBTN_FLAG_MIN_100, 0);
        FrameCreate(m_frameId, STYLES_QUESTION, GM_MARP_CHILD_QUESTION, CtlTextMlProc, Question(), L"TxtQuestion");
        m_layout.SetFrame(m_frameId);
        // The question stands over the button row. The column and the row each need their own Pop,
        // in reverse order; frames need none.
        m_layout.PushColumn(3, 3, false);
        m_layout.PushFrame(GM_MARP_CHILD_QUESTION, 0, 0, true)->SetMargins(0, LINE_SPACE, 0, 0);
        m_layout.PushRow(2, 2, true);
        // The gap is set on Accept alone, so it is not counted twice between the buttons.
        m_layout.PushFrame(GM_MARP_CHILD_ACCEPT, 0, 1, true)->SetMargins(0, 0, BUTTON_GAP, 0);
        m_layout.PushFrame(GM_MARP_CHILD_DECLINE, 0, 1, true);
        m_layout.Pop();
        m_layout.Pop();
    }
    // Closing counts as declining; the close itself goes on.
    void OnClose(uint32_t*) override {
        // Reply sets the flag before it destroys the dialog, so a close that follows a button
        // press adds no second answer.
        if (m_answered)
            return;
        // Set before the parent is told, so a handler that closes the dialog again does not cause
        // another notification.
        m_answered = true;
        FrameNotifyParent(m_frameId, GM_MARP_NOTIFY_DECLINED, m_targetItem, 0);
    }
    void OnNotify(const FrameNotifyMsg* note) override {
        // Once the text reports itself ready, the dialog's size is computed anew to fit it.
        if (note->childCode == GM_MARP_CHILD_QUESTION && note->notifyId == CTL_TEXTML_NOTIFY_READY) {
            FrameInvalidateSize(m_frameId);
            return;
        }
        if (note->notifyId != CTLBTN_NOTIFY_CLICKED)
            return;
        if (note->childCode == GM_MARP_CHILD_ACCEPT)
            Reply(GM_MARP_NOTIFY_ACCEPTED);
        else if (note->childCode == GM_MARP_CHILD_DECLINE)
            Reply(GM_MARP_NOTIFY_DECLINED);
    }

    // Handles the dialog's own messages and returns false for an unknown one. Values go out
    // through result; answer is 0 in every case.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        GmMarpConfirm* self = static_cast<GmMarpConfirm*>(ctl);
        uint32_t*      out  = (uint32_t*)result;
        *answer             = 0;
        switch (hdr->msgId) {
        case GM_MARP_MSG_GET_TARGET:
            // This getter accepts a null result, while the two below assert on one and also on a
            // value that was never set.
            if (out)
                *out = self->m_targetItem;
            return true;
        case GM_MARP_MSG_GET_AGENT:
            if (!out)
                ErrAssert("agentId", __FILE__, __LINE__);
            if (!self->m_hasAgent)
                ErrAssert("m_contextAgentId", __FILE__, __LINE__);
            *out = self->m_agent;
            return true;
        case GM_MARP_MSG_GET_INV_SLOT:
            if (!out)
                ErrAssert("inventorySlot", __FILE__, __LINE__);
            if (!self->m_hasSlot)
                ErrAssert("m_contextInventorySlot", __FILE__, __LINE__);
            // The caller's buffer must hold two u32 values.
            out[0] = self->m_slot[0];
            out[1] = self->m_slot[1];
            return true;
        case GM_MARP_MSG_SET_AGENT:
            self->m_hasAgent = true;
            // The agent travels in the pointer argument itself; it is not an address to read from.
            self->m_agent    = (uint32_t)(uintptr_t)param;
            return true;
        case GM_MARP_MSG_SET_INV_SLOT:
            // Here param does point to data, two u32 values that are copied. Null is ignored and
            // leaves an earlier slot in place.
            if (const uint32_t* slot = (const uint32_t*)param) {
                self->m_hasSlot = true;
                self->m_slot[0] = slot[0];
                self->m_slot[1] = slot[1];
            }
            return true;
        default: return false;
        }
    }

private:
    CodedString Question() const {
        const wchar_t* name        = nullptr;
        const wchar_t* description = nullptr;
        // Names the same item that GmMarpConfirmIfListed tested: the second if there is one, else
        // the target. If name is still null afterwards, the question is shown without a name
        // parameter.
        ItemCliBuildName(m_secondItem ? m_secondItem : m_targetItem, NAME_FLAGS, ITEM_TYPES, 0, &name, &description);
        const uint32_t text = GmMarpQuestionText(m_reason);
        return name ? TextEncode(text, {TextParam(TEXT_PARAM_CODED1, name)}) : TextEncodeId(text);
    }
    // The creator hears once; then the dialog ends.
    void Reply(uint32_t notifyId) {
        if (m_answered)
            return;
        m_answered        = true;
        // The id is copied because the parent's handler may end the dialog, and this object with
        // it; nothing after the notification may read a member.
        const uint32_t id = m_frameId;
        FrameNotifyParent(id, notifyId, m_targetItem, 0);
        FrameDestroy(id);
    }
};

}  // namespace

uint32_t GmMarpConfirmRemovalProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmMarpConfirm>(hdr, param, result);
}

uint32_t GmMarpQuestionText(uint32_t reason) {
    // Indexed by reason, so the order matters: reason 2 gives 79421, and reasons 6 to 9 share
    // 78779. Reason 1 and values out of range both give 0.
    static const uint32_t texts[MARKETPLACE_CONFIRM_REMOVAL_REASONS] = {78775, 0,     79421, 78776, 78777,
                                                                        78778, 78779, 78779, 78779, 78779};
    return reason < MARKETPLACE_CONFIRM_REMOVAL_REASONS ? texts[reason] : 0;
}

// False means that nothing was asked and the caller can act at once. True means that a dialog is
// open: the caller must hold the action back until owner receives GM_MARP_NOTIFY_ACCEPTED from
// child code. The item must not be 0, nor the reason 1, or OnCreate asserts.
bool GmMarpConfirmIfListed(uint32_t owner, uint32_t code, uint32_t item, uint32_t secondItem, uint32_t reason) {
    if (!ItemCliIsListed(secondItem ? secondItem : item))
        return false;
    // An earlier question under the same code is dropped first, so that an answer from this code
    // belongs to the latest request.
    if (uint32_t old = FrameGetChild(owner, code))
        FrameDestroy(old);
    // The record may live on the stack, as OnCreate copies its fields and keeps no pointer to it.
    const GmMarpConfirmCreate create = {item, secondItem, reason};
    FrameCreate(owner, 0, code, GmMarpConfirmRemovalProc, &create, L"MarpConfirmRemoval");
    return true;
}
