// Cloth: a geometry object (id type 2, handle key "grgm") whose vertices are
// particles of a Verlet simulation stepped at a fixed 30 Hz. The first
// vertices are locked to their vertex groups' matrices; the rest move under
// an acceleration, held by distance constraints, pushed out of capsules,
// planes and spheres that ride on the model's world transforms, and (with
// soft locks) pulled toward their skinned rest pose. Up to two levels of
// detail share their leading vertices; drawing interpolates between the
// last two steps.
//
// The model builder creates cloths from a model file's cloth records and
// has checked every value it passes (texture sets 1..4, indices and
// constraint pairs below the vertex counts, collider types 0..2); the
// preconditions below are assertions. Model animation steps each cloth
// every frame with GrClothSimulate.
//
// Game thread only; the on/off switch and the drawing scratch are
// program-wide.
#pragma once
#include "engine/gr/Gr.h"

#include <cstdint>

HANDLE_DECLARE(HGrCloth);

// Creation flags.
enum : uint32_t {
    GR_CLOTH_TWO_SIDED      = 0x1,  // every triangle also drawn from the back
    GR_CLOTH_NORMALIZE      = 0x2,  // normals scaled to about unit length
    GR_CLOTH_GROUP_PER_VERT = 0x4,  // a vertex group for every vertex (soft locks)
};

// Collider types of GrClothAddCollider.
enum : uint32_t {
    GR_CLOTH_CAPSULE   = 0,  // open at its start: points behind it are left alone
    GR_CLOTH_PLANE     = 1,
    GR_CLOTH_SPHERE    = 2,
    GR_CLOTH_COLLIDERS = 3,
};

// texSets (T, 1..4) texture pairs per vertex; vertices are V records of three
// position floats and T float pairs. The first lockedCount vertices are
// locked; vertexGroups gives their groups (every vertex's with
// GR_CLOTH_GROUP_PER_VERT; null: all 0), groups as for geosets.
HGrCloth GrClothCreate(uint32_t texSets, uint32_t vertexCount, const float* vertices, uint32_t indexCount,
                       const uint16_t* indices, uint32_t lockedCount, const uint32_t* vertexGroups,
                       uint32_t groupCount, const uint32_t* groupTransformCounts, uint32_t transformIndexCount,
                       const uint32_t* transformIndices, uint32_t flags);
// Replaces the distance constraints of level 0 or 1 (pairs of vertex
// indices of that level, rest lengths above 0).
void     GrClothSetConstraints(HGrCloth cloth, uint32_t level, uint32_t count, const uint16_t* pairs,
                               const float* restLengths);
// Adds the coarse level: the first vertexCount vertices with their own
// indices; each dropped fine vertex is rebuilt from three coarse vertices
// (weights and indices, three each per dropped vertex).
void     GrClothSetLodData(HGrCloth cloth, uint32_t vertexCount, uint32_t indexCount, const uint16_t* indices,
                           const float* weights, const uint16_t* weightIndices);
// Position, axis and radius in the space of the model's world transform.
void     GrClothAddCollider(HGrCloth cloth, uint32_t type, uint32_t transform, const float position[3],
                            const float axis[3], float radius);
// One weight per unlocked vertex of level 0 (0 free, 1 skinned).
void     GrClothSetSoftLocks(HGrCloth cloth, uint32_t count, const float* weights);
// 0 fine, 1 coarse (clamped to the levels there are).
void     GrClothSetLod(HGrCloth cloth, uint32_t level);
// At most one step per call, at 1/30 s of elapsed time; iterations 1..31
// relaxation passes; model and submodel are the ones that draw the cloth.
void     GrClothSimulate(HGrCloth cloth, float seconds, uint32_t iterations, HGrModel model, uint32_t submodel,
                         const float acceleration[3], float mass);
// Program-wide switch, on at start: while off, cloths neither step nor draw.
void     GrClothEnable(uint32_t on);

// Simulation state (tests): the current level's vertex count, and a
// current position and normal of it in world space.
uint32_t GrClothGetPositionCount(HGrCloth cloth);
GrVec3   GrClothGetPosition(HGrCloth cloth, uint32_t index);
float    GrClothGetRestLength(HGrCloth cloth, uint32_t level, uint32_t index);
float    GrClothGetStepClock(HGrCloth cloth);
