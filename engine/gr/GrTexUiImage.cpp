// Interface images kept in model files (portraits and icons).
//
// From a file id: streams 1 (main) and 12 (second) of the archive, loaded as
// textures once the models module has made them available. From a real path:
// chunk 4003 of the file's chunk container, whose 16-byte header (version 1,
// a word not used, image count 1, image offset from the chunk start) is
// followed by image file data up to the chunk's end. An image that cannot be
// decoded or is no texture (a side below 4 or not a power of two) gives the
// models' default picture.
#include "engine/gr/GrImage.h"
#include "engine/gr/GrInt.h"

#include "base/rtl/File.h"
#include "base/services/Riff.h"

#include <cstring>

namespace {

constexpr uint32_t UI_IMAGE_CHUNK = 4003;
constexpr uint32_t UI_IMAGE_HEADER_BYTES = 16;
constexpr uint32_t UI_IMAGE_MAIN_STREAM = 1;
constexpr uint32_t UI_IMAGE_SECOND_STREAM = 12;
constexpr uint32_t UI_IMAGE_DEFAULT_FLAGS = 64;

uint32_t ReadU32(const uint8_t* p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

HGrTexture LoadStream(uint32_t fileId, uint32_t stream, uint32_t flags) {
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(fileId, stream, path);
    return FileExistsPath(nullptr, path) ? GrTextureLoad(path, flags) : nullptr;
}

// The texture of the image inside a chunk, or the default picture.
HGrTexture TextureOfChunk(const uint8_t* chunk, uint32_t bytes, uint32_t flags) {
    if (bytes < UI_IMAGE_HEADER_BYTES || ReadU32(chunk) != 1 || ReadU32(chunk + 8) != 1)
        return nullptr;
    uint32_t offset = ReadU32(chunk + 12);
    if (offset < UI_IMAGE_HEADER_BYTES || offset > bytes)
        return nullptr;
    ImgBits   bits = nullptr;
    EGrFormat format = GR_FORMATS;
    Coord2u   dims = {0, 0};
    uint32_t  levels = 0;
    if (GrImageDecode(bytes - offset, chunk + offset, &bits, nullptr, &format, &dims, &levels) &&
        !CIGrTexture2dData::CheckDimsError(dims)) {
        const uint32_t size[2] = {dims.x, dims.y};
        return GrTextureCreate(bits, format, size, levels, flags | GR_TEXTURE_TRANSFER_OWNERSHIP);
    }
    GrImageFree(bits);
    return ModelCreateDefaultTexture(UI_IMAGE_DEFAULT_FLAGS);
}

HGrTexture LoadFromContainer(const wchar_t* path, uint32_t flags) {
    uint32_t error = 0;
    HFile file = FileOpen(path, FILE_OPEN_READ, &error);
    if (!file)
        return nullptr;
    uint32_t    bytes = 0;
    const void* data = FileLock(file, &bytes);
    HGrTexture  texture = nullptr;
    uint8_t     type = RiffGetType(bytes, data);
    if (type == 2 || type == 5) {
        if (HRiff riff = RiffCreateFromData(RIFF_CREATE_IN_PLACE | RIFF_CREATE_WRITE, bytes, data)) {
            uint32_t    chunkBytes = 0;
            const void* chunk = RiffChunkLock(riff, UI_IMAGE_CHUNK, &chunkBytes);
            if (chunk) {
                texture = TextureOfChunk((const uint8_t*)chunk, chunkBytes, flags);
                RiffChunkUnlock(riff, UI_IMAGE_CHUNK);
            }
            HandleClose(riff);
        }
    }
    FileUnlock(file, data);
    HandleClose(file);
    return texture;
}

}  // namespace

void GrTextureLoadUiImages(const wchar_t* path, HGrTexture* mainOut, uint32_t mainFlags, HGrTexture* secondOut,
                           uint32_t secondFlags) {
    if (mainOut)
        *mainOut = nullptr;
    if (secondOut)
        *secondOut = nullptr;
    uint32_t fileId = ExtractArchiveFileId(path, nullptr);
    if (fileId) {
        if (!FileExists(nullptr, fileId, UI_IMAGE_MAIN_STREAM) && !IMdlDecompUnpackUiImpostor(fileId))
            return;
        if (mainOut)
            *mainOut = LoadStream(fileId, UI_IMAGE_MAIN_STREAM, mainFlags);
        if (secondOut)
            *secondOut = LoadStream(fileId, UI_IMAGE_SECOND_STREAM, secondFlags);
        return;
    }
    if (mainOut)
        *mainOut = LoadFromContainer(path, mainFlags);
}
