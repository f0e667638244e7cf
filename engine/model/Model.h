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
