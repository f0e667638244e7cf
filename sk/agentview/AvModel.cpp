// The model services of the agent view: the model layer's where it answers.
#include "sk/agentview/AvModel.h"
#include "base/os/Err.h"
#include "engine/model/ModelObject.h"
#include "engine/model/ModelPreload.h"
#include "base/rtl/Handle.h"

#include <array>
#include <vector>

namespace {

// Adapts the engine's model functions to the AvModelProcs table that the agent view calls through
// AvModel(). Most wrappers only convert arguments, while the No... functions stand in for services
// without an engine call and report nothing. AvModelSetProcs switches the whole table at once, so
// a replacement has to fill every entry its callers use.
void GetFileName(HModel model, uint32_t chars, wchar_t* name) {
    ModelGetFileName(model, chars, name);
}

void GetSequenceIds(HModel model, TArray<uint32_t>* ids) {
    ModelGetSequenceIds(model, ids);
}

// Leaves the list as it was, so entries that the caller already had stay.
void NoIds(HModel, TArray<uint32_t>*) {}

void GetSequenceRange(HModel model, uint32_t kind, uint32_t* count, uint32_t* start) {
    ModelGetSequenceRange(model, kind, count, start);
}

void QuerySequence(HModel model, uint32_t index, AvSeqInfo* info) {
    // Zeroed first, so fields that the query does not write reach the caller as 0.
    ModelSequenceInfo data = {};
    ModelQuerySequence(model, index, &data);
    *info = { data.id, data.seconds, data.rate };
}

const AvSeqTrigger* GetTriggers(HModel model, uint32_t index, uint32_t* count) {
    return ModelGetSequenceKeys(model, index, count);
}

void GetLinkPoints(HModel model, uint32_t key, TArray<MathVec3>* points) {
    // The engine fills a vector of float triples, so the points are gathered here and then
    // appended to the caller's array.
    std::vector<std::array<float, 3>> positions;
    ModelGetLinkPoints(model, key, &positions, nullptr);
    for (const std::array<float, 3>& p : positions)
        points->Add({ p[0], p[1], p[2] });
}

void SetFallbacks(uint32_t count, const uint32_t (*pairs)[2]) {
    ModelSetSequenceFallbacks(count, pairs);
}

void GetCylinder(HModel model, uint32_t index, float* radius, float* top, float* bottom) {
    ModelGetCylinder(model, index, radius, top, bottom);
}

uint32_t NoRenderFlags(HModel) {
    return 0;
}

void SetPosition(HModel model, const MathVec3& position, const MathVec3& forward, const MathVec3& up) {
    // Passes the address of x as the start of three floats, which relies on x, y and z lying next
    // to each other in MathVec3.
    ModelSetPosition(model, &position.x, &forward.x, &up.x);
}

void SetAlpha(HModel model, uint8_t alpha) {
    ModelSetAlpha(model, alpha);
}

void SetScale(HModel model, float scale) {
    ModelSetScale(model, scale);
}

void NoEffect(HModel, uint32_t) {}

// Does not write the distance, so a caller looking for the nearest hit keeps its present limit.
bool NoHit(HGrModel, const MathVec3&, const MathVec3&, float, float*) {
    return false;
}

bool Preload(const wchar_t* fileName) {
    return ModelPreload(fileName);
}

HModel Create(const wchar_t* fileName, const MathVec3& position, uint32_t flags) {
    return ModelCreate(fileName, &position.x, flags, nullptr);
}

HModel Duplicate(HModel model) {
    // Null in gives null out, so callers can copy an optional model without testing it.
    return model ? (HModel)HandleDuplicate(model) : nullptr;
}

void Close(HModel model) {
    HandleCloseSafe(model);
}

void SetPositionOnly(HModel model, const MathVec3& position) {
    ModelSetPositionOnly(model, &position.x);
}

void SetPositionFwd(HModel model, const MathVec3& position, const MathVec3& forward) {
    // Unlike ModelSetPosition, this engine call takes its vectors by value, so they are rebuilt
    // component by component.
    ModelSetPositionFwd(model, { position.x, position.y, position.z }, { forward.x, forward.y, forward.z });
}

float StopEmitters(HModel model, uint32_t mark) {
    return ModelStopEmitters(model, mark);
}

// The model layer has no stretched models yet: beams stay at their source.
void NoEndPoint(HModel, uint32_t, const MathVec3&) {}

void NoSoundFiles(HModel, uint32_t, TArray<const wchar_t*>*) {}

void Link(HModel parent, uint32_t key, HModel child) {
    ModelLink(parent, key, child, 0);
}

// A hash-driven sequence is the model's deformer channels of it at full
// weight; its value is their time.
void StartSequence(HModel model, uint32_t sequenceHash, uint32_t flags) {
    ModelAddSequenceChannels(model, sequenceHash, 1.0f, flags);
}

// Filled by position, so the order must follow the members of AvModelProcs exactly. Neighbours
// with the same signature, such as link and unlink, could be swapped without a compile error.
// NoEffect appears twice, for adding and for removing an effect.
const AvModelProcs s_default = {
    GetFileName, GetSequenceIds, NoIds,       GetSequenceRange, QuerySequence, GetTriggers, GetLinkPoints,
    SetFallbacks, GetCylinder,   NoRenderFlags, SetPosition,    SetAlpha,      SetScale,    NoEffect,
    NoEffect,    NoHit,
    Preload,     Create,         Duplicate,   Close,            ModelSetRenderLayer, SetPositionOnly,
    SetPositionFwd, ModelGetLinkKey, ModelGetScale, ModelPlaySequence, ModelPlaySequenceIndex, StopEmitters,
    NoEndPoint,  ModelPrepareRender, NoSoundFiles, Link, ModelUnlink, ModelSetParam,
    StartSequence, ModelSetSequenceChannelTime, ModelRemoveSequenceChannels,
};

// Process state: the table in use.
const AvModelProcs* s_procs = &s_default;

}  // namespace

// Only the pointer is kept, so the caller's table must live until another one is set or null
// restores the default.
void AvModelSetProcs(const AvModelProcs* procs) {
    s_procs = procs ? procs : &s_default;
}

// Ask again for each use: a reference held across AvModelSetProcs still refers to the earlier
// table.
const AvModelProcs& AvModel() {
    return *s_procs;
}
