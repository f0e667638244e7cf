// The view's trade request: the character client sends it to the game
// server (client message 79 with the agent).
#include "sk/char/CharCli.h"
#include "sk/ui/game/GmViewModules.h"

void TradeCliRequest(uint32_t agent) { CharCliCoreAction79(agent); }
