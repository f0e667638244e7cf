// The scroll bar: two buttons, a track and a thumb drawn from the range, the
// size and the position; presses, drags, keys and smooth scrolls become
// notifications to the parent, which sends the new position back.
//
// Along the axis every coordinate is measured from the back end of the bar
// (the top of a vertical bar, the left of a horizontal one) towards the
// forward end; the back button covers [0, b], the forward one [len - b, len].
#include "engine/controls/Ctl.h"
#include "base/os/Err.h"
#include "base/os/win32/OsInput.h"

#include <algorithm>
#include <cmath>

namespace {

// The bar (track and buttons) and the thumb sit on separate content layers, so a new position,
// size or range clears and redraws only the thumb.
constexpr uint32_t LAYER_BAR = 4;
constexpr uint32_t LAYER_THUMB = 5;
constexpr uint32_t LAYER_BAR_BIT = 1u << LAYER_BAR;
constexpr uint32_t LAYER_THUMB_BIT = 1u << LAYER_THUMB;

constexpr uint32_t TIMER_REPEAT = 0;
// A held button or page area acts at once on the press, then after 0.5 s, then every 0.1 s until
// the left button goes up.
constexpr float    REPEAT_FIRST = 0.5f;
constexpr float    REPEAT_NEXT = 0.1f;
// Ease has this length built in through its factor 4 = 1 / 0.25, so the two must change together.
constexpr float    SMOOTH_SECONDS = 0.25f;

constexpr float DEFAULT_THICKNESS = 12;
constexpr float DEFAULT_MIN_LENGTH = 24;

// A scroll in progress: delta is the whole distance in positions, elapsed the seconds used so far,
// from 0 to SMOOTH_SECONDS. A new request overwrites one still running.
struct Smooth {
    bool    active = false;
    int32_t delta = 0;
    float   elapsed = 0;
};

// The state of one bar, kept in the frame's param from create to destroy. Only the three setters
// change pos; mouse, keys and smooth scrolls just notify the parent, so pos stays as it is unless
// the parent answers with a new one.
struct CtlScroll {
    uint32_t       element = CTLSCROLL_NONE;
    // Both are 0 until the first paint, so before it every hit test works on a bar of zero length.
    float          dims[2] = {0, 0};  // width, height of the last content build
    float          pointer = 0;       // the last pointer coordinate along the axis (frame's)
    uint32_t       size = 1;
    // Kept valid by ClampPos: range.min when everything fits, otherwise from range.min up to
    // LastPos.
    int32_t        pos = 0;
    CtlScrollRange range = {0, 0};
    uint32_t       axis = 1;          // 0 x, 1 y
    Smooth         smooth;
    float          grab = 0;          // pointer minus the thumb's back edge when the thumb was pressed
    CtlColorMaterial thumbMaterial;   // the thumb is drawn again on every position change
};

CtlScroll* Record(const FrameMsgHdr* hdr) { return (CtlScroll*)*hdr->param; }

// Both ends count, so {0, 99} holds 100 positions. The sum needs 64 bits because a full int32
// range holds 2^32 of them.
int64_t Count(const CtlScrollRange& range) { return (int64_t)range.max - range.min + 1; }
// The highest position that still fills the view: 75 for {0, 99} and size 25. It drops below
// range.min when size exceeds the count, so callers compare size with Count first.
int64_t LastPos(const CtlScrollRange& range, uint32_t size) { return (int64_t)range.max - size + 1; }

// Takes 64 bits so that callers can add a step or an offset to a position and have it clamped
// before it is narrowed.
int32_t ClampPos(const CtlScroll* rec, int64_t pos) {
    if ((int64_t)rec->size >= Count(rec->range))
        return rec->range.min;
    return (int32_t)std::min(std::max(pos, (int64_t)rec->range.min), LastPos(rec->range, rec->size));
}

struct Metrics {
    float thickness, button;
};
// Zeros are a valid reply: the class's own handler leaves the struct untouched, and the users of
// the metrics read 0 as a request for their default.
Metrics AskMetrics(uint32_t frameId) {
    Metrics metrics = {0, 0};
    FrameSendMsg(frameId, CTLSCROLL_MSG_METRICS, nullptr, &metrics);
    return metrics;
}

bool Reversed(uint32_t styles) { return (styles & CTLSCROLL_STYLE_REVERSE) != 0; }

// Works from the size stored by the last paint, so input is matched against the layout that was
// last drawn. dims[1 - axis] is the thickness.
CtlScrollGeometry Geometry(uint32_t frameId, uint32_t styles, const CtlScroll* rec) {
    return CtlScrollLayout(rec->dims[rec->axis], rec->dims[1 - rec->axis], AskMetrics(frameId).button, rec->size,
                           rec->range, rec->pos, Reversed(styles));
}

// A frame coordinate along the axis, told from the back end.
float Along(const CtlScroll* rec, float coordinate) {
    // Frame y grows upwards while the back end of a vertical bar is its top, so y is flipped: in a
    // bar 200 high, y 190 lies 10 from the back.
    return rec->axis ? rec->dims[1] - coordinate : coordinate;
}

// The frame rectangle of [u0, u1] along the axis, across the whole thickness.
FrameRect Span(const CtlScroll* rec, float u0, float u1) {
    // The flip also swaps the ends: the larger u1 gives the bottom edge.
    if (rec->axis)
        return {0, rec->dims[1] - u1, rec->dims[0], rec->dims[1] - u0};
    return {u0, 0, u1, rec->dims[1]};
}

// The buttons are tested before the track and own their edges. grab is written only on a thumb hit
// and keeps its old value otherwise; pass null when only the element matters.
uint32_t HitTest(const CtlScrollGeometry& g, float u, float* grab) {
    if (u < 0 || u > g.len)
        return CTLSCROLL_NONE;
    if (u <= g.button)
        return CTLSCROLL_BACK;
    if (u >= g.len - g.button)
        return CTLSCROLL_FORWARD;
    if (u < g.thumbBack)
        return CTLSCROLL_PAGE_BACK;
    if (u > g.thumbBack + g.thumb)
        return CTLSCROLL_PAGE_FORWARD;
    if (grab)
        *grab = u - g.thumbBack;
    return CTLSCROLL_THUMB;
}

// The position the thumb would have with the pointer at coordinate.
int32_t PosFromPointer(const CtlScroll* rec, const CtlScrollGeometry& g, float coordinate, bool reverse) {
    // Layout leaves step at 0 when everything fits, so this return also keeps the division below
    // from dividing by 0.
    if ((int64_t)rec->size >= Count(rec->range) || g.step <= 0)
        return rec->range.min;
    // The offset is where the thumb's back edge would be, counted from the start of the track.
    // With button 12, grab 10 and step 1.76, a pointer 110 from the back gives 88 / 1.76 = 50
    // positions; on a reversed bar those count down from LastPos.
    double  offset = Along(rec, coordinate) - g.button - rec->grab;
    int64_t k = (int64_t)std::llround(offset / g.step);
    return ClampPos(rec, reverse ? LastPos(rec->range, rec->size) - k : rec->range.min + k);
}

// Step and page notifications trade places on a reversed bar.
uint32_t Directed(uint32_t notifyId, uint32_t styles) {
    if (!Reversed(styles))
        return notifyId;
    switch (notifyId) {
    case CTLSCROLL_NOTIFY_STEP_FORWARD: return CTLSCROLL_NOTIFY_STEP_BACK;
    case CTLSCROLL_NOTIFY_STEP_BACK: return CTLSCROLL_NOTIFY_STEP_FORWARD;
    case CTLSCROLL_NOTIFY_PAGE_FORWARD: return CTLSCROLL_NOTIFY_PAGE_BACK;
    // Callers pass only the four step and page ids, so what remains here is PAGE_BACK.
    default: return CTLSCROLL_NOTIFY_PAGE_FORWARD;
    }
}

// Going through intptr_t extends the sign, so the parent gets a negative position back by casting
// to a signed type.
void NotifyGoto(uint32_t frameId, int32_t pos) {
    FrameNotifyParent(frameId, CTLSCROLL_NOTIFY_GOTO, (uintptr_t)(intptr_t)pos, 0);
}

// A held button or page area acts while the pointer stays on it.
void Act(const FrameMsgHdr* hdr, CtlScroll* rec) {
    // Indexed by the element, so the order must match the element ids, which run without a gap
    // from FORWARD to PAGE_BACK. Entry 0 is never sent.
    static const uint32_t s_notify[] = {0, CTLSCROLL_NOTIFY_STEP_FORWARD, CTLSCROLL_NOTIFY_STEP_BACK,
                                        CTLSCROLL_NOTIFY_PAGE_FORWARD, CTLSCROLL_NOTIFY_PAGE_BACK};
    if (rec->element < CTLSCROLL_FORWARD || rec->element > CTLSCROLL_PAGE_BACK)
        return;
    // The geometry is computed afresh on each repeat. Once the parent has paged the thumb under
    // the pointer, the hit is no longer the page area and the paging stops by itself.
    CtlScrollGeometry g = Geometry(hdr->frameId, hdr->styles, rec);
    if (HitTest(g, Along(rec, rec->pointer), nullptr) != rec->element)
        return;
    FrameNotifyParent(hdr->frameId, Directed(s_notify[rec->element], hdr->styles), 0, 0);
}

void Paint(const FrameMsgHdr* hdr, CtlScroll* rec, const FramePaintMsg* paint) {
    // Stored before anything else, because Geometry and Span below, and all mouse handling until
    // the next paint, read these sizes.
    rec->dims[0] = paint->frame.right - paint->frame.left;
    rec->dims[1] = paint->frame.top - paint->frame.bottom;
    CtlScrollGeometry g = Geometry(hdr->frameId, hdr->styles, rec);
    bool bar = !(hdr->styles & CTLSCROLL_STYLE_BUTTONS_ONLY);
    auto add = [&](uint32_t part, float u0, float u1, uint32_t layer) {
        FrameRect r = Span(rec, u0, u1);
        // Drops rectangles with a negative extent; an empty one still passes.
        if (r.right >= r.left && r.top >= r.bottom)
            FrameAddColorRect(hdr->frameId, part, 0, r, layer, nullptr);
    };
    if ((paint->layers & LAYER_THUMB_BIT) && bar) {
        // A dragged thumb is drawn under the pointer rather than at pos, so it glides between
        // positions. It is held between the buttons, and goes back to the place of pos on release.
        float back = g.thumbBack;
        if (rec->element == CTLSCROLL_THUMB)
            back = std::min(std::max(Along(rec, rec->pointer) - rec->grab, g.button), g.len - g.button - g.thumb);
        // The part ids are reused as drawing kinds: PAGE_BACK stands for the thumb and
        // PAGE_FORWARD for the whole track. PartColor and the ADD_RECT handler rely on the same
        // pairing.
        add(CTLSCROLL_PAGE_BACK, back, back + g.thumb, LAYER_THUMB);
    }
    if (paint->layers & LAYER_BAR_BIT) {
        if (bar)
            add(CTLSCROLL_PAGE_FORWARD, g.button, g.len - g.button, LAYER_BAR);
        add(CTLSCROLL_BACK, 0, g.button, LAYER_BAR);
        add(CTLSCROLL_FORWARD, g.len - g.button, g.len, LAYER_BAR);
    }
}

void MouseDown(const FrameMsgHdr* hdr, CtlScroll* rec, const FrameMouseMsg* mouse) {
    // Accepts the left button only while no other button is down.
    if (mouse->button != 0 || mouse->buttonState != FRAME_MOUSE_LEFT)
        return;
    // A press takes over from a smooth scroll; the next time tick then unregisters itself.
    rec->smooth.active = false;
    rec->pointer = rec->axis ? mouse->y : mouse->x;
    rec->element = HitTest(Geometry(hdr->frameId, hdr->styles, rec), Along(rec, rec->pointer), &rec->grab);
    FrameClearContent(hdr->frameId);
    if (rec->element >= CTLSCROLL_FORWARD && rec->element <= CTLSCROLL_PAGE_BACK) {
        // The first action comes straight from the press; the timer only supplies the repeats.
        Act(hdr, rec);
        FrameSetTimer(hdr->frameId, TIMER_REPEAT, REPEAT_FIRST);
    }
}

void MouseMove(const FrameMsgHdr* hdr, CtlScroll* rec, const FrameMouseMsg* mouse) {
    if (!(mouse->buttonState & FRAME_MOUSE_LEFT))
        return;
    float before = rec->pointer;
    // Stored for every held move, not just for thumb drags, because Act tests this pointer to
    // decide whether a held button still repeats.
    rec->pointer = rec->axis ? mouse->y : mouse->x;
    if (rec->element != CTLSCROLL_THUMB)
        return;
    CtlScrollGeometry g = Geometry(hdr->frameId, hdr->styles, rec);
    bool reverse = Reversed(hdr->styles);
    // Compares the positions under the old and the new pointer, not rec->pos, so the parent hears
    // of each change once, whether or not it has answered the last one.
    int32_t was = PosFromPointer(rec, g, before, reverse);
    int32_t now = PosFromPointer(rec, g, rec->pointer, reverse);
    if (was != now)
        NotifyGoto(hdr->frameId, now);
    // Needed even when the position is the same, since the dragged thumb follows the pointer
    // itself.
    FrameClearContentLayers(hdr->frameId, LAYER_THUMB_BIT);
}

void Key(const FrameMsgHdr* hdr, const FrameKeyMsg* key) {
    uint32_t notifyId;
    switch (key->key) {
    case KEY_PAGE_DOWN: notifyId = CTLSCROLL_NOTIFY_PAGE_FORWARD; break;
    case KEY_PAGE_UP: notifyId = CTLSCROLL_NOTIFY_PAGE_BACK; break;
    case KEY_DOWN:
    case KEY_RIGHT: notifyId = CTLSCROLL_NOTIFY_STEP_FORWARD; break;
    case KEY_LEFT:
    case KEY_UP: notifyId = CTLSCROLL_NOTIFY_STEP_BACK; break;
    default: return;
    }
    FrameNotifyParent(hdr->frameId, Directed(notifyId, hdr->styles), 0, 0);
}

double Ease(float t) {
    double r = 1 - 4.0 * t;
    return 1 - r * r;
}

// One time tick of a smooth scroll: the eased share of the delta for the
// time that passed, as a position for the parent.
void SmoothTick(const FrameMsgHdr* hdr, CtlScroll* rec, float seconds) {
    // The tick after the end, or after a press cancelled the scroll, drops the time message, so an
    // idle bar gets no more ticks.
    if (!rec->smooth.active) {
        FrameUnregisterMsg(hdr->frameId, FRAME_MSG_TIME);
        return;
    }
    float was = rec->smooth.elapsed;
    float now = std::min(was + std::max(seconds, 0.0f), SMOOTH_SECONDS);
    rec->smooth.elapsed = now;
    int64_t step = std::llround((Ease(now) - Ease(was)) * rec->smooth.delta);
    if (now >= SMOOTH_SECONDS)
        rec->smooth.active = false;
    // The step is added to the current pos, which the parent may have changed since the last tick.
    // At an end of the range the target equals pos and nothing is sent.
    int32_t target = ClampPos(rec, (int64_t)rec->pos + step);
    if (target != rec->pos)
        NotifyGoto(hdr->frameId, target);
}

void EnsureVisible(const FrameMsgHdr* hdr, CtlScroll* rec, const CtlScrollRange& range) {
    ASSERT(range.max >= range.min);
    int64_t a = range.min, b = range.max, pos = rec->pos, size = rec->size;
    // Nothing to do when neither end of the range sticks out of the view, or when both do.
    if ((a < pos) == (pos + size < b))
        return;
    // A range that fits is brought in by its far end, one that does not fit stops at its near end.
    // At pos 10 with size 5, {3, 6} goes to 3, while {0, 8} goes to 8 - 5 = 3.
    int64_t target = ((a < pos) != (size >= b - a)) ? b - size : a;
    NotifyGoto(hdr->frameId, ClampPos(rec, target));
}

// Along the axis the bar takes the length offered but never less than its minimum, which is two
// buttons if the metrics give a button length. A buttons-only bar asks for just that minimum.
FrameSize Measure(const FrameMsgHdr* hdr, const FrameMeasureMsg* measure) {
    Metrics metrics = AskMetrics(hdr->frameId);
    float thickness = metrics.thickness ? metrics.thickness : DEFAULT_THICKNESS;
    float minimum = metrics.button ? 2 * metrics.button : DEFAULT_MIN_LENGTH;
    bool  horz = hdr->styles & CTLSCROLL_STYLE_HORZ;
    float len = minimum;
    if (!(hdr->styles & CTLSCROLL_STYLE_BUTTONS_ONLY))
        len = std::max(horz ? measure->width : measure->height, minimum);
    return horz ? FrameSize{len, thickness} : FrameSize{thickness, len};
}

// Colour 0 means the kind is not drawn here, and the message goes on to the default handler.
uint32_t PartColor(uint32_t part) {
    switch (part) {
    case CTLSCROLL_FORWARD:
    case CTLSCROLL_BACK: return 0xff606060;
    case CTLSCROLL_PAGE_FORWARD: return 0xffc8c8c8;
    case CTLSCROLL_PAGE_BACK: return 0xff808080;
    default: return 0;
    }
}

}  // namespace

// For length 200, thickness 12, no button length, range {0, 99} and size 25: the buttons are 12,
// the track 176, the thumb 44 and the step 132 / 75 = 1.76. Position 50 puts the thumb at 12 + 88
// = 100; reversed, it counts 75 - 50 = 25 steps and lands at 56.
CtlScrollGeometry CtlScrollLayout(float len, float thickness, float buttonLength, uint32_t size,
                                  const CtlScrollRange& range, int32_t pos, bool reverse) {
    CtlScrollGeometry g = {len, 0, 0, 0, 0};
    // Half the length is the limit, so the buttons cannot overlap and the track cannot become
    // negative.
    g.button = std::min(buttonLength > 0 ? buttonLength : thickness, len / 2);
    float   track = len - 2 * g.button;
    int64_t n = Count(range);
    if ((int64_t)size < n) {
        g.thumb = (float)(track * (double)size / (double)n);
        // Keeps the thumb large enough to grab, yet on a track under 64 takes only half of it, so
        // there is still room to move.
        if (g.thumb < 32)
            g.thumb = std::min(track / 2, 32.0f);
        g.step = (float)((track - g.thumb) / (double)(n - size));
        int64_t k = reverse ? LastPos(range, size) - pos : (int64_t)pos - range.min;
        g.thumbBack = g.button + (float)(g.step * (double)k);
    } else {
        // Everything fits: the thumb fills the track and step stays 0, which PosFromPointer
        // checks.
        g.thumb = track;
        g.thumbBack = g.button;
    }
    return g;
}

uint32_t CtlScrollProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlDefProc;
        return 0;
    case FRAME_MSG_CREATE: {
        CtlScroll* rec = new CtlScroll;
        // The axis is read from the style once, here; the input and drawing code uses this copy.
        rec->axis = (hdr->styles & CTLSCROLL_STYLE_HORZ) ? 0 : 1;
        *hdr->param = (uintptr_t)rec;
        break;
    }
    case FRAME_MSG_DESTROY:
        // The cached thumb material lives in the record, so it is released before the record goes.
        Record(hdr)->thumbMaterial.Release();
        delete Record(hdr);
        *hdr->param = 0;
        break;
    case FRAME_MSG_ADD_RECT: {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)param;
        if (uint32_t color = PartColor(add->kind)) {
            if (add->kind == CTLSCROLL_PAGE_BACK)
                CtlAddCachedColorQuad(hdr->frameId, add->rect, color, add->layer, add->model,
                                      &Record(hdr)->thumbMaterial);
            else
                CtlAddColorQuad(hdr->frameId, add->rect, color, add->layer, add->model);
            return 1;
        }
        break;
    }
    case FRAME_MSG_PAINT:
        Paint(hdr, Record(hdr), (const FramePaintMsg*)param);
        break;
    case FRAME_MSG_KEY_DOWN:
        Key(hdr, (const FrameKeyMsg*)param);
        break;
    case FRAME_MSG_MOUSE_DOWN:
        MouseDown(hdr, Record(hdr), (const FrameMouseMsg*)param);
        break;
    case FRAME_MSG_MOUSE_MOVE:
        MouseMove(hdr, Record(hdr), (const FrameMouseMsg*)param);
        break;
    case FRAME_MSG_MOUSE_UP:
        if (((const FrameMouseMsg*)param)->button == 0) {
            // With no element pressed, the thumb is drawn at pos again, which is why the content
            // is cleared here.
            Record(hdr)->element = CTLSCROLL_NONE;
            FrameClearContent(hdr->frameId);
            FrameKillTimer(hdr->frameId, TIMER_REPEAT);
        }
        break;
    case FRAME_MSG_MEASURE: {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)param;
        *measure->wanted = Measure(hdr, measure);
        return 0;
    }
    case FRAME_MSG_TIMER:
        if (((const FrameMsgTimer*)param)->code == TIMER_REPEAT) {
            Act(hdr, Record(hdr));
            // Set again even when Act sent nothing, so a pointer that returns to the held button
            // resumes the repeats. Only the release kills the timer.
            FrameSetTimer(hdr->frameId, TIMER_REPEAT, REPEAT_NEXT);
        }
        break;
    case FRAME_MSG_TIME:
        SmoothTick(hdr, Record(hdr), param ? ((const FrameTimeMsg*)param)->elapsed : 0);
        break;
    case CTLSCROLL_MSG_METRICS:
        return 0;
    case CTLSCROLL_MSG_GET_ELEMENT:
        ASSERT(result);
        *(uint32_t*)result = Record(hdr)->element;
        return 1;
    case CTLSCROLL_MSG_GET_SIZE:
        ASSERT(result);
        *(uint32_t*)result = Record(hdr)->size;
        return 1;
    case CTLSCROLL_MSG_GET_POS:
        ASSERT(result);
        *(int32_t*)result = Record(hdr)->pos;
        return 1;
    case CTLSCROLL_MSG_GET_RANGE:
        ASSERT(result);
        *(CtlScrollRange*)result = Record(hdr)->range;
        return 1;
    case CTLSCROLL_MSG_SMOOTH: {
        CtlScroll* rec = Record(hdr);
        rec->smooth = {true, (int32_t)(intptr_t)param, 0};
        FrameRegisterMsg(hdr->frameId, FRAME_MSG_TIME);
        return 1;
    }
    case CTLSCROLL_MSG_ENSURE_VISIBLE:
        ASSERT(param);
        EnsureVisible(hdr, Record(hdr), *(const CtlScrollRange*)param);
        return 1;
    case CTLSCROLL_MSG_SET_SIZE: {
        CtlScroll* rec = Record(hdr);
        // A size of 0 becomes 1. Like the other two setters this moves pos back into range without
        // notifying the parent.
        rec->size = std::max((uint32_t)(uintptr_t)param, 1u);
        rec->pos = ClampPos(rec, rec->pos);
        FrameClearContentLayers(hdr->frameId, LAYER_THUMB_BIT);
        return 1;
    }
    case CTLSCROLL_MSG_SET_POS: {
        CtlScroll* rec = Record(hdr);
        // Clamped against the range and size of this moment, so set those first: on a new bar,
        // whose range is {0, 0}, every position becomes 0. As nothing is notified, the parent can
        // set the position while it handles a GOTO without starting a loop.
        rec->pos = ClampPos(rec, (int32_t)(intptr_t)param);
        FrameClearContentLayers(hdr->frameId, LAYER_THUMB_BIT);
        return 1;
    }
    case CTLSCROLL_MSG_SET_RANGE: {
        ASSERT(param);
        const CtlScrollRange& range = *(const CtlScrollRange*)param;
        ASSERT(range.max >= range.min);
        CtlScroll* rec = Record(hdr);
        rec->range = range;
        rec->pos = ClampPos(rec, rec->pos);
        FrameClearContentLayers(hdr->frameId, LAYER_THUMB_BIT);
        return 1;
    }
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t CtlScrollGetElement(uint32_t frameId) {
    // The getters preset their result, and that is what comes back if the message goes unanswered.
    uint32_t element = 0;
    FrameSendMsg(frameId, CTLSCROLL_MSG_GET_ELEMENT, nullptr, &element);
    return element;
}
uint32_t CtlScrollGetSize(uint32_t frameId) {
    uint32_t size = 0;
    FrameSendMsg(frameId, CTLSCROLL_MSG_GET_SIZE, nullptr, &size);
    return size;
}
int32_t CtlScrollGetPos(uint32_t frameId) {
    int32_t pos = 0;
    FrameSendMsg(frameId, CTLSCROLL_MSG_GET_POS, nullptr, &pos);
    return pos;
}
CtlScrollRange CtlScrollGetRange(uint32_t frameId) {
    CtlScrollRange range = {0, 0};
    FrameSendMsg(frameId, CTLSCROLL_MSG_GET_RANGE, nullptr, &range);
    return range;
}
void CtlScrollSmooth(uint32_t frameId, int32_t delta) {
    FrameSendMsg(frameId, CTLSCROLL_MSG_SMOOTH, (void*)(intptr_t)delta, nullptr);
}
void CtlScrollEnsureVisible(uint32_t frameId, const CtlScrollRange& range) {
    FrameSendMsg(frameId, CTLSCROLL_MSG_ENSURE_VISIBLE, (void*)&range, nullptr);
}
void CtlScrollSetSize(uint32_t frameId, uint32_t size) {
    FrameSendMsg(frameId, CTLSCROLL_MSG_SET_SIZE, (void*)(uintptr_t)size, nullptr);
}
void CtlScrollSetPos(uint32_t frameId, int32_t pos) {
    FrameSendMsg(frameId, CTLSCROLL_MSG_SET_POS, (void*)(intptr_t)pos, nullptr);
}
void CtlScrollSetRange(uint32_t frameId, const CtlScrollRange& range) {
    FrameSendMsg(frameId, CTLSCROLL_MSG_SET_RANGE, (void*)&range, nullptr);
}
