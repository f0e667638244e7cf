// Every allocation of the card tests' program is counted, so that a test can
// show a stretch of work allocating nothing.
#pragma once
#include <cstdint>

uint64_t UiCardsAllocations();
