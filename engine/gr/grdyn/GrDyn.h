// Dynamic vertex sets: geometry whose owner rewrites its vertices and 16-bit
// indices whenever it likes (typically every frame) and shows through a
// graphics model, bound as a whole to one world transform of that model.
//
// Vertices and indices are locked independently; each lock is followed by
// its unlock before the next lock of the same kind (assertions). Locking
// resizes the storage to the count asked for; the capacity never shrinks.
// A set without indices is drawn unindexed (three vertices a triangle).
//
// Game thread only.
#pragma once
#include "engine/gr/Gr.h"

#include <cstdint>

HANDLE_DECLARE(HGrDynaset);

// A set of one vertex format (GrFvf) on world transform `transform`.
HGrDynaset GrDynasetCreate(uint32_t vertexFvf, uint32_t transform);
// The first of count vertices, for writing until the unlock.
void*      GrDynasetLockVertices(HGrDynaset dynaset, uint32_t count);
// The bound becomes the box min..max; a box reaching beyond +-1,000,000 on
// any axis gives the empty bound.
void       GrDynasetUnlockVertices(HGrDynaset dynaset, const float min[3], const float max[3]);
uint16_t*  GrDynasetLockIndices(HGrDynaset dynaset, uint32_t count);
void       GrDynasetUnlockIndices(HGrDynaset dynaset);
// A copy of the indices; count 0 frees the index storage.
void       GrDynasetSetIndices(HGrDynaset dynaset, uint32_t count, const uint16_t* indices);

// Storage the set holds (tests).
uint32_t   GrDynasetGetVertexCapacity(HGrDynaset dynaset);
uint32_t   GrDynasetGetIndexCapacity(HGrDynaset dynaset);
