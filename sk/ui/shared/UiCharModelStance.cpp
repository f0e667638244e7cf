// Which stance a character figure takes for the weapon it holds: the letters
// tried for each weapon type and the model sequence each letter names.
#include "sk/ui/shared/UiCharModel.h"

namespace {

struct StanceRow {
    uint32_t    types[4];
    const char* letters;
};
const StanceRow STANCES[] = {
    {{1, 2, 12, 27}, "wstuhcr"}, {{5, 0, 0, 0}, "bswuhcr"},  {{6, 0, 0, 0}, "phbuscr"},
    {{15, 0, 0, 0}, "hbwsucr"},  {{22, 0, 0, 0}, "rswcubh"}, {{24, 0, 0, 0}, "stuhbcr"},
    {{26, 0, 0, 0}, "crswuhb"},  {{28, 0, 0, 0}, "tsrcubh"}, {{32, 0, 0, 0}, "dswtuhc"},
    {{35, 0, 0, 0}, "yhcwsur"},  {{36, 0, 0, 0}, "atrswch"},
};
const char OTHER_STANCES[] = "usthbcr";

}  // namespace

const char* UiCharModelStanceLetters(uint32_t itemType) {
    for (const StanceRow& row : STANCES)
        for (uint32_t type : row.types)
            if (type && type == itemType)
                return row.letters;
    return OTHER_STANCES;
}

uint32_t UiCharModelStanceSequence(char c) {
    return 0x8985FBC4u + (uint32_t)(uint8_t)c - (c >= 'k') - (c >= 'v') - 4u * (c == 'v') - (c >= 'z') - (c == 'z');
}
