// Character views: a footstep's sound and print.
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AvFootprint.h"
#include "sk/agentview/AvGround.h"
#include "sk/agentview/AvManager.h"
#include "sk/agentview/AvSound.h"

namespace {

constexpr uint32_t SURFACE_WATER = 32, SURFACE_DEEP_WATER = 36;
constexpr uint32_t SURFACE_GROUND = 4, SURFACE_PROP = 12;
// Its water has no splashing steps.
constexpr uint32_t MAP_DRY_WATER = 677;
constexpr uint32_t FOOT_LINK_LEFT = 0x932a411, FOOT_LINK_RIGHT = 0x5f19f6f2;
// Of the grounds where the view agent's step leaves something, these are
// wet: they splash; the others keep a mark of the step.
constexpr uint32_t SURFACE_WET = 24, SURFACE_WET_DEEP = 48;
// The body's slots whose pieces sound as the character walks: the chest
// sounds on the first layer of step extras, the legs on the second.
constexpr uint32_t SLOT_CHEST = 2, SLOT_LEGS = 3;

}  // namespace

namespace IAgentView {

void CChar::Footstep(uint32_t foot) {
    if (foot > 1)
        return;
    AgentPoint point = { m_position.x, m_position.y, m_plane, 0 };
    uint32_t   surface;
    if ((m_viewFlags & CHAR_VIEW_UNDER_WATER) && AvGround().mapId() != MAP_DRY_WATER) {
        surface = (m_viewFlags & CHAR_VIEW_DEEP_WATER) ? SURFACE_DEEP_WATER : SURFACE_WATER;
    } else {
        surface = AvGround().surface(point);
        if (!surface)
            surface = m_plane == 0 ? SURFACE_GROUND : SURFACE_PROP;
    }
    // The view agent marks soft ground and splashes in the wet where its
    // foot goes down, a little ahead of it.
    if (m_agentId == ManagerGetViewAgent() &&
        (surface == 4 || surface == 44 || surface == SURFACE_WET || surface == SURFACE_WET_DEEP)) {
        MathVec3 mark = { m_position.x + m_smoothVelocity.x * 0.06f, m_position.y + m_smoothVelocity.y * 0.06f,
                          m_position.z };
        bool     wet = surface == SURFACE_WET || surface == SURFACE_WET_DEEP;
        AvPendingGhostSubmit(m_agentId, CharPropPath(wet ? CHAR_PROP_SPLASH : CHAR_PROP_STEP_MARK).text, 0, 0.0f,
                             AV_GHOST_PLACE_AT_POSITION, mark, 0);
    }
    bool own = (m_viewFlags & CHAR_VIEW_OWN) != 0;
    AvSoundFootstep(m_model, foot, m_dataVisible.primary, surface / 4, m_position, own);
    // The armour worn sounds with the step; a transformation wears none.
    const AvCompositeProcs* procs = AvComposites();
    if (procs && procs->slotMaterial && m_composite && !m_transformId) {
        for (uint32_t slot : { SLOT_CHEST, SLOT_LEGS })
            AvSoundFootstepExtras(slot - SLOT_CHEST, procs->slotMaterial(m_composite, slot), m_position, own);
    }

    MathVec3 at = m_position;
    if (m_model) {
        TArray<MathVec3> points;
        AvModel().getLinkPoints(m_model, foot ? FOOT_LINK_RIGHT : FOOT_LINK_LEFT, &points);
        if (points.Count())
            at = points[0];
    }
    // Prints are as big as the character; flag 6 of the appearance picks
    // the other pair of the atlas.
    uint32_t kind = (m_viewFlags & CHAR_VIEW_FOOTPRINTS) ? foot : foot + 2;
    AvFootprintLay(point, at, m_facing, m_scale, kind);
}

}  // namespace IAgentView
