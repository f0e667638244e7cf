// District population counts per mission that the district selector shows,
// and the small services every screen shares: territory names and the anchor
// choice of a placed frame. Game thread.
#pragma once
#include <cstdint>

struct EventMsg;

constexpr uint32_t DISTRICT_LANGUAGES = 11;
// Data older than this are asked for again.
constexpr uint32_t DISTRICT_COUNTS_STALE_MS = 31000;
// DistrictCountsPrune frees records whose data are older than this.
constexpr uint32_t DISTRICT_COUNTS_PRUNE_MS = 301000;

enum : uint32_t {
    DISTRICT_COUNTS_NONE    = 0,
    DISTRICT_COUNTS_PRESENT = 1,
    DISTRICT_COUNTS_STALE   = 2,
};

// With the UI context: creation takes the replies of the login server.
void DistrictCountsCreate();
void DistrictCountsDestroy();
// Without an event context: a context of its own that reads the given clock
// (null ends it).
void DistrictCountsStartForTest(uint32_t (*now)());
// Frees every record (another account logged in).
void DistrictCountsClear();
// Frees the records whose data are too old (a game ended).
void DistrictCountsPrune();
// Asks the login server for the counts of (key1 the mission, key2) unless a
// request is pending or the data are younger than DISTRICT_COUNTS_STALE_MS.
void     DistrictCountsRequest(uint32_t key1, uint32_t key2);
uint32_t DistrictCountsQueryState(uint32_t key1, uint32_t key2);
// The population of a language 0..10; the record must exist.
uint32_t DistrictCountsGetCount(uint32_t key1, uint32_t key2, uint32_t language);
// The posted-event handler (event 35): a district-counts reply fills its
// record and broadcasts UI_MSG_DISTRICT_COUNTS_CHANGED {key1, key2}.
void DistrictCountsOnReply(const EventMsg* msg, const void* payload);

// Text id of a territory's name (0..6, -2 international; 100298 otherwise).
uint32_t UiTerritoryGetTextId(int32_t territory);

// Anchor bits of a placement: 2 left, 8 right, 4 top, 16 bottom; 0 on an
// axis is centred (never when forced).
enum : uint32_t {
    UI_ANCHOR_LEFT   = 2,
    UI_ANCHOR_TOP    = 4,
    UI_ANCHOR_RIGHT  = 8,
    UI_ANCHOR_BOTTOM = 16,
};
uint32_t UiPlacementChooseAnchors(const float position[2], const float size[2], const float screen[2], bool forced);
