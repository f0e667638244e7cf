// The bloat of the "Props" chunk: the stripped records become bloated ones
// (vectors from the angle bytes, the scale from its code, absolute outline
// points) and the collision outlines of the props' models are added.
#include "engine/map/props/PrPrivate.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/map/services/MsChunk.h"

#include <cmath>

using namespace IProps;

namespace {

// Two bytes of name index, twelve of position, three angles, then scale code, flags and outline
// count. The outline points are extra.
constexpr uint32_t STRIPPED_RECORD = 20;
constexpr uint32_t TAG_PROPS = 0, TAG_POINTS = 1, TAG_LAYERS = 2, TAG_PORTALS = 3, TAG_IDS = 4, TAG_TEXTURES = 6;
// A full turn is split into 256 steps, so an angle byte of 64 is a quarter turn.
constexpr double   ANGLE_STEP = 6.283185307179586 / 256.0;
// Code 0 gives 0.0078125 and code 255 about 1.992, so the scale cannot come out as zero.
constexpr float    SCALE_STEP = 0.007781982421875f;
constexpr float    SCALE_BASE = 0.0078125f;

struct BloatState {
    uint32_t                   stage;  // first field: read by MsChunkReadEnd
    const wchar_t*             names;
    MsProgress*                progress;
    TArray<uint8_t>*           out;
    TArray<PropCollisionPoint> points;
    TArray<uint16_t>           layerProps;
    TArray<MathVec2>           portals;
};

// A step returns false to refuse the data, and PropsBloat then discards everything written so far.
typedef bool (*BloatStep)(BloatState* s, ByteReader* c);

template <class T>
void Put(TArray<uint8_t>* out, const T& value) {
    out->Append((const uint8_t*)&value, sizeof(T));
}

bool BloatHeader(BloatState* s, ByteReader* c) {
    uint32_t magic = 0;
    uint8_t  version = 0;
    if (!c->Read(&magic) || !c->Read(&version))
        return false;
    if (magic != PROPS_MAGIC || (version != PROPS_VERSION && version != PROPS_VERSION_NEWER))
        return false;
    Put(s->out, PROPS_MAGIC);
    // Both accepted input versions come out as the same one, so readers of the bloated data meet a
    // single version.
    Put(s->out, (uint8_t)PROPS_VERSION);
    return true;
}

// The bloated record of one stripped one; false when its outline runs short.
bool BloatRecord(ByteReader* c, TArray<uint8_t>* out) {
    // The reads below go unchecked because BloatProps has made sure that the 20 fixed bytes are
    // there. Only the outline needs its own test.
    uint16_t nameIndex = 0;
    float    pos[3] = {};
    uint8_t  angle[3] = {}, scaleCode = 0, flags = 0, n = 0;
    c->Read(&nameIndex);
    c->Read(&pos);
    c->Read(&angle);
    c->Read(&scaleCode);
    c->Read(&flags);
    c->Read(&n);
    // With all three angles zero, forward is (0, 1, 0) and up is (0, 0, -1).
    double x = angle[0] * ANGLE_STEP, y = angle[1] * ANGLE_STEP, z = angle[2] * ANGLE_STEP;
    float  forward[3] = {(float)(sin(z) * cos(y) - cos(z) * sin(x) * sin(y)), (float)(cos(z) * cos(x)),
                         (float)(-sin(z) * sin(y) - cos(z) * sin(x) * cos(y))};
    float  up[3] = {(float)(-sin(y) * cos(x)), (float)(-sin(x)), (float)(-cos(x) * cos(y))};
    float  scale = scaleCode * SCALE_STEP + SCALE_BASE;
    Put(out, nameIndex);
    Put(out, pos);
    // Up goes before forward. The collision build relies on this order when it takes forward from
    // floats 6 and 7 of the record.
    Put(out, up);
    Put(out, forward);
    Put(out, scale);
    // Holds the place of the radius, which is known only once the model's collision file has been
    // read.
    Put(out, 0.0f);
    Put(out, flags);
    Put(out, n);
    if (!n)
        return true;
    if (!c->Fits((uint64_t)n * 4))
        return false;
    for (uint32_t i = 0; i < n; ++i) {
        int16_t d[2];
        c->Read(&d);
        // Outline points are stored as signed 16-bit offsets from the prop: at x 1000 an offset of
        // -20 becomes 980.
        Put(out, MathVec2{pos[0] + d[0], pos[1] + d[1]});
    }
    return true;
}

bool BloatProps(BloatState* s, ByteReader* c) {
    uint16_t count = 0;
    if (!MsChunkRead(MAP_STAGE_STRIP, c, TAG_PROPS, nullptr) || !c->Read(&count))
        return false;
    uint32_t place = 0;
    MsChunkWrite(MAP_STAGE_BLOATED, TAG_PROPS, 0, &place, s->out);
    Put(s->out, count);
    // Every record holds STRIPPED_RECORD bytes at least: a count the chunk
    // has no room for reserves nothing.
    if (!c->Fits((uint64_t)count * STRIPPED_RECORD))
        return false;
    // An offset and not a pointer, because the buffer can move while records are appended. The
    // pointer is taken only when all of them are written.
    uint32_t first = s->out->Count();
    s->out->Reserve((uint32_t)count * PR_BLOATED_RECORD);
    for (uint32_t i = 0; i < count; ++i) {
        // Asked again for each record, since the outlines of earlier ones use up room that the
        // first check did not count.
        if (!c->Fits(STRIPPED_RECORD) || !BloatRecord(c, s->out))
            return false;
    }
    MsChunkEnd(MAP_STAGE_BLOATED, place, s->out);
    if (!count)
        return true;
    // Runs on the finished records and writes the radii into them, so s->out must not grow during
    // the call; the results gather in separate arrays. With no props those arrays stay empty, and
    // the next steps still write their sub-chunks with a count of 0.
    return PropsBuildCollision(count, s->out->Count() - first, s->out->Ptr() + first, s->names, s->progress,
                               &s->points, &s->layerProps, &s->portals);
}

template <class T>
void WriteArray(BloatState* s, uint32_t tag, const TArray<T>& items) {
    // MsChunkWrite fills in the place and MsChunkEnd needs it back after the content has been
    // appended, so the two calls must stay paired.
    uint32_t place = 0;
    MsChunkWrite(MAP_STAGE_BLOATED, tag, 0, &place, s->out);
    Put(s->out, items.Count());
    s->out->Append((const uint8_t*)items.Ptr(), items.Bytes());
    MsChunkEnd(MAP_STAGE_BLOATED, place, s->out);
}

// Takes nothing from the input: like the next two steps, it writes what BloatProps collected
// earlier.
bool BloatPoints(BloatState* s, ByteReader*) {
    WriteArray(s, TAG_POINTS, s->points);
    return true;
}
bool BloatLayers(BloatState* s, ByteReader*) {
    WriteArray(s, TAG_LAYERS, s->layerProps);
    return true;
}
bool BloatPortals(BloatState* s, ByteReader*) {
    WriteArray(s, TAG_PORTALS, s->portals);
    return true;
}

// Copies {head bytes, u16 count, count x 4 bytes} into a bloated sub-chunk.
bool CopyPairs(BloatState* s, ByteReader* c, uint32_t tag, uint32_t head) {
    uint16_t count = 0;
    if (!c->Fits(head + 2))
        return false;
    // The count is only peeked at, so that Take can then claim the whole block at once. A head of
    // 1 and a count of 3 make 1 + 2 + 12 = 15 bytes.
    memcpy(&count, c->Here() + head, 2);
    uint64_t       bytes = head + 2 + (uint64_t)count * 4;
    const uint8_t* at;
    if (!c->Take(bytes, &at))
        return false;
    uint32_t place = 0;
    MsChunkWrite(MAP_STAGE_BLOATED, tag, 0, &place, s->out);
    s->out->Append(at, (uint32_t)bytes);
    MsChunkEnd(MAP_STAGE_BLOATED, place, s->out);
    return true;
}

bool BloatIds(BloatState* s, ByteReader* c) {
    return MsChunkRead(MAP_STAGE_STRIP, c, TAG_IDS, nullptr) && CopyPairs(s, c, TAG_IDS, 0);
}

bool BloatTextures(BloatState* s, ByteReader* c) {
    uint64_t back = c->pos;
    // This sub-chunk is optional. If another tag stands here, the reader goes back so that the end
    // step sees the same bytes.
    if (!MsChunkRead(MAP_STAGE_STRIP, c, TAG_TEXTURES, nullptr)) {
        c->Seek(back);
        return true;
    }
    // The leading byte must be 0. It is looked at without being consumed, as CopyPairs copies it
    // as the head.
    return c->Fits(1) && !c->Here()[0] && CopyPairs(s, c, TAG_TEXTURES, 1);
}

bool BloatEnd(BloatState* s, ByteReader* c) {
    if (!MsChunkReadEnd(s, c))
        return false;
    MsChunkWrite(MAP_STAGE_BLOATED, MS_CHUNK_END_TAG, 0, nullptr, s->out);
    return true;
}

// The order is that of the sub-chunks in both input and output, and BloatProps must come before
// the three steps that write its results.
const BloatStep s_steps[] = {BloatHeader, BloatProps,    BloatPoints, BloatLayers,
                             BloatPortals, BloatIds, BloatTextures, BloatEnd};

}  // namespace

bool PropsBloat(uint32_t bytes, const void* data, const wchar_t* names, MsProgress* progress,
                TArray<uint8_t>* out) {
    ASSERT(bytes && "dataBytes");
    ASSERT(data && "data");
    ASSERT(out && "buffer");
    BloatState s;
    s.stage = MAP_STAGE_STRIP;
    s.names = names;
    s.progress = progress;
    s.out = out;
    uint32_t start = out->Count();
    ByteReader c(data, bytes);
    if (RunSteps(s_steps, &s, &c, "stripped"))
        return true;
    // Cuts off whatever the failed run appended and keeps what the caller had in the buffer
    // before.
    out->SetCount(start);
    return false;
}
