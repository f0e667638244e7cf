// Device interface vocabulary: what the graphics core and the device layer
// (engine/gr/dx9) say to each other.
//
// The graphics core records commands into byte buffers and hands a buffer to
// one entry point of a device interface; the interface runs the commands in
// order, advancing by each command's first word (its byte size), and answers
// the result code of the last one. While it runs a buffer it reads graphics
// objects back by id through the DdiCallbacks table that the create command
// hands over (the interface copies the table).
//
// Every command is a DdiCmd header {byte size, type} followed by its words.
// Words that carry an address are pointer-sized; every other word is 32 bits.
// Records are aligned to a pointer, so in the 32-bit build they are exactly
// the packed 32-bit words, and in the 64-bit build an address never straddles
// a misaligned boundary. A command's size word is always sizeof its record
// (rounded up to the record alignment for variable-length commands).
//
// Buffers, commands and callbacks belong to the game thread.
#pragma once
#include <cstddef>
#include <cstdint>

struct GrMatrix;

// Id types: every object the device interface can name by a small id.
enum EDdiIdType : uint32_t {
    DDI_ID_TEXTURE_SET     = 0,   // texture set of a material
    DDI_ID_DEVICE          = 1,   // graphics device
    DDI_ID_GEOMETRY        = 2,   // geometry object other than a geoset
    DDI_ID_TRANSFORM_STATE = 3,   // transform-state snapshot
    DDI_ID_GEOSET          = 4,   // geoset: vertices and 16-bit indices
    DDI_ID_MODEL           = 5,   // graphics model
    DDI_ID_PERF_GRAPH      = 6,   // performance graph
    DDI_ID_SHADER          = 7,   // material description
    DDI_ID_PIXEL_PROGRAM   = 8,
    DDI_ID_VERTEX_PROGRAM  = 9,
    DDI_ID_TEXTURE         = 10,  // texture data (2D or cube)
    DDI_IDS                = 11,  // also: the object has no id
};
constexpr uint32_t DDI_INVALID_ID = 0xffffffffu;

// Answers of a device interface (the result of the last command of a buffer).
enum EDdiResult : uint32_t {
    DDI_RESULT_OK           = 0,
    DDI_RESULT_NO_DEVICE    = 4,
    DDI_RESULT_NO_DIRECT3D  = 5,
    DDI_RESULT_REFUSED      = 7,
    DDI_RESULT_UNKNOWN_TYPE = 9,
};

// Device interfaces a graphics device can talk to.
enum EDdiInterface : uint32_t {
    DDI_INTERFACE_CHOOSE = 0,  // let the graphics core choose
    DDI_INTERFACE_DX9    = 1,
    DDI_INTERFACE_NULL   = 2,
};

// Capability bit (command 26, metric 19): the adapter cannot render into a window.
constexpr uint32_t DDI_CAPS_NO_WINDOW = 0x40000;

// Performance counters the device interface adds to (callback slot 20) and
// the core's own that name them; 16 and 17 are the device's video memory.
enum : uint32_t {
    GR_COUNTER_RENDER_CALLS                = 0,
    GR_COUNTER_DRAW_CALLS                  = 2,
    GR_COUNTER_FRAMES                      = 4,
    GR_COUNTER_MATERIALS                   = 6,
    GR_COUNTER_MATERIAL_PASSES             = 7,
    GR_COUNTER_VERTICES_HARDWARE_TRANSFORM = 14,
    GR_COUNTER_VERTICES_SOFTWARE_TRANSFORM = 15,
    GR_COUNTER_VIDMEM_RESOURCES            = 16,
    GR_COUNTER_VIDMEM_TOTAL                = 17,
};

// Texture types answered by the texture-type callback.
enum : uint32_t {
    DDI_TEXTURE_2D   = 0,
    DDI_TEXTURE_CUBE = 2,
};

// Texture flags the device interface reads (texture-description callback).
enum : uint32_t {
    DDI_TEXTURE_RENDER_TARGET   = 0x10000,  // rendered into; no system copy
    DDI_TEXTURE_TRANSFER_DEVICE = 0x20000,  // the system copy goes once the device holds the pixels
};

// Vertex formats: components in this order, each present by its bit.
enum : uint32_t {
    GR_FVF_POSITION      = 0x1,   // 3 floats
    GR_FVF_GROUP         = 0x2,   // u32 group index
    GR_FVF_NORMAL        = 0x4,   // 3 floats
    GR_FVF_DIFFUSE       = 0x8,   // u32 ARGB
    GR_FVF_TANGENT       = 0x10,  // 3 floats
    GR_FVF_BITANGENT     = 0x20,  // 3 floats
    GR_FVF_TANGENT_FRAME = 0x40,  // 3 packed u32
    GR_FVF_TEXCOORD0     = 0x100, // texture set k: 0x100 << k, 2 floats each
};
constexpr uint32_t GR_FVF_TEXCOORDS(uint32_t n) { return ((1u << n) - 1) << 8; }

// A stage record of a material pass (nine words); a pass is its stages and
// a terminator whose alpha op is DDI_TEXOPS.
struct DdiStage {
    uint32_t args;        // argument word
    uint32_t colorOp;     // the terminator: the pass's frame-buffer op
    uint32_t alphaOp;     // 16 keeps the current alpha
    uint32_t texFlags;
    int32_t  texLayer;    // index into the texture set, -1 none
    int32_t  texArray;    // coordinate set, or -1, -2, -3 generated
    int32_t  transform;   // texture-transform slot, -1 none
    uint32_t pixelProgram;
    uint32_t vertexProgram;
};
static_assert(sizeof(DdiStage) == 36, "nine words");
constexpr uint32_t DDI_TEXOPS = 24;

// Clear flags of command 0.
enum : uint32_t {
    DDI_CLEAR_COLOR   = 1,
    DDI_CLEAR_DEPTH   = 2,
    DDI_CLEAR_STENCIL = 4,
};

enum EDdiCmdType : uint32_t {
    DDI_CMD_CLEAR               = 0,
    DDI_CMD_CLIP_PLANES         = 1,
    DDI_CMD_COPY_BACK_BUFFER    = 3,
    DDI_CMD_CURSOR              = 4,
    DDI_CMD_DESTROY_DEVICE      = 5,
    DDI_CMD_DISABLE_CAPS        = 6,
    DDI_CMD_GET_WINDOW          = 8,
    DDI_CMD_FOG                 = 9,
    DDI_CMD_HAZE                = 10,
    DDI_CMD_IME                 = 11,
    DDI_CMD_CREATE_DEVICE       = 12,
    DDI_CMD_PRESENT_NOW         = 13,
    DDI_CMD_PERF_OVERLAY        = 14,
    DDI_CMD_PRESENT             = 15,
    DDI_CMD_READ_BACK_BUFFER    = 16,
    DDI_CMD_APPLY_STATE         = 17,
    DDI_CMD_RENDER_TARGET       = 18,
    DDI_CMD_VIEWPORT            = 20,
    DDI_CMD_BATCH               = 21,
    DDI_CMD_BATCH_TEXTURE_SET   = 22,
    DDI_CMD_BATCH_DRAW_GEOMETRY = 23,
    DDI_CMD_BATCH_DRAW_GEOSET   = 24,
    DDI_CMD_BATCH_SHADER        = 25,
    DDI_CMD_ADAPTER_INFO        = 26,
    DDI_CMD_DISPLAY_MODE        = 27,
    DDI_CMD_RELEASE_ID          = 28,
    DDI_CMD_LIGHT_SLOT          = 29,
    DDI_CMD_PERF_GRAPH_VALUES   = 30,
    DDI_CMD_VALIDATE_MATERIAL   = 32,
    DDI_CMD_TOUCHED_TEXTURES    = 33,
    DDI_CMD_TEXTURE_REGION      = 34,
    DDI_CMD_TYPES               = 35,
};

#define DDI_CMD_ALIGN alignas(void*)

struct DDI_CMD_ALIGN DdiCmd {
    uint32_t bytes;  // size of the whole command
    uint32_t type;   // EDdiCmdType
};

struct DdiCmdClear              { DdiCmd hdr; uint32_t flags; uint32_t color; };
struct DdiCmdCopyBackBuffer     { DdiCmd hdr; uint32_t textureId; };
struct DdiCmdDestroyDevice      { DdiCmd hdr; };
struct DdiCmdGetWindow          { DdiCmd hdr; void** window; };
struct DdiCallbacks;
struct DdiCmdCreateDevice       { DdiCmd hdr; uint32_t adapter; const DdiCallbacks* callbacks; };
struct DdiCmdPresentNow         { DdiCmd hdr; };
struct DdiCmdPresent            { DdiCmd hdr; uint32_t skipPresent; };
struct DdiCmdApplyState         { DdiCmd hdr; uint32_t dirty; };
struct DdiCmdReleaseId          { DdiCmd hdr; uint32_t idType; uint32_t id; };
struct DdiCmdTextureRegion      { DdiCmd hdr; uint32_t textureId; uint32_t rect[4]; };
// The `words` u32 words of the touched-texture bit set follow the count
// directly (DdiCmdTouchedBits); the command is DdiCmdTouchedSize(words) bytes.
struct DdiCmdTouchedTextures    { DdiCmd hdr; uint32_t words; };
struct DdiCmdPerfGraphValues    { DdiCmd hdr; uint32_t graphId; const float* values; };
struct DdiCmdCursor             { DdiCmd hdr; uint32_t textureId; int32_t hotX; int32_t hotY; };
struct DdiCmdDisableCaps        { DdiCmd hdr; uint32_t caps; };
struct DdiCmdFog                { DdiCmd hdr; uint32_t color; float start; float end; uint32_t applyNow; };
struct DdiCmdHaze               { DdiCmd hdr; float start; float end; uint32_t applyNow; };
struct DdiCmdIme                { DdiCmd hdr; uint32_t args[3]; };
struct DdiCmdPerfOverlay        { DdiCmd hdr; uint32_t on; };
struct DdiCmdRenderTarget       { DdiCmd hdr; uint32_t textureId; uint32_t useDepthBuffer; };
struct DdiCmdViewport           { DdiCmd hdr; float x0, y0, x1, y1; uint32_t applyNow; };
// Light data: type (0 directional, 1 omni), colour, secondary colour,
// position or direction, near and far distance.
struct DdiLight                 { uint32_t type; float color[3]; float color2[3]; float vec[3]; float nearDist, farDist; };
struct DdiCmdLightSlot          { DdiCmd hdr; uint32_t slot; DdiLight light; };
// The count planes of four floats follow the count (DdiCmdClipPlaneData).
struct DdiCmdClipPlanes         { DdiCmd hdr; uint32_t applyNow; uint32_t count; };
inline const float* DdiCmdClipPlaneData(const DdiCmdClipPlanes* cmd) { return (const float*)(cmd + 1); }
inline float* DdiCmdClipPlaneData(DdiCmdClipPlanes* cmd) { return (float*)(cmd + 1); }
constexpr uint32_t DDI_LIGHT_SLOTS = 32;
struct DdiCmdValidateMaterial   { DdiCmd hdr; uint32_t shaderId; };

// The device interface calls the procedure of command 16 with the back buffer
// locked; sourceBits is null when there is nothing to read.
typedef void (*DdiReadPixelsProc)(void* destBits, uint32_t destFormat, const uint32_t destDims[2],
                                  const void* sourceBits, uint32_t sourceFormat, const uint32_t sourceDims[2],
                                  uint32_t sourcePitch);
struct DdiCmdReadBackBuffer {
    DdiCmd            hdr;
    DdiReadPixelsProc copyProc;
    uint32_t          format;
    uint32_t          width;
    uint32_t          height;
    void*             bits;
};

struct DdiCmdAdapterInfo {
    DdiCmd    hdr;
    uint32_t  adapter;
    uint32_t  nameChars;  // 0 when no name is wanted
    wchar_t*  name;
    uint32_t* caps;
    uint32_t* videoMemory;
};

struct DdiCmdDisplayMode {
    DdiCmd    hdr;
    uint32_t  adapter;
    uint32_t  mode;
    uint32_t* width;
    uint32_t* height;
    uint32_t* colorBits;
    uint32_t* refreshRate;
};

// Draw batch: a header, then sub-commands 22, 23/24 and 25 up to totalBytes.
struct DdiCmdBatch        { DdiCmd hdr; uint32_t ambientColor; uint32_t totalBytes; };
struct DdiCmdBatchShader  { DdiCmd hdr; uint32_t shaderId; uint32_t ddiFlags; };
struct DdiCmdBatchTextureSet { DdiCmd hdr; uint32_t textureSetId; float depth; };
struct DdiMatConstEntry   { uint32_t id; float value[4]; };
struct DdiCmdBatchDraw {
    DdiCmd                  hdr;
    uint32_t                modelId;
    uint32_t                submodel;
    uint32_t                geometryId;  // geoset data id for command 24
    uint32_t                stateId;
    uint32_t                materialFlags;
    uint32_t                color;
    uint32_t                reorderKey;
    uint32_t                lightMask;
    const DdiMatConstEntry* matConsts;
    uint32_t                matConstCount;
};

#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(DdiCmdClear) == 16, "command 0");
static_assert(sizeof(DdiCmdCopyBackBuffer) == 12, "command 3");
static_assert(sizeof(DdiCmdGetWindow) == 12, "command 8");
static_assert(sizeof(DdiCmdCreateDevice) == 16, "command 12");
static_assert(sizeof(DdiCmdPresentNow) == 8, "command 13");
static_assert(sizeof(DdiCmdPresent) == 12, "command 15");
static_assert(sizeof(DdiCmdReadBackBuffer) == 28, "command 16");
static_assert(sizeof(DdiCmdApplyState) == 12, "command 17");
static_assert(sizeof(DdiCmdBatch) == 16, "command 21");
static_assert(sizeof(DdiCmdBatchTextureSet) == 16, "command 22");
static_assert(sizeof(DdiCmdBatchDraw) == 48, "commands 23 and 24");
static_assert(sizeof(DdiCmdBatchShader) == 16, "command 25");
static_assert(sizeof(DdiCmdAdapterInfo) == 28, "command 26");
static_assert(sizeof(DdiCmdDisplayMode) == 32, "command 27");
static_assert(sizeof(DdiCmdReleaseId) == 16, "command 28");
static_assert(sizeof(DdiCmdPerfGraphValues) == 16, "command 30");
static_assert(sizeof(DdiCmdTouchedTextures) == 12, "command 33");
static_assert(sizeof(DdiCmdTextureRegion) == 28, "command 34");
static_assert(sizeof(DdiCmdClipPlanes) == 16, "command 1");
static_assert(sizeof(DdiCmdCursor) == 20, "command 4");
static_assert(sizeof(DdiCmdDisableCaps) == 12, "command 6");
static_assert(sizeof(DdiCmdFog) == 24, "command 9");
static_assert(sizeof(DdiCmdHaze) == 20, "command 10");
static_assert(sizeof(DdiCmdIme) == 20, "command 11");
static_assert(sizeof(DdiCmdRenderTarget) == 16, "command 18");
static_assert(sizeof(DdiCmdViewport) == 28, "command 20");
static_assert(sizeof(DdiCmdLightSlot) == 60, "command 29");
#endif

// Bytes of a command of a given record size plus extra bytes, rounded up to
// the record alignment.
constexpr uint32_t DdiCmdSize(size_t bytes) {
    return (uint32_t)((bytes + alignof(DdiCmd) - 1) & ~(alignof(DdiCmd) - 1));
}

inline uint32_t* DdiCmdTouchedBits(DdiCmdTouchedTextures* cmd) { return &cmd->words + 1; }
inline const uint32_t* DdiCmdTouchedBits(const DdiCmdTouchedTextures* cmd) { return &cmd->words + 1; }
constexpr uint32_t DdiCmdTouchedSize(uint32_t words) {
    return DdiCmdSize(offsetof(DdiCmdTouchedTextures, words) + sizeof(uint32_t) * (1 + (size_t)words));
}

// Callback table (44 slots, fixed order). Slots whose owners are not built
// yet hold DdiCallbackProc until their module gives them a type.
typedef void (*DdiCallbackProc)();
struct DdiCallbacks {
    void (*materialGetTextureIds)(uint32_t textureSetId, uint32_t* count, const uint32_t** ids);  // 0
    DdiCallbackProc nop;                                                               // 1: any arguments
    const float* (*deviceGetMatConsts)(uint32_t deviceId, uint32_t* count);            // 2: count x 4 floats
    bool (*deviceGetMetric)(uint32_t deviceId, uint32_t metric, uint32_t* value);      // 3
    bool (*deviceGetMode)(uint32_t deviceId, uint32_t* mode);                          // 4
    void* (*deviceGetParentWindow)(uint32_t deviceId);                                 // 5
    const char* (*deviceGetTitle)(uint32_t deviceId);                                  // 6
    void (*deviceSetModeMetric)(uint32_t deviceId, uint32_t mode, uint32_t metric, uint32_t value,
                                uint32_t markDirty);                                   // 7
    void (*deviceSetMode)(uint32_t deviceId, uint32_t mode, uint32_t markAllDirty);    // 8
    void (*deviceNotePresented)(uint32_t deviceId);                                    // 9
    uint32_t (*geometryGetFvf)(uint32_t geometryId);                                   // 10
    uint32_t (*geometryGetIndexCount)(uint32_t geometryId);                            // 11
    uint32_t (*geometryGetVertexCount)(uint32_t geometryId);                           // 12
    // 13: writes exactly vertexCount vertices and indexCount indices;
    // *transformed nonzero when the vertices are already moved through
    // groupTransforms.
    void (*geometryOutputVertices)(uint32_t vertexCount, void* vertices, uint32_t vertexFvf, uint32_t indexCount,
                                   uint16_t* indices, uint32_t geometryId, uint32_t stateId,
                                   const GrMatrix* groupTransforms, uint32_t* transformed, uint32_t drawFlags);
    // 14: count depths, planes (a, b, c, d) by group.
    void (*computeVertexDepths)(float* depths, const void* vertices, uint32_t fvf, uint32_t count,
                                const float (*planes)[4]);
    // 15: a grouped source into an ungrouped format goes through transforms[group].
    void (*convertVertices)(void* dest, uint32_t destFvf, const void* source, uint32_t sourceFvf, uint32_t count,
                            const GrMatrix* transforms);
    void (*geosetGetIndices)(uint32_t geosetId, uint32_t* indexCount, const uint16_t** indices,
                             uint32_t* vertexCount);                                   // 16
    void (*geosetGetVertices)(uint32_t geosetId, uint32_t* vertexCount, const void** vertices,
                              uint32_t* fvf);                                          // 17
    void (*idMarkCreated)(uint32_t deviceId, uint32_t idType, uint32_t id);            // 18
    uint32_t (*modelGetTag)(uint32_t modelId);                                         // 19
    void (*perfAddCounter)(uint32_t counter, uint32_t amount);                         // 20
    // 21: every output of a graph; a released id answers zero series and toggles.
    void (*perfGraphGetInfo)(uint32_t graphId, const wchar_t** title, uint32_t* seriesCount,
                             const wchar_t* const** seriesNames, const uint32_t** seriesColors, float range[2],
                             uint32_t* toggleCount, const wchar_t* const** toggleNames, uint32_t* toggleState);
    void (*perfGraphSetToggles)(uint32_t graphId, uint32_t toggles);                   // 22
    // 23: stageCounts[pass] offers that many records and answers the count
    // written; 0 when the default pass was written instead.
    uint32_t (*materialGetPass)(uint32_t shaderId, uint32_t pass, uint32_t* stageCounts, DdiStage* stages,
                                uint32_t* ddiFlags, uint32_t* lastPass);
    uint32_t (*matConstRegister)(const char* name, uint32_t registers);                // 24
    const char* (*matConstGetName)(uint32_t id);                                       // 25
    // 26: the first chunk with the tag in a binary description's image (null
    // when it has none), its flag word and its texture-transform map.
    const void* (*materialGetBinary)(uint32_t shaderId, uint32_t tag, uint32_t* ddiFlags, uint32_t* mapCount,
                                     const uint32_t** map);
    // 27 (pixel, id type 8) and 28 (vertex, id type 9): the program's bytes and
    // its constant names (0 and null without constants).
    void (*materialGetPixelProgram)(uint32_t programId, uint32_t* bytes, const void** data, uint32_t* constantCount,
                                    const char* const** constants);
    void (*materialGetVertexProgram)(uint32_t programId, uint32_t* bytes, const void** data,
                                     uint32_t* constantCount, const char* const** constants);
    uint32_t (*materialIsBinary)(uint32_t shaderId);                                   // 29
    void (*textureReleaseBits)(uint32_t textureId);                                   // 30
    // 31: one level converted into the device's locked level.
    void (*textureBlt)(uint32_t textureId, void* dest, uint32_t destFormat, uint32_t destPitch, uint32_t level);
    // 32: the source rectangle {x0, y0, x1, y1} of level 0 to destPos of the
    // destination levels (and the matching part of the next levels).
    void (*textureBltRect)(uint32_t textureId, void* const* destLevels, uint32_t destFormat,
                           const uint32_t destPos[2], const uint32_t destDims[2], const uint32_t* destPitches,
                           const uint32_t srcRect[4], uint32_t levels);
    // 33: one level of one face (0..5) of a cube texture, converted.
    void (*textureCubeBlt)(uint32_t textureId, uint32_t face, void* dest, uint32_t destFormat, uint32_t destPitch,
                           uint32_t level);
    void (*textureGetBits)(uint32_t textureId, uint32_t dims[2], uint32_t* levels, uint32_t* flags);  // 34
    // 35: candidate index -> 1 and the format, 0 once the list is exhausted.
    uint32_t (*textureGetFormat)(uint32_t textureId, uint32_t index, uint32_t* format, uint32_t* bits);
    uint32_t (*textureGetType)(uint32_t textureId);                                    // 36
    bool (*textureExists)(uint32_t textureId);                                         // 37
    // 38: view and projection in device form (16 floats each) and the eye.
    void (*transformStateGet)(uint32_t stateId, float view[16], float projection[16], float eye[3]);
    // 39: per submodel matrix, the row giving projected depth.
    void (*transformStateGetSubmodelMatrix)(uint32_t stateId, uint32_t modelId, uint32_t submodel,
                                            const float (**out)[4]);
    // 40: the submodel's own matrices (no copy).
    void (*modelGetSubmodelMatrix)(uint32_t modelId, uint32_t submodel, const GrMatrix** out);
    // 41: count matrices of 16 floats in device form.
    void (*modelGetSubmodelMatrices)(uint32_t modelId, uint32_t submodel, uint32_t* count, const float** out);
    // 42: count entries of 4 floats (2x2 perturbation); entries of -1 untouched.
    void (*modelGetPerturbMatrices)(uint32_t modelId, uint32_t count, const uint32_t* values, const float** out);
    // 43: count entries of 16 floats; entries of -1 untouched.
    void (*modelGetTextureMatrices)(uint32_t modelId, uint32_t count, const uint32_t* values, const uint32_t* is3d,
                                    const float** out);
};
constexpr uint32_t DDI_CALLBACKS = 44;
static_assert(sizeof(DdiCallbacks) == DDI_CALLBACKS * sizeof(void*), "one address per slot");
static_assert(offsetof(DdiCallbacks, idMarkCreated) == 18 * sizeof(void*), "slot 18");
static_assert(offsetof(DdiCallbacks, transformStateGet) == 38 * sizeof(void*), "slot 38");

// Called directly by the device layer's draw code: count entries of 12
// floats, the three rows of each matrix of a model's submodel (valid until the
// next call).
void DdiModelGetSubmodelMatrixRows(uint32_t modelId, uint32_t submodel, uint32_t* count, const float** out);

// Entry points of the device interfaces: (device index, byte count, buffer)
// -> result of the last command. Device index 0 serves adapter queries.
typedef uint32_t (*DdiProcessProc)(uint32_t deviceId, uint32_t bytes, const void* buffer);
uint32_t IDxDdiProcess(uint32_t deviceId, uint32_t bytes, const void* buffer);
// The null interface: refuses every buffer (7).
uint32_t NullDdiProcess(uint32_t deviceId, uint32_t bytes, const void* buffer);
