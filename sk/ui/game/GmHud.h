// What the game view asks of the HUD's shared pieces: the map name label
// shown when the world comes up, and the help guide's entry for the mission
// the player entered. Game thread.
#pragma once
#include <cstdint>

void GmLabelShowMapName();
void HelpGuideGetMissionEntry(uint32_t mission);
