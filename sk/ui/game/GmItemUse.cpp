// Using an item on an agent: the use sound, then the character client's
// request, on the controlled character (message 54) or on one of the
// player's active heroes (message 55). A request naming no item, no agent or
// any other agent comes from a dropped item the view did not check and is
// dropped with a log line.
#include "base/rtl/Log.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/ui/shared/UiSound.h"
#include "sk/ui/game/GmViewModules.h"

void GmItemUseOnAgent(uint32_t item, uint32_t agent) {
    constexpr uint32_t SOUND_USE = 91608;
    const bool controlled = agent && agent == CharCliAgentGetControlled();
    if (!item || !agent || (!controlled && !CharCliAgentGetHero(agent))) {
        LogMsg(2, "GmItem: item %u used on agent %u, neither the own character nor a hero: dropped", item, agent);
        return;
    }
    UiSoundPlayFile(SOUND_USE, 0);
    if (controlled)
        CharCliItemRequest(item);
    else
        CharCliItemToAgent(agent, item);
}
