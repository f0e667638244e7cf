// Guild tabards (CompositeCape.h): the seven-word design composed on the CPU
// from the guild tables' pictures, each layer tinted by its guild colour, and
// the overlay picture of the tabard controls' second pass.
#include "sk/composite/CompositeCape.h"

#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "engine/gr/GrInt.h"
#include "engine/gr/img/Img.h"
#include "sk/composite/CompositeBlit.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"

#include <cstring>
#include <vector>

namespace {

// Paints a guild design into ARGB pixels on the CPU and hands them to the graphics layer as a
// texture. CompositeTabardCompose picks the pictures from the guild tables, scales them to the
// wanted size and passes them to CompositeTabardPaintPixels, which tints ground, pattern and
// emblem and blends them in that order. A missing picture drops its layer instead of failing the
// tabard, and a colour outside the table leaves its layer untinted. The overlay loader at the end
// is independent of this path.
constexpr uint32_t TABARD_SIDE = 128;

// A layer's picture as read; empty when the file is missing or unreadable.
struct Layer {
    std::vector<uint32_t> argb;
    uint32_t              width = 0, height = 0;
};

// Callers drop the result and test the layer's width instead, so an unread picture has to leave it
// 0.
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
        // Adding 127 rounds the division to the nearest value. With s = 200, d = 100 and a = 128
        // the weighted sum is 38300, and 38427 / 255 gives 150; a = 0 returns d and a = 255
        // returns s exactly.
        out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

}  // namespace

// Fills adjust in both cases, so a caller can use it even after false. CompositeTabardTint reads
// the first two entries as brightness and contrast and the last three as the HSV terms. A valid
// packed colour fits one byte and has its high four bits below COLOR_COUNT_GUILD.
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
    // Steps with identity values are skipped, so a colour outside the table leaves the matrix as
    // the identity.
    if (adjust[0] != 0 || adjust[1] != 1)
        ImgAdjustMatrixBrightnessContrast(adjust[0], adjust[1], &matrix);
    if (adjust[2] != 0 || adjust[3] != 1 || adjust[4] != 1)
        ImgAdjustMatrixHsv(adjust[2], adjust[3], adjust[4], &matrix);
    ImgLevel        level[2] = {(ImgLevel)pixels, nullptr};
    const Coord2u   dims     = {width, height};
    ImgAdjust(level, GR_FORMAT_ARGB8888, dims, 1, &matrix);
}

// Needs neither the tables nor the archive. A layer that is not null must hold width * height
// texels.
void CompositeTabardPaintPixels(const GuildTabard& design, const CompositeTabardLayers& layers, uint32_t width,
                                uint32_t height, uint32_t* pixels) {
    const size_t count = (size_t)width * height;
    // The ground: the group's picture (opaque white without one) in the background colour.
    for (size_t i = 0; i < count; ++i)
        pixels[i] = layers.ground ? layers.ground[i] : 0xffffffffu;
    CompositeTabardTint(pixels, width, height, design.backgroundColor);
    std::vector<uint32_t> layer(count);
    const uint32_t* const over[2]  = {layers.pattern, layers.emblem};
    const uint32_t        color[2] = {design.patternColor, design.emblemColor};
    for (uint32_t k = 0; k < 2; ++k) {
        if (!over[k])
            continue;
        // The tint works in place, so it gets a copy and the caller's picture stays unchanged.
        layer.assign(over[k], over[k] + count);
        CompositeTabardTint(layer.data(), width, height, color[k]);
        for (size_t i = 0; i < count; ++i)
            pixels[i] = Over(pixels[i], layer[i]);
    }
}

// A null cape gives the all-zero design: row 0 of the tables, colour 0 and no emblem.
std::vector<uint32_t> CompositeTabardCompose(const GuildTabard* cape, uint32_t owner, bool bordered, uint32_t width,
                                             uint32_t height) {
    GuildTabard design = {};
    if (cape)
        design = *cape;
    // This is a warning and no more. The design keeps its values; the table accessors below answer
    // row 0 for an index past the end.
    if (design.patternGroup >= ConstGuildGetPatternGroupCount() || design.pattern >= ConstGuildGetPatternCount() ||
        design.emblem >= ConstGuildGetEmblemCount())
        LogMsg(2, "Tabard of owner %u: group %u pattern %u emblem %u past the tables; the first rows stand in",
               owner, design.patternGroup, design.pattern, design.emblem);
    // The group's two pictures: the bordered ground, then the plain one.
    const uint32_t* group = ConstGuildGetEmblemPattern(design.patternGroup);
    Layer           ground, pattern, emblem;
    LoadLayer(group[bordered ? 0 : 1], &ground);
    LoadLayer(ConstGuildGetEmblemBackground(design.pattern), &pattern);
    if (cape)
        LoadLayer(ConstGuildGetEmblem(design.emblem), &emblem);
    // The layers hold bare pointers into these vectors, which therefore have to live until the
    // painting is done.
    std::vector<uint32_t> groundPixels, patternPixels, emblemPixels;
    CompositeTabardLayers layers;
    if (ground.width)
        layers.ground = (groundPixels = Resample(ground, width, height)).data();
    if (pattern.width)
        layers.pattern = (patternPixels = Resample(pattern, width, height)).data();
    // Below 2 texels a side the halved emblem would be empty.
    if (emblem.width && width >= 2 && height >= 2) {
        // The emblem at half the size, in the middle.
        const uint32_t              w = width / 2, h = height / 2;
        const std::vector<uint32_t> small = Resample(emblem, w, h);
        emblemPixels.assign((size_t)width * height, 0);
        // On a 128 x 128 tabard the 64 x 64 emblem covers rows and columns 32 to 95.
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                emblemPixels[(size_t)(y + height / 4) * width + x + width / 4] = small[(size_t)y * w + x];
        layers.emblem = emblemPixels.data();
    }
    std::vector<uint32_t> pixels((size_t)width * height);
    CompositeTabardPaintPixels(design, layers, width, height, pixels.data());
    return pixels;
}

HGrTexture CompositeCreateTabardTexture(const GuildTabard* cape, uint32_t owner, bool bordered) {
    std::vector<uint32_t> pixels  = CompositeTabardCompose(cape, owner, bordered, TABARD_SIDE, TABARD_SIDE);
    const void*           bits[2] = {pixels.data(), nullptr};
    const uint32_t        dims[2] = {TABARD_SIDE, TABARD_SIDE};
    return GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, 1, GR_TEXTURE_NO_MIP_LEVELS);
}

HGrTexture CompositeLoadTabardOverlay(uint32_t textureFlags) {
    // Null tells the caller to draw the tabard without the second pass.
    if (!ArchiveHasDefault() || !FileExists(nullptr, COMPOSITE_TABARD_OVERLAY_FILE, 0)) {
        LOG_MSG_ONCE(2, "Tabard: the overlay picture (file %u) is not in the archive; tabards take one pass",
                     COMPOSITE_TABARD_OVERLAY_FILE);
        return nullptr;
    }
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(COMPOSITE_TABARD_OVERLAY_FILE, 0, path);
    return GrTextureLoad(path, textureFlags);
}
