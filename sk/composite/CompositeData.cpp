// The composite-model data (CompositeData.h): its load and checks, and the
// lookups of records, files, dyes and appearance choice counts.
#include "sk/composite/CompositeData.h"

#include "base/rtl/Log.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Holds one process-wide copy of the data, which CompositeDataLoad fills and CompositeDataClear
// empties. Record lookups go through CompositeDataFind, a binary search that relies on the rising
// ids checked at load, while choice counts are found by a linear scan. The lookups don't test the
// loaded flag; with nothing loaded they simply search empty vectors. Record pointers handed out
// point into the vector, so they must not be kept across another load or a clear.
struct CompositeData {
    bool                               loaded = false;
    std::vector<CompositeRecord>       composites;
    std::vector<CompositeChoiceRecord> choices;
};
CompositeData s_data;

// Clears as well as logs, because the id check fails only after both vectors have been filled.
bool Refuse(const char* why) {
    LogMsg(2, "Composite data file %u: %s", COMPOSITE_DATA_FILE_ID, why);
    CompositeDataClear();
    return false;
}

// The first matching record wins if the data holds duplicates.
const CompositeChoiceRecord* FindChoice(uint32_t type, uint32_t race, uint32_t profession) {
    for (const CompositeChoiceRecord& choice : s_data.choices)
        if (choice.type == type && choice.race == race && choice.profession == profession)
            return &choice;
    return nullptr;
}

}  // namespace

bool CompositeDataLoad(const void* bytes, uint32_t size) {
    // The old data goes before the new bytes are checked, so a failed load doesn't leave the
    // earlier set in place.
    CompositeDataClear();
    CompositeDataHead head;
    if (!bytes || size < sizeof(head))
        return Refuse("too short");
    memcpy(&head, bytes, sizeof(head));
    if (head.magic != COMPOSITE_DATA_MAGIC || head.version != COMPOSITE_DATA_VERSION)
        return Refuse("unknown format");
    // Summed in 64 bits so that huge counts can't wrap round to a matching size. Two composites
    // and three choices need 16 + 2 * 24 + 3 * 8 = 88 bytes; trailing bytes are refused as well as
    // missing ones.
    uint64_t need = sizeof(head) + (uint64_t)head.compositeCount * sizeof(CompositeRecord) +
                    (uint64_t)head.choiceCount * sizeof(CompositeChoiceRecord);
    if (need != size)
        return Refuse("size does not match its counts");
    const uint8_t* at = (const uint8_t*)bytes + sizeof(head);
    s_data.composites.resize(head.compositeCount);
    if (head.compositeCount)
        memcpy(s_data.composites.data(), at, head.compositeCount * sizeof(CompositeRecord));
    at += head.compositeCount * sizeof(CompositeRecord);
    s_data.choices.resize(head.choiceCount);
    if (head.choiceCount)
        memcpy(s_data.choices.data(), at, head.choiceCount * sizeof(CompositeChoiceRecord));
    // Ids must be non-zero and strictly rising, so duplicates are refused too; the binary search
    // in CompositeDataFind depends on this order.
    for (size_t i = 0; i < s_data.composites.size(); ++i)
        if (!s_data.composites[i].id || (i && s_data.composites[i].id <= s_data.composites[i - 1].id))
            return Refuse("composite ids not rising");
    s_data.loaded = true;
    return true;
}

void CompositeDataClear() {
    s_data.loaded = false;
    s_data.composites.clear();
    s_data.composites.shrink_to_fit();
    s_data.choices.clear();
    s_data.choices.shrink_to_fit();
}

bool CompositeDataIsLoaded() { return s_data.loaded; }

const CompositeRecord* CompositeDataGetRecords(uint32_t* count) {
    *count = (uint32_t)s_data.composites.size();
    // With no records the pointer may be null, so go by the count.
    return s_data.composites.data();
}

const CompositeRecord* CompositeDataFind(uint32_t id) {
    // This lands on the first id not below the wanted one, hence the equality test: among 10, 20
    // and 30, a search for 25 stops at 30 and answers null.
    auto found = std::lower_bound(s_data.composites.begin(), s_data.composites.end(), id,
                                  [](const CompositeRecord& r, uint32_t v) { return r.id < v; });
    return found != s_data.composites.end() && found->id == id ? &*found : nullptr;
}

namespace {

uint32_t FileCount(const CompositeRecord* record) {
    uint32_t n = 0;
    // The bound comes first because a record using all its entries has no ending 0.
    while (n < COMPOSITE_MAX_FILES && record->fileIds[n])
        ++n;
    return n;
}

}  // namespace

uint32_t CompositeDataModelFiles(const CompositeRecord* record, uint32_t* out) {
    uint32_t n = FileCount(record);
    // With the flag set, files {5, 6, 7, 0} give 5 and 6 here, while CompositeGetUiTextureFile
    // answers 7.
    if (n && (record->dataWord & COMPOSITE_WORD_UI_TEXTURE))
        --n;
    memcpy(out, record->fileIds, n * sizeof(uint32_t));
    return n;
}

bool CompositeDyeColor(uint32_t dye, float out[5]) {
    const uint32_t flags  = dye & COMPOSITE_DYE_SECOND_PACKING;
    const uint32_t packed = dye & ~COMPOSITE_DYE_SECOND_PACKING;
    // The default is compared within the dye's own packing, so the flag bit is split off first. On
    // this return out is left unwritten.
    if (!dye || packed == ConstColorGetDefault(flags))
        return false;
    return ConstItemColorUnpack(packed, flags, 0, out);
}

uint32_t CompositeDataItemSlot(const CompositeRecord* record) {
    // The component field is five bits wide and can hold up to 31, so it is checked before it
    // indexes the component table.
    const uint32_t type = CompositeWordComponent(record->dataWord);
    return type < COMPOSITE_TYPES ? ConstCompositeGetComponent(type) : 9;
}

uint32_t CompositeGetUiTextureFile(uint32_t id) {
    const CompositeRecord* record = CompositeDataFind(id);
    const uint32_t         n      = record ? FileCount(record) : 0;
    return n && (record->dataWord & COMPOSITE_WORD_UI_TEXTURE) ? record->fileIds[n - 1] : 0;
}

bool CompositeIsItemComposite(uint32_t id) {
    const CompositeRecord* record = CompositeDataFind(id);
    return record && CompositeWordKind(record->dataWord) == COMPOSITE_KIND_ITEM;
}

uint32_t CompositeGetComponent(uint32_t id) {
    const CompositeRecord* record = CompositeDataFind(id);
    return record ? CompositeWordComponent(record->dataWord) : 0xFFFFFFFF;
}

bool CompositeIsKindForProfession(uint32_t id, uint32_t profession, uint32_t kind) {
    const CompositeRecord* record = id ? CompositeDataFind(id) : nullptr;
    return record && CompositeWordKind(record->dataWord) == kind &&
           CompositeWordProfession(record->dataWord) == profession;
}

uint32_t CompositeGatherItemFiles(uint32_t count, const uint32_t* ids, uint32_t* out) {
    uint32_t written = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const CompositeRecord* record = CompositeDataFind(ids[i]);
        if (!record)
            continue;
        if (CompositeWordKind(record->dataWord) != COMPOSITE_KIND_ITEM) {
            LogMsg(2, "Non-item composite %u requested for manifest", ids[i]);
            continue;
        }
        // Each record adds at most COMPOSITE_MAX_FILES entries, which bounds out. Repeated ids
        // write their files again; unknown ids are skipped without a log line.
        written += CompositeDataModelFiles(record, out + written);
    }
    return written;
}

bool CompositeGetChoiceCount(uint32_t type, uint32_t race, uint32_t profession, uint32_t* count) {
    const CompositeChoiceRecord* choice = FindChoice(type, race, profession);
    // The profession is range-checked before its chapter is looked up. The exact race is tried
    // first, so a record for it wins even when its count is 0, and the answer is then still true.
    if (!choice && profession < CHAR_PROFESSIONS)
        choice = FindChoice(type, ConstCharGetProfessionChapter(profession), profession);
    *count = choice ? choice->count : 0;
    return choice != nullptr;
}
