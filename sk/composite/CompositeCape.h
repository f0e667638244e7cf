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

// A guild's cape design: seven little-endian words, as the guild server
// sends them. Colours are packed guild colours (id << 4 | brightness).
enum : uint32_t {
    COMPOSITE_TABARD_BACKGROUND_COLOR = 0,
    COMPOSITE_TABARD_PATTERN_COLOR    = 1,
    COMPOSITE_TABARD_EMBLEM_COLOR     = 2,
    COMPOSITE_TABARD_PATTERN_GROUP    = 3,  // 0..8: the group's pictures
    COMPOSITE_TABARD_PATTERN          = 4,  // 0..31: the pattern picture
    COMPOSITE_TABARD_EMBLEM           = 5,  // the emblem table's row
    COMPOSITE_TABARD_OVERLAY          = 6,
    COMPOSITE_TABARD_WORDS            = 7,
};

// A tabard's layers, each width x height ARGB (null: none). The ground is
// tinted by the background colour (opaque white without one), the pattern by
// the pattern colour and the emblem by the emblem colour; each is laid over
// the one below by its alpha.
struct CompositeTabardLayers {
    const uint32_t* ground  = nullptr;
    const uint32_t* pattern = nullptr;
    const uint32_t* emblem  = nullptr;
};
// The colour adjustment of a packed guild colour; false (and no change) for a
// colour outside the table.
bool CompositeTabardColor(uint32_t packed, float adjust[5]);
// Tints the pixels by a packed guild colour in place.
void CompositeTabardTint(uint32_t* pixels, uint32_t width, uint32_t height, uint32_t packedColor);
void CompositeTabardPaintPixels(const uint32_t design[COMPOSITE_TABARD_WORDS], const CompositeTabardLayers& layers,
                                uint32_t width, uint32_t height, uint32_t* pixels);

// A guild tabard's texture: the seven-word design (null: the default cape,
// no emblem), the group's bordered or plain ground, the pattern and the
// emblem in the design's colours. Rows past the tables are logged and the
// first rows stand in. Null when none can be made.
HGrTexture CompositeCreateTabardTexture(const void* cape, uint32_t owner, bool bordered);
// The picture laid over a tabard in a second pass; null when there is none.
HGrTexture CompositeLoadTabardOverlay(uint32_t textureFlags);
