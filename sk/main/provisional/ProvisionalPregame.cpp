// Stand-ins for what the pre-game scene calls of modules the program does not
// have yet: character models, the character select screen's dialogs, the
// PvP/PvE page and the download indicator. Each block goes when its module
// lands.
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
#include "sk/ui/char/UiChDialogs.h"

#include <cstring>

// --- Downloads -----------------------------------------------------------------------

void DownloadRequestFiles(uint32_t, const uint32_t*, uint32_t) { NOT_YET("DownloadRequestFiles"); }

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
void  CharModelCollectModels(CCharModel*, TArray<HGrModel>*) {}
void  CharModelGetLinkPoints(CCharModel*, uint32_t, TArray<GrVec3>*, TArray<GrVec3>*) {}
void  CharModelMakeCurrentPlayer(CCharModel*) {}

// --- Character select dialogs --------------------------------------------------------

void CharDeleteDlgOpen(uint32_t, uint32_t, const wchar_t*) { NOT_YET("CharDeleteDlgOpen"); }
void CharRenameDlgOpen(uint32_t, uint32_t, const wchar_t*) { NOT_YET("CharRenameDlgOpen"); }
void CharPaidRenameDlgOpen(uint32_t, uint32_t, const wchar_t*) { NOT_YET("CharPaidRenameDlgOpen"); }
void CharSelectOfferOpen(uint32_t, uint32_t, uint32_t) { NOT_YET("CharSelectOfferOpen"); }

// --- Screens ---------------------------------------------------------------------------

uint32_t PvpPvmPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        NOT_YET("PvpPvmPageProc");
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

uint32_t DnStatProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}
