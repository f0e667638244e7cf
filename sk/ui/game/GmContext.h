// The game interface's state that outlives its windows: deck slots, hero
// commanders, the world map's zoom, the battle guide's choices and the party
// search tab. One per process, made with the interface context, reset with
// it, freed at shutdown. Game thread.
#pragma once
#include "base/rtl/Array.h"

#include <cstdint>
#include <string>

constexpr uint32_t GM_HERO_SLOTS = 7;
constexpr uint32_t GM_PARTY_SEARCH_LISTS = 3;
constexpr uint32_t GM_BATTLE_GUIDE_NONE = 11;

struct GmHeroCommander {
    int32_t  rosterIndex;   // -1: not in the roster
    uint32_t slot;          // 0..6
    uint32_t heroId;
};

struct GmContext {
    uint32_t                deckSlotPlayer;
    uint32_t                deckSlotHeroes[GM_HERO_SLOTS];
    TArray<GmHeroCommander> heroCommanders;
    uint32_t                heroCommanderSlot[GM_HERO_SLOTS];   // hero id per slot, 0 free
    float                   worldMapZoom;
    uint32_t                battleGuideKind;
    std::wstring            battleGuideName15;   // region type 15
    std::wstring            battleGuideName4;    // region type 4
    uint32_t                partySearchTab;
};

void       GmContextCreate();
// Destroying when none exists does nothing.
void       GmContextDestroy();
void       GmContextReset();
// Valid between create and destroy.
GmContext* GmContextGet();
// The context, or null outside create and destroy.
GmContext* GmContextFind();
