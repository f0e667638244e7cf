// The game's view of the agents: what the interface start-up and the root
// frame set. Game thread.
#pragma once
#include <cstdint>

// Stops (and resumes) drawing and updating every agent view.
void AvDisable();
void AvEnable();
// Sets a view preference: 0 shadow quality.
void AvSetPref(uint32_t pref, uint32_t value);
// Shuts the views of the map down (while the map still exists).
void AvShutdown();
