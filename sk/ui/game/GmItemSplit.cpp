// The item quantity dialog: a prompt, the count's edit with a spinner beside
// it, and OK, Max and Cancel buttons, on the dialog frame.
#include "sk/ui/game/GmItemSplit.h"

#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/vendor/VnItem.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstdio>

namespace {

// Lets the player settle on a count no larger than the item's quantity, reports item and count to
// the parent on OK, and then destroys itself. Typing, the spinner and the Max button all end in
// SetCount, which keeps m_count, the edit's text and the OK button's state in step. RefreshMax
// holds m_max to the item's quantity, first in OnCreate and again on each update message for the
// item. If the item moves, the dialog closes without reporting a count.
constexpr uint32_t EDIT_CHARS = 7;
constexpr uint32_t EDIT_STYLE = 0x800000;
constexpr uint32_t SPIN_STYLE = 0x8000;
constexpr uint32_t SPIN_SET_RANGE = 79;
constexpr uint32_t OK_STYLE = 0x224000;
constexpr uint32_t MAX_STYLE = 0x220000;
constexpr uint32_t CANCEL_STYLE = 0x222000;
constexpr uint32_t BTN_CLASS_FLAG = 1;
constexpr uint32_t TEXT_MAX = 962;
constexpr uint32_t TEXT_CANCEL = 24;
constexpr uint32_t DIALOG_STYLES = 0x30;
// Starting value of m_max. It differs from any ordinary quantity, even 0, so the first RefreshMax
// does not return early and the Max button gets its label.
constexpr uint32_t NOT_READ = 0xffffffff;

class GmItemSplit : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlDefDlgProc; }
    static void      GetBase(FrameGetBaseMsg* base) { *base->styles |= DIALOG_STYLES; }

    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        return static_cast<GmItemSplit*>(self)->OnClassMsg(hdr->msgId, param, result, answer);
    }

    void OnCreate(void* record) override {
        const auto* create = (const GmItemSplitCreate*)CreateParam(record);
        m_item = create ? create->item : 0;
        FrameCreate(m_frameId, 0, GM_ITEM_SPLIT_CHILD_PROMPT, CtlTextProc, create ? create->prompt : nullptr,
                    L"TxtPrompt");
        uint32_t edit = FrameCreate(m_frameId, EDIT_STYLE, GM_ITEM_SPLIT_CHILD_EDIT, CtlEditProc, nullptr,
                                    L"EditValue");
        FrameSubclass(edit, UiCtlEditBoxProc, 0);
        CtlEditSetMaxChars(edit, EDIT_CHARS);
        uint32_t spin = FrameCreate(m_frameId, SPIN_STYLE, GM_ITEM_SPLIT_CHILD_SPIN, UiCtlSpinnerProc, nullptr,
                                    L"Spinner");
        uint32_t range[2] = {0, 1};
        FrameSendMsg(spin, SPIN_SET_RANGE, range, nullptr);
        Button(OK_STYLE, GM_ITEM_SPLIT_CHILD_OK, create ? create->okLabel : nullptr, L"BtnOk");
        Button(MAX_STYLE, GM_ITEM_SPLIT_CHILD_MAX, nullptr, L"BtnMax");
        Button(CANCEL_STYLE, GM_ITEM_SPLIT_CHILD_CANCEL, TextEncodeId(TEXT_CANCEL), L"BtnCancel");
        FrameApplyForm(m_frameId, L"GmItemSplit");
        FrameRegisterMsg(m_frameId, UI_MSG_ITEM_UPDATED);
        FrameRegisterMsg(m_frameId, UI_MSG_ITEM_MOVED);
        // Has to follow the creation of the Max button, whose label it writes.
        RefreshMax();
        // Only logged: the dialog still opens for a single item.
        if (m_max <= 1)
            LogMsg(2, "GmItemSplit: item %u is no stack of more than one (%u)", m_item, m_max);
        SetCount(1);
        FrameSetKeyFocus(edit);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        switch (note->childCode) {
        case GM_ITEM_SPLIT_CHILD_EDIT:
            // SetCount writes the edit's text itself. Without the m_setting test, a change
            // notification from that write would run OnTyped, which calls SetCount again.
            if (note->notifyId == CTLEDIT_NOTIFY_CHANGED && !m_setting)
                OnTyped();
            break;
        case GM_ITEM_SPLIT_CHILD_SPIN:
            if (note->notifyId == GM_ITEM_SPLIT_SPIN_UP)
                Step(1);
            else if (note->notifyId == GM_ITEM_SPLIT_SPIN_DOWN)
                Step(-1);
            break;
        case GM_ITEM_SPLIT_CHILD_OK:
            // m_count is checked here as well as through the button's enabled state, so a count of
            // 0 is not reported.
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED && m_count) {
                FrameNotifyParent(m_frameId, GM_ITEM_SPLIT_NOTIFY_OK, m_item, m_count);
                FrameDestroy(m_frameId);
            }
            break;
        case GM_ITEM_SPLIT_CHILD_MAX:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED) {
                SetCount(m_max);
                FrameSetKeyFocus(Child(GM_ITEM_SPLIT_CHILD_EDIT));
            }
            break;
        case GM_ITEM_SPLIT_CHILD_CANCEL:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameDestroy(m_frameId);
            break;
        default: break;
        }
    }

private:
    uint32_t m_item = 0;
    uint32_t m_count = 1;
    uint32_t m_max = NOT_READ;
    // Two words kept for whoever sends the place messages; the dialog stores them and hands them
    // back without using them.
    uint32_t m_place[2] = {0, 0};
    bool     m_setting = false;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void Button(uint32_t style, uint32_t code, CodedString label, const wchar_t* name) {
        uint32_t button = FrameCreate(m_frameId, style, code, UiCtlBtnProc, label, name);
        FrameSetClassFlags(button, UiCtlBtnProc, BTN_CLASS_FLAG, 0);
    }

    // A known message is answered with 0 and true even when its pointer is null or it concerns
    // another item; only unknown messages return false.
    bool OnClassMsg(uint32_t msgId, void* param, void* result, uint32_t* answer) {
        const uint32_t* words = (const uint32_t*)param;
        switch (msgId) {
        case GM_ITEM_SPLIT_GET_PLACE:
            if (!result) {
                LogMsg(2, "GmItemSplit: the place asked for without a result");
                break;
            }
            ((uint32_t*)result)[0] = m_place[0];
            ((uint32_t*)result)[1] = m_place[1];
            break;
        case GM_ITEM_SPLIT_SET_PLACE:
            if (words) {
                m_place[0] = words[0];
                m_place[1] = words[1];
            }
            break;
        case UI_MSG_ITEM_UPDATED:
            if (words && words[0] == m_item)
                RefreshMax();
            break;
        case UI_MSG_ITEM_MOVED:
            if (words && words[1] == m_item)
                FrameDestroy(m_frameId);
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

    void RefreshMax() {
        const uint32_t quantity = ItemCliGetQuantity(m_item);
        if (quantity == m_max)
            return;
        m_max = quantity;
        CtlBtnSetCodedText(Child(GM_ITEM_SPLIT_CHILD_MAX), TextEncode(TEXT_MAX, {TextParam(TEXT_PARAM_NUM1, m_max)}));
        // A shrinking stack pulls the count down with it: with 8 chosen and 5 left, the count
        // becomes 5. A growing stack leaves the count alone.
        if (m_count > m_max)
            SetCount(m_max);
    }

    // Does not check n against m_max; that is left to the callers. A count of 0 shows as an empty
    // edit with OK disabled, so the player can clear the field and type a new number.
    void SetCount(uint32_t n) {
        m_count = n;
        wchar_t text[16] = {};
        if (n)
            swprintf(text, 16, L"%u", n);
        m_setting = true;
        CtlEditSetText(Child(GM_ITEM_SPLIT_CHILD_EDIT), text);
        m_setting = false;
        FrameEnable(Child(GM_ITEM_SPLIT_CHILD_OK), n != 0);
    }

    void OnTyped() {
        wchar_t text[EDIT_CHARS + 2] = {};
        CtlEditGetText(Child(GM_ITEM_SPLIT_CHILD_EDIT), EDIT_CHARS + 1, text);
        const uint32_t n = GmItemSplitParseCount(text);
        // Too large a number puts the previous count back instead of cutting it to the maximum.
        // With m_max 50 and "5" in the edit, typing a 1 makes 51, and the text returns to 5.
        SetCount(n > m_max ? m_count : n);
    }

    void Step(int delta) {
        // The sum is unsigned. Stepping down from 1 gives 0, which is refused; stepping down from
        // 0 wraps to 0xffffffff and fails the test against m_max. Stepping up from an empty edit
        // gives 1.
        const uint32_t n = m_count + (uint32_t)delta;
        if (n && n <= m_max)
            SetCount(n);
    }
};

}  // namespace

// Relies on VnQuantityParse for what counts as a number; OnTyped then applies the item's own limit
// to the result.
uint32_t GmItemSplitParseCount(const wchar_t* text) {
    return VnQuantityParse(text);
}

uint32_t GmItemSplitProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmItemSplit>(hdr, param, result);
}
