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
    float              m_categoryTriangles[9];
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

// Texture load cache (GrTexLoad.cpp). An entry belongs to the data object
// that names it in m_file.
void     IGrTextureFileDestroy(CIGrTextureFile* file);
// The entry leaves the cache's lookup, so later loads of the name read the
// file again; a complete entry is destroyed and m_file cleared.
void     IGrTextureFileForget(CIGrTexture2dData* data);
// A blocking load step when the entry's file is open and the texture is not
// ready; false when there was none to run.
bool     IGrTextureFileLoadNow(CIGrTexture2dData* data);
// First half of the per-frame texture work: the background loader.
void     IGrTextureLoadFrame();
// Live cache entries (tests).
uint32_t IGrTextureFileCount();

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
