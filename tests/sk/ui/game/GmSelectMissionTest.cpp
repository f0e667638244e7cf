// The mission select window on the frame tests' root with a seeded random
// generator: a random choice is one of the offered missions and options
// (never the random entry's 0), a chosen entry and option are handed back,
// a double click chooses at once, and offered missions that are not
// missions are left out.
#include "GmViewTestBase.h"

#include "base/rtl/Rand.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/frame/FrPrivate.h"
#include "sk/ui/game/GmSelectMission.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// ParentProc appends here because a frame procedure gets no fixture pointer. SetUp empties it, so
// each test can compare its size with the number of choices it has made itself.
std::vector<GmMissionChoice> s_chosen;

// Copies the choice while the notification is being handled, so the checks can read it after the
// window has closed. Other notifications that carry a parameter are answered with 0, and messages
// from FRAME_MSG_EX up never reach FrameDefProc.
uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && param) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (n->notifyId == GM_SELECT_MISSION_NOTIFY_CHOSEN && n->param)
            s_chosen.push_back(*(const GmMissionChoice*)n->param);
        return 0;
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

// The values 3 and 4 differ from the 0 handed back when there are no options, so a real option
// cannot be mistaken for none.
const GmFoeOption OPTIONS[] = {{3, 901, 951}, {4, 902, 952}};

class GmSelectMissionTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        m_parent = FrameCreate(0, 0, 40, ParentProc, nullptr, nullptr);
        s_chosen.clear();
    }
    void TearDown() override {
        FrameDestroy(m_parent);
        GmViewFrameTest::TearDown();
    }
    // The request and, for a braced argument, the mission vector are gone soon after this returns,
    // so the window has to take what it needs from them during FrameCreate.
    uint32_t Open(const std::vector<uint32_t>& missions, uint32_t options = 2) {
        GmMissionChoiceRequest request = {missions.data(), (uint32_t)missions.size(), OPTIONS, options};
        return FrameCreate(m_parent, 0x20, 60, GmSelectMissionProc, &request, L"SelectMission");
    }
    // The child is a scrolling view and the entries belong to its page, so list calls need the
    // page's id and not the child's.
    static uint32_t List(uint32_t window) {
        return CtlViewGetPage(FrameGetChild(window, GM_SELECT_MISSION_CHILD_LIST));
    }
    static uint32_t Drop(uint32_t window) {
        return FrameGetChild(FrameGetChild(window, GM_SELECT_MISSION_CHILD_FOES), GM_SELECT_MISSION_FOE_CHILD_DROP);
    }
    static void Ok(uint32_t window) { CtlBtnClick(FrameGetChild(window, GM_SELECT_MISSION_CHILD_OK)); }

    uint32_t m_parent = 0;
};

TEST_F(GmSelectMissionTest, RandomChoicesAreAlwaysOfferedMissionsAndOptions) {
    const std::vector<uint32_t> missions = {12, 15, 19};
    // Seeds start at 1 so that the seed also equals the number of choices made so far, which the
    // size check below relies on.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        // What the generator gives from this seed: the mission's draw, then
        // the option's.
        RandSeed(seed, seed * 7919);
        const uint32_t mission = missions[RandGetUnsigned() % missions.size()];
        const uint32_t option = OPTIONS[RandGetUnsigned() % 2].value;
        // Seeding again rewinds the generator, so the window's two draws repeat the two just
        // predicted. Without it the window would use the third and fourth numbers.
        RandSeed(seed, seed * 7919);
        uint32_t window = Open(missions);
        EXPECT_EQ(0u, GmSelectMissionGetSelected(window)) << "the random entry comes first and is selected";
        Ok(window);
        EXPECT_FALSE(FrameIsValid(window)) << "OK closes the window";
        ASSERT_EQ(seed, s_chosen.size());
        EXPECT_EQ(mission, s_chosen.back().mission) << seed;
        EXPECT_EQ(option, s_chosen.back().option) << seed;
    }
}

TEST_F(GmSelectMissionTest, AChosenEntryAndOptionAreHandedBackAndADoubleClickChoosesAtOnce) {
    // Mission 0 and a mission offered twice keep entries of their own.
    const std::vector<uint32_t> missions = {0, 15, 15};
    uint32_t                    window = Open(missions);
    uint32_t                    list = List(window);
    // Three missions make four entries, codes 0 to 3: the random one and then one for each mission
    // in the order given. Code 4 must therefore have no frame.
    for (uint32_t code = 0; code < 4; ++code)
        EXPECT_NE(0u, CtlFrameListGetItemFrameId(list, code)) << code;
    EXPECT_EQ(0u, CtlFrameListGetItemFrameId(list, 4));
    CtlFrameListSelect(list, 1);
    // Entry 2 hands back OPTIONS[1].value, 4, so here too one entry comes before the options.
    CtlDropListSelect(Drop(window), 2);
    Ok(window);
    ASSERT_EQ(1u, s_chosen.size());
    EXPECT_EQ(0u, s_chosen[0].mission) << "entry 1 is mission 0, not the random entry";
    EXPECT_EQ(4u, s_chosen[0].option);

    window = Open(missions);
    list = List(window);
    // Entry 3 is the second of the two 15s. The press goes to the entry's own frame and OK is not
    // clicked, so the double click alone must choose and close.
    uint32_t entry = CtlFrameListGetItemFrameId(list, 3);
    ASSERT_NE(0u, entry);
    FrameMouseMsg press = {};
    press.doubleClick = 1;
    FrameMsgDispatch(FrameLookup(entry), FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    EXPECT_FALSE(FrameIsValid(window));
    ASSERT_EQ(2u, s_chosen.size());
    EXPECT_EQ(15u, s_chosen[1].mission);
}

TEST_F(GmSelectMissionTest, MissionsThatAreNotMissionsAreLeftOutAndNoneLeftClosesTheWindow) {
    uint32_t window = Open({877, 900, 12});
    ASSERT_TRUE(FrameIsValid(window));
    EXPECT_NE(0u, CtlFrameListGetItemFrameId(List(window), 1));
    EXPECT_EQ(0u, CtlFrameListGetItemFrameId(List(window), 2)) << "one mission offered";
    // Any seed will do: with one mission left the draw modulo 1 is 0, which picks mission 12.
    RandSeed(5, 6);
    Ok(window);
    ASSERT_EQ(1u, s_chosen.size());
    EXPECT_EQ(12u, s_chosen[0].mission);

    window = Open({877});
    Ok(window);
    EXPECT_EQ(1u, s_chosen.size()) << "nothing to choose";
    // A tick of zero length is enough, since the close waits for the next tick and not for time to
    // pass.
    FrameTimerTick(0);
    EXPECT_FALSE(FrameIsValid(window)) << "it goes on the next tick";
    // The options pointer is still set here, so it is the count of 0 that means no options.
    window = Open({12}, 0);
    Ok(window);
    ASSERT_EQ(2u, s_chosen.size());
    EXPECT_EQ(0u, s_chosen[1].option) << "no options: 0";
}

}  // namespace
