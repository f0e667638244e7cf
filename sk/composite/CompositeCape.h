// Capes: a guild's tabard (GuildTabard, sk/const/ConstTabard.h) composed from
// the guild tables' ground, pattern and emblem pictures in its guild colours,
// as a texture of its own or painted onto a character's cape texture, and the
// team colour laid over it.
#pragma once
#include "engine/gr/Gr.h"
#include "sk/const/ConstTabard.h"

#include <cstdint>
#include <vector>

// The archive file of the picture a tabard control lays over the cape in a
// second pass (modulated twice: mid grey keeps the cape's colour, lighter
// texels light it, darker ones shade it). 128 x 128.
constexpr uint32_t COMPOSITE_TABARD_OVERLAY_FILE = 0x1F4A0;

// Paints the tabard (null: nothing) over a modifiable texture of the cape's
// blit size, bordered; a team colour (1..7; 0: none) then adjusts its colours.
void CompositePaintCape(HGrTexture texture, uint32_t reserved, const GuildTabard* cape, uint32_t team);
// Adjusts a modifiable texture's colours by those of a team colour (1..7;
// 0: nothing).
void CompositeAdjustTeamColor(HGrTexture texture, uint32_t team);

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
void CompositeTabardPaintPixels(const GuildTabard& design, const CompositeTabardLayers& layers, uint32_t width,
                                uint32_t height, uint32_t* pixels);
// The tabard's pixels, width x height ARGB (rows top down), from the
// pictures of the default archive: the group's bordered or plain ground, the
// pattern and (with a tabard) the emblem at half the size in the middle.
// Null paints the default cape. Rows past the tables are logged and the
// first rows stand in; a missing picture is a missing layer.
std::vector<uint32_t> CompositeTabardCompose(const GuildTabard* cape, uint32_t owner, bool bordered, uint32_t width,
                                             uint32_t height);

// A guild tabard's texture (128 x 128) of CompositeTabardCompose. Null when
// none can be made.
HGrTexture CompositeCreateTabardTexture(const GuildTabard* cape, uint32_t owner, bool bordered);
// The picture laid over a tabard in a second pass
// (COMPOSITE_TABARD_OVERLAY_FILE, loaded with the texture flags); null when
// the default archive does not hold it.
HGrTexture CompositeLoadTabardOverlay(uint32_t textureFlags);
