// The location tag's icon rules: the images a mission's icon stacks by its
// world, kind, form, party mode and progress, read from the facts alone.
#include "sk/ui/game/map/GmMapCtlLocationTagInt.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/map/GmMapHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks a map tag at two levels. The first half fills a GmMapTagFacts by hand, lets
// GmMapCtlLocationTagBuildTokens turn it into image tokens and compares these, written as short
// strings, with a table row; it needs no frame. The second half creates tags under a test parent
// and looks at their child frames, at the notifications the parent recorded and at the emblem
// files asked for. Those records live outside the fixture, so they are cleared before the step
// that is measured.
constexpr uint32_t FILL = LOCATION_IMAGE_LISTS;

// A token as text: "list:image" with "*" for a pulse, "bg"/"emblem" for the
// faction fill, "blank" for a mission without art.
std::string Text(const GmMapImageToken& t) {
    // Only list tokens bring their list and pulse into the text. For the other types the string
    // holds the type and the image index alone.
    switch (t.imageTokenType) {
    case IMAGE_TOKEN_TYPE_CHAPTER2_FACTION_FILL_BACKGROUND: return "bg:" + std::to_string(t.imageIndex);
    case IMAGE_TOKEN_TYPE_CHAPTER2_FACTION_FILL_EMBLEM: return "emblem:" + std::to_string(t.imageIndex);
    case IMAGE_TOKEN_TYPE_BLANK: return "blank:" + std::to_string(t.imageIndex);
    default:
        return std::to_string(t.imageListIndex) + ":" + std::to_string(t.imageIndex) + (t.pulse ? "*" : "");
    }
}

// Keeps the order in which the tokens were built, so comparing with a row checks the stacking
// order as well as the images.
std::vector<std::string> Tokens(const GmMapTagFacts& f) {
    TArray<GmMapImageToken> set;
    GmMapCtlLocationTagBuildTokens(f, &set);
    std::vector<std::string> out;
    for (const GmMapImageToken& t : set) {
        // Checked for every case that passes through here: a list token must name a list below
        // FILL. The fill and blank types are exempt, as Text does not read their list index.
        EXPECT_TRUE(t.imageTokenType != IMAGE_TOKEN_TYPE_LIST || t.imageListIndex < FILL);
        out.push_back(Text(t));
    }
    return out;
}

// The empty braces clear everything else: full form, first mode, no hover, no marks, progress 0.
// The faction has to be set by hand because 0 is a real faction, and a zeroed field would give a
// town a fill.
GmMapTagFacts Facts(uint32_t mission, uint32_t world, uint32_t kind) {
    GmMapTagFacts f{};
    f.mission = mission;
    f.world   = world;
    f.kind    = kind;
    f.faction = GM_MAP_FACTION_NONE;
    return f;
}

using Strings = std::vector<std::string>;

TEST(GmMapLocationTag, TheFullFormStacksImagesByWorldKindAndProgress) {
    struct Case {
        const char*   what;
        GmMapTagFacts facts;
        Strings       tokens;
    };
    // Takes the facts by value, so a row changes its own copy. The change is an auto parameter
    // because each row's lambda has a type of its own.
    auto with = [](GmMapTagFacts f, auto change) {
        change(f);
        return f;
    };
    // In the full form hovering moves the main image from 0 to 1 but leaves the marks alone: the
    // mission done twice gives 10:0 and 9:0 under 7:1. The pulsing overlay 8:0* comes last, after
    // the main image.
    const Case cases[] = {
        {"an outpost", Facts(30, 0, 1), {"11:0"}},
        {"hovered: the list's highlighted image", with(Facts(30, 0, 1), [](GmMapTagFacts& f) { f.hover = true; }),
         {"11:1"}},
        {"a guild hall", Facts(30, 1, 4), {"0:0"}},
        {"a locked place", Facts(30, 3, GM_MAP_ICON_LOCKED), {"12:0"}},
        {"a mission not yet done on world 0 pulses", Facts(30, 0, 5), {"7:0", "8:0*"}},
        {"a mission done twice: both marks under the icon, no pulse",
         with(Facts(30, 0, 5), [](GmMapTagFacts& f) { f.first = f.second = f.hover = true; }),
         {"10:0", "9:0", "7:1"}},
        {"a mission of world 1 is never unfinished", Facts(30, 1, 5), {"7:0"}},
        {"kind 2 shows nothing in the first mode", Facts(30, 0, 2), {}},
        {"kind 2 in the second mode: dark until its third bit",
         with(Facts(30, 0, 2), [](GmMapTagFacts& f) { f.alt = true; }), {"49:1"}},
        {"kind 17 shows its first bit", with(Facts(30, 0, 17), [](GmMapTagFacts& f) { f.first = true; }), {"47:1"}},
        {"an unknown kind is the blank mark", Facts(30, 0, 3), {"blank:0"}},
        {"a world beyond 5 is blank", Facts(30, 6, 1), {"blank:0"}},
        {"a port-list place", with(Facts(30, 1, 5), [](GmMapTagFacts& f) { f.portList = true; }), {"3:0"}},
        {"a successor-linked mission: its base and top", with(Facts(374, 1, 5), [](GmMapTagFacts& f) {
             // The flag does not choose the art by itself. With the same world, kind and flag,
             // mission 374 gives two images, 757 gives one and 500 gives the blank mark, so the
             // mission id decides.
             f.flags = GM_MAP_FLAG_SUCCESSOR;
         }), {"25:0", "26:0"}},
        {"the series missions", with(Facts(757, 1, 5), [](GmMapTagFacts& f) { f.flags = GM_MAP_FLAG_SUCCESSOR; }),
         {"45:0"}},
        {"another successor-linked mission", with(Facts(500, 1, 5), [](GmMapTagFacts& f) {
             f.flags = GM_MAP_FLAG_SUCCESSOR;
         }), {"blank:0"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.tokens, Tokens(c.facts)) << c.what;
}

TEST(GmMapLocationTag, TheFrontierWorldFillsTownsWithTheirFactionAndMarksProgress) {
    struct Case {
        const char* what;
        uint32_t    kind, faction, progress;
        bool        alt, hover;
        Strings     tokens;
    };
    // The stacking order depends on the mode. In the first mode the main image 16 comes first and
    // the marks or the pulse follow; in the second the marks or the pulse come first and the main
    // image closes the list. Progress 2 adds two marks, 18 and 19, and progress 3 adds three, 52
    // to 54.
    const Case cases[] = {
        {"a town held by faction 0", 9, 0, 0, false, false, {"15:0", "bg:0", "emblem:0"}},
        {"a town held by nobody has no fill", 9, GM_MAP_FACTION_NONE, 0, false, false, {"15:0"}},
        {"hovered: the fill highlights too", 9, 1, 0, false, true, {"15:1", "bg:1", "emblem:1"}},
        {"an unfinished mission pulses", 5, GM_MAP_FACTION_NONE, 0, false, false, {"16:0", "17:0*"}},
        // The marks always take their image 0, whatever the hover.
        {"two marks, hovered", 6, GM_MAP_FACTION_NONE, 2, false, true, {"16:1", "18:0", "19:0"}},
        {"second mode: the marks, then the main icon last", 5, GM_MAP_FACTION_NONE, 3, true, false,
         {"52:0", "53:0", "54:0", "55:0"}},
        {"second mode, unfinished", 5, GM_MAP_FACTION_NONE, 0, true, false, {"51:0*", "50:0"}},
    };
    for (const Case& c : cases) {
        GmMapTagFacts f = Facts(40, GM_MAP_FRONTIER_WORLD, c.kind);
        f.faction       = c.faction;
        f.progress      = c.progress;
        f.alt           = c.alt;
        f.hover         = c.hover;
        EXPECT_EQ(c.tokens, Tokens(f)) << c.what;
    }
    GmMapTagFacts world4 = Facts(40, 4, 5);
    // One step of progress gives world 4 a mark, 31:0, in place of the pulse. World 5 below keeps
    // progress 0 and so shows the pulse.
    world4.progress      = 1;
    EXPECT_EQ((Strings{"30:0", "31:0"}), Tokens(world4)) << "world 4 has its own lists";
    GmMapTagFacts world5 = Facts(40, 5, 5);
    EXPECT_EQ((Strings{"39:0", "24:0*"}), Tokens(world5)) << "worlds 4 and 5 share the pulse overlay";
}

TEST(GmMapLocationTag, TheCompactFormPicksAnImageOfItsKindsRangeByMission) {
    struct Case {
        const char* what;
        uint32_t    mission, world, kind;
        Strings     tokens;
    };
    // The image is the range's first plus the mission id modulo the range's length. Kind 5 has
    // five images from 0: 40 % 5 = 0, 41 % 5 = 1, and 45 % 5 = 0 again. Kind 12 starts at 10, so
    // mission 42 gives 10 + 2 = 12.
    const Case cases[] = {
        {"missions of a range differ by id", 40, 1, 5, {"1:0"}},
        {"the next id, the next image", 41, 1, 5, {"1:1"}},
        {"five images: the sixth id wraps", 45, 1, 5, {"1:0"}},
        {"outposts take images 10 to 14", 42, 1, 12, {"1:12"}},
        {"the guild hall has one image", 43, 1, 4, {"1:15"}},
        {"an unfinished mission pulses in the overview too", 40, 0, 5, {"1:0", "2:0*"}},
        {"the frontier world's compact form follows the common rules", 40, GM_MAP_FRONTIER_WORLD, 9, {"1:0"}},
        {"a kind without a range draws nothing", 40, 1, 11, {}},
    };
    for (const Case& c : cases) {
        GmMapTagFacts f = Facts(c.mission, c.world, c.kind);
        f.compact       = true;
        // Left clear only in the row for world 0, which is therefore unfinished and gains the
        // pulsing 2:0*.
        f.first         = c.world != 0;
        EXPECT_EQ(c.tokens, Tokens(f)) << c.what;
    }
    GmMapTagFacts port = Facts(40, 1, 5);
    // The port-list flag goes before the kind's range: mission 40 of kind 5 would otherwise give
    // 1:0.
    port.compact = port.portList = true;
    EXPECT_EQ((Strings{"4:0"}), Tokens(port)) << "the compact port-list icon";
}

}  // namespace

// --- The tag's frames ----------------------------------------------------------------------------

#include "../GmViewTestBase.h"
#include "GmMapTestFakes.h"
#include "engine/frame/FrPrivate.h"
#include "base/rtl/File.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"

namespace {

constexpr uint32_t MAP_OUTPOST = 0;
// The tests below rely on fixture data for these ids and assert it first: 12 and 25 have an icon,
// 17 is of kind 2. If the data changes, the assertion fails before the behaviour is judged.
constexpr uint32_t MISSION_ICON = 12, MISSION_NAME_ONLY = 17, MISSION_TOWN = 25;

class GmMapLocationTagFrameTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        m_instance.reset(new GmTestInstance);
        m_instance->Enter(MISSION_ICON, MAP_OUTPOST);
        // The reset comes before the mission bits, so each test starts with just these two set.
        // The town test adds its own bit.
        CharCliContextReset();
        CharCliOnMissionBit(MISSION_ICON, 1);
        CharCliOnMissionBit(MISSION_NAME_ONLY, 1);
        GmMapTestAltMode() = false;
        GmMapTestNotes().clear();
        m_parent = FrameCreate(0, 0, 40, GmMapTestParentProc, nullptr, L"WorldMap");
    }
    void TearDown() override {
        // The parent goes first, while the instance its tags were built on still exists.
        FrameDestroy(m_parent);
        GuildCliReset();
        m_instance.reset();
        GmViewFrameTest::TearDown();
    }
    uint32_t Tag(uint32_t mission) {
        // The mission id travels in the pointer's value and is not an address. The child code is
        // the id plus 8, which is how a test finds a tag's notifications again.
        return FrameCreate(m_parent, 256, mission + 8, GmMapCtlLocationTagProc, (const void*)(uintptr_t)mission,
                           L"Tag");
    }
    static void Press(uint32_t icon, uint32_t button, uint32_t doubleClick) {
        FrameMouseMsg mouse = {button, doubleClick, 0, 0, 1, 1, 0};
        // Sent straight to the icon, past any hit test, so what a press notifies is checked apart
        // from whether the icon takes the mouse.
        FrameMsgDispatch(FrameLookup(icon), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
    }
    static uint32_t Hit(uint32_t frame) {
        // Starts as 1, taken; a frame that refuses the point sets it to 0. The point lies in the
        // middle of a 2 x 2 area.
        uint32_t    element = 1;
        FrameHitMsg hit = {1, 1, 2, 2, &element};
        FrameMsgDispatch(FrameLookup(frame), FRAME_MSG_HIT_CONTENT, &hit, nullptr);
        return element;
    }

    std::unique_ptr<GmTestInstance> m_instance;
    uint32_t                        m_parent = 0;
};

TEST_F(GmMapLocationTagFrameTest, APressOnTheIconReachesTheMapAndKind2TakesNone) {
    ASSERT_TRUE(GmMapGetMissionAccess(MISSION_ICON) & GM_MAP_ACCESS_ICON) << "the fixture's mission 12 has an icon";
    uint32_t tag = Tag(MISSION_ICON);
    uint32_t icon = FrameGetChild(tag, GMMAPTAG_CHILD_ICON);
    ASSERT_TRUE(icon);
    EXPECT_EQ(MISSION_ICON, FrameSendMsg(tag, GMMAPTAG_MSG_GET_MISSION, nullptr, nullptr));
    EXPECT_TRUE(FrameGetChild(icon, GMMAPTAG_CHILD_IMAGE_FIRST)) << "at least one image";
    // Drops whatever was notified while the tag was being built, so only the three presses count.
    GmMapTestNotes().clear();
    Press(icon, 0, 0);
    Press(icon, 0, 1);
    Press(icon, 1, 0);
    std::vector<uint32_t> fromTag;
    for (const FrameNotifyMsg& n : GmMapTestNotes()) {
        if (n.childCode == MISSION_ICON + 8)
            fromTag.push_back(n.notifyId);
    }
    EXPECT_EQ((std::vector<uint32_t>{GMMAPTAG_NOTIFY_CLICK, GMMAPTAG_NOTIFY_DOUBLE_CLICK}), fromTag)
        << "a press and a double click of the left button only";
    EXPECT_EQ(1u, Hit(icon)) << "a plain icon is hit in the full form";
    FrameSendMsg(tag, GMMAPTAG_MSG_SET_COMPACT, (void*)(uintptr_t)1, nullptr);
    EXPECT_EQ(0u, Hit(icon)) << "in the overview only port-list and successor-linked places take clicks";

    ASSERT_EQ(2u, GmMissionGetMapIconKind(MISSION_NAME_ONLY));
    // Created directly under the parent, because a tag for this mission makes no icon child.
    uint32_t nameOnly = FrameCreate(m_parent, 768, 0, GmMapCtlLocationIconProc,
                                    (const void*)(uintptr_t)MISSION_NAME_ONLY, L"Icon");
    EXPECT_EQ(0u, Hit(nameOnly)) << "kind 2 cannot be clicked";
}

// A contested town's faction fill carries the emblem of the alliance that
// controls it, and no emblem art without one.
TEST_F(GmMapLocationTagFrameTest, AControlledTownShowsItsAlliancesEmblem) {
    GcTestGuildCape cape;
    cape.emblem = 33;
    CharCliOnMissionBit(MISSION_TOWN, 1);
    // The row has to be in place before the tag is created, since the emblem is asked for during
    // creation.
    GmMapTestGuildRow(GcTestTownRow(MISSION_TOWN, L"Wardens", L"WRD", 0, 10, cape));
    GmMapTestGuildState().emblemFiles.clear();
    uint32_t tag = Tag(MISSION_TOWN);
    ASSERT_TRUE(FrameGetChild(tag, GMMAPTAG_CHILD_ICON)) << "the fixture's town 25 has an icon";
    wchar_t path[FILE_ID_MAX_PATH];
    // The expected path is built from the same emblem table, so no file name is fixed here. The
    // comparison also demands exactly one request.
    EmbedArchiveFileId(ConstGuildGetEmblem(33), 0, path);
    EXPECT_EQ((std::vector<std::wstring>{path}), GmMapTestGuildState().emblemFiles);
    // The next tag uses the same parent and child code, so this one has to go first.
    FrameDestroy(tag);

    // The same town without a holder. The list is cleared again so that only the second tag could
    // fill it.
    GmMapTestGuildRow(GcTestTownRow(MISSION_TOWN, L"", L"", 0, 0, {}, 0));
    GmMapTestGuildState().emblemFiles.clear();
    Tag(MISSION_TOWN);
    EXPECT_TRUE(GmMapTestGuildState().emblemFiles.empty()) << "no alliance, no emblem";
}

TEST_F(GmMapLocationTagFrameTest, TheLabelHidesInTheCompactFormAndANameOnlyPlaceHasNoIcon) {
    uint32_t tag = Tag(MISSION_ICON);
    uint32_t label = FrameGetChild(tag, GMMAPTAG_CHILD_LABEL);
    ASSERT_TRUE(label) << "mission 12 shows its name";
    FrameSendMsg(tag, GMMAPTAG_MSG_SET_COMPACT, (void*)(uintptr_t)1, nullptr);
    EXPECT_FALSE(FrameIsShown(label));
    // The same label handle is used throughout: the compact form hides the label and does not
    // destroy it.
    FrameSendMsg(tag, GMMAPTAG_MSG_SET_COMPACT, (void*)(uintptr_t)0, nullptr);
    EXPECT_TRUE(FrameIsShown(label));

    uint32_t nameOnly = Tag(MISSION_NAME_ONLY);
    EXPECT_FALSE(FrameGetChild(nameOnly, GMMAPTAG_CHILD_ICON)) << "region type 2 has no icon of its own";
}

}  // namespace
