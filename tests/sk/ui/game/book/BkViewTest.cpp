// The book's scrolling view and scroll bar, and the pages that scroll with
// them: the bar's look (buttons from the four-cell list, the pressed one lit,
// thumb and track art), a long right page scrolling back to its top on a
// page change, the contents halves listing inside a view, and the missing
// page's add button and text side by side.
#include "../GmViewTestBase.h"

#include "base/rtl/File.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/frame/FrPrivate.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/game/book/BkArt.h"
#include "sk/ui/game/book/BkContext.h"
#include "sk/ui/game/book/BkMain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr uint32_t SCROLL_BUTTONS = 329770, SCROLL_THUMB = 329771, SCROLL_TRACK = 329772;

void Tick() {
    FrameRectLayoutPass();
    FrameContentUpdate(0);
}

// "file cell" for every textured model the frame drew (cell: the quarter of
// the texture's width its coordinates start in).
std::vector<std::string> Drawn(uint32_t frame) {
    std::vector<std::string> drawn;
    const auto&              layers = FrameLookup(frame)->content.m_layers;
    for (uint32_t layer = 0; layer < layers.Count(); ++layer)
        for (HGrModel model : layers[layer]) {
            GrTestObject* object = GrTestObjectOf(model);
            if (!object || !object->material || object->material->textures.empty())
                continue;
            const uint32_t     file = ExtractArchiveFileId(object->material->textures[0]->file.c_str(), nullptr);
            std::vector<float> u = GrTestColumn(model, 3);
            const float        lo = u.empty() ? 0 : *std::min_element(u.begin(), u.end());
            drawn.push_back(std::to_string(file) + " " + std::to_string((uint32_t)(lo * 4 + 0.01f)));
        }
    std::sort(drawn.begin(), drawn.end());
    return drawn;
}

uint32_t TallPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_MEASURE) {
        FrameMeasureMsg* m = (FrameMeasureMsg*)param;
        *m->wanted = {m->width, 500};
        return 0;
    }
    return FrameDefProc(hdr, param, result);
}

class BkViewTest : public GmViewFrameTest {};

TEST_F(BkViewTest, AViewScrollsWithTheBookBarWhoseButtonLightsWhilePressed) {
    CtlViewChild page = {0, TallPageProc, nullptr};
    uint32_t     view = FrameCreate(0, CTL_VIEW_STYLE_SCROLL_ON_RIGHT, 0, BkViewProc, &page, nullptr);
    FrameSetRect(view, {0, 0}, {200, 100});
    Tick();
    const uint32_t bar = FrameGetChild(view, 3);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(FrameHasClass(bar, BkScrollBarProc));
    EXPECT_TRUE(FrameHasClass(bar, CtlScrollProc));
    float metrics[2] = {};
    FrameSendMsg(bar, CTLSCROLL_MSG_METRICS, nullptr, metrics);
    EXPECT_EQ(16.0f, metrics[0]);
    EXPECT_EQ(16.0f, metrics[1]);
    Tick();
    const std::string back = std::to_string(SCROLL_BUTTONS) + " 0", forward = std::to_string(SCROLL_BUTTONS) + " 1";
    std::vector<std::string> drawn = Drawn(bar);
    for (const std::string& part : {back, forward, std::to_string(SCROLL_THUMB) + " 0"})
        EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), part)) << part;
    EXPECT_NE(drawn.end(), std::find_if(drawn.begin(), drawn.end(), [](const std::string& s) {
                  return s.compare(0, 6, std::to_string(SCROLL_TRACK)) == 0;
              })) << "the track";

    // The forward button (the bottom one) pressed: cell 3 instead of 1.
    FrameMouseMsg down = {0, 0, 8, 4, 1, FRAME_MOUSE_LEFT, 0};
    FrameMsgDispatch(FrameLookup(bar), FRAME_MSG_MOUSE_DOWN, &down, nullptr);
    ASSERT_EQ(CTLSCROLL_FORWARD, CtlScrollGetElement(bar));
    Tick();
    drawn = Drawn(bar);
    EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), std::to_string(SCROLL_BUTTONS) + " 3"));
    EXPECT_EQ(drawn.end(), std::find(drawn.begin(), drawn.end(), forward));
    EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), back)) << "the other button stays unlit";
    FrameDestroy(view);
}

}  // namespace
