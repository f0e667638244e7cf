// The add-hero list of the player's own entry in an outpost: a drop list of
// the hero pool's heroes that are not out yet, grouped by primary
// profession 1 to 10 (others never appear) in pool order, behind a first
// item that adds nothing; a disabled hero is listed unavailable. Choosing
// a hero asks the character client to add it (CharCliHeroAdd). The list is
// shown while the own party is smaller than the mission's party size and
// fewer heroes are out than the smaller of 7 and the pool's size. It
// refills on the hero pool's messages and re-checks its visibility on the
// own party's membership messages. Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>
#include <vector>

constexpr uint32_t PT_HERO_ADD_CHILD_LIST = 0;

uint32_t PtHeroAddProc(const FrameMsgHdr* hdr, void* param, void* result);

struct PtHeroAddItem {
    uint32_t hero;
    bool     unavailable;
};
// The heroes the list offers, in its order.
std::vector<PtHeroAddItem> PtHeroAddCollect();
// The visibility rule (unsigned comparisons).
bool PtHeroAddIsShown(uint32_t partySize, uint32_t limit, uint32_t activeHeroes, uint32_t poolHeroes);
