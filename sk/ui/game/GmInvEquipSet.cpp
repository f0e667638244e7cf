// The weapon-set choice: a text above four check buttons; button b reads
// and writes flag preference 12 + b.
#include "sk/ui/game/GmInvEquipSet.h"

#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

constexpr uint32_t TEXT_TITLE   = 1161;
constexpr uint32_t TEXT_EXPLAIN = 1162;
constexpr uint32_t TEXT_SET     = 1163;
constexpr uint32_t CHECK_STYLES = 0x8000;
// Gap put before each check button, the first one included, which separates it from the text.
constexpr float    ROW_SPACE    = 3;

// Frame names by set index; they must stay in the order of the sets.
const wchar_t* const s_checkNames[ITEM_PLAYER_EQUIP_SETS] = {L"CheckF1", L"CheckF2", L"CheckF3", L"CheckF4"};

// The preferences are the only state: OnCreate reads them into the buttons, and OnNotify writes a
// button's change back at once, with no confirming step.
class InvEquipSet : public CUiCtlLaidOut {
public:
    static FrameProc BaseProc() { return CtlDefDlgProc; }

    void OnCreate(void*) override {
        FrameSetTitle(m_frameId, TextEncodeId(TEXT_TITLE));
        FrameCreate(m_frameId, 0, INV_EQUIP_SET_TEXT, CtlTextProc, TextEncodeId(TEXT_EXPLAIN), L"Text");
        for (uint32_t set = 0; set < ITEM_PLAYER_EQUIP_SETS; ++set) {
            // The label counts from 1 while the index counts from 0.
            CodedString label = TextEncode(TEXT_SET, {TextParam(TEXT_PARAM_NUM1, set + 1)});
            uint32_t    check = FrameCreate(m_frameId, CHECK_STYLES, INV_EQUIP_SET_CHECK + set, UiCtlBtnProc, label,
                                            s_checkNames[set]);
            // Child code and preference both run in step with the set index: index 2 is child 3
            // and preference 15.
            uintptr_t checked = PrefGetFlag(INV_EQUIP_SET_PREF_FIRST + set) ? 1 : 0;
            FrameSendMsg(check, CTLBTN_MSG_SET_CHECKED, (void*)checked, nullptr);
        }
        FrameApplyForm(m_frameId, L"Inventory-EquipSet");
        // The layout names its children by code, so it is built after they were created: one
        // column with the text first and then the buttons, closed by Pop.
        m_layout.SetFrame(m_frameId);
        m_layout.PushColumn(3, 0, false);
        m_layout.PushFrame(INV_EQUIP_SET_TEXT, 3, 0, true);
        for (uint32_t set = 0; set < ITEM_PLAYER_EQUIP_SETS; ++set) {
            m_layout.AddSpace(ROW_SPACE, 0, 0);
            m_layout.PushFrame(INV_EQUIP_SET_CHECK + set, 0, 0, true);
        }
        m_layout.Pop();
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        // Lets through codes 1 to 4 only; the text is child 0, and without this test its code
        // would make the subtraction below wrap.
        if (!note || note->childCode < INV_EQUIP_SET_CHECK ||
            note->childCode >= INV_EQUIP_SET_CHECK + ITEM_PLAYER_EQUIP_SETS)
            return;
        // The reverse of the mapping in OnCreate: child 3 gives 13 + (3 - 1) = 15.
        uint32_t pref = INV_EQUIP_SET_PREF_FIRST + (note->childCode - INV_EQUIP_SET_CHECK);
        // Checked and unchecked arrive as separate notifications; others leave the preference
        // alone.
        if (note->notifyId == CTLBTN_NOTIFY_CHECKED)
            PrefSetFlag(pref, 1);
        else if (note->notifyId == CTLBTN_NOTIFY_UNCHECKED)
            PrefSetFlag(pref, 0);
    }
};

}  // namespace

// The entry point through which a parent creates the window.
uint32_t InvEquipSetProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<InvEquipSet>(hdr, param, result);
}
