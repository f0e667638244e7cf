// The invitation panel: the parties that invite the player's party, with
// Accept and Decline for the leader.
#include "sk/ui/game/party/PtButton.h"
#include "base/os/Err.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/party/PtRoster.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>

namespace {

// Hosts a roster limited to incoming invitations inside a view, with two buttons under it. The
// panel stores no selection of its own: it asks the roster, through the view, each time it needs
// one. Selection notices and leader changes lead to UpdateButtons, which sets the buttons' state
// and has the panel measured again, and Arrange then gives hidden buttons no room. A click passes
// the selected party's id to the party client and disables both buttons.
constexpr uint32_t VIEW_STYLES = 0x20200, BUTTON_STYLES = 0x20300;
constexpr uint32_t TEXT_ACCEPT = 1219, TEXT_DECLINE = 1220;
constexpr float    BUTTON_MIN_WIDTH = 100, MEASURE_HEIGHT = 10000;

class CPtJoin : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        const CtlViewChild page = {ROSTER_STYLE_INCOMING_INVITES_ONLY, PtRosterProc, nullptr};
        FrameCreate(m_frameId, VIEW_STYLES, PT_JOIN_CHILD_VIEW, UiCtlViewProc, &page, L"Invites");
        FrameCreate(m_frameId, BUTTON_STYLES, PT_JOIN_CHILD_ACCEPT, UiCtlBtnProc, TextEncodeId(TEXT_ACCEPT),
                    L"BtnAccept");
        FrameCreate(m_frameId, BUTTON_STYLES, PT_JOIN_CHILD_DECLINE, UiCtlBtnProc, TextEncodeId(TEXT_DECLINE),
                    L"BtnDecline");
        // Catches up with a selection the roster made during its creation, when UpdateButtons
        // returned early for want of the Decline button.
        UpdateButtons();
        FrameRegisterMsg(m_frameId, UI_MSG_PARTY_LEADER_CHANGED);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        switch (n->childCode) {
        case PT_JOIN_CHILD_VIEW:
            if (n->notifyId == PT_ROSTER_NOTIFY_MEMBERS)
                FrameNotifyParent(m_frameId, PT_JOIN_NOTIFY_MEMBERS, n->param, 0);
            else if (n->notifyId == PT_ROSTER_NOTIFY_SELECTION)
                UpdateButtons();
            return;
        case PT_JOIN_CHILD_ACCEPT:
        case PT_JOIN_CHILD_DECLINE: {
            if (n->notifyId != CTLBTN_NOTIFY_CLICKED)
                return;
            // Read at the moment of the click. With 0 neither call is made, yet both buttons are
            // still disabled below.
            const uint32_t party = SelectedParty();
            if (party && n->childCode == PT_JOIN_CHILD_ACCEPT)
                PartyCliAcceptInvite(party);
            else if (party)
                PartyCliDeclineInvite(party);
            // Disabled until the next UpdateButtons, on a selection notice or a leader change, so
            // a second click cannot answer the same invitation again.
            FrameEnable(Child(PT_JOIN_CHILD_ACCEPT), 0);
            FrameEnable(Child(PT_JOIN_CHILD_DECLINE), 0);
            return;
        }
        default: return;
        }
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        if (hdr->msgId != UI_MSG_PARTY_LEADER_CHANGED)
            return false;
        static_cast<CPtJoin*>(ctl)->UpdateButtons();
        *answer = 0;
        return true;
    }

protected:
    // From the bottom: Decline, Accept above it, each centred on a row of
    // its own; the invitations fill the rest above.
    void Arrange(float width, float height, FrameSize* wanted) override {
        // Bottom first, since y grows upward. With width 200 and both buttons measured at 60 x 24,
        // the widths are raised to 100 and rows becomes 48: Decline goes to (50, 0), Accept to
        // (50, 24), and the view starts at y 48.
        const uint32_t buttons[2] = {Child(PT_JOIN_CHILD_DECLINE), Child(PT_JOIN_CHILD_ACCEPT)};
        FrameSize      sizes[2] = {};
        float          rows = 0;
        for (uint32_t i = 0; i < 2; ++i) {
            if (!FrameIsShown(buttons[i]))
                continue;
            sizes[i] = FrameMeasureSize(buttons[i], {width, MEASURE_HEIGHT});
            sizes[i].width = std::max(sizes[i].width, BUTTON_MIN_WIDTH);
            rows += sizes[i].height;
        }
        const uint32_t view = Child(PT_JOIN_CHILD_VIEW);
        if (wanted) {
            *wanted = {width, rows + FrameMeasureSize(view, {width, MEASURE_HEIGHT}).height};
            return;
        }
        float y = 0;
        for (uint32_t i = 0; i < 2; ++i) {
            // A height still 0 from the initialiser marks a button the first loop skipped as
            // hidden.
            if (!sizes[i].height)
                continue;
            FrameSetRect(buttons[i], {(width - sizes[i].width) / 2, y}, sizes[i]);
            y += sizes[i].height;
        }
        FrameSetRect(view, {0, y}, {width, std::max(0.0f, height - y)});
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // The incoming invitation the roster has selected; 0 without one.
    uint32_t SelectedParty() const {
        PtSelection s = {};
        FrameSendMsg(Child(PT_JOIN_CHILD_VIEW), PT_ROSTER_MSG_GET_SELECTION, nullptr, &s);
        // s starts zeroed, so a query that nobody fills in reads as no selection.
        if (!s.active)
            return 0;
        ASSERT(s.memberType == MEMBER_TYPE_INVITE_IN && "selection.memberType == MEMBER_TYPE_INVITE_IN");
        ASSERT(s.id && "selection.partyId");
        return s.memberType == MEMBER_TYPE_INVITE_IN ? s.id : 0;
    }

    void UpdateButtons() {
        if (!Child(PT_JOIN_CHILD_DECLINE))
            return;   // the roster selects its first invitation while the panel is being made
        const bool leader = PartyCliIsLeader(), selected = SelectedParty() != 0;
        for (uint32_t code : {PT_JOIN_CHILD_ACCEPT, PT_JOIN_CHILD_DECLINE}) {
            // A member who is not the leader sees no buttons; a leader without a selection sees
            // them greyed.
            FrameShow(Child(code), leader ? 1 : 0);
            FrameEnable(Child(code), leader && selected ? 1 : 0);
        }
        // Showing or hiding a button changes the rows Arrange reserves, so the old size no longer
        // holds.
        FrameInvalidateSize(m_frameId);
    }
};

}  // namespace

uint32_t PtJoinProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtJoin>(hdr, param, result);
}
