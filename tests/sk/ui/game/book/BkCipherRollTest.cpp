// The cipher rolls up when a page goes in or out and unrolls only when the
// book's mask, re-read after the server's answer, agrees with the page it
// shows; on an elapsed time the test gives.
#include "sk/ui/game/book/BkCipherRoll.h"

#include <gtest/gtest.h>

namespace {

// Runs 1/30 s steps for the given seconds; whether it unrolled meanwhile.
bool RunFor(CBkCipherRoll* roll, float seconds, uint32_t mask) {
    bool unrolled = false;
    for (int i = 0; i < (int)(seconds * 30); ++i)
        unrolled |= roll->Animate(1.0f / 30, mask);
    return unrolled;
}

TEST(BkCipherRoll, OpensAtTheHighestPageOfTheMask) {
    const struct {
        uint32_t mask, page;
    } cases[] = {{0, 0}, {1, 1}, {0x100, 9}, {0x101, 9}};
    for (const auto& c : cases) {
        CBkCipherRoll roll;
        roll.Open(c.mask);
        EXPECT_EQ(c.page, roll.Page()) << c.mask;
        EXPECT_TRUE(roll.IsOpen());
    }
}

TEST(BkCipherRoll, StaysRolledUpUntilTheMaskAgreesWithThePageShown) {
    // Putting page 4 in: the cipher shows it while the server has not
    // answered yet (mask still 0).
    CBkCipherRoll roll;
    roll.Open(0);
    roll.RollUp();
    roll.ShowPage(4);
    EXPECT_FALSE(RunFor(&roll, 10, 0)) << "no answer yet: stays rolled up";
    EXPECT_LT(roll.Openness(), 0.1f);
    EXPECT_FALSE(roll.IsOpen());
    EXPECT_TRUE(RunFor(&roll, 0.1f, 1u << 3)) << "the page arrived";
    EXPECT_TRUE(roll.IsOpen());
    RunFor(&roll, 10, 1u << 3);
    EXPECT_GT(roll.Openness(), 0.9f);

    // Taking it out again: the mask still holds it until the answer.
    roll.RollUp();
    roll.ShowPage(0);
    EXPECT_FALSE(RunFor(&roll, 10, 1u << 3));
    EXPECT_TRUE(RunFor(&roll, 0.1f, 0));
}

TEST(BkCipherRoll, ReopensOnlyOnceRolledUpFarEnough) {
    CBkCipherRoll roll;
    roll.RollUp();
    EXPECT_FALSE(roll.Animate(0.05f, 0)) << "still nearly open";
    EXPECT_GT(roll.Openness(), 0.1f);
    EXPECT_TRUE(RunFor(&roll, 10, 0));
}

}  // namespace
