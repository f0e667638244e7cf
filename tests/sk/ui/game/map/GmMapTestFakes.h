// What the world map's tests give the modules that keep none of it yet: the
// factions' balance, the alliance controlling a town, the party's play mode,
// the guild's hall, the henchmen and the marker the view follows; and the
// last mission a thumbnail was given.
#pragma once
#include "sk/guild/GuildCli.h"

#include <cstdint>

struct GmMapTestGuild {
    uint32_t            balance       = 0;
    uint32_t            townMission   = 877;   // the town that has a controller
    GuildTownController controller    = {};
    uint32_t            thumbMission  = 877;
    uint32_t            hallMission   = 877;   // the guild's hall
    GuildTravelTarget   hallTarget    = {};
    uint32_t            henchmen      = 0;     // in every party
    uint32_t            viewMarker    = 0;     // the marker the view follows
};
GmMapTestGuild& GmMapTestGuildState();
// Whether the party plays in its alternate mode (PartyCliIsAltMode).
bool& GmMapTestAltMode();
