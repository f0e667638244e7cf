// The quest log's details pages: a quest's objectives, extra line and
// description (asked of the server once per page while they have not
// arrived), the current mission's objectives as the server adds, completes
// and changes them, and the objective line both pages are made of.
#include "sk/ui/game/GmQuest.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/const/Const.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

// The ids in FillExtra and OnTextReady fix the parameters that go with them: TEXT_LITERAL takes
// one raw string, TEXT_EXTRA_ONE one coded part, TEXT_EXTRA_TWO two.
constexpr uint32_t TEXT_NONE = 1, TEXT_LITERAL = 8, TEXT_EXTRA_ONE = 1126, TEXT_EXTRA_TWO = 1127;
// Index into a mission's client data row; the value found there is used as a text id.
constexpr uint32_t MISSION_DATA_NAME = 29;
constexpr uint32_t COLOR_HEADING = 0xFFFFEAB8, COLOR_TEXT = 0xFFF0F0F0, COLOR_DONE = 0xFFA0A0A0;
constexpr uint32_t FORMAT_DONE = 128;
constexpr uint32_t CHILD_STYLES = 0x300;
constexpr uint32_t OBJECTIVE_FLAG_BULLET = 1, OBJECTIVE_FLAG_DONE = 2;
// A height limit far larger than a page, so that a measured child reports the height it needs at
// the given width.
constexpr float    MEASURE_HEIGHT = 10000;

// The codes do not follow the order on the page: Arrange puts the extra line between the
// objectives and the description.
enum : uint32_t { PAGE_CHILD_OBJECTIVES = 0, PAGE_CHILD_DESCRIPTION = 1, PAGE_CHILD_EXTRA = 2 };
enum : uint32_t { MISSION_CHILD_VIEW = 0 };
enum : uint32_t { TASK_CHILD_BULLET = 0, TASK_CHILD_TEXT = 1 };

// A decoded line as literal text: the characters a coded text cannot carry
// become spaces.
std::wstring LiteralSafe(const std::wstring& line) {
    std::wstring out = line;
    // Replacing one for one keeps the length, so words parted by such a character stay apart.
    for (wchar_t& c : out)
        if (c < STRING_CHAR_FIRST)
            c = L' ';
    return out;
}

// Returns null for an id outside the table or without a row, which FillExtra treats as having no
// mission part. The range test has to come before the lookup.
CodedString MissionName(uint32_t mission) {
    const uint32_t* row = mission < CONST_MISSIONS ? ConstMissionGetClientData(mission) : nullptr;
    return row ? TextEncodeId(row[MISSION_DATA_NAME]) : nullptr;
}

// Children stacked from the top in order, each across the width, with the
// gap before it: placed, or the height they need.
struct Row {
    uint32_t child;
    float    gapBefore;
};
// The y axis runs upwards, so top starts at height and falls. With height 100 and rows of gap 0,
// height 20 and gap 10, height 30, the first goes to y 80, the second to y 40, and 60 is returned.
// The same sum serves measuring and placing, so the two cannot drift apart.
float Stack(std::initializer_list<Row> rows, float width, float height, bool place) {
    float top = height, used = 0;
    for (const Row& r : rows) {
        // A hidden or absent child gives up its gap as well as its height.
        if (!r.child || !FrameIsShown(r.child))
            continue;
        FrameSize s = FrameMeasureSize(r.child, {width, MEASURE_HEIGHT});
        used += r.gapBefore + s.height;
        // Lowered before placing, because a rectangle is given by its lower left corner.
        top -= r.gapBefore + s.height;
        if (place)
            FrameSetRect(r.child, {0, top}, {width, s.height});
    }
    return used;
}

// --- An objective line -------------------------------------------------------------------------

class CQuestTask : public CUiCtlArranged {
public:
    // The text child is made first, the bullet next, and the state is set last: SetCompleted
    // writes to both, so a bullet made after it would miss the completed state.
    void OnCreate(void* record) override {
        const QuestTaskParam* p = (const QuestTaskParam*)CreateParam(record);
        ASSERT(p && "msg.createParam");
        uint32_t text = FrameCreate(m_frameId, CHILD_STYLES, TASK_CHILD_TEXT, CtlTextMlProc, nullptr, nullptr);
        if (!FrameTestStyles(m_frameId, QUEST_TASK_STYLE_NO_BULLET))
            FrameCreate(m_frameId, CHILD_STYLES, TASK_CHILD_BULLET, UiCtlBulletProc, nullptr, nullptr);
        SetCompleted(p->completed != 0);
        ASSERT(p->codedText && p->codedText[0] && "codedText && codedText[0]");
        CtlTextMlSetCodedText(text, p->codedText);
    }
    void OnQueryRect(float* insets) override {
        UiSetInsets(insets, 0, 1, 0, 1);
        Answer(1);
    }
    // The text's height can change once its content is ready, and the line's own height is taken
    // from it, so the line has to be measured again.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == TASK_CHILD_TEXT && n->notifyId == CTL_TEXTML_NOTIFY_READY)
            FrameInvalidateSize(m_frameId);
    }
    // Returns true with the answer set for the two messages handled here; for others it returns
    // false and leaves the answer alone.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CQuestTask* self = static_cast<CQuestTask*>(ctl);
        if (hdr->msgId == QUEST_TASK_MSG_SET_COMPLETED) {
            // The parameter is a flag carried in the pointer, not an address: a nonzero value
            // means completed.
            self->SetCompleted(param != nullptr);
        } else if (hdr->msgId == QUEST_TASK_MSG_SET_TEXT) {
            // Here the parameter is the coded text itself, which must not be empty.
            const wchar_t* coded = (const wchar_t*)param;
            ASSERT(coded && coded[0] && "codedText && codedText[0]");
            CtlTextMlSetCodedText(self->Child(TASK_CHILD_TEXT), coded);
        } else {
            return false;
        }
        *answer = 0;
        return true;
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    // Sets each property in both directions, so a line can also go back to not completed. The link
    // colour follows the text colour, so links in a finished line are greyed with the rest.
    void     SetCompleted(bool completed) {
        uint32_t text = Child(TASK_CHILD_TEXT);
        CtlTextMlSetLinkColor(text, completed ? COLOR_DONE : COLOR_TEXT);
        CtlTextMlSetTextColor(text, completed ? COLOR_DONE : COLOR_TEXT);
        CtlTextMlSetFormat(text, completed ? FORMAT_DONE : 0);
        // Lines made with QUEST_TASK_STYLE_NO_BULLET have no such child.
        if (uint32_t bullet = Child(TASK_CHILD_BULLET))
            FrameSendMsg(bullet, UICTLBULLET_MSG_SET_ON, (void*)(uintptr_t)completed, nullptr);
    }
    // The bullet at the left, the text beside it, centred on it.
    void Arrange(float width, float height, FrameSize* wanted) override {
        // Example: width 200, a 16 by 16 bullet and text 30 high leave 184 for the text and need a
        // height of 30; the bullet then sits at y 14, against the top, and the text at x 16, y 0.
        // With text 12 high the line is 16 high and the text sits at y 2.
        uint32_t  bullet = Child(TASK_CHILD_BULLET), text = Child(TASK_CHILD_TEXT);
        // Without a bullet the size is zero, so the text starts at the left edge and gets the full
        // width.
        FrameSize bs = bullet ? FrameMeasureSize(bullet, {width, MEASURE_HEIGHT}) : FrameSize{0, 0};
        const float rest = width > bs.width ? width - bs.width : 0;
        FrameSize   ts = FrameMeasureSize(text, {rest, MEASURE_HEIGHT});
        const float tall = bs.height > ts.height ? bs.height : ts.height;
        // A non-null wanted asks for the size alone; children must not be moved in that pass.
        if (wanted) {
            *wanted = {width, tall};
            return;
        }
        if (bullet)
            FrameSetRect(bullet, {0, height - bs.height}, bs);
        FrameSetRect(text, {bs.width, (height - ts.height) / 2}, {rest, ts.height});
    }
};

// Adds one line to a frame list (through a view or directly).
void AddLine(uint32_t list, uint32_t code, uint32_t styles, CodedString coded, bool completed) {
    // The item points at p and both are locals, so the new line has to read its text and state
    // while the message is being sent, as CQuestTask::OnCreate does.
    QuestTaskParam   p = {coded, completed ? 1u : 0u};
    CtlFrameListItem item = {styles | CHILD_STYLES, code, QuestTaskProc, &p};
    FrameSendMsg(list, CTL_FRAMELIST_MSG_ADD_ITEM, &item, nullptr);
}

// --- A quest's page ------------------------------------------------------------------------------

class CQuestChallengePage : public CUiCtlArranged {
public:
    // Children and message registrations come before Fill and the request, so the reply finds a
    // page ready for it. When the details arrive, UI_MSG_QUEST_DESCRIPTION_FILLED leads ClassMsg
    // to call Fill again.
    void OnCreate(void* record) override {
        const QuestTag* tag = (const QuestTag*)CreateParam(record);
        ASSERT(tag && "msg.createParam");
        m_challengeCode = tag->challengeCode;
        FrameCreate(m_frameId, CHILD_STYLES, PAGE_CHILD_OBJECTIVES, CtlFrameListProc, nullptr, nullptr);
        uint32_t extra = FrameCreate(m_frameId, CHILD_STYLES, PAGE_CHILD_EXTRA, CtlTextProc, nullptr, nullptr);
        CtlTextSetColor(extra, COLOR_HEADING);
        FrameCreate(m_frameId, CHILD_STYLES, PAGE_CHILD_DESCRIPTION, CtlTextMlProc, nullptr, nullptr);
        FrameRegisterMsg(m_frameId, UI_MSG_QUEST_DESCRIPTION_FILLED);
        FrameRegisterMsg(m_frameId, FRAME_MSG_LANGUAGE);
        CharCliQuestInfo info;
        // Fill returns false while there are no details. The quest info is fetched just to test
        // that the quest is known; without it nothing is requested.
        if (!Fill() && CharCliQuestGetInfo(m_challengeCode, &info))
            CharCliQuestRequestDetails(m_challengeCode);
    }
    // The objective lines are literal text cut from a decoded string, so they must be decoded and
    // built again in the new language. The extra line and the description were handed over as
    // coded text and are not touched here.
    void OnLanguageChanged(void*) override {
        CharCliQuestDetails details;
        if (CharCliQuestGetDetails(m_challengeCode, &details) && details.objectives[0])
            FrameTextDecode(m_frameId, details.objectives, 0);
    }
    // The second half of filling the objectives: the FrameTextDecode calls in Fill and
    // OnLanguageChanged end here with the decoded string, which is parsed into lines.
    void OnTextReady(void* record) override {
        const FrameTextReadyMsg* ready = (const FrameTextReadyMsg*)record;
        if (!ready)
            return;
        uint32_t list = Child(PAGE_CHILD_OBJECTIVES);
        // The text can arrive more than once for a page; without clearing, the lines would pile
        // up.
        CtlFrameListClear(list);
        uint32_t code = 0;
        // The parsed text is no longer coded, so it is wrapped as a literal and encoded again for
        // the line control. Style 0 gives each of these lines a bullet.
        for (const QuestObjective& line : QuestParseObjectives(ready->text))
            AddLine(list, code++, 0, TextEncode(TEXT_LITERAL, {TextParam(TEXT_PARAM_STR1, LiteralSafe(line.text).c_str())}),
                    line.completed);
        FrameInvalidateSize(m_frameId);
    }

    // The tag request is answered and ends here. The description message may refill the page but
    // still returns false, so it is not claimed.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CQuestChallengePage* self = static_cast<CQuestChallengePage*>(ctl);
        if (hdr->msgId == QUEST_PAGE_MSG_TAG) {
            ASSERT(result && "questTag");
            *(QuestTag*)result = QuestTagChallenge(self->m_challengeCode);
            *answer = 0;
            return true;
        }
        // The parameter points to a challenge code. Details for another quest are ignored.
        if (hdr->msgId == UI_MSG_QUEST_DESCRIPTION_FILLED && param &&
            *(const uint32_t*)param == self->m_challengeCode)
            self->Fill();
        return false;
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // Returns false without touching a child when there are no details. It can run again on a
    // filled page, so each part is either set anew, cleared or hidden.
    bool Fill() {
        CharCliQuestDetails details;
        if (!CharCliQuestGetDetails(m_challengeCode, &details))
            return false;
        FillExtra(details);
        // Decoding ends in OnTextReady, which replaces the lines. With no objectives there is
        // nothing to decode, so old lines have to be cleared here.
        if (details.objectives[0])
            FrameTextDecode(m_frameId, details.objectives, 0);
        else
            CtlFrameListClear(Child(PAGE_CHILD_OBJECTIVES));
        uint32_t description = Child(PAGE_CHILD_DESCRIPTION);
        if (details.description[0]) {
            CtlTextMlSetCodedText(description, details.description);
        } else {
            // Overwrites a description left from an earlier fill.
            CtlTextMlSetCodedText(description, TextEncodeId(TEXT_NONE));
            LogMsg(2, "No description text found for challenge %u", m_challengeCode);
        }
        FrameInvalidateSize(m_frameId);
        return true;
    }
    // With both parts the extra text is the first parameter and the mission name the second; with
    // one part the shorter form is used. With neither, the old text stays in the control but is
    // hidden.
    void FillExtra(const CharCliQuestDetails& details) {
        uint32_t    extra = Child(PAGE_CHILD_EXTRA);
        CodedString m = details.mission != CHAR_MISSION_NONE ? MissionName(details.mission) : nullptr;
        CodedString e = details.extra[0] ? details.extra : nullptr;
        if (m && e)
            CtlTextSetCodedText(extra, TextEncode(TEXT_EXTRA_TWO, {TextParam(TEXT_PARAM_CODED1, e),
                                                                   TextParam(TEXT_PARAM_CODED1 + 1, m)}));
        else if (m || e)
            CtlTextSetCodedText(extra, TextEncode(TEXT_EXTRA_ONE, {TextParam(TEXT_PARAM_CODED1, m ? m : e)}));
        // Arrange and Stack test whether this child is shown, so hiding it also removes its gap.
        FrameShow(extra, (m || e) ? 1 : 0);
    }
    void Arrange(float width, float height, FrameSize* wanted) override {
        const float line = FrameGetFontHeight(m_frameId);
        uint32_t    extra = Child(PAGE_CHILD_EXTRA);
        const bool  shown = FrameIsShown(extra) != 0;
        const bool  extraLine = shown && FrameMeasureSize(extra, {width, MEASURE_HEIGHT}).height > 0;
        const float used = Stack({{Child(PAGE_CHILD_OBJECTIVES), 0}, {extra, line},
                                  {Child(PAGE_CHILD_DESCRIPTION), !shown || extraLine ? line : 0}},
                                 width, height, !wanted);
        if (wanted)
            *wanted = {width, used};
    }

    // Set once in OnCreate; it keys the quest lookups, filters incoming messages and forms the
    // page's tag.
    uint32_t m_challengeCode = 0;
};

// --- The mission's page --------------------------------------------------------------------------

class CQuestMissionPage : public CUiCtlArranged {
public:
    // Each line's code in the list is its objective id, which is how later messages find it.
    void OnCreate(void*) override {
        CtlViewChild page = {0, CtlFrameListProc, nullptr};
        FrameCreate(m_frameId, CHILD_STYLES, MISSION_CHILD_VIEW, UiCtlViewProc, &page, nullptr);
        // The cursor starts at 0 and is advanced by the call; a negative id ends the walk.
        uint32_t cursor = 0;
        for (int32_t id; (id = CharCliMissionObjectiveEnum(&cursor)) >= 0;)
            Add((uint32_t)id);
        for (uint32_t msg : {UI_MSG_MISSION_OBJECTIVE_ADDED, UI_MSG_MISSION_OBJECTIVE_COMPLETED,
                             UI_MSG_MISSION_OBJECTIVE_CHANGED})
            FrameRegisterMsg(m_frameId, msg);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CQuestMissionPage* self = static_cast<CQuestMissionPage*>(ctl);
        switch (hdr->msgId) {
        case QUEST_PAGE_MSG_TAG:
            ASSERT(result && "questTag");
            *(QuestTag*)result = QUEST_TAG_MISSION;
            *answer = 0;
            return true;
        // This message carries a pointer to the id, while the completed and changed messages below
        // carry the id in the parameter itself.
        case UI_MSG_MISSION_OBJECTIVE_ADDED:
            if (param)
                self->Add(*(const uint32_t*)param);
            break;
        case UI_MSG_MISSION_OBJECTIVE_COMPLETED:
            // An objective without a line gives 0 and is skipped.
            if (uint32_t line = self->Line((uint32_t)(uintptr_t)param))
                FrameSendMsg(line, QUEST_TASK_MSG_SET_COMPLETED, (void*)(uintptr_t)1, nullptr);
            break;
        case UI_MSG_MISSION_OBJECTIVE_CHANGED: {
            CharCliObjectiveInfo info;
            const uint32_t       id = (uint32_t)(uintptr_t)param;
            uint32_t             line = self->Line(id);
            // The new text is read from the client's data. An empty one is not sent, since the
            // line asserts that its text is not empty. The completed state is left as it is.
            if (line && CharCliMissionObjectiveGetInfo(id, &info) && info.codedText[0])
                FrameSendMsg(line, QUEST_TASK_MSG_SET_TEXT, (void*)info.codedText, nullptr);
            break;
        }
        default: break;
        }
        return false;
    }

private:
    uint32_t View() const { return FrameGetChild(m_frameId, MISSION_CHILD_VIEW); }
    uint32_t Line(uint32_t id) const {
        // Starts at 0, so a list that writes nothing back reads as having no line.
        uint32_t line = 0;
        FrameSendMsg(View(), CTL_FRAMELIST_MSG_GET_ITEM_FRAME, (void*)(uintptr_t)id, &line);
        return line;
    }
    void Add(uint32_t id) {
        CharCliObjectiveInfo info;
        // An id that already has a line is ignored, so an objective both enumerated and announced
        // appears once.
        if (!CharCliMissionObjectiveGetInfo(id, &info) || Line(id))
            return;
        // Stopped here because CQuestTask asserts on empty text.
        if (!info.codedText[0]) {
            LogMsg(2, "Quest log: mission objective %u has no text", id);
            return;
        }
        // The data flag says that a bullet is wanted, the style that it is not, hence the
        // inversion.
        AddLine(View(), id, (info.flags & OBJECTIVE_FLAG_BULLET) ? 0 : QUEST_TASK_STYLE_NO_BULLET, info.codedText,
                (info.flags & OBJECTIVE_FLAG_DONE) != 0);
        FrameInvalidateSize(m_frameId);
    }
    // The view fills the whole page and is measured with the height offered, unlike the stacked
    // children of a quest's page.
    void Arrange(float width, float height, FrameSize* wanted) override {
        if (wanted)
            *wanted = FrameMeasureSize(View(), {width, height});
        else
            FrameSetRect(View(), {0, 0}, {width, height});
    }
};

}  // namespace

// The three procedures differ just in the class they hand to UiCtlInstanceProc; AddLine uses this
// one to make its lines.
uint32_t QuestTaskProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CQuestTask>(hdr, param, result);
}
uint32_t QuestChallengePageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CQuestChallengePage>(hdr, param, result);
}
uint32_t QuestMissionPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CQuestMissionPage>(hdr, param, result);
}
