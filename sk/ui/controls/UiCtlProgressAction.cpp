// The action bar: casting and action progress drawn from the action fills,
// cross-fading between skins, with a flash; it applies the frame's opacity
// itself.
#include "sk/ui/controls/UiCtlProgress.h"

#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlProgress.h"
#include "sk/ui/controls/UiCtlBar.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/shared/UiPalette.h"

#include <algorithm>

namespace {

// Keeps one small record per bar and turns messages into changes of it. ActionMsg starts a flash
// or skin change, asks for time messages through Animate and clears the layers concerned. Each
// tick then runs Advance, which moves the running effects on and gives up the time messages once
// both have ended. Draw reads the record and fills just the layers named in the paint mask, so a
// change to the record has to be paired with clearing the layers that show it.
constexpr uint32_t LAYER_PREVIOUS = 4, LAYER_CURRENT = 5, LAYER_TEXT = 6, LAYER_FRAME = 8, LAYER_FLASH = 9;
constexpr uint32_t FILL_LAYERS = (1u << LAYER_PREVIOUS) | (1u << LAYER_CURRENT);
constexpr float    SKIN_FADE = 0.3f;
const uint32_t     s_actionArt[4] = {205419, 205420, 205421, 205422};

// Drawing and timing test only for FLASH_NONE, so the two flashes look and last the same.
enum : uint32_t { FLASH_FIRST = 0, FLASH_SECOND = 1, FLASH_NONE = 2 };

// fade counts down to 0 while flashTime counts up. ticking mirrors the FRAME_MSG_TIME registration
// and must change together with it. Both skins start as plain, so the first art skin appears
// without a fade.
struct UiCtlAction {
    float    opacity = 1, fade = 0, flashTime = 0, flashAlpha = 0;
    uint32_t previous = UICTL_ACTION_SKIN_PLAIN, current = UICTL_ACTION_SKIN_PLAIN;
    uint32_t flash = FLASH_NONE;
    bool     ticking = false;
};

// Limits before the cast, since converting an out-of-range float to uint8_t is undefined. A share
// of 0.5 gives 127.
uint8_t Alpha(float share) { return (uint8_t)std::min(255.0f, std::max(0.0f, share * 255)); }

void DrawSkin(uint32_t frameId, uint32_t skin, const FrameRect& r, float fraction, uint32_t layer, uint8_t alpha) {
    // This test also keeps the index inside the four entries of s_actionArt.
    if (skin < UICTL_ACTION_SKIN_PLAIN) {
        UiCtlFillArt fill = {s_actionArt[skin], 256, 16, 180, 186};
        UiCtlDrawFillArt(frameId, fill, r, fraction, layer, 0, alpha);
        return;
    }
    // Over 0..200 a fraction of 0.25 splits at 50. An empty or full bar gets a single quad, as the
    // other would have no width.
    float    split = r.left + (r.right - r.left) * fraction;
    HGrModel model = nullptr;
    if (split > r.left) {
        CtlAddColorQuad(frameId, FrameRect{r.left, r.bottom, split, r.top}, 0xFFFF00FF, layer, &model);
        if (model)
            GrModelSetAlpha(model, alpha);
        HandleCloseSafe(model);
        // Without the reset, a second call that left model unset would pass the closed handle on
        // to GrModelSetAlpha.
        model = nullptr;
    }
    if (split < r.right) {
        CtlAddColorQuad(frameId, FrameRect{split, r.bottom, r.right, r.top}, 0xFF800080, layer, &model);
        if (model)
            GrModelSetAlpha(model, alpha);
        HandleCloseSafe(model);
    }
}

void Draw(const FrameMsgHdr* hdr, UiCtlAction* rec, const CtlProgressDrawMsg* draw) {
    const uint32_t       frameId = hdr->frameId;
    const FramePaintMsg& paint   = draw->paint;
    // Moves the frame's rectangle to the origin: 100..300 becomes 0..200.
    FrameRect r = {0, 0, paint.frame.right - paint.frame.left, paint.frame.top - paint.frame.bottom};
    float fraction = UiCtlFillFraction(draw->current, draw->max);
    // The old skin starts at full share and fades out; with 0.15 s of 0.3 left and opacity 1 its
    // alpha is 127. The current skin is drawn at the bar's full opacity throughout.
    if ((paint.layers & (1u << LAYER_PREVIOUS)) && rec->fade > 0)
        DrawSkin(frameId, rec->previous, r, fraction, LAYER_PREVIOUS,
                 Alpha(rec->opacity * (1 - UiCtlEase(rec->fade, SKIN_FADE))));
    if (paint.layers & (1u << LAYER_CURRENT))
        DrawSkin(frameId, rec->current, r, fraction, LAYER_CURRENT, Alpha(rec->opacity));
    if (paint.layers & (1u << LAYER_FRAME)) {
        HGrModel model = nullptr;
        UiCtlProgressAddFrameArt(frameId, r, LAYER_FRAME, &model);
        if (model)
            GrModelSetAlpha(model, Alpha(rec->opacity));
        HandleCloseSafe(model);
    }
    if ((paint.layers & (1u << LAYER_FLASH)) && rec->flash != FLASH_NONE) {
        HGrModel model = nullptr;
        CtlAddColorQuad(frameId, r, 0xFFFFFFFF, LAYER_FLASH, &model);
        if (model)
            GrModelSetAlpha(model, Alpha(rec->opacity * rec->flashAlpha));
        HandleCloseSafe(model);
    }
    if ((paint.layers & (1u << LAYER_TEXT)) && draw->text)
        FrameAddText(frameId, draw->text, -1, r, 21, -1, 0, UI_COLOR_TEXT, nullptr, nullptr, LAYER_TEXT);
}

// Flash and skin fade share one registration, so a second effect starting during the first must
// not register again.
void Animate(uint32_t frameId, UiCtlAction* rec) {
    if (!rec->ticking) {
        rec->ticking = true;
        FrameRegisterMsg(frameId, FRAME_MSG_TIME);
    }
}

void Advance(uint32_t frameId, UiCtlAction* rec, float elapsed) {
    if (rec->fade > 0) {
        rec->fade = std::max(0.0f, rec->fade - elapsed);
        // Also runs on the tick that brings fade to 0, which is what removes the last trace of the
        // previous skin.
        FrameClearContentLayers(frameId, FILL_LAYERS);
    }
    if (rec->flash != FLASH_NONE) {
        rec->flashTime += elapsed;
        float alpha = UiCtlActionFlashAlpha(rec->flashTime);
        if (alpha < 0)
            rec->flash = FLASH_NONE;
        else
            rec->flashAlpha = alpha;
        // Cleared after flash may have become FLASH_NONE, so the final redraw leaves the layer
        // empty.
        FrameClearContentLayers(frameId, 1u << LAYER_FLASH);
    }
    // Both effects must be over; stopping when just one ends would freeze the other.
    if (rec->fade <= 0 && rec->flash == FLASH_NONE && rec->ticking) {
        rec->ticking = false;
        FrameUnregisterMsg(frameId, FRAME_MSG_TIME);
    }
}

uint32_t ActionMsg(uint32_t frameId, uint32_t msgId, UiCtlAction* rec, void* param) {
    switch (msgId) {
    case UICTL_ACTION_MSG_FLASH0:
    case UICTL_ACTION_MSG_FLASH1:
        rec->flash      = msgId == UICTL_ACTION_MSG_FLASH0 ? FLASH_FIRST : FLASH_SECOND;
        // A flash message during a flash restarts it from the beginning.
        rec->flashTime  = 0;
        rec->flashAlpha = 0;
        Animate(frameId, rec);
        FrameClearContentLayers(frameId, 1u << LAYER_FLASH);
        return 1;
    case UICTL_ACTION_MSG_SET_SKIN: {
        uint32_t skin = (uint32_t)(uintptr_t)param;
        if (!UiCtlActionSkinValid(skin)) {
            LogMsg(2, "Action bar: skin %u refused", skin);
            // A refused skin still answers 1: the message was handled, though nothing changed.
            return 1;
        }
        if (skin == rec->current)
            return 1;
        rec->previous = rec->current;
        rec->current  = skin;
        // Changes to or from the plain bar are immediate. The 0 also ends a fade in progress, and
        // the next Advance then drops the time messages unless a flash is running.
        rec->fade     = (rec->previous == UICTL_ACTION_SKIN_PLAIN || skin == UICTL_ACTION_SKIN_PLAIN) ? 0 : SKIN_FADE;
        if (rec->fade > 0)
            Animate(frameId, rec);
        // Needed without a fade too, or the old skin would stay on screen.
        FrameClearContentLayers(frameId, FILL_LAYERS);
        return 1;
    }
    default:
        return 0;
    }
}

class UiCtlActionBar : public CUiCtlBar {
public:
    UiCtlActionBar() : CUiCtlBar(LAYER_TEXT, {4, 2, 4, 2}) {}

    // Draw multiplies the opacity held in the record into its alphas, and FRAME_MSG_OPACITY keeps
    // that value current.
    void OnCreate(void*) override { FrameSetOpacityByMsg(m_frameId, 1); }

protected:
    bool BarMsg(const FrameMsgHdr* hdr, void* param, uint32_t* answer) override {
        switch (hdr->msgId) {
        case FRAME_MSG_OPACITY:
            if (param)
                m_rec.opacity = *(const float*)param;
            // Fills, frame art and flash all carry the opacity in their alpha, so clearing single
            // layers would not be enough.
            FrameClearContent(m_frameId);
            *answer = 0;
            return true;
        case CTL_PROGRESS_MSG_DRAW_BAR:
            Draw(hdr, &m_rec, (const CtlProgressDrawMsg*)param);
            *answer = 1;
            return true;
        default:
            // Relies on the class messages being consecutive, 80 to 82; one added after SET_SKIN
            // needs this bound moved.
            if (hdr->msgId < UICTL_ACTION_MSG_FLASH0 || hdr->msgId > UICTL_ACTION_MSG_SET_SKIN)
                return false;
            *answer = ActionMsg(m_frameId, hdr->msgId, &m_rec, param);
            return true;
        }
    }
    // elapsed has to be in seconds, the unit of SKIN_FADE and of the flash times.
    void Tick(float elapsed) override { Advance(m_frameId, &m_rec, elapsed); }

private:
    UiCtlAction m_rec;
};

}  // namespace

uint32_t UiCtlProgressActionProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UiCtlActionBar>(hdr, param, result);
}
