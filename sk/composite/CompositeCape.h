// Capes: a 28-byte design record painted onto a character's cape texture in
// the record's colours or in those of a team.
#pragma once
#include "engine/gr/Gr.h"

#include <cstdint>

// Cape design, little-endian. Colours are ARGB.
struct CompositeCapeRecord {
    uint8_t  pattern;      // COMPOSITE_CAPE_PATTERN_*
    uint8_t  emblem;       // COMPOSITE_CAPE_EMBLEM_*
    uint8_t  trimWidth;    // texels of the border on every side
    uint8_t  reserved;
    uint32_t background;
    uint32_t detail;       // the pattern's second colour
    uint32_t emblemColor;
    uint32_t trimColor;
    uint32_t unused[2];
};
static_assert(sizeof(CompositeCapeRecord) == 28, "cape record");

enum : uint8_t {
    COMPOSITE_CAPE_PATTERN_PLAIN      = 0,
    COMPOSITE_CAPE_PATTERN_HALVES     = 1,  // left half background, right half detail
    COMPOSITE_CAPE_PATTERN_BAND       = 2,  // a middle third of detail across
    COMPOSITE_CAPE_PATTERN_DIAGONAL   = 3,  // detail below the diagonal
    COMPOSITE_CAPE_PATTERNS,
};
enum : uint8_t {
    COMPOSITE_CAPE_EMBLEM_NONE    = 0,
    COMPOSITE_CAPE_EMBLEM_DISC    = 1,
    COMPOSITE_CAPE_EMBLEM_DIAMOND = 2,
    COMPOSITE_CAPE_EMBLEM_CROSS   = 3,
    COMPOSITE_CAPE_EMBLEMS,
};

// The cape's pixels (width x height ARGB, rows top down). A team number
// (1..7) replaces the background by the team's primary colour and the
// detail by its secondary; 0 keeps the record's. An unknown pattern or
// emblem paints as plain or none.
void CompositeCapePaintPixels(const CompositeCapeRecord& cape, uint32_t team, uint32_t width, uint32_t height,
                              uint32_t* pixels);
// Paints the cape (record null: nothing) over a modifiable texture of the
// cape's blit size.
void CompositePaintCape(HGrTexture texture, uint32_t reserved, const void* capeRecord, uint32_t team);
// Adjusts a modifiable texture's colours by those of a team colour (1..7;
// 0: nothing).
void CompositeAdjustTeamColor(HGrTexture texture, uint32_t team);

// A guild tabard's texture: the 28-byte cape design (null: the default cape)
// with its emblem for the owner value, with or without a border, its alpha
// already unpacked. Null when none can be made.
HGrTexture CompositeCreateTabardTexture(const void* cape, uint32_t owner, bool bordered);
// The picture laid over a tabard in a second pass; null when there is none.
HGrTexture CompositeLoadTabardOverlay(uint32_t textureFlags);
