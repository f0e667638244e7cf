// Graphics core: the graphics device, its transform stacks and the matrices
// they hold.
//
// Every drawing and state operation reaches the device interface through a
// graphics device (HGrDevice, closed with HandleClose); a null HGrDevice means
// the default device, the first one created unless GrDeviceSetDefault chose
// another. Commands gather in the device's three queues and reach the device
// interface when a sub-frame closes, when a query needs its answer and at the
// end of the frame.
//
// Transforms are five global stacks (projection, view, world, texture,
// perturbation). Matrices are 3 x 4 single-precision rows for column vectors
// (the fourth row is 0 0 0 1); a new top is the old top times the new matrix.
// View space is left-handed: the eye looks along +z, +x right, +y up.
//
// Everything here runs on the game thread. Misuse fails an assertion.
#pragma once
#include "base/rtl/Handle.h"
#include "base/rtl/Math.h"

#include <cstdint>

HANDLE_DECLARE(HGrModel);
HANDLE_DECLARE(HGrDevice);

// Sets the alpha of every submodel of the model.
void GrModelSetAlpha(HGrModel model, uint8_t alpha);

// ---------------------------------------------------------------------------
// Matrices

enum : uint32_t {
    GR_MATRIX_ROTATION          = 0x1,
    GR_MATRIX_SCALE             = 0x2,
    GR_MATRIX_NON_UNIFORM_SCALE = 0x4,  // always with GR_MATRIX_SCALE
    GR_MATRIX_SHEAR             = 0x8,
    GR_MATRIX_ORTHO             = 0x10,  // an orthographic projection
};

// Row r: m[r][0..2] the linear part, m[r][3] the translation. Products OR the
// flags of their operands.
struct GrMatrix {
    float    m[3][4];
    uint32_t flags;
};
static_assert(sizeof(GrMatrix) == 52, "twelve floats and the flags");

typedef MathVec3 GrVec3;

void GrMatrixSetIdentity(GrMatrix* m);
// Rows of four floats; the flags are classified from the values.
void GrMatrixSetRows(GrMatrix* m, const float row0[4], const float row1[4], const float row2[4]);
// out = a * b (b acts first). out may be a or b.
void GrMatrixMultiply(GrMatrix* out, const GrMatrix* a, const GrMatrix* b);
// out = R * m, R the given rows; flags | m->flags.
void GrMatrixMultiplyRows(GrMatrix* out, const float row0[4], const float row1[4], const float row2[4],
                          uint32_t flags, const GrMatrix* m);
// out = m * R, R the given rows; m->flags | flags.
void GrMatrixMultiplyByRows(GrMatrix* out, const GrMatrix* m, const float row0[4], const float row1[4],
                            const float row2[4], uint32_t flags);
// out = T(t) * m: t added to m's translation.
void GrMatrixTranslatePost(GrMatrix* out, const GrVec3& t, const GrMatrix* m);
// out = m * T(t): m's translation plus m's linear part applied to t.
void GrMatrixTranslatePre(GrMatrix* out, const GrMatrix* m, const GrVec3& t);
// General inverse in place; a determinant not above 1e-8 (mirrored or
// singular) gives all zeros. Flags stay.
void GrMatrixInvert(GrMatrix* m);
// Inverse of rotation, uniform scale and translation in place (asserts no
// non-uniform scale and no shear). Flags stay.
void GrMatrixInvertOrthogonal(GrMatrix* m);
enum : uint32_t {
    GR_STRIP_TRANSLATION = 0x1,
    GR_STRIP_ROTATION    = 0x2,
    GR_STRIP_SCALE       = 0x4,
};
// Removes parts in place (GR_STRIP_*).
void GrMatrixStrip(GrMatrix* m, uint32_t parts);
// The point or direction taken back through a rotation, uniform scale and
// translation: transpose(R) * (p - t), divided by the squared scale when the
// matrix has GR_MATRIX_SCALE.
GrVec3 GrMatrixUntransformPoint(const GrMatrix* m, const GrVec3& p);
GrVec3 GrMatrixUntransformVector(const GrMatrix* m, const GrVec3& v);
// m applied to a point (with the translation) or a direction (without).
GrVec3 GrMatrixTransformPoint(const GrMatrix* m, const GrVec3& p);
GrVec3 GrMatrixTransformVector(const GrMatrix* m, const GrVec3& v);
// Device form: 16 floats for row vectors (clip = (x, y, z, 1) * D).
void GrMatrixToDevice(const GrMatrix* m, float out[16]);
// Device form of a perspective projection: depth 0 at w' = 1/1024, 1 at w' = 1.
void GrMatrixPerspectiveToDevice(const GrMatrix* projection, float out[16]);

// ---------------------------------------------------------------------------
// Transform stacks

enum EGrTransform : uint32_t {
    GR_TRANSFORM_PROJECTION = 0,
    GR_TRANSFORM_VIEW       = 1,
    GR_TRANSFORM_WORLD      = 2,
    GR_TRANSFORM_TEXTURE    = 3,
    GR_TRANSFORM_PERTURB    = 4,
    GR_TRANSFORMS           = 5,
};

enum EGrPerspectiveType : uint32_t {
    GR_PERSPECTIVE_DIAGONAL   = 0,  // of a window whose aspect is capped at 1.777778
    GR_PERSPECTIVE_HORIZONTAL = 1,
    GR_PERSPECTIVE_VERTICAL   = 2,
};

// Rectangles: x0 maps to -1, x1 to +1, y0 to -1, y1 to +1.
struct GrRect { float x0, y0, x1, y1; };

// Push records the top (at most 29 nested levels); Pop drops popCount levels
// and makes current the top as it was before the earliest of them.
void GrTransformPush(uint32_t transform);
void GrTransformPop(uint32_t transform, uint32_t popCount);
// Push, then pop popCount levels (0: a plain push).
void GrTransformPopPush(uint32_t transform, uint32_t popCount);
void GrTransformLoadIdentity(uint32_t transform);
// Copies the matrix into a fresh top; keeps the snapshot and the projection
// inverse as they are (meant for the world transform).
void GrTransformLoadMatrix(uint32_t transform, const GrMatrix* matrix);
// The top; valid until the next operation on that transform.
const GrMatrix* IGrTransformGetMatrix(uint32_t transform);
// Rows of a rotation plus translation.
void GrTransformMultiply(uint32_t transform, const float row0[4], const float row1[4], const float row2[4]);
// Multiplies by the rigid inverse of the view top.
void GrTransformMultiplyInverseView(uint32_t transform);
// Pops one level, leaving on top the inverse of the pre-pop top times the
// matrix saved by the level.
void GrTransformPopInverse(uint32_t transform);
void GrTransformTranslate(uint32_t transform, const GrVec3& v);
void GrTransformScale(uint32_t transform, float scale);
void GrTransformScaleXyz(uint32_t transform, const GrVec3& scale);
void GrTransformScaleTranslate(uint32_t transform, const GrVec3& scale, const GrVec3& v);
// angle in radians about a unit axis; positive about +y turns +x toward +z.
void GrTransformRotate(uint32_t transform, float angle, const GrVec3& axis);
void GrTransformStrip(uint32_t transform, uint32_t stripFlags);
// In place; inverse maps back (exactly through the projection's inverse,
// else for rotation, uniform scale and translation only).
void GrTransformPoints(uint32_t transform, bool inverse, uint32_t count, GrVec3* points);
void GrTransformVectors(uint32_t transform, bool inverse, uint32_t count, GrVec3* vectors);

// Projections and screen mapping.
void  GrTransformLookAt(uint32_t transform, const GrVec3& eye, const GrVec3& target, const GrVec3& up);
void  GrTransformFrustum(uint32_t transform, const GrRect* rect, float farDist);
void  GrTransformOrtho(uint32_t transform, const GrRect* rect, float farDist);
void  GrTransformPerspective(uint32_t transform, float fov, float farDist, float aspect, uint32_t type);
// As GrTransformPerspective with the aspect of the default device (1 while
// its size is unknown).
void  GrTransformPerspectiveDevice(uint32_t transform, float fov, float farDist, uint32_t type);
void  GrTransformMapRect(uint32_t transform, const GrRect* from, const GrRect* to, const float offset[2],
                         const float scale[2], bool projective);
float GrTransformConvertFov(float fov, float aspect, uint32_t fromType, uint32_t toType);
float GrTransformFovScale(float fov, float fromExtent, float toExtent);
void  GrTransformGetFovTangents(float out[2]);
// Normalised screen point (-1..1, +y up) to the world on the far or near plane.
GrVec3 GrTransformScreenToWorld(float x, float y, bool onFar);
// Unit world direction from the eye through the screen point.
GrVec3 GrTransformScreenToRay(float x, float y);
// Each point (x, y, z, w) becomes (x, y, z, w) * D of the projection (no divide).
void  GrTransformProjectPoints(uint32_t count, float (*points)[4]);

// Occluder quads (four corners each) of the current transform state.
void GrTransformStateSetOccluders(uint32_t quadCount, const GrVec3 (*quads)[4]);

// ---------------------------------------------------------------------------
// Graphics device

enum : uint32_t {
    GR_QUEUES  = 3,
    GR_MODES   = 3,   // 0 full screen, 1 hidden, 2 windowed
    GR_METRICS = 26,
};
enum : uint32_t {
    GR_MODE_FULLSCREEN = 0,
    GR_MODE_HIDDEN     = 1,
    GR_MODE_WINDOWED   = 2,
};
// Device metrics, kept per mode.
enum : uint32_t {
    GR_METRIC_COLOR_BITS     = 0,
    GR_METRIC_MS_LOCKED      = 2,   // multisampling is fixed in full screen
    GR_METRIC_FRAME_LIMIT    = 3,
    GR_METRIC_GAMMA          = 4,
    GR_METRIC_MULTISAMPLE    = 5,
    GR_METRIC_POS_X          = 6,
    GR_METRIC_POS_Y          = 7,
    GR_METRIC_REFRESH        = 8,
    GR_METRIC_SHADER_QUALITY = 9,
    GR_METRIC_WIDTH          = 10,
    GR_METRIC_HEIGHT         = 11,
    GR_METRIC_FILTER         = 12,
    GR_METRIC_TEXTURE_LOD    = 13,
    GR_METRIC_TRILINEAR      = 14,  // filtering between mip levels where the adapter has it
    GR_METRIC_VSYNC          = 15,
    GR_METRIC_BORDERLESS     = 16,  // the windowed variant: a window without frame
    GR_METRIC_DEVICE_ID      = 17,
    GR_METRIC_VENDOR_ID      = 18,
    GR_METRIC_CAPS           = 19,
    GR_METRIC_RECOMMEND_A    = 20,
    GR_METRIC_RECOMMEND_B    = 21,
    GR_METRIC_DISPLAY_RATE   = 22,
    GR_METRIC_TEXTURE_MAX_CX = 23,
    GR_METRIC_TEXTURE_MAX_CY = 24,
    GR_METRIC_VIDEO_MEMORY   = 25,
};
// Bits of the caps metric (GR_METRIC_CAPS).
enum : uint32_t {
    GR_CAPS_PROGRAMS       = 0x200,     // pixel programs 2.0 and vertex programs 1.1
    GR_CAPS_PS_11          = 0x8000,
    GR_CAPS_RENDER_TARGETS = 0x80000,
    GR_CAPS_VS_11          = 0x400000,
    GR_CAPS_VS_20          = 0x800000,
};

// interfaceId 0 chooses the interface; source, when given, lends its metrics,
// mode and title. Null when the device interface refuses the device.
HGrDevice GrDeviceCreate(uint32_t interfaceId, uint32_t adapter, HGrDevice source);
void      GrDeviceSetDefault(HGrDevice device);
bool      GrDeviceHasDefault();
// The device's interface (1 or 2); 3 without a device.
uint32_t  GrDeviceGetInterface(HGrDevice device);

// Clear flags DDI_CLEAR_*; opens a sub-frame.
void     GrDeviceClear(HGrDevice device, uint32_t flags, const uint32_t& color);
// Sends everything queued; false when the device interface failed.
bool     GrDeviceFlush(HGrDevice device);
// Submits, ends the scene and presents at once: the interface's code (0 = done).
uint32_t GrDevicePresent(HGrDevice device);
// Once per rendered frame.
void     GrDeviceEndFrame(HGrDevice device);
uint32_t GrDeviceGetFrameCount(HGrDevice device);
// The device window; outside a sub-frame.
void*    GrDeviceGetWindow(HGrDevice device);
// Adapter queries sent straight to the interface (interfaceId 0 chooses).
bool GrDeviceGetAdapterInfo(uint32_t interfaceId, uint32_t adapter, uint32_t nameChars, wchar_t* name,
                            uint32_t* caps, uint32_t* videoMemory);
// False when an output is missing (nothing is asked then).
bool GrDeviceEnumModes(uint32_t interfaceId, uint32_t adapter, uint32_t mode, uint32_t* width, uint32_t* height,
                       uint32_t* colorBits, uint32_t* refreshRate);

// Modes and metrics. Reading validates pending state first outside a frame;
// a metric without a value reads 0.
void     GrDeviceSetMode(HGrDevice device, uint32_t mode);
uint32_t GrDeviceGetMode(HGrDevice device);
void     GrDeviceSetModeMetric(HGrDevice device, uint32_t mode, uint32_t metric, uint32_t value);
uint32_t GrDeviceGetModeMetric(HGrDevice device, uint32_t mode, uint32_t metric);
uint32_t GrDeviceGetMetric(HGrDevice device, uint32_t metric);
// The window title (the device interface applies it with the next state).
void     GrDeviceSetTitle(HGrDevice device, const wchar_t* title);

// Named material constants: dense ids from 0 in registration order. A name
// registered again with another register count keeps the smaller (logged).
uint32_t GrMatConstRegister(const char* name, uint32_t registers);
uint32_t GrMatConstGetId(const char* name);

// ---------------------------------------------------------------------------
// Models, materials, textures, images and drawing
//
// Everything else the user interface asks of the graphics core: models and
// their cache counts, the overlay's material, drawing and the capture images.
// A device argument of null means the default device. Rectangles are four
// floats {x0, y0, x1, y1}; sizes two values.

HANDLE_DECLARE(HGrGeoset);
HANDLE_DECLARE(HGrMaterial);
HANDLE_DECLARE(HGrTexture);

// Image pixels of GrImageAlloc (with their pixel rows); opaque here.
struct GrImage;

enum : uint32_t {
    GR_PIXEL_ARGB8888 = 0, // 32-bit ARGB
    GR_PIXEL_XRGB8888 = 1, // 32-bit RGB, the top byte unused
    GR_PIXEL_RGB888   = 4, // 24-bit RGB
};

// Vertex format of the interface quads: position and one texture pair.
constexpr uint32_t GR_VERTEX_POS_TEX = 257;

// Copies the back buffer into caller memory in an uncompressed format.
void     GrDeviceReadPixels(HGrDevice device, uint32_t format, const uint32_t size[2], GrImage* pixels);
void     GrDeviceRenderModels(HGrDevice device, uint32_t count, const HGrModel* models, uint32_t flags);
// The viewport for the following draws, as fractions 0..1 of the render target.
void     GrDeviceSetViewport(HGrDevice device, const float rect[4]);
// Sends the pending state changes outside a sub-frame.
bool     GrDeviceValidate(HGrDevice device);
// Non-zero when the device (null: the default one) can draw the material.
uint32_t GrDeviceValidateMaterial(HGrDevice device, HGrMaterial material);

GrImage* GrImageAlloc(uint32_t format, const uint32_t size[2], uint32_t levels, const void* palette);
void     GrImageBlt(GrImage* dst, const void* dstPalette, uint32_t dstFormat, const GrImage* src,
                    const void* srcPalette, uint32_t srcFormat, const uint32_t size[2], uint32_t levels,
                    uint32_t flags);
void     GrImageFree(GrImage* image);
// Copies the back buffer into an image of GrImageAlloc of that format and
// size (its pixel rows, behind the image's level table).
void     GrImageReadBackBuffer(HGrDevice device, uint32_t format, const uint32_t size[2], GrImage* image);
// The file format follows the path's extension.
bool     GrImageSave(const wchar_t* path, const GrImage* image, const void* palette, uint32_t format,
                     const uint32_t size[2], uint32_t levels);

// Cube textures: six square faces (ImgCube: six level tables) of one format,
// size and mip chain; read-only. Sides are powers of two of at least 4;
// missing levels are generated. Handles are closed with HandleClose.
HANDLE_DECLARE(HGrTextureCube);
HGrTextureCube GrTextureCubeCreate(const void* faces, uint32_t format, const uint32_t dims[2], uint32_t levels,
                                   uint32_t flags);
// All six faces of one colour (ARGB).
HGrTextureCube GrTextureCubeCreateColor(const uint32_t* color, uint32_t flags);
// A cube texture of a cube-map file (a real path or an archive pseudo path),
// shared by every load of the name and mip wish while it lives. The handle
// works at once; the file is read in the background. A file that does not
// decode as a cube map is logged and shows transparent faces. Flags may not
// ask for a cursor, a handed-over block or modification.
HGrTextureCube GrTextureCubeLoad(const wchar_t* filename, uint32_t flags);

// 4 x 4 textures of one colour (ARGB), three levels of one DXT block.
HGrTexture  GrTextureCreateColor(const uint32_t* color);
HGrTexture  GrTextureCreateColorEx(const uint32_t* color, uint32_t flags);
// One layer on a colour texture: loaded when opaque, blended (op 7) else.
HGrMaterial GrMaterialCreateSolid(const uint32_t* color);
HGrMaterial GrMaterialCreateColor(const uint32_t* color, uint32_t materialFlags, uint32_t textureFlags);
// A quad {x0, y0, x1, y1} at z facing -z (format 0x105); mode 1 maps (x0, y0)
// to (0, 1) and (x1, y1) to (1, 0), any other mode spans -1..1.
HGrGeoset   GrBuildQuadGeoset(const float rect[4], float z, uint32_t mode);
HGrModel    GrBuildQuadModel(const float rect[4], float z, uint32_t mode, HGrMaterial material);
// Texture layer ops (the frame's art takes one as its blend mode).
enum : uint32_t {
    GR_TEXOP_LOAD         = 0,
    GR_TEXOP_ADD          = 3,
    GR_TEXOP_ADD_WEIGHTED = 4,   // S x Sa + D
    GR_TEXOP_BLEND        = 7,   // S x Sa + D x (1 - Sa)
    GR_TEXOP_MODULATE     = 13,
    GR_TEXOP_MODULATE_2X  = 14,
};
// A material of texture layers: layers before the last load (op 0) are
// dropped; layer flags, coordinate arrays and transform slots may be null
// (zeros). Equal materials are one object. Null when a handle names no
// texture. Game thread.
HGrMaterial GrMaterialCreate(uint32_t layerCount, const HGrTexture* textures, const uint32_t* texOps,
                             const uint32_t* layerFlags, const int32_t* texArrays, const int32_t* texTransforms,
                             uint32_t materialFlags, uint32_t sortOrder);
// A material of explicit passes: per pass its frame-buffer op and stage
// count, then per stage its argument word, texture (null: none), colour and
// alpha ops, and optional flags, coordinate arrays and transform slots.
HGrMaterial GrMaterialCreatePasses(uint32_t passCount, const uint32_t* bufferOps, const uint32_t* stageCounts,
                                   uint32_t stageTotalCount, const uint32_t* args, const HGrTexture* textures,
                                   const uint32_t* texColorOps, const uint32_t* texAlphaOps,
                                   const uint32_t* texFlags, const int32_t* texArrays, const int32_t* texTransforms,
                                   uint32_t materialFlags, uint32_t sortOrder);
// A program for program materials: kind 0 a pixel program, 1 a vertex
// program (compiled shader tokens beginning with the matching version token),
// and the names of its constants (copied). Equal programs are one object.
HANDLE_DECLARE(HGrMaterialProgram);
HGrMaterialProgram GrMaterialProgramCreate(uint32_t kind, uint32_t bytes, const void* data, uint32_t constantCount,
                                           const char* const* constants);
// A material drawn by programs: per pass a pixel program, an optional vertex
// program (the array or entries may be null), a texture count and a
// frame-buffer op; then the textures of all passes in order with optional
// flags, coordinate arrays and transform slots. Null when a handle names no
// texture or program. Game thread.
HGrMaterial GrMaterialCreatePixelProgram(uint32_t passCount, const HGrMaterialProgram* pixelPrograms,
                                         const HGrMaterialProgram* vertexPrograms, const uint32_t* textureCounts,
                                         const uint32_t* frameBlends, const HGrTexture* textures,
                                         const uint32_t* texFlags, const int32_t* texArrays,
                                         const int32_t* texTransforms, uint32_t materialFlags, uint32_t sortOrder);
// 1 unless the material waits for textures that are not ready yet.
bool        GrMaterialIsReady(HGrMaterial material);
// A material from a material image in memory (copied; equal images are kept
// once) or from a file (a path or an archive file reference, read in the
// background). The textures and the texture-transform map (the image's
// transform indices to the caller's slots) are checked against the image the
// first time the material is used. Null when a handle names no texture.
HGrMaterial GrMaterialCreateFromData(uint32_t bytes, const void* data, uint32_t textureCount,
                                     const HGrTexture* textures, uint32_t texTransformCount,
                                     const uint32_t* texTransform, uint32_t materialFlags);
HGrMaterial GrMaterialLoad(const wchar_t* filename, uint32_t textureCount, const HGrTexture* textures,
                           uint32_t texTransformCount, const uint32_t* texTransform, uint32_t materialFlags);
HGrGeoset   GrGeosetCreate(uint32_t vertexCount, uint32_t vertexFormat, const void* vertices, uint32_t indexCount,
                           const uint16_t* indices, uint32_t flags);
// visible and colors may be null (all 1, all 0xffffffff).
HGrModel    GrModelCreate(uint32_t submodelCount, const HGrGeoset* geosets, const HGrMaterial* materials,
                          const uint32_t* visible = nullptr, const uint32_t* colors = nullptr);

// Cached counts: a listed model is counted until its list lets it go.
void GrModelArrayAcquireCache(uint32_t count, const HGrModel* models);
void GrModelArrayReleaseCache(uint32_t count, const HGrModel* models);
// Binds the current world, view and projection transforms to each model.
void GrModelArrayCaptureTransforms(uint32_t count, const HGrModel* models);
void GrModelSetVisible(HGrModel model, uint32_t visible);
void GrModelSetRenderLayer(HGrModel model, uint32_t layer);
void GrModelSetTag(HGrModel model, uint32_t tag);
// Copies the current world transform into the model's slot.
void GrModelSetTransform(HGrModel model, uint32_t slot);
// Sets the colour (ARGB) of every submodel of the model.
void GrModelSetColor(HGrModel model, const uint32_t* color);
// Copies the current texture transform (stack GR_TRANSFORM_TEXTURE) into the
// model's texture-transform slot of that texture stage.
void GrModelSetTextureTransform(HGrModel model, uint32_t index);
// Nonzero when a submodel is hit nearer than *distance along the unit
// direction from origin (slope 0: a ray, else a cone); *distance is lowered
// to the nearest hit.
uint32_t GrModelIntersectRay(HGrModel model, const float origin[3], const float direction[3], float slope,
                             float* distance, uint32_t flags);

// ---------------------------------------------------------------------------
// Lights and light zones
//
// Lights live in zones: the lights of a model's zone (or of the current zone
// when it has none), of its extra zone, and of the default zone (unless the
// zone is exclusive) light it. A light is directional or omni; an omni light
// with a finite range lights only what its range box touches. Colours are
// words whose bytes 0, 1 and 2 (lowest first) give the three components,
// each scaled by the intensity. Game thread.

HANDLE_DECLARE(HGrLight);
HANDLE_DECLARE(HGrLightZone);

enum : uint32_t {
    GR_LIGHT_DIRECTIONAL = 0,
    GR_LIGHT_OMNI        = 1,
    GR_LIGHTTYPES        = 2,
};
constexpr uint32_t GR_LIGHTZONE_EXCLUSIVE = 0x1;  // no lights of the default zone

HGrLightZone GrLightZoneCreate(uint32_t flags);
void         GrLightZoneSetCurrent(HGrLightZone zone);
// The current zone becomes the default zone.
void         GrLightZoneResetCurrent();
// Keeps the ranged omni lights of a zone (null: the default zone) in a grid over
// the bounds {x0, y0, x1, y1} with cells of tileSize (2, 4, 8, 16 or 32) x 96.
void         GrLightZoneSetPartition(HGrLightZone zone, const float bounds[4], float tileSize);
// A light in the default zone (made on first use).
HGrLight     GrLightCreate(uint32_t type, const uint32_t* color, float intensity);
HGrLight     GrLightCreateInZone(HGrLightZone zone, uint32_t type, const uint32_t* color, float intensity);
void         GrLightEnable(HGrLight light);
void         GrLightDisable(HGrLight light);
void         GrLightSetColor(HGrLight light, const uint32_t* color, float intensity);
void         GrLightSetSecondaryColor(HGrLight light, const uint32_t* color, float intensity);
// Directional lights; the direction is normalised (through the world
// transform without its translation when asked).
void         GrLightSetDirection(HGrLight light, const GrVec3& direction, bool throughWorld);
// Omni lights.
void         GrLightSetPosition(HGrLight light, const GrVec3& position, bool throughWorld);
void         GrLightSetRange(HGrLight light, float nearDist, float farDist);

// ---------------------------------------------------------------------------
// Performance counters and graphs
//
// 18 cumulative counters; at the end of every frame a snapshot goes to a
// window that starts with the newest snapshot at least one second old.

enum : uint32_t {
    GR_COUNTERS = 18,
};
enum : uint32_t {
    GR_PERIOD_AVERAGE    = 0,  // per frame over the window, rounded half up (needs a frame in it)
    GR_PERIOD_CURRENT    = 1,  // the unfinished frame
    GR_PERIOD_LAST_FRAME = 2,
    GR_PERIOD_WINDOW     = 3,  // the whole window (counter 4: frames in about a second)
    GR_PERIOD_TOTAL      = 4,
    GR_PERIODS           = 5,
};
uint32_t GrPerfGetCounter(uint32_t counter, uint32_t period);

HANDLE_DECLARE(HGrPerfGraph);
// A graph the device interface draws in its overlay: series of values in
// [range[0], range[1]], at most 32 named toggles.
HGrPerfGraph GrPerfGraphCreate(const wchar_t* title, uint32_t seriesCount, const wchar_t* const* seriesNames,
                               const uint32_t* seriesColors, const float range[2], uint32_t toggleCount,
                               const wchar_t* const* toggleNames);
// One value per series; the device interface sees the last values added
// before a submission.
void GrPerfGraphAddValues(HGrPerfGraph graph, const float* values);

// ---------------------------------------------------------------------------
// Textures
//
// bits is a level table (ImgBits: level addresses, null-terminated) holding
// at least `levels` levels; sides are powers of two of at least 4. Flags
// GR_TEXTURE_* (engine/gr/GrInt.h lists them). A read-only texture (without
// GR_TEXTURE_ENABLE_MODIFICATION) has one owner object for all its handles; a
// modifiable one copies its data on the first change made through an owner
// that shares it.

HGrTexture GrTextureCreate(const void* bits, uint32_t format, const uint32_t dims[2], uint32_t levels,
                           uint32_t flags);
// No pixels until the first change; levels only with GR_TEXTURE_FORCE_MIP_LEVELS.
HGrTexture GrTextureCreateBlank(uint32_t format, const uint32_t dims[2], uint32_t levels, uint32_t flags);
HGrTexture GrTextureCreateRenderTarget(const uint32_t dims[2], uint32_t withAlpha);
HGrTexture GrTextureCreateRenderTargetEx(const uint32_t dims[2], uint32_t format, uint32_t preload);
void       GrTextureResizeRenderTarget(HGrTexture texture, const uint32_t dims[2], uint32_t format);
// A second handle on the same texture.
HGrTexture GrTextureClone(HGrTexture texture);

// Texture sheets: rectangles of one render-target texture (ARGB 8888). An
// allocation is a handle on the whole sheet texture with the rectangle
// {x0, y0, x1, y1} it reserves; closing it frees the rectangle. Null when the
// rectangle does not fit.
HANDLE_DECLARE(HGrTextureSheet);
HGrTextureSheet GrTextureSheetCreate(const uint32_t dims[2]);
HGrTexture      GrTextureSheetAlloc(HGrTextureSheet sheet, const uint32_t dims[2], uint32_t rect[4]);
bool            GrTextureSheetCanFit(HGrTextureSheet sheet, const uint32_t dims[2]);
// A new handle on the sheet's texture.
HGrTexture      GrTextureSheetGetTexture(HGrTextureSheet sheet);
bool            GrTextureSheetIsFull(HGrTextureSheet sheet);

// ---------------------------------------------------------------------------
// Device state

void GrDeviceSetFog(HGrDevice device, const uint32_t& color, float start, float end);
void GrDeviceSetHaze(HGrDevice device, float start, float end);
void GrDevicePushFog(HGrDevice device);
void GrDevicePopFog(HGrDevice device);
// count planes of four floats (a, b, c, d).
void GrDeviceSetClipPlanes(HGrDevice device, uint32_t count, const float (*planes)[4]);
void GrDeviceSetMatConst(HGrDevice device, uint32_t id, const float value[4]);
// Null: the back buffer (always with its depth buffer). A texture target opens
// a sub-frame that setting the back buffer again closes.
void GrDeviceSetRenderTarget(HGrDevice device, HGrTexture texture, uint32_t useDepthBuffer);
// The hardware cursor (a 32 x 32 texture); a null texture hides it.
void GrDeviceSetCursor(HGrDevice device, HGrTexture texture, const uint32_t hotSpot[2]);
enum : uint32_t {
    GR_DEBUGS = 6,  // 0 none, 1 performance overlay, 2 to 5 debug drawing
};
void     GrDeviceSetDebugMode(HGrDevice device, uint32_t debugMode);
uint32_t GrDeviceGetDebugMode(HGrDevice device);
void GrDeviceDisableCaps(HGrDevice device, uint32_t caps);
bool GrDeviceImeCommand(HGrDevice device, uint32_t a, uint32_t b, uint32_t c);
// Marks textures as used in this frame on the device and submits; false
// (nothing marked) when one of them is no texture.
bool GrDeviceTouchTextures(HGrDevice device, uint32_t count, const HGrTexture* textures);
// Copies the back buffer into the texture; outside a sub-frame.
bool GrDeviceCopyBackBuffer(HGrDevice device, HGrTexture texture);

// ---------------------------------------------------------------------------
// Fonts, texture loads and changes, and adapter queries of the frame system
// (not defined by the core yet)
//
// Texture dims and points are pixels {x, y}; rectangles {x0, y0, x1, y1}
// (x1 and y1 excluded). Handles returned are new references the caller closes.

HANDLE_DECLARE(HGrFont);

enum : uint32_t {
    GR_PIXEL_DXT1 = 15, // 4 x 4 blocks of 8 bytes: two RGB565 colours and 2-bit indices
};

// Adapter capability bits of GrDeviceGetAdapterInfo.
enum : uint32_t {
    GR_ADAPTER_CAP_HW_CURSOR = 0x40,
};

// Graphics fonts. A font is a cell size and a list of character ranges, each
// read from its glyph file the first time one of its characters is needed
// (a file that cannot be read leaves its characters blank, logged once).
// Layout sets letters tightly by their shapes; the cell height is the line
// height. Text flags: 0x1 thickened (one more pixel after each glyph), 0x2
// '_' underlines the next character and takes no space ("__" is one '_'),
// 0x80 a line through the middle, 0x100 underlined; 0x4, 0x8, 0x10, 0x20 and
// 0x40 are colour effects (inverted, glow, shadow to the lower right or upper
// left, soft glow). Game thread.

// computeLevels false: fixed colour thresholds (what interface fonts use);
// true: thresholds chosen from the glyph data.
HGrFont  GrFontCreate(bool computeLevels, const uint32_t cell[2]);
// The built-in font (characters 33 to 126), which needs no glyph files.
HGrFont  GrFontCreateBuiltin();
// size = the cell (width, height) in pixels.
void     GrFontGetSize(HGrFont font, uint32_t size[2]);
// Characters first up to termChar (excluded) come from the glyph file.
void     GrFontSetRange(HGrFont font, uint16_t first, uint16_t termChar, const wchar_t* filename);
// How many of count characters fit in width (world units) when the cell is
// height high, and their width. A width below 0 (or undefined) fits nothing.
void     GrFontMeasureText(HGrFont font, const wchar_t* text, uint32_t count, float width, float height,
                           uint32_t flags, uint32_t* fitChars, float* fitWidth);
// A model drawing the text with its lower-left corner at pos, cell height
// height, clipped to rect {left, lower, right, upper}; colour ARGB. Null
// without a font or text.
HGrModel GrFontBuildModel(HGrFont font, const wchar_t* text, uint32_t count, float height, const float pos[3],
                          const float rect[4], const uint32_t* color, uint32_t flags);
// The coverage (a byte a pixel, 0 to 255, rows from the top) of the text
// as the text models rasterise it at the font's cell size: dims = {width of
// the line, cell height}; coverage (dims[0] x dims[1] bytes) may be null to
// ask for the dims alone.
void     GrFontRasterize(HGrFont font, const wchar_t* text, uint32_t count, uint32_t flags, uint32_t dims[2],
                         uint8_t* coverage);
// Drops the glyph data of ranges unused for five minutes (read again on use).
void     GrFontPurgeUnused();

// Pixels held by the caller: pitch bytes from one row to the next.
struct GrPicture {
    const void* bits;
    uint32_t    format;
    uint32_t    width, height;
    uint32_t    pitch;
};

// A working handle at once (drawn transparent until the file is read in the
// background); a file that cannot be read leaves a transparent texture and a
// line in the log.
HGrTexture GrTextureLoad(const wchar_t* filename, uint32_t flags);
// The interface images of a model file: from a file id, streams 1 (main) and
// 12 (second); from a real path, the main image of its chunk container. An
// output is null when there is no such image.
void       GrTextureLoadUiImages(const wchar_t* path, HGrTexture* mainOut, uint32_t mainFlags,
                                 HGrTexture* secondOut, uint32_t secondFlags);
// The whole source into the destination at point.
void       GrTextureCopy(HGrTexture dst, const uint32_t point[2], HGrTexture src, uint32_t flags);
// The source rectangle of a texture (srcTexture) or of caller pixels
// (srcPicture, when srcTexture is null) into the destination at point; blend
// non-zero blends over what is there.
void       GrTextureBlt(HGrTexture dst, const uint32_t point[2], HGrTexture srcTexture, const GrPicture* srcPicture,
                        const uint32_t rect[4], uint32_t bltFlags, uint32_t blend);

// Changes of textures made with GR_TEXTURE_ENABLE_MODIFICATION. A change is
// applied at once when the textures involved are ready with nothing pending
// and the frame's budget (60 by default) is not used up; otherwise it waits,
// in the order issued, for the end of a frame or a device that needs the
// texture. Identity colour adjustment is (0, 1, 0, 1, 1); hue in radians.
void     GrTextureAdjustColor(HGrTexture texture, float brightness, float contrast, float hue, float saturation,
                              float value);
// rect {x0, y0, x1, y1} (exclusive) of a source level into the destination at
// pos; flags GR_BLT_*.
void     GrTextureBlt(HGrTexture dest, const uint32_t pos[2], HGrTexture source, const uint32_t rect[4],
                      uint32_t level, uint32_t flags);
// Drops the top level; invalidate non-zero tells the devices at once.
void     GrTextureRemoveLevel(HGrTexture texture, uint32_t invalidate);
// Stretches one half of the alpha range (0 upper, 1 lower) to the whole range.
void     GrTextureUnpack(HGrTexture texture, uint32_t half);
// Alpha 0..255 of the texel nearest to (u, v) of a level of a DXT5 texture;
// 0 for any other texture and for a texture whose file could not be used.
uint32_t GrTextureSampleAlpha(HGrTexture texture, float u, float v, uint32_t level);
// Non-zero: at most 60 budgeted changes a frame; zero: no limit.
void     GrTextureSetModifyLimit(uint32_t enable);

// Binds the current world, view and projection transforms to the model.
void GrModelCaptureTransforms(HGrModel model);
void GrModelSetSubmodelMaterial(HGrModel model, uint32_t submodel, HGrMaterial material);
