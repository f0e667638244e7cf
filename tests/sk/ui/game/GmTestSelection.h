// The agent view's selection as the game view's test program fakes it, once
// for all its tests: the manual, automatic and hover agents, the name-tag
// mask, the call-target key, and a note of every change for the tests that
// record what the view asked.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct GmTestSelection {
    uint32_t              manual = 0, autoAgent = 0, hover = 0;
    uint32_t              nameTagMask = ~0u;   // ~0: none handed yet
    uint32_t              highlightMask = ~0u; // the near name-tag mask; ~0: none handed yet
    bool                  callHeld = false;
    std::vector<uint32_t> manualSets;          // every AvSetManualAgent
    std::function<void(const std::string&)> note;  // told "manual N", "labels N"
    std::map<uint32_t, uint32_t> agentPlayers;     // agents that exist: their player (0: none)
    bool                  menuWithheld = false;    // no start-menu item is available
    std::map<uint32_t, uint32_t> agentTypes;       // view types of agents the input tests do not name
    std::map<uint32_t, uint32_t> agentStatus;      // shown status words (0 for the others)
    std::map<uint32_t, uint32_t> energyStatus;     // the energy bars' status words (0 for the others)
};
// Reset by each test that uses it.
GmTestSelection& GmTestSel();
