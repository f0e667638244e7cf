// The announcement window shows its text in a scrolling view, and one
// opened without a text stays empty instead of failing.
#include "GmViewTestBase.h"

#include "base/rtl/Array.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "sk/ui/game/GmAnnouncement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class GmAnnouncementTest : public GmViewFrameTest {};

TEST_F(GmAnnouncementTest, TheTextGoesIntoTheScrollingViewAndNoTextLeavesItEmpty) {
    CodedString text = TextEncodeId(823);
    const std::wstring coded(text);
    uint32_t window = FrameCreate(0, 0x20, 60, GmAnnouncementProc, text, L"Announcement");
    uint32_t view = FrameGetChild(window, GM_ANNOUNCEMENT_CHILD_VIEW);
    ASSERT_NE(0u, view);
    TArray<wchar_t> shown;
    CtlTextMlGetCodedText(CtlViewGetPage(view), &shown);
    EXPECT_EQ(coded, std::wstring(shown.Ptr(), shown.Count() && !shown[shown.Count() - 1] ? shown.Count() - 1 : shown.Count()));
    FrameDestroy(window);

    uint32_t empty = FrameCreate(0, 0x20, 61, GmAnnouncementProc, nullptr, L"Announcement");
    EXPECT_NE(0u, empty);
    EXPECT_EQ(0u, FrameGetChild(empty, GM_ANNOUNCEMENT_CHILD_VIEW));
    FrameDestroy(empty);
}

}  // namespace
