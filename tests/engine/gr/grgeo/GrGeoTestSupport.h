// Shared helpers of the geometry and model tests: materials, small geosets,
// a view to cull against and a log catcher.
#pragma once
#include "GrTestDdi.h"

#include "engine/gr/grbuild/GrBuild.h"
#include "engine/gr/grmodel/GrModel.h"

#include "base/os/Mem.h"
#include "base/rtl/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace grgeo {

// A one-layer material of a colour texture in a sort group (translucent, op
// 7, from group 4 on); transformSlot >= 0 gives the layer a texture transform.
inline HGrMaterial Material(uint32_t color, uint32_t sortOrder = 2, int32_t transformSlot = -1) {
    HGrTexture     texture = GrTestTexture(color);
    const uint32_t op = sortOrder >= 4 && !(sortOrder >= 12 && sortOrder <= 14) ? 7 : 0;
    const uint32_t flags = transformSlot >= 0 ? (uint32_t)GR_TEXFLAG_TRANSFORM : 0u;
    const int32_t  array = 0;
    HGrMaterial    material = GrMaterialCreate(1, &texture, &op, &flags, &array, &transformSlot, 0, sortOrder);
    HandleClose(texture);
    return material;
}

// Vertices of position and group word.
struct GroupedVertex {
    float    x, y, z;
    uint32_t group;
};

// One vertex per group at (group, 0, 10) unless given.
inline HGrGeoset Grouped(uint32_t groupCount, const std::vector<uint32_t>& transformCounts,
                         const std::vector<uint32_t>& indices) {
    std::vector<GroupedVertex> v;
    for (uint32_t g = 0; g < groupCount; ++g)
        v.push_back({(float)g, 0, 10, g});
    const uint16_t tri[3] = {0, 0, 0};
    return GrGeosetCreateGrouped((uint32_t)v.size(), GR_FVF_POSITION | GR_FVF_GROUP, v.data(), 3, tri, groupCount,
                                 transformCounts.empty() ? nullptr : transformCounts.data(),
                                 (uint32_t)indices.size(), indices.empty() ? nullptr : indices.data(), 0);
}

// A triangle of plain positions around (x, y, z).
inline HGrGeoset Triangle(float x = 0, float y = 0, float z = 10) {
    const float    v[3][3] = {{x - 1, y - 1, z}, {x + 1, y - 1, z}, {x, y + 1, z}};
    const uint16_t tri[3] = {0, 1, 2};
    return GrGeosetCreate(3, GR_FVF_POSITION, v, 3, tri, 0);
}

inline GrMatrix Rows(const float r0[4], const float r1[4], const float r2[4]) {
    GrMatrix m;
    GrMatrixSetRows(&m, r0, r1, r2);
    return m;
}

inline GrMatrix Translation(float x, float y, float z) {
    const float r0[4] = {1, 0, 0, x}, r1[4] = {0, 1, 0, y}, r2[4] = {0, 0, 1, z};
    return Rows(r0, r1, r2);
}

// Sets world transform index of the model to m (through the world stack).
inline void SetTransform(HGrModel model, uint32_t index, const GrMatrix& m) {
    GrTransformLoadMatrix(GR_TRANSFORM_WORLD, &m);
    GrModelSetTransform(model, index);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
}

// A Direct3D 9 device with a windowed back buffer of w x h, state sent.
inline HGrDevice OpenWindowedDevice(uint32_t w, uint32_t h) {
    HGrDevice device = GrDeviceCreate(DDI_INTERFACE_DX9, 0, nullptr);
    if (!device)
        return nullptr;
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_WIDTH, w);
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_HEIGHT, h);
    GrDeviceSetMode(device, GR_MODE_WINDOWED);
    EXPECT_TRUE(GrDeviceValidate(device));
    return device;
}

// Clears to the colour, draws the models and reads the side x side back
// buffer into pixels (ARGB), ending the frame.
inline void DrawAndRead(HGrDevice device, uint32_t clearColor, std::vector<HGrModel>& models, uint32_t side,
                        std::vector<uint32_t>* pixels) {
    GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, clearColor);
    GrModelArrayCaptureTransforms((uint32_t)models.size(), models.data());
    GrDeviceRenderModels(device, (uint32_t)models.size(), models.data(), 0);
    pixels->assign(side * side, 0xdeadbeef);
    const uint32_t size[2] = {side, side};
    GrDeviceReadPixels(device, GR_FORMAT_ARGB8888, size, (GrImage*)pixels->data());
    GrDeviceEndFrame(device);
}

// Eye at the origin looking along +z, far plane at 100.
inline void View() {
    for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
        GrTransformLoadIdentity(t);
    GrTransformPerspective(GR_TRANSFORM_PROJECTION, 1.0f, 100.0f, 1.0f, GR_PERSPECTIVE_HORIZONTAL);
}

// Log lines that contain a text, while alive.
class LogCatcher {
public:
    explicit LogCatcher(const std::wstring& text) {
        s_text = text;
        s_count = 0;
        LogSinkRegister(Sink);
    }
    ~LogCatcher() { LogSinkUnregister(Sink); }
    uint32_t Count() const { return s_count; }

private:
    static void Sink(uint32_t, const wchar_t* line) {
        if (std::wstring(line).find(s_text) != std::wstring::npos)
            ++s_count;
    }
    static inline std::wstring s_text;
    static inline uint32_t     s_count = 0;
};

inline bool SameMatrix(const GrMatrix& a, const GrMatrix& b) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (a.m[r][c] != b.m[r][c])
                return false;
    return a.flags == b.flags;
}

}  // namespace grgeo
