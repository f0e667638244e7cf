// The bloat of a Stripped "Path" chunk: the start points are copied, the
// planes are built from the map's layers, the obstacle grid is built from
// the zones' placements, and the stored checksum is compared with the CRC of
// what was built.
#include "engine/map/path/PathData.h"
#include "base/rtl/Crc.h"
#include "base/rtl/Log.h"
#include "engine/map/services/MapData.h"
#include "engine/map/services/MsChunk.h"
#include "engine/map/services/MsProgress.h"
#include "engine/map/path/PathBuild.h"

#include <cstring>

using namespace IPath;

namespace {

// The next stripped sub-chunk, which must carry the tag.
bool Tag(ByteReader* in, uint32_t tag) { return MsChunkRead(MAP_STAGE_STRIP, in, tag, nullptr); }

// Appends one bloated sub-chunk; returns the body's CRC-32 (seed 0).
uint32_t WriteSub(uint32_t tag, const TArray<uint8_t>& body, TArray<uint8_t>* out) {
    // The frame carries the body's size, so the body must be complete before the call. The CRC
    // covers the body alone, not this framing.
    MsChunkWrite(MAP_STAGE_BLOATED, tag, body.Count(), nullptr, out);
    out->Append(body.Ptr(), body.Count());
    return CrcCompute(0, body.Ptr(), body.Count());
}

bool Fail(const char* what) {
    LogMsg(2, "Path: stripped chunk: bad %s", what);
    return false;
}

}  // namespace

// Output is appended while the input is still being read, so after a false return out may hold
// part of a chunk and must be discarded.
bool PathBloat(MapBloatState* state, MsProgress* progress, uint32_t bytes, const void* data, TArray<uint8_t>* out) {
    ASSERT(data || !bytes);
    ASSERT(out);
    ByteReader in(data, bytes);
    uint32_t magic = 0, sequence = 0;
    uint8_t  version = 0;
    if (!in.Read(&magic) || !in.Read(&version) || !in.Read(&sequence) || magic != PATH_MAGIC || version != PATH_VERSION)
        return Fail("header");
    // The version widens from the one byte read to a u32, making a 12-byte header.
    const uint32_t header[3] = {PATH_MAGIC, PATH_VERSION, sequence};
    out->Append((const uint8_t*)header, sizeof(header));

    uint16_t startCount = 0;
    // The count is held against the bytes left before anything is sized by it; the copy below has
    // no check of its own. Three points need 24 bytes.
    if (!Tag(&in, 7) || !in.Read(&startCount) || !in.FitsArray(startCount, 8))
        return Fail("start points");
    TArray<MathVec2> starts;
    starts.SetCount(startCount);
    in.Copy(starts.Ptr(), (uint64_t)startCount * 8);
    TArray<uint8_t> body;
    body.Append((const uint8_t*)&startCount, 2);
    if (startCount)
        body.Append((const uint8_t*)starts.Ptr(), startCount * 8);
    WriteSub(7, body, out);

    uint32_t         crc = 0;
    TArray<uint8_t>    planes;
    IBuild::BuildInput input;
    MsProgress         local;
    // A local object stands in for a null progress, so the calls below need no test.
    if (!progress)
        progress = &local;
    progress->Push(0.2f);
    bool built = PathBuildInput(*state, starts, &input);
    progress->Pop();
    progress->Push(0.8f);
    // The planes are skipped when the input failed, but both Pop calls still run and keep the Push
    // calls balanced.
    built = built && IBuild::PathBuildPlanes(MAP_STAGE_BLOATED, input.planeProps.Count(), input, progress, &planes);
    progress->Pop();
    if (!built)
        return false;
    // Only the planes and the obstacle grid enter the checksum; the start points and prop list do
    // not.
    crc ^= WriteSub(8, planes, out);

    body.SetCount(0);
    // The count is stored as a u16, where 65536 would wrap to 0.
    if (input.planeProps.Count() > 0xFFFF)
        return Fail("prop count");
    uint16_t propCount = (uint16_t)input.planeProps.Count();
    body.Append((const uint8_t*)&propCount, 2);
    body.Append((const uint8_t*)input.planeProps.Ptr(), propCount * 2);
    WriteSub(12, body, out);

    const MapParams& params = state->params;
    const float      rect[4] = {params.x0, params.y0, params.x1, params.y1};
    TArray<Obstacle> circles;
    PathGetObstacleCircles(*state, &circles);
    ObstacleGrid grid;
    if (!BuildObstacleGrid(rect, circles, &grid))
        return false;
    body.SetCount(0);
    WriteObstacleGrid(grid, &body);
    crc ^= WriteSub(13, body, out);

    uint32_t stored = 0;
    uint8_t  unused = 0;
    // The flag byte must be present, but its value is ignored and worked out anew.
    if (!Tag(&in, 14) || !in.Read(&stored) || !in.Read(&unused))
        return Fail("checksum");
    body.SetCount(0);
    body.Append((const uint8_t*)&stored, 4);
    // A mismatch does not fail the bloat. The stored checksum is passed on unchanged with flag 1,
    // which PathIsDataCurrent can report after an import.
    body.Add(stored != crc ? 1 : 0);
    WriteSub(14, body, out);

    // The input's end tag is required before the output gets its own.
    if (!Tag(&in, MS_CHUNK_END_TAG))
        return Fail("end");
    MsChunkWrite(MAP_STAGE_BLOATED, MS_CHUNK_END_TAG, 0, nullptr, out);
    return true;
}
