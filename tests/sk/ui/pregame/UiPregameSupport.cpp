// The pre-game scene tests' recording stand-ins (UiPregameSupport.h).
#include "UiPregameSupport.h"
#include "../UiTestSupport.h"

#include "engine/gr/grmodel/GrModel.h"
#include "engine/model/Model.h"
#include "engine/model/ModelObject.h"
#include "engine/services/postproc/PostProc.h"
#include "engine/sound/Snd.h"
#include "base/rtl/File.h"
#include "sk/composite/Composite.h"
#include "sk/download/Download.h"
#include "sk/ui/cards/UiCardSelect.h"
#include "sk/ui/shared/UiCharModel.h"
#include "sk/ui/controls/UiDnStat.h"
#include "sk/ui/char/UiCharSelect.h"

#include <string>

// Replaces, at link time, the model, sound, effects, light and character-model functions that the
// pre-game scene calls, so that its tests need no renderer. Calls the tests check are written with
// UiNoteCall as one text of name and arguments, which the tests read back through UiTakeCalls; the
// others do nothing or answer a fixed value. Answers a test can vary come from g_pregameFake,
// which also counts the character models still alive. The child screens are replaced by procedures
// that hand each message to UiRecordScreen.
UiPregameFake g_pregameFake;

namespace {
// Logs name a file by its archive id, so the lists in the tests hold entries such as "ModelCreate
// 301007 34": file id, then flags.
std::string Id(const wchar_t* filename) { return std::to_string(ExtractArchiveFileId(filename, nullptr)); }
}  // namespace

// --- Models, effects, sound, lights, device state ----------------------------------------

HModel ModelCreate(const wchar_t* filename, const float*, uint32_t flags, const HGrTexture*) {
    // The scene gets a null handle for each model. The other Model functions here never look at
    // the handle they are given.
    UiNoteCall("ModelCreate " + Id(filename) + " " + std::to_string(flags));
    return nullptr;
}
void ModelPrepareRender(HModel, float, TArray<HGrModel>*, uint32_t) {}
void ModelGetLinkPoints(HModel, uint32_t key, std::vector<std::array<float, 3>>* positions,
                        std::vector<std::array<float, 3>>* directions) {
    // Without hasStand, or for another key, both vectors stay as they came. A hit adds one entry
    // to each, which keeps positions and directions paired.
    if (key == 36543 && g_pregameFake.hasStand) {
        const GrVec3 &p = g_pregameFake.standPosition, &d = g_pregameFake.standDirection;
        positions->push_back({p.x, p.y, p.z});
        directions->push_back({d.x, d.y, d.z});
    }
}
void ModelSetPositionFwd(HModel, const GrVec3&, const GrVec3&) {}
void ModelSetScale(HModel, float) {}
void ModelSetBlitTexture(HModel, uint32_t, HGrTexture) {}
void ModelSetView(const GrVec3&, const GrVec3&) {}
void ModelAdvanceFrame(float) {}
void ModelSetOverbright(uint32_t on) { UiNoteCall("ModelSetOverbright " + std::to_string(on)); }
void ModelSetWind(const GrVec3&) {}

void       PostProcClearEffects() {}
void       PostProcSetBloom(float, uint32_t) {}
void       PostProcUpdateFrame(float) {}
HGrTexture PostProcGetTargetTexture(uint32_t) { return nullptr; }
void       PostProcRenderScene(TArray<HGrModel>*, const TArray<HGrModel>*, uint32_t, const uint32_t* clearColor) {
    // clearColor is read without a null check, so the caller has to pass a colour.
    UiNoteCall("PostProcRenderScene " + std::to_string(*clearColor));
}

HSound SndPlay(const wchar_t* filename, uint32_t flags) {
    UiNoteCall("SndPlay " + Id(filename) + " " + std::to_string(flags));
    return nullptr;
}
void SndStopAll(uint32_t fadeMs) { UiNoteCall("SndStopAll " + std::to_string(fadeMs)); }
void SndSetListener(const SndVector&, const SndVector&) {}

void CompositeUpdatePending(float) {}
uint32_t DownloadRequestFiles(uint32_t count, const uint32_t* ids, uint32_t flags) {
    // Only the first id is logged. An empty request logs 0 and does not read ids at all.
    UiNoteCall("DownloadRequestFiles " + std::to_string(count ? ids[0] : 0) + " " + std::to_string(flags));
    return 0;
}

void     GrDeviceSetFog(HGrDevice, const uint32_t&, float, float) {}
void     GrDeviceSetHaze(HGrDevice, float, float) {}
bool     GrDeviceFlush(HGrDevice) { return true; }
HGrLightZone GrLightZoneCreate(uint32_t) { return nullptr; }
HGrLight GrLightCreate(uint32_t, const uint32_t*, float) { return nullptr; }
HGrLight GrLightCreateInZone(HGrLightZone, uint32_t, const uint32_t*, float) { return nullptr; }
void     GrLightSetColor(HGrLight, const uint32_t*, float) {}
void     GrLightSetSecondaryColor(HGrLight, const uint32_t*, float) {}
void     GrLightSetDirection(HGrLight, const GrVec3&, bool) {}
void     GrModelArraySetLightZone(uint32_t, const HGrModel*, HGrLightZone) {}
// The frame tests' transform stand-in lacks these.
void     GrTransformLookAt(uint32_t, const GrVec3&, const GrVec3&, const GrVec3&) {}
// The same ray along +y comes back for every screen point.
GrVec3   GrTransformScreenToRay(float, float) { return GrVec3{0, 1, 0}; }
void     GrTransformPoints(uint32_t, bool, uint32_t, GrVec3*) {}
void     GrTransformProjectPoints(uint32_t, float (*)[4]) {}

// --- Character models --------------------------------------------------------------------

class CCharModel {
public:
    // Starts at 1 because whoever creates the model already holds a reference.
    uint32_t refs = 1;
};
CCharModel* UiCharModelCreate() {
    UiNoteCall("CharModelCreate");
    // Goes up with each new model and down only when the last reference goes, so a count above
    // zero after the scene is destroyed shows a missed release.
    ++g_pregameFake.liveCharModels;
    return new CCharModel;
}
// Leaves no "CharModelCreate" in the log, so a test can hand models to the scene without
// disturbing the calls it compares.
CCharModel* UiTestCharModel() {
    ++g_pregameFake.liveCharModels;
    return new CCharModel;
}
void UiCharModelAddRef(CCharModel* model) { ++model->refs; }
void UiCharModelRelease(CCharModel* model) {
    // With two references the first release leaves 1 and keeps the model; the second reaches 0 and
    // deletes it. The model must not be null.
    if (!--model->refs) {
        --g_pregameFake.liveCharModels;
        delete model;
    }
}
void UiCharModelGetSize(CCharModel*, float* height, float refHeights[2]) {
    *height       = g_pregameFake.charHeight;
    // The sizes are read at each call, so a test can change them halfway and play a model that has
    // finished loading.
    refHeights[0] = g_pregameFake.charRefs[0];
    refHeights[1] = g_pregameFake.charRefs[1];
}
void  UiCharModelSetPosition(CCharModel*, const GrVec3&, const GrVec3&) {}
void  UiCharModelStartIdle(CCharModel*) {}
void  UiCharModelSetAppearance(CCharModel*, uint32_t appearance) {
    UiNoteCall("CharModelSetAppearance " + std::to_string(appearance));
}
float UiCharModelGetScale(CCharModel*) { return 1.0f; }
void  UiCharModelSetItem(CCharModel*, uint32_t item, uint32_t slot) {
    UiNoteCall("CharModelSetItem " + std::to_string(item) + " " + std::to_string(slot));
}
void  UiCharModelUpdate(CCharModel*, float, TArray<HGrModel>*) {}
void  UiCharModelGetLinkPoints(CCharModel*, uint32_t, TArray<GrVec3>*, TArray<GrVec3>*) {}
void  UiCharModelMakeCurrentPlayer(CCharModel*) { UiNoteCall("CharModelMakeCurrentPlayer"); }

// --- Child screens -------------------------------------------------------------------------

uint32_t CharSelectProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // The scene asks which slot has the focus, and this answer lets a test know that it is slot 0.
    // The message may come with a null result, and then nothing is written.
    if (hdr->msgId == CHARSELECT_MSG_GET_FOCUSED_SLOT && result)
        *(uint32_t*)result = 0;
    return UiRecordScreen("CharSelectProc", hdr, param, result);
}
uint32_t PvpPvmPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiRecordScreen("PvpPvmPageProc", hdr, param, result);
}
uint32_t DnStatProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiRecordScreen("DnStatProc", hdr, param, result);
}
