// The arithmetic of the game's bars.
#include "sk/ui/controls/UiCtlProgress.h"

#include "engine/controls/CtlProgress.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include "base/rtl/Handle.h"

#include <algorithm>
#include <cmath>

// Computes the timing, colours, fill choice and geometry that the bars draw with. UiCtlEase is the
// common curve: colour fades reach it through UiCtlBlendColor, and the action flash calls it
// directly. Most functions depend only on their arguments, and fade progress lives in structs that
// the caller owns and ticks. The one shared state is the rate-arrow image list with its user
// count, so a bar acquires it before reading it and releases it once per acquire.
float UiCtlEase(float a, float b) {
    if (b <= 0)
        return 1;
    float c = std::min(1.0f, std::max(0.0f, 1 - a / b));
    // With a = 0.125 and b = 0.5, c is 0.75 and s is 1.6875 - 0.84375 = 0.84375. As a counts down
    // from b to 0 the result climbs from 0 to 1.
    float s = 3 * c * c - 2 * c * c * c;
    return std::min(1.0f, std::max(0.0f, s));
}

uint32_t UiCtlBlendColor(uint32_t from, uint32_t to, float remaining, float seconds) {
    if (remaining <= 0)
        return to;
    if (remaining >= seconds)
        return from;
    float    f      = UiCtlEase(remaining, seconds);
    uint32_t result = 0;
    // The alpha byte is blended like the colour bytes. Halfway through, a byte going from 0 to 255
    // gives 127.5 and is stored as 127.
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        float a = (float)((from >> shift) & 0xFF), b = (float)((to >> shift) & 0xFF);
        float v = a + (b - a) * f;
        result |= (uint32_t)std::min(255.0f, std::max(0.0f, std::floor(v))) << shift;
    }
    return result;
}

bool UiCtlColorFade::Set(uint32_t color) {
    // The comparison is with the target, not the shown colour, so repeating a colour in mid-fade
    // does not restart the fade.
    if (color == to)
        return false;
    // Shown() reads to and remaining, so it must run before both are overwritten; otherwise the
    // colour would jump.
    from      = Shown();
    to        = color;
    remaining = seconds;
    return true;
}

// The tick that reaches 0 returns false although the shown colour has just changed, so that tick
// needs a redraw too.
bool UiCtlColorFade::Tick(float elapsed) {
    remaining = std::max(0.0f, remaining - elapsed);
    return remaining > 0;
}

void UiCtlSpringStep(float* value, float* velocity, float target, float smoothTime, float dt) {
    float w      = 2 / smoothTime;
    float x      = w * dt;
    // k approximates exp(-x). With value 0, velocity 0, target 1, smoothTime 0.5 and dt 0.25, w is
    // 4, x is 1 and k is 0.375, which gives velocity 1.5 and value 0.25. smoothTime must not be 0.
    float k      = 1 / (1 + x + x * x / 2 + x * x * x / 6);
    float change = *value - target;
    float temp   = (*velocity + w * change) * dt;
    *velocity    = (*velocity - w * temp) * k;
    *value       = target + (change + temp) * k;
}

uint32_t UiCtlWhiten(uint32_t color, float whiteness, float opacity) {
    whiteness      = std::min(1.0f, std::max(0.0f, whiteness));
    opacity        = std::min(1.0f, std::max(0.0f, opacity));
    uint32_t result = (uint32_t)((float)(color >> 24) * opacity) << 24;
    for (uint32_t shift = 0; shift < 24; shift += 8) {
        float c = (float)((color >> shift) & 0xFF);
        // Whiteness 0.5 takes a byte of 100 to 177.5, stored as 177.
        result |= (uint32_t)std::min(255.0f, c + (255 - c) * whiteness) << shift;
    }
    return result;
}

float UiCtlFillFraction(uint32_t value, uint32_t max) {
    if (!max)
        return 0;
    // A double holds every 32-bit integer exactly, which a float does not.
    return (float)std::min(1.0, (double)value / (double)max);
}

float UiCtlFillEdge(float x0, float x1, float fraction, float firstEdge, float secondEdge) {
    // The width of the edge is taken off the travel so that a full bar still has room for it: over
    // 0..200 with edges 180 and 186, fraction 1 gives 194 and 0.5 gives 97.
    return std::round(x0 + fraction * ((x1 - x0) - (secondEdge - firstEdge)));
}

bool UiCtlActionSkinValid(uint32_t skin) { return skin <= UI_CTL_PROGRESS_ACTION_SKINS; }
bool UiCtlStatSkinValid(uint32_t skin) { return skin <= UI_CTL_PROGRESS_STAT_SKINS; }
bool UiCtlColorIdValid(uint32_t colorId) { return colorId <= UI_CTL_PROGRESS_COLOR_IDS; }

uint32_t UiCtlStatFill(uint32_t skin, uint32_t teamColorId) {
    if (teamColorId == UI_CTL_PROGRESS_TEAM_NONE) {
        if (skin <= 6)
            return skin;
        if (skin == 7)
            return 8;
        if (skin == 8)
            return 9;
        // Skin 9 ends here: it passes UiCtlStatSkinValid but has no fill.
        return UI_CTL_FILL_NONE;
    }
    if (skin == 5 && teamColorId < UI_CTL_FILL_TEAM_HEALTH_TERM - UI_CTL_FILL_TEAM_HEALTH_FIRST)
        return UI_CTL_FILL_TEAM_HEALTH_FIRST + teamColorId;
    return UI_CTL_FILL_NONE;
}

void UiCtlProgressRebuild(uint32_t frameId, const void* param, uint32_t textLayer) {
    // The pointer's value is the mask itself and is not dereferenced. 0x30 is the bits of layers 4
    // and 5.
    uint32_t mask = (uint32_t)(uintptr_t)param;
    FrameClearContentLayers(frameId, ((mask & CTL_PROGRESS_REBUILD_BAR) ? 0x30u : 0u) |
                                         ((mask & CTL_PROGRESS_REBUILD_TEXT) ? (1u << textLayer) : 0u));
}

// Rises from 0 to 1 in the first 0.2 s, then falls to 0 over one second; t = 0.7 gives 0.5. The
// end is marked by -1 because 0 is a valid alpha.
float UiCtlActionFlashAlpha(float t) {
    if (t < 0.2f)
        return UiCtlEase(0.2f - t, 0.2f);
    if (t < 1.2f)
        return UiCtlEase(t - 0.2f, 1);
    return -1;
}

bool UiCtlStatState::SetSkin(uint32_t value, bool allowFade) {
    if (!UiCtlStatSkinValid(value) || value == skin)
        return false;
    skin = value;
    Choose(allowFade);
    return true;
}

bool UiCtlStatState::SetTeam(uint32_t value, bool allowFade) {
    if (!UiCtlColorIdValid(value) || value == team)
        return false;
    team = value;
    Choose(allowFade);
    return true;
}

void UiCtlStatState::Choose(bool allowFade) {
    // A change during a fade starts over from the current fill at full weight; the older previous
    // fill is dropped.
    previous = current;
    current  = UiCtlStatFill(skin, team);
    fade     = (allowFade && previous != UI_CTL_FILL_NONE && current != UI_CTL_FILL_NONE) ? UICTL_STAT_FADE_SECONDS : 0;
}

std::vector<UiCtlRateArrow> UiCtlRateArrows(const FrameRect& bounds, int32_t count, float arrowHeight,
                                            float imageAspect, float textWidth) {
    std::vector<UiCtlRateArrow> arrows;
    // The negated comparisons also turn away NaN, which a plain "<= 0" would let through.
    if (!count || !(arrowHeight > 0) || !(imageAspect > 0) || !(bounds.right >= bounds.left) ||
        !(bounds.top >= bounds.bottom))
        return arrows;
    const float w      = arrowHeight * imageAspect;
    const float centre = (bounds.left + bounds.right) / 2;
    const float middle = (bounds.bottom + bounds.top) / 2;
    // Distance from the centre to the nearest arrow: half the text plus one arrow width as a gap.
    const float e      = textWidth > 0 ? (textWidth + 2 * w) / 2 : 1.5f * w;
    const float y0 = middle - arrowHeight / 2, y1 = middle + arrowHeight / 2;
    if (count > 0) {
        // The start may lie far left of the bar for a large count: the
        // arrows left of it are skipped at once, counted in whole arrows.
        double  start = std::min((double)bounds.right - w - (double)count * w, (double)(centre + e));
        int32_t i     = 0;
        if (start < bounds.left) {
            // A start of -25 with left 0 and w 10 skips 3 arrows and resumes at 5. Testing skip
            // against count first keeps the cast to int32_t in range.
            double skip = std::ceil((bounds.left - start) / w);
            if (skip >= (double)count)
                return arrows;
            i = (int32_t)skip;
            start += skip * w;
        }
        float x = (float)start;
        for (; i < count && x + w <= bounds.right; ++i, x += w)
            arrows.push_back({{x, y0, x + w, y1}, 1});
    } else {
        float x = std::max(bounds.left + w + (float)count * w, centre - e) - w;
        // Counts down to the negative count, placing arrows from right to left until one would
        // cross the left edge.
        for (int32_t i = 0; i > count && x >= bounds.left; --i, x -= w)
            arrows.push_back({{x, y0, x + w, y1}, 0});
    }
    return arrows;
}

namespace {

constexpr uint32_t ART_ARROWS    = 31522;
constexpr uint32_t ART_BAR_FRAME = 134698;  // the plain panel border

HFrameImageList s_arrowList;
// Bars now holding s_arrowList; the list is created when this leaves 0 and closed when it returns
// to 0.
uint32_t        s_arrowUsers;

}  // namespace

void UiCtlProgressMeasure(uint32_t frameId, void* param) {
    FrameMeasureMsg* measure = (FrameMeasureMsg*)param;
    *measure->wanted = FrameSize{measure->width, FrameGetFontHeight(frameId) + 2};
}

void UiCtlProgressAddFrameArt(uint32_t frameId, const FrameRect& rect, uint32_t layer, HGrModel* model) {
    UiArtGrid(frameId, rect, ART_BAR_FRAME, 32, 32, layer, model);
}

void UiCtlRateArrowsAcquire() {
    if (!s_arrowUsers++)
        s_arrowList = UiArtImageList(0, 10, 16, 32, 16, ART_ARROWS, 2);
}

void UiCtlRateArrowsRelease() {
    // A release with no holder is ignored, so the unsigned count cannot wrap.
    if (s_arrowUsers && !--s_arrowUsers) {
        HandleCloseSafe(s_arrowList);
        s_arrowList = nullptr;
    }
}

HFrameImageList UiCtlRateArrowList() { return s_arrowList; }
