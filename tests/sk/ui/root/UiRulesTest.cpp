// Start-up rules: the frame-rate cap, the video-card question over two
// starts and the display mode chosen from the adapter's list.
#include "sk/ui/root/UiInt.h"

#include <gtest/gtest.h>

TEST(UiFrameRate, CapFollowsSwitchPreferenceRefreshAndVsync) {
    struct Case {
        uint32_t requested, fpsSwitch, fpsLimit;
        bool     hasDevice;
        uint32_t refresh, vsync, want;
    } const cases[] = {
        {0, 0, 0, true, 60, 0, 400},     // no request: as fast as allowed
        {60, 0, 0, true, 60, 0, 60},     // background request
        {5, 0, 0, true, 60, 0, 15},      // clamped up
        {0, 10, 0, true, 60, 0, 15},     // switch below the floor
        {0, 10, 1, true, 60, 0, 15},     // the switch wins over the preference
        {0, 200, 0, true, 60, 0, 200},
        {0, 0, 1, true, 60, 0, 30},      // 30 without clamp
        {20, 0, 1, true, 60, 0, 20},     // below 30: clamped only
        {0, 0, 2, true, 144, 0, 60},
        {0, 0, 3, true, 75, 0, 75},      // display refresh
        {0, 0, 3, false, 0, 0, 60},      // no device: refresh 60
        {0, 0, 3, true, 0, 0, 60},       // device reports no refresh
        {0, 0, 0, true, 60, 1, 0},       // vsync at or above refresh: paced by the display
        {60, 0, 0, true, 60, 1, 0},      // unfocused request too
        {30, 0, 0, true, 60, 1, 30},     // below refresh keeps the cap
        {0, 0, 1, true, 60, 1, 30},
        {0, 0, 0, false, 0, 1, 400},     // no device: no vsync pacing
    };
    for (const Case& c : cases) {
        UiFrameRateInputs in = {c.fpsSwitch, c.fpsLimit, c.hasDevice, c.refresh, c.vsync};
        EXPECT_EQ(c.want, UiFrameRateCap(c.requested, in))
            << "request " << c.requested << " fps " << c.fpsSwitch << " limit " << c.fpsLimit << " refresh "
            << c.refresh << " vsync " << c.vsync;
    }
}

// Two starts in a row with the same card: the saved device id carries over.
TEST(UiCard, DecisionsOverTwoStarts) {
    struct Case {
        uint32_t vendor, device, lastDevice;
        bool     first, second;  // warned on the first and the second start
    } const cases[] = {
        {0x10de, 0x28, 0, true, true},        // always warned
        {0x10de, 0x2d, 0x2d, true, true},     // always warned, even unchanged
        {0x5333, 0x8d04, 0, true, true},
        {0x1234, 0x1111, 0, true, false},     // unknown vendor: once
        {0x1002, 0x4c5a, 0, true, false},     // known vendor, change table: once
        {0x8086, 0x712a, 0, true, false},
        {0x8086, 0x712b, 0, false, false},    // just past a range
        {0x10de, 0x10f, 0, true, false},
        {0x10de, 0x160, 0, false, false},
        {0x1234, 0x1111, 0x1111, false, false},  // stored last time
    };
    for (const Case& c : cases) {
        uint32_t last  = c.lastDevice;
        bool     store = false;
        EXPECT_EQ(c.first, UiCardNeedsWarning(c.vendor, c.device, last, &store)) << std::hex << c.device;
        if (store)
            last = c.device;
        EXPECT_EQ(c.second, UiCardNeedsWarning(c.vendor, c.device, last, &store)) << std::hex << c.device;
    }
}

TEST(UiModes, SavedSizeAndRefreshOnlyWhenOffered) {
    UiModeTable table;
    // X8R8G8B8 modes come as 32 bits and are filed as 24.
    const uint32_t modes[][4] = {
        {1280, 1024, 32, 75}, {1280, 1024, 32, 60}, {1280, 1024, 32, 60}, {1024, 768, 16, 85},
        {1024, 768, 32, 60},  {1600, 1200, 16, 60},
    };
    for (const auto& m : modes)
        table.Add(m[0], m[1], m[2], m[3]);
    const std::vector<uint32_t>* rates = table.Find(1280, 1024, 24);
    ASSERT_TRUE(rates);
    EXPECT_EQ((std::vector<uint32_t>{60, 75}), *rates);
    EXPECT_FALSE(table.Find(1280, 1024, 32));

    struct Case {
        uint32_t x, y, refresh;
        bool     safe;
        UiModeChoice want;
    } const cases[] = {
        {1280, 1024, 75, false, {1280, 1024, 75}},
        {1280, 1024, 85, false, {1280, 1024, 0}},  // rate not offered
        {1024, 768, 85, false, {1024, 768, 0}},    // 85 only at 16 bits
        {1600, 1200, 60, false, {800, 600, 0}},    // size only at 16 bits
        {1280, 1024, 75, true, {800, 600, 0}},     // safe mode
        {0, 0, 0, false, {800, 600, 0}},
    };
    for (const Case& c : cases) {
        UiModeChoice got = UiChooseMode(table, c.x, c.y, c.refresh, c.safe);
        EXPECT_EQ(c.want.width, got.width) << c.x << "x" << c.y;
        EXPECT_EQ(c.want.height, got.height) << c.x << "x" << c.y;
        EXPECT_EQ(c.want.refresh, got.refresh) << c.x << "x" << c.y << "@" << c.refresh;
    }
}
