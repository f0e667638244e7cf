// The zones object: definitions, ground-cover textures, zones, and the
// "Zones" chunk's import and conversion.
#include "engine/map/zones/ZnPrivate.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/map/services/MsChunk.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <cwctype>

using namespace IZones;

namespace {

// Range unit, divisor and extra cells of each level; offsets of the fade classes.
const uint32_t RANGE_UNIT[ZONE_LEVEL_COUNT] = {1920, 4416, 7296, 12288, 15360};
const float    FADE_OFFSET[3] = {500, 1000, 2000};
// A stripped altitude is a 16-bit code: code * ALTITUDE_STEP - ALTITUDE_BASE maps 0 to -25000,
// 32768 to exactly 0 and 65535 to about 24999.24.
constexpr float ALTITUDE_STEP = 0.762939453125f;
constexpr float ALTITUDE_BASE = 25000.0f;
// Bytes of the arrays per layer and per variant in a definition record.
constexpr size_t LAYER_BYTES = 25, VARIANT_BYTES = 8;
// The smallest records: a definition {id, n, v}, a zone without vertices.
constexpr size_t MIN_DEF_BYTES = 12, MIN_ZONE_BYTES = 33;

// Copied into each zones object by NewZones, so a later ZonesSetDetail leaves existing objects as
// they are. It never becomes 0.
uint32_t s_detail = 1;

// count records of T into out (resized to them).
template <class T>
bool ReadArray(ByteReader* in, uint64_t count, std::vector<T>* out) {
    const uint8_t* at;
    if (!in->TakeArray(count, sizeof(T), &at))
        return false;
    // The resize waits until TakeArray has accepted count, so a count it refuses never causes an
    // allocation.
    out->resize(count);
    // An empty vector may give a null data(), which memcpy must not receive even for zero bytes.
    // Copying also avoids reading T through a pointer that may be misaligned.
    if (count)
        memcpy(out->data(), at, count * sizeof(T));
    return true;
}

// Appends the raw bytes of value. The width written is that of the deduced type, so changing the
// type of a field passed here changes the record layout that the import reads back.
template <class T>
void Put(TArray<uint8_t>* out, const T& value) {
    out->Append((const uint8_t*)&value, sizeof(T));
}

// Logs and yields false, so callers can write "return Fail(...)" or chain it as "step ||
// Fail(...)".
bool Fail(const char* what) {
    LogMsg(2, "Zones: bad %s", what);
    return false;
}

// Vertices lie within the map's rectangle grown by its larger side on every
// side (an outline may reach past the map's edges; coverage is clipped to
// them): every cell number made of one then fits its integer.
bool OutlineInBounds(const MapZones* zones, const std::vector<MathVec2>& vertices) {
    const float* r = zones->rect;
    // For a map from (0, 0) to (100, 50) the margin is 100, so x may run from -100 to 200 and y
    // from -100 to 150.
    float        margin = std::max(r[2] - r[0], r[3] - r[1]);
    // The test is written as a negated "inside" so that a NaN coordinate, for which every
    // comparison is false, is rejected too.
    for (const MathVec2& v : vertices)
        if (!(v.x >= r[0] - margin && v.x <= r[2] + margin && v.y >= r[1] - margin && v.y <= r[3] + margin))
            return false;
    return true;
}

// Makes the key of namedDefs. Adding and erasing must both go through it, or a name with capitals
// would not be found again.
std::wstring Lower(const std::wstring& name) {
    std::wstring key = name;
    for (wchar_t& c : key)
        c = (wchar_t)towlower(c);
    return key;
}

// The arrays of a definition record with n layers and v variants.
bool ReadArrays(ByteReader* in, uint32_t n, uint32_t v, LayerArrays* a) {
    // Dividing what is left, instead of multiplying the counts, keeps huge values of n and v from
    // wrapping. The first test also keeps the subtraction from going below zero. With 66 bytes
    // left and n = 2, 16 bytes remain, so v may be at most 2.
    if (in->Left() / LAYER_BYTES < n || (in->Left() - n * LAYER_BYTES) / VARIANT_BYTES < v)
        return false;
    // The record holds whole arrays one after another, not one struct per layer, and && reads them
    // left to right. This order is therefore the file layout.
    return ReadArray(in, n, &a->fadeClass) && ReadArray(in, n, &a->radius) && ReadArray(in, n, &a->clearance) &&
           ReadArray(in, n, &a->density) && ReadArray(in, n, &a->scale) && ReadArray(in, n, &a->pattern) &&
           ReadArray(in, n, &a->variantCount) && ReadArray(in, v, &a->threshold) && ReadArray(in, v, &a->flags);
}

// The checks that stand for the definition's own invariants.
bool CheckArrays(const LayerArrays& a) {
    uint64_t sum = 0;
    for (size_t i = 0; i < a.pattern.size(); ++i) {
        if (a.variantCount[i] > MAX_VARIANTS)
            return Fail("definition: over 256 variants");
        if (a.pattern[i] > MAX_PATTERN)
            return Fail("definition: pattern");
        // Negated so that NaN fails as well; ZoneDefCreate asserts a scale between 0 and 0.5.
        if (!(a.scale[i] >= 0 && a.scale[i] <= MAX_SCALE))
            return Fail("definition: scale");
        if (!(a.radius[i] >= 0 && std::isfinite(a.radius[i])))
            return Fail("definition: radius");
        sum += a.variantCount[i];
    }
    // ZoneDefCreate gives each layer a slice of the shared variant array by adding up the counts.
    // An equal total is what keeps the last slice inside that array.
    if (sum != a.threshold.size())
        return Fail("definition: variant total");
    return true;
}

// State carried through the import steps. deps moves forward as definitions take their model
// names, and names gathers them for the ground cover step.
struct Import {
    MapZones*                 zones;
    const wchar_t*            deps;
    const wchar_t*            depsEnd;
    // One entry per variant in reading order, duplicates kept, because ground cover refers to
    // names by position.
    std::vector<std::wstring> names;
    // Size of the whole chunk, used as the upper limit for definition ids.
    uint32_t                  bytes;
};

// The next dependency name; false when the list is used up.
bool NextName(Import* im, std::wstring* name) {
    // A null list, the end of the list and an empty string all count as used up.
    if (!im->deps || im->deps >= im->depsEnd || !*im->deps)
        return false;
    const wchar_t* start = im->deps;
    while (im->deps < im->depsEnd && *im->deps)
        ++im->deps;
    // A name that reaches depsEnd without its terminator is refused, which also keeps the step
    // past the terminator within the list.
    if (im->deps >= im->depsEnd)
        return false;
    name->assign(start, im->deps);
    ++im->deps;
    return true;
}

bool ImportDefinitions(Import* im, ByteReader* chunk) {
    ByteReader in;
    uint32_t   count = 0;
    // Each record takes at least 12 bytes, so a count larger than the remaining bytes could hold
    // is refused before the loop starts.
    if (!MsChunkReadBody(MAP_STAGE_BLOATED, chunk, 1, &in) || !in.Read(&count) || in.Left() / MIN_DEF_BYTES < count)
        return Fail("definitions");
    MapZones* zones = im->zones;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t    id = 0, n = 0, v = 0;
        LayerArrays arrays;
        if (!in.Read(&id) || !in.Read(&n) || !in.Read(&v) || !ReadArrays(&in, n, v, &arrays))
            return Fail("definition record");
        if (!CheckArrays(arrays))
            return false;
        // An id needs a table of id + 1 entries: the chunk bounds it.
        if (id > im->bytes || (id < zones->defs.size() && zones->defs[id]))
            return Fail("definition id");
        // Each variant takes one name from the dependency list, so definitions must be read in
        // file order for names and variants to match. ReadArrays has already bounded v by the
        // bytes present.
        std::vector<std::wstring> names(v);
        for (std::wstring& name : names) {
            if (!NextName(im, &name))
                return Fail("definition: model names");
            im->names.push_back(name);
        }
        // Imported definitions have no name of their own and so do not enter namedDefs; zones
        // reach them by id.
        ZoneDefCreate(zones, id, nullptr, arrays, names);
    }
    return true;
}

// Codes step up one side at a time, width first: 0 is 8x8, 1 is 16x8, 2 is 16x16, 3 is 32x16, and
// 15 is 2048x1024.
uint32_t TextureWidth(uint32_t code) { return 8u << ((code + 1) / 2); }
uint32_t TextureHeight(uint32_t code) { return 8u << (code / 2); }

bool ImportGroundCover(Import* im, ByteReader* chunk) {
    ByteReader in;
    uint8_t    count = 0;
    if (!MsChunkReadBody(MAP_STAGE_BLOATED, chunk, 2, &in) || !in.Read(&count))
        return Fail("ground cover");
    if (!count)
        return true;
    std::vector<uint32_t> index;
    std::vector<uint8_t>  codes;
    // Two 4-bit size codes share a byte, so the byte count is rounded up: 3 textures need 2 bytes.
    if (!ReadArray(&in, count, &index) || !ReadArray(&in, (count + 1u) / 2, &codes))
        return Fail("ground cover");
    std::vector<GroundCoverTexture> table;
    for (uint32_t i = 0; i < count; ++i) {
        // The index points into the names gathered by ImportDefinitions, which must therefore have
        // run first.
        if (index[i] >= im->names.size())
            return Fail("ground cover name index");
        const std::wstring& name = im->names[index[i]];
        // Even entries use the low half of the byte and odd ones the high half. A first byte of
        // 0x52 gives texture 0 code 2 (16x16) and texture 1 code 5 (64x32).
        uint32_t            code = (codes[i / 2] >> (i & 1 ? 4 : 0)) & 15;
        // Names are compared without regard to case. The first entry wins, along with its size; a
        // repeat is dropped and uses up no number, so ids run 1, 2, 3 without gaps.
        auto same = [&](const GroundCoverTexture& t) { return !StrCmpI(t.name.c_str(), name.c_str()); };
        if (std::find_if(table.begin(), table.end(), same) == table.end())
            table.push_back({name, (uint32_t)table.size() + 1, TextureWidth(code), TextureHeight(code)});
    }
    im->zones->groundCover = std::move(table);
    return true;
}

bool ImportZones(Import* im, ByteReader* chunk) {
    ByteReader in;
    uint32_t   count = 0;
    // 33 bytes are the fixed fields: id 4, seed 1, altitude 4, vertex count 4, coverage offset 4
    // and rectangle 16.
    if (!MsChunkReadBody(MAP_STAGE_BLOATED, chunk, 3, &in) || !in.Read(&count) || in.Left() / MIN_ZONE_BYTES < count)
        return Fail("zones");
    MapZones* zones = im->zones;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t              defId = 0, k = 0, offset = 0;
        uint8_t               seed = 0;
        float                 altitude = 0;
        int32_t               rect[4];
        std::vector<MathVec2> vertices;
        // The full record is read before any value is judged, so that skipping a zone below leaves
        // the reader at the start of the next record.
        if (!in.Read(&defId) || !in.Read(&seed) || !in.Read(&altitude) || !in.Read(&k) ||
            !ReadArray(&in, k, &vertices) || !in.Read(&offset) || !in.Read(&rect))
            return Fail("zone record");
        // Too many vertices drops this zone alone; the other checks in this loop abandon the whole
        // import.
        if (k > ZONE_MAX_VERTICES) {
            LogMsg(2, "Zone vertex count exceeded 100");
            continue;
        }
        if (k < 3 || !OutlineInBounds(zones, vertices) || !std::isfinite(altitude))
            return Fail("zone outline");
        // Id 0 means a zone without a definition. Any other id must already exist, since
        // ZoneCreate goes through the pointer to count the reference.
        if (defId && (defId >= zones->defs.size() || !zones->defs[defId]))
            return Fail("zone definition id");
        // The offset is passed on as a signed number. Without this limit 0xFFFFFFFF would become
        // -1, which ZoneCreate takes as the order to build coverage itself.
        if (offset > (uint32_t)INT32_MAX)
            return Fail("zone coverage");
        // Altitudes become whole numbers here: a stripped code of 32769 is about 0.763 when
        // bloated and 1 once imported.
        Zone* zone = ZoneCreate(zones, defId, k, vertices.data(), seed, std::nearbyint(altitude), (int32_t)offset,
                                rect);
        ZoneInsert(zones, zone);
    }
    // These calls may move the arrays. Zones survive that because they are held by pointer and
    // find their vertices by index.
    zones->zones.shrink_to_fit();
    zones->vertices.shrink_to_fit();
    zones->nodes.shrink_to_fit();
    return true;
}

// Every zone's coverage rectangle is whole rows of bytes inside sub-chunk 4.
bool CheckCoverage(const MapZones* zones) {
    // With corners limited to 2^24 either way, a side is at most 2^25, which fits int32_t, and the
    // area of 2^50 fits the 64-bit product below.
    constexpr int32_t LIMIT = 1 << 24;
    for (const auto& zone : zones->zones) {
        const int32_t* r = zone->coverage;
        for (int i = 0; i < 4; ++i)
            if (r[i] < -LIMIT || r[i] > LIMIT)
                return Fail("zone coverage rectangle");
        // Four cells of a row share one byte, so a width that is not a multiple of 4 would end a
        // row inside a byte.
        if (r[2] < r[0] || r[3] < r[1] || (r[2] - r[0]) % 4)
            return Fail("zone coverage rectangle");
        // A rectangle {0, 0, 8, 3} has 24 cells and takes 6 bytes; at offset 10 it needs at least
        // 16 bytes of coverage. The 64-bit size also makes the sum below 64-bit, so it cannot
        // wrap.
        uint64_t size = (uint64_t)(r[2] - r[0]) * (uint64_t)(r[3] - r[1]) / 4;
        if (zone->coverageOffset + size > zones->coverage.size())
            return Fail("zone coverage offset");
    }
    return true;
}

bool ImportCoverage(Import* im, ByteReader* chunk) {
    ByteReader in;
    if (!MsChunkReadBody(MAP_STAGE_BLOATED, chunk, 4, &in))
        return Fail("coverage");
    // Must come after ImportZones and before the check, which compares the rectangles of the
    // loaded zones with the size of these bytes.
    im->zones->coverage.assign(in.data, in.data + in.size);
    return CheckCoverage(im->zones);
}

// Appends a bloated sub-chunk's whole record (tag, length, body).
bool CopySub(ByteReader* in, uint32_t tag, TArray<uint8_t>* out) {
    // Taken before the read moves the reader on; the distance between the two positions is then
    // the record's full length, header included.
    const uint8_t* start = in->Here();
    ByteReader     body;
    if (!MsChunkReadBody(MAP_STAGE_BLOATED, in, tag, &body))
        return false;
    out->Append(start, (uint32_t)(in->Here() - start));
    return true;
}

// A stripped sub-chunk header: the tag, then 4 bytes that are skipped.
bool StrippedHeader(ByteReader* in, uint32_t tag) {
    return MsChunkRead(MAP_STAGE_STRIP, in, tag, nullptr) && in->Skip(4);
}

// Passes 16-bit units up to and including the zero one. Starting c at 1 lets the loop begin; data
// that ends before the terminator fails.
bool SkipWideName(ByteReader* in) {
    uint16_t c = 1;
    while (c)
        if (!in->Read(&c))
            return false;
    return true;
}

bool BloatDefinitions(ByteReader* in, TArray<uint8_t>* out) {
    uint32_t count = 0, place = 0;
    if (!StrippedHeader(in, 1) || !in->Read(&count))
        return Fail("stripped definitions");
    // The body's size is not known yet, so the header goes out with length 0, and place is kept
    // for MsChunkEnd once the records are written.
    MsChunkWrite(MAP_STAGE_BLOATED, 1, 0, &place, out);
    Put(out, count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0, n = 0, v = 0;
        if (!in->Read(&id) || !SkipWideName(in) || !in->Read(&n) || !in->Read(&v))
            return Fail("stripped definition");
        // Worked out in 64 bits, since two 32-bit counts times their record sizes can exceed 32
        // bits. The arrays are laid out alike in both stages, so they are copied as one block; the
        // definition's name is left out.
        uint64_t       arrays = (uint64_t)n * LAYER_BYTES + (uint64_t)v * VARIANT_BYTES;
        const uint8_t* at;
        if (!in->Take(arrays, &at))
            return Fail("stripped definition arrays");
        Put(out, id);
        Put(out, n);
        Put(out, v);
        out->Append(at, (uint32_t)arrays);
    }
    MsChunkEnd(MAP_STAGE_BLOATED, place, out);
    return true;
}

bool BloatZones(MapZones* work, ByteReader* in, TArray<uint8_t>* out) {
    uint32_t count = 0;
    if (!StrippedHeader(in, 3) || !in->Read(&count) || !in->FitsArray(count, 15))
        return Fail("stripped zones");
    // Definition ids wait here because the work object holds no definitions: BloatDefinitions only
    // copies bytes. A nonzero id given to ZoneCreate would fail its assertion.
    std::vector<uint32_t> defIds;
    defIds.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t              defId = 0, k = 0;
        uint8_t               seed = 0;
        uint16_t              code = 0;
        std::vector<MathVec2> vertices;
        if (!in->Read(&defId) || !in->Read(&seed) || !in->Read(&code) || !in->Read(&k) || !ReadArray(in, k, &vertices))
            return Fail("stripped zone");
        if (k < 3 || !OutlineInBounds(work, vertices))
            return Fail("stripped zone outline");
        defIds.push_back(defId);
        // Offset -1 makes ZoneCreate build the coverage, which is why no rectangle is passed.
        ZoneCreate(work, 0, k, vertices.data(), seed, code * ALTITUDE_STEP - ALTITUDE_BASE, -1, nullptr);
    }
    uint32_t place = 0;
    MsChunkWrite(MAP_STAGE_BLOATED, 3, 0, &place, out);
    Put(out, count);
    // A second pass, with all zones built. Each turn of the first loop adds one entry to both
    // defIds and work->zones or gives up, so index i names the same zone in both.
    for (uint32_t i = 0; i < count; ++i) {
        const Zone& z = *work->zones[i];
        // The fields must go out in the order and widths that ImportZones reads.
        Put(out, defIds[i]);
        Put(out, z.seed);
        Put(out, z.altitude);
        Put(out, z.vertexCount);
        out->Append((const uint8_t*)&work->vertices[z.firstVertex], z.vertexCount * (uint32_t)sizeof(MathVec2));
        Put(out, z.coverageOffset);
        Put(out, z.coverage);
    }
    MsChunkEnd(MAP_STAGE_BLOATED, place, out);
    MsChunkWrite(MAP_STAGE_BLOATED, 4, (uint32_t)work->coverage.size(), nullptr, out);
    out->Append(work->coverage.data(), (uint32_t)work->coverage.size());
    return true;
}

// Writes the sub-chunks in the order the import expects: definitions, ground cover, zones with
// their coverage, end. Ground cover and end are the same in both stages and are copied whole.
bool BloatSteps(MapZones* work, ByteReader* in, TArray<uint8_t>* out) {
    uint32_t magic = 0;
    uint8_t  version = 0;
    if (!in->Read(&magic) || !in->Read(&version) || magic != ZONES_MAGIC || version != ZONES_VERSION)
        return Fail("stripped header");
    Put(out, ZONES_MAGIC);
    Put(out, ZONES_VERSION);
    if (!BloatDefinitions(in, out))
        return false;
    if (!CopySub(in, 2, out))
        return Fail("stripped ground cover");
    if (!BloatZones(work, in, out))
        return false;
    if (!CopySub(in, MS_CHUNK_END_TAG, out))
        return Fail("stripped end");
    return true;
}

}  // namespace

namespace IZones {

// Picks the first level whose cell is more than ten times the radius: a radius of 20 needs a cell
// size above 200. A radius too big for every level gets the last one.
uint8_t LayerLevel(float radius) {
    for (uint8_t level = 0; level < ZONE_LEVEL_COUNT; ++level)
        if (radius < LevelCellSize(level) * 0.1f)
            return level;
    return ZONE_LEVEL_COUNT - 1;
}

// Range grows in step with detail, except that level 0 doubles its unit from detail 2 on: 1920 at
// detail 1, 7680 at 2, 11520 at 3. Level 1 at detail 2 is simply 8832.
uint32_t RangeBase(uint32_t detail, uint32_t level) {
    if (!level && detail >= 2)
        return 3840 * detail;
    return detail * RANGE_UNIT[level];
}

// Signed arithmetic matters, as the offset can exceed the range. Level 0 at detail 1 has base
// 1920: class 0 gives 1420, while class 2 gives -80 and is raised to half the base, 960. Classes
// of 3 and above count as class 1.
float LayerFadeStart(uint32_t detail, uint8_t level, uint32_t fadeClass) {
    int32_t base = (int32_t)RangeBase(detail, level);
    int32_t faded = base - (int32_t)FADE_OFFSET[fadeClass < 3 ? fadeClass : 1];
    return (float)std::max(faded, base / 2);
}

MapZones* NewZones(const float rect[4], uint32_t mapFlags, bool withLevels) {
    MapZones* zones = new MapZones();
    memcpy(zones->rect, rect, sizeof(zones->rect));
    zones->mapFlags = mapFlags;
    zones->detail = s_detail;
    zones->hasLevels = withLevels;
    // Slot 0 stays empty so that id 0 can stand for "no definition".
    zones->defs.resize(1);
    ZoneMapInit(zones);
    if (withLevels) {
        zones->partition.Create({rect[0], rect[1], rect[2], rect[3]}, 16);
        // The partition record is embedded in Zone, so the partition is told how far into the
        // object it lies.
        zones->partition.SetRecordOffset((uint32_t)offsetof(Zone, record));
        zones->hasPartition = true;
    }
    return zones;
}

// Order matters: zones give up their definitions and leave the partition while they still exist,
// and only then are they deleted.
void FreeZones(MapZones* zones) {
    ZoneDefPurge(zones);
    for (auto& zone : zones->zones) {
        if (zone->def)
            ZoneDefRelease(zone->def);
        if (zones->hasPartition)
            zones->partition.RemoveTag(zone.get());
    }
    zones->zones.clear();
    ZoneMapReleaseAll(zones);
    ZoneAtlasRelease(zones);
    zones->groundCover.clear();
    zones->modelInfo.clear();
    // Definitions still in use during the first purge reach a count of zero only in the loop
    // above, so this second pass frees them before the check that none remain.
    ZoneDefPurge(zones);
    for (const auto& def : zones->defs)
        ASSERT(!def && "!*ptr");
    zones->partition.Destroy();
    delete zones;
}

// Needs names to hold at least as many entries as a.threshold, and the variant counts to add up to
// that number, as the import checks beforehand.
ZoneDef* ZoneDefCreate(MapZones* zones, uint32_t id, const wchar_t* name, const LayerArrays& a,
                       const std::vector<std::wstring>& names) {
    if (a.threshold.empty()) {
        if (name)
            LogMsg(1, L"Zones: Zone definition %s has zero models", name);
        else
            LogMsg(1, "Zones: Zone id #%d has zero models", (int)id);
    }
    // Id 0 asks for a new one: the most recently freed id if there is one, otherwise the next at
    // the end of the table.
    if (!id) {
        if (!zones->freeIds.empty()) {
            id = zones->freeIds.back();
            zones->freeIds.pop_back();
        } else {
            id = (uint32_t)zones->defs.size();
        }
    }
    if (zones->defs.size() <= id)
        zones->defs.resize(id + 1);
    ASSERT(!zones->defs[id] && "!m_defArray[id]");
    ZoneDef* def = new ZoneDef();
    zones->defs[id].reset(def);
    def->id = id;
    // Running start of each layer's slice of def->variants: counts 2 and 3 give starts 0 and 2.
    uint32_t first = 0;
    for (size_t i = 0; i < a.pattern.size(); ++i) {
        Layer layer;
        layer.fadeClass = a.fadeClass[i];
        layer.radius = a.radius[i];
        layer.clearance = a.clearance[i];
        layer.density = a.density[i];
        layer.scale = a.scale[i];
        layer.pattern = a.pattern[i];
        layer.variantCount = a.variantCount[i];
        layer.firstVariant = first;
        // The level has to be set before the fade start, which is computed from it and from this
        // object's own detail.
        layer.level = LayerLevel(layer.radius);
        layer.fadeStart = LayerFadeStart(zones->detail, layer.level, layer.fadeClass);
        ASSERT(layer.scale >= 0 && layer.scale <= 0.5f && "curr->scale >= 0 && curr->scale <= 0.5f");
        first += layer.variantCount;
        def->layers.push_back(layer);
    }
    def->variants.resize(a.threshold.size());
    for (size_t i = 0; i < def->variants.size(); ++i) {
        def->variants[i].threshold = a.threshold[i];
        def->variants[i].flags = a.flags[i];
        def->variants[i].name = names[i];
    }
    if (name) {
        def->name = name;
        // The map holds a plain pointer while defs owns the object, so an entry must be erased
        // before its definition is freed.
        zones->namedDefs[Lower(def->name)] = def;
    }
    return def;
}

// Only lowers the count. The definition stays in the table until ZoneDefPurge finds it at zero.
void ZoneDefRelease(ZoneDef* def) {
    ASSERT(def->refCount && "def->refCount");
    --def->refCount;
}

// Frees every definition that no zone refers to, including one just created and not yet used, and
// puts its id up for reuse.
void ZoneDefPurge(MapZones* zones) {
    ASSERT(zones->defs.size() && "m_defArray.Count()");
    for (uint32_t id = 1; id < zones->defs.size(); ++id) {
        ZoneDef* def = zones->defs[id].get();
        if (!def || def->refCount)
            continue;
        // Has to precede the reset, which deletes def and the name needed for the key.
        if (!def->name.empty())
            zones->namedDefs.erase(Lower(def->name));
        zones->defs[id].reset();
        zones->freeIds.push_back(id);
    }
}

// The returned zone belongs to zones->zones. vertices needs at least one entry when coverage is
// built here, and must not point into zones->vertices, which grows during the call.
Zone* ZoneCreate(MapZones* zones, uint32_t defId, uint32_t vertexCount, const MathVec2* vertices, uint8_t seed,
                 float altitude, int32_t coverageOffset, const int32_t coverageRect[4]) {
    Zone* zone = new Zone();
    PartitionRecordInit(&zone->record);
    zone->queryStamp = -1;
    zone->seed = seed;
    zone->altitude = altitude;
    zone->vertexCount = vertexCount;
    // Noted before the append, so it is the index of this zone's first vertex. An index stays
    // valid when the array moves; a pointer would not.
    zone->firstVertex = (uint32_t)zones->vertices.size();
    zone->def = nullptr;
    zones->vertices.insert(zones->vertices.end(), vertices, vertices + vertexCount);
    ZoneBspBuild(zones, zone);
    // -1 means there is no stored coverage, so it is built from the outline's bounding box. Any
    // other value is an offset into the coverage bytes, and coverageRect must then be given.
    if (coverageOffset == -1) {
        float box[4] = {vertices[0].x, vertices[0].y, vertices[0].x, vertices[0].y};
        for (uint32_t i = 1; i < vertexCount; ++i) {
            box[0] = std::min(box[0], vertices[i].x);
            box[1] = std::min(box[1], vertices[i].y);
            box[2] = std::max(box[2], vertices[i].x);
            box[3] = std::max(box[3], vertices[i].y);
        }
        ZoneCoverageBuild(zones, zone, box);
    } else {
        zone->coverageOffset = (uint32_t)coverageOffset;
        memcpy(zone->coverage, coverageRect, sizeof(zone->coverage));
    }
    if (defId) {
        zone->def = defId < zones->defs.size() ? zones->defs[defId].get() : nullptr;
        ASSERT(zone->def && "zone->def");
        // Paired with the ZoneDefRelease in FreeZones; this count keeps ZoneDefPurge from freeing
        // the definition under the zone.
        ++zone->def->refCount;
    }
    zones->zones.emplace_back(zone);
    return zone;
}

// Files the zone under its bounding box: vertices (0, 0), (10, 5), (4, 8) give 0, 0 to 10, 8.
// Needs an object made with levels, since otherwise NewZones creates no partition.
void ZoneInsert(MapZones* zones, Zone* zone) {
    const MathVec2* v = &zones->vertices[zone->firstVertex];
    PartRect        box = {v[0].x, v[0].y, v[0].x, v[0].y};
    for (uint32_t i = 1; i < zone->vertexCount; ++i) {
        box.x0 = std::min(box.x0, v[i].x);
        box.y0 = std::min(box.y0, v[i].y);
        box.x1 = std::max(box.x1, v[i].x);
        box.y1 = std::max(box.y1, v[i].y);
    }
    zones->partition.Update(zone, box);
}

}  // namespace IZones

MapZones* ZonesCreate(const float rect[4], uint32_t mapFlags) { return NewZones(rect, mapFlags, true); }

// Returns null on any failure after freeing what was built. On success the caller holds the object
// and ends it with ZonesDestroy.
MapZones* ZonesImport(const float rect[4], uint32_t mapFlags, uint32_t bytes, const void* data,
                      const wchar_t* deps) {
    ASSERT((!bytes || data) && "!bloatDataLength || bloatData");
    Import im = {NewZones(rect, mapFlags, true), deps, deps, {}, bytes};
    // The list is a run of terminated names closed by an empty one. depsEnd stops at that empty
    // string: for "a", "b" it ends at index 4.
    if (deps)
        while (*im.depsEnd)
            im.depsEnd += StrLen(im.depsEnd) + 1;
    ByteReader chunk(data, bytes);
    ByteReader end;
    bool       ok = MsChunkReadHeader(&chunk, ZONES_MAGIC, ZONES_VERSION) || Fail("header");
    // && stops at the first failed step. The order is required: ground cover uses the names from
    // the definitions, zones refer to definitions, and coverage is checked against the zones.
    ok = ok && ImportDefinitions(&im, &chunk) && ImportGroundCover(&im, &chunk) && ImportZones(&im, &chunk) &&
         ImportCoverage(&im, &chunk) &&
         (MsChunkReadBody(MAP_STAGE_BLOATED, &chunk, MS_CHUNK_END_TAG, &end) || Fail("end"));
    if (!ok) {
        FreeZones(im.zones);
        return nullptr;
    }
    return im.zones;
}

// Converts through a temporary object without a partition. Steps append to out as they go, so
// after a false result it may hold part of a chunk.
bool ZonesBloat(const float rect[4], uint32_t mapFlags, uint32_t bytes, const void* data, TArray<uint8_t>* out) {
    ASSERT((!bytes || data) && "!stripDataLength || stripData");
    ASSERT(out && "buffer");
    MapZones* work = NewZones(rect, mapFlags, false);
    ByteReader in(data, bytes);
    bool       ok = BloatSteps(work, &in, out);
    FreeZones(work);
    return ok;
}

void ZonesDestroy(MapZones* zones) {
    ASSERT(zones && "zones");
    FreeZones(zones);
}

void ZonesSetTerrain(MapZones* zones, ITerrain::Terrain* terrain) {
    ASSERT(zones && "zones");
    zones->terrain = terrain;
}

void ZonesSetEnvironment(MapZones* zones, Environment* environment) {
    ASSERT(zones && "zones");
    zones->environment = environment;
}

// Ranges are multiplied by detail, so 0 would shrink them all to nothing; it is raised to 1. Call
// this before creating the zones that should use it.
void ZonesSetDetail(uint32_t detail) { s_detail = detail ? detail : 1; }
