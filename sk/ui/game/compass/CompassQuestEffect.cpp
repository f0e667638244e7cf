// The quest marker's ring effect (CompassQuestEffect.h).
#include "sk/ui/game/compass/CompassQuestEffect.h"

#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/compass/CompassDraw.h"

#include <algorithm>
#include <memory>

namespace {

// Animates two turning rings in a frame that ends itself. OnCreate sets up the quads and draws the
// look at time 0, OnRender advances the state by the elapsed seconds and rebuilds both quads, and
// OnPaint adds their model to the frame. CompassQuestEffectStep holds the whole animation and
// touches no frame, so it can be run on a state alone.
constexpr float    PI = 3.14159265f;
constexpr uint32_t ART_RINGS = 111831;
constexpr uint32_t RINGS_TEXOP = 4, RINGS_LAYER_FLAGS = 410, RINGS_SORT = 0;
constexpr uint32_t CONTENT_LAYER = 4;
constexpr uint32_t COLOR = 0xff8019;
constexpr float    SWELL_SECONDS = 0.5f, SMALL = 0.0001f, OUTER = 1.65f;

class CCompassQuestEffect : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const float* base = (const float*)CreateParam(record);
        // A missing base, or one outside 0 to 4096, falls back to the default size.
        m_base = base && *base > 0 && *base < 4096 ? *base : COMPASS_QUEST_EFFECT_SIZE;
        m_rings.reset(new CCompassQuads(ART_RINGS, RINGS_TEXOP, RINGS_LAYER_FLAGS, RINGS_SORT));
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        FrameRegisterMsg(m_frameId, FRAME_MSG_RENDER);
        Draw(CompassQuestEffectStep(&m_state, 0));
    }
    void OnDestroy() override { m_rings.reset(); }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint || !(paint->layers & (1u << CONTENT_LAYER)) || !m_rings)
            return;
        if (HGrModel model = m_rings->Model())
            FrameAddModels(m_frameId, 1, &model, CONTENT_LAYER);
    }
    void OnRender(void* record) override {
        const float seconds = record ? *(const float*)record : 0.0f;
        // A missing, negative, NaN or overlong step counts as 0, so the clock neither runs back
        // nor jumps.
        const CompassQuestEffectLook look = CompassQuestEffectStep(&m_state, seconds > 0 && seconds < 600 ? seconds : 0);
        if (look.done) {
            // Nothing of this object is used after the destroy, which leads to its own teardown.
            FrameDestroy(m_frameId);
            return;
        }
        Draw(look);
    }

private:
    void Draw(const CompassQuestEffectLook& look) {
        if (!m_rings)
            return;
        const float      uv[4] = {0, 0, 1, 1};
        const CompassVec mid = {m_base / 2, m_base / 2};
        m_rings->Clear();
        m_rings->AddTurned(mid, m_base * look.radius, look.innerTurn, uv, look.color);
        m_rings->AddTurned(mid, m_base * OUTER * look.radius, look.outerTurn, uv, look.color);
        m_rings->Commit();
    }

    float                          m_base = COMPASS_QUEST_EFFECT_SIZE;
    CompassQuestEffectState        m_state;
    std::unique_ptr<CCompassQuads> m_rings;
};

}  // namespace

CompassQuestEffectLook CompassQuestEffectStep(CompassQuestEffectState* state, float seconds) {
    state->time += seconds;
    // The fade and the turns use the clamped time, while done reads the clock itself.
    const float t = std::min(state->time, COMPASS_QUEST_EFFECT_SECONDS);
    state->radius.target = t < SWELL_SECONDS ? 1.0f : SMALL;
    // The step of 0 made by OnCreate leaves the radius at its starting 0.5.
    if (seconds > 0)
        MathSmoothDamp1(&state->radius, seconds);
    // The alpha rises over the first 0.1 s, holds, and falls from 0.9 s on. At t = 0.05 it is 0.5
    // * 0.85 * 255, cut to 108; while it holds it is 216.
    const float fade = t < 0.1f ? t / 0.1f : t < 0.9f ? 1.0f : 1.0f - (t - 0.9f) / 0.1f;
    const float alpha = std::min(std::max(fade, 0.0f), 1.0f) * 0.85f * 255.0f;
    CompassQuestEffectLook look;
    look.radius = state->radius.value;
    look.color = (uint32_t)alpha << 24 | COLOR;
    look.innerTurn = -0.9f * PI * t;
    look.outerTurn = 1.5f * PI * state->radius.target;
    look.done = state->time >= COMPASS_QUEST_EFFECT_SECONDS;
    return look;
}

uint32_t CompassQuestEffectProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CCompassQuestEffect>(hdr, param, result);
}
