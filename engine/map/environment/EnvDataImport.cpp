// Import of the Environment chunk of a map.
//
// Layout (little-endian): u32 magic 0x92991030, u32 version (low 16 bits 16;
// high 16 bits not 0: 16-byte sky entries, else 15), then sub-chunks in the
// stripped framing (a tag byte, then the data) in the order 0..9, 11, an
// optional 12, and the end tag 255.
//   0..7  tables of group values: u16 count, count fixed-size entries
//         (clouds 10, post 6, fog 19, light 8, name 2, sky 15/16, water 57,
//         wind 4 bytes);
//   8     the global record: an index block (eight u16 table indices, in
//         group order), u8 sun angle (256ths of a turn);
//   9     regions: u16 count, records of 32 bytes: an index block, i32 centre
//         x and y, u32 inner and outer distance;
//   11    tags: u16 count, records of u16 tag, u16 record (0xFFFF: global),
//         u8 flags;
//   12    polygons: u16 count, records of u8 n, u16 region, n float pairs.
// Fractions are stored as bytes; string indices (u16, 0xFFFF none) name the
// dependency list's strings. In a region an index of 0 leaves the group to
// the global record. Every count, index and length is checked against the
// chunk; a failed check rejects the chunk with one log line.
#include "engine/map/environment/EnvPrivate.h"
#include "base/rtl/Math.h"
#include "base/rtl/Log.h"
#include "engine/map/services/MsChunk.h"

#include <cmath>
#include <cstring>
#include <cwchar>

namespace {

constexpr uint32_t ENV_MAGIC      = 0x92991030;
constexpr uint32_t ENV_VERSION    = 16;
constexpr uint32_t TABLES         = 8;
constexpr uint32_t NO_STRING      = 0xFFFF;
constexpr uint32_t GLOBAL_RECORD  = 0xFFFF;
constexpr uint32_t REGION_BYTES   = 32;
constexpr uint32_t TAG_BYTES      = 5;

enum : uint32_t { T_CLOUDS, T_POST, T_FOG, T_LIGHT, T_NAME, T_SKY, T_WATER, T_WIND };
const uint32_t s_entryBytes[TABLES] = {10, 6, 19, 8, 2, 15, 57, 4};
const uint32_t s_groupFlag[TABLES] = {ENV_CLOUDS, ENV_POST, ENV_FOG, ENV_LIGHT, ENV_NAME, ENV_SKY, ENV_WATER,
                                      ENV_WIND};

struct Table {
    const uint8_t* entries;
    uint32_t       count;
};

// One import: the chunk's reader, the strings, the tables of entries and the
// environment built.
struct Import {
    ByteReader                    in;
    std::vector<const wchar_t*>   strings;
    Table                         tables[TABLES];
    uint32_t                      skyBytes;
    Environment*                  env;

    bool U16(uint32_t* out) {
        uint16_t value;
        if (!in.Read(&value))
            return false;
        *out = value;
        return true;
    }
};

uint32_t Get16(const uint8_t* at) { return at[0] | at[1] << 8; }
uint32_t Get32(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | (uint32_t)at[3] << 24; }
float    GetFloat(const uint8_t* at) {
    uint32_t bits = Get32(at);
    float    value;
    memcpy(&value, &bits, 4);
    return value;
}
float Frac(uint8_t byte) { return byte / 256.0f; }
float Angle(uint8_t byte) { return byte * MATH_TWO_PI / 256; }

bool Reject(const char* what) {
    LogMsg(2, "Environment chunk rejected: %s", what);
    return false;
}

bool Sub(Import* r, uint32_t tag) {
    if (!MsChunkRead(MAP_STAGE_STRIP, &r->in, tag, nullptr))
        return Reject("sub-chunk missing or out of order");
    return true;
}

bool ReadTable(Import* r, uint32_t tag) {
    const uint8_t* entries;
    uint32_t       count;
    uint32_t       bytes = tag == T_SKY ? r->skyBytes : s_entryBytes[tag];
    if (!Sub(r, tag) || !r->U16(&count))
        return false;
    if (!r->in.TakeArray(count, bytes, &entries))
        return Reject("table runs past the end");
    r->tables[tag] = {entries, count};
    return true;
}

// A name of the string list, interned into *name (released first).
bool Name(const Import& r, uint32_t index, const wchar_t** name) {
    if (index != NO_STRING && index >= r.strings.size())
        return Reject("string index past the strings");
    EnvNameRelease(*name);
    *name = index == NO_STRING ? nullptr : EnvNameIntern(r.strings[index]);
    return true;
}

void Bytes(uint8_t* out, const uint8_t* at, uint32_t n) { memcpy(out, at, n); }

bool DecodeClouds(const Import& r, const uint8_t* e, EnvParams* p) {
    p->clouds.opacity = Frac(e[0]);
    p->clouds.thickness = Frac(e[1]);
    p->clouds.altitude = (float)Get32(e + 2);
    p->clouds.tiling = e[6] * 15.0f / 256 + 1;
    p->clouds.scrollSpeed = Frac(e[7]);
    return Name(r, Get16(e + 8), &p->clouds.texture);
}

bool DecodeSky(const Import& r, const uint8_t* e, EnvParams* p) {
    EnvSky& sky = p->sky;
    sky.domeScale = Frac(e[0]);
    for (uint32_t i = 0; i < 3; ++i)
        if (!Name(r, Get16(e + 1 + 2 * i), &sky.textures[i]))
            return false;
    if (!Name(r, Get16(e + 7), &sky.sunTexture))
        return false;
    sky.hazeDistance = Frac(e[9]);
    sky.cloudScroll1 = Get16(e + 10) / 32768.0f - 1;
    sky.cloudScroll2 = Get16(e + 12) / 32768.0f - 1;
    sky.sunSize = Frac(e[14]);
    sky.hazeOffset = r.skyBytes == 16 ? Frac(e[15]) : 0;
    return true;
}

bool DecodeWater(const Import& r, const uint8_t* e, EnvParams* p) {
    EnvWater& water = p->water;
    if (e[0] > 3)
        return Reject("water technique above 3");
    water.technique = e[0];
    water.flags = e[1] & 7;
    water.height = GetFloat(e + 5);
    for (uint32_t i = 0; i < ENV_WATER_COEFFS; ++i)
        water.coeffs[i] = GetFloat(e + 9 + 4 * i);
    Bytes(water.colour1, e + 45, 4);
    Bytes(water.colour2, e + 49, 4);
    return Name(r, Get16(e + 53), &water.texture1) && Name(r, Get16(e + 55), &water.texture2);
}

bool Decode(const Import& r, uint32_t group, const uint8_t* e, EnvParams* p) {
    switch (group) {
        case T_CLOUDS: return DecodeClouds(r, e, p);
        case T_POST:
            p->post = {Frac(e[0]), Frac(e[1]), Frac(e[2]), {e[3], e[4], e[5]}};
            return true;
        case T_FOG:
            Bytes(p->fog.colour, e, 3);
            p->fog.nearDist = (float)Get32(e + 3);
            p->fog.farDist = (float)Get32(e + 7);
            p->fog.hazeNear = (float)(int32_t)Get32(e + 11);
            p->fog.hazeFar = (float)(int32_t)Get32(e + 15);
            return true;
        case T_LIGHT:
            p->light = {{e[0], e[1], e[2]}, Frac(e[3]), {e[4], e[5], e[6]}, Frac(e[7])};
            return true;
        case T_NAME: return Name(r, Get16(e), &p->name);
        case T_SKY: return DecodeSky(r, e, p);
        case T_WATER: return DecodeWater(r, e, p);
        case T_WIND: {
            float elevation = Angle(e[1]);
            if (elevation > 1.5707964f)
                elevation -= MATH_TWO_PI;
            p->wind = {Angle(e[0]), elevation, Frac(e[2]), e[3] * 3.90625f};
            return true;
        }
    }
    return false;
}

// Fills a record from its index block (16 bytes at block).
bool Fill(const Import& r, const uint8_t* block, EnvRecord* record) {
    uint32_t flags = 0;
    for (uint32_t g = 0; g < TABLES; ++g) {
        uint32_t     index = Get16(block + 2 * g);
        const Table& table = r.tables[g];
        if (index >= table.count)
            return Reject("group index past its table");
        uint32_t bytes = g == T_SKY ? r.skyBytes : s_entryBytes[g];
        if (!Decode(r, g, table.entries + (size_t)index * bytes, &record->params))
            return false;
        if (index)
            flags |= s_groupFlag[g];
    }
    record->flags = flags;
    record->tag = nullptr;
    return true;
}

bool ReadGlobal(Import* r) {
    const uint8_t* at;
    if (!Sub(r, 8))
        return false;
    if (!r->in.Take(17, &at))
        return Reject("global record runs past the end");
    EnvRecord& global = r->env->global;
    EnvParamsRelease(&global.params);
    global.params.sunAngle = Angle(at[16]);
    if (!Fill(*r, at, &global))
        return false;
    global.flags = ENV_ALL_GROUPS;
    return true;
}

bool ReadRegions(Import* r) {
    uint32_t count;
    if (!Sub(r, 9) || !r->U16(&count))
        return false;
    if (!r->in.FitsArray(count, REGION_BYTES))
        return Reject("regions run past the end");
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* at = nullptr;
        r->in.Take(REGION_BYTES, &at);
        EnvRecord* region = EnvRecordAlloc();
        r->env->regions.push_back(region);
        region->params = r->env->global.params;
        EnvParamsAddRefs(region->params);
        region->centreX = (float)(int32_t)Get32(at + 16);
        region->centreY = (float)(int32_t)Get32(at + 20);
        float inner = (float)Get32(at + 24), outer = (float)Get32(at + 28);
        region->innerDistSq = inner * inner;
        region->outerDistSq = outer * outer;
        if (!Fill(*r, at, region))
            return false;
    }
    return true;
}

bool ReadTags(Import* r) {
    uint32_t count;
    if (!Sub(r, 11) || !r->U16(&count))
        return false;
    if (!r->in.FitsArray(count, TAG_BYTES))
        return Reject("tags run past the end");
    Environment* env = r->env;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* at = nullptr;
        r->in.Take(TAG_BYTES, &at);
        uint32_t index = Get16(at + 2);
        if (index != GLOBAL_RECORD && index >= env->regions.size())
            return Reject("tag names a region that does not exist");
        EnvTag* tag = new EnvTag{Get16(at), index == GLOBAL_RECORD ? -1 : (int32_t)index, at[4] & ENV_TAG_NO_BLEND};
        env->tags.push_back(tag);
        (index == GLOBAL_RECORD ? env->global : *env->regions[index]).tag = tag;
    }
    return true;
}

void CentreRadius(EnvRecord* region) {
    float sx = 0, sy = 0;
    for (const MathVec2& p : region->polygon)
        sx += p.x, sy += p.y;
    float n = (float)region->polygon.size();
    region->centreX = sx / n;
    region->centreY = sy / n;
    float outer = 0;
    for (const MathVec2& p : region->polygon) {
        float dx = p.x - region->centreX, dy = p.y - region->centreY;
        outer = std::fmax(outer, dx * dx + dy * dy);
    }
    region->outerDistSq = outer;
}

bool ReadPolygons(Import* r) {
    uint64_t mark = r->in.pos;
    if (!MsChunkRead(MAP_STAGE_STRIP, &r->in, 12, nullptr)) {
        r->in.Seek(mark);
        return true;
    }
    uint32_t count;
    if (!r->U16(&count))
        return Reject("polygon count runs past the end");
    Environment* env = r->env;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* at;
        if (!r->in.Take(3, &at))
            return Reject("polygon runs past the end");
        uint32_t n = at[0], index = Get16(at + 1);
        if (index >= env->regions.size())
            return Reject("polygon names a region that does not exist");
        if (!r->in.Take((uint64_t)n * 8, &at))
            return Reject("polygon runs past the end");
        EnvRecord* region = env->regions[index];
        for (uint32_t k = 0; k < n; ++k)
            region->polygon.push_back({GetFloat(at + 8 * k), GetFloat(at + 8 * k + 4)});
        if (!region->polygon.empty())
            CentreRadius(region);
    }
    return true;
}

bool ReadAll(Import* r) {
    const uint8_t* at;
    if (!r->in.Take(8, &at) || Get32(at) != ENV_MAGIC || (Get32(at + 4) & 0xFFFF) != ENV_VERSION)
        return Reject("bad header");
    r->skyBytes = (Get32(at + 4) >> 16) ? 16 : 15;
    for (uint32_t tag = 0; tag < TABLES; ++tag)
        if (!ReadTable(r, tag))
            return false;
    if (!ReadGlobal(r) || !ReadRegions(r) || !ReadTags(r) || !ReadPolygons(r))
        return false;
    if (!MsChunkRead(MAP_STAGE_STRIP, &r->in, MS_CHUNK_END_TAG, nullptr))
        return Reject("end tag missing");
    return true;
}

}  // namespace

Environment* EnvDataImport(uint32_t bytes, const void* data, const wchar_t* strings) {
    Import r{};
    r.in = ByteReader(data, bytes);
    for (const wchar_t* s = strings; s && *s; s += wcslen(s) + 1)
        r.strings.push_back(s);
    r.env = EnvAlloc();
    if (ReadAll(&r))
        return r.env;
    EnvFree(r.env);
    return nullptr;
}
