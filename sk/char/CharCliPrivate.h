// The character client's own files share this: the context of property slot
// 11 with every record it holds, the character record of each character
// agent, and the helpers the update, query and request files have in common.
// Its readers are the receive handlers here in sk/char and the modules in
// sk/char/cli, whose code (the helpers' included) stands above the handlers.
//
// Game thread only; nothing here is locked.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/List.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliSeams.h"
#include "sk/char/CharCliTypes.h"
#include "sk/char/CharPool.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>
#include <cstdint>
#include <limits>

// Bounds on server-chosen indexes that grow tables: beyond them a message is
// logged and dropped.
constexpr uint32_t CHAR_MAX_AGENT_ID   = 0x10000;
constexpr uint32_t CHAR_MAX_PLAYER_ID  = 0x1000;
constexpr uint32_t CHAR_MAX_MONSTER_ID = 0x4000;
constexpr uint32_t CHAR_MAX_MARKER_ID  = 0x1000;
constexpr uint32_t CHAR_MAX_TITLE      = 0x400;
constexpr uint32_t CHAR_MAX_MAP_BITS   = 0x1000000;   // cells of the exploration bitmap
// A challenge id is a bit of the done set, which message 75 carries whole in
// 64 words.
constexpr uint32_t CHAR_MAX_CHALLENGE_ID = 64 * 32;
// A skill copy is the low half of its pending key, (skill << 16) + copy.
constexpr uint32_t CHAR_MAX_SKILL_COPIES = 0x10000;
// A 3D sound the client stops (the map ends, or too many play) fades out.
constexpr uint32_t CHAR_SOUND_STOP_FADE_MS = 500;

// Lists that every message may grow a little, bounded as a whole: past its
// bound a list takes nothing more (the sounds stop their oldest instead), and
// the first refusal of each list since the context was reset is logged, so
// that a storm of them writes one line. Agent-keyed sets take agents below
// CHAR_MAX_AGENT_ID (the agent tables' bound); the per-agent records that
// only the player's character and its heroes have (attributes, skill bars)
// a few hundred agents; the others a count from what they hold.
enum CharBound : uint32_t {
    CHAR_BOUND_CODED_TEXT,     // characters of either coded-text accumulator
    CHAR_BOUND_INT_LIST,       // values of either integer accumulator
    CHAR_BOUND_QUADS,          // reward records of a completion notice
    CHAR_BOUND_FILE_IDS,       // files announced for download
    CHAR_BOUND_KEYED_TEXTS,
    CHAR_BOUND_VALUE_TEXTS,
    CHAR_BOUND_SCORES,         // score values of the score module
    CHAR_BOUND_AGENT_VALUES,
    CHAR_BOUND_DISPLAY,        // agents of the team display
    CHAR_BOUND_AGENT_SET,
    CHAR_BOUND_PETS,
    CHAR_BOUND_MORALE,
    CHAR_BOUND_PROFESSIONS,
    CHAR_BOUND_BUFF_STATES,
    CHAR_BOUND_BUFFS,          // buff sources and targets of every agent together
    CHAR_BOUND_ATTRIB_STATES,
    CHAR_BOUND_HOTKEY_STATES,
    CHAR_BOUND_PENDING,        // skills an agent's skill bar waits on
    CHAR_BOUND_SOUNDS,         // 3D sounds the server started
    CHAR_BOUNDS
};
// True when the list, holding count entries, may take `more`; else false,
// and logged (op and id) when it is the list's first refusal since the reset.
bool CharBoundRoom(CharBound bound, uint32_t count, uint32_t more, const char* op, uint32_t id);
// True when an agent-keyed set may hold the agent; else false, logged as above.
bool CharBoundAgent(CharBound bound, uint32_t agent, const char* op);

namespace CharClient {

// --- Observer and scores ---------------------------------------------------------------

struct ObserverTeam {
    float    score;
    uint32_t teamToken;
};
class CObserver : public CTimerNode {
public:
    void OnTimer() override;
    TArray<ObserverTeam> teams;
    uint32_t             timerBits = 0;
    uint32_t             dueMs = 0;
    uint32_t             observedAgent = 0;
    uint32_t             observedMarker = 0;
};
struct ScoreSlice {
    uint32_t values[3];
};
struct ScoreColumn {
    TArray<ScoreSlice> slices;
};

class CChar;

// The module context of property slot 11.
struct Context {
    AcctNameData*         acctNameData = nullptr;
    TArray<wchar_t>       codedTextA;
    TArray<wchar_t>       codedTextB;
    TArray<uint32_t>      accumIntList[2];
    TArray<uint8_t>       accumMapInitData;
    uint32_t              accumMapInitDims[2] = {};
    uint32_t              accumMapInitOffset = 0;
    TArray<Quad>          quadList;
    TArray<uint32_t>      scoreList;
    TArray<ValuePool>     valuePools;
    TArray<DisplayRecord> displayArray;   // sorted by agent
    Point                 guidePoint{CharInf(), CharInf(), 0, 0};
    // Attributes.
    TArray<AttribState>   attribStates;   // sorted by agent
    TList<CChar>          charList;
    TArray<ValueText>     valueTextList;
    // Buffs.
    TArray<BuffState>     buffStates;     // sorted by agent
    CBitArray             challengeDone;
    uint32_t              activeChallenge = 0;
    TArray<Challenge>     challengeSortArray;   // sorted by id
    uint32_t              clientFlags = 0;
    TArray<uint32_t>      fileIdSet;      // sorted
    uint32_t              pendingAction[5] = {};
    TArray<KeyedText>     keyedTextArray; // sorted by key
    TArray<uint32_t>      agentSet;       // sorted
    // Heroes.
    TArray<HeroData>      heroPool;       // sorted by hero
    TArray<HeroActive>    heroActive;     // sorted by agent
    TArray<uint32_t>      henchmenAvailable;   // agents, in arrival order
    TArray<uint32_t>      mapBits;
    uint32_t              mapDims[2] = {};
    TArray<AgentValue>    agentValueList;
    CBitArray             missionBits[4];
    CBitArray             missionBitsExtra;
    TArray<Morale>        morale;         // sorted by agent
    TArray<CostumeEntry>  costumes;       // sorted by agent
    uint32_t              pendingSkillValue = 0;
    CObserver             observer;
    uint32_t              pendingStat = 0;
    uint32_t              controlledPlayerId = 0;
    CChar*                playerControlledChar = nullptr;
    uint32_t              formationEnabled = 0;
    uint32_t              buildParam = 0;
    CText                 ownName;
    Point                 lastSentPos{CharInf(), CharInf(), 0, 0};
    uint32_t              kind64Agent = 0;
    uint32_t              playerTeamToken = 0;
    // Pets and professions.
    TArray<PetData>       pets;           // sorted by agent
    TArray<Profession>    professions;    // sorted by agent
    // Scores.
    TArray<ScoreColumn>   scoreColumns;
    uint32_t              scoreTimeSliceCount = 0;
    // Skills.
    TArray<HotKeyState>   hotKeyStates;   // sorted by agent
    CBitArray             otherSkillBits;
    CBitArray             knownSkills;
    TArray<SkillCopies>   skillCopies;    // sorted by skill
    TArray<uint32_t>      skillAdrenalineUpdateArray;
    TArray<uintptr_t>     soundList;
    Stat                  stat[CHAR_STATS] = {};
    uint32_t              statValue[4] = {};
    uint32_t              statVis = 0;
    TArray<AgentOverride> agentOverrides;
    TArray<Marker>        markers;
    TArray<MonsterRecord> monsters;
    TArray<PlayerRecord>  players;
    TArray<Title>         titles;
    TArray<TitleTier>     titleTiers;
    CBitArray             titleBits;
    uint32_t              serverPair[2] = {};
    uint32_t              buffCount = 0;      // buff sources and targets of every agent
    uint32_t              boundsLogged = 0;   // bit per CharBound: its refusal was logged
};

// The character record of one character agent.
class CChar : public CTimerNode {
public:
    CChar(uint32_t agent, uint32_t charId);
    ~CChar() override;
    void OnTimer() override;

    void     OnAgentNotify(const AgentNotify& notify);
    uint32_t MoveInDirection(const Point& position, Vec2 direction, const Point& destination, uint32_t dirCode);
    uint32_t MoveToPoint(const Point& point);
    void     StopMoving();
    void     SetFacing(float x, float y);
    void     Turn(float rate);
    void     SetEquipment(uint32_t slot, uint32_t itemId);
    void     SetMayTurn(bool on);
    void     SetAgentFlags(uint32_t flags);
    void     OnValueUpdate(uint32_t kind, uint32_t sourceAgent, uint32_t value);
    void     OnValueUpdateFloat(uint32_t kind, float value);
    // Turns toward another agent (nothing when it is not valid, when turning
    // is locked or when both stand on one spot).
    void     TurnToward(uint32_t other);

    bool IsPlayer() const { return (charId & CHAR_CLASS_BASE_MASK) == CHAR_CLASS_PLAYER_BASE; }
    bool IsDead() const { return (agentFlags & CHAR_STATUS_DEAD) != 0; }
    uint32_t DisplayId() const { return shownAsCharId ? shownAsCharId : charId; }

    enum : uint32_t {
        FLAG_BLOCKED    = 1u << 0,
        FLAG_CONTROLLED = 1u << 1,
        FLAG_MAY_TURN   = 1u << 2,
        FLAG_TEAM_A     = 1u << 3,
        FLAG_TEAM_B     = 1u << 4,
        FLAG_TURN_LOCK  = 1u << 5,
        FLAG_DISPLAYED  = 1u << 6,
    };
    static constexpr uint32_t PATH_KNOTS = 8;

    uint32_t m_agent;
    uint32_t charId;
    uint32_t shownAsCharId = 0;
    uint32_t hiddenCompositeMask = 0;
    uint32_t equipment[CHAR_EQUIPMENT_SLOTS] = {};
    uint32_t weaponType = CHAR_WEAPON_NONE;
    Vec2     facing{0.0f, 0.0f};
    Vec2     cameraDir{0.0f, 0.0f};   // walking's reference direction
    Vec2     moveDir{0.0f, 0.0f};
    uint32_t moveDirCode = 1;
    uint32_t moveFacing = 1;
    uint32_t m_flags = 0;
    uint32_t moveSeq = 0;
    float    speedFactor = 1.0f;
    Point    m_path[PATH_KNOTS];
    Point    targetPos{};
    float    turnRate = 0.0f;
    float    sentFacingAngle = 0.0f, sentFacingRate = 0.0f;
    uint32_t agentFlags = 0;
    uint32_t timerBits = 0;
    uint32_t facingDueMs = 0, moveCheckDueMs = 0;
    uint32_t targetSetMs = 0;
    uint32_t lastVelocityFacingMs = 0;
    float    updateFloat = 0.0f;
    TLink<CChar> m_link;

private:
    void ClearPath();
    // The path after the first of count knots (the one being walked to).
    void KeepLaterKnots(const Point* knots, uint32_t count);
    void ScheduleFacingSync();
    void ScheduleMoveCheck();
    void FacingSync();
    void Rearm();
    bool IsControlled() const { return (m_flags & FLAG_CONTROLLED) != 0; }
    void BecomeControlled();
    void OnCreate();
    void OnDestroy();
    uint32_t TakeKnots(const Point& position, uint32_t count, Point* knots);
};

// Arms a timer node at the earliest due time among the set bits (signed
// differences); bits 0 takes it out of the queue.
void CharArmTimer(CTimerNode* node, uint32_t bits, uint32_t count, const uint32_t* dueTimes);

}  // namespace CharClient

// --- Helpers shared by the client's files --------------------------------------------------

CharClient::Context* CharCliContext();
const CharCliWorld&   CharWorld();
const CharCliSession& CharSession();

// Sends a UI message (an id of sk/ui/msg/UiMsg.h) with a parameter record.
void CharBroadcast(uint32_t msgId, void* param);
// Calls a view operation with its arguments (words or floats).
void CharView(CharCliViewOp op, std::initializer_list<CharCliViewArg> args);
inline CharCliViewArg CharArgU(uint32_t u) {
    CharCliViewArg a;
    a.u = u;
    return a;
}
inline CharCliViewArg CharArgF(float f) {
    CharCliViewArg a;
    a.f = f;
    return a;
}
uint32_t CharNow();

// The character record of an agent: asserts that it exists and is a character.
CharClient::CChar* CharResolveAgent(uint32_t agent);
// Null when the agent does not exist or is no character.
CharClient::CChar* CharFindAgent(uint32_t agent);
// The data block of a character id (monster or player; asserted).
CharClient::CharacterData* CharResolveCharId(uint32_t charId);
// The same, null when the id is neither or its record is not there.
CharClient::CharacterData* CharFindCharId(uint32_t charId);
// Grows players / monsters / overrides to include the index (new records empty).
CharClient::PlayerRecord&  CharPlayerWrite(uint32_t playerId);
CharClient::MonsterRecord& CharMonsterWrite(uint32_t monsterId);
CharClient::AgentOverride& CharOverrideWrite(uint32_t agent);
CharClient::ValuePool&     CharValuePoolWrite(uint32_t agent);

// Sorted arrays keyed by a u32 member: the index of key, or the place where
// it would go with *found false.
template <class T, class K>
uint32_t CharSortedFind(const TBaseArray<T>& array, uint32_t key, K keyOf, bool* found) {
    uint32_t low = 0, high = array.Count();
    while (low < high) {
        uint32_t mid = (low + high) / 2;
        if (keyOf(array.Ptr()[mid]) < key)
            low = mid + 1;
        else
            high = mid;
    }
    *found = low < array.Count() && keyOf(array.Ptr()[low]) == key;
    return low;
}
template <class T, class K>
T* CharSortedGet(TBaseArray<T>& array, uint32_t key, K keyOf) {
    bool     found;
    uint32_t at = CharSortedFind(array, key, keyOf, &found);
    return found ? &array[at] : nullptr;
}
// Inserts a default element at key's place when missing; returns it.
template <class T, class K>
T& CharSortedInsert(TArray<T>& array, uint32_t key, K keyOf, bool* existed = nullptr) {
    bool     found;
    uint32_t at = CharSortedFind(array, key, keyOf, &found);
    if (existed)
        *existed = found;
    if (!found) {
        array.New(1);
        array.Move(at + 1, at, array.Count() - at - 1);
        array[at] = T();
    }
    return array[at];
}
inline bool CharSortedU32Has(const TBaseArray<uint32_t>& array, uint32_t key) {
    bool found;
    CharSortedFind(array, key, [](uint32_t v) { return v; }, &found);
    return found;
}
// Received texts the client keeps or hands on: a plain text (a name shown
// as it is) has no control character (GcRecordTextHasNoControls); a coded
// text is empty or a whole valid coded string. A text that is neither is
// logged with the operation and the id it came with (false): the message is
// dropped.
bool CharTextPlain(const char* op, uint32_t id, const wchar_t* text);
bool CharTextCoded(const char* op, uint32_t id, const wchar_t* text);
// A name a window requires: a plain text that is not empty.
bool CharTextName(const char* op, uint32_t id, const wchar_t* text);

// True when inserted.
bool CharSortedU32Insert(TArray<uint32_t>& array, uint32_t key);
bool CharSortedU32Remove(TArray<uint32_t>& array, uint32_t key);

// Module resets and removals used by the context reset and message 249.
void CharAttribReset(CharClient::Context* context);
void CharBuffReset(CharClient::Context* context);
void CharHeroReset(CharClient::Context* context);
void CharSkillReset(CharClient::Context* context);
void CharObserverReset(CharClient::Context* context);
void CharScoreReset(CharClient::Context* context);
// The context slot's registration runs before main from CharMsg; the
// client's own start-up (the character factory) from the context create.
void* CharCliContextCreate();
void  CharCliContextDestroy(void* context);
