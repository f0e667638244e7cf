// Stand-ins for what the agent doll and the world map ask of modules that do
// not keep it yet: the factions' balance and town controllers (0, none).
// Each logs once.
#include "sk/guild/GuildCli.h"
#include "sk/main/provisional/NotYet.h"

uint32_t GuildCliGetFactionBalance() {
    NOT_YET("Guild client: factions");
    return 0;
}
bool GuildCliGetTownController(uint32_t, GuildTownController*) {
    NOT_YET("Guild client: factions");
    return false;
}
