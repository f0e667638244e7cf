// The slider: track on layer 4, thumb on layer 5, the value as a fraction of
// the range.
#include "engine/controls/CtlSlider.h"
#include "base/os/win32/OsInput.h"
#include "base/os/Err.h"
#include "base/rtl/Handle.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t LAYER_TRACK = 4;
constexpr uint32_t LAYER_THUMB = 5;
constexpr uint32_t TIMER_WALK  = 0;
// The pause between the first step of a press on the track and the next; later steps come every 1
// / span seconds.
constexpr float    FIRST_STEP_DELAY = 0.25f;
constexpr uint32_t FLAG_DRAGGING = 0x1;

// The state of one slider. fraction, from 0 to 1, is the source of the value and may lie between
// two whole values during a drag; Value and ThumbRect round it, so both show whole values only.
struct CtlSlider {
    uint32_t       flags = 0;
    // Pointer minus thumb centre at the press, taken off again during the drag so the thumb does
    // not jump to the pointer.
    float          grabOffset = 0;
    uint32_t       frameId = 0;
    CtlSliderRange range = {0, 0};
    float          fraction = 0;
    // Where the thumb is walking to after a press on the track, as a fraction.
    float          target = 0;
    // thumb and travel are refreshed by each paint and read by the mouse code in between. Before
    // the first paint they are 0, and FractionAt then answers 0.
    float          thumb[2] = {0, 0};   // width, height
    float          travel[2] = {0, 0};  // along x, along y
};

CtlSlider* Record(const FrameMsgHdr* hdr) {
    CtlSlider* rec = (CtlSlider*)*hdr->param;
    ASSERT(rec);
    return rec;
}

bool IsVertical(const FrameMsgHdr* hdr) { return (hdr->styles & CTL_SLIDER_STYLE_VERT) != 0; }

// Whole values in the range; 0 for an empty range.
uint32_t Span(const CtlSlider& s) {
    // The difference is taken in 64 bits because it can exceed int32. Code that divides by the
    // span must handle 0, which a reversed range gives too.
    return s.range.max > s.range.min ? (uint32_t)((int64_t)s.range.max - s.range.min) : 0;
}

// The nearest whole number of values from min.
uint32_t Steps(const CtlSlider& s, float fraction) { return (uint32_t)std::lround((double)fraction * Span(s)); }

// For the range 10 to 20, a fraction of 0.34 is 3.4 values, rounded to 3, so the value is 13.
int32_t Value(const CtlSlider& s) { return (int32_t)((int64_t)s.range.min + Steps(s, s.fraction)); }

CtlSliderMetrics Metrics(uint32_t frameId) {
    // Preset before the message is sent, so a handler needs to write only the fields it changes.
    CtlSliderMetrics metrics = {4, 16, 8};
    FrameSendMsg(frameId, CTL_SLIDER_MSG_METRICS, nullptr, &metrics);
    return metrics;
}

// The thumb's rectangle where the value snaps it.
FrameRect ThumbRect(const FrameMsgHdr* hdr, const CtlSlider& s, float frameW, float frameH) {
    uint32_t span = Span(s);
    // With a travel of 90, a span of 10 and a fraction of 0.34, the thumb snaps to 3 / 10 of the
    // travel, at 27.
    float    along = span ? (float)Steps(s, s.fraction) / span : 0;
    if (IsVertical(hdr)) {
        float y = s.travel[1] * along, x = (frameW - s.thumb[0]) / 2;
        return {x, y, x + s.thumb[0], y + s.thumb[1]};
    }
    float x = s.travel[0] * along, y = (frameH - s.thumb[1]) / 2;
    return {x, y, x + s.thumb[0], y + s.thumb[1]};
}

void Paint(const FrameMsgHdr* hdr, const FramePaintMsg* paint) {
    CtlSlider&       s = *Record(hdr);
    CtlSliderMetrics m = Metrics(hdr->frameId);
    float            w = paint->frame.right - paint->frame.left, h = paint->frame.top - paint->frame.bottom;
    // Updated whichever layers are painted, since ThumbRect and the mouse code depend on them.
    s.thumb[0]  = m.thumbWidth;
    s.thumb[1]  = m.thumbHeight;
    s.travel[0] = w - m.thumbWidth;
    s.travel[1] = h - m.thumbHeight;
    if (paint->layers & (1u << LAYER_THUMB))
        FrameAddColorRect(hdr->frameId, CTL_SLIDER_PART_THUMB, 0, ThumbRect(hdr, s, w, h), LAYER_THUMB, nullptr);
    if (paint->layers & (1u << LAYER_TRACK)) {
        FrameRect track = IsVertical(hdr) ? FrameRect{(w - m.trackThickness) / 2, 0, (w + m.trackThickness) / 2, h}
                                          : FrameRect{0, (h - m.trackThickness) / 2, w, (h + m.trackThickness) / 2};
        FrameAddColorRect(hdr->frameId, CTL_SLIDER_PART_TRACK, 0, track, LAYER_TRACK, nullptr);
    }
}

// The one place that changes fraction. It clamps first, so callers may step past either end, and
// it notifies only when the rounded value changes, not for each small movement of a drag.
void SetFraction(const FrameMsgHdr* hdr, float fraction, bool notify) {
    CtlSlider& s = *Record(hdr);
    fraction = std::min(1.0f, std::max(0.0f, fraction));
    if (fraction == s.fraction)
        return;
    // Must be read before fraction is overwritten, or the comparison below would never find a
    // change.
    int32_t old = Value(s);
    s.fraction = fraction;
    FrameClearContentLayers(hdr->frameId, 1u << LAYER_THUMB);
    // The value travels as its 32-bit pattern, without sign extension, so the parent must cast it
    // back to int32_t to read a negative one.
    if (notify && Value(s) != old)
        FrameNotifyParent(hdr->frameId, CTL_SLIDER_NOTIFY_CHANGED, (uintptr_t)(uint32_t)Value(s), 0);
}

float FractionAt(const FrameMsgHdr* hdr, const CtlSlider& s, float x, float y) {
    uint32_t axis = IsVertical(hdr) ? 1 : 0;
    float    pos = axis ? y : x;
    if (s.travel[axis] <= 0)
        return 0;
    // Puts the thumb's centre under the pointer: with a thumb of 10 and a travel of 90, position
    // 50 gives 45 / 90 = 0.5.
    return std::min(1.0f, std::max(0.0f, (pos - s.thumb[axis] / 2) / s.travel[axis]));
}

// One step towards the target; false when the thumb did not move.
bool StepTowardsTarget(const FrameMsgHdr* hdr) {
    CtlSlider& s = *Record(hdr);
    uint32_t   span = Span(s);
    if (!span)
        return false;
    float step = 1.0f / span;
    float candidate = s.fraction + (s.target > s.fraction ? step : -step);
    // Steps only if that brings the thumb closer, so the walk ends at the nearest value and does
    // not swing around the target. With a span of 10 and a target of 0.52, it goes from 0.3 to 0.4
    // and 0.5, then refuses 0.6.
    if (std::fabs(candidate - s.target) >= std::fabs(s.fraction - s.target))
        return false;
    SetFraction(hdr, candidate, true);
    return true;
}

void Press(const FrameMsgHdr* hdr, const FrameMouseMsg* mouse) {
    CtlSlider& s = *Record(hdr);
    // Sent before anything moves, so the parent can still read the value from before the press.
    FrameNotifyParent(hdr->frameId, CTL_SLIDER_NOTIFY_PRESSED, 0, 0);
    uint32_t axis = IsVertical(hdr) ? 1 : 0;
    float    start = s.fraction * s.travel[axis];
    float    along = axis ? mouse->y : mouse->x, across = axis ? mouse->x : mouse->y;
    if (along >= start && along <= start + s.thumb[axis] && across >= 0 && across <= s.thumb[1 - axis]) {
        float centre = start + s.thumb[axis] / 2;
        s.grabOffset = along - centre;
        float x = axis ? mouse->x : centre, y = axis ? centre : mouse->y;
        // Uses the thumb's centre, not the pointer, so pressing the thumb does not move it.
        SetFraction(hdr, FractionAt(hdr, s, x, y), true);
        s.flags |= FLAG_DRAGGING;
        return;
    }
    // A press on the track takes one step at once and starts the timer only if that step moved the
    // thumb.
    s.target = FractionAt(hdr, s, mouse->x, mouse->y);
    if (StepTowardsTarget(hdr))
        FrameSetTimer(hdr->frameId, TIMER_WALK, FIRST_STEP_DELAY);
}

// The pointer less the grab offset along the axis.
float DragFraction(const FrameMsgHdr* hdr, const CtlSlider& s, const FrameMouseMsg* mouse) {
    if (IsVertical(hdr))
        return FractionAt(hdr, s, mouse->x, mouse->y - s.grabOffset);
    return FractionAt(hdr, s, mouse->x - s.grabOffset, mouse->y);
}

void Release(const FrameMsgHdr* hdr, const FrameMouseMsg* mouse) {
    CtlSlider& s = *Record(hdr);
    if (s.flags & FLAG_DRAGGING) {
        uint32_t span = Span(s);
        float    fraction = DragFraction(hdr, s, mouse);
        // Snaps the fraction to the whole value on show, for example 0.34 to 0.3 with a span of
        // 10. No CHANGED is sent for this, as RELEASED below carries the final value.
        SetFraction(hdr, span ? (float)Steps(s, fraction) / span : 0, false);
        s.flags &= ~FLAG_DRAGGING;
    } else {
        FrameKillTimer(hdr->frameId, TIMER_WALK);
    }
    FrameNotifyParent(hdr->frameId, CTL_SLIDER_NOTIFY_RELEASED, (uintptr_t)(uint32_t)Value(s), 0);
}

void KeyDown(const FrameMsgHdr* hdr, const FrameKeyMsg* key) {
    CtlSlider& s = *Record(hdr);
    uint32_t   span = Span(s);
    if (!span)
        return;
    // One key press moves by one whole value; SetFraction stops it at the ends.
    float step = 1.0f / span;
    if (key->key == KEY_DOWN || key->key == KEY_RIGHT)
        SetFraction(hdr, s.fraction + step, true);
    else if (key->key == KEY_LEFT || key->key == KEY_UP)
        SetFraction(hdr, s.fraction - step, true);
}

// Asks for half a thickness of length per value: a span of 10 at height 16 wants 80, an empty
// range 0. The wish depends on the span, so a new range must invalidate the size.
void Measure(const FrameMsgHdr* hdr, FrameMeasureMsg* measure) {
    CtlSlider&       s = *Record(hdr);
    CtlSliderMetrics m = Metrics(hdr->frameId);
    if (IsVertical(hdr)) {
        float width = std::max(m.trackThickness, m.thumbWidth);
        *measure->wanted = {width, (float)Span(s) * width / 2};
    } else {
        float height = std::max(m.trackThickness, m.thumbHeight);
        *measure->wanted = {(float)Span(s) * height / 2, height};
    }
}

uint32_t ClassMsg(const FrameMsgHdr* hdr, void* param, void* result) {
    CtlSlider& s = *Record(hdr);
    switch (hdr->msgId) {
    case CTL_SLIDER_MSG_SET_RANGE:
        ASSERT(param);
        // fraction is kept, so the value moves in proportion and without a notification: 5 in 0 to
        // 10 becomes 50 in 0 to 100. Set the range before the value.
        s.range = *(const CtlSliderRange*)param;
        FrameClearContentLayers(hdr->frameId, 1u << LAYER_THUMB);
        FrameInvalidateSize(hdr->frameId);
        return 1;
    case CTL_SLIDER_MSG_SET_VALUE: {
        int32_t value = (int32_t)(intptr_t)param;
        // A value outside the range is ignored, not clamped, and the old one stays.
        if (value < s.range.min || value > s.range.max)
            return 1;
        uint32_t span = Span(s);
        float    fraction = span ? (float)((double)((int64_t)value - s.range.min) / span) : 0;
        // No notification for a value set by message; only user input sends CHANGED.
        SetFraction(hdr, fraction, false);
        return 1;
    }
    case CTL_SLIDER_MSG_GET_VALUE:
        ASSERT(result);
        *(int32_t*)result = Value(s);
        return 1;
    case CTL_SLIDER_MSG_METRICS:
        return 1;  // the preset {4, 16, 8}
    default:
        return FrameDefProc(hdr, param, result);
    }
}

}  // namespace

uint32_t CtlSliderProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlDefProc;
        return 0;
    case FRAME_MSG_CREATE: {
        CtlSlider* rec = new CtlSlider;
        rec->frameId   = hdr->frameId;
        // The create parameter points to a pointer to the range. Either may be null, which leaves
        // the range at {0, 0}.
        const CtlSliderRange* range = param ? *(const CtlSliderRange* const*)param : nullptr;
        if (range)
            rec->range = *range;
        *hdr->param = (uintptr_t)rec;
        break;
    }
    case FRAME_MSG_DESTROY:
        delete Record(hdr);
        *hdr->param = 0;
        break;
    case FRAME_MSG_ADD_RECT: {
        FrameAddRectMsg* add = (FrameAddRectMsg*)param;
        // A disabled thumb takes the colour of the track, which is why FRAME_MSG_ENABLE clears the
        // thumb's layer.
        uint32_t color = add->kind == CTL_SLIDER_PART_THUMB && FrameIsEnabled(hdr->frameId) ? 0xff808080 : 0xffc8c8c8;
        HGrTexture  texture = GrTextureCreateColorEx(&color, 0);
        uint32_t    op = 0, flags = 0;
        HGrMaterial material =
            GrMaterialCreate(1, &texture, &op, &flags, nullptr, nullptr, FRAME_MODEL_MATERIAL_FLAGS, 0);
        HandleClose(texture);
        const float texSize[2] = {1, 1}, texOffset[2] = {0, 0};
        FrameAddMaterialQuad(hdr->frameId, add->rect, material, texSize, texOffset, add->layer, add->model);
        HandleClose(material);
        return 1;
    }
    case FRAME_MSG_PAINT: Paint(hdr, (const FramePaintMsg*)param); break;
    case FRAME_MSG_ENABLE: FrameClearContentLayers(hdr->frameId, 1u << LAYER_THUMB); break;
    case FRAME_MSG_KEY_DOWN: KeyDown(hdr, (const FrameKeyMsg*)param); return 1;
    case FRAME_MSG_MOUSE_DOWN: {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)param;
        if (!mouse->button)
            Press(hdr, mouse);
        break;
    }
    case FRAME_MSG_MOUSE_MOVE: {
        CtlSlider&           s = *Record(hdr);
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)param;
        // Outside a drag, a held move only shifts the target; the timer still does the stepping.
        if (s.flags & FLAG_DRAGGING)
            SetFraction(hdr, DragFraction(hdr, s, mouse), true);
        else if (mouse->buttonState & FRAME_MOUSE_LEFT)
            s.target = FractionAt(hdr, s, mouse->x, mouse->y);
        break;
    }
    case FRAME_MSG_MOUSE_UP: {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)param;
        if (!mouse->button)
            Release(hdr, mouse);
        break;
    }
    case FRAME_MSG_MEASURE: Measure(hdr, (FrameMeasureMsg*)param); return 0;
    case FRAME_MSG_TEXT_STYLE: FrameInvalidateSize(hdr->frameId); break;
    case FRAME_MSG_TIMER:
        // A successful step implies a span above 0, so the division is valid. At 1 / span seconds
        // a step, the whole range takes about a second, whatever its size.
        if (((const FrameMsgTimer*)param)->code == TIMER_WALK && StepTowardsTarget(hdr))
            FrameSetTimer(hdr->frameId, TIMER_WALK, 1.0f / Span(*Record(hdr)));
        return 1;
    default:
        // ClassMsg passes what it does not know to FrameDefProc itself, so such a message gets
        // there only once.
        if (hdr->msgId >= FRAME_MSG_EX)
            return ClassMsg(hdr, param, result);
        break;
    }
    return FrameDefProc(hdr, param, result);
}

void CtlSliderSetRange(uint32_t frameId, int32_t min, int32_t max) {
    CtlSliderRange range = {min, max};
    FrameSendMsg(frameId, CTL_SLIDER_MSG_SET_RANGE, &range, nullptr);
}

void CtlSliderSetValue(uint32_t frameId, int32_t value) {
    FrameSendMsg(frameId, CTL_SLIDER_MSG_SET_VALUE, (void*)(intptr_t)value, nullptr);
}

int32_t CtlSliderGetValue(uint32_t frameId) {
    int32_t value = 0;
    FrameSendMsg(frameId, CTL_SLIDER_MSG_GET_VALUE, nullptr, &value);
    return value;
}
