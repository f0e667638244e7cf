// The progress bar.
#include "engine/controls/CtlProgress.h"
#include "engine/controls/CtlLabel.h"
#include "engine/controls/CtlShared.h"
#include "base/os/Err.h"

#include <cmath>
#include <cstdio>

namespace {

// Draws a bar filled to current out of max, with optional text, and can move the value by itself
// at a set speed. A changed value is not drawn at once: a rebuild message clears content layers,
// and Paint later sends a draw message with which DrawBar fills the layers asked for. Both steps
// are messages, so a subclass can answer them in its own way. The text buffer has two sources:
// automatic text, formatted at every paint when a style asks for it, or coded text, which arrives
// decoded in a text-ready message.
constexpr uint32_t LAYER_BAR = 4;
constexpr uint32_t LAYER_BAR_BIT = 1u << LAYER_BAR;
// Enough for either automatic text: the count form takes at most 10 + 3 + 10 characters, the
// percent form 12 digits and the sign.
constexpr uint32_t TEXT_CHARS = 64;

// State of one bar, created and deleted with its frame. Nothing here keeps current at or below
// max; Run checks for that itself.
struct CtlProgress {
    uint32_t        m_frameId = 0;
    uint32_t        current = 0;
    uint32_t        max = 100;
    // Signed: negative runs the bar down towards 0, and 0 means it is not running.
    float           incrementsPerSecond = 0;
    // Running time not yet turned into whole steps.
    float           accumulated = 0;
    CtlLabel        coded;
    // The text to draw with its terminator, or empty.
    TArray<wchar_t> display;
};

CtlProgress* Record(const FrameMsgHdr* hdr) { return (CtlProgress*)*hdr->param; }

// Automatic text is made from the value and must be redrawn with the bar; coded text does not
// depend on it and keeps its layer.
void ValueChanged(const FrameMsgHdr* hdr) {
    uint32_t mask = CTL_PROGRESS_REBUILD_BAR;
    if (hdr->styles & CTL_PROGRESS_AUTO_TEXT_STYLE_MASK)
        mask |= CTL_PROGRESS_REBUILD_TEXT;
    CtlProgressRebuild(hdr->frameId, mask);
}

void SetCurrent(const FrameMsgHdr* hdr, uint32_t current) {
    CtlProgress* rec = Record(hdr);
    if (current == rec->current)
        return;
    rec->current = current;
    ValueChanged(hdr);
}

// Refreshes automatic text here, so that changes of value need only clear layers. Coded text is
// left as the text-ready message stored it.
void Paint(const FrameMsgHdr* hdr, const FramePaintMsg* paint) {
    CtlProgress* rec = Record(hdr);
    if (hdr->styles & CTL_PROGRESS_AUTO_TEXT_STYLE_MASK) {
        wchar_t text[TEXT_CHARS];
        CtlProgressFormat(hdr->styles, rec->current, rec->max, text, TEXT_CHARS);
        rec->display.Trim(0);
        rec->display.Append(text, CtlTextLength(text) + 1);
    }
    // A count of 1 is just the terminator, so it takes two entries to have something to draw. The
    // text pointer refers to the record's buffer and holds only until that buffer changes.
    CtlProgressDrawMsg draw = {*paint, rec->display.Count() >= 2 ? rec->display.Ptr() : nullptr, rec->current,
                               rec->max};
    FrameSendMsg(hdr->frameId, CTL_PROGRESS_MSG_DRAW_BAR, &draw, nullptr);
}

// Works in coordinates local to the frame and draws only the layers the paint message asks for.
void DrawBar(uint32_t frameId, const CtlProgressDrawMsg* draw) {
    const FramePaintMsg& paint = draw->paint;
    FrameRect rect = {0, 0, paint.frame.right - paint.frame.left, paint.frame.top - paint.frame.bottom};
    bool vertical = CtlProgressRectIsVertical(rect);
    if (paint.layers & LAYER_BAR_BIT) {
        // A max of 0 gives an empty bar instead of a division by 0. With current 30, max 120 and a
        // width of 200 the fraction is 0.25 and the bar ends at 50.
        float fraction = draw->max ? (float)((double)draw->current / draw->max) : 0;
        FrameRect bar = rect;
        if (vertical)  // fills from the bottom up
            bar.top = rect.bottom + (rect.top - rect.bottom) * fraction;
        else
            bar.right = rect.left + (rect.right - rect.left) * fraction;
        FrameAddColorRect(frameId, 1, 0, bar, LAYER_BAR, nullptr);
    }
    // Text is left out of a vertical bar and of one lower than 0.85 of the font height.
    if ((paint.layers & CTL_LAYER_TEXT_BIT) && draw->text && !vertical &&
        rect.top - rect.bottom >= 0.85f * FrameGetFontHeight(frameId)) {
        const float r[4] = {rect.left, rect.bottom, rect.right, rect.top};
        FrameSendTextMsg(frameId, CTL_PROGRESS_MSG_DRAW_TEXT, draw->text, -1, r, 21, -1, 16, 0, nullptr);
    }
}

// One time tick of a running bar.
void Run(const FrameMsgHdr* hdr, float elapsed) {
    CtlProgress* rec = Record(hdr);
    float speed = rec->incrementsPerSecond;
    if (speed == 0)
        return;
    // A value already above max has no distance left to run, so the bar skips the movement and
    // ends at once.
    if (rec->current <= rec->max) {
        rec->accumulated += elapsed;
        // Only whole steps are taken, and the time they used is removed below. At speed 4 with 0.6
        // accumulated, 2.4 becomes 2 steps, 0.5 is removed and 0.1 carries over, so slow bars and
        // short ticks lose no time.
        double steps = std::floor((double)rec->accumulated * std::fabs(speed));
        if (steps == 0)
            return;
        rec->accumulated -= (float)(steps / std::fabs(speed));
        // Moved at most by the distance left, before becoming an integer.
        uint32_t left = speed > 0 ? rec->max - rec->current : rec->current;
        // Compared as doubles first, because converting a double too large for uint32_t is
        // undefined. The limit also keeps the unsigned value from passing max or wrapping below 0.
        uint32_t n = steps >= (double)left ? left : (uint32_t)steps;
        SetCurrent(hdr, speed > 0 ? rec->current + n : rec->current - n);
        // At least one step was taken if any distance was left, so a bar starting at 0 or at max
        // is not taken for one that has arrived.
        if (rec->current != 0 && rec->current != rec->max)
            return;
    }
    // Cleared before the notification, so a new speed set by the parent in response is not
    // overwritten.
    rec->incrementsPerSecond = 0;
    FrameNotifyParent(hdr->frameId, CTL_PROGRESS_NOTIFY_DONE, 0, 0);
}

uint32_t OnClassMsg(const FrameMsgHdr* hdr, void* param, void* result) {
    CtlProgress* rec = Record(hdr);
    switch (hdr->msgId) {
    case CTL_PROGRESS_MSG_GET_CURRENT:
        ASSERT(result);
        *(uint32_t*)result = rec->current;
        return 1;
    case CTL_PROGRESS_MSG_GET_MAX:
        ASSERT(result);
        *(uint32_t*)result = rec->max;
        return 1;
    case CTL_PROGRESS_MSG_SET_CURRENT:
        SetCurrent(hdr, (uint32_t)(uintptr_t)param);
        return 1;
    case CTL_PROGRESS_MSG_SET_SPEED: {
        ASSERT(param);
        float speed = *(const float*)param;
        // Repeating the same speed keeps the accumulated time, so callers may send it often
        // without stalling a slow bar. A different speed starts from 0.
        if (speed != rec->incrementsPerSecond) {
            rec->incrementsPerSecond = speed;
            rec->accumulated = 0;
            FrameRegisterMsg(hdr->frameId, FRAME_MSG_TIME);
        }
        return 1;
    }
    // Current is left alone even when the new max is below it; a running bar then ends at its next
    // tick.
    case CTL_PROGRESS_MSG_SET_MAX: {
        uint32_t max = (uint32_t)(uintptr_t)param;
        if (max != rec->max) {
            rec->max = max;
            ValueChanged(hdr);
        }
        return 1;
    }
    case CTL_PROGRESS_MSG_SET_PERCENT: {
        // Multiplied in 64 bits: 50 percent of 3000000000 passes through 150000000000, too large
        // for 32. The division rounds down, so 33 percent of 10 is 3, and results beyond 32 bits
        // are clamped below.
        uint64_t current = (uint64_t)(uint32_t)(uintptr_t)param * rec->max / 100;
        SetCurrent(hdr, current > 0xffffffffu ? 0xffffffffu : (uint32_t)current);
        return 1;
    }
    case CTL_PROGRESS_MSG_SET_CODED_TEXT: {
        // Paint would overwrite a coded text with the automatic one, so the two must not be
        // combined.
        ASSERT(!FrameTestStyles(rec->m_frameId, CTL_PROGRESS_AUTO_TEXT_STYLE_MASK));
        const wchar_t* text = (const wchar_t*)param;
        // Null removes the text at once. Any other text leaves the display as it is until its
        // decoded form arrives.
        if (!text) {
            rec->coded.SetPlain(hdr->frameId, L"");
            rec->display.Trim(0);
            CtlProgressRebuild(hdr->frameId, CTL_PROGRESS_REBUILD_TEXT);
            return 1;
        }
        // An unchanged text is not requested again, so it can be set repeatedly at little cost.
        const wchar_t* have = rec->coded.Coded();
        if (!have || wcscmp(have, text))
            rec->coded.SetCoded(hdr->frameId, text);
        return 1;
    }
    case CTL_PROGRESS_MSG_DRAW_TEXT:
        CtlDrawTextMsg(hdr->frameId, (const FrameTextMsg*)param, 0, CTL_LAYER_TEXT, nullptr);
        return 1;
    case CTL_PROGRESS_MSG_DRAW_BAR:
        DrawBar(hdr->frameId, (const CtlProgressDrawMsg*)param);
        return 1;
    // Translates the rebuild flags into content layers and clears just those, so the bar can
    // change while its text stays.
    case CTL_PROGRESS_MSG_REBUILD: {
        uint32_t mask = (uint32_t)(uintptr_t)param, layers = 0;
        if (mask & CTL_PROGRESS_REBUILD_BAR)
            layers |= LAYER_BAR_BIT;
        if (mask & CTL_PROGRESS_REBUILD_TEXT)
            layers |= CTL_LAYER_TEXT_BIT;
        FrameClearContentLayers(hdr->frameId, layers);
        return 1;
    }
    default:
        return FrameDefProc(hdr, param, result);
    }
}

}  // namespace

// A square counts as horizontal.
bool CtlProgressRectIsVertical(const FrameRect& rect) {
    ASSERT(rect.right >= rect.left && rect.top >= rect.bottom);
    return rect.top - rect.bottom > rect.right - rect.left;
}

// Percent wins when both styles are set, and with neither the text is empty. Percentages round
// down, so 1 of 3 gives 33%, and a max of 0 gives 0%.
void CtlProgressFormat(uint32_t styles, uint32_t current, uint32_t max, wchar_t* text, uint32_t capacity) {
    ASSERT(text && capacity);
    text[0] = 0;
    if (styles & CTL_PROGRESS_STYLE_PERCENT) {
        unsigned long long percent = max ? (uint64_t)current * 100 / max : 0;
        swprintf(text, capacity, L"%llu%%", percent);
    } else if (styles & CTL_PROGRESS_STYLE_COUNT) {
        swprintf(text, capacity, L"%u / %u", current, max);
    }
}

uint32_t CtlProgressProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlDefProc;
        return 0;
    case FRAME_MSG_CREATE: {
        CtlProgress* rec = new CtlProgress;
        *hdr->param = (uintptr_t)rec;
        rec->m_frameId = hdr->frameId;
        FrameSetMouseFlags(hdr->frameId, 0, 0xffffffffu);
        FrameRegisterMsg(hdr->frameId, FRAME_MSG_LANGUAGE);
        break;
    }
    case FRAME_MSG_DESTROY:
        delete Record(hdr);
        *hdr->param = 0;
        break;
    case FRAME_MSG_ADD_RECT:
        // The bar's default colour; a subclass answers before this.
        if (((const FrameAddRectMsg*)param)->kind == 1)
            return FrameColorRectProc(hdr, param, result);
        break;
    case FRAME_MSG_PAINT:
        Paint(hdr, (const FramePaintMsg*)param);
        break;
    // Takes the width on offer and a height of one and a half font heights.
    case FRAME_MSG_MEASURE: {
        FrameMeasureMsg* m = (FrameMeasureMsg*)param;
        *m->wanted = {m->width, 1.5f * FrameGetFontHeight(hdr->frameId)};
        return 0;
    }
    // The wanted height and the test for drawing text both depend on the font, so a new text style
    // needs a new measurement as well as a redraw.
    case FRAME_MSG_TEXT_STYLE:
        CtlProgressRebuild(hdr->frameId, CTL_PROGRESS_REBUILD_BAR | CTL_PROGRESS_REBUILD_TEXT);
        FrameInvalidateSize(hdr->frameId);
        break;
    case FRAME_MSG_TEXT_READY: {
        CtlProgress* rec = Record(hdr);
        // Text-ready messages that are not for this label go on to the default handling.
        if (!rec->coded.TextReady((const FrameTextReadyMsg*)param))
            break;
        const wchar_t* text = rec->coded.Decoded();
        rec->display.Trim(0);
        rec->display.Append(text, CtlTextLength(text) + 1);
        // Through the rebuild request: a skin that draws the text in a layer
        // of its own clears that one.
        CtlProgressRebuild(hdr->frameId, CTL_PROGRESS_REBUILD_TEXT);
        break;
    }
    case FRAME_MSG_TIME:
        Run(hdr, ((const FrameTimeMsg*)param)->elapsed);
        break;
    case FRAME_MSG_LANGUAGE:
        Record(hdr)->coded.LanguageChanged(hdr->frameId);
        break;
    default:
        // Tests for a closed range: the control's own messages must lie between these two ids to
        // reach OnClassMsg.
        if (hdr->msgId >= CTL_PROGRESS_MSG_GET_CURRENT && hdr->msgId <= CTL_PROGRESS_MSG_REBUILD)
            return OnClassMsg(hdr, param, result);
        break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t CtlProgressGetCurrent(uint32_t frameId) {
    uint32_t curr = 0;
    FrameSendMsg(frameId, CTL_PROGRESS_MSG_GET_CURRENT, nullptr, &curr);
    return curr;
}
uint32_t CtlProgressGetMax(uint32_t frameId) {
    uint32_t max = 0;
    FrameSendMsg(frameId, CTL_PROGRESS_MSG_GET_MAX, nullptr, &max);
    return max;
}
void CtlProgressSetCurrent(uint32_t frameId, uint32_t current) {
    FrameSendMsg(frameId, CTL_PROGRESS_MSG_SET_CURRENT, (void*)(uintptr_t)current, nullptr);
}
// The speed travels by address because param is a pointer; it points to this function's argument
// and is read during the send.
void CtlProgressSetSpeed(uint32_t frameId, float incrementsPerSecond) {
    FrameSendMsg(frameId, CTL_PROGRESS_MSG_SET_SPEED, &incrementsPerSecond, nullptr);
}
void CtlProgressSetMax(uint32_t frameId, uint32_t max) {
    FrameSendMsg(frameId, CTL_PROGRESS_MSG_SET_MAX, (void*)(uintptr_t)max, nullptr);
}
void CtlProgressSetPercent(uint32_t frameId, uint32_t percentage) {
    FrameSendMsg(frameId, CTL_PROGRESS_MSG_SET_PERCENT, (void*)(uintptr_t)percentage, nullptr);
}
void CtlProgressSetCodedText(uint32_t frameId, const wchar_t* codedText) {
    FrameSendMsg(frameId, CTL_PROGRESS_MSG_SET_CODED_TEXT, (void*)codedText, nullptr);
}
void CtlProgressRebuild(uint32_t frameId, uint32_t mask) {
    FrameSendMsg(frameId, CTL_PROGRESS_MSG_REBUILD, (void*)(uintptr_t)mask, nullptr);
}
