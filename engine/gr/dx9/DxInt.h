// The Direct3D 9 device layer: what its files share.
//
// IDxDdiProcess (GrDdi.h) runs the command buffers of the graphics core on
// one device context per device index. A context owns the render window
// (DxWindow.h), the Direct3D device on it and everything the device made
// for the graphics core's ids: textures (id type 10), geoset buffers (4) and
// the passes of material descriptions (7). Each such resource is announced to
// the core once through callback slot 18, and dropped on a release command
// (28); the next use fetches it again through the callbacks.
//
// Meanings this layer chooses (nothing else defines them):
//
// Capability word (command 26, metric 19):
//   0x40      hardware cursor          0x100     normals renormalised
//   0x400, 0x800, 0x1000, 0x2000       multisampling 2, 4, 6, 8 samples
//   0x4000    back buffer copies (stretch from the back buffer)
//   0x8000, 0x10000, 0x20000           pixel shaders 1.1, 1.4, 2.0
//   0x40000   the adapter cannot render into a window (full screen only)
//   0x80000   render-target textures   0x100000  render targets of 2048
//   0x400000, 0x800000                 vertex shaders 1.1, 2.0
//   0x200     materials drawn by their programs in preference to
//             precompiled images: reported where the adapter runs pixel
//             programs 2.0 and vertex programs 1.1 (program passes draw with
//             both kinds; the images draw from their layer tables)
// Only 0xc08000 can be disabled (command 6); disabling 0x800000 also
// disables 0x400000, and disabling 0x8000 or 0x400000 disables 0x200. A
// test mask (DxSetTestMetricMask) may add or remove any bit, so that tests
// reach every material form.
// Metric 20: pixel-shader level (0 none, 1 for 1.x, 2 for 2.0, 3 for 3.0).
// Metric 21: fixed-function level (0 below 4 texture stages, 1 for 4 to 7,
// 2 for 8 stages with hardware vertex processing).
//
// Texture ops, S the new value (first argument), D the current one (second
// argument or the frame buffer), Sa and Da their alphas. A reversed op gives
// the same result with S and D swapped:
//   0 S                       1 S where Sa >= 1/2, else D   2 S where Sa > 0, else D
//   3 S + D                   4 S x Sa + D                  5 S + D x (1 - Sa)
//   6 S + D - S x D           7 S x Sa + D x (1 - Sa)       8 S x (1 - Sa) + D x Sa
//   9 S - D                   10 D - S                      11 S x Da
//   12 D x Sa                 13 S x D                      14 2 x S x D
//   15 D x (1 - Sa)           16 D (keeps the current value, alpha included)
//   17 D where Da > 0, else S 18 D where Da >= 1/2, else S  19 S x (1 - Da) + D
//   20 S + D x Da             21 S x Da + D x (1 - Da)      22 S x (1 - Da) + D x Da
//   23 bump perturbation of the next stage's coordinates; 24 ends a pass.
// Inside a pass the alpha tests of 1, 2, 17 and 18 become blends by the
// deciding alpha; as frame-buffer ops 1 and 2 are alpha tests, 17 and 18
// blends by the frame buffer's alpha, 23 a plain load. Depth is written only
// by passes whose frame-buffer op is a load (0 to 2).
//
// Stage sampling bits (texFlags): 0x80 clamps u, 0x100 clamps v (else
// wrapped), 0x2000 samples the nearest texel, 0x10000 uses no mip levels,
// 0x20000 filters anisotropically where the adapter can; 0x4000 and 0x8000
// bias the level of detail by +0.5 and -0.5. Generated coordinates
// (texArray): -1 camera-space position, -2 camera-space normal, -3
// camera-space reflection vector; flag 0x1000 makes them three components.
// Camera-space positions under a projective transform (one that mixes depth
// into u or v) are divided by the transform's third output: a texture laid
// over the screen as the projection sees it.
// A cube texture sampled by generated normals or reflection vectors on a
// stage without a transform of its own sees them in world space (the
// view's rotation undone), so that the cube stays fixed to the world.
// Cube textures: square faces in the core's face order (+x, -x, +y, -y,
// +z, -z: Direct3D's), every face and level copied once through callback
// slot 33; never render targets, never changed by region.
//
// Program passes (a terminator naming a pixel program): each stage record
// binds its texture, coordinates, transform and sampling to the sampler of
// its index, and the pass draws with the pixel program (and the vertex
// program when it names one) in place of the stage ops. Program bytes are
// checked before the device sees them (DxProgram.cpp); a pass whose program
// cannot be made is drawn as the default pass. A pass whose vertices come
// another way than the first pass's of its draw (a vertex program after the
// fixed transform, or the other way round) is drawn with a depth bias of
// -4e-6 of the depth range, so that it meets the depth the first pass wrote
// whatever the rounding of either way.
//
// Device chunks: a binary description whose image has no layer table is
// drawn from its "DX9S" chunk, a list of {u32 tag, u32 bytes, bytes} records
// (bytes rounded up to 4): "PSH1" a pixel shader and "VSH1" a vertex shader,
// each as compiled tokens; "CNST" the names of the material constants bound
// to registers c0, c1, ... of both shaders (zero-terminated names back to
// back; an empty name leaves its register to the id rule below); "BLND" the
// frame-buffer op (u32). Other tags are skipped. The chunk is the image's,
// so outside input: a record that runs past its chunk, a name without its
// end or a program that fails the program checks makes the description draw
// the default pass (logged once per description). A chunk pass binds every
// texture of the draw's set to the sampler of its index, clamped, filtered
// linearly, without mip levels; it is a screen pass: drawn without depth
// test or depth writes, fog and clip planes.
//
// Commands of the later steps (input-method commands, the performance
// overlay and graphs, material validation) answer 0: every material is drawn,
// with the default pass where it has none the layer can use.
//
// Lights: the direction of a directional light is the way its light travels.
// A draw is lit when its vertices have normals and its light mask is not
// empty or its description takes the vertex colour (DDI flag 0x80000 of
// command 25): a lit draw out of every light's reach shows only the ambient
// colour. Lit vertices without colours are white.
// At most 8 of the 32 slots light a draw (what the adapter allows):
// the directional lights of the draw's mask first, then the omni lights, each
// in slot order. The secondary colour is the light's ambient part. Omni
// lights reach to their far distance (unbounded without one) and fall off as
// 1 / (1 + 8 d^2 / far^2).
// Haze: fades to the fog colour like fog; with both set, fog covers the
// distances from the nearer start to the nearer end.
// Detail reduction: the texture level-of-detail metric (13) skips that many
// top mip levels when sampling.
//
// Named constants: a program's constant names (callback slots 27 and 28)
// name its registers, name n register c_n, and so do the names of a device
// chunk's "CNST" record for both of its shaders; an empty name leaves its
// register to the id rule below. A name the layer knows takes its value from
// the draw (device form, row vectors, M = world x view x projection):
//   "grWorldViewProjT0".."T3"   column 0..3 of M (dp4 with a position
//                               gives its clip coordinate)
//   "grViewProjT0".."T3"        column 0..3 of view x projection
//   "grWorldT0".."T2"           column 0..2 of the world matrix
//   "grWorldViewProj", "grViewProj", "grWorld", "grView"
//                               all four columns, from its register on
//                               (the list gives empty names for the next three)
//   "grCamera"                  the eye (x, y, z, 1)
//   "grZhot"                    (0, 0.5, 1, 2)
//   "grLightDirDir0"            the way the first directional light of the
//                               draw's mask travels (x, y, z, 0); zero without one
//   "grHazeParams"              (start, end, 1 / (end - start), 0) of the haze
//                               (of the fog without one), (0, 0, 0, 1) with
//                               neither: a fade of (end - depth) x z + w
// Any other name is the core's constant of that name (registered through
// slot 24 when the program is made): the draw's entry, else the device's
// value, else zero. Named registers are bound when their pass is drawn; the
// id rule binds the next draw's (or pass's) registers afresh.
//
// Material constants: constant id N goes to vertex-shader and pixel-shader
// constant register N, as far as the adapter has that register (its
// vertex-shader constant count; 8, 32 or 224 pixel-shader constants for pixel
// shaders 1.x, 2.x and 3.0). Every draw binds the ids below the larger of the
// device's value table (slot 2) and its own last entry: the draw's entry
// where it has one, else the table's value, else zero; registers an earlier
// draw bound beyond those are zeroed. Ids past every register are not bound
// (logged once per device). A draw whose entries are not in ascending id
// order, or whose count and address cannot describe them (no address, a
// misaligned one, or entries running past the address space), is not drawn
// and makes its batch answer 7.
//
// Viewport (command 20): {x0, y0, x1, y1} as fractions of the render target
// with y counted from the bottom, as the frame system's rectangles are. It
// clips the target like a scissor: draws and clears touch only its pixels,
// while the projection's unit square always covers the whole target, so a
// picture is never stretched to the viewport. A frame's models are thus
// drawn where their transforms put them and cut to the rectangle the
// frame's render commands give.
//
// Window: the core's metrics place it (size 10, 11, position 6, 7, border
// style 16); the window hears its client size after every placement. A move
// or resize by the user goes back to the core as its own change (slot 7 with
// dirty marking), so the next state validation resizes the back buffer.
// Device loss: a lost device skips drawing until it can be reset; the reset
// drops the default-pool resources (render targets, their depth buffers),
// which are made again on their next use, and presents a cleared frame
// itself (slot 9).
//
// Frame figures (DxStats.h): every device call that sets a state, draws,
// clears or makes an object goes through DxCount...(ctx), and the fills of
// textures and buffers add their bytes, so the present reports what the
// frame did.
//
// Everything here runs on the one thread that calls IDxDdiProcess.
#pragma once
#include "engine/gr/Gr.h"
#include "engine/gr/GrDdi.h"
#include "engine/gr/dx9/DxStats.h"

#include <d3d9.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// The layer's own results, reported as 0 by IDxDdiProcess.
enum : uint32_t {
    DX_RESULT_SKIPPED = 2,  // nothing to do (lost device, unknown id)
    DX_RESULT_LATER   = 3,  // kept until state is applied
};

enum : uint32_t {
    DX_CAPS_HW_CURSOR      = 0x40,
    DX_CAPS_PROGRAMS       = 0x200,
    DX_CAPS_NORMALIZE      = 0x100,
    DX_CAPS_MULTISAMPLE_2  = 0x400,
    DX_CAPS_MULTISAMPLE_4  = 0x800,
    DX_CAPS_MULTISAMPLE_6  = 0x1000,
    DX_CAPS_MULTISAMPLE_8  = 0x2000,
    DX_CAPS_STRETCH_RECT   = 0x4000,
    DX_CAPS_PS_11          = 0x8000,
    DX_CAPS_PS_14          = 0x10000,
    DX_CAPS_PS_20          = 0x20000,
    DX_CAPS_NO_WINDOW      = 0x40000,
    DX_CAPS_RENDER_TARGETS = 0x80000,
    DX_CAPS_TARGET_SHEETS  = 0x100000,
    DX_CAPS_VS_11          = 0x400000,
    DX_CAPS_VS_20          = 0x800000,
    DX_CAPS_DISABLEABLE    = 0xc08000,
};

// Dirty bits of command 17.
enum : uint32_t {
    DX_DIRTY_COLOR_BITS  = 0x1,
    DX_DIRTY_CLIP_PLANES = 0x2,
    DX_DIRTY_LOCKABLE    = 0x8,
    DX_DIRTY_GAMMA       = 0x20,
    DX_DIRTY_FOG         = 0x40,
    DX_DIRTY_MULTISAMPLE = 0x100,
    DX_DIRTY_POSITION    = 0x400,
    DX_DIRTY_REFRESH     = 0x800,
    DX_DIRTY_SIZE        = 0x2000,
    DX_DIRTY_FILTER      = 0x4000,
    DX_DIRTY_LOD         = 0x8000,
    DX_DIRTY_TITLE       = 0x10000,
    DX_DIRTY_TRILINEAR   = 0x20000,
    DX_DIRTY_VIEWPORT    = 0x40000,
    DX_DIRTY_BORDERLESS  = 0x80000,
    DX_DIRTY_RESET       = DX_DIRTY_COLOR_BITS | DX_DIRTY_LOCKABLE | DX_DIRTY_MULTISAMPLE | DX_DIRTY_REFRESH |
                           DX_DIRTY_SIZE | DX_DIRTY_BORDERLESS,
    DX_DIRTY_SAMPLERS    = DX_DIRTY_FILTER | DX_DIRTY_LOD | DX_DIRTY_TRILINEAR,
};

// Description flag of command 25: the stages take the (lit) vertex colour.
constexpr uint32_t DX_MATERIAL_VERTEX_ARG = 0x80000;
// Description flag of command 25: some pass draws with a vertex program;
// its geometry keeps its tangents and bitangents (a vertex declaration in
// the core's order: position, normal, colour, tangent, bitangent, sets).
constexpr uint32_t DX_MATERIAL_VERTEX_PROGRAM = 0x20000000;

enum : uint32_t { DX_MAX_STAGES = 8, DX_MAX_CLIP_PLANES = 6 };

struct DxTexture {
    IDirect3DTexture9* tex = nullptr;      // a 2D texture (render targets are 2D)
    IDirect3DCubeTexture9* cube = nullptr; // or a cube texture
    IDirect3DSurface9* depth = nullptr;  // render targets drawn with a depth buffer
    D3DFORMAT          d3dFormat = D3DFMT_UNKNOWN;
    uint32_t           format = 0;       // the graphics core's format
    uint32_t           dims[2] = {};
    uint32_t           levels = 0;
    uint32_t           flags = 0;
    uint32_t           bytes = 0;        // video memory of its levels

    IDirect3DBaseTexture9* Base() const {
        return tex ? (IDirect3DBaseTexture9*)tex : (IDirect3DBaseTexture9*)cube;
    }
};

struct DxGeoset {
    IDirect3DVertexBuffer9* vb = nullptr;  // null for grouped vertices (converted per draw)
    IDirect3DIndexBuffer9*  ib = nullptr;
    uint32_t                fvf = 0;       // drawn format
    uint32_t                stride = 0;
    uint32_t                vertexCount = 0;
    uint32_t                indexCount = 0;
    bool                    grouped = false;
    bool                    valid = false;
    // Refused (bad counts, indices or format): not looked at again, nor
    // logged again, until the core releases the id.
    bool                    refused = false;
};

// A register named by a program or device chunk: a constant id of the core
// (DDI_INVALID_ID: none) or one of the layer's own per-draw values
// (DxConst.cpp), over span registers from its own.
struct DxConstSlot {
    uint32_t id = DDI_INVALID_ID;
    uint8_t  builtin = 0;
    uint8_t  part = 0;
    uint8_t  span = 1;
};
constexpr uint32_t DX_MAX_NAMED_REGISTERS = 256;

// The pass of a description's device chunk; holds its shaders.
struct DxChunkPass {
    DxChunkPass() = default;
    DxChunkPass(const DxChunkPass&) = delete;
    DxChunkPass& operator=(const DxChunkPass&) = delete;
    ~DxChunkPass();

    IUnknown*             pixel = nullptr;
    IUnknown*             vertex = nullptr;
    std::vector<DxConstSlot> constants;  // register n for name n of its "CNST" record
    uint32_t              frameOp = 0;
};

struct DxPasses {
    bool                               valid = false;
    uint32_t                           ddiFlags = 0;
    std::vector<std::vector<DdiStage>> passes;  // each ends with its terminator
    std::unique_ptr<DxChunkPass>       chunk;   // drawn in place of the passes
};

// A program's Direct3D shader (null when it could not be made) and the
// registers its constant names give, register n for name n.
struct DxProgram {
    IUnknown*                shader = nullptr;
    bool                     fetched = false;
    std::vector<DxConstSlot> constants;
};

// What the device was last told, state by state; a value is known only once
// it was set through the shadow since the device's states were last reset.
struct DxStateShadow {
    static constexpr uint32_t RENDER_STATES = 256;   // D3DRS_ values are below
    static constexpr uint32_t STAGE_STATES = 33;     // D3DTSS_ values are below
    static constexpr uint32_t SAMPLER_STATES = 14;   // D3DSAMP_ values are below
    DWORD                  render[RENDER_STATES] = {};
    DWORD                  stage[DX_MAX_STAGES][STAGE_STATES] = {};
    DWORD                  sampler[DX_MAX_STAGES][SAMPLER_STATES] = {};
    IDirect3DBaseTexture9* texture[DX_MAX_STAGES] = {};
    bool                   renderKnown[RENDER_STATES] = {};
    bool                   stageKnown[DX_MAX_STAGES][STAGE_STATES] = {};
    bool                   samplerKnown[DX_MAX_STAGES][SAMPLER_STATES] = {};
    bool                   textureKnown[DX_MAX_STAGES] = {};
};

struct DxContext {
    uint32_t              deviceId = 0;
    uint32_t              adapter = 0;
    DdiCallbacks          cb{};
    HWND                  window = nullptr;
    IDirect3DDevice9*     dev = nullptr;
    D3DPRESENT_PARAMETERS pp{};
    D3DCAPS9              caps{};
    uint32_t              capsWord = 0;
    uint32_t              disabledCaps = 0;
    uint32_t              metrics[GR_METRICS] = {};
    uint32_t              metricMask = 0;
    uint32_t              mode = 2;
    bool                  inScene = false;
    bool                  lost = false;
    RECT                  windowRect{};  // where the window was last placed (screen)

    // The values last given to the device's render, stage and sampler states
    // and texture slots (DxSetRenderState and its kin), so that a value the
    // device already holds is not set again; forgotten whenever the device's
    // states go back to their defaults (creation, reset).
    DxStateShadow shadow;

    // Render state the commands keep.
    float    viewport[4] = {0, 0, 1, 1};
    RECT     scissor = {0, 0, 0, 0};  // the viewport in target pixels (DxApplyViewport)
    uint32_t fogColor = 0;
    float    fogStart = 0, fogEnd = 0, hazeStart = 0, hazeEnd = 0;
    uint32_t clipCount = 0;
    float    clipPlanes[DX_MAX_CLIP_PLANES][4] = {};
    uint32_t renderTarget = DDI_INVALID_ID;
    bool     targetDepth = true;
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* backDepth = nullptr;
    uint32_t cursorTexture = DDI_INVALID_ID;
    int32_t  cursorHot[2] = {};

    // The transforms of the draw in hand (device form, row vectors).
    float    view[16] = {}, projection[16] = {}, world[16] = {}, eye[3] = {};

    DdiLight lights[DDI_LIGHT_SLOTS] = {};
    uint32_t lightValid = 0;

    // Video memory of the textures held: reported once a frame to the core's
    // counters 16 (resources) and 17 (resources plus the back and depth
    // buffers) through callback slot 20.
    uint64_t               textureBytes = 0;
    std::vector<DxTexture> textures;  // by texture id
    std::vector<DxGeoset>  geosets;   // by geoset data id
    std::vector<DxPasses>  passes;    // by description id
    std::vector<DxProgram> pixelPrograms;   // by program id (type 8)
    std::vector<DxProgram> vertexPrograms;  // by program id (type 9)
    std::vector<std::pair<uint32_t, IDirect3DVertexDeclaration9*>> declarations;  // by drawable format
    std::vector<uint8_t>   scratch;   // per-draw vertices
    std::vector<uint8_t>   scratch2;

    // Material constants (DxDraw.cpp).
    uint32_t           vsConstants = 0;     // registers the adapter has
    uint32_t           psConstants = 0;
    uint32_t           constantsBound = 0;  // registers that may hold a value
    bool               constantsLogged = false;
    bool               constantsNamed = false;  // registers bound by name since the id rule
    std::vector<float> constants;           // 4 floats per register, per draw

    // What the frame in hand did so far (DxStats.h); reported and emptied by
    // the present.
    DxFrameStats frame{};
};

// The device, for a call that counts in the frame's figures: a state set
// (DxCountState(ctx)->SetTexture(0, texture)), a draw, a clear or an
// object made.
inline IDirect3DDevice9* DxCount(DxContext* ctx, uint32_t DxFrameStats::*figure) {
    ++(ctx->frame.*figure);
    return ctx->dev;
}
inline IDirect3DDevice9* DxCountState(DxContext* ctx) { return DxCount(ctx, &DxFrameStats::states); }
inline IDirect3DDevice9* DxCountDraw(DxContext* ctx) { return DxCount(ctx, &DxFrameStats::draws); }
inline IDirect3DDevice9* DxCountClear(DxContext* ctx) { return DxCount(ctx, &DxFrameStats::clears); }
inline IDirect3DDevice9* DxCountMade(DxContext* ctx) { return DxCount(ctx, &DxFrameStats::made); }

// A render, stage or sampler state or a stage's texture, set on the device
// (and counted in the frame's states) only when it differs from what the
// device was last told through these; a state or stage outside the shadow's
// tables is always set.
void DxSetRenderState(DxContext* ctx, D3DRENDERSTATETYPE state, DWORD value);
void DxSetStageState(DxContext* ctx, DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value);
void DxSetSamplerState(DxContext* ctx, DWORD stage, D3DSAMPLERSTATETYPE state, DWORD value);
void DxSetTexture(DxContext* ctx, DWORD stage, IDirect3DBaseTexture9* texture);
// Forgets every value: the device's states went back to their defaults.
void DxForgetStates(DxContext* ctx);

// DxDdi.cpp
IDirect3D9* DxGetD3d();
D3DFORMAT   DxFormatToD3d(uint32_t format);
bool        DxBeginScene(DxContext* ctx);
void        DxEndScene(DxContext* ctx);
void        DxApplyViewport(DxContext* ctx);
// The Direct3D device of a device index, or null; for inspecting its state.
IDirect3DDevice9* DxDeviceGet(uint32_t deviceId);
// Test mask over the reported capability word (metric 19) and video memory
// (metric 25): a device reports (value & keep) | add for the metric from its
// next report on (its creation, a mode change, a disabling command). Other
// metrics are refused. keep 0xffffffff and add 0 give the adapter's values.
bool DxSetTestMetricMask(uint32_t metric, uint32_t keep, uint32_t add);
// Logs a failed Direct3D call once per call site and code.
void        DxLogFailure(const char* call, HRESULT hr);

// DxTex.cpp
// The device texture of an id, made from the callbacks when missing; null
// when the id names no texture or it cannot be made.
DxTexture* DxTextureGet(DxContext* ctx, uint32_t id);
void       DxTextureRelease(DxContext* ctx, uint32_t id);
// Render-target textures live in the default pool: dropped before a reset.
void       DxTextureReleaseDefaultPool(DxContext* ctx);
void       DxTextureReleaseAll(DxContext* ctx);
// Once a frame: the video-memory counters (16 and 17).
void       DxTextureReportMemory(DxContext* ctx);
uint32_t   DxTextureUpdateRect(DxContext* ctx, uint32_t id, const uint32_t rect[4]);
// Fills a 32 x 32 ARGB surface with the texture's top-left 32 x 32 texels.
bool       DxTextureCopyCursor(DxContext* ctx, uint32_t id, IDirect3DSurface9* surface);

// DxProgram.cpp
// Sets the shaders a program pass's terminator names; false (nothing set)
// when a program cannot be used.
bool DxProgramBind(DxContext* ctx, const DdiStage& terminator, const DdiCmdBatchDraw* draw);
void DxProgramUnbind(DxContext* ctx);
// A shader of program bytes (pixel or vertex) that pass the program checks;
// null, logged with `what`, when the bytes or the device refuse it.
IUnknown* DxProgramCreate(DxContext* ctx, bool pixel, const void* data, uint32_t bytes, const char* what);
void DxProgramRelease(DxContext* ctx, uint32_t type, uint32_t id);
void DxProgramReleaseAll(DxContext* ctx);

// DxConst.cpp
// Adds the register of one constant name (null or empty: left to the id
// rule); false past DX_MAX_NAMED_REGISTERS.
bool DxConstantsAddName(DxContext* ctx, const char* name, std::vector<DxConstSlot>* slots);
// The registers of a list of names; false when the list cannot be read.
bool DxConstantsFromNames(DxContext* ctx, uint32_t count, const char* const* names, std::vector<DxConstSlot>* slots);
// The value of a constant id: the draw's entry, else the device's value, else zero.
void DxConstantValue(DxContext* ctx, const DdiCmdBatchDraw* draw, uint32_t id, float out[4]);
// Sets the named registers for the draw in hand (its transforms as
// DxDrawOne set them), in the vertex and/or pixel shader's registers.
void DxConstantsBind(DxContext* ctx, const std::vector<DxConstSlot>& slots, const DdiCmdBatchDraw* draw, bool vertex,
                     bool pixel);

// DxDraw.cpp
uint32_t DxDrawBatch(DxContext* ctx, const uint8_t* batch, uint32_t bytes);
void     DxDrawReleaseGeoset(DxContext* ctx, uint32_t id);
void     DxDrawReleasePasses(DxContext* ctx, uint32_t id);
void     DxDrawReleaseAll(DxContext* ctx);
void     DxDrawApplyFog(DxContext* ctx);
void     DxDrawApplyClipPlanes(DxContext* ctx);
void     DxDrawApplySamplers(DxContext* ctx);
// Register counts from the caps; the next draw rewrites every register.
void     DxDrawResetConstants(DxContext* ctx);
// Frame-buffer blending of a texture op.
void     DxDrawSetFrameOp(DxContext* ctx, uint32_t op);
