// The skill trainer's page ("VnLearnSkill"): the skills a trainer teaches
// in a skill list, what the next one costs (one skill point and a gold
// price that grows with the skills learned), Accept and Cancel. Accept asks
// the game server for the skill (skill action 0x0a000000 | skill); success
// is the skill arriving (UI_MSG_SKILL_ADDED), a refusal the transaction's
// failure for service 10.
//
// In variant mode (the mission's flag 0x40000 or region type 4) a listed
// skill shows as its linked skill (VnSkillShown) and a selected one is asked
// for by VnSkillRequested; outside it only the request rule holds.
// Game thread only.
#pragma once
#include "engine/text/Text.h"
#include "sk/ui/game/vendor/Vn.h"

#include <cstddef>
#include <cstdint>

// The trainer's offer: the skills and, per skill, a flag (shown as the
// list's entry flag 4).
struct VnLearnSkillOffer {
    VnPageDescriptor head;
    uint32_t         count;
    const uint32_t*  pairs;   // count pairs {skill, flag}
};
static_assert(offsetof(VnLearnSkillOffer, count) == 16, "the trainer's count follows the common words");

enum : uint32_t {
    VN_LEARN_CHILD_ACCEPT = 0,
    VN_LEARN_CHILD_CANCEL = 1,
    VN_LEARN_CHILD_BOX    = 2,
    VN_LEARN_CHILD_LIST   = 3,
    VN_LEARN_CHILD_COST   = 4,
};
constexpr uint32_t VN_LEARN_SKILL_ACTION = 0x0a000000;
constexpr uint32_t VN_STAT_SKILL_POINTS  = 13;   // free skill points
constexpr uint32_t VN_STAT_SKILL_TOTAL   = 14;   // points earned in all

// Whether the trainer pages run in variant mode now.
bool VnLearnSkillVariantMode();
// The cost text (text 1047 around one skill point and the price, each in the
// warning colour when the character lacks it).
CodedString VnLearnSkillCostText(uint32_t price, uint32_t skillPoints, uint32_t gold);
