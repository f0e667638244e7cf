// Debug overlays of a model: a second graphics model drawn with it that shows
// its collision volumes, collision layers and paths, vertex normals,
// skinning weights, bounding cylinders, a light marker or sound emitters.
// Game thread only.
#pragma once
#include "engine/model/Model.h"
#include "engine/model/ModelFile.h"

#include <cstdint>
#include <vector>

enum : uint32_t {
    MODEL_DEBUG_OVERLAY_NONE       = 0,
    MODEL_DEBUG_OVERLAY_VOLUMES    = 1,
    MODEL_DEBUG_OVERLAY_LAYERS     = 2,  // collision layers and path walls
    MODEL_DEBUG_OVERLAY_COLLISION  = 3,  // 2 and 1 together
    MODEL_DEBUG_OVERLAY_FLAT_PATHS = 4,
    MODEL_DEBUG_OVERLAY_NORMALS    = 5,
    MODEL_DEBUG_OVERLAY_WEIGHTS    = 6,
    MODEL_DEBUG_OVERLAY_CYLINDER_1 = 7,
    MODEL_DEBUG_OVERLAY_CYLINDER_2 = 8,
    MODEL_DEBUG_OVERLAY_LIGHT      = 9,
    MODEL_DEBUG_OVERLAY_SOUNDS     = 10,
    MODEL_DEBUG_OVERLAYS,
};

// Debug material modes: 0 the model's own materials, 1 the mip-level view
// (every texture shows which mip level is drawn), 2 every material flat
// and painted by how many parts the model draws. Another mode does nothing and answers 0.
uint32_t ModelSetDebugMaterialMode(HModel model, uint32_t mode);

// Closes the current overlay, stores the type and builds it (a type without
// anything to show, or not built here, leaves no overlay but stays stored).
void     ModelSetDebugOverlay(HModel model, uint32_t type);
uint32_t ModelGetDebugOverlay(HModel model);
// Builds the stored overlay type again.
void ModelRebuildDebugOverlay(HModel model);
// The same for a model whose graphics model was just built (the old
// overlay closed).
class CModel;
void ModelDebugRebuild(CModel* model);

// --- The shapes (exposed for tests) -----------------------------------------------------------

struct ModelDebugPoint {
    float x, y, z;
};

// The colour of a level of complexity (the number of drawn parts): white
// to green up to 5, green to yellow up to 10, yellow to red up to 15.
uint32_t ModelDebugComplexityColor(uint32_t parts);

// Keeps the part of a polygon where a x + b y + c z + d >= 0.
void ModelDebugClipPolygon(std::vector<ModelDebugPoint>* polygon, const float plane[4]);

// The faces of one convex volume (its planes {a, b, c, d}, unit normals) as
// a triangle list of positions with the faces' normals.
void ModelDebugVolumeFaces(const ModelCollisionPlane* planes, uint32_t count, std::vector<ModelDebugPoint>* positions,
                           std::vector<ModelDebugPoint>* normals, std::vector<uint16_t>* indices);
// The colour of a volume of the given flags.
uint32_t ModelDebugVolumeColor(uint32_t flags);

// Path points walked into quads (four corners each, in order) of kind 0
// and of other kinds: walls (flat false) or flat ribbons and squares (flat
// true; squares of single points go to squares). A segment needs a next
// point; the walk stops at the end of the list.
void ModelDebugPathQuads(const ModelCollisionPoint* points, uint32_t count, bool flat,
                         std::vector<ModelDebugPoint>* kind0, std::vector<ModelDebugPoint>* other,
                         std::vector<ModelDebugPoint>* squares);

// Normal lines of vertices of the format (with positions): per vertex and
// vector (normal, or (0, 0, -1) without one; tangent; bitangent) the vertex
// and its copy moved by 4 times the vector, index triples (a, a+1, a+1).
// Nothing for a format without positions or past 16-bit indices.
void ModelDebugNormalLines(uint32_t fvf, const uint8_t* vertices, uint32_t count, std::vector<uint8_t>* out,
                           std::vector<uint16_t>* indices);

// Skinning weights: position, group, colour by the group's influence count
// (one white, two red, three green, four blue).
constexpr uint32_t MODEL_DEBUG_WEIGHT_FVF = 0xB;
struct ModelDebugWeightVertex {
    float    pos[3];
    uint32_t group;
    uint32_t colour;
};
static_assert(sizeof(ModelDebugWeightVertex) == 20, "ModelDebugWeightVertex");
uint32_t ModelDebugWeightColor(uint32_t influences);
// A group past the table counts as none.
void ModelDebugWeightVertices(uint32_t fvf, const uint8_t* vertices, uint32_t count, const uint32_t* groups,
                              uint32_t groupCount, std::vector<ModelDebugWeightVertex>* out);

// The heights {from, to} of a bounding cylinder's marker (top y, bottom z).
void ModelDebugCylinderHeights(float top, float bottom, float heights[2]);
