// Rebloating: a stored model file expanded into the run-time model file
// (stream 2) and the collision file (stream 11), and for a file with an
// interface picture its picture streams (1 and 12), in a second call when
// the caller keeps a state between the two.
#include "engine/model/mdldecomp/ModelDecomp.h"
#include "engine/model/Model.h"
#include "engine/model/ModelFile.h"
#include "engine/model/ModelLoad.h"
#include "base/rtl/Array.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"

namespace {

// Turns one stored model file into separate output streams, with RebloatState carrying the open
// container and the result between steps. ModelRebloat writes the run-time and collision streams
// first. For a file with a picture it then either writes the pictures at once or, if the caller
// passed incremental, parks the state there and leaves them to a second call. Finish closes the
// container and frees the state, so a parked state lasts until that second call is made.
struct RebloatState {
    uint32_t fileId = 0;
    HRiff    in     = nullptr;
    bool     failed = false;
};

void WriteStream(uint32_t fileId, uint32_t stream, const void* data, uint32_t bytes) {
    uint32_t error = 0;
    HFile    file  = FileOpenStream(nullptr, fileId, stream, FILE_OPEN_WRITE, &error);
    if (!file)
        return;
    FileWrite(file, data, bytes);
    HandleClose(file);
}

void WritePictures(RebloatState* s) {
    for (const auto& pair : {std::make_pair(MODEL_CHUNK_UI_PICTURE, MODEL_STREAM_PICTURE),
                             std::make_pair(MODEL_CHUNK_UI_SECOND, MODEL_STREAM_SECOND)}) {
        ModelLockedChunk c(s->in, pair.first);
        if (c.bytes)
            WriteStream(s->fileId, pair.second, c.data, c.bytes);
    }
}

uint32_t Finish(RebloatState* s) {
    const bool failed = s->failed;
    HandleCloseSafe(s->in);
    delete s;
    return failed ? 0 : 1;
}

}  // namespace

uint32_t ModelRebloat(uint32_t fileId, uint32_t bytes, const void* data, void** incremental) {
    if (incremental && *incremental) {
        // The second call works from the parked state alone and ignores the other arguments.
        // Clearing the pointer first keeps the caller from holding a state that Finish deletes.
        RebloatState* s = static_cast<RebloatState*>(*incremental);
        *incremental    = nullptr;
        WritePictures(s);
        return Finish(s);
    }
    const uint8_t type = RiffGetType(bytes, data);
    // Other container types are not models: nothing is written and the call counts as a success.
    if (type != MODEL_RIFF_TYPE && type != MODEL_RIFF_TYPE_WITH_PIC)
        return 1;
    wchar_t name[FILE_ID_MAX_PATH + 1] = {};
    EmbedArchiveFileId(fileId, 0, name);
    LogMsg(2, "Model: rebloating '%S'", ModelFileIdText(name).c_str());
    RebloatState* s = new RebloatState;
    s->fileId       = fileId;
    s->in           = RiffCreateFromData(RIFF_CREATE_IN_PLACE, bytes, data);
    if (!s->in)
        return Finish(s);
    HRiff model = RiffCreate(type), collision = RiffCreate(MODEL_RIFF_TYPE);
    s->failed = !ModelDecompressFile(name, s->in, model, collision);
    // Both streams are written even after a failed decompression, holding the chunks that did
    // succeed; the failure shows only in the return value.
    for (const auto& out :
         {std::make_pair(model, MODEL_STREAM_RUNTIME), std::make_pair(collision, MODEL_STREAM_COLLISION)}) {
        TArray<uint8_t> serialised;
        RiffSerialize(out.first, &serialised);
        WriteStream(fileId, out.second, serialised.Ptr(), serialised.Count());
        HandleClose(out.first);
    }
    if (type == MODEL_RIFF_TYPE_WITH_PIC && incremental) {
        *incremental = s;
        return s->failed ? 0 : 1;
    }
    if (type == MODEL_RIFF_TYPE_WITH_PIC)
        WritePictures(s);
    return Finish(s);
}
