// The game view tests' fake of the agent view's selection (GmTestSelection.h).
#include "GmTestSelection.h"

#include "engine/gr/Gr.h"
#include "engine/gr/grdyn/GrDyn.h"
#include "sk/ui/controls/GmCtlItemImage.h"
#include "sk/ui/shared/UiIcon.h"

#include <map>
#include <vector>

GmTestSelection& GmTestSel() {
    static GmTestSelection s_selection;
    return s_selection;
}

uint32_t AvGetTargetAgent() { return GmTestSel().manual ? GmTestSel().manual : GmTestSel().autoAgent; }
uint32_t AvGetManualAgent() { return GmTestSel().manual; }
uint32_t AvGetAutoAgent() { return GmTestSel().autoAgent; }
uint32_t AvGetHoverAgent() { return GmTestSel().hover; }
void     AvSetManualAgent(uint32_t agent) {
    GmTestSel().manual = agent;
    GmTestSel().manualSets.push_back(agent);
    if (GmTestSel().note)
        GmTestSel().note("manual " + std::to_string(agent));
}
void AvSetNameTagMask(uint32_t mask) {
    GmTestSel().nameTagMask = mask;
    if (GmTestSel().note)
        GmTestSel().note("labels " + std::to_string(mask));
}
void AvSetNearNameTagMask(uint32_t mask) { GmTestSel().highlightMask = mask; }
bool GmChatIsCallTargetHeld() { return GmTestSel().callHeld; }
// The skill images of the HUD windows find no inventory of an agent here.
uint32_t GmItemGetAgentInventory(uint32_t) { return 0; }
// Their icons are the skill's number, no agent has a character code, and
// their key labels show no glyph.
uint32_t UiSkillGetIconFileId(uint32_t skill) { return skill; }
uint32_t AvGetCharCode(uint32_t) { return 0; }
int32_t  GmCtlItemImageKeyCell(uint32_t) { return -1; }
// What the skill images draw with beyond the frame tests' graphics: no
// device metrics, no rotation, materials from data as plain ones, the cool-down
// clock's vertices in a buffer of their own.
uint32_t    GrDeviceGetMetric(HGrDevice, uint32_t) { return 0; }
void        GrTransformRotate(uint32_t, float, const GrVec3&) {}
HGrMaterial GrMaterialCreateFromData(uint32_t, const void*, uint32_t textureCount, const HGrTexture* textures, uint32_t,
                                     const uint32_t*, uint32_t materialFlags) {
    std::vector<uint32_t> ops(textureCount, 0);
    return GrMaterialCreate(textureCount, textures, ops.data(), nullptr, nullptr, nullptr, materialFlags, 0);
}
namespace {
std::map<HGrDynaset, std::vector<uint8_t>> s_dynasets;
}
HGrDynaset GrDynasetCreate(uint32_t, uint32_t) {
    const float    quad[5 * 4] = {};
    const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
    HGrDynaset     set = (HGrDynaset)GrGeosetCreate(4, GR_VERTEX_POS_TEX, quad, 6, indices, 0);
    s_dynasets[set].clear();
    return set;
}
void* GrDynasetLockVertices(HGrDynaset set, uint32_t count) {
    std::vector<uint8_t>& bytes = s_dynasets[set];
    bytes.assign((size_t)count * 24, 0);
    return bytes.data();
}
void GrDynasetUnlockVertices(HGrDynaset, const float*, const float*) {}
