// Stand-ins for what the pre-game scene calls of modules the program does not
// have yet: the download indicator. Each logs once; each block goes when its module lands.
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/gr/Gr.h"
#include "engine/model/Model.h"
#include "sk/download/Download.h"
#include "sk/main/provisional/NotYet.h"
#include "sk/net/cli/GcApi.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/cards/UiCardSelect.h"
#include "sk/ui/root/UiGame.h"
#include "sk/ui/pregame/UiDnStat.h"

#include <cstring>

// --- Screens ---------------------------------------------------------------------------

uint32_t DnStatProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        NOT_YET("DnStatProc");
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}
// Background downloads are not tracked until the indicator lands.
void DownloadSetBackgroundAllowed(uint32_t) { NOT_YET("DownloadSetBackgroundAllowed"); }
