// The storage menu's entries for each type and agent, with open windows and
// the map disabling them.
#include "sk/ui/game/templates/TemplatesStorageMenu.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

uint32_t s_open = 7;   // the open template window (7: none)
bool     Shown(uint32_t window) { return window == s_open; }

struct Want {
    uint32_t action;
    bool     enabled;
    bool operator==(const Want& o) const { return action == o.action && enabled == o.enabled; }
};

std::vector<Want> Entries(uint32_t type, uint32_t agent, uint32_t open, bool outpost) {
    s_open = open;
    std::vector<Want> out;
    for (const TemplatesMenuEntry& e : TemplatesStorageMenuEntries(type, agent, Shown, outpost))
        out.push_back({e.action, e.enabled});
    return out;
}

TEST(TemplatesStorageMenu, EntriesFollowTheTypeTheAgentOpenWindowsAndTheMap) {
    const uint32_t L = TEMPLATES_MENU_LOAD, S = TEMPLATES_MENU_SAVE, M = TEMPLATES_MENU_MANAGE, C = TEMPLATES_MENU_CODE;
    const struct {
        const char*       what;
        uint32_t          type, agent, open;
        bool              outpost;
        std::vector<Want> entries;
    } cases[] = {
        {"skills with an agent", 0, 5, 7, true, {{L, true}, {S, true}, {M, true}, {C, true}}},
        {"equipment without an agent", 1, 0, 7, true, {{M, true}, {C, true}}},
        {"no type", 2, 5, 7, true, {{M, true}}},
        {"the skill load window open", 0, 5, 3, true, {{L, false}, {S, true}, {M, true}, {C, true}}},
        {"the equipment save window open", 1, 5, 5, true, {{L, true}, {S, false}, {M, true}, {C, true}}},
        {"the manager open", 2, 0, 4, true, {{M, false}}},
        {"outside an outpost", 0, 5, 7, false, {{L, false}, {S, true}, {M, true}, {C, true}}},
        {"the other type's load window open", 1, 5, 3, true, {{L, true}, {S, true}, {M, true}, {C, true}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.entries, Entries(c.type, c.agent, c.open, c.outpost)) << c.what;
}

}  // namespace
