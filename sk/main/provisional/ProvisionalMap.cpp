// Stand-ins for what the map windows ask of the guild client, which does not
// keep it yet: no guild hall. Each logs once.
#include "sk/guild/GuildCli.h"
#include "sk/main/provisional/NotYet.h"

uint32_t GuildCliGetGuildHallMission() {
    NOT_YET("GuildCliGetGuildHallMission");
    return 877;
}
