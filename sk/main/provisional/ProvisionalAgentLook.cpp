// Stand-ins for what the agent doll and the world map ask of modules that do
// not keep it yet: the factions' balance and town controllers (0, none), and the game controls' highlight
// frame (draws nothing). Each logs once.
#include "sk/guild/GuildCli.h"
#include "sk/main/provisional/NotYet.h"
#include "sk/ui/game/GmAgentDoll.h"


uint32_t GuildCliGetFactionBalance() {
    NOT_YET("Guild client: factions");
    return 0;
}
bool GuildCliGetTownController(uint32_t, GuildTownController*) {
    NOT_YET("Guild client: factions");
    return false;
}

// A frame that draws nothing.
uint32_t GmCtlHighlightProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        NOT_YET("GmCtlHighlightProc");
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}
