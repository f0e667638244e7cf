// The stat bar: a fill chosen by skin and team colour that cross-fades when
// it changes, its text and its rate arrows.
//
// Fills are drawn straight from their art: the texture one unit per pixel
// with its moving edge at the value, its first column stretched over the
// part of the bar left of the texture; team health fills are the health art
// in the team's primary colour.
#include "sk/ui/controls/UiCtlProgress.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/controls/CtlProgress.h"
#include "sk/const/ConstChar.h"
#include "sk/ui/controls/UiCtlBar.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/shared/UiArt.h"
#include "sk/ui/shared/UiPalette.h"

#include <algorithm>
#include <cmath>

namespace {

// Draws a bar from fill art chosen by skin and team, with a frame, a highlight, text and rate
// arrows on layers of their own. The setter messages go through StatMsg, which stores a changed
// value and clears the layers that depend on it, so that they are drawn again. A new skin or team
// can start a cross-fade: Draw shows the previous fill at a weight beside the current one until
// Advance has run the fade down to zero. No models are kept, so each step of a fade has to redraw
// both fill layers.
constexpr uint32_t LAYER_PREVIOUS = 4, LAYER_CURRENT = 5, LAYER_FRAME = 6, LAYER_TEXT = 8, LAYER_OVERLAY = 9;
constexpr uint32_t FILL_LAYERS = (1u << LAYER_PREVIOUS) | (1u << LAYER_CURRENT);
constexpr float    EDGE_FIRST = 5, EDGE_SECOND = 4;
constexpr uint32_t FILL_SIZE = 16;
constexpr uint32_t ART_TEAM_HEALTH = 205435;
// Indexed by fill number, 0 to 9. The last entry steps over 205435, which is ART_TEAM_HEALTH and
// is used for the fills from 10 up.
const uint32_t     s_fillArt[10] = {205426, 205427, 205428, 205429, 205430, 205431, 205432, 205433, 205434, 205436};

struct UiCtlStat {
    UiCtlStatState state;
    uint32_t       color = 0, flags = 0;
    int32_t        arrows = 0;
    // Set while the frame is registered for FRAME_MSG_TIME; StartFade and Advance keep the two in
    // step.
    bool           ticking = false;
};

void DrawFill(uint32_t frameId, uint32_t fill, const FrameRect& r, float fraction, uint32_t layer, uint8_t alpha) {
    // Fill numbers from UI_CTL_FILL_NONE up draw nothing.
    if (fill >= UI_CTL_FILL_NONE)
        return;
    // A colour of 0 tells UiCtlDrawFillArt to leave the art in its own colours.
    uint32_t art = fill < 10 ? s_fillArt[fill] : ART_TEAM_HEALTH, color = 0;
    if (fill >= UI_CTL_FILL_TEAM_HEALTH_FIRST) {
        // The first team fill stands for team 7 and the following ones for their distance from it,
        // so FIRST + 3 is team 3.
        uint32_t team = fill == UI_CTL_FILL_TEAM_HEALTH_FIRST ? 7 : fill - UI_CTL_FILL_TEAM_HEALTH_FIRST;
        ConstColorGetPrimary(&color, team);
    }
    UiCtlFillArt fillArt = {art, FILL_SIZE, FILL_SIZE, EDGE_FIRST, EDGE_SECOND};
    UiCtlDrawFillArt(frameId, fillArt, r, fraction, layer, color, alpha);
}

}  // namespace

void UiCtlDrawFillArt(uint32_t frameId, const UiCtlFillArt& fill, const FrameRect& r, float fraction,
                      uint32_t layer, uint32_t color, uint8_t alpha) {
    float edge  = UiCtlFillEdge(r.left, r.right, fraction, fill.firstEdge, fill.secondEdge);
    // With a 16 wide texture, a first edge of 5 and the edge at 50, the texture covers 45..61 and
    // the stretched column fills the bar up to 45.
    float start = edge - fill.firstEdge, end = start + (float)fill.width;
    float left = std::max(r.left, start), right = std::min(r.right, end);
    wchar_t path[FILE_ID_MAX_PATH];
    UiArtPath(fill.art, path);
    auto add = [&](const FrameRect& rect, float u0, float u1) {
        // One of the two pieces can be empty near the ends of the bar, and is then skipped.
        if (rect.right <= rect.left)
            return;
        // At least one column is sampled, even where clipping leaves a piece narrower than that: a
        // width of 0.4 still asks for 1.
        const float pos[2] = {u0, 0}, size[2] = {std::max(u1 - u0, 1.0f), (float)fill.height};
        HGrModel model = nullptr;
        FrameAddArt(frameId, rect, path, FrameArtDims{fill.width, fill.height}, pos, size, 7, 0, layer, &model);
        if (!model)
            return;
        if (color)
            GrModelSetColor(model, &color);
        // The alpha must follow the colour, because the colour carries an alpha byte of its own
        // that would replace it.
        GrModelSetAlpha(model, alpha);
        // The handle was needed just for the tint. A later change of alpha means clearing the
        // layer and drawing again.
        HandleClose(model);
    };
    add(FrameRect{r.left, r.bottom, std::min(left, r.right), r.top}, 0, 1);
    add(FrameRect{left, r.bottom, right, r.top}, left - start, right - start);
}

namespace {

void Draw(const FrameMsgHdr* hdr, UiCtlStat* rec, const CtlProgressDrawMsg* draw) {
    const uint32_t frameId = hdr->frameId;
    const FramePaintMsg& paint = draw->paint;
    FrameRect r = {0, 0, paint.frame.right - paint.frame.left, paint.frame.top - paint.frame.bottom};
    float fraction = UiCtlFillFraction(draw->current, draw->max);
    // The previous fill matters only during a fade. Its weight becomes an alpha, so 0.5 gives 127,
    // while the current fill below is drawn at full alpha.
    if (paint.layers & (1u << LAYER_PREVIOUS) && rec->state.fade > 0)
        DrawFill(frameId, rec->state.previous, r, fraction, LAYER_PREVIOUS,
                 (uint8_t)(rec->state.PreviousWeight() * 255));
    if (paint.layers & (1u << LAYER_CURRENT))
        DrawFill(frameId, rec->state.current, r, fraction, LAYER_CURRENT, 255);
    if (paint.layers & (1u << LAYER_FRAME))
        UiCtlProgressAddFrameArt(frameId, r, LAYER_FRAME);
    // The overlay: the highlight of a bar under the mouse (flag bit 0) or
    // selected (bit 1), its art grown out to the frame's edge.
    if ((paint.layers & (1u << LAYER_OVERLAY)) && rec->flags)
        UiArtAddHighlight(frameId, FrameRect{r.left + 2, r.bottom + 2, r.right - 2, r.top - 2}, LAYER_OVERLAY,
                          (rec->flags & 2) != 0, (rec->flags & 1) != 0);
    // The text and the arrows share this layer, so both are drawn below or neither is.
    if (!(paint.layers & (1u << LAYER_TEXT)))
        return;
    float font = FrameGetFontHeight(frameId), textWidth = 0;
    bool  free = hdr->styles & UICTL_STAT_STYLE_FREE_TEXT;
    // Text is left out when the bar is too low for it: a font height of 20 needs 17 units. Free
    // text skips this test.
    if (draw->text && (free || 0.85f * font <= r.top - r.bottom)) {
        // Free text gets the same extra room on both sides, so the rectangle is far wider than the
        // bar but keeps its centre.
        FrameRect t = free ? FrameRect{r.left - 5000, r.bottom, r.right + 5000, r.top} : r;
        // The width is handed to the arrow layout below; it stays 0 when no text was drawn.
        textWidth   = FrameMeasureText(frameId, draw->text, -1, t, 21, -1, 0).width;
        FrameAddText(frameId, draw->text, -1, t, 21, -1, 0, UI_COLOR_TEXT, nullptr, nullptr, LAYER_TEXT);
    }
    if (rec->arrows && UiCtlRateArrowList())
        for (const UiCtlRateArrow& a :
             UiCtlRateArrows(r, rec->arrows, r.top - r.bottom, UICTL_RATE_ARROW_ASPECT, textWidth))
            FrameAddImage(frameId, a.rect, UiCtlRateArrowList(), a.image, LAYER_TEXT, nullptr);
}

void StartFade(const FrameMsgHdr* hdr, UiCtlStat* rec) {
    // A change without a fade leaves fade at 0 and needs just the redraw. A change during a
    // running fade must not register again.
    if (rec->state.fade > 0 && !rec->ticking) {
        rec->ticking = true;
        FrameRegisterMsg(hdr->frameId, FRAME_MSG_TIME);
    }
    FrameClearContentLayers(hdr->frameId, FILL_LAYERS);
}

void Advance(uint32_t frameId, UiCtlStat* rec, float elapsed) {
    // Held at zero or above, which is the value at which Draw stops drawing the previous fill.
    rec->state.fade = std::max(0.0f, rec->state.fade - elapsed);
    // Cleared on the last step too; otherwise the final trace of the previous fill would stay on
    // screen.
    FrameClearContentLayers(frameId, FILL_LAYERS);
    if (rec->state.fade <= 0 && rec->ticking) {
        rec->ticking = false;
        FrameUnregisterMsg(frameId, FRAME_MSG_TIME);
    }
}

uint32_t StatMsg(const FrameMsgHdr* hdr, UiCtlStat* rec, void* param) {
    // The value travels in the parameter itself, not behind a pointer.
    const uint32_t value = (uint32_t)(uintptr_t)param;
    const bool     fade  = !(hdr->styles & UICTL_STAT_STYLE_NO_FADE);
    switch (hdr->msgId) {
    case UICTL_STAT_MSG_SET_FLAG0:
    case UICTL_STAT_MSG_SET_FLAG1: {
        uint32_t bit = hdr->msgId == UICTL_STAT_MSG_SET_FLAG0 ? 1 : 2;
        // A non-zero value sets the bit and zero clears it, leaving the other alone: flags 1 with
        // bit 2 become 3, then 1 again.
        uint32_t flags = value ? rec->flags | bit : rec->flags & ~bit;
        if (flags != rec->flags) {
            rec->flags = flags;
            FrameClearContentLayers(hdr->frameId, 1u << LAYER_OVERLAY);
        }
        return 1;
    }
    case UICTL_STAT_MSG_SET_COLOR:
        if (value != rec->color) {
            rec->color = value;
            FrameClearContentLayers(hdr->frameId, 1u << LAYER_CURRENT);
        }
        return 1;
    case UICTL_STAT_MSG_SET_ARROWS:
        if ((int32_t)value != rec->arrows) {
            rec->arrows = (int32_t)value;
            // The arrows are drawn on the text layer, so the text is redrawn with them.
            FrameClearContentLayers(hdr->frameId, 1u << LAYER_TEXT);
        }
        return 1;
    case UICTL_STAT_MSG_SET_SKIN:
        // The value is checked before it reaches the state. A refused one is logged and still
        // answered with 1, so the sender cannot tell the difference from the answer.
        if (!UiCtlStatSkinValid(value))
            LogMsg(2, "Stat bar: skin %u refused", value);
        else if (rec->state.SetSkin(value, fade))
            StartFade(hdr, rec);
        return 1;
    case UICTL_STAT_MSG_SET_TEAM:
        if (!UiCtlColorIdValid(value))
            LogMsg(2, "Stat bar: colour id %u refused", value);
        else if (rec->state.SetTeam(value, fade))
            StartFade(hdr, rec);
        return 1;
    default:
        return 0;
    }
}

class UiCtlStatBar : public CUiCtlBar {
public:
    UiCtlStatBar() : CUiCtlBar(LAYER_TEXT, {2, 2, 2, 2}) {}

    void OnCreate(void*) override { UiCtlRateArrowsAcquire(); }
    void OnDestroy() override { UiCtlRateArrowsRelease(); }
    void OnQueryRect(float* insets) override {
        // With this style the query gets no insets and no answer here.
        if (!FrameTestStyles(m_frameId, UICTL_STAT_STYLE_OWN_INSETS))
            CUiCtlBar::OnQueryRect(insets);
    }

protected:
    bool BarMsg(const FrameMsgHdr* hdr, void* param, uint32_t* answer) override {
        if (hdr->msgId == CTL_PROGRESS_MSG_DRAW_BAR) {
            Draw(hdr, &m_rec, (const CtlProgressDrawMsg*)param);
            *answer = 1;
            return true;
        }
        // Relies on the stat messages having consecutive ids from SET_FLAG0 to SET_TEAM. A message
        // added outside that range would not reach StatMsg; one inside it without a case is taken
        // and answered with 0.
        if (hdr->msgId < UICTL_STAT_MSG_SET_FLAG0 || hdr->msgId > UICTL_STAT_MSG_SET_TEAM)
            return false;
        *answer = StatMsg(hdr, &m_rec, param);
        return true;
    }
    void Tick(float elapsed) override { Advance(m_frameId, &m_rec, elapsed); }

private:
    UiCtlStat m_rec;
};

}  // namespace

uint32_t UiCtlProgressStatProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UiCtlStatBar>(hdr, param, result);
}
