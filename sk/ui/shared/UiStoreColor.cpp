// The store's state colours, complete from the start (no initialiser fills
// them in later).
#include "sk/ui/shared/UiStoreColor.h"

namespace {
const UiStoreColor STORE_COLORS[UI_STORE_COLORS] = {
    {0, 4, 16, 97}, {4, 95, 66, 22}, {0, 42, 41, 71}, {0, 4, 16, 97},  {0, 0, 51, 153}, {0, 37, 75, 43},
    {0, 0, 51, 153}, {2, 60, 25, 39}, {0, 77, 37, 26}, {1, 95, 66, 22}, {4, 37, 75, 43},
};
}  // namespace

const UiStoreColor& UiStoreColorGet(uint32_t state) { return STORE_COLORS[state < UI_STORE_COLORS ? state : 8]; }
