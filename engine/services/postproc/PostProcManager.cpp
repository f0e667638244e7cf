// Post-processing effects: base values, the fades over the master weight,
// the choice of a frame's passes, and the frame's entry point.
//
// A fade is a critically damped spring (base/rtl/MathSmoothDamp.h) toward
// the value an effect asked for; the master weight blends every active fade
// in from the base values. Once the master weight has dropped to 1/512 with
// a target of 0, every fade is forgotten and only the base values remain.
#include "engine/services/postproc/PostProcInt.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/MathSmoothDamp.h"
#include "engine/gr/GrDdi.h"

namespace {

// Also the smallest bloom, motion blur or tint amount that earns a pass, and the test there is
// strictly greater: an amount of exactly 1/512 selects nothing.
constexpr float    MASTER_OFF = 1.0f / 512.0f;  // 0.001953125
constexpr float    SATURATION_FULL = 0.98f;
// A device qualifies with both bits of 0x84000 set and bit 0x200 clear: 0x84000 passes, while
// 0x84200 and 0x80000 both fail.
constexpr uint32_t CAPS_MASK = 0x84200, CAPS_WANTED = 0x84000;
constexpr uint32_t VIDEO_MEMORY_MIN = 0x2000000;  // 32 MB

// A separate numbering from the POSTPROC_PASS bits: 0x2 is distortion here but the overlay there,
// so the two sets must not be mixed.
enum : uint32_t {
    FADE_BLOOM       = 0x1,
    FADE_DISTORTION  = 0x2,
    FADE_MOTION_BLUR = 0x4,
    FADE_TINT        = 0x8,
};

uint32_t s_ready;
// All ones or zero. It is ANDed onto a frame's passes, so zero keeps the chain from running
// whatever the effects ask for.
uint32_t s_enabledMask;
uint32_t s_passes;
// A set bit means that fade's spring holds live values. While it is clear the spring's contents
// are stale, and the next call for that effect starts it afresh.
uint32_t s_fadeFlags;
uint32_t s_bloomAddSmooth;

struct {
    float bloom = 0.0f;
    float motionBlur[2] = {0.0f, 1.0f};
    float tint[2] = {0.0f, 1.0f};
    float tintColor[3] = {1.0f, 1.0f, 1.0f};
} s_base;

MathSmoothDamp1State s_master = {1.0f, 0.0f, 0.0f, 0.0f};
MathSmoothDamp1State s_bloomFade = {1.0f, 0.0f, 0.0f, 0.0f};
MathSmoothDamp3State s_distortionFade = {1.0f, {}, {}, {}};
// The sum of speed times seconds over the frames, so a change of speed bends the wave's motion
// without making it jump.
float                s_distortionPhase;
MathSmoothDamp2State s_motionBlurFade = {1.0f, {}, {}, {}};
MathSmoothDamp2State s_tintFade = {1.0f, {}, {}, {}};
MathSmoothDamp3State s_tintColorFade = {1.0f, {}, {}, {}};

// Written by PostProcUpdateFrame and read by PostProcRenderScene, so the update has to come first
// in a frame for its changes to be drawn.
PostProcValues s_effective = {0.0f, {0.0f, 1.0f}, {0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {}, 0, 0};

struct {
    uint32_t force = 0;
    uint32_t caps = 0;
    uint32_t videoMemory = 0;
} s_forcedMetrics;

void ColorToUnit(const uint32_t* color, float out[3]) {
    // Red sits in bits 16 to 23, and the top byte is ignored: 0x00FF8000 gives 1.0, about 0.502
    // and 0.
    ASSERT(color);
    out[0] = (float)((*color >> 16) & 0xFF) / 255.0f;
    out[1] = (float)((*color >> 8) & 0xFF) / 255.0f;
    out[2] = (float)(*color & 0xFF) / 255.0f;
}

template <class State, uint32_t N>
void JumpTo(State* state, const float (&target)[N]) {
    // Value and target become equal and the velocity zero, so the spring rests there until a new
    // target is set.
    for (uint32_t i = 0; i < N; ++i) {
        state->target[i] = state->value[i] = target[i];
        state->velocity[i] = 0.0f;
    }
}

float Lerp(float base, float value, float w) {
    return base + (value - base) * w;
}

}  // namespace

// --- Device ------------------------------------------------------------------------

void PostProcCheckDevice() {
    // Cleared first, so a device that fails the check after a change does not inherit the previous
    // device's permission.
    s_enabledMask = 0;
    const uint32_t caps = s_forcedMetrics.force ? s_forcedMetrics.caps : GrDeviceGetMetric(nullptr, GR_METRIC_CAPS);
    const uint32_t memory =
        s_forcedMetrics.force ? s_forcedMetrics.videoMemory : GrDeviceGetMetric(nullptr, GR_METRIC_VIDEO_MEMORY);
    if ((caps & CAPS_MASK) == CAPS_WANTED && memory >= VIDEO_MEMORY_MIN) {
        s_enabledMask = 0xFFFFFFFF;
        IPostProcTargetsPrepare();
        IPostProcRegisterConstants();
    }
    // Set even when the device fails the test: ready means the check has run, not that the chain
    // is available.
    s_ready = 1;
}

void PostProcReset() {
    IPostProcTargetsRelease();
    PostProcClearEffects();
    s_enabledMask = 0;
    s_ready = 0;
    IPostProcGlowRelease();
}

uint32_t PostProcIsReady() {
    return s_ready;
}

void PostProcForceMetricsForTest(uint32_t force, uint32_t caps, uint32_t videoMemory) {
    s_forcedMetrics.force = force;
    s_forcedMetrics.caps = caps;
    s_forcedMetrics.videoMemory = videoMemory;
}

HGrTexture PostProcGetTargetTexture(uint32_t index) {
    return IPostProcTargetTexture(index);
}

// --- Base values and fades ------------------------------------------------------------

void PostProcSetBloom(float bloom, uint32_t additiveSmooth) {
    s_base.bloom = bloom;
    s_bloomAddSmooth = additiveSmooth;
}

void PostProcSetTint(float amount, const uint32_t* color, float saturation) {
    s_base.tint[0] = amount;
    s_base.tint[1] = saturation;
    ColorToUnit(color, s_base.tintColor);
}

void PostProcClearEffects() {
    s_master.value = s_master.target = 0.0f;
    s_base.bloom = 0.0f;
    s_base.motionBlur[0] = 0.0f;
    s_base.motionBlur[1] = 1.0f;
    s_bloomAddSmooth = 0;
    s_fadeFlags = 0;
    s_base.tint[0] = 0.0f;
    s_base.tint[1] = 1.0f;
    for (float& c : s_base.tintColor)
        c = 1.0f;
}

void PostProcFadeIn(float seconds) {
    // Value and velocity are kept, so a fade-in during a fade-out turns round from the present
    // weight. Call this before the next PostProcUpdateFrame when starting effects from rest, since
    // an update with the weight and its target at 0 drops the fades just requested.
    s_master.smoothTime = seconds;
    s_master.target = 1.0f;
}

void PostProcFadeOut(float seconds) {
    if (seconds != 0.0f) {
        s_master.smoothTime = seconds;
        s_master.target = 0.0f;
        return;
    }
    // With value and target both 0 the next update forgets every fade; the velocity is cleared
    // too, so leftover motion cannot carry the weight off 0 again.
    s_master.target = s_master.value = 0.0f;
    s_master.velocity = 0.0f;
}

void PostProcFadeBloom(float bloom) {
    s_bloomFade.target = bloom;
    // Only the first request starts from the base bloom. A later one just moves the target, and
    // the bloom carries on from where it is.
    if (!(s_fadeFlags & FADE_BLOOM)) {
        s_bloomFade.value = s_base.bloom;
        s_bloomFade.velocity = 0.0f;
        s_fadeFlags |= FADE_BLOOM;
    }
}

void PostProcFadeDistortion(float amplitude, float frequency, float speed) {
    const float target[3] = {amplitude, frequency, speed};
    if (!(s_fadeFlags & FADE_DISTORTION)) {
        // Only the amplitude grows from 0. Frequency and speed start at their targets, so the wave
        // swells without sweeping through other frequencies.
        const float start[3] = {0.0f, frequency, speed};
        JumpTo(&s_distortionFade, start);
        s_distortionPhase = 0.0f;
        s_fadeFlags |= FADE_DISTORTION;
    }
    for (uint32_t i = 0; i < 3; ++i)
        s_distortionFade.target[i] = target[i];
}

void PostProcFadeMotionBlur(float amount, float zoom) {
    const float target[2] = {amount, zoom};
    if (!(s_fadeFlags & FADE_MOTION_BLUR)) {
        // Starts at its target, so only the master weight brings it in; the spring matters when a
        // later call changes the target.
        JumpTo(&s_motionBlurFade, target);
        s_fadeFlags |= FADE_MOTION_BLUR;
    }
    for (uint32_t i = 0; i < 2; ++i)
        s_motionBlurFade.target[i] = target[i];
}

void PostProcFadeTint(float amount, const uint32_t* color, float saturation) {
    const float target[2] = {amount, saturation};
    float       colorTarget[3];
    ColorToUnit(color, colorTarget);
    if (!(s_fadeFlags & FADE_TINT)) {
        JumpTo(&s_tintFade, target);
        JumpTo(&s_tintColorFade, colorTarget);
        s_fadeFlags |= FADE_TINT;
    }
    for (uint32_t i = 0; i < 2; ++i)
        s_tintFade.target[i] = target[i];
    for (uint32_t i = 0; i < 3; ++i)
        s_tintColorFade.target[i] = colorTarget[i];
}

// --- The frame -------------------------------------------------------------------------

void PostProcUpdateFrame(float seconds) {
    s_passes = 0;
    MathSmoothDamp1(&s_master, seconds);
    PostProcValues& e = s_effective;
    e.bloom = s_base.bloom;
    for (uint32_t i = 0; i < 2; ++i) {
        e.motionBlur[i] = s_base.motionBlur[i];
        e.tint[i] = s_base.tint[i];
    }
    for (uint32_t i = 0; i < 3; ++i)
        e.tintColor[i] = s_base.tintColor[i];
    e.distortion[0] = 0.0f;
    // Both conditions are needed: at the start of a fade-in the weight is still near 0, but its
    // target of 1 keeps the fades alive.
    if (s_master.value <= MASTER_OFF && s_master.target <= 0.0f) {
        s_fadeFlags = 0;
    } else {
        // While effects are active the master weight moves at twice its pace.
        MathSmoothDamp1(&s_master, seconds);
        const float w = s_master.value;
        if (s_fadeFlags & FADE_DISTORTION) {
            MathSmoothDamp3(&s_distortionFade, seconds);
            s_distortionPhase += seconds * s_distortionFade.value[2];
        }
        if (s_fadeFlags & FADE_BLOOM) {
            MathSmoothDamp1(&s_bloomFade, seconds);
            // With base 0.2, a fade value of 1.0 and a weight of 0.25, the bloom is 0.2 + 0.8 x
            // 0.25 = 0.4.
            e.bloom = Lerp(s_base.bloom, s_bloomFade.value, w);
        }
        if (s_fadeFlags & FADE_MOTION_BLUR) {
            MathSmoothDamp2(&s_motionBlurFade, seconds);
            MathLerp2f(e.motionBlur, s_base.motionBlur, s_motionBlurFade.value, w);
        }
        if (s_fadeFlags & FADE_TINT) {
            MathSmoothDamp2(&s_tintFade, seconds);
            MathSmoothDamp3(&s_tintColorFade, seconds);
            MathLerp2f(e.tint, s_base.tint, s_tintFade.value, w);
            for (uint32_t i = 0; i < 3; ++i)
                e.tintColor[i] = Lerp(s_base.tintColor[i], s_tintColorFade.value[i], w);
        }
        e.distortion[0] = s_distortionFade.value[0] * w;
    }
    e.distortion[1] = s_distortionFade.value[1];
    e.distortion[2] = s_distortionPhase;
    e.distortionActive = (s_fadeFlags & FADE_DISTORTION) ? 1 : 0;
    if (e.bloom > MASTER_OFF)
        s_passes |= POSTPROC_PASS_BLOOM;
    if (e.motionBlur[0] > MASTER_OFF)
        s_passes |= POSTPROC_PASS_MOTION_BLUR;
    // Either condition is enough: a tint amount of 0 with saturation 0.5 still needs the pass,
    // while saturation 0.99 alone counts as full.
    if (e.tint[0] > MASTER_OFF || e.tint[1] < SATURATION_FULL)
        s_passes |= POSTPROC_PASS_TINT;
}

void PostProcRenderScene(TArray<HGrModel>* scene, const TArray<HGrModel>* overlay, uint32_t clearColorToo,
                         const uint32_t* clearColor) {
    ASSERT(scene);
    ASSERT(clearColor);
    if (!GrDeviceHasDefault())
        return;
    // A local copy, so the overlay bit and the device limits below apply to this draw only and
    // leave the update's choice intact.
    uint32_t passes = s_passes;
    if (overlay && overlay->Count())
        passes |= POSTPROC_PASS_OVERLAY;
    // Masked after the overlay bit is added, so that a disabled chain drops the overlay as well.
    passes &= s_enabledMask;
    const uint32_t debugMode = GrDeviceGetDebugMode(nullptr);
    const bool     plainDebug = debugMode == 0 || debugMode == 1;
    if (!plainDebug || !GrDeviceGetMetric(nullptr, GR_METRIC_SHADER_QUALITY))
        passes = 0;
    else if (passes && !IPostProcTargetsValidate())
        passes = 0;
    const uint32_t clearFlags = DDI_CLEAR_DEPTH | (clearColorToo ? (uint32_t)DDI_CLEAR_COLOR : 0u);
    // Copied here and not in the update, so a smoothing change made between the two still reaches
    // this frame.
    s_effective.bloomAddSmooth = s_bloomAddSmooth;
    if (!passes) {
        // The glow has no 1/512 threshold; any bloom above 0 asks for it. A bloom of 1.0 without
        // additive smoothing gives grey level floor(63.75 + 128) = 191.
        IPostProcRenderDirect(scene, clearFlags, *clearColor, s_effective.bloom > 0.0f && plainDebug, s_effective);
        return;
    }
    if ((passes & POSTPROC_PASS_TINT) && s_bloomAddSmooth)
        LOG_MSG_ONCE(2, "PostProc: the tint pass takes no additive-smooth bloom; the tint combine draws the frame");
    IPostProcRenderChain(scene, overlay, passes, clearFlags, *clearColor, s_effective);
}
