// The agent view's tests: fake models behind the model table, a recording of
// the interface messages the views send, a view class for the tests, and the
// neighbours the test program has no module for.
#pragma once
#include "tests/engine/agent/AgentTestSupport.h"
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvCharAnim.h"
#include "sk/agentview/AvManager.h"
#include "sk/agentview/AvStreak.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

// Models by handle value: each with its file name, sequences, record ids and
// link points.
struct CFakeModels {
    struct Model {
        std::wstring              name;
        std::vector<uint32_t>     sequenceIds;
        std::vector<uint32_t>     recordIds;
        std::vector<AvSeqInfo>    infos;
        std::vector<AvSeqTrigger> triggers;  // of every sequence
        uint32_t                  rangeCount = 0, rangeStart = 0;
        std::vector<MathVec3>     linkPoints;
        uint32_t                  linkKey = 0;
        float                     emitterLife = 0.0f;
        float                     scale = 1.0f;
        float                     cylinder[3] = {};  // radius, top, bottom of every cylinder
        MathVec3                  position = {};
        MathVec3                  forward = {};
        MathVec3                  up = {};
        std::map<uint32_t, std::vector<std::wstring>> sounds;  // files by sound key
    };
    std::map<HModel, Model>             models;
    std::vector<std::vector<uint32_t>>  fallbackCalls;  // each call's pairs, flattened
    // The calls of models the views make and drive, in order, as text.
    std::vector<std::string>            calls;
    std::vector<std::wstring>           notReady;  // files that do not preload
    Model                               made;       // what create makes
    void Log(const char* format, ...);
    std::vector<std::string> CallsOf(const char* prefix) const {
        std::vector<std::string> found;
        for (const std::string& c : calls)
            if (c.compare(0, strlen(prefix), prefix) == 0)
                found.push_back(c);
        return found;
    }

    void Install();
    void Uninstall();
    HModel Add(const Model& model) {
        HModel handle = (HModel)(uintptr_t)(0x1000 + 0x10 * models.size());
        models[handle] = model;
        return handle;
    }
    static inline CFakeModels* s_current = nullptr;
};

// The messages the views broadcast, with the name-tag records copied.
struct CBroadcasts {
    struct Sent {
        uint32_t     msgId;
        uint32_t     agentId;
        AvNameTagMsg nameTag;
        uint32_t     words[6];  // of the selection and marker messages
    };
    std::vector<Sent> sent;
    void Install();
    void Uninstall();
    std::vector<uint32_t> Ids() const {
        std::vector<uint32_t> ids;
        for (const Sent& s : sent)
            ids.push_back(s.msgId);
        return ids;
    }
    static inline CBroadcasts* s_current = nullptr;
};

// A view of type word type whose name tag has a text and two colours; it
// records the overlay kinds it is asked about and counts its updates.
class CTestView : public IAgentView::CAgent {
public:
    CTestView(uint32_t agentId, uint32_t type = AV_TYPE_GADGET) : CAgent(agentId, type) {}
    ~CTestView() override { ++s_destroyed; }
    bool Render(bool culled, float, TArray<HGrModel>*) override {
        lastCulled = culled;
        ++renders;
        return false;
    }
    void NameTagInfo(AvNameTagInfo* a, AvNameTagInfo* b) override {
        if (a)
            *a = { name, 0, 0xFF00FF00, 0x8000FF00, 7 };
        if (b)
            *b = { L"\x0102", 1, 0xFF0000FF, 0, 9 };
    }
    void SelectionOverlayQuery(uint32_t kind, AvOverlayLook* look) override {
        overlayKinds.push_back(kind);
        CAgent::SelectionOverlayQuery(kind, look);
    }
    void ReleaseHook() override { ++releases; }
    const wchar_t* name = L"\x0101";  // the name tag's coded text
    void Update(float elapsed) override {
        ++updates;
        if (agentId)
            CAgent::Update(elapsed);
    }
    using CAgent::m_flags;
    using CAgent::m_position;
    using CAgent::m_cylinders;

    std::vector<uint32_t> overlayKinds;
    uint32_t              updates = 0, renders = 0, releases = 0;
    bool                  lastCulled = false;
    uint32_t              agentId = GetAgentId();
    static inline uint32_t s_destroyed = 0;
};

// The view tests' game: the map kind and mission, and the agent the player
// controls.
extern uint32_t          g_avTestMapKind;
extern uint32_t          g_avTestMission;
extern uint32_t          g_avTestControlled;
extern uint32_t          g_avTestLocalPlayer;
extern std::map<uint32_t, uint32_t> g_avTestCharFlags;
extern std::map<uint32_t, uint32_t> g_avTestAllegiance;
// The character client's properties by {agent, property} (0 when absent).
extern std::map<std::pair<uint32_t, uint32_t>, uint32_t> g_avTestCharProperty;
extern std::map<uint32_t, uint32_t> g_avTestCharProfession;  // the record's primary
extern const AvGameProcs g_avTestGame;
// Streaks without graphics.
extern const AvStreakGraphics g_avNoStreakGraphics;

// A character view of the engine agent (a player's with a player number).
void AvTestCreateCharView(uint32_t id, uint32_t allegiance, uint32_t player);

// Footsteps without a device, while it lives: the sound files played (at
// sound quality 2) in order, and footprints laid without graphics.
struct CStepRecorder {
    CStepRecorder();
    ~CStepRecorder();
    std::vector<std::wstring> sounds;
    static inline CStepRecorder* s_current = nullptr;
};

class CAvTest : public CAgentTest {
protected:
    void SetUp() override {
        CAgentTest::SetUp();
        m_models.Install();
        m_broadcasts.Install();
        m_map.Install();
        AvSetGameProcs(&g_avTestGame);
    }
    void TearDown() override {
        AvSetGameProcs(nullptr);
        m_broadcasts.Uninstall();
        m_models.Uninstall();
        CAgentTest::TearDown();
    }
    CFakeModels m_models;
    CBroadcasts m_broadcasts;
    CFakeMap    m_map;
};
