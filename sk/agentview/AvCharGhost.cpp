// The effect ghosts of character actions and effects: the gestures' and
// special sequences' ghosts, the hit sparks between two characters, the
// level-up, heal, damage and energy ghosts, and the dancers' and emotes'
// models. Their models are archive files of our own
// (tools/make-dev-archive.py names the same ids).
#include "sk/agentview/AvCharAction.h"
#include "sk/agentview/AvManager.h"

#include <algorithm>
#include <cmath>

using namespace IAgentView;

namespace {

// The gesture's (action 6) ghosts by choice 1..2.
const uint32_t s_gestureGhosts[2] = { 330140, 330141 };
// The special sequence's (action 7) ghosts by level band 0..4.
const uint32_t s_sequenceGhosts[5] = { 330142, 330143, 330144, 330145, 330146 };
// The special sequence's (action 8) ghosts by level 1..12.
const uint32_t s_levelGhosts[12] = {
    330150, 330151, 330152, 330153, 330154, 330155, 330156, 330157, 330158, 330159, 330160, 330161,
};
// The hit sparks by type 0..2, and the stat ghosts.
const uint32_t s_sparks[3] = { 330162, 330163, 330164 };
constexpr uint32_t GHOST_LEVEL_UP = 330165, GHOST_HEAL = 330166, GHOST_DAMAGE = 330167, GHOST_ENERGY = 330168;

constexpr float SPARK_LIFT = 0.45f;

// The dancers of professions 7 and 8 {appearance flag 6, otherwise}, the
// dance props of 9 and 10, and the emote props of professions 1..10 (3 has
// none of its own) and of any other.
const uint32_t s_dancers[2][2] = { { 330170, 330171 }, { 330172, 330173 } };
const uint32_t s_danceProps[2] = { 330174, 330175 };
const uint32_t s_emoteProps[11] = {
    330185, 330176, 330177, 330185, 330178, 330179, 330180, 330181, 330182, 330183, 330184,
};

bool ViewAgent(uint32_t agentId) {
    return agentId && agentId == ManagerGetViewAgent();
}

// On the character's skeleton, following it, sized by its height.
void OnChar(CChar* view, uint32_t fileId, uint32_t ghostFlags) {
    AvPendingGhostSubmitEx(view->GetAgentId(), CharPropPath(fileId).text, 0, 0.0f,
                           AV_GHOST_PLACE_LINK | AV_GHOST_PLACE_FOLLOW | AV_GHOST_PLACE_SCALE, view->GetPosition(),
                           0, ghostFlags, 0);
}

}  // namespace

uint32_t AvCharActionGhostFile(uint32_t code, uint32_t level) {
    switch (code) {
    case CHAR_ACTION_GESTURE:
        return level ? s_gestureGhosts[std::min(level, 2u) - 1] : 0;
    case CHAR_ACTION_SEQUENCE: {
        int32_t band = ((int32_t)std::min(level, 0x7fffffffu) - 3) / 3;
        return s_sequenceGhosts[std::clamp(band, 0, 4)];
    }
    case CHAR_ACTION_SEQUENCE_GHOST:
        return level ? s_levelGhosts[std::min(level, 12u) - 1] : 0;
    default:
        return 0;
    }
}

uint32_t AvCharSparkFile(uint32_t type) {
    return s_sparks[std::min(type, 2u)];
}

uint32_t AvCharStatGhostFile(uint32_t kind) {
    static const uint32_t files[4] = { GHOST_LEVEL_UP, GHOST_HEAL, GHOST_DAMAGE, GHOST_ENERGY };
    return kind < 4 ? files[kind] : 0;
}

void AvCharActionGhost(CChar* view, uint32_t code, uint32_t level) {
    if (uint32_t file = AvCharActionGhostFile(code, level))
        OnChar(view, file, 0);
}

void AvCharStatGhost(CChar* view, uint32_t kind, uint32_t ghostFlags) {
    if (uint32_t file = AvCharStatGhostFile(kind))
        OnChar(view, file, ghostFlags);
}

MathVec3 AvCharSparkPoint(const CChar* at, const MathVec3& toward) {
    MathVec3 p = at->GetPosition();
    float    height = at->GetHeight();
    float    dx = toward.x - p.x, dy = toward.y - p.y;
    float    length = sqrtf(dx * dx + dy * dy);
    if (length > 0.0f) {
        p.x += dx / length * height * 0.5f;
        p.y += dy / length * height * 0.5f;
    }
    // z grows downwards: the spark sits a little under half way up.
    p.z -= SPARK_LIFT * height;
    return p;
}

void AvCharSpark(CChar* at, CChar* other, uint32_t type) {
    if (!at || !other)
        return;
    uint32_t flags = ViewAgent(at->GetAgentId()) || ViewAgent(other->GetAgentId()) ? (uint32_t)GHOST_FLAG_MODEL_FLAGS_10 : 0u;
    AvPendingGhostSubmitEx(at->GetAgentId(), CharPropPath(AvCharSparkFile(type)).text, 0, 0.0f,
                           AV_GHOST_PLACE_AT_POSITION, AvCharSparkPoint(at, other->GetPosition()), 0, flags, 0);
}

uint32_t AvCharDancerFile(uint32_t profession, bool appearanceFlag6) {
    return profession == 7 || profession == 8 ? s_dancers[profession - 7][appearanceFlag6 ? 0 : 1] : 0;
}

uint32_t AvCharDancePropFile(uint32_t profession) {
    return profession == 9 || profession == 10 ? s_danceProps[profession - 9] : 0;
}

uint32_t AvCharEmotePropFile(uint32_t profession) {
    return s_emoteProps[profession <= 10 ? profession : 0];
}
