// What the fight test reads of the character views (apart from the
// character client's headers, which name the status bits too).
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AvManager.h"
#include "sk/agentview/AvGadget.h"

float MainFightShownHealth(uint32_t agent) {
    IAgentView::CChar* view = (IAgentView::CChar*)AvFindChar(agent);
    return view ? IAgentView::CharStatValue(view->GetDataVisible().stats[AV_CHAR_STAT_HEALTH]) : -1.0f;
}

bool MainFightShownDead(uint32_t agent) {
    IAgentView::CChar* view = (IAgentView::CChar*)AvFindChar(agent);
    return view && (view->GetViewFlags() & CHAR_VIEW_DEAD);
}

// -1: no item view; else whether it is shown.
int MainFightItemShown(uint32_t agent) {
    IAgentView::CItem* view = (IAgentView::CItem*)AvFindItem(agent);
    return view ? view->IsShown() : -1;
}

uint32_t MainFightBaseAnimation(uint32_t agent) {
    IAgentView::CChar* view = (IAgentView::CChar*)AvFindChar(agent);
    return view ? view->GetBaseAnimation() : 0;
}

// The agent view without a device: no footprints, blob shadows without
// textures or overlays.
#include "sk/agentview/AvModules.h"
#include "sk/agentview/AvFootprint.h"
#include "sk/agentview/AvShadow.h"

namespace {

const AvFootprintGraphics s_noFootprints = {
    [](bool) { return false; },
    [] {},
    [](bool) -> void* { return nullptr; },
    [](void*, const void*, uint32_t, uint32_t, const uint16_t*, uint32_t, const MathVec3&, const MathVec3&) {},
    [](void*) -> HGrModel { return nullptr; },
    [](void*) {},
};

const AvShadowProcs s_noShadows = {
    [] { return false; },
    [](uint32_t, uint32_t) -> HGrTexture { return nullptr; },
    []() -> HGrTexture { return nullptr; },
    [](HGrTexture) {},
    [](bool) {},
    [](HModel, float, float* radius, float* lowest) { *radius = 0.0f; *lowest = 0.0f; },
    [](const AvShadowPass&, HGrTexture) {},
    [](float, HGrTexture) -> HMapOverlay { return nullptr; },
    [](const float*, HGrTexture) -> HMapOverlay { return nullptr; },
    [](HMapOverlay, float) {},
    [](HMapOverlay, const float*) {},
    [](HMapOverlay, const MathVec3&) {},
    [](HMapOverlay, uint32_t) {},
    [](HMapOverlay, HGrTexture) {},
    [](HMapOverlay) {},
    [] { return false; },
};

}  // namespace

// Also the characters go without composite models.
void MainFightQuietGraphics(bool on) {
    static const AvCompositeProcs* s_composites;
    if (on)
        s_composites = AvComposites();
    AvSetCompositeProcs(on ? nullptr : s_composites);
    AvFootprintSetGraphicsForTest(on ? &s_noFootprints : nullptr, false);
    AvShadowSetProcsForTest(on ? &s_noShadows : nullptr);
}

uint32_t MainFightViewFlags(uint32_t agent) {
    IAgentView::CChar* view = (IAgentView::CChar*)AvFindChar(agent);
    return view ? view->GetViewFlags() : 0;
}
