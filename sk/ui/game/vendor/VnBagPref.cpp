// The flag preferences that remember which bag buttons of the player's
// inventory are checked: bags 0..3 have 61..64, bag 4 has 79, every other
// bag none.
#include "sk/ui/game/vendor/VnBagPref.h"

uint32_t VnBagGetPrefFlag(uint32_t bag) {
    constexpr uint32_t FLAGS[5] = {61, 62, 63, 64, 79};
    return bag < 5 ? FLAGS[bag] : VN_BAG_PREF_NONE;
}
