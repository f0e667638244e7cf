// What the world map's tests give the modules that keep none of it yet: the
// factions' balance, the alliance controlling a town, the party's play mode,
// the guild's hall and the marker the view follows; the last mission a
// thumbnail was given; and a stand-in world map that keeps its children's
// notifications.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/guild/GuildCli.h"

#include <cstdint>
#include <vector>

struct GmMapTestGuild {
    uint32_t            balance       = 0;
    uint32_t            townMission   = 877;   // the town that has a controller
    GuildTownController controller    = {};
    uint32_t            thumbMission  = 877;
    uint32_t            hallMission   = 877;   // the guild's hall
    uint32_t            viewMarker    = 0;     // the marker the view follows
};
GmMapTestGuild& GmMapTestGuildState();
// Whether the party plays in its alternate mode (PartyCliIsAltMode).
bool& GmMapTestAltMode();

// The world map's stand-in: a frame procedure that keeps the notifications
// its children send (GmMapTestNotes, cleared by the tests).
uint32_t                     GmMapTestParentProc(const FrameMsgHdr* hdr, void* param, void* result);
std::vector<FrameNotifyMsg>& GmMapTestNotes();
