// Post-processing: what the effect half (PostProcManager.cpp: state, fades,
// pass selection) hands the pass half (PostProc.cpp: render targets, pass
// materials, the chain and the glow quad).
#pragma once
#include "engine/services/postproc/PostProc.h"

// Passes of a frame.
enum : uint32_t {
    POSTPROC_PASS_BLOOM       = 0x1,
    POSTPROC_PASS_OVERLAY     = 0x2,
    POSTPROC_PASS_MOTION_BLUR = 0x4,
    POSTPROC_PASS_TINT        = 0x8,
};

// Pass kinds, in the order of the material images (tools/make-postproc-amat.py).
enum EPostProcKind : uint32_t {
    POSTPROC_KIND_BLOOM,
    POSTPROC_KIND_BLOOM_ADD_SMOOTH,
    POSTPROC_KIND_SATURATION,
    POSTPROC_KIND_TINT,
    POSTPROC_KIND_DISTORTION,
    POSTPROC_KIND_BLUR_A,
    POSTPROC_KIND_BLUR_B,
    POSTPROC_KIND_DOWNSAMPLE,
    POSTPROC_KIND_COPY,
    POSTPROC_KIND_MOTION_BLUR,
    POSTPROC_KINDS,
};

// This frame's effective values, as the combine passes take them.
struct PostProcValues {
    float    bloom;
    float    motionBlur[2];  // amount, zoom
    float    tint[2];        // amount, saturation
    float    tintColor[3];   // red, green, blue in 0..1
    float    distortion[3];  // amplitude x master weight, frequency, phase
    uint32_t distortionActive;
    uint32_t bloomAddSmooth;
};

// The render targets: device check (quad geoset, wanted targets, made and
// checked) and release; validation at the start of every chain (false: draw
// directly this frame).
void       IPostProcTargetsPrepare();
void       IPostProcTargetsRelease();
bool       IPostProcTargetsValidate();
HGrTexture IPostProcTargetTexture(uint32_t index);
// The ten shader constants' names, registered once.
void       IPostProcRegisterConstants();

// The scene through the chain of the passes (and the overlay after it).
void IPostProcRenderChain(const TArray<HGrModel>* scene, const TArray<HGrModel>* overlay, uint32_t passes,
                          uint32_t clearFlags, uint32_t clearColor, const PostProcValues& values);
// The scene drawn directly, the glow quad of the bloom appended when glow is set.
void IPostProcRenderDirect(TArray<HGrModel>* scene, uint32_t clearFlags, uint32_t clearColor, bool glow,
                           const PostProcValues& values);
// The glow quad's grey level: min(255, floor(bloom x s x 255 + 128)), s 0.125
// with additive smoothing, else 0.25.
uint32_t IPostProcGlowLevel(float bloom, uint32_t bloomAddSmooth);
void     IPostProcGlowRelease();
