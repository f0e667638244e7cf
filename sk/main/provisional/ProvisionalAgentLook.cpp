// Stand-ins for what the agent doll asks of modules that do not keep it yet:
// characters' appearance words and shown items (none: the doll falls back
// to the agent's composite), the guild list and its capes (no guild), the
// mission rows' flags (0), and the agent view's composite of an agent (a
// new composite of the agent, as the agent view would make it), and the
// game controls' highlight frame (draws nothing). Each logs once.
#include "sk/char/CharCli.h"
#include "sk/composite/CompositePlayer.h"
#include "sk/guild/GuildCli.h"
#include "sk/main/provisional/NotYet.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/game/GmAgentDoll.h"

uint32_t CharCliAgentGetAppearance(uint32_t) {
    NOT_YET("Character client: agents' appearance and shown items");
    return 0;
}
uint32_t CharCliAgentGetShownItem(uint32_t, uint32_t) {
    NOT_YET("Character client: agents' appearance and shown items");
    return 0;
}
uint32_t CharCliAgentGetShownItemDye(uint32_t, uint32_t) {
    NOT_YET("Character client: agents' appearance and shown items");
    return 0;
}

uint32_t GuildCliGetPlayerGuild() {
    NOT_YET("Guild client: guilds and capes");
    return 0;
}
const void* GuildCliGetGuildCape(uint32_t) {
    NOT_YET("Guild client: guilds and capes");
    return nullptr;
}

uint32_t MissionCliGetMissionFlags() {
    NOT_YET("Mission client: mission flags");
    return 0;
}

HCompositePlayer AvGetModel(uint32_t agentId) {
    NOT_YET("AvGetModel");
    if (!agentId)
        return nullptr;
    const float position[3] = {0.0f, 0.0f, 0.0f};
    return CompositeCreateAgent(agentId, 0, position, nullptr, nullptr);
}

// A frame that draws nothing.
uint32_t GmCtlHighlightProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        NOT_YET("GmCtlHighlightProc");
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}
