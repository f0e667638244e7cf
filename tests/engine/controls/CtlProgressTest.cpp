// The progress bar: automatic texts, runs by time ticks and the drawn bar.
#include "engine/controls/CtlProgress.h"
#include "../frame/FrameInputSupport.h"
#include "CtlNotes.h"

#include <algorithm>

namespace {

// Exercises the progress bar from its number formatting up to what it draws. Value tests drive
// bars with broadcast time messages and read back positions and the notes their parent recorded.
// Drawing tests run layout and content updates, then inspect the models on the frame's content
// layers. The last test puts a skin procedure over the bar to catch rebuild requests.
typedef std::vector<std::string> Notes;

// Does not derive from CtlNotesTest, so nothing here switches decoding to run inside the call; the
// label test pumps decodes itself.
class CtlProgressTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        parent = NotesParent();
    }
    uint32_t Bar(uint32_t styles = 0) { return FrameCreate(parent, styles, 0, CtlProgressProc, nullptr, nullptr); }
    void Ticks(int n, float seconds) {
        for (int i = 0; i < n; ++i) {
            FrameTimeMsg msg = {seconds, seconds};
            FrameMsgBroadcast(FRAME_MSG_TIME, &msg, nullptr);
        }
    }
    uint32_t parent = 0;
};

TEST(CtlProgress, AutomaticTexts) {
    struct Case {
        uint32_t       styles, current, max;
        const wchar_t* text;
    } cases[] = {
        {CTL_PROGRESS_STYLE_PERCENT, 0, 0, L"0%"},
        {CTL_PROGRESS_STYLE_PERCENT, 7, 0, L"0%"},
        {CTL_PROGRESS_STYLE_PERCENT, 50, 200, L"25%"},
        {CTL_PROGRESS_STYLE_PERCENT, 50000000, 100000000, L"50%"},  // past 32 bits when multiplied
        {CTL_PROGRESS_STYLE_PERCENT, 4294967295u, 4294967295u, L"100%"},
        {CTL_PROGRESS_STYLE_COUNT, 2, 5, L"2 / 5"},
        {0, 2, 5, L""},
    };
    for (const Case& c : cases) {
        wchar_t text[64];
        CtlProgressFormat(c.styles, c.current, c.max, text, 64);
        EXPECT_EQ(std::wstring(c.text), text) << c.current << "/" << c.max;
    }
}

// 50 * 100000000 is 5000000000, more than 32 bits hold, so a product kept in 32 bits would wrap
// and give a wrong position.
TEST_F(CtlProgressTest, PercentOfLargeMaxima) {
    uint32_t bar = Bar();
    EXPECT_EQ(100u, CtlProgressGetMax(bar));
    CtlProgressSetMax(bar, 100000000);
    CtlProgressSetPercent(bar, 50);
    EXPECT_EQ(50000000u, CtlProgressGetCurrent(bar));
    CtlProgressSetMax(bar, 4000000000u);
    CtlProgressSetPercent(bar, 75);
    EXPECT_EQ(3000000000u, CtlProgressGetCurrent(bar));
}

// Speed is in units per second: 2 at ticks of 0.25 s moves half a unit a tick, so the fraction
// must carry over for the value to change every second tick. The extra ticks after the end check
// that the notification comes only once.
TEST_F(CtlProgressTest, RunsByTicks) {
    struct Case {
        uint32_t          start, max;
        float             speed, tick;
        std::vector<uint32_t> values;  // after each tick
        Notes             notes;
    } cases[] = {
        {0, 3, 2, 0.25f, {0, 1, 1, 2, 2, 3, 3}, {"6:0"}},     // one step every second tick, then done
        {2, 10, -2, 0.25f, {2, 1, 1, 0, 0}, {"6:0"}},         // down to 0
        {0, 10, -2, 0.25f, {0, 0, 0}, {"6:0"}},               // from 0: notified at its first step
        {0, 10, 1e12f, 1, {10, 10}, {"6:0"}},                 // a huge step stops at the end
        {12, 10, 1, 0.25f, {12, 12}, {"6:0"}},                // found past its end
        {5, 10, 0, 1, {5, 5}, {}},                            // still
    };
    for (const Case& c : cases) {
        uint32_t bar = Bar();
        CtlProgressSetMax(bar, c.max);
        CtlProgressSetCurrent(bar, c.start);
        CtlProgressSetSpeed(bar, c.speed);
        // Drops anything noted during setup, so the comparison below covers the ticks alone.
        NotesTake();
        std::vector<uint32_t> values;
        for (size_t i = 0; i < c.values.size(); ++i) {
            Ticks(1, c.tick);
            values.push_back(CtlProgressGetCurrent(bar));
        }
        EXPECT_EQ(c.values, values) << c.start << " " << c.speed;
        EXPECT_EQ(c.notes, NotesTake()) << c.start << " " << c.speed;
        // Ticks are broadcast and notes don't name their bar, so one left alive could add its
        // notes to the next case.
        FrameDestroy(bar);
    }
}

// The largest x (or y) of the quads on a layer, and the texts drawn there.
float Extent(uint32_t frameId, uint32_t layer, uint32_t k) {
    // Starting from 0 makes a missing layer and a layer without quads both read as nothing drawn.
    float most = 0;
    const auto& layers = FrameLookup(frameId)->content.m_layers;
    if (layer >= layers.Count())
        return 0;
    for (HGrModel m : layers[layer]) {
        if (GrTestObjectOf(m)->geoset) {
            std::vector<float> column = GrTestColumn(m, k);
            most = std::max(most, *std::max_element(column.begin(), column.end()));
        }
    }
    return most;
}
std::wstring Texts(uint32_t frameId) {
    std::wstring text;
    const auto& layers = FrameLookup(frameId)->content.m_layers;
    // A frame may have fewer than seven layers, which counts as no text.
    if (layers.Count() <= 6)
        return text;
    for (HGrModel m : layers[6])
        text += GrTestObjectOf(m)->text;
    return text;
}
void Tick() {
    // Layout runs first, so the content is drawn for the rectangles just set.
    FrameRectLayoutPass();
    FrameContentUpdate(0);
}

// With 40 of 100, a 200 wide bar fills to x = 80 and a 200 high one to y = 80. The tall bar is too
// narrow for its text and the low one, 5 high, too flat. A maximum of 0 draws no fill.
TEST_F(CtlProgressTest, DrawsTheFilledPartAndTheTextOnlyWhereItFits) {
    uint32_t wide = Bar(CTL_PROGRESS_STYLE_PERCENT), tall = Bar(CTL_PROGRESS_STYLE_PERCENT);
    uint32_t low = Bar(CTL_PROGRESS_STYLE_COUNT), empty = Bar();
    FrameSetRect(wide, {0, 0}, {200, 20});
    FrameSetRect(tall, {300, 0}, {20, 200});
    FrameSetRect(low, {0, 100}, {200, 5});
    FrameSetRect(empty, {0, 200}, {200, 20});
    for (uint32_t bar : {wide, tall, low})
        CtlProgressSetCurrent(bar, 40);
    CtlProgressSetMax(empty, 0);
    Tick();
    EXPECT_FLOAT_EQ(80, Extent(wide, 4, 0));
    EXPECT_EQ(L"40%", Texts(wide));
    EXPECT_FLOAT_EQ(80, Extent(tall, 4, 1));
    EXPECT_EQ(L"", Texts(tall));
    EXPECT_EQ(L"", Texts(low));
    EXPECT_FLOAT_EQ(0, Extent(empty, 4, 0));
    CtlProgressSetCurrent(wide, 100);
    Tick();
    EXPECT_EQ(L"100%", Texts(wide));
}

// A skin of the bar notes the rebuild requests it gets.
std::vector<uint32_t> s_rebuilds;
// Names CtlProgressProc as its base and passes rebuild requests on after noting them. The
// request's param is the rebuild value itself, not a pointer to one.
uint32_t SkinProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_GET_BASE) {
        *((FrameGetBaseMsg*)param)->baseProc = CtlProgressProc;
        return 1;
    }
    if (hdr->msgId == CTL_PROGRESS_MSG_REBUILD)
        s_rebuilds.push_back((uint32_t)(uintptr_t)param);
    return FrameDefProc(hdr, param, result);
}

// A coded label decoded later, or a label taken away, reaches a skin as a
// text rebuild: a skin that draws the label in a layer of its own redraws it.
TEST_F(CtlProgressTest, ALabelDecodedLaterAsksTheSkinToRedrawTheText) {
    uint32_t bar = FrameCreate(parent, 0, 0, SkinProc, nullptr, nullptr);
    const wchar_t coded[] = {0x0105, 0};
    // Forgets requests made while the bar was being created.
    s_rebuilds.clear();
    CtlProgressSetCodedText(bar, coded);
    DecodePump();
    EXPECT_EQ(std::vector<uint32_t>{CTL_PROGRESS_REBUILD_TEXT}, s_rebuilds) << "decoded";
    s_rebuilds.clear();
    // No pump follows, so the request must arrive within this call.
    CtlProgressSetCodedText(bar, nullptr);
    EXPECT_EQ(std::vector<uint32_t>{CTL_PROGRESS_REBUILD_TEXT}, s_rebuilds) << "taken away";
    FrameDestroy(bar);
}

}  // namespace
