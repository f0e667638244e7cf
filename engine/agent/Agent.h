// Engine agents of the synchronised and the client world.
#pragma once
#include <cstdint>

// Removes every agent of the context (at quit, with 1).
void AgentClearAll(uint32_t all);
