// The world map view on wine's Direct3D 9, in the product's own window: once
// the start-up has finished, the test reveals the left half of mission 12's
// world (1024 x 1024 map units, 2 x 2 chunks of the development archive),
// lays a frame over the whole root that draws the view at full detail, and
// reads the window back: the revealed half shows the map chunks' ground,
// the hidden half the parchment. Zoomed out to the overview, the revealed
// half shows the satellite picture instead.
#include <gtest/gtest.h>
#include "UiDeviceSupport.h"

#include "base/os/Exe.h"
#include "engine/event/Event.h"
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"
#include "sk/char/CharCliModules.h"
#include "sk/main/Client.h"
#include "sk/ui/game/map/GmMapView.h"

#include <windows.h>
#include <cstdlib>
#include <memory>

namespace {

constexpr uint32_t WORLD = 1, BLOCKS = 32;
constexpr uint32_t TICK_VIEW = 5, TICK_DETAIL = 40, TICK_OVERVIEW = 70;
// The development archive's colours (tools/make-dev-archive.py, map_view_art).
constexpr uint32_t GROUND = 0x466E3C;      // chunk (0, 0): (70, 110, 60)
constexpr uint32_t PARCHMENT = 0xBEAA82;   // (190, 170, 130) a third of the way down
constexpr uint32_t SATELLITE = 0x646632;   // (100, 102, 50) at the sampled texel

struct Seen {
    uint32_t ticks = 0, frame = 0;
    COLORREF detail[2] = {}, overview[2] = {};   // left (revealed), right (hidden)
} s_seen;
std::unique_ptr<CGmMapView> s_view;

uint32_t Near(COLORREF pixel, uint32_t colour, int32_t tolerance) {
    const uint32_t rgb[3] = {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)};
    for (uint32_t c = 0; c < 3; ++c)
        if (std::abs((int32_t)rgb[c] - (int32_t)((colour >> (16 - 8 * c)) & 0xFF)) > tolerance)
            return false;
    return true;
}

uint32_t ViewProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_RENDER_CUSTOM && s_view) {
        GrTransformPush(GR_TRANSFORM_PROJECTION);
        if (FrameProjectOntoFrame(hdr->frameId, false)) {
            s_view->Render();
            s_view->RenderQuestMarker();
        }
        GrTransformPop(GR_TRANSFORM_PROJECTION, 1);
    }
    return FrameDefProc(hdr, param, result);
}

// Pixels a quarter down the window, a quarter in from each side: inside
// chunk (0, 0) (revealed) and chunk (1, 0) (hidden), clear of the grid lines.
void Read(COLORREF out[2]) {
    HWND window = (HWND)GrDeviceGetWindow(nullptr);
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    const int32_t y = client.bottom * 5 / 16;
    out[0]          = GetPixel(dc, client.right * 5 / 32, y);
    out[1]          = GetPixel(dc, client.right * 25 / 32, y);
    ReleaseDC(window, dc);
}

void Reveal() {
    // An empty 32 x 32-block grid (two 16-row bands of no runs), then the
    // left half explored.
    const uint32_t empty = 0;
    CharCliOnMapInitStart(BLOCKS, BLOCKS, 4);
    CharCliOnMapInitData(1, &empty);
    for (uint32_t y = 1; y < BLOCKS; y += 3)
        for (uint32_t x = 1; x < BLOCKS / 2; x += 3)
            CharCliOnMapExplore(x, y);
}

void OnTick(const EventMsg*, const void*) {
    const uint32_t tick = ++s_seen.ticks;
    if (s_view)
        s_view->Update(1.0f / 60);
    if (tick == TICK_VIEW) {
        Reveal();
        s_view.reset(new CGmMapView(WORLD, 0));
        const GrRect whole = {0, 0, 1024, 1024};
        s_view->SetRenderRect(whole);
        s_view->SetViewRect(whole);
        s_view->SetTransparency(1);
        s_view->SetZoomAmount(1);
        s_seen.frame = FrameCreate(0, FRAME_STYLE_CLIP_CHILDREN, 4002, ViewProc, nullptr, L"WorldMapView");
        const FramePosition place = {FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM | FRAME_ANCHOR_RIGHT | FRAME_ANCHOR_TOP, 0,
                                     0, 0, 0};
        FrameSetPosition(s_seen.frame, &place);
        FrameSetLayer(s_seen.frame, 9);   // over the login screen's frames
        FrameEnableCustomRender(s_seen.frame, 1);
    } else if (tick == TICK_DETAIL) {
        Read(s_seen.detail);
        s_view->SetZoomAmount(0);
    } else if (tick == TICK_OVERVIEW) {
        Read(s_seen.overview);
        FrameDestroy(s_seen.frame);
        s_view.reset();
        EventShutdown();
    }
}

}  // namespace

TEST(GmMapViewDeviceChild, DISABLED_TheViewInTheProductsWindow) {
    g_uiDeviceTicks = OnTick;
    ClientStartup();
    ExeRun();
    ClientShutdown();

    ASSERT_GE(s_seen.ticks, TICK_OVERVIEW) << "the product stopped early";
    EXPECT_TRUE(Near(s_seen.detail[0], GROUND, 24)) << "the revealed chunk's ground at full detail: " << std::hex
                                                     << s_seen.detail[0];
    EXPECT_TRUE(Near(s_seen.detail[1], PARCHMENT, 24)) << "the parchment where nothing is revealed: " << std::hex
                                                       << s_seen.detail[1];
    EXPECT_TRUE(Near(s_seen.overview[0], SATELLITE, 24)) << "the satellite picture in the overview: " << std::hex
                                                         << s_seen.overview[0];
    EXPECT_TRUE(Near(s_seen.overview[1], PARCHMENT, 24)) << "the parchment stays: " << std::hex << s_seen.overview[1];
}

TEST(GmMapViewDevice, TheViewShowsChunksWhereRevealedOverTheParchment) {
    EXPECT_EQ(0u, UiDeviceRunCopy("GmMapViewDeviceChild.DISABLED_TheViewInTheProductsWindow", 120000));
}
