// Graphics core: the calls the frame system makes.
//
// Models are handles, closed with HandleClose. Every call runs on the game
// thread.
#pragma once
#include "base/rtl/Handle.h"

#include <cstdint>

HANDLE_DECLARE(HGrModel);

// Sets the alpha of every submodel of the model.
void GrModelSetAlpha(HGrModel model, uint8_t alpha);

// --- Calls of the frame system ------------------------------------------------
//
// Everything the user interface asks of the graphics core: the device's frame
// steps, models and their cache counts, the overlay's material, transforms and
// the capture images. A device argument of null means the current device.
// Rectangles are four floats {x0, y0, x1, y1}; sizes and points two values.

HANDLE_DECLARE(HGrDevice);
HANDLE_DECLARE(HGrGeoset);
HANDLE_DECLARE(HGrMaterial);
HANDLE_DECLARE(HGrTexture);

// Image pixels of GrImageAlloc (with their pixel rows); opaque here.
struct GrImage;

enum : uint32_t {
    GR_CLEAR_COLOR   = 1,
    GR_CLEAR_DEPTH   = 2,
    GR_CLEAR_STENCIL = 4,
};

enum : uint32_t {
    GR_PIXEL_ARGB8888 = 0, // 32-bit ARGB
    GR_PIXEL_RGB888   = 4, // 24-bit RGB
};

// Display mode metrics.
enum : uint32_t {
    GR_MODE_METRIC_WIDTH  = 10,
    GR_MODE_METRIC_HEIGHT = 11,
};

// Vertex format of the interface quads: position and one texture pair.
constexpr uint32_t GR_VERTEX_POS_TEX = 257;

void     GrDeviceClear(HGrDevice device, uint32_t flags, const uint32_t* color);
// Flush, frame timing, present.
void     GrDeviceEndFrame(HGrDevice device);
uint32_t GrDeviceGetModeMetric(HGrDevice device, uint32_t mode, uint32_t metric);
void     GrDeviceSetModeMetric(HGrDevice device, uint32_t mode, uint32_t metric, uint32_t value);
void     GrDeviceSetMode(HGrDevice device, uint32_t mode);
// Copies the back buffer into caller memory in an uncompressed format.
void     GrDeviceReadPixels(HGrDevice device, uint32_t format, const uint32_t size[2], GrImage* pixels);
void     GrDeviceRenderModels(HGrDevice device, uint32_t count, const HGrModel* models, uint32_t flags);
// The viewport for the following draws, as fractions 0..1 of the render target.
void     GrDeviceSetViewport(HGrDevice device, const float rect[4]);
// Sends the pending state changes outside a sub-frame.
bool     GrDeviceValidate(HGrDevice device);

GrImage* GrImageAlloc(uint32_t format, const uint32_t size[2], uint32_t levels, const void* palette);
void     GrImageBlt(GrImage* dst, const void* dstPalette, uint32_t dstFormat, const GrImage* src,
                    const void* srcPalette, uint32_t srcFormat, const uint32_t size[2], uint32_t levels,
                    uint32_t flags);
void     GrImageFree(GrImage* image);
// The file format follows the path's extension.
bool     GrImageSave(const wchar_t* path, const GrImage* image, const void* palette, uint32_t format,
                     const uint32_t size[2], uint32_t levels);

// A 4 x 4 texture of one colour.
HGrTexture  GrTextureCreateColorEx(const uint32_t* color, uint32_t flags);
HGrMaterial GrMaterialCreate(uint32_t layerCount, const HGrTexture* textures, const uint32_t* texOps,
                             const uint32_t* layerFlags, const void* reserved0, const void* reserved1,
                             uint32_t materialFlags, uint32_t sortOrder);
HGrGeoset   GrGeosetCreate(uint32_t vertexCount, uint32_t vertexFormat, const void* vertices, uint32_t indexCount,
                           const uint16_t* indices, uint32_t flags);
HGrModel    GrModelCreate(uint32_t submodelCount, const HGrGeoset* geosets, const HGrMaterial* materials);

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

// Transform stacks 0..4: the top matrix of each.
void  GrTransformLoadIdentity(uint32_t stack);
// The field of view that gives, at the aspect, what fov gives at the kind's own.
float GrTransformConvertFov(float fov, float aspect, uint32_t kind);
void  GrTransformPerspective(uint32_t stack, float fov, float zFar, float aspect, uint32_t kind);
void  GrTransformScaleTranslate(uint32_t stack, const float scale[3], const float translation[3]);
// A screen point on the near (farPlane 0) or far plane, through the current transforms.
void  GrTransformScreenToWorld(float out[3], float x, float y, uint32_t farPlane);
void  GrTransformTranslate(uint32_t stack, const float vector[3]);
