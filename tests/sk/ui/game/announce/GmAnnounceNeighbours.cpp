// What the announcement windows ask of their neighbours, as these tests
// play them: the emblem figure notes its messages (the doll is tested on
// its own), no letterbox shows, and the guild client is told of the hall
// guild 7 "Hall Keepers" [HK] before each test.
#include "GmAnnounceTest.h"

#include "sk/guild/GuildCli.h"
#include "tests/support/GcTestGuild.h"
#include "sk/ui/controls/GmDoll.h"
#include "sk/ui/controls/UiCtlMission.h"
#include "sk/ui/game/GmHelpGuide.h"
#include "sk/ui/game/GmHud.h"

std::vector<std::pair<uint32_t, uint32_t>> g_dollMsgs;
uint32_t GmDollProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId < FRAME_MSG_EX)
        return FrameDefProc(hdr, param, result);
    uint32_t word = 0;
    if (hdr->msgId == GMDOLL_MSG_PART_MASK || hdr->msgId == GMDOLL_MSG_OVERRIDE_ID)
        word = (uint32_t)(uintptr_t)param;
    else if (hdr->msgId == GMDOLL_MSG_BACKDROP && param)
        word = *(const uint32_t*)param;
    g_dollMsgs.push_back({hdr->msgId, word});
    return 0;
}
FrameRect GmCinematicLetterboxRect() { return FrameRect{0, 0, 0, 0}; }
void GmAnnounceTestHallGuild() {
    GuildCliReset();
    GuildCliDispatch(GcTestGuildRow(7, L"Hall Keepers", L"HK", 0).Bytes().data(), nullptr);
    GuildCliDispatch(CGcRecord(305).U32(7).Bytes().data(), nullptr);
}
// The border class adds nothing here and passes everything on.
uint32_t UiCtlBorderProc(const FrameMsgHdr* hdr, void* param, void* result) { return FrameDefProc(hdr, param, result); }
