// Collision files: the collision stream of a model file (expanded from the
// stored file when it is missing) and the readers of its chunks.
#pragma once
#include "engine/model/ModelFile.h"
#include "engine/model/Model.h"
#include "base/rtl/File.h"

#include <cstdint>
#include <vector>

// The collision stream of a model file: stream 11 of an archive file id
// (rebloating the stored file once when it is missing), else the named
// file. Null (and a log line) when it cannot be opened.
HFile ModelOpenCollisionFile(const wchar_t* fileName, uint32_t* error);

// Reads a collision file (null: nothing): the skeleton's and the geometry's
// class flags, the collision path points and the bounding cylinders. A
// chunk missing, short or of another version is skipped.
void ModelReadCollisionData(HFile file, uint32_t* skeletonClassFlags, uint32_t* geometryClassFlags,
                            std::vector<ModelCollisionPoint>* points, std::vector<ModelCylinderRecord>* cylinders);

// Appends the convex volumes of a collision file: per volume its flags
// (kinds 0 to 4 give 12, 13, 14, 4, 8), its plane count and its planes. A
// record past its chunk or of another kind ends the reading. Returns 0.
uint32_t ModelReadCollisionVolumes(HFile file, std::vector<uint32_t>* flags, std::vector<uint32_t>* planeCounts,
                                   std::vector<ModelCollisionPlane>* planes);

// Queries on a model's collision layers in world space (numbered from 1; 0
// is none). Game thread only.
//
// The collision layers a loaded model has (0 while it loads).
uint32_t ModelGetCollisionLayerCount(HModel model);
// The first layer in layer order that the ray (slope 0) or cone from origin
// along the unit direction hits within *distance: 1, the lowered distance
// and its layer; else 0 and layer 0.
uint32_t ModelIntersectCollision(HModel model, const float origin[3], const float direction[3], float slope,
                                 float* distance, uint32_t* layer);
// The world z of the layer's surface first met coming down from 12000 units
// above the point with a cylinder of the radius; 0 when the layer does not
// exist or nothing is hit.
uint32_t ModelGetCollisionHeight(HModel model, const float point[3], uint32_t layer, float radius, float* height);
// A position-only geoset of the layer's triangles under the point (world
// space), rebuilt only when their checksum differs from *checksum. No
// triangles (or no such layer): the geoset is closed and null. Returns and
// stores whether the caller's geoset changed.
uint32_t ModelGetLayerGeoset(HModel model, const float point[3], uint32_t layer, float radius, HGrGeoset* geoset,
                             uint32_t* checksum, uint32_t* changed);
