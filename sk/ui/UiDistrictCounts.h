// District population counts the interface keeps per account. Game thread.
#pragma once
#include <cstdint>

void UiDistrictCountsCreate();
void UiDistrictCountsDestroy();
// Forgets every count (another account logged in).
void UiDistrictCountsReset();

// The counts of one mission and territory: 0 none, 1 present (also while a
// request is pending), 2 answered but older than 30,999 ms.
enum : uint32_t {
    DISTRICT_COUNTS_NONE    = 0,
    DISTRICT_COUNTS_PRESENT = 1,
    DISTRICT_COUNTS_STALE   = 2,
};
uint32_t DistrictCountsQueryState(uint32_t mission, int32_t territory);
// The number of districts of a language (below 11) as the server reported it.
uint32_t DistrictCountsGetCount(uint32_t mission, int32_t territory, uint32_t language);
// Asks the server unless a request is pending or the answer is younger than
// 31,000 ms; UI_MSG_DISTRICT_COUNTS_CHANGED {mission, territory} follows.
void     DistrictCountsRequest(uint32_t mission, int32_t territory);

// Text id of a territory's name (0..6, -2 international).
uint32_t UiTerritoryGetTextId(int32_t territory);
