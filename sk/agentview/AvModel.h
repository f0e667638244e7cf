// What the agent view asks of its models, as one table of procedures, so
// that views run on the model layer as far as it goes and on fakes in tests.
// The default table is the model layer's; what it does not answer yet
// (record ids, render flags, model effects, ray tests of graphics models,
// keyed sound lists)
// answers "none".
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Math.h"
#include "engine/gr/Gr.h"
#include "engine/model/Model.h"
#include "engine/model/ModelLoad.h"

#include <cstdint>

struct AvSeqInfo {
    uint32_t id;
    float    duration;  // seconds
    float    speed;
};

// A sequence's trigger: {key, seconds into the sequence}.
typedef ModelLoadedKey AvSeqTrigger;

struct AvModelProcs {
    void (*getFileName)(HModel model, uint32_t chars, wchar_t* name);
    // Every sequence id in model order.
    void (*getSequenceIds)(HModel model, TArray<uint32_t>* ids);
    // The first words of the records of the model's second record list.
    void (*getRecordIds)(HModel model, TArray<uint32_t>* ids);
    // The sequences of a kind: how many, from which index.
    void (*getSequenceRange)(HModel model, uint32_t kind, uint32_t* count, uint32_t* start);
    void (*querySequence)(HModel model, uint32_t index, AvSeqInfo* info);
    // Null with count 0 past the last sequence.
    const AvSeqTrigger* (*getSequenceTriggers)(HModel model, uint32_t index, uint32_t* count);
    // Appends the positions of the model's link points with the key.
    void (*getLinkPoints)(HModel model, uint32_t key, TArray<MathVec3>* points);
    // Lettered sequence ids and the sequences to use when a model lacks them.
    void (*setSequenceFallbacks)(uint32_t count, const uint32_t (*pairs)[2]);
    void (*getCylinder)(HModel model, uint32_t index, float* radius, float* top, float* bottom);
    uint32_t (*getRenderFlags)(HModel model);
    void (*setPosition)(HModel model, const MathVec3& position, const MathVec3& forward, const MathVec3& up);
    void (*setAlpha)(HModel model, uint8_t alpha);
    void (*setScale)(HModel model, float scale);
    void (*addEffect)(HModel model, uint32_t effect);
    void (*removeEffect)(HModel model, uint32_t effect);
    // The nearest hit of a ray on a graphics model within *distance.
    bool (*intersectRay)(HGrModel model, const MathVec3& start, const MathVec3& direction, float tolerance,
                         float* distance);

    // Models the agent view makes itself (ghosts, shadows, streaks).
    // Whether the model file is ready to be made without waiting.
    bool     (*preload)(const wchar_t* fileName);
    HModel   (*create)(const wchar_t* fileName, const MathVec3& position, uint32_t flags);
    HModel   (*duplicate)(HModel model);
    void     (*close)(HModel model);
    void     (*setRenderLayer)(HModel model, uint32_t layer);
    void     (*setPositionOnly)(HModel model, const MathVec3& position);
    void     (*setPositionFwd)(HModel model, const MathVec3& position, const MathVec3& forward);
    uint32_t (*getLinkKey)(HModel model);
    float    (*getScale)(HModel model);
    void     (*playSequence)(HModel model, uint32_t id, uint32_t mode);
    void     (*playSequenceIndex)(HModel model, uint32_t index, uint32_t mode);
    // The longest remaining particle life of the stopped emitters.
    float    (*stopEmitters)(HModel model, uint32_t mark);
    // End point 1 or 2 of a stretched (beam) model.
    void     (*setEndPoint)(HModel model, uint32_t index, const MathVec3& point);
    void     (*prepareRender)(HModel model, float seconds, TArray<HGrModel>* list, uint32_t flags);
    // Appends the sound files the model keeps for a sound key; the names stay
    // the model's while it lives.
    void     (*getSoundFiles)(HModel model, uint32_t key, TArray<const wchar_t*>* files);
    // Links a child model to the parent's link point of the key, and
    // unlinks it again.
    void     (*link)(HModel parent, uint32_t key, HModel child);
    void     (*unlink)(HModel parent, uint32_t key, HModel child);
    // A model parameter (0: the model effects' colour), r, g, b, a.
    void     (*setParam)(HModel model, uint32_t index, const float value[4]);
    // A sequence driven by its hash over the pose: started (play flags),
    // given a value, stopped. Null: nothing.
    void     (*startSequence)(HModel model, uint32_t sequenceHash, uint32_t flags);
    void     (*setSequenceValue)(HModel model, uint32_t sequenceHash, float value);
    void     (*stopSequence)(HModel model, uint32_t sequenceHash);
};

// Null restores the default table.
void                AvModelSetProcs(const AvModelProcs* procs);
const AvModelProcs& AvModel();

// Model render flags.
constexpr uint32_t AV_MODEL_RENDER_FOLLOW_SLOPE = 0x8;
