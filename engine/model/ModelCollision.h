// Collision files: the collision stream of a model file (expanded from the
// stored file when it is missing) and the readers of its chunks.
#pragma once
#include "engine/model/ModelFile.h"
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
