// Stand-ins for what the map windows ask of modules that do not keep it yet:
// no henchmen in a party, no guild hall. Each logs once.
#include "sk/guild/GuildCli.h"
#include "sk/main/provisional/NotYet.h"
#include "sk/party/cli/PartyCli.h"

uint32_t PartyCliGetHenchmanCount(uint32_t) {
    NOT_YET("PartyCliGetHenchmanCount");
    return 0;
}
uint32_t GuildCliGetGuildHallMission() {
    NOT_YET("GuildCliGetGuildHallMission");
    return 877;
}
GuildTravelTarget GuildCliGetTravelTarget() {
    NOT_YET("GuildCliGetTravelTarget");
    return GuildTravelTarget{};
}
