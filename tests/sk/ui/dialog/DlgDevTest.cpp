// The developer dialogs: the sound dialog's start values, texts and what the
// sound layer is given; the text style descriptions.
#include "../UiCtlSkinSupport.h"

#include "base/rtl/Array.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlSlider.h"
#include "engine/sound/Snd.h"
#include "engine/text/Text.h"
#include "sk/const/ConstText.h"
#include "sk/ui/dialog/DlgDev.h"
#include "tests/engine/controls/CtlTextRead.h"

#include <string>
#include <vector>

namespace {

// Each call of SndSet3dSettings adds one row, in argument order: rolloff, minimum factor, maximum
// factor, distance. The rows outlive a dialog, so a test clears them before it counts calls.
std::vector<std::vector<float>> s_settings;

class DlgDevTest : public UiTest {};

// Builds the coded form of a plain text, so labels are compared as codes and nothing has to be
// decoded first.
std::wstring Literal(const wchar_t* text) { return TextEncode(8, {TextParam(TEXT_PARAM_STR1, text)}); }

}  // namespace

// Defined here so that the dialog's calls end in s_settings and no sound device is needed.
void SndSet3dSettings(float rolloff, float minFactor, float maxFactor, float distance) {
    s_settings.push_back({rolloff, minFactor, maxFactor, distance});
}

TEST_F(DlgDevTest, SoundDialogStartsAtTheDefaultDistanceModel) {
    uint32_t dialog = FrameCreate(0, 32, 16, DlgDevSoundProc, nullptr, nullptr);
    struct Text {
        uint32_t       code;
        const wchar_t* text;
    } texts[] = {{DLGDEVSOUND_ROLLOFF_TEXT, L"1.00"}, {DLGDEVSOUND_MIN_TEXT, L"30%"}, {DLGDEVSOUND_MAX_TEXT, L"1200%"},
                 {DLGDEVSOUND_SCALE_TEXT, L"90'"},   {DLGDEVSOUND_DEF_MIN_TEXT, L"DefMinDist: 27.00'"},
                 {DLGDEVSOUND_DEF_MAX_TEXT, L"DefMaxDist: 1080.00'"}, {DLGDEVSOUND_FIRST_ROW + 2, L"0"}};
    for (const Text& t : texts)
        EXPECT_EQ(Literal(t.text), CtlTestCodedText(FrameGetChild(dialog, t.code))) << t.code;
    // A category row takes three child codes: in row 0, offset 1 is the slider and offset 2 its
    // value text. Row 22 therefore begins at DLGDEVSOUND_FIRST_ROW + 66.
    EXPECT_EQ(Literal(L"speech"), CtlTestCodedText(FrameGetChild(dialog, DLGDEVSOUND_FIRST_ROW + 3 * 22)));
    EXPECT_EQ(1200, CtlSliderGetValue(FrameGetChild(dialog, DLGDEVSOUND_MAX)));

    // Moving a tuning slider gives the device the whole model.
    s_settings.clear();
    // The slider reports hundredths: 100 arrives at the sound layer as a rolloff of 1.0.
    FrameNotifyParent(FrameGetChild(dialog, DLGDEVSOUND_ROLLOFF), CTL_SLIDER_NOTIFY_CHANGED, 100, 0);
    ASSERT_EQ(1u, s_settings.size());
    EXPECT_FLOAT_EQ(1.0f, s_settings[0][0]);
    EXPECT_FLOAT_EQ(0.30f, s_settings[0][1]);
    EXPECT_FLOAT_EQ(12.0f, s_settings[0][2]);
    // The distance handed over is the scale times the maximum factor, 90 * 12.0 = 1080, the same
    // figure as the DefMaxDist text.
    EXPECT_FLOAT_EQ(1080.0f, s_settings[0][3]);
    FrameNotifyParent(FrameGetChild(dialog, DLGDEVSOUND_SCALE), CTL_SLIDER_NOTIFY_CHANGED, 100, 0);
    // With the scale at 100 both derived distances follow: 100 * 0.30 = 30 and 100 * 12.0 = 1200.
    EXPECT_EQ(Literal(L"DefMinDist: 30.00'"), CtlTestCodedText(FrameGetChild(dialog, DLGDEVSOUND_DEF_MIN_TEXT)));
    EXPECT_FLOAT_EQ(1200.0f, s_settings.back()[3]);
    // A category level is shown and kept, nothing else.
    s_settings.clear();
    // The negative level travels in an unsigned parameter, so the dialog has to read it back as
    // signed to show -250.
    FrameNotifyParent(FrameGetChild(dialog, DLGDEVSOUND_FIRST_ROW + 1), CTL_SLIDER_NOTIFY_CHANGED, (uintptr_t)-250, 0);
    EXPECT_EQ(Literal(L"-250"), CtlTestCodedText(FrameGetChild(dialog, DLGDEVSOUND_FIRST_ROW + 2)));
    EXPECT_TRUE(s_settings.empty());
    // Returns the scale to its starting 90 before the dialog goes, so a value kept beyond it would
    // not reach a later test.
    FrameNotifyParent(FrameGetChild(dialog, DLGDEVSOUND_SCALE), CTL_SLIDER_NOTIFY_CHANGED, 90, 0);
    FrameDestroy(dialog);
}

TEST(DlgDev, StyleDescriptions) {
    // Effects 0x11 is bit 0x1, Bold, plus bit 0x10, Shadow. The colour text joins the three
    // components in unpadded hex: FF, 10 and 0.
    ConstTextStyle bold = {7, 3, 0x11, 255, 16, 0, L""};
    EXPECT_EQ(L"    * Style: HEADER_1 (7)\n    * Font: HEADER_1 (3)\n    * Effects: 0x11 (Bold, Shadow)\n"
              L"    * Color (RGB): 0xFF100 (255, 16, 0)\n    * Height: 14.0\n\n",
              DlgDevStyleDescription(bold, 14));
    ConstTextStyle odd = {12, 9, 0x200, 1, 2, 3, L""};
    std::wstring   text = DlgDevStyleDescription(odd, 9.5f);
    EXPECT_NE(std::wstring::npos, text.find(L"Style: ? (12)")) << "unknown kinds and fonts read ?";
    EXPECT_NE(std::wstring::npos, text.find(L"Font: ? (9)"));
    EXPECT_NE(std::wstring::npos, text.find(L"Effects: 0x200 (?)"));
    // A known bit next to an unknown one: 0x1 still gets its name and 0x200 adds a single question
    // mark.
    ConstTextStyle mixed = {0, 0, 0x201, 0, 0, 0, L""};
    EXPECT_NE(std::wstring::npos, DlgDevStyleDescription(mixed, 1).find(L"Effects: 0x201 (Bold, ?)"));
    ConstTextStyle plain = {0, 0, 0, 0, 0, 0, L""};
    // Without effect bits the line is a bare 0. The line break in the searched text proves that no
    // list in brackets follows.
    EXPECT_NE(std::wstring::npos, DlgDevStyleDescription(plain, 1).find(L"Effects: 0\n"));
}
