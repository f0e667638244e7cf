// The arithmetic of the game's bars: the ease that times their fades, colour
// fades that restart from what is shown, the fill's edge, the fill a stat
// bar's skin and team colour choose, and where the rate arrows go.
//
// Skins, colour ids and arrow counts come from callers that may be handed
// values from the server; the checks below refuse what is out of range
// instead of asserting. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>
#include <vector>

constexpr uint32_t UI_CTL_PROGRESS_ACTION_SKINS = 4;  // skins 0..4; 4 is the plain bar
constexpr uint32_t UI_CTL_PROGRESS_STAT_SKINS   = 9;  // skins 0..9
constexpr uint32_t UI_CTL_PROGRESS_COLOR_IDS    = 8;  // team colour ids 0..8; 8 is none
constexpr uint32_t UI_CTL_PROGRESS_TEAM_NONE    = 8;

// Stat fill sources: 0..9 the stat fills, 10..17 the team health fills, 18 none.
constexpr uint32_t UI_CTL_FILL_TEAM_HEALTH_FIRST = 10;
constexpr uint32_t UI_CTL_FILL_TEAM_HEALTH_TERM  = 18;
constexpr uint32_t UI_CTL_FILL_NONE              = 18;

// The ease S(a, b): 1 when b <= 0; else, with c = 1 - a / b, 3c^2 - 2c^3
// limited to [0, 1].
float UiCtlEase(float a, float b);

// A colour fade of `seconds`: at remaining time 0 the target, at the full
// time the start, in between each byte moves by UiCtlEase(remaining, seconds)
// with the fraction dropped.
uint32_t UiCtlBlendColor(uint32_t from, uint32_t to, float remaining, float seconds);

// A colour that fades to each new value from the colour shown at that moment.
struct UiCtlColorFade {
    uint32_t from = 0, to = 0;
    float    remaining = 0;  // seconds left
    float    seconds = 0.5f;

    uint32_t Shown() const { return UiCtlBlendColor(from, to, remaining, seconds); }
    // Starts a fade to color from what is shown now; false when nothing changes.
    bool     Set(uint32_t color);
    // Advances by elapsed seconds; true while the fade still runs afterwards.
    bool     Tick(float elapsed);
};

// One step of a critically damped spring that takes value to target in about
// smoothTime seconds.
void UiCtlSpringStep(float* value, float* velocity, float target, float smoothTime, float dt);
// The smooth bar's foreground colour: red, green and blue moved toward 255 by
// whiteness (0..1), the alpha scaled by the opacity.
uint32_t UiCtlWhiten(uint32_t color, float whiteness, float opacity);

// The smooth bar: a plain bar that flashes toward white (class message 80)
// and glides back; class message 81 (pointer to an ARGB colour) sets its
// colour. Base: the engine progress control.
enum : uint32_t {
    UICTL_SMOOTH_MSG_FLASH     = 80,
    UICTL_SMOOTH_MSG_SET_COLOR = 81,
};
uint32_t UiCtlProgressSmoothProc(const FrameMsgHdr* hdr, void* param, void* result);

// A fill drawn from its art: the texture one unit per pixel with its moving
// edge (between the two edge columns) at the value, its first column
// stretched over the bar left of the texture, in the colour (0: the art's)
// and alpha given.
struct UiCtlFillArt {
    uint32_t art, width, height;
    float    firstEdge, secondEdge;
};
void UiCtlDrawFillArt(uint32_t frameId, const UiCtlFillArt& fill, const FrameRect& rect, float fraction,
                      uint32_t layer, uint32_t color, uint8_t alpha);

// The game bars' answer to the progress control's rebuild request (its mask
// as the message parameter): the fill layers 4 and 5, and the bar's text layer.
void UiCtlProgressRebuild(uint32_t frameId, const void* param, uint32_t textLayer);

// The action bar: casting and action progress in skins 0..3 (art fills) or
// 4 (the plain bar), with a flash. Out-of-range skins are refused (logged).
enum : uint32_t {
    UICTL_ACTION_MSG_FLASH0   = 80,
    UICTL_ACTION_MSG_FLASH1   = 81,
    UICTL_ACTION_MSG_SET_SKIN = 82,  // value: skin 0..4
};
constexpr uint32_t UICTL_ACTION_SKIN_PLAIN = 4;
uint32_t UiCtlProgressActionProc(const FrameMsgHdr* hdr, void* param, void* result);
// The flash's alpha t seconds after it started; negative once it is over.
float UiCtlActionFlashAlpha(float t);

// The stat bar: health, energy and other stats. Skins 0..9 and team colour
// ids 0..8 (8 none) choose its fill; changes cross-fade over 0.2 s unless
// the frame has style 0x20000. Out-of-range skins and colour ids are
// refused (logged, nothing changes).
enum : uint32_t {
    UICTL_STAT_MSG_SET_FLAG0  = 80,  // value: non-zero sets flag bit 0
    UICTL_STAT_MSG_SET_COLOR  = 81,  // value: ARGB
    UICTL_STAT_MSG_SET_ARROWS = 82,  // value: signed arrow count
    UICTL_STAT_MSG_SET_FLAG1  = 83,  // value: non-zero sets flag bit 1
    UICTL_STAT_MSG_SET_SKIN   = 84,  // value: skin 0..9
    UICTL_STAT_MSG_SET_TEAM   = 85,  // value: team colour id 0..8
};
constexpr uint32_t UICTL_STAT_STYLE_NO_FADE = 0x20000;
constexpr float    UICTL_STAT_FADE_SECONDS  = 0.2f;

uint32_t UiCtlProgressStatProc(const FrameMsgHdr* hdr, void* param, void* result);
constexpr uint32_t UICTL_STAT_STYLE_FREE_TEXT = 0x8000;   // text at any height, 5000 units past both ends
constexpr uint32_t UICTL_STAT_STYLE_OWN_INSETS = 0x10000; // insets left to lower classes

// The stat bar's choice of fill and its cross-fade.
struct UiCtlStatState {
    uint32_t skin = 0, team = UI_CTL_PROGRESS_TEAM_NONE;
    uint32_t previous = UI_CTL_FILL_NONE, current = UI_CTL_FILL_NONE;
    float    fade = 0;  // seconds left

    // Each returns false when the value is refused or nothing changed; a
    // change chooses the fill again (starting a fade when fade is true).
    bool SetSkin(uint32_t value, bool fade);
    bool SetTeam(uint32_t value, bool fade);
    // The previous fill's share of the picture (1 at the fade's start).
    float PreviousWeight() const { return 1 - UiCtlEase(fade, UICTL_STAT_FADE_SECONDS); }

private:
    void Choose(bool allowFade);
};

// value / max limited to [0, 1]; 0 when max is 0.
float UiCtlFillFraction(uint32_t value, uint32_t max);
// The fill's moving edge: x0 + c ((x1 - x0) - (second - first)), to the nearest unit.
float UiCtlFillEdge(float x0, float x1, float fraction, float firstEdge, float secondEdge);

// The checks of the bars' class messages: skins 0..4 (action), 0..9 (stat),
// colour ids 0..8.
bool UiCtlActionSkinValid(uint32_t skin);
bool UiCtlStatSkinValid(uint32_t skin);
bool UiCtlColorIdValid(uint32_t colorId);

// The fill a stat bar shows for its skin and team colour id: without a team
// colour skins 0..6 fill 0..6, 7 fill 8, 8 fill 9; with team colour 0..7
// skin 5 (team health) fill 10 + id; anything else none.
uint32_t UiCtlStatFill(uint32_t skin, uint32_t teamColorId);

// The fill bar: border and fill colours (class messages 80 and 81, pointer
// to an ARGB colour) fade over 0.5 s from the colour shown to the new one;
// class message 82 sets the signed rate-arrow count. Base: the engine
// progress control.
enum : uint32_t {
    UICTL_FILL_MSG_SET_BORDER_COLOR = 80,
    UICTL_FILL_MSG_SET_FILL_COLOR   = 81,
    UICTL_FILL_MSG_SET_ARROWS       = 82,
};
uint32_t UiCtlProgressFillProc(const FrameMsgHdr* hdr, void* param, void* result);

// The bars' measure (message param): the given width, the font height plus 2.
void UiCtlProgressMeasure(uint32_t frameId, void* param);

// The frame art of the bars (a nine-grid over the bar) in a layer.
void UiCtlProgressAddFrameArt(uint32_t frameId, const FrameRect& rect, uint32_t layer, HGrModel* model = nullptr);

// The rate-arrow images (0 one way, 1 the other), shared by the bars that
// draw arrows: each bar acquires them at create and releases them at
// destroy; the list exists while some bar holds it.
void            UiCtlRateArrowsAcquire();
void            UiCtlRateArrowsRelease();
HFrameImageList UiCtlRateArrowList();
constexpr float UICTL_RATE_ARROW_ASPECT = 10.0f / 16;  // width over height

// The rectangles of the rate arrows inside bounds: count > 0 points one way
// (image 1) from the right of the text, count < 0 the other (image 0) from
// its left; arrows that would leave bounds are dropped. A count of 0, an
// invalid rectangle or a height that is not positive gives none.
struct UiCtlRateArrow {
    FrameRect rect;
    uint32_t  image;
};
std::vector<UiCtlRateArrow> UiCtlRateArrows(const FrameRect& bounds, int32_t count, float arrowHeight,
                                            float imageAspect, float textWidth);
