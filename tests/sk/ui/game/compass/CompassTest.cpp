// The compass's rules on their own: the frame's aspect and the flag ring's
// buttons, the turn between world and frame points, the command flags'
// state machine on a recording host, the ground's strips and chunk cache on
// fake images, the lines' knots and pings on a clock the tests advance, and
// the face's layers on the recording graphics stand-in.
#include "../../../../engine/frame/FrameTestSupport.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "sk/ui/game/compass/CompassAiControl.h"
#include "sk/ui/game/compass/CompassCanvas.h"
#include "sk/ui/game/compass/CompassGeom.h"
#include "sk/ui/game/compass/CompassMap.h"
#include "sk/ui/game/compass/CompassMarker.h"
#include "sk/ui/game/compass/CompassModel.h"
#include "sk/ui/game/compass/CompassQuestEffect.h"
#include "sk/char/CharCliTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> s_log;
void RecordLog(uint32_t, const wchar_t* text) { s_log.push_back(text); }
bool Logged(const wchar_t* part) {
    for (const std::wstring& line : s_log)
        if (line.find(part) != std::wstring::npos)
            return true;
    return false;
}

}  // namespace

// --- Geometry -------------------------------------------------------------------------

TEST(CompassGeom, AFrameIsMeasuredToAHeightOfOnePointOneWidths) {
    const struct {
        float w, h, wantW, wantH;
    } cases[] = {{100, 200, 100, 110}, {200, 110, 100, 110}, {100, 110, 100, 110}};
    for (const auto& c : cases) {
        float w, h;
        CompassMeasure(c.w, c.h, &w, &h);
        EXPECT_FLOAT_EQ(c.wantW, w) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ(c.wantH, h) << c.w << " x " << c.h;
    }
    float             a;
    const CompassRect r = CompassCircleRect(100, 110, &a);
    EXPECT_FLOAT_EQ(100, a);
    EXPECT_FLOAT_EQ(10, r.y0);
    EXPECT_FLOAT_EQ(110, r.y1);
}

// A point of the ring square (side 256) at squared radius r2 whose x / r is c,
// below the middle unless above.
static uint32_t RingAt(float r2, float c, bool anyPlaced, bool above, bool* onRing) {
    const float r = std::sqrt(r2), e = c * r, f = std::sqrt(r2 - e * e) * (above ? 1 : -1);
    return CompassRingButton((e + 0.5f) * 256, (f + 0.5f) * 256, 256, anyPlaced, onRing);
}

TEST(CompassGeom, TheRingsButtonsLieInTheirArcsBelowTheMiddle) {
    const struct {
        float    r2, c;
        bool     anyPlaced, above;
        uint32_t button;
        bool     onRing;
    } cases[] = {
        {0.18f, -0.4f, false, false, 0, true},
        {0.18f, -0.1f, false, false, 1, true},
        {0.18f, 0.2f, false, false, 2, true},
        {0.18f, 0.5f, false, false, 3, true},
        {0.18f, 0.75f, true, false, COMPASS_RING_CLEAR, true},
        {0.18f, 0.75f, false, false, COMPASS_RING_NONE, true},   // no flag placed: no clear button
        {0.18f, -0.7f, false, false, COMPASS_RING_NONE, true},   // left of the first button
        {0.18f, 0.0f, false, true, COMPASS_RING_NONE, false},    // the upper half
        {0.12f, 0.2f, false, false, COMPASS_RING_NONE, false},   // inside the ring
        {0.24f, 0.2f, false, false, COMPASS_RING_NONE, false},   // outside it
    };
    for (const auto& c : cases) {
        bool on = !c.onRing;
        EXPECT_EQ(c.button, RingAt(c.r2, c.c, c.anyPlaced, c.above, &on)) << c.r2 << " " << c.c;
        EXPECT_EQ(c.onRing, on) << c.r2 << " " << c.c;
    }
}

// An observer's compass glides after the point it follows, frame by frame
// on the test's clock, without a jump and without passing it; a player's
// compass and the first centre jump.
TEST(CompassGeom, AnObserversCentreGlidesAfterItsPointAndAPlayersJumps) {
    MathSmoothDamp2State spring = {};
    CompassVec           c = CompassFollowCentre(&spring, CompassVec{100, 200}, true, true, 0.016f);
    EXPECT_FLOAT_EQ(100, c.x) << "the first centre jumps";
    EXPECT_FLOAT_EQ(200, c.y);
    // The followed point moves 3000 units east at once.
    float last = c.x, biggest = 0;
    for (int frame = 0; frame < 60; ++frame) {   // one second at 60 frames
        c = CompassFollowCentre(&spring, CompassVec{3100, 200}, true, false, 1.0f / 60);
        EXPECT_GE(c.x, last) << "frame " << frame;
        EXPECT_LE(c.x, 3100.0f) << "frame " << frame;
        biggest = std::fmax(biggest, c.x - last);
        last = c.x;
    }
    EXPECT_LT(biggest, 300.0f) << "no frame moves a tenth of the way";
    EXPECT_GT(c.x, 1500.0f) << "most of the way after a second";
    EXPECT_NEAR(200.0f, c.y, 1e-3f);
    for (int frame = 0; frame < 300; ++frame)
        c = CompassFollowCentre(&spring, CompassVec{3100, 200}, true, false, 1.0f / 60);
    EXPECT_NEAR(3100.0f, c.x, 1.0f) << "there after six seconds";
    c = CompassFollowCentre(&spring, CompassVec{-500, 900}, false, false, 1.0f / 60);
    EXPECT_FLOAT_EQ(-500, c.x) << "a player's compass jumps";
    EXPECT_FLOAT_EQ(900, c.y);
    c = CompassFollowCentre(&spring, CompassVec{-500, 900}, true, false, 0);
    EXPECT_FLOAT_EQ(-500, c.x) << "and has no speed left to glide on";
}

TEST(CompassGeom, WorldPointsTurnWithTheViewAndFarOnesSitOnTheRim) {
    const CompassRect rect{0, 10, 100, 110};
    const CompassVec  centre{1000, 2000};
    // Ahead is up whatever the view: east of a compass facing east is up.
    const CompassVec east{1, 0}, north{0, 1};
    bool             inside = false;
    CompassVec       p = CompassWorldToFrame(rect, centre, east, CompassVec{3000, 2000}, COMPASS_RADIUS, &inside);
    EXPECT_TRUE(inside);
    EXPECT_NEAR(50.0f, p.x, 1e-3f);
    EXPECT_NEAR(60.0f + 2000 / COMPASS_SPAN * 100, p.y, 1e-3f);
    // Round trip.
    const CompassVec back = CompassFrameToWorld(rect, centre, east, p);
    EXPECT_NEAR(3000.0f, back.x, 0.1f);
    EXPECT_NEAR(2000.0f, back.y, 0.1f);
    // 9000 units away, north-east: on the rim in its direction.
    p = CompassWorldToFrame(rect, centre, north, CompassVec{1000 + 6364, 2000 + 6364}, COMPASS_RADIUS, &inside);
    EXPECT_FALSE(inside);
    const float dx = p.x - 50, dy = p.y - 60;
    EXPECT_NEAR(COMPASS_RADIUS * 100, std::sqrt(dx * dx + dy * dy), 1e-2f);
    EXPECT_NEAR(dx, dy, 1e-2f);
    EXPECT_TRUE(CompassIsInside(rect, CompassVec{50, 60}));
    EXPECT_FALSE(CompassIsInside(rect, CompassVec{50, 101}));
    // A fixed compass does not turn; a short camera vector keeps the last.
    EXPECT_FLOAT_EQ(1.0f, CompassViewDir(east, CompassVec{5, 0}, true).y);
    EXPECT_FLOAT_EQ(1.0f, CompassViewDir(east, CompassVec{0.01f, 0.01f}, false).x);
    EXPECT_FLOAT_EQ(-1.0f, CompassViewDir(east, CompassVec{-3, 0}, false).x);
}

// --- The command flags --------------------------------------------------------------------

namespace {

class FlagHost : public ICompassFlagHost {
public:
    bool                  ring = true;
    uint32_t              available = 2;   // flags 0 .. available - 1
    bool                  placed[COMPASS_FLAGS] = {};
    bool                  timerSet = false;
    std::vector<std::string> calls;

    bool RingExists() override { return ring; }
    bool IsFlagAvailable(uint32_t flag) override { return flag < available; }
    bool IsFlagPlaced(uint32_t flag) override { return flag < COMPASS_FLAGS && placed[flag]; }
    void SetKeyTimer(float seconds) override {
        timerSet = true;
        calls.push_back("timer " + std::to_string((int)std::lround(seconds * 1000)));
    }
    void KillKeyTimer() override { timerSet = false; }
    void CancelDrag() override { calls.push_back("cancel"); }
    void ClearFlags(uint32_t flag) override { calls.push_back("clear " + std::to_string(flag)); }
    void Redraw() override {}
    void PlaceDropped(uint32_t flag, CompassVec) override { calls.push_back("place " + std::to_string(flag)); }
    // The key timer runs out.
    void Fire(CCompassFlags& flags) {
        ASSERT_TRUE(timerSet);
        timerSet = false;
        flags.OnKeyTimer();
    }
};

}  // namespace

TEST(CompassFlags, AKeyPicksItsFlagUpAfterTheKeyTimeAndPutsItDownTheNextTime) {
    FlagHost      host;
    CCompassFlags flags(host);
    flags.OnKey(1);
    EXPECT_EQ(COMPASS_FLAG_NONE, flags.Selected());
    EXPECT_EQ(std::vector<std::string>{"timer 200"}, host.calls);
    host.Fire(flags);
    EXPECT_EQ(1u, flags.Selected());
    EXPECT_TRUE(flags.TakeStartDrag());
    EXPECT_FALSE(flags.TakeStartDrag()) << "the drag starts once";
    // The same key later: put down.
    flags.OnKey(1);
    host.Fire(flags);
    EXPECT_EQ(COMPASS_FLAG_NONE, flags.Selected());
    EXPECT_EQ("cancel", host.calls.back());
    EXPECT_FALSE(flags.TakeStartDrag());
}

TEST(CompassFlags, AKeyTwiceWithinTheKeyTimeRemovesAPlacedFlagAndOtherwiseNothing) {
    for (bool placed : {true, false}) {
        FlagHost      host;
        CCompassFlags flags(host);
        host.placed[0] = placed;
        flags.OnKey(0);
        flags.OnKey(0);
        EXPECT_FALSE(host.timerSet);
        EXPECT_EQ(COMPASS_FLAG_NONE, flags.Pending());
        EXPECT_EQ(COMPASS_FLAG_NONE, flags.Selected());
        const std::vector<std::string> want =
            placed ? std::vector<std::string>{"timer 200", "clear 0", "cancel"} : std::vector<std::string>{"timer 200"};
        EXPECT_EQ(want, host.calls) << (placed ? "placed" : "not placed");
    }
}

TEST(CompassFlags, KeysOfUnavailableFlagsOrWithoutARingDoNothingAndCancelDropsTheSelection) {
    FlagHost      host;
    CCompassFlags flags(host);
    flags.OnKey(5);   // only flags 0 and 1 are available
    host.ring = false;
    flags.OnKey(0);
    EXPECT_TRUE(host.calls.empty());
    host.ring = true;
    flags.OnKey(0);
    host.Fire(flags);
    ASSERT_EQ(0u, flags.Selected());
    flags.OnKey(COMPASS_FLAG_NONE);
    EXPECT_EQ(COMPASS_FLAG_NONE, flags.Selected());
    EXPECT_EQ("cancel", host.calls.back());
}

TEST(CompassFlags, DropsPlaceTheSelectedFlagClearOrPickAnotherUp) {
    FlagHost      host;
    CCompassFlags flags(host);
    flags.OnMouseUp(1);   // a click on flag 1's button picks it up
    ASSERT_EQ(1u, flags.Selected());
    EXPECT_TRUE(flags.TakeStartDrag());
    flags.OnDrop(COMPASS_RING_NONE, false, CompassVec{50, 60});
    EXPECT_EQ("place 1", host.calls.back());
    EXPECT_EQ(COMPASS_FLAG_NONE, flags.Selected());
    // On another flag's button: that one is picked up.
    flags.OnMouseUp(0);
    flags.OnDrop(1, false, CompassVec{0, 0});
    EXPECT_EQ(1u, flags.Selected());
    // A double click on a button clears that flag; the clear button all.
    flags.OnDrop(0, true, CompassVec{0, 0});
    EXPECT_EQ("clear 0", host.calls.back());
    flags.OnDrop(COMPASS_RING_CLEAR, false, CompassVec{0, 0});
    EXPECT_EQ("clear 8", host.calls.back());
    // An unavailable button only ends the drag.
    flags.OnMouseUp(0);
    const size_t calls = host.calls.size();
    flags.OnDrop(3, false, CompassVec{0, 0});
    EXPECT_EQ(COMPASS_FLAG_NONE, flags.Selected());
    EXPECT_EQ(calls, host.calls.size());
}

// The ring's tooltip by the hovered button: placed flags first, the party's
// flag in the leader's words, a hero's, the clear button, nothing off the
// buttons.
TEST(CompassFlags, TheRingsTooltipTellsOfTheHoveredButton) {
    struct Case {
        uint32_t hovered;
        bool     placed, leader;
        uint32_t text;
    };
    const Case cases[] = {
        {0, false, false, COMPASS_TIP_PARTY},  {0, false, true, COMPASS_TIP_PARTY_LEADER},
        {0, true, true, COMPASS_TIP_PLACED},   {2, false, false, COMPASS_TIP_HERO},
        {3, true, false, COMPASS_TIP_PLACED},  {COMPASS_RING_CLEAR, false, false, COMPASS_TIP_CLEAR},
        {COMPASS_RING_NONE, false, true, 0},   {5, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, CompassRingTipText(c.hovered, c.placed, c.leader)) << "button " << c.hovered;
}

TEST(CompassFlags, TheRingsImagesFollowTheButtonsState) {
    EXPECT_EQ(21u, CompassRingImage(1, false, true, true, true));
    EXPECT_EQ(13u, CompassRingImage(1, true, true, false, true));
    EXPECT_EQ(5u, CompassRingImage(1, true, true, false, false));
    EXPECT_EQ(18u, CompassRingImage(2, true, false, true, true));
    EXPECT_EQ(11u, CompassRingImage(3, true, false, false, true));
    EXPECT_EQ(0u, CompassRingImage(0, true, false, false, false));
    EXPECT_EQ(26u, CompassClearImage(false, true));
    EXPECT_EQ(25u, CompassClearImage(true, true));
    EXPECT_EQ(24u, CompassClearImage(true, false));
}

// --- The ground -------------------------------------------------------------------------

namespace {

constexpr uint32_t FILL_TAG = 0xF1;
constexpr float    MAP_SIDE = 256 * 96.0f;   // 256 texels

// A chunk whose every block names itself: {tag, chunk x, chunk y, -, block x, block y}.
CompassDxt1 NamedChunk(uint32_t cx, uint32_t cy, uint32_t side = COMPASS_CHUNK_TEXELS) {
    CompassDxt1 image;
    image.width = image.height = side;
    image.blocks.resize((size_t)side / 4 * (side / 4) * 8);
    for (uint32_t by = 0; by < side / 4; ++by)
        for (uint32_t bx = 0; bx < side / 4; ++bx) {
            uint8_t* b = &image.blocks[((size_t)by * (side / 4) + bx) * 8];
            b[0] = 0xC0, b[1] = (uint8_t)cx, b[2] = (uint8_t)cy, b[4] = (uint8_t)bx, b[5] = (uint8_t)by;
        }
    return image;
}

uint64_t NamedBlock(uint32_t cx, uint32_t cy, uint32_t bx, uint32_t by) {
    uint8_t b[8] = {0xC0, (uint8_t)cx, (uint8_t)cy, 0, (uint8_t)bx, (uint8_t)by, 0, 0};
    uint64_t v;
    memcpy(&v, b, 8);
    return v;
}

uint64_t FillBlock() {
    uint64_t v;
    memset(&v, FILL_TAG, 8);
    return v;
}

struct Ground {
    std::vector<std::pair<uint32_t, uint32_t>> loads;
    uint32_t                                   badSide = 0;   // a chunk (1, 0) of another size
    CompassMapSource Source(bool worldRect = true) {
        CompassMapSource s;
        s.mapRect[0] = 0, s.mapRect[1] = 0, s.mapRect[2] = MAP_SIDE, s.mapRect[3] = MAP_SIDE;
        s.worldX0 = 400, s.worldY0 = 100;   // the map starts inside chunk (0, 0) of the world
        s.hasWorldRect = worldRect;
        s.fill.width = s.fill.height = 8;
        s.fill.blocks.assign(4 * 8, FILL_TAG);
        s.chunk = [this](uint32_t x, uint32_t y, CompassDxt1* out) {
            loads.push_back({x, y});
            *out = NamedChunk(x, y, badSide && x == 1 && y == 0 ? badSide : COMPASS_CHUNK_TEXELS);
            return true;
        };
        return s;
    }
};

// The world point at map texel (tx, ty).
CompassVec AtTexel(float tx, float ty) { return CompassVec{tx * 96.0f, MAP_SIDE - ty * 96.0f}; }

}  // namespace

TEST(CompassMap, TheWindowMovesInStepsAndFillsOnlyTheStripsThatEnter) {
    Ground            ground;
    CCompassMapTexels texels(ground.Source());
    EXPECT_TRUE(texels.UpdateWindow(AtTexel(100, 100)));
    // 4500 units are 46.875 texels: 53.1 .. 146.9 widened to 32.
    EXPECT_EQ(32, texels.Filled().x0);
    EXPECT_EQ(160, texels.Filled().x1);
    EXPECT_EQ(32, texels.Filled().y0);
    const uint32_t loads = (uint32_t)ground.loads.size();
    // Within the same 32-texel cell: no new texture.
    EXPECT_FALSE(texels.UpdateWindow(AtTexel(110, 95)));
    // One step east: the column that enters is filled, the rest is kept.
    EXPECT_TRUE(texels.UpdateWindow(AtTexel(120, 100)));
    EXPECT_EQ(64, texels.Filled().x0);
    EXPECT_EQ(192, texels.Filled().x1);
    // Map texel (tx, ty) is world texel (tx + 400, ty + 100): chunk 1 for tx >= 112.
    EXPECT_EQ(NamedBlock(1, 0, (160 + 400 - 512) / 4, (40 + 100) / 4), texels.BlockAt(160, 40));
    EXPECT_EQ(NamedBlock(0, 0, (100 + 400) / 4, (100 + 100) / 4), texels.BlockAt(100, 100));
    EXPECT_EQ(loads, ground.loads.size()) << "both chunks were cached";
}

TEST(CompassMap, TexelsOffTheMapGetTheFillAndNegativeTexelsWrapIntoTheTexture) {
    Ground            ground;
    CCompassMapTexels texels(ground.Source());
    ASSERT_TRUE(texels.UpdateWindow(AtTexel(10, 240)));
    EXPECT_LT(texels.Filled().x0, 0);
    EXPECT_GT(texels.Filled().y1, 256);
    EXPECT_EQ(FillBlock(), texels.BlockAt(-4, 240)) << "left of the map";
    EXPECT_EQ(FillBlock(), texels.BlockAt(20, 260)) << "below the map";
    EXPECT_EQ(NamedBlock(0, 0, (4 + 400) / 4, (240 + 100) / 4), texels.BlockAt(4, 240));
    // Texel -4 is kept at 124 of the texture, never before its start.
    EXPECT_EQ(texels.BlockAt(-4, 240), texels.BlockAt(124, 240));
}

TEST(CompassMap, TheFourChunksLastUsedAreKeptAndTheOldestGoesFirst) {
    Ground           ground;
    CompassMapSource source = ground.Source();
    source.mapRect[2] = source.mapRect[3] = 2048 * 96.0f;
    source.worldX0 = source.worldY0 = 0;
    CCompassMapTexels texels(source);
    auto at = [](float tx, float ty) { return CompassVec{tx * 96.0f, 2048 * 96.0f - ty * 96.0f}; };
    texels.UpdateWindow(at(256, 256));    // chunk (0, 0)
    texels.UpdateWindow(at(768, 256));    // (1, 0)
    texels.UpdateWindow(at(768, 768));    // (1, 1)
    texels.UpdateWindow(at(256, 768));    // (0, 1)
    EXPECT_EQ(4u, ground.loads.size());
    texels.UpdateWindow(at(256, 256));    // (0, 0) again: still kept
    EXPECT_EQ(4u, ground.loads.size());
    texels.UpdateWindow(at(1280, 256));   // a fifth: replaces (0, 0), loaded first
    ASSERT_EQ(5u, ground.loads.size());
    bool kept00 = false;
    for (uint32_t k = 0; k < COMPASS_CHUNK_CACHE; ++k) {
        int32_t x, y;
        texels.CachedChunk(k, &x, &y);
        kept00 |= x == 0 && y == 0;
    }
    EXPECT_FALSE(kept00);
}

TEST(CompassMap, AChunkOfAnotherSizeCountsAsMissingAndAMapImageNeedsNoChunks) {
    s_log.clear();
    LogSinkRegister(RecordLog);
    Ground ground;
    ground.badSide = 256;
    CCompassMapTexels texels(ground.Source());
    texels.UpdateWindow(AtTexel(150, 100));
    EXPECT_EQ(FillBlock(), texels.BlockAt(160, 100)) << "chunk (1, 0)";
    EXPECT_TRUE(Logged(L"is 256 x 256, not 512 x 512"));
    LogSinkUnregister(RecordLog);

    Ground           parchmentGround;
    CompassMapSource source = parchmentGround.Source();
    source.parchment = NamedChunk(7, 7, 64);
    CCompassMapTexels parchment(source);
    parchment.UpdateWindow(AtTexel(100, 100));
    EXPECT_TRUE(parchmentGround.loads.empty());
    EXPECT_EQ(NamedBlock(7, 7, (100 % 64) / 4, (100 % 64) / 4), parchment.BlockAt(100, 100));

    Ground            noRect;
    CCompassMapTexels blank(noRect.Source(false));
    blank.UpdateWindow(AtTexel(100, 100));
    EXPECT_TRUE(noRect.loads.empty());
    EXPECT_EQ(FillBlock(), blank.BlockAt(100, 100));
}

// --- Lines and pings -------------------------------------------------------------------

namespace {

struct Sent {
    uint32_t                               line;
    std::vector<std::pair<int32_t, int32_t>> knots;
};

struct Canvas {
    CCompassLines     lines;
    std::vector<Sent> sent;
    uint32_t          now = 1000;
    Canvas() {
        lines.send = [this](uint32_t line, uint32_t count, const int16_t (*knots)[2]) {
            Sent s{line, {}};
            for (uint32_t k = 0; k < count; ++k)
                s.knots.push_back({knots[k][0], knots[k][1]});
            sent.push_back(s);
        };
    }
    void Step(uint32_t ms) {
        now += ms;
        lines.Step(ms, now);
    }
};

}  // namespace

TEST(CompassLines, AClickPingsLocallyAndSendsOneKnot) {
    Canvas c;
    ASSERT_TRUE(c.lines.OnPress(CompassVec{960, -1920}, c.now));
    c.lines.OnRelease(CompassVec{960, -1920}, c.now);
    ASSERT_EQ(1u, c.lines.Pings().size());
    EXPECT_EQ(COMPASS_RED, c.lines.Pings()[0].color);
    EXPECT_TRUE(c.lines.Lines().empty()) << "the click's line is freed";
    c.Step(100);
    EXPECT_TRUE(c.sent.empty());
    EXPECT_FALSE(c.lines.OnPress(CompassVec{0, 0}, c.now)) << "knots still wait";
    c.Step(150);
    ASSERT_EQ(1u, c.sent.size());
    EXPECT_EQ(7u, c.sent[0].line) << "own ids are handed out from 7 down";
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{10, -20}}), c.sent[0].knots);
}

TEST(CompassLines, AStalledFrameSendsItsQueuedKnotsInMessagesOfSixteen) {
    Canvas c;
    ASSERT_TRUE(c.lines.OnPress(CompassVec{0, 0}, c.now));
    for (uint32_t k = 1; k <= 40; ++k)
        c.lines.OnMove(CompassVec{96.0f * k, 0}, c.now + 30 * k);
    c.lines.OnRelease(CompassVec{96.0f * 41, 0}, c.now + 30 * 41);
    EXPECT_EQ(42u, c.lines.Queued()) << "the start, 40 moves and the release";
    c.Step(250);
    ASSERT_EQ(3u, c.sent.size());
    EXPECT_EQ(16u, c.sent[0].knots.size());
    EXPECT_EQ(16u, c.sent[1].knots.size());
    EXPECT_EQ(10u, c.sent[2].knots.size());
    EXPECT_EQ(c.sent[0].line, c.sent[2].line);
    EXPECT_EQ(0, c.sent[0].knots[0].first);
    EXPECT_EQ(41, c.sent[2].knots.back().first);
    // Moves within 25 ms move the last knot instead of adding one.
    Canvas d;
    d.lines.OnPress(CompassVec{0, 0}, d.now);
    d.lines.OnMove(CompassVec{960, 0}, d.now + 10);
    EXPECT_EQ(0u, d.lines.Queued());
    d.lines.OnMove(CompassVec{1920, 0}, d.now + 30);
    EXPECT_EQ(2u, d.lines.Queued());
}

TEST(CompassLines, OthersLinesReplayAndFadeAndAOneKnotLineIsAPing) {
    Canvas        c;
    const int32_t one[2] = {5, 6};
    c.lines.AddKnots(2, 1, 1, one, c.now);
    ASSERT_EQ(1u, c.lines.Pings().size());
    EXPECT_FLOAT_EQ(480.0f, c.lines.Pings()[0].x);
    const int32_t three[6] = {0, 0, 1, 0, 2, 0};
    c.lines.AddKnots(2, 1, 3, three, c.now);
    ASSERT_EQ(1u, c.lines.Lines().size());
    const CompassLine& line = c.lines.Lines()[0];
    EXPECT_EQ(c.now + 75, line.knots[2].due);
    EXPECT_FLOAT_EQ(0.0f, CCompassLines::Intensity(line, line.knots[2], c.now + 50));
    EXPECT_FLOAT_EQ(1.0f, CCompassLines::Intensity(line, line.knots[2], c.now + 75));
    c.Step(5100);
    EXPECT_TRUE(c.lines.Lines().empty()) << "its knots lived 5 s";
    EXPECT_TRUE(c.lines.Pings().empty()) << "pings live 3 s";
}

TEST(CompassLines, AtMostEightPingsAndSixtyFourLinesOfOthers) {
    s_log.clear();
    LogSinkRegister(RecordLog);
    Canvas c;
    for (uint32_t k = 0; k < COMPASS_PINGS; ++k)
        EXPECT_TRUE(c.lines.AddPing(CompassVec{0, 0}, COMPASS_RED));
    EXPECT_FALSE(c.lines.AddPing(CompassVec{0, 0}, COMPASS_RED));
    EXPECT_EQ(COMPASS_PINGS, c.lines.Pings().size());
    const int32_t two[4] = {0, 0, 1, 1};
    for (uint32_t id = 0; id <= COMPASS_LINES; ++id)
        c.lines.AddKnots(3, 100 + id, 2, two, c.now);
    EXPECT_EQ(COMPASS_LINES, c.lines.Lines().size());
    EXPECT_TRUE(Logged(L"line 164 of drawer 3 dropped"));
    LogSinkUnregister(RecordLog);
}

// --- Map markers -------------------------------------------------------------------------

namespace {

// Markers of one icon (file 50466) in the colours the test gives them, shown
// anywhere (no revealed-block grid).
uint32_t s_markerColours[8] = {};
bool ColouredMarker(uint32_t id, CompassMarkerInfo* out) {
    *out = CompassMarkerInfo{id < 8, {100.0f * id, 0}, CharClient::CHAR_MARKER_FLAG_COMPASS, 50466,
                             id < 8 ? s_markerColours[id] : 0};
    return out->exists;
}
void NoGrid(CompassMarkerWorld* out) { *out = CompassMarkerWorld{}; }

}  // namespace

// An icon is tinted by its marker's team colour: markers of one icon and one
// colour share a batch, another colour (a server's id past 7 too, read as 7)
// gets its own, and a marker keeps its cell when its colour changes.
TEST(CompassMarkers, IconsOfEachColourDrawInTheirOwnBatch) {
    const uint32_t colours[8] = {0, 0, 2, 2, 0, 0, 0, 0};
    std::copy(colours, colours + 8, s_markerColours);
    CCompassMarkers markers;
    markers.SetSources(ColouredMarker, NoGrid);
    for (uint32_t id : {1u, 2u, 3u})
        markers.AddOrUpdate(id);
    EXPECT_EQ(2u, markers.BatchCount()) << "uncoloured and colour 2";
    const uint32_t cell = markers.Slots()[3].cell;
    s_markerColours[3] = 200;
    markers.AddOrUpdate(3);
    EXPECT_EQ(3u, markers.BatchCount());
    EXPECT_EQ(cell, markers.Slots()[3].cell);
    EXPECT_EQ(200u, markers.Slots()[3].colorId);
}

// The quest marker's ring effect on the test's clock: the rings fade in over
// a tenth of a second, swell for half a second, shrink back on their spring
// while they turn, fade out in the last tenth and end after one second.
TEST(CompassQuestEffect, TheRingsSwellShrinkAndEndAfterASecond) {
    CompassQuestEffectState state;
    auto alphaOf = [](const CompassQuestEffectLook& l) { return l.color >> 24; };
    CompassQuestEffectLook look = CompassQuestEffectStep(&state, 0);
    EXPECT_EQ(0u, alphaOf(look));
    EXPECT_EQ(0xff8019u, look.color & 0xffffff);
    float widest = 0;
    for (int frame = 1; frame <= 30; ++frame) {   // to half a second at 60 frames
        look = CompassQuestEffectStep(&state, 1.0f / 60);
        EXPECT_GE(look.radius, widest - 1e-6f) << "swelling, frame " << frame;
        widest = std::fmax(widest, look.radius);
        EXPECT_FALSE(look.done);
    }
    EXPECT_GT(widest, 0.5f);
    EXPECT_EQ((uint32_t)(0.85f * 255), alphaOf(look)) << "fully shown in the middle";
    for (int frame = 31; frame <= 57; ++frame)    // to 0.95 s
        look = CompassQuestEffectStep(&state, 1.0f / 60);
    EXPECT_LT(look.radius, widest) << "shrinking back";
    EXPECT_LT(alphaOf(look), (uint32_t)(0.85f * 255)) << "fading out";
    EXPECT_FALSE(look.done);
    for (int frame = 58; frame <= 61; ++frame)
        look = CompassQuestEffectStep(&state, 1.0f / 60);
    EXPECT_TRUE(look.done);
}


// --- The face -------------------------------------------------------------------------

namespace {

// The twelve numbers of the last "Multiply(3, ...)" (the texture stack) in
// the graphics log, as three rows of four.
bool LastTextureTurn(const Lines& log, float rows[12]) {
    for (auto line = log.rbegin(); line != log.rend(); ++line) {
        if (line->rfind("Multiply(3,", 0) != 0)
            continue;
        const char* p = line->c_str() + 11;
        for (int k = 0; k < 12; ++k) {
            char* end = nullptr;
            rows[k] = std::strtof(p, &end);
            if (end == p)
                return false;
            p = *end == ',' ? end + 1 : end;
        }
        return true;
    }
    return false;
}

bool Logged(const Lines& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

}  // namespace

// The face is one quad over the circle whose material binds the rose, the
// rim and the glass as its three layers; only the rose and the rim read
// texture-transform slots (0 and 1), only the rose's slot turns with the
// view, and the quad is placed on the circle and never turned.
TEST(CompassFace, OneQuadBindsTheThreeLayersAndOnlyTheRoseTurns) {
    GrTakeLog();
    CCompassModel face(CompassRect{10, 20, 110, 120});
    ASSERT_NE(nullptr, face.Model());
    const GrTestObject* model = GrTestObjectOf(face.Model());
    ASSERT_NE(nullptr, model->material);
    const GrTestObject* material = model->material;
    ASSERT_EQ(COMPASS_FACE_LAYERS, material->textures.size());
    const uint32_t art[COMPASS_FACE_LAYERS] = {143016, 143015, 143017};
    for (uint32_t i = 0; i < COMPASS_FACE_LAYERS; ++i) {
        wchar_t path[64];
        EmbedArchiveFileId(art[i], 0, path);
        EXPECT_EQ(std::wstring(path), material->textures[i]->file) << "layer " << i;
        EXPECT_EQ(7u, material->texOps[i]) << "layer " << i << " blends";
        EXPECT_EQ(i < 2, (material->layerFlags[i] & 0x800) != 0) << "layer " << i << " reads its transform";
    }
    EXPECT_EQ((std::vector<float>{0, 0, 1, 1}), GrTestColumn(face.Model(), 0)) << "the unit quad";
    EXPECT_EQ((std::vector<float>{1, 0, 1, 0}), GrTestColumn(face.Model(), 4)) << "art's top row at the top";
    EXPECT_EQ(6u, model->layer);
    Lines made = GrTakeLog();
    EXPECT_TRUE(Logged(made, "TexTransform(quad,1)")) << "the rim's slot is set once, when the face is made";
    EXPECT_TRUE(Logged(made, "ScaleTranslate(2,100,100,1,10,20)")) << "on the circle, scaled to its width";

    // A frame point at the face's left middle (texture (0, 0.5)) shows the
    // rose's point the table gives; the middle always stays.
    struct Turn {
        CompassVec dir;
        float      left[2];
    } const turns[] = {
        {{0, 1}, {0, 0.5f}},    // north ahead: unturned
        {{1, 0}, {0.5f, 0}},    // east ahead: the rose's north lies left
        {{0, -1}, {1, 0.5f}},   // south ahead: its east lies left
        {{-3, 0}, {0.5f, 1}},   // west, not of unit length: its south lies left
        {{0, 0}, {0, 0.5f}},    // no direction: unturned
    };
    for (const Turn& t : turns) {
        face.Rotate(t.dir);
        const Lines log = GrTakeLog();
        float       m[12] = {};
        ASSERT_TRUE(LastTextureTurn(log, m)) << t.dir.x << ", " << t.dir.y;
        EXPECT_TRUE(Logged(log, "TexTransform(quad,0)"));
        EXPECT_FALSE(Logged(log, "TexTransform(quad,1)")) << "the rim does not turn";
        EXPECT_FALSE(Logged(log, "ScaleTranslate(2,100,100,1,10,20)")) << "nor does the quad";
        const float mid[2] = {0.5f * m[0] + 0.5f * m[1] + m[3], 0.5f * m[4] + 0.5f * m[5] + m[7]};
        const float left[2] = {0.5f * m[1] + m[3], 0.5f * m[5] + m[7]};
        EXPECT_NEAR(0.5f, mid[0], 2e-3f) << t.dir.x << ", " << t.dir.y;
        EXPECT_NEAR(0.5f, mid[1], 2e-3f) << t.dir.x << ", " << t.dir.y;
        EXPECT_NEAR(t.left[0], left[0], 2e-3f) << t.dir.x << ", " << t.dir.y;
        EXPECT_NEAR(t.left[1], left[1], 2e-3f) << t.dir.x << ", " << t.dir.y;
    }

    // A circle of no size keeps the last placement.
    face.Resize(CompassRect{0, 0, 0, 0});
    EXPECT_TRUE(GrTakeLog({"ScaleTranslate"}).empty());
    face.Resize(CompassRect{0, 0, 64, 64});
    EXPECT_TRUE(Logged(GrTakeLog(), "ScaleTranslate(2,64,64,1,0,0)"));
}
