// Stand-in for what the character client asks of the engine's agents, the
// agent view and the map's paths: none of them is handed to it yet, so no
// character record is ever made; the first registration logs once.
#include "sk/char/CharCliSeams.h"
#include "sk/main/provisional/NotYet.h"

namespace {

CharCliWorld MakeWorld() {
    CharCliWorld world = CharCliGetWorld();
    world.agentRegisterDef = [](uint32_t, CharClient::AgentFactory) { NOT_YET("AgentRegisterDef"); };
    return world;
}

const CharCliWorld s_world = MakeWorld();
[[maybe_unused]] const bool s_set = (CharCliSetWorld(&s_world), true);

}  // namespace
