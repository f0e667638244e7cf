// Walking: turns the player's input into movement orders for the controlled
// character. The game view feeds it the movement keys, the walk button, the
// movement axis and one update per frame. Game thread only.
#pragma once
#include <cstdint>

// Resets and walks the player's character from now on (0 turns walking off).
void GmWalkSetPlayer(uint32_t playerId);
// Resets and turns walking off.
void GmWalkShutdown();
// Two presses of forward (back) within 0.2 s switch auto-run on (turn
// around) only with this option.
void GmWalkSetDoubleTap(bool on);
// A key command pressed or released; *handled is set to whether walking took it.
void GmWalkKeyDown(uint32_t keyCommand, bool* handled);
void GmWalkKeyUp(uint32_t keyCommand, bool* handled);
// The movement axis; (0, 0) is at rest.
void GmWalkSetAxis(float x, float y);
// A walk-button click on the ground (no agent under the cursor), the cursor
// in screen units (-1..1 across the view).
void GmWalkClickGround(float cursorX, float cursorY);
// Once per frame with the elapsed seconds.
void GmWalkUpdate(float elapsedSeconds);
