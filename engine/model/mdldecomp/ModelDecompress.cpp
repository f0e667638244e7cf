// A stored model file expanded chunk by chunk into the run-time model
// container and the collision container; a chunk that fails is reported and
// left out, and the others go on.
#include "engine/model/mdldecomp/ModelDecomp.h"
#include "engine/model/mdldecomp/ModelCodec.h"
#include "engine/model/Model.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelLoad.h"
#include "base/rtl/Array.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/services/Riff.h"

#include <cstring>

namespace {

// Takes the numbered chunks of the stored file one after another and writes those that pass their
// checks to the model container or the collision container. ModelDecompressFile runs the sequence;
// Decompressor carries the handles and the ok flag, which Failed clears and nothing sets again, so
// one bad chunk makes the result false while later ones are still handled. The skeleton step has
// to precede the partial names, the signature and the cylinders, because it fills the values they
// are written from.
enum : uint32_t {
    STORED_GEOMETRY       = 3000,
    STORED_SKELETON       = 3001,
    STORED_PATHS          = 3002,
    STORED_TEXTURES       = 3003,
    STORED_SOUNDS         = 3004,
    STORED_PARTIALS       = 3005,
    STORED_CARRIED        = 3006,
    STORED_PLANES         = 3007,
    STORED_MATERIALS      = 3008,
    STORED_SKELETON_NAMES = 3009,
};

void WriteChunk(HRiff riff, uint32_t id, const void* data, size_t bytes) {
    // Empty data creates no chunk at all, so callers can pass an empty result without testing it.
    if (!bytes)
        return;
    TArray<uint8_t>* buffer = RiffChunkBeginWrite(riff, id);
    buffer->Append(static_cast<const uint8_t*>(data), static_cast<uint32_t>(bytes));
    RiffChunkEndWrite(riff, id);
}

struct Decompressor {
    std::wstring name;
    HRiff        in, model, collision;
    bool         ok = true;

    void Failed(const ModelLockedChunk& chunk, uint32_t flags) {
        LogMsg(2, "Model Decomp failed on '%S' chunk %u size %u flags %x", ModelFileIdText(name.c_str()).c_str(),
               chunk.id, chunk.bytes, flags);
        LogMsg(2, "checksum %x", ModelDecompChecksum(chunk.data, chunk.bytes));
        ok = false;
    }
    // A versioned chunk: the bytes after the version word (or all of them).
    void Versioned(uint32_t stored, uint32_t runtime, uint32_t version, bool keepVersion) {
        ModelLockedChunk c(in, stored);
        if (!c.bytes)
            return;
        uint32_t word;
        // A chunk too short to hold the version word fails in the same way as one with the wrong
        // version.
        if (!ByteReader(c.data, c.bytes).Read(&word) || word != version)
            return Failed(c, 0);
        // With keepVersion false, a chunk holding just its version word leaves 0 bytes, so nothing
        // is written and no failure is reported.
        const size_t skip = keepVersion ? 0 : 4;
        WriteChunk(model, runtime, static_cast<const uint8_t*>(c.data) + skip, c.bytes - skip);
    }
};

}  // namespace

bool ModelDecompressFile(const wchar_t* name, HRiff in, HRiff model, HRiff collision) {
    Decompressor d{name ? name : L"", in, model, collision};
    uint32_t     geometryFlags = 0, skeletonFlags = 0;
    {
        ModelLockedChunk     c(in, STORED_GEOMETRY);
        std::vector<uint8_t> out;
        if (c.bytes) {
            if (ModelDecompressGeometry(c.data, c.bytes, &out, &geometryFlags))
                WriteChunk(model, MODEL_CHUNK_GEOMETRY, out.data(), out.size());
            else
                d.Failed(c, geometryFlags);
        }
    }
    d.Versioned(STORED_TEXTURES, MODEL_CHUNK_TEXTURE_PATHS, 1, false);
    d.Versioned(STORED_SOUNDS, MODEL_CHUNK_SOUND_FILES, 1, false);
    d.Versioned(STORED_MATERIALS, MODEL_CHUNK_MATERIAL_FILES, 1, false);
    d.Versioned(STORED_SKELETON_NAMES, MODEL_CHUNK_SKELETON_NAMES, 1, false);
    d.Versioned(STORED_CARRIED, MODEL_CHUNK_CARRIED, 1, true);
    std::vector<uint8_t>      cylinders;
    uint32_t                  cylinderCount = 0;
    std::vector<std::wstring> partials;
    {
        ModelLockedChunk     c(in, STORED_SKELETON);
        std::vector<uint8_t> out;
        if (c.bytes) {
            // The cylinders and partial names are filled only when the skeleton succeeds, so after
            // a failure the steps that depend on them write nothing.
            if (ModelDecompressSkeleton(ModelFileIdText(d.name.c_str()), c.data, c.bytes, &out, &skeletonFlags,
                                        &cylinders, &cylinderCount, in, ExtractArchiveFileId(d.name.c_str(), nullptr),
                                        &partials))
                WriteChunk(model, MODEL_CHUNK_SKELETON, out.data(), out.size());
            else
                d.Failed(c, skeletonFlags);
        }
    }
    if (!partials.empty()) {
        std::vector<uint8_t> chunk(4);
        const uint32_t       count = static_cast<uint32_t>(partials.size());
        memcpy(chunk.data(), &count, 4);
        for (const std::wstring& partial : partials)
            for (size_t k = 0; k <= partial.size(); ++k) {
                // Names are stored one after another as 16-bit units, low byte first, each ended
                // by a zero unit that the k == size() pass adds. The name "ab" becomes 61 00 62 00
                // 00 00.
                const uint16_t unit = static_cast<uint16_t>(k < partial.size() ? partial[k] : 0);
                chunk.push_back(static_cast<uint8_t>(unit));
                chunk.push_back(static_cast<uint8_t>(unit >> 8));
            }
        WriteChunk(model, MODEL_CHUNK_PARTIAL_SKELS, chunk.data(), chunk.size());
    }
    // Written for every file, even when geometry or skeleton is absent or has failed; flags that
    // were never filled in stay 0.
    const uint32_t signature[3] = {1, geometryFlags, skeletonFlags};
    WriteChunk(collision, MODEL_CHUNK_COLLISION_SIG, signature, sizeof(signature));
    {
        ModelLockedChunk c(in, STORED_PATHS);
        if (c.bytes >= 8) {
            ByteReader     r(c.data, c.bytes);
            const uint32_t version = r.Get<uint32_t>(), count = r.Get<uint32_t>();
            // The count must fit in the chunk, but bytes after the array are allowed and cut off:
            // a count of 3 writes 8 + 48 = 56 bytes.
            if (version != 2 || !r.FitsArray(count, 16))
                d.Failed(c, 0);
            else
                WriteChunk(collision, MODEL_CHUNK_COLLISION_PATHS, c.data, static_cast<size_t>(8 + 16ull * count));
        }
    }
    if (cylinderCount) {
        std::vector<uint8_t> chunk(8);
        const uint32_t       head[2] = {1, cylinderCount};
        memcpy(chunk.data(), head, 8);
        chunk.insert(chunk.end(), cylinders.begin(), cylinders.end());
        WriteChunk(collision, MODEL_CHUNK_CYLINDERS, chunk.data(), chunk.size());
    }
    {
        ModelLockedChunk c(in, STORED_PLANES);
        if (c.bytes > 4) {
            // {u32 1, u32 n, n x {u32, u32 m, m x 16 bytes}}, filling the chunk.
            ByteReader     r(c.data, c.bytes);
            const uint32_t version = r.Get<uint32_t>(), count = r.Get<uint32_t>();
            // Ok() covers a chunk of 5 to 7 bytes, which cannot supply both words. A count of zero
            // is a failure here.
            bool           fits = version == 1 && r.Ok() && count;
            for (uint32_t k = 0; fits && k < count; ++k) {
                uint32_t head[2];
                // The product is formed in 64 bits; in 32 bits an m of 0x10000000 would wrap to 0
                // and the record would seem to fit.
                fits = r.Read(&head) && r.Skip(16ull * head[1]);
            }
            if (!fits || !r.AtEnd())
                d.Failed(c, 0);
            else
                WriteChunk(collision, MODEL_CHUNK_COLLISION_PLANES, c.data, c.bytes);
        }
    }
    return d.ok;
}
