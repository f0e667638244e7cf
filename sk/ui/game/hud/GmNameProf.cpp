// The name-and-profession label (GmNameProf.h): the agent name label, with
// the player record's professions while the player's character is away.
#include "sk/ui/game/hud/GmNameProf.h"

#include "sk/char/CharCli.h"
#include "sk/ui/game/hud/GmAgentName.h"

namespace {

// Only a player the character client knows by name has a record to read:
// ids from a server row are not to grow its player table.
bool KnownPlayer(uint32_t player) {
    if (!player || (player & CHAR_CLASS_BASE_MASK))
        return false;
    CodedString name = CharCliPlayerGetName(player);
    return name && name[0];
}

}  // namespace

uint32_t GmNameProfProc(const FrameMsgHdr* hdr, void* param, void* result) {
    const uint32_t answer = GmAgentNameProc(hdr, param, result);
    if (hdr->msgId != GM_AGENT_NAME_MSG_SET_PLAYER)
        return answer;
    const uint32_t player = (uint32_t)(uintptr_t)param;
    if (KnownPlayer(player) && !CharCliPlayerGetAgent(player)) {
        const CharClient::CharacterData* record = CharCliPlayerGetRecord(player);
        const GmAgentProfession          profession = {record ? record->professionPrimary : 0,
                                                        record ? record->professionSecondary : 0, -1};
        FrameSendMsg(hdr->frameId, GM_AGENT_NAME_MSG_SET_PROFESSION, (void*)&profession, nullptr);
    }
    return answer;
}
