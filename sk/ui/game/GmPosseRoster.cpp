// The posse roster: the player's character and own heroes as agent dolls,
// the rest of the eight places as empty dolls, and the one selection that
// all rosters share.
#include "sk/ui/game/GmPosseRoster.h"
#include "base/rtl/Log.h"
#include "sk/char/CharCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/GmAgentDoll.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>

namespace {

constexpr uint32_t STYLE_AGENT_DOLL = 0x7300, STYLE_PLACEHOLDER = 0x3300;
constexpr uint32_t COLOR_AGENT = 0xFF100060, COLOR_SELECTED = 0xFFF0D050, COLOR_EMPTY = 0xFF000000;
// Each doll takes its width from the left of the remaining space, which sets the dolls side by
// side in sibling order.
constexpr uint32_t PLACE_DOLL = FRAME_PLACE_CONSUME_H | FRAME_PLACE_TOP | FRAME_PLACE_LEFT;
constexpr float    DOLL_WIDTH_MAX = 45.0f, DOLL_ASPECT = 1.5f;

// The selection common to every roster and the rosters alive; the
// selection is dropped with the last roster.
struct {
    // Each roster also keeps its own copy in m_selected. Select compares the two to decide whether
    // the other rosters still have to be told.
    uint32_t selected = 0;
    uint32_t instances = 0;
} s_posse;

const uint32_t s_messages[] = {UI_MSG_PARTY_JOINED, UI_MSG_PARTY_HERO_ADDED, UI_MSG_PARTY_HERO_REMOVED,
                               UI_MSG_POSSE_SELECTION_CHANGED};

// Ids from 1 to 0xFFFFFF fit between the two child codes. Agent 37 gets code 0x1000025, well clear
// of the placeholder codes 0..7; a larger id would run past the end of the range.
bool ValidAgent(uint32_t agent) { return agent && agent < GM_POSSE_CHILD_DOLL_TERM - GM_POSSE_CHILD_DOLL_FIRST; }

void Background(uint32_t doll, uint32_t color, uint32_t flag) {
    uint32_t record[2] = {color, flag};
    FrameSendMsg(doll, AGENT_DOLL_MSG_BACKGROUND, record, nullptr);
}

// The own hero of a party entry: in the own party (0) and owned by the player.
bool OwnHero(uint32_t party, uint32_t owner) { return party == 0 && owner == MissionCliGetPlayerId(); }

// Builds its row from the party data, then keeps it up to date from party messages. The frame's
// children are the only list of dolls: an agent is found by its child code, and counts are taken
// by walking the children. A selection goes through Select, which updates this roster, then the
// shared value, then the other rosters by broadcast.
class Roster : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        // The first roster starts from the controlled agent; later ones take over the selection
        // already in force.
        if (s_posse.instances++ == 0)
            s_posse.selected = CharCliAgentGetControlled();
        // Set before Rebuild, because AddDoll highlights the doll whose agent equals m_selected.
        m_selected = s_posse.selected;
        Rebuild();
        for (uint32_t msg : s_messages)
            FrameRegisterMsg(m_frameId, msg);
    }
    void OnDestroy() override {
        // The test for zero keeps the unsigned count from wrapping round.
        if (s_posse.instances && --s_posse.instances == 0)
            s_posse.selected = 0;
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        // Placeholders have codes below the first agent doll, so clicks on them end here.
        if (!n || n->childCode < GM_POSSE_CHILD_DOLL_FIRST || n->childCode >= GM_POSSE_CHILD_DOLL_TERM)
            return;
        // Subtracting the first code gives the agent id back: 0x1000025 becomes 37.
        if (n->notifyId == AGENT_DOLL_NOTIFY_MOUSE_DOWN && n->data == 0)
            Select(n->childCode - GM_POSSE_CHILD_DOLL_FIRST);
        else if (n->notifyId == AGENT_DOLL_NOTIFY_MOUSE_FOCUS)
            FrameSendMsg(n->childId, AGENT_DOLL_MSG_ART_1, (void*)n->data, nullptr);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        Roster* self = static_cast<Roster*>(ctl);
        switch (hdr->msgId) {
        case GM_POSSE_MSG_GET_AGENT:
            if (result)
                *(uint32_t*)result = self->m_selected;
            break;
        case GM_POSSE_MSG_SELECT: self->Select((uint32_t)(uintptr_t)param); break;
        case UI_MSG_PARTY_JOINED: self->Rebuild(); break;
        case UI_MSG_PARTY_HERO_ADDED: self->OnHeroAdded((const PartyCliHeroAddedMsg*)param); break;
        case UI_MSG_PARTY_HERO_REMOVED: self->OnHeroRemoved((const uint32_t*)param); break;
        // The message carries no agent; the shared value is read instead. The roster that sent it
        // already has that value, so its own Select returns at once.
        case UI_MSG_POSSE_SELECTION_CHANGED: self->Select(s_posse.selected); break;
        default: return false;
        }
        *answer = 1;
        return true;
    }

protected:
    void Arrange(float width, float height, FrameSize* wanted) override {
        // Counts placeholders too, so the width is shared among all the dolls in the row.
        uint32_t  n = DollCount();
        FrameSize doll = GmPosseRosterDollSize(n, width);
        if (wanted) {
            *wanted = FrameSize{n * doll.width, doll.height};
            return;
        }
        FrameRect margins = {0.0f, 0.0f, width, height};
        // Sibling order is the order on screen, which is why Placeholders moves the empty dolls to
        // the end.
        for (uint32_t child = FrameGetRelative(m_frameId, FRAME_REL_FIRST_CHILD, 0); child;
             child = FrameGetRelative(m_frameId, FRAME_REL_NEXT_SIBLING, child)) {
            FrameMarginsParams p = {FRAME_MARGINS_FIXED_WIDTH | FRAME_MARGINS_FIXED_HEIGHT, doll.width, doll.height,
                                    0, 0, 0, 0};
            FramePlaceInMargins(child, PLACE_DOLL, &margins, &p);
        }
    }

private:
    uint32_t DollCount() const {
        uint32_t n = 0;
        for (uint32_t child = FrameGetRelative(m_frameId, FRAME_REL_FIRST_CHILD, 0); child;
             child = FrameGetRelative(m_frameId, FRAME_REL_NEXT_SIBLING, child))
            ++n;
        return n;
    }
    uint32_t AgentDollCount() const {
        uint32_t n = 0;
        for (uint32_t child = FrameGetRelative(m_frameId, FRAME_REL_FIRST_CHILD, 0); child;
             child = FrameGetRelative(m_frameId, FRAME_REL_NEXT_SIBLING, child))
            if (FrameGetChildCode(child) >= GM_POSSE_CHILD_DOLL_FIRST)
                ++n;
        return n;
    }
    // Gives 0 both for an id that cannot have a doll and for an agent without one, so callers need
    // a single test.
    uint32_t Doll(uint32_t agent) const {
        return ValidAgent(agent) ? FrameGetChild(m_frameId, GM_POSSE_CHILD_DOLL_FIRST + agent) : 0;
    }

    void Rebuild() {
        for (uint32_t child = FrameGetRelative(m_frameId, FRAME_REL_FIRST_CHILD, 0); child;) {
            // The next sibling must be read before the child is destroyed, as the walk could not
            // go on from a destroyed frame.
            uint32_t next = FrameGetRelative(m_frameId, FRAME_REL_NEXT_SIBLING, child);
            if (FrameGetChildCode(child) >= GM_POSSE_CHILD_DOLL_FIRST)
                FrameDestroy(child);
            child = next;
        }
        // The player is added before the heroes, and placeholders are filled in only once the
        // agent dolls are known.
        uint32_t player = CharCliPlayerGetAgent(MissionCliGetPlayerId());
        AddDoll(player);
        uint32_t party = PartyCliGetPartyId();
        uint32_t heroes = PartyCliGetHeroCount(party);
        // Bounded by the table size as well as by the reported count, and an empty entry is
        // skipped.
        for (uint32_t i = 0; i < heroes && i < PARTY_CLI_MAX_HEROES; ++i) {
            const PartyCliHero* hero = PartyCliGetHero(party, i);
            if (hero && hero->owner == MissionCliGetPlayerId())
                AddDoll(hero->agent);
        }
        // When the selected agent has no doll after the rebuild, the selection falls back to the
        // player's character, and through Select in the other rosters too.
        if (!Doll(m_selected))
            Select(player);
        Placeholders();
    }

    void AddDoll(uint32_t agent) {
        if (!ValidAgent(agent)) {
            // Id 0 just means there is no agent and is passed over quietly; only a real id too
            // large for a child code is logged.
            if (agent)
                LogMsg(2, "Posse roster: agent %u cannot have a doll", agent);
            return;
        }
        uint32_t code = GM_POSSE_CHILD_DOLL_FIRST + agent;
        // An agent has at most one doll, so a hero reported as added after a rebuild already
        // included it changes nothing.
        if (FrameGetChild(m_frameId, code))
            return;
        uint32_t doll = FrameCreate(m_frameId, STYLE_AGENT_DOLL, code, GmAgentDollProc, nullptr, nullptr);
        if (!doll)
            return;
        uint32_t view[3] = {0, 0, 14}, preset[2] = {3, 1};
        FrameSendMsg(doll, AGENT_DOLL_MSG_SET_AGENT, (void*)(uintptr_t)agent, nullptr);
        FrameSendMsg(doll, AGENT_DOLL_MSG_VIEW, view, nullptr);
        FrameSendMsg(doll, AGENT_DOLL_MSG_PRESET, preset, nullptr);
        // The normal background must come before the highlight, which sets the same background
        // again and would otherwise be overwritten.
        Background(doll, COLOR_AGENT, 1);
        if (agent == m_selected)
            Highlight(doll, true);
    }

    static void Highlight(uint32_t doll, bool on) {
        Background(doll, on ? COLOR_SELECTED : COLOR_AGENT, 0);
        FrameSendMsg(doll, AGENT_DOLL_MSG_ART_2, (void*)(uintptr_t)(on ? 1 : 0), nullptr);
    }

    // Keeps eight dolls in the row: the placeholders needed, each put last.
    void Placeholders() {
        uint32_t agents = AgentDollCount();
        // With three agents n is 5: codes 0..4 are kept or created and codes 5..7 destroyed. When
        // a fourth agent joins, n is 4 and code 4 goes as well. With eight or more agents no
        // placeholder stays.
        uint32_t n = agents >= GM_POSSE_DOLLS ? 0 : GM_POSSE_DOLLS - agents;
        for (uint32_t code = 0; code < GM_POSSE_DOLLS; ++code) {
            uint32_t doll = FrameGetChild(m_frameId, code);
            if (n == 0) {
                if (doll)
                    FrameDestroy(doll);
                continue;
            }
            if (!doll) {
                doll = FrameCreate(m_frameId, STYLE_PLACEHOLDER, code, GmAgentDollProc, nullptr, nullptr);
                uint32_t view[3] = {0, 0, 14};
                FrameSendMsg(doll, AGENT_DOLL_MSG_VIEW, view, nullptr);
                Background(doll, COLOR_EMPTY, 1);
            }
            // Existing placeholders are moved too, since an agent doll created later would
            // otherwise stand behind them.
            FrameSetSiblingOrder(doll, 1, 0);
            --n;
        }
        // The wanted size depends on the number of dolls, which may just have changed.
        FrameInvalidateSize(m_frameId);
    }

    void Select(uint32_t agent) {
        // Ends the round of broadcasts: a roster that already has this agent does nothing, so a
        // selection cannot echo between rosters.
        if (agent == m_selected)
            return;
        uint32_t old = m_selected;
        // Changed before the parent is notified, so a parent that asks for the selected agent in
        // reply gets the new one.
        m_selected = agent;
        if (old) {
            FrameNotifyParent(m_frameId, GM_POSSE_NOTIFY_SELECTED, agent, 0);
            if (uint32_t doll = Doll(old))
                Highlight(doll, false);
        }
        if (uint32_t doll = Doll(agent))
            Highlight(doll, true);
        if (agent != s_posse.selected) {
            // Has to be written before the broadcast, because the receivers read it. They then
            // find it equal to their agent and do not broadcast again.
            s_posse.selected = agent;
            FrameBroadcastMsg(UI_MSG_POSSE_SELECTION_CHANGED, nullptr, nullptr);
        }
    }

    void OnHeroAdded(const PartyCliHeroAddedMsg* msg) {
        if (!msg || !msg->entry)
            return;
        const PartyCliHero* hero = (const PartyCliHero*)msg->entry;
        // Heroes of other players, or of another party, get no doll here.
        if (!OwnHero(msg->party, hero->owner))
            return;
        AddDoll(hero->agent);
        Placeholders();
    }

    // {party, hero agent, owner}; an agent without a doll is logged.
    void OnHeroRemoved(const uint32_t* words) {
        if (!words || !OwnHero(words[0], words[2]))
            return;
        uint32_t doll = Doll(words[1]);
        if (!doll) {
            LogMsg(2, "Posse roster: no doll for the removed hero agent %u", words[1]);
            return;
        }
        // The selection moves to the controlled agent while the old doll still exists, so no
        // roster is left with a removed hero selected.
        if (words[1] == m_selected)
            Select(CharCliAgentGetControlled());
        FrameDestroy(doll);
        // Fills the freed place with an empty doll.
        Placeholders();
    }

    uint32_t m_selected = 0;
};

}  // namespace

FrameSize GmPosseRosterDollSize(uint32_t dolls, float width) {
    // Guards the division below. For eight dolls a width of 200 gives 25 by 37.5, while 400 would
    // give 50 each and is held to 45 by 67.5.
    if (dolls == 0)
        return FrameSize{0.0f, 0.0f};
    float d = std::min(DOLL_WIDTH_MAX, std::max(0.0f, width) / (float)dolls);
    return FrameSize{d, DOLL_ASPECT * d};
}

uint32_t GmPosseRosterProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Roster>(hdr, param, result);
}
