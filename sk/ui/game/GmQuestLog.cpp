// The quest log window: the list of quests above the details of the
// selected entry, the abandon button and its confirmation. It fills the
// list from the character client when it opens and follows the client's
// quest and objective messages; selections go to the client as the active
// quest.
#include "sk/ui/game/GmQuest.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlView.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>
#include <cwchar>

namespace {

constexpr uint32_t TEXT_ABANDON = 1117, TEXT_CONFIRM = 1118, TEXT_LIST = 1120, TEXT_DETAILS = 1128,
                   TEXT_ACCEPT = 23, TEXT_CANCEL = 24;
constexpr uint32_t BUTTON_STYLES = 0x20100, CONFIRM_STYLES = 0x89000, VIEW_STYLES = 0x20100,
                   HEADING_STYLES = 0x90100;
constexpr int32_t  HEADING_TEXT_STYLE = 8;
constexpr uint32_t COLOR_HEADING = 0xFFFFEAB8;
constexpr float    GAP = 4, LIST_INSET = 2, LIST_SHARE = 0.4f, LIST_MIN = 80, BUTTON_MIN = 100, DETAILS_GAP = 5,
                   MEASURE_HEIGHT = 10000, DEFAULT_WIDTH = 340, DEFAULT_HEIGHT = 460;
// The UI messages the window follows, in the order it registers them.
constexpr uint32_t MESSAGES[] = {UI_MSG_QUEST_NOTICE, UI_MSG_QUEST_REMOVED, UI_MSG_QUEST_ACTIVATED,
                                 UI_MSG_MISSION_OBJECTIVE_ADDED};

// Only a point with both coordinates infinite counts as no marker; with x infinite and y at 5
// there still is one.
bool HasMarker(const CharClient::Point& p) { return !(std::isinf(p.x) && std::isinf(p.y)); }

// Takes a single step of the enumeration. A negative result on the first step means that there are
// no objectives.
bool HasObjectives() {
    uint32_t cursor = 0;
    return CharCliMissionObjectiveEnum(&cursor) >= 0;
}

// --- The abandon confirmation --------------------------------------------------------------------

class CQuestAbandonDlg : public CUiCtl {
public:
    // The message box procedure is the base; ClassMsg below adds only the storing and returning of
    // a tag.
    static FrameProc BaseProc() { return UiCtlMsgBoxProc; }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CQuestAbandonDlg* self = static_cast<CQuestAbandonDlg*>(ctl);
        if (hdr->msgId == QUEST_ABANDON_MSG_SET_TAG) {
            ASSERT(param && "data");
            // The tag is copied because the sender passes the address of a local.
            self->m_tag = *(const QuestTag*)param;
        } else if (hdr->msgId == QUEST_ABANDON_MSG_GET_TAG) {
            ASSERT(result && "param");
            *(QuestTag*)result = self->m_tag;
        } else {
            return false;
        }
        *answer = 0;
        return true;
    }

private:
    // The quest the question was asked about. The confirmation acts on this tag and not on the
    // list's selection, which may change while the box is open. Until it is set it is
    // QUEST_TAG_NONE, which Abandon refuses.
    QuestTag m_tag = QUEST_TAG_NONE;
};

// --- The window ----------------------------------------------------------------------------------

class CQuestLog : public CUiCtl {
public:
    // The children must all exist before Fill, which sends to the list, the details view and the
    // button. The messages are registered last, after the first filling.
    void OnCreate(void*) override {
        uint32_t button = FrameCreate(m_frameId, BUTTON_STYLES, QUEST_LOG_CHILD_ABANDON, UiCtlBtnProc,
                                      TextEncodeId(TEXT_ABANDON), nullptr);
        FrameSetClassFlags(button, UiCtlBtnProc, UICTLBTN_FLAG_SMALL, 0);
        CtlViewChild list = {0, QuestListProc, nullptr};
        FrameCreate(m_frameId, VIEW_STYLES, QUEST_LOG_CHILD_LIST, UiCtlViewProc, &list, nullptr);
        for (uint32_t code : {QUEST_LOG_CHILD_HEADING, QUEST_LOG_CHILD_DETAILS_HEADING}) {
            uint32_t heading = FrameCreate(m_frameId, HEADING_STYLES, code, CtlTextProc,
                                           TextEncodeId(code == QUEST_LOG_CHILD_HEADING ? TEXT_LIST : TEXT_DETAILS),
                                           nullptr);
            FrameSetTextStyle(heading, HEADING_TEXT_STYLE);
            CtlTextSetColor(heading, COLOR_HEADING);
        }
        FrameCreate(m_frameId, VIEW_STYLES, QUEST_LOG_CHILD_DETAILS, UiCtlViewProc, nullptr, nullptr);
        Fill();
        // Fill may find nothing to show and so never reach Show, which would otherwise set the
        // button's state.
        UpdateButton();
        for (uint32_t msg : MESSAGES)
            FrameRegisterMsg(m_frameId, msg);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == QUEST_LOG_CHILD_ABANDON && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            AskToAbandon();
        } else if (n->childCode == QUEST_LOG_CHILD_CONFIRM && n->notifyId == DLG_MSG_NOTIFY_BUTTON5) {
            // Button 5 is the accept button, as labelled in AskToAbandon. The tag to abandon is
            // asked from the box itself.
            QuestTag tag = QUEST_TAG_NONE;
            FrameSendMsg(n->childId, QUEST_ABANDON_MSG_GET_TAG, nullptr, &tag);
            Abandon(tag);
        } else if (n->childCode == QUEST_LOG_CHILD_LIST && n->notifyId == QUEST_LIST_NOTIFY_DESELECTED) {
            // The report comes from the list, so its selection has already changed. Passing false
            // keeps Show from sending a selection back to it.
            Show(QUEST_TAG_NONE, false);
        } else if (n->childCode == QUEST_LOG_CHILD_LIST && n->notifyId == QUEST_LIST_NOTIFY_SELECTED && n->param) {
            Selected(*(const QuestTag*)n->param);
        }
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (size)
            Layout(size->contentWidth, size->contentHeight);
    }
    // Until the player sizes the window: a column of the default size, within
    // the room there is.
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        // Room of 0 or less is treated as no limit. For the width, a room of 200 gives 200, while
        // 500 and 0 both give 340.
        auto fit = [](float room, float size) { return room > 0 && room < size ? room : size; };
        *measure->wanted = {fit(measure->width, DEFAULT_WIDTH), fit(measure->height, DEFAULT_HEIGHT)};
    }

    // Each case ends at the final return of false: the window reacts to the messages without
    // marking them as answered.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CQuestLog* self = static_cast<CQuestLog*>(ctl);
        switch (hdr->msgId) {
        case UI_MSG_QUEST_NOTICE:
            if (param) {
                // The entry is added before it is shown, because selecting needs its group to
                // exist. If the quest already has a row there, the add does nothing.
                QuestTag tag = QuestTagChallenge(*(const uint32_t*)param);
                self->SendList(QUEST_LIST_MSG_ADD, &tag);
                self->Show(tag, true);
            }
            break;
        // Here the parameter is the quest id itself, while the other quest messages carry a
        // pointer to it.
        case UI_MSG_QUEST_REMOVED: self->Removed((uint32_t)(uintptr_t)param); break;
        case UI_MSG_QUEST_ACTIVATED:
            if (param)
                self->Show(QuestTagChallenge(*(const uint32_t*)param), true);
            break;
        case UI_MSG_MISSION_OBJECTIVE_ADDED: {
            QuestTag mission = QUEST_TAG_MISSION;
            self->SendList(QUEST_LIST_MSG_ADD, &mission);
            // A new objective does not take the player away from a selected quest; the mission is
            // shown only when nothing is selected.
            if (QuestTagEqual(self->Selected(), QUEST_TAG_NONE))
                self->Show(mission, true);
            break;
        }
        default: break;
        }
        return false;
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    void     SendList(uint32_t msg, const QuestTag* tag) const {
        FrameSendMsg(Child(QUEST_LOG_CHILD_LIST), msg, (void*)tag, nullptr);
    }
    QuestTag Selected() const {
        QuestTag tag = QUEST_TAG_NONE;
        FrameSendMsg(Child(QUEST_LOG_CHILD_LIST), QUEST_LIST_MSG_SELECTED, nullptr, &tag);
        return tag;
    }

    // The client's quests, the mission entry when the mission has
    // objectives, and the first entry shown: the active quest, unless it has
    // no marker while the mission has objectives.
    void Fill() {
        // Ids from 0 upward are valid and a negative one ends the enumeration.
        uint32_t cursor = 0;
        for (int32_t id; (id = CharCliQuestEnum(&cursor)) >= 0;) {
            QuestTag tag = QuestTagChallenge((uint32_t)id);
            SendList(QUEST_LIST_MSG_ADD, &tag);
        }
        const bool objectives = HasObjectives();
        if (objectives)
            SendList(QUEST_LIST_MSG_ADD, &QUEST_TAG_MISSION);
        uint32_t           active = 0;
        CharClient::Point  marker;
        const bool         hasActive = CharCliQuestGetActive(&active, &marker, nullptr);
        // An active quest without a marker gives way to the mission if that has objectives. With
        // neither an active quest nor objectives, no branch runs and the details stay empty.
        if (hasActive && (HasMarker(marker) || !objectives))
            Show(QuestTagChallenge(active), true);
        else if (objectives)
            Show(QUEST_TAG_MISSION, true);
    }

    // Brings the details view to the given tag. With reselect the list is told first, and its
    // report can come back through OnNotify into this method with reselect false.
    void Show(const QuestTag& tag, bool reselect) {
        if (reselect)
            SendList(QUEST_LIST_MSG_SELECT, &tag);
        uint32_t details = Child(QUEST_LOG_CHILD_DETAILS);
        // Starts as QUEST_TAG_NONE, so an unanswered request reads as no page. Comparing it with
        // the tag avoids building the same page twice when the list's report has already led to
        // it.
        QuestTag shown = QUEST_TAG_NONE;
        FrameSendMsg(details, QUEST_PAGE_MSG_TAG, nullptr, &shown);
        if (!QuestTagEqual(shown, tag)) {
            switch (tag.questType) {
            case QUEST_TYPE_CHALLENGE: CtlViewCreatePage(details, {0, QuestChallengePageProc, &tag}); break;
            case QUEST_TYPE_MISSION: CtlViewCreatePage(details, {0, QuestMissionPageProc, &tag}); break;
            case QUEST_TYPE_NONE:
                if (uint32_t page = CtlViewGetPage(details))
                    FrameDestroy(page);
                break;
            default: ErrAssert("No valid case for switch variable 'questTag.questType'", __FILE__, __LINE__);
            }
        }
        // This runs even when the page stays the same, since the quest's flags or the map may have
        // changed.
        UpdateButton();
    }

    // Handles a selection reported by the list and passes it to the client: the mission clears the
    // active quest, and a challenge becomes the active one.
    void Selected(const QuestTag& tag) {
        Show(tag, false);
        if (tag.questType == QUEST_TYPE_MISSION) {
            CharCliQuestClearActive();
            return;
        }
        uint32_t         active = 0;
        CharCliQuestInfo info;
        // A quest that is already active is not set again. Otherwise UI_MSG_QUEST_ACTIVATED, which
        // itself selects the entry, could lead straight back to another request.
        if (tag.questType == QUEST_TYPE_CHALLENGE && CharCliQuestGetInfo(tag.challengeCode, &info) &&
            !(CharCliQuestGetActive(&active, nullptr, nullptr) && active == tag.challengeCode))
            CharCliQuestSetActive(tag.challengeCode);
    }

    void Removed(uint32_t id) {
        QuestTag tag = QuestTagChallenge(id);
        SendList(QUEST_LIST_MSG_REMOVE, &tag);
        // An open confirmation about the removed quest has lost its subject and is closed; one
        // about another quest stays.
        if (uint32_t confirm = Child(QUEST_LOG_CHILD_CONFIRM)) {
            QuestTag held = QUEST_TAG_NONE;
            FrameSendMsg(confirm, QUEST_ABANDON_MSG_GET_TAG, nullptr, &held);
            if (QuestTagEqual(held, tag))
                FrameDestroy(confirm);
        }
        UpdateButton();
    }

    // The button's state for the selected entry, from its flags and the map.
    QuestAbandonState StateNow() const {
        const QuestTag   tag = Selected();
        CharCliQuestInfo info = {L"", L"", 0};
        // A selected challenge that the client does not know gets no button. For the mission or no
        // selection the flags stay 0, and QuestAbandonStateOf hides the button by the tag's type.
        if (tag.questType == QUEST_TYPE_CHALLENGE && !CharCliQuestGetInfo(tag.challengeCode, &info))
            return {false, false, 0};
        return QuestAbandonStateOf(tag, info.flags, MissionCliGetMap());
    }

    void UpdateButton() {
        uint32_t                button = Child(QUEST_LOG_CHILD_ABANDON);
        const QuestAbandonState state = StateNow();
        // This must be read before FrameShow changes it. Layout reserves room for the button only
        // while it is shown, so a change of visibility needs a new layout, while a change of the
        // enabled state does not.
        const bool              wasShown = FrameIsShown(button) != 0;
        FrameShow(button, state.shown ? 1 : 0);
        FrameEnable(button, state.enabled ? 1 : 0);
        if (state.tooltip) {
            CodedString text = TextEncodeId(state.tooltip);
            // The size is given in bytes and includes the terminator: a coded text of 10
            // characters counts as 11 times the size of wchar_t.
            FrameSetTooltip(button, 0, UiTipPlainProc, text, (uint32_t)((wcslen(text) + 1) * sizeof(wchar_t)));
            FrameSetTooltipStyle(button, FRAME_TIP_RIGHT, FRAME_TIP_LEFT, {0, 0});
        } else {
            FrameClearTooltip(button);
        }
        if (wasShown != state.shown)
            FrameInvalidateSize(m_frameId);
    }

    // The button is enabled only in an outpost, but a click may reach the
    // window after the player left it: the state is checked again.
    void AskToAbandon() {
        const QuestTag tag = Selected();
        if (!StateNow().enabled) {
            LogMsg(2, "Quest log: abandoning challenge %u is not possible here: the click is ignored",
                   tag.challengeCode);
            UpdateButton();
            return;
        }
        // At most one confirmation exists at a time, so an older box is destroyed before the new
        // one takes its child code.
        if (uint32_t old = Child(QUEST_LOG_CHILD_CONFIRM))
            FrameDestroy(old);
        uint32_t box = FrameCreate(m_frameId, CONFIRM_STYLES, QUEST_LOG_CHILD_CONFIRM, QuestAbandonDlgProc,
                                   TextEncodeId(TEXT_CONFIRM), nullptr);
        if (!FrameIsValid(box))
            return;
        FrameSubclass(box, UiCtlDlgProc, 0);
        FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON5_TEXT, (void*)TextEncodeId(TEXT_ACCEPT), nullptr);
        FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON2_TEXT, (void*)TextEncodeId(TEXT_CANCEL), nullptr);
        // Binds the box to the quest that was selected at the click; OnNotify reads it back when
        // the player accepts.
        FrameSendMsg(box, QUEST_ABANDON_MSG_SET_TAG, (void*)&tag, nullptr);
    }

    // Checks everything once more, because the quest, its flags or the map may have changed while
    // the box was open.
    void Abandon(const QuestTag& tag) {
        CharCliQuestInfo info;
        if (tag.questType != QUEST_TYPE_CHALLENGE || !CharCliQuestGetInfo(tag.challengeCode, &info))
            return;
        const QuestAbandonState state = QuestAbandonStateOf(tag, info.flags, MissionCliGetMap());
        if (!state.enabled) {
            LogMsg(2, "Quest log: abandoning challenge %u is not possible here: the confirmation is ignored",
                   tag.challengeCode);
            return;
        }
        CharCliQuestAbandon(tag.challengeCode);
    }

    // The list heading, the list in the top 40% (at least 80 high), the
    // details heading with the button on its right, the details below.
    void Layout(float width, float height) {
        // Negative widths are raised to 0 before measuring, so a very narrow window does no harm
        // to the calls below.
        auto measure = [&](uint32_t child, float w) { return FrameMeasureSize(child, {w > 0 ? w : 0, MEASURE_HEIGHT}); };
        // Vertical positions grow upward, so top starts at the full height and moves down as each
        // part is placed. With a height of 460 and a heading of 20, the list's upper edge is at
        // 436.
        float     top = height;
        uint32_t  heading = Child(QUEST_LOG_CHILD_HEADING);
        FrameSize hs = measure(heading, width);
        top -= hs.height;
        FrameSetRect(heading, {0, top}, {width, hs.height});
        top -= GAP;
        uint32_t    list = Child(QUEST_LOG_CHILD_LIST);
        const float share = (top > 0 ? top : 0) * LIST_SHARE;
        float       listHeight = measure(list, width - 2 * LIST_INSET).height;
        // The list takes its wanted height up to its share, then at least the minimum. With 436
        // left the share is about 174, so a wish of 300 becomes 174 and one of 50 becomes 80. As
        // the minimum is applied last, it wins over the share in a low window.
        listHeight = listHeight < share ? listHeight : share;
        listHeight = listHeight > LIST_MIN ? listHeight : LIST_MIN;
        top -= listHeight;
        FrameSetRect(list, {LIST_INSET, top}, {width - 2 * LIST_INSET > 0 ? width - 2 * LIST_INSET : 0, listHeight});
        top -= GAP;
        uint32_t  button = Child(QUEST_LOG_CHILD_ABANDON);
        // A hidden button keeps the size 0, so the details heading may use the full width.
        FrameSize bs = {0, 0};
        if (FrameIsShown(button)) {
            bs = measure(button, width);
            bs.width = bs.width > BUTTON_MIN ? bs.width : BUTTON_MIN;
            FrameSetRect(button, {width - bs.width, top - bs.height}, bs);
        }
        uint32_t  second = Child(QUEST_LOG_CHILD_DETAILS_HEADING);
        FrameSize ds = measure(second, width - bs.width);
        FrameSetRect(second, {0, top - ds.height}, ds);
        // The row is as high as the taller of heading and button. In a low window top may fall
        // below 0, which the last line raises to 0 for the details.
        top -= (ds.height > bs.height ? ds.height : bs.height) + DETAILS_GAP;
        FrameSetRect(Child(QUEST_LOG_CHILD_DETAILS), {0, 0}, {width, top > 0 ? top : 0});
    }
};

}  // namespace

uint32_t QuestLogProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CQuestLog>(hdr, param, result);
}
uint32_t QuestAbandonDlgProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CQuestAbandonDlg>(hdr, param, result);
}
