// The bloat of a stripped "Terrain" chunk into its bloated form (the layouts
// are at the top of TrnImport.cpp): heights decoded, tables unpacked,
// intensities computed from the heights and the sun.
//
// The light step runs beside the height decode (IntensityOverlap): with
// workers the decode only parses, leaving each sub-block's coefficients for
// them to transform into its heights a chunk row at a time, and they compute
// intensities from the chunk rows final so far while this thread decodes on,
// and go on with the rest while this thread reads the records after the
// heights; the tile-id, flag and shadow bodies are handed to them to copy.
// Once the intensity record is placed, what is left is computed straight into
// it and the finished rows are moved there. Until then they are kept in the
// output's own spare room, past the farthest end the records after the
// heights can have (reserved with the heights, so no other buffer is
// allocated, touched and freed). On one core this thread decodes, copies and
// then computes them all in place. A chunk that fails to decode, or a later
// record that fails, fails the bloat as it did, with the workers stopped.
#include "engine/map/terrain/TrnTerrain.h"
#include "engine/map/terrain/TrnCodec.h"
#include "engine/map/services/MapData.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace ITerrain {

struct BloatState {
    MapBloatState*             context;
    TArray<uint8_t>*           out;
    Dims                       dims;
    std::unique_ptr<IntensityOverlap> light;  // the light step beside the decode
    const uint8_t*             scratch;       // where its workers keep their rows
};

static MathVec3 SunLight(const MapBloatState* context) {
    float angle = context->sunElevation;
    return {cosf(angle), 0, sinf(angle)};
}

typedef bool (*BloatStep)(BloatState* state, ByteReader* in);

static void WriteRecord(TArray<uint8_t>* out, uint32_t tag, const void* body, uint32_t bytes) {
    MsChunkWrite(MAP_STAGE_BLOATED, tag, bytes, nullptr, out);
    out->Append((const uint8_t*)body, bytes);
}

static bool Tag(ByteReader* in, uint32_t tag) { return MsChunkRead(MAP_STAGE_STRIP, in, tag, nullptr); }

static bool BloatHeader(BloatState* state, ByteReader* in) {
    uint32_t header[2];
    if (!in->Read(&header))
        return false;
    state->out->Append((const uint8_t*)header, 8);
    return header[0] == 0x87821134 && header[1] == 17;
}

static bool BloatParams(BloatState* state, ByteReader* in) {
    const uint8_t* p;
    if (!Tag(in, 0) || !in->Take(9, &p))
        return false;
    uint32_t w;
    uint16_t shadow;
    memcpy(&w, p, 4);
    memcpy(&shadow, p + 5, 2);
    if ((w & 0xc0) != 0x80 || ((w >> 8) & 0xff) != 96)
        return false;
    Dims dims = {((w >> 24) + 1) * 32, (((w >> 16) & 0xff) + 1) * 32};
    // The stored size must be the map's: a mismatch makes the chunk corrupt.
    const MapParams& rect = state->context->params;
    if (dims.x * 96.0f != rect.x1 - rect.x0 || dims.y * 96.0f != rect.y1 - rect.y0)
        return false;
    float   angle = (float)(p[4] * 282.74335 / 45720.0);
    uint8_t body[26];
    float   range = (float)(w & 0x3f) * 3072.0f;
    float   ambient = p[7] * 2.0f / 255.0f, diffuse = p[8] * 2.0f / 255.0f;
    memcpy(body, &dims.x, 4);
    memcpy(body + 4, &dims.y, 4);
    memcpy(body + 8, &range, 4);
    memcpy(body + 12, &angle, 4);
    memcpy(body + 16, &shadow, 2);
    memcpy(body + 18, &ambient, 4);
    memcpy(body + 22, &diffuse, 4);
    WriteRecord(state->out, 0, body, 26);
    state->dims = dims;
    state->context->terrainDims[0] = dims.x;
    state->context->terrainDims[1] = dims.y;
    state->context->sunElevation = angle;
    return true;
}

// The heights are decoded straight into the output; the light step reads
// them there.
static bool BloatHeights(BloatState* state, ByteReader* in) {
    if (!Tag(in, 1))
        return false;
    uint32_t bytes = state->dims.x * state->dims.y * 4;
    // The workers use the output until the bloat is finished, so it must not
    // move before then: room for the records after the heights up to their
    // farthest end (the intensities, headers of at most 64 bytes and the two
    // tables of at most 256 bytes each; the rest no longer than the input
    // left), and past it for the workers' rows. With input too long for that
    // the rows go past the intensities' farthest end and the shadows wait.
    uint64_t tiles = (uint64_t)state->dims.x * state->dims.y;
    uint64_t later = in->Left() + tiles + 2 * 256 + 8 * 64;  // heights' end to the last record's
    if (64 + bytes + later + tiles > 0xFFFFFFFFu - state->out->Count())
        later = tiles + 2 * 256 + tiles / 4 + 5 * 64 + tiles;  // to the intensities' end
    state->out->Reserve((uint32_t)(64 + bytes + later + tiles));
    MsChunkWrite(MAP_STAGE_BLOATED, 1, bytes, nullptr, state->out);
    state->context->heightOffset = state->out->Count();
    float*   heights = (float*)state->out->New(bytes);
    uint8_t* scratch = (uint8_t*)heights + bytes + later;
    state->scratch = scratch;
    Dims     dims = state->dims;
    state->light.reset(new IntensityOverlap(dims, SunLight(state->context), heights, scratch));
    auto rowsDone = [](void* user, uint32_t rows) { ((IntensityOverlap*)user)->RowsDecoded(rows); };
    const uint8_t* stream = in->Here();
    if (!HeightStreamDecodeInto(dims, &stream, in->End(), heights, rowsDone, state->light.get(),
                                state->light->Coefficients()) ||
        !in->SkipTo(stream))
        return false;
    state->light->DecodeDone();
    return true;
}

// A raw body of `bytes` bytes copied under the same tag, by the light step's
// workers (within the room reserved with the heights, so the output does not
// move).
static bool CopyRaw(BloatState* state, ByteReader* in, uint32_t tag, uint64_t bytes) {
    const uint8_t* from;
    if (!Tag(in, tag) || !in->Take(bytes, &from))
        return false;
    MsChunkWrite(MAP_STAGE_BLOATED, tag, (uint32_t)bytes, nullptr, state->out);
    const uint8_t* block = state->out->Ptr();
    uint8_t*       to = state->out->New((uint32_t)bytes);
    ASSERT(state->out->Ptr() == block);
    state->light->Copy(to, from, bytes);
    return true;
}

static bool BloatTileIds(BloatState* state, ByteReader* in) {
    return CopyRaw(state, in, 2, (uint64_t)state->dims.x * state->dims.y);
}

// A packed table written as {u8 n, n bytes}; an empty table is written empty.
static bool BloatTable(BloatState* state, ByteReader* in, uint32_t tag) {
    if (!Tag(in, tag))
        return false;
    CBitReader reader;
    reader.Open(in->Here(), (uint32_t)in->Left());
    TArray<uint8_t> values;
    if (!PackedTableDecode(&reader, in->Here(), in->End(), &values) || !in->Skip(reader.BytesConsumed()))
        return false;
    MsChunkWrite(MAP_STAGE_BLOATED, tag, 1 + values.Count(), nullptr, state->out);
    state->out->Add((uint8_t)values.Count());
    state->out->Append(values.Ptr(), values.Count());
    return true;
}

static bool BloatTileTypes(BloatState* state, ByteReader* in) { return BloatTable(state, in, 4); }

static bool BloatTileSurfaces(BloatState* state, ByteReader* in) { return BloatTable(state, in, 5); }

static bool BloatTileFlags(BloatState* state, ByteReader* in) {
    return CopyRaw(state, in, 3, (uint64_t)state->dims.x * state->dims.y / 4);
}

static bool BloatIntensities(BloatState* state, ByteReader*) {
    uint32_t bytes = state->dims.x * state->dims.y;
    MsChunkWrite(MAP_STAGE_BLOATED, 9, bytes, nullptr, state->out);
    const uint8_t* heights = state->out->Ptr();
    uint8_t*       to = state->out->New(bytes);
    ASSERT(state->out->Ptr() == heights);  // reserved with the heights
    state->light->Place(to);
    return true;
}

static bool BloatShadows(BloatState* state, ByteReader* in) {
    if (!Tag(in, 7))
        return false;
    // Each chunk's {u32 n, n bytes, the block} is copied as it is: the
    // lengths are checked first (while the workers finish the intensities)
    // and the whole run copied at once, by them too when it ends before
    // their rows.
    uint32_t       chunks = (state->dims.x / CHUNK_SIZE) * (state->dims.y / CHUNK_SIZE);
    ByteReader scan = *in;
    for (uint32_t i = 0; i < chunks; ++i) {
        uint32_t n;
        if (!scan.Read(&n) || !scan.Skip((uint64_t)n + SHADOW_BLOCK))
            return false;
    }
    const uint8_t* run = in->Here();
    uint32_t       bytes = (uint32_t)(scan.pos - in->pos), place = 0;
    const uint8_t* block = state->out->Ptr();
    uint32_t       count = state->out->Count();
    if (state->out->AllocCount() - count >= 64 + (uint64_t)bytes && block + count + 64 + bytes <= state->scratch) {
        MsChunkWrite(MAP_STAGE_BLOATED, 7, 0, &place, state->out);
        uint8_t* to = state->out->New(bytes);
        ASSERT(state->out->Ptr() == block);
        state->light->Copy(to, run, bytes);
        state->light->Finish();
    } else {
        state->light->Finish();
        MsChunkWrite(MAP_STAGE_BLOATED, 7, 0, &place, state->out);
        state->out->Append(run, bytes);
    }
    state->light.reset();
    *in = scan;
    MsChunkEnd(MAP_STAGE_BLOATED, place, state->out);
    return true;
}

static bool BloatShiny(BloatState* state, ByteReader* in) {
    uint64_t       start = in->pos;
    const uint8_t* body;
    if (!Tag(in, 3) || !in->Fits(17)) {
        in->Seek(start);
        return true;
    }
    in->Take(17, &body);
    WriteRecord(state->out, 3, body, 17);
    return true;
}

static bool BloatEnd(BloatState* state, ByteReader* in) {
    if (!Tag(in, MS_CHUNK_END_TAG))
        return false;
    MsChunkWrite(MAP_STAGE_BLOATED, MS_CHUNK_END_TAG, 0, nullptr, state->out);
    return true;
}

struct BloatStepInfo {
    BloatStep step;
    float     cost;
};

static const BloatStepInfo s_bloatSteps[] = {
    {BloatHeader, 0.04f},    {BloatParams, 0.10f},       {BloatHeights, 0.10f},   {BloatTileIds, 0.10f},
    {BloatTileTypes, 0.10f}, {BloatTileSurfaces, 0.10f}, {BloatTileFlags, 0.10f}, {BloatIntensities, 0.10f},
    {BloatShadows, 0.10f},   {BloatShiny, 0.04f},        {BloatEnd, 0.04f},
};

}  // namespace ITerrain

using namespace ITerrain;

bool TerrainDataBloat(MapBloatState* context, uint32_t stripDataLength, const void* stripData, MsProgress* progress,
                      TArray<uint8_t>* buffer) {
    ASSERT(!stripDataLength || stripData);
    ASSERT(buffer);
    BloatState     state = {context, buffer, {0, 0}, nullptr, nullptr};
    // The bloated form is about 6.25 bytes a tile plus the shadows: one
    // allocation for all of it.
    const MapParams& rect = context->params;
    double tiles = (double)(rect.x1 - rect.x0) / 96 * (double)(rect.y1 - rect.y0) / 96;
    if (tiles > 0 && tiles <= 0x1000000)
        buffer->Reserve((uint32_t)(tiles * 6.25) + stripDataLength + 1024);
    ByteReader in(stripData, stripDataLength);
    for (const BloatStepInfo& info : s_bloatSteps) {
        progress->Push(info.cost);
        bool ok = info.step(&state, &in);
        progress->Pop();
        if (!ok)
            return false;
    }
    return true;
}
