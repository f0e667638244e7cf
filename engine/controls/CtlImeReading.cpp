// The input method's reading window: the reading strings of the composition,
// side by side or stacked with the selected one marked.
#include "engine/controls/CtlIme.h"

#include "base/os/Err.h"
#include "engine/controls/CtlShared.h"

#include <algorithm>

namespace {

// Keeps the reading strings sent to the frame in a record behind the frame's param slot and draws
// them from there. A new reading fills the record and clears the frame's content and size, so that
// later measure and paint messages work from the new strings. Both go through one measuring
// helper, which keeps the size asked for in step with what is drawn. Text is drawn by a message
// the frame sends to itself, and the mark's color is chosen when the add-rect message comes in.
constexpr uint32_t BACKGROUND = 0x80000000;
constexpr uint32_t MARK = 0xc8c83232;
constexpr uint32_t PART_MARK = 1;
constexpr uint32_t LAYER_MARK = 4;
constexpr uint32_t FORMAT_SIDE_BY_SIDE = FRAME_TEXT_SINGLE_LINE | FRAME_TEXT_VCENTER;  // 20
constexpr uint32_t FORMAT_STACKED = FRAME_TEXT_SINGLE_LINE;                             // 16
constexpr float    GAP_SIDE_BY_SIDE = 3;
constexpr float    GAP_STACKED = 2;
constexpr uint32_t MIN_LINES = 4;

struct CtlImeReading {
    uint32_t        sideBySide = 0;
    uint32_t        count = 0;
    // Compared with the string index only while painting the stacked form, so a value past count
    // marks nothing.
    uint32_t        selected = 0;
    TArray<wchar_t> strings[CTLIMEREADING_MAX_STRINGS];  // each zero-terminated
};

// Valid only between FRAME_MSG_CREATE, which fills the slot, and FRAME_MSG_DESTROY, which zeroes
// it.
CtlImeReading* Record(const FrameMsgHdr* hdr) { return (CtlImeReading*)*hdr->param; }

const wchar_t* String(const CtlImeReading* rec, uint32_t i) { return rec->strings[i].Ptr(); }

FrameSize MeasureString(uint32_t frameId, const CtlImeReading* rec, uint32_t i, const FrameRect& rect) {
    return FrameMeasureText(frameId, String(rec, i), -1, rect,
                            rec->sideBySide ? FORMAT_SIDE_BY_SIDE : FORMAT_STACKED, FRAME_TEXT_STYLE_DEFAULT, 0);
}

void SetReading(uint32_t frameId, CtlImeReading* rec, const FrameImeReadingMsg* reading) {
    const uint32_t* head = reading->head;
    rec->sideBySide = head[CTLIMEREADING_SIDE_BY_SIDE];
    // The count comes from the message, so it is capped at the size of strings; the loops in Paint
    // and Measure rely on that.
    rec->count = std::min(head[CTLIMEREADING_COUNT], CTLIMEREADING_MAX_STRINGS);
    rec->selected = head[CTLIMEREADING_SELECTED];
    CtlImeStrings strings(reading->data, head[CTLIMEREADING_STRING_BYTES]);
    // Runs over all slots, not just count, so that strings of an earlier reading go away and each
    // slot ends with its zero even when Take fails.
    for (uint32_t i = 0; i < CTLIMEREADING_MAX_STRINGS; ++i) {
        const wchar_t* s = nullptr;
        uint32_t chars = 0;
        rec->strings[i].Trim(0);
        if (i < rec->count && strings.Take(&s, &chars))
            rec->strings[i].Append(s, chars);
        rec->strings[i].Add(0);
    }
    FrameClearContent(frameId);
    FrameInvalidateSize(frameId);
}

void Paint(const FrameMsgHdr* hdr, const CtlImeReading* rec, const FramePaintMsg* paint) {
    if (!(paint->layers & (1u << CTL_LAYER_TEXT)))
        return;
    // The strings go inside the insets, in the frame's own coordinates.
    const FrameRect r = FrameGetRect(hdr->frameId), c = FrameGetContentRect(hdr->frameId);
    const FrameRect area = {c.left - r.left, c.bottom - r.bottom, c.right - r.left, c.top - r.bottom};
    float x = area.left, top = area.top;
    for (uint32_t i = 0; i < rec->count; ++i) {
        if (rec->sideBySide) {
            // Once the strings run past the right edge, x exceeds area.right; the max then gives
            // an empty room instead of an inverted one.
            FrameRect room = {x, area.bottom, std::max(x, area.right), area.top};
            FrameSize size = MeasureString(hdr->frameId, rec, i, room);
            const float rect[4] = {x, area.bottom, x + size.width, area.top};
            FrameSendTextMsg(hdr->frameId, CTLIMEREADING_MSG_DRAW_TEXT, String(rec, i), -1, rect,
                             FORMAT_SIDE_BY_SIDE, FRAME_TEXT_STYLE_DEFAULT, 0, 0, nullptr);
            x += size.width + GAP_SIDE_BY_SIDE;
        } else {
            FrameSize size = MeasureString(hdr->frameId, rec, i, area);
            // y grows upwards, so lines are laid from the top down: with top at 50 and a height of
            // 12 the line spans 38 to 50 and the next one starts at 36.
            const float rect[4] = {area.left, top - size.height, area.right, top};
            if (i == rec->selected && (paint->layers & (1u << LAYER_MARK)))
                FrameAddColorRect(hdr->frameId, PART_MARK, 0, {rect[0], rect[1], rect[2], rect[3]}, LAYER_MARK,
                                  nullptr);
            FrameSendTextMsg(hdr->frameId, CTLIMEREADING_MSG_DRAW_TEXT, String(rec, i), -1, rect, FORMAT_STACKED,
                             FRAME_TEXT_STYLE_DEFAULT, 0, 0, nullptr);
            top -= size.height + GAP_STACKED;
        }
    }
}

FrameSize Measure(uint32_t frameId, const CtlImeReading* rec, const FrameMeasureMsg* m) {
    const FrameRect room = {0, 0, m->width, m->height};
    const float fontHeight = FrameGetFontHeight(frameId);
    FrameSize size = {0, 0};
    if (rec->sideBySide) {
        // With no strings, or only low ones, the line still gets the font's height.
        size.height = fontHeight;
        for (uint32_t i = 0; i < rec->count; ++i) {
            FrameSize s = MeasureString(frameId, rec, i, room);
            size.width += s.width;
            size.height = std::max(size.height, s.height);
        }
        // Without the test a count of 0 would wrap in the unsigned subtraction.
        if (rec->count > 1)
            size.width += GAP_SIDE_BY_SIDE * (float)(rec->count - 1);
        return size;
    }
    // Always room for four lines.
    size.width = fontHeight;
    for (uint32_t i = 0; i < rec->count; ++i) {
        FrameSize s = MeasureString(frameId, rec, i, room);
        size.width = std::max(size.width, s.width);
        size.height += s.height;
    }
    // Lines missing from the four are counted at font height. With a font height of 12, two
    // strings 12 high give 24 + 24 + 6 = 54, the same as four such strings with 48 + 6.
    if (rec->count >= MIN_LINES)
        size.height += GAP_STACKED * (float)(rec->count - 1);
    else
        size.height += fontHeight * (float)(MIN_LINES - rec->count) + GAP_STACKED * (MIN_LINES - 1);
    return size;
}

}  // namespace

uint32_t CtlImeReadingProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE: *((FrameGetBaseMsg*)param)->baseProc = CtlDefProc; return 0;
    case FRAME_MSG_ADD_RECT: {
        FrameAddRectMsg* add = (FrameAddRectMsg*)param;
        // Kind 0 gets the background color and PART_MARK, the bar Paint adds, the mark color;
        // other kinds go on to FrameDefProc.
        if (add->kind == 0 || add->kind == PART_MARK) {
            CtlAddColorQuad(hdr->frameId, add->rect, add->kind ? MARK : BACKGROUND, add->layer, add->model);
            return 1;
        }
        break;
    }
    case FRAME_MSG_CREATE:
        *hdr->param = (uintptr_t) new CtlImeReading;
        // Gives the empty slots their terminator, so that each one is a valid string before the
        // first reading arrives.
        for (TArray<wchar_t>& s : Record(hdr)->strings)
            s.Add(0);
        break;
    case FRAME_MSG_DESTROY:
        delete Record(hdr);
        *hdr->param = 0;
        break;
    case FRAME_MSG_PAINT:
        Paint(hdr, Record(hdr), (const FramePaintMsg*)param);
        break;
    case FRAME_MSG_QUERY_RECT: {
        if (!result)
            ErrAssert("clientBorder", __FILE__, __LINE__);
        float* insets = (float*)result;
        insets[0] = 3;
        insets[1] = 2;
        insets[2] = 3;
        insets[3] = 2;
        return 1;
    }
    case FRAME_MSG_MEASURE:
        *((FrameMeasureMsg*)param)->wanted = Measure(hdr->frameId, Record(hdr), (const FrameMeasureMsg*)param);
        return 0;
    case FRAME_MSG_TEXT_STYLE:
        // A new text style can change what the strings measure, so the size is dropped along with
        // the content.
        FrameClearContent(hdr->frameId);
        FrameInvalidateSize(hdr->frameId);
        break;
    case CTLIMEREADING_MSG_DRAW_TEXT:
        CtlDrawTextMsg(hdr->frameId, (const FrameTextMsg*)param, 0, CTL_LAYER_TEXT, nullptr);
        return 1;
    case CTLIMEREADING_MSG_SET_READING:
        if (!param)
            ErrAssert("ptr", __FILE__, __LINE__);
        SetReading(hdr->frameId, Record(hdr), (const FrameImeReadingMsg*)param);
        return 1;
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}
