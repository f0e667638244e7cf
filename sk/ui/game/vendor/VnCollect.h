// The collector's page: a number of trophies (one kind of item) buys one
// reward of the player's choice. The page follows the player's trophy
// stacks through the item broadcasts and gives the smallest stacks first.
// A collector without a trophy gives its reward for nothing.
#pragma once
#include "sk/ui/game/vendor/Vn.h"

#include <cstdint>
#include <vector>

// The collector's offer: its rewards, help text and trophy (a sample item
// whose quantity is the number required; 0: none).
struct VnCollectOffer {
    VnPageDescriptor head;
    float            unused;
    uint32_t         count;
    const uint32_t*  items;
    const wchar_t*   help;
    uint32_t         trophy;
};
static_assert(offsetof(VnCollectOffer, items) == 24, "the reward list follows its count");

// How many trophies the stacks still lack (in their order).
uint32_t VnCollectMissing(const std::vector<uint32_t>& stacks, uint32_t needed);
// The stacks and amounts a collection gives: smallest stacks first (ties in
// the list's order), each taken from until the needed count is reached;
// false when the stacks do not cover it or more than 16 stacks would go.
bool     VnCollectGiveList(const std::vector<uint32_t>& stacks, uint32_t needed, uint32_t give[16],
                           uint32_t amounts[16], uint32_t* count, bool* tooMany);
