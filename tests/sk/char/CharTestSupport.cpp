// The character client tests' recording world and session (CharTestSupport.h).
#include "CharTestSupport.h"

#include "base/rtl/Log.h"
#include "base/os/Mem.h"
#include "engine/text/Text.h"
#include "tests/support/GcHostile.h"

#include <windows.h>

#include <algorithm>

using namespace CharClient;

namespace {

// The callbacks below carry no context argument, so they share this one state: they answer the
// client from it and record in it what the client does. It lives from SetUp to TearDown and is
// null outside a test.
CharTestState* s_state;

// Broadcast parameters are records or small words: a record is copied when
// the address is readable memory.
bool Readable(const void* p, size_t bytes) {
    // Windows maps nothing in the lowest 64 KB, so a value down there is a plain number or null
    // and not an address.
    if ((uintptr_t)p < 0x10000)
        return false;
    MEMORY_BASIC_INFORMATION info;
    if (!VirtualQuery(p, &info, sizeof(info)) || info.State != MEM_COMMIT)
        return false;
    // Committed pages can still fault when read, so these two protections are turned away as well.
    if (info.Protect & (PAGE_NOACCESS | PAGE_GUARD))
        return false;
    // The whole range has to lie in one region of like pages. A record that starts 32 bytes before
    // the region's end fails for 64 bytes, even if the next region could be read.
    return (const uint8_t*)p + bytes <= (const uint8_t*)info.BaseAddress + info.RegionSize;
}

// Null for an unknown agent, which the getters below turn into fixed defaults. The pointer leads
// into the agents map, so it must not be used after DestroyAgent erases the entry.
CharTestAgent* Agent(uint32_t agent) {
    auto it = s_state->agents.find(agent);
    return it == s_state->agents.end() ? nullptr : &it->second;
}

// Keeps the character factory alone and ignores other definitions. CreateChar cannot work before
// this has been called.
void     RegisterDef(uint32_t def, AgentFactory factory) {
    if (def == SK_AGENTDEF_CHAR)
        s_state->factory = factory;
}
bool     GetDef(uint32_t agent, uint32_t* def, void** data) {
    CharTestAgent* a = Agent(agent);
    if (!a)
        return false;
    *def = a->def;
    *data = a->data;
    return true;
}
bool     IsValid(uint32_t agent) { return Agent(agent) != nullptr; }
Point    Position(uint32_t agent) {
    CharTestAgent* a = Agent(agent);
    return a ? a->position : Point{0, 0, 0, 0};
}
Vec2     Direction(uint32_t agent) {
    CharTestAgent* a = Agent(agent);
    // An unknown agent faces along x, a direction of length one and not zero.
    return a ? a->direction : Vec2{1, 0};
}
Vec2     Velocity(uint32_t agent) {
    CharTestAgent* a = Agent(agent);
    return a ? a->velocity : Vec2{0, 0};
}
uint32_t Team(uint32_t agent) {
    CharTestAgent* a = Agent(agent);
    return a ? a->team : 0;
}
uint32_t Time() { return s_state->now; }
void     MoveTo(uint32_t agent, const Point& target, float speed, uint32_t facing, uint32_t sequence) {
    // The move is only noted and the agent stays where it is. A test that wants it elsewhere
    // writes the agent's position itself.
    s_state->moves.push_back({agent, target, speed, facing, sequence});
}
void     SetMoveDirection(uint32_t, Vec2, uint32_t) {}
void     StopRotation(uint32_t) { ++s_state->rotationStops; }
void     RotateTo(uint32_t, float angle, float rate, uint32_t) { s_state->rotations.push_back({angle, rate}); }
void     TrackClear(uint32_t) {}
void     Bind(uint32_t, uint32_t) { ++s_state->binds; }
void     ValidateAll() {}
void     TimerSet(CTimerNode* node, uint32_t due) {
    node->m_dueMs = due;
    node->m_linked = true;
    auto& timers = s_state->timers;
    // Setting a timer that is already listed only changes its due time. A second entry would let
    // it fire twice.
    if (std::find(timers.begin(), timers.end(), node) == timers.end())
        timers.push_back(node);
}
void     TimerRemove(CTimerNode* node) {
    node->m_linked = false;
    auto& timers = s_state->timers;
    timers.erase(std::remove(timers.begin(), timers.end(), node), timers.end());
}
bool     MapRect(float rect[4]) {
    // The rectangle is filled in even when the result says there is no map.
    memcpy(rect, s_state->mapRect, sizeof(s_state->mapRect));
    return s_state->hasMap;
}
bool     MapContains(const Point&) { return true; }
float    PathDistance(const Point&, const Point&) { return s_state->pathDistance; }
uint32_t QueryPath(const Point&, const Point&, uint32_t maxKnots, Point* out) {
    uint32_t n = 0;
    for (const Point& p : s_state->path) {
        // Checked before the write, so out never gets more than maxKnots points. The two end
        // points are ignored: a path of two points asked for with room for one gives its first
        // point and returns 1.
        if (n == maxKnots)
            break;
        out[n++] = p;
    }
    return n;
}
uint32_t QueryPathLimited(const Point& from, const Point& to, float, uint32_t maxKnots, Point* out) {
    return QueryPath(from, to, maxKnots, out);
}
float    Altitude(const Point&) { return 7.0f; }
void     View(CharCliViewOp op, const CharCliViewArg* args, uint32_t count) {
    GcHostileStep();
    CharTestView v{op, {}};
    for (uint32_t i = 0; i < count; ++i)
        v.args.push_back(args[i].u);
    s_state->views.push_back(v);
}
uint32_t ManualAgent() { return s_state->manualAgent; }
bool     ModeFlag(uint32_t) { return false; }
void     Defer(void (*proc)()) {
    // With deferNow the procedure runs inside this call. Otherwise it waits until the test calls
    // RunDeferred.
    if (s_state->deferNow)
        proc();
    else
        s_state->deferred.push_back(proc);
}

// Filled by position, so the order has to follow the struct's declaration. Neighbours of the same
// signature, such as Direction and Velocity, would compile when swapped.
const CharCliWorld s_world = {
    RegisterDef, GetDef,     IsValid,   Position,     Direction,   Velocity,         Team,
    Time,        MoveTo,     SetMoveDirection, StopRotation, RotateTo, TrackClear,  Bind,
    ValidateAll, TimerSet,   TimerRemove, MapRect,    MapContains, PathDistance,     QueryPath,
    QueryPathLimited, Altitude, View,   ManualAgent,  ModeFlag,    Defer,
};

void Broadcast(uint32_t msgId, void* param) {
    GcHostileStep();
    CharTestBroadcast b{msgId, {}, (uintptr_t)param};
    // Copied now because the record may be gone when the test looks at it. The copy is 64 bytes
    // whatever the record's own size, so a test must read only as far as the record goes. For a
    // small word bytes stays empty and the raw value is kept.
    if (Readable(param, 64))
        b.bytes.assign((const char*)param, 64);
    s_state->broadcasts.push_back(b);
}
uint32_t PlayerId() { return s_state->playerId; }
uint32_t MapKind() { return s_state->mapKind; }
uint32_t Mission() { return s_state->mission; }
// Each team has two parties: team 3 has 31 and 32, and a higher index gives 0.
uint32_t TeamParty(uint32_t team, uint32_t index) { return index < 2 ? team * 10 + index + 1 : 0; }
uint32_t PvpAccess() { return s_state->pvpAccess; }
uint32_t PvmAccess() { return s_state->pvmAccess; }
bool     ItemData(uint32_t item, CharCliItemData* out) {
    auto it = s_state->items.find(item);
    // An unknown item still fills the output, with zeros and 46 in the last place, and returns
    // false.
    if (it == s_state->items.end()) {
        *out = CharCliItemData{0, 0, 0, 46};
        return false;
    }
    *out = it->second;
    return true;
}
// The lookup adds an entry for an item not yet in the map, which then reads as 0.
uint32_t Quantity(uint32_t item) { return s_state->quantities[item]; }
uint32_t Equipped(uint32_t, uint32_t) { return 0; }
uint32_t Inventory() { return 0; }
bool     FindAgent(uint32_t party, uint32_t agent) { return party == 0 && agent == 77; }
bool     FindPlayer(uint32_t party, uint32_t player) { return party == 0 && player == 7; }
void     AddAgent(uint32_t party, uint32_t) { s_state->partyAdds.push_back(party); }
void     RemoveAgent(uint32_t party, uint32_t) { s_state->partyRemoves.push_back(party); }
void     Message53(uint32_t, uint32_t) {}
void     Comm(uint32_t channel, CodedString text) {
    // A null text is noted as an empty string, as a std::wstring must not be built from null.
    s_state->comm.push_back({channel, text ? std::wstring(text) : std::wstring()});
}
bool     Ignored(const wchar_t* name) {
    for (const std::wstring& n : s_state->ignored) {
        if (n == name)
            return true;
    }
    return false;
}
uint32_t Summary() { return 0; }
void     Download(uint32_t count, const uint32_t* ids, uint32_t) {
    s_state->downloads.insert(s_state->downloads.end(), ids, ids + count);
}
// The file id doubles as the sound's handle, so soundStops tells which file was stopped.
uintptr_t Sound(uint32_t fileId, float, float, float) { return fileId; }
void     SoundStop(uintptr_t sound, uint32_t) { s_state->soundStops.push_back(sound); }
void     Preload(uint32_t fileId) { CharTest().preloads.push_back(fileId); }
void     PrefBlob(uint32_t, const void*) {}
void     PrefValue(uint32_t, uint32_t) {}
// Declared early because the table below needs its address.
void     RecordSend(uint32_t bytes, const void* record);

const CharCliSession s_session = {
    Broadcast, PlayerId,  MapKind,  Mission, TeamParty, PvpAccess, PvmAccess, ItemData,  Quantity,
    Equipped,  Inventory, FindAgent, FindPlayer, AddAgent, RemoveAgent, Message53, Comm, Ignored,
    Summary,   Download,  Sound,    SoundStop, Preload, PrefBlob, PrefValue, PrefValue, RecordSend,
};

void RecordSend(uint32_t bytes, const void* record) {
    GcHostileStep();
    CharTestSent s;
    // A record starts with its four byte code, so the tests' offsets count from there and the
    // first field is at 4.
    memcpy(&s.code, record, 4);
    s.bytes.assign((const char*)record, bytes);
    s_state->sent.push_back(s);
}

void RecordLog(uint32_t, const wchar_t* text) {
    if (getenv("CHAR_TEST_LOG"))
        fprintf(stderr, "LOG %ls\n", text);
    if (s_state)
        s_state->log.push_back(text);
}

}  // namespace

CharTestState& CharTest() { return *s_state; }

void CharFixture::SetUp() {
    // Has to come first, since the world and session callbacks use it without a null check.
    s_state = new CharTestState;
    CharCliSetWorld(&s_world);
    CharCliSetSession(&s_session);
    LogSinkRegister(RecordLog);
    m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(m_context);
    TextSetStringCount(100298, nullptr);
}

void CharFixture::TearDown() {
    // The context is taken down while the world and session are still set, so what the client does
    // on the way can still reach them.
    PropContextSet(nullptr);
    if (m_context)
        PropContextDestroy(m_context);
    LogSinkUnregister(RecordLog);
    CharCliSetWorld(nullptr);
    CharCliSetSession(nullptr);
    for (auto& entry : s_state->agents) {
        if (entry.second.data && entry.second.def == SK_AGENTDEF_CHAR) {
            CChar* record = (CChar*)entry.second.data;
            // Characters still in the map are destroyed by hand: the destructor is called directly
            // and the memory goes back through MemFree, not delete. World, session and context are
            // gone by now, so the destructor cannot count on them. An agent removed by
            // DestroyAgent is no longer listed and is not touched.
            record->~CChar();
            MemFree(record);
        }
    }
    delete s_state;
    s_state = nullptr;
}

CChar* CharFixture::CreateChar(uint32_t agent, uint32_t charId, Point position, uint32_t team) {
    EXPECT_TRUE(s_state->factory);
    CharTestAgent a;
    a.position = position;
    a.team = team;
    s_state->factory(agent, charId, 0, &a.notify, &a.data);
    // Stored before the notification with code 0, so that a character asking the world about its
    // own agent during that call finds it.
    s_state->agents[agent] = a;
    a.notify(a.data, AgentNotify{0, agent, 0});
    return (CChar*)s_state->agents[agent].data;
}

void CharFixture::Notify(uint32_t agent, uint32_t code, uint32_t param) {
    // The agent must come from CreateChar, which is where its notify procedure is set.
    CharTestAgent& a = s_state->agents[agent];
    a.notify(a.data, AgentNotify{code, agent, param});
}

void CharFixture::DestroyAgent(uint32_t agent) {
    // Copied and erased before the notification, so the agent is no longer valid to the world
    // while the character handles code 1. The copy keeps the procedure and data for the call.
    CharTestAgent a = s_state->agents[agent];
    s_state->agents.erase(agent);
    a.notify(a.data, AgentNotify{1, agent, 0});
}

CChar* CharFixture::MakeControlled(uint32_t playerId, uint32_t agent, Point position) {
    s_state->playerId = playerId;
    CharClient::CharacterData data = {};
    // The player is made known with its agent before the character exists. For player 1 the
    // character then gets the id 0x30000001, and the notification with code 2 follows last.
    CharCliOnPlayerSet(playerId, agent, data, L"Hero");
    CChar* record = CreateChar(agent, 0x30000000 + playerId, position);
    Notify(agent, 2, 1);
    return record;
}

void CharFixture::Advance(uint32_t ms) {
    uint32_t end = s_state->now + ms;
    for (;;) {
        CTimerNode* next = nullptr;
        for (CTimerNode* node : s_state->timers) {
            // Picks the earliest timer due by the end. Times are compared by signed difference, so
            // the order holds when the clock wraps: 0xFFFFFFFE counts as 7 before 5. Of two timers
            // due together, the one listed first wins.
            if ((int32_t)(node->m_dueMs - end) <= 0 && (!next || (int32_t)(node->m_dueMs - next->m_dueMs) < 0))
                next = node;
        }
        if (!next)
            break;
        // The clock only moves forward, so an overdue timer runs at the present time.
        if ((int32_t)(next->m_dueMs - s_state->now) > 0)
            s_state->now = next->m_dueMs;
        auto& timers = s_state->timers;
        // Taken off the list before it runs, so that OnTimer can set it again. The search then
        // starts afresh: a timer that sets itself every 100 ms runs twice in Advance(250). One
        // that keeps setting itself to the present time would never let the loop end.
        timers.erase(std::remove(timers.begin(), timers.end(), next), timers.end());
        next->OnTimer();
    }
    s_state->now = end;
}

void CharFixture::RunDeferred() {
    std::vector<void (*)()> calls;
    // Swapped out first, so a procedure that defers another does not change the list being walked.
    // The new one waits for the next RunDeferred.
    calls.swap(s_state->deferred);
    for (auto call : calls)
        call();
}

std::vector<CharTestBroadcast> CharFixture::BroadcastsOf(uint32_t msgId) const {
    std::vector<CharTestBroadcast> out;
    for (const CharTestBroadcast& b : s_state->broadcasts) {
        if (b.msgId == msgId)
            out.push_back(b);
    }
    return out;
}

std::vector<CharTestSent> CharFixture::SentOf(uint32_t code) const {
    // The records are copies in the order they were sent, so they stay good after Clear.
    std::vector<CharTestSent> out;
    for (const CharTestSent& s : s_state->sent) {
        if (s.code == code)
            out.push_back(s);
    }
    return out;
}

std::vector<CharTestView> CharFixture::ViewsOf(CharCliViewOp op) const {
    std::vector<CharTestView> out;
    for (const CharTestView& v : s_state->views) {
        if (v.op == op)
            out.push_back(v);
    }
    return out;
}

bool CharFixture::Logged(const wchar_t* part) const {
    for (const std::wstring& line : s_state->log) {
        // Any part of a line will do, so a test need not know what the logger puts around it.
        if (line.find(part) != std::wstring::npos)
            return true;
    }
    return false;
}

void CharFixture::Clear() {
    // Only these six recordings are dropped. Agents, timers, the clock, deferred calls and the
    // other lists and counters stay, so a test can clear halfway through and go on in the same
    // world.
    s_state->broadcasts.clear();
    s_state->sent.clear();
    s_state->views.clear();
    s_state->moves.clear();
    s_state->rotations.clear();
    s_state->log.clear();
}
