// The party controls' image lists over archive art.
#include "sk/ui/game/party/PtImages.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"

// Builds the archive path for the art's file id in a local buffer and creates the image list from
// it; the caller owns the list until PtImagesClose.
HFrameImageList PtImagesOpen(const PtArt& art) {
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(art.fileId, 0, path);
    const uint32_t imgDims[2] = {art.imageWidth, art.imageHeight}, artDims[2] = {art.artWidth, art.artHeight};
    return FrameImageListCreateFromArt(art.format, art.texOp, art.texFlags, imgDims, artDims, path, art.images);
}

void PtImagesClose(HFrameImageList* list) {
    HandleCloseSafe(*list);
    *list = nullptr;
}
