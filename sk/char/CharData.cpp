// The character data tables: appearance slots, attribute rank costs, the
// experience per skill point and the stat cost steps.
#include "sk/char/CharData.h"
#include "base/os/Err.h"

#include <cmath>

namespace {

// Turns table rows and one closed-form curve into the numbers character code asks for, keeping no
// state between calls. Packing and unpacking share one checked row lookup, so both use the same
// bit layout. The experience range inverts the requirement curve, then checks the result against
// it in 64 bits before narrowing.
struct AppearanceSlot {
    uint32_t slot, shift, width;
};
// Rows sit at their own slot number; together the fields fill all 32 bits without overlap.
const AppearanceSlot s_appearanceSlot[CHAR_APPEARANCES] = {
    {0, 15, 5}, {1, 10, 5}, {2, 24, 6}, {3, 20, 4}, {4, 30, 2}, {5, 1, 4}, {6, 0, 1}, {7, 5, 5},
};
// Indexed by current rank, giving the cost of the next; -1 at rank 12 means there is none.
const int32_t  s_attribPoints[13] = {1, 2, 3, 4, 5, 6, 7, 9, 11, 13, 16, 20, -1};
const uint32_t s_statCost[21] = {50,  60,  70,  80,  90,  100, 125, 150, 175, 200, 250,
                                 300, 350, 400, 475, 550, 625, 700, 800, 900, 1000};

// The requirement in 64 bits: from about 286,341 skill points on it passes
// 32 bits.
uint64_t Requirement(uint64_t n) { return n <= 21 ? n * (300 * n + 1700) : 15000 * n - 147400; }

uint32_t Saturated(uint64_t v) { return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)v; }

const AppearanceSlot& SlotRow(uint32_t slot) {
    ASSERT(slot < sizeof(s_appearanceSlot) / sizeof(s_appearanceSlot[0]));
    const AppearanceSlot& data = s_appearanceSlot[slot];
    ASSERT(data.slot == slot);
    return data;
}

}  // namespace

uint32_t CharDataAppearancePack(uint32_t slot, uint32_t value) {
    const AppearanceSlot& data = SlotRow(slot);
    // Bits of value beyond the field's width are dropped, so neighbouring fields stay untouched.
    return (value & ((1u << data.width) - 1)) << data.shift;
}

uint32_t CharDataAppearanceUnpack(uint32_t slot, uint32_t word) {
    const AppearanceSlot& data = SlotRow(slot);
    return (word >> data.shift) & ((1u << data.width) - 1);
}

int32_t CharDataAttribRankCost(uint32_t level) {
    ASSERT(level < sizeof(s_attribPoints) / sizeof(s_attribPoints[0]));
    return level ? s_attribPoints[level - 1] : 0;
}

int32_t CharDataAttribNextRankCost(uint32_t level) {
    ASSERT(level < sizeof(s_attribPoints) / sizeof(s_attribPoints[0]));
    return s_attribPoints[level];
}

uint32_t CharDataExperienceGetSkillRequirement(uint32_t n) { return Saturated(Requirement(n)); }

void CharDataExperienceGetSkillRange(uint32_t experience, uint32_t* low, uint32_t* high) {
    uint64_t skills;
    if (experience >= 182600) {
        skills = ((uint64_t)experience + 147400) / 15000;
    } else {
        float root = (float)std::sqrt(1200.0 * experience + 2890000.0);
        // Solves 300n² + 1700n = experience: 2000 gives root 2300, so n = 1 and the range 2000 to
        // 4600.
        skills = (uint32_t)(root - 1700.0f) / 600;
        // Float rounding can land one step off near a boundary.
        if (experience < Requirement(skills))
            --skills;
        else if (experience >= Requirement(skills + 1))
            ++skills;
    }
    ASSERT(experience >= Requirement(skills));
    ASSERT(experience < Requirement(skills + 1));
    *low = Saturated(Requirement(skills));
    *high = Saturated(Requirement(skills + 1));
}

uint32_t CharDataGetStatCost(uint32_t index) {
    const uint32_t count = sizeof(s_statCost) / sizeof(s_statCost[0]);
    // Indexes past the table keep the last cost, 1000.
    return s_statCost[index < count ? index : count - 1];
}
