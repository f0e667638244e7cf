// The skill unlock page: the skills of one profession at a time, unlocked
// for the account for reward points or a free account unlock.
#include "sk/ui/game/vendor/Vn.h"
#include "sk/ui/game/vendor/VnUnlock.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/ui/controls/GmCtlSkList.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiSound.h"

namespace {

constexpr uint32_t TEXT_UNLOCK  = 1078;
constexpr uint32_t TEXT_CANCEL  = 967;
constexpr uint32_t TEXT_HELP    = 1079;
constexpr uint32_t TEXT_TITLE   = 58902;
constexpr uint32_t SOUND_DONE   = 144759;
constexpr uint32_t SUMMARY_MIN_ROOM = 250;
// The buttons do not follow the profession numbers to the end: index 8 is profession 10 and index
// 9 is profession 9. Always go through this table to get from a button to its profession.
constexpr uint32_t s_professions[VN_UNLOCK_SKILL_PROFESSION_BUTTONS] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 9};
constexpr FrameSize PAGE_SIZE = {420, 520};

// Choosing a profession empties the list and sends a request; the skills arrive later by message
// and fill the list through NewList. A selection sets the kind and the price, and RefreshUnlock
// then decides on the button. Unlock sends the request and sets m_pending, which the done or
// failed message clears. The change of the list entry itself comes separately, through
// SkillUnlocked.
class CVnUnlockSkill : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const VnPageDescriptor* d = (const VnPageDescriptor*)CreateParam(record);
        ASSERT(d && "msg.createParam");
        ASSERT(d->service == CHAR_TRANSACTION_UNLOCK_SKILL && "CHAR_TRANSACTION_UNLOCK_SKILL == createParam.service");
        FrameCreate(m_frameId, 0x1100, VN_UNLOCK_SKILL_CHILD_SUMMARY, VnAccountFeaturesSummaryProc, nullptr,
                    L"Summary");
        FrameCreate(m_frameId, 0x20100, VN_UNLOCK_SKILL_CHILD_UNLOCK, UiCtlBtnProc, TextEncodeId(TEXT_UNLOCK),
                    L"BtnUnlock");
        FrameCreate(m_frameId, 0x20100, VN_UNLOCK_SKILL_CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL),
                    L"BtnCancel");
        uint32_t list = FrameCreate(m_frameId, 0x100, VN_UNLOCK_SKILL_CHILD_LIST, GmCtlSkillListProc, nullptr,
                                    L"ListSkills");
        // The list gets its agent and its preference type before any skill is added to it.
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_AGENT, (void*)(uintptr_t)CharCliAgentGetControlled(), nullptr);
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_PREF_TYPE, (void*)(uintptr_t)GM_CTL_SKILL_LIST_PREF_UNLOCK,
                     nullptr);
        FrameCreate(m_frameId, 0x2100, VN_UNLOCK_SKILL_CHILD_BALANCE, VnRewardPointsProc, nullptr, L"Balance");
        uint32_t price = FrameCreate(m_frameId, 0x1100, VN_UNLOCK_SKILL_CHILD_PRICE, VnRewardPointsProc, nullptr,
                                     L"Price");
        FrameShow(price, 0);
        FrameCreate(m_frameId, 0x100, VN_UNLOCK_SKILL_CHILD_HELP, CtlTextMlProc, TextEncodeId(TEXT_HELP), L"TxtHelp");
        CtlTextMlSetCodedText(Child(VN_UNLOCK_SKILL_CHILD_HELP), TextEncodeId(TEXT_HELP));
        // Runs from the last index down to 0; the test happens before the decrement, so the
        // unsigned counter never enters the body wrapped. The button created first has a style
        // word of its own.
        for (uint32_t i = VN_UNLOCK_SKILL_PROFESSION_BUTTONS; i-- > 0;) {
            const uint32_t profession = s_professions[i];
            FrameCreate(m_frameId, i + 1 == VN_UNLOCK_SKILL_PROFESSION_BUTTONS ? 0xc0100 : 0x40100,
                        VN_UNLOCK_SKILL_CHILD_FIRST_PROFESSION + i, UiCtlBtnProc,
                        TextEncodeId(ConstCharGetProfessionName(profession)), L"BtnProfession");
        }
        const CharClient::CharacterData* player = CharCliGetControlledRecord();
        // Without a character record the profession is 0, which is not in s_professions, so no
        // button starts out checked.
        m_profession = player ? player->professionPrimary : 0;
        for (uint32_t i = 0; i < VN_UNLOCK_SKILL_PROFESSION_BUTTONS; ++i)
            if (s_professions[i] == m_profession)
                CtlBtnSetChecked(Child(VN_UNLOCK_SKILL_CHILD_FIRST_PROFESSION + i), 1);
        RefreshUnlock();
        SetTitle();
        // Registered last, because the handlers look up children that have to exist by then.
        for (uint32_t msg : {(uint32_t)UI_MSG_ACCOUNT_FEATURE_CHANGED, (uint32_t)UI_MSG_CHAR_STAT_CHANGED,
                             (uint32_t)UI_MSG_CHAR_TRANSACTION_FAILED, (uint32_t)UI_MSG_CHAR_TRANSACTION_SKILLS,
                             (uint32_t)UI_MSG_CHAR_TRANSACTION_DONE, (uint32_t)UI_MSG_ACCOUNT_SKILL_UNLOCKED})
            FrameRegisterMsg(m_frameId, msg);
    }

    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
            Arrange(size->contentWidth, size->contentHeight);
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = PAGE_SIZE;
        Answer(1);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode >= VN_UNLOCK_SKILL_CHILD_FIRST_PROFESSION &&
            n->childCode < VN_UNLOCK_SKILL_CHILD_FIRST_PROFESSION + VN_UNLOCK_SKILL_PROFESSION_BUTTONS) {
            if (n->notifyId == CTLBTN_NOTIFY_CHECKED)
                ChooseProfession(VnUnlockSkillButtonProfession(n->childCode));
            return;
        }
        switch (n->childCode) {
        case VN_UNLOCK_SKILL_CHILD_UNLOCK:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                Unlock();
            break;
        case VN_UNLOCK_SKILL_CHILD_CANCEL:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameNotifyParent(m_frameId, VN_NOTIFY_CLOSE, 0, 0);
            break;
        case VN_UNLOCK_SKILL_CHILD_LIST:
            if (n->notifyId == GM_CTL_SKILL_LIST_NOTIFY_SELECTION) {
                // A selection notification without an entry means that nothing is selected. It
                // becomes the entry {0, 0}, which Select treats as a reset.
                const SkillListEntry* entry = (const SkillListEntry*)n->param;
                Select(entry ? *entry : SkillListEntry{0, 0});
            }
            break;
        default: break;
        }
    }

    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CVnUnlockSkill* page = static_cast<CVnUnlockSkill*>(self);
        const uint32_t* words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case UI_MSG_ACCOUNT_FEATURE_CHANGED: page->Relayout(); break;
        case UI_MSG_CHAR_STAT_CHANGED:
            // Here the param is the stat's number and not a pointer, so words must not be read.
            if ((uintptr_t)param == VN_STAT_REWARD_POINTS)
                page->RefreshUnlock();
            break;
        case UI_MSG_CHAR_TRANSACTION_FAILED:
            // Only a page that waits for a reply reacts to it. m_pending is cleared first, since
            // RefreshUnlock would otherwise leave the button disabled.
            if (words && words[0] == CHAR_TRANSACTION_UNLOCK_SKILL && page->m_pending) {
                page->m_pending = false;
                page->RefreshUnlock();
                VnShowRefusal(page->m_frameId, VN_UNLOCK_SKILL_CHILD_BOX, words[0], words[1]);
            }
            break;
        case UI_MSG_CHAR_TRANSACTION_DONE:
            if (words && words[0] == CHAR_TRANSACTION_UNLOCK_SKILL && page->m_pending) {
                page->m_pending = false;
                page->RefreshUnlock();
                UiSoundPlayFile(SOUND_DONE, 0);
            }
            break;
        case UI_MSG_CHAR_TRANSACTION_SKILLS:
            if (param && ((const VnTransactionSkills*)param)->service == CHAR_TRANSACTION_UNLOCK_SKILL)
                page->NewList(*(const VnTransactionSkills*)param);
            break;
        case UI_MSG_ACCOUNT_SKILL_UNLOCKED:
            if (words)
                page->SkillUnlocked(words[0]);
            break;
        default: break;
        }
        return false;
    }

private:
    bool     m_pending = false;
    uint32_t m_profession = 0;
    float    m_width = 0, m_height = 0;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t List() const { return Child(VN_UNLOCK_SKILL_CHILD_LIST); }
    uint32_t Price() const { return Child(VN_UNLOCK_SKILL_CHILD_PRICE); }

    // An unanswered question leaves skill 0, which the callers take as no selection.
    SkillListEntry Selection() const {
        SkillListEntry entry = {0, 0};
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_GET_SELECTION, nullptr, &entry);
        return entry;
    }

    void SetTitle() {
        // The number is checked before it is used to fetch a name. When it is out of range the
        // list keeps the caption it had.
        if (m_profession >= CHAR_PROFESSIONS) {
            LogMsg(2, "Skill unlocks: profession %u has no name", m_profession);
            return;
        }
        CodedString name = TextEncodeId(ConstCharGetProfessionName(m_profession));
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_SET_CAPTION,
                     (void*)TextEncode(TEXT_TITLE, {TextParam(TEXT_PARAM_CODED1, name)}), nullptr);
    }

    void Select(const SkillListEntry& entry) {
        uint32_t summary = Child(VN_UNLOCK_SKILL_CHILD_SUMMARY);
        // No skill, an entry with flag bit 0 set and an id outside the skill table all end the
        // same way: no kind and no price. The range check also has to come before
        // ConstSkillGetData in the other branch, whose result is used without a null test.
        if (!entry.skillId || (entry.flags & 1) || entry.skillId >= CONST_SKILLS) {
            FrameSendMsg(summary, VN_SUMMARY_MSG_SET_KIND, (void*)(uintptr_t)VN_UNLOCK_KIND_NONE, nullptr);
            FrameSendMsg(Price(), VN_REWARD_MSG_SET_KIND, (void*)(uintptr_t)VN_UNLOCK_KIND_NONE, nullptr);
            FrameShow(Price(), 0);
        } else {
            // Bit 0x4 of the skill's flags picks both the kind and the price, so the two always
            // belong together.
            const bool     elite = (ConstSkillGetData(entry.skillId)->flags & 0x4) != 0;
            const uint32_t kind = elite ? VN_UNLOCK_KIND_SKILL_ELITE : VN_UNLOCK_KIND_SKILL;
            FrameSendMsg(summary, VN_SUMMARY_MSG_SET_KIND, (void*)(uintptr_t)kind, nullptr);
            FrameSendMsg(Price(), VN_REWARD_MSG_SET_KIND, (void*)(uintptr_t)kind, nullptr);
            FrameSendMsg(Price(), VN_REWARD_MSG_SET_PRICE,
                         (void*)(uintptr_t)(elite ? VN_UNLOCK_SKILL_PRICE_ELITE : VN_UNLOCK_SKILL_PRICE), nullptr);
            FrameShow(Price(), 1);
        }
        RefreshUnlock();
    }

    // Decides on the button from the current selection, the price frame's answer and m_pending, so
    // it has to run after a change to any of them. Select sets the price before it calls this,
    // because the answer depends on that price.
    void RefreshUnlock() {
        const SkillListEntry selection = Selection();
        uint32_t             affordable = 0;
        if (selection.skillId && !(selection.flags & 1))
            FrameSendMsg(Price(), VN_REWARD_MSG_CAN_AFFORD, nullptr, &affordable);
        // The conditional covers the whole && expression: a pending request gives 0 even when the
        // skill is affordable.
        FrameEnable(Child(VN_UNLOCK_SKILL_CHILD_UNLOCK), !m_pending && affordable ? 1 : 0);
    }

    // Clears the list and the selection first, so no skill of the former profession stays selected
    // or priced while the new list is on its way.
    void ChooseProfession(uint32_t profession) {
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_CLEAR, nullptr, nullptr);
        Select(SkillListEntry{0, 0});
        m_profession = profession;
        // The profession goes into bits 16 to 23, so profession 3 adds 0x30000. Unlock uses the
        // same action word but fills the low 16 bits with a skill instead.
        CharCliSendSkillAction(VN_UNLOCK_SKILL_ACTION | (profession & 0xff) << 16);
        SetTitle();
    }

    void Unlock() {
        ASSERT(!m_pending && "!m_transactionPending");
        const SkillListEntry selection = Selection();
        ASSERT(selection.skillId && "selection.skillId");
        // The list holds ids that went through VnSkillShown, so the selected one goes through
        // VnSkillRequested before it is sent.
        CharCliSendSkillAction(VN_UNLOCK_SKILL_ACTION | (VnSkillRequested(selection.skillId) & 0xffff));
        m_pending = true;
        RefreshUnlock();
    }

    // Adds one batch of skills under the same flags. A bad batch or a bad id is logged and left
    // out, and the rest is still added.
    void AddSkills(uint32_t count, const uint32_t* skills, uint32_t flags) {
        if (count && !skills) {
            LogMsg(2, "Skill unlocks: a list of %u skills without its skills", count);
            return;
        }
        for (uint32_t i = 0; i < count; ++i) {
            if (!skills[i] || skills[i] >= CONST_SKILLS) {
                LogMsg(2, "Skill unlocks: skill %u is not in the skill table; not listed", skills[i]);
                continue;
            }
            const SkillListEntry entry = {VnSkillShown(skills[i]), flags};
            FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_ADD, (void*)&entry, nullptr);
        }
    }

    void NewList(const VnTransactionSkills& lists) {
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_CLEAR, nullptr, nullptr);
        // The first list holds the skills that are already unlocked and the second those that can
        // still be bought. Each is checked on its own, so a faulty first list does not keep the
        // second from being shown.
        AddSkills(lists.countA, lists.skillsA, VN_UNLOCK_ENTRY_UNLOCKED);
        AddSkills(lists.countB, lists.skillsB, 0);
        RefreshUnlock();
    }

    // Marks a listed skill as unlocked. The id is converted with VnSkillShown first, as AddSkills
    // did, or the lookup would miss the entry.
    void SkillUnlocked(uint32_t skill) {
        if (!skill || skill >= CONST_SKILLS)
            return;
        const uint32_t shown = VnSkillShown(skill);
        uint32_t       copies = 0;
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_COPY_COUNT, (void*)(uintptr_t)shown, &copies);
        // A skill that is not in the current list, for example one of another profession, must not
        // be added by its unlock.
        if (!copies)
            return;
        // The entry is removed and added again with the unlocked flag; without the removal the
        // skill would be listed twice.
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_REMOVE, (void*)(uintptr_t)shown, nullptr);
        const SkillListEntry entry = {shown, VN_UNLOCK_ENTRY_UNLOCKED};
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_ADD, (void*)&entry, nullptr);
        RefreshUnlock();
    }

    void Relayout() {
        if (m_width > 0 && m_height > 0)
            Arrange(m_width, m_height);
    }

    // Top down: help, balance, the profession buttons; bottom up: the
    // buttons, the price, the summary (only with 250 of height to spare);
    // the list in the rest.
    void Arrange(float width, float height) {
        // Remembered for Relayout, which repeats the layout at the same size when the account
        // features change.
        m_width = width;
        m_height = height;
        constexpr float LINE = 16, BUTTON_H = 24, BUTTON_W = 100, GAP = 4;
        float top = height, bottom = 0;
        auto  place = [&](uint32_t code, float y, float h, float x = 0, float w = -1) {
            FrameSetRect(Child(code), {x, y}, {w < 0 ? width : w, h});
        };
        const FrameSize help = FrameMeasureSize(Child(VN_UNLOCK_SKILL_CHILD_HELP), {width, 0});
        top -= help.height;
        place(VN_UNLOCK_SKILL_CHILD_HELP, top, help.height);
        top -= LINE / 2 + LINE;
        place(VN_UNLOCK_SKILL_CHILD_BALANCE, top, LINE);
        top -= GAP + BUTTON_H;
        // The gaps are taken off before dividing, so the row fills the width exactly. Ten buttons
        // at a width of 420 get (420 - 36) / 10 = 38.4 each, and the last one starts at 381.6 and
        // ends at 420.
        const float step = (width - GAP * (VN_UNLOCK_SKILL_PROFESSION_BUTTONS - 1)) / VN_UNLOCK_SKILL_PROFESSION_BUTTONS;
        for (uint32_t i = 0; i < VN_UNLOCK_SKILL_PROFESSION_BUTTONS; ++i)
            place(VN_UNLOCK_SKILL_CHILD_FIRST_PROFESSION + i, top, BUTTON_H, i * (step + GAP), step);
        top -= 12;
        place(VN_UNLOCK_SKILL_CHILD_CANCEL, bottom, BUTTON_H, width - BUTTON_W, BUTTON_W);
        place(VN_UNLOCK_SKILL_CHILD_UNLOCK, bottom, BUTTON_H, width - 2 * BUTTON_W - GAP, BUTTON_W);
        bottom += BUTTON_H;
        place(VN_UNLOCK_SKILL_CHILD_PRICE, bottom, LINE);
        bottom += LINE + 5;
        // Depleted is the assumption until the summary says otherwise, so without an answer it
        // stays hidden.
        uint32_t depleted = 1;
        uint32_t summary = Child(VN_UNLOCK_SKILL_CHILD_SUMMARY);
        FrameSendMsg(summary, VN_SUMMARY_MSG_DEPLETED, nullptr, &depleted);
        const FrameSize wanted = FrameMeasureSize(summary, {width, 0});
        // At a height of 520 with a help text of 40, top is 416 and bottom is 45 here, which
        // leaves 371. A summary of up to 119 is shown, as 371 - 119 - 2 = 250; a taller one is
        // hidden.
        const bool      room = top - bottom - wanted.height - 2 >= SUMMARY_MIN_ROOM;
        FrameShow(summary, !depleted && room ? 1 : 0);
        if (!depleted && room) {
            place(VN_UNLOCK_SKILL_CHILD_SUMMARY, bottom, wanted.height);
            bottom += wanted.height + 2;
        }
        // On a page too low for the fixed rows top can fall below bottom, and the list then gets a
        // height of zero instead of a negative one.
        place(VN_UNLOCK_SKILL_CHILD_LIST, bottom, top > bottom ? top - bottom : 0);
    }
};

}  // namespace

uint32_t VnUnlockSkillButtonProfession(uint32_t childCode) {
    // The subtraction is unsigned, so a code before the first button becomes a very large index
    // and fails the same test as one past the last. Both give profession 0.
    const uint32_t i = childCode - VN_UNLOCK_SKILL_CHILD_FIRST_PROFESSION;
    return i < VN_UNLOCK_SKILL_PROFESSION_BUTTONS ? s_professions[i] : 0;
}

uint32_t VnUnlockSkillProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnUnlockSkill>(hdr, param, result);
}
