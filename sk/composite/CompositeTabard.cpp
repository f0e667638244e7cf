// Guild tabards (CompositeCape.h): the seven-word design composed on the CPU
// from the guild tables' pictures, each layer tinted by its guild colour.
#include "sk/composite/CompositeCape.h"

#include "base/rtl/Log.h"
#include "engine/gr/GrInt.h"
#include "engine/gr/img/Img.h"
#include "sk/composite/CompositeBlit.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t TABARD_SIDE = 128;

// A layer's picture as read; empty when the file is missing or unreadable.
struct Layer {
    std::vector<uint32_t> argb;
    uint32_t              width = 0, height = 0;
};

bool LoadLayer(uint32_t fileId, Layer* out) {
    return CompositeLoadPictureArgb(fileId, &out->argb, &out->width, &out->height);
}

// The layer resampled to width x height (nearest texel).
std::vector<uint32_t> Resample(const Layer& layer, uint32_t width, uint32_t height) {
    std::vector<uint32_t> out((size_t)width * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            out[(size_t)y * width + x] =
                layer.argb[(size_t)(y * layer.height / height) * layer.width + x * layer.width / width];
    return out;
}

uint8_t Channel(uint32_t argb, uint32_t shift) { return (uint8_t)(argb >> shift); }

// src over dst by src's alpha; dst keeps its own alpha.
uint32_t Over(uint32_t dst, uint32_t src) {
    const uint32_t a = Channel(src, 24);
    uint32_t       out = dst & 0xff000000u;
    for (uint32_t shift = 0; shift < 24; shift += 8) {
        const uint32_t d = Channel(dst, shift), s = Channel(src, shift);
        out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

}  // namespace

bool CompositeTabardColor(uint32_t packed, float adjust[5]) {
    static const float identity[5] = {0, 1, 0, 1, 1};
    if (packed >= 256 || (packed >> 4) >= COLOR_COUNT_GUILD) {
        for (uint32_t k = 0; k < 5; ++k)
            adjust[k] = identity[k];
        return false;
    }
    ConstColorUnpackGuild(packed, adjust);
    return true;
}

void CompositeTabardTint(uint32_t* pixels, uint32_t width, uint32_t height, uint32_t packedColor) {
    float adjust[5];
    if (!CompositeTabardColor(packedColor, adjust))
        LogMsg(2, "Tabard: guild colour %u is not in the table; the layer keeps its own colours", packedColor);
    ImgAdjustMatrix matrix;
    ImgAdjustMatrixIdentity(&matrix);
    if (adjust[0] != 0 || adjust[1] != 1)
        ImgAdjustMatrixBrightnessContrast(adjust[0], adjust[1], &matrix);
    if (adjust[2] != 0 || adjust[3] != 1 || adjust[4] != 1)
        ImgAdjustMatrixHsv(adjust[2], adjust[3], adjust[4], &matrix);
    ImgLevel        level[2] = {(ImgLevel)pixels, nullptr};
    const Coord2u   dims     = {width, height};
    ImgAdjust(level, GR_FORMAT_ARGB8888, dims, 1, &matrix);
}

void CompositeTabardPaintPixels(const uint32_t design[COMPOSITE_TABARD_WORDS], const CompositeTabardLayers& layers,
                                uint32_t width, uint32_t height, uint32_t* pixels) {
    const size_t count = (size_t)width * height;
    // The ground: the group's picture (opaque white without one) in the background colour.
    for (size_t i = 0; i < count; ++i)
        pixels[i] = layers.ground ? layers.ground[i] : 0xffffffffu;
    CompositeTabardTint(pixels, width, height, design[COMPOSITE_TABARD_BACKGROUND_COLOR]);
    std::vector<uint32_t> layer(count);
    const uint32_t* const over[2]  = {layers.pattern, layers.emblem};
    const uint32_t        color[2] = {design[COMPOSITE_TABARD_PATTERN_COLOR], design[COMPOSITE_TABARD_EMBLEM_COLOR]};
    for (uint32_t k = 0; k < 2; ++k) {
        if (!over[k])
            continue;
        layer.assign(over[k], over[k] + count);
        CompositeTabardTint(layer.data(), width, height, color[k]);
        for (size_t i = 0; i < count; ++i)
            pixels[i] = Over(pixels[i], layer[i]);
    }
}

HGrTexture CompositeCreateTabardTexture(const void* cape, uint32_t owner, bool bordered) {
    uint32_t design[COMPOSITE_TABARD_WORDS] = {};
    if (cape)
        memcpy(design, cape, sizeof(design));
    if (design[COMPOSITE_TABARD_PATTERN_GROUP] >= CONST_GUILD_PATTERNS ||
        design[COMPOSITE_TABARD_PATTERN] >= CONST_GUILD_BACKGROUNDS ||
        design[COMPOSITE_TABARD_EMBLEM] >= ConstGuildGetEmblemCount())
        LogMsg(2, "Tabard of owner %u: group %u pattern %u emblem %u past the tables; the first rows stand in",
               owner, design[COMPOSITE_TABARD_PATTERN_GROUP], design[COMPOSITE_TABARD_PATTERN],
               design[COMPOSITE_TABARD_EMBLEM]);
    // The group's two pictures: the bordered ground, then the plain one.
    const uint32_t* group  = ConstGuildGetEmblemPattern(design[COMPOSITE_TABARD_PATTERN_GROUP]);
    Layer           ground, pattern, emblem;
    LoadLayer(group[bordered ? 0 : 1], &ground);
    LoadLayer(ConstGuildGetEmblemBackground(design[COMPOSITE_TABARD_PATTERN]), &pattern);
    if (cape)
        LoadLayer(ConstGuildGetEmblem(design[COMPOSITE_TABARD_EMBLEM]), &emblem);
    const uint32_t        side = TABARD_SIDE;
    std::vector<uint32_t> groundPixels, patternPixels, emblemPixels;
    CompositeTabardLayers layers;
    if (ground.width)
        layers.ground = (groundPixels = Resample(ground, side, side)).data();
    if (pattern.width)
        layers.pattern = (patternPixels = Resample(pattern, side, side)).data();
    if (emblem.width) {
        // The emblem at half the side, in the middle.
        const std::vector<uint32_t> small = Resample(emblem, side / 2, side / 2);
        emblemPixels.assign((size_t)side * side, 0);
        for (uint32_t y = 0; y < side / 2; ++y)
            for (uint32_t x = 0; x < side / 2; ++x)
                emblemPixels[(size_t)(y + side / 4) * side + x + side / 4] = small[(size_t)y * (side / 2) + x];
        layers.emblem = emblemPixels.data();
    }
    std::vector<uint32_t> pixels((size_t)side * side);
    CompositeTabardPaintPixels(design, layers, side, side, pixels.data());
    const void*    bits[2] = {pixels.data(), nullptr};
    const uint32_t dims[2] = {side, side};
    return GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, 1, GR_TEXTURE_NO_MIP_LEVELS);
}

HGrTexture CompositeLoadTabardOverlay(uint32_t) {
    // No tabard overlay picture in the tables: the tabard is drawn in one pass.
    return nullptr;
}
