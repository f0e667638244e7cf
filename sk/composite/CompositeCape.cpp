// Capes (CompositeCape.h): a design record painted onto the cape texture, and
// the team colour laid over it.
#include "sk/composite/CompositeCape.h"

#include "sk/const/ConstChar.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The blit id of the cape texture.
constexpr uint32_t CAPE_BLIT = 2;

bool InEmblem(uint8_t emblem, int32_t dx, int32_t dy, int32_t r) {
    switch (emblem) {
    case COMPOSITE_CAPE_EMBLEM_DISC:
        return dx * dx + dy * dy <= r * r;
    case COMPOSITE_CAPE_EMBLEM_DIAMOND:
        return abs(dx) + abs(dy) <= r;
    case COMPOSITE_CAPE_EMBLEM_CROSS:
        return (abs(dx) <= r / 4 && abs(dy) <= r) || (abs(dy) <= r / 4 && abs(dx) <= r);
    default:
        return false;
    }
}

}  // namespace

void CompositeCapePaintPixels(const CompositeCapeRecord& cape, uint32_t team, uint32_t width, uint32_t height,
                              uint32_t* pixels) {
    uint32_t background = cape.background, detail = cape.detail;
    if (team) {
        ConstColorGetPrimary(&background, team);
        ConstColorGetSecondary(&detail, team);
    }
    const int32_t cx = (int32_t)width / 2, cy = (int32_t)height / 2;
    const int32_t r  = (int32_t)(width < height ? width : height) / 4;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            bool second = false;
            switch (cape.pattern) {
            case COMPOSITE_CAPE_PATTERN_HALVES:
                second = x >= width / 2;
                break;
            case COMPOSITE_CAPE_PATTERN_BAND:
                second = y >= height / 3 && y < height - height / 3;
                break;
            case COMPOSITE_CAPE_PATTERN_DIAGONAL:
                second = (uint64_t)y * width > (uint64_t)x * height;
                break;
            default:
                break;
            }
            uint32_t colour = second ? detail : background;
            if (InEmblem(cape.emblem, (int32_t)x - cx, (int32_t)y - cy, r))
                colour = cape.emblemColor;
            if (x < cape.trimWidth || y < cape.trimWidth || x + cape.trimWidth >= width ||
                y + cape.trimWidth >= height)
                colour = cape.trimColor;
            pixels[(size_t)y * width + x] = colour;
        }
}

void CompositePaintCape(HGrTexture texture, uint32_t, const void* capeRecord, uint32_t team) {
    if (!texture || !capeRecord)
        return;
    CompositeCapeRecord cape;
    memcpy(&cape, capeRecord, sizeof(cape));
    const uint32_t* dims = ConstCompositeGetBlitDims(CAPE_BLIT);
    std::vector<uint32_t> pixels((size_t)dims[0] * dims[1]);
    CompositeCapePaintPixels(cape, team, dims[0], dims[1], pixels.data());
    const GrPicture picture = {pixels.data(), GR_PIXEL_ARGB8888, dims[0], dims[1], dims[0] * 4};
    const uint32_t  at[2]   = {0, 0};
    const uint32_t  rect[4] = {0, 0, dims[0], dims[1]};
    GrTextureBlt(texture, at, nullptr, &picture, rect, 0, 0);
}

void CompositeAdjustTeamColor(HGrTexture texture, uint32_t team) {
    if (!texture || !team)
        return;
    const float* adjust = ConstColorGetInfo(team);
    GrTextureAdjustColor(texture, adjust[0], adjust[1], adjust[2], adjust[3], adjust[4]);
}
