// Effects on the ground that belong to no character: the server names a
// point, an effect and a time, and the effect's model stands there (queued
// on the stand-alone view, so that it waits for the action it is bound to).
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvCharAction.h"
#include "sk/agentview/AvGadget.h"
#include "engine/agent/AgentMap.h"

#include <cstring>

using namespace IAgentView;

namespace {

uint32_t W(float f) {
    uint32_t w;
    memcpy(&w, &f, sizeof w);
    return w;
}

float F(uint32_t w) {
    float f;
    memcpy(&f, &w, sizeof f);
    return f;
}

}  // namespace

void AvCharEffect10(const AvGroundPoint& point, uint32_t a, uint32_t effectId, uint32_t seconds, uint32_t extra) {
    CChar* view = AvCharGetStandAlone();
    if (!view)
        return;
    EffectChar* effect = view->QueueEffect(CHAR_EFFECT_GROUND_GHOST);
    uint32_t*   p = effect->p;
    p[0] = a;
    p[1] = effectId;
    p[2] = W(point.x);
    p[3] = W(point.y);
    p[4] = (point.plane & 0xFFFF) | (seconds < 255 ? seconds : 255) << 16 | (extra & 0xFF) << 24;
    if (!effect->action)
        view->EffectStep();
}

namespace IAgentView {

void CChar::GroundGhost(const uint32_t* p) {
    uint32_t fileId = AvSession().effectFile ? AvSession().effectFile(p[1]) : 0;
    if (!fileId) {
        AvLog(2, "Ground effect %u has no model", p[1]);
        return;
    }
    AgentPoint at = { F(p[2]), F(p[3]), p[4] & 0xFFFF, 0 };
    float      altitude = 0.0f, normal[3];
    if (!AgentMapAltitude(at, 0.0f, &altitude, normal))
        altitude = 0.0f;
    AvPendingGhostSubmitAt(CharPropPath(fileId).text, (float)((p[4] >> 16) & 0xFF), MathVec3{ at.x, at.y, altitude },
                           p[4] >> 24);
}

}  // namespace IAgentView
