// The model layer's process-wide switches (the impostors' suspension, full
// detail, the off-screen view, the data cache's retention) and its shutdown.
#include "engine/model/Model.h"
#include "engine/model/ModelLoad.h"
#include "engine/model/ModelPreload.h"

namespace {

int32_t s_impostorSuspend = 0;
int32_t s_fullDetail      = 0;
int32_t s_offscreenView   = 0;
void (*s_texShutdown)()   = nullptr;

}  // namespace

void ModelSetKeepCache(uint32_t keep) { ModelSetDataRetain(keep); }

int32_t ModelSuspendImpostors(uint32_t on) {
    const int32_t add = on ? 1 : -1;
    s_impostorSuspend += add;
    return add;
}

void ModelForceFullDetail(uint32_t on) { s_fullDetail += on ? 1 : -1; }

int32_t ModelGetImpostorSuspendCount() { return s_impostorSuspend; }

int32_t ModelGetFullDetailCount() { return s_fullDetail; }

void ModelSetOffscreenView(uint32_t on) { s_offscreenView += on ? 1 : -1; }

int32_t ModelGetOffscreenViewCount() { return s_offscreenView; }

void ModelShutdown() {
    ModelPreloadShutdown();
    ModelDestroyUnusedData();
    if (s_texShutdown)
        s_texShutdown();
}

void ModelSetTexShutdownProc(void (*shutdown)()) { s_texShutdown = shutdown; }
