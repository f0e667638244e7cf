// The props' drawing passes: models created on first sight, animation
// advanced once per frame number (each prop of the main pass a little faster
// than the clock, by a rate table), and the fading of props that stand
// between the camera's eye and its target.
#include "engine/map/props/PrPrivate.h"
#include "engine/gr/grmodel/GrModel.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/model/ModelObject.h"
#include "engine/services/postproc/PostProc.h"

using namespace IProps;

namespace {

// MainPass enters this table at frame % 7 and takes one step per prop in the list. A prop that
// keeps its place in the list therefore meets each rate once in seven successive frames, a mean of
// 1.03, while its neighbours run at other rates.
const float s_rates[7] = {1.0f, 1.04f, 1.01f, 1.05f, 1.02f, 1.06f, 1.03f};

constexpr float FADE_MIN_TOP = 36.0f;
constexpr float FADE_FLOOR = 0.2f;
constexpr float FADE_OUT_RATE = 2.0f;
constexpr float FADE_IN_RATE = 4.0f;
constexpr float FADE_HOLD = 1.5f;
constexpr float FADE_RETURN = 0.5f;

// Process state: the graphics models' ray test (tests may put their own).
PropsGrModelRayProc s_rayTest = GrModelRayHit;

// Reads the slice of props->grModels named by grIndex and grCount, so the prop must have been
// prepared in the current pass first. The cheap rejections come before the flat circle test, and
// the ray test runs last.
bool Blocked(MapProps* props, const Prop* prop) {
    const ModelData* data = prop->modelData;
    if (props->fadeOff || (data->flags & MODEL_DATA_NO_FADE) || !(data->top > FADE_MIN_TOP))
        return false;
    const MathVec3& d = props->viewDir;
    float           lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
    // viewDir is either a unit vector or zero, as PropsSetView leaves it. Writing the band as a
    // negated test also turns away a NaN length.
    if (!(lengthSq >= 0.8f && lengthSq <= 1.2f)) {
        // A camera whose eye sits on its target has no direction: nothing
        // stands between them.
        LogMsg(2, "Props: uVec=(%g,%g,%g) pos=(%g,%g,%g) dist=%g", d.x, d.y, d.z, props->eye.x, props->eye.y,
               props->eye.z, props->viewDistance);
        return false;
    }
    float t0, t1;
    if (!MathIntersectSegmentCircle({prop->position.x, prop->position.y, data->radius}, {props->eye.x, props->eye.y},
                                    {props->toTarget.x, props->toTarget.y}, &t0, &t1))
        return false;
    if (!s_rayTest)
        return false;
    for (uint32_t k = 0; k < prop->grCount; ++k) {
        // The ray test gets a pointer to the distance and may change it, so each graphics model
        // starts again from the full way between eye and target.
        float dist = props->viewDistance;
        if (s_rayTest(props->grModels[prop->grIndex + k], props->eye, d, &dist))
            return true;
    }
    return false;
}

void UpdateOpacity(MapProps* props, float dt, Prop* prop) {
    float o = prop->opacity;
    PropFadeStep(Blocked(props, prop), dt, &o, &prop->fadeTimer);
    // An unchanged opacity, the usual case for a prop standing clear, costs no call on the model.
    if (o == prop->opacity)
        return;
    prop->opacity = o;
    if (prop->model)
        ModelSetAlpha(prop->model, (uint8_t)MathFloatToUnsigned(o * 255.0f));
}

uint32_t MainPass(MapProps* props, float dt, uint32_t frame, TArray<HGrModel>* models, TArray<HGrModel>* second) {
    ASSERT(models && "models");
    ++props->updateCounter;
    props->grModels.SetCount(0);
    uint32_t r = frame % 7;
    for (Prop* prop : props->mainList) {
        if (!prop->model)
            PropCreateModel(props, prop);
        // Kept as an index, not a pointer, because grModels may move in memory as later props
        // append to it.
        prop->grIndex = props->grModels.Count();
        // A prop already advanced under this frame number gets zero time, so drawing it twice does
        // not move it twice. In frame 9 the first prop uses s_rates[2], and a dt of 0.1 becomes
        // 0.101.
        float elapsed = prop->lastFrame == frame ? 0.0f : dt * s_rates[r];
        r = r == 6 ? 0 : r + 1;
        if (prop->model)
            ModelPrepareRender(prop->model, elapsed, &props->grModels, 0);
        prop->grCount = props->grModels.Count() - prop->grIndex;
        prop->lastFrame = frame;
        prop->updateStamp = props->updateCounter;
        // Must follow the setting of grIndex and grCount, which Blocked walks. The fade takes the
        // plain dt, not the rated one.
        UpdateOpacity(props, dt, prop);
        if (!prop->grCount)
            continue;
        models->Append(props->grModels.Ptr() + prop->grIndex, prop->grCount);
        if (second && (prop->flags & PROP_FLAG_POST_PROCESS))
            second->Append(props->grModels.Ptr() + prop->grIndex, prop->grCount);
    }
    return props->mainList.Count();
}

uint32_t ReflectionPass(MapProps* props, float dt, uint32_t frame, TArray<HGrModel>* models) {
    ASSERT(models && "models");
    for (Prop* prop : props->reflectionList) {
        if (!prop->model)
            PropCreateModel(props, prop);
        // lastFrame is shared with the main pass, so whichever pass meets the prop first in a
        // frame moves its animation. This pass uses the plain dt and leaves the fade alone.
        if (prop->model)
            ModelPrepareRender(prop->model, prop->lastFrame == frame ? 0.0f : dt, models, MODEL_RENDER_KEEP_DETAIL);
        prop->lastFrame = frame;
    }
    return props->reflectionList.Count();
}

}  // namespace

namespace IProps {

// The timer delays both directions. From the opaque state with 1.5 on the timer, a blocking prop
// waits 1.5 seconds and then loses 2.0 of opacity per second, reaching the floor of 0.2 after
// another 0.4. Once clear, the timer climbs back to 0.5 before opacity returns at 4.0 per second.
void PropFadeStep(bool blocked, float dt, float* opacity, float* timer) {
    float &o = *opacity, &t = *timer;
    // The exact comparison with zero holds because the branch below clamps the timer to exactly
    // 0.0f.
    if (blocked && t == 0) {
        o = std::max(o - FADE_OUT_RATE * dt, FADE_FLOOR);
    } else if (blocked) {
        t = std::max(0.0f, t - dt);
    } else if (t < FADE_RETURN) {
        t = std::min(FADE_RETURN, t + dt);
    } else {
        o = o + FADE_IN_RATE * dt;
        // The long hold is restored only at full opacity. A prop blocked again while still
        // returning waits just the 0.5 seconds on its timer.
        if (o >= 1.0f) {
            o = 1.0f;
            t = FADE_HOLD;
        }
    }
}

}  // namespace IProps

void PropsSetGrModelRayTest(PropsGrModelRayProc test) { s_rayTest = test; }

PropsGrModelRayProc IProps::PropGrModelRay() { return s_rayTest; }

uint32_t PropsRender(MapProps* props, bool reflection, float seconds, uint32_t frame, TArray<HGrModel>* models,
                     TArray<HGrModel>* second) {
    ASSERT(props && "props");
    HGrTexture target = PostProcGetTargetTexture(3);
    // Slot 5 of the existing models is refreshed only when the target changes. Models made later
    // pick up the current target in PropCreateModel.
    if (target != props->postTexture) {
        props->postTexture = target;
        for (Prop* prop : props->propArray) {
            if (prop->model && (prop->flags & PROP_FLAG_POST_PROCESS))
                ModelSetBlitTexture(prop->model, 5, target);
        }
    }
    return reflection ? ReflectionPass(props, seconds, frame, models)
                      : MainPass(props, seconds, frame, models, second);
}

void PropsGetFade(const MapProps* props, uint32_t index, float* opacity, float* timer) {
    const Prop* prop = PropAt(props, index);
    *opacity = prop->opacity;
    *timer = prop->fadeTimer;
}
