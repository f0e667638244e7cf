// Geometry objects: geometry sets (geosets) and the objects that write their
// vertices when drawn, with the device callbacks through which the device
// layer reads both.
//
// A geoset (HGrGeoset, id type 4) holds vertices and 16-bit triangle indices
// that the device copies once; other geometry objects (id type 2) write fresh
// vertices every time they are drawn. A "grgm" handle may name either; the id
// type tells them apart. Both carry vertex-group metadata: each group uses one
// to four of a model's world transforms and is drawn with their average.
//
// Game thread only.
#pragma once
#include "engine/gr/GrInt.h"
#include "engine/gr/grbound/GrBound.h"
#include "engine/gr/grfvf/GrFvf.h"

#include <cstdint>
#include <vector>

// ---------------------------------------------------------------------------
// Geometry objects

// The handle key of every geometry object (geosets, dynasets, cloth, clouds,
// streaks, lightning): their handles are checked against it.
constexpr uint32_t GR_GEOMETRY_HANDLE_KEY = HandleKey("grgm");
// The draw flag of OutputVertices that halves every colour written.
constexpr uint32_t GR_DRAW_HALF_BRIGHT = 0x2000;

// Creation flags: take over the caller's MemAlloc blocks instead of copying.
enum : uint32_t {
    GR_GEOSET_TAKE_INDICES  = 0x1,
    GR_GEOSET_TAKE_VERTICES = 0x2,
};

// Vertex-group metadata shared by geosets and the other geometry objects.
struct GrGroupInfo {
    uint32_t              groupCount = 1;
    std::vector<uint32_t> groupTransformCount{1};
    std::vector<uint32_t> transformIndex{0};
    uint32_t              transformCount = 1;

    // groupCount 0 means 1; null arrays mean one transform per group and
    // transform 0; a shorter index list is raised to the group count.
    void Set(uint32_t groups, const uint32_t* transformCounts, uint32_t indexCount, const uint32_t* indices);
};

// Geometry that writes its vertices when drawn (id type 2).
class IGrGeometry : public IGrIdObject {
public:
    // One group on transform index t.
    explicit IGrGeometry(uint32_t transform = 0);
    IGrGeometry(uint32_t groupCount, const uint32_t* groupTransformCounts, uint32_t transformIndexCount,
                const uint32_t* transformIndices);
    ~IGrGeometry() override;

    virtual uint32_t GetState() { return 0; }
    virtual uint32_t GetFvf() = 0;
    // Writes exactly the counts announced; *outTransformed nonzero when the
    // vertices already went through groupTransforms.
    virtual void     OutputVertices(uint32_t vertexCount, void* vertices, uint32_t vertexFvf, uint32_t indexCount,
                                    uint16_t* indices, const GrMatrix* groupTransforms,
                                    const CIGrTransformState* state, uint32_t* outTransformed,
                                    uint32_t drawFlags) = 0;
    virtual uint32_t GetIndexCount() { return 0; }
    virtual uint32_t GetVertexCount() = 0;

    GrBound     bound{};
    GrGroupInfo groups;
};

void IGrGeometryGetGroupBounds(IGrGeometry* geometry, GrBound* bounds);
void IGrGeometryGetGroupTransforms(IGrGeometry* geometry, const uint32_t** transformCounts,
                                   const uint32_t** transformIndices);
// A box beyond +-1,000,000 on any axis gives the empty bound.
void IGrGeometrySetBound(IGrGeometry* geometry, const GrVec3& minPoint, const GrVec3& maxPoint);
void IGrGeometryClearBound(IGrGeometry* geometry);

class IGrGeoset;

HGrGeoset GrGeosetCreateGrouped(uint32_t vertexCount, uint32_t vertexFvf, const void* vertices, uint32_t indexCount,
                                const uint16_t* indices, uint32_t groupCount, const uint32_t* groupTransformCounts,
                                uint32_t transformIndexCount, const uint32_t* transformIndices, uint32_t flags);
HGrGeoset GrGeosetCopyWithIndices(HGrGeoset geoset, uint32_t indexCount, const uint16_t* indices, uint32_t flags);
// New indices and the number of vertices in use; devices read the geoset
// again the next time they draw it.
void      GrGeosetSetIndices(HGrGeoset geoset, uint32_t indexCount, const uint16_t* indices, uint32_t vertexCount,
                             uint32_t flags);

// The geometry object behind a "grgm" handle (a geoset or id type 2), or null.
IGrIdObject* IGrGeometryFromHandle(const void* handle);

IGrGeoset* IGrGeosetCreate(uint32_t vertexCount, uint32_t vertexFvf, const void* vertices, uint32_t indexCount,
                           const uint16_t* indices, uint32_t flags);
IGrGeoset* IGrGeosetCreateGrouped(uint32_t vertexCount, uint32_t vertexFvf, const void* vertices,
                                  uint32_t indexCount, const uint16_t* indices, uint32_t groupCount,
                                  const uint32_t* groupTransformCounts, uint32_t transformIndexCount,
                                  const uint32_t* transformIndices, uint32_t flags);
// Appends the geoset's vertices (through worldMatrix when given, texture set 0
// through textureMatrix when the format has one) and its indices shifted by
// the vertex offset; both offsets advance.
void     IGrGeosetOutputVertices(IGrGeoset* geoset, void* dest, uint32_t destFvf, uint16_t* destIndices,
                                 uint32_t* vertexOffset, uint32_t* indexOffset, const GrMatrix* worldMatrix,
                                 const GrMatrix* textureMatrix);
// Writes (u, v), or (0, 0), into texture set texCoord of the geoset's
// vertices in dest, unless the geoset itself has that set.
void     IGrGeosetFillTexCoord(IGrGeoset* geoset, void* dest, uint32_t destFvf, uint32_t destStride,
                               const float value[2], uint32_t texCoord);
void     IGrGeosetZeroTexCoord(IGrGeoset* geoset, void* dest, uint32_t destFvf, uint32_t destStride,
                               uint32_t texCoord);
void     IGrGeosetGetGroupBounds(IGrGeoset* geoset, GrBound* bounds);
void     IGrGeosetGetGroupTransforms(IGrGeoset* geoset, const uint32_t** transformCounts,
                                     const uint32_t** transformIndices);
uint32_t IGrGeosetGetGroupCount(IGrGeoset* geoset);
// Vertices of each group in use, groups stored one after the other.
const uint32_t* IGrGeosetGetGroupVertexCounts(IGrGeoset* geoset);
uint32_t IGrGeosetGetId(IGrGeoset* geoset);
uint32_t IGrGeosetGetIndexCount(IGrGeoset* geoset);
uint32_t IGrGeosetGetTransformCount(IGrGeoset* geoset);
uint32_t IGrGeosetGetVertexCount(IGrGeoset* geoset);
uint32_t IGrGeosetGetTotalVertexCount(IGrGeoset* geoset);
uint32_t IGrGeosetGetFvf(IGrGeoset* geoset);
const void*     IGrGeosetGetVertices(IGrGeoset* geoset);
const uint16_t* IGrGeosetGetIndices(IGrGeoset* geoset);
void     IGrGeosetAddRef(IGrGeoset* geoset);
void     IGrGeosetRelease(IGrGeoset* geoset);

// Device callbacks 10 to 13, 16 and 17 are declared with the callback table
// (GrInt.h) and written in GrGeo.cpp.

