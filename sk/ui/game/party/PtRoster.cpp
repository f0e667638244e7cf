// The party roster: its lists, counts, selection and layout.
#include "sk/ui/game/party/PtRoster.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/mission/MissionCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/game/party/PtEntries.h"
#include "sk/ui/game/party/PtMinions.h"
#include "sk/ui/msg/UiMsg.h"

#include <vector>

namespace {

// Keeps the lists of one party's members and invitations in step with the party client. Fill
// creates the lists that the styles and the map call for, adds what already exists and registers
// for changes, which reach the Add and Remove methods through OnUiMsg. Added and Removed keep the
// counts, the changed flag and the parent's empty or filled notice. Clicks come from the entries
// through their list to OnItem, and SetSelection then informs the old entry, the new entry and the
// parent. A selected item must still be in its list while the selection moves away from it.
constexpr uint32_t LIST_STYLES = 0x300, HEADER_STYLES = 0x2300, NAME_STYLES = 0x2300;
constexpr uint32_t TEXT_AGENTS = 56559, TEXT_PETS = 51862;
constexpr uint32_t MOUSE_DISPATCH = 0x11;
// The list children have the codes 0 to 5, so a code below this is a list and loops may run over
// the codes directly.
constexpr uint32_t LISTS = 6;
// The inset is the name's total side margin: 8 leaves 4 at the left and 4 at the right.
constexpr float    NAME_INSET = 8, NAME_GAP = 2, MEASURE_HEIGHT = 10000;

void* Word(uint32_t value) { return (void*)(uintptr_t)value; }

// Asked once, in Fill: it decides whether the roster gets an invitation list at all.
bool InOutpost() { return MissionCliGetMap() == MISSION_MAP_OUTPOST; }

class CPtRoster : public CUiCtl {
public:
    void OnCreate(void* record) override {
        m_party = (uint32_t)(uintptr_t)CreateParam(record);
        Fill();
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        // A list's parameter is a pointer and is checked before use; a header's is the open state
        // itself, where 0 validly means closed.
        if (n->childCode < LISTS && n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && n->param)
            OnItem(n->childCode, *(const CtlFrameListNotify*)n->param);
        else if ((n->childCode == PT_ROSTER_CHILD_PETS_HEAD || n->childCode == PT_ROSTER_CHILD_AGENTS_HEAD) &&
                 n->notifyId == UICTLGROUPHEADER_NOTIFY_OPEN)
            OnHeader(n->childCode, n->param != 0);
    }
    void OnEnable(void* record) override {
        const bool enable = record != nullptr;   // the message carries the state itself
        SetMouse(m_frameId, enable);
        SetMouse(Child(PT_ROSTER_CHILD_NAME), enable);
        // Some of the six lists do not exist in a given roster; the helper ignores frame 0, so no
        // test is needed here.
        for (uint32_t code = 0; code < LISTS; ++code)
            PtRosterEnableList(Child(code), enable);
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (!m || !m->wanted)
            return;
        float height = 0;
        // The name and its gap count only when the name child exists, just as OnSize reserves room
        // for them.
        if (uint32_t name = Child(PT_ROSTER_CHILD_NAME))
            height += FrameMeasureSize(name, {m->width, MEASURE_HEIGHT}).height + NAME_GAP;
        height += PtUtilStackHeight(m_frameId, Order(), m->width);
        *m->wanted = {m->width, height};
        Answer(1);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float width = size->contentWidth;
        // Layout runs downward from the content height. At height 300 a name 20 high sits at 280,
        // and the lists start from 278 after the gap of 2.
        float       top = size->contentHeight;
        if (uint32_t name = Child(PT_ROSTER_CHILD_NAME)) {
            // A roster narrower than the inset gives the name width 0 instead of a negative one.
            const float w = width > NAME_INSET ? width - NAME_INSET : 0;
            FrameSize   s = FrameMeasureSize(name, {w, MEASURE_HEIGHT});
            FrameSetRect(name, {NAME_INSET / 2, top - s.height}, {w, s.height});
            top -= s.height + NAME_GAP;
        }
        PtUtilStack(m_frameId, Order(), width, top, 0);
        Answer(1);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CPtRoster* self = static_cast<CPtRoster*>(ctl);
        // The parent's two queries are answered first, with 1 as the answer to mark them as
        // served.
        if (PtRosterAnswer(hdr->msgId, self->m_selection, &self->m_changed, result)) {
            *answer = 1;
            return true;
        }
        // Lower ids are left to the base control. From here on a message counts as handled even
        // when OnUiMsg has no case for it.
        if (hdr->msgId < FRAME_MSG_UI)
            return false;
        self->OnUiMsg(hdr->msgId, param);
        *answer = 0;
        return true;
    }

    // The range test keeps a type from outside from reading past the array; such a type counts 0.
    uint32_t Count(uint32_t type) const { return type < MEMBER_TYPES ? m_count[type] : 0; }
    uint32_t Total() const { return m_totalCount; }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    bool     IncomingOnly() const { return FrameTestStyles(m_frameId, ROSTER_STYLE_INCOMING_INVITES_ONLY) != 0; }
    uint32_t ItemStyles() const { return FrameTestStyles(m_frameId, ROSTER_STYLE_ITEM_MASK); }

    // The children below the name, top to bottom: lists 0, 1, 2, header 8,
    // list 3, header 7, list 4, list 5.
    static const uint32_t (&Order())[8] {
        static const uint32_t order[8] = {PT_ROSTER_CHILD_PLAYERS,   PT_ROSTER_CHILD_HENCHMEN,
                                          PT_ROSTER_CHILD_INVITES_IN, PT_ROSTER_CHILD_PETS_HEAD,
                                          PT_ROSTER_CHILD_PETS,      PT_ROSTER_CHILD_AGENTS_HEAD,
                                          PT_ROSTER_CHILD_AGENTS,    PT_ROSTER_CHILD_INVITES_OUT};
        return order;
    }

    static void SetMouse(uint32_t frame, bool enable) {
        // Enabling sets the dispatch flags and clears none; disabling sets none and clears all of
        // them.
        if (frame)
            FrameSetMouseFlags(frame, enable ? MOUSE_DISPATCH : 0, enable ? 0 : 0xFFFFFFFF);
    }

    uint32_t CreateList(uint32_t code, uint32_t headerCode, uint32_t headerText) {
        uint32_t list = FrameCreate(m_frameId, LIST_STYLES, code, CtlFrameListProc, nullptr, nullptr);
        // Code 0 can stand for no header because it belongs to the player list.
        if (headerCode) {
            uint32_t header = FrameCreate(m_frameId, HEADER_STYLES, headerCode, UiCtlGroupHeaderProc,
                                          TextEncodeId(headerText), nullptr);
            // The header starts open but hidden; AddTeamAgent shows it when the list gets an item.
            FrameSendMsg(header, UICTLGROUPHEADER_MSG_SET_OPEN, Word(1), nullptr);
            FrameShow(header, 0);
        }
        return list;
    }

    void Fill() {
        // An incoming-only roster gets none of the member lists, and the early return further down
        // keeps it from registering for their messages.
        if (!IncomingOnly()) {
            CreateList(PT_ROSTER_CHILD_PLAYERS, 0, 0);
            CreateList(PT_ROSTER_CHILD_HENCHMEN, 0, 0);
            CreateList(PT_ROSTER_CHILD_PETS, PT_ROSTER_CHILD_PETS_HEAD, TEXT_PETS);
            CreateList(PT_ROSTER_CHILD_AGENTS, PT_ROSTER_CHILD_AGENTS_HEAD, TEXT_AGENTS);
        }
        if (FrameTestStyles(m_frameId, ROSTER_STYLE_SHOW_NAME)) {
            uint32_t name = FrameCreate(m_frameId, NAME_STYLES, PT_ROSTER_CHILD_NAME, CtlTextMlProc, nullptr, L"Name");
            // A party without a name keeps the empty text child, which still takes part in the
            // layout.
            if (CodedString text = PtUtilGetTeamPartyName(m_party))
                CtlTextMlSetCodedText(name, text);
            if (FrameTestStyles(m_frameId, ROSTER_STYLE_DIM_NAME))
                FrameSetOpacity(name, 0.7f);
        }
        if (InOutpost()) {
            std::vector<uint32_t> parties;
            if (IncomingOnly()) {
                CreateList(PT_ROSTER_CHILD_INVITES_IN, 0, 0);
                PartyCliEnumInvitesIn(&parties);
                for (uint32_t party : parties)
                    AddInviteIn(party);   // the first one is selected as it comes
                FrameRegisterMsg(m_frameId, UI_MSG_PARTY_INVITE_IN_ADDED);
            } else {
                CreateList(PT_ROSTER_CHILD_INVITES_OUT, 0, 0);
                PartyCliEnumInvitesOut(&parties);
                for (uint32_t party : parties)
                    AddInviteOut(party);
                FrameRegisterMsg(m_frameId, UI_MSG_PARTY_INVITE_OUT_ADDED);
            }
            // Registered in both modes although a roster holds one direction: the reason picks the
            // list, and RemoveItem does nothing when that list does not exist.
            FrameRegisterMsg(m_frameId, UI_MSG_PARTY_INVITE_REMOVED);
        }
        if (IncomingOnly())
            return;
        // Each record is built as the added message would carry it, with a pointer to the id, so
        // AddPlayer serves both. The loop stops at the first index without a player.
        for (uint32_t i = 0; const PartyCliPlayer* p = PartyCliGetPlayer(m_party, i); ++i)
            AddPlayer({m_party, &p->player});
        for (uint32_t i = 0; const PartyCliHenchman* h = PartyCliGetHenchman(m_party, i); ++i)
            AddHenchman({m_party, &h->agent});
        // A team agent's entry is already a pointer to its id, so it goes into the record
        // unchanged.
        for (uint32_t i = 0; const uint32_t* a = PartyCliGetTeamAgent(m_party, i); ++i)
            AddTeamAgent({m_party, a});
        // No hero messages are among these: heroes have no list of their own here, and a selected
        // hero is passed to its owner's player entry.
        for (uint32_t id : {UI_MSG_PARTY_HENCHMAN_ADDED, UI_MSG_PARTY_HENCHMAN_REMOVED, UI_MSG_PARTY_HENCHMEN_CLEARED,
                            UI_MSG_PARTY_PLAYER_ADDED, UI_MSG_PARTY_PLAYER_REMOVED, UI_MSG_PARTY_TEAM_AGENT_ADDED,
                            UI_MSG_PARTY_TEAM_AGENT_REMOVED})
            FrameRegisterMsg(m_frameId, id);
    }

    // --- Counting ---------------------------------------------------------------

    void Added(uint32_t type, uint32_t list, uint32_t code, FrameProc proc, const void* param, uint32_t styles) {
        uint32_t item = CtlFrameListAddItem(list, {styles, code, proc, param});
        // An item that arrives while the roster is disabled must start disabled too, since
        // OnEnable reached only the items present at that time.
        FrameEnable(item, FrameIsEnabled(m_frameId));
        m_changed = 1;
        // Pets and other team agents set the changed flag but are not counted, so a roster with
        // nothing else still reports a total of 0.
        if (type == MEMBER_TYPE_NONE)
            return;
        ++m_count[type];
        // The parent hears only of the step from empty to filled: 0 to 1 notifies, 1 to 2 does
        // not.
        if (++m_totalCount == 1)
            FrameNotifyParent(m_frameId, PT_ROSTER_NOTIFY_MEMBERS, 1, 0);
    }

    void Removed(uint32_t type, uint32_t count) {
        m_changed = 1;
        // Clearing an already empty list marks a change but must not send the empty notice again.
        if (!count)
            return;
        ASSERT(m_count[type] >= count && "m_count[memberType] >= count");
        ASSERT(m_totalCount >= count && "m_totalCount >= count");
        const uint32_t before = m_totalCount;
        m_count[type] -= count;
        m_totalCount -= count;
        // Removing as many as there were means the total has reached 0. Taking 3 of 3 notifies the
        // parent, taking 3 of 5 does not.
        if (count == before)
            FrameNotifyParent(m_frameId, PT_ROSTER_NOTIFY_MEMBERS, 0, 0);
    }

    bool Ours(uint32_t party) const { return party == m_party; }

    // --- Adding -----------------------------------------------------------------

    void AddPlayer(const PartyCliEntryMsg& msg) {
        ASSERT(msg.entry && "msg.member");
        if (!Ours(msg.party))
            return;
        uint32_t list = Child(PT_ROSTER_CHILD_PLAYERS);
        // Added does not look for duplicates itself, so a second item for the same player would
        // also raise the count twice.
        if (CtlFrameListGetItemFrameId(list, msg.entry[0])) {
            LogMsg(2, "Party window: player %u is listed already: not added again", msg.entry[0]);
            return;
        }
        Added(MEMBER_TYPE_PLAYER, list, msg.entry[0], PtPlayerProc, &msg, ItemStyles());
    }

    void AddHenchman(const PartyCliEntryMsg& msg) {
        if (!msg.entry || !Ours(msg.party))
            return;
        uint32_t list = Child(PT_ROSTER_CHILD_HENCHMEN);
        // Henchmen are keyed by agent id, which must be new to the list; a repeat asserts here,
        // where a repeated player is logged and skipped.
        ASSERT(!CtlFrameListGetItemFrameId(list, msg.entry[0]) &&
               "!CtlFrameListGetItemFrameId(listFrame, msg.henchman->agentId)");
        Added(MEMBER_TYPE_HENCHMAN, list, msg.entry[0], PtHenchmanProc, &msg, ItemStyles());
    }

    void AddInviteIn(uint32_t party) {
        ASSERT(party && "msg.partyId");
        uint32_t list = Child(PT_ROSTER_CHILD_INVITES_IN);
        ASSERT(list && "listFrame");
        // A party already listed is left as it is, so its entry and the count stay unchanged.
        if (!list || CtlFrameListGetItemFrameId(list, party))
            return;
        // The style makes the entry report itself as an incoming invitation, the same type that is
        // counted here.
        Added(MEMBER_TYPE_INVITE_IN, list, party, PtPartyEntryProc, Word(party), ROSTER_STYLE_INCOMING_INVITES_ONLY);
        // Runs after Added because the item must be in the list to be found. Only the step to one
        // invitation selects; later arrivals leave the selection alone.
        if (m_count[MEMBER_TYPE_INVITE_IN] == 1)
            SelectNextInvite();
    }

    void AddInviteOut(uint32_t party) {
        uint32_t list = Child(PT_ROSTER_CHILD_INVITES_OUT);
        if (!party || !list || CtlFrameListGetItemFrameId(list, party))
            return;
        // Without the incoming style the entry reports itself as an outgoing invitation.
        Added(MEMBER_TYPE_INVITE_OUT, list, party, PtPartyEntryProc, Word(party), 0);
    }

    void AddTeamAgent(const PartyCliEntryMsg& msg) {
        if (!msg.entry || !Ours(msg.party))
            return;
        const uint32_t                   agent = msg.entry[0];
        const CharClient::MonsterRecord* monster = CharCliDisplayGetMonster(agent);
        // An agent without a monster record has no flags: the marked-only style leaves it out,
        // otherwise it can still be listed.
        const uint32_t                   flags = monster ? monster->data.flags : 0;
        if (FrameTestStyles(m_frameId, ROSTER_STYLE_MARKED_AGENTS_ONLY) && !(flags & PT_MONSTER_FLAG_MARKED))
            return;
        uint32_t code = PT_ROSTER_CHILD_PETS, header = PT_ROSTER_CHILD_PETS_HEAD;
        // The pet test comes before the unlisted flags, so those flags hide an ordinary agent but
        // not a pet. The marked-only test above applies to both.
        if (!CharCliPetGetData(agent)) {
            if (flags & PT_MONSTER_FLAGS_UNLISTED)
                return;
            code = PT_ROSTER_CHILD_AGENTS, header = PT_ROSTER_CHILD_AGENTS_HEAD;
        }
        uint32_t list = Child(code);
        ASSERT(!CtlFrameListGetItemFrameId(list, agent) && "!CtlFrameListGetItemFrameId(listFrame, agentId)");
        Added(MEMBER_TYPE_NONE, list, agent, PtTeamAgentProc, &msg, ItemStyles());
        FrameShow(Child(header), 1);
    }

    // --- Removing ---------------------------------------------------------------

    void RemoveItem(uint32_t code, uint32_t id, uint32_t type) {
        uint32_t list = Child(code);
        if (!list || !CtlFrameListGetItemFrameId(list, id))
            return;
        // The selection moves before the item is deleted. SelectNextInvite looks for the
        // neighbours of the selected item, and the old entry is still sent its deselection; after
        // the delete both would fail.
        if (m_selection.memberType == type && m_selection.id == id)
            ClearSelection();
        CtlFrameListDeleteItem(list, id);
        Removed(type, 1);
    }

    void ClearHenchmen() {
        uint32_t list = Child(PT_ROSTER_CHILD_HENCHMEN);
        if (!list)
            return;
        if (m_selection.memberType == MEMBER_TYPE_HENCHMAN) {
            // The selected entry is about to go with the whole list, so it gets no deselection
            // message; the parent alone is told.
            m_selection = {};
            FrameNotifyParent(m_frameId, PT_ROSTER_NOTIFY_SELECTION, (uintptr_t)&m_selection, 0);
        }
        CtlFrameListClear(list);
        // The current count is passed by value, so it is safe from the subtraction inside: with 3
        // henchmen and 2 players the total goes from 5 to 2.
        Removed(MEMBER_TYPE_HENCHMAN, m_count[MEMBER_TYPE_HENCHMAN]);
    }

    void RemoveInvite(uint32_t party, uint32_t reason) {
        // Reasons 1 and 3 name an outgoing invitation, 0 and 2 an incoming one; a higher value
        // removes nothing.
        if (reason > 3)
            return;
        const bool     outgoing = reason == 1 || reason == 3;
        const uint32_t type = outgoing ? MEMBER_TYPE_INVITE_OUT : MEMBER_TYPE_INVITE_IN;
        RemoveItem(outgoing ? PT_ROSTER_CHILD_INVITES_OUT : PT_ROSTER_CHILD_INVITES_IN, party, type);
    }

    void RemoveTeamAgent(uint32_t agent) {
        // Both lists are searched instead of asking whether the agent is a pet, because that may
        // have changed since it was listed. The first hit ends the search.
        for (uint32_t code : {PT_ROSTER_CHILD_AGENTS, PT_ROSTER_CHILD_PETS}) {
            uint32_t list = Child(code);
            if (!list || !CtlFrameListGetItemFrameId(list, agent))
                continue;
            CtlFrameListDeleteItem(list, agent);
            // The flag is set directly because Removed is for counted members, and team agents are
            // not counted.
            m_changed = 1;
            // The header goes away with the last item below it and stays while others remain.
            if (CtlFrameListIsEmpty(list))
                FrameShow(Child(code == PT_ROSTER_CHILD_PETS ? PT_ROSTER_CHILD_PETS_HEAD : PT_ROSTER_CHILD_AGENTS_HEAD), 0);
            return;
        }
    }

    void OnUiMsg(uint32_t msg, void* param) {
        // The same parameter is read in two ways: as plain words for ids, and as an entry record
        // for added players, henchmen and team agents.
        const uint32_t*         w = (const uint32_t*)param;
        const PartyCliEntryMsg* entry = (const PartyCliEntryMsg*)param;
        if (!w)
            return;
        switch (msg) {
        case UI_MSG_PARTY_INVITE_IN_ADDED: AddInviteIn(w[0]); break;
        case UI_MSG_PARTY_INVITE_OUT_ADDED: AddInviteOut(w[0]); break;
        case UI_MSG_PARTY_INVITE_REMOVED: RemoveInvite(w[0], w[1]); break;
        case UI_MSG_PARTY_PLAYER_ADDED: AddPlayer(*entry); break;
        case UI_MSG_PARTY_HENCHMAN_ADDED: AddHenchman(*entry); break;
        case UI_MSG_PARTY_TEAM_AGENT_ADDED: AddTeamAgent(*entry); break;
        case UI_MSG_PARTY_PLAYER_REMOVED:
            // The removal methods take no party, so it is checked here; the Add methods for
            // members check it themselves.
            if (Ours(w[0]))
                RemoveItem(PT_ROSTER_CHILD_PLAYERS, w[1], MEMBER_TYPE_PLAYER);
            break;
        case UI_MSG_PARTY_HENCHMAN_REMOVED:
            if (Ours(w[0]))
                RemoveItem(PT_ROSTER_CHILD_HENCHMEN, w[1], MEMBER_TYPE_HENCHMAN);
            break;
        case UI_MSG_PARTY_HENCHMEN_CLEARED:
            if (Ours(w[0]))
                ClearHenchmen();
            break;
        case UI_MSG_PARTY_TEAM_AGENT_REMOVED:
            if (Ours(w[0]))
                RemoveTeamAgent(w[1]);
            break;
        default: break;
        }
    }

    // --- Selection --------------------------------------------------------------

    void OnItem(uint32_t listCode, const CtlFrameListNotify& item) {
        // For a selection the parameter is a pointer to a PtSelection, while for a pet change it
        // is the agent id itself.
        if (item.notifyId == PT_ENTRY_NOTIFY_SELECT && item.param) {
            SetSelection(*(const PtSelection*)item.param);
        } else if (item.notifyId == PT_ENTRY_NOTIFY_PET_CHANGED && listCode == PT_ROSTER_CHILD_AGENTS) {
            const uint32_t agent = (uint32_t)item.param;
            // Nothing moves unless the agent now has pet data and is not yet in the pet list.
            if (!CharCliPetGetData(agent) || CtlFrameListGetItemFrameId(Child(PT_ROSTER_CHILD_PETS), agent))
                return;
            const uint32_t copy = agent;
            // Removing first takes the agent out of the agent list and hides that header if it was
            // the last. AddTeamAgent then sorts it afresh and finds the pet data.
            RemoveTeamAgent(agent);
            AddTeamAgent({m_party, &copy});
        }
    }

    void OnHeader(uint32_t headerCode, bool open) {
        // Closing hides the list but keeps its items, so opening it again needs no refill.
        FrameShow(Child(headerCode == PT_ROSTER_CHILD_PETS_HEAD ? PT_ROSTER_CHILD_PETS : PT_ROSTER_CHILD_AGENTS),
                  open ? 1 : 0);
        // The lists below move and the roster's own height changes, so both its position and its
        // size must be worked out again.
        FrameInvalidatePosition(m_frameId);
        FrameInvalidateSize(m_frameId);
        m_changed = 1;
    }

    void SetSelection(const PtSelection& request) {
        // A deselection counts only for the current selection. With henchman 7 selected, a request
        // to deselect henchman 5 changes nothing, while one for 7 clears it.
        if (!request.active && (request.memberType != m_selection.memberType || request.id != m_selection.id))
            return;
        if (m_selection.memberType && m_selection.active) {
            // The old entry is told first, while m_selection still names it, because
            // SendToSelected finds its target there. Choosing the same entry again therefore sends
            // off, then on.
            m_selection.active = 0;
            SendToSelected();
        }
        if (request.active) {
            m_selection = request;
            SendToSelected();
        } else {
            m_selection = {};
        }
        // The parent gets a pointer to the member, which by now holds the new selection, or zeros
        // after a deselection.
        FrameNotifyParent(m_frameId, PT_ROSTER_NOTIFY_SELECTION, (uintptr_t)&m_selection, 0);
    }

    void SendToSelected() {
        uint32_t code = 0, id = m_selection.id;
        switch (m_selection.memberType) {
        case MEMBER_TYPE_HENCHMAN: code = PT_ROSTER_CHILD_HENCHMEN; break;
        case MEMBER_TYPE_HERO:
            code = PT_ROSTER_CHILD_PLAYERS;
            // A hero's id is a combined key. The owner's player id is taken from it to find the
            // entry, which then receives the full key in the selection.
            PtUtilSplitHeroKey(m_selection.id, &id, nullptr);
            break;
        case MEMBER_TYPE_INVITE_IN: code = PT_ROSTER_CHILD_INVITES_IN; break;
        case MEMBER_TYPE_INVITE_OUT: code = PT_ROSTER_CHILD_INVITES_OUT; break;
        case MEMBER_TYPE_PLAYER: code = PT_ROSTER_CHILD_PLAYERS; break;
        default: ErrAssert("No valid case for switch variable 'selection.memberType'", __FILE__, __LINE__); return;
        }
        uint32_t list = Child(code);
        ASSERT(list && "listFrame");
        // Lists are keyed by player, agent or party id according to the type, so the id alone is
        // not enough to find an entry.
        uint32_t entry = list ? CtlFrameListGetItemFrameId(list, id) : 0;
        ASSERT(entry && "childFrame");
        if (entry)
            FrameSendMsg(entry, PT_ENTRY_MSG_SELECTION, &m_selection, nullptr);
    }

    void ClearSelection() {
        // When an incoming invitation goes, a neighbour takes its place and SetSelection has
        // already told the parent. The selection is cleared only if there is no neighbour.
        if (m_selection.memberType == MEMBER_TYPE_INVITE_IN && SelectNextInvite())
            return;
        m_selection = {};
        FrameNotifyParent(m_frameId, PT_ROSTER_NOTIFY_SELECTION, (uintptr_t)&m_selection, 0);
    }

    bool SelectNextInvite() {
        ASSERT(IncomingOnly() && "IncomingOnly");
        uint32_t list = Child(PT_ROSTER_CHILD_INVITES_IN);
        if (!list)
            return false;
        uint32_t found = 0;
        if (m_selection.memberType && m_selection.active) {
            // The item after the selected one is preferred, then the one before. Of 11, 12 and 13
            // in that order, losing 12 selects 13 and losing 13 selects 12; a lone item gives
            // false.
            found = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_AFTER, m_selection.id, nullptr);
            if (!found)
                found = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_BEFORE, m_selection.id, nullptr);
        } else {
            // With nothing selected the first item is taken, as when the first invitation arrives.
            found = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_FIRST, 0, nullptr);
        }
        if (!found)
            return false;
        SetSelection({MEMBER_TYPE_INVITE_IN, 1, found});
        return true;
    }

    uint32_t    m_party = 0;
    // Set by additions, removals and a header opening or closing, and held until
    // PT_ROSTER_MSG_TAKE_CHANGED reads it.
    uint32_t    m_changed = 0;
    PtSelection m_selection = {};
    // Indexed by member type; the elements add up to m_totalCount, because Added and Removed
    // change both together.
    uint32_t    m_count[MEMBER_TYPES] = {};
    uint32_t    m_totalCount = 0;
};

}  // namespace

uint32_t PtRosterProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtRoster>(hdr, param, result);
}

// A frame without a roster instance gives 0, the same as an empty roster.
uint32_t PtRosterGetCount(uint32_t frameId, uint32_t memberType) {
    CPtRoster* roster = UiCtlFind<CPtRoster>(frameId);
    return roster ? roster->Count(memberType) : 0;
}

uint32_t PtRosterGetTotal(uint32_t frameId) {
    CPtRoster* roster = UiCtlFind<CPtRoster>(frameId);
    return roster ? roster->Total() : 0;
}

// Works on the state passed in and not on a roster, so the caller decides whose selection and flag
// are used. False means the message is not one of these two queries.
bool PtRosterAnswer(uint32_t msgId, const PtSelection& selection, uint32_t* changed, void* result) {
    switch (msgId) {
    case PT_ROSTER_MSG_GET_SELECTION:
        ASSERT(result && "selection");
        if (result)
            *(PtSelection*)result = selection;
        return true;
    case PT_ROSTER_MSG_TAKE_CHANGED:
        // Reading also resets: a second take gives 0 until something changes again. The flag is
        // cleared even if the caller passes no place for the result.
        if (result)
            *(uint32_t*)result = *changed;
        *changed = 0;
        return true;
    default: return false;
    }
}

void PtRosterEnableList(uint32_t list, bool enable) {
    if (!list)
        return;
    FrameSetMouseFlags(list, enable ? MOUSE_DISPATCH : 0, enable ? 0 : 0xFFFFFFFF);
    // The walk goes from item code to item code and looks up the frame for each; code 0 means no
    // further item and ends it.
    for (uint32_t item = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_FIRST, 0, nullptr); item;
         item = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_AFTER, item, nullptr))
        FrameEnable(CtlFrameListGetItemFrameId(list, item), enable);
}
