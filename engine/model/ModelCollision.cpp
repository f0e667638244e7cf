#include "engine/model/ModelCollision.h"
#include "engine/model/Model.h"
#include "engine/model/ModelLoad.h"
#include "base/os/win32/exe/Err.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/services/Riff.h"

#include <cstring>

namespace {

// A collision file's container over its locked bytes; null unless it is a
// model container of type 2.
struct Container {
    HFile       file;
    const void* data = nullptr;
    uint32_t    bytes = 0;
    HRiff       riff = nullptr;
    explicit Container(HFile f) : file(f) {
        if (!file) return;
        data = FileLock(file, &bytes);
        if (bytes && RiffGetType(bytes, data) == MODEL_RIFF_TYPE)
            riff = RiffCreateFromData(RIFF_CREATE_IN_PLACE, bytes, data);
    }
    ~Container() {
        HandleCloseSafe(riff);
        if (file) FileUnlock(file, data);
    }
};

// The records of a {version, count, records} chunk.
template <class T>
void ReadRecords(HRiff riff, uint32_t id, uint32_t version, std::vector<T>* out) {
    if (!out) return;
    uint32_t bytes = 0;
    const uint8_t* data = static_cast<const uint8_t*>(RiffChunkLock(riff, id, &bytes));
    if (!data) return;
    ModelCollisionChunkHead head;
    if (bytes >= sizeof(head)) {
        memcpy(&head, data, sizeof(head));
        if (head.version == version && head.count <= (bytes - sizeof(head)) / sizeof(T)) {
            const size_t at = out->size();
            out->resize(at + head.count);
            memcpy(out->data() + at, data + sizeof(head), head.count * sizeof(T));
        }
    }
    RiffChunkUnlock(riff, id);
}

}  // namespace

HFile ModelOpenCollisionFile(const wchar_t* fileName, uint32_t* error) {
    uint32_t scratch = 0;
    if (!error) error = &scratch;
    HFile file = nullptr;
    if (const uint32_t id = ExtractArchiveFileId(fileName, nullptr)) {
        file = FileOpenStream(nullptr, id, MODEL_STREAM_COLLISION, FILE_OPEN_READ, error);
        if (!file) {
            uint32_t storedError = 0;
            if (HFile stored = FileOpenStream(nullptr, id, MODEL_STREAM_STORED, FILE_OPEN_READ, &storedError)) {
                uint32_t bytes = 0;
                const void* data = FileLock(stored, &bytes);
                if (bytes) ModelRebloat(id, bytes, data, nullptr);
                FileUnlock(stored, data);
                HandleClose(stored);
                file = FileOpenStream(nullptr, id, MODEL_STREAM_COLLISION, FILE_OPEN_READ, error);
            }
        }
    } else {
        file = FileOpen(fileName, FILE_OPEN_READ, error);
    }
    if (!file)
        LogMsg(2, "Model: collision data for model file '%S' could not be opened (%u)",
               ModelFileIdText(fileName).c_str(), *error);
    return file;
}

void ModelReadCollisionData(HFile file, uint32_t* skeletonClassFlags, uint32_t* geometryClassFlags,
                            std::vector<ModelCollisionPoint>* points, std::vector<ModelCylinderRecord>* cylinders) {
    if (skeletonClassFlags) *skeletonClassFlags = 0;
    if (geometryClassFlags) *geometryClassFlags = 0;
    Container c(file);
    if (!c.riff) return;
    uint32_t bytes = 0;
    if (const void* sig = RiffChunkLock(c.riff, MODEL_CHUNK_COLLISION_SIG, &bytes)) {
        ModelCollisionSignature s;
        if (bytes >= sizeof(s)) {
            memcpy(&s, sig, sizeof(s));
            if (s.version == MODEL_COLLISION_RECORD_VERSION) {
                if (skeletonClassFlags) *skeletonClassFlags = s.skeletonClassFlags;
                if (geometryClassFlags) *geometryClassFlags = s.geometryClassFlags;
            }
        }
        RiffChunkUnlock(c.riff, MODEL_CHUNK_COLLISION_SIG);
    }
    ReadRecords(c.riff, MODEL_CHUNK_COLLISION_PATHS, MODEL_COLLISION_PATHS_VERSION, points);
    ReadRecords(c.riff, MODEL_CHUNK_CYLINDERS, MODEL_COLLISION_RECORD_VERSION, cylinders);
}

uint32_t ModelReadCollisionVolumes(HFile file, std::vector<uint32_t>* flags, std::vector<uint32_t>* planeCounts,
                                   std::vector<ModelCollisionPlane>* planes) {
    ASSERT(flags && "flags");
    ASSERT(planeCounts && "planeCounts");
    ASSERT(planes && "planes");
    Container c(file);
    if (!c.riff) return 0;
    uint32_t bytes = 0;
    const uint8_t* data = static_cast<const uint8_t*>(RiffChunkLock(c.riff, MODEL_CHUNK_COLLISION_PLANES, &bytes));
    if (!data) return 0;
    ModelCollisionChunkHead head;
    if (bytes >= sizeof(head)) {
        memcpy(&head, data, sizeof(head));
        static const uint32_t KIND_FLAGS[5] = {12, 13, 14, 4, 8};
        size_t at = sizeof(head);
        for (uint32_t k = 0; head.version == MODEL_COLLISION_RECORD_VERSION && k < head.count; ++k) {
            ModelCollisionVolumeHead v;
            if (bytes - at < sizeof(v)) break;
            memcpy(&v, data + at, sizeof(v));
            if (v.kind >= 5 || v.planeCount > (bytes - at - sizeof(v)) / sizeof(ModelCollisionPlane)) break;
            at += sizeof(v);
            flags->push_back(KIND_FLAGS[v.kind]);
            planeCounts->push_back(v.planeCount);
            const size_t first = planes->size();
            planes->resize(first + v.planeCount);
            memcpy(planes->data() + first, data + at, v.planeCount * sizeof(ModelCollisionPlane));
            at += v.planeCount * sizeof(ModelCollisionPlane);
        }
    }
    RiffChunkUnlock(c.riff, MODEL_CHUNK_COLLISION_PLANES);
    return 0;
}
