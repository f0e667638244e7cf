// The graphics pages: the display entries from the device's modes, the
// presets and gamma, and the confirm, undo and refusal flows of a display
// change on the recording device.
#include "../UiCtlSkinSupport.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlSlider.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/gr/Gr.h"
#include "engine/map/Map.h"
#include "engine/services/postproc/PostProc.h"
#include "sk/agentview/AgentView.h"
#include "sk/alert/Alert.h"
#include "sk/pref/Pref.h"
#include "sk/ui/root/Ui.h"
#include "sk/ui/dialog/DlgOptGr.h"
#include "sk/ui/dialog/DlgTimeout.h"

#include <map>
#include <string>

namespace {

// What GrDeviceEnumModes hands out, by index. The page builds its display entries from it, so it
// is filled before Page().
std::vector<DlgOptGrMode> s_modes;
std::map<uint32_t, uint32_t> s_mapPrefs = {{1, 1}, {2, 2}};  // the map's own defaults
uint32_t s_shadows = 1, s_postProcReady = 0;
// Alert texts in the order shown; a null text is kept as an empty string.
std::vector<std::string> s_alerts;

class DlgOptGrTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Two sizes survive from these five modes: 800 x 600 at 60 and 75, and 1024 x 768 at 60.
        // The 16-bit mode and 640 x 480 are dropped.
        s_modes = {{800, 600, 32, 60}, {800, 600, 32, 75}, {1024, 768, 32, 60}, {1024, 768, 16, 85}, {640, 480, 32, 60}};
        s_mapPrefs = {{1, 1}, {2, 2}};
        s_shadows = 1;
        s_postProcReady = 0;
        s_alerts.clear();
        // Mode 2 is the windowed one and mode 0 full screen. Metrics 10 and 11 are the width and
        // height of a mode, so a page opens windowed at 1024 x 768 unless a test says otherwise.
        g_uiFake.mode = 2;
        g_grTestModeMetrics[{2, 10}] = 1024;
        g_grTestModeMetrics[{2, 11}] = 768;
    }
    uint32_t Page() {
        uint32_t page = FrameCreate(0, 0, 3, DlgOptGrProc, nullptr, nullptr);
        return page;
    }
    // Does the two halves of a user's choice: the list moves to the entry, then the page is told.
    // The page acts on the notification, so both are needed for list and page to agree.
    static void Choose(uint32_t page, uint32_t list, uint32_t index) {
        uint32_t child = FrameGetChild(page, list);
        CtlDropListSelect(child, index);
        FrameNotifyParent(child, CTL_DROPLIST_NOTIFY_SELECTION, index, 0);
    }
    static uint32_t Selected(uint32_t page, uint32_t list) { return CtlDropListGetSelection(FrameGetChild(page, list)); }
    // Reading through the map's index operator creates a missing entry as 0, so a metric that was
    // not written cannot be told from one written as 0.
    static uint32_t Metric(uint32_t mode, uint32_t metric) { return g_grTestModeMetrics[{mode, metric}]; }
};

}  // namespace

bool GrDeviceEnumModes(uint32_t, uint32_t, uint32_t mode, uint32_t* width, uint32_t* height, uint32_t* bits,
                       uint32_t* refresh) {
    // False ends the enumeration. The output values stay untouched then, so the caller may not use
    // them.
    if (mode >= s_modes.size())
        return false;
    *width   = s_modes[mode].width;
    *height  = s_modes[mode].height;
    *bits    = s_modes[mode].colorBits;
    *refresh = s_modes[mode].refresh;
    return true;
}
// A preference missing from the map reads as 0 and is added by the read.
uint32_t MapGetPref(uint32_t pref) { return s_mapPrefs[pref]; }
void     MapSetPref(uint32_t pref, uint32_t value) { s_mapPrefs[pref] = value; }
void     MapApplyPrefs() {}
uint32_t AvGetPref(uint32_t) { return s_shadows; }
uint32_t PostProcIsReady() { return s_postProcReady; }
// This and PostProcReset leave their mark in s_postProcReady, which shows the tests whether a
// preset switched post-processing on or off.
void     PostProcCheckDevice() { s_postProcReady = 1; }
void     PostProcReset() { s_postProcReady = 0; }
void     AlertShow(const char* text, uint32_t) { s_alerts.push_back(text ? text : ""); }
void     UiUpdateFrameRateLimit(uint32_t) {}

TEST(DlgOptGr, DisplayEntriesPresetsAndGamma) {
    std::vector<DlgOptGrDisplay> displays;
    std::vector<int32_t>         rates;
    // The input is unsorted and has one mode twice. It also has a 16-bit mode, a size one pixel
    // too narrow, one a pixel too low, and a 24-bit mode with no rate.
    DlgOptGrBuildDisplays({{1280, 1024, 32, 75}, {800, 600, 32, 75}, {800, 600, 32, 60}, {800, 600, 32, 75},
                           {1024, 768, 16, 60}, {799, 600, 32, 60}, {800, 599, 32, 60}, {1280, 720, 24, 0}},
                          &displays, &rates);
    // Three windowed entries come first, then the three sizes that remain once the duplicate, the
    // 16-bit mode and the two small sizes are gone.
    ASSERT_EQ(6u, displays.size());
    for (int32_t v = 0; v < 3; ++v) {
        EXPECT_EQ(2, displays[v].mode);
        EXPECT_EQ(v, displays[v].variant);
        // The entries share one list of rates: firstRefresh is the start of an entry's part and
        // refreshCount its length. A windowed entry has the single rate 0, the default.
        EXPECT_EQ(0, rates[(size_t)displays[v].firstRefresh]);
        EXPECT_EQ(1, displays[v].refreshCount);
    }
    struct Want {
        int32_t width, height;
        std::vector<int32_t> rates;
    } want[] = {{800, 600, {0, 60, 75}}, {1280, 720, {0}}, {1280, 1024, {0, 75}}};
    // Sizes are ordered by width, then height, and rates ascend after the leading 0. 1280 x 720
    // reported rate 0 itself and still has just one 0.
    for (uint32_t i = 0; i < 3; ++i) {
        const DlgOptGrDisplay& d = displays[3 + i];
        EXPECT_EQ(0, d.mode);
        EXPECT_EQ(want[i].width, d.width);
        EXPECT_EQ(want[i].height, d.height);
        EXPECT_EQ(want[i].rates, std::vector<int32_t>(rates.begin() + d.firstRefresh,
                                                      rates.begin() + d.firstRefresh + d.refreshCount));
    }
    // The columns follow the order of the row array built in the loop: terrain, reflections,
    // shader, forced filtering, shadows, texture reduction, post-processing, player resolution.
    const uint32_t presets[4][8] = {{1, 0, 1, 0, 1, 1, 0, 0}, {2, 1, 2, 0, 2, 0, 0, 0}, {3, 2, 3, 0, 3, 0, 1, 0},
                                    {3, 3, 3, 1, 4, 0, 1, 1}};
    for (uint32_t q = 0; q < 4; ++q) {
        const DlgOptGrPreset& p = DlgOptGrGetPreset(q);
        const uint32_t row[8] = {p.terrain, p.reflections, p.shader, p.forcedFiltering, p.shadows, p.textureReduction,
                                 p.postProcess, p.playerResolution};
        EXPECT_EQ(std::vector<uint32_t>(presets[q], presets[q] + 8), std::vector<uint32_t>(row, row + 8)) << q;
    }
    // Gamma is fixed point with 65536 as 1.0. The slider's 0 to 1000 covers 0.5 to 3.5, so 166
    // gives 32768 + 166 * 196608 / 1000 = 65404, with the fraction dropped.
    EXPECT_EQ(32768u, DlgOptGrGammaFromSlider(0));
    EXPECT_EQ(65404u, DlgOptGrGammaFromSlider(166));
    EXPECT_EQ(229376u, DlgOptGrGammaFromSlider(1000));
    EXPECT_EQ(166u, DlgOptGrSliderFromGamma(0)) << "no gamma reads as 1.0";
    // The way back also drops the fraction: (65536 - 32768) * 1000 / 196608 is 166.67 and reads
    // 166. A gamma of 1.0 sent through the slider therefore returns as 65404, not 65536.
    EXPECT_EQ(166u, DlgOptGrSliderFromGamma(65536));
    // A gamma below the slider's lowest value is held at position 0; without that the subtraction
    // of 32768 would go below zero.
    EXPECT_EQ(0u, DlgOptGrSliderFromGamma(1));
}

TEST_F(DlgOptGrTest, WindowedNeedsNoConfirmationFullScreenCountsDown) {
    uint32_t page = Page();
    uint32_t resolution = FrameGetChild(page, DLGOPTGR_RESOLUTION);
    EXPECT_EQ(5u, CtlDropListGetCount(resolution)) << "three windowed entries and two sizes";
    EXPECT_EQ(0u, Selected(page, DLGOPTGR_RESOLUTION));
    // A windowed entry has no rate but the default, so there is nothing to choose.
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(page, DLGOPTGR_REFRESH)));

    Choose(page, DLGOPTGR_RESOLUTION, 1);
    EXPECT_FALSE(FrameGetChild(page, DLGOPTGR_COUNTDOWN));
    // The windowed variant is kept twice, in metric 16 of mode 2 and in preference value 38.
    EXPECT_EQ(1u, Metric(2, 16));
    EXPECT_EQ(1u, PrefGetValue(38));

    // 800 x 600 full screen: the rates offered start with the default; the
    // change waits for confirmation.
    Choose(page, DLGOPTGR_RESOLUTION, 3);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(page, DLGOPTGR_REFRESH)));
    // The default rate, 60 and 75, as collected from the two 800 x 600 modes.
    EXPECT_EQ(3u, CtlDropListGetCount(FrameGetChild(page, DLGOPTGR_REFRESH)));
    uint32_t box = FrameGetChild(page, DLGOPTGR_COUNTDOWN);
    ASSERT_TRUE(box);
    // The size is written to the metrics of mode 0, the mode being entered, so the windowed size
    // in mode 2 is left for the way back.
    EXPECT_EQ(800u, Metric(0, 10));
    EXPECT_EQ(600u, Metric(0, 11));
    EXPECT_FALSE(GrTakeLog({"SetMode(0)"}).empty());
    g_uiFake.mode = 0;  // the device follows
    // Left alone (the count reaching 0 answers as the undo button): back to
    // the confirmed windowed entry.
    FrameNotifyParent(box, DLG_TIMEOUT_NOTIFY_EXPIRED, 0, 0);
    // Entry 1 and not the opening entry 0: a windowed change needs no answer, so it counted as
    // confirmed at once.
    EXPECT_EQ(1u, Selected(page, DLGOPTGR_RESOLUTION));
    EXPECT_FALSE(GrTakeLog({"SetMode(2)"}).empty());

    // Kept: the full-screen entry becomes the confirmed one.
    Choose(page, DLGOPTGR_RESOLUTION, 4);
    // The box is looked up again because this change opens a countdown of its own.
    box = FrameGetChild(page, DLGOPTGR_COUNTDOWN);
    ASSERT_TRUE(box);
    FrameNotifyParent(box, DLG_MSG_NOTIFY_BUTTON6, 0, 0);
    // The resolution list carries the index of the confirmed entry as its user value. It moves to
    // 4 on the keep button, and an undo returns to it.
    EXPECT_EQ(4u, (uint32_t)FrameGetUserValue(resolution));
    FrameDestroy(page);
}

TEST_F(DlgOptGrTest, RefusedSettingsAreUndoneAndExplained) {
    uint32_t page = Page();
    // Makes the device turn down the change that follows. It is set after Page(), so building the
    // page is not affected.
    g_grTestRefusals = 1;
    Choose(page, DLGOPTGR_RESOLUTION, 2);
    EXPECT_TRUE(FrameGetChild(page, DLGOPTGR_REFUSED));
    // Refused settings never took effect, so there is nothing to confirm or count down. The list
    // goes back to its opening entry at once.
    EXPECT_FALSE(FrameGetChild(page, DLGOPTGR_COUNTDOWN));
    EXPECT_EQ(0u, Selected(page, DLGOPTGR_RESOLUTION));
    // The explanation is a child box of the page, not an alert.
    EXPECT_TRUE(s_alerts.empty());
    FrameDestroy(page);
}

TEST_F(DlgOptGrTest, UndoKeepsTheConfirmedMultisampling) {
    // Each of the two bits adds a level to level 0. The word is read when the page fills its list,
    // so it is set first.
    g_uiFake.metrics[19] = 0x400 | 0x800;
    uint32_t page = Page();
    uint32_t ms   = FrameGetChild(page, DLGOPTGR_MULTISAMPLE);
    ASSERT_EQ(3u, CtlDropListGetCount(ms)) << "levels 0, 1 and 2 by the capability word";
    Choose(page, DLGOPTGR_MULTISAMPLE, 2);
    // Metric 5 holds the level, here for mode 2, the current one.
    EXPECT_EQ(2u, Metric(2, 5));
    EXPECT_FALSE(FrameGetChild(page, DLGOPTGR_COUNTDOWN)) << "multisampling alone needs no confirmation";
    Choose(page, DLGOPTGR_RESOLUTION, 3);
    ASSERT_TRUE(FrameGetChild(page, DLGOPTGR_COUNTDOWN));
    // Button 4 is undo and button 6, used in the countdown test, is keep.
    FrameNotifyParent(FrameGetChild(page, DLGOPTGR_COUNTDOWN), DLG_MSG_NOTIFY_BUTTON4, 0, 0);
    EXPECT_EQ(2u, Selected(page, DLGOPTGR_MULTISAMPLE)) << "the level confirmed last, not the one at opening";
    // The metric is tested as well as the list, since an undo could restore one without the other.
    EXPECT_EQ(2u, Metric(2, 5));
    FrameDestroy(page);
}

TEST_F(DlgOptGrTest, QualitySliderAppliesItsPresetAndScaleFollowsTheSize) {
    uint32_t page = Page();
    // Terrain 2 occurs in preset row 1 and no other, so the stored map preferences point to a
    // single quality.
    EXPECT_EQ(1, CtlSliderGetValue(FrameGetChild(page, DLGOPTGR_QUALITY))) << "terrain 2 reads as quality 1";
    uint32_t slider = FrameGetChild(page, DLGOPTGR_QUALITY);
    // Preset 3 has post-processing on, so the page has to check the device, which sets
    // s_postProcReady. Preset 0 below has it off and resets it.
    FrameNotifyParent(slider, CTL_SLIDER_NOTIFY_CHANGED, 3, 0);
    EXPECT_EQ(1u, PrefGetFlag(82));
    EXPECT_EQ(1u, s_postProcReady);
    EXPECT_EQ(3u, s_mapPrefs[1]);
    FrameNotifyParent(slider, CTL_SLIDER_NOTIFY_CHANGED, 0, 0);
    EXPECT_EQ(0u, s_postProcReady);
    EXPECT_EQ(0u, PrefGetFlag(44));
    // Metric 13 is written for full screen and windowed alike, so the setting does not depend on
    // the mode in use when the slider moved.
    EXPECT_EQ(1u, Metric(0, 13));
    EXPECT_EQ(1u, Metric(2, 13));
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(page, DLGOPTGR_SCALE)));
    FrameDestroy(page);

    // The first page has been destroyed, so this one reads the small size at creation. The
    // broadcast test covers a size that changes under an open page.
    g_grTestModeMetrics[{2, 10}] = 800;
    g_grTestModeMetrics[{2, 11}] = 600;
    page = Page();
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(page, DLGOPTGR_SCALE))) << "800 x 600 and below";
    FrameDestroy(page);
}

TEST_F(DlgOptGrTest, ScreenSizeBroadcastRefreshesTheScaleList) {
    uint32_t page = Page();
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(page, DLGOPTGR_SCALE)));
    g_grTestModeMetrics[{2, 10}] = 800;
    g_grTestModeMetrics[{2, 11}] = 600;
    // The metrics change before the broadcast, because the page reads the size again when the
    // message arrives.
    FrameMsgBroadcast(FRAME_MSG_SCREEN_SIZE, nullptr, nullptr);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(page, DLGOPTGR_SCALE))) << "the page heard the new size";
    FrameDestroy(page);
}
