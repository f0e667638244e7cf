// The loopback outpost's henchmen for hire reach the henchmen page's name
// source with their own names, each listed as available.
#include "CharTestSupport.h"

#include "tests/support/GcHostile.h"
#include "tests/support/GcLoopbackHenchmen.h"

#include <string>

TEST_F(CharFixture, TheLoopbackHenchmenAreNamedAndAvailable) {
    for (const CGcRecord& row : GcLoopbackOutpostHenchmenScript(0, 0, CHAR_CLASS_MONSTER_BASE + 1)) {
        uint32_t code;
        memcpy(&code, row.Bytes().data(), 4);
        if (code != AGENT_MSG_CREATE) {   // the engine's row: the agent itself
            EXPECT_EQ("", GcHostileFeed(row.Bytes()).fault) << code;
        }
    }
    std::vector<uint32_t> listed;
    uint32_t              cursor = 0, agent = 0;
    while (CharCliHenchmanEnum(&cursor, &agent) && listed.size() < 8)
        listed.push_back(agent);
    EXPECT_EQ(std::vector<uint32_t>(std::begin(GC_LOOPBACK_OUTPOST_HENCHMEN), std::end(GC_LOOPBACK_OUTPOST_HENCHMEN)),
              listed);
    for (uint32_t i = 0; i < 3; ++i) {
        const CodedString name = CharCliAgentGetName(GC_LOOPBACK_OUTPOST_HENCHMEN[i]);
        EXPECT_EQ(GcLoopbackCodedLiteral(GC_LOOPBACK_HENCHMAN_NAMES[i]), std::wstring(name ? name : L""));
    }
}
