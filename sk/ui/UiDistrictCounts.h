// District population counts the interface keeps per account. Game thread.
#pragma once

void UiDistrictCountsCreate();
void UiDistrictCountsDestroy();
// Forgets every count (another account logged in).
void UiDistrictCountsReset();

// Text id of a territory's name (0..6, -2 international).
#include <cstdint>
uint32_t UiTerritoryGetTextId(int32_t territory);
