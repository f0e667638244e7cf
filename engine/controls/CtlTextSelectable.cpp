// The selectable text: a row of a selectable list with a highlight, an
// optional number column and the natural-order compare of such rows.
#include "engine/controls/CtlTextBtn.h"
#include "engine/controls/CtlLabel.h"
#include "engine/controls/CtlShared.h"
#include "base/os/Err.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

namespace {

// Implements one list row as a frame procedure whose state lives in a heap record reached through
// the frame's param slot. System messages enter at the procedure, which passes the control's own
// messages on to a second switch; the public functions at the end mostly wrap sending those. The
// row does not select itself: a click, a hover or being disabled only notifies the parent, and the
// selected flag changes when a select or deselect message comes back. Painting also goes through
// messages the row sends to its own frame. The string compare stands apart from the frame state
// and orders digit runs by value.
constexpr uint32_t LAYER_BACK = 0;
constexpr uint32_t LAYER_BACK_BIT = 1u << LAYER_BACK;
constexpr uint32_t DISABLED_COLOR = 0xff808080;

// Created on FRAME_MSG_CREATE and deleted on FRAME_MSG_DESTROY, so it belongs to the frame and is
// valid only between those two messages.
struct CtlTextSelectable {
    uint32_t frameId = 0;
    bool     m_selected = false;
    bool     m_selectable = true;
    CtlLabel label;
    uint32_t format = 0;
    // -1 means no number column; every other value, zero and other negatives included, is drawn.
    int32_t  number = -1;
    // Column width as given by the caller. It is not measured from the digits, so rows given the
    // same width start their text at the same x.
    float    numberWidth = 0;
};

CtlTextSelectable* Record(const FrameMsgHdr* hdr) { return (CtlTextSelectable*)*hdr->param; }

// For changes that can alter the measured size. Where only the look changes, FrameClearContent
// alone is used.
void Redraw(uint32_t frameId) {
    FrameClearContent(frameId);
    FrameInvalidateSize(frameId);
}

bool Inside(uint32_t frameId, float x, float y) {
    FrameRect r = FrameGetRect(frameId);
    return x >= 0 && y >= 0 && x < r.right - r.left && y < r.top - r.bottom;
}

void Paint(const FrameMsgHdr* hdr, FramePaintMsg* paint) {
    CtlTextSelectable* rec = Record(hdr);
    float w = paint->frame.right - paint->frame.left, h = paint->frame.top - paint->frame.bottom;
    if (paint->layers & CTL_LAYER_TEXT_BIT) {
        float x = 0;
        if (rec->number != -1) {
            wchar_t digits[16];
            swprintf(digits, 16, L"%i", rec->number);
            // The column may not exceed the row. With a width of 30 in a row 200 wide the text
            // starts at x = 30; in a row 20 wide the column takes all 20 and the text rectangle
            // has no width left.
            x = std::min(rec->numberWidth, w);
            const float rect[4] = {0, 0, x, h};
            FrameSendTextMsg(hdr->frameId, CTL_TEXTSELECTABLE_MSG_DRAW_NUMBER, digits, -1, rect, 0, -1, 0, 0, nullptr);
        }
        const wchar_t* text = rec->label.Decoded();
        if (text && *text) {
            const float rect[4] = {x, 0, w, h};
            FrameSendTextMsg(hdr->frameId, CTL_TEXTSELECTABLE_MSG_DRAW_TEXT, text, -1, rect, rec->format, -1, 0, 0,
                             nullptr);
        }
    }
    // Sent whichever layers are being painted, because DrawHighlight tests for its own layer.
    FrameSendMsg(hdr->frameId, CTL_TEXTSELECTABLE_MSG_DRAW_HIGHLIGHT, paint, nullptr);
}

void DrawHighlight(const FrameMsgHdr* hdr, const FramePaintMsg* paint) {
    CtlTextSelectable* rec = Record(hdr);
    if (!(paint->layers & LAYER_BACK_BIT) || !rec->m_selectable)
        return;
    bool hover = FrameHasMouseFocus(hdr->frameId) != 0;
    // Selection and hover combine into four cases; a row that is neither selected nor hovered gets
    // 0, which means no quad is added.
    uint32_t color = rec->m_selected ? (hover ? 0xff969696 : 0xff808080) : hover ? 0xff404040 : 0;
    if (!color)
        return;
    FrameRect rect = {0, 0, paint->frame.right - paint->frame.left, paint->frame.top - paint->frame.bottom};
    CtlAddSolidQuad(hdr->frameId, rect, color, LAYER_BACK);
}

FrameSize Measure(const FrameMsgHdr* hdr, const FrameMeasureMsg* m) {
    CtlTextSelectable* rec = Record(hdr);
    const wchar_t* text = rec->label.Decoded();
    float font = FrameGetFontHeight(hdr->frameId);
    FrameSize size = {0, 0};
    if (text && *text)
        size = FrameMeasureText(hdr->frameId, text, -1, FrameRect{0, 0, m->width, m->height}, rec->format, -1, 0);
    else if (hdr->styles & CTL_TEXTSELECTABLE_STYLE_SINGLE_LINE)
        size = {0, std::min(font, m->height)};
    // The number widens the row within the width on offer: text 60 wide plus a column of 30 gives
    // 90, or 80 if only 80 is available. The height becomes at least one font line, even when
    // there is no text.
    if (rec->number != -1) {
        size.width = std::min(size.width + rec->numberWidth, m->width);
        size.height = std::min(std::max(size.height, font), m->height);
    }
    return size;
}

// Only asks the parent. m_selected stays true until the parent answers with
// CTL_TEXTSELECTABLE_MSG_DESELECT.
void Deselected(uint32_t frameId) { FrameNotifyParent(frameId, CTL_TEXTSELECTABLE_NOTIFY_DESELECT, 0, 0); }

// Returns 1 only for a press of button 0 on a selectable row; in the other cases the caller goes
// on to the default handling. A press notifies select first and activate second, and a press on a
// row already selected sends activate alone.
uint32_t OnMouse(const FrameMsgHdr* hdr, FrameMouseMsg* m) {
    CtlTextSelectable* rec = Record(hdr);
    if (!rec->m_selectable)
        return 0;
    uint32_t frameId = hdr->frameId;
    bool onRelease = (hdr->styles & CTL_TEXTSELECTABLE_STYLE_ON_RELEASE) != 0;
    switch (hdr->msgId) {
    case FRAME_MSG_MOUSE_DOWN:
        if (m->button)
            return 0;
        if (!rec->m_selected)
            FrameNotifyParent(frameId, CTL_TEXTSELECTABLE_NOTIFY_SELECT, 0, 0);
        // The parent may have destroyed the row while selecting it.
        if (FrameIsValid(frameId) && !FrameIsDestroying(frameId) && !onRelease)
            FrameNotifyParent(frameId, CTL_TEXTSELECTABLE_NOTIFY_ACTIVATE, (uintptr_t)m, 0);
        return 1;
    case FRAME_MSG_MOUSE_UP:
        // With the on-release style the press only selects; activation waits for the release and
        // is dropped if the pointer has left the row.
        if (!m->button && onRelease && Inside(frameId, m->x, m->y))
            FrameNotifyParent(frameId, CTL_TEXTSELECTABLE_NOTIFY_ACTIVATE, (uintptr_t)m, 0);
        return 0;
    default:  // moved
        // Mouse moves arrive repeatedly, so the notification stops once the parent has marked the
        // row selected.
        if ((hdr->styles & CTL_TEXTSELECTABLE_STYLE_HOVER_SELECT) && !rec->m_selected)
            FrameNotifyParent(frameId, CTL_TEXTSELECTABLE_NOTIFY_SELECT, 0, 0);
        return 0;
    }
}

uint32_t OnClassMsg(const FrameMsgHdr* hdr, void* param, void* result) {
    CtlTextSelectable* rec = Record(hdr);
    uint32_t frameId = hdr->frameId;
    switch (hdr->msgId) {
    case CTL_TEXTSELECTABLE_MSG_DESELECT:
        ASSERT(rec->m_selected);
        rec->m_selected = false;
        FrameClearContent(frameId);
        return 1;
    case CTL_TEXTSELECTABLE_MSG_SELECT:
        // Selecting twice, or selecting an unselectable row, breaks the contract, so senders must
        // know the current state. Deselecting likewise requires a selected row.
        ASSERT(!rec->m_selected);
        ASSERT(rec->m_selectable);
        rec->m_selected = true;
        FrameClearContent(frameId);
        return 1;
    case CTL_TEXTSELECTABLE_MSG_GET_NUMBER:
        ASSERT(result);
        *(CtlTextSelectableNumber*)result = {rec->number, rec->numberWidth};
        return 1;
    case CTL_TEXTSELECTABLE_MSG_IS_SELECTABLE:
        *(uint32_t*)result = rec->m_selectable;
        return 1;
    case CTL_TEXTSELECTABLE_MSG_IS_SELECTED:
        *(uint32_t*)result = rec->m_selected;
        return 1;
    case CTL_TEXTSELECTABLE_MSG_GET_TEXT: {
        TArray<wchar_t>* out = (TArray<wchar_t>*)result;
        const wchar_t* text = rec->label.Decoded();
        if (text)
            out->Append(text, CtlTextLength(text));
        // The terminator is added even when there is no text, so the array's count includes it.
        out->Add(0);
        return 1;
    }
    case CTL_TEXTSELECTABLE_MSG_SET_NUMBER: {
        const CtlTextSelectableNumber* n = (const CtlTextSelectableNumber*)param;
        // The width counts as a change too, since it moves the text and alters the measured size
        // even if the number is the same.
        if (n->number != rec->number || n->width != rec->numberWidth) {
            rec->number = n->number;
            rec->numberWidth = n->width;
            FrameClearContentLayers(frameId, CTL_LAYER_TEXT_BIT);
            FrameInvalidateSize(frameId);
        }
        return 1;
    }
    case CTL_TEXTSELECTABLE_MSG_SET_SELECTABLE: {
        bool selectable = (uintptr_t)param != 0;
        if (selectable == rec->m_selectable)
            return 1;
        rec->m_selectable = selectable;
        FrameClearContent(frameId);
        // The new flag is already stored when the parent is notified, so a parent that queries the
        // row from its handler sees it as unselectable.
        if (!selectable && rec->m_selected)
            Deselected(frameId);
        return 1;
    }
    case CTL_TEXTSELECTABLE_MSG_SET_CODED_TEXT: {
        const wchar_t* coded = (const wchar_t*)param;
        if (!coded) {
            rec->label.SetPlain(frameId, L"");
        } else {
            // Setting the same coded string again is a no-op, which avoids a new decode and
            // layout.
            const wchar_t* have = rec->label.Coded();
            if (have && !wcscmp(have, coded))
                return 1;
            rec->label.SetCoded(frameId, coded);
        }
        Redraw(frameId);
        return 1;
    }
    case CTL_TEXTSELECTABLE_MSG_SET_TEXT: {
        const wchar_t* text = param ? (const wchar_t*)param : L"";
        // The current text is compared only when decodedStart is 0; otherwise have stays null and
        // the new text is always set.
        const wchar_t* have = rec->label.decodedStart == 0 ? rec->label.Decoded() : nullptr;
        if (have && !wcscmp(have, text))
            return 1;
        rec->label.SetPlain(frameId, text);
        Redraw(frameId);
        return 1;
    }
    case CTL_TEXTSELECTABLE_MSG_DRAW_TEXT:
    case CTL_TEXTSELECTABLE_MSG_DRAW_NUMBER:
        CtlDrawTextMsg(frameId, (const FrameTextMsg*)param, FrameIsEnabled(frameId) ? 0 : DISABLED_COLOR, CTL_LAYER_TEXT,
                       nullptr);
        return 1;
    case CTL_TEXTSELECTABLE_MSG_DRAW_HIGHLIGHT:
        DrawHighlight(hdr, (const FramePaintMsg*)param);
        return 1;
    default:
        return FrameDefProc(hdr, param, result);
    }
}

// A digit run as wcstoul reads it with base 0, saturated; *pos moves behind it.
uint32_t ReadRun(const wchar_t* s, uint32_t* pos) {
    uint32_t i = *pos, base = 10;
    // The prefix counts only if a hex digit follows. "0x1F" reads as 31, while "0xg" reads as 0
    // and stops at the x.
    if (s[i] == L'0' && (s[i + 1] == L'x' || s[i + 1] == L'X') && iswxdigit(s[i + 2])) {
        base = 16;
        i += 2;
    } else if (s[i] == L'0') {
        // A leading zero selects octal, so "010" reads as 8. In "08" the run ends after the 0, and
        // the 8 is left to be read as a run of its own.
        base = 8;
    }
    uint64_t value = 0;
    for (;; ++i) {
        wchar_t c = s[i];
        uint32_t digit = c >= L'0' && c <= L'9' ? c - L'0'
                         : c >= L'a' && c <= L'f' ? c - L'a' + 10
                         : c >= L'A' && c <= L'F' ? c - L'A' + 10
                                                  : 99;
        if (digit >= base)
            break;
        // Clamping at each step keeps the 64-bit product from overflowing however long the run is.
        // All values above 0xffffffff therefore compare as equal.
        value = std::min<uint64_t>(value * base + digit, 0xffffffffu);
    }
    *pos = i;
    return (uint32_t)value;
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

// Returns -1, 0 or 1. A difference between two digit runs is held in n1 and n2 while the text
// behind them is compared, and decides only at the next pair of runs or at the end. "a2" against
// "a10" holds 2 and 10, reaches both ends and gives -1; "2b" against "10a" gives 1, because b
// against a is decided first. "1" and "01" compare equal.
int32_t CtlTextSelectableCompareStr(const wchar_t* str1, const wchar_t* str2) {
    ASSERT(str1);
    ASSERT(str2);
    uint32_t i = 0, j = 0, n1 = 0, n2 = 0;
    for (;;) {
        wchar_t a = str1[i], b = str2[j];
        if (IsDigit(a) && IsDigit(b)) {
            if (n1 != n2)
                return n1 < n2 ? -1 : 1;
            // Both positions are on a digit here, so each call consumes at least one character and
            // the loop always advances.
            n1 = ReadRun(str1, &i);
            n2 = ReadRun(str2, &j);
            continue;
        }
        if (a != b)
            return (uint16_t)a < (uint16_t)b ? -1 : 1;
        if (!a)
            return n1 < n2 ? -1 : n1 > n2 ? 1 : 0;
        ++i;
        ++j;
    }
}

// Not a three-way result: 1 means the first row sorts after the second, and 0 covers both less and
// equal.
uint32_t CtlTextSelectableCompare(uint32_t frameId1, uint32_t frameId2) {
    TArray<wchar_t> text1, text2;
    text1.Reserve(100);
    text2.Reserve(100);
    CtlTextSelectableGetText(frameId1, &text1);
    CtlTextSelectableGetText(frameId2, &text2);
    return CtlTextSelectableCompareStr(text1.Ptr(), text2.Ptr()) > 0 ? 1 : 0;
}

uint32_t CtlTextSelectableProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlDefProc;
        return 0;
    case FRAME_MSG_CREATE: {
        CtlTextSelectable* rec = new CtlTextSelectable;
        *hdr->param = (uintptr_t)rec;
        rec->frameId = hdr->frameId;
        // Kept in the record so that measuring and drawing use the same flags. It is derived once,
        // at creation, whereas Measure reads the style bit afresh each time.
        rec->format = (hdr->styles & CTL_TEXTSELECTABLE_STYLE_SINGLE_LINE) ? 0x10 : 0;
        // The create parameter points to a pointer to coded text; either may be null, which leaves
        // the label as constructed.
        const wchar_t* coded = param ? *(const wchar_t* const*)param : nullptr;
        if (coded)
            rec->label.SetCoded(hdr->frameId, coded);
        FrameRegisterMsg(hdr->frameId, FRAME_MSG_LANGUAGE);
        break;
    }
    case FRAME_MSG_DESTROY:
        delete Record(hdr);
        *hdr->param = 0;
        break;
    case FRAME_MSG_PAINT:
        Paint(hdr, (FramePaintMsg*)param);
        break;
    case FRAME_MSG_ENABLE:
        FrameClearContent(hdr->frameId);
        // Disabling a selected row asks the parent to drop the selection; enabling it again does
        // not restore it.
        if (!(uintptr_t)param && Record(hdr)->m_selected)
            Deselected(hdr->frameId);
        break;
    case FRAME_MSG_QUERY_RECT: {
        float* insets = (float*)result;
        insets[0] = 1;
        insets[1] = 0;
        insets[2] = 1;
        insets[3] = 2;
        return 1;
    }
    case FRAME_MSG_MOUSE_DOWN:
    case FRAME_MSG_MOUSE_MOVE:
    case FRAME_MSG_MOUSE_UP:
        if (OnMouse(hdr, (FrameMouseMsg*)param))
            return 1;
        // The parent may have destroyed the frame during a notification, and then the message must
        // not reach FrameDefProc.
        if (!FrameIsValid(hdr->frameId))
            return 1;
        break;
    case FRAME_MSG_MOUSE_FOCUS:
        // The highlight colour depends on mouse focus, so gaining or losing it needs a repaint but
        // no new measure.
        FrameClearContent(hdr->frameId);
        break;
    case FRAME_MSG_MEASURE:
        *((FrameMeasureMsg*)param)->wanted = Measure(hdr, (const FrameMeasureMsg*)param);
        return 0;
    case FRAME_MSG_TEXT_STYLE:
        Redraw(hdr->frameId);
        break;
    case FRAME_MSG_TEXT_READY: {
        const FrameTextReadyMsg* ready = (const FrameTextReadyMsg*)param;
        // Text that arrives later can change the size, so the row is redrawn before the parent
        // hears of it, and only if the label reports that the message concerned it.
        if (!Record(hdr)->label.TextReady(ready))
            break;
        Redraw(hdr->frameId);
        FrameNotifyParent(hdr->frameId, CTL_TEXTSELECTABLE_NOTIFY_TEXT_READY, ready->key, 0);
        break;
    }
    case FRAME_MSG_LANGUAGE:
        if (Record(hdr)->label.LanguageChanged(hdr->frameId))
            Redraw(hdr->frameId);
        break;
    default:
        // Relies on the control's message ids being contiguous, with DESELECT lowest and
        // DRAW_HIGHLIGHT highest. A new message must lie between them to reach OnClassMsg.
        if (hdr->msgId >= CTL_TEXTSELECTABLE_MSG_DESELECT && hdr->msgId <= CTL_TEXTSELECTABLE_MSG_DRAW_HIGHLIGHT)
            return OnClassMsg(hdr, param, result);
        break;
    }
    return FrameDefProc(hdr, param, result);
}

CtlTextSelectableNumber CtlTextSelectableGetNumber(uint32_t frameId) {
    // Preset to "no number", so the caller gets a defined value even if the message goes
    // unanswered.
    CtlTextSelectableNumber number = {-1, 0};
    FrameSendMsg(frameId, CTL_TEXTSELECTABLE_MSG_GET_NUMBER, nullptr, &number);
    return number;
}
uint32_t CtlTextSelectableIsSelectable(uint32_t frameId) {
    uint32_t flag = 0;
    FrameSendMsg(frameId, CTL_TEXTSELECTABLE_MSG_IS_SELECTABLE, nullptr, &flag);
    return flag;
}
uint32_t CtlTextSelectableIsSelected(uint32_t frameId) {
    uint32_t flag = 0;
    FrameSendMsg(frameId, CTL_TEXTSELECTABLE_MSG_IS_SELECTED, nullptr, &flag);
    return flag;
}
void CtlTextSelectableGetText(uint32_t frameId, TArray<wchar_t>* text) {
    ASSERT(text);
    text->Trim(0);
    FrameSendMsg(frameId, CTL_TEXTSELECTABLE_MSG_GET_TEXT, nullptr, text);
    // Guarantees a terminated string even if nothing was added, which CtlTextSelectableCompare
    // relies on when it passes Ptr() on.
    if (!text->Count())
        text->Add(0);
}
void CtlTextSelectableSetNumber(uint32_t frameId, int32_t number, float width) {
    CtlTextSelectableNumber n = {number, width};
    FrameSendMsg(frameId, CTL_TEXTSELECTABLE_MSG_SET_NUMBER, &n, nullptr);
}
void CtlTextSelectableSetSelectable(uint32_t frameId, uint32_t selectable) {
    FrameSendMsg(frameId, CTL_TEXTSELECTABLE_MSG_SET_SELECTABLE, (void*)(uintptr_t)selectable, nullptr);
}
void CtlTextSelectableSetCodedText(uint32_t frameId, const wchar_t* codedText) {
    FrameSendMsg(frameId, CTL_TEXTSELECTABLE_MSG_SET_CODED_TEXT, (void*)codedText, nullptr);
}
// Null is accepted and handled as empty text. The text is taken as plain, unlike in
// CtlTextSelectableSetCodedText.
void CtlTextSelectableSetText(uint32_t frameId, const wchar_t* text) {
    FrameSendMsg(frameId, CTL_TEXTSELECTABLE_MSG_SET_TEXT, (void*)text, nullptr);
}
