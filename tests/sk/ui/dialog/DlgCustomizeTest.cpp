// The window layout page and its placement frames: hit parts, drags that stop
// at a window's minimum size, arrow keys, the re-positioning after a change
// made elsewhere, the body reset, and the page's buttons and check boxes.
#include "../UiCtlSkinSupport.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/pref/Pref.h"
#include "../../pref/PrefTestSupport.h"
#include "sk/ui/controls/UiCtlPlace.h"
#include "sk/ui/dialog/DlgOptions.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t VIEW_CODE  = 6;
constexpr uint32_t FIRST_CODE = 135;
constexpr float    MIN_W = 120, MIN_H = 80;

// The game view's windows: codes, flags (window 2 is not listed) and window
// preferences.
const uint32_t s_codes[] = {20, 21, 22};
const uint32_t s_flags[] = {0, 0, DLGCUSTOMIZE_WINDOW_UNLISTED};
const uint32_t s_prefs[] = {10, 11, 12};
uint32_t       s_view;

// A game window that is never smaller than MIN_W x MIN_H.
uint32_t WindowProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_MEASURE) {
        FrameMeasureMsg* m = (FrameMeasureMsg*)param;
        *m->wanted = {m->width > MIN_W ? m->width : MIN_W, m->height > MIN_H ? m->height : MIN_H};
        return 0;
    }
    return FrameDefProc(hdr, param, result);
}

// Stands for the game view: answers the layout page's query.
uint32_t ViewProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_CREATE:
        FrameRegisterMsg(hdr->frameId, UI_MSG_GET_HUD_CUSTOMISATION);
        break;
    case UI_MSG_GET_HUD_CUSTOMISATION:
        *(DlgCustomizeWindows*)param = {hdr->frameId, 3, s_codes, s_flags, s_prefs, FIRST_CODE};
        return 0;
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}

class DlgCustomizeTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_prefFake.toFrames = true;
        s_view              = FrameCreate(0, 0, VIEW_CODE, ViewProc, nullptr, nullptr);
        FrameSetRect(s_view, {0, 0}, {800, 600});
        for (uint32_t i = 0; i < 3; ++i) {
            uint32_t w = FrameCreate(s_view, 0, s_codes[i], WindowProc, nullptr, nullptr);
            FrameSetRect(w, {100.0f + 250 * i, 100}, {200, 100});
            FrameSetTitle(w, TextEncodeId(1345));
        }
        SkinTick();
    }
    void TearDown() override {
        g_prefFake.toFrames = false;
        UiTest::TearDown();
    }
    static uint32_t Window(uint32_t i) { return FrameGetChild(s_view, s_codes[i]); }
    static uint32_t Place(uint32_t i) { return FrameGetChild(s_view, FIRST_CODE + i); }
    static uint32_t NewPlace(uint32_t i) {
        UiCtlPlaceCreate create = {s_codes[i], s_prefs[i]};
        uint32_t place = FrameCreate(s_view, 0, FIRST_CODE + i, UiCtlPlaceProc, &create, nullptr);
        SkinTick();
        return place;
    }
    static FrameRect Rect(uint32_t frame) {
        FramePoint at;
        FrameSize  size;
        FrameGetPlacement(frame, &at, &size, nullptr, nullptr);
        return {at.x, at.y, at.x + size.width, at.y + size.height};
    }
    static void Dispatch(uint32_t frame, uint32_t msgId, void* param) {
        FrameMsgDispatch(FrameLookup(frame), msgId, param, nullptr);
    }
    static void Tick(uint32_t frame) {
        FrameTimeMsg tick = {0.016f, 0.016f};
        Dispatch(frame, FRAME_MSG_TIME, &tick);
        SkinTick();
    }
};

// The colour of every outline in the frame's layer 0 (the first coloured
// pixel of each model's pattern texture).
std::vector<uint32_t> OutlineColors(uint32_t frameId) {
    std::vector<uint32_t> colors;
    const auto& layers = FrameLookup(frameId)->content.m_layers;
    if (layers.Count() == 0)
        return colors;
    for (HGrModel model : layers[0]) {
        GrTestObject* object = GrTestObjectOf(model);
        uint32_t      color  = 0;
        if (object->material && !object->material->textures.empty()) {
            const std::vector<uint8_t>& bits = object->material->textures[0]->bits;
            for (size_t k = 0; k + 4 <= bits.size() && !color; k += 4)
                memcpy(&color, &bits[k], 4);
        }
        colors.push_back(color);
    }
    return colors;
}

// Left, bottom, right, top.
std::vector<float> Edges(const FrameRect& r) { return {r.left, r.bottom, r.right, r.top}; }

}  // namespace

TEST_F(DlgCustomizeTest, PlacementLiesOverItsWindowAndHitsHandlesBeforeTheBody) {
    uint32_t place = NewPlace(0);
    EXPECT_EQ(Edges({100, 100, 300, 200}), Edges(Rect(place)));
    struct Case {
        float    x, y;
        uint32_t part;  // 99: left unchanged
    } cases[] = {
        {0, 100, 4},    // the top-left corner itself (y grows upward)
        {200, 100, 5},  {200, 0, 6}, {0, 0, 7}, {100, 100, 8}, {200, 50, 9}, {100, 0, 10}, {0, 50, 11},
        {-3, 50, 11},   // outside the frame but inside the left handle's box
        {100, 103, 8},  // above the top edge, in the top handle's box
        {100, 50, 12},  {4, 50, 12},  // the body
        {-5, 50, 99},   {100, 120, 99}, {250, 50, 99},
    };
    for (const Case& c : cases) {
        uint32_t    part = 99;
        FrameHitMsg hit  = {c.x, c.y, 200, 100, &part};
        Dispatch(place, FRAME_MSG_HIT_FRAME, &hit);
        EXPECT_EQ(c.part, part) << c.x << "," << c.y;
    }
}

TEST_F(DlgCustomizeTest, OutlineIsGreyWithoutTheFocusAndYellowWithHandlesWithIt) {
    uint32_t place = NewPlace(0);
    EXPECT_EQ(std::vector<uint32_t>{UICTLPLACE_COLOR_IDLE}, OutlineColors(place));
    FrameNcElementMsg press = {0, 0, FRAME_NC_TITLE, FRAME_NC_TITLE};
    Dispatch(place, FRAME_MSG_NC_ELEMENT, &press);
    SkinTick();
    EXPECT_EQ(std::vector<uint32_t>(9, UICTLPLACE_COLOR_FOCUS), OutlineColors(place)) << "the outline and 8 handles";

    // Larger than its window by more than 8 units: its own outline too.
    FrameSetRect(Window(0), {100, 100}, {200, 60});
    SkinTick();
    FrameClearContent(place);
    SkinTick();
    EXPECT_EQ(std::vector<uint32_t>(10, UICTLPLACE_COLOR_FOCUS), OutlineColors(place));
}

TEST_F(DlgCustomizeTest, DraggingAHandleStopsAtTheMinimumSizeKeepingTheOppositeEdge) {
    struct Case {
        uint32_t  part;
        FrameRect offered;   // x, y, width, height of the placement frame
        FrameRect expected;  // the window's rectangle afterwards
    } cases[] = {
        // The left handle narrower than the minimum: the right edge stays at 300.
        {FRAME_NC_LEFT, {250, 100, 50, 100}, {180, 100, 300, 200}},
        // The bottom handle lower than the minimum: the top edge stays at 200.
        {FRAME_NC_BOTTOM, {100, 160, 200, 40}, {100, 120, 300, 200}},
        // The top handle: the bottom edge stays.
        {FRAME_NC_TOP, {100, 100, 200, 30}, {100, 100, 300, 180}},
        // The body moves it whole.
        {FRAME_NC_TITLE, {140, 120, 200, 100}, {140, 120, 340, 220}},
    };
    for (const Case& c : cases) {
        FrameSetRect(Window(0), {100, 100}, {200, 100});
        SkinTick();
        uint32_t          place = NewPlace(0);
        FrameNcElementMsg press = {0, 0, c.part, c.part};
        Dispatch(place, FRAME_MSG_NC_ELEMENT, &press);
        EXPECT_EQ(place, FrameGetKeyFocus()) << "a pressed part takes the focus";
        FrameRectChangedMsg moved = {c.offered.left, c.offered.bottom, c.offered.right, c.offered.top, 800, 600};
        Dispatch(place, FRAME_MSG_RECT_CHANGED, &moved);
        SkinTick();
        EXPECT_EQ(Edges(c.expected), Edges(Rect(Window(0)))) << c.part;
        FrameDestroy(place);
    }
}

TEST_F(DlgCustomizeTest, ArrowKeysMoveOnePixelAndTheStoredPlacementReproducesIt) {
    uint32_t place = NewPlace(1);
    float    step  = FrameGetScale();
    struct Case {
        uint32_t key;
        float    dx, dy;
    } cases[] = {{0x1e, 1, 0}, {0x1f, 0, 1}, {0x1d, -1, 0}, {0x1c, 0, -1}, {0x1c, 0, -1}};
    for (const Case& c : cases) {
        FrameRect   before = Rect(Window(1));
        FrameKeyMsg key    = {c.key, 0, 0};
        Dispatch(place, FRAME_MSG_KEY_DOWN, &key);
        SkinTick();
        FrameRect after = Rect(Window(1));
        EXPECT_FLOAT_EQ(before.left + c.dx * step, after.left) << c.key;
        EXPECT_FLOAT_EQ(before.bottom + c.dy * step, after.bottom) << c.key;
        EXPECT_EQ(Edges(after), Edges(Rect(place)));

        // The preference, applied to a fresh frame, puts it where the window is.
        PrefWindow stored;
        PrefGetWindow(s_prefs[1], &stored);
        PrefPlacement placement;
        PrefWindowToPlacement(&stored, &placement);
        uint32_t      probe    = FrameCreate(s_view, 0, 99, WindowProc, nullptr, nullptr);
        FramePosition position = {placement.flags, placement.p1, placement.p2, placement.p3, placement.p4};
        FrameSetPosition(probe, &position);
        SkinTick();
        EXPECT_EQ(Edges(after), Edges(Rect(probe)));
        FrameDestroy(probe);
    }
}

TEST_F(DlgCustomizeTest, AChangeMadeElsewhereRepositionsOnTheNextTickAndTheBodyResetKeepsTheShownState) {
    PrefWindow opening;
    PrefGetWindow(s_prefs[0], &opening);
    uint32_t place = NewPlace(0);

    // The game view moves the window for a preference changed elsewhere.
    FrameSetRect(Window(0), {400, 300}, {200, 100});
    PrefWindow moved = opening;
    moved.c1 += 300;
    PrefSetWindow(s_prefs[0], moved);
    SkinTick();
    EXPECT_EQ(Edges({100, 100, 300, 200}), Edges(Rect(place))) << "not before the tick";
    Tick(place);
    EXPECT_EQ(Edges({400, 300, 600, 400}), Edges(Rect(place)));

    // A double click on the body restores the opening placement, not the shown bit.
    PrefSetWindowVisible(s_prefs[0], !(opening.flags & PREF_WINDOW_SHOWN));
    FrameNcElementMsg press = {1, 0, FRAME_NC_TITLE, FRAME_NC_TITLE};
    Dispatch(place, FRAME_MSG_NC_ELEMENT, &press);
    PrefWindow now;
    PrefGetWindow(s_prefs[0], &now);
    EXPECT_FLOAT_EQ(opening.c1, now.c1);
    EXPECT_EQ((opening.flags & ~PREF_WINDOW_SHOWN) | (~opening.flags & PREF_WINDOW_SHOWN), now.flags);
}

TEST_F(DlgCustomizeTest, PageButtonsCheckBoxesAndPlacementFrames) {
    PrefSetWindowVisible(s_prefs[0], 1);
    PrefSetWindowVisible(s_prefs[1], 0);
    uint32_t page = FrameCreate(0, 0, 3, DlgCustomizeProc, nullptr, nullptr);
    FrameSetRect(page, {0, 0}, {600, 400});
    SkinTick();
    auto child   = [&](uint32_t code) { return FrameGetChild(page, code); };
    auto enabled = [&](uint32_t code) { return FrameIsEnabled(child(code)) != 0; };
    uint32_t list = 0;
    FrameSendMsg(child(DLGCUSTOMIZE_LIST), CTL_VIEW_MSG_GET_PAGE, nullptr, &list);
    ASSERT_TRUE(list);

    // A placement frame per window (hidden until the page is shown), a check
    // box per listed window.
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(Place(i)) << i;
        EXPECT_FALSE(FrameIsShown(Place(i)));
    }
    FrameBroadcastMsg(UI_MSG_OPTIONS_CUSTOMIZE, (void*)1, nullptr);
    EXPECT_TRUE(FrameIsShown(Place(2)));
    EXPECT_EQ(1u, CtlBtnGetChecked(FrameGetChild(list, s_prefs[0])));
    EXPECT_EQ(0u, CtlBtnGetChecked(FrameGetChild(list, s_prefs[1])));
    EXPECT_FALSE(FrameGetChild(list, s_prefs[2])) << "an unlisted window";

    // Check boxes write the shown bit; a change made elsewhere checks the box.
    CtlBtnClick(FrameGetChild(list, s_prefs[1]));
    EXPECT_TRUE(PrefGetWindowVisible(s_prefs[1]));
    PrefSetWindowVisible(s_prefs[0], 0);
    EXPECT_EQ(0u, CtlBtnGetChecked(FrameGetChild(list, s_prefs[0])));

    // Buttons: restore the opening placements, then the defaults.
    EXPECT_TRUE(enabled(DLGCUSTOMIZE_BTN_UNDO));
    CtlBtnClick(child(DLGCUSTOMIZE_BTN_UNDO));
    EXPECT_FALSE(enabled(DLGCUSTOMIZE_BTN_UNDO));
    EXPECT_TRUE(PrefGetWindowVisible(s_prefs[0]));
    EXPECT_FALSE(PrefGetWindowVisible(s_prefs[1]));
    EXPECT_TRUE(enabled(DLGCUSTOMIZE_BTN_DEFAULTS));
    CtlBtnClick(child(DLGCUSTOMIZE_BTN_DEFAULTS));
    EXPECT_FALSE(enabled(DLGCUSTOMIZE_BTN_DEFAULTS));
    for (uint32_t pref : s_prefs)
        EXPECT_TRUE(PrefGetWindowDefault(pref)) << pref;
    EXPECT_TRUE(enabled(DLGCUSTOMIZE_BTN_UNDO)) << "the defaults differ from the opening placements";

    // Another window's preference changes nothing.
    CtlBtnClick(child(DLGCUSTOMIZE_BTN_UNDO));
    PrefSetWindowVisible(40, !PrefGetWindowVisible(40));
    EXPECT_FALSE(enabled(DLGCUSTOMIZE_BTN_UNDO));

    // Closing the page removes the placement frames.
    FrameDestroy(page);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(Place(i)) << i;
}

// Any size the options window can be given lays the page out within it: the
// column takes the whole of a page narrower than itself and the list none.
TEST_F(DlgCustomizeTest, ThePageLaysOutWithinAnySizeEvenNarrowerThanItsColumn) {
    uint32_t page = FrameCreate(0, 0, 3, DlgCustomizeProc, nullptr, nullptr);
    for (FrameSize size : {FrameSize{600, 400}, FrameSize{215, 400}, FrameSize{150, 400}, FrameSize{0, 0}}) {
        FrameSetRect(page, {0, 0}, size);
        SkinTick();
        FrameRect list = Rect(FrameGetChild(page, DLGCUSTOMIZE_LIST));
        EXPECT_GE(list.left, 0) << size.width;
        EXPECT_GE(list.right, list.left) << size.width;
        if (size.width >= 400) {
            EXPECT_LT(list.right, size.width - 210) << "the list stands left of the column";
        }
        for (uint32_t code : {2u, 3u}) {
            FrameRect text = Rect(FrameGetChild(page, code));
            EXPECT_GE(text.left, 0) << size.width << " text " << code;
            EXPECT_LE(text.right, size.width) << size.width << " text " << code;
        }
    }
    FrameDestroy(page);
}
