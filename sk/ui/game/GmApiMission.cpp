// The world map's icon kind of a mission.
#include "sk/ui/game/api/GmApi.h"
#include "sk/account/AccountCli.h"
#include "sk/char/CharCli.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"

namespace {

// Columns of a mission's client data row.
constexpr uint32_t DATA_KIND = 0;
constexpr uint32_t DATA_ICON = 2;
constexpr uint32_t DATA_UNLOCK = 6;
constexpr uint32_t FLAG_MAP_LOCK = 0x100;
constexpr uint32_t UNLOCK_NONE = 1440;
constexpr uint32_t MISSION_SPECIAL = 38;
constexpr uint32_t MISSION_SPECIAL_KIND = 5;
constexpr uint32_t SPECIAL_BITS[] = {116, 117, 118};   // word 3, bits 0x100000..0x400000

// A bit of word 3 counts when the first mode's set or, failing that, the
// alternative mode's holds it (a set shorter than 4 words holds none).
bool HoldsSpecialBit(uint32_t bit) {
    for (uint32_t which : {0u, 2u}) {
        const CBitArray* set = CharCliGetMissionSet(which);
        if (set && set->Words() > 3 && set->BitTest(bit))
            return true;
    }
    return false;
}

}  // namespace

uint32_t GmMissionGetMapIconKind(uint32_t mission) {
    if (mission == MISSION_SPECIAL) {
        for (uint32_t bit : SPECIAL_BITS) {
            if (!HoldsSpecialBit(bit))
                return GM_MAP_ICON_LOCKED;
        }
        return MISSION_SPECIAL_KIND;
    }
    if (mission >= CONST_MISSIONS)
        return 0;
    const uint32_t* row = ConstMissionGetClientData(mission);
    uint32_t        kind = row[DATA_KIND], unlock = row[DATA_UNLOCK];
    if ((kind == 4 || kind == 5) && (row[MISSION_CLIENT_DATA_FLAGS] & FLAG_MAP_LOCK) && !CharCliMissionGetBits(mission) &&
        unlock != UNLOCK_NONE && !AccountCliUnlockTest(unlock))
        return GM_MAP_ICON_LOCKED;
    return row[DATA_ICON];
}
