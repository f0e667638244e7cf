// The scrolling view: when the vertical bar appears and goes, where a short
// page sits, and class messages passed on to the page.
#include "engine/controls/CtlView.h"
#include "engine/frame/FrPrivate.h"
#include "CtlNotes.h"

namespace {

float s_pageHeight = 0;

// A page as high as s_pageHeight; answers class message 70 with 42.
uint32_t PageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_MEASURE) {
        FrameMeasureMsg* m = (FrameMeasureMsg*)param;
        *m->wanted = {m->width, s_pageHeight};
        return 0;
    }
    if (hdr->msgId == 70) {
        *(uint32_t*)result = 42 + (uint32_t)(uintptr_t)param;
        return 1;
    }
    return FrameDefProc(hdr, param, result);
}

class CtlViewTest : public CtlNotesTest {
protected:
    uint32_t View(uint32_t styles) {
        CtlViewChild page = {0, PageProc, nullptr};
        uint32_t     view = FrameCreate(parent, styles, 0, CtlViewProc, &page, nullptr);
        InputPlace(view, 100, 100, 200, 100);
        return view;
    }
    void Relayout(uint32_t view) {
        FrameSetRect(view, {100, 100}, {200, 101});
        FrameRectLayoutPass();
        FrameSetRect(view, {100, 100}, {200, 100});
        FrameRectLayoutPass();
    }
};

TEST_F(CtlViewTest, AVerticalBarOnlyForAPageMoreThanATenthHigher) {
    struct Case {
        float    height;
        uint32_t barSize;
        int32_t  max;
    } cases[] = {{100.05f, 0, 0}, {150, 100, 150}, {60, 0, 0}};
    s_pageHeight = 10;
    uint32_t view = View(CTL_VIEW_STYLE_SCROLL_ON_RIGHT);
    for (const Case& k : cases) {
        s_pageHeight = k.height;
        Relayout(view);
        CtlViewScrollData data = CtlViewGetVertScroll(view);
        EXPECT_EQ(k.barSize, data.size) << k.height;
        EXPECT_EQ(k.max, data.max) << k.height;
        EXPECT_EQ(k.barSize != 0, FrameGetChild(view, 3) != 0) << k.height;
    }
    // The short page keeps its top at the view's top.
    FramePoint pos;
    FrameSize  size;
    FrameGetPlacement(CtlViewGetPage(view), &pos, &size, nullptr, nullptr);
    EXPECT_EQ(40.0f, pos.y);
    EXPECT_EQ(60.0f, size.height);
    EXPECT_EQ(0u, CtlViewGetHorzScroll(view).size);
}

TEST_F(CtlViewTest, ClassMessagesReachThePageThroughTheSameResult) {
    s_pageHeight = 10;
    uint32_t view = View(0);
    uint32_t answer = 0;
    FrameSendMsg(view, 70, (void*)(uintptr_t)1, &answer);
    EXPECT_EQ(43u, answer);
}

}  // namespace
