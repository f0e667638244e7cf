// What the character client asks of the layers around it: the engine's
// agents and their timer queue, the map's paths, the agent view, the
// interface broadcast, the session modules (mission, items, party, friends,
// chat, composites, downloads, sound, models, preferences) and the
// game-server connection. The character client sits
// below the agent view and the session modules, so it reaches them through
// these two tables, which the program sets at start-up (sk/main) and tests
// set to their fakes. Until a table is set, a neutral one answers: no
// agents, no map, no view, no items, no party, nothing ignored, and
// broadcasts and messages go nowhere.
//
// Game thread only.
#pragma once
#include "engine/text/Text.h"

#include <cstdint>

namespace CharClient {

// A map point: {x, y, plane, reserved}.
struct Point {
    float    x, y;
    uint32_t plane, reserved;
};
static_assert(sizeof(Point) == 16, "map point");
struct Vec2 {
    float x, y;
};

// A node of the agent timer queue: armed with CharCliWorld::timerSet, taken
// out with timerRemove; the queue calls OnTimer when it is due.
class CTimerNode {
public:
    virtual ~CTimerNode();
    virtual void OnTimer() = 0;
    bool     IsLinked() const { return m_linked; }
    uint32_t GetTargetMs() const { return m_dueMs; }

    // Kept by the queue.
    bool     m_linked = false;
    uint32_t m_dueMs = 0;
};

// An agent notification of a character record.
struct AgentNotify {
    uint32_t code;
    uint32_t targetAgent;
    uint32_t param;
};
typedef void (*AgentNotifyProc)(void* data, const AgentNotify& notify);
// The factory of agent definition 1: returns the record for the agent.
typedef void* (*AgentFactory)(uint32_t agent, uint32_t charId, uint32_t reserved, AgentNotifyProc* callbackOut,
                              void** dataOut);

}  // namespace CharClient

constexpr uint32_t SK_AGENTDEF_CHAR = 1;

// Operations of the agent view the character client drives, in the order of
// their arguments (agent first unless said): see CharCliWorld::view.
enum CharCliViewOp : uint32_t {
    CHAR_AV_CREATE_CHAR,          // agent, monster char id
    CHAR_AV_CREATE_PLAYER_CHAR,   // agent, player char id, player id
    CHAR_AV_AGENT_GONE,           // agent
    CHAR_AV_CHAR_REMOVED,         // agent
    CHAR_AV_SET_ALLEGIANCE,       // agent, allegiance
    CHAR_AV_SET_VIEWED_AGENT,     // agent
    CHAR_AV_SET_VIEWED_MARKER,    // marker id
    CHAR_AV_SET_MANUAL_AGENT,     // agent
    CHAR_AV_REMOVE_SIDE_DISPLAY,  // agent
    CHAR_AV_SET_SCALE,            // agent, value
    CHAR_AV_ACTION0, CHAR_AV_ACTION1, CHAR_AV_ACTION2,  // agent
    CHAR_AV_ACTION3,              // agent, source, value
    CHAR_AV_ACTION5,              // agent, a, b, c
    CHAR_AV_ACTION6, CHAR_AV_ACTION7, CHAR_AV_ACTION8,  // agent, a, b
    CHAR_AV_MARK_NEXT_ACTION,     // agent
    CHAR_AV_EFFECT_SET,           // agent, effect, on
    CHAR_AV_EFFECT1,              // agent
    CHAR_AV_EFFECT9,              // agent, source, value
    CHAR_AV_SHOW_BANG,            // agent, row
    CHAR_AV_CLEAR_BANG,           // agent
    CHAR_AV_SET_EQUIPMENT,        // agent, view slot, item
    CHAR_AV_CLEAR_EQUIPMENT,      // agent, view slot
    CHAR_AV_SHOW_GAIN,            // agent, value
    CHAR_AV_SHOW_GAIN_KIND,       // agent, kind, value
    CHAR_AV_SET_LEVEL,            // agent, level
    CHAR_AV_LEVEL_UP,             // agent, level
    CHAR_AV_SET_PROFESSIONS,      // agent, primary, secondary
    CHAR_AV_SET_GUILD,            // agent, guild index (the player record's word0, low 16 bits)
    CHAR_AV_SET_FLAGS,            // agent, flags
    CHAR_AV_SET_FLAGS_ALT,        // agent, flags
    CHAR_AV_POOL_SET,             // agent, pool, value (float), rate (float)
    CHAR_AV_POOL_SET_FRACTION,    // agent, pool, fraction (float)
    CHAR_AV_POOL_SET_RATE,        // agent, pool, rate (float)
    CHAR_AV_POOL_SET_MAX,         // agent, pool, maximum
    CHAR_AV_VALUE_EFFECT,         // agent, source, value (float), skill, variant
    CHAR_AV_SET_MONSTER,          // agent, monster char id
    CHAR_AV_CLEAR_MONSTER,        // agent
    CHAR_AV_ATTACH_FILE,          // agent, file id, 4
    CHAR_AV_SET_VALUE_PAIR,       // agent, float, float
    CHAR_AV_APPLY_VALUE,          // agent, value
    CHAR_AV_APPLY_RECORD,         // agent, x, y (floats), float, a, b (gadgets: CHAR_AV_GADGET_APPLY_RECORD)
    CHAR_AV_APPLY_PAIR,           // agent, a, b
    CHAR_AV_GADGET_APPLY_RECORD,
    CHAR_AV_GADGET_APPLY_PAIR,
    CHAR_AV_QUEUE_EVENT,          // x, y (floats), agent, a, b, c (no agent first)
    CHAR_AV_CONTROLLED_EFFECT,    // agent, value
    CHAR_AV_MSG135,               // the fields of server message 135..137, agent 0
    CHAR_AV_MSG136,
    CHAR_AV_MSG137,
    CHAR_AV_KIND13, CHAR_AV_KIND29, CHAR_AV_KIND30, CHAR_AV_KIND31, CHAR_AV_KIND35, CHAR_AV_KIND38,
    CHAR_AV_KIND39, CHAR_AV_KIND45, CHAR_AV_KIND46, CHAR_AV_KIND47, CHAR_AV_KIND49, CHAR_AV_KIND50,
    CHAR_AV_KIND52, CHAR_AV_KIND54, CHAR_AV_KIND58, CHAR_AV_KIND59, CHAR_AV_KIND60, CHAR_AV_KIND61,
    CHAR_AV_KIND62, CHAR_AV_KIND65, CHAR_AV_KIND66,
    CHAR_AV_OPS
};

// One argument of a view operation: a 32-bit word or a float.
union CharCliViewArg {
    uint32_t u;
    float    f;
};

struct CharCliWorld {
    // Engine agents.
    void     (*agentRegisterDef)(uint32_t def, CharClient::AgentFactory factory);
    // False when the agent does not exist.
    bool     (*agentGetDef)(uint32_t agent, uint32_t* def, void** data);
    bool     (*agentIsValid)(uint32_t agent);
    CharClient::Point (*agentGetPosition)(uint32_t agent);
    CharClient::Vec2  (*agentGetDirection)(uint32_t agent);
    CharClient::Vec2  (*agentGetVelocity)(uint32_t agent);
    uint32_t (*agentGetTeamToken)(uint32_t agent);
    uint32_t (*agentGetTime)();
    void     (*agentMoveTo)(uint32_t agent, const CharClient::Point& target, float speed, uint32_t facing,
                            uint32_t sequence);
    void     (*agentSetMoveDirection)(uint32_t agent, CharClient::Vec2 direction, uint32_t code);
    // Stops the agent's pending rotation input.
    void     (*agentStopRotationInput)(uint32_t agent);
    void     (*agentRotateTo)(uint32_t agent, float angle, float rate, uint32_t flags);
    void     (*agentTrackClear)(uint32_t agent);
    void     (*agentBind)(uint32_t agent, uint32_t target);
    void     (*agentValidateAll)();
    void     (*timerSet)(CharClient::CTimerNode* node, uint32_t dueMs);
    void     (*timerRemove)(CharClient::CTimerNode* node);
    // The map: rectangle {x0, y0, x1, y1} (false without a map), walkable
    // area, paths (knots written to out, at most maxKnots; count returned).
    bool     (*mapGetRect)(float rect[4]);
    bool     (*mapContainsPosition)(const CharClient::Point& position);
    float    (*mapQueryPathDistance)(const CharClient::Point& from, const CharClient::Point& to);
    uint32_t (*mapQueryPath)(const CharClient::Point& from, const CharClient::Point& to, uint32_t maxKnots,
                             CharClient::Point* out);
    uint32_t (*mapQueryPathLimited)(const CharClient::Point& from, const CharClient::Point& to, float limit,
                                    uint32_t maxKnots, CharClient::Point* out);
    float    (*mapGetAltitude)(const CharClient::Point& point);
    // The agent view.
    void     (*view)(CharCliViewOp op, const CharCliViewArg* args, uint32_t count);
    uint32_t (*viewGetManualAgent)();
    bool     (*viewTestModeFlag)(uint32_t flag);
    // Calls proc after the view actions already queued (at once when none).
    void     (*viewDeferCall)(void (*proc)());
};

// A constant item record as the character client reads it.
struct CharCliItemData {
    uint32_t key;       // the record's first word
    uint32_t lookCode;  // its look code byte
    uint32_t dye;       // its 16-bit dye word
    uint32_t type;      // its item type byte (6: a carried bundle; 46: none)
};

struct CharCliSession {
    // The interface broadcast (UI message 0x10000000 + n).
    void     (*broadcast)(uint32_t msgId, void* param);
    // The mission client.
    uint32_t (*missionGetPlayerId)();
    uint32_t (*missionGetMap)();            // 0 outpost, 1 game map, 2 none
    uint32_t (*missionGetMission)();        // 877 none
    uint32_t (*missionTeamGetParty)(uint32_t team, uint32_t index);  // party id, 0 after the last
    uint32_t (*missionGetPvpAccess)();
    uint32_t (*missionGetPvmAccess)();
    // Items: false and a record of type 46 for an unknown item.
    bool     (*itemGetData)(uint32_t item, CharCliItemData* out);
    uint32_t (*itemGetQuantity)(uint32_t item);
    uint32_t (*itemInventoryGetEquipped)(uint32_t inventory, uint32_t slot);
    uint32_t (*itemGetPlayerInventoryId)();
    // Parties: party 0 is the player's own.
    bool     (*partyFindAgent)(uint32_t party, uint32_t agent);
    bool     (*partyFindPlayer)(uint32_t party, uint32_t playerId);
    void     (*partyAddAgent)(uint32_t party, uint32_t agent);
    void     (*partyRemoveAgent)(uint32_t party, uint32_t agent);
    void     (*partyOnMessage53)(uint32_t value, uint32_t agent);
    // Chat, friends, composites, downloads, sound, models, preferences and
    // the game-server connection.
    void     (*commShowMessage)(uint32_t channel, CodedString text);
    bool     (*friendIsIgnored)(const wchar_t* name);
    uint32_t (*compositeGetSummaryWord0)();
    void     (*downloadRequestFiles)(uint32_t count, const uint32_t* fileIds, uint32_t flags);
    // Plays an archive file once at a point; the handle (0 none) is stopped
    // with soundStop (fade in ms), which also closes it.
    uintptr_t (*soundPlay3d)(uint32_t fileId, float x, float y, float z);
    void     (*soundStop)(uintptr_t sound, uint32_t fadeMs);
    void     (*modelPreload)(uint32_t fileId);
    void     (*prefApplyCharData)(uint32_t bytes, const void* data);
    void     (*prefSetValue)(uint32_t pref, uint32_t value);
    void     (*prefSetFlag)(uint32_t pref, uint32_t value);
    // The game-server connection: one encoded message record (dropped
    // without a connection).
    void     (*msgSend)(uint32_t recordBytes, const void* record);
};

// The tables stay the caller's; null sets the neutral one.
void CharCliSetWorld(const CharCliWorld* world);
void CharCliSetSession(const CharCliSession* session);
const CharCliWorld&   CharCliGetWorld();
const CharCliSession& CharCliGetSession();
