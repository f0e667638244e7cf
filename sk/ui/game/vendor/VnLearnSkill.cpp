// The skill trainer's page.
#include "sk/ui/game/vendor/VnLearnSkill.h"

#include "sk/ui/game/vendor/VnUnlock.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/const/ConstText.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/GmCtlSkList.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiSound.h"

#include <string>

namespace {

// These numbers are handed to TextEncodeId, TextEncode and UiSoundPlayFile as text and sound ids.
// TEXT_TITLE_TWO takes two profession names as parameters and TEXT_TITLE_ONE takes one.
constexpr uint32_t TEXT_ACCEPT        = 1039;
constexpr uint32_t TEXT_CANCEL        = 967;
constexpr uint32_t TEXT_COST          = 1047;
constexpr uint32_t TEXT_SKILL_POINTS  = 2507;
constexpr uint32_t TEXT_SEPARATOR     = 9;
constexpr uint32_t TEXT_TITLE_TWO     = 58900;
constexpr uint32_t TEXT_TITLE_ONE     = 58901;
constexpr uint32_t SOUND_LEARNED      = 144759;
constexpr uint32_t COLOR_COST         = 0xfff0f0f0;
constexpr uint32_t MISSION_FLAG_VARIANT = 0x40000;
constexpr uint32_t REGION_GUILD_HALL  = 4;
constexpr uint32_t SKILL_FLAG_ANY_COPY = 0x10;   // a skill taken more than once
constexpr uint32_t ENTRY_TRAINER_FLAG = 4;
// Sets bits 0 and 1. Update tests bit 0 alone, so an entry with this value keeps Accept disabled
// while it is selected.
constexpr uint32_t ENTRY_KNOWN        = 3;       // bit 0: nothing left to learn
constexpr uint32_t SKILL_ADDED_NONE   = 3;       // the payload skill that lists nothing
// As an unsigned word this is 0xfffffffd, every bit set except bit 1.
constexpr uint32_t LIST_REFRESH_FLAGS = (uint32_t)-3;
constexpr uint32_t COST_LINE          = 20;
constexpr FrameSize PAGE_SIZE         = {360, 420};

// Wraps the part in the named warning colour when warn is set; otherwise the same pointer comes
// back unchanged.
CodedString Warning(CodedString part, bool warn) { return warn ? ConstTextInColour(L"@Warning", part) : part; }

// Counts the skills paid for so far, which Update turns into the price of the next one. With 20
// points in all and 5 free it gives 15. If free exceeds the total it gives 0, since the unsigned
// subtraction would otherwise wrap to a huge count.
uint32_t Learned() {
    const uint32_t total = CharCliStatGet(VN_STAT_SKILL_TOTAL), free = CharCliStatGet(VN_STAT_SKILL_POINTS);
    return total > free ? total - free : 0;
}

// OnCreate fills the list from the offer, and after that the page is driven by events. A
// selection, a stat or gold change, a refusal or a new skill ends in Update, which recomputes
// Accept and the cost text. Learn sends one request at a time, and the page waits in
// m_transactionSkillId until SkillAdded or a failure message clears it.
class CVnLearnSkill : public CUiCtlLaidOut {
public:
    void OnCreate(void* record) override {
        const VnLearnSkillOffer* offer = (const VnLearnSkillOffer*)CreateParam(record);
        ASSERT(offer && "msg.createParam");
        ASSERT(offer->head.service == CHAR_TRANSACTION_LEARN_SKILL &&
               "createParam.service == CHAR_TRANSACTION_LEARN_SKILL");
        // The mode is read once and kept. SkillAdded maps ids with the same value AddSkills used,
        // so it still finds the listed entries if the mission's mode changes while the page is
        // open. It must be set before AddSkills, which reads it through Shown.
        m_variant = VnLearnSkillVariantMode();
        FrameCreate(m_frameId, 0x220000, VN_LEARN_CHILD_ACCEPT, UiCtlBtnProc, TextEncodeId(TEXT_ACCEPT), L"BtnAccept");
        FrameCreate(m_frameId, 0x220000, VN_LEARN_CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL), L"BtnCancel");
        uint32_t list = FrameCreate(m_frameId, 0, VN_LEARN_CHILD_LIST, GmCtlSkillListProc, nullptr, L"ListStock");
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_REFRESH_FLAGS, (void*)(uintptr_t)LIST_REFRESH_FLAGS, nullptr);
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_AGENT, (void*)(uintptr_t)CharCliAgentGetControlled(), nullptr);
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_PREF_TYPE, (void*)(uintptr_t)GM_CTL_SKILL_LIST_PREF_TRAINER,
                     nullptr);
        uint32_t cost = FrameCreate(m_frameId, 0, VN_LEARN_CHILD_COST, CtlTextMlProc, nullptr, L"TxtCost");
        CtlTextMlSetTextColor(cost, COLOR_COST);
        // AddSkills, Update and SetTitle look their children up by code, so the list and the cost
        // text have to exist by now.
        AddSkills(*offer);
        Update();
        SetTitle();
        for (uint32_t msg : {(uint32_t)UI_MSG_AGENT_PROFESSIONS_CHANGED, (uint32_t)UI_MSG_SKILL_ADDED,
                             (uint32_t)UI_MSG_CHAR_STAT_CHANGED, (uint32_t)UI_MSG_CHAR_TRANSACTION_FAILED,
                             (uint32_t)UI_MSG_GOLD_CHARACTER_CHANGED})
            FrameRegisterMsg(m_frameId, msg);
        m_layout.SetFrame(m_frameId);
        // The column holds the button row, the cost text and the list; the row holds the two
        // buttons. Each push is closed by its own Pop, so the first Pop returns to the column
        // before the cost text is added.
        m_layout.PushColumn(3, 3, false);
        m_layout.PushRow(3, 2, true);
        m_layout.AddFrame(VN_LEARN_CHILD_CANCEL, Ui::CLayout::RIGHT | Ui::CLayout::BOTTOM | Ui::CLayout::STACK_H,
                          {100, 0}, Ui::CLayout::DIMS_MIN);
        m_layout.AddFrame(VN_LEARN_CHILD_ACCEPT, Ui::CLayout::RIGHT | Ui::CLayout::BOTTOM | Ui::CLayout::STACK_H,
                          {100, 0}, Ui::CLayout::DIMS_MIN);
        m_layout.Pop();
        // The cost text gets a fixed height of two lines, 2 * 20 = 40.
        m_layout.AddFrame(VN_LEARN_CHILD_COST, Ui::CLayout::FILL_H | Ui::CLayout::BOTTOM | Ui::CLayout::STACK_V,
                          {0, COST_LINE * 2}, Ui::CLayout::DIMS_FIXED);
        m_layout.AddFrame(VN_LEARN_CHILD_LIST, Ui::CLayout::FILL_H | Ui::CLayout::FILL_V, {0, 0}, Ui::CLayout::DIMS_MAX);
        m_layout.Pop();
    }

    // The message is answered with 1 even when there is no place to write the size to.
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = PAGE_SIZE;
        Answer(1);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        switch (n->childCode) {
        case VN_LEARN_CHILD_ACCEPT:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                Learn();
            break;
        case VN_LEARN_CHILD_CANCEL:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameNotifyParent(m_frameId, VN_NOTIFY_CLOSE, 0, 0);
            break;
        case VN_LEARN_CHILD_LIST:
            if (n->notifyId == GM_CTL_SKILL_LIST_NOTIFY_SELECTION)
                Update();
            break;
        default: break;
        }
    }

    // Returns false on every path, so the page reacts to these messages without claiming them. The
    // meaning of param depends on the message: most carry a pointer to words, but the stat message
    // carries the stat's number in the pointer value itself and must not be dereferenced.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CVnLearnSkill*  page = static_cast<CVnLearnSkill*>(self);
        const uint32_t* words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case UI_MSG_AGENT_PROFESSIONS_CHANGED:
            // The title is built only in OnCreate, so a profession change of the controlled
            // character closes the page instead of refreshing it. Changes of other agents are
            // ignored.
            if (words && words[0] == CharCliAgentGetControlled())
                FrameNotifyParent(page->m_frameId, VN_NOTIFY_CLOSE, 0, 0);
            break;
        case UI_MSG_SKILL_ADDED:
            if (words)
                page->SkillAdded(words[0]);
            break;
        case UI_MSG_CHAR_STAT_CHANGED:
            // Here param is the stat's number, compared as an integer. Only a change of the free
            // points leads to an update.
            if ((uintptr_t)param == VN_STAT_SKILL_POINTS)
                page->Update();
            break;
        case UI_MSG_CHAR_TRANSACTION_FAILED:
            if (words && words[0] == CHAR_TRANSACTION_LEARN_SKILL) {
                // The pending id has to be cleared before Update, which keeps Accept disabled as
                // long as it is set.
                if (page->m_transactionSkillId) {
                    page->m_transactionSkillId = 0;
                    page->Update();
                }
                VnShowRefusal(page->m_frameId, VN_LEARN_CHILD_BOX, words[0], words[1]);
            }
            break;
        // Gold decides both whether Accept is enabled and whether the price is shown in the
        // warning colour.
        case UI_MSG_GOLD_CHARACTER_CHANGED: page->Update(); break;
        default: break;
        }
        return false;
    }

private:
    bool     m_variant = false;
    // The id sent to the server while its answer is awaited, 0 when nothing is pending. It is the
    // requested id, not the one shown in the list, because SkillAdded compares it with the id that
    // arrives.
    uint32_t m_transactionSkillId = 0;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    // Maps a real skill id to the id the list uses. Every add, count or removal in the list has to
    // go through this, or variant mode would look for ids that were never listed.
    uint32_t Shown(uint32_t skill) const { return m_variant ? VnSkillShown(skill) : skill; }

    // The entry starts as zeros, so if the list writes nothing the skill id stays 0, which Update
    // takes as no selection.
    SkillListEntry Selection() const {
        SkillListEntry entry = {0, 0};
        FrameSendMsg(Child(VN_LEARN_CHILD_LIST), GM_CTL_SKILL_LIST_MSG_GET_SELECTION, nullptr, &entry);
        return entry;
    }

    // Reads the offer as a flat array of pairs: skill i is at word 2 * i and its flag at the word
    // after, so i = 2 uses words 4 and 5. A bad skill id is logged and skipped, and the rest of
    // the offer is still listed.
    void AddSkills(const VnLearnSkillOffer& offer) {
        // An empty offer may come without a list, because the loop below then reads nothing. A
        // count without a list is refused here, before the pointer is used.
        if (offer.count && !offer.pairs) {
            LogMsg(2, "Trainer: an offer of %u skills without its list", offer.count);
            return;
        }
        for (uint32_t i = 0; i < offer.count; ++i) {
            const uint32_t skill = offer.pairs[2 * i];
            // The id has to be inside the skill table before ConstSkillGetData is dereferenced
            // below.
            if (!skill || skill >= CONST_SKILLS) {
                LogMsg(2, "Trainer: offered skill %u is not in the skill table; not listed", skill);
                continue;
            }
            // Any non-zero flag word becomes entry flag 4. A skill with that flag that is also
            // known ends up with 4 | 3 = 7.
            uint32_t flags = offer.pairs[2 * i + 1] ? ENTRY_TRAINER_FLAG : 0;
            // The test uses the real skill id, while the entry below is listed under the shown id.
            // Skills that may be taken more than once are not marked as known here, even when
            // copies are unlocked.
            if (!(ConstSkillGetData(skill)->flags & SKILL_FLAG_ANY_COPY) && CharCliSkillGetUnlockedCopies(skill))
                flags |= ENTRY_KNOWN;
            const SkillListEntry entry = {Shown(skill), flags};
            FrameSendMsg(Child(VN_LEARN_CHILD_LIST), GM_CTL_SKILL_LIST_MSG_ADD, (void*)&entry, nullptr);
        }
    }

    // Picks the title by profession. A secondary profession of 0 means there is none and gives the
    // one-name title. Without a character record both ids are 0, so the title names profession 0.
    void SetTitle() {
        const CharClient::CharacterData* record = CharCliGetControlledRecord();
        const uint32_t primary = record ? record->professionPrimary : 0;
        const uint32_t secondary = record ? record->professionSecondary : 0;
        CodedString    title = nullptr;
        // Both ids are checked before either goes to ConstCharGetProfessionName; if one is out of
        // range the title is encoded without a name.
        if (primary >= CHAR_PROFESSIONS || secondary >= CHAR_PROFESSIONS)
            title = TextEncodeId(TEXT_TITLE_ONE);
        else if (secondary)
            title = TextEncode(TEXT_TITLE_TWO, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(ConstCharGetProfessionName(primary))),
                                                TextParam(TEXT_PARAM_CODED1 + 1,
                                                          TextEncodeId(ConstCharGetProfessionName(secondary)))});
        else
            title = TextEncode(TEXT_TITLE_ONE,
                               {TextParam(TEXT_PARAM_CODED1, TextEncodeId(ConstCharGetProfessionName(primary)))});
        FrameSendMsg(Child(VN_LEARN_CHILD_LIST), GM_CTL_SKILL_LIST_MSG_SET_CAPTION, (void*)title, nullptr);
    }

    // Expects a selection and no pending request, the conditions under which Update enables
    // Accept. Accept is disabled straight after sending, so a second click cannot start another
    // request before the answer comes.
    void Learn() {
        ASSERT(!m_transactionSkillId && "!m_transactionSkillId");
        const SkillListEntry selection = Selection();
        ASSERT(selection.skillId && "selection.skillId");
        // The list's id is mapped back to the id to ask for, and the action code is then combined
        // with it: skill 0x123 is sent as 0x0a000123.
        const uint32_t skill = VnSkillRequested(selection.skillId);
        CharCliSendSkillAction(skill | VN_LEARN_SKILL_ACTION);
        m_transactionSkillId = skill;
        FrameEnable(Child(VN_LEARN_CHILD_ACCEPT), 0);
    }

    // Handles every skill that arrives, whether or not this page asked for it. A listed skill is
    // marked as known, and if it is the pending one the request is finished as well.
    void SkillAdded(uint32_t skill) {
        if (skill != SKILL_ADDED_NONE && skill < CONST_SKILLS) {
            const uint32_t shown = Shown(skill);
            uint32_t       copies = 0;
            uint32_t       list = Child(VN_LEARN_CHILD_LIST);
            // Asks for the count first, so that a skill the trainer does not offer is not added to
            // the list.
            FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_COPY_COUNT, (void*)(uintptr_t)shown, &copies);
            if (copies) {
                // The entry is replaced by removing it and adding it again with the known flags,
                // so its earlier flags, such as the trainer flag, are dropped.
                FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_REMOVE, (void*)(uintptr_t)shown, nullptr);
                const SkillListEntry known = {shown, ENTRY_KNOWN};
                FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_ADD, (void*)&known, nullptr);
            }
        }
        // Compares real ids, not shown ones. Id 0 is ruled out because 0 in m_transactionSkillId
        // means no request. The id is cleared before Update so that Accept can be enabled again.
        if (skill && skill == m_transactionSkillId) {
            m_transactionSkillId = 0;
            UiSoundPlayFile(SOUND_LEARNED, 0);
        }
        Update();
    }

    // Recomputes Accept and the cost text from current values and keeps no copy of them, so it can
    // be called at any time once the children exist.
    void Update() {
        const SkillListEntry selection = Selection();
        const uint32_t       price = CharCliGetSkillPrice(Learned());
        const uint32_t       points = CharCliStatGet(VN_STAT_SKILL_POINTS);
        const uint32_t       gold = ItemCliGetGold();
        // All conditions must hold, and gold equal to the price is enough: a price of 500 is
        // payable with 500 but not with 499.
        const bool enabled = selection.skillId && !m_transactionSkillId && !(selection.flags & 1) && gold >= price &&
                             points != 0;
        FrameEnable(Child(VN_LEARN_CHILD_ACCEPT), enabled ? 1 : 0);
        CtlTextMlSetCodedText(Child(VN_LEARN_CHILD_COST), VnLearnSkillCostText(price, points, gold));
    }
};

}  // namespace

// Either condition is enough. The mission flag is tested first, and the region type is asked for
// only when the flag is clear.
bool VnLearnSkillVariantMode() {
    return (MissionCliGetMissionFlags() & MISSION_FLAG_VARIANT) || MissionCliGetRegionType() == REGION_GUILD_HALL;
}

// Joins the parts in a string of its own and wraps the result in the cost text. The skill point
// part always reads 1, the cost of any skill. With no points, a price of 500 and 300 gold both
// parts are in the warning colour; with 500 gold the price is plain.
CodedString VnLearnSkillCostText(uint32_t price, uint32_t skillPoints, uint32_t gold) {
    std::wstring buffer = Warning(TextEncode(TEXT_SKILL_POINTS, {TextParam(TEXT_PARAM_NUM1, 1u)}), skillPoints < 1);
    buffer = TextAppendCoded(buffer.c_str(), TextEncodeId(TEXT_SEPARATOR));
    buffer = TextAppendCoded(buffer.c_str(), Warning(ItemCliFormatMoney(price, 1), gold < price));
    return TextEncode(TEXT_COST, {TextParam(TEXT_PARAM_CODED1, buffer.c_str())});
}

uint32_t VnLearnSkillProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnLearnSkill>(hdr, param, result);
}
