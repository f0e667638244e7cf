// The help guide: its context's recent missions and skills, the mission
// entries' kind texts, and the window on the frame tests' root over a
// recording character client: the search, the groups' lists (the recent
// skills off the bar, at most 10; the bar's skills and professions), a
// group without pages hidden, a closed group staying closed, and a page
// whose groups grow keeping its rows apart.
#include "GmViewTestBase.h"
#include "GmTestWindows.h"

#include "engine/frame/FrPrivate.h"

#include "base/services/Url.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/guild/GuildCli.h"
#include "sk/ui/game/GmHelpGuide.h"
#include "tests/support/GcTestGuild.h"
#include "sk/ui/game/api/GmApiHelpGuide.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the help guide at three levels: the context's recent lists on their own, single group
// frames, and a whole page or window after layout. The context must be created before it records
// anything, and the fixture creates and destroys it around each frame test. Groups take their
// entries from that context, the controlled character's bar and the guild client, so tests change
// those sources first and then create a group or broadcast the bar change. Frames are looked at
// through child codes, messages and rectangles.
std::vector<uint32_t> Missions() {
    std::vector<uint32_t> ids;
    // Id and map become one number, so mission 3 on map 1 reads 31. The maps accepted here are 0
    // and 1, so the last digit never carries into the id.
    for (const HelpGuideMission& m : HelpGuideRecentMissions())
        ids.push_back(m.missionId * 10 + m.missionMap);
    return ids;
}

TEST(GmHelpGuideContext, RecentMissionsAndSkillsKeepTheNewestFirst) {
    // This has to run before the context is created, as it checks that a lookup without one
    // returns null.
    EXPECT_EQ(nullptr, HelpGuideGetSkillEntry(4)) << "no context: nothing recorded";
    HelpGuideContextCreate();
    // Five entries fill the list, leaving 51, 41, 31, 21, 11. Asking for mission 3 again then
    // moves 31 from the middle to the front.
    for (uint32_t mission : {1u, 2u, 3u, 4u, 5u})
        HelpGuideGetMissionEntry(mission, 1);
    HelpGuideGetMissionEntry(3, 1);
    EXPECT_EQ((std::vector<uint32_t>{31, 51, 41, 21, 11}), Missions()) << "moved to the front, no duplicate";
    // Entry 30 is new, so the list drops its oldest, 11, to stay at five.
    HelpGuideGetMissionEntry(3, 0);
    EXPECT_EQ((std::vector<uint32_t>{30, 31, 51, 41, 21}), Missions()) << "another map kind is another entry";
    EXPECT_EQ(nullptr, HelpGuideGetMissionEntry(877, 0)) << "off the table";
    EXPECT_EQ(nullptr, HelpGuideGetMissionEntry(3, 2)) << "no map kind 2";
    // The two refused lookups must not have taken a place in the list.
    EXPECT_EQ(5u, Missions().size());

    for (uint32_t skill = 1; skill <= 19; ++skill)
        HelpGuideGetSkillEntry(skill);
    std::vector<uint32_t> skills = HelpGuideRecentSkills();
    ASSERT_EQ(18u, skills.size()) << "skill 19 pushes the oldest out";
    EXPECT_EQ(19u, skills.front());
    EXPECT_EQ(2u, skills.back());
    EXPECT_EQ(nullptr, HelpGuideGetSkillEntry(3422));
    // A reset empties both lists but keeps the context, so the lookups after it still work on a
    // live object.
    HelpGuideContextReset();
    EXPECT_TRUE(HelpGuideRecentSkills().empty());
    EXPECT_TRUE(Missions().empty());
    // The context is global; left alive, it would break a later check that expects none.
    HelpGuideContextDestroy();
}

TEST(GmHelpGuideContext, MissionKindTexts) {
    // Columns are kind, map and expected text id. Kind 0 has a different text for each map, while
    // several other pairs share the answer 3.
    const uint32_t cases[][3] = {
        {0, 1, 70143}, {0, 0, 70144}, {12, 1, 70150}, {7, 0, 70149}, {2, 0, 3}, {4, 1, 3}, {20, 1, 3}, {19, 0, 77604},
        {14, 1, 3},    {21, 1, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c[2], GmHelpGuideMissionKindText(100, c[0], c[1])) << c[0] << "/" << c[1];
}

class GmHelpGuideTest : public GmViewFrameTest {
protected:
    // The character object is made before the base set-up but enters only after it. TearDown
    // mirrors this: it leaves before the base is taken down and is freed last.
    void SetUp() override {
        m_char.reset(new GmTestControlled);
        GmViewFrameTest::SetUp();
        m_char->Enter();
        HelpGuideContextCreate();
        UrlSetLanguage(0);   // as the start-up sets it
        // The URL listener is a frame too, so it goes into m_frames and is destroyed with the
        // rest.
        m_frames.push_back(GmTestListenForUrls());
        // The launched URLs are kept outside the fixture, so an earlier test's entries would
        // otherwise be compared too.
        GmTestLaunchedUrls().clear();
        GuildCliReset();
    }
    void TearDown() override {
        // Frames go before the context and character they read from. The validity check is needed
        // because some tests destroy their own groups and leave the old ids in the list.
        for (uint32_t frame : m_frames)
            if (FrameIsValid(frame))
                FrameDestroy(frame);
        HelpGuideContextDestroy();
        GuildCliReset();
        m_char->Leave();
        GmViewFrameTest::TearDown();
        m_char.reset();
    }
    // The create parameter is the address of this function's own argument, which lives only until
    // the function returns, so the group has to read its type during creation.
    uint32_t Group(uint32_t type, uint32_t styles = 0) {
        m_frames.push_back(FrameCreate(0, styles, type, GmHelpGuideGroupProc, &type, nullptr));
        return m_frames.back();
    }
    // Counts the direct children of the entries list by walking siblings until the id is 0; hidden
    // children count too.
    static uint32_t Entries(uint32_t group) {
        uint32_t list = FrameGetChild(group, HELP_GUIDE_GROUP_ENTRIES), count = 0;
        for (uint32_t c = FrameGetRelative(list, FRAME_REL_FIRST_CHILD, 0); c;
             c = FrameGetRelative(list, FRAME_REL_NEXT_SIBLING, c))
            ++count;
        return count;
    }
    static bool HasPages(uint32_t group) {
        // Starts false, so a group that does not answer the message reads as having no pages.
        bool pages = false;
        FrameSendMsg(group, HELP_GUIDE_GROUP_MSG_HAS_PAGES, nullptr, &pages);
        return pages;
    }

    std::unique_ptr<GmTestControlled> m_char;
    std::vector<uint32_t>             m_frames;
};

TEST_F(GmHelpGuideTest, TheSearchOpensTheSearchPageOrTheStartPage) {
    m_frames.push_back(FrameCreate(0, 0x20, 34, GmHelpGuideProc, nullptr, L"HelpGuide"));
    uint32_t window = m_frames.back();
    uint32_t box = FrameGetChild(window, HELP_GUIDE_CHILD_SEARCH_BOX);
    uint32_t button = FrameGetChild(window, HELP_GUIDE_CHILD_SEARCH_BTN);
    ASSERT_TRUE(box && button);
    // The first click comes with an empty box and must launch the start page; the second, with
    // text, must launch the search. The order of the two URLs is compared as well.
    CtlBtnClick(button);
    CtlEditSetText(box, L"fire storm");
    CtlBtnClick(button);
    char start[HELP_GUIDE_SEARCH_CHARS], search[HELP_GUIDE_SEARCH_CHARS];
    UrlGet(URL_ID_WIKI_SEARCH, sizeof(start), start);
    UrlBuildSearch(L"fire storm", sizeof(search), search);
    EXPECT_EQ((std::vector<std::string>{start, search}), GmTestLaunchedUrls());
    // The expected URL comes from the same builder, so equality alone would not show a wrong
    // encoding. This looks for the space turned into a plus.
    EXPECT_NE(std::string::npos, std::string(search).find("fire+storm")) << "the text is encoded: " << search;
}

TEST_F(GmHelpGuideTest, RecentSkillsOffTheBarAtMostTen) {
    const struct {
        // `recent` is written newest first. Five recent skills less the two on the bar leave 3;
        // fourteen less two leave 12, which the limit cuts to 10.
        std::vector<uint32_t> recent, bar;
        uint32_t              shown;
    } cases[] = {
        {{1, 2, 3, 4, 5}, {2, 4}, 3},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, {3, 9}, 10},
        {{}, {1}, 0},
    };
    for (const auto& c : cases) {
        HelpGuideContextReset();
        // Each lookup puts its skill at the front, so the list is fed backwards to end up in the
        // written order.
        for (auto it = c.recent.rbegin(); it != c.recent.rend(); ++it)
            HelpGuideGetSkillEntry(*it);
        m_char->SetBar(c.bar);
        uint32_t group = Group(HELP_ENTRY_GROUP_SKILLS);
        EXPECT_EQ(c.shown, Entries(group)) << c.recent.size() << " recent, " << c.bar.size() << " on the bar";
        EXPECT_EQ(c.shown != 0, HasPages(group));
        // Destroyed here so that one case's group does not live on while the next case resets the
        // context and the bar.
        FrameDestroy(group);
    }
}

TEST_F(GmHelpGuideTest, GroupsFillFromTheModulesAndTheirMessages) {
    // The 0 is an empty bar slot and must not produce an entry, hence two and not three.
    m_char->SetBar({1, 0, 3});
    uint32_t bar = Group(HELP_ENTRY_GROUP_PROFESSIONS);
    EXPECT_EQ(2u, Entries(bar)) << "the bar's two skills (the character has no profession)";
    // Changing the bar does not refill the group by itself. The count stays 2 through the other
    // agent's message and becomes 4 only on the controlled agent's.
    m_char->SetBar({1, 2, 3, 4});
    uint32_t agent = GmTestControlled::AGENT, other = 77;
    FrameBroadcastMsg(UI_MSG_SKILL_BAR_CHANGED, &other, nullptr);
    EXPECT_EQ(2u, Entries(bar)) << "another agent's bar";
    FrameBroadcastMsg(UI_MSG_SKILL_BAR_CHANGED, &agent, nullptr);
    EXPECT_EQ(4u, Entries(bar)) << "filled again for the controlled character";

    // The alliance's two guilds and a third the guild client was told of.
    for (const CGcRecord& row : {GcTestGuildRow(1, L"Oak Guard", L"OAK", 0), GcTestGuildRow(2, L"Ash Watch", L"ASH", 0),
                                 GcTestGuildRow(3, L"Reed Hall", L"REED", 0), GcTestAllianceRow(1, GUILD_ALLIANCE_HEAD),
                                 GcTestAllianceRow(2, GUILD_ALLIANCE_MEMBER)})
        GuildCliDispatch(row.Bytes().data(), nullptr);
    // Guilds 1 and 2 come both as guild rows and as alliance rows, so the five rows hold three
    // names.
    uint32_t guild = Group(HELP_ENTRY_GROUP_GUILD);
    EXPECT_EQ(3u, Entries(guild)) << "each name once";
    EXPECT_EQ(5u, Entries(Group(HELP_ENTRY_GROUP_TOPICS)));
    // Looking a mission up is also what records it, so these two calls supply the missions group's
    // entries.
    HelpGuideGetMissionEntry(12, 1);
    HelpGuideGetMissionEntry(14, 0);
    EXPECT_EQ(2u, Entries(Group(HELP_ENTRY_GROUP_MISSIONS)));
}

TEST_F(GmHelpGuideTest, AGroupWithoutPagesIsHiddenAndAClosedGroupStaysClosed) {
    m_frames.push_back(FrameCreate(0, 0, 5, GmHelpGuidePageProc, nullptr, nullptr));
    uint32_t page = m_frames.back();
    uint32_t groups = FrameGetChild(page, HELP_GUIDE_PAGE_GROUPS), topics = FrameGetChild(page, HELP_GUIDE_PAGE_TOPICS);
    // Asks a frame list about an item by its code, passed in the pointer parameter itself. `is`
    // starts at 0, so an unknown item reads as not shown.
    auto shown = [](uint32_t list, uint32_t code) {
        uint32_t is = 0;
        FrameSendMsg(list, CTL_FRAMELIST_MSG_IS_ITEM_SHOWN, (void*)(uintptr_t)code, &is);
        return is != 0;
    };
    EXPECT_TRUE(shown(topics, HELP_ENTRY_GROUP_TOPICS));
    EXPECT_FALSE(shown(groups, HELP_ENTRY_GROUP_MISSIONS)) << "no recent mission";
    EXPECT_TRUE(FrameIsShown(FrameGetChild(page, HELP_GUIDE_PAGE_GROUPS_TITLE))) << "the list's title stays";

    uint32_t group = Group(HELP_ENTRY_GROUP_TOPICS, HELP_GUIDE_GROUP_STYLE_HEADER);
    uint32_t header = FrameGetChild(group, HELP_GUIDE_GROUP_HEADER);
    ASSERT_NE(0u, header);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(group, HELP_GUIDE_GROUP_ENTRIES)));
    // Stands in for the header's own notification; 0 means closed and 1 open.
    FrameNotifyParent(header, UICTLGROUPHEADER_NOTIFY_OPEN, 0, 0);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(group, HELP_GUIDE_GROUP_ENTRIES)));
    FrameDestroy(group);
    // A new frame of the same type must start closed, so the state is kept outside the destroyed
    // one.
    group = Group(HELP_ENTRY_GROUP_TOPICS, HELP_GUIDE_GROUP_STYLE_HEADER);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(group, HELP_GUIDE_GROUP_ENTRIES))) << "still closed";
    // Opens the group again, since the remembered state would otherwise reach later tests that
    // create a topics group.
    FrameNotifyParent(FrameGetChild(group, HELP_GUIDE_GROUP_HEADER), UICTLGROUPHEADER_NOTIFY_OPEN, 1, 0);
}

// The page's rows from the top: the titles, the topics group and each shown
// group's header and entries; and every group and entry with the list that
// holds it.
struct GuideRows {
    // Kept in the order the rows should appear down the page, because neighbours are compared
    // pairwise.
    std::vector<FrameRect> rows;
    // The item's rectangle comes first and its container's second.
    std::vector<std::pair<FrameRect, FrameRect>> inLists;
};
// Collects rectangles as the last layout pass left them, so a caller must run a pass after each
// change. Hidden frames are left out: their stale rectangles would count as overlaps.
GuideRows PageRows(uint32_t page) {
    GuideRows out;
    auto children = [](uint32_t parent) {
        std::vector<uint32_t> shown;
        for (uint32_t c = FrameGetRelative(parent, FRAME_REL_FIRST_CHILD, 0); c;
             c = FrameGetRelative(parent, FRAME_REL_NEXT_SIBLING, c))
            if (FrameIsShown(c))
                shown.push_back(c);
        return shown;
    };
    auto group = [&](uint32_t g) {
        out.inLists.push_back({FrameGetRect(g), FrameGetRect(FrameGetParent(g))});
        for (uint32_t code : {HELP_GUIDE_GROUP_HEADER, HELP_GUIDE_GROUP_ENTRIES}) {
            uint32_t child = FrameGetChild(g, code);
            // A group without a header style has no header child, and a closed group has hidden
            // entries; neither takes up a row.
            if (!child || !FrameIsShown(child))
                continue;
            out.rows.push_back(FrameGetRect(child));
            if (code == HELP_GUIDE_GROUP_ENTRIES)
                for (uint32_t entry : children(child))
                    out.inLists.push_back({FrameGetRect(entry), FrameGetRect(child)});
        }
    };
    out.rows.push_back(FrameGetRect(FrameGetChild(page, HELP_GUIDE_PAGE_TOPICS_TITLE)));
    for (uint32_t g : children(FrameGetChild(page, HELP_GUIDE_PAGE_TOPICS)))
        group(g);
    out.rows.push_back(FrameGetRect(FrameGetChild(page, HELP_GUIDE_PAGE_GROUPS_TITLE)));
    for (uint32_t g : children(FrameGetChild(page, HELP_GUIDE_PAGE_GROUPS)))
        group(g);
    return out;
}

TEST_F(GmHelpGuideTest, APageWhoseGroupsGrowKeepsItsRowsApart) {
    // One skill on the bar gives its group an entry from the start, so the later broadcast makes
    // an existing group grow.
    m_char->SetBar({1});
    m_frames.push_back(FrameCreate(0, 0, 5, GmHelpGuidePageProc, nullptr, nullptr));
    uint32_t page = m_frames.back();
    FrameSetRect(page, {0, 0}, {300, 900});
    FrameRectLayoutPass();
    // inLists gains one pair per shown entry, so going from one skill to eight must add exactly 7.
    const size_t before = PageRows(page).inLists.size();

    m_char->SetBar({1, 2, 3, 4, 5, 6, 7, 8});
    uint32_t agent = GmTestControlled::AGENT;
    // The page is not resized or told directly. The group's growth has to reach the lists around
    // it by the next layout pass.
    FrameBroadcastMsg(UI_MSG_SKILL_BAR_CHANGED, &agent, nullptr);
    FrameRectLayoutPass();

    GuideRows after = PageRows(page);
    EXPECT_EQ(before + 7, after.inLists.size()) << "the bar's seven new skills";
    for (size_t k = 1; k < after.rows.size(); ++k) {
        // Coordinates grow upwards, so a lower row is clear of the one above when its top is at or
        // under that row's bottom.
        const FrameRect &above = after.rows[k - 1], &below = after.rows[k];
        EXPECT_LE(below.top, above.bottom) << "row " << k << " (top " << below.top << ") reaches into row " << k - 1
                                           << " (bottom " << above.bottom << ")";
    }
    // Only the vertical extent is checked: an item poking out of its list means the list kept its
    // old height.
    for (const auto& item : after.inLists)
        EXPECT_TRUE(item.first.bottom >= item.second.bottom && item.first.top <= item.second.top)
            << "an item at " << item.first.bottom << ".." << item.first.top << " outside its list at "
            << item.second.bottom << ".." << item.second.top;
}

}  // namespace
