// Walking: turns the player's input into movement orders for the controlled
// character. The game view feeds it the movement keys, the mouse buttons and
// cursor, the movement axis and one update per frame; walking keeps the key
// state, decides which order the character client gets, and keeps the
// camera's mode requests 3 (stick move), 4 (keyboard move) and 6 (mouse walk)
// up to date.
//
// Orders are rate-limited and never repeated: keyboard re-orders at most
// every 250 ms unless the axes change (with a 50 ms correction that is not
// remembered), axis orders at most every 16 ms, mouse-walk orders every
// 100 ms once the walk button has been held for 750 ms; a target, point or
// rotation equal to the last one sent is not sent again.
//
// Walking is on from GmWalkSetPlayer until GmWalkShutdown; without a player,
// or while the player's agent has no view, nothing is sent. The game view
// skips every entry below while the player observes a match. Game thread
// only.
#pragma once
#include "base/rtl/Math.h"
#include "sk/ui/game/api/GmApi.h"

#include <cstdint>

// Key commands walking handles.
enum : uint32_t {
    GMWALK_KEY_STRAFE_MINUS = 145,
    GMWALK_KEY_STRAFE_PLUS  = 146,
    GMWALK_KEY_TURN_PLUS    = 162,
    GMWALK_KEY_TURN_MINUS   = 163,
    GMWALK_KEY_BACK         = 172,
    GMWALK_KEY_FORWARD      = 173,
    GMWALK_KEY_TURN_AROUND  = 177,
    GMWALK_KEY_AUTO_RUN     = 183,
};

// Mouse button bits of GmWalkSetButtons: 0x1 is walking's own walk button;
// the game view reports the other two, 0x4 being the camera button.
enum : uint32_t {
    GMWALK_BUTTON_WALK   = 0x1,
    GMWALK_BUTTON_OTHER  = 0x2,
    GMWALK_BUTTON_CAMERA = 0x4,
};

// --- Lifecycle --------------------------------------------------------------------------------

// Resets and walks the player's character from now on (0 turns walking off).
void GmWalkSetPlayer(uint32_t playerId);
// Resets and turns walking off (also clears the double-tap option).
void GmWalkShutdown();
// Clears the held keys, the tap states, turn-around, the buttons, the axis
// and the three camera requests walking set.
void GmWalkReset();
// Registers the walking key commands with the frame that takes them.
void GmWalkRegisterKeys(uint32_t frameId);
// Two presses of forward (back) within 0.2 s switch auto-run on (turn
// around) only with this option; clearing it clears the tap states.
void GmWalkSetDoubleTap(bool on);

// --- Input ---------------------------------------------------------------------------------

// A key command pressed or released; *handled is set to whether walking took it.
void GmWalkKeyDown(uint32_t keyCommand, bool* handled);
void GmWalkKeyUp(uint32_t keyCommand, bool* handled);
// The movement axis; (0, 0) is at rest.
void GmWalkSetAxis(float x, float y);
// A walk-button click on the ground (no agent under the cursor): walks to the
// point the cursor ray hits and starts the button hold.
void GmWalkClickGround(float cursorX, float cursorY);
// A walk-button press that is not a ground click.
void GmWalkButtonDown();
void GmWalkCursorMove(float cursorX, float cursorY);
// The mouse buttons (bits 0x2 and 0x4 are taken; 0x1 is walking's own);
// clearAutomatic ends an automatic move.
void GmWalkSetButtons(uint32_t buttons, bool clearAutomatic);
void GmWalkWalkButtonUp();

// --- The frame step and automatic moves ----------------------------------------------------

// Once per frame with the elapsed seconds.
void GmWalkUpdate(float elapsedSeconds);
// Marks the current move automatic (target changes, the cancel action).
void GmWalkStartAutomatic();
void GmWalkStopAutoRun();
// Turns the character to face the camera (the turn-around key); nothing while
// a mouse button is held.
void GmWalkTurnAround();

// --- Developer jumps ------------------------------------------------------------------------

// A game-master jump to the ground point under the cursor, or to the map's
// mission location with that index (nothing for an index the map lacks).
void GmWalkTeleportToCursor(float cursorX, float cursorY);
void GmWalkTeleportToLocation(uint32_t index);
// The ray under the cursor: from the near plane, unit direction (false
// when the camera gives no direction).
bool GmWalkGetCursorRay(float cursorX, float cursorY, MathVec3* start, MathVec3* direction);
// How many mission locations the map has (0: none).
uint32_t GmWalkGetLocationCount();
