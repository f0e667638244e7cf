// The bound book's page turning on an elapsed time the test gives: where a
// release turns or cancels, corner clicks, the spring and page stepping,
// and jumps that riffle the last three pages.
#include "sk/ui/game/book/BkPageTurner.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// Play can reach nothing but file-level state, so the sounds gather here; a test that loops over
// cases has to clear them per case.
std::vector<uint32_t> s_sounds;
void Play(uint32_t fileId) { s_sounds.push_back(fileId); }

class BkPageTurnerTest : public ::testing::Test {
protected:
    // Reset(13, 4) gives pages 0 to 12 with page 4 in front, page 0 being the contents.
    void SetUp() override {
        s_sounds.clear();
        m_turner.SetSoundProc(Play);
        m_turner.Reset(13, 4);
    }
    // Runs the clock in steps of 1/60 s until no turn is left; the pages
    // turned on the way (the one under way first), in order.
    std::vector<int32_t> RunToRest() {
        std::vector<int32_t> turned;
        // The loop below records changes alone, so a turn already under way is noted first.
        if (m_turner.TurningPage() >= 0)
            turned.push_back(m_turner.TurningPage());
        // Both conditions are needed: the front page may have reached its target while the fold is
        // still moving. The cap of 6000 steps is 100 s of turner time, so a turn that never
        // settles fails the two checks below instead of hanging.
        for (int i = 0; i < 6000 && (m_turner.PageFront() != m_turner.PageTarget() ||
                                     m_turner.Position() != m_turner.Target());
             ++i) {
            const int32_t before = m_turner.TurningPage();
            m_turner.Update(1.0f / 60);
            if (m_turner.TurningPage() != before && m_turner.TurningPage() >= 0)
                turned.push_back(m_turner.TurningPage());
        }
        EXPECT_EQ(m_turner.PageFront(), m_turner.PageTarget());
        EXPECT_EQ(m_turner.Position(), m_turner.Target());
        return turned;
    }
    CBkPageTurner m_turner;
};

TEST_F(BkPageTurnerTest, ReleasePointDecidesWhetherADragTurns) {
    // The halves meet at x = 256, and the two limits mirror each other: 332 is 76 to the right of
    // it, 180 is 76 to the left. One unit short of either limit, at 333 or 179, the sheet falls
    // back.
    const struct {
        const char* what;
        float       pressX, pressY, releaseX, releaseY;
        // The hold time picks the sound, not the outcome: after 1000 ms the page still turns to 5
        // but plays BK_SOUND_TURN_CANCEL. The sound alone therefore does not tell a cancel from a
        // slow turn.
        uint32_t    heldMs;
        uint32_t    pageAfter;
        uint32_t    sound;
    } cases[] = {
        {"right half released at 333 falls back", 400, 200, 333, 200, 100, 4, BK_SOUND_TURN_CANCEL},
        {"right half released at 332 turns", 400, 200, 332, 200, 100, 5, BK_SOUND_PAGE_TURN},
        {"left half released at 179 falls back", 100, 200, 179, 200, 100, 4, BK_SOUND_TURN_CANCEL},
        {"left half released at 180 turns", 100, 200, 180, 200, 100, 3, BK_SOUND_PAGE_TURN},
        {"a click on the bottom right corner turns", 500, 10, 500, 10, 100, 5, BK_SOUND_PAGE_TURN},
        {"a click on the top left corner turns", 10, 440, 10, 440, 100, 3, BK_SOUND_PAGE_TURN},
        {"a corner pressed and released on the half falls back", 500, 10, 500, 200, 100, 4, BK_SOUND_TURN_CANCEL},
        {"a slow turn turns with the slow sound", 400, 200, 100, 200, 1000, 5, BK_SOUND_TURN_CANCEL},
        {"released outside the book on the left", 400, 200, -40, 500, 100, 5, BK_SOUND_PAGE_TURN},
    };
    for (const auto& c : cases) {
        m_turner.Reset(13, 4);
        s_sounds.clear();
        ASSERT_TRUE(m_turner.MouseDown(c.pressX, c.pressY, 5000)) << c.what;
        m_turner.MouseMove(c.releaseX);
        m_turner.MouseUp(c.releaseX, c.releaseY, 5000 + c.heldMs);
        EXPECT_FALSE(m_turner.Dragging()) << c.what;
        // The release decides the target at once; the front page is compared after RunToRest, when
        // the fold has arrived.
        EXPECT_EQ(c.pageAfter, m_turner.PageTarget()) << c.what;
        EXPECT_EQ(std::vector<uint32_t>{c.sound}, s_sounds) << c.what;
        RunToRest();
        EXPECT_EQ(c.pageAfter, m_turner.PageFront()) << c.what;
        // A completed turn leaves no turning page, while a cancelled one is judged by where the
        // fold rests: 0 for a press at 100, BK_BOOK_WIDTH for a press at 400.
        if (c.pageAfter != 4)
            EXPECT_EQ(-1, m_turner.TurningPage()) << c.what;
        else   // the sheet has fallen back flat onto the side it came from
            EXPECT_EQ(c.pressX < 256 ? 0 : BK_BOOK_WIDTH, m_turner.Position()) << c.what;
    }
}

TEST_F(BkPageTurnerTest, NoTurnPastTheCoversOrOutsideTheBookOrDuringATurn) {
    m_turner.Reset(13, 0);
    EXPECT_FALSE(m_turner.MouseDown(100, 200, 0)) << "nothing before the contents";
    m_turner.Reset(13, 12);
    EXPECT_FALSE(m_turner.MouseDown(400, 200, 0)) << "nothing after the last page";
    EXPECT_FALSE(m_turner.MouseDown(600, 200, 0)) << "outside the book";
    // Nothing is run after this call, so the turn from 12 towards 10 is still open when the press
    // comes.
    m_turner.GoToPage(10, false);
    EXPECT_FALSE(m_turner.MouseDown(100, 200, 0)) << "a turn under way";
    // 13 equals the page count and is the first index out of range; the earlier target of 10 must
    // survive it.
    m_turner.GoToPage(13, false);
    EXPECT_EQ(10u, m_turner.PageTarget()) << "a page past the book is ignored";
    m_turner.MouseUp(100, 200, 0);
    EXPECT_EQ(10u, m_turner.PageTarget()) << "a release without a press changes nothing";
}

// The drag's fold follows the mouse only through the spring: it moves a
// part of the way each frame and never overshoots.
TEST_F(BkPageTurnerTest, TheFoldFollowsTheMouseThroughTheSpring) {
    // A press on the right half lifts page 5, the one after the front page 4, and its fold starts
    // at the right edge.
    ASSERT_TRUE(m_turner.MouseDown(400, 200, 0));
    EXPECT_EQ(BK_BOOK_WIDTH, m_turner.Position());
    EXPECT_EQ(5, m_turner.TurningPage());
    m_turner.MouseMove(-100);
    EXPECT_EQ(0, m_turner.Target()) << "clamped to the book";
    m_turner.Update(0.05f);
    const float first = m_turner.Position();
    EXPECT_LT(first, BK_BOOK_WIDTH);
    EXPECT_GT(first, 0);
    m_turner.Update(0.05f);
    EXPECT_LT(m_turner.Position(), first);
    EXPECT_GE(m_turner.Position(), 0);
    EXPECT_EQ(4u, m_turner.PageFront()) << "no page steps while dragging";
    m_turner.Update(0);
    EXPECT_LT(m_turner.Position(), first) << "no time, no movement";
}

TEST_F(BkPageTurnerTest, JumpsOfMoreThanThreePagesRiffleTheLastThree) {
    // The front page skips to three short of the goal: 0 to 10 starts at 7 and turns 8, 9, 10, and
    // 12 to 1 starts at 4 and turns 3, 2, 1. From 4 to 7 the distance is exactly three, so nothing
    // is skipped, yet the riffle still sounds.
    const struct {
        uint32_t              from, to;
        uint32_t              frontAtOnce;
        std::vector<int32_t>  turned;
        std::vector<uint32_t> sounds;
    } cases[] = {
        {0, 10, 7, {8, 9, 10}, {BK_SOUND_RIFFLE}},
        {12, 1, 4, {3, 2, 1}, {BK_SOUND_RIFFLE}},
        {4, 8, 5, {6, 7, 8}, {BK_SOUND_RIFFLE}},
        {4, 7, 4, {5, 6, 7}, {BK_SOUND_RIFFLE}},
        // Short turns sound at every page step.
        {4, 6, 4, {5, 6}, {BK_SOUND_PAGE_TURN, BK_SOUND_PAGE_TURN}},
        {4, 3, 4, {3}, {BK_SOUND_PAGE_TURN}},
    };
    for (const auto& c : cases) {
        m_turner.Reset(13, c.from);
        s_sounds.clear();
        m_turner.JumpToPage(c.to);
        // Read before any Update, so this sees the skip itself and not a page reached by turning.
        EXPECT_EQ(c.frontAtOnce, m_turner.PageFront()) << c.from << " -> " << c.to;
        EXPECT_EQ(c.to, m_turner.PageTarget()) << c.from << " -> " << c.to;
        EXPECT_EQ(c.turned, RunToRest()) << c.from << " -> " << c.to;
        EXPECT_EQ(c.to, m_turner.PageFront()) << c.from << " -> " << c.to;
        // Compared after the run, so a step sound added to the riffle on the way would show.
        EXPECT_EQ(c.sounds, s_sounds) << c.from << " -> " << c.to;
    }
}

TEST_F(BkPageTurnerTest, ASmallerBookOpensAtItsContentsOnlyWhenThePageIsGone) {
    m_turner.SetPageCount(10);
    EXPECT_EQ(4u, m_turner.PageFront());
    // The jump is left unfinished on purpose: its target 9 does not exist in a book of five pages,
    // so the new count must drop the turn as well as the page.
    m_turner.JumpToPage(9);
    m_turner.SetPageCount(5);
    EXPECT_EQ(0u, m_turner.PageFront());
    EXPECT_EQ(0u, m_turner.PageTarget());
    EXPECT_EQ(-1, m_turner.TurningPage());
}

}  // namespace
