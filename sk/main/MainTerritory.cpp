// The installation's territory, repaired from the preferences at start-up.
#include "sk/main/MainPrivate.h"
#include "base/os/win32/install/Install.h"
#include "sk/pref/Pref.h"

namespace {
constexpr int32_t MAIN_TERRITORY_MAX = 6;
}

void MainFixTerritory() {
    int32_t territory = InstallGetTerritory();
    if (territory < 0 || territory > MAIN_TERRITORY_MAX)
        InstallSetTerritory(PrefGetValue(PREF_VALUE_TERRITORY));
}
