// Models: loading, caching and animation of model files.
#pragma once
#include <cstdint>

// 1 keeps the data of released models cached (the data-retain switch).
void ModelSetKeepCache(uint32_t keep);
// Counters raised by 1 (on) or lowered by 1 (off): while the first is not 0
// no model is drawn as an impostor; while the second is not 0 every model
// uses its finest detail level. ModelSuspendImpostors returns the amount
// added.
int32_t ModelSuspendImpostors(uint32_t on);
void    ModelForceFullDetail(uint32_t on);
int32_t ModelGetImpostorSuspendCount();
int32_t ModelGetFullDetailCount();
// The names the game uses for them.
inline void ModelSuspendAnimation(uint32_t flag) { ModelSuspendImpostors(flag); }
inline void ModelForceFullAnimRate(uint32_t flag) { ModelForceFullDetail(flag); }
// At game shutdown: destroys the preload queue and every unused data object
// and shuts the model texture and material state down.
void ModelShutdown();
// The texture and material state names its shutdown when it starts, so that
// a program that never made a material does not link it.
void ModelSetTexShutdownProc(void (*shutdown)());

// Expands a downloaded compact model file and stores the result for the file
// itself. Nonzero on success. May run in steps: *incremental (when given)
// holds the state, non-null while unfinished.
uint32_t ModelRebloat(uint32_t fileId, uint32_t bytes, const void* data, void** incremental);

// Impostors (distant models drawn as pictures): made at interface start-up,
// released at shutdown.
void ModelImpostorsCreate();
void ModelImpostorsRelease();
// Reads the model effects file (a file name or embedded archive file id).
void ModelEffectsStartup(const wchar_t* filename);

// --- Scene models ----------------------------------------------------------------
#include "engine/gr/Gr.h"
#include "base/rtl/Array.h"

// Models are made with ModelCreate (ModelObject.h) and closed with HandleClose.
HANDLE_DECLARE(HModel);

// Advances the model by seconds and appends its graphics models to list.
void   ModelPrepareRender(HModel model, float seconds, TArray<HGrModel>* list, uint32_t flags);
void   ModelSetPositionFwd(HModel model, const GrVec3& position, const GrVec3& forward);
void   ModelSetScale(HModel model, float scale);
// The eye and view direction the models are prepared for.
void   ModelSetView(const GrVec3& position, const GrVec3& direction);
void   ModelAdvanceFrame(float seconds);
// 1 keeps model textures that nothing references cached; 0 purges them.
void   ModelSetTextureRetain(uint32_t retain);
// The wind that cloth and foliage read.
void   ModelSetWind(const GrVec3& wind);
