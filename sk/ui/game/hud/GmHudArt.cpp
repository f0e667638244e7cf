// The HUD controls' art cells.
#include "sk/ui/game/hud/GmHudArt.h"
#include "engine/gr/Gr.h"
#include "base/rtl/File.h"

namespace {

// Draws the HUD controls' art over a frame, either one cell of a 64 x 16 strip or a stretched 32 x
// 32 grid. Both painters do nothing unless the paint rebuilds layer 0, then turn the file id into
// an archive path and add the art to that layer.
constexpr uint32_t LAYER_ART = 0;
constexpr uint32_t STRIP_CELLS = 4;

bool Paints(const FramePaintMsg& paint) {
    return (paint.layers & (1u << LAYER_ART)) != 0;
}

}  // namespace

void GmHudPaintCell(uint32_t frame, const FramePaintMsg& paint, uint32_t fileId, uint32_t index) {
    if (!Paints(paint) || index >= STRIP_CELLS)
        return;
    wchar_t path[FILE_ID_MAX_PATH + 1] = {};
    EmbedArchiveFileId(fileId, 0, path);
    // Cells lie side by side from the left, so index 3 starts at x 48.
    const float pos[2] = {(float)(index * GM_HUD_ART_CELL), 0.0f};
    const float size[2] = {(float)GM_HUD_ART_CELL, (float)GM_HUD_ART_CELL};
    FrameAddArt(frame, paint.frame, path, FrameArtDims{STRIP_CELLS * GM_HUD_ART_CELL, GM_HUD_ART_CELL}, pos, size,
                GR_TEXOP_BLEND, 0, LAYER_ART, nullptr);
}

void GmHudPaintGrid(uint32_t frame, const FramePaintMsg& paint, uint32_t fileId) {
    if (!Paints(paint))
        return;
    wchar_t path[FILE_ID_MAX_PATH + 1] = {};
    EmbedArchiveFileId(fileId, 0, path);
    FrameAddArtGrid(frame, paint.frame, FrameRect{4, 4, 4, 4}, path, FrameArtDims{32, 32}, GR_TEXOP_BLEND, 0, LAYER_ART,
                    nullptr);
}
