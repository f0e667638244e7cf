// The formation panel of an outpost: the enter button that starts the
// mission, queues for a battle or reports the party ready; the invite panel
// (the own party's roster, the invite button and the name box); the
// buttons that remove the selected member and leave the party; the party
// search button; the mode toggle while the second mode may be chosen; the
// invitation panel under its group header; and the message boxes of a battle error and of a party
// below the mission's minimum size.
#include "sk/ui/game/party/PtFrame.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Time.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlView.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/controls/UiCtlMission.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/api/GmMissionChoice.h"
#include "sk/ui/game/party/PtButton.h"
#include "sk/ui/game/party/PtPanels.h"
#include "sk/ui/game/party/PtRoster.h"
#include "sk/ui/game/party/PtUtil.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <cmath>

namespace {


constexpr uint32_t ENTER_STYLES = 0x20300, CHILD_STYLES = 0x300;
constexpr uint32_t HEADER_STYLES = 0x2300;
constexpr uint32_t VIEW_STYLES = 0x20300, INVITE_BUTTON_STYLES = 0x20100, NAME_STYLES = 0x92E000;
// Class messages that CPtFormation::ClassMsg answers. The first writes a uint32_t and the second a
// float through the result pointer; the other two only change the flags behind the enter button.
constexpr uint32_t MSG_PLACEMENT = PT_FRAME_MSG_PLACEMENT, MSG_EXTRA_HEIGHT = 71, MSG_MISSION_CHOSEN = 72,
                   MSG_MISSIONS_OPEN = 73;
// Sent to the parent frame: NOTIFY_CHOOSE carries a pointer to m_request, NOTIFY_LAYOUT follows a
// change of the invitation panel's visibility, and NOTIFY_SIZE asks for a new layout because a
// child's wanted size may have changed.
constexpr uint32_t NOTIFY_CHOOSE = 6, NOTIFY_LAYOUT = 7, NOTIFY_SIZE = 8;
// These numbers overlap with the NOTIFY_ values above. That works because they come from the
// invite panel and CPtFormation::OnNotify looks at the child code before it looks at the number.
constexpr uint32_t INVITE_NOTIFY_SELECTION = 6, INVITE_NOTIFY_SIZE = 7;
constexpr uint32_t PLACEMENT_FORM = 2, PLACEMENT_SOLO = 3, PLACEMENT_JOIN = 4;
// Two separate reasons to disable the enter button: FLAG_WAITING covers the time of the mission
// choice, FLAG_REQUEST the time after a request has been sent. Either one alone is enough, so
// clearing one need not enable the button.
constexpr uint32_t FLAG_WAITING = 0x1, FLAG_REQUEST = 0x2;
// The second flag overrides the first; see PtFormationAsksSmallParty.
constexpr uint32_t MISSION_FLAG_SMALL_PARTY = 0x100, MISSION_FLAG_NO_SMALL_CHECK = 0x80000;
constexpr uint32_t MISSION_FLAG_READY = 0x100000, MISSION_FLAG_ALT_LABEL = 0x40000;
constexpr uint32_t TEXT_SMALL_PARTY = 1223, TEXT_NO_NAME = 704, TEXT_INVITE = 68602;
constexpr uint32_t START_MENU_PARTY_SEARCH = 14;
constexpr uint32_t BATTLE_ERROR_KIND_QUIET = 8;
// One less than PARTY_CLI_NAME_CHARS, so that the buffer in Invite, which adds one for the
// terminator, comes to exactly PARTY_CLI_NAME_CHARS characters.
constexpr uint32_t INVITE_INTERVAL_MS = 1000, INVITE_NAME_CHARS = PARTY_CLI_NAME_CHARS - 1;
// MEASURE_HEIGHT is offered as the available height when only the width should limit a child; the
// height that comes back is then the one its content wants.
constexpr float    MEASURE_HEIGHT = 10000, INVITE_GAP = 2;

// The vertical gap between the formation panel's parts. It follows the frame's font, so the
// spacing grows with the text.
float HalfFont(uint32_t frame) { return FrameGetFontHeight(frame) / 2; }

// The current mission's client data word (0 without a row).
uint32_t MissionWord(uint32_t column) {
    // The 0 for a missing row decides what callers do: as a maximum it makes every "count <
    // maximum" false, so CanInvite refuses outside region type 4, and as a minimum it keeps the
    // small party question from being asked.
    const uint32_t* row = PtUtilGetMissionRow();
    return row ? row[column] : 0;
}

// --- Invite panel ----------------------------------------------------------------

class CPtInvite : public CUiCtl {
public:
    // The roster is not a direct child: it is the page of a scrolling view, so its notifications
    // arrive in OnNotify under the view's child code.
    void OnCreate(void*) override {
        const CtlViewChild page = {CHILD_STYLES, PtRosterProc, nullptr};
        FrameCreate(m_frameId, VIEW_STYLES, PT_INVITE_CHILD_VIEW, UiCtlViewProc, &page, L"Roster");
        FrameCreate(m_frameId, INVITE_BUTTON_STYLES, PT_INVITE_CHILD_BUTTON, UiCtlBtnProc, TextEncodeId(TEXT_INVITE),
                    L"BtnInvite");
        uint32_t name = FrameCreate(m_frameId, NAME_STYLES, PT_INVITE_CHILD_NAME, UiCtlEditFieldProc, nullptr, L"EditName");
        CtlEditSetMaxChars(name, INVITE_NAME_CHARS);
        // This list has to match the cases in ClassMsg: a message handled there but not registered
        // here would not be delivered to this frame.
        for (uint32_t msg : {UI_MSG_AGENT_SELECTION_CHANGED, UI_MSG_PARTY_HENCHMAN_ADDED, UI_MSG_PARTY_HENCHMAN_REMOVED,
                             UI_MSG_PARTY_HERO_ADDED, UI_MSG_PARTY_HERO_REMOVED, UI_MSG_PARTY_PLAYER_ADDED,
                             UI_MSG_PARTY_PLAYER_REMOVED, UI_MSG_PARTY_LEADER_CHANGED,
                             UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED})
            FrameRegisterMsg(m_frameId, msg);
        // Comes last because SetTarget ends in Update, which shows, enables and fills the button
        // and the name box created above.
        SetTarget(AvGetTargetAgent());
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == PT_INVITE_CHILD_VIEW)
            OnRoster(n);
        else if (n->childCode == PT_INVITE_CHILD_BUTTON && n->notifyId == CTLBTN_NOTIFY_CLICKED)
            Invite();
        else if (n->childCode == PT_INVITE_CHILD_NAME)
            OnName(n);
    }
    // Returns true for a message it has handled and false to leave it to the base handling. The
    // answer is set to 0 in both cases.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CPtInvite*      self = static_cast<CPtInvite*>(ctl);
        const uint32_t* words = (const uint32_t*)param;
        *answer = 0;
        switch (hdr->msgId) {
        // The message may come without a parameter; the current target is then read directly.
        case UI_MSG_AGENT_SELECTION_CHANGED: self->SetTarget(words ? words[0] : AvGetTargetAgent()); return true;
        case UI_MSG_PARTY_LEADER_CHANGED:
        case UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED: self->Update(); return true;
        case UI_MSG_PARTY_HENCHMAN_ADDED:
        case UI_MSG_PARTY_HENCHMAN_REMOVED:
        case UI_MSG_PARTY_HERO_ADDED:
        case UI_MSG_PARTY_HERO_REMOVED:
        case UI_MSG_PARTY_PLAYER_ADDED:
        case UI_MSG_PARTY_PLAYER_REMOVED: self->OnMember(hdr->msgId, words); return true;
        default: return false;
        }
    }
    // The button in the bottom-left corner with the name box right of it
    // on one row, the roster above them.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float width = size->contentWidth, height = size->contentHeight;
        const uint32_t button = Child(PT_INVITE_CHILD_BUTTON), name = Child(PT_INVITE_CHILD_NAME);
        float row = 0;
        // Without the button there is no bottom row: row stays 0 and the roster gets the full
        // height.
        if (PtUtilIsShown(button)) {
            // The name box is shown with the button (PtInviteUpdate).
            FrameSize b = FrameMeasureSize(button, {width, MEASURE_HEIGHT});
            // The name box is measured with the width the button leaves over. The lower bound of 0
            // covers a panel narrower than the button.
            FrameSize e = FrameMeasureSize(name, {std::max(0.0f, width - b.width), MEASURE_HEIGHT});
            // Both controls get the taller of the two heights, so their edges line up.
            row = std::max(b.height, e.height);
            FrameSetRect(button, {0, 0}, {b.width, row});
            FrameSetRect(name, {b.width, 0}, {std::max(0.0f, width - b.width), row});
        }
        // The gap exists only together with the row: a row of 24 starts the roster at 26, no row
        // starts it at 0.
        const float top = row ? row + INVITE_GAP : 0;
        FrameSetRect(Child(PT_INVITE_CHILD_VIEW), {0, top}, {width, std::max(0.0f, height - top)});
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        // The roster view is asked for its full height at this width. The button and the name box
        // share one row, so below only the taller of them counts, not their sum.
        FrameSize view = FrameMeasureSize(Child(PT_INVITE_CHILD_VIEW), {m->width, MEASURE_HEIGHT});
        float row = 0;
        for (uint32_t code : {PT_INVITE_CHILD_BUTTON, PT_INVITE_CHILD_NAME})
            if (PtUtilIsShown(Child(code)))
                row = std::max(row, FrameMeasureSize(Child(code), {m->width, MEASURE_HEIGHT}).height);
        *m->wanted = {m->width, view.height + INVITE_GAP + row};
        // Tells the sender that the wanted size has been filled in; the early return above leaves
        // the message unanswered.
        Answer(1);
    }

    uint32_t TargetKind() const { return m_kind; }

private:
    // Says how to read m_target: as an agent id, as a player id, or, with TARGET_NONE, not at all
    // (it is 0 then).
    enum : uint32_t { TARGET_NONE = 0, TARGET_AGENT = 1, TARGET_PLAYER = 2 };

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void OnRoster(const FrameNotifyMsg* n) {
        if (n->notifyId == PT_ROSTER_NOTIFY_SELECTION && n->param) {
            // Copied into a member first, so that the pointer passed upward refers to this panel's
            // own storage and not to the roster's parameter. The formation panel hands the same
            // pointer on to the remove button.
            m_selection = *(const PtSelection*)n->param;
            FrameNotifyParent(m_frameId, INVITE_NOTIFY_SELECTION, (uintptr_t)&m_selection, 0);
        } else if (n->notifyId == PT_ROSTER_NOTIFY_MEMBERS) {
            FrameNotifyParent(m_frameId, INVITE_NOTIFY_SIZE, 0, 0);
        } else if (n->notifyId == CTL_VIEW_NOTIFY_PAGE_SIZE) {
            // A new page size alone is no reason to lay out the parent again. The roster is asked
            // whether its members have changed, and since the variable starts at 0, an unanswered
            // message counts as no change.
            uint32_t changed = 0;
            FrameSendMsg(n->childId, PT_ROSTER_MSG_TAKE_CHANGED, nullptr, &changed);
            if (changed)
                FrameNotifyParent(m_frameId, INVITE_NOTIFY_SIZE, 0, 0);
        }
    }

    void OnName(const FrameNotifyMsg* n) {
        switch (n->notifyId) {
        // Typed text is enough to invite without a target, so the button's enabled state depends
        // on every edit.
        case CTLEDIT_NOTIFY_CHANGED: UpdateButton(); return;
        case CTLEDIT_NOTIFY_ENTER:
            // Enter goes through the button instead of calling Invite directly, so the conditions
            // in UpdateButton hold for the keyboard as well. The focus is given up whether or not
            // the button could be clicked.
            if (PtUtilIsEnabled(Child(PT_INVITE_CHILD_BUTTON)))
                CtlBtnClick(Child(PT_INVITE_CHILD_BUTTON));
            FrameSetKeyFocus(0);
            return;
        case CTLEDIT_NOTIFY_ESCAPE:
        case CTLEDIT_NOTIFY_TAB: FrameSetKeyFocus(0); return;
        default: return;
        }
    }

    // A membership message names an agent: when it is the current target,
    // whether it may be invited has changed.
    void OnMember(uint32_t msg, const uint32_t* words) {
        // Only party 0 matters here, the id under which this panel also asks for its own member
        // counts. Changes in other parties are ignored.
        if (!words || words[0] != 0)
            return;
        uint32_t agent = 0;
        const uint32_t* entry = (const uint32_t*)(uintptr_t)0;
        switch (msg) {
        // The added messages carry a pointer to the new entry, whose first word is an agent for
        // henchmen and heroes but a player id for players. The removed messages carry the id
        // itself in words[1]. Player ids are turned into agents so that one comparison with the
        // target serves all six messages.
        case UI_MSG_PARTY_HENCHMAN_ADDED:
        case UI_MSG_PARTY_HERO_ADDED:
            entry = ((const PartyCliEntryMsg*)words)->entry;
            agent = entry ? entry[0] : 0;
            break;
        case UI_MSG_PARTY_PLAYER_ADDED:
            entry = ((const PartyCliEntryMsg*)words)->entry;
            agent = entry ? CharCliPlayerGetAgent(entry[0]) : 0;
            break;
        case UI_MSG_PARTY_PLAYER_REMOVED: agent = CharCliPlayerGetAgent(words[1]); break;
        default: agent = words[1]; break;
        }
        // SetTarget runs the invitable test again and then updates. For any other agent, or for 0
        // when there was no entry, Update is still needed because the member count may have
        // reached or left the limit in CanInvite.
        if (agent && agent == AvGetTargetAgent())
            SetTarget(agent);
        else
            Update();
        // A member more or less changes the roster's height, so both the wanted size and the
        // placement of the children are out of date.
        FrameInvalidateSize(m_frameId);
        FrameInvalidatePosition(m_frameId);
    }

    void SetTarget(uint32_t agent) {
        // Reset first, so that no agent, or one that may not be invited, leaves no trace of the
        // previous target.
        m_kind = TARGET_NONE;
        m_target = 0;
        uint32_t player = 0;
        if (agent && PtUtilIsInvitable(agent, &player)) {
            // A player id is preferred to the agent id. If agent 57 belongs to player 3, the
            // target becomes TARGET_PLAYER with 3; if PtUtilIsInvitable reports no player for it,
            // the target is TARGET_AGENT with 57.
            m_kind = player ? TARGET_PLAYER : TARGET_AGENT;
            m_target = player ? player : agent;
        }
        Update();
    }

    // Whether the party may grow at all, regardless of whom to invite; UpdateButton adds that
    // second condition. Being the leader of an unlocked party is required in every region.
    bool CanInvite() const {
        if (!PartyCliIsLeader() || PartyCliIsMembershipLocked())
            return false;
        // Region type 4 skips the size limits. Elsewhere there must be room among all members and
        // also among the players: with a maximum of 8 members, 7 pass and 8 do not, and a party
        // with free places is still refused once its player limit is reached.
        return PtUtilGetRegionType() == 4 ||
               (PtUtilGetMemberCount(0) < MissionWord(MISSION_CLIENT_DATA_MAX_PARTY) &&
                PartyCliGetPlayerCount(0) < MissionWord(MISSION_CLIENT_DATA_MAX_PLAYERS));
    }

    // Visibility follows the right to invite, the enabled state also needs somebody to invite. A
    // leader with an empty name box and no target therefore sees a disabled button.
    void UpdateButton() {
        const uint32_t button = Child(PT_INVITE_CHILD_BUTTON);
        const bool     can = CanInvite();
        FrameShow(button, can);
        FrameEnable(button, can && (CtlEditGetTextLength(Child(PT_INVITE_CHILD_NAME)) > 0 || m_kind != TARGET_NONE));
    }

    void Update() {
        UpdateButton();
        const uint32_t name = Child(PT_INVITE_CHILD_NAME);
        // Same condition as for the button. OnSize relies on this: it tests only the button and
        // then places both.
        FrameShow(name, CanInvite());
        CodedString hint = nullptr;
        // The hint names whom a click invites while the box is empty. Without a target the hint is
        // null.
        if (m_kind == TARGET_AGENT) {
            hint = CharCliAgentGetName(m_target);
        } else if (m_kind == TARGET_PLAYER) {
            hint = CharCliPlayerGetName(m_target);
            // A player's name can be missing or empty; a fixed text then stands in, so that the
            // target still shows in the box.
            if (!hint || !hint[0])
                hint = TextEncodeId(TEXT_NO_NAME);
        }
        CtlEditSetHint(name, hint);
    }

    // At most one invitation a second: a typed name first, else the target.
    void Invite() {
        const uint32_t now = TimeGetMs();
        // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFF00
        // to 0x100 it is 512, still within the interval. m_invited lets the first invitation
        // through even when the counter itself is below 1000, since m_lastInvite starts at 0.
        if (m_invited && now - m_lastInvite < INVITE_INTERVAL_MS)
            return;
        m_invited = true;
        m_lastInvite = now;
        const uint32_t name = Child(PT_INVITE_CHILD_NAME);
        if (CtlEditGetTextLength(name) > 0) {
            // One character more than the edit box accepts, for the terminator.
            wchar_t text[INVITE_NAME_CHARS + 1] = {};
            CtlEditGetText(name, INVITE_NAME_CHARS + 1, text);
            PartyCliInviteByName(text);
        } else if (m_kind == TARGET_AGENT) {
            PartyCliInviteAgent(m_target);
        } else if (m_kind == TARGET_PLAYER) {
            PartyCliInvitePlayer(m_target);
        }
    }

    bool        m_invited = false;
    uint32_t    m_lastInvite = 0;
    PtSelection m_selection = {};
    uint32_t    m_kind = TARGET_NONE;
    uint32_t    m_target = 0;
};

// --- Formation panel ---------------------------------------------------------------

class CPtFormation : public CUiCtl {
public:
    // Builds three independent groups, each under its own condition: the enter button, the search
    // button and the parts for forming a party. Any of them may be absent, so later code looks a
    // child up by its code and treats 0 as not there.
    void OnCreate(void*) override {
        if (PtUtilHasEnterButton()) {
            FrameCreate(m_frameId, ENTER_STYLES, PT_FORMATION_CHILD_ENTER, UiCtlBtnProc, nullptr, L"BtnEnter");
            // The membership lock is registered here as well as in the list at the end, because
            // the enter button depends on it even when the party cannot be formed and the function
            // returns before that list.
            for (uint32_t msg : {UI_MSG_PARTY_QUEUE_CHANGED, UI_MSG_PARTY_ERROR, UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED,
                                 UI_MSG_PARTY_BATTLE_ERROR, UI_MSG_PARTY_READY_REQUEST,
                                 UI_MSG_MISSION_STATUS_BUTTON_FIRST})
                FrameRegisterMsg(m_frameId, msg);
            UpdateEnterButton();
        }
        if (GmApiIsStartMenuItemAvailable(START_MENU_PARTY_SEARCH)) {
            FrameCreate(m_frameId, CHILD_STYLES, PT_FORMATION_CHILD_SEARCH, PtButtonProc,
                        (const void*)(uintptr_t)PT_BUTTON_SEARCH, L"BtnSearch");
            UpdateSearchButton();
        }
        // Everything below exists only where a party can be formed. MSG_PLACEMENT and
        // UpdateModeToggle test the same condition.
        if (!PtUtilCanFormParty())
            return;
        uint32_t invite = FrameCreate(m_frameId, CHILD_STYLES, PT_FORMATION_CHILD_INVITE, PtInviteProc, nullptr,
                                      L"Invite");
        FrameSubclass(invite, UiCtlBorderProc, 0);
        FrameCreate(m_frameId, CHILD_STYLES, PT_FORMATION_CHILD_REMOVE, PtButtonProc,
                    (const void*)(uintptr_t)PT_BUTTON_REMOVE, L"BtnRemove");
        FrameCreate(m_frameId, CHILD_STYLES, PT_FORMATION_CHILD_LEAVE, PtButtonProc,
                    (const void*)(uintptr_t)PT_BUTTON_LEAVE, L"BtnLeave");
        // The invitations, shown while there are any (the panel tells).
        uint32_t join = FrameCreate(m_frameId, CHILD_STYLES, PT_FORMATION_CHILD_JOIN, PtJoinProc, nullptr, L"Join");
        FrameSubclass(join, UiCtlBorderProc, 0);
        // The panel can report its members while FrameCreate is still running, when ShowJoin may
        // not find the child yet and only stores the state. Applying m_joinShown here makes up for
        // that, and the header below gets the same treatment.
        FrameShow(join, m_joinShown ? 1 : 0);
        // The invitations' header carries no name of its own: the rule sets
        // them apart from the own party above.
        uint32_t header = FrameCreate(m_frameId, HEADER_STYLES, PT_FORMATION_CHILD_HEADER, UiCtlGroupHeaderProc,
                                      nullptr, L"JoinHeader");
        FrameShow(header, m_joinShown ? 1 : 0);
        // Creates the toggle at once if the second mode is already available; later changes arrive
        // through the messages registered next.
        UpdateModeToggle();
        for (uint32_t msg : {UI_MSG_ALT_MODE_AVAILABLE_CHANGED, UI_MSG_PARTY_MODE_CHANGED, UI_MSG_PARTY_LEADER_CHANGED,
                             UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED})
            FrameRegisterMsg(m_frameId, msg);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        switch (n->childCode) {
        case PT_FORMATION_CHILD_ENTER:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                OnEnterClicked();
            return;
        case PT_FORMATION_CHILD_REMOVE:
        case PT_FORMATION_CHILD_LEAVE:
        case PT_FORMATION_CHILD_SEARCH:
            // A button that appears or disappears adds or removes a whole row, so the parent has
            // to measure again.
            if (n->notifyId == PT_BUTTON_NOTIFY_SHOWN)
                FrameNotifyParent(m_frameId, NOTIFY_SIZE, 0, 0);
            return;
        case PT_FORMATION_CHILD_INVITE:
            // Last step of the selection's way from a roster entry through the invite panel to the
            // remove button, which thereby learns whom it would remove.
            if (n->notifyId == INVITE_NOTIFY_SELECTION)
                FrameSendMsg(Child(PT_FORMATION_CHILD_REMOVE), PT_BUTTON_MSG_SELECTION, (void*)n->param, nullptr);
            else if (n->notifyId == INVITE_NOTIFY_SIZE)
                FrameNotifyParent(m_frameId, NOTIFY_SIZE, 0, 0);
            return;
        case PT_FORMATION_CHILD_JOIN:
            if (n->notifyId == PT_JOIN_NOTIFY_MEMBERS)
                ShowJoin(n->param != 0);
            return;
        case PT_FORMATION_CHILD_ERROR_BOX:
            // Only button 6 of the box continues; any other just closes the matter. Enter hands
            // its argument to PartyCliStartMission alone, so the 0 here and the 1 for the small
            // party box differ only when the action is PT_ENTER_START.
            if (n->notifyId == DLG_MSG_NOTIFY_BUTTON6)
                Enter(0);
            return;
        case PT_FORMATION_CHILD_SMALL_BOX:
            if (n->notifyId == DLG_MSG_NOTIFY_BUTTON6)
                Enter(1);
            return;
        default: return;
        }
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CPtFormation* self = static_cast<CPtFormation*>(ctl);
        *answer = 0;
        switch (hdr->msgId) {
        case MSG_PLACEMENT:
            // The parent learns from this which arrangement to use. The answer depends on
            // m_joinShown, which is why ShowJoin sends NOTIFY_LAYOUT when that changes.
            if (result)
                *(uint32_t*)result = !PtUtilCanFormParty() ? PLACEMENT_SOLO
                                     : self->m_joinShown   ? PLACEMENT_JOIN
                                                           : PLACEMENT_FORM;
            *answer = 1;
            return true;
        case MSG_EXTRA_HEIGHT:
            if (result) {
                // The height the invite panel reports for an empty size, or 0 when the panel was
                // not created.
                uint32_t invite = self->Child(PT_FORMATION_CHILD_INVITE);
                *(float*)result = invite ? FrameMeasureSize(invite, {0, 0}).height : 0;
            }
            *answer = 1;
            return true;
        case MSG_MISSION_CHOSEN: self->OnMissionChosen((const GmMissionChoice*)param); return true;
        case MSG_MISSIONS_OPEN:
            // A null parameter counts as closed, the same as a word of 0, and clears the flag.
            self->SetFlag(FLAG_WAITING, param && *(const uint32_t*)param);
            self->UpdateEnterButton();
            return true;
        default: return self->OnUiMsg(hdr->msgId, param);
        }
    }

    // From the top (y points up): g, then the mode toggle at the left. From
    // the bottom: g, the invitation panel, g and its header across the
    // width; then the shown buttons, each centred on a row of its own,
    // stacked upward (search, enter, leave, remove); the invite panel fills
    // what remains between.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float width = size->contentWidth, height = size->contentHeight, g = HalfFont(m_frameId);
        // The upper limit for the invite panel, lowered only by a shown mode toggle. With a height
        // of 300, a gap of 6 and a toggle 20 high, it becomes 274.
        float       top = height;
        if (uint32_t mode = Child(PT_FORMATION_CHILD_MODE); mode && PtUtilIsShown(mode)) {
            FrameSize s = FrameMeasureSize(mode, {width, MEASURE_HEIGHT});
            s.width = std::min(s.width, width);
            top = std::max(0.0f, height - g - s.height);
            FrameSetRect(mode, {0, top}, s);
        }
        // The lower edge moves up from 0. Continuing the example, an invitation panel 40 high lies
        // at 6 to 46 and its header, 10 high, at 52 to 62. Search (20), enter (24 with a gap
        // before it), leave (20) and remove (20) bring y to 152, and the invite panel gets the 122
        // from there to 274.
        float y = 0;
        if (uint32_t join = Child(PT_FORMATION_CHILD_JOIN); join && PtUtilIsShown(join)) {
            y += g;
            const FrameSize s = FrameMeasureSize(join, {width, MEASURE_HEIGHT});
            FrameSetRect(join, {0, y}, {width, s.height});
            y += s.height;
            if (uint32_t header = Child(PT_FORMATION_CHILD_HEADER); header && PtUtilIsShown(header)) {
                y += g;
                const FrameSize h = FrameMeasureSize(header, {width, MEASURE_HEIGHT});
                FrameSetRect(header, {0, y}, {width, h.height});
                y += h.height;
            }
        }
        // The order of this list is the order on screen from bottom to top. Hidden and absent
        // buttons take no space.
        for (uint32_t code : {PT_FORMATION_CHILD_SEARCH, PT_FORMATION_CHILD_ENTER, PT_FORMATION_CHILD_LEAVE,
                              PT_FORMATION_CHILD_REMOVE}) {
            const uint32_t child = Child(code);
            if (!child || !PtUtilIsShown(child))
                continue;
            if (code == PT_FORMATION_CHILD_ENTER)
                y += g;
            FrameSize s = FrameMeasureSize(child, {width, MEASURE_HEIGHT});
            s.width = std::min(s.width, width);
            // Rounded down so that the button starts on a whole unit: 100 in a width of 201 starts
            // at 50, not 50.5.
            FrameSetRect(child, {std::floor((width - s.width) / 2), y}, s);
            y += s.height;
        }
        // When the other parts need more than the panel's height, the invite panel shrinks to 0
        // instead of getting a negative height.
        if (uint32_t invite = Child(PT_FORMATION_CHILD_INVITE))
            FrameSetRect(invite, {0, y}, {width, std::max(0.0f, top - y)});
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        float total = 0;
        // A sum, so the order is free, but the gaps have to match OnSize: one each for the enter
        // button, the toggle, the header and the invitation panel. A child that gets or loses a
        // gap there needs the same change here, or the wanted height no longer fits the layout.
        for (uint32_t code : {PT_FORMATION_CHILD_ENTER, PT_FORMATION_CHILD_INVITE, PT_FORMATION_CHILD_SEARCH,
                              PT_FORMATION_CHILD_REMOVE, PT_FORMATION_CHILD_LEAVE, PT_FORMATION_CHILD_MODE,
                              PT_FORMATION_CHILD_HEADER, PT_FORMATION_CHILD_JOIN}) {
            const uint32_t child = Child(code);
            if (!child || !PtUtilIsShown(child))
                continue;
            total += FrameMeasureSize(child, {m->width, MEASURE_HEIGHT}).height;
            if (code == PT_FORMATION_CHILD_ENTER || code == PT_FORMATION_CHILD_MODE ||
                code == PT_FORMATION_CHILD_HEADER || code == PT_FORMATION_CHILD_JOIN)
                total += HalfFont(m_frameId);
        }
        *m->wanted = {m->width, total};
        Answer(1);
    }

    uint32_t Flags() const { return m_flags; }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    // Changes the bits only. The button does not follow by itself, so callers call
    // UpdateEnterButton afterwards.
    void     SetFlag(uint32_t flag, bool set) { m_flags = set ? m_flags | flag : m_flags & ~flag; }
    // The invitation panel's turn (it says so while it is being made, too).
    void ShowJoin(bool shown) {
        // Repeated reports of the same state end here and cause no new layout.
        if (shown == m_joinShown)
            return;
        // Stored before the child is looked up, so a report that arrives during the panel's
        // creation is kept for OnCreate.
        m_joinShown = shown;
        if (uint32_t join = Child(PT_FORMATION_CHILD_JOIN)) {
            FrameShow(join, shown ? 1 : 0);
            if (uint32_t header = Child(PT_FORMATION_CHILD_HEADER))
                FrameShow(header, shown ? 1 : 0);
            FrameInvalidateSize(m_frameId);
            // Sent as a layout change and not just a size change, because the answer to
            // MSG_PLACEMENT switches between PLACEMENT_FORM and PLACEMENT_JOIN.
            FrameNotifyParent(m_frameId, NOTIFY_LAYOUT, 0, 0);
        }
    }

    bool OnUiMsg(uint32_t msg, void* param) {
        const uint32_t* words = (const uint32_t*)param;
        switch (msg) {
        case UI_MSG_PARTY_QUEUE_CHANGED: {
            // Completes what OnJoinByKey began: the party was not queued then, so the key waited
            // for this message. It is cleared before use so that one key leads to one join and a
            // later queue change does not repeat it.
            const uint32_t key = m_pendingKey;
            m_pendingKey = 0;
            if (key)
                PartyCliJoinBattleByKey(key);
            else if (words && words[0])
                FrameBroadcastMsg(UI_MSG_PARTY_BATTLE_SHOW, (void*)(uintptr_t)1, nullptr);
            return true;
        }
        case UI_MSG_PARTY_ERROR:
            SetFlag(FLAG_REQUEST, false);
            // The queue request behind a waiting key may be what failed. Dropping the key keeps a
            // later, unrelated queue change from joining that battle.
            m_pendingKey = 0;
            UpdateEnterButton();
            return true;
        case UI_MSG_ALT_MODE_AVAILABLE_CHANGED:
        case UI_MSG_PARTY_MODE_CHANGED: UpdateModeToggle(); return true;
        case UI_MSG_PARTY_LEADER_CHANGED:
            UpdateEnterButton();
            UpdateModeToggle();
            return true;
        case UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED:
            // A change of the lock ends the wait for a request. The three controls updated below
            // all depend on the lock.
            SetFlag(FLAG_REQUEST, false);
            UpdateEnterButton();
            UpdateSearchButton();
            UpdateModeToggle();
            return true;
        case UI_MSG_PARTY_READY_REQUEST: OnReadyRequest((const PartyCliReadyRequest*)param); return true;
        case UI_MSG_PARTY_BATTLE_ERROR: OnBattleError((const PartyCliBattleErrorMsg*)param); return true;
        case UI_MSG_MISSION_STATUS_BUTTON_FIRST: OnJoinByKey(words ? words[0] : 0); return true;
        default: return false;
        }
    }

    void UpdateEnterButton() {
        const uint32_t button = Child(PT_FORMATION_CHILD_ENTER);
        // Messages that lead here are also registered for the party-forming parts, so this can run
        // in a panel without an enter button.
        if (!button)
            return;
        const bool shown = PartyCliIsLeader() && !PartyCliIsMembershipLocked();
        FrameShow(button, shown);
        // Hiding and disabling are separate: the leader of an unlocked party still sees the button
        // while a choice or request is pending but cannot press it again.
        FrameEnable(button, !(m_flags & (FLAG_WAITING | FLAG_REQUEST)));
        // The label matters only while the button is visible, and it is set again each time the
        // button is updated.
        if (shown)
            CtlBtnSetCodedText(button, TextEncodeId(PtFormationEnterLabel(PtUtilGetMissionFlags(), PtUtilGetRegionType(),
                                                                          PtUtilIsBattleOutpost())));
        FrameInvalidateSize(m_frameId);
    }

    // The toggle lives while the second mode may be chosen; the leader of
    // an unlocked party uses it.
    void UpdateModeToggle() {
        if (!PtUtilCanFormParty())
            return;
        uint32_t toggle = Child(PT_FORMATION_CHILD_MODE);
        if (!CharCliHasAltMode()) {
            // When the second mode is no longer available the toggle is destroyed, not hidden, so
            // its presence as a child tells whether it exists. The parent is notified only if
            // there really was one to remove.
            if (toggle) {
                FrameDestroy(toggle);
                FrameInvalidateSize(m_frameId);
                FrameNotifyParent(m_frameId, NOTIFY_SIZE, 0, 0);
            }
            return;
        }
        if (!toggle) {
            toggle = FrameCreate(m_frameId, CHILD_STYLES, PT_FORMATION_CHILD_MODE, PtModeToggleProc, nullptr, L"Mode");
            FrameInvalidateSize(m_frameId);
            FrameNotifyParent(m_frameId, NOTIFY_SIZE, 0, 0);
        }
        // Reached by a new toggle and by an existing one, so both get the current enabled state
        // and are told to read the mode again.
        FrameEnable(toggle, PartyCliIsLeader() && !PartyCliIsMembershipLocked());
        FrameSendMsg(toggle, PT_MODE_MSG_REFRESH, nullptr, nullptr);
    }

    void UpdateSearchButton() {
        if (uint32_t search = Child(PT_FORMATION_CHILD_SEARCH))
            FrameShow(search, !PartyCliIsMembershipLocked());
    }

    void OnEnterClicked() {
        const uint32_t flags = PtUtilGetMissionFlags(), members = PtUtilGetMemberCount(0);
        // The question does not block: the function returns with the box open, and its button 6
        // later reaches Enter(1) through OnNotify, the same call that is made directly when there
        // is nothing to ask.
        if (PtFormationAsksSmallParty(flags, members, MissionWord(MISSION_CLIENT_DATA_MIN_PARTY)))
            ShowMessage(PT_FORMATION_CHILD_SMALL_BOX,
                        TextEncode(TEXT_SMALL_PARTY,
                                   {TextParam(TEXT_PARAM_CODED1, TextEncodeId(MissionWord(MISSION_CLIENT_DATA_NAME_TEXT))),
                                    TextParam(TEXT_PARAM_NUM1, MissionWord(MISSION_CLIENT_DATA_MAX_PARTY)),
                                    TextParam(TEXT_PARAM_NUM1 + 1, members)}));
        else
            Enter(1);
    }

    void Enter(uint32_t flag) {
        // The action is worked out at this moment and not when the button was pressed. If a
        // message box was open in between, the current queue and pending start state decide.
        switch (PtFormationEnterAction(PtUtilIsBattleOutpost(), PartyCliIsQueued(), PtUtilGetMissionFlags(),
                                       PartyCliHasPendingStart())) {
        case PT_ENTER_LEAVE_QUEUE:
            // The flag is set before the call, here and in the cases below, so that a reply
            // handled during the call can clear it without being overwritten afterwards.
            SetFlag(FLAG_REQUEST, true);
            PartyCliLeaveQueue();
            break;
        case PT_ENTER_QUEUE:
            SetFlag(FLAG_REQUEST, true);
            PartyCliEnterQueue();
            break;
        case PT_ENTER_CONFIRM:
            SetFlag(FLAG_REQUEST, true);
            PartyCliConfirmStart();
            break;
        case PT_ENTER_START:
            SetFlag(FLAG_REQUEST, true);
            PartyCliStartMission(flag);
            break;
        // Reporting ready (PT_ENTER_READY) is followed by a mission choice, so it sets
        // FLAG_WAITING where the other actions set FLAG_REQUEST.
        default:
            SetFlag(FLAG_WAITING, true);
            PartyCliReady();
            break;
        }
        UpdateEnterButton();
    }

    // The server offers missions and foes: the game view opens the mission
    // choice with them.
    void OnReadyRequest(const PartyCliReadyRequest* ready) {
        // The request has been answered, but the choice is still to be made. One flag replaces the
        // other, so the button stays disabled throughout.
        SetFlag(FLAG_REQUEST, false);
        SetFlag(FLAG_WAITING, true);
        UpdateEnterButton();
        if (!ready)
            return;
        // The counts come with the message and are limited to the size of the member arrays, here
        // for the options and below for the missions.
        const uint32_t options = std::min(ready->optionCount, PARTY_CLI_READY_MISSIONS);
        for (uint32_t i = 0; i < options; ++i)
            m_options[i] = {ready->options[i].value, ready->options[i].nameText, ready->options[i].descriptionText};
        std::copy(ready->missions, ready->missions + PARTY_CLI_READY_MISSIONS, m_missions);
        // The request points into m_missions and m_options. All three are members, so they remain
        // in place after this function returns, until the next ready request overwrites them.
        m_request = {m_missions, std::min(ready->missionCount, PARTY_CLI_READY_MISSIONS), m_options, options};
        FrameNotifyParent(m_frameId, NOTIFY_CHOOSE, (uintptr_t)&m_request, 0);
    }

    void OnMissionChosen(const GmMissionChoice* choice) {
        SetFlag(FLAG_WAITING, false);
        // No choice, or a mission number outside the range, ends the wait without sending
        // anything, and the button becomes usable again.
        if (!choice || choice->mission >= PARTY_CLI_MISSIONS) {
            LogMsg(2, "Party formation: a mission choice without a mission: nothing sent");
            UpdateEnterButton();
            return;
        }
        // With the choice made, the wait passes from FLAG_WAITING to FLAG_REQUEST before the
        // button is updated, so it is not enabled in between.
        SetFlag(FLAG_REQUEST, true);
        PartyCliRequestMission(choice->mission, choice->option);
        UpdateEnterButton();
    }

    void OnBattleError(const PartyCliBattleErrorMsg* error) {
        SetFlag(FLAG_REQUEST, false);
        UpdateEnterButton();
        // The button is released above for everybody, but only the leader gets the box, whose
        // button 6 tries to enter again. Errors of the quiet kind show nothing.
        if (!error || !PartyCliIsLeader() || error->kind == BATTLE_ERROR_KIND_QUIET)
            return;
        if (!error->text || !error->text[0]) {
            LogMsg(2, "Party formation: battle error %u without a text: not shown", error->code);
            return;
        }
        ShowMessage(PT_FORMATION_CHILD_ERROR_BOX, error->text);
    }

    void OnJoinByKey(uint32_t key) {
        // A party already in the queue can join at once. Otherwise the key is kept, and a click on
        // the enter button is simulated to get the party queued first; UI_MSG_PARTY_QUEUE_CHANGED
        // then uses the key.
        if (PartyCliIsQueued()) {
            PartyCliJoinBattleByKey(key);
            FrameBroadcastMsg(UI_MSG_PARTY_BATTLE_SHOW, nullptr, nullptr);
            return;
        }
        m_pendingKey = key;
        // The click takes the same path as the user's, including the small party question, and is
        // made only when the user could click too: shown, and with neither flag set.
        if (uint32_t button = Child(PT_FORMATION_CHILD_ENTER))
            if (PtUtilIsEnabled(button) && PtUtilIsShown(button))
                CtlBtnClick(button);
    }

    void ShowMessage(uint32_t code, CodedString text) { PtUtilShowQuestion(m_frameId, code, text); }

    uint32_t               m_flags = 0;
    // The battle key waiting for the queue; 0 means none, so a key of 0 is not remembered as a
    // request.
    uint32_t               m_pendingKey = 0;
    uint32_t               m_missions[PARTY_CLI_READY_MISSIONS] = {};
    GmFoeOption            m_options[PARTY_CLI_READY_MISSIONS] = {};
    GmMissionChoiceRequest m_request = {};
    bool     m_joinShown = false;
};

}  // namespace

// The tests are ordered by priority. The ready flag wins over everything, so flags of 0x140000
// give 1214 and not the alternative label 31436. Region types 15 and 4 count only in a battle
// outpost; elsewhere they fall through to the last line.
uint32_t PtFormationEnterLabel(uint32_t missionFlags, uint32_t regionType, bool battleOutpost) {
    if (missionFlags & MISSION_FLAG_READY)
        return 1214;
    if (battleOutpost && regionType == 15)
        return 61768;
    if (battleOutpost && regionType == 4)
        return 61767;
    if (regionType == 9)
        return 36701;
    return (missionFlags & MISSION_FLAG_ALT_LABEL) ? 31436 : 31437;
}

// A battle outpost only toggles the queue and looks at neither the mission flags nor a pending
// start. Elsewhere a pending start is confirmed in either case; without one the ready flag chooses
// between reporting ready and starting the mission directly.
uint32_t PtFormationEnterAction(bool battleOutpost, bool queued, uint32_t missionFlags, bool pendingStart) {
    if (battleOutpost)
        return queued ? PT_ENTER_LEAVE_QUEUE : PT_ENTER_QUEUE;
    if (!(missionFlags & MISSION_FLAG_READY))
        return pendingStart ? PT_ENTER_CONFIRM : PT_ENTER_START;
    return pendingStart ? PT_ENTER_CONFIRM : PT_ENTER_READY;
}

bool PtFormationAsksSmallParty(uint32_t missionFlags, uint32_t members, uint32_t minimum) {
    // Masking both flags and comparing with one tests two things at once: the check is wanted and
    // not switched off. With a minimum of 4 and 3 members, flags of 0x100 ask and 0x80100 do not;
    // with 4 members nothing is asked, since the minimum itself is enough.
    return (missionFlags & (MISSION_FLAG_SMALL_PARTY | MISSION_FLAG_NO_SMALL_CHECK)) == MISSION_FLAG_SMALL_PARTY &&
           members < minimum;
}

uint32_t PtFormationGetFlags(uint32_t frameId) {
    // A frame in which no CPtFormation is found reads as 0, the same as a panel with nothing
    // pending.
    const CPtFormation* formation = UiCtlFind<CPtFormation>(frameId);
    return formation ? formation->Flags() : 0;
}

uint32_t PtFormationProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtFormation>(hdr, param, result);
}

uint32_t PtInviteProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtInvite>(hdr, param, result);
}
