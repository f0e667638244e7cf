// The composite-model data (archive file 13290): what each composite id is and
// which files it needs, and the appearance choice counts.
//
// Layout, little-endian: a head {magic "CMPD", version 1, composite count,
// choice count}, then the composite records sorted by rising id, then the
// choice records. A composite's data word carries its component type (bits
// 0-4), its profession (bits 18-21) and its kind (bits 22-31); bit 17 says
// that its last file is its interface texture rather than a model file.
//
// Bodies and monsters list their skeleton file first, then their geometry
// files; items list their geometry files.
#pragma once
#include <cstdint>

constexpr uint32_t COMPOSITE_DATA_FILE_ID  = 13290;
constexpr uint32_t COMPOSITE_DATA_MAGIC    = 0x44504D43;  // "CMPD"
constexpr uint32_t COMPOSITE_DATA_VERSION  = 1;
constexpr uint32_t COMPOSITE_MAX_FILES     = 4;
constexpr uint32_t COMPOSITE_KIND_ITEM     = 1;
constexpr uint32_t COMPOSITE_KIND_BODY     = 2;
constexpr uint32_t COMPOSITE_KIND_MONSTER  = 3;
constexpr uint32_t COMPOSITE_WORD_UI_TEXTURE = 0x20000;
// A dye given with a non-zero dye word uses the second packing.
constexpr uint32_t COMPOSITE_DYE_SECOND_PACKING = 0x20000000;

struct CompositeDataHead {
    uint32_t magic;
    uint32_t version;
    uint32_t compositeCount;
    uint32_t choiceCount;
};
static_assert(sizeof(CompositeDataHead) == 16, "data head");

struct CompositeRecord {
    uint32_t id;
    uint32_t dataWord;
    uint32_t fileIds[COMPOSITE_MAX_FILES];  // 0 ends the list
};
static_assert(sizeof(CompositeRecord) == 24, "composite record");

struct CompositeChoiceRecord {
    uint16_t type;  // 10/11 faces, 12/13 hair styles (by sex)
    uint8_t  race;
    uint8_t  profession;
    uint32_t count;
};
static_assert(sizeof(CompositeChoiceRecord) == 8, "choice record");

inline uint32_t CompositeWordComponent(uint32_t word) { return word & 0x1F; }
inline uint32_t CompositeWordProfession(uint32_t word) { return word >> 18 & 0xF; }
inline uint32_t CompositeWordKind(uint32_t word) { return word >> 22; }

// Replaces the loaded data by a copy of bytes; a bad image logs one line,
// leaves no data and answers false (every query then answers none).
bool CompositeDataLoad(const void* bytes, uint32_t size);
void CompositeDataClear();
bool CompositeDataIsLoaded();
// The records in rising id order.
const CompositeRecord* CompositeDataGetRecords(uint32_t* count);
// The record of an id, null when the data has none.
const CompositeRecord* CompositeDataFind(uint32_t id);

// The record's model files (its interface texture left out); answers the
// count written to out (room for COMPOSITE_MAX_FILES).
uint32_t CompositeDataModelFiles(const CompositeRecord* record, uint32_t* out);
// The equipment slot (0-8) the composite's component type fills; 9 for a
// type past the table.
uint32_t CompositeDataItemSlot(const CompositeRecord* record);
// The interface texture file of a composite, 0 when it has none.
uint32_t CompositeGetUiTextureFile(uint32_t id);

// The colour adjustment (brightness, contrast, hue, saturation, value) of
// a slot's dye; false for no dye (0) and for the identity of its packing.
bool     CompositeDyeColor(uint32_t dye, float out[5]);

bool     CompositeIsItemComposite(uint32_t id);
// The component type of a composite, 0xFFFFFFFF for an unknown id.
uint32_t CompositeGetComponent(uint32_t id);
// Whether the composite's data word has that kind and profession; 0 for id 0.
bool     CompositeIsKindForProfession(uint32_t id, uint32_t profession, uint32_t kind);
// Appends the model files of the item composites among ids to out (room for
// COMPOSITE_MAX_FILES per id); answers the count written.
uint32_t CompositeGatherItemFiles(uint32_t count, const uint32_t* ids, uint32_t* out);
// The choice count of (type, race, profession), falling back to the
// profession's home chapter when the race has none; false when neither has.
bool     CompositeGetChoiceCount(uint32_t type, uint32_t race, uint32_t profession, uint32_t* count);
