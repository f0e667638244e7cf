// The game's page control with its tabs and page frame, the text labels and
// the fading panel: art, insets, colours and opacity by state.
#include "../UiCtlSkinSupport.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlPage.h"
#include "engine/controls/CtlTextBtn.h"
#include "sk/ui/controls/UiCtlPage.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

// Reads back what each control draws, layer by layer, along with its insets, colours and opacity,
// and compares them with literal values. The case tables are mostly scripts: one frame goes
// through the rows in order and each row starts from the state the last one left, so rows can't be
// moved freely. SkinTick comes between a change of state and the reading of the drawn layers.
// InsetsOf turns insets into text so that a table can hold them as strings.
class UiCtlPageTest : public UiTest {};

// Adds nothing to the default handling, which makes it usable as plain page content and as a
// procedure that a look is expected to replace.
uint32_t PlainProc(const FrameMsgHdr* hdr, void* param, void* result) { return FrameDefProc(hdr, param, result); }

std::string InsetsOf(uint32_t frameId) {
    FrameRect r = FrameGetInsets(frameId);
    char text[64];
    // The order is left, bottom, right, top, and every expected string in the tests is written
    // that way. %g prints whole numbers without decimals, as in {8,8,8,12}.
    snprintf(text, sizeof(text), "{%g,%g,%g,%g}", r.left, r.bottom, r.right, r.top);
    return text;
}

}  // namespace

TEST_F(UiCtlPageTest, TabsAndPagesGetTheGameArtByState) {
    uint32_t control = FrameCreate(0, 0, 0, UiCtlPageProc, nullptr, nullptr);
    FrameSetRect(control, {0, 0}, {300, 200});
    for (int32_t code = 0; code < 2; ++code)
        CtlPageAddPage(control, {nullptr, 0, code, PlainProc, nullptr});
    uint32_t tab0 = FrameGetChild(control, CtlPageButtonCode(0)), tab1 = FrameGetChild(control, CtlPageButtonCode(1));
    uint32_t page0 = CtlPageGetPageFrame(control, 0);
    ASSERT_TRUE(tab0 && tab1 && page0);
    EXPECT_TRUE(FrameHasClass(tab0, UiCtlPageTabProc));
    EXPECT_TRUE(FrameHasClass(page0, UiCtlPagePanelProc));
    CtlBtnSetText(tab0, L"One");
    CtlBtnSetText(tab1, L"Two");
    EXPECT_EQ("{0,0,0,0}", InsetsOf(control));
    // Lays out and draws first; the rectangles read below depend on it.
    SkinTick();
    // Tabs 30 high along the top from x 8; the pages reach 2 into the tab row.
    FrameRect tab = FrameGetRect(tab0), page = FrameGetRect(page0);
    EXPECT_EQ(8.0f, tab.left);
    EXPECT_EQ(170.0f, tab.bottom);
    EXPECT_EQ(200.0f, tab.top);
    EXPECT_EQ(0.0f, page.bottom);
    EXPECT_EQ(172.0f, page.top);
    float w = tab.right - tab.left;
    auto art = [](uint32_t id, float width, float height) {
        char text[64];
        snprintf(text, sizeof(text), "art %u [0,0,%g,%g]", id, width, height);
        return std::string(text);
    };
    // The page art covers the full width and 172 of the 200 height: 200 less the 30 of the tab
    // row, plus the 2 by which the page reaches into it.
    EXPECT_EQ(Lines{art(134720, 300, 172)}, SkinLayer(page0, 0));
    EXPECT_EQ("{8,8,8,12}", InsetsOf(page0));

    // The current tab's label sits 2 higher than another tab's: the bottom inset is 4 against 2
    // and the top 12 against 14. Both add up to 16, so a tab 30 high keeps 14 for its label either
    // way.
    struct Case {
        const char* what;
        uint32_t    tab;
        uint32_t    art;
        const char* insets;
        const char* label;
    } cases[] = {
        {"current", tab0, 134721, "{16,4,16,12}", "text One 0xffffffff"},
        {"other", tab1, 134722, "{16,2,16,14}", "text Two 0xffffffff"},
        {"now current", tab1, 134721, "{16,4,16,12}", "text Two 0xffffffff"},
        {"now other", tab0, 134722, "{16,2,16,14}", "text One 0xffffffff"},
        {"disabled", tab0, 134722, "{16,2,16,14}", "text One 0xffa0a0a0"},
    };
    for (const Case& c : cases) {
        std::string what = c.what;
        if (what == "now current")
            CtlBtnClick(tab1);
        // Page 0 isn't the current one by now, so disabling it greys its label but leaves its art
        // and the choice of page 1 as they were.
        if (what == "disabled")
            CtlPageEnablePage(control, 0, false);
        SkinTick();
        EXPECT_EQ(Lines{art(c.art, FrameGetRect(c.tab).right - FrameGetRect(c.tab).left, 30)}, SkinLayer(c.tab, 0))
            << c.what;
        EXPECT_EQ(c.insets, InsetsOf(c.tab)) << c.what;
        EXPECT_EQ(Lines{c.label}, SkinLayer(c.tab, 6)) << c.what;
    }
    EXPECT_EQ(1, CtlPageGetCurrentPage(control));
    // The expected art lines are built from the measured tab widths, so a width of zero could go
    // unnoticed there.
    EXPECT_LT(0.0f, w);
    FrameDestroy(control);
}

TEST_F(UiCtlPageTest, LookRecordOnlyForTheTabbedLayout) {
    uint32_t control = FrameCreate(0, 0, 0, UiCtlPageProc, nullptr, nullptr);
    for (uintptr_t single : {0, 1}) {
        // Every field starts with a value that neither layout should leave behind, so a field that
        // isn't written shows up.
        CtlPageMetrics m = {PlainProc, PlainProc, 1, 1, 1, 1, 1};
        // The layout flag travels as the param pointer itself, and the record to fill goes in as
        // the result.
        FrameSendMsg(control, CTL_PAGE_MSG_METRICS, (void*)single, &m);
        if (single) {
            EXPECT_EQ(nullptr, m.pageProc);
            EXPECT_EQ(nullptr, m.buttonProc);
            EXPECT_EQ(0.0f, m.leftMargin + m.tabSpacing + m.pageGap + m.tabHeight + m.minTabWidth);
        } else {
            EXPECT_EQ(&UiCtlPagePanelProc, m.pageProc);
            EXPECT_EQ(&UiCtlPageTabProc, m.buttonProc);
            EXPECT_EQ(8.0f, m.leftMargin);
            EXPECT_EQ(0.0f, m.tabSpacing);
            EXPECT_EQ(-2.0f, m.pageGap);
            EXPECT_EQ(30.0f, m.tabHeight);
            EXPECT_EQ(0.0f, m.minTabWidth);
        }
    }
    FrameDestroy(control);
}

// With a lone tab hidden, the second page has the engine put the game's tab
// and page frame on every tab and page again, replacing the ones the new page
// had just been given: each ends with one live look.
TEST_F(UiCtlPageTest, TabsAndPagesGivenTheirLookAgainWhenASecondPageComes) {
    uint32_t control = FrameCreate(0, CTL_PAGE_STYLE_HIDE_SINGLE_TAB, 0, UiCtlPageProc, nullptr, nullptr);
    FrameSetRect(control, {0, 0}, {300, 200});
    CtlPageAddPage(control, {nullptr, 0, 0, PlainProc, nullptr});
    EXPECT_FALSE(FrameHasClass(CtlPageGetPageFrame(control, 0), UiCtlPagePanelProc));  // no tabs, no frame art
    CtlPageAddPage(control, {nullptr, 0, 1, PlainProc, nullptr});
    // Makes page 1 current, so the two tabs must end with different insets.
    CtlPageSelectPage(control, 1);
    SkinTick();
    for (int32_t code = 0; code < 2; ++code) {
        uint32_t tab = FrameGetChild(control, CtlPageButtonCode(code)), page = CtlPageGetPageFrame(control, code);
        EXPECT_TRUE(FrameHasClass(tab, UiCtlPageTabProc)) << code;
        EXPECT_EQ(code ? "{16,4,16,12}" : "{16,2,16,14}", InsetsOf(tab)) << code;
        // A look left over from before would draw its background too and give a second line.
        EXPECT_EQ(1u, SkinLayer(tab, 0).size()) << code;
        EXPECT_EQ("{8,8,8,12}", InsetsOf(page)) << code;
    }
    FrameDestroy(control);
}

TEST_F(UiCtlPageTest, SelectableTextColoursAndHighlightByState) {
    uint32_t row = FrameCreate(0, 0, 0, UiCtlTextSelectableProc, nullptr, nullptr);
    FrameSetRect(row, {0, 0}, {200, 20});
    CtlTextSelectableSetText(row, L"Row");
    EXPECT_EQ("{1,0,1,2}", InsetsOf(row));
    auto mouse = [row](bool on) {
        const uint32_t focus = FRAME_STATE_MOUSE_FOCUS;
        // With no real mouse, the focus bit is set or cleared by hand before the message announces
        // it, so a handler that looks at the state finds it up to date.
        FrameStateChange(FrameLookup(row), on ? focus : 0u, on ? 0u : focus, 0);
        FrameMsgDispatch(FrameLookup(row), FRAME_MSG_MOUSE_FOCUS, (void*)(uintptr_t)on, nullptr);
    };
    // The highlight is the frame grown by 2: hover, selected, or both arts.
    struct Case {
        const char* what;
        Lines       text, highlight;
    } cases[] = {
        {"plain", {"text Row 0xfff0f0f0"}, {}},
        {"numbered", {"text 3 0xfff0f0f0", "text Row 0xfff0f0f0"}, {}},
        {"hover", {"text 3 0xfff0f0f0", "text Row 0xfff0f0f0"}, {"art 122681 [-2,-2,202,22]"}},
        {"selected", {"text 3 0xffffeab8", "text Row 0xffffeab8"}, {"art 122683 [-2,-2,202,22]"}},
        {"mouse gone", {"text 3 0xffffeab8", "text Row 0xffffeab8"}, {"art 122679 [-2,-2,202,22]"}},
        {"unselectable hover", {"text 3 0xfff0f0f0", "text Row 0xfff0f0f0"}, {}},
        {"disabled", {"text 3 0xffa0a0a0", "text Row 0xffa0a0a0"}, {}},
    };
    for (const Case& c : cases) {
        std::string what = c.what;
        if (what == "numbered")
            CtlTextSelectableSetNumber(row, 3, 20);
        else if (what == "hover")
            mouse(true);
        else if (what == "selected")
            FrameSendMsg(row, CTL_TEXTSELECTABLE_MSG_SELECT, nullptr, nullptr);
        else if (what == "mouse gone")
            mouse(false);
        else if (what == "unselectable hover") {
            // Deselects before anything else, so that the missing highlight can only come from the
            // row not being selectable.
            FrameSendMsg(row, CTL_TEXTSELECTABLE_MSG_DESELECT, nullptr, nullptr);
            CtlTextSelectableSetSelectable(row, 0);
            mouse(true);
        } else if (what == "disabled")
            FrameEnable(row, 0);
        SkinTick();
        EXPECT_EQ(c.text, SkinLayer(row, 6)) << c.what;
        EXPECT_EQ(c.highlight, SkinLayer(row, 5)) << c.what;
        EXPECT_EQ(Lines{}, SkinLayer(row, 0)) << c.what << ": no engine highlight";
    }
    FrameDestroy(row);
}

TEST_F(UiCtlPageTest, LabelTakesTheGameTextStyleAndPadsByHalfAFontWithStyle) {
    for (uint32_t styles : {0u, (uint32_t)UICTLLABEL_STYLE_PADDED}) {
        uint32_t label = FrameCreate(0, styles, 0, UiCtlLabelProc, nullptr, nullptr);
        EXPECT_TRUE(FrameHasClass(label, CtlTextProc));
        EXPECT_EQ(FrameGetTextStyleHeight(8), FrameGetFontHeight(label)) << styles;
        // Taken from the label's own font, so the expected padding follows the text style if its
        // height changes.
        float half = styles ? FrameGetFontHeight(label) / 2 : 0;
        char want[64];
        snprintf(want, sizeof(want), "{0,%g,0,%g}", half, half);
        EXPECT_EQ(want, InsetsOf(label)) << styles;
        if (styles) {
            // With a height of 0 the padded and the plain label would look the same and the check
            // above would prove nothing.
            EXPECT_LT(0.0f, half);
        }
        FrameDestroy(label);
    }
}

TEST_F(UiCtlPageTest, FadePanelComesUpWhileTheMouseIsInside) {
    uint32_t box   = FrameCreate(0, 0, 0, PlainProc, nullptr, nullptr);
    uint32_t panel = FrameCreate(box, 0, 1, UiCtlFadePanelProc, nullptr, nullptr);
    uint32_t inner = FrameCreate(panel, 0, 1, PlainProc, nullptr, nullptr);
    uint32_t other = FrameCreate(box, 0, 2, PlainProc, nullptr, nullptr);
    EXPECT_FLOAT_EQ(0.7f, FrameGetOpacity(panel));
    // The opacity runs between 0.7 and 1 in 0.2 seconds, so 0.1 seconds covers half of the 0.3 and
    // gives 0.85. Focus on a child counts as inside, and a move from the child to the panel itself
    // must not start a fade out.
    struct Step {
        bool     moved;  // the mouse focus changed before the time passed
        uint32_t newFocus, oldFocus;
        float    seconds, opacity;
    } steps[] = {
        {true, inner, other, 0.1f, 0.85f},  // into a child: up over 0.2 s
        {false, 0, 0, 0.1f, 1},
        {true, panel, inner, 0.2f, 1},      // still inside
        {true, other, panel, 0.2f, 0.7f},   // out again
        {true, 0, other, 0.2f, 0.7f},       // elsewhere to nowhere
        {true, panel, 0, 0.2f, 1},
    };
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
        const Step& s = steps[i];
        if (s.moved) {
            FrameMouseFocusMsg msg = {s.newFocus, s.oldFocus};
            FrameMsgBroadcast(FRAME_MSG_MOUSE_FOCUS_CHANGED, &msg, nullptr);
        }
        FrameContentUpdate(s.seconds);
        // The opacity is built up in float steps, so it's compared within a small tolerance.
        EXPECT_NEAR(s.opacity, FrameGetOpacity(panel), 1e-5) << "step " << i;
    }
    FrameDestroy(box);
}
