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
// reads outside the data; the tree must be a tree of nodes that share no
// bytes, so a query reads each node once. Game thread; a query is not
// reentrant.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Math.h"

#include <cstdint>
#include <string>
#include <vector>

struct StSight;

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

// What the build reads of the map's props and zone props: one record per
// prop (a low flag byte with bit 0x80 leaves it out) and per zone prop
// (filed with forward (0, 1, 0) whatever it holds).
struct SightPropRecord {
    std::wstring model;
    float        position[3], forward[3], up[3];
    float        scale;
    int32_t      id;  // -1 when none
    uint32_t     flags;
    uint32_t     propIndex;
};
struct SightZoneRecord {
    std::wstring model;
    float        position[3], forward[3], up[3];
    float        radius, scale;
};
struct SightBuildInput {
    std::vector<SightPropRecord> props;
    std::vector<SightZoneRecord> zones;
};
// What the build needs of the models: readSolids appends the convex solids
// of a model's collision data (per solid its flags and plane count, then
// every plane as nx, ny, nz, d) and is false when the model has none;
// placementMatrix gives the model-to-world rows {m0, m1, m2, t}.
struct SightModelProcs {
    bool (*readSolids)(const wchar_t* model, TArray<uint32_t>* flags, TArray<uint32_t>* planeCounts,
                       TArray<float>* planes);
    void (*placementMatrix)(const float position[3], const float forward[3], const float up[3], float scale,
                            float rows[3][4]);
};

// The bodies of the Bloated chunk's tags 0 (tree over rect {x0, y0, x1,
// y1}), 1 (placements) and 2 (models) for the placements. Placements of a
// model without solids, or with a solid that has no corner, are left out.
void StBuild(const float rect[4], const SightBuildInput& input, const SightModelProcs& procs, TArray<uint8_t>* tree,
             TArray<uint8_t>* placements, TArray<uint8_t>* models);
// The Bloated chunk of a Stripped one (header and end only) with the built
// bodies; false (logged) when the stripped chunk is bad.
bool SightBloat(const float rect[4], const SightBuildInput& input, const SightModelProcs& procs, uint32_t bytes,
                const void* data, TArray<uint8_t>* out);
