// Tabbed pages: the tab width cap, a lone hidden tab, tab clicks and page
// selection.
#include "engine/controls/CtlPage.h"
#include "engine/frame/FrPrivate.h"
#include "CtlNotes.h"

#include <limits>

namespace {

typedef std::vector<std::string> Notes;

// The tab notifications only (pages pass every notification of theirs on as 7).
Notes TabNotes() {
    Notes tabs;
    for (const std::string& note : NotesTake())
        if (note.compare(0, 2, "7:"))
            tabs.push_back(note);
    return tabs;
}

TEST(CtlPageTabCap, NarrowsTheWidestTabsUntilTheRowFits) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::vector<float> widths;
        float              spacing, available, expect;
    } cases[] = {
        {{100, 60, 40}, 1, 150, 50},   // the cap falls to 100, then 60, then the share 50
        {{100, 60, 40}, 1, 203, inf},  // all fit
        {{100, 60, 40}, 1, 0, 0},      // no room at all
        {{0, 0, 0}, 1, 2, 2.0f / 3},   // tabs of width 0 that do not fit
        {{30, 30}, 0, 40, 20},         // no narrower tab left: the share
        {{}, 1, 0, inf},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.expect, CtlPageTabCap(k.widths.data(), (uint32_t)k.widths.size(), k.spacing, k.available))
            << k.available;
}

class CtlPageTest : public CtlNotesTest {
protected:
    uint32_t Pages(uint32_t styles) {
        uint32_t pages = FrameCreate(parent, styles, 0, CtlPageProc, nullptr, nullptr);
        InputPlace(pages, 100, 100, 300, 200);
        return pages;
    }
    uint32_t Add(uint32_t pages, int32_t code) {
        CtlPageAdd add = {nullptr, 0, code, nullptr, nullptr};
        uint32_t   page = CtlPageAddPage(pages, add);
        FrameRectLayoutPass();
        return page;
    }
    FrameSize Size(uint32_t frameId) {
        FrameSize size;
        FrameGetPlacement(frameId, nullptr, &size, nullptr, nullptr);
        return size;
    }
};

TEST_F(CtlPageTest, ALoneTabIsHiddenUntilASecondPageArrives) {
    uint32_t pages = Pages(CTL_PAGE_STYLE_HIDE_SINGLE_TAB);
    uint32_t first = Add(pages, 0);
    EXPECT_EQ(0, CtlPageGetCurrentPage(pages));
    EXPECT_EQ(Notes{}, TabNotes());  // the first page is current without a notification
    EXPECT_TRUE(FrameIsShown(first));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(pages, CtlPageButtonCode(0))));
    EXPECT_EQ(200.0f, Size(first).height);  // the whole control
    EXPECT_EQ(0xffffffffu, CtlPageButtonCode(0));

    uint32_t second = Add(pages, 1);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(pages, CtlPageButtonCode(0))));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(pages, CtlPageButtonCode(1))));
    EXPECT_EQ(180.0f, Size(first).height);  // under one row of tabs 20 high
    EXPECT_FALSE(FrameIsShown(second));
    EXPECT_EQ(second, CtlPageGetPageFrame(pages, 1));
}

TEST_F(CtlPageTest, ClicksOnEnabledTabsSelectAndNotify) {
    uint32_t pages = Pages(0);
    uint32_t first = Add(pages, 0);
    uint32_t second = Add(pages, 3);
    CtlBtnClick(FrameGetChild(pages, CtlPageButtonCode(3)));
    EXPECT_EQ(Notes{"6:3"}, TabNotes());
    EXPECT_TRUE(FrameIsShown(second));
    EXPECT_FALSE(FrameIsShown(first));
    EXPECT_EQ(1u, CtlBtnGetChecked(FrameGetChild(pages, CtlPageButtonCode(3))));
    EXPECT_EQ(0u, CtlBtnGetChecked(FrameGetChild(pages, CtlPageButtonCode(0))));

    CtlPageEnablePage(pages, 0, false);
    CtlPageEnablePage(pages, 7, false);  // no such page: nothing
    EXPECT_EQ(0u, CtlPageIsPageEnabled(pages, 0));
    CtlBtnClick(FrameGetChild(pages, CtlPageButtonCode(0)));
    EXPECT_EQ(3, CtlPageGetCurrentPage(pages));
    CtlPageSelectPage(pages, 0);  // still selectable, without a notification
    EXPECT_EQ(0, CtlPageGetCurrentPage(pages));
    EXPECT_TRUE(FrameIsShown(first));
    EXPECT_EQ(Notes{}, TabNotes());
}

}  // namespace
