// Stand-in for the agent engine, the agent view and the map's paths that the
// character client asks for: until they land there are no agents, so no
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
