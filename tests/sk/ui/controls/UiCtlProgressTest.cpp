// The bars' arithmetic: ease, colour fades, fill edge, stat fills and rate arrows.
#include "sk/ui/controls/UiCtlProgress.h"

#include <gtest/gtest.h>

TEST(UiCtlProgress, EaseAndColourBlend) {
    EXPECT_EQ(1.0f, UiCtlEase(0.3f, 0));
    EXPECT_EQ(1.0f, UiCtlEase(0, 0.5f));
    EXPECT_EQ(0.0f, UiCtlEase(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(0.5f, UiCtlEase(0.25f, 0.5f));
    EXPECT_EQ(0.0f, UiCtlEase(0.7f, 0.5f));  // more time left than the fade: the start
    EXPECT_EQ(1.0f, UiCtlEase(-0.1f, 0.5f));
    EXPECT_EQ(0xFF0000FFu, UiCtlBlendColor(0x00FF0000, 0xFF0000FF, 0, 0.5f));
    EXPECT_EQ(0x00FF0000u, UiCtlBlendColor(0x00FF0000, 0xFF0000FF, 0.5f, 0.5f));
    // Halfway each byte is halfway, the fraction dropped.
    EXPECT_EQ(0x7F7F007Fu, UiCtlBlendColor(0x00FF0000, 0xFF0000FF, 0.25f, 0.5f));
}

TEST(UiCtlProgress, ColourFadeRestartsFromWhatIsShown) {
    UiCtlColorFade fade;
    fade.from = fade.to = 0xFF000000;
    EXPECT_FALSE(fade.Set(0xFF000000));
    EXPECT_TRUE(fade.Set(0xFFFFFFFF));
    EXPECT_EQ(0xFF000000u, fade.Shown());
    EXPECT_TRUE(fade.Tick(0.25f));
    uint32_t shown = fade.Shown();
    EXPECT_EQ(0xFF7F7F7Fu, shown);
    // A new colour at mid-fade starts from the grey being shown, not from black.
    EXPECT_TRUE(fade.Set(0xFF0000FF));
    EXPECT_EQ(shown, fade.from);
    EXPECT_EQ(shown, fade.Shown());
    EXPECT_FALSE(fade.Tick(1));
    EXPECT_EQ(0xFF0000FFu, fade.Shown());
}

TEST(UiCtlProgress, FillFractionAndEdge) {
    EXPECT_EQ(0.0f, UiCtlFillFraction(5, 0));
    EXPECT_EQ(1.0f, UiCtlFillFraction(150, 100));
    EXPECT_EQ(0.25f, UiCtlFillFraction(25, 100));
    EXPECT_EQ(1.0f, UiCtlFillFraction(0xFFFFFFFF, 0xFFFFFFFF));
    // Edge columns 5 and 4 (k = -1) and 180, 186 (k = 6).
    EXPECT_EQ(0.0f, UiCtlFillEdge(0, 100, 0, 5, 4));
    EXPECT_EQ(101.0f, UiCtlFillEdge(0, 100, 1, 5, 4));
    EXPECT_EQ(47.0f, UiCtlFillEdge(0, 100, 0.5f, 180, 186));
}

TEST(UiCtlProgress, SkinAndColourChecksAcceptTheLastValueOnly) {
    struct Case {
        uint32_t value;
        bool     action, stat, color;
    } cases[] = {{0, true, true, true},   {4, true, true, true},    {5, false, true, true},
                 {8, false, true, true},  {9, false, true, false},  {10, false, false, false},
                 {0xFFFFFFFF, false, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.action, UiCtlActionSkinValid(c.value)) << c.value;
        EXPECT_EQ(c.stat, UiCtlStatSkinValid(c.value)) << c.value;
        EXPECT_EQ(c.color, UiCtlColorIdValid(c.value)) << c.value;
    }
}

TEST(UiCtlProgress, StatFillBySkinAndTeamColour) {
    struct Case {
        uint32_t skin, team, fill;
    } cases[] = {
        {0, 8, 0}, {5, 8, 5}, {6, 8, 6}, {7, 8, 8}, {8, 8, 9}, {9, 8, UI_CTL_FILL_NONE},
        {5, 0, 10}, {5, 7, 17}, {4, 3, UI_CTL_FILL_NONE}, {5, 9, UI_CTL_FILL_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fill, UiCtlStatFill(c.skin, c.team)) << c.skin << " " << c.team;
}

TEST(UiCtlProgress, RateArrowsFromTheTextOutwardAndCut) {
    const FrameRect bar = {0, 0, 200, 16};
    // Height 16 and 10 x 16 images: arrows 10 wide; text 40 wide: e = 30.
    auto right = UiCtlRateArrows(bar, 3, 16, 10.0f / 16, 40);
    ASSERT_EQ(3u, right.size());
    EXPECT_EQ(130.0f, right[0].rect.left);
    EXPECT_EQ(150.0f, right[2].rect.left);
    EXPECT_EQ(1u, right[0].image);
    auto left = UiCtlRateArrows(bar, -2, 16, 10.0f / 16, 40);
    ASSERT_EQ(2u, left.size());
    EXPECT_EQ(60.0f, left[0].rect.left);
    EXPECT_EQ(50.0f, left[1].rect.left);
    EXPECT_EQ(0u, left[0].image);
    // Without text e is 1.5 arrow widths; counts that do not fit are cut.
    EXPECT_EQ(115.0f, UiCtlRateArrows(bar, 1, 16, 10.0f / 16, 0)[0].rect.left);
    EXPECT_EQ(19u, UiCtlRateArrows(bar, 100, 16, 10.0f / 16, 0).size());
    EXPECT_EQ(19u, UiCtlRateArrows(bar, 0x7FFFFFFF, 16, 10.0f / 16, 0).size());
    EXPECT_EQ(8u, UiCtlRateArrows(bar, -100, 16, 10.0f / 16, 0).size());
    EXPECT_EQ(8u, UiCtlRateArrows(bar, INT32_MIN, 16, 10.0f / 16, 0).size());
    // A stored count of 0, a bad rectangle or height draws nothing.
    EXPECT_TRUE(UiCtlRateArrows(bar, 0, 16, 10.0f / 16, 0).empty());
    EXPECT_TRUE(UiCtlRateArrows(FrameRect{10, 0, 0, 16}, 2, 16, 10.0f / 16, 0).empty());
    EXPECT_TRUE(UiCtlRateArrows(bar, 2, 0, 10.0f / 16, 0).empty());
}

TEST(UiCtlProgress, SpringSettlesOnTargetWithoutOvershoot) {
    float w = 1, v = 0;
    float last = w;
    for (int i = 0; i < 120; ++i) {
        UiCtlSpringStep(&w, &v, 0, 0.5f, 1.0f / 60);
        EXPECT_LE(w, last);
        EXPECT_GE(w, 0.0f);
        last = w;
    }
    EXPECT_LT(w, 0.01f);
    EXPECT_EQ(0xFFFFFFFFu, UiCtlWhiten(0xFF102030, 1, 1));
    EXPECT_EQ(0xFF102030u, UiCtlWhiten(0xFF102030, 0, 1));
    EXPECT_EQ(0x7F878F97u, UiCtlWhiten(0xFF102030, 0.5f, 0.5f));
}

TEST(UiCtlProgress, StatStateRefusesOutOfRangeAndRestartsFades) {
    UiCtlStatState s;
    EXPECT_FALSE(s.SetSkin(10, true));  // one past the last skin
    EXPECT_FALSE(s.SetTeam(9, true));   // one past "none"
    EXPECT_EQ(UI_CTL_FILL_NONE, s.current);
    EXPECT_TRUE(s.SetSkin(5, true));
    EXPECT_EQ(5u, s.current);
    EXPECT_EQ(0.0f, s.fade) << "no fade from no fill";
    EXPECT_TRUE(s.SetTeam(3, true));
    EXPECT_EQ(13u, s.current);
    EXPECT_EQ(5u, s.previous);
    EXPECT_EQ(UICTL_STAT_FADE_SECONDS, s.fade);
    EXPECT_EQ(1.0f, s.PreviousWeight());
    // A second change within the fade fades from the fill shown last.
    s.fade = 0.1f;
    EXPECT_TRUE(s.SetTeam(UI_CTL_PROGRESS_TEAM_NONE, true));
    EXPECT_EQ(13u, s.previous);
    EXPECT_EQ(5u, s.current);
    EXPECT_TRUE(s.SetSkin(1, false));
    EXPECT_EQ(0.0f, s.fade) << "style 0x20000: no fade";
    EXPECT_FALSE(s.SetSkin(1, true));
}
