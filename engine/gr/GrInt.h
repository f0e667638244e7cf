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
void IGrPerfEndFrame();                 // GrPerf.cpp: frame counters
void IGrTextureResetModifyCount();      // GrTex.cpp
void GrMaterialPollFiles();             // GrMat.cpp
void IGrTextureFrame();                 // GrTex.cpp
void IGrTextureCubeFrame();             // GrTexCube.cpp
void FontRampPurge(bool all);           // fnt/FntColor.cpp
void IGrTextureFlushDirtyRects();       // GrTex.cpp: before every submission
void IGrLightForgetSlots(uint32_t deviceId);  // GrLight.cpp: when a sub-frame closes
