// The loopback server's capture offer reaches the windows as one offer of
// its boss and its two skills; the lists are empty again afterwards.
#include "CharTestSupport.h"

#include "tests/support/GcHostile.h"
#include "tests/support/GcLoopbackCapture.h"
#include "tests/support/GcTestRecord.h"

#include <cstddef>

namespace {
// The offer's layout, as the capture dialog reads it.
struct Offer {
    uint32_t        bossCount;
    const uint32_t* bosses;
    uint32_t        skillCount;
    const uint32_t* skills;
};
}  // namespace

TEST_F(CharFixture, TheLoopbackCaptureOfferArrivesAsOneOfferOfItsBossAndSkills) {
    constexpr uint32_t SKILL_COUNT_WORD = offsetof(Offer, skillCount) / 4;
    for (int round = 0; round < 2; ++round) {
        Clear();
        for (const CGcRecord& row : GcLoopbackCaptureOffer(90))
            EXPECT_EQ("", GcHostileFeed(row.Bytes()).fault);
        const std::vector<CharTestBroadcast> told = BroadcastsOf(UI_MSG_OPEN_SKILL_CAPTURE);
        ASSERT_EQ(1u, told.size()) << round;
        EXPECT_EQ(1u, told[0].Word(0)) << "one boss, round " << round;
        EXPECT_EQ(2u, told[0].Word(SKILL_COUNT_WORD)) << "two skills, round " << round;
    }
}
