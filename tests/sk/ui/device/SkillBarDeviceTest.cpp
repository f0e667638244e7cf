// The skill bar on wine's Direct3D 9, in the product's own window: once the
// start-up has finished, the test gives an agent the development skills 1-8
// on its bar (the character client's own record of a server's bar), puts a
// bar for it at the bottom left of the root, over the login screen, and
// reads the window back: the bar's background frames the slots, each slot
// shows its skill's icon (a flat colour of the development archive, much of
// it under the skill image's requirement marks), and a recharge of the
// second skill sweeps a dark cover over its icon while the others stay lit.
#include <gtest/gtest.h>
#include "UiDeviceSupport.h"

#include "base/os/Exe.h"
#include "engine/event/Event.h"
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"
#include "sk/char/CharCliModules.h"
#include "sk/main/Client.h"
#include "sk/ui/controls/GmCtlSkillImage.h"
#include "sk/ui/game/hud/GmSkBar.h"

#include <windows.h>
#include <cstdlib>

namespace {

constexpr uint32_t AGENT = 10, SLOT_SIDE = 48, LEFT = 40, BOTTOM = 40;
constexpr uint32_t TICK_BAR = 5, TICK_LIT = 40, TICK_SWEPT = 60;

struct Seen {
    uint32_t ticks = 0, bar = 0;
    uint32_t lit[CHAR_SKILL_HOTKEYS] = {}, swept[CHAR_SKILL_HOTKEYS] = {};
    uint32_t frame = 0;   // pixels of the background's frame colour left of the slots
} s_seen;

// The development archive's colours: skill id's icon and the locked bar's frame.
uint32_t IconColour(uint32_t skill) {
    return ((37 * skill + 200) % 256) << 16 | ((91 * skill + 60) % 256) << 8 | (53 * skill + 140) % 256;
}
constexpr uint32_t FRAME_COLOUR = 0x606E8C;   // (96, 110, 140)

bool Near(COLORREF pixel, uint32_t colour) {
    const uint32_t rgb[3] = {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)};
    for (uint32_t c = 0; c < 3; ++c)
        if (std::abs((int32_t)rgb[c] - (int32_t)((colour >> (16 - 8 * c)) & 0xFF)) > 12)
            return false;
    return true;
}

// Pixels of each slot's skill colour in the slot's square (every other
// pixel of every other row), and of the frame colour in the strip left of
// slot 0, where the art reaches 16 past the slots (its 5-pixel frame, then
// its plate).
void Read(uint32_t counts[CHAR_SKILL_HOTKEYS], uint32_t* frame) {
    HWND window = (HWND)GrDeviceGetWindow(nullptr);
    RECT client;
    GetClientRect(window, &client);
    HDC   dc  = GetDC(window);
    const int32_t top = client.bottom - (int32_t)(BOTTOM + SLOT_SIDE);
    for (uint32_t k = 0; k < CHAR_SKILL_HOTKEYS; ++k) {
        counts[k] = 0;
        for (int32_t y = top; y < top + (int32_t)SLOT_SIDE; y += 2)
            for (int32_t x = LEFT + k * SLOT_SIDE; x < (int32_t)(LEFT + (k + 1) * SLOT_SIDE); x += 2)
                counts[k] += Near(GetPixel(dc, x, y), IconColour(k + 1)) ? 1 : 0;
    }
    if (frame) {
        *frame = 0;
        for (int32_t y = top; y < top + (int32_t)SLOT_SIDE; ++y)
            for (int32_t x = LEFT - 16; x < (int32_t)LEFT; ++x)
                *frame += Near(GetPixel(dc, x, y), FRAME_COLOUR) ? 1 : 0;
    }
    ReleaseDC(window, dc);
}

void OnTick(const EventMsg*, const void*) {
    const uint32_t tick = ++s_seen.ticks;
    if (tick == TICK_BAR) {
        uint32_t skills[CHAR_SKILL_HOTKEYS], copies[CHAR_SKILL_HOTKEYS] = {};
        for (uint32_t k = 0; k < CHAR_SKILL_HOTKEYS; ++k)
            skills[k] = k + 1;
        HotKeyLoad(AGENT, CHAR_SKILL_HOTKEYS, skills, copies, 1);
        Controls::SkillImage::AddCacheRef();
        s_seen.bar = FrameCreate(0, SKILL_SLOT_STYLE_USABLE | SKILL_BAR_STYLE_BACKGROUND, 4001, GmSkBarProc, nullptr,
                                 L"SkillBar");
        // The slots' row and the locked art's insets round it (16 at the
        // sides, 7 below, 11 above).
        const FramePosition place = {FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM, LEFT - 16, BOTTOM - 7,
                                     LEFT + CHAR_SKILL_HOTKEYS * SLOT_SIDE + 16, BOTTOM + SLOT_SIDE + 11};
        FrameSetPosition(s_seen.bar, &place);
        FrameSetLayer(s_seen.bar, 9);   // over the login screen's frames
        uint32_t agent = AGENT;
        FrameSendMsg(s_seen.bar, GM_SK_BAR_MSG_SET_AGENT, &agent, nullptr);
    } else if (tick == TICK_LIT) {
        Read(s_seen.lit, &s_seen.frame);
        // An hour's recharge: however slowly the frames come, most of the
        // icon is still covered when it is read.
        RechargeStart(AGENT, 2, 0, 3600);
    } else if (tick == TICK_SWEPT) {
        Read(s_seen.swept, nullptr);
        FrameDestroy(s_seen.bar);
        Controls::SkillImage::ReleaseCacheRef();
        EventShutdown();
    }
}

}  // namespace

TEST(SkillBarDeviceChild, DISABLED_TheBarAndASweepInTheProductsWindow) {
    g_uiDeviceTicks = OnTick;
    ClientStartup();
    ExeRun();
    ClientShutdown();

    ASSERT_GE(s_seen.ticks, TICK_SWEPT) << "the product stopped early";
    EXPECT_GE(s_seen.frame, 5u * SLOT_SIDE / 2) << "no background frame left of the slots";
    for (uint32_t k = 0; k < CHAR_SKILL_HOTKEYS; ++k)
        EXPECT_GE(s_seen.lit[k], 6u) << "no icon of skill " << k + 1;
    EXPECT_LT(s_seen.swept[1] * 2, s_seen.lit[1]) << "the sweep leaves skill 2 lit";
    EXPECT_GT(s_seen.swept[0], s_seen.lit[0] / 2) << "skill 1 stays lit";
}

TEST(SkillBarDevice, TheBarAndASweepShowOnTheDevice) {
    EXPECT_EQ(0u, UiDeviceRunCopy("SkillBarDeviceChild.DISABLED_TheBarAndASweepInTheProductsWindow", 120000));
}
