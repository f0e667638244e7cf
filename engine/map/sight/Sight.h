// Lines of sight against the convex solids of a map's props and zone props
// ("Sight" chunk, kind 17).
//
// Stored chunk (Bloated): header {u32 0x53474854, u32 version 2}, then the
// sub-chunks 0 (kd tree), 1 (placements, 56 bytes each), 2 (models and their
// solids) and 255. The tree nodes, placements and models are laid out in
// StData.h. A Stripped chunk is the header and the end only.
//
// Import checks every tree offset, placement index and model and solid
// offset against its array (a bad one rejects the chunk), so a query never
// reads outside the data. Game thread; a query is not reentrant.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Math.h"

#include <cstdint>

struct StSight;
struct MapBloatState;

constexpr uint32_t SIGHT_MAGIC   = 0x53474854;
constexpr uint32_t SIGHT_VERSION = 2;

// Kinds of solid a query selects (a mask of 0 means SIGHT_SOLID_B).
enum : uint32_t {
    SIGHT_GATE_1  = 0x1,  // counts only while its placement's value is 1
    SIGHT_GATE_2  = 0x2,  // counts only while its placement's value is 2
    SIGHT_SOLID_A = 0x4,
    SIGHT_SOLID_B = 0x8,
};

// An empty layer (no solids), a layer read from a Bloated chunk (null when
// rejected), and its end (null allowed).
StSight* SightCreate(const uint32_t check[4], const float rect[4]);
StSight* SightImport(const uint32_t check[4], const float rect[4], uint32_t bytes, const void* data);
void     SightDestroy(StSight* sight);

// True when a solid of the mask blocks the segment; fraction then gets the
// smallest hit along it (0 at from, 1 at to). radius > 0 tests a thick line:
// the solids grow by it and a start inside one is a hit at 0. Without sight
// data the result is false and fraction is left alone.
bool SightTestLine(StSight* sight, const MathVec3& from, const MathVec3& to, uint32_t mask, float* fraction,
                   float radius);
// Sets the value of the placement with the key (gates); an unknown key changes nothing.
void SightSetValue(StSight* sight, int32_t key, uint32_t value);

// The Bloated chunk of a Stripped one (header and end only), built from the
// bloat state's props and zones; false on failure (logged).
bool SightBloat(const MapBloatState& state, uint32_t bytes, const void* data, TArray<uint8_t>* out);
