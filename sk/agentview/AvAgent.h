// The base agent view: follows its engine agent every frame (position,
// ground height and slope, a rate-limited facing, smoothed velocity), owns
// and places the view's model, fades it with distance, keeps the view's
// flags and turns their changes into name-tag messages, carries the
// selection overlay, answers ray tests and sends floating text. Character,
// gadget and item views derive from it. Game thread.
#pragma once
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvModel.h"
#include "sk/agentview/AvModules.h"
#include "base/rtl/List.h"
#include "engine/text/Text.h"

#include <cstdint>

// Type words (AgentView.h); a filter mask is tested against them with a
// bitwise and.

// View flags (0x8000 and above belong to the subclasses).
enum : uint32_t {
    AV_FLAG_NO_GROUND       = 0x1,
    AV_FLAG_RENDERED        = 0x2,
    AV_FLAG_ALPHA_LOCK      = 0x4,
    AV_FLAG_UNDER_CURSOR    = 0x8,
    AV_FLAG_HOVER           = 0x10,
    AV_FLAG_NEAR            = 0x20,
    AV_FLAG_ALIGN_GROUND    = 0x40,
    AV_FLAG_SELECTED        = 0x80,
    AV_FLAG_MARKED          = 0x100,
    AV_FLAG_DISABLED        = 0x200,
    AV_FLAG_NAME_SHOWN      = 0x400,
    AV_FLAG_NAME_SUPPRESSED = 0x800,
    AV_FLAG_NAME_NEAR       = 0x1000,
    AV_FLAG_TURN_POSITIVE   = 0x2000,
    AV_FLAG_TURN_NEGATIVE   = 0x4000,
    // Any of these forces a name tag.
    AV_FLAGS_NAME_FORCED    = 0x598,
};

// What a view says about its name tag.
struct AvNameTagInfo {
    CodedString text;  // null: no tag
    uint32_t    emphasis;
    uint32_t    color;
    uint32_t    dimColor;  // while the tag is automatic
    uint32_t    extra;
};

// UI_MSG_AGENT_NAME_SHOW and UI_MSG_AGENT_NAME_UPDATE.
struct AvNameTagMsg {
    uint32_t    agentId;
    uint32_t    emphasis;
    uint32_t    emphasis2;
    CodedString text;
    int32_t     style;  // -4 hovered, -5 selected, -6 otherwise
    uint32_t    color;
    uint32_t    extra;
    uint32_t    hover;  // 0x100 while hovered
    CodedString textB;
    uint32_t    colorB;
    uint32_t    extraB;
};

// UI_MSG_AGENT_NUMBER_SHOW: {agent, kind, skill name, -, text style, -,
// skill id, skill mode (1 icon, 2 name), source agent, number}.
struct AvNumberMsg {
    uint32_t    agentId, kind;
    CodedString skillName;
    uint32_t    unused0, textStyle, unused1, skillId, skillMode, sourceAgent;
    int32_t     value;
};

// UI_MSG_AGENT_CAPTION_SHOW: a text rising over the agent, drawn in its
// colour (the outcome of a blow over the local player's target).
struct AvCaptionMsg {
    uint32_t    agentId;
    uint32_t    kind;
    CodedString text;
    uint32_t    color;
    uint32_t    textStyle;
    uint32_t    unused[3];
    uint32_t    sourceAgent;
};

struct AvOverlayLook {
    uint32_t color;
    uint32_t artIndex;
};

// Sends a game-wide interface message (a test may watch them instead).
void AvBroadcast(uint32_t msgId, const void* record);
void AvSetBroadcastForTest(void (*broadcast)(uint32_t msgId, const void* record));

namespace IAgentView {

// A record linked to a view, unlinked when the view goes.
struct CViewRecord {
    TLink<CViewRecord> m_viewLink;
};

class CAgent {
public:
    // An agent id of 0 makes a stand-alone view without an engine agent.
    CAgent(uint32_t agentId, uint32_t type);
    CAgent(const CAgent&) = delete;
    CAgent& operator=(const CAgent&) = delete;

    // Slots 0 to 8.
    virtual void     SelectionOverlayQuery(uint32_t kind, AvOverlayLook* look);
    virtual void     NameTagInfo(AvNameTagInfo* a, AvNameTagInfo* b);
    virtual ~CAgent();
    virtual void     Update(float elapsedSeconds);
    virtual void     ReleaseHook();
    virtual bool     CylinderRayHit(const MathVec3& start, const MathVec3& direction, float* distance);
    virtual bool     Render(bool culled, float elapsedSeconds, TArray<HGrModel>* rayModels) = 0;
    virtual uint32_t FilterTest(uint32_t mask, float* priority);
    virtual void     TriggerFired(const void* trigger);

    uint32_t GetAgentId() const { return m_agentId; }
    uint32_t GetType() const { return m_type; }
    uint32_t GetFlags() const { return m_flags; }
    float    GetRadius() const { return m_cylinders[1].radius; }
    float    GetHeight() const { return m_cylinders[1].height; }
    const MathVec3& GetPosition() const { return m_position; }
    const MathVec2& GetFacing() const { return m_facing; }
    float    GetFacingAngle() const { return m_facingAngle; }
    uint8_t  GetAlpha() const { return m_alpha; }
    HModel   GetModel() const { return m_model; }

    void SetModel(HModel model);
    void ReleaseModel();
    void SetScale(float scale, bool applyToModel);
    void SetAlphaLimit(uint8_t limit) { m_alphaLimit = limit; }
    void SetAlphaLock(bool on);
    void SetAlignGround(bool on);
    // The one way the name-tag flags change.
    void SetFlag(uint32_t bits, bool on);
    void RefreshNameTag(uint32_t oldFlags, uint32_t newFlags, bool force);
    void SetHover(bool on);
    void SetSelected(bool on);
    void SetMarked(bool on) { SetFlag(AV_FLAG_MARKED, on); }
    void CreateSelectionOverlay(uint32_t kind);
    void GetCenter(uint32_t actionPointKey, MathVec3* point);
    void GetVelocity(MathVec3* velocity) const;
    bool CursorCylinderHit(const MathVec3& rayStart, const MathVec3& direction, float maxDistance, float margin);
    bool ModelRayHit(HGrModel model, const MathVec3& rayStart, const MathVec3& direction, float* distance);
    void UpdateFade();
    void PostFloatingText(uint32_t kind, CodedString text, uint32_t value, uint32_t word0, uint32_t word1);
    // With a skill the number carries the skill's icon (skill mode 1).
    void PostFloatingNumber(uint32_t kind, uint32_t sourceAgent, int32_t value, uint32_t skillId = 0);
    void PostSkillNumber(CodedString skillName, uint32_t skillId);
    // words: {text id, colour, text style, kind}: UI_MSG_AGENT_CAPTION_SHOW.
    void PostFloatingEvent(const uint32_t words[4]);

    // The manager's bookkeeping.
    int32_t               m_visStamp[2] = { -1, -1 };
    TLink<CAgent>         m_listLink;
    TLink<CAgent>         m_selectLink;
    uint32_t              m_partitionIndex = 0xFFFFFFFF;
    uint16_t              m_rayCount = 0;
    uint16_t              m_rayFirst = 0;

protected:
    struct Cylinder {
        float radius;
        float height;
    };

    // Turns toward the engine agent's facing; true when the facing changed.
    bool  Turn(float elapsedSeconds);
    float GroundQuery(const AgentPoint& point);
    void  PlaceModel();
    bool  OutOfTextRange() const;

    TList<CViewRecord> m_records;
    uint32_t           m_agentId;
    float              m_groundZ = 0.0f;
    Cylinder           m_cylinders[3] = {};
    float              m_facingAngle = 0.0f;
    MathVec2           m_facing = { 1.0f, 0.0f };
    uint32_t           m_flags = 0;
    uint32_t           m_plane = 0;
    HModel             m_model = nullptr;
    MathVec3           m_groundNormal = { 0.0f, 0.0f, -1.0f };
    uint8_t            m_alpha = 255;
    uint8_t            m_alphaLimit = 255;
    AgentPoint         m_groundKey;
    MathVec3           m_position = {};
    float              m_scale = 1.0f;
    HMapOverlay        m_overlay = nullptr;
    uint32_t           m_type;
    MathVec2           m_smoothVelocity = {};
    float              m_verticalSpeed = 0.0f;
    MathVec3           m_forward = { 1.0f, 0.0f, 0.0f };
    MathVec3           m_up = { 0.0f, 0.0f, -1.0f };
};

// Whether a flag word gives a name tag, and whether it is automatic (from
// nearness) rather than forced.
void AvNameTagState(uint32_t flags, bool* shown, bool* automatic);

}  // namespace IAgentView
