// What the world map's tests give the modules that keep none of it yet: the
// party's play mode and the marker the view follows; the last mission a
// thumbnail was given and the emblem textures loaded; a guild row fed to the guild client (the balance, a
// town's alliance, the hall); and a stand-in world map that keeps its
// children's notifications.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/guild/GuildCli.h"
#include "tests/support/GcTestGuild.h"

#include <cstdint>
#include <string>
#include <vector>

struct GmMapTestGuild {
    uint32_t                  thumbMission = 877;
    uint32_t                  viewMarker   = 0;   // the marker the view follows
    std::vector<std::wstring> emblemFiles;        // textures whose top level was removed
};
GmMapTestGuild& GmMapTestGuildState();
// One guild row to the real guild client (GuildCli.h's reading).
void GmMapTestGuildRow(const CGcRecord& row);
// Whether the party plays in its alternate mode (PartyCliIsAltMode).
bool& GmMapTestAltMode();

// The world map's stand-in: a frame procedure that keeps the notifications
// its children send (GmMapTestNotes, cleared by the tests).
uint32_t                     GmMapTestParentProc(const FrameMsgHdr* hdr, void* param, void* result);
std::vector<FrameNotifyMsg>& GmMapTestNotes();
