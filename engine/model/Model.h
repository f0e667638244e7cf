// Models: loading, caching and animation of model files.
#pragma once
#include <cstdint>

// 1 keeps released models cached.
void ModelSetKeepCache(uint32_t keep);
// Counters raised by 1 (flag set) or lowered by 1.
void ModelSuspendAnimation(uint32_t flag);
void ModelForceFullAnimRate(uint32_t flag);
// Releases every model at exit.
void ModelShutdown();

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
