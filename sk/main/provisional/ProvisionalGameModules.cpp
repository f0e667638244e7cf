// Stand-ins for what the game view's hero, guild and pop-up handlers ask
// of modules not in the product yet. Each logs once. Without them the pop-ups
// are the dialogs' empty stand-in window.
#include "sk/char/CharCli.h"
#include "sk/main/provisional/NotYet.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/game/GmViewDialog.h"
#include "sk/ui/game/GmViewModules.h"
#include "sk/ui/game/party/PtFrame.h"

