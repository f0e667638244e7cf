// The party button.
#include "sk/ui/game/party/PtButton.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/mission/MissionCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

// Runs one button whose kind, 0 to 3, arrives in the create parameter and decides its label, when
// it shows and what a click does. GetBase picks the label from the parameter, then OnCreate stores
// the kind, sets the first state and registers for the party messages that ClassMsg turns into
// refreshes. The remove kind holds a copy of the roster's selection, on which both its enabling
// and its action depend. Mouse clicks and PT_BUTTON_MSG_CLICK meet in Click.
constexpr uint32_t LABELS[PT_BUTTON_TYPES] = {1209, 1212, 79358, 57810};
constexpr uint32_t BUTTON_STYLES = 0x20000, BUTTON_FLAGS = 3;
constexpr uint32_t ALL_HEROES = 38;

class CPtButton : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlBtnProc; }
    static void      GetBase(FrameGetBaseMsg* base) {
        // The label lookup below is bounded: a type of 5 would take LABELS[0], text 1209, and
        // OnCreate then asserts on the same value.
        const uint32_t type = (uint32_t)(uintptr_t)base->createParam;
        *base->styles |= BUTTON_STYLES;
        *base->baseFlags = BUTTON_FLAGS;
        *base->baseCreateParam = TextEncodeId(LABELS[type < PT_BUTTON_TYPES ? type : 0]);
    }

    void OnCreate(void* record) override {
        m_type = (uint32_t)(uintptr_t)CreateParam(record);
        ASSERT(m_type < PT_BUTTON_TYPES && "m_type < PARTY_BUTTON_TYPES");
        // Each update returns at once for a button of another kind, so both can be called without
        // a test here.
        UpdateRemove();
        UpdateLeave();
        for (uint32_t id : {UI_MSG_PARTY_HENCHMAN_ADDED, UI_MSG_PARTY_HENCHMAN_REMOVED, UI_MSG_PARTY_HERO_ADDED,
                            UI_MSG_PARTY_HERO_REMOVED, UI_MSG_PARTY_LEADER_CHANGED, UI_MSG_PARTY_PLAYER_ADDED,
                            UI_MSG_PARTY_PLAYER_REMOVED, UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED})
            FrameRegisterMsg(m_frameId, id);
    }
    void OnNotifySelf(const FrameNotifyMsg* n, uint32_t* handled) override {
        if (!n || n->notifyId != CTLBTN_NOTIFY_CLICKED)
            return;
        Click(true);
        if (handled)
            *handled = 1;
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CPtButton* self = static_cast<CPtButton*>(ctl);
        *answer = 0;
        switch (hdr->msgId) {
        case PT_BUTTON_MSG_SELECTION:
            // The record is copied, so the button keeps no pointer into the sender's data. A null
            // parameter gives an inactive selection, which disables the remove button.
            self->m_selection = param ? *(const PtSelection*)param : PtSelection{};
            self->UpdateRemove();
            return true;
        case PT_BUTTON_MSG_CLICK: self->Click(true); return true;
        case UI_MSG_PARTY_LEADER_CHANGED: self->UpdateRemove(); return true;
        case UI_MSG_PARTY_MEMBERSHIP_LOCK_CHANGED:
            self->UpdateLeave();
            self->UpdateRemove();
            return true;
        default:
            // The registered added and removed messages have no case of their own; they arrive
            // here because they can change the member count.
            if (hdr->msgId < FRAME_MSG_UI)
                return false;
            self->UpdateLeave();
            return true;
        }
    }

private:
    void Shown(bool shown) {
        FrameShow(m_frameId, shown ? 1 : 0);
        FrameNotifyParent(m_frameId, PT_BUTTON_NOTIFY_SHOWN, shown ? 1 : 0, 0);
    }
    void UpdateRemove() {
        if (m_type != PT_BUTTON_REMOVE)
            return;
        const bool locked = PartyCliIsMembershipLocked();
        Shown(!locked);
        // The lock alone decides whether the button is visible, the selection whether it is
        // enabled.
        FrameEnable(m_frameId, PtButtonCanRemove(m_selection, MissionCliGetPlayerId(), PartyCliIsLeader(), locked));
    }
    void UpdateLeave() {
        if (m_type != PT_BUTTON_LEAVE)
            return;
        // Extra members do not count: 3 members with 1 extra give 2 and show the button, 2 with 1
        // extra give 1 and hide it.
        Shown(PtButtonCanLeave(PtUtilGetMemberCount(0) - PartyCliGetExtraCount(0), PartyCliIsMembershipLocked()));
    }

    void Click(bool notify) {
        if (notify)
            FrameNotifyParent(m_frameId, PT_BUTTON_NOTIFY_CLICK, 0, 0);
        switch (m_type) {
        case PT_BUTTON_REMOVE: Remove(); break;
        case PT_BUTTON_LEAVE:
            // The heroes are sent away only when PartyCliLeave reports success.
            if (PartyCliLeave())
                CharCliHeroKick(ALL_HEROES);
            break;
        case PT_BUTTON_SPARE: FrameBroadcastMsg(UI_MSG_PARTY_BUTTON_2, nullptr, nullptr); break;
        default: FrameBroadcastMsg(UI_MSG_TOGGLE_PARTY_SEARCH, nullptr, nullptr); break;
        }
    }

    void Remove() {
        if (!m_selection.active)
            return;
        switch (m_selection.memberType) {
        case MEMBER_TYPE_HENCHMAN: PartyCliKickHenchman(m_selection.id); break;
        case MEMBER_TYPE_HERO: {
            uint32_t player = 0, agent = 0;
            PtUtilSplitHeroKey(m_selection.id, &player, &agent);
            // The key holds an agent but the kick takes a hero number, hence the lookup. A hero of
            // another player is logged and left alone.
            const CharClient::HeroActive* hero = CharCliAgentGetHero(agent);
            if (player != MissionCliGetPlayerId() || !hero)
                LogMsg(2, "Party window: hero agent %u of player %u is not one of the player's heroes", agent, player);
            else
                CharCliHeroKick(hero->hero);
            break;
        }
        case MEMBER_TYPE_INVITE_OUT: PartyCliCancelInvite(m_selection.id); break;
        case MEMBER_TYPE_PLAYER: PartyCliKickPlayer(m_selection.id); break;
        default: break;
        }
        // The selection is spent after one request, so a further click does nothing until the
        // roster sends a new one.
        m_selection = {};
        UpdateRemove();
    }

    uint32_t    m_type = 0;
    PtSelection m_selection = {};
};

}  // namespace

uint32_t PtButtonProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtButton>(hdr, param, result);
}

bool PtButtonCanRemove(const PtSelection& s, uint32_t localPlayer, bool leader, bool locked) {
    if (locked || !s.active)
        return false;
    // For a hero, ownership decides and leadership is not asked: a plain member can remove an own
    // hero, and a leader cannot remove somebody else's.
    if (s.memberType == MEMBER_TYPE_HERO) {
        uint32_t player = 0;
        PtUtilSplitHeroKey(s.id, &player, nullptr);
        return player == localPlayer;
    }
    // The leader's own entry is excluded; going away oneself is the leave button's job.
    if (s.memberType == MEMBER_TYPE_PLAYER)
        return s.id != localPlayer && leader;
    return leader;
}

bool PtButtonCanLeave(uint32_t members, bool locked) { return members >= 2 && !locked; }
