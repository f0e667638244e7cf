// The terrain object with its task manager and per-frame scheduler.
#pragma once
#include "base/rtl/Array.h"
#include "engine/map/terrain/TrnPrivate.h"

#include <cstdint>
#include <memory>

namespace ITerrain {

// The whole terrain's light step run beside the height decode: workers (as
// many as the light step would use, less the decoding thread) compute slices
// of rows into scratch (dims.x * dims.y bytes, block order, the bytes of
// TerrainComputeIntensity) once the heights they read are decoded.
// DecodeDone after the last chunk row lets them take the rest while the
// caller goes on with other work (the heights must not move). Place(out),
// once the intensities' final place is known, has the slices not yet taken
// computed straight into out and the ones in scratch moved there, by the
// workers; Finish joins them in that and waits for them. Without Finish the
// workers stop and neither buffer is finished. Copy hands a plain copy to the
// workers (done at once when there are none): it is done by the end of
// Finish, and neither of its ranges may change or go before then.
struct OverlapPool;
class IntensityOverlap {
public:
    IntensityOverlap(Dims dims, const MathVec3& lightDir, float* heights, uint8_t* scratch);
    ~IntensityOverlap();
    // The heights of the first chunkRows chunk rows are final.
    void RowsDecoded(uint32_t chunkRows);
    // The decode is to leave coefficients (HeightStreamDecodeInto): the
    // workers transform them, and the heights are final after Finish.
    bool Coefficients() const;
    void DecodeDone();
    void Copy(uint8_t* to, const uint8_t* from, size_t bytes);
    void Place(uint8_t* out);
    void Finish();

private:
    friend struct OverlapPool;
    struct State;
    std::shared_ptr<State> m_state;  // shared with the workers
};

// Task kinds: the queue and the rank among the tasks of one generation.
enum : uint32_t {
    TASK_BUILD       = 0,
    TASK_PREDECIMATE = 1,
    TASK_DECIMATE    = 2,
    TASK_LIGHT       = 3,
    TASK_TEXTURE     = 4,
    TASKS            = 5,
    TASK_NONE        = 5,
};

struct Task {
    uint32_t stamp;
    Coord    coord;
    uint32_t phase;
    uint32_t step;
};

// FIFO queues of tasks, one per kind, run oldest generation first.
struct TaskMgr {
    TArray<Task> queues[TASKS];
    uint32_t     heads[TASKS];  // index of each queue's head
    uint32_t     currentStamp;
    uint32_t     m_activeTask;
    uint32_t     count;

    void     Create();
    void     Destroy();
    void     Queue(uint32_t taskType, uint32_t stamp, Coord coord);
    void     QueueDecimate(uint32_t taskType, uint32_t stamp);
    Task*    Head(uint32_t taskType);
    uint32_t QueueCount(uint32_t taskType) const { return queues[taskType].Count() - heads[taskType]; }
    void     PopHead(uint32_t taskType);
    void     RemoveChunk(uint32_t taskType, Coord coord);
    uint32_t ActiveStamp();
    void     MoveOn();
};

struct SendRecord {
    uint32_t x, y, direction;
};

enum : uint32_t {
    UPDATE_HD_NEAR     = 0x1,
    UPDATE_SUSPENDED   = 0x2,
    UPDATE_REEVALUATE  = 0x4,
    UPDATE_VIEW_NOTRUN = 0x8,
};

struct Update {
    uint32_t           installedStamp;
    Rect               rect;
    uint32_t           stamp;
    uint32_t           boost;
    uint32_t           budget;
    int32_t            bufferCoord[2];
    float              viewer[3];
    float              viewerTarget[3];
    int32_t            viewerChunk[2];
    int32_t            viewerHalfChunk[2];
    uint32_t           flags;
    uint32_t           modelCursor, sendCursor, triangulateCursor;
    TArray<Coord>      installList;
    TArray<Coord>      modelList;
    TArray<SendRecord> sendList;
    TArray<Coord>      triangulateList;
    TArray<uint8_t>    vertexBuffer;  // 1089 vertices of 32 bytes
    uint8_t*           hdVertexBuffer;
    uint32_t           viewChunks;
};

struct Terrain {
    uint32_t    type;
    Dims        dims;
    Dims        chunkDims;
    uint32_t    createFlags;
    TerrainRect mapRect;
    MapMgr      mapMgr;
    ChunkMgr    chunkMgr;
    TaskMgr     taskMgr;
    TexMgr      tex;
    Update      update;
};

// Builds the managers of a terrain whose type, dims, flags and rectangle are set.
void TerrainBuildParts(Terrain* terrain);

// Asserts a terrain of the client type.
void CheckTerrain(const Terrain* terrainPtr);

// Scheduler entry points used inside the terrain.
void UpdateCreate(Terrain* terrain);
void UpdateDestroy(Terrain* terrain);
void UpdateRun(Terrain* terrain, uint32_t units);
void UpdateFlush(Terrain* terrain);
void UpdateRebuildRect(Terrain* terrain, const Rect& rect, uint32_t flags);
void UpdateSetViewRange(Terrain* terrain, float units);
// Queues the texture task (flags 1) or the light and texture tasks (flags 2)
// of every built chunk of the update rectangle.
void UpdateRetexture(Terrain* terrain, uint32_t flags);
// Runs the work loop (units in thousands) until the chunk's new geometry is
// in place, so that a query reads the mesh that is shown.
void UpdateFinishChunk(Terrain* terrain, Chunk* chunk, uint32_t units);

}  // namespace ITerrain
