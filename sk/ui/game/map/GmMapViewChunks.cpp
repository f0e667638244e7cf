// The world map view's chunk cache: the map chunks streamed from the
// archive and turned into models.
#include "sk/ui/game/map/GmMapViewInt.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "engine/gr/GrImage.h"
#include "engine/gr/grmodel/GrModel.h"
#include "sk/const/Const.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <algorithm>

// Keeps map chunks by position, each going from an opened file to a textured model whose geometry
// carries the revealed-block corner values. Add opens the file and queues the entry, Update
// finishes at most one queued entry per call and then runs the fades, and Purge drops entries left
// unused. The map of entries owns the chunks, while the pending and fading lists hold plain
// pointers into it, so an entry must leave both lists before it is erased. File access and the
// material check go through a replaceable table of functions. Geometry is a snapshot of the
// revealed blocks, so a loaded chunk needs RebuildGeometry once those bits change.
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

// A position without a file id, or with id 0, gives null, which Add stores as a chunk without a
// picture. The error code from FileOpen is not passed on.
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

// The entries are positional and must follow the member order of GmMapViewIo.
const GmMapViewIo s_archiveIo = {ArchiveOpen, ArchiveIsReady, ArchiveLock, ArchiveUnlock, ArchiveClose,
                                 DeviceValidate};
const GmMapViewIo* s_io = &s_archiveIo;

// The push and pop leave the caller's world transform as it was.
void SetIdentityTransform(HGrModel model) {
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

// The chunk's two-stage material: its picture, then the reveal ramp
// looked up by the corner values.
HGrMaterial ChunkMaterial(HGrTexture texture, HGrTexture ramp) {
    // One pass of two stages: the one-element arrays are per pass, the two-element arrays per
    // stage, with the picture first and the ramp second.
    const uint32_t bufferOps[] = {7}, stageCounts[] = {2};
    const uint32_t args[] = {9, 0x202}, colorOps[] = {0, 0}, alphaOps[] = {16, 13}, flags[] = {384, 384};
    const int32_t  arrays[] = {0, 1}, transforms[] = {-1, -1};
    HGrTexture     textures[] = {texture, ramp};
    return GrMaterialCreatePasses(1, bufferOps, stageCounts, 2, args, textures, colorOps, alphaOps, flags, arrays,
                                  transforms, CHUNK_RENDER_FLAGS, 0);
}

}  // namespace

// Only the pointer is kept, so the table must outlive its use. Swap it while no chunk has a file
// open, because files are closed through whichever table is current.
void GmMapViewSetIoForTest(const GmMapViewIo* io) { s_io = io ? io : &s_archiveIo; }

// --- The cache ---------------------------------------------------------------------------------

CGmMapChunkCache::CGmMapChunkCache(uint32_t world) : m_world(world) {
    // The ramp is loaded once here and shared by the materials of all chunks in this cache.
    wchar_t path[FILE_ID_MAX_PATH];
    UiArtPath(ART_REVEAL_RAMP, path);
    m_ramp = GrTextureLoad(path, RAMP_FLAGS);
}

CGmMapChunkCache::~CGmMapChunkCache() {
    // GmMapChunk has no destructor of its own, so its file and handles must be closed here before
    // the map frees the entries.
    for (auto& entry : m_entries)
        Release(entry.second.get());
    HandleCloseSafe(m_ramp);
}

// A look-up does not renew lastUse; a caller that wants the chunk kept must set it, or Purge will
// drop it.
GmMapChunk* CGmMapChunkCache::Find(uint32_t x, uint32_t y) {
    auto it = m_entries.find(Key(x, y));
    return it == m_entries.end() ? nullptr : it->second.get();
}

GmMapChunk* CGmMapChunkCache::Add(uint32_t x, uint32_t y, double clock) {
    // Storing over an existing key would free the old chunk while the lists could still point to
    // it.
    ASSERT(!Find(x, y));
    std::unique_ptr<GmMapChunk> chunk(new GmMapChunk);
    chunk->x       = x;
    chunk->y       = y;
    chunk->lastUse = clock;
    // An entry is stored even without a file, so a missing chunk is found by Find and not opened
    // again until it is purged.
    chunk->file    = s_io->open(m_world, x, y);
    if (chunk->file) {
        chunk->pending = true;
        m_pending.push_back(chunk.get());
    }
    // Taken before the move empties chunk. The address stays valid as the map grows, because
    // rehashing does not move the chunk itself.
    GmMapChunk* added = chunk.get();
    m_entries[Key(x, y)] = std::move(chunk);
    return added;
}

// Leaves the pending flag and list alone: Update removes the entry itself, and other callers
// follow up with Unpend.
bool CGmMapChunkCache::LoadChunk(GmMapChunk* chunk, bool wait) {
    ASSERT(!chunk->model);
    ASSERT(chunk->file);
    // After a refusal the file stays open and the entry stays pending until Purge or the
    // destructor releases it.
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
    // The quads and their uv assume a picture of exactly the chunk size, so another size is
    // treated like a failed decode.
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
        // The device is asked once per cache, with the first material made; its verdict then holds
        // for all later chunks.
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
                // The chunk takes over the material. Clearing the local keeps the close below from
                // taking it away again; without a model that close disposes of it.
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
    // True even without a model, so a broken chunk leaves the queue instead of being tried again.
    return true;
}

// Keeps the order of the remaining entries and does nothing if the chunk is not listed.
void CGmMapChunkCache::Unlist(std::vector<GmMapChunk*>* list, GmMapChunk* chunk) {
    list->erase(std::remove(list->begin(), list->end(), chunk), list->end());
}

// Needed after a direct LoadChunk: an entry left in the queue would reach LoadChunk again from
// Update and fail its asserts.
void CGmMapChunkCache::Unpend(GmMapChunk* chunk) {
    if (chunk->pending)
        Unlist(&m_pending, chunk);
    chunk->pending = false;
}

// Entries are tried in the order they were added, and those still being read are passed over.
// Stopping after one finished entry limits the decoding work per call, and also means the loop
// does not go on with an index shifted by the erase.
void CGmMapChunkCache::Update(float dt) {
    for (size_t k = 0; k < m_pending.size(); ++k) {
        GmMapChunk* chunk = m_pending[k];
        if (LoadChunk(chunk, false)) {
            m_pending.erase(m_pending.begin() + (ptrdiff_t)k);
            chunk->pending = false;
            // A chunk without a model has nothing to fade in.
            if (chunk->model) {
                chunk->fading = true;
                m_fading.push_back(chunk);
            }
            break;
        }
    }
    for (size_t k = 0; k < m_fading.size();) {
        GmMapChunk* chunk = m_fading[k];
        // fade is the time left: with dt 0.1 it runs 0.25, 0.15, 0.05 and then 0. A chunk loaded
        // in this call already loses its first dt here.
        chunk->fade -= dt;
        if (chunk->fade <= 0) {
            chunk->fade   = 0;
            chunk->fading = false;
            // k stays put, as the next entry has moved into this slot.
            m_fading.erase(m_fading.begin() + (ptrdiff_t)k);
        } else {
            ++k;
        }
    }
}

// Does not touch the lists or the map; Purge does that around it. The fields are cleared so that
// no closed handle stays behind in the entry.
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
        // The limit is inclusive: an entry last used at 15.0 goes at clock 25.0.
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
    // Nothing is lost by skipping: a chunk that loads later builds its geometry from the bits of
    // that moment.
    if (!chunk->model)
        return;
    HGrGeoset geoset = BuildChunkGeoset(chunk->x, chunk->y);
    // On failure the model keeps its previous geometry.
    if (!geoset)
        return;
    GrModelSetGeosets(chunk->model, 1, &geoset);
    HandleClose(geoset);
}
