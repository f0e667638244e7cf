// Model effects: effect ids on a model and the effects file ("AMET") that
// says what each combination of ids does to the model's materials.
//
// A model carries up to four effect ids (1..255) in descending order; read
// lowest byte first they make the model's effect key (ids 7 and 3 give
// 0x0307), and the model's opaque material set is built for that key. The
// effects file lists, for every key it knows, the texture layers added on
// top of each layered material.
//
// The file comes from the archive or the disk and stays whole in its table.
// What the load reads is linear in the file's size: the header, the keys,
// every key's layered entry with the layers a material can take, and where
// every key's material entries lie must stay inside the file and in range,
// or the file is refused ("ModelEffectsInitialize() failed on file '%S'")
// and the table stays empty. A binary material's entry is read and checked
// when a material set looks it up; a bad one gives the error material and a
// log line. Game thread only.
#pragma once
#include "engine/model/Model.h"
#include "engine/model/ModelMtl.h"

#include <cstdint>

enum : uint32_t {
    MODEL_EFFECTS_FILE = 206255,  // the effects file of the archive
    MODEL_EFFECT_IDS   = 4,
};

// Loads an effects file into the table (null: only empties it). False, with
// a log line and an empty table, when the file is missing or bad.
bool ModelEffectsInitialize(const wchar_t* filename);
// The same into the second table, which serves geometries with geometry flag
// 0x40.
bool ModelEffectsInitializeSecond(const wchar_t* filename);
// Closes the effect textures and forgets the file.
void     ModelEffectsRelease();
uint32_t ModelEffectsIsLoaded();
// Whether the table serving the geometry (the second one for geometry flag
// 0x40) has an entry for the key.
bool ModelEffectsHasKey(const ModelGeometryData* geometry, uint32_t key);
// The layers of a key appended to a layered material's (at most 16 in all),
// with the set flags the key's entry adds (0x1000 colour, 0x800 projection);
// false when the table is empty or has no entry for the key.
bool ModelEffectsAppendLayers(uint32_t key, uint32_t transformSlot, ModelMtlLayers* layers, uint32_t* setFlags);

// Gives every submodel whose material (by submodel: materials[k]) an effect
// replaced the constants its effect entry binds.
void ModelBindEffectConstants(HGrModel model, const ModelMtls* set, uint32_t count, const uint32_t* materials);

// Effect ids kept in descending order with zeros after the last: the new id
// takes its place (the smallest falls off the end); nothing changes when it
// is there already, when all four are larger, or for id 0. True on a change.
bool     ModelEffectIdsInsert(uint8_t ids[MODEL_EFFECT_IDS], uint32_t id);
bool     ModelEffectIdsRemove(uint8_t ids[MODEL_EFFECT_IDS], uint32_t id);
uint32_t ModelEffectIdsKey(const uint8_t ids[MODEL_EFFECT_IDS]);

// On a built model: the ids change, the opaque material set is rebuilt for
// the new key and applied (ids up to 255).
void     ModelAddEffect(HModel model, uint32_t id);
void     ModelRemoveEffect(HModel model, uint32_t id);
uint32_t ModelGetEffectKey(HModel model);

// Test seam: the words and characters read from effects files so far, and
// the bytes the first table holds.
void ModelEffectsCostForTest(uint64_t* reads, uint64_t* heldBytes);
