// Stand-ins for what the pre-game scene calls of modules the program does not
// have yet: character models, the character select screen, the
// PvP/PvE page and the download indicator. Character select lists the
// account's character names with the first one's info card and plays the
// one clicked. Each block goes when its module lands.
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/gr/Gr.h"
#include "engine/model/Model.h"
#include "sk/download/Download.h"
#include "sk/main/provisional/NotYet.h"
#include "sk/net/cli/GcApi.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/UiCardSelect.h"
#include "sk/ui/UiGame.h"
#include "sk/ui/UiCharModel.h"
#include "sk/ui/UiDnStat.h"
#include "sk/ui/char/UiChInfo.h"
#include "sk/ui/char/UiCharSelect.h"

#include <cstring>

// --- Character models ------------------------------------------------------------------

class CCharModel {
public:
    uint32_t refs = 1;
};
CCharModel* CharModelCreate() {
    NOT_YET("CharModelCreate");
    return new CCharModel;
}
void CharModelAddRef(CCharModel* model) { ++model->refs; }
void CharModelRelease(CCharModel* model) {
    if (!--model->refs)
        delete model;
}
void CharModelGetSize(CCharModel*, float* height, float refHeights[2]) {
    *height = refHeights[0] = refHeights[1] = 0.0f;
}
void  CharModelSetPosition(CCharModel*, const GrVec3&, const GrVec3&) {}
void  CharModelStartIdle(CCharModel*) {}
void  CharModelSetAppearance(CCharModel*, uint32_t) {}
float CharModelGetScale(CCharModel*) { return 1.0f; }
void  CharModelSetItem(CCharModel*, uint32_t, uint32_t) {}
void  CharModelUpdate(CCharModel*, float, TArray<HGrModel>*) {}
void  CharModelGetLinkPoints(CCharModel*, uint32_t, TArray<GrVec3>*, TArray<GrVec3>*) {}
void  CharModelMakeCurrentPlayer(CCharModel*) {}

// --- Screens ---------------------------------------------------------------------------

// Character select: the account's character names, one button a line from
// the top left, in the login server's order, and the first one's info card
// at the top right; a click plays that character.
constexpr uint32_t CHARSELECT_CHILD_INFO = 1000;

uint32_t CharSelectProc(const FrameMsgHdr* hdr, void* param, void* result) {
    constexpr float LEFT = 40.0f, TOP = 60.0f, LINE = 30.0f, WIDTH = 400.0f, INFO_RIGHT = 40.0f;
    switch (hdr->msgId) {
    case FRAME_MSG_CREATE: {
        NOT_YET("CharSelectProc");
        GcApiCharacter character;
        wchar_t        first[21] = {};
        for (uint32_t i = 0; GcApiGetCharacter(i, &character); ++i) {
            wchar_t name[21] = {};
            for (uint32_t k = 0; k < 20 && character.name[k]; ++k)
                name[k] = character.name[k];
            uint32_t button = FrameCreate(hdr->frameId, 0, i, CtlBtnProc, nullptr, nullptr);
            CtlBtnSetText(button, name);
            if (!i)
                memcpy(first, name, sizeof(first));
        }
        if (first[0])
            FrameCreate(hdr->frameId, 0, CHARSELECT_CHILD_INFO, CharInfoProc, first, L"Info");
        break;
    }
    case FRAME_MSG_NOTIFY: {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        GcApiCharacter        character;
        if (n && n->notifyId == CTLBTN_NOTIFY_CLICKED && GcApiGetCharacter(n->childCode, &character)) {
            wchar_t name[21] = {};
            for (uint32_t k = 0; k < 20 && character.name[k]; ++k)
                name[k] = character.name[k];
            MissionCliSetCharacter(character.id, name);
            UiPlay(FrameGetParent(FrameGetParent(hdr->frameId)), MISSION_NONE, nullptr, 1, 0, nullptr);
            return 1;
        }
        break;
    }
    case FRAME_MSG_SIZE: {
        const FrameSizeMsg* size = (const FrameSizeMsg*)param;
        uint32_t            i    = 0;
        for (uint32_t child = FrameGetRelative(hdr->frameId, FRAME_REL_FIRST_CHILD, 0); child && size;
             child = FrameGetRelative(hdr->frameId, FRAME_REL_NEXT_SIBLING, child)) {
            if (child == FrameGetChild(hdr->frameId, CHARSELECT_CHILD_INFO)) {
                FrameSize card = FrameMeasureSize(child, {size->contentWidth, size->contentHeight});
                FrameSetRect(child, FramePoint{size->contentWidth - INFO_RIGHT - card.width,
                                               size->contentHeight - TOP - card.height},
                             card);
                continue;
            }
            FrameSetRect(child, FramePoint{LEFT, size->contentHeight - TOP - LINE * (float)(i + 1)},
                         FrameSize{WIDTH, LINE});
            ++i;
        }
        break;
    }
    case CHARSELECT_MSG_GET_FOCUSED_SLOT:
        if (result)
            *(uint32_t*)result = (uint32_t)-1;
        return 1;
    default:
        if (hdr->msgId >= FRAME_MSG_EX)
            return 0;
        break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t PvpPvmPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        NOT_YET("PvpPvmPageProc");
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

uint32_t DnStatProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}
// Background downloads are not tracked until the indicator lands.
void DownloadSetBackgroundAllowed(uint32_t) {}
