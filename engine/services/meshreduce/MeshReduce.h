// Mesh adjacency, vertex welding and mesh reduction by edge collapse.
//
// MeshReduceBuildAdjacency welds the vertices of an indexed triangle list
// that lie within a distance of one another into weld groups and pairs every
// directed triangle edge with the triangle on its other side, once by vertex
// numbers and once by weld groups.
//
// The reductions collapse edges one at a time, cheapest first (a quadric
// error plus a texture-coordinate error); open edges and texture seams are
// held by constraint planes, locked vertices never move, and the split
// copies of one vertex (a weld group) collapse together. The output is a new
// 16-bit index list over the unchanged vertices.
//
// Every call keeps its working state to itself: reductions may run on
// several threads at once.
#pragma once
#include "engine/gr/grfvf/GrFvf.h"

#include <cstdint>
#include <vector>

struct MeshAdjacency {
    // One entry per index: edge k of triangle t (k = 0: first to second
    // corner, 1: second to third, 2: third to first) at 3t + k holds the
    // triangle with the opposite directed edge, or -1.
    std::vector<int32_t> exact;    // by vertex number
    std::vector<int32_t> welded;   // by weld group
    // Per weld group of two or more members, in creation order: the member
    // count, then the members (the last welded first).
    std::vector<uint16_t> shared;
};

// vertexSize is at least 12 (each vertex starts with its position) and
// indexCount a multiple of 3. Returns 1 when a directed edge between two
// weld groups occurs in more than one triangle, else 0. False preconditions
// give 0 and an empty result.
int32_t MeshReduceBuildAdjacency(uint32_t vertexSize, uint32_t vertexCount, const void* vertices,
                                 uint32_t indexCount, const uint16_t* indices, float weldDistance,
                                 MeshAdjacency* result);

// Collapses while the cheapest collapse costs less than threshold; appends
// the remaining triangles to output. Texture coordinates come from set 0
// when the format has one. A list that names a vertex past vertexCount, or
// an adjacency of another list, is copied unreduced; locks past
// vertexCount are ignored.
void MeshReduceToThreshold(GrFvf fvf, uint32_t vertexCount, const void* vertices, uint32_t indexCount,
                           const uint16_t* indices, uint32_t lockCount, const uint16_t* lockList,
                           const MeshAdjacency& adjacency, float threshold, float boundaryWeight, float seamWeight,
                           std::vector<uint16_t>* output);

// Collapses half of (triangles - targetTriangles) times; a target at or
// above the triangle count collapses nothing.
void MeshReduceToTriangleCount(GrFvf fvf, uint32_t vertexCount, const void* vertices, uint32_t indexCount,
                               const uint16_t* indices, uint32_t lockCount, const uint16_t* lockList,
                               const MeshAdjacency& adjacency, uint32_t targetTriangles, float boundaryWeight,
                               float seamWeight, std::vector<uint16_t>* output);
