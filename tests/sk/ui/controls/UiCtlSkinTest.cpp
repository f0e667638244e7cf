// The game's looks of the engine controls: which art goes where for each
// style and state, and the insets and sizes they report.
#include "../UiCtlSkinSupport.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlList.h"
#include "engine/controls/CtlSlider.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cstdio>

namespace {

// Creates each game control alone, puts it into a state, lets SkinTick draw it and compares the
// lines of each content layer with the expected art and rectangle. Insets, measured sizes and
// metrics messages are read straight from the frame. Most tables make a new frame per row, so the
// rows don't affect each other; the drop list, slider and list tests change one frame step by
// step. Where a control wraps or extends another, the test also looks at the child frames and
// their classes, and at which notifications and enable changes pass between them.
class UiCtlSkinTest : public UiTest {};

uint32_t MakeButton(uint32_t styles, uint32_t classFlags, FrameSize size = {150, 40}) {
    uint32_t id = FrameCreate(0, styles, 0, UiCtlBtnProc, nullptr, nullptr);
    // The flags belong to the button's class and are set after creation. Zero is left out, so a
    // plain button goes through no flag change.
    if (classFlags)
        FrameSetClassFlags(id, UiCtlBtnProc, classFlags, 0);
    FrameSetRect(id, {0, 0}, size);
    return id;
}

// The engine's list laid out with the game's measurements: CtlListProc is the base and does the
// drawing, while the metrics question alone goes to UiCtlListProc. Its rows thus land where the
// game's list puts them, which lets the selection test use it as a ruler.
uint32_t EngineListWithGameMetrics(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_GET_BASE) {
        *((FrameGetBaseMsg*)param)->baseProc = CtlListProc;
        return 0;
    }
    if (hdr->msgId == CTL_LIST_MSG_METRICS)
        return UiCtlListProc(hdr, param, result);
    return FrameDefProc(hdr, param, result);
}

void Press(uint32_t id) {
    // A mouse down with no matching up, so the frame stays pushed while it's drawn. The point (5,
    // 5) lies inside the default 150 x 40 button.
    FrameMouseMsg mouse = {0, 0, 5, 5, 1, 1, 0};
    FrameMsgDispatch(FrameLookup(id), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
}

}  // namespace

TEST_F(UiCtlSkinTest, ButtonBackgroundArtFollowsStylesAndState) {
    enum { NONE, CHECKED, PUSHED, DISABLED };
    // Checked and pushed share one art for the framed style. Style 0x4000 changes the normal art
    // but not the disabled one, and style 0x400000 has a pushed art of its own. The small flag
    // selects a separate set with its own checked and disabled art.
    struct Case {
        uint32_t styles, classFlags;
        int      state;
        uint32_t art;
    } cases[] = {
        {0x20000, 0, NONE, 134705},
        {0x20000, 0, CHECKED, 134704},
        {0x20000, 0, PUSHED, 134704},
        {0x20000, 0, DISABLED, 134703},
        {0x20000 | 0x4000, 0, NONE, 134702},
        {0x20000 | 0x400000, 0, PUSHED, 195338},
        {0x20000 | 0x4000, 0, DISABLED, 134703},
        {0x20000, UICTLBTN_FLAG_SMALL, NONE, 134709},
        {0x20000 | 0x4000, UICTLBTN_FLAG_SMALL, CHECKED, 134708},
        {0x20000, UICTLBTN_FLAG_SMALL, DISABLED, 134707},
    };
    for (const Case& c : cases) {
        uint32_t id = MakeButton(c.styles, c.classFlags);
        if (c.state == CHECKED)
            CtlBtnSetChecked(id, 1);
        if (c.state == PUSHED)
            Press(id);
        if (c.state == DISABLED)
            FrameEnable(id, 0);
        SkinTick();
        Lines drawn = SkinLayer(id, 0);
        // Exactly one background line, checked with ASSERT because drawn[0] is read next.
        ASSERT_EQ(1u, drawn.size()) << c.styles << " " << c.state;
        EXPECT_EQ("art " + std::to_string(c.art) + " [0,0,150,40]", drawn[0]) << c.styles << " " << c.state;
        FrameDestroy(id);
    }
}

TEST_F(UiCtlSkinTest, ButtonWithoutFramedStyleDrawsNoBackgroundAndKeepsInsets) {
    uint32_t id = MakeButton(CTLBTN_STYLE_CHECKBOX, 0);
    SkinTick();
    // Layer 0 holds the framed background, which comes with style 0x20000; this button has the
    // check-box style alone.
    EXPECT_EQ(Lines{}, SkinLayer(id, 0));
    FrameRect insets = FrameGetInsets(id);
    EXPECT_EQ(0.0f, insets.left);
    EXPECT_EQ(0.0f, insets.top);
    // The check image is still drawn (image list from the check-box art).
    EXPECT_EQ(1u, SkinLayer(id, 4).size());
}

TEST_F(UiCtlSkinTest, ButtonInsetsShiftWhileCheckedOrPushed) {
    // Insets are left, bottom, right, top. Going down moves the content without resizing it: {10,
    // 11, 10, 9} becomes {11, 10, 9, 10}, 1 to the right and 1 down. The small button moves 1 down
    // only, from {6, 5, 8, 6} to {6, 4, 8, 7}.
    struct Case {
        uint32_t  classFlags;
        bool      down;
        FrameRect insets;
    } cases[] = {
        {0, false, {10, 11, 10, 9}},
        {0, true, {11, 10, 9, 10}},
        {UICTLBTN_FLAG_SMALL, false, {6, 5, 8, 6}},
        {UICTLBTN_FLAG_SMALL, true, {6, 4, 8, 7}},
    };
    for (const Case& c : cases) {
        uint32_t id = MakeButton(0x20000 | CTLBTN_STYLE_CHECKBOX, c.classFlags);
        if (c.down)
            CtlBtnSetChecked(id, 1);
        FrameRect got = FrameGetInsets(id);
        EXPECT_EQ(c.insets.left, got.left) << c.classFlags << c.down;
        EXPECT_EQ(c.insets.bottom, got.bottom) << c.classFlags << c.down;
        EXPECT_EQ(c.insets.right, got.right) << c.classFlags << c.down;
        EXPECT_EQ(c.insets.top, got.top) << c.classFlags << c.down;
        FrameDestroy(id);
    }
}

TEST_F(UiCtlSkinTest, ButtonMinimumWidthsAndCheckMetrics) {
    // With both flags set the smaller width of 100 applies, so the order in which the button tests
    // them matters.
    struct Case {
        uint32_t classFlags;
        float    width;
    } cases[] = {{UICTLBTN_FLAG_MIN_100, 100}, {UICTLBTN_FLAG_MIN_120, 120},
                 {UICTLBTN_FLAG_MIN_100 | UICTLBTN_FLAG_MIN_120, 100}};
    for (const Case& c : cases) {
        uint32_t id = MakeButton(0, c.classFlags);
        EXPECT_EQ(c.width, FrameMeasureSize(id, {1000, 1000}).width) << c.classFlags;
        FrameDestroy(id);
    }
    uint32_t id = MakeButton(0, 0);
    // Without a flag this button measures under 100, which shows that the widths above come from
    // the flags.
    EXPECT_GT(100.0f, FrameMeasureSize(id, {1000, 1000}).width);
    float metrics[3] = {};
    // Message 80 writes three floats through the result pointer; the array starts at zero so that
    // an unanswered message fails.
    FrameSendMsg(id, 80, nullptr, metrics);
    EXPECT_EQ(18.0f, metrics[0]);
    EXPECT_EQ(18.0f, metrics[1]);
    EXPECT_EQ(4.0f, metrics[2]);
}

TEST_F(UiCtlSkinTest, ButtonLabelColourFollowsEnableAndFlash) {
    uint32_t id = MakeButton(0x20000, 0);
    CtlBtnSetText(id, L"Go");
    SkinTick();
    EXPECT_EQ((Lines{"text Go 0xffffffff"}), SkinLayer(id, 6));
    FrameEnable(id, 0);
    SkinTick();
    EXPECT_EQ((Lines{"text Go 0xffa0a0a0"}), SkinLayer(id, 6));
}

TEST_F(UiCtlSkinTest, DropListShowsOpenArtEvenDisabled) {
    std::wstring item = TextEncodeId(17);
    // Each item ends with a zero and one more zero ends the list. The zeros are added as
    // characters because a plain wide literal would stop at the first one.
    std::wstring items = item + L'\0' + item + L'\0' + L'\0';
    uint32_t     id    = FrameCreate(0, 0, 0, UiCtlDropListProc, items.c_str(), nullptr);
    FrameSetRect(id, {0, 200}, {200, 32});
    SkinTick();
    Lines drawn = SkinLayer(id, 0);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ("art 134713 [0,0,200,32]", drawn[0]);
    FrameEnable(id, 0);
    SkinTick();
    drawn = SkinLayer(id, 0);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ("art 300838 [0,0,200,32]", drawn[0]);
    // Enabled just long enough to open, then disabled with the list still open. The open art
    // 134715 must win over the disabled art 300838.
    FrameEnable(id, 1);
    CtlDropListOpen(id);
    FrameEnable(id, 0);
    SkinTick();
    // If disabling closed the list, the art below would be that of another state, so this is made
    // sure of first.
    ASSERT_TRUE(CtlDropListIsOpen(id));
    drawn = SkinLayer(id, 0);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ("art 134715 [0,0,200,32]", drawn[0]);
    FrameRect insets = FrameGetInsets(id);
    EXPECT_EQ((std::vector<float>{14, 9, 36, 11}),
              (std::vector<float>{insets.left, insets.bottom, insets.right, insets.top}));
    // The open list is the game's popup over the game's list.
    uint32_t popup = FrameGetChild(id, 0);
    ASSERT_TRUE(popup);
    EXPECT_TRUE(FrameHasClass(popup, UiCtlDropListPopupProc));
    // One frame answers to both classes, since the popup is built on the game's list.
    EXPECT_TRUE(FrameHasClass(popup, UiCtlListProc));
}

TEST_F(UiCtlSkinTest, ScrollBarMetricsAndListLook) {
    uint32_t scroll = FrameCreate(0, 0, 0, UiCtlScrollProc, nullptr, nullptr);
    float metrics[2] = {};
    FrameSendMsg(scroll, CTLSCROLL_MSG_METRICS, nullptr, metrics);
    EXPECT_EQ(16.0f, metrics[0]);
    EXPECT_EQ(16.0f, metrics[1]);
    FrameSetRect(scroll, {0, 0}, {16, 200});
    // A range of 100 with a size of 10 leaves something to scroll, so that a thumb is drawn as
    // well as the track.
    CtlScrollSetRange(scroll, {0, 100});
    CtlScrollSetSize(scroll, 10);
    SkinTick();
    // Arrows from the first set's image list, the track and the thumb art.
    Lines all;
    // Gathers the lines of all layers, as the test asks which art is used and not where. The
    // search for a space starts at index 4, behind "art ", so "art 134725 [...]" is cut to "art
    // 134725".
    for (uint32_t layer = 0; layer < FRAME_CONTENT_LAYERS; ++layer)
        for (const std::string& line : SkinLayer(scroll, layer))
            all.push_back(line.substr(0, line.find(' ', 4)));
    EXPECT_NE(all.end(), std::find(all.begin(), all.end(), "art 134725"));
    EXPECT_NE(all.end(), std::find(all.begin(), all.end(), "art 134727"));

    uint32_t       list = FrameCreate(0, 0, 0, UiCtlListProc, nullptr, nullptr);
    CtlListMetrics look = {};
    FrameSendMsg(list, CTL_LIST_MSG_METRICS, nullptr, &look);
    // The list names the procedure for its scroll bar in the same record as its borders and
    // spacing.
    EXPECT_EQ((FrameProc)UiCtlScrollProc, look.scrollProc);
    EXPECT_EQ((std::vector<float>{4, 2, 4, 2, 2, 2}),
              (std::vector<float>{look.leftBorder, look.topBorder, look.rightBorder, look.bottomBorder,
                                  look.rowSpacing, look.columnSpacing}));
}

TEST_F(UiCtlSkinTest, ListSelectionIsTheSelectedHighlightAroundTheRow) {
    // The same rows in the engine's list with the game's metrics and in the
    // game's list: the engine draws the selected row as a quad, the game the
    // highlight around it.
    std::wstring text = TextEncodeId(17);
    auto make = [&](FrameProc proc) {
        uint32_t list = FrameCreate(0, 0, 0, proc, nullptr, nullptr);
        FrameSetRect(list, {0, 0}, {200, 100});
        for (uint32_t i = 0; i < 3; ++i) {
            CtlListItem item = {};
            item.fieldMask = CtlListItem::FIELD_TEXT;
            // The field isn't const, hence the cast. The string belongs to the test and outlives
            // both lists.
            item.text      = const_cast<wchar_t*>(text.c_str());
            CtlListInsertRow(list, &item);
        }
        return list;
    };
    uint32_t plain = make(EngineListWithGameMetrics), game = make(UiCtlListProc);
    SkinTick();
    EXPECT_EQ(Lines{}, SkinLayer(game, 4)) << "nothing selected";
    CtlListSelect(plain, 1);
    CtlListSelect(game, 1);
    SkinTick();
    // The engine's quad gives the row's true rectangle, so no row height has to be written into
    // the test.
    Lines row = SkinLayer(plain, 4), drawn = SkinLayer(game, 4);
    ASSERT_EQ(1u, row.size());
    ASSERT_EQ(1u, drawn.size());
    float x0, y0, x1, y1;
    ASSERT_EQ(4, sscanf(row[0].c_str(), "image [%g,%g,%g,%g]", &x0, &y0, &x1, &y1)) << row[0];
    // The row widened by {3, 1, 5, 1} for the game's look, the art grown by
    // 2 on every side around that; selected, not lit.
    char expected[96];
    // The two growths add up to 3 + 2 on the left, 1 + 2 at the bottom, 5 + 2 on the right and 1 +
    // 2 at the top. A row at [4,50,180,66] would thus be expected at [-1,47,187,69].
    snprintf(expected, sizeof(expected), "art 122679 [%g,%g,%g,%g]", x0 - 5, y0 - 3, x1 + 7, y1 + 3);
    EXPECT_EQ(expected, drawn[0]);
}

TEST_F(UiCtlSkinTest, PanelArtByClassFlags) {
    // INSET and OVERLAY take precedence over DARK when both are set. The overlay is drawn on layer
    // 9 instead of layer 0 and reports no insets.
    struct Case {
        uint32_t flags, layer, art;
        FrameRect insets;
    } cases[] = {
        {0, 0, 134698, {6, 4, 6, 4}},
        {UICTLPANEL_FLAG_DARK, 0, 134696, {6, 4, 6, 4}},
        {UICTLPANEL_FLAG_LIGHT, 0, 134697, {6, 4, 6, 4}},
        {UICTLPANEL_FLAG_PLAIN, 0, 191395, {6, 4, 6, 4}},
        {UICTLPANEL_FLAG_INSET | UICTLPANEL_FLAG_DARK, 0, 156340, {4, 9, 4, 10}},
        {UICTLPANEL_FLAG_OVERLAY | UICTLPANEL_FLAG_DARK, 9, 144524, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        uint32_t id = FrameCreate(0, 0, 0, UiCtlPanelProc, nullptr, nullptr);
        FrameSetClassFlags(id, UiCtlPanelProc, c.flags, 0);
        FrameSetRect(id, {0, 0}, {64, 64});
        // Drops any content made before the flags were set, so what SkinTick draws comes from the
        // flags of this row.
        FrameClearContent(id);
        SkinTick();
        // Goes through every layer, so art on a wrong layer fails as well as art that is missing.
        for (uint32_t layer = 0; layer < FRAME_CONTENT_LAYERS; ++layer) {
            Lines expected;
            if (layer == c.layer)
                expected.push_back("art " + std::to_string(c.art) + " [0,0,64,64]");
            EXPECT_EQ(expected, SkinLayer(id, layer)) << c.flags << " layer " << layer;
        }
        FrameRect insets = FrameGetInsets(id);
        EXPECT_EQ(c.insets.left, insets.left) << c.flags;
        EXPECT_EQ(c.insets.bottom, insets.bottom) << c.flags;
        EXPECT_EQ(c.insets.top, insets.top) << c.flags;
        FrameDestroy(id);
    }
}

namespace {

// A window on the panel that wears it only while class message 70 says so.
class CPanelAtTimes : public CUiCtlPanel {
public:
    // Leaving out the base call means that no panel art is drawn.
    void OnPaint(void* record) override {
        if (m_worn)
            CUiCtlPanel::OnPaint(record);
    }
    // Without the base call the insets stay as they came in, and the test expects 0 for them.
    void OnQueryRect(float* insets) override {
        if (m_worn)
            CUiCtlPanel::OnQueryRect(insets);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        // False hands the message back as not handled; true, with *answer filled in, ends it.
        if (hdr->msgId != 70)
            return false;
        // The cast holds because PanelAtTimesProc creates its objects as CPanelAtTimes. The param
        // is a flag and not an address: null takes the look off, anything else puts it on.
        static_cast<CPanelAtTimes*>(ctl)->m_worn = param != nullptr;
        // Both calls are needed. Clearing the content gets the art painted again, and invalidating
        // the position gets the insets asked for again; with one missing, half of the old look
        // could stay.
        FrameClearContent(ctl->m_frameId);
        FrameInvalidatePosition(ctl->m_frameId);
        *answer = 1;
        return true;
    }

private:
    bool m_worn = false;
};

uint32_t PanelAtTimesProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPanelAtTimes>(hdr, param, result);
}

}  // namespace

TEST_F(UiCtlSkinTest, AWindowDerivedFromThePanelWearsItByItsOwnFlagsOnlyWhenItSaysSo) {
    uint32_t id = FrameCreate(0, 0, 0, PanelAtTimesProc, nullptr, nullptr);
    // The flags are set under the derived window's own procedure. Art 134696, the dark panel,
    // shows that the inherited painting reads them from there.
    FrameSetClassFlags(id, PanelAtTimesProc, UICTLPANEL_FLAG_DARK, 0);
    FrameSetRect(id, {0, 0}, {64, 64});
    // The third round puts the look back on after it was taken off, so the switch must work in
    // both directions.
    for (bool worn : {true, false, true}) {
        FrameSendMsg(id, 70, (void*)(uintptr_t)worn, nullptr);
        SkinTick();
        Lines expected;
        if (worn)
            expected.push_back("art 134696 [0,0,64,64]");
        EXPECT_EQ(expected, SkinLayer(id, 0)) << worn;
        EXPECT_EQ(worn ? 6.0f : 0.0f, FrameGetInsets(id).left) << worn;
    }
    FrameDestroy(id);
}

TEST_F(UiCtlSkinTest, TipFrameArtTintInsetsAndCloseHit) {
    // A tint whose top byte isn't zero adds a quad on layer 0, 2 inside the 100 x 60 tip, and
    // changes the frame art to 284000. The close flag adds one image on layer 2 and raises the top
    // inset from 9 to 20 to make room for it.
    struct Case {
        uint32_t flags, tint;
        Lines    layer0, layer1;
        size_t   closeImages;
        float    top;
    } cases[] = {
        {0, 0, {}, {"art 143005 [0,0,100,60]"}, 0, 9},
        {UICTLTIP_FLAG_CLOSE, 0, {}, {"art 143005 [0,0,100,60]"}, 1, 20},
        {0, 0xBE00FF00, {"image [2,2,98,58]"}, {"art 284000 [0,0,100,60]"}, 0, 9},
        {0, 0x0000FF00, {}, {"art 143005 [0,0,100,60]"}, 0, 9},  // alpha 0: untinted
    };
    for (const Case& c : cases) {
        uint32_t id = FrameCreate(0, 0, 0, UiCtlTipProc, nullptr, nullptr);
        FrameSetClassFlags(id, UiCtlTipProc, c.flags, 0);
        FrameSetRect(id, {0, 0}, {100, 60});
        uint32_t tint = c.tint;
        FrameSendMsg(id, UICTLTIP_MSG_SET_TINT, &tint, nullptr);
        FrameClearContent(id);
        SkinTick();
        EXPECT_EQ(c.layer0, SkinLayer(id, 0)) << c.flags << " " << c.tint;
        EXPECT_EQ(c.layer1, SkinLayer(id, 1)) << c.flags << " " << c.tint;
        EXPECT_EQ(c.closeImages, SkinLayer(id, 2).size()) << c.flags;
        EXPECT_EQ(c.top, FrameGetInsets(id).top) << c.flags;
        // Starts as 1 and must become 2 when the point is on the close button. The point (85, 45)
        // lies there, so a tip without the flag has to leave the value alone.
        uint32_t    element = 1;
        FrameHitMsg hit     = {85, 45, 100, 60, &element};
        FrameMsgDispatch(FrameLookup(id), FRAME_MSG_HIT_FRAME, &hit, nullptr);
        EXPECT_EQ(c.flags ? 2u : 1u, element) << c.flags;
        FrameDestroy(id);
    }
}

TEST_F(UiCtlSkinTest, TipButtonWrapsAGameButton) {
    uint32_t parent = TestCreate(0, "parent");
    uint32_t id     = FrameCreate(parent, 0x1000, 0, UiCtlTipButtonProc, nullptr, nullptr);
    uint32_t button = FrameGetChild(id, 0);
    ASSERT_TRUE(button);
    EXPECT_TRUE(FrameHasClass(button, UiCtlBtnProc));
    // The low twelve style bits are the wrapper's own choice for its button; they don't come from
    // the 0x1000 given above.
    EXPECT_EQ(0x280u, FrameTestStyles(button, 0xFFF));
    EXPECT_EQ(0x1000u, FrameTestStyles(button, 0x1000)) << "the parent's high styles pass through";
    // Insets: the tip's, each 2 less.
    FrameRect insets = FrameGetInsets(id);
    EXPECT_EQ((std::vector<float>{5, 7, 5, 7}), (std::vector<float>{insets.left, insets.bottom, insets.right, insets.top}));
    // Class messages reach the button; its clicks come from the frame.
    TestTakeLog();
    // Clicks the wrapper and not the button: the message has to reach the child, and the resulting
    // notification has to arrive at the wrapper's parent.
    CtlBtnClick(id);
    bool clicked = false;
    for (const std::string& line : TestTakeLog({FRAME_MSG_NOTIFY}))
        clicked |= line.find("@parent") != std::string::npos;
    EXPECT_TRUE(clicked);
    // Disabling the wrapper must carry down to the button inside.
    FrameEnable(id, 0);
    EXPECT_FALSE(FrameIsEnabled(button));
}

TEST_F(UiCtlSkinTest, SliderArtAndSizesFollowEnable) {
    CtlSliderRange range = {0, 10};
    uint32_t       id    = FrameCreate(0, 0, 0, UiCtlSliderProc, &range, nullptr);
    FrameSetRect(id, {0, 0}, {200, 40});
    CtlSliderMetrics metrics = {};
    FrameSendMsg(id, CTL_SLIDER_MSG_METRICS, nullptr, &metrics);
    EXPECT_EQ(16.0f, metrics.trackThickness);
    EXPECT_EQ(32.0f, metrics.thumbHeight);
    EXPECT_EQ(32.0f, metrics.thumbWidth);
    // The track is 16 thick and centred in the height of 40, so it spans 12 to 28; the 32 high
    // thumb spans 4 to 36. The thumb is at the left end, from 0 to 32. Enabling changes the art
    // and leaves the rectangles alone.
    struct Case {
        bool        enabled;
        const char* track;
        const char* thumb;
    } cases[] = {
        {true, "art 134729 [0,12,200,28]", "art 134730 [0,4,32,36]"},
        {false, "art 205451 [0,12,200,28]", "art 205452 [0,4,32,36]"},
    };
    for (const Case& c : cases) {
        FrameEnable(id, c.enabled);
        SkinTick();
        EXPECT_EQ((Lines{c.track}), SkinLayer(id, 4)) << c.enabled;
        EXPECT_EQ((Lines{c.thumb}), SkinLayer(id, 5)) << c.enabled;
    }
}

namespace {
// Accepts the width it's offered and asks for a height of 500, five times the view's 100, so the
// view has to scroll.
uint32_t TallPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_MEASURE) {
        FrameMeasureMsg* m = (FrameMeasureMsg*)param;
        *m->wanted         = {m->width, 500};
        return 0;
    }
    return FrameDefProc(hdr, param, result);
}
}  // namespace

TEST_F(UiCtlSkinTest, ViewScrollsWithTheGameScrollBar) {
    CtlViewChild page = {0, TallPageProc, nullptr};
    uint32_t     view = FrameCreate(0, CTL_VIEW_STYLE_SCROLL_ON_RIGHT, 0, UiCtlViewProc, &page, nullptr);
    EXPECT_TRUE(FrameHasClass(view, CtlViewProc));
    FrameSetRect(view, {0, 0}, {200, 100});
    SkinTick();
    // Child code 3 of the view is its scroll bar.
    uint32_t bar = FrameGetChild(view, 3);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(FrameHasClass(bar, UiCtlScrollProc));
    // The game's bar extends the engine's, so the frame has both classes.
    EXPECT_TRUE(FrameHasClass(bar, CtlScrollProc));
}

namespace {
std::vector<uint32_t> s_notes;
uint32_t NoteParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // Records every notification without filtering, so one that should have been held back shows
    // up in the list.
    if (hdr->msgId == FRAME_MSG_NOTIFY)
        s_notes.push_back(((const FrameNotifyMsg*)param)->notifyId);
    return FrameDefProc(hdr, param, result);
}
}  // namespace

TEST_F(UiCtlSkinTest, LabelEditPassesTheFieldsNotificationsAndEnable) {
    uint32_t            parent = FrameCreate(0, 0, 0, NoteParentProc, nullptr, nullptr);
    UiCtlLabelEditParam create = {0x1000, nullptr};
    uint32_t            id     = FrameCreate(parent, 0, 4, UiCtlLabelEditProc, &create, nullptr);
    uint32_t            field = FrameGetChild(id, 0), caption = FrameGetChild(id, 1);
    ASSERT_TRUE(field && caption);
    EXPECT_TRUE(FrameHasClass(field, CtlEditProc));
    EXPECT_TRUE(FrameHasClass(caption, CtlTextMlProc));
    // 0x1000 comes from the create record, while the 0x300 bits are added by the control itself.
    EXPECT_EQ(0x1300u, FrameTestStyles(field, 0x1300));
    // Forgets anything notified during creation.
    s_notes.clear();
    // The field's 6 and 11 are passed on to the parent and its 12 is not. The caption's 7 below is
    // held back too.
    for (uint32_t note : {6u, 11u, 12u})
        FrameNotifyParent(field, note, 0, 0);
    FrameNotifyParent(caption, 7, 0, 0);
    EXPECT_EQ((std::vector<uint32_t>{6, 11}), s_notes);
    FrameEnable(id, 0);
    EXPECT_FALSE(FrameIsEnabled(field));
    FrameEnable(id, 1);
    EXPECT_TRUE(FrameIsEnabled(field));
    // The height is the taller child's; the width the one given.
    FrameSize size = FrameMeasureSize(id, {300, 1000});
    EXPECT_EQ(300.0f, size.width);
    // Compared with the children's own desired heights, so the check holds for whatever font they
    // use.
    EXPECT_EQ(std::max(FrameGetDesiredSize(field).height, FrameGetDesiredSize(caption).height), size.height);
}

TEST_F(UiCtlSkinTest, HintArtCloseButtonAndHits) {
    // WARNING takes precedence over LIGHT when both are set. The close flag adds one image on
    // layer 2 and raises the top inset from 12 to 26.
    struct Case {
        uint32_t flags;
        Lines    body;
        size_t   closeImages;
        float    top;
    } cases[] = {
        {0, {"art 151817 [0,0,100,60]"}, 0, 12},
        {UICTLHINT_FLAG_CLOSE, {"art 151817 [0,0,100,60]"}, 1, 26},
        {UICTLHINT_FLAG_LIGHT, {"art 344369 [0,0,100,60]"}, 0, 12},
        {UICTLHINT_FLAG_WARNING | UICTLHINT_FLAG_LIGHT | UICTLHINT_FLAG_CLOSE, {"art 151819 [0,0,100,60]"}, 1, 26},
    };
    for (const Case& c : cases) {
        uint32_t id = FrameCreate(0, 0, 0, UiCtlHintProc, nullptr, nullptr);
        FrameSetClassFlags(id, UiCtlHintProc, c.flags, 0);
        FrameSetRect(id, {0, 0}, {100, 60});
        SkinTick();
        EXPECT_EQ(c.body, SkinLayer(id, 1)) << c.flags;
        EXPECT_EQ(c.closeImages, SkinLayer(id, 2).size()) << c.flags;
        FrameRect insets = FrameGetInsets(id);
        EXPECT_EQ((std::vector<float>{10, 12, 10, c.top}),
                  (std::vector<float>{insets.left, insets.bottom, insets.right, insets.top}));
        // The close box is [82, 98) x [34, 50).
        struct Hit {
            // Points on and beside the edges. Left and bottom belong to the box, right and top
            // don't: (82, 34) and (97.5, 49.5) hit, while x = 98 and y = 50 miss. In a hint of 100
            // x 60 the box is 16 square, 2 from the right and 10 from the top.
            float    x, y;
            uint32_t element;
        } hits[] = {{82, 34, 2}, {97.5f, 49.5f, 2}, {98, 40, 1}, {90, 50, 1}, {81, 40, 1}};
        for (const Hit& h : hits) {
            // Set back to 1 for each point, or an earlier hit would carry over to the next.
            uint32_t    element = 1;
            FrameHitMsg hit     = {h.x, h.y, 100, 60, &element};
            FrameMsgDispatch(FrameLookup(id), FRAME_MSG_HIT_FRAME, &hit, nullptr);
            // Without the close flag the same points must all leave the element at 1, even those
            // inside the box.
            EXPECT_EQ((c.flags & UICTLHINT_FLAG_CLOSE) ? h.element : 1u, element) << c.flags << " " << h.x << "," << h.y;
        }
        FrameDestroy(id);
    }
}
