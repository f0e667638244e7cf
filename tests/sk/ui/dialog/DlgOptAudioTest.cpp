// The audio page: volumes to the sound layer and the preferences, the output
// boxes and their enable rules, the defaults, and the plug-in status icon.
#include "../UiCtlSkinSupport.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlSlider.h"
#include "engine/sound/Snd.h"
#include "sk/pref/Pref.h"
#include "sk/ui/dialog/DlgOptions.h"

#include <string>

namespace {

// The sound layer as the page sees it.
struct SoundFake {
    // Half volume differs from the 0.3 the sliders send and the 0.8 of the defaults, so a value
    // that was not written is noticed.
    float    volumes[5] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    float    scale = 1;
    int32_t  quality = 1;
    uint32_t globalFocus = 1, eax = 0, hardware3d = 0, stereo = 0;
    bool     hasEax = true, has3d = true;
    int32_t  speakers = 2;
    uint32_t artistry = 0;
} s_sound;

class DlgOptAudioTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Puts back the whole record, including the capabilities that single tests switch off. A
        // test changes s_sound after this and before Page(), because the page takes its start
        // values when it is created.
        s_sound = SoundFake();
    }
    // The fixture does not keep the page: each test destroys what it gets from here.
    uint32_t Page() { return FrameCreate(0, 0, 3, DlgOptAudioProc, nullptr, nullptr); }
};

}  // namespace

// The remainder keeps the index inside the five volumes for whatever type arrives; type 7 would
// land on 2.
void     SndSetVolume(uint32_t type, float volume) { s_sound.volumes[type % 5] = volume; }
float    SndGetVolume(uint32_t type) { return s_sound.volumes[type % 5]; }
// The scale can be set but has no reading function here, so the master slider's start is tested
// through its preference.
void     SndSetScaleAll(float scale) { s_sound.scale = scale; }
void     SndSetQuality(int32_t level) { s_sound.quality = level; }
int32_t  SndGetQuality() { return s_sound.quality; }
void     SndSetEax(uint32_t flag) { s_sound.eax = flag; }
void     SndSetHardware3d(uint32_t flag) { s_sound.hardware3d = flag; }
void     SndSetOptimizeStereo(uint32_t flag) { s_sound.stereo = flag; }
void     SndSetGlobalFocus(uint32_t flag) { s_sound.globalFocus = flag; }
uint32_t SndGetEax() { return s_sound.eax; }
uint32_t SndGetHardware3d() { return s_sound.hardware3d; }
uint32_t SndGetOptimizeStereo() { return s_sound.stereo; }
uint32_t SndGetGlobalFocus() { return s_sound.globalFocus; }
bool     SndHasEax() { return s_sound.hasEax; }
bool     SndHasHardware3d() { return s_sound.has3d; }
int32_t  SndGetSpeakerMode() { return s_sound.speakers; }
uint32_t SndGetArtistryStatus() { return s_sound.artistry; }
// Sets values unlike those of a fresh SoundFake, so a reset is visible. The scale is left alone,
// hence the 100 expected of the master slider afterwards does not come from here.
void     SndResetDefaults() {
    for (float& v : s_sound.volumes)
        v = 0.8f;
    s_sound.quality     = 2;
    s_sound.globalFocus = s_sound.eax = s_sound.hardware3d = s_sound.stereo = 0;
}

TEST_F(DlgOptAudioTest, VolumesGoToTheSoundLayerAndThePreferences) {
    uint32_t page = Page();
    struct Case {
        uint32_t slider, pref;
        // The type is the index into s_sound.volumes: 3 for music and 2 for the interface. The
        // master slider has no such slot.
        int      type;  // -1: the master scale
    } cases[] = {{DLGOPTAUDIO_SLIDER_MASTER, PREF_VALUE_VOL_MASTER, -1},
                 {DLGOPTAUDIO_SLIDER_MUSIC, PREF_VALUE_VOL_MUSIC, 3},
                 {DLGOPTAUDIO_SLIDER_UI, PREF_VALUE_VOL_UI, 2}};
    for (const Case& c : cases) {
        uint32_t slider = FrameGetChild(page, c.slider);
        ASSERT_TRUE(slider);
        // The master slider is left out because its start does not come from one of the five
        // volumes.
        if (c.type >= 0) {
            EXPECT_EQ(50, CtlSliderGetValue(slider)) << "the sound layer's volume in percent";
        }
        // One notification has to reach two places in two units: 30 percent in the preference and
        // 0.3 in the sound layer.
        FrameNotifyParent(slider, CTL_SLIDER_NOTIFY_CHANGED, 30, 0);
        EXPECT_EQ(30u, PrefGetValue(c.pref));
        EXPECT_FLOAT_EQ(0.3f, c.type < 0 ? s_sound.scale : s_sound.volumes[c.type]);
    }
    FrameNotifyParent(FrameGetChild(page, DLGOPTAUDIO_SLIDER_QUALITY), CTL_SLIDER_NOTIFY_CHANGED, 4, 0);
    // Quality is a level and goes through unscaled, unlike the volumes.
    EXPECT_EQ(4, s_sound.quality);
    EXPECT_EQ(4u, PrefGetValue(PREF_VALUE_SOUND_QUALITY));
    FrameDestroy(page);
}

TEST_F(DlgOptAudioTest, OutputBoxesAndTheirEnableRules) {
    // Both are switched on before the page exists, so the boxes start checked and the test can
    // clear them.
    s_sound.hardware3d = 1;
    s_sound.eax        = 1;
    uint32_t page = Page();
    uint32_t global = FrameGetChild(page, DLGOPTAUDIO_CHECK_GLOBAL);
    uint32_t hw     = FrameGetChild(page, DLGOPTAUDIO_CHECK_HARDWARE3D);
    uint32_t eax    = FrameGetChild(page, DLGOPTAUDIO_CHECK_EAX);
    // This box is inverted: focus 1 shows as unchecked, and the click that checks it writes 0.
    // Flag 55 holds the focus value, not the state of the box.
    EXPECT_EQ(0u, CtlBtnGetChecked(global)) << "checked when the global focus is off";
    CtlBtnClick(global);
    EXPECT_EQ(0u, s_sound.globalFocus);
    EXPECT_EQ(0u, PrefGetFlag(55));
    EXPECT_EQ(1u, CtlBtnGetChecked(hw));
    EXPECT_EQ(1u, CtlBtnGetChecked(eax));
    EXPECT_TRUE(FrameIsEnabled(eax));
    // Clearing hardware 3D clears and disables the environment box.
    CtlBtnClick(hw);
    // The hardware box is not inverted, so clearing it writes 0 to the layer and to flag 56.
    EXPECT_EQ(0u, s_sound.hardware3d);
    EXPECT_EQ(0u, PrefGetFlag(56));
    EXPECT_EQ(0u, CtlBtnGetChecked(eax));
    EXPECT_FALSE(FrameIsEnabled(eax));
    // A device without environmental effects keeps it disabled.
    s_sound.hasEax = false;
    // The capability changed while the page was open, so the page has to ask for it again on this
    // click. Hardware 3D being on is not enough to enable the environment box.
    CtlBtnClick(hw);
    EXPECT_EQ(1u, s_sound.hardware3d);
    EXPECT_FALSE(FrameIsEnabled(eax));
    FrameDestroy(page);

    // The setting hardware3d is still 1 from the last click. The new page must show the box
    // unchecked all the same, because the device lacks the capability.
    s_sound.has3d = false;
    page = Page();
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(page, DLGOPTAUDIO_CHECK_HARDWARE3D)));
    EXPECT_EQ(0u, CtlBtnGetChecked(FrameGetChild(page, DLGOPTAUDIO_CHECK_HARDWARE3D)));
    FrameDestroy(page);
}

TEST_F(DlgOptAudioTest, DefaultsResetTheLayerAndStoreWhatItHolds) {
    // The master slider reads this preference at creation, so it is stored before the page is
    // made.
    PrefSetValue(PREF_VALUE_VOL_MASTER, 40);
    // Starts the stereo flag at 1, so the unchecked box at the end is the work of the reset.
    s_sound.stereo = 1;
    uint32_t page = Page();
    EXPECT_EQ(40, CtlSliderGetValue(FrameGetChild(page, DLGOPTAUDIO_SLIDER_MASTER)));
    CtlBtnClick(FrameGetChild(page, DLGOPTAUDIO_BTN_DEFAULTS));
    EXPECT_EQ(100, CtlSliderGetValue(FrameGetChild(page, DLGOPTAUDIO_SLIDER_MASTER)));
    EXPECT_EQ(80, CtlSliderGetValue(FrameGetChild(page, DLGOPTAUDIO_SLIDER_MUSIC)));
    EXPECT_EQ(100u, PrefGetValue(PREF_VALUE_VOL_MASTER));
    // The layer's 0.8 is stored as 80 percent. The page reads the values back from the layer after
    // the reset, so sliders and preferences agree with it.
    for (uint32_t pref : {PREF_VALUE_VOL_BACKGROUND, PREF_VALUE_VOL_DIALOG, PREF_VALUE_VOL_EFFECT,
                          PREF_VALUE_VOL_MUSIC, PREF_VALUE_VOL_UI})
        EXPECT_EQ(80u, PrefGetValue(pref)) << pref;
    EXPECT_EQ(2u, PrefGetValue(PREF_VALUE_SOUND_QUALITY));
    EXPECT_EQ(0u, PrefGetFlag(78));
    EXPECT_EQ(0u, CtlBtnGetChecked(FrameGetChild(page, DLGOPTAUDIO_CHECK_STEREO)));
    FrameDestroy(page);
}

TEST_F(DlgOptAudioTest, PlugInStatusIconOnlyForStatusOneToThree) {
    // Includes 0 and 4, the values on either side of the range that has an icon.
    for (uint32_t status : {0u, 1u, 2u, 3u, 4u}) {
        s_sound.artistry = status;
        uint32_t page    = Page();
        // The icon is child 0 of the status frame, not a direct child of the page.
        uint32_t icon    = FrameGetChild(FrameGetChild(page, DLGOPTAUDIO_STATUS), 0);
        EXPECT_EQ(status >= 1 && status <= 3, icon != 0) << status;
        // Status 1, 2 and 3 use images 1, 3 and 0, so the image number cannot be derived from the
        // status by an offset. Without an icon the frame measures zero wide and takes no room.
        if (icon)
            EXPECT_EQ(status == 1 ? 1 : status == 2 ? 3 : 0, CtlImageListGetIndex(icon)) << status;
        else
            EXPECT_EQ(0.0f, FrameMeasureSize(FrameGetChild(page, DLGOPTAUDIO_STATUS), {0, 0}).width);
        FrameDestroy(page);
    }
}
