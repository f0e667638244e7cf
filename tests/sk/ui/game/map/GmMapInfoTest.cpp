// The travel dialog driven through its frame procedure on the frame tests'
// root, over the map fixture of the constant tables: the destination it
// holds and reports, the district and port choices, travel and cancel, the
// town's texts, and a port-list mission without ports showing no dialog.
#include "../GmViewTestBase.h"
#include "GmMapTestFakes.h"
#include "../GmTestText.h"

#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "sk/char/CharCliModules.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtlDistrict.h"
#include "sk/ui/game/map/GmMapHelpers.h"
#include "sk/ui/game/map/GmMapInfo.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Stands in the global namespace beside its type so that argument-dependent lookup finds it from
// inside EXPECT_EQ. In the unnamed namespace below it would not be found.
bool operator==(const GmMapTravelDestination& a, const GmMapTravelDestination& b) {
    return a.language == b.language && a.district == b.district && a.mission == b.mission &&
           a.territory == b.territory;
}

namespace {

constexpr uint32_t MAP_OUTPOST = 0;

class GmMapInfoTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        m_instance.reset(new GmTestInstance);
        m_instance->Enter(12, MAP_OUTPOST);
        CharCliContextReset();
        MissionCliSetPvmAccessForTest(0);
        GmMapTestGuildState() = GmMapTestGuild{};
        GuildCliReset();
        // The preferred district: territory 2 and language 3 reappear in each destination for
        // which no district was chosen.
        PrefSetValue(PREF_VALUE_DISTRICT_LAST_TERRITORY, 2);
        PrefSetValue(PREF_VALUE_DISTRICT_LAST_LANGUAGE, 3);
        // The notes are a static list shared by the tests, and Travels counts all of it, so it
        // must start empty.
        GmMapTestNotes().clear();
        m_parent = FrameCreate(0, 0, 40, GmMapTestParentProc, nullptr, L"WorldMap");
    }
    void TearDown() override {
        // Frames go first, while the instance and the clients they were opened over still exist.
        if (FrameIsValid(m_parent))
            FrameDestroy(m_parent);
        MissionCliResetAccessCache();
        GuildCliReset();
        m_instance.reset();
        GmViewFrameTest::TearDown();
    }
    uint32_t Open(uint32_t mission) {
        GmMapInfoCreate create = {mission, 10, 20};
        // Child code 5 is the one Travels filters on; the two have to stay the same.
        return FrameCreate(m_parent, 0, 5, GmMapInfoProc, &create, L"GmMapInfo");
    }
    static GmMapTravelDestination Destination(uint32_t dialog) {
        // Zeroed first, so a dialog that leaves the message unanswered gives zeros and not
        // leftover stack contents.
        GmMapTravelDestination d = {};
        FrameSendMsg(dialog, GMMAPINFO_MSG_GET_DESTINATION, &d, nullptr);
        return d;
    }
    static void Click(uint32_t dialog, uint32_t child) {
        // Goes straight from the control to its parent, with no mouse input, so it does not depend
        // on where the button lies or whether it is shown.
        FrameNotifyParent(FrameGetChild(dialog, child), 6, 0, 0);
    }
    size_t Travels() const {
        size_t n = 0;
        // The comparison adds 1 or 0. The count covers the whole test so far, so a second Travel
        // in one test would read 2.
        for (const FrameNotifyMsg& note : GmMapTestNotes())
            n += note.childCode == 5 && note.notifyId == GMMAPINFO_NOTIFY_TRAVEL;
        return n;
    }

    std::unique_ptr<GmTestInstance> m_instance;
    uint32_t                        m_parent = 0;
};

TEST_F(GmMapInfoTest, TheDestinationIsTheMissionInThePreferredDistrictUntilAnotherIsChosen) {
    uint32_t dialog = Open(12);
    ASSERT_TRUE(FrameIsValid(dialog));
    EXPECT_TRUE(FrameIsShown(dialog));
    EXPECT_EQ((GmMapTravelDestination{3, 0, 12, 2}), Destination(dialog)) << "language, district 0, mission, territory";
    EXPECT_NE(0u, FrameGetChild(dialog, GMMAPINFO_CHILD_DISTRICT));
    EXPECT_EQ(0u, FrameGetChild(dialog, GMMAPINFO_CHILD_PORTS)) << "no port list";
    EXPECT_EQ(12u, GmMapTestGuildState().thumbMission);

    // The fields are ordered differently from the destination's: mission 12, territory 4, language
    // 0, district 3 here become {0, 3, 12, 4} there. The struct is passed by address and must
    // outlive the call.
    UiDistrict chosen = {12, 4, 0, 3};
    FrameNotifyParent(FrameGetChild(dialog, GMMAPINFO_CHILD_DISTRICT), UICTLDISTRICT_NOTIFY_CHOSEN,
                      (uintptr_t)&chosen, 0);
    EXPECT_EQ((GmMapTravelDestination{0, 3, 12, 4}), Destination(dialog)) << "the chooser's district";
    FrameBroadcastMsg(UI_MSG_FRONTIERS_CHANGED, nullptr, nullptr);
    EXPECT_EQ((GmMapTravelDestination{0, 3, 12, 4}), Destination(dialog)) << "a refresh keeps the choice";

    Click(dialog, GMMAPINFO_CHILD_TRAVEL);
    EXPECT_EQ(1u, Travels()) << "Travel asks the world map";
    // Has to come last: Travel leaves the dialog open, but after Cancel its frame id is no longer
    // valid.
    Click(dialog, GMMAPINFO_CHILD_CANCEL);
    EXPECT_FALSE(FrameIsValid(dialog)) << "Cancel closes the dialog";
}

TEST_F(GmMapInfoTest, APortListOffersTheOtherWorldsPortsAndTravelsOnATwiceChosenPort) {
    // Access to chapter 1 together with mission 16's bit gives the ports 16 and 0, in that order.
    MissionCliSetPvmAccessForTest(1u << 1);
    CharCliOnMissionBit(16, 1);
    uint32_t dialog = Open(15);
    ASSERT_TRUE(FrameIsShown(dialog));
    uint32_t ports = FrameGetChild(dialog, GMMAPINFO_CHILD_PORTS);
    ASSERT_NE(0u, ports);
    EXPECT_NE(0u, CtlFrameListGetItemFrameId(ports, 16));
    EXPECT_NE(0u, CtlFrameListGetItemFrameId(ports, 0)) << "chapter 0's port after chapter 1's";
    EXPECT_EQ(16u, Destination(dialog).mission) << "the first port is selected";

    // A district is chosen for port 16 first, so that the next step can show it is not carried
    // over to another port.
    UiDistrict chosen = {16, 4, 0, 3};
    FrameNotifyParent(FrameGetChild(dialog, GMMAPINFO_CHILD_DISTRICT), UICTLDISTRICT_NOTIFY_CHOSEN,
                      (uintptr_t)&chosen, 0);
    // The selected item is named by its mission, here port 0. The destination falls back to the
    // preferred language 3, district 0 and territory 2.
    FrameNotifyParent(ports, CTL_FRAMELIST_NOTIFY_SELECTED, 0, 0);
    EXPECT_EQ((GmMapTravelDestination{3, 0, 0, 2}), Destination(dialog)) << "another port: its preferred district";
    EXPECT_EQ(0u, Travels()) << "a selection alone does not travel";

    CtlFrameListNotify twice = {0, 0, CTL_FRAMELIST_NOTIFY_SELECTED, 0, 1};
    // A repeated choice arrives as an item notification with the selection code inside the struct,
    // unlike the plain selection above.
    FrameNotifyParent(ports, CTL_FRAMELIST_NOTIFY_ITEM, (uintptr_t)&twice, 0);
    EXPECT_EQ(1u, Travels()) << "chosen twice: travel at once";
}

TEST_F(GmMapInfoTest, APortListMissionWithoutPortsShowsNoDialog) {
    uint32_t dialog = Open(15);   // no chapter access: no port at all
    ASSERT_TRUE(FrameIsValid(dialog));
    EXPECT_FALSE(FrameIsShown(dialog));
    EXPECT_EQ(GM_MAP_TRAVEL_NONE, Destination(dialog)) << "nothing to travel to";
    // Being hidden does not stop this notification, so the missing travel has to come from the
    // missing destination.
    Click(dialog, GMMAPINFO_CHILD_TRAVEL);
    EXPECT_EQ(0u, Travels());
}

TEST_F(GmMapInfoTest, ATownNamesItsAllianceOrNone) {
    // The row must be in the guild client before the dialog opens. The tag holds markup characters
    // on purpose: they have to arrive unchanged as literal text.
    GmMapTestGuildRow(GcTestTownRow(25, L"Wardens", L"W<b>", 1, 1200));
    uint32_t dialog = Open(25);
    uint32_t tabard = FrameGetChild(dialog, GMMAPINFO_CHILD_TABARD);
    EXPECT_TRUE(FrameIsShown(tabard)) << "a controlled town";
    const std::wstring description = GmCoded(CtlViewGetPage(FrameGetChild(dialog, GMMAPINFO_CHILD_DESCRIPTION)));
    const std::wstring alliance(TextEncode(510, {TextParam(TEXT_PARAM_STR1, L"Wardens"), TextParam(TEXT_PARAM_STR1 + 1, L"W<b>")}));
    EXPECT_NE(std::wstring::npos, description.find(alliance)) << "the alliance's name and tag as literal text 510";
    // The first dialog is closed before the second is opened, because both use the same child code
    // under the same parent.
    FrameDestroy(dialog);
    GmMapTestGuildRow(GcTestTownRow(25, L"", L"", 0, 0, {}, 0));
    dialog = Open(25);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(dialog, GMMAPINFO_CHILD_TABARD))) << "no controller, no tabard";
    // Looks for the same encoded alliance as before, so a name left over from the first row would
    // be caught.
    EXPECT_EQ(std::wstring::npos, GmCoded(CtlViewGetPage(FrameGetChild(dialog, GMMAPINFO_CHILD_DESCRIPTION))).find(alliance));
}

}  // namespace
