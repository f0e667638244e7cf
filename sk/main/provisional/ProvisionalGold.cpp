// Stand-in of the gold display and the gold amount dialog, which come with
// the trade and gold windows. The display shows the amount as a number; the
// amount dialog offers only the maximum, with one button that takes it.
// Each logs once.
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/main/provisional/NotYet.h"
#include "sk/ui/controls/GmGold.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

constexpr uint32_t TEXT_NUMBER = 4;
constexpr uint32_t TEXT_ACCEPT = 25;
constexpr uint32_t CHILD_LABEL = 0;
constexpr uint32_t CHILD_TAKE  = 1;

// One class serves both forms: a creation record makes it the amount dialog, a null one the plain
// display.
class GoldStandIn : public CUiCtlArranged {
public:
    void OnCreate(void* record) override {
        const GmGoldAmount* ask = (const GmGoldAmount*)CreateParam(record);
        // Kept because Arrange needs the form long after creation; the record itself is read only
        // here, and its maximum is copied.
        m_amountDialog = ask != nullptr;
        m_maximum      = ask ? ask->maximum : 0;
        NOT_YET(ask ? "GmGoldProc (amount dialog)" : "GmGoldProc");
        if (ask)
            FrameSetTitle(m_frameId, TextEncodeId(ask->question));
        // Both forms have the label. The plain display starts at 0 and changes through
        // GM_GOLD_MSG_SET_AMOUNT.
        FrameCreate(m_frameId, 0, CHILD_LABEL, CtlTextProc, Number(m_maximum), nullptr);
        if (ask)
            FrameCreate(m_frameId, 0, CHILD_TAKE, UiCtlBtnProc, TextEncodeId(TEXT_ACCEPT), nullptr);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note || note->childCode != CHILD_TAKE || note->notifyId != CTLBTN_NOTIFY_CLICKED)
            return;
        // The parent may destroy this frame while handling the notification, and this object may
        // go with it, so the id is held in a local and no member is touched after the call.
        const uint32_t frame = m_frameId;
        FrameNotifyParent(frame, GM_GOLD_NOTIFY_AMOUNT, m_maximum, 0);
        if (FrameIsValid(frame) && !FrameIsDestroying(frame))
            FrameDestroy(frame);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != GM_GOLD_MSG_SET_AMOUNT)
            return false;
        // The amount travels in the pointer's own bits and is never dereferenced. Only the label
        // changes; m_maximum keeps its value from creation.
        FrameSendMsg(FrameGetChild(ctl->m_frameId, CHILD_LABEL), CTLTEXT_MSG_SET_CODED_TEXT,
                     (void*)Number((uint32_t)(uintptr_t)param), nullptr);
        *answer = 0;
        return true;
    }

protected:
    void Arrange(float width, float height, FrameSize* wanted) override {
        // A non-null wanted asks for the size alone: 160 x 48 with the button, 120 x 20 without.
        // Nothing is placed in that pass.
        if (wanted) {
            *wanted = FrameSize{m_amountDialog ? 160.0f : 120.0f, m_amountDialog ? 48.0f : 20.0f};
            return;
        }
        FrameRect room = {0, 0, width, height};
        // The label uses up its height from room, so the button below is placed in what remains.
        FramePlaceInMargins(FrameGetChild(m_frameId, CHILD_LABEL), FRAME_PLACE_TOP | FRAME_PLACE_CENTER |
                            FRAME_PLACE_CONSUME_V, &room, nullptr);
        if (m_amountDialog)
            FramePlaceInMargins(FrameGetChild(m_frameId, CHILD_TAKE), FRAME_PLACE_BOTTOM | FRAME_PLACE_RIGHT, &room,
                                nullptr);
    }

private:
    static CodedString Number(uint32_t n) { return TextEncode(TEXT_NUMBER, {TextParam(TEXT_PARAM_NUM1, n)}); }

    bool     m_amountDialog = false;
    uint32_t m_maximum = 0;
};

}  // namespace

uint32_t GmGoldProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GoldStandIn>(hdr, param, result);
}
