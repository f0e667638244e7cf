// The world map view's revealed-area alpha (neighbourhoods, corner values,
// DXT3 alpha patches of the satellite picture), the chunk geometry and the
// chunk cache that streams the map chunks from the archive.
#include "sk/ui/game/map/GmMapViewInt.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "engine/gr/GrImage.h"
#include "engine/gr/grmodel/GrModel.h"
#include "sk/char/CharCli.h"
#include "sk/const/Const.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// --- Revealed blocks ---------------------------------------------------------------------------

GmMapBlockGrid GmMapGetBlockGrid() {
    const uint32_t*         dims = CharCliGetMapDims();
    const TArray<uint32_t>* bits = CharCliGetMapBits();
    if (!dims || !bits || !dims[0] || !dims[1])
        return {0, 0, nullptr, 0};
    return {dims[0], dims[1], bits->Ptr(), bits->Count()};
}

static bool IsRevealed(const GmMapBlockGrid& grid, int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= grid.width || y >= grid.height)
        return false;
    uint64_t bit = (uint64_t)x + (uint64_t)y * grid.width;
    return bit / 32 < grid.wordCount && (grid.words[bit / 32] >> (bit % 32) & 1);
}

uint32_t GmMapGetBlockNeighbourhood(const GmMapBlockGrid& grid, uint32_t x, uint32_t y) {
    uint32_t bits = 0;
    for (uint32_t r = 0; r < 3; ++r) {
        for (uint32_t c = 0; c < 3; ++c) {
            if (IsRevealed(grid, (int64_t)x - 1 + c, (int64_t)y - 1 + r))
                bits |= 1u << (3 * r + c);
        }
    }
    return bits;
}

uint32_t GmMapGetBlockNeighbourhood(uint32_t x, uint32_t y) {
    return GmMapGetBlockNeighbourhood(GmMapGetBlockGrid(), x, y);
}

void GmMapGetBlockCorners(uint32_t n, float corners[4]) {
    static const uint32_t CORNER_BITS[4][4] = {{0, 1, 3, 4}, {1, 2, 4, 5}, {3, 4, 6, 7}, {4, 5, 7, 8}};
    for (uint32_t k = 0; k < 4; ++k) {
        uint32_t count = 0;
        for (uint32_t bit : CORNER_BITS[k])
            count += n >> bit & 1;
        corners[k] = (float)count / 4.0f;
    }
}

void GmMapEncodeAlphaBlock(uint32_t n, uint8_t alpha[8]) {
    if (!(n & 0x1ff)) {
        memset(alpha, 0, 8);
        return;
    }
    static const float W[4] = {0.0f, 0.25f, 0.5f, 0.75f};
    float k[4];
    GmMapGetBlockCorners(n, k);
    for (uint32_t r = 0; r < 4; ++r) {
        float left = k[0] * (1 - W[r]) + k[2] * W[r], right = k[1] * (1 - W[r]) + k[3] * W[r];
        uint32_t nibbles[4];
        for (uint32_t c = 0; c < 4; ++c)
            nibbles[c] = (uint32_t)std::floor(15.0f * (left + (right - left) * W[c]));
        alpha[2 * r]     = (uint8_t)(nibbles[0] | nibbles[1] << 4);
        alpha[2 * r + 1] = (uint8_t)(nibbles[2] | nibbles[3] << 4);
    }
}

void GmMapEncodeSatellitePatch(const GmMapBlockGrid& grid, uint32_t blockX, uint32_t blockY, uint32_t blocksX,
                               uint32_t blocksY, uint8_t* out) {
    for (uint32_t j = 0; j < blocksY; ++j) {
        for (uint32_t i = 0; i < blocksX; ++i) {
            uint8_t* block = out + 16 * ((size_t)j * blocksX + i);
            GmMapEncodeAlphaBlock(GmMapGetBlockNeighbourhood(grid, blockX + i, blockY + j), block);
            memset(block + 8, 0, 8);
        }
    }
}

static uint32_t PowerOfTwoAtLeast(uint32_t n) {
    uint32_t p = DXT_BLOCK_SIZE;
    while (p < n && p < 0x80000000u)
        p <<= 1;
    return p;
}

std::vector<GmMapSatellitePatch> GmMapGetSatellitePatches(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                                                          uint32_t tilesX, uint32_t tilesY, uint32_t tileSize) {
    std::vector<GmMapSatellitePatch> patches;
    x0 -= x0 % DXT_BLOCK_SIZE;
    y0 -= y0 % DXT_BLOCK_SIZE;
    if (!tileSize || x0 >= x1 || y0 >= y1)
        return patches;
    uint32_t lastX = std::min(tilesX, (x1 - 1) / tileSize + 1), lastY = std::min(tilesY, (y1 - 1) / tileSize + 1);
    for (uint32_t ty = y0 / tileSize; ty < lastY; ++ty) {
        for (uint32_t tx = x0 / tileSize; tx < lastX; ++tx) {
            uint32_t ox = std::max(x0, tx * tileSize), oy = std::max(y0, ty * tileSize);
            uint32_t ex = std::min(x1, (tx + 1) * tileSize), ey = std::min(y1, (ty + 1) * tileSize);
            ASSERT(ox % DXT_BLOCK_SIZE == 0 && oy % DXT_BLOCK_SIZE == 0);
            GmMapSatellitePatch p{};
            p.tileX = tx;
            p.tileY = ty;
            p.size[0] = std::min(PowerOfTwoAtLeast(ex - ox), tileSize);
            p.size[1] = std::min(PowerOfTwoAtLeast(ey - oy), tileSize);
            // A rounded-up patch stays inside its tile: it rewrites the
            // same alphas on the tile's own texels rather than past its edge.
            p.offsetX = std::min(ox - tx * tileSize, tileSize - p.size[0]);
            p.offsetY = std::min(oy - ty * tileSize, tileSize - p.size[1]);
            p.x = tx * tileSize + p.offsetX;
            p.y = ty * tileSize + p.offsetY;
            patches.push_back(p);
        }
    }
    return patches;
}

// --- Chunk geometry ----------------------------------------------------------------------------

void GmMapViewFillChunkGeometry(const GmMapBlockGrid& grid, uint32_t cx, uint32_t cy, GmMapChunkVertex* vertices,
                                uint16_t* indices) {
    const float step = 1.0f / GM_MAP_CHUNK_BLOCKS;
    for (uint32_t i = 0; i < GM_MAP_CHUNK_BLOCKS; ++i) {
        for (uint32_t j = 0; j < GM_MAP_CHUNK_BLOCKS; ++j) {
            uint32_t bx = GM_MAP_CHUNK_BLOCKS * cx + j, by = GM_MAP_CHUNK_BLOCKS * cy + i;
            float    corners[4];
            GmMapGetBlockCorners(GmMapGetBlockNeighbourhood(grid, bx, by), corners);
            uint32_t          quad = i * GM_MAP_CHUNK_BLOCKS + j;
            GmMapChunkVertex* v = vertices + 4 * quad;
            for (uint32_t k = 0; k < 4; ++k) {
                uint32_t dx = k & 1, dy = k >> 1;
                v[k].x = (float)((bx + dx) * GM_MAP_BLOCK_SIZE);
                v[k].y = -(float)((by + dy) * GM_MAP_BLOCK_SIZE);
                v[k].z = 0;
                v[k].u = (j + dx) * step;
                v[k].v = (i + dy) * step;
                v[k].ramp[0] = v[k].ramp[1] = corners[k];
            }
            static const uint16_t ORDER[6] = {0, 3, 2, 0, 1, 3};
            for (uint32_t k = 0; k < 6; ++k)
                indices[6 * quad + k] = (uint16_t)(4 * quad + ORDER[k]);
        }
    }
}

static HGrGeoset BuildChunkGeoset(uint32_t cx, uint32_t cy) {
    std::vector<GmMapChunkVertex> vertices(GM_MAP_CHUNK_VERTICES);
    std::vector<uint16_t>         indices(GM_MAP_CHUNK_INDICES);
    GmMapViewFillChunkGeometry(GmMapGetBlockGrid(), cx, cy, vertices.data(), indices.data());
    return GrGeosetCreate(GM_MAP_CHUNK_VERTICES, 769, vertices.data(), GM_MAP_CHUNK_INDICES, indices.data(), 0);
}

// --- Chunk files -------------------------------------------------------------------------------

namespace {

constexpr uint32_t ART_REVEAL_RAMP = 52024;
constexpr uint32_t RAMP_FLAGS = 16, CHUNK_TEXTURE_FLAGS = 33;
constexpr uint32_t CHUNK_RENDER_FLAGS = 992;

void* ArchiveOpen(uint32_t world, uint32_t x, uint32_t y) {
    const uint32_t* fileId = ConstWorldMapGetChunkFile(world, x, y);
    if (!fileId || !*fileId)
        return nullptr;
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(*fileId, 0, path);
    uint32_t error = 0;
    return FileOpen(path, FILE_OPEN_READ, &error);
}
bool        ArchiveIsReady(void* file) { return FileIsReady((HFile)file); }
const void* ArchiveLock(void* file, uint32_t* bytes) { return FileLock((HFile)file, bytes); }
void        ArchiveUnlock(void* file, const void* data) { FileUnlock((HFile)file, data); }
void        ArchiveClose(void* file) { HandleClose((HFile)file); }
uint32_t    DeviceValidate(HGrMaterial material) { return GrDeviceValidateMaterial(nullptr, material); }

const GmMapViewIo s_archiveIo = {ArchiveOpen, ArchiveIsReady, ArchiveLock, ArchiveUnlock, ArchiveClose,
                                 DeviceValidate};
const GmMapViewIo* s_io = &s_archiveIo;

void SetIdentityTransform(HGrModel model) {
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

// The chunk's two-stage material: its picture, then the reveal ramp
// looked up by the corner values.
HGrMaterial ChunkMaterial(HGrTexture texture, HGrTexture ramp) {
    const uint32_t bufferOps[] = {7}, stageCounts[] = {2};
    const uint32_t args[] = {9, 0x202}, colorOps[] = {0, 0}, alphaOps[] = {16, 13}, flags[] = {384, 384};
    const int32_t  arrays[] = {0, 1}, transforms[] = {-1, -1};
    HGrTexture     textures[] = {texture, ramp};
    return GrMaterialCreatePasses(1, bufferOps, stageCounts, 2, args, textures, colorOps, alphaOps, flags, arrays,
                                  transforms, CHUNK_RENDER_FLAGS, 0);
}

}  // namespace

void GmMapViewSetIoForTest(const GmMapViewIo* io) { s_io = io ? io : &s_archiveIo; }

// --- The cache ---------------------------------------------------------------------------------

CGmMapChunkCache::CGmMapChunkCache(uint32_t world) : m_world(world) {
    wchar_t path[FILE_ID_MAX_PATH];
    UiArtPath(ART_REVEAL_RAMP, path);
    m_ramp = GrTextureLoad(path, RAMP_FLAGS);
}

CGmMapChunkCache::~CGmMapChunkCache() {
    for (auto& entry : m_entries)
        Release(entry.second.get());
    HandleCloseSafe(m_ramp);
}

GmMapChunk* CGmMapChunkCache::Find(uint32_t x, uint32_t y) {
    auto it = m_entries.find(Key(x, y));
    return it == m_entries.end() ? nullptr : it->second.get();
}

GmMapChunk* CGmMapChunkCache::Add(uint32_t x, uint32_t y, double clock) {
    ASSERT(!Find(x, y));
    std::unique_ptr<GmMapChunk> chunk(new GmMapChunk);
    chunk->x       = x;
    chunk->y       = y;
    chunk->lastUse = clock;
    chunk->file    = s_io->open(m_world, x, y);
    if (chunk->file) {
        chunk->pending = true;
        m_pending.push_back(chunk.get());
    }
    GmMapChunk* added = chunk.get();
    m_entries[Key(x, y)] = std::move(chunk);
    return added;
}

bool CGmMapChunkCache::LoadChunk(GmMapChunk* chunk, bool wait) {
    ASSERT(!chunk->model);
    ASSERT(chunk->file);
    if (m_materialFlags == GM_MAP_MATERIAL_REFUSED)
        return false;
    if (!wait && !s_io->isReady(chunk->file))
        return false;

    uint32_t    bytes = 0;
    const void* data  = s_io->lock(chunk->file, &bytes);
    ImgBits     bits  = nullptr;
    EGrFormat   format = GR_FORMATS;
    Coord2u     dims{};
    uint32_t    levels  = 0;
    bool        decoded = GrImageDecode(bytes, data, &bits, nullptr, &format, &dims, &levels) != 0;
    if (decoded && (dims.x != GM_MAP_CHUNK_SIZE || dims.y != GM_MAP_CHUNK_SIZE)) {
        LogMsg(2, "World map %u: chunk (%u, %u) is %u x %u texels, not %u: shown as missing", m_world, chunk->x,
               chunk->y, dims.x, dims.y, GM_MAP_CHUNK_SIZE);
        GrImageFree(bits);
        decoded = false;
    } else if (!decoded) {
        LogMsg(2, "World map %u: chunk (%u, %u) does not decode: shown as missing", m_world, chunk->x, chunk->y);
    }
    if (decoded) {
        const uint32_t size[2] = {dims.x, dims.y};
        HGrTexture     texture = GrTextureCreate(bits, format, size, levels, CHUNK_TEXTURE_FLAGS);
        HGrMaterial    material = texture ? ChunkMaterial(texture, m_ramp) : nullptr;
        HandleCloseSafe(texture);
        if (material && m_materialFlags == GM_MAP_MATERIAL_UNCHECKED) {
            m_materialFlags = s_io->validateMaterial(material) ? GM_MAP_MATERIAL_VALID : GM_MAP_MATERIAL_REFUSED;
            if (m_materialFlags == GM_MAP_MATERIAL_REFUSED)
                LogMsg(1, "World map %u: the device cannot draw the chunk material: no map chunks", m_world);
        }
        if (material && m_materialFlags == GM_MAP_MATERIAL_VALID) {
            HGrGeoset geoset = BuildChunkGeoset(chunk->x, chunk->y);
            if (geoset) {
                chunk->model = GrModelCreate(1, &geoset, &material);
                HandleClose(geoset);
            }
            if (chunk->model) {
                SetIdentityTransform(chunk->model);
                chunk->material = material;
                material        = nullptr;
            }
        }
        HandleCloseSafe(material);
    }
    s_io->unlock(chunk->file, data);
    // The picture now lives in the texture (or is missing): the file has
    // done its part either way.
    s_io->close(chunk->file);
    chunk->file = nullptr;
    return true;
}

void CGmMapChunkCache::Unlist(std::vector<GmMapChunk*>* list, GmMapChunk* chunk) {
    list->erase(std::remove(list->begin(), list->end(), chunk), list->end());
}

void CGmMapChunkCache::Unpend(GmMapChunk* chunk) {
    if (chunk->pending)
        Unlist(&m_pending, chunk);
    chunk->pending = false;
}

void CGmMapChunkCache::Update(float dt) {
    for (size_t k = 0; k < m_pending.size(); ++k) {
        GmMapChunk* chunk = m_pending[k];
        if (LoadChunk(chunk, false)) {
            m_pending.erase(m_pending.begin() + (ptrdiff_t)k);
            chunk->pending = false;
            if (chunk->model) {
                chunk->fading = true;
                m_fading.push_back(chunk);
            }
            break;
        }
    }
    for (size_t k = 0; k < m_fading.size();) {
        GmMapChunk* chunk = m_fading[k];
        chunk->fade -= dt;
        if (chunk->fade <= 0) {
            chunk->fade   = 0;
            chunk->fading = false;
            m_fading.erase(m_fading.begin() + (ptrdiff_t)k);
        } else {
            ++k;
        }
    }
}

void CGmMapChunkCache::Release(GmMapChunk* chunk) {
    if (chunk->file)
        s_io->close(chunk->file);
    HandleCloseSafe(chunk->model);
    HandleCloseSafe(chunk->material);
    chunk->file     = nullptr;
    chunk->model    = nullptr;
    chunk->material = nullptr;
}

void CGmMapChunkCache::Purge(double clock) {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        GmMapChunk* chunk = it->second.get();
        if (clock - chunk->lastUse >= GM_MAP_CHUNK_KEEP) {
            if (chunk->pending)
                Unlist(&m_pending, chunk);
            if (chunk->fading)
                Unlist(&m_fading, chunk);
            Release(chunk);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

void CGmMapChunkCache::RebuildGeometry(GmMapChunk* chunk) {
    if (!chunk->model)
        return;
    HGrGeoset geoset = BuildChunkGeoset(chunk->x, chunk->y);
    if (!geoset)
        return;
    GrModelSetGeosets(chunk->model, 1, &geoset);
    HandleClose(geoset);
}
