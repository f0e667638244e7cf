// Full-screen post-processing: what start-up and shutdown call. Game thread.
#pragma once

// Checks that the default device can run the effects; turns them off when not.
void PostProcCheckDevice();
// Releases the effects' device objects.
void PostProcReset();

// --- The scene pass --------------------------------------------------------------
#include "engine/gr/Gr.h"
#include "base/rtl/Array.h"

void       PostProcClearEffects();
void       PostProcSetBloom(float intensity, uint32_t additiveSmooth);
void       PostProcUpdateFrame(float seconds);
// A render target of the effects (null while there is none); the effects
// keep the reference.
HGrTexture PostProcGetTargetTexture(uint32_t index);
// Draws the scene: clears to clearColor, then the first list and the second
// (whose models may show the first pass's target).
void       PostProcRenderScene(const TArray<HGrModel>* list, const TArray<HGrModel>* secondList, uint32_t flag,
                               uint32_t clearColor);
