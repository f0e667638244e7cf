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

// Texture types answered by the texture-type callback.
enum : uint32_t {
    DDI_TEXTURE_2D   = 0,
    DDI_TEXTURE_CUBE = 2,
};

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
    DdiCallbackProc materialGetTextureIds;                                             // 0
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
    DdiCallbackProc geometryGetFvf;                                                    // 10
    DdiCallbackProc geometryGetIndexCount;                                             // 11
    DdiCallbackProc geometryGetVertexCount;                                            // 12
    DdiCallbackProc geometryOutputVertices;                                            // 13
    DdiCallbackProc computePlaneDistances;                                             // 14
    DdiCallbackProc convertVertices;                                                   // 15
    DdiCallbackProc geosetGetIndices;                                                  // 16
    DdiCallbackProc geosetGetVertices;                                                 // 17
    void (*idMarkCreated)(uint32_t deviceId, uint32_t idType, uint32_t id);            // 18
    DdiCallbackProc modelGetTag;                                                       // 19
    DdiCallbackProc perfAddCounter;                                                    // 20
    DdiCallbackProc perfGraphGetInfo;                                                  // 21
    DdiCallbackProc perfGraphSetToggles;                                               // 22
    DdiCallbackProc materialGetPass;                                                   // 23
    uint32_t (*matConstRegister)(const char* name, uint32_t registers);                // 24
    const char* (*matConstGetName)(uint32_t id);                                       // 25
    DdiCallbackProc materialGetBinary;                                                 // 26
    DdiCallbackProc materialGetPixelProgram;                                           // 27
    DdiCallbackProc materialGetVertexProgram;                                          // 28
    DdiCallbackProc materialIsBinary;                                                  // 29
    DdiCallbackProc textureReleaseBits;                                                // 30
    DdiCallbackProc textureBlt;                                                        // 31
    DdiCallbackProc textureBltRect;                                                    // 32
    DdiCallbackProc textureCubeBlt;                                                    // 33
    DdiCallbackProc textureGetBits;                                                    // 34
    DdiCallbackProc textureGetFormat;                                                  // 35
    DdiCallbackProc textureGetType;                                                    // 36
    DdiCallbackProc textureExists;                                                     // 37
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
