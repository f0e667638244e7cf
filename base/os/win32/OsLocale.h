// The user's locale as the game's territories see it.
#pragma once
#include <cstdint>

// The territory of the user default locale's country calling code: 1 and 2
// give 0 (America), 82 gives 1 (Korea); any other, or a failed query, -1.
int32_t OsGetLocaleTerritory();
