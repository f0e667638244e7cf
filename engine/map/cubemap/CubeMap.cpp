// The cube-map layer: the chunk reader, one cube texture per sample, and the
// nearest and global queries.
#include "engine/map/cubemap/CubeMap.h"
#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Math.h"
#include "engine/gr/GrImage.h"
#include "engine/map/services/MsChunk.h"

#include <cstring>

namespace {

// Reads a cube-map chunk into samples and answers which cube texture suits a point. CubeMapImport
// fills the map through ReadSamples; a failure at any step destroys the partly filled map, whose
// destructor closes the textures made so far. CubeMapGetNearest lends a handle the map goes on
// owning, while CubeMapGetGlobal gives out a duplicate for the caller to close. The grey fallback
// is made on demand and lives as long as the map.
constexpr uint32_t CUBEMAP_MAGIC = 0x45425543;
constexpr uint32_t CUBEMAP_VERSION = 2;
constexpr uint32_t SAMPLE_HEADER_BYTES = 20;
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t MID_GREY = 0xFF808080;

struct Sample {
    MathVec3       position;
    HGrTextureCube texture;
    uint32_t       flags;
};

// The texture's rules: square power-of-two faces of at least 4 texels.
bool UsableFaces(const Coord2u& dims) { return dims.x == dims.y && dims.x >= 4 && MathIsPow2(dims.x); }

// The sample's cube texture, or a white one with the log line.
HGrTextureCube SampleTexture(const uint8_t* image, uint32_t bytes) {
    ImgCube   faces = nullptr;
    EGrFormat format;
    Coord2u   dims;
    uint32_t  levels;
    // dims is looked at only after a successful decode, which fills it. Faces of 256 x 256 pass;
    // 256 x 128 and 6 x 6 get the white cube.
    if (GrImageDecodeCube(bytes, image, &faces, &format, &dims, &levels) && UsableFaces(dims)) {
        const uint32_t size[2] = {dims.x, dims.y};
        HGrTextureCube texture = GrTextureCubeCreate(faces, format, size, levels, 0);
        GrImageFree((ImgBits)faces);
        return texture;
    }
    GrImageFree((ImgBits)faces);
    LogMsg(2, "Failed to load cubeMap sample cube texture data.");
    return GrTextureCubeCreateColor(&WHITE, 0);
}

}  // namespace

struct MapCubeMap {
    TArray<Sample> samples;
    HGrTextureCube fallback = nullptr;
    ~MapCubeMap() {
        for (uint32_t i = 0; i < samples.Count(); ++i)
            HandleCloseSafe(samples[i].texture);
        HandleCloseSafe(fallback);
    }
};

namespace {

bool ReadSamples(MapCubeMap* map, ByteReader* in) {
    uint16_t count;
    if (!MsChunkRead(MAP_STAGE_STRIP, in, 0, nullptr) || !in->Read(&count))
        return false;
    map->samples.Reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* head;
        const uint8_t* image;
        if (!in->Take(SAMPLE_HEADER_BYTES, &head))
            return false;
        uint32_t imageBytes;
        Sample   sample;
        // The 20 header bytes are the image size, three floats and the flags. Images of varying
        // length lie between headers, so a header can start at an odd address and is copied out.
        memcpy(&imageBytes, head, 4);
        memcpy(&sample.position, head + 4, 12);
        memcpy(&sample.flags, head + 16, 4);
        if (!in->Take(imageBytes, &image))
            return false;
        // A bad image still yields a sample, which keeps the later ones at their index;
        // CubeMapGetGlobal depends on sample 0 being the chunk's first.
        sample.texture = SampleTexture(image, imageBytes);
        map->samples.Add(sample);
    }
    return true;
}

}  // namespace

MapCubeMap* CubeMapCreate() { return new MapCubeMap(); }

MapCubeMap* CubeMapImport(uint32_t bytes, const void* data) {
    MapCubeMap* map = CubeMapCreate();
    ByteReader  in(data, bytes);
    if (!MsChunkReadHeader(&in, CUBEMAP_MAGIC, CUBEMAP_VERSION) || !ReadSamples(map, &in) ||
        !MsChunkRead(MAP_STAGE_STRIP, &in, MS_CHUNK_END_TAG, nullptr)) {
        CubeMapDestroy(map);
        return nullptr;
    }
    return map;
}

void CubeMapDestroy(MapCubeMap* cubeMap) { delete cubeMap; }

HGrTextureCube CubeMapGetNearest(MapCubeMap* cubeMap, const MathVec3& point) {
    ASSERT(cubeMap);
    const Sample* best = nullptr;
    float         bestDist = 0;
    for (uint32_t i = 0; i < cubeMap->samples.Count(); ++i) {
        const MathVec3& p = cubeMap->samples[i].position;
        // Squared distance ranks like the real one without a root: an offset of (3, 4, 0) counts
        // as 25 instead of 5.
        float           x = p.x - point.x, y = p.y - point.y, z = p.z - point.z, d = x * x + y * y + z * z;
        // The first sample is taken whatever its distance, so bestDist needs no large starting
        // value.
        if (!best || d < bestDist) {
            best = &cubeMap->samples[i];
            bestDist = d;
        }
    }
    if (best)
        return best->texture;
    if (!cubeMap->fallback)
        cubeMap->fallback = GrTextureCubeCreateColor(&MID_GREY, 0);
    return cubeMap->fallback;
}

HGrTextureCube CubeMapGetGlobal(MapCubeMap* cubeMap, uint32_t which) {
    // The count is tested before the flags because an empty set has no sample 0.
    if (!cubeMap || which != 1 || !cubeMap->samples.Count() || !(cubeMap->samples[0].flags & 1))
        return nullptr;
    return (HGrTextureCube)HandleDuplicate(cubeMap->samples[0].texture);
}
