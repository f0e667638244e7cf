// The preferred district of a mission.
#include "sk/ui/shared/UiPreferredDistrict.h"
#include "base/os/Err.h"
#include "net/gamelib/Gm.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/pref/Pref.h"

namespace {

// Settles the territory first, because whether a language is allowed depends on it, then the
// language, and last lets an international mission override both. The results are written at the
// end, after both are final.
constexpr uint32_t TYPE_INTERNATIONAL = 19;   // a mission's client data type

int32_t ForTerritory(int32_t territory, int32_t language) {
    return (int32_t)GmDistrictLanguageIsValid(territory, (uint32_t)language);
}

// The range test comes first, so a negative language is not cast to unsigned. A language is
// allowed when the territory's correction gives it back unchanged.
bool Allowed(int32_t territory, int32_t language) {
    return language >= 0 && language <= UI_LANGUAGE_LAST && ForTerritory(territory, language) == language;
}

}  // namespace

void UiGetPreferredDistrict(uint32_t mission, int32_t* territory, int32_t* language) {
    ASSERT(MISSION_NONE != mission && "MISSIONS != mission");
    ASSERT(territory && "preferredTerritory");
    ASSERT(language && "preferredLanguage");
    int32_t t = (int32_t)PrefGetValue(PREF_VALUE_DISTRICT_LAST_TERRITORY);
    int32_t l = (int32_t)PrefGetValue(PREF_VALUE_DISTRICT_LAST_LANGUAGE);
    int32_t account = (int32_t)GcApiGetAccountRegion();
    if (t > UI_TERRITORY_LAST)
        t = (int32_t)GcApiGetCurrentRegion();
    if (t > UI_TERRITORY_LAST)
        t = account;
    if (!Allowed(t, l)) {
        l = (int32_t)MissionCliGetDistrictLanguage();
        if (!Allowed(t, l))
            l = ForTerritory(t, l);
    }
    if (MissionCliGetClientDataType(mission) == TYPE_INTERNATIONAL &&
        GmRegionsAreCompatible(account, UI_TERRITORY_INTERNATIONAL)) {
        t = UI_TERRITORY_INTERNATIONAL;
        // Corrected again, since the language was matched to the territory just replaced.
        l = ForTerritory(t, l);
    }
    *territory = t;
    *language  = l;
}
