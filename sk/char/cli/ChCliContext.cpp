// The character client context (property slot 11): creation, reset between
// map instances, destruction, the character factory of agent definition 1,
// the controlled agent, the shared record access and the neutral seams.
#include "sk/char/CharCliPrivate.h"
#include "base/os/Mem.h"
#include "base/rtl/Log.h"
#include "base/rtl/Offset.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Str.h"
#include "sk/net/cli/GcRecordRead.h"

#include <new>

using namespace CharClient;

// --- Neutral seams -------------------------------------------------------------------

namespace {

// These stubs fill the whole table, so code that calls through CharWorld() needs no null test
// before a real world is set. Each one answers "nothing there": false, zero or an empty point.
void     NoRegister(uint32_t, AgentFactory) {}
bool     NoDef(uint32_t, uint32_t*, void**) { return false; }
bool     NoAgent(uint32_t) { return false; }
Point    NoPosition(uint32_t) { return Point{0.0f, 0.0f, 0, 0}; }
Vec2     NoVec(uint32_t) { return Vec2{0.0f, 0.0f}; }
uint32_t NoToken(uint32_t) { return 0; }
uint32_t NoTime() { return 0; }
void     NoMove(uint32_t, const Point&, float, uint32_t, uint32_t) {}
void     NoDirection(uint32_t, Vec2, uint32_t) {}
void     NoAgentCall(uint32_t) {}
void     NoRotate(uint32_t, float, float, uint32_t) {}
void     NoBind(uint32_t, uint32_t) {}
void     NoCall() {}
// Only the due time is stored. The node is not marked as linked, so its destructor will not ask
// for a removal.
void     NoTimerSet(CTimerNode* node, uint32_t due) {
    node->m_dueMs = due;
}
// Clearing the link flag keeps ~CTimerNode from asking for the same removal again.
void     NoTimerRemove(CTimerNode* node) { node->m_linked = false; }
// The rectangle is zeroed even though the answer is false, so a caller that reads it anyway finds
// defined values.
bool     NoRect(float rect[4]) {
    rect[0] = rect[1] = rect[2] = rect[3] = 0.0f;
    return false;
}
bool     NoContains(const Point&) { return false; }
float    NoDistance(const Point&, const Point&) { return 0.0f; }
// Returns a count of zero points and leaves the output array unwritten, so callers must go by the
// count.
uint32_t NoPath(const Point&, const Point&, uint32_t, Point*) { return 0; }
uint32_t NoPathLimited(const Point&, const Point&, float, uint32_t, Point*) { return 0; }
float    NoAltitude(const Point&) { return 0.0f; }
void     NoView(CharCliViewOp, const CharCliViewArg*, uint32_t) {}
uint32_t NoManual() { return 0; }
bool     NoModeFlag(uint32_t) { return false; }
// Runs the procedure inside the call instead of later. A caller must therefore have its own state
// in order before it defers.
void     DeferNow(void (*proc)()) { proc(); }

// The entries are matched to the struct by position alone. Several neighbours share a signature,
// such as NoVec twice and NoAgentCall twice, so two swapped entries of that kind would still
// compile.
const CharCliWorld s_neutralWorld = {
    NoRegister,  NoDef,       NoAgent,     NoPosition,   NoVec,      NoVec,         NoToken,
    NoTime,      NoMove,      NoDirection, NoAgentCall,  NoRotate,   NoAgentCall,   NoBind,
    NoCall,      NoTimerSet,  NoTimerRemove, NoRect,     NoContains, NoDistance,    NoPath,
    NoPathLimited, NoAltitude, NoView,     NoManual,     NoModeFlag, DeferNow,
};

void     NoBroadcast(uint32_t, void*) {}
uint32_t NoPlayer() { return 0; }
uint32_t NoMap() { return 2; }
uint32_t NoMission() { return CHAR_MISSION_NONE; }
uint32_t NoParty(uint32_t, uint32_t) { return 0; }
// All 32 bits are set, so a test for any access bit passes while no session is installed.
uint32_t AllAccess() { return ~0u; }
// The output is filled with an empty item before false is returned, with CHAR_WEAPON_NONE in the
// last field instead of zero.
bool     NoItem(uint32_t, CharCliItemData* out) {
    *out = CharCliItemData{0, 0, 0, CHAR_WEAPON_NONE};
    return false;
}
uint32_t NoQuantity(uint32_t) { return 0; }
uint32_t NoEquipped(uint32_t, uint32_t) { return 0; }
uint32_t NoInventory() { return 0; }
bool     NotInParty(uint32_t, uint32_t) { return false; }
void     NoPartyChange(uint32_t, uint32_t) {}
void     NoMessage(uint32_t, CodedString) {}
bool     NotIgnored(const wchar_t*) { return false; }
uint32_t NoSummary() { return 0; }
void     NoDownload(uint32_t, const uint32_t*, uint32_t) {}
uintptr_t NoSound(uint32_t, float, float, float) { return 0; }
void     NoSoundStop(uintptr_t, uint32_t) {}
void     NoPreload(uint32_t) {}
void     NoPrefBlob(uint32_t, const void*) {}
void     NoPrefValue(uint32_t, uint32_t) {}
void     NoSend(uint32_t, const void*) {}

// As with the world table, position decides which entry a stub fills. NotInParty, NoPartyChange,
// NoPrefValue and AllAccess each serve more than one entry.
const CharCliSession s_neutralSession = {
    NoBroadcast, NoPlayer,    NoMap,        NoMission,    NoParty,      AllAccess,   AllAccess,
    NoItem,      NoQuantity,  NoEquipped,   NoInventory,  NotInParty,   NotInParty,  NoPartyChange,
    NoPartyChange, NoPartyChange, NoMessage, NotIgnored,  NoSummary,    NoDownload,  NoSound,
    NoSoundStop, NoPreload,   NoPrefBlob,   NoPrefValue,  NoPrefValue,  NoSend,
};

// Process state: the tables set at start-up (or by a test).
const CharCliWorld*   s_world = &s_neutralWorld;
// Neither pointer is ever null: both start at a neutral table and the setters put that table back
// when given null. The getters can dereference them unchecked.
const CharCliSession* s_session = &s_neutralSession;

}  // namespace

// Only the pointer is kept, so the table must live as long as it is installed. Set the world
// before the context is created: the character factory is registered with whichever table is
// current then, and a later switch does not register it again.
void CharCliSetWorld(const CharCliWorld* world) { s_world = world ? world : &s_neutralWorld; }
void CharCliSetSession(const CharCliSession* session) { s_session = session ? session : &s_neutralSession; }
const CharCliWorld&   CharCliGetWorld() { return *s_world; }
const CharCliSession& CharCliGetSession() { return *s_session; }
const CharCliWorld&   CharWorld() { return *s_world; }
const CharCliSession& CharSession() { return *s_session; }

// A linked timer must leave the timer list before its memory goes, or the list would keep a
// pointer to a dead node. The removal goes to the world installed at this moment.
CTimerNode::~CTimerNode() {
    if (m_linked)
        CharWorld().timerRemove(this);
}

// --- Shared helpers ---------------------------------------------------------------------

void CText::Set(const wchar_t* text) {
    // The copy is made before the old text is freed, so a text may be set from itself or from a
    // part of itself. Null clears the text, while an empty string still allocates one character
    // for the terminator.
    wchar_t* copy = nullptr;
    if (text) {
        uint32_t chars = StrLen(text) + 1;
        copy = (wchar_t*)MEMALLOC(chars * sizeof(wchar_t), 0);
        memcpy(copy, text, chars * sizeof(wchar_t));
    }
    Free();
    m_text = copy;
}

void CText::Free() {
    MemFree(m_text);
    // Nulling the pointer makes the text read as unset and keeps a second Free from releasing the
    // same block.
    m_text = nullptr;
}

// The property slot must already hold a context. Nearly all helpers below go through here, so none
// of them can run before CharCliContextCreate or after the slot is emptied.
Context* CharCliContext() {
    Context* context = (Context*)PropGetValue(PROP_SLOT_CHAR);
    ASSERT(context);
    return context;
}

// What param means depends on the message id. Some callers pass the address of a record or a
// local, others an agent id cast to a pointer, as PetRemove does. An address of a local is good
// only until the call returns.
void CharBroadcast(uint32_t msgId, void* param) { CharSession().broadcast(msgId, param); }

// The view receives a pointer into the initializer list, whose storage ends with the calling
// statement. Arguments needed later must be copied.
void CharView(CharCliViewOp op, std::initializer_list<CharCliViewArg> args) {
    CharWorld().view(op, args.begin(), (uint32_t)args.size());
}

uint32_t CharNow() { return CharWorld().agentGetTime(); }

// The tolerant look-up: agent 0, an agent the world does not know and an agent of another
// definition all give null. The definition must be tested before the cast, because the data
// pointer has type CChar only for SK_AGENTDEF_CHAR.
CChar* CharFindAgent(uint32_t agent) {
    uint32_t def = 0;
    void*    data = nullptr;
    if (!agent || !CharWorld().agentGetDef(agent, &def, &data) || def != SK_AGENTDEF_CHAR)
        return nullptr;
    return (CChar*)data;
}

// The strict look-up, for callers that already know the agent is a living character. A failed
// look-up or another definition is an assertion here, not a null result to handle.
CChar* CharResolveAgent(uint32_t agent) {
    uint32_t def = 0;
    void*    data = nullptr;
    bool     result = CharWorld().agentGetDef(agent, &def, &data);
    ASSERT(result);
    uint32_t targetDef = def;
    ASSERT(targetDef == SK_AGENTDEF_CHAR);
    return (CChar*)data;
}

// A character id holds its class in the bits of CHAR_CLASS_BASE_MASK and a table index in the
// rest. With 5 player records, index 4 finds the last one and index 5 gives null.
CharacterData* CharFindCharId(uint32_t charId) {
    Context* context = CharCliContext();
    uint32_t index = charId & ~CHAR_CLASS_BASE_MASK;
    switch (charId & CHAR_CLASS_BASE_MASK) {
        case CHAR_CLASS_MONSTER_BASE:
            return index < context->monsters.Count() ? &context->monsters[index].data : nullptr;
        case CHAR_CLASS_PLAYER_BASE:
            return index < context->players.Count() ? &context->players[index].data : nullptr;
        default: return nullptr;
    }
}

// Unlike CharFindCharId, this makes no range test of its own and expects the record to exist.
// CheckedCharId sees to that when an agent is created, and KeepLivingCharIds does so after a
// reset.
CharacterData* CharResolveCharId(uint32_t charId) {
    Context* context = CharCliContext();
    uint32_t baseClass = charId & CHAR_CLASS_BASE_MASK;
    uint32_t index = charId & ~CHAR_CLASS_BASE_MASK;
    switch (baseClass) {
        case CHAR_CLASS_MONSTER_BASE:
            return &context->monsters[index].data;
        case CHAR_CLASS_PLAYER_BASE:
            return &context->players[index].data;
        default:
            ASSERT_NO_CASE(baseClass);
            return nullptr;
    }
}

// Makes the record on demand: with 3 records and id 7 the table grows to 8, so that index 7 is
// valid. Ids must be bounded by the caller, since the table grows to whatever id is given.
PlayerRecord& CharPlayerWrite(uint32_t playerId) {
    Context* context = CharCliContext();
    if (playerId >= context->players.Count())
        context->players.Resize(0, playerId + 1);
    return context->players[playerId];
}

MonsterRecord& CharMonsterWrite(uint32_t monsterId) {
    Context* context = CharCliContext();
    if (monsterId >= context->monsters.Count())
        context->monsters.Resize(0, monsterId + 1);
    return context->monsters[monsterId];
}

// Agents index this table directly, so one high agent id also makes the entries for all lower
// ones.
AgentOverride& CharOverrideWrite(uint32_t agent) {
    Context* context = CharCliContext();
    if (agent >= context->agentOverrides.Count())
        context->agentOverrides.Resize(0, agent + 1);
    return context->agentOverrides[agent];
}

ValuePool& CharValuePoolWrite(uint32_t agent) {
    Context* context = CharCliContext();
    uint32_t count = context->valuePools.Count();
    if (agent >= count) {
        context->valuePools.Resize(0, agent + 1);
        // New entries need their pools initialised, and not only the one asked for. With 3 entries
        // and agent 5, entries 3, 4 and 5 are set up here, so a later call for agent 4 finds a
        // ready pool.
        for (uint32_t i = count; i <= agent; ++i) {
            ValuePool& pool = context->valuePools[i];
            for (CharPool& p : pool.pool)
                CharPoolInit(&p);
            pool.flags = 0;
        }
    }
    return context->valuePools[agent];
}

// The text must not be null. The op and id serve only to tell in the log which message was
// dropped.
bool CharTextPlain(const char* op, uint32_t id, const wchar_t* text) {
    if (GcRecordTextHasNoControls(text))
        return true;
    LogMsg(2, "%s (%u): a text with a control character dropped", op, id);
    return false;
}

namespace {

// CharBound values index the rows directly, so the row order must follow that enum.
struct BoundRow {
    const char* what;
    uint32_t    limit;
    const char* past;   // what happens past the bound
};
constexpr const char* DROPPED = "more are dropped until the map ends";
// A coded text or an integer list of a message is assembled from pieces of
// at most 122 characters or 16 values: the bounds hold far more than any
// window shows. Files, keyed and value texts, score and agent values, reward
// records, buffs and the skills a bar waits on are counted; sounds a few
// dozen at once.
const BoundRow s_bounds[] = {
    {"coded text", 0x4000, DROPPED},
    {"integer list", 0x4000, DROPPED},
    {"reward records", 0x100, DROPPED},
    {"file ids", 0x1000, DROPPED},
    {"keyed texts", 0x400, DROPPED},
    {"value texts", 0x1000, DROPPED},
    {"score values", 0x30000, DROPPED},
    {"agent values", CHAR_MAX_AGENT_ID, DROPPED},
    {"display set", CHAR_MAX_AGENT_ID, DROPPED},
    {"agent set", CHAR_MAX_AGENT_ID, DROPPED},
    {"pets", CHAR_MAX_AGENT_ID, DROPPED},
    {"morale", CHAR_MAX_AGENT_ID, DROPPED},
    {"professions", CHAR_MAX_AGENT_ID, DROPPED},
    {"buff states", CHAR_MAX_AGENT_ID, DROPPED},
    {"buffs", 0x1000, DROPPED},
    {"attribute states", 0x100, DROPPED},
    {"skill bars", 0x100, DROPPED},
    {"pending skills of a skill bar", 0x100, DROPPED},
    {"sounds", 0x40, "the oldest stop first"},
};
// This catches a missing or extra row, but not two rows in the wrong order.
static_assert(sizeof(s_bounds) / sizeof(s_bounds[0]) == CHAR_BOUNDS, "a row per bound");

// Always returns false, so a bound check can return its result directly. Each bound logs once
// until the reset clears boundsLogged: the pets row has index 10 and uses bit 0x400. One bit per
// row in a 32-bit mask allows no more than 32 bounds.
bool Refuse(CharBound bound, const char* op, uint32_t id) {
    Context* context = CharCliContext();
    if (!(context->boundsLogged & (1u << bound))) {
        context->boundsLogged |= 1u << bound;
        LogMsg(2, "%s (%u): past the bound of the %s (%u): %s", op, id, s_bounds[bound].what, s_bounds[bound].limit,
               s_bounds[bound].past);
    }
    return false;
}

}  // namespace

bool CharBoundRoom(CharBound bound, uint32_t count, uint32_t more, const char* op, uint32_t id) {
    // The sum is taken in 64 bits, so a huge count from a message cannot wrap round and pass. The
    // limit itself is allowed: for coded text (16384), 16262 plus 122 fits and 16263 plus 122 is
    // refused.
    if ((uint64_t)count + more <= s_bounds[bound].limit)
        return true;
    return Refuse(bound, op, id);
}

bool CharBoundAgent(CharBound bound, uint32_t agent, const char* op) {
    // Here the limit is exclusive, because the agent is an id and not a count.
    if (agent < s_bounds[bound].limit)
        return true;
    return Refuse(bound, op, agent);
}

// For names that must not be empty. The text must not be null, as its first character is read at
// once.
bool CharTextName(const char* op, uint32_t id, const wchar_t* text) {
    if (!text[0]) {
        LogMsg(2, "%s (%u): no name given, dropped", op, id);
        return false;
    }
    return CharTextPlain(op, id, text);
}

bool CharTextCoded(const char* op, uint32_t id, const wchar_t* text) {
    // An empty text is accepted without validation, so a sender can use it to clear a text.
    if (!text[0] || TextValidateCoded(text))
        return true;
    LogMsg(2, "%s (%u): a text that is no coded text dropped", op, id);
    return false;
}

bool CharSortedU32Insert(TArray<uint32_t>& array, uint32_t key) {
    bool existed;
    // The number is its own sort key, so the value must be written into the slot the insert
    // returns. If the key was already there, this writes the same value over itself.
    CharSortedInsert(array, key, [](uint32_t v) { return v; }, &existed) = key;
    return !existed;
}

bool CharSortedU32Remove(TArray<uint32_t>& array, uint32_t key) {
    bool     found;
    uint32_t at = CharSortedFind(array, key, [](uint32_t v) { return v; }, &found);
    if (found)
        array.RemoveAt(at);
    return found;
}

// --- Context ----------------------------------------------------------------------------

// The character id of a new agent comes from the server: a monster or player
// id within its table's bound grows that table to it (every later look-up of
// the record's id is then in range); any other id is logged and read as
// monster 0.
static uint32_t CheckedCharId(uint32_t agent, uint32_t charId) {
    uint32_t baseClass = charId & CHAR_CLASS_BASE_MASK;
    uint32_t index = charId & ~CHAR_CLASS_BASE_MASK;
    // The bound is tested before the table grows, so an id from the server cannot ask for an
    // arbitrarily large table.
    if (baseClass == CHAR_CLASS_MONSTER_BASE && index < CHAR_MAX_MONSTER_ID) {
        CharMonsterWrite(index);
        return charId;
    }
    if (baseClass == CHAR_CLASS_PLAYER_BASE && index < CHAR_MAX_PLAYER_ID) {
        CharPlayerWrite(index);
        return charId;
    }
    LogMsg(2, "Character (agent %u): id 0x%x out of range, read as monster 0", agent, charId);
    // Record 0 must exist before its id is handed out, as the monster table may still be empty.
    // The base value alone is the id with index 0.
    CharMonsterWrite(0);
    return CHAR_CLASS_MONSTER_BASE;
}

static void* CharCliCharFactory(uint32_t agent, uint32_t charId, uint32_t, AgentNotifyProc* callbackOut,
                                void** dataOut) {
    // This comes before the construction, so the record of the id is already in its table when the
    // CChar constructor runs.
    charId = CheckedCharId(agent, charId);
    // The raw block and the object are made in two steps, so the object has to be ended the same
    // way: destructor first, then the memory.
    CChar* record = new (MemAlloc(sizeof(CChar), 0, "sk\\char\\cli\\chclicontext", __LINE__)) CChar(agent, charId);
    *callbackOut = [](void* data, const AgentNotify& notify) { ((CChar*)data)->OnAgentNotify(notify); };
    *dataOut = record;
    return record;
}

void* CharCliContextCreate() {
    void*    block = MemAlloc(sizeof(Context), MEM_FLAG_ZERO, "sk\\char\\cli\\chcliapi", __LINE__);
    Context* context = new (block) Context;
    // The list has to know where the link sits inside CChar before any character is put in it, so
    // this precedes the registration of the factory.
    context->charList.SetLinkOffset(RtlMemberOffset(&CChar::m_link));
    CharWorld().agentRegisterDef(SK_AGENTDEF_CHAR, CharCliCharFactory);
    return context;
}

void CharCliContextDestroy(void* value) {
    Context* context = (Context*)value;
    if (!context)
        return;
    // The context owns this block through a plain pointer.
    delete context->acctNameData;
    context->acctNameData = nullptr;
    // Characters may outlive the context. They are unlinked while the list still exists, so that
    // none stays tied to a list head in freed memory.
    if (!context->charList.IsEmpty())
        context->charList.UnlinkAll();
    // The observer timer is a member of the context, so it must leave the timer list before the
    // context's memory is released.
    if (context->observer.IsLinked())
        CharWorld().timerRemove(&context->observer);
    // Placement new made the object, so the destructor is called by hand before the block is
    // freed.
    context->~Context();
    MemFree(context);
}

// The records survive a reset while their agents live: the mission client
// resets when the game connection ends, and the world goes after it (at once
// when the game is left, at the next map's load when it is replaced). Their
// ids keep a blank record in their tables, so that every look-up of a living
// character's id stays in range until its agent goes.
static void KeepCharId(uint32_t charId) {
    uint32_t index = charId & ~CHAR_CLASS_BASE_MASK;
    switch (charId & CHAR_CLASS_BASE_MASK) {
        case CHAR_CLASS_MONSTER_BASE: CharMonsterWrite(index); break;
        case CHAR_CLASS_PLAYER_BASE: CharPlayerWrite(index); break;
        default: break;
    }
}

static void KeepLivingCharIds(Context* context) {
    for (CChar* record = context->charList.Head(); record; record = context->charList.Next(record)) {
        KeepCharId(record->charId);
        // A character can be shown under a second id, and that record is looked up as well. Zero
        // means there is none.
        if (record->shownAsCharId)
            KeepCharId(record->shownAsCharId);
    }
}

// Empties the context in place and keeps the object itself, since living characters, the property
// slot and the observer still refer to it. The character list is not touched.
void CharCliContextReset() {
    Context* context = CharCliContext();
    delete context->acctNameData;
    context->acctNameData = nullptr;
    context->codedTextA.SetCount(0);
    context->codedTextB.SetCount(0);
    context->accumIntList[0].SetCount(0);
    context->accumIntList[1].SetCount(0);
    context->accumMapInitData.SetCount(0);
    context->accumMapInitDims[0] = context->accumMapInitDims[1] = 0;
    context->accumMapInitOffset = 0;
    context->quadList.SetCount(0);
    context->scoreList.SetCount(0);
    context->valuePools.SetCount(0);
    context->displayArray.SetCount(0);
    // Infinite coordinates mark the point as unset, since 0, 0 could be a real position.
    context->guidePoint = Point{CharInf(), CharInf(), 0, 0};
    CharAttribReset(context);
    context->valueTextList.SetCount(0);
    CharBuffReset(context);
    context->challengeSortArray.SetCount(0);
    context->activeChallenge = 0;
    context->fileIdSet.SetCount(0);
    memset(context->pendingAction, 0, sizeof(context->pendingAction));
    context->keyedTextArray.SetCount(0);
    context->agentSet.SetCount(0);
    CharHeroReset(context);
    context->agentValueList.SetCount(0);
    CharObserverReset(context);
    CharSkillReset(context);
    CharScoreReset(context);
    // The sounds are stopped before the list is emptied, because the list holds the handles needed
    // to stop them.
    for (uintptr_t sound : context->soundList)
        CharSession().soundStop(sound, CHAR_SOUND_STOP_FADE_MS);
    context->soundList.SetCount(0);
    context->pendingSkillValue = 0;
    context->pendingStat = 0;
    context->controlledPlayerId = 0;
    context->formationEnabled = 0;
    context->buildParam = 0;
    context->kind64Agent = 0;
    context->playerTeamToken = 0;
    // Only the pointer is dropped: the character belongs to its agent and may live on.
    context->playerControlledChar = nullptr;
    context->ownName.Free();
    context->lastSentPos = Point{CharInf(), CharInf(), 0, 0};
    memset(context->stat, 0, sizeof(context->stat));
    memset(context->statValue, 0, sizeof(context->statValue));
    context->statVis = 0;
    context->agentOverrides.SetCount(0);
    context->costumes.SetCount(0);
    context->markers.SetCount(0);
    context->monsters.SetCount(0);
    context->players.SetCount(0);
    // This has to come after both tables are emptied, or the records it makes would be thrown away
    // again. The ids come from the character list, which the reset leaves alone.
    KeepLivingCharIds(context);
    context->titles.SetCount(0);
    context->clientFlags = 0;
    context->serverPair[0] = context->serverPair[1] = 0;
    // Each bound may log its warning once more on the next map.
    context->boundsLogged = 0;
}

// Before main: the context of property slot 11.
[[maybe_unused]] static const uint32_t s_createSlot = PropRegisterCreateProc(PROP_SLOT_CHAR, CharCliContextCreate);
// The two constants exist for their initialisers, which do the registering. The values returned
// are not read.
[[maybe_unused]] static const uint32_t s_destroySlot = PropRegisterDestroyProc(PROP_SLOT_CHAR, CharCliContextDestroy);

uint32_t CharCliAgentGetControlled() {
    uint32_t playerId = CharSession().missionGetPlayerId();
    if (!playerId)
        return 0;
    ASSERT(!(playerId & CHAR_CLASS_BASE_MASK));
    // The write access adds a record if the player has none yet, so this getter can grow the
    // player table.
    return CharPlayerWrite(playerId).agent;
}

const wchar_t* CharCliGetAccountNameData() {
    Context* context = CharCliContext();
    return context->acctNameData ? context->acctNameData->name.Get() : nullptr;
}

uint32_t CharCliGetAccountNameValue(uint32_t index) {
    const AcctNameData* data = CharCliContext()->acctNameData;
    // Taking the size does not read through the pointer, so this line is valid even when data is
    // null. The null test follows in the return.
    const uint32_t      count = sizeof(data->values) / sizeof(data->values[0]);
    return data && index < count ? data->values[index] : 0;
}

const wchar_t* CharCliPlayerGetCharName(uint32_t playerId) {
    ASSERT(!(playerId & CHAR_CLASS_BASE_MASK));
    Context* context = CharCliContext();
    // A player id past the table gives null, so callers need a fallback, as HeroUseOwnLook has.
    return playerId < context->players.Count() ? context->players[playerId].name.Get() : nullptr;
}
