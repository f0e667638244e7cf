// Cursors (the default arrow, hardware and software cursors, frame cursors,
// the drag frame) and tooltips.
#include "FrameInputSupport.h"

#include "engine/frame/FrImgList.h"

namespace {

class FrameCursorTest : public FrameTest {
protected:
    void TearDown() override {
        FrameTest::TearDown();
        g_grTestAdapterCaps = GR_ADAPTER_CAP_HW_CURSOR;
    }
    // The root made again on an adapter with these capabilities.
    void Restart(uint32_t caps) {
        // The capabilities must be set before the root is made, since the new root is to find
        // them; the old root goes before its ids are released.
        FrameRootDestroy();
        FrameReleaseIds();
        g_grTestAdapterCaps = caps;
        FrameRootCreate();
        GrTakeLog();
    }
};

// The cursor texture given to the device by the last render, if any.
const GrTestObject* LastCursor(uint32_t* hotX = nullptr, uint32_t* hotY = nullptr) {
    if (g_grTestCursorCalls.empty())
        return nullptr;
    const GrTestCursorCall& call = g_grTestCursorCalls.back();
    if (hotX)
        *hotX = call.x;
    if (hotY)
        *hotY = call.y;
    return GrTestFindObject(call.serial);
}

// Pixels of a 32 x 32 DXT1 texture: 'B' black, 'W' white, '.' transparent.
std::vector<std::string> Decode(const GrTestObject* texture) {
    std::vector<std::string> rows(32, std::string(32, '?'));
    for (uint32_t block = 0; block < 64; ++block) {
        // 32 x 32 pixels are 8 x 8 blocks of 8 bytes: two 16-bit colours, low byte first, then 16
        // two-bit indexes starting at the lowest bits.
        const uint8_t* b  = texture->bits.data() + block * 8;
        uint16_t       c0 = (uint16_t)(b[0] | b[1] << 8), c1 = (uint16_t)(b[2] | b[3] << 8);
        uint32_t       indices = b[4] | b[5] << 8 | b[6] << 16 | (uint32_t)b[7] << 24;
        for (uint32_t p = 0; p < 16; ++p) {
            uint32_t i      = (indices >> (2 * p)) & 3;
            uint16_t colour = i == 0 ? c0 : c1;
            // Index 3 is transparent in DXT1 blocks with c0 <= c1, the form read here; blended or
            // other colours become '?', which the arrow test rejects.
            char     pixel  = i == 3 ? '.' : i == 2 ? '?' : colour == 0 ? 'B' : colour == 0xFFFF ? 'W' : '?';
            // Block 9, pixel 5 lands in row 1 * 4 + 1 = 5 and column 1 * 4 + 1 = 5.
            rows[(block / 8) * 4 + p / 4][(block % 8) * 4 + p % 4] = pixel;
        }
    }
    return rows;
}

void Render() {
    FrameCursorUpdate(0);
    FrameCursorRender(0);
}

void MouseAt(float x, float y) {
    // The event carries fractions of the 1024 x 768 root, so (512, 384) is sent as (0.5, 0.5).
    EventMousePayload evt = {0, 0, x / 1024, y / 768, 0, 0};
    FrameCursorSetPosition(evt);
}

}  // namespace

TEST_F(FrameCursorTest, TheDefaultArrowIsAWhiteArrowWithABlackOutline) {
    Render();
    uint32_t            hotX = 9, hotY = 9;
    const GrTestObject* arrow = LastCursor(&hotX, &hotY);
    ASSERT_TRUE(arrow) << "the hardware cursor gets the arrow at the first render";
    EXPECT_EQ(GR_PIXEL_DXT1, arrow->format);
    EXPECT_EQ(68u, arrow->flags);
    EXPECT_EQ(0u, hotX);
    EXPECT_EQ(0u, hotY);
    std::vector<std::string> rows = Decode(arrow);
    EXPECT_EQ('B', rows[0][0]) << "the tip at the top-left pixel";
    uint32_t height = 0;
    for (uint32_t y = 0; y < 32; ++y) {
        size_t first = rows[y].find_first_not_of('.'), last = rows[y].find_last_not_of('.');
        EXPECT_EQ(std::string::npos, rows[y].find('?')) << y;
        if (first == std::string::npos)
            continue;
        height = y + 1;
        EXPECT_EQ('B', rows[y][first]) << "outline at row " << y;
        EXPECT_EQ('B', rows[y][last]) << "outline at row " << y;
    }
    EXPECT_EQ(21u, height);
    EXPECT_EQ("BWWWWWB", rows[6].substr(0, 7)) << "white inside";
    g_grTestCursorCalls.clear();
    Render();
    EXPECT_TRUE(g_grTestCursorCalls.empty()) << "given once until it changes";
}

TEST_F(FrameCursorTest, HiddenCursorsNestAndComeBackDirty) {
    Render();
    g_grTestCursorCalls.clear();
    FrameShowCursor(0);
    FrameShowCursor(0);
    ASSERT_EQ(1u, g_grTestCursorCalls.size()) << "the first hide hides the device cursor at once";
    EXPECT_EQ(0u, g_grTestCursorCalls[0].serial);
    FrameShowCursor(1);
    Render();
    EXPECT_EQ(1u, g_grTestCursorCalls.size()) << "two hides need two shows";
    FrameShowCursor(1);
    Render();
    ASSERT_EQ(2u, g_grTestCursorCalls.size());
    // The art has not changed, yet it is sent again, because the device lost it with the hide.
    EXPECT_NE(0u, g_grTestCursorCalls[1].serial);
}

TEST_F(FrameCursorTest, FrameCursorsFollowTheMouseFocusAndSystemCursorsTheWindowEdges) {
    uint32_t frame = TestCreate(0, "f");
    FrameSetSysCursor(2, L"resize.tga", 15, 16);
    Render();
    uint32_t arrow = LastCursor()->serial;

    FrameCursorSetNcCursor(2);
    Render();
    uint32_t x, y;
    EXPECT_EQ(L"resize.tga", LastCursor(&x, &y)->file) << "over a window edge: the cursor asked for";
    EXPECT_EQ(15u, x);
    EXPECT_EQ(16u, y);

    // System cursor 2 is still the chosen one, but a frame under the mouse takes precedence, even
    // with no cursor of its own.
    FrameCursorFollowFocus(FrameFromId(frame));
    Render();
    EXPECT_EQ(arrow, LastCursor()->serial) << "a focus without its own cursor shows the arrow";

    FrameSetCursor(frame, 2);
    Render();
    EXPECT_EQ(L"resize.tga", LastCursor()->file) << "the focus's new cursor shows at once";
    EXPECT_NE(arrow, LastCursor()->serial);

    // Slot 0 gets its art before the clear, so the frame must look the slot up at that point and
    // not fall back to the arrow.
    FrameSetSysCursor(0, L"hand.tga", 3, 4);
    FrameClearCursor(frame);
    Render();
    EXPECT_EQ(L"hand.tga", LastCursor(&x, &y)->file) << "cleared: system cursor 0, as set now";
    EXPECT_EQ(3u, x);

    // Slot 2 was chosen at the window edge and is remembered through the focus changes.
    FrameCursorFollowFocus(nullptr);
    Render();
    EXPECT_EQ(L"resize.tga", LastCursor()->file) << "no focus: the system cursor chosen last";
}

TEST_F(FrameCursorTest, CursorArtFromFilesAndTextures) {
    uint32_t frame = TestCreate(0, "f");
    FrameSetCursorImage(frame, L"b.tga", 5, 6);
    Render();
    uint32_t x, y;
    EXPECT_EQ(L"b.tga", LastCursor(&x, &y)->file) << "an image shows at once";
    EXPECT_EQ(5u, x);
    EXPECT_EQ(6u, y);

    FrameSetCursorFile(frame, L"c.tga");
    Render();
    EXPECT_EQ(L"c.tga", LastCursor(&x, &y)->file);
    EXPECT_EQ(5u, x) << "a file keeps the hot spot";

    g_grTestMissingFiles.push_back(L"gone.tga");
    g_grTestCursorCalls.clear();
    FrameSetCursorFile(frame, L"gone.tga");
    FrameSetSysCursor(1, L"gone.tga", 1, 1);
    Render();
    EXPECT_TRUE(g_grTestCursorCalls.empty()) << "art that cannot be loaded changes nothing";

    HGrTexture texture = GrTextureLoad(L"d.tga", 0);
    FrameSetCursorTexture(frame, texture);
    // The test drops its handle before the render, so the cursor must hold the texture itself.
    HandleClose(texture);
    Render();
    ASSERT_EQ(1u, g_grTestCursorCalls.size());
    EXPECT_EQ(L"d.tga", LastCursor(&x, &y)->file);
    EXPECT_EQ(5u, x);
    FrameDestroy(frame);
    Render();
    EXPECT_EQ(L"", LastCursor(&x, &y)->file) << "the owner gone: the arrow";
    EXPECT_EQ(0u, x);
}

TEST_F(FrameCursorTest, SoftwareCursorIsAQuadDrawnAtTheHotSpot) {
    Restart(0);
    MouseAt(512, 384);
    // The quad is placed by its bottom-left corner with y upwards: x = 512 - 0 - 0.5 = 511.5 and y
    // = 384 - 32 + 0 + 0.5 = 352.5.
    EXPECT_EQ((Lines{"Translate(2,511.5,352.5,0)", "CaptureOne(quad)"}), GrTakeLog({"Translate", "CaptureOne"}))
        << "the hot-spot pixel's centre under the mouse";
    Render();
    EXPECT_EQ((Lines{"Render(quad)"}), GrTakeLog({"Render"}));
    EXPECT_TRUE(g_grTestCursorCalls.empty()) << "no hardware cursor";

    FrameShowCursor(0);
    Render();
    EXPECT_EQ((Lines{}), GrTakeLog({"Render"}));
    FrameShowCursor(1);

    FrameSetSysCursor(0, L"hand.tga", 4, 8);
    EXPECT_EQ((Lines{"Translate(2,507.5,360.5,0)", "CaptureOne(quad)"}), GrTakeLog({"Translate", "CaptureOne"}));
    s_interfaceScale = 2;
    FrameCursorRecreateModel();
    Lines rebuilt = GrTakeLog({"Geoset", "Translate"});
    // Twice the size, with the hot spot at (4, 8): x = 512 - 2 * 4.5 = 503 and y = 384 - 2 * (32 -
    // 8.5) = 337.
    EXPECT_EQ((Lines{"Geoset(4,0,0,64,64)", "Translate(2,503,337,0)"}), rebuilt);
}

TEST_F(FrameCursorTest, TheDragFrameFollowsTheMouseAndIsNeverHit) {
    MouseAt(500, 400);
    uint32_t drag = FrameDragFrameCreate(0, TestProc(TC_A), "drag", {40, 20}, {10, 5});
    EXPECT_EQ(drag, FrameGetChild(0, FRAME_CODE_DRAG));
    EXPECT_TRUE(FrameIsDragFrame(FrameFromId(drag)));
    FrameRectLayoutPass();
    FrameRect r = FrameGetRect(drag);
    // The offset is taken off the mouse position: left 500 - 10, bottom 400 - 5, then 40 wide and
    // 20 high.
    EXPECT_EQ((std::vector<float>{490, 395, 530, 415}), (std::vector<float>{r.left, r.bottom, r.right, r.top}));
    MouseAt(100, 100);
    FrameRectLayoutPass();
    r = FrameGetRect(drag);
    EXPECT_EQ((std::vector<float>{90, 95, 130, 115}), (std::vector<float>{r.left, r.bottom, r.right, r.top}));

    // (110, 105) lies inside the drag frame's rectangle, so an ordinary frame there could take the
    // focus.
    InputMouse(EVENT_MOUSE_MOVE, 0, 110, 105, 0);
    EXPECT_NE(drag, FrameGetMouseFocus()) << "the drag frame takes no mouse";

    FrameDragFrameClose();
    EXPECT_FALSE(FrameIsValid(drag));
    uint32_t again = FrameDragFrameCreate(0, TestProc(TC_A), "drag2", {1, 1}, {0, 0});
    EXPECT_TRUE(FrameIsValid(again)) << "a new drag frame after the close";
}

// --- Tooltips ------------------------------------------------------------------------------

namespace {

// An owner at {100, 100}-{200, 150} and tips measuring 50 x 20.
uint32_t TipOwner() {
    uint32_t owner = TestCreate(0, "owner");
    InputPlace(owner, 100, 100, 100, 50);
    for (const char* name : {"tip", "tip2"})
        TestOn(name, FRAME_MSG_MEASURE, [](const FrameMsgHdr*, void* param, void*) {
            *((FrameMeasureMsg*)param)->wanted = {50, 20};
            return 0u;
        });
    return owner;
}

std::vector<float> TipRect() {
    uint32_t tip = FrameGetChild(0, FRAME_CODE_TOOLTIP);
    // An empty list makes a missing tip fail the comparison instead of reading a rectangle of
    // frame 0.
    if (!tip)
        return {};
    FrameRectLayoutPass();
    FrameRect r = FrameGetRect(tip);
    return {r.left, r.bottom, r.right, r.top};
}

}  // namespace

TEST_F(FrameCursorTest, TipsArePlacedByAnchorAndPlacementFlags) {
    uint32_t owner = TipOwner();
    FrameSetTooltip(owner, 0, TestProc(TC_B), "tip", 0);
    EXPECT_EQ(1u, FrameHasTooltip(owner));
    // The anchor picks a point on the owner and the placement picks the tip's own point to put
    // there: 1 is bottom, 2 left, 4 right, 8 top, and an axis without a bit is centred. In the
    // last case anchor 4 is (200, 125), the offset moves it to (205, 120), and 2 | 8 puts the
    // tip's top-left corner there, so the tip spans 205 to 255 and 100 to 120.
    struct Case {
        uint32_t           anchor, placement;
        FramePoint         offset;
        std::vector<float> rect;
    } cases[] = {
        {12, 3, {0, 0}, {200, 150, 250, 170}},   // defaults: above and to the right
        {2 | 1, 4 | 8, {0, 0}, {50, 80, 100, 100}},  // top-right corner on the bottom-left
        {0, 0, {0, 0}, {125, 115, 175, 135}},    // centre on centre
        {4, 2 | 8, {5, -5}, {205, 100, 255, 120}},  // right edge middle, tip left top, offset
    };
    bool first = true;
    for (const Case& c : cases) {
        // The first case runs on the defaults, so no style is set; the later ones restyle a tip
        // that is already showing, which must move it.
        if (first) {
            FrameTooltipSetActive(FrameFromId(owner));
            first = false;
        } else {
            FrameSetTooltipStyle(owner, c.anchor, c.placement, c.offset);
        }
        EXPECT_EQ(c.rect, TipRect()) << c.anchor << "/" << c.placement;
    }
    uint32_t tip = FrameGetChild(0, FRAME_CODE_TOOLTIP);
    EXPECT_TRUE(FrameIsTipWindow(FrameFromId(tip)));
    FrameTooltipSetActive(FrameFromId(tip));
    EXPECT_EQ(tip, FrameGetChild(0, FRAME_CODE_TOOLTIP)) << "the mouse over the tip keeps it";
    FrameTooltipSetActive(nullptr);
    EXPECT_EQ(0u, FrameGetChild(0, FRAME_CODE_TOOLTIP));
}

TEST_F(FrameCursorTest, ChangingOrClearingAShowingTipRebuildsOrRemovesIt) {
    uint32_t owner = TipOwner();
    FrameSetTooltipStyle(owner, 2 | 1, 4 | 8, {0, 0});
    FrameSetTooltip(owner, 0, TestProc(TC_B), "tip", 0);
    FrameTooltipSetActive(FrameFromId(owner));
    uint32_t first = FrameGetChild(0, FRAME_CODE_TOOLTIP);
    TestTakeLog();

    char copied[] = "tip2";
    // A size is passed, so the parameter must outlive the caller's buffer, which is spoilt on the
    // next line.
    FrameSetTooltip(owner, 0, TestProc(TC_B), copied, sizeof(copied));
    copied[0] = 'x';
    uint32_t second = FrameGetChild(0, FRAME_CODE_TOOLTIP);
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_EQ((Lines{"B:9@tip2"}), TestTakeLog({FRAME_MSG_CREATE})) << "built again with the new parameter";
    EXPECT_EQ((std::vector<float>{50, 80, 100, 100}), TipRect()) << "the placement flags stay";

    FrameClearTooltip(owner);
    EXPECT_FALSE(FrameIsValid(second));
    EXPECT_EQ(0u, FrameHasTooltip(owner));
    FrameSetTooltip(owner, 0, TestProc(TC_B), "tip", 0);
    EXPECT_TRUE(FrameGetChild(0, FRAME_CODE_TOOLTIP)) << "still the active part";
    FrameDestroy(owner);
    EXPECT_EQ(0u, FrameGetChild(0, FRAME_CODE_TOOLTIP)) << "the owner's tip goes with it";
}
