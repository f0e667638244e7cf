// The options window and its general page: the tabs by the window's styles,
// the page remembered between windows, the placement preference, the general
// page's bindings and language lists, and the root's options keys.
#include "../UiCtlSkinSupport.h"
#include "../UiLoginTestSupport.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlPage.h"
#include "engine/controls/CtlSlider.h"
#include "engine/text/Text.h"
#include "sk/main/Main.h"
#include "sk/pref/Pref.h"
#include "sk/ui/root/Ui.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/root/UiGame.h"
#include "sk/ui/root/UiInt.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/dialog/DlgOptGr.h"
#include "sk/ui/dialog/DlgOptions.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One entry for each broadcast: 1 when the layout page comes into view, 0 when another page does.
std::vector<uintptr_t> s_customize;
// The state the listener reports; a test changes it to move the interface from login to the game.
uint32_t s_state = UI_STATE_LOGIN;

// Stands for the Game frame: answers the interface state and records the
// layout page's broadcast.
uint32_t ListenerProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_CREATE:
        // The listener registers for both messages when it is created, since they are broadcast
        // and not addressed to it.
        FrameRegisterMsg(hdr->frameId, UI_MSG_OPTIONS_CUSTOMIZE);
        FrameRegisterMsg(hdr->frameId, UI_MSG_GET_UI_STATE);
        break;
    case UI_MSG_OPTIONS_CUSTOMIZE:
        s_customize.push_back((uintptr_t)param);
        return 0;
    case UI_MSG_GET_UI_STATE:
        // A caller may send the question without a place for the answer, so the pointer is tested
        // first.
        if (result)
            *(uint32_t*)result = s_state;
        return 0;
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}

class DlgOptionsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_loginFake = LoginFake();
        // The remembered page outlives a window. Without this reset a page left by an earlier test
        // would be restored in the next one.
        DlgOptionsSetRememberedPageForTest(0);
        s_customize.clear();
        s_state    = UI_STATE_LOGIN;
        // Created before a window is opened, because opening one can already broadcast and that
        // first message is recorded too.
        m_listener = FrameCreate(0, 0, 9, ListenerProc, nullptr, nullptr);
    }
    void TearDown() override {
        FrameDestroy(m_listener);
        UiTest::TearDown();
    }
    uint32_t Window(uint32_t styles) {
        // Each test destroys the window itself. The size is fixed so that the placement test can
        // expect 560 by 480 in the stored rectangle.
        uint32_t window = FrameCreate(0, styles, 7, DlgOptionsProc, nullptr, nullptr);
        FrameSetRect(window, {0, 0}, {560, 480});
        return window;
    }
    static uint32_t Pages(uint32_t window) { return FrameGetChild(window, DLGOPTIONS_CHILD_PAGES); }
    // Gives one number for each tab in code order, so a single comparison covers the whole row.
    static std::vector<uint32_t> EnabledTabs(uint32_t window) {
        std::vector<uint32_t> tabs;
        for (uint32_t code = 0; code < DLGOPTIONS_PAGES; ++code)
            tabs.push_back(CtlPageIsPageEnabled(Pages(window), (int32_t)code));
        return tabs;
    }
    uint32_t m_listener = 0;
};

void Notify(uint32_t child, uint32_t notifyId, uintptr_t param) { FrameNotifyParent(child, notifyId, param, 0); }

}  // namespace

TEST_F(DlgOptionsTest, TabsByStyleAndTheRememberedPage) {
    // Before the game: the key and layout tabs are there but disabled.
    uint32_t pregame = Window(DLGOPTIONS_STYLE_PREGAME);
    // General, graphics and audio fall among the first three codes; the two disabled ones at the
    // end are keys and layout.
    EXPECT_EQ((std::vector<uint32_t>{1, 1, 1, 0, 0}), EnabledTabs(pregame));
    EXPECT_EQ(0, CtlPageGetCurrentPage(Pages(pregame)));
    EXPECT_TRUE(FrameGetChild(pregame, DLGOPTIONS_CHILD_VERSION));
    // Restoring page 0 at opening is itself reported, with 0 because it is not the layout page.
    EXPECT_EQ(std::vector<uintptr_t>{0}, s_customize);
    FrameDestroy(pregame);
    s_customize.clear();

    // A disabled page is not restored.
    DlgOptionsSetRememberedPageForTest(DLGOPTIONS_PAGE_CUSTOMIZE);
    pregame = Window(DLGOPTIONS_STYLE_PREGAME);
    EXPECT_EQ(0, CtlPageGetCurrentPage(Pages(pregame)));
    // Nothing is broadcast when the restore is turned down. The remembered page is not overwritten
    // either: the game window below opens on page 4 without it being set again.
    EXPECT_EQ(std::vector<uintptr_t>{}, s_customize);
    FrameDestroy(pregame);

    // In the game every tab is enabled; the remembered page is restored and a
    // page shown by its tab is remembered.
    uint32_t game = Window(0);
    EXPECT_EQ((std::vector<uint32_t>{1, 1, 1, 1, 1}), EnabledTabs(game));
    EXPECT_EQ(4, CtlPageGetCurrentPage(Pages(game)));
    // The restored page is the layout page this time, so opening the window broadcasts 1.
    EXPECT_EQ(std::vector<uintptr_t>{1}, s_customize);
    // The page control is moved first and the window told second; the window stores the page on
    // the notification. The broadcast of 0 then ends the layout mode begun at opening.
    CtlPageSelectPage(Pages(game), 0);
    Notify(Pages(game), CTL_PAGE_NOTIFY_SELECTED, 0);
    EXPECT_EQ(0u, DlgOptionsGetRememberedPage());
    EXPECT_EQ((std::vector<uintptr_t>{1, 0}), s_customize);
    FrameDestroy(game);

    s_customize.clear();
    uint32_t customize = Window(DLGOPTIONS_STYLE_CUSTOMIZE);
    EXPECT_EQ(std::vector<uintptr_t>{1}, s_customize);
    // A value the test can recognise is planted before the notification. A window that stored its
    // own page here would overwrite the 2.
    DlgOptionsSetRememberedPageForTest(2);
    Notify(Pages(customize), CTL_PAGE_NOTIFY_SELECTED, 0);
    EXPECT_EQ(2u, DlgOptionsGetRememberedPage()) << "the customisation window keeps nothing";
    FrameDestroy(customize);
}

TEST_F(DlgOptionsTest, PlacementLivesInTheWindowPreferenceOfItsStyle) {
    struct Case {
        uint32_t styles, pref, other;
    } cases[] = {{DLGOPTIONS_STYLE_PREGAME, 70, 69}, {0, 69, 70}};
    for (const Case& c : cases) {
        PrefWindow before;
        // Read before the window is created, so the comparison at the end covers creation as well
        // as the move.
        PrefGetWindow(c.other, &before);
        uint32_t window = Window(c.styles);
        SkinTick();
        // The end of a move is what stores the placement. It is sent by hand, so the position
        // itself need not change.
        FrameMsgDispatch(FrameLookup(window), FRAME_MSG_MOVE_END, nullptr, nullptr);
        PrefWindow stored;
        PrefGetWindow(c.pref, &stored);
        // Bit 0 is masked out and may have either value; the rest must be exactly 4 + 8.
        EXPECT_EQ(12u, stored.flags & ~1u) << c.pref;
        // The fields c1 and c3 are left and right, c2 and c4 top and bottom. Frame rectangles have
        // their top above their bottom in value, so the vertical pair is turned over when stored.
        EXPECT_EQ(560.0f, stored.c3 - stored.c1);
        EXPECT_EQ(480.0f, stored.c4 - stored.c2) << "top and bottom measured downward";
        PrefWindow other;
        PrefGetWindow(c.other, &other);
        EXPECT_TRUE(PrefWindowEqual(before, other));
        FrameDestroy(window);
    }
}

TEST_F(DlgOptionsTest, CheckBoxesWriteTheirFlagsAtOnceInvertedWhereSaid) {
    struct Case {
        uint32_t code, flag;
        bool     inverted;
    } cases[] = {{7, 23, true}, {6, 21, true}, {22, 60, true}, {8, 22, false}, {16, 88, false}, {5, 92, false}};
    // Clearing the flags first gives a known start: an inverted box then shows checked and a plain
    // one unchecked.
    for (const Case& c : cases)
        PrefSetFlag(c.flag, 0);
    uint32_t page = FrameCreate(0, 0, 3, DlgOptGeneralProc, nullptr, nullptr);
    for (const Case& c : cases) {
        uint32_t box = FrameGetChild(page, c.code);
        ASSERT_TRUE(box) << c.code;
        EXPECT_EQ(c.inverted ? 1u : 0u, CtlBtnGetChecked(box)) << c.code;
        // The first click sets the flag in both kinds. An inverted box goes from checked to
        // unchecked and writes 1; a plain one goes from unchecked to checked and also writes 1.
        CtlBtnClick(box);
        EXPECT_EQ(1u, PrefGetFlag(c.flag)) << c.code;
        CtlBtnClick(box);
        EXPECT_EQ(0u, PrefGetFlag(c.flag)) << c.code;
    }
    EXPECT_FALSE(FrameGetChild(page, DLGOPTGENERAL_CHECK_KOREAN)) << "region 0 has no ratings box";
    FrameDestroy(page);
}

TEST_F(DlgOptionsTest, SlidersListsAndTheFilterByRegion) {
    uint32_t page = FrameCreate(0, 0, 3, DlgOptGeneralProc, nullptr, nullptr);
    // Empties the record of calls made while the page was built, so the lists below hold slider
    // calls alone.
    UiTakeCalls();
    struct Slide {
        uint32_t    code, pref, value;
        const char* call;
    } slides[] = {{DLGOPTGENERAL_SLIDER_FOV, PREF_VALUE_CAMERA_FOV, 80, "GmApiSetCameraFov 80"},
                  {DLGOPTGENERAL_SLIDER_ROTATE, PREF_VALUE_CAMERA_ROTATION_SPEED, 150, "GmApiSetCameraRotationSpeed 150"},
                  {DLGOPTGENERAL_SLIDER_FLOATER, 7, 40, nullptr}};
    for (const Slide& s : slides) {
        // The dragged value is one higher than the released one. A camera call made during the
        // drag, such as 81 before 80, would show as an extra entry in the comparison.
        Notify(FrameGetChild(page, s.code), CTL_SLIDER_NOTIFY_CHANGED, s.value + 1);  // dragging stores nothing
        Notify(FrameGetChild(page, s.code), CTL_SLIDER_NOTIFY_RELEASED, s.value);
        EXPECT_EQ(s.value, PrefGetValue(s.pref)) << s.code;
        std::vector<std::string> want;
        // The third slider has no call of its own, so the expected list stays empty and its value
        // goes to the preference alone.
        if (s.call)
            want.push_back(s.call);
        EXPECT_EQ(want, UiTakeCalls({"GmApi"}));
    }
    Notify(FrameGetChild(page, DLGOPTGENERAL_LIST_CLOCK), CTL_DROPLIST_NOTIFY_SELECTION, 2);
    EXPECT_EQ(2u, PrefGetValue(PREF_VALUE_CLOCK_MODE));
    Notify(FrameGetChild(page, DLGOPTGENERAL_LIST_FILTER), CTL_DROPLIST_NOTIFY_SELECTION, 0);
    EXPECT_EQ(0u, PrefGetFilterLevel());
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(page, DLGOPTGENERAL_LIST_FILTER)));
    FrameDestroy(page);

    struct Region {
        uint32_t region;
        bool     korean, filter;
    } regions[] = {{1, true, true}, {4, false, true}, {5, false, false}, {6, false, false}};
    for (const Region& r : regions) {
        // The region is set before the page is created, and each region gets a new page, because
        // the box and the lock are decided at creation.
        g_loginFake.accountRegion = r.region;
        page = FrameCreate(0, 0, 3, DlgOptGeneralProc, nullptr, nullptr);
        EXPECT_EQ(r.korean, FrameGetChild(page, DLGOPTGENERAL_CHECK_KOREAN) != 0) << r.region;
        EXPECT_EQ(r.filter, FrameIsEnabled(FrameGetChild(page, DLGOPTGENERAL_LIST_FILTER)) != 0) << r.region;
        FrameDestroy(page);
    }
    // Region 0 left the filter list enabled above, so the lock seen here can come from the create
    // parameter alone.
    g_loginFake.accountRegion = 0;
    page = FrameCreate(0, 0, 3, DlgOptGeneralProc, (void*)1, nullptr);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(page, DLGOPTGENERAL_LIST_FILTER))) << "locked by the create parameter";
    FrameDestroy(page);
}

TEST_F(DlgOptionsTest, LanguageListsWaitForNativeNamesAndUndoRefusals) {
    g_uiFake.language[0] = 0;
    g_uiFake.language[1] = 0;
    // Makes the voice follow the text language, which is why the voice list must open on its first
    // entry.
    PrefSetFlag(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT, 1);
    uint32_t page  = FrameCreate(0, 0, 3, DlgOptGeneralProc, nullptr, nullptr);
    uint32_t text  = FrameGetChild(page, DLGOPTGENERAL_LIST_LANGUAGE);
    uint32_t voice = FrameGetChild(page, DLGOPTGENERAL_LIST_AUDIO);
    ASSERT_TRUE(text && voice);
    // Both lists stay disabled until their names have arrived, so a choice cannot be made from an
    // incomplete list.
    EXPECT_FALSE(FrameIsEnabled(text));
    EXPECT_FALSE(FrameIsEnabled(voice));
    // Eleven names are delivered, 0 to 10. The text list must stay disabled through the tenth and
    // open with the last.
    for (uint32_t n = 0; n < 11; ++n) {
        FrameTextReadyMsg ready = {n, L"native"};
        FrameMsgDispatch(FrameLookup(page), FRAME_MSG_TEXT_READY, &ready, nullptr);
        EXPECT_EQ(n == 10, FrameIsEnabled(text) != 0) << n;
    }
    // Every text language but 7; voices: the "follow" entry, then 0..5.
    EXPECT_EQ(11u, CtlDropListGetCount(text));
    EXPECT_EQ(7u, CtlDropListGetCount(voice));
    // The follow entry has a special value as its item data, so it cannot be mistaken for a
    // language number.
    EXPECT_EQ(DLGOPTGENERAL_VOICE_FOLLOWS_TEXT, CtlDropListGetItemData(voice, 0));
    EXPECT_EQ(0u, CtlDropListGetSelection(voice));
    EXPECT_EQ(0u, CtlDropListGetItemData(text, CtlDropListGetSelection(text)));

    // "Follow" while it is in force changes nothing.
    UiTakeCalls();
    Notify(voice, CTL_DROPLIST_NOTIFY_SELECTION, 0);
    EXPECT_EQ(std::vector<std::string>{}, UiTakeCalls({"UiLanguageSet"}));

    // A text language taken follows into the voice; a refused one keeps the
    // list on the current language, explained only for reasons 1 and 3.
    uint32_t french = 0;
    // The entry is found by its item data, since a list position need not equal the language
    // number: one language is left out.
    for (uint32_t i = 0; i < CtlDropListGetCount(text); ++i) {
        if (CtlDropListGetItemData(text, i) == 2)
            french = i;
    }
    Notify(text, CTL_DROPLIST_NOTIFY_SELECTION, french);
    // The second number is the slot: 0 for text, 1 for voice. The voice call appears because the
    // match flag is set.
    EXPECT_EQ((std::vector<std::string>{"UiLanguageSet 2 0", "UiLanguageSet 2 1"}), UiTakeCalls({"UiLanguageSet"}));
    // Makes language 0 the current one again, so each refusal below has a known entry to return
    // to.
    g_uiFake.language[0] = 0;
    struct Refusal {
        uint32_t reason;
        bool     shown;
    } refusals[] = {{1, true}, {2, false}, {3, true}, {4, false}};
    for (const Refusal& r : refusals) {
        g_uiFake.languageReason = r.reason;
        // The list is moved to the refused language first, as a user would leave it. Otherwise it
        // would already stand on the old entry and the return would prove nothing.
        CtlDropListSelect(text, french);
        Notify(text, CTL_DROPLIST_NOTIFY_SELECTION, french);
        EXPECT_EQ(0u, CtlDropListGetItemData(text, CtlDropListGetSelection(text))) << r.reason;
        uint32_t box = FrameGetChild(0, 0);
        // The code alone does not identify the box, so its class is tested too. It is destroyed
        // after each round, or the next reason could find the old one.
        bool     shown = box && FrameHasClass(box, UiMsgBoxProc);
        EXPECT_EQ(r.shown, shown) << r.reason;
        if (shown)
            FrameDestroy(box);
    }
    FrameDestroy(page);
}

// Each page's layout stacks its children down its content rectangle when the
// page is sized, and the page measures as tall as that column.
TEST_F(DlgOptionsTest, EveryPageStacksItsChildrenAndMeasuresTheirColumn) {
    const struct {
        const char* name;
        FrameProc   proc;
    } pages[] = {{"general", DlgOptGeneralProc},
                 {"graphics", DlgOptGrProc},
                 {"advanced graphics", DlgOptGrAdvancedProc},
                 {"audio", DlgOptAudioProc}};
    for (const auto& p : pages) {
        uint32_t page = FrameCreate(0, 0, 3, p.proc, nullptr, nullptr);
        FrameSetRect(page, {20, 20}, {500, 900});
        FrameRectLayoutPass();
        FrameRectLayoutPass();
        FrameRect   area = FrameGetContentRect(page);
        // Heights grow upward, so top is the larger value. The two extremes start at the opposite
        // edges, and the first child that is measured replaces both.
        float       highest = area.bottom, lowest = area.top;
        uint32_t    placed = 0;
        for (uint32_t code = 0; code < 64; ++code) {
            uint32_t child = FrameGetChild(page, code);
            // Gaps in the codes, hidden children and children without height take no part in the
            // column.
            if (!child || !FrameIsShown(child))
                continue;
            FrameRect r = FrameGetRect(child);
            if (r.top - r.bottom <= 0)
                continue;
            // Half a unit is allowed for rounding. The bottom edge is not tested, so a column
            // longer than the area passes.
            EXPECT_LE(r.top, area.top + 0.5f) << p.name << " child " << code;
            EXPECT_GE(r.left, area.left - 0.5f) << p.name << " child " << code;
            highest = std::max(highest, r.top);
            lowest  = std::min(lowest, r.bottom);
            ++placed;
        }
        EXPECT_GT(placed, 2u) << p.name;
        EXPECT_GT(highest - lowest, 100.0f) << p.name << ": the children stand in a column";
        FrameRect insets = FrameGetInsets(page);
        // The page is measured at a width of 500, then its insets are taken off, which leaves the
        // height of the children alone.
        float     column = FrameMeasureSize(page, {500, 0}).height - insets.bottom - insets.top;
        EXPECT_GT(column, 100.0f) << p.name;
        FrameDestroy(page);
    }
}

TEST_F(DlgOptionsTest, RootKeysToggleTheWindowByState) {
    MainStartInfo record = {};
    // The start record is set before the root is created and stays in place until the root is
    // destroyed at the end.
    UiSetStartRecord(&record);
    uint32_t root = FrameCreate(0, 0, 0, UiRootProc, nullptr, L"Root");
    FrameDestroy(FrameGetChild(root, 2));  // the listener answers the state
    auto key = [&](uint32_t code) {
        FrameKeyMsg msg = {code, 0, 0};
        FrameMsgDispatch(FrameLookup(root), FRAME_MSG_KEY_DOWN, &msg, nullptr);
    };
    auto options = [&] { return FrameGetChild(root, 0); };
    // The steps build on one another: each begins with the window the last one left. At login, key
    // 141 opens it, the same key closes it, and key 193 then opens nothing.
    struct Step {
        uint32_t state, key;  // key 0: UI_MSG_SHOW_OPTIONS; 1: UI_MSG_LOADING_START
        uint32_t styles;      // of the open window; 0: none open
    } steps[] = {
        {UI_STATE_LOGIN, 141, 0x1020}, {UI_STATE_LOGIN, 141, 0},   {UI_STATE_LOGIN, 193, 0},
        {UI_STATE_LOGIN, 0, 0x1020},   {UI_STATE_LOGIN, 1, 0},     {UI_STATE_LOADING, 141, 0},
        {UI_STATE_NONE, 0, 0},         {UI_STATE_GAME, 193, 0x2020}, {UI_STATE_GAME, 141, 0},
        {UI_STATE_GAME, 141, 0x20},
    };
    for (const Step& s : steps) {
        // The state is changed before the key or message goes out, because the root asks for it
        // while handling them. Loading and no state open nothing.
        s_state = s.state;
        if (s.key == 0)
            FrameBroadcastMsg(UI_MSG_SHOW_OPTIONS, nullptr, nullptr);
        else if (s.key == 1)
            FrameBroadcastMsg(UI_MSG_LOADING_START, nullptr, nullptr);
        else
            key(s.key);
        uint32_t open = options();
        EXPECT_EQ(s.styles != 0, open != 0) << s.state << " " << s.key;
        if (open && s.styles) {
            // The mask drops the bits above 0x3FFF. Of the rest, 0x20 is in each expected value,
            // 0x1000 comes with login and 0x2000 with key 193 in the game.
            EXPECT_EQ(s.styles, FrameTestStyles(open, 0xFFFFFFFF) & 0x3FFF) << s.state << " " << s.key;
            // One frame carries both classes: the general dialog frame and the options window
            // built on it.
            EXPECT_TRUE(FrameHasClass(open, UiCtlDlgProc));
            EXPECT_TRUE(FrameHasClass(open, DlgOptionsProc));
        }
    }
    FrameDestroy(root);
}
