// Stand-in for the party client's play modes, which are not built yet: the
// party never plays in its alternate mode. Logs once.
#include "sk/main/provisional/NotYet.h"
#include "sk/party/cli/PartyCli.h"

bool PartyCliIsAltMode() {
    NOT_YET("Party client: play modes");
    return false;
}
