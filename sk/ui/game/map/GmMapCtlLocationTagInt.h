// The icon rules of a location tag over the facts they read, so that they
// can be followed apart from the modules that hold those facts.
#pragma once
#include "sk/ui/game/map/GmMapCtlLocationTag.h"

#include <cstdint>

struct GmMapTagFacts {
    uint32_t mission, world, kind, flags;   // kind: the icon kind (GmMissionGetMapIconKind)
    bool     compact, portList, alt, hover;   // alt: the party plays in its alternate mode
    uint32_t progress;                        // the two progress bits, 0..3 (of the alternate mode with alt)
    bool     first, second, third;            // the mission's bits in the character's mission sets
    uint32_t faction;                         // GM_MAP_FACTION_NONE off the frontier world
};

// The facts as the modules hold them now.
GmMapTagFacts GmMapCtlLocationTagGetFacts(uint32_t mission, bool compact, bool hover);
void          GmMapCtlLocationTagBuildTokens(const GmMapTagFacts& facts, TArray<GmMapImageToken>* images);
