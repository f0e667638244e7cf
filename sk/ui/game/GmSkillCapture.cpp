// The skill capture dialog: the defeated bosses and the skills they offer;
// the player captures one skill or declines (the close button declines
// too).
#include "sk/ui/game/GmSkillDialogs.h"

#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliTypes.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/GmCtlSkList.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <string>

namespace {

// Shows the defeated bosses and the skills on offer, and passes the player's pick or refusal to
// the character client. OnCreate builds the child frames, fills both lists from the create
// parameter and picks the summary line from what was really listed. From then on the selection
// lives in the skill list child, not in the dialog: Selection asks for it each time, and
// UpdateButton turns it into the capture button's state and tooltip through GmSkCaptureAllowed.
// Selection notifications and unlock broadcasts both lead to UpdateButton, so the button follows
// the list.
constexpr uint32_t TEXT_CAPTURE = 863, TEXT_DECLINE = 864, TEXT_INTRO = 861;
constexpr uint32_t TEXT_SOME_NEW = 865, TEXT_ALL_KNOWN = 866, TEXT_NONE = 867;
constexpr uint32_t TEXT_TITLE_TWO = 868, TEXT_TITLE_ONE = 869;
constexpr uint32_t BOSS_ITEM_STYLE = 0x80000;

// Keeps no copy of the offer: AddBosses and AddSkills turn it into list entries while OnCreate
// runs, and the only field is the tooltip text.
class CGmSkillCapture : public CUiCtl {
public:
    void OnCreate(void* record) override {
        // May be null; the window still opens then, with empty lists and the "none" summary, and
        // the player can decline.
        const GmSkillCaptureOffer* offer = (const GmSkillCaptureOffer*)CreateParam(record);
        FrameCreate(m_frameId, 0x220000, GM_SK_CAPTURE_CHILD_CAPTURE, UiCtlBtnProc, TextEncodeId(TEXT_CAPTURE),
                    nullptr);
        FrameCreate(m_frameId, 0x220000, GM_SK_CAPTURE_CHILD_DECLINE, UiCtlBtnProc, TextEncodeId(TEXT_DECLINE),
                    nullptr);
        uint32_t bosses = FrameCreate(m_frameId, 0, GM_SK_CAPTURE_CHILD_BOSSES, CtlFrameListProc, nullptr, nullptr);
        uint32_t list = FrameCreate(m_frameId, 0, GM_SK_CAPTURE_CHILD_LIST, GmCtlSkillListProc, nullptr, nullptr);
        uint32_t intro = FrameCreate(m_frameId, 0, GM_SK_CAPTURE_CHILD_INTRO, CtlTextMlProc, nullptr, nullptr);
        CtlTextMlSetCodedText(intro, TextEncodeId(TEXT_INTRO));
        uint32_t summary = FrameCreate(m_frameId, 0, GM_SK_CAPTURE_CHILD_SUMMARY, CtlTextMlProc, nullptr, nullptr);

        // The list is set up (agent, preference type, caption) before AddSkills puts the first
        // entry in.
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_REFRESH_FLAGS, nullptr, nullptr);
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_AGENT, (void*)(uintptr_t)CharCliAgentGetControlled(), nullptr);
        FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_PREF_TYPE, (void*)(uintptr_t)GM_CTL_SKILL_LIST_PREF_CAPTURE,
                     nullptr);
        const CodedString caption = Caption();
        // A null or empty caption is not sent, which happens when the controlled character has no
        // usable primary profession.
        if (caption && caption[0])
            FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_SET_CAPTION, (void*)caption, nullptr);

        // AddSkills counts only the entries it really adds, so the summary matches the visible
        // list and not the offer's own skillCount.
        uint32_t offered = 0, fresh = 0;
        if (!offer) {
            LogMsg(2, "Skill capture: opened without its offer");
        } else {
            // A count without its array is logged and its list stays empty. A count of 0 with a
            // null array is harmless in the else branch, because the loop in AddBosses then never
            // reads the pointer.
            if (offer->bossCount && !offer->bosses)
                LogMsg(2, "Skill capture: %u bosses without their ids", offer->bossCount);
            else
                AddBosses(bosses, offer->bosses, std::min(offer->bossCount, GM_SK_CAPTURE_MAX_ENTRIES));
            if (offer->skillCount && !offer->skills)
                LogMsg(2, "Skill capture: %u skills without their ids", offer->skillCount);
            else if (offer->skills)
                AddSkills(list, offer->skills, std::min(offer->skillCount, GM_SK_CAPTURE_MAX_ENTRIES), &offered,
                          &fresh);
        }
        // With three valid skills of which one is still locked, offered is 3 and fresh is 1,
        // giving TEXT_SOME_NEW; with all three unlocked fresh is 0, giving TEXT_ALL_KNOWN. An
        // offer whose ids were all rejected reads as TEXT_NONE.
        CtlTextMlSetCodedText(summary,
                              TextEncodeId(!offered ? TEXT_NONE : fresh ? TEXT_SOME_NEW : TEXT_ALL_KNOWN));
        FrameRegisterMsg(m_frameId, UI_MSG_SKILL_UNLOCKED);
        FrameRegisterMsg(m_frameId, UI_MSG_SKILL_CAPTURE_END);
        // Comes last because it reads the list's selection and changes the capture button, so both
        // children must exist and the list must be filled.
        UpdateButton();
    }

    // The close button declines the offer.
    void OnClose(uint32_t*) override { CharCliSkillCaptureRequest(); }

    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
            Arrange(size->contentWidth, size->contentHeight);
    }

    // The size the dialog opens with.
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = FrameSize{360, 440};
        Answer(1);
    }

    // Clicks on the two buttons end the dialog; a changed selection in the list only re-evaluates
    // the capture button.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == GM_SK_CAPTURE_CHILD_CAPTURE && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            // Only the presence of a selection is checked here; the unlocked and chapter rules act
            // through the button's enabled state, which UpdateButton sets. Without a selection the
            // dialog stays open.
            const SkillListEntry selection = Selection();
            if (!selection.skillId) {
                LogMsg(2, "Skill capture: capture without a selected skill");
                return;
            }
            CharCliSkillCaptureSelect(selection.skillId);
            FrameDestroy(m_frameId);
        } else if (n->childCode == GM_SK_CAPTURE_CHILD_DECLINE && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            // The same request OnClose makes, sent here before the window is destroyed.
            CharCliSkillCaptureRequest();
            FrameDestroy(m_frameId);
        } else if (n->childCode == GM_SK_CAPTURE_CHILD_LIST && n->notifyId == GM_CTL_SKILL_LIST_NOTIFY_SELECTION) {
            UpdateButton();
        }
    }

    // Receives the two broadcasts registered in OnCreate. The capture-end branch closes the window
    // without sending an answer itself, and the result is false for handled messages too.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CGmSkillCapture* dialog = static_cast<CGmSkillCapture*>(self);
        switch (hdr->msgId) {
        case UI_MSG_SKILL_UNLOCKED:
            if (param)
                dialog->SkillUnlocked(*(const uint32_t*)param);
            break;
        case UI_MSG_SKILL_CAPTURE_END: FrameDestroy(dialog->m_frameId); break;
        default: break;
        }
        return false;
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t List() const { return Child(GM_SK_CAPTURE_CHILD_LIST); }

    // The entry starts as {0, 0}, so a list that writes nothing reads as "no skill selected",
    // which the callers test through skillId 0.
    SkillListEntry Selection() const {
        SkillListEntry entry = {0, 0};
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_GET_SELECTION, nullptr, &entry);
        return entry;
    }

    // Builds the caption from the character's profession names: both names when the secondary
    // profession is valid, otherwise the primary alone. A missing record, or a primary that is 0
    // or outside the profession table, gives null.
    static CodedString Caption() {
        const CharClient::CharacterData* player = CharCliGetControlledRecord();
        if (!player || !player->professionPrimary || player->professionPrimary >= CHAR_PROFESSIONS)
            return nullptr;
        const CodedString primary = TextEncodeId(ConstCharGetProfessionName(player->professionPrimary));
        if (!player->professionSecondary || player->professionSecondary >= CHAR_PROFESSIONS)
            return TextEncode(TEXT_TITLE_ONE, {TextParam(TEXT_PARAM_CODED1, primary)});
        const CodedString secondary = TextEncodeId(ConstCharGetProfessionName(player->professionSecondary));
        return TextEncode(TEXT_TITLE_TWO,
                          {TextParam(TEXT_PARAM_CODED1, primary), TextParam(TEXT_PARAM_CODED1 + 1, secondary)});
    }

    static void AddBosses(uint32_t list, const uint32_t* bosses, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            const CodedString name = CharCliAgentGetName(bosses[i]);
            // Items are numbered from 1, in the order of the offer. A boss without a known name
            // still gets its item, which just stays without text.
            uint32_t item = CtlFrameListAddItem(list, {BOSS_ITEM_STYLE, i + 1, CtlTextMlProc, nullptr});
            if (item && name && name[0])
                CtlTextMlSetCodedText(item, name);
        }
    }

    static void AddSkills(uint32_t list, const uint32_t* skills, uint32_t count, uint32_t* offered,
                          uint32_t* fresh) {
        for (uint32_t i = 0; i < count; ++i) {
            // Skill 0 and ids past the skill table are dropped here, before they can reach the
            // list or the counters; the remaining skills are still added.
            if (!skills[i] || skills[i] >= CONST_SKILLS) {
                LogMsg(2, "Skill capture: skill %u is not in the skill table; not offered", skills[i]);
                continue;
            }
            // One unlocked copy is enough to mark the entry. The mark includes bit 0, which makes
            // GmSkCaptureAllowed refuse the skill although it is listed.
            const bool           known = CharCliSkillGetUnlockedCopies(skills[i]) != 0;
            const SkillListEntry entry = {skills[i], known ? GM_SK_ENTRY_UNLOCKED : 0u};
            FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_ADD, (void*)&entry, nullptr);
            ++*offered;
            if (!known)
                ++*fresh;
        }
    }

    // Turns a listed skill into an unlocked one while the dialog is open, for instance when the
    // unlock arrives after OnCreate has read the copy counts.
    void SkillUnlocked(uint32_t skill) {
        if (!skill || skill >= CONST_SKILLS)
            return;
        uint32_t copies = 0;
        // The broadcast can name a skill that was not offered; without this count the code below
        // would add it to the list.
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_COPY_COUNT, (void*)(uintptr_t)skill, &copies);
        if (!copies)
            return;
        // The entry is replaced by removing it and adding it again with the new flags. That can
        // change the selection, so the button is evaluated afterwards.
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_REMOVE, (void*)(uintptr_t)skill, nullptr);
        const SkillListEntry entry = {skill, GM_SK_ENTRY_UNLOCKED};
        FrameSendMsg(List(), GM_CTL_SKILL_LIST_MSG_ADD, (void*)&entry, nullptr);
        UpdateButton();
    }

    void UpdateButton() {
        const uint32_t       button = Child(GM_SK_CAPTURE_CHILD_CAPTURE);
        const SkillListEntry selection = Selection();
        bool                 chapterOnly = false;
        // An empty selection has skillId 0, which is refused with chapterOnly false: the button is
        // disabled and shows no tooltip.
        const bool allowed = GmSkCaptureAllowed(selection.skillId, selection.flags, MissionCliGetPvmAccess(),
                                                &chapterOnly);
        FrameEnable(button, allowed ? 1 : 0);
        // The tooltip explains only a refusal due to chapter access. Clearing it in all other
        // cases keeps the text of an earlier selection from staying on the button.
        if (!chapterOnly) {
            FrameClearTooltip(button);
            return;
        }
        // The id can be used as an index here, since chapterOnly is set only after
        // GmSkCaptureAllowed has checked its range.
        const ConstSkillData* data = ConstSkillGetData(selection.skillId);
        m_tip = TextEncode(GM_SK_CAPTURE_TEXT_NO_ACCESS,
                           {TextParam(TEXT_PARAM_CODED1, TextEncodeId(data->nameText)),
                            TextParam(TEXT_PARAM_CODED1 + 1, TextEncodeId(ConstChapterGetName(data->word2)))});
        // The size is in bytes and includes the terminating null, hence the + 1 before the
        // multiplication.
        FrameSetTooltip(button, 0, UiTipPlainProc, m_tip.c_str(),
                        (uint32_t)((m_tip.size() + 1) * sizeof(wchar_t)));
    }

    // Bottom up: the buttons (decline at the right), the summary; top down:
    // the intro, the bosses (indented); the list in the rest.
    void Arrange(float width, float height) {
        // Vertical positions count from the bottom edge, so bottom grows upward and top shrinks
        // toward it. At a width of 360 the decline button starts at x 240 and the capture button
        // at 360 - 240 - 4 = 116.
        constexpr float LINE = 16, BUTTON_H = 24, BUTTON_W = 120, GAP = 4, INDENT = 20;
        FrameSetRect(Child(GM_SK_CAPTURE_CHILD_DECLINE), {width - BUTTON_W, 0}, {BUTTON_W, BUTTON_H});
        FrameSetRect(Child(GM_SK_CAPTURE_CHILD_CAPTURE), {width - 2 * BUTTON_W - GAP, 0}, {BUTTON_W, BUTTON_H});
        float bottom = BUTTON_H;
        // Text heights depend on the width they wrap in, so each is measured at the width it then
        // gets; the bosses are measured at the indented width.
        const FrameSize summary = FrameMeasureSize(Child(GM_SK_CAPTURE_CHILD_SUMMARY), {width, 0});
        FrameSetRect(Child(GM_SK_CAPTURE_CHILD_SUMMARY), {0, bottom}, {width, summary.height});
        bottom += summary.height + LINE;
        float           top = height;
        const FrameSize intro = FrameMeasureSize(Child(GM_SK_CAPTURE_CHILD_INTRO), {width, 0});
        top -= intro.height;
        FrameSetRect(Child(GM_SK_CAPTURE_CHILD_INTRO), {0, top}, {width, intro.height});
        const float     inner = width > INDENT ? width - INDENT : 0;
        const FrameSize bosses = FrameMeasureSize(Child(GM_SK_CAPTURE_CHILD_BOSSES), {inner, 0});
        top -= bosses.height;
        FrameSetRect(Child(GM_SK_CAPTURE_CHILD_BOSSES), {INDENT, top}, {inner, bosses.height});
        top -= LINE;
        // In a low window the texts can use up the whole height; the list then gets height 0
        // instead of a negative one.
        FrameSetRect(List(), {0, bottom}, {width, top > bottom ? top - bottom : 0});
    }

    // Holds the encoded tooltip whose characters are handed to FrameSetTooltip; it is overwritten
    // when another skill is refused for its chapter.
    std::wstring m_tip;
};

}  // namespace

// Sets chapterOnly to true only when chapter access is the single obstacle, and to false in every
// other case. Callers that don't need the reason may pass null.
bool GmSkCaptureAllowed(uint32_t skill, uint32_t entryFlags, uint32_t pvmAccess, bool* chapterOnly) {
    if (chapterOnly)
        *chapterOnly = false;
    if (!skill || skill >= CONST_SKILLS || (entryFlags & 1))
        return false;
    const uint32_t chapter = ConstSkillGetData(skill)->word2;
    // pvmAccess has one bit per chapter: with the value 5 (bits 0 and 2) a skill of chapter 2 is
    // allowed and one of chapter 1 is not. The test against 32 keeps the shift within the width of
    // the type; higher chapters count as not accessible.
    if (chapter < 32 && (pvmAccess & (1u << chapter)))
        return true;
    if (chapterOnly)
        *chapterOnly = true;
    return false;
}

uint32_t GmSkillCaptureProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmSkillCapture>(hdr, param, result);
}
