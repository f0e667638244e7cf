// Modules that register themselves before main (protocol message tables and
// the like) are reached from nothing else, so the linker would leave them out
// of the program. Each such module exports one symbol and references it here;
// this is the one place that lists them.
#include "sk/main/MainPrivate.h"
#include "sk/net/cli/GcCatalogue.h"

void MainLinkModules() {
    // Game-server message catalogues.
    GcCatalogueLinkAll();
}
