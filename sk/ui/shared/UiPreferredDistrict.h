// The district the interface offers first for a mission: the last visited
// territory and language, held to what the account and the territory allow.
// Game thread only.
#pragma once
#include <cstdint>

constexpr int32_t UI_TERRITORY_INTERNATIONAL = -2;
constexpr int32_t UI_TERRITORY_LAST          = 6;
constexpr int32_t UI_LANGUAGE_LAST           = 10;

// Territory from the second and language from the first row of the
// last-visited preference; a territory above UI_TERRITORY_LAST becomes the
// current region, then the account region; a language the territory does not
// allow becomes the current district's, corrected for the territory. A
// mission of client data type 19 goes to the international territory when
// the account may enter it. Asserts a mission other than 877 and both outs.
void UiGetPreferredDistrict(uint32_t mission, int32_t* territory, int32_t* language);
