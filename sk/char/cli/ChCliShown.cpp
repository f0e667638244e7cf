// What a character agent shows of itself to the doll: its appearance word
// (the player's or monster's record of the display id) and the item and dye
// of each of its five shown-item slots (the kind 14 and kind 15 values of
// the agent's override). An agent that is no character, a character id of
// no known record, an agent without an override and a slot past the five all
// answer 0.
#include "sk/char/CharCliPrivate.h"

using namespace CharClient;

namespace {

constexpr uint32_t SHOWN_SLOTS = 5;

const AgentOverride* Override(uint32_t agent, uint32_t slot) {
    const Context* context = CharCliContext();
    return slot < SHOWN_SLOTS && agent < context->agentOverrides.Count() ? &context->agentOverrides[agent] : nullptr;
}

}  // namespace

uint32_t CharCliAgentGetAppearance(uint32_t agent) {
    const CChar* record = CharFindAgent(agent);
    if (!record)
        return 0;
    const Context* context = CharCliContext();
    const uint32_t id = record->DisplayId();
    const uint32_t index = id & ~CHAR_CLASS_BASE_MASK;
    switch (id & CHAR_CLASS_BASE_MASK) {
    case CHAR_CLASS_MONSTER_BASE:
        return index < context->monsters.Count() ? context->monsters[index].data.appearance : 0;
    case CHAR_CLASS_PLAYER_BASE:
        return index < context->players.Count() ? context->players[index].data.appearance : 0;
    default:
        return 0;
    }
}

uint32_t CharCliAgentGetShownItem(uint32_t agent, uint32_t slot) {
    const AgentOverride* o = Override(agent, slot);
    return o ? o->sourceValue[slot] : 0;
}

uint32_t CharCliAgentGetShownItemDye(uint32_t agent, uint32_t slot) {
    const AgentOverride* o = Override(agent, slot);
    return o ? o->sourceValue2[slot] : 0;
}
