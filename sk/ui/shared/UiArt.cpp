// Art the interface's screens and controls share.
#include "sk/ui/shared/UiArt.h"

#include "base/rtl/File.h"

namespace {

// Draws shared art from archive files: each function turns a file id into a path in a local buffer
// and hands that to the frame or image list call. The caller chooses the frame and layer, and
// receives the model or list handle.
constexpr uint32_t ART_HIGHLIGHT_SELECTED = 122679;
constexpr uint32_t ART_HIGHLIGHT_HOVER    = 122681;
constexpr uint32_t ART_HIGHLIGHT_BOTH     = 122683;
constexpr uint32_t ART_HEADER             = 164426;  // 256 x 64

}  // namespace

void UiArtAddHighlight(uint32_t frameId, const FrameRect& rect, uint32_t layer, bool selected, bool highlighted,
                       HGrModel* model) {
    // Cleared before the early return, so a caller who asked for the model gets null when nothing
    // is drawn.
    if (model)
        *model = nullptr;
    if (!selected && !highlighted)
        return;
    const uint32_t art = selected && highlighted ? ART_HIGHLIGHT_BOTH
                         : selected              ? ART_HIGHLIGHT_SELECTED
                                                 : ART_HIGHLIGHT_HOVER;
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(art, 0, path);
    // Bottom is the smaller y here, so growing lowers left and bottom and raises right and top:
    // (10, 10)-(50, 30) becomes (8, 8)-(52, 32).
    const FrameRect grown = {rect.left - 2, rect.bottom - 2, rect.right + 2, rect.top + 2};
    FrameAddArtGridThirds(frameId, grown, path, FrameArtDims{16, 16}, 7, 0, layer, model);
}

void UiArtAddHeader(uint32_t frameId, float width, uint32_t layer, HGrModel* model) {
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(ART_HEADER, 0, path);
    const float pos[2] = {0, 0}, size[2] = {256, 64};
    // Only the target rectangle follows width; the part of the art used is the whole 256 x 64
    // picture at any width.
    FrameAddArt(frameId, FrameRect{0, 0, width, 64}, path, FrameArtDims{256, 64}, pos, size, 7, 0, layer, model);
}

HFrameImageList UiArtImageList(uint32_t fileId, uint32_t cellW, uint32_t cellH, uint32_t artW, uint32_t artH,
                               uint32_t count) {
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(fileId, 0, path);
    const uint32_t imgDims[2] = {cellW, cellH}, artDims[2] = {artW, artH};
    return FrameImageListCreateFromArt(0, 7, 0, imgDims, artDims, path, count);
}
