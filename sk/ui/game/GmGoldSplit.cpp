// The gold amount dialog (GmGoldSplit.h).
#include "sk/ui/game/GmGoldSplit.h"

#include "engine/controls/Ctl.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/GmGoldEdit.h"

namespace {

// The dialog builds its prompt, buttons and gold edit in OnCreate and then reacts to their
// notices. The edit holds the amount and the maximum; the dialog keeps no copy and asks by
// message. Notices from the edit switch OK on or off, rewrite the Max label, or close the dialog.
// OK reads the amount back, hands it to the parent and then destroys the frame.
constexpr uint32_t MAX_STYLE     = 0x20000;
constexpr uint32_t OK_STYLE      = 0x24000;
constexpr uint32_t CANCEL_STYLE  = 0x22000;
constexpr uint32_t DIALOG_STYLES = 0x30;
constexpr uint32_t TEXT_CANCEL   = 24;
constexpr uint32_t TEXT_MAX      = 963;

class GmGoldSplit : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlDefDlgProc; }
    // The OR keeps the creator's own bits, among them the deposit and withdraw bits that OnCreate
    // tests later.
    static void      GetBase(FrameGetBaseMsg* base) { *base->styles |= DIALOG_STYLES; }

    void OnCreate(void* record) override {
        const GmGoldSplitCreate* create = (const GmGoldSplitCreate*)CreateParam(record);
        FrameCreate(m_frameId, 0, GM_GOLD_SPLIT_CHILD_PROMPT, CtlTextProc, create ? create->prompt : nullptr,
                    L"TxtPrompt");
        FrameCreate(m_frameId, MAX_STYLE, GM_GOLD_SPLIT_CHILD_MAX, UiCtlBtnProc, nullptr, L"BtnMax");
        FrameCreate(m_frameId, OK_STYLE, GM_GOLD_SPLIT_CHILD_OK, UiCtlBtnProc, create ? create->okLabel : nullptr,
                    L"BtnOk");
        FrameCreate(m_frameId, CANCEL_STYLE, GM_GOLD_SPLIT_CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL),
                    L"BtnCancel");
        // OK is disabled before the edit exists, so an amount notice sent while the edit is being
        // created can enable it and is not undone afterwards.
        FrameEnable(Child(GM_GOLD_SPLIT_CHILD_OK), 0);
        // With both bits set, 0x3000, the first test wins and the edit takes the deposit style.
        const uint32_t styles = FrameTestStyles(m_frameId, GM_GOLD_SPLIT_STYLE_DEPOSIT | GM_GOLD_SPLIT_STYLE_WITHDRAW);
        const uint32_t edit = (styles & GM_GOLD_SPLIT_STYLE_DEPOSIT)    ? GM_GOLD_EDIT_STYLE_DEPOSIT
                              : (styles & GM_GOLD_SPLIT_STYLE_WITHDRAW) ? GM_GOLD_EDIT_STYLE_WITHDRAW
                                                                        : GM_GOLD_EDIT_STYLE_CARRIED;
        // The edit may report a too low maximum from inside FrameCreate. The flag makes OnNotify
        // skip that notice, because destroying the dialog there would pull the frame away from the
        // rest of OnCreate.
        m_creating = true;
        uint32_t gold = FrameCreate(m_frameId, edit, GM_GOLD_SPLIT_CHILD_EDIT, GmGoldEditProc, nullptr, L"GoldEdit");
        m_creating = false;
        uint32_t maximum = 0;
        FrameSendMsg(gold, GM_GOLD_EDIT_MSG_GET_MAXIMUM, nullptr, &maximum);
        MaxLabel(maximum);
        FrameApplyForm(m_frameId, L"GmGoldSplit");
        FrameSetKeyFocus(gold);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note)
            return;
        // A copy on the stack, because the parent's handler for OK may destroy the dialog and
        // m_frameId with it.
        const uint32_t frame = m_frameId;
        switch (note->childCode) {
        case GM_GOLD_SPLIT_CHILD_EDIT:
            if (note->notifyId == GM_GOLD_EDIT_NOTIFY_AMOUNT)
                FrameEnable(Child(GM_GOLD_SPLIT_CHILD_OK), note->param != 0);
            else if (note->notifyId == GM_GOLD_EDIT_NOTIFY_MAXIMUM)
                MaxLabel((uint32_t)note->param);
            else if (note->notifyId == GM_GOLD_EDIT_NOTIFY_TOO_LOW && !m_creating)
                FrameDestroy(frame);
            break;
        case GM_GOLD_SPLIT_CHILD_MAX:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED) {
                FrameSendMsg(Child(GM_GOLD_SPLIT_CHILD_EDIT), GM_GOLD_EDIT_MSG_FILL, nullptr, nullptr);
                FrameEnable(Child(GM_GOLD_SPLIT_CHILD_OK), 1);
            }
            break;
        case GM_GOLD_SPLIT_CHILD_OK:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED) {
                uint32_t amount = 0;
                FrameSendMsg(Child(GM_GOLD_SPLIT_CHILD_EDIT), GM_GOLD_EDIT_MSG_GET_AMOUNT, nullptr, &amount);
                FrameNotifyParent(frame, GM_GOLD_SPLIT_NOTIFY_OK, amount, 0);
                // The parent may have closed the dialog already, so it is destroyed here only if
                // it still exists and is not on its way out.
                if (FrameIsValid(frame) && !FrameIsDestroying(frame))
                    FrameDestroy(frame);
            }
            break;
        case GM_GOLD_SPLIT_CHILD_CANCEL:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameDestroy(frame);
            break;
        default: break;
        }
    }

private:
    bool m_creating = false;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    void     MaxLabel(uint32_t maximum) {
        CtlBtnSetCodedText(Child(GM_GOLD_SPLIT_CHILD_MAX),
                           TextEncode(TEXT_MAX, {TextParam(TEXT_PARAM_CODED1, ItemCliFormatMoney(maximum, 1))}));
    }
};

}  // namespace

uint32_t GmGoldSplitProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmGoldSplit>(hdr, param, result);
}
