// The picture of a map (see MapPictureProc in UiCtlMission.h).
#include "sk/ui/controls/UiCtlMission.h"

#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/gr/Gr.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/download/Download.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

// Shows one map's picture in an image child, with an optional border and a caption laid over its
// lower edge. The mission id comes either with the create parameter or in a later message, and
// both ways end in Show, which finds the picture file, requests it, builds a material and hands
// that to the image child. The id is not stored, so the picture changes only when a new one is
// given. The frame asks for a square, but on a size change the image fills whatever area it really
// gets.
constexpr uint32_t CHILD_IMAGE = 0, CHILD_CAPTION = 1;
constexpr uint32_t IMAGE_STYLES = 128, CAPTION_STYLES = 0xA4080, CAPTION_TEXT = 691, CAPTION_TEXT_STYLE = 8;
constexpr uint32_t CAPTION_COLOR = 0xFFE6E6E6, NO_PICTURE_COLOR = 0xFFFF00FF;
constexpr int32_t  IMAGE_LAYER = 1;
constexpr uint32_t PICTURE_WORD = 5;  // the client data's byte 20
constexpr uint32_t MAP_ZERO_PICTURE = 164483, DOWNLOAD_FLAGS = DOWNLOAD_FLAG_HIGH_PRIORITY;
constexpr float    PICTURE_SIZE = 256;

// The picture's archive file of a mission (0: it has none).
uint32_t PictureFile(uint32_t mission) {
    // Map 0 has a fixed picture and never reaches the table lookup. For other missions a missing
    // row and a zero entry both give 0, which Show turns into the plain colour.
    if (mission == 0)
        return MAP_ZERO_PICTURE;
    const uint32_t* row = ConstMissionGetClientData(mission);
    return row ? row[PICTURE_WORD] : 0;
}

class CMapPicture : public CUiCtl {
public:
    void OnCreate(void* record) override {
        uint32_t image = FrameCreate(m_frameId, IMAGE_STYLES, CHILD_IMAGE, CtlImgProc, nullptr, nullptr);
        FrameSetLayer(image, IMAGE_LAYER);
        // The border is put on the image child and not on this frame, so it follows the image's
        // rectangle.
        if (!FrameTestStyles(m_frameId, UICTLMISSIONTHUMB_STYLE_NO_BORDER))
            FrameSubclass(image, UiCtlBorderProc, 0);
        if (!FrameTestStyles(m_frameId, UICTLMISSIONTHUMB_STYLE_NO_CAPTION)) {
            uint32_t caption =
                FrameCreate(m_frameId, CAPTION_STYLES, CHILD_CAPTION, CtlTextProc, TextEncodeId(CAPTION_TEXT), nullptr);
            FrameSetTextStyle(caption, CAPTION_TEXT_STYLE);
            CtlTextSetColor(caption, CAPTION_COLOR);
        }
        FrameSetMouseFlags(m_frameId, 0, 0xFFFFFFFF);
        const uint32_t* mission = (const uint32_t*)CreateParam(record);
        // Comes last because Show needs the image child created above.
        if (mission)
            Show(*mission);
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        // The classes below measure first; the square then replaces their result.
        PassOn();
        if (measure && measure->wanted) {
            // The shorter side wins: an offer of 300 by 200 gives 200 by 200.
            float side      = measure->width < measure->height ? measure->width : measure->height;
            *measure->wanted = {side, side};
        }
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        FrameSetRect(FrameGetChild(m_frameId, CHILD_IMAGE), {0, 0}, {size->contentWidth, size->contentHeight});
        // There is no caption child when the no-caption style is set. Otherwise it gets the full
        // width at the bottom, over the image, which has already taken the whole area.
        if (uint32_t caption = FrameGetChild(m_frameId, CHILD_CAPTION)) {
            FrameRect margins = {0, 0, size->contentWidth, size->contentHeight};
            FramePlaceInMargins(caption, FRAME_PLACE_BOTTOM | FRAME_PLACE_FILL_WIDTH, &margins, nullptr);
        }
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != UICTLMISSIONTHUMB_MSG_SET_MISSION)
            return false;
        // A null param changes nothing, but the message is still claimed with answer 0.
        if (param)
            static_cast<CMapPicture*>(ctl)->Show(*(const uint32_t*)param);
        *answer = 0;
        return true;
    }

private:
    void Show(uint32_t mission) {
        // An id out of range leaves the current picture standing and is kept away from the table
        // lookup.
        if (mission >= CONST_MISSIONS)
            return;
        uint32_t    file     = PictureFile(mission);
        HGrMaterial material = nullptr;
        if (file) {
            // The request is made each time a mission with a picture is shown, before the material
            // is built from the file's path.
            DownloadRequestFiles(1, &file, DOWNLOAD_FLAGS);
            wchar_t path[FILE_ID_MAX_PATH];
            UiArtPath(file, path);
            material = CtlTextMl::ImageMaterialCreate(path);
        } else {
            material = GrMaterialCreateSolid(&NO_PICTURE_COLOR);
        }
        // If no material could be made, the image child keeps what it showed before.
        if (material)
            CtlImgSetImage(FrameGetChild(m_frameId, CHILD_IMAGE),
                           CtlImgImage{material, {1, 1}, {0, 0}, {PICTURE_SIZE, PICTURE_SIZE}});
        // The handle is local to this call and is closed once the image child has been given it;
        // nothing in the class refers to it later.
        HandleCloseSafe(material);
    }
};

}  // namespace

uint32_t MapPictureProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CMapPicture>(hdr, param, result);
}
