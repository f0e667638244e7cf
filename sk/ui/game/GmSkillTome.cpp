// The skill tome dialog: the account's unlocked skills of the tome's
// profession (elite or ordinary, as the tome is); the player learns one of
// them with the tome. It closes when the tome leaves its slot or the
// character gives up the tome's profession.
#include "sk/ui/game/GmSkillDialogs.h"

#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/account/AccountCli.h"
#include "sk/char/CharCli.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/GmCtlSkList.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

constexpr uint32_t TEXT_LEARN = 58763, TEXT_CANCEL = 24, TEXT_HELP = 58764;
constexpr uint32_t TEXT_ELITE = 58898, TEXT_ORDINARY = 58899;
// As a 32-bit word, -3 is 0xFFFFFFFD: all bits set but the one of value 2.
constexpr uint32_t LIST_REFRESH_FLAGS = (uint32_t)-3;

// The messages that rebuild the list. OnCreate registers this array and ClassMsg matches against
// it, so a message added here is both received and acted on.
const uint32_t s_refills[] = {UI_MSG_SKILL_UNLOCKED, UI_MSG_SKILLS_UNLOCKED_RESET, UI_MSG_SKILL_REMOVED,
                              UI_MSG_UNLOCK_NOTICE_ACCOUNT, UI_MSG_ACCOUNT_SKILLS_RESET};

// Holds a copy of the offer and one list child. Three paths lead on from there: account or skill
// messages run Fill(), a selection change runs UpdateButton(), and the buttons or a message about
// the tome or professions destroy the frame. The list itself keeps the selection; the dialog asks
// for it through Selection() whenever it needs it and stores none.
class CGmSkillTome : public CUiCtl {
public:
    // The offer must be settled first, because the caption and Fill() read it, and the children
    // must exist before Fill(), which sends to the list and enables or greys the Learn button.
    void OnCreate(void* record) override {
        const GmSkillTomeOffer* offer = (const GmSkillTomeOffer*)CreateParam(record);
        if (offer && offer->tomeItemId && offer->profession < CHAR_PROFESSIONS) {
            m_tome = *offer;
        } else {
            LogMsg(2, "Skill tome: opened without a tome of a known profession (%u)", offer ? offer->profession : 0);
            // With tome item 0 the dialog still opens, but Fill() adds no skills, so there is
            // nothing to learn from it.
            m_tome = GmSkillTomeOffer{0, 0, 0};
        }
        FrameCreate(m_frameId, 0x20100, GM_SK_TOME_CHILD_LEARN, UiCtlBtnProc, TextEncodeId(TEXT_LEARN), nullptr);
        FrameCreate(m_frameId, 0x20100, GM_SK_TOME_CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL), nullptr);
        uint32_t list = FrameCreate(m_frameId, 0, GM_SK_TOME_CHILD_LIST, GmCtlSkillListProc, nullptr, nullptr);
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_REFRESH_FLAGS, (void*)(uintptr_t)LIST_REFRESH_FLAGS, nullptr);
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_AGENT, (void*)(uintptr_t)CharCliAgentGetControlled(), nullptr);
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_PREF_TYPE, (void*)(uintptr_t)GM_CTL_SKILL_LIST_PREF_TOME,
                     nullptr);
        // The profession's name is itself a coded string, so it goes into the caption as a coded
        // parameter instead of as finished text.
        const CodedString name = TextEncodeId(ConstCharGetProfessionName(m_tome.profession));
        const CodedString caption =
            TextEncode(m_tome.elite ? TEXT_ELITE : TEXT_ORDINARY, {TextParam(TEXT_PARAM_CODED1, name)});
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_CAPTION, (void*)caption, nullptr);
        uint32_t text = FrameCreate(m_frameId, 256, GM_SK_TOME_CHILD_TEXT, CtlTextMlProc, nullptr, nullptr);
        CtlTextMlSetCodedText(text, TextEncodeId(TEXT_HELP));
        for (uint32_t msg : s_refills)
            FrameRegisterMsg(m_frameId, msg);
        FrameRegisterMsg(m_frameId, UI_MSG_AGENT_PROFESSIONS_CHANGED);
        FrameRegisterMsg(m_frameId, UI_MSG_ITEM_MOVED);
        Fill();
    }

    // y runs up from the bottom: buttons at 0, help text against the top, the list in what
    // remains. For content of 360 x 440 and a text 40 high, Cancel starts at x 260 and Learn at
    // 156, the text at y 400, and the list runs from 32 to 392.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        constexpr float BUTTON_H = 24, BUTTON_W = 100, GAP = 4, HALF_LINE = 8;
        const float     width = size->contentWidth, height = size->contentHeight;
        FrameSetRect(Child(GM_SK_TOME_CHILD_CANCEL), {width - BUTTON_W, 0}, {BUTTON_W, BUTTON_H});
        FrameSetRect(Child(GM_SK_TOME_CHILD_LEARN), {width - 2 * BUTTON_W - GAP, 0}, {BUTTON_W, BUTTON_H});
        const FrameSize text = FrameMeasureSize(Child(GM_SK_TOME_CHILD_TEXT), {width, 0});
        const float     top = height - text.height - HALF_LINE, bottom = BUTTON_H + HALF_LINE;
        FrameSetRect(Child(GM_SK_TOME_CHILD_TEXT), {0, height - text.height}, {width, text.height});
        // In a content area too low for text and buttons together the list gets height 0 instead
        // of a negative one.
        FrameSetRect(List(), {0, bottom}, {width, top > bottom ? top - bottom : 0});
    }

    // The size the dialog opens with.
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = FrameSize{360, 440};
        Answer(1);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == GM_SK_TOME_CHILD_LEARN && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            const SkillListEntry selection = Selection();
            // Same test as in UpdateButton(), made again on the click so that the tome is not
            // spent on an empty or refused selection. Change both together.
            if (!selection.skillId || (selection.flags & 2)) {
                LogMsg(2, "Skill tome: learn without a learnable selected skill");
                return;
            }
            ItemCliUseTome(m_tome.tomeItemId, selection.skillId);
            FrameDestroy(m_frameId);
        } else if (n->childCode == GM_SK_TOME_CHILD_CANCEL && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            FrameDestroy(m_frameId);
        } else if (n->childCode == GM_SK_TOME_CHILD_LIST && n->notifyId == GM_CTL_SKILL_LIST_NOTIFY_SELECTION) {
            UpdateButton();
        }
    }

    // Returns false for the messages it handles too, so it does not claim them and leaves the
    // answer unset.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CGmSkillTome*   dialog = static_cast<CGmSkillTome*>(self);
        const uint32_t* words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case UI_MSG_AGENT_PROFESSIONS_CHANGED:
            // words[0] is the agent, words[1] and words[2] its two professions; a match in either
            // keeps the dialog. With a tome of profession 3, {own agent, 1, 3} leaves it open and
            // {own agent, 1, 5} closes it.
            if (words && words[0] == CharCliAgentGetControlled() && words[1] != dialog->m_tome.profession &&
                words[2] != dialog->m_tome.profession)
                FrameDestroy(dialog->m_frameId);
            break;
        case UI_MSG_ITEM_MOVED:
            if (words && words[1] == dialog->m_tome.tomeItemId)
                FrameDestroy(dialog->m_frameId);
            break;
        default:
            for (uint32_t msg : s_refills)
                if (hdr->msgId == msg) {
                    dialog->Fill();
                    break;
                }
            break;
        }
        return false;
    }

private:
    GmSkillTomeOffer m_tome = {0, 0, 0};

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t List() const { return Child(GM_SK_TOME_CHILD_LIST); }

    SkillListEntry Selection() const {
        // Starts as skill 0, which the callers read as no selection, in case the list writes
        // nothing.
        SkillListEntry entry = {0, 0};
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_GET_SELECTION, nullptr, &entry);
        return entry;
    }

    void UpdateButton() {
        const SkillListEntry selection = Selection();
        FrameEnable(Child(GM_SK_TOME_CHILD_LEARN), selection.skillId && !(selection.flags & 2) ? 1 : 0);
    }

    // Rebuilds the list from scratch. The selection has to be read before the clear, which would
    // lose it, and is asked for again by skill number after the refill.
    void Fill() {
        const SkillListEntry selection = Selection();
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_CLEAR, nullptr, nullptr);
        if (m_tome.tomeItemId) {
            const uint32_t access = MissionCliGetPvmAccess();
            // Skill 0 means none throughout this dialog, so the walk starts at 1.
            for (uint32_t skill = 1; skill < CONST_SKILLS; ++skill) {
                if (!AccountCliIsSkillUnlocked(skill) ||
                    !GmSkTomeLists(skill, m_tome.profession, m_tome.elite != 0, access))
                    continue;
                const SkillListEntry entry = {skill, CharCliSkillGetUnlockedCopies(skill) ? GM_SK_ENTRY_UNLOCKED : 0u};
                FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_ADD, (void*)&entry, nullptr);
            }
        }
        if (selection.skillId)
            FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_SELECT_SKILL, (void*)(uintptr_t)selection.skillId, nullptr);
        // Comes last because the clear and refill can change what is selected, and the button must
        // follow the result.
        UpdateButton();
    }
};

}  // namespace

// Tells whether a tome of this profession and kind offers the skill. The elite flag must equal the
// tome's kind, so an elite tome leaves ordinary skills out as well as the reverse.
bool GmSkTomeLists(uint32_t skill, uint32_t profession, bool elite, uint32_t pvmAccess) {
    if (!skill || skill >= CONST_SKILLS)
        return false;
    const ConstSkillData* data = ConstSkillGetData(skill);
    // Used as a bit number in pvmAccess: chapter 3 tests 1 << 3 = 8, which access 0xB contains and
    // 0x7 does not. The test for less than 32 must stay ahead of the shift, since shifting a
    // 32-bit value by 32 or more is undefined.
    const uint32_t        chapter = data->word2;
    return data->profession == profession && ((data->flags & SKILLFLAG_ELITE) != 0) == elite && chapter < 32 &&
           (pvmAccess & (1u << chapter)) != 0;
}

uint32_t GmSkillTomeProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmSkillTome>(hdr, param, result);
}
