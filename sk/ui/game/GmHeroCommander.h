// The hero commanders' roster: which hero each of the seven commander slots
// (floating dialogs 0..6) commands. Kept in the interface context
// (GmContext::heroCommanders and heroCommanderSlot), so it outlives the game
// view. Without a context every call does nothing and finds nothing.
// Game thread.
#pragma once
#include "sk/ui/game/GmContext.h"

#include <cstdint>

// The hero's entry, or null.
const GmHeroCommander* GmHeroCommanderGet(uint32_t hero);
// The hero's entry when it has a slot of the seven; null, with a log line,
// for a hero the interface does not command (the server names it).
const GmHeroCommander* GmHeroCommanderWithSlot(uint32_t hero);
// The hero of a slot (0..6); 0 for a free slot or one past the last.
uint32_t               GmHeroCommanderGetBySlot(uint32_t slot);
// The hero's entry, given the lowest free slot when it has none; null when
// every slot is taken or the hero is 0.
const GmHeroCommander* GmHeroCommanderFindInRoster(uint32_t hero);
// Frees the hero's slot.
void                   GmHeroCommanderRemove(uint32_t hero);
// After the party changed: every slot whose dialog was shown when the
// player left it is told again (UI_MSG_HERO_COMMANDERS_CHANGED with the
// hero), so that it reopens. Heroes leave the roster only by
// GmHeroCommanderRemove.
void                   GmHeroCommanderSyncRoster();
