// Capes (CompositeCape.h): a guild's tabard painted onto a character's cape
// texture, and the team colour laid over it.
#include "sk/composite/CompositeCape.h"

#include "sk/const/ConstChar.h"

#include <vector>

namespace {

// The blit id of the cape texture.
constexpr uint32_t CAPE_BLIT = 2;

}  // namespace

void CompositePaintCape(HGrTexture texture, uint32_t, const GuildTabard* cape, uint32_t team) {
    if (!texture || !cape)
        return;
    const uint32_t*       dims   = ConstCompositeGetBlitDims(CAPE_BLIT);
    std::vector<uint32_t> pixels = CompositeTabardCompose(cape, 0, true, dims[0], dims[1]);
    const GrPicture       picture = {pixels.data(), GR_PIXEL_ARGB8888, dims[0], dims[1], dims[0] * 4};
    const uint32_t        at[2]   = {0, 0};
    const uint32_t        rect[4] = {0, 0, dims[0], dims[1]};
    GrTextureBlt(texture, at, nullptr, &picture, rect, 0, 0);
    CompositeAdjustTeamColor(texture, team);
}

void CompositeAdjustTeamColor(HGrTexture texture, uint32_t team) {
    if (!texture || !team)
        return;
    const float* adjust = ConstColorGetInfo(team);
    GrTextureAdjustColor(texture, adjust[0], adjust[1], adjust[2], adjust[3], adjust[4]);
}
