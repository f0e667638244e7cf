// Graphics core internals shared by its modules: id objects and their
// device-side ids, the device object and its queues, transform-state
// snapshots, and the calls into modules that the device drives every frame.
//
// Everything here runs on the game thread, except the id managers, which lock
// themselves.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Handle.h"
#include "base/rtl/IdMgr.h"
#include "base/rtl/List.h"
#include "engine/gr/Gr.h"
#include "engine/gr/GrDdi.h"
#include "engine/gr/img/Img.h"

#include <cstdint>
#include <vector>

// ---------------------------------------------------------------------------
// Id objects

// Base of every object the device interface names by id. An object either
// takes its id at construction (type < DDI_IDS) or starts without one
// (DDI_IDS) and takes one later with AcquireId. Losing the id tells every
// device that created a resource for it to release that resource.
class IGrIdObject : public CRefObject {
public:
    explicit IGrIdObject(uint32_t type);
    ~IGrIdObject() override;

    uint32_t GetId() const { return m_id; }
    uint32_t GetType() const { return m_type; }
    void     AcquireId(uint32_t type);
    void     ReleaseId();

    uint32_t m_id;
    uint32_t m_type;
};

// The id manager of a type (type < DDI_IDS).
TIdMgrLocked<IGrIdObject>& IGrIdGetMgr(uint32_t type);
// The object of a live id of a type: logs and asserts for a missing object or
// one of another type.
IGrIdObject* IGrIdLookup(uint32_t type, uint32_t id);
// The object behind a handle, checked for its type; null for a null handle.
IGrIdObject* IGrIdObjectFromHandle(const void* handle, uint32_t accessKey, uint32_t type);

// Queues a release (command 28, queue 0) on every device that created the object.
void IGrIdRelease(uint32_t type, uint32_t id);
// Callback slot 18.
void DdiIdMarkCreated(uint32_t deviceId, uint32_t type, uint32_t id);
// Command 34 to every device holding the texture.
void IGrIdTextureModified(uint32_t textureId, const uint32_t rect[4]);
// Marks textures as used this frame; with fewer than 32 ids only those whose
// bit is set in mask; ids of DDI_INVALID_ID are skipped.
void IGrIdTouchTextures(uint32_t deviceId, uint32_t count, const uint32_t* textureIds, uint32_t mask,
                        int32_t depth);
void IGrIdQueueTouched(uint32_t deviceId);
void IGrIdClearTouched(uint32_t deviceId);
void IGrIdFreeDevice(uint32_t deviceId);
// Callback slot 25: "" for an id no constant has.
const char* DdiMatConstGetName(uint32_t id);

// ---------------------------------------------------------------------------
// Devices

struct GrFogEntry {
    uint32_t fogColor;
    float    fogStart;
    float    fogEnd;
    float    hazeEnd;
    float    hazeStart;
};

class CIGrDevice : public IGrIdObject {
public:
    CIGrDevice();
    ~CIGrDevice() override;

    bool InFrame() const { return m_inFrame != 0; }
    bool InSubFrame() const { return m_inSubFrame != 0; }

    CRefObject*        m_debugDraw;
    uint32_t           m_debugMode;
    uint32_t           m_skipPresent;
    TArray<GrFogEntry> m_fogStack;
    uint32_t           m_inFrame;
    uint32_t           m_inSubFrame;
    int32_t            interfaceId;
    TArray<float>      m_matConstValues;  // 4 floats per material-constant id
    uint32_t           m_metrics[GR_MODES][GR_METRICS];
    uint32_t           m_metricMasks[GR_MODES];
    uint32_t           m_mode;
    void*              m_parentWindow;
    TArray<uint8_t>    m_queues[GR_QUEUES];
    uint32_t           m_queueFlushing;
    CRefObject*        m_cursorTexture;
    CRefObject*        m_renderTarget;
    uint32_t           m_frameCount;
    char*              m_title;
    uint32_t           m_dirty;
    uint64_t           m_lastFrameTime;
    CRefObject*        m_frameTimeGraph;
    float              m_categoryTriangles[32];  // by render layer
};

constexpr uint32_t GR_DIRTY_ALL_MODE = 0xfff7ffff;

CIGrDevice* IGrDeviceFromHandle(HGrDevice device);
CIGrDevice* IGrDeviceFromId(uint32_t deviceId);
uint32_t    IGrDeviceGetDefaultId();
uint32_t    IGrDeviceGetCount();
uint32_t    IGrDeviceGetInterfaceId();
// A command of bytes bytes (a DdiCmdSize; its size word written) in a queue; valid until
// the next reservation in that queue. A queue being handed over sends the
// command to the next one.
void*       IGrDeviceAllocCommand(CIGrDevice* device, uint32_t queue, uint32_t bytes);
void*       IGrDeviceAllocCommandById(uint32_t deviceId, uint32_t queue, uint32_t bytes);
// Typed reservation: sizeof the record plus extra bytes.
template <class T>
T* IGrDeviceAllocCmd(CIGrDevice* device, uint32_t queue, uint32_t type, uint32_t extra = 0) {
    T* cmd = (T*)IGrDeviceAllocCommand(device, queue, DdiCmdSize(sizeof(T) + extra));
    cmd->hdr.type = type;
    return cmd;
}
bool        IGrDeviceSubmit(CIGrDevice* device);
// Sends the dirty state (command 17) when there is some.
bool        IGrDeviceValidate(CIGrDevice* device);
void        IGrDeviceSetModeMetric(CIGrDevice* device, uint32_t mode, uint32_t metric, uint32_t value,
                                   bool markDirty);
void        IGrDeviceSetMode(CIGrDevice* device, uint32_t mode, bool markAllDirty);
// Operations that talk to the device interface at once are refused while a
// sub-frame is open: false then, logged once a while.
bool        IGrDeviceOutsideSubFrame(CIGrDevice* device, const char* operation);
// Opens a sub-frame (validating state); closes one (submitting it).
void        IGrDeviceOpenSubFrame(CIGrDevice* device);
bool        IGrDeviceCloseSubFrame(CIGrDevice* device);

// Test seam: the entry point of interface 1 (the device layer by default);
// also forgets the chosen interface.
void IGrDeviceSetDx9Process(DdiProcessProc proc);

extern const DdiCallbacks g_grDdiCallbacks;

// Slots of the table whose code lives in the modules above the core: the
// geometry objects (grgeo), the vertex formats (grfvf) and the models
// (grmodel).
// 10 to 13, 16 and 17: geometry objects and geosets.
uint32_t DdiGeometryGetFvf(uint32_t geometryId);
uint32_t DdiGeometryGetIndexCount(uint32_t geometryId);
uint32_t DdiGeometryGetVertexCount(uint32_t geometryId);
void     DdiGeometryOutputVertices(uint32_t vertexCount, void* vertices, uint32_t vertexFvf, uint32_t indexCount,
                                   uint16_t* indices, uint32_t geometryId, uint32_t stateId,
                                   const GrMatrix* groupTransforms, uint32_t* outTransformed, uint32_t drawFlags);
void     DdiGeosetGetIndices(uint32_t geosetId, uint32_t* indexCount, const uint16_t** indices,
                             uint32_t* vertexCount);
void     DdiGeosetGetVertices(uint32_t geosetId, uint32_t* vertexCount, const void** vertices, uint32_t* fvf);
// 15: ConvertFvf from index 0 without a transform request.
void     DdiConvertVertices(void* dest, uint32_t destFvf, const void* source, uint32_t sourceFvf, uint32_t count,
                            const GrMatrix* transforms);
// 14: count depths a x + b y + c z + d of the vertices' positions, the plane
// chosen by the whole group word when the format has GR_FVF_GROUP, else [0].
void     DdiComputeVertexDepths(float* depths, const void* vertices, uint32_t fvf, uint32_t count,
                                const float (*planes)[4]);
// 19.
uint32_t DdiModelGetTag(uint32_t modelId);

// ---------------------------------------------------------------------------
// Transform stacks

// The apply step of every multiplying operation: new top = top * X (X the
// given rows and flags); the snapshot goes for the projection and the view,
// and for the projection the inverse stack gets X^-1 (invRows) in front.
void IGrTransformApply(uint32_t transform, const float rows[3][4], uint32_t flags, const float invRows[3][4]);
// The top of the projection's inverse stack.
const GrMatrix* IGrTransformGetInverse();

// Device callbacks of the snapshots and the model matrices (slots 38 to 43).
void DdiTransformStateGet(uint32_t stateId, float view[16], float projection[16], float eye[3]);
void DdiTransformStateGetSubmodelMatrix(uint32_t stateId, uint32_t modelId, uint32_t submodel,
                                        const float (**out)[4]);
void DdiModelGetSubmodelMatrix(uint32_t modelId, uint32_t submodel, const GrMatrix** out);
void DdiModelGetSubmodelMatrices(uint32_t modelId, uint32_t submodel, uint32_t* count, const float** out);
void DdiModelGetPerturbMatrices(uint32_t modelId, uint32_t count, const uint32_t* values, const float** out);
void DdiModelGetTextureMatrices(uint32_t modelId, uint32_t count, const uint32_t* values, const uint32_t* is3d,
                                const float** out);

// ---------------------------------------------------------------------------
// Transform-state snapshots

typedef MathPlane GrPlane;

class CIGrTransformState : public IGrIdObject {
public:
    CIGrTransformState();
    ~CIGrTransformState() override;
    void Build(const GrMatrix* view, const GrMatrix* projection, const GrMatrix* inverse);
    void SetOccluders(uint32_t quadCount, const GrVec3 (*quads)[4]);

    float                    m_depth;
    GrMatrix                 m_view;
    GrMatrix                 m_projection;
    GrPlane                  m_planes[5];
    GrVec3                   m_points[5];
    TArray<GrPlane>          m_occluders;
    TLink<CIGrTransformState> m_spareLink;
};

CIGrTransformState* IGrTransformStateGetCurrent();
void                IGrTransformStateRelease(CIGrTransformState* state);
// Drops the current snapshot (a change of view or projection).
void                IGrTransformStateReleaseCurrent();
void                IGrTransformStateDestroyAll();
void                IGrTransformStateGetFrustum(CIGrTransformState* state, const GrPlane** planes,
                                                const GrVec3** points);
void                IGrTransformStateGetCullInfo(CIGrTransformState* state, uint32_t* id, const GrPlane** planes,
                                                 float* depth, uint32_t* occluderPlanes, const GrPlane** occluders);
const GrMatrix*     IGrTransformStateGetViewMatrix(CIGrTransformState* state);

// ---------------------------------------------------------------------------
// Models (graphics geometry): what the device and the snapshot callbacks read.

// Drops the render references the models took for a device.
void            IGrModelReleaseRenderRefs(uint32_t deviceId);
// A model (id type 5): the matrices of one submodel, and its perturbation and
// texture matrix arrays.
const GrMatrix* IGrModelGetSubmodelMatrix(IGrIdObject* model, uint32_t submodel, uint32_t* count);
const GrMatrix* IGrModelGetPerturbMatrices(IGrIdObject* model, uint32_t* count);
const GrMatrix* IGrModelGetTextureMatrices(IGrIdObject* model, uint32_t* count);

// ---------------------------------------------------------------------------
// Per-frame work of other modules, called by the device in this order at the
// end of a frame; the font tick and the ramp purge also at destruction.

void GrFontEndFrame();                  // GrFont.cpp
void IGrLightEndFrame();                // GrLight.cpp: the frame's light maximum
void IGrPerfCountFrame();               // GrPerf.cpp: frame counters
void IGrTextureResetModifyCount();      // GrTex.cpp
void GrMaterialPollFiles();             // GrMat.cpp
void IGrTextureFrame();                 // GrTex.cpp
void IGrTextureCubeFrame();             // GrTexCube.cpp
void FontRampPurge(bool all);           // fnt/FntColor.cpp
void IGrTextureFlushDirtyRects();       // GrTex.cpp: before every submission
void IGrLightForgetSlots(uint32_t deviceId);  // GrLight.cpp: when a sub-frame closes

// ---------------------------------------------------------------------------
// Performance counters and graphs (GrPerf.cpp)


// Adds to a counter of the core (any counter).
void IGrPerfAdd(uint32_t counter, uint32_t amount);
// Callback slots 20 to 22.
void DdiPerfAddCounter(uint32_t counter, uint32_t amount);
void DdiPerfGraphGetInfo(uint32_t graphId, const wchar_t** title, uint32_t* seriesCount,
                         const wchar_t* const** seriesNames, const uint32_t** seriesColors, float range[2],
                         uint32_t* toggleCount, const wchar_t* const** toggleNames, uint32_t* toggleState);
void DdiPerfGraphSetToggles(uint32_t graphId, uint32_t toggles);
// A graph owned by the core: the object with one reference, no handle.
CRefObject* IGrPerfGraphCreate(const wchar_t* title, uint32_t seriesCount, const wchar_t* const* seriesNames,
                               const uint32_t* seriesColors, const float range[2], uint32_t toggleCount,
                               const wchar_t* const* toggleNames);
void        IGrPerfGraphAddValues(CRefObject* graph, const float* values);
// Test seam: the frame list back to one record of the current counters, and
// the device's frame-time smoothing back to its start (0.03 s, no carry).
void IGrPerfResetForTest();
void IGrDeviceResetFrameTime();  // GrDev.cpp

// ---------------------------------------------------------------------------
// 2D textures (GrTex2d.cpp) and their device interface (GrTex.cpp)

enum : uint32_t {
    GR_TEXTURE_TRANSFER_OWNERSHIP  = 0x1,
    GR_TEXTURE_BLIT_SOURCE         = 0x2,
    GR_TEXTURE_CURSOR              = 0x4,
    GR_TEXTURE_HIGH_DETAIL         = 0x8,
    GR_TEXTURE_FULL_DETAIL         = 0x10,
    GR_TEXTURE_NO_MIP_LEVELS       = 0x20,
    GR_TEXTURE_ENABLE_MODIFICATION = 0x40,
    GR_TEXTURE_FORCE_MIP_LEVELS    = 0x100,
    GR_TEXTURE_PRELOAD             = 0x200,
};

class CGrTexture;
class CIGrTextureFile;
struct GrModRecord;

// The pixels of a texture and their description, shared by its owners; the
// DDI id (type 10) names it to the devices.
class CIGrTexture2dData : public IGrIdObject {
public:
    explicit CIGrTexture2dData(uint32_t flags);
    ~CIGrTexture2dData() override;

    virtual void               AddOwner(CGrTexture* owner, bool readOnly);
    virtual void               RemoveOwner(CGrTexture* owner);
    virtual void               ReleaseBits();
    virtual CIGrTexture2dData* Clone(uint32_t flags);
    virtual void               Update();
    virtual void               GetBits(uint32_t dims[2], uint32_t* levels, uint32_t* flags);
    virtual uint32_t           GetFlags() const { return m_flags; }
    virtual EGrFormat          GetFormat();
    virtual uint32_t           GetTextureType() const { return DDI_TEXTURE_2D; }
    virtual bool               IsReady() const { return m_ready && !m_modHead; }
    virtual bool               MakeExclusive();

    bool IsRenderTarget() const { return (m_flags & DDI_TEXTURE_RENDER_TARGET) != 0; }
    // Installs pixels into a texture that has none; *rejected (may be null)
    // tells that a block handed over was copied and freed instead.
    void SetBits(ImgBits bits, EGrFormat format, const Coord2u& dims, uint32_t providedLevels,
                 uint32_t wantedLevels, bool transfer, bool* rejected);
    // The description of a texture without pixels: levels as given, none yet.
    void SetBlank(EGrFormat format, const Coord2u& dims, uint32_t levels);
    void CopyFrom(CIGrTexture2dData* source);
    // One level for the device: null pixels without a system copy.
    void GetLevel(uint32_t level, ImgLevel* bits, EGrFormat* format, Coord2u* dims);
    // The whole texture changed: the devices drop their copies.
    void MarkReleased();
    // A rectangle {x0, y0, x1, y1} changed: sent to the devices at the next submission.
    void AddDirtyRect(const uint32_t rect[4]);
    // The message of the first failed test, or null.
    static const char* CheckDimsError(const Coord2u& dims);
    // Reads the file again (m_file set): not ready until the loader has it;
    // blocking loads at once when the file is already open.
    void Reload(bool blocking);

    ImgBits     m_bits;
    Coord2u     m_dims;
    uint32_t    m_dirtyRect[4];
    CIGrTextureFile* m_file;  // load-cache entry of a texture loaded from a file
    uint32_t    m_flags;
    EGrFormat   m_format;
    uint32_t    m_levels;
    uint32_t    m_ownerCount;
    CGrTexture* m_readOnlyTexture;
    bool        m_ready;
    bool        m_released;
    bool        m_valid;
    GrModRecord* m_modHead;  // first and last modification record it takes part in
    GrModRecord* m_modTail;
    TLink<CIGrTexture2dData> m_pendingLink;
    TLink<CIGrTexture2dData> m_dirtyLink;

    static uint32_t s_textureCount;
    static uint32_t s_cloneCount;
};

typedef void (*GrTextureCloseProc)(CGrTexture* owner, uintptr_t data);

// The object behind an HGrTexture: one owner registration on its data.
class CGrTexture : public CRefObject {
public:
    ~CGrTexture() override;
    CIGrTexture2dData* m_data = nullptr;
    GrTextureCloseProc m_closeProc = nullptr;
    uintptr_t          m_closeData = 0;
};

// The owner object behind a handle (tag "grtx"); null for a null handle.
CGrTexture*        IGrTextureFromHandle(HGrTexture texture);
// The same without asserting: null for a handle that names no texture.
CGrTexture*        IGrTextureFromHandleChecked(HGrTexture texture);
CIGrTexture2dData* IGrTextureGetData(CGrTexture* owner);
uint32_t           IGrTextureGetId(CGrTexture* owner);
uint32_t           IGrTextureGetType(CGrTexture* owner);
bool               IGrTextureIsReady(CGrTexture* owner);
void               IGrTextureUpdate(CGrTexture* owner);
CGrTexture*        IGrTextureCreateObject(CIGrTexture2dData* data, bool readOnly);
void               IGrTextureSetCloseCallback(CGrTexture* owner, GrTextureCloseProc proc, uintptr_t data);
// Copy on write: afterwards the owner's data is its own.
void               IGrTextureMakeWritable(CGrTexture* owner);
uint32_t           IGrTextureGetCloneCount();
// A handle on the owner (tag "grtx"); the handle holds its own reference.
HGrTexture         IGrTextureMakeHandle(CGrTexture* owner);
// GrTextureCreate without a handle: the owner with one reference.
CGrTexture*        IGrTextureCreate(const void* bits, uint32_t format, const uint32_t dims[2], uint32_t levels,
                                    uint32_t flags);

// Texture sheets (GrTexSheet.cpp): pictures packed into one texture. An
// allocation is an owner object on the sheet texture whose closing frees its
// rectangle {x0, y0, x1, y1}; null when it does not fit.
class CIGrRectangleSheet;
CIGrRectangleSheet* IGrTextureSheetCreate(const uint32_t dims[2], uint32_t format, uint32_t flags);
// Nothing for null; allocations still out only free their records later.
void                IGrTextureSheetDestroy(CIGrRectangleSheet* sheet);
// Copies the size x size corner of the picture (bitsDims) into the rectangle; the
// owner comes with one reference.
CGrTexture*         IGrTextureSheetAdd(CIGrRectangleSheet* sheet, const uint32_t size[2], const ImgLevel* bits,
                                       uint32_t format, const uint32_t bitsDims[2], uint32_t levels,
                                       uint32_t rect[4]);
uint32_t            IGrTextureSheetGetFree(CIGrRectangleSheet* sheet);
// The sheet texture's data, null before the first allocation (tests).
CIGrTexture2dData*  IGrTextureSheetGetData(CIGrRectangleSheet* sheet);

// Texture load caches (GrTexLoad.cpp): one for 2D textures, one for cube
// textures, alike but for what each does with its files. An entry belongs to
// the data object that names it in m_file.
struct GrTextureFileKind {
    // The log lines, one "%s" each: file not found, format unrecognized,
    // dimensions too small, dimensions not a power of two.
    const char* messages[4];
    CIGrTexture2dData* (*create)(uint32_t flags);
    // A cached texture receives the flags of a later load.
    void (*applyFlags)(CIGrTexture2dData* data, uint32_t flags);
    // The decoded block of a file (freed with MemFree), null for data that is
    // no picture of the kind.
    void* (*decode)(uint32_t bytes, const void* fileData, EGrFormat* format, Coord2u* dims, uint32_t* levels);
    // Installs a decoded block, which it takes over.
    void (*install)(CIGrTexture2dData* data, void* block, EGrFormat format, const Coord2u& dims, uint32_t levels);
    // Installs the transparent 4 x 4 DXT1 picture.
    void (*fallback)(CIGrTexture2dData* data);
};
class CIGrTextureLoader;
// A cache, load list and frame counter of their own for that kind (one per
// kind, living as long as the program).
CIGrTextureLoader* IGrTextureLoaderCreate(const GrTextureFileKind* kind);
// The data of (name, mip wish of flags) in the cache, with the flags applied;
// a data object of the kind with a new entry on the load list when there is
// none, *created then names the entry (else null).
CIGrTexture2dData* IGrTextureLoaderFind(CIGrTextureLoader* loader, const wchar_t* name, uint32_t flags,
                                        CIGrTextureFile** created);
// The first load step of a new entry, once its texture has a handle: the
// entry becomes the data's m_file, or is destroyed when its real path is
// missing (the fallback installed), so a later load tries again.
void     IGrTextureLoaderFirstStep(CIGrTextureFile* entry);
// The per-frame visit of the loader's waiting files.
void     IGrTextureLoaderFrame(CIGrTextureLoader* loader);
void     IGrTextureFileDestroy(CIGrTextureFile* file);
// The entry leaves the cache's lookup, so later loads of the name read the
// file again; a complete entry is destroyed and m_file cleared.
void     IGrTextureFileForget(CIGrTexture2dData* data);
// A blocking load step when the entry's file is open and the texture is not
// ready; false when there was none to run.
bool     IGrTextureFileLoadNow(CIGrTexture2dData* data);
// First half of the per-frame texture work: the 2D loader's visit.
void     IGrTextureLoadFrame();
// Live cache entries (tests).
uint32_t IGrTextureFileCount();
// The name of a file in messages: an archive file reference as its id
// ("%#08x", written into idName), any other path as it is.
const wchar_t* IGrFileShownName(const wchar_t* name, wchar_t (&idName)[16]);

// Texture modification queue (GrTexMod.cpp).
// Applies the texture's records in order while each is first in the lists of
// both its textures; forced: whatever the frame's budget, loading the other
// texture's file when it is open and waiting.
void IGrTextureProcessModifications(CIGrTexture2dData* data, bool force);
// Drops the records of a texture that is going: all of them at destruction,
// at the last owner those at the tail that feed no live texture.
void IGrTextureDropModifications(CIGrTexture2dData* data, bool ownerless);
// Queues a copy of source into target (a clone of a texture still busy).
void IGrTextureQueueCopy(CIGrTexture2dData* target, CIGrTexture2dData* source);
// The background pass of the end of a frame.
void IGrTextureModifyFrame();
// The budget spent this frame (tests).
uint32_t IGrTextureGetModifyCount();

// Services of the models module that the interface-image loader uses.
// True when the interface image of that model file could be made available
// as stream 1 of the file id.
bool       IMdlDecompUnpackUiImpostor(uint32_t fileId);
// The models' 4 x 4 DXT1 default picture of three levels, with those flags.
HGrTexture ModelCreateDefaultTexture(uint32_t flags);

// The transparent 4 x 4 DXT1 block (GrTex.cpp): what a texture without
// pixels shows, and the fallback of files that cannot be used.
extern const uint8_t GR_TEXTURE_PLACEHOLDER[8];
// One level into a device's locked level; null bits give the transparent
// 4 x 4 DXT1 picture (cut to dims). Slow conversions are reported for caller.
void     IGrTextureBltLevel(void* dest, uint32_t destFormat, uint32_t destPitch, ImgLevel bits, EGrFormat format,
                            Coord2u dims, const char* caller);
// Callback slot 33 (GrTexCube.cpp).
void     DdiTextureCubeBlt(uint32_t textureId, uint32_t face, void* dest, uint32_t destFormat, uint32_t destPitch,
                           uint32_t level);
// Live cube textures (tests).
uint32_t IGrTextureCubeCount();
// Callback slots 30 to 37 (33, cube textures, belongs to the cube module).
void     DdiTextureReleaseBits(uint32_t textureId);
void     DdiTextureBlt(uint32_t textureId, void* dest, uint32_t destFormat, uint32_t destPitch, uint32_t level);
void     DdiTextureBltRect(uint32_t textureId, void* const* destLevels, uint32_t destFormat, const uint32_t destPos[2],
                           const uint32_t destDims[2], const uint32_t* destPitches, const uint32_t srcRect[4],
                           uint32_t levels);
void     DdiTextureGetBits(uint32_t textureId, uint32_t dims[2], uint32_t* levels, uint32_t* flags);
uint32_t DdiTextureGetFormat(uint32_t textureId, uint32_t index, uint32_t* format, uint32_t* bits);
uint32_t DdiTextureGetType(uint32_t textureId);
bool     DdiTextureExists(uint32_t textureId);
// Membership of the list of textures whose changed rectangle waits.
void     IGrTextureLinkDirty(CIGrTexture2dData* data);
// The slow-conversion report of the texture copies.
void     GrPerfReportSlowBlit(const char* file, int line, const char* caller, uint32_t destFormat,
                              uint32_t sourceFormat, uint32_t flags);

// ---------------------------------------------------------------------------
// Texture ops, texture-layer flags and the stage compiler (GrStage.cpp)

enum : uint32_t {
    GR_TEXOP_FIRST_EFFECT = 16,  // ops from here on are device effects, not layer ops
    GR_TEXOPS             = DDI_TEXOPS,
};

// Texture-layer flags of a stage.
enum : uint32_t {
    GR_TEXFLAG_OP_ARG_ADD        = 0x1,       // op argument combined with op 3
    GR_TEXFLAG_OP_ARG_MODULATE   = 0x2,       // ... with op 13
    GR_TEXFLAG_MODULATE_2X_ARG   = 0x4,       // ... with op 14
    GR_TEXFLAG_OP_ARG_MASK       = 0x7,
    GR_TEXFLAG_ARG_CONST_COLOR   = 0x8,
    GR_TEXFLAG_ARG_CONST_ALPHA   = 0x10,
    GR_TEXFLAG_ARG_VERTEX_COLOR  = 0x20,
    GR_TEXFLAG_ARG_VERTEX_ALPHA  = 0x40,
    GR_TEXFLAG_ARG_COLOR_MASK    = 0x28,
    GR_TEXFLAG_ARG_ALPHA_MASK    = 0x50,
    GR_TEXFLAG_TRANSFORM         = 0x800,     // the layer uses its texture transform
    GR_TEXFLAG_GEN_3D            = 0x1000,    // three-component generated coordinates
    GR_TEXFLAG_NOT_TRANSLUCENT   = 0x40000,   // a blend that keeps the material opaque
    GR_TEXFLAG_STICKY            = 0x80000,   // marks every later stage of every later pass
    GR_TEXFLAG_DXTL              = 0x100000,  // op argument with op 7 and the constant colour
    GR_TEXFLAG_TEXTURE_IDENTITY  = 0x200000,  // no texture: the op argument alone
    GR_TEXFLAG_PASS_BREAK        = 0x400000,  // starts a pass; sticky until its end
    GR_TEXFLAG_OP_EFFECT         = 0x800000,  // a stage op of 23
    DDI_TEXFLAG_PROCEDURAL_3D    = 0x1000000, // generated texture coordinates
};

// Ops 16 and up, ops whose reversed op is 16 or up (or none), and 11 and 12.
bool GrTexOpUsesAlpha(uint32_t op);
// Compiles the layers from layer 0 up to the requested pass and writes that
// pass's records (colour op, alpha op, texture flags, texture layer, pixel
// program) into stages. stageCounts holds the record counts of the earlier
// passes and, for the requested one, the records offered; that entry becomes
// the count written, terminator included. Never writes past the offer; an
// offer below 2 writes nothing and leaves the count as it was.
void GrStageBuildPass(uint32_t layerCount, const uint32_t* texOps, const uint32_t* layerFlags, uint32_t pass,
                      uint32_t* stageCounts, DdiStage* stages, uint32_t* lastPass);

// ---------------------------------------------------------------------------
// Materials (GrMat.cpp) and their shading descriptions (GrShader.cpp)

constexpr uint32_t GR_SORT_DEFAULT = 0;  // input only: chosen from the flags and the description
constexpr uint32_t GR_SORTS = 17;

enum : uint32_t {
    GR_MATERIAL_WAIT_TEXTURES   = 0x2,   // not ready until every texture is
    GR_MATERIAL_DISABLE_CULLING = 0x80,
    GR_MATERIAL_ORDER_FLAGS     = 0xe0000,  // kept only for order-dependent descriptions
    GR_MATERIAL_SORT_FIRST      = 0x100000,
    GR_MATERIAL_SORT_SECOND     = 0x200000,
    GR_MATERIAL_SORT_THIRD      = 0x400000,
};

// The DDI flag word of a description.
enum : uint32_t {
    DDI_MATERIAL_SHARED_MASK     = 0x3381b9fe,  // the bits converted from the material flags
    DDI_MATERIAL_OP_EFFECT       = 0x4000,
    DDI_MATERIAL_CONSTANT_ARG    = 0x20000,
    DDI_MATERIAL_DXTL            = 0x40000,
    DDI_MATERIAL_VERTEX_ARG      = 0x80000,
    DDI_MATERIAL_GENERATED_COORD = 0x100000,
    DDI_MATERIAL_ORDER_DEPENDENT = 0x400000,
    DDI_MATERIAL_TRANSLUCENT     = 0x4000000,
    DDI_MATERIAL_BLENDED         = 0x8000000,
    DDI_MATERIAL_PROGRAM         = 0x10000000,
    DDI_MATERIAL_VERTEX_PROGRAM  = 0x20000000,
    DDI_MATERIAL_PASS_BREAK      = 0x40000000,
};

// A shading description (id type 7 once registered): what the device turns
// into passes of texture stages.
class CIGrShader : public IGrIdObject {
public:
    CIGrShader() : IGrIdObject(DDI_IDS) {}
    ~CIGrShader() override;

    // Writes one pass (stageCounts[pass] offers that many records and becomes
    // the count written); 0 when the pass does not fit the offer.
    virtual uint32_t GetPass(uint32_t pass, uint32_t* stageCounts, DdiStage* stages, uint32_t* lastPass) = 0;
    // Texture layers used at detail level 0..3.
    virtual uint32_t GetTextureMask(uint32_t) { return 0xffffffffu; }
    virtual bool     IsBinary() const { return false; }
    // Binary kind: the first chunk with the tag in the image and the
    // texture-transform map; null for other kinds.
    virtual const void* GetBinaryChunk(uint32_t, uint32_t* mapCount, const uint32_t** map) {
        *mapCount = 0;
        *map = nullptr;
        return nullptr;
    }

    bool IsTranslucent() const { return (m_ddiFlags & DDI_MATERIAL_TRANSLUCENT) != 0; }

    uint32_t              m_ddiFlags = 0;
    uint32_t              m_texArrayRange = 0;
    uint32_t              m_texTransformRange = 0;
    std::vector<uint32_t> m_key;  // its entry in the shared table
};

// The layers kind: ops and flags of every layer, with coordinate arrays and
// transform slots (missing arrays read as zeros). The layer flags are checked.
// Returns the shared description with one reference added.
CIGrShader* IGrShaderCreateLayers(uint32_t layerCount, const uint32_t* texOps, const uint32_t* layerFlags,
                                  const int32_t* texArrays, const int32_t* texTransforms, uint32_t ddiFlags);
// The passes kind: per pass its frame-buffer op and stage count, then every
// stage in order. A texture index of -1 is a stage without texture.
CIGrShader* IGrShaderCreatePasses(uint32_t passCount, const uint32_t* bufferOps, const uint32_t* stageCounts,
                                  const uint32_t* args, const int32_t* texIndex, const uint32_t* texColorOps,
                                  const uint32_t* texAlphaOps, const uint32_t* texFlags, const int32_t* texArrays,
                                  const int32_t* texTransforms, uint32_t ddiFlags);
// The programs kind: per pass a pixel program, an optional vertex program
// (vertexPrograms or its entries may be null) and a texture count and
// frame-buffer op; then per texture its optional flags, coordinate array and
// transform slot. The description holds a reference on every program.
CIGrShader* IGrShaderCreatePrograms(uint32_t passCount, IGrIdObject* const* pixelPrograms,
                                    IGrIdObject* const* vertexPrograms, const uint32_t* textureCounts,
                                    const uint32_t* frameBlends, const uint32_t* texFlags, const int32_t* texArrays,
                                    const int32_t* texTransforms, uint32_t ddiFlags);
// The default pass: one stage selecting the vertex colour, and its terminator.
extern const DdiStage GR_DEFAULT_PASS[2];
// The argument word, ops and program ids of a record compiled from layers
// (its coordinate array and transform are the caller's).
void        IGrStageCompleteArgs(DdiStage* record, bool first);
// The first texture-layer flag rule that the layers break (its text), or null.
const char* IGrLayerFlagsFault(uint32_t count, const uint32_t* flags);

// Material flags and sort order to the DDI bits of a description.
uint32_t IGrMaterialConvertFlags(uint32_t materialFlags, uint32_t sortOrder);

// Material images: "AMAT", version 4, then tagged chunks (u32 tag, u32
// payload size, payload) to the end of the data.
enum : uint32_t {
    GR_MATFILE_SIGNATURE = 0x54414D41,  // "AMAT"
    GR_MATFILE_VERSION   = 4,
    GR_MATFILE_TAG_HEADER = 0x544D5247,  // "GRMT"
    GR_MATFILE_TAG_LAYERS = 0x4E535247,  // "GRSN"
    GR_MATFILE_TAG_DX9    = 0x53395844,  // "DX9S"
};
// What the "GRMT" chunk says about a material.
struct IGrMaterialFileHeader {
    uint32_t texArrayRange;
    uint32_t textureCount;
    uint32_t texTransformRange;
    uint32_t sortOrder;
    uint32_t ddiFlags;   // DDI material bits of the header flags
    uint32_t cubeMask;
    uint32_t texMask[4]; // per detail level
};
// Null when the image can be taken, else the reason it is refused.
const char*    IGrMaterialFileCheck(const void* data, size_t bytes);
// The first chunk with the tag whose payload lies wholly inside the data,
// with its payload size; null when there is none. The walk stops at a chunk
// that runs past the end.
const uint8_t* IGrMaterialFileFindChunk(const void* data, size_t bytes, uint32_t tag, uint32_t* payloadBytes);
// True when a chunk of the image runs past its end.
bool           IGrMaterialFileTruncated(const void* data, size_t bytes);
// Reads the header chunk; false (logged once) when it is missing, short or
// invalid.
bool           IGrMaterialFileReadHeader(const void* data, size_t bytes, IGrMaterialFileHeader* header);
// The layer table chunk, converted: file ops to texture ops, file layer
// flags to texture-layer flags, coordinate arrays below -3 to -2; texture
// indices and transform indices as stored. False (logged once) when the
// chunk is missing, its count is not 1..32 or an array leaves the chunk.
struct IGrMaterialFileLayers {
    std::vector<uint32_t> texOps;
    std::vector<uint32_t> layerFlags;
    std::vector<int32_t>  texArrays;
    std::vector<int32_t>  texTransforms;
    std::vector<int32_t>  texIndex;
};
bool           IGrMaterialFileReadLayers(const void* data, size_t bytes, IGrMaterialFileLayers* layers);
// Sort order of a header sort code.
uint32_t       IGrMaterialFileSortOrder(uint32_t code);
// Texture op of a file op code.
uint32_t       IGrMaterialFileTexOp(uint32_t code);
// Texture-layer flags of the file's layer flag word, with contradictory or
// idle argument bits cleared.
uint32_t       IGrMaterialFileLayerFlags(uint32_t fileFlags);

// Binary materials: a material image (from a file or from memory) shared by
// its descriptions, which check it against a material's textures the first
// time the material is used.
class CIGrBinarySource;
// The first chunk with the tag in the source's image (a file is read first,
// waiting for it), or null.
const void* IGrMaterialFindChunk(CIGrBinarySource* source, uint32_t tag);
// Live material file records, and those still to be read (tests).
uint32_t    IGrMaterialFileCount(uint32_t* pending);
// What the device reads of a binary description: the first chunk with the
// tag (or null) and the texture-transform map.
const void* IGrShaderGetBinary(CIGrShader* shader, uint32_t tag, uint32_t* mapCount, const uint32_t** map);
// Checks a binary description against a material's textures and flags, once:
// false when the material cannot be drawn. Gives the sort order of the image;
// *shader may become another (shared) description whose flag word suits the
// material, the reference moving with it.
bool        IGrShaderPrepareBinary(CIGrShader** shader, uint32_t textureCount, uint32_t cubeMask,
                                   uint32_t materialFlags, uint32_t* sortOrder);

class CIGrTextureSet;
class CIGrMaterial;

// GrMaterialCreate with texture objects: no checks and no dropping of layers;
// the shared material with one reference added.
CIGrMaterial* IGrMaterialCreate(uint32_t layerCount, CGrTexture* const* textures, const uint32_t* texOps,
                                const uint32_t* layerFlags, const int32_t* texArrays, const int32_t* texTransforms,
                                uint32_t materialFlags, uint32_t sortOrder);
void IGrMaterialGetDdi(CIGrMaterial* material, uint32_t* shaderId, uint32_t* ddiFlags, uint32_t* textureSetId,
                       uint32_t* materialFlags, uint32_t* sortOrder);
bool IGrMaterialIsValid(CIGrMaterial* material);
bool IGrMaterialIsReady(CIGrMaterial* material);
void IGrMaterialGetTexArrayRange(CIGrMaterial* material, uint32_t* range);
void IGrMaterialGetTexTransformRange(CIGrMaterial* material, uint32_t* range);
// Marks the textures the description uses at the detail level as used at
// that depth on the device.
void IGrMaterialTouchTextures(CIGrMaterial* material, uint32_t deviceId, uint32_t detail, float depth);
CIGrMaterial* IGrMaterialFromHandle(HGrMaterial material);
// A handle on the material, taking over one reference (game thread).
HGrMaterial   IGrMaterialMakeHandle(CIGrMaterial* material);
// The texture objects behind handles, appended; false (logged) for a handle
// that names no texture.
bool          IGrMaterialResolveTextures(uint32_t count, const HGrTexture* handles, std::vector<CGrTexture*>* out);
// A binary material on these textures, taking over the description's
// reference; shared by (textures, description, flags); sort order 2 until it
// is prepared.
CIGrMaterial* IGrMaterialCreateBinary(uint32_t textureCount, CGrTexture* const* textures, CIGrShader* shader,
                                      uint32_t materialFlags);
void IGrMaterialAddRef(CIGrMaterial* material);
void IGrMaterialRelease(CIGrMaterial* material);

// Callback slots 0 and 23.
void     DdiMaterialGetTextureIds(uint32_t textureSetId, uint32_t* count, const uint32_t** ids);
uint32_t DdiMaterialGetPass(uint32_t shaderId, uint32_t pass, uint32_t* stageCounts, DdiStage* stages,
                            uint32_t* ddiFlags, uint32_t* lastPass);

// Material programs (GrMatProgram.cpp): id type 8 for pixel programs, 9 for
// vertex programs.
enum : uint32_t {
    GR_PROGRAM_PIXEL  = 0,
    GR_PROGRAM_VERTEX = 1,
};
// The program behind a handle, or null (logged) when the handle names none
// of that kind.
IGrIdObject* IGrMaterialProgramFromHandle(HGrMaterialProgram program, uint32_t kind);

// Callback slots 26 to 29.
const void* DdiMaterialGetBinary(uint32_t shaderId, uint32_t tag, uint32_t* ddiFlags, uint32_t* mapCount,
                                 const uint32_t** map);
void        DdiMaterialGetPixelProgram(uint32_t programId, uint32_t* bytes, const void** data,
                                       uint32_t* constantCount, const char* const** constants);
void        DdiMaterialGetVertexProgram(uint32_t programId, uint32_t* bytes, const void** data,
                                        uint32_t* constantCount, const char* const** constants);
uint32_t    DdiMaterialIsBinary(uint32_t shaderId);

// ---------------------------------------------------------------------------
// Model rendering (GrRender.cpp) and what it asks of the models and lights

// A submodel queued for drawing: written by the model queue, read by the
// renderer, which also writes the light mask.
struct GrRenderItem {
    uint32_t                modelId;
    uint32_t                submodel;
    uint32_t                geometryId;    // DDI_INVALID_ID: the geoset's static data
    uint32_t                geosetDataId;
    uint32_t                sortGroup;     // the material's sort order
    float                   depth;         // normalised depth of the bound, at least 0
    uint32_t                shaderId;
    uint32_t                ddiFlags;      // DDI_MATERIAL_VERTEX_ARG asks for lighting
    uint32_t                textureSetId;
    uint32_t                materialFlags; // GR_MATERIAL_HALF_COLOR halves the colour sent
    uint32_t                stateId;       // transform-state snapshot
    uint32_t                color;         // ARGB
    void*                   lightZone;
    void*                   extraLightZone;
    float                   sphere[4];     // world bound: centre and radius,
    float                   boxExtent[3];  // then the box half-extents
    uint32_t                lightMask;     // bit s: device light slot s lights the item
    const DdiMatConstEntry* matConsts;     // ascending ids
    uint32_t                matConstAlloc;
    uint32_t                matConstCount;
};
#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(GrRenderItem) == 100, "25 words");
#endif
constexpr uint32_t GR_MATERIAL_HALF_COLOR = 0x2000;
typedef TArray<GrRenderItem*> GrSortGroup;

// Flags of GrDeviceRenderModels.
enum : uint32_t {
    GR_RENDER_KEEP_DEPTHS     = 0x1,  // group by the nearest depths of the previous call
    GR_RENDER_POST_PROCESSING = 0x2,  // only sort group 16 (otherwise it is skipped)
};
constexpr uint32_t GR_COUNTER_MODELS = 8;
constexpr uint32_t GR_COUNTER_FONT_PAGES = 3;

// Takes a render reference on the model for the device and appends every
// drawable submodel of a category in the mask to the array of its sort group
// (groups: GR_SORTS arrays), honouring GR_RENDER_POST_PROCESSING.
void IGrModelQueueRender(uint32_t deviceId, IGrIdObject* model, float* categoryTriangles, uint32_t categoryMask,
                         uint32_t flags, GrSortGroup* groups);

// True when the box around center (half extents) overlaps the box
// {boxMin, boxMax} strictly on all three axes.
bool GrBoundOverlapsBox(const GrVec3& center, const GrVec3& halfExtents, const GrVec3& boxMin,
                        const GrVec3& boxMax);
class CGrLightZone;
// The current zone (what models without a zone of their own store), or null.
CGrLightZone* IGrLightZoneGetCurrent();
// A new zone with the flags, kept bounds and lights of the source; one reference.
CGrLightZone* GrLightZoneClone(CGrLightZone* zone);
// Drops one reference on a zone (a clone's owner lets it go).
void          IGrLightZoneRelease(CGrLightZone* zone);
void          IGrLightZoneAddRef(CGrLightZone* zone);
// The default zone (made on first use).
CGrLightZone* IGrLightZoneGetDefault();
// The zone behind a handle (tag "grlz").
CGrLightZone* IGrLightZoneFromHandle(HGrLightZone zone);
// Test seam: the slot that a light last took.
uint32_t      IGrLightGetSlot(HGrLight light);
// Test seam: what the device is given for a light, and whether it is on.
const DdiLight* IGrLightGetData(HGrLight light, uint32_t* enabled);

// The ambient colour (ARGB) of a device's draw batches.
uint32_t IGrLightGetAmbient(uint32_t deviceId);
// Chooses the device light slots that light an item: sets its mask and adds
// the slots to the batch's set; false when no free slot outside the batch's
// set was left for a light it needs.
bool     IGrLightSelect(uint32_t deviceId, void* zone, void* extraZone, const float sphere[4], bool omni,
                        uint32_t* lightMask, uint32_t* batchSlots);
// The order of a sort group's type (reads the current nearest-depth tables).
typedef bool (*GrRenderLess)(const GrRenderItem* a, const GrRenderItem* b);
GrRenderLess IGrRenderGetLess(uint32_t sortGroup);
// Sorts one sort group by its sort type with the current nearest-depth tables.
void         IGrRenderSortGroup(uint32_t sortGroup, GrRenderItem** items, uint32_t count);
