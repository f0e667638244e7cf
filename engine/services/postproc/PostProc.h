// Post-processing of the 3D scene: a chain of full-screen passes (bloom,
// saturation and colour tint, wave distortion, zoom-feedback motion blur)
// that the scene is drawn through once per frame, or, where the device cannot
// run them, a grey quad that brightens the scene by the bloom.
//
// Base values (bloom, tint) are set every frame by whoever draws the scene;
// effects the game starts are faded in and out over a master weight. Models
// whose materials read the rendered scene take it from target 3 and are drawn
// after the chain as overlay models.
//
// One instance for the whole program, on the game thread only.
#pragma once
#include "base/rtl/Array.h"
#include "engine/gr/Gr.h"

#include <cstdint>

// Device check: the chain runs only on a device whose capability bits
// (metric 19) AND 0x84200 are 0x84000 and with at least 32 MB of video memory
// (metric 25); then its render targets are made. Called by the interface's
// start-up and after a device change.
void     PostProcCheckDevice();
// Releases the targets and passes and clears every effect; before a device
// change and at the interface's shutdown.
void     PostProcReset();
uint32_t PostProcIsReady();

// Base values, 0 and saturation 1 at start.
void PostProcSetBloom(float bloom, uint32_t additiveSmooth);
void PostProcSetTint(float amount, const uint32_t* color, float saturation);
// Base values back to their start, the master weight and every fade off.
void PostProcClearEffects();

// Effects faded in and out over the master weight.
void PostProcFadeIn(float seconds);
// 0 seconds: off at once.
void PostProcFadeOut(float seconds);
void PostProcFadeBloom(float bloom);
void PostProcFadeDistortion(float amplitude, float frequency, float speed);
void PostProcFadeMotionBlur(float amount, float zoom);
void PostProcFadeTint(float amount, const uint32_t* color, float saturation);

// Advances the fades by the frame's seconds and chooses the frame's passes.
void PostProcUpdateFrame(float seconds);
// Draws the frame's 3D scene inside the device frame: clears depth (and
// colour when clearColorToo is non-zero) and draws the scene through the
// chain, then the overlay models (they may show target 3). Without the chain
// the scene is drawn directly (the glow quad appended to it when there is a
// bloom) and the overlay is not drawn.
void PostProcRenderScene(TArray<HGrModel>* scene, const TArray<HGrModel>* overlay, uint32_t clearColorToo,
                         const uint32_t* clearColor);
// A render target of the chain (null for target 0, the back buffer, and while
// there is none); target 3 holds the rendered scene. The chain keeps the
// reference.
HGrTexture PostProcGetTargetTexture(uint32_t index);

// Tests: the capability bits and video memory the device check reads, in
// place of the device's metrics (force 0 reads the device again).
void PostProcForceMetricsForTest(uint32_t force, uint32_t caps, uint32_t videoMemory);
