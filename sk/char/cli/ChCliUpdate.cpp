// Updates of the context from the server's character messages: account-name
// data, challenges, character records and agents, coded texts, combat
// events, statistics, titles, equipment, markers and keyed texts. Each runs
// one message at a time in arrival order and broadcasts what changed.
//
// Server input is outside input: an index that would grow a table beyond
// its bound, a record the message needs that is missing, a value a contract
// forbids, a plain name with a control character or a coded name that is no
// coded text is logged and the message dropped.
#include "sk/char/CharCliModules.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "sk/char/CharData.h"
#include "sk/const/Const.h"
#include "sk/ui/msg/UiMsgChat.h"
#include "sk/ui/msg/UiMsgQuestComplete.h"

#include <cstring>
#include <initializer_list>

using namespace CharClient;

namespace {

// Sort key of the challenge array. Each search and insert on one array has to use the same key
// function.
uint32_t ChallengeKey(const Challenge& c) { return c.id; }
uint32_t DisplayKey(const DisplayRecord& r) { return r.agent; }
uint32_t KeyedKey(const KeyedText& k) { return k.key; }

// Module state: the source agent of a combat event, carried across messages.
struct {
    // Keeps its value after the event has gone out; the flag below tells whether it still counts.
    uint32_t lastEventSource;
    // Set by CharCliOnEventSource and cleared by EventBroadcast, so a source normally serves the
    // one event that follows it.
    uint32_t lastEventSourceValid;
} s_event;

// The id is an index into a table that CharPlayerWrite extends on demand, so it has to pass here
// before any write; otherwise one message could demand a huge table.
bool PlayerInRange(const char* op, uint32_t playerId) {
    if (playerId < CHAR_MAX_PLAYER_ID)
        return true;
    LogMsg(2, "%s (player %u): out of range", op, playerId);
    return false;
}

bool AgentInRange(const char* op, uint32_t agent) {
    if (agent < CHAR_MAX_AGENT_ID)
        return true;
    LogMsg(2, "%s (agent %u): out of range", op, agent);
    return false;
}

bool ChallengeInRange(const char* op, uint32_t id) {
    if (id < CHAR_MAX_CHALLENGE_ID)
        return true;
    LogMsg(2, "%s (challenge %u): out of range", op, id);
    return false;
}

// Logs a missing challenge itself, so callers just return on null. The pointer leads into the
// sorted array and must not outlive an insert or a removal.
Challenge* FindChallenge(const char* op, uint32_t id) {
    Challenge* ptr = CharSortedGet(CharCliContext()->challengeSortArray, id, ChallengeKey);
    if (!ptr)
        LogMsg(2, "%s (challenge %u): no such challenge", op, id);
    return ptr;
}

// The quest log decodes a challenge's and an objective's texts: each must be
// a coded text or empty.
bool TextsCoded(const char* op, uint32_t id, std::initializer_list<const wchar_t*> texts) {
    for (const wchar_t* text : texts)
        if (!CharTextCoded(op, id, text))
            return false;
    return true;
}

// flags is passed apart from the challenge because CharCliOnChallengeSet reports the flags of the
// message, which may differ from those stored.
void BroadcastChallenge(uint32_t msgId, const Challenge& c, uint32_t flags) {
    struct {
        uint32_t id;
        Point    point;
        uint32_t mission, flags;
    } msg = {c.id, c.point, c.mission, flags};
    CharBroadcast(msgId, &msg);
}

// The pieces join into one text; a piece past the bound is dropped.
void SetAccum(TArray<wchar_t>& accum, const wchar_t* text, const char* op) {
    uint32_t length = StrLen(text);
    // A filled buffer ends in a zero that is no part of the text, hence the count less one. When
    // the piece does not fit, the text gathered so far stays as it was.
    if (!CharBoundRoom(CHAR_BOUND_CODED_TEXT, accum.Count() ? accum.Count() - 1 : 0, length, op, length))
        return;
    // The old terminator has to go first, or the joined text would end after the first piece. "ab"
    // then "cd" goes from a, b, 0 to a, b, c, d, 0.
    if (accum.Count() && !accum[accum.Count() - 1])
        accum.Pop();
    accum.Append(text, length);
    accum.Add(0);
}

// Null when no piece has arrived. The pointer leads into the buffer, so it must be used before the
// buffer is emptied or extended.
CodedString AccumText(const TArray<wchar_t>& accum) { return accum.Count() ? accum.Ptr() : nullptr; }

// The vendor pages read their service's words from the record whatever row
// brought it: every record reaches them in a zeroed block of one size, so a
// service sent by a row with fewer words reads zeros (no list, no count)
// instead of what lies beyond the row's record.
constexpr uint32_t EVENT_RECORD_ROOM = 64;

void EventBroadcast(const void* record, uint32_t bytes) {
    // A new record type has to fit the room. The largest here, that of CharCliOnEventList, takes
    // 48 bytes with 8-byte pointers.
    ASSERT(bytes <= EVENT_RECORD_ROOM);
    // Aligned to 8 because some records hold pointers. The block is on the stack, so listeners
    // must read it during the broadcast.
    alignas(8) uint8_t padded[EVENT_RECORD_ROOM] = {};
    memcpy(padded, record, bytes < EVENT_RECORD_ROOM ? bytes : EVENT_RECORD_ROOM);
    CharBroadcast(UI_MSG_NPC_TRANSACTION, padded);
    // Uses up the source. The Head of a message must therefore be built before this call, as the
    // senders below do.
    s_event.lastEventSourceValid = 0;
}

// The four words that open each event record; a sender's own words follow them.
struct EventHead {
    uint32_t kind, source, value, sourceValid;
};

EventHead Head(uint32_t kind, uint32_t value) {
    return EventHead{kind, s_event.lastEventSource, value, s_event.lastEventSourceValid};
}

// Runs deferred after CharCliOnStatAdd, so several changes to one statistic lead to one broadcast
// with the final value.
void StatFlush() {
    Context* context = CharCliContext();
    if (context->pendingStat != 1) {
        LogMsg(2, "Stat flush without a pending flush");
        return;
    }
    // Cleared first, so a change made by a listener during the broadcasts below can defer a flush
    // of its own.
    context->pendingStat = 0;
    // Changes are noted in one pass and broadcast in the next, so a listener that reads other
    // statistics finds them all up to date.
    bool changed[CHAR_STATS] = {};
    for (uint32_t i = 0; i < CHAR_STATS; ++i) {
        Stat& stat = context->stat[i];
        if (stat.pending != stat.current) {
            stat.current = stat.pending;
            changed[i] = true;
        }
    }
    for (uint32_t i = 0; i < CHAR_STATS; ++i) {
        if (changed[i])
            CharBroadcast(UI_MSG_CHAR_STAT_CHANGED, (void*)(uintptr_t)i);
    }
    if (changed[9]) {
        uint32_t v = context->stat[9].current;
        // Three steps: up to 10 gives 5, from 11 to 15 gives 10, from 16 gives 15. A value of 12
        // is thus sent along with 10.
        uint32_t m = v < 11 ? 5 : v < 16 ? 10 : 15;
        CharSession().commShowMessage(10, TextEncode(84410, {TextParam(1, v), TextParam(2, m)}));
    }
}

// Called back by TextSubstitute for the values found in a text. A value with a class bit set names
// no player and yields null.
CodedString PlayerNameForSubstitute(uint32_t value) {
    if (value & CHAR_CLASS_BASE_MASK)
        return nullptr;
    return CharCliPlayerGetName(value);
}

void EquipmentSlot(uint32_t agent, CChar* record, uint32_t slot, uint32_t item) {
    // Turns the slot order of the messages into that of the view: slots 3, 4, 5 and 6 become 5, 3,
    // 6 and 4, the others keep their number.
    static const uint32_t viewSlot[CHAR_EQUIPMENT_SLOTS] = {0, 1, 2, 5, 3, 6, 4, 7, 8};
    const CharCliSession& session = CharSession();
    // Read before SetEquipment overwrites it; the bundle and aura steps below compare old and new.
    uint32_t              old = record->equipment[slot];
    record->SetEquipment(slot, item);
    if (slot == 0 && old != item) {
        CharCliItemData newData, oldData;
        session.itemGetData(item, &newData);
        session.itemGetData(old, &oldData);
        // Changing one bundle for another reports the new link alone. The unlink is sent just when
        // the new item is no bundle.
        if (item && newData.type == CHAR_ITEM_TYPE_BUNDLE) {
            uint32_t msg[2] = {agent, item};
            CharBroadcast(UI_MSG_AGENT_LINKED, msg);
        } else if (old && oldData.type == CHAR_ITEM_TYPE_BUNDLE) {
            CharBroadcast(UI_MSG_AGENT_UNLINKED, (void*)(uintptr_t)agent);
        }
    }
    uint32_t view = viewSlot[slot];
    if (view == 7 || view == 8) {
        // CONST_AURAS stands for no aura: no item, no data for the item, or an item of no costume
        // set. View slot 7 is searched among body sets, 8 among hat sets.
        auto aura = [&](uint32_t id) -> uint32_t {
            CharCliItemData data;
            if (!id || !session.itemGetData(id, &data))
                return CONST_AURAS;
            uint32_t set = view == 7 ? ConstCostumeFindBodySet(data.key, 0) : ConstCostumeFindHatSet(data.key, 0);
            return set ? ConstCostumeGetAura(view == 7, set) : CONST_AURAS;
        };
        uint32_t oldAura = aura(old), newAura = aura(item);
        // The old aura goes off before the new one comes on. Were the order turned round, two
        // items sharing an aura would end with it switched off.
        if (oldAura < CONST_AURAS)
            CharView(CHAR_AV_EFFECT_SET, {CharArgU(agent), CharArgU(oldAura), CharArgU(0)});
        if (newAura < CONST_AURAS) {
            session.modelPreload(ConstAuraGet(newAura));
            CharView(CHAR_AV_EFFECT_SET, {CharArgU(agent), CharArgU(newAura), CharArgU(1)});
        }
    }
    if (item)
        CharView(CHAR_AV_SET_EQUIPMENT, {CharArgU(agent), CharArgU(view), CharArgU(item)});
    else
        CharView(CHAR_AV_CLEAR_EQUIPMENT, {CharArgU(agent), CharArgU(view)});
}

}  // namespace

// --- Account-name data ------------------------------------------------------------------------

void CharCliOnAcctNameData(const wchar_t* name, const uint32_t values[6]) {
    Context* context = CharCliContext();
    // The data is created once; later messages change it through CharCliOnAcctNameSetName and
    // CharCliOnAcctNameSetValues, which need it to exist.
    if (context->acctNameData) {
        LogMsg(2, "AcctNameData: already set");
        return;
    }
    // Checked before anything is allocated, so a refused name leaves the pointer null and a later
    // message can still set the data.
    if (!CharTextPlain("AcctNameData", 0, name))
        return;
    context->acctNameData = new AcctNameData;
    context->acctNameData->name.Set(name);
    memcpy(context->acctNameData->values, values, sizeof(context->acctNameData->values));
    CharBroadcast(UI_MSG_ACCOUNT_NAME_DATA_SET, context->acctNameData);
}

void CharCliOnAcctNameSetName(const wchar_t* name) {
    Context* context = CharCliContext();
    if (!context->acctNameData) {
        LogMsg(2, "AcctNameSetName: no account-name data");
        return;
    }
    if (!CharTextPlain("AcctNameSetName", 0, name))
        return;
    context->acctNameData->name.Set(name);
    CharBroadcast(UI_MSG_ACCOUNT_NAME_CHANGED, context->acctNameData);
}

void CharCliOnAcctNameSetValues(const uint32_t values[6]) {
    Context* context = CharCliContext();
    if (!context->acctNameData) {
        LogMsg(2, "AcctNameSetValues: no account-name data");
        return;
    }
    memcpy(context->acctNameData->values, values, sizeof(context->acctNameData->values));
    CharBroadcast(UI_MSG_ACCOUNT_NAME_DATA_CHANGED, context->acctNameData);
}

void CharCliOnAcctNameNotice(const void* payload) { CharBroadcast(UI_MSG_SHOW_ANNOUNCEMENT, (void*)payload); }

// --- Challenges ---------------------------------------------------------------------------------

void CharCliOnChallengeSet(uint32_t id, const Point& point, uint32_t mission, uint32_t flags, const wchar_t* name,
                           const wchar_t* text, const wchar_t* text3, uint32_t value) {
    // All checks come before the insert, so a refused message never leaves a half-filled challenge
    // in the array.
    if (!ChallengeInRange("ChallengeSet", id) || !TextsCoded("ChallengeSet", id, {name, text, text3}))
        return;
    Context*   context = CharCliContext();
    bool       existed;
    Challenge& c = CharSortedInsert(context->challengeSortArray, id, ChallengeKey, &existed);
    // A known challenge keeps its stored flags, including the mark that its description has
    // arrived; just a new one takes those of the message.
    if (!existed) {
        c.id = id;
        c.flags = flags;
    }
    c.name.Set(name);
    c.text.Set(text);
    c.point = point;
    c.mission = mission;
    c.text3.Set(text3);
    c.value = value;
    // Setting a challenge also makes it the active one, unlike CharCliOnChallengeAdd.
    context->activeChallenge = id;
    BroadcastChallenge(UI_MSG_QUEST_NOTICE, c, flags);
}

void CharCliOnChallengeAdd(uint32_t id, uint32_t flags, const wchar_t* name, const wchar_t* text,
                           const wchar_t* text3, uint32_t value) {
    // The flag says that descriptions are present, and this message brings none.
    // CharCliOnChallengeDescription is what sets it.
    if (flags & CHAR_CHALLENGE_FLAG_DESC_FILLED) {
        LogMsg(2, "ChallengeAdd (challenge %u): flags 0x%x dropped", id, flags);
        return;
    }
    if (!ChallengeInRange("ChallengeAdd", id) || !TextsCoded("ChallengeAdd", id, {name, text, text3}))
        return;
    bool       existed;
    Challenge& c = CharSortedInsert(CharCliContext()->challengeSortArray, id, ChallengeKey, &existed);
    c.id = id;
    // Overwrites the flags of a known challenge too, so its description must arrive again before
    // CharCliOnChallengeDescription2 is accepted.
    c.flags = flags;
    c.name.Set(name);
    c.text.Set(text);
    // This message carries no place; infinite coordinates and no mission stand for that until a
    // mark, move or activation brings one.
    c.point = Point{CharInf(), CharInf(), 0, 0};
    c.mission = CHAR_MISSION_NONE;
    c.text3.Set(text3);
    c.value = value;
    BroadcastChallenge(UI_MSG_QUEST_NOTICE, c, flags);
}

void CharCliOnChallengeRemove(uint32_t id) {
    Context* context = CharCliContext();
    bool     found;
    uint32_t at = CharSortedFind(context->challengeSortArray, id, ChallengeKey, &found);
    if (found) {
        context->challengeSortArray.RemoveAt(at);
        if (context->activeChallenge == id)
            context->activeChallenge = 0;
    }
    // Sent even when the challenge was not in the array.
    CharBroadcast(UI_MSG_QUEST_REMOVED, (void*)(uintptr_t)id);
}

void CharCliOnChallengeDone(uint32_t id) {
    if (!ChallengeInRange("ChallengeDone", id))
        return;
    // The id is a bit number in a set, hence the range check before it. The challenge then leaves
    // the array, with the removal broadcast.
    CharCliContext()->challengeDone.SetBit(id, true);
    CharCliOnChallengeRemove(id);
}

void CharCliOnChallengeDoneBits(uint32_t bytes, const void* data) {
    CharCliContext()->challengeDone.SetBytes(data, bytes);
}

// Fills both descriptions and sets the flag that lets CharCliOnChallengeDescription2 replace the
// second one later.
void CharCliOnChallengeDescription(uint32_t id, const wchar_t* description, const wchar_t* description2) {
    Challenge* ptr = FindChallenge("ChallengeDescription", id);
    if (!ptr || !TextsCoded("ChallengeDescription", id, {description, description2}))
        return;
    ptr->flags |= CHAR_CHALLENGE_FLAG_DESC_FILLED;
    ptr->description.Set(description);
    ptr->description2.Set(description2);
    BroadcastChallenge(UI_MSG_QUEST_DESCRIPTION_FILLED, *ptr, ptr->flags);
}

void CharCliOnChallengeDescription2(uint32_t id, const wchar_t* description2) {
    Challenge* ptr = FindChallenge("ChallengeDescription2", id);
    // A missing challenge is logged by FindChallenge; one whose descriptions have not arrived yet
    // is skipped without a log line.
    if (!ptr || !(ptr->flags & CHAR_CHALLENGE_FLAG_DESC_FILLED) ||
        !TextsCoded("ChallengeDescription2", id, {description2}))
        return;
    ptr->description2.Set(description2);
    BroadcastChallenge(UI_MSG_QUEST_DESCRIPTION_FILLED, *ptr, ptr->flags);
}

// Stores the place and reports it for any known challenge, whether or not it is the active one.
void CharCliOnChallengeMark(uint32_t id, const Point& point, uint32_t mission) {
    Challenge* ptr = FindChallenge("ChallengeMark", id);
    if (!ptr)
        return;
    ptr->flags |= 2;
    ptr->point = point;
    ptr->mission = mission;
    BroadcastChallenge(UI_MSG_QUEST_MARKER_SET, *ptr, ptr->flags);
}

void CharCliOnChallengeMove(uint32_t id, const Point& point, uint32_t mission) {
    Challenge* ptr = FindChallenge("ChallengeMove", id);
    if (!ptr)
        return;
    ptr->point = point;
    ptr->mission = mission;
    // The new place is stored in either case, but just the active challenge's move is reported.
    if (CharCliContext()->activeChallenge == id)
        BroadcastChallenge(UI_MSG_QUEST_MARKER_MOVED, *ptr, ptr->flags);
}

void CharCliOnChallengeActivate(uint32_t id, const Point& point, uint32_t mission) {
    Challenge* ptr = FindChallenge("ChallengeActivate", id);
    if (!ptr)
        return;
    ptr->point = point;
    ptr->mission = mission;
    CharCliContext()->activeChallenge = id;
    BroadcastChallenge(UI_MSG_QUEST_ACTIVATED, *ptr, ptr->flags);
}

// --- Character records and agents -------------------------------------------------------------

void CharCliOnMonsterSet(uint32_t monsterId, const CharacterData& data, const wchar_t* name) {
    if (monsterId >= CHAR_MAX_MONSTER_ID) {
        LogMsg(2, "MonsterSet (monster %u): out of range", monsterId);
        return;
    }
    if (!CharTextCoded("MonsterSet", monsterId, name))
        return;
    MonsterRecord& record = CharMonsterWrite(monsterId);
    record.data = data;
    record.name.Set(name);
    // The composites arrive in a message of their own, so they must follow this one; any sent
    // earlier are emptied here.
    record.composites.SetCount(0);
}

void CharCliOnMonsterComposites(uint32_t monsterId, uint32_t count, const uint32_t* ids) {
    if (monsterId >= CHAR_MAX_MONSTER_ID) {
        LogMsg(2, "MonsterComposites (monster %u): out of range", monsterId);
        return;
    }
    CharMonsterWrite(monsterId).composites.Assign(ids, count);
}

// Makes the player known by name alone: the agent becomes 0 and the character data is reset until
// CharCliOnPlayerSet fills them.
void CharCliOnPlayerName(uint32_t playerId, const wchar_t* name) {
    if (!PlayerInRange("PlayerName", playerId) || !CharTextPlain("PlayerName", playerId, name))
        return;
    PlayerRecord& record = CharPlayerWrite(playerId);
    record.agent = 0;
    record.data = CharacterData{};
    record.name.Set(name);
    // The name is kept twice, plain and wrapped as a coded text; whoever changes one must set the
    // other as well.
    record.encodedName.Set(TextEncode(2729, {TextParam(7, name)}));
}

void CharCliOnPlayerSet(uint32_t playerId, uint32_t agent, const CharacterData& data, const wchar_t* name) {
    if (!PlayerInRange("PlayerSet", playerId) || !AgentInRange("PlayerSet", agent) ||
        !CharTextPlain("PlayerSet", playerId, name))
        return;
    PlayerRecord& record = CharPlayerWrite(playerId);
    record.agent = agent;
    record.data = data;
    // Added to the stored copy alone; the caller's data is left as it came.
    record.data.classFlags |= 8;
    record.name.Set(name);
    record.encodedName.Set(TextEncode(2729, {TextParam(7, name)}));
    // Agent 0 means the player has no agent at present, so there is nothing for the view to
    // update.
    if (!agent)
        return;
    CharView(CHAR_AV_SET_PROFESSIONS,
             {CharArgU(agent), CharArgU(data.professionPrimary), CharArgU(data.professionSecondary)});
    // Just the low 16 bits of the word go to the view: 0x00050012 sends 0x12.
    CharView(CHAR_AV_SET_GUILD, {CharArgU(agent), CharArgU(data.word0 & 0xFFFF)});
}

void CharCliOnAgentRemoved(uint32_t agent) {
    Context* context = CharCliContext();
    bool     found;
    uint32_t at = CharSortedFind(context->displayArray, agent, DisplayKey, &found);
    if (found) {
        if (CharSession().missionGetMap() == MISSION_MAP_GAME) {
            // Read before RemoveAt below drops the record. The loop asks for the team's parties
            // one after another until the answer is 0, undoing what CharCliOnDisplayAdd did.
            uint32_t team = context->displayArray[at].team;
            for (uint32_t k = 0;; ++k) {
                uint32_t party = CharSession().missionTeamGetParty(team, k);
                if (!party)
                    break;
                CharSession().partyRemoveAgent(party, agent);
            }
        }
        context->displayArray.RemoveAt(at);
    }
    CharView(CHAR_AV_CHAR_REMOVED, {CharArgU(agent)});
    // The table is indexed by agent, so the entry is reset in place; removing it would shift the
    // agents behind it.
    if (agent < context->agentOverrides.Count())
        context->agentOverrides[agent] = AgentOverride();
    // Listeners hear of it just when the agent was a member of the set.
    if (CharSortedU32Remove(context->agentSet, agent))
        CharBroadcast(UI_MSG_AGENT_SET_REMOVED, (void*)(uintptr_t)agent);
}

void CharCliOnPlayerClear(uint32_t playerId) {
    if (!PlayerInRange("PlayerClear", playerId))
        return;
    // Clears the player but keeps both names, so texts that mention the player later can still
    // show who it was.
    PlayerRecord& record = CharPlayerWrite(playerId);
    if (record.agent)
        CharCliOnAgentRemoved(record.agent);
    // Looked up again because the call above reaches the view and broadcasts; a reference from
    // before it would be stale if the table had grown meanwhile.
    PlayerRecord& fresh = CharPlayerWrite(playerId);
    // Copied out first, since the assignment below wipes the whole record.
    CText name = fresh.name, encodedName = fresh.encodedName;
    fresh = PlayerRecord();
    fresh.name = name;
    fresh.encodedName = encodedName;
}

void CharCliOnDisplayAdd(uint32_t agent, uint32_t team, uint32_t charId) {
    Context* context = CharCliContext();
    if (!CharBoundAgent(CHAR_BOUND_DISPLAY, agent, "DisplayAdd"))
        return;
    bool     existed;
    DisplayRecord& record = CharSortedInsert(context->displayArray, agent, DisplayKey, &existed);
    // A second add for the same agent is ignored whole: the first team and character id stay, and
    // the agent does not join the parties twice.
    if (existed)
        return;
    record = DisplayRecord{agent, team, charId};
    if (CharSession().missionGetMap() != MISSION_MAP_GAME)
        return;
    // Party positions are asked for from 0 upwards, and the first answer of 0 ends the list.
    for (uint32_t k = 0;; ++k) {
        uint32_t party = CharSession().missionTeamGetParty(team, k);
        if (!party)
            break;
        CharSession().partyAddAgent(party, agent);
    }
}

void CharCliOnAgentSetAdd(uint32_t agent) {
    if (CharBoundAgent(CHAR_BOUND_AGENT_SET, agent, "AgentSetAdd") &&
        CharSortedU32Insert(CharCliContext()->agentSet, agent))
        CharBroadcast(UI_MSG_AGENT_SET_ADDED, (void*)(uintptr_t)agent);
}

void CharCliOnAgentFlags(uint32_t agent, uint32_t flags) {
    if (AgentInRange("AgentFlags", agent))
        CharOverrideWrite(agent).flags = flags;
}

void CharCliOnAgentName(uint32_t agent, const wchar_t* name) {
    if (!AgentInRange("AgentName", agent) || !CharTextCoded("AgentName", agent, name))
        return;
    AgentOverride& record = CharOverrideWrite(agent);
    // Compared before Set replaces the old name. The name is stored either way, but reported just
    // when it differs and the agent is displayed.
    bool           changed = !record.name.IsSet() || StrCmp(record.name.Get(), name);
    record.name.Set(name);
    if (changed && CharCliAgentIsDisplayed(agent)) {
        struct {
            uint32_t       agent;
            const wchar_t* name;
        } msg = {agent, record.name.Get()};
        CharBroadcast(UI_MSG_AGENT_NAME_CHANGED, &msg);
    }
}

void CharCliOnAgentValue(uint32_t agent, uint32_t value) {
    // One entry per agent: a new value replaces the old one. Appending one on
    // every update filled the bounded list with one agent's old values, so
    // other agents' values were dropped, and an agent that left kept all but
    // its first entry.
    TArray<AgentValue>& list  = CharCliContext()->agentValueList;
    bool                known = false;
    for (AgentValue& entry : list) {
        if (entry.agent == agent) {
            entry.value = value;
            known       = true;
        }
    }
    if (!known) {
        // Room is needed just for an agent without an entry. When there is none the value is
        // dropped and not broadcast.
        if (!CharBoundRoom(CHAR_BOUND_AGENT_VALUES, list.Count(), 1, "AgentValue", agent))
            return;
        list.Add(AgentValue{agent, value});
    }
    uint32_t msg[2] = {agent, value};
    CharBroadcast(UI_MSG_AGENT_COUNTER_CHANGED, msg);
}

// Drops what the other modules and the value list keep for the agent. The display record and the
// override are not touched here; CharCliOnAgentRemoved handles those.
void CharCliOnAgentGone(uint32_t agent) {
    AttribStateRemove(agent);
    BuffStateRemove(agent);
    HeroRemoveAgent(agent);
    PetRemoveAgent(agent);
    HotKeyStateRemove(agent);
    ProfessionRemove(agent);
    CharCliCostumeSet(agent, nullptr);
    TArray<AgentValue>& list = CharCliContext()->agentValueList;
    for (uint32_t i = 0; i < list.Count(); ++i) {
        if (list[i].agent == agent) {
            // The last entry fills the gap, so the order of the list is not kept. With a single
            // entry it is copied onto itself and then popped. One hit is enough because an agent
            // has at most one entry.
            list[i] = list[list.Count() - 1];
            list.Pop();
            break;
        }
    }
}

void CharCliOnAgentMonsterOverride(uint32_t agent, uint32_t monsterId) {
    CChar* record = CharFindAgent(agent);
    if (!record) {
        LogMsg(2, "AgentMonsterOverride (agent %u): not a character", agent);
        return;
    }
    // Tested before CharMonsterWrite, which would otherwise extend the table to reach the id.
    if (monsterId >= CHAR_MAX_MONSTER_ID) {
        LogMsg(2, "AgentMonsterOverride (agent %u, monster %u): out of range", agent, monsterId);
        return;
    }
    if (monsterId) {
        // Every look-up of the shown id is then in the monster table.
        CharMonsterWrite(monsterId);
        record->shownAsCharId = CHAR_CLASS_MONSTER_BASE + monsterId;
        CharView(CHAR_AV_SET_MONSTER, {CharArgU(agent), CharArgU(record->shownAsCharId)});
    } else {
        // Monster 0 ends the override, and the character is shown as itself again.
        record->shownAsCharId = 0;
        CharView(CHAR_AV_CLEAR_MONSTER, {CharArgU(agent)});
    }
}

void CharCliOnOwnName(const wchar_t* name) {
    if (CharTextCoded("OwnName", 0, name))
        CharCliContext()->ownName.Set(name);
}

void CharCliOnPlayerGroup(uint32_t playerId, uint32_t value) {
    if (!PlayerInRange("PlayerGroup", playerId))
        return;
    PlayerRecord& record = CharPlayerWrite(playerId);
    record.group.groupSetter = playerId;
    record.group.groupValue = value;
    // The value is stored on the player, but the broadcasts name the player's followers, one each.
    for (uint32_t follower : record.group.followers)
        CharBroadcast(UI_MSG_PLAYER_PARTY_MARKER, (void*)(uintptr_t)follower);
}

void CharCliOnPlayerLeader(uint32_t playerId, uint32_t leaderId) {
    if (!PlayerInRange("PlayerLeader", playerId) || !PlayerInRange("PlayerLeader", leaderId))
        return;
    uint32_t oldLeader = CharPlayerWrite(playerId).leader;
    // Without this test a repeated message would list the player twice among the leader's
    // followers.
    if (oldLeader == leaderId)
        return;
    if (oldLeader) {
        // The player leaves the old leader's list before joining the new one's. Going from leader
        // 2 to leader 3, player 4 is removed from row 2 and added to row 3.
        TArray<uint32_t>& followers = CharPlayerWrite(oldLeader).group.followers;
        for (uint32_t i = 0; i < followers.Count(); ++i) {
            if (followers[i] == playerId) {
                followers.RemoveAt(i);
                break;
            }
        }
    }
    // Each row is fetched by its own call; a reference held across CharPlayerWrite could go stale
    // when the table grows for another id.
    CharPlayerWrite(playerId).leader = leaderId;
    CharPlayerWrite(leaderId).group.followers.Add(playerId);
    CharBroadcast(UI_MSG_PLAYER_PARTY_MARKER, (void*)(uintptr_t)playerId);
}

void CharCliOnPlayerValue(uint32_t playerId, uint32_t value) {
    if (!PlayerInRange("PlayerValue", playerId))
        return;
    CharPlayerWrite(playerId).playerValue = value;
    uint32_t msg[2] = {playerId, value};
    CharBroadcast(UI_MSG_CHAR_TITLE_DISPLAY_CHANGED, msg);
}

void CharCliOnTeamToken(uint32_t token) { CharCliContext()->playerTeamToken = token; }
// EditAllowed reads these flags: CHAR_CLIENT_FLAG_SYNTH lets the skill bar be edited outside an
// outpost.
void CharCliOnClientFlags(uint32_t flags) { CharCliContext()->clientFlags = flags; }
void CharCliOnBuildParam(uint32_t value) { CharCliContext()->buildParam = value; }

void CharCliOnFormation(uint32_t value) {
    CharCliContext()->formationEnabled = value;
    CharBroadcast(UI_MSG_FORMATION_CHANGED, (void*)(uintptr_t)value);
}

// --- Coded texts ----------------------------------------------------------------------------------

void CharCliOnCodedTextPiece(const wchar_t* text) {
    // Pieces gather in codedTextA until one of the message, speech, from or player texts below
    // uses them up and empties the buffer.
    SetAccum(CharCliContext()->codedTextA, text, "CodedTextPiece");
}
void CharCliOnCodedText2Piece(const wchar_t* text) {
    // codedTextB is a separate buffer, used by CharCliOnCodedText2Message alone, so a dialog and a
    // chat text can arrive interleaved.
    SetAccum(CharCliContext()->codedTextB, text, "CodedText2Piece");
}

// Steps 1-3 of the pipeline: the substituted text, or null when the text was
// dropped (invalid, or from an ignored player); codedTextA is emptied then.
static CodedString Substituted(uint32_t playerId, bool* dropped) {
    // A null result has two meanings, hence the dropped output: without it a message with no text
    // could not be told from a refused one. An empty buffer is not dropped and yields null.
    Context*    context = CharCliContext();
    CodedString text = AccumText(context->codedTextA);
    *dropped = false;
    if (text && !TextValidateCoded(text)) {
        LogMsg(2, "Invalid coded string received from server");
        context->codedTextA.SetCount(0);
        *dropped = true;
        return nullptr;
    }
    // Player 0 is no sender and is never looked up in the ignore list; neither is an id beyond the
    // table.
    if (playerId && playerId < context->players.Count() &&
        CharSession().friendIsIgnored(context->players[playerId].name.Get())) {
        context->codedTextA.SetCount(0);
        *dropped = true;
        return nullptr;
    }
    return text ? TextSubstitute(text, 13, 15, PlayerNameForSubstitute) : nullptr;
}

void CharCliOnCodedTextMessage(uint32_t playerId, uint32_t channel) {
    Context*    context = CharCliContext();
    bool        dropped;
    CodedString text = Substituted(playerId, &dropped);
    if (dropped)
        return;
    // Without a sender the text is taken to concern the controlled player.
    uint32_t p = playerId ? playerId : context->controlledPlayerId;
    if (text && p && p < context->players.Count()) {
        uint32_t sex = CharDataAppearanceUnpack(CHAR_APPEARANCE_SEX, context->players[p].data.appearance);
        // Appends 10 when the unpacked sex is nonzero and 11 when it is 0.
        text = TextEncodeAppendId(text, 10 + (sex ? 0 : 1));
    }
    struct {
        CodedString text;
        uint32_t    channel;
    } msg = {text, channel};
    CharBroadcast(UI_MSG_SHOW_MESSAGE, &msg);
    // Emptied after the broadcast; left filled, the next text would be appended to this one.
    context->codedTextA.SetCount(0);
}

void CharCliOnCodedTextSpeech(uint32_t a, uint32_t data, const wchar_t* value) {
    Context*    context = CharCliContext();
    CodedString text = AccumText(context->codedTextA);
    // An invalid text is not broadcast, but an empty buffer is: the message then carries a null
    // text.
    if (text && !TextValidateCoded(text)) {
        LogMsg(2, "Invalid coded string received from server");
    } else {
        // The line of agent a on channel data, its sender's coded name the
        // value (none when it is empty or no coded text).
        bool              named = value[0] && CharTextCoded("CodedTextSpeech", a, value);
        UiMsgChatFromName msg = {data, text ? TextSubstitute(text, 13, 15, PlayerNameForSubstitute) : nullptr,
                                 named ? value : nullptr, nullptr, a};
        CharBroadcast(UI_MSG_CHAT_FROM_NAME, &msg);
    }
    context->codedTextA.SetCount(0);
}

void CharCliOnCodedTextFrom(const wchar_t* name, uint32_t data, const wchar_t* value) {
    Context*    context = CharCliContext();
    CodedString text = AccumText(context->codedTextA);
    // Unlike the speech above, this needs a text: an empty buffer is refused like an invalid one.
    if (!text || !TextValidateCoded(text)) {
        LogMsg(2, "Invalid coded string received from server");
    } else if (CharTextPlain("CodedTextFrom", data, name) && CharTextPlain("CodedTextFrom", data, value) &&
               !CharSession().friendIsIgnored(name)) {
        // The line on channel data from the player name with the tag value.
        UiMsgChatFromName msg = {data, TextSubstitute(text, 13, 15, PlayerNameForSubstitute), name, value};
        CharBroadcast(UI_MSG_CHAT_FROM_NAME_TAG, &msg);
    }
    // Reached on each path, so a refused or ignored line does not leak into the next text.
    context->codedTextA.SetCount(0);
}

void CharCliOnCodedTextPlayer(uint32_t playerId, uint32_t value) {
    bool        dropped;
    // On a drop Substituted has already emptied the buffer, so the early return below leaves
    // nothing behind.
    CodedString text = Substituted(playerId, &dropped);
    if (dropped)
        return;
    struct {
        uint32_t    playerId;
        CodedString text;
        uint32_t    value;
    } msg = {playerId, text, value};
    CharBroadcast(UI_MSG_CHAT_FROM_PLAYER, &msg);
    CharCliContext()->codedTextA.SetCount(0);
}

void CharCliOnCodedText2Message(uint32_t agent) {
    Context* context = CharCliContext();
    // The controlled character turns to the agent before the text is checked, so it turns for a
    // refused text as well.
    if (context->playerControlledChar)
        context->playerControlledChar->TurnToward(agent);
    CodedString text = AccumText(context->codedTextB);
    if (text && !TextValidateCoded(text)) {
        LogMsg(2, "Invalid coded string received from server");
        // The dialog is still broadcast, with a null text, where the chat messages above would
        // send nothing.
        text = nullptr;
    }
    struct {
        uint32_t    one, agent;
        CodedString text;
    } msg = {1, agent, text};
    CharBroadcast(UI_MSG_NPC_DIALOG, &msg);
    context->codedTextB.SetCount(0);
}

// --- Combat events --------------------------------------------------------------------------------

void CharCliOnEventSource(uint32_t agent) {
    Context* context = CharCliContext();
    if (context->playerControlledChar)
        context->playerControlledChar->TurnToward(agent);
    // Kept for the next event message; a second source arriving before that event replaces the
    // first.
    s_event.lastEventSource = agent;
    s_event.lastEventSourceValid = 1;
}

void CharCliOnEvent(uint32_t kind, uint32_t value) {
    EventHead head = Head(kind, value);
    EventBroadcast(&head, sizeof(head));
}

void CharCliOnEvent1(uint32_t kind, uint32_t value) {
    struct {
        EventHead head;
        // The value follows the head and the head's own value is 0, whereas CharCliOnEvent sends
        // it inside the head. Listeners have to tell the layouts apart by kind.
        uint32_t  value;
    } msg = {Head(kind, 0), value};
    EventBroadcast(&msg, sizeof(msg));
}

void CharCliOnEvent2(uint32_t kind, uint32_t value, uint32_t value2) {
    struct {
        EventHead head;
        uint32_t  value, value2;
    } msg = {Head(kind, 0), value, value2};
    EventBroadcast(&msg, sizeof(msg));
}

void CharCliOnEvent3(uint32_t kind, uint32_t value, uint32_t value2, const uint32_t* data) {
    struct {
        EventHead       head;
        uint32_t        value2;
        const uint32_t* data;
    } msg = {Head(kind, value), value2, data};
    EventBroadcast(&msg, sizeof(msg));
}

void CharCliOnEventList(uint32_t kind, const wchar_t* data) {
    TArray<uint32_t>& list = CharCliContext()->accumIntList[0];
    if (!list.Count() || !CharTextCoded("EventList", kind, data)) {
        if (!list.Count())
            LogMsg(2, "EventList (kind %u): no entries", kind);
        list.SetCount(0);
        // A refused list still uses up the source, so the next event does not inherit it.
        s_event.lastEventSourceValid = 0;
        return;
    }
    struct {
        EventHead       head;
        float           one;
        uint32_t        count;
        const uint32_t* entries;
        const wchar_t*  data;
        // The first entry is sent apart from the rest. A list of 7, 20, 21 gives count 2, entries
        // starting at 20, and first 7. The test above makes sure there is an entry to take.
        uint32_t        first;
    } msg = {Head(kind, 0), 1.0f, list.Count() - 1, list.Ptr() + 1, data, list[0]};
    EventBroadcast(&msg, sizeof(msg));
    // The record points into the list, so it may be emptied just after the broadcast.
    list.SetCount(0);
}

// Sends the whole list with no entry set apart, and accepts an empty one, which goes out with a
// count of 0.
void CharCliOnEventListFloat(uint32_t kind, float value) {
    TArray<uint32_t>& list = CharCliContext()->accumIntList[0];
    struct {
        EventHead       head;
        float           value;
        uint32_t        count;
        const uint32_t* entries;
    } msg = {Head(kind, 0), value, list.Count(), list.Ptr()};
    EventBroadcast(&msg, sizeof(msg));
    list.SetCount(0);
}

void CharCliOnEventPairs(uint32_t kind) {
    TArray<uint32_t>& list = CharCliContext()->accumIntList[0];
    if (kind == 10) {
        TArray<uint32_t> pairs;
        for (uint32_t entry : list) {
            // Each entry packs a number in its low 31 bits and a mark in the top bit: 0x80000005
            // becomes the pair 5, 1. The count sent is that of pairs, half the number of words.
            pairs.Add(entry & 0x7FFFFFFF);
            pairs.Add(entry >> 31);
        }
        struct {
            EventHead       head;
            uint32_t        count;
            const uint32_t* pairs;
        } msg = {Head(kind, 0), list.Count(), pairs.Ptr()};
        EventBroadcast(&msg, sizeof(msg));
    }
    // Emptied for other kinds too, so their entries do not end up in the next list.
    list.SetCount(0);
}

void CharCliOnEventTyped(uint32_t kind, uint32_t a, uint32_t b, uint32_t c) {
    if (kind != 12 && kind != 13)
        return;
    struct {
        EventHead head;
        uint32_t  a, b, c;
    } msg = {Head(kind, 0), a, b, c};
    EventBroadcast(&msg, sizeof(msg));
}

// --- Statistics, titles and values -------------------------------------------------------------

void CharCliOnStats(const uint32_t values[CHAR_STATS]) {
    Context* context = CharCliContext();
    for (uint32_t i = 0; i < CHAR_STATS; ++i) {
        Stat& stat = context->stat[i];
        // A statistic that still holds 0 is filled without a broadcast, so the first load is
        // silent; later differences are reported.
        bool  notify = stat.current && stat.current != values[i];
        // Both values are set, so gains waiting for StatFlush are replaced, and the flush then
        // finds no difference to report.
        stat.pending = stat.current = values[i];
        if (notify)
            CharBroadcast(UI_MSG_CHAR_STAT_CHANGED, (void*)(uintptr_t)i);
    }
}

void CharCliOnStatAdd(uint32_t stat, uint32_t delta) {
    Context* context = CharCliContext();
    if (stat >= CHAR_STATS) {
        LogMsg(2, "StatAdd (stat %u): out of range", stat);
        return;
    }
    // Losses come as wrapped unsigned numbers: 100 + 0xFFFFFFFB gives 95. The current value stays
    // as it is until StatFlush.
    context->stat[stat].pending += delta;
    // Read as signed, so that a loss does not float up as a huge gain.
    if (context->playerControlledChar && (int32_t)delta >= 0) {
        uint32_t agent = context->playerControlledChar->m_agent;
        if (stat == 0) {
            CharView(CHAR_AV_SHOW_GAIN, {CharArgU(agent), CharArgU(delta)});
        } else {
            // Statistics 1, 3, 5 and 11 map to kinds 0, 1, 3 and 2. The zeros of the other entries
            // are never used, because the test below lets just those four through.
            static const uint32_t kinds[CHAR_STATS] = {0, 0, 0, 1, 0, 3, 0, 0, 0, 0, 0, 2, 0, 0, 0};
            if (stat == 1 || stat == 3 || stat == 5 || stat == 11)
                CharView(CHAR_AV_SHOW_GAIN_KIND, {CharArgU(agent), CharArgU(kinds[stat]), CharArgU(delta)});
        }
    }
    // One flush is deferred for any number of changes; StatFlush clears the mark again.
    if (!context->pendingStat) {
        context->pendingStat = 1;
        CharWorld().viewDeferCall(StatFlush);
    }
}

void CharCliOnStatValue(uint32_t i, uint32_t value) {
    // The mask keeps the index within four values, so 5 becomes 1. The four message ids must stay
    // consecutive, since the same index is added to the first.
    CharCliContext()->statValue[i & 3] = value;
    CharBroadcast(UI_MSG_CHAR_FACTION_MAX_CHANGED + (i & 3), nullptr);
}

void CharCliOnStatVis(uint32_t bits, uint32_t mask) {
    Context* context = CharCliContext();
    // Bits outside the mask keep their state. With 1100 stored, mask 0110 and bits 0010, 1000 is
    // kept and the result is 1010.
    context->statVis = bits | (context->statVis & ~mask);
    uint32_t msg[2] = {mask, context->statVis};
    CharBroadcast(UI_MSG_VIS_BITS_CHANGED, msg);
}

void CharCliOnTitleTier(uint32_t index, uint32_t flags, uint32_t rank, const wchar_t* name) {
    Context* context = CharCliContext();
    if (index >= CHAR_MAX_TITLE) {
        LogMsg(2, "TitleTier (index %u): out of range", index);
        return;
    }
    // The table grows to the index received, so titles may come in any order, with unfilled rows
    // in between.
    if (index >= context->titleTiers.Count())
        context->titleTiers.Resize(0, index + 1);
    TitleTier& tier = context->titleTiers[index];
    tier.flags = flags;
    tier.rank = rank;
    tier.name.Set(name);
}

void CharCliOnTitle(uint32_t index, const uint32_t words[8], const wchar_t* name, const wchar_t* name2) {
    Context* context = CharCliContext();
    if (index >= CHAR_MAX_TITLE) {
        LogMsg(2, "Title (index %u): out of range", index);
        return;
    }
    if (index >= context->titles.Count())
        context->titles.Resize(0, index + 1);
    Title& title = context->titles[index];
    // The size is that of the stored words, which must not exceed the eight the caller passes.
    memcpy(title.words, words, sizeof(title.words));
    title.name.Set(name);
    title.name2.Set(name2);
    CharBroadcast(UI_MSG_CHAR_TITLE_CHANGED, (void*)(uintptr_t)index);
}

void CharCliOnTitleValue(uint32_t index, uint32_t value) {
    Context* context = CharCliContext();
    // Rows between received titles exist but are unfilled; a set name2 shows that CharCliOnTitle
    // has filled this one. Other updates are ignored.
    if (index >= context->titles.Count() || !context->titles[index].name2.IsSet())
        return;
    context->titles[index].words[1] = value;
    CharBroadcast(UI_MSG_CHAR_TITLE_CHANGED, (void*)(uintptr_t)index);
}

void CharCliOnTitleBits(uint32_t bytes, const void* data) { CharCliContext()->titleBits.SetBytes(data, bytes); }

void CharCliOnTitleBit(uint32_t bit, uint32_t a, uint32_t b) {
    CharCliContext()->titleBits.SetBit(bit, true);
    // One simple reward with a and b as its first and third numbers.
    const UiQuestReward reward = {UI_QUEST_REWARD_SIMPLE, {a, 0, b}, {}};
    // The notice and its reward are both on the stack, so listeners may use them just during the
    // broadcast.
    UiMsgQuestComplete  msg = {nullptr, 1, &reward};
    CharBroadcast(UI_MSG_COMPLETION_NOTICE_5, &msg);
}

void CharCliOnServerPair(uint32_t a, uint32_t b) {
    Context* context = CharCliContext();
    context->serverPair[0] = a;
    context->serverPair[1] = b;
    uint32_t msg[2] = {a, b};
    CharBroadcast(UI_MSG_SERVER_PAIR_CHANGED, msg);
}

// --- Equipment ----------------------------------------------------------------------------------

void CharCliOnEquipment(uint32_t agent, uint32_t first, uint32_t count, const uint32_t* items) {
    // The first test keeps the subtraction from wrapping. With nine slots, first 7 allows a count
    // of 2 and refuses 3. The whole message is checked before a slot is changed.
    if (first >= CHAR_EQUIPMENT_SLOTS || count > CHAR_EQUIPMENT_SLOTS - first) {
        LogMsg(2, "Equipment (agent %u, slot %u): no such slot", agent, first);
        return;
    }
    CChar* record = CharFindAgent(agent);
    if (!record) {
        LogMsg(2, "Equipment (agent %u): not a character", agent);
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        EquipmentSlot(agent, record, first + i, items[i]);
}

// --- Markers and points -------------------------------------------------------------------------

void CharCliOnMarkerSet(uint32_t id, const Point& point, uint32_t valueA, uint32_t valueB, uint32_t valueC,
                        const wchar_t* text) {
    Context* context = CharCliContext();
    if (id >= CHAR_MAX_MARKER_ID) {
        LogMsg(2, "MarkerSet (marker %u): out of range", id);
        return;
    }
    if (id >= context->markers.Count())
        context->markers.Resize(0, id + 1);
    Marker& marker = context->markers[id];
    // The stored id marks the row as in use; MarkerAt compares it with the index.
    marker.id = id;
    marker.point = point;
    marker.valueA = valueA;
    marker.valueB = valueB;
    marker.valueC = valueC;
    marker.text.Set(text);
    CharBroadcast(UI_MSG_MARKER_CHANGED, (void*)(uintptr_t)id);
}

// Growing the table leaves unset rows between markers, and removal resets a row in place, so being
// within the count is not enough to be a marker.
static Marker* MarkerAt(uint32_t id) {
    Context* context = CharCliContext();
    return id < context->markers.Count() && context->markers[id].id == id ? &context->markers[id] : nullptr;
}

void CharCliOnMarkerRemove(uint32_t id) {
    if (Marker* marker = MarkerAt(id)) {
        *marker = Marker();
        // Removal is reported by the same message as a change; a listener learns which it was by
        // looking the marker up.
        CharBroadcast(UI_MSG_MARKER_CHANGED, (void*)(uintptr_t)id);
    }
}

void CharCliOnMarkerValueA(uint32_t id, uint32_t value) {
    if (Marker* marker = MarkerAt(id)) {
        marker->valueA = value;
        CharBroadcast(UI_MSG_MARKER_CHANGED, (void*)(uintptr_t)id);
    }
}

void CharCliOnMarkerValueC(uint32_t id, uint32_t value) {
    if (Marker* marker = MarkerAt(id)) {
        marker->valueC = value;
        CharBroadcast(UI_MSG_MARKER_CHANGED, (void*)(uintptr_t)id);
    }
}

void CharCliOnGuidePoint(const Point& point) {
    CharCliContext()->guidePoint = point;
    // Listeners get a copy through the untyped pointer, so the stored point cannot be altered by
    // them.
    Point copy = point;
    CharBroadcast(UI_MSG_PARTY_COMMAND_MOVE, &copy);
}

void CharCliOnSound(const Point& point, uint32_t fileId) {
    float     z = CharWorld().mapGetAltitude(point);
    uintptr_t sound = CharSession().soundPlay3d(fileId, point.x, point.y, z);
    // A handle of 0 means nothing is playing, so it must not take a place in the list.
    if (!sound)
        return;
    TArray<uintptr_t>& sounds = CharCliContext()->soundList;
    // A full list drops its oldest sound, not the new one: entries are appended, so the first is
    // the oldest. It is faded out before its handle is forgotten.
    if (!CharBoundRoom(CHAR_BOUND_SOUNDS, sounds.Count(), 1, "Sound", fileId)) {
        CharSession().soundStop(sounds[0], CHAR_SOUND_STOP_FADE_MS);
        sounds.RemoveAt(0);
    }
    sounds.Add(sound);
}

// --- Texts and sets ---------------------------------------------------------------------------

void CharCliOnValueTextAdd(const wchar_t* text, uint32_t value) {
    TArray<ValueText>& list = CharCliContext()->valueTextList;
    if (!CharBoundRoom(CHAR_BOUND_VALUE_TEXTS, list.Count(), 1, "ValueTextAdd", value))
        return;
    ValueText& entry = *list.New(1);
    entry.value = value;
    entry.text.Set(text);
    // The text sent is the stored copy, not the caller's buffer.
    CharCliBlurb msg = {entry.text.Get(), value};
    CharBroadcast(UI_MSG_BLURB_ADDED, &msg);
}

void CharCliOnValueTextClear() {
    CharCliContext()->valueTextList.SetCount(0);
    CharBroadcast(UI_MSG_BLURBS_CLEARED, nullptr);
}

void CharCliOnValueTextNotice() {
    uint32_t msg[3] = {0, 0, 1};
    CharBroadcast(UI_MSG_HINT_POPUP_CORNER_2, msg);
}

void CharCliOnKeyedTextAdd(uint32_t key, uint32_t value, const wchar_t* text) {
    TArray<KeyedText>& texts = CharCliContext()->keyedTextArray;
    if (!TextsCoded("KeyedTextAdd", key, {text}))
        return;
    // A known key needs no room, so it passes even when the list is full.
    if (!CharSortedGet(texts, key, KeyedKey) &&
        !CharBoundRoom(CHAR_BOUND_KEYED_TEXTS, texts.Count(), 1, "KeyedTextAdd", key))
        return;
    bool       existed;
    KeyedText& entry = CharSortedInsert(texts, key, KeyedKey, &existed);
    // A known key keeps its stored text and value; the broadcast below carries those of the
    // message.
    if (!existed) {
        entry.key = key;
        entry.text.Set(text);
        entry.value = value;
    }
    struct {
        uint32_t       key, value;
        const wchar_t* text;
    } msg = {key, value, text};
    CharBroadcast(UI_MSG_MISSION_OBJECTIVE_ADDED, &msg);
}

void CharCliOnKeyedTextFlag(uint32_t key) {
    if (KeyedText* entry = CharSortedGet(CharCliContext()->keyedTextArray, key, KeyedKey)) {
        entry->value |= 2;
        CharBroadcast(UI_MSG_MISSION_OBJECTIVE_COMPLETED, (void*)(uintptr_t)key);
    }
}

// A key that is not in the array is ignored without a log line or a broadcast.
void CharCliOnKeyedTextSetText(uint32_t key, const wchar_t* text) {
    if (!TextsCoded("KeyedTextSetText", key, {text}))
        return;
    if (KeyedText* entry = CharSortedGet(CharCliContext()->keyedTextArray, key, KeyedKey)) {
        entry->text.Set(text);
        CharBroadcast(UI_MSG_MISSION_OBJECTIVE_CHANGED, (void*)(uintptr_t)key);
    }
}

void CharCliOnKeyedTextReset() {
    Context* context = CharCliContext();
    context->valueTextList.SetCount(0);
    context->keyedTextArray.SetCount(0);
    // An infinite point equals no point on a map, so it stands for no position sent yet.
    context->lastSentPos = Point{CharInf(), CharInf(), 0, 0};
    CharBroadcast(UI_MSG_PLAYER_CHAR_RESET, nullptr);
}

void CharCliOnFileId(uint32_t fileId) {
    TArray<uint32_t>& files = CharCliContext()->fileIdSet;
    // A file already in the set is not requested again. The set is written before the request, and
    // a file that finds no room in it is not requested either.
    if (CharSortedU32Has(files, fileId) || !CharBoundRoom(CHAR_BOUND_FILE_IDS, files.Count(), 1, "FileId", fileId))
        return;
    CharSortedU32Insert(files, fileId);
    CharSession().downloadRequestFiles(1, &fileId, 20);
}
