// The multi-line form of the edit control: the display text wrapped into
// lines by the frame text layout, shown from a first line that follows the
// caret or the scroll bar (child 0).
#include "engine/controls/CtlEditPrivate.h"
#include "base/os/Err.h"

#include <algorithm>

namespace {

// Wraps the display text into line records, then draws, scrolls and hit-tests through them. Layout
// rebuilds m_lines; Draw, CaretFromPoint and the line keys run it first, while LineOf, IndexAtX
// and ScrollLines read what the last run left. Scrolling only stores a wanted first line in
// m_firstLine and clears the content. The next Draw consumes it, clamps it and records the view in
// m_topLine and m_displayed. With no wanted line, Draw keeps the old view and moves it just far
// enough to show the caret.
uint32_t ScrollBar(uint32_t frameId) { return FrameGetChild(frameId, CTLEDIT_CHILD_SCROLL); }

}  // namespace

// The floor of 1 keeps the wrapping width positive even before the frame has a size.
float CtlEditMl::TextWidth() const {
    float width = m_content.right - m_content.left;
    uint32_t bar = ScrollBar(m_frameId);
    if (bar && !FrameTestStyles(m_frameId, CTLEDIT_STYLE_NO_SCROLLBAR))
        width -= FrameMeasureSize(bar, {0, 0}).width;
    return std::max(width, 1.0f);
}

// Leaves at least one line in m_lines, with the last one ending at or after the text length;
// callers index the array without testing for an empty one.
void CtlEditMl::Layout(uint32_t styles) {
    // Draw fetches the text area on every paint, so this serves a key or click that comes before
    // the first one.
    if (m_content.right <= m_content.left)
        m_content = CtlEditTextArea(m_frameId);
    uint32_t       length = 0;
    const wchar_t* text = DisplayText(styles, &length);
    m_lines.Trim(0);
    TArray<FrameTextLine> lines;
    FrameTextParams params = {FRAME_TEXT_PARAM_LINE_DATA, nullptr, nullptr, &lines, nullptr};
    if (length)
        FrameLayoutText(m_frameId, text, (int32_t)length, FrameRect{0, 0, TextWidth(), 1e6f}, 0, -1, 0, 0, &params,
                        nullptr);
    for (const FrameTextLine& line : lines) {
        uint32_t start = (uint32_t)(line.text - text);
        if (start > length)
            break;
        // A line that starts at 10, consumes 6 characters and draws 5 becomes {10, 5, 16}: index
        // 15 belongs to the line but is not drawn.
        uint32_t end = std::min(start + line.consumed, length);
        m_lines.Add({start, std::min(line.drawn, end - start), end});
    }
    // An empty text still needs a line to hold the caret, and Count() - 1 must not wrap below
    // zero.
    if (!m_lines.Count())
        m_lines.Add({0, 0, 0});
    // A text ending in a line feed has an empty last line for the caret.
    if (length && text[length - 1] == 10 && m_lines[m_lines.Count() - 1].end >= length)
        m_lines.Add({length, 0, length});
    // Characters the layout did not report go to the last line, so no index up to the length is
    // left without a line.
    m_lines[m_lines.Count() - 1].end = std::max(m_lines[m_lines.Count() - 1].end, length);
}

uint32_t CtlEditMl::LineOf(uint32_t index) const {
    uint32_t line = 0;
    for (uint32_t i = 1; i < m_lines.Count() && m_lines[i].start <= index; ++i)
        line = i;
    return line;
}

// Whole lines only: a height of 50 with lines of 12 gives 4. The minimum of 1 lets page steps move
// and gives Draw a line to show.
uint32_t CtlEditMl::VisibleLines() const {
    float height = m_content.top - m_content.bottom, line = FrameGetFontHeight(m_frameId);
    uint32_t n = line > 0 ? (uint32_t)(height / line) : 1;
    return std::max(n, 1u);
}

// x counts from the left edge of the text. Except on the last line, the search covers just the
// drawn characters, leaving out those consumed at the wrap.
uint32_t CtlEditMl::IndexAtX(uint32_t line, float x) {
    const CtlEditLine& l = m_lines[line];
    if (x <= 0)
        return l.start;
    uint32_t       length = 0;
    const wchar_t* text = DisplayText(FrameTestStyles(m_frameId, 0xffffffffu), &length);
    bool     last = line + 1 == m_lines.Count();
    return l.start + NearestBoundary(text + l.start, last ? l.end - l.start : l.drawn, x);
}

uint32_t CtlEditMl::CaretFromPoint(FramePoint point) {
    // The hint is not text of the field, which is empty then, so 0 is the one valid caret index.
    if (HintShown())
        return 0;
    Layout(FrameTestStyles(m_frameId, 0xffffffffu));
    float   lineHeight = FrameGetFontHeight(m_frameId);
    // y grows upwards, so the distance from the top is the height less y. With height 100, lines
    // of 20 and y 35, down is 65 and the point is on the third line below m_topLine.
    float   down = (m_content.top - m_content.bottom) - point.y;
    int64_t line = (int64_t)m_topLine + (lineHeight > 0 && down > 0 ? (int64_t)(down / lineHeight) : 0);
    line = std::min<int64_t>(std::max<int64_t>(line, 0), m_lines.Count() - 1);
    return IndexAtX((uint32_t)line, point.x);
}

void CtlEditMl::ResetView() {
    if (!ScrollBar(m_frameId)) {
        CtlEditChildProcs procs = {nullptr, nullptr, CtlScrollProc};
        // CtlScrollProc is the default that the message's handler may replace; a null proc leaves
        // the edit without a bar.
        FrameSendMsg(m_frameId, CTLEDIT_MSG_CHILD_PROCS, nullptr, &procs);
        if (procs.scrollBar) {
            uint32_t hidden = FRAME_STYLE_HIDDEN;
            uint32_t styles = FrameTestStyles(m_frameId, CTLEDIT_STYLE_NO_SCROLLBAR) ? hidden : 0u;
            uint32_t bar = FrameCreate(m_frameId, styles, CTLEDIT_CHILD_SCROLL, procs.scrollBar, nullptr, nullptr);
            if (FrameIsValid(bar)) {
                float width = FrameMeasureSize(bar, {0, 0}).width;
                FramePosition position = {FRAME_ANCHOR_RIGHT | FRAME_ANCHOR_BOTTOM | FRAME_ANCHOR_TOP, width, 0, 0, 0};
                FrameSetPosition(bar, &position);
            }
        }
    }
    FrameSetMouseFlags(m_frameId, FRAME_MOUSE_WHEEL, 0);
    // Zero is a request for the top of the text, where -1 would let the next Draw follow the
    // caret.
    m_firstLine = 0;
    m_displayed[0] = m_displayed[1] = 0;
    m_caretX = -1;
    Refresh();
}

// The base form puts the caret at the end of a new text; here it goes to the start, with the view.
void CtlEditMl::TextReplaced() {
    m_cursor = m_term = 0;
    m_firstLine = 0;
    m_caretX = -1;
}

// With 10 lines and 4 visible, the last allowed first line is 6, so a page down from 5 stops
// there. The 64-bit arithmetic lets a text shorter than the view give a negative value, which is
// raised to 0.
void CtlEditMl::ScrollLines(int32_t delta) {
    int64_t first = (int64_t)m_topLine + delta;
    int64_t last = std::max<int64_t>((int64_t)m_lines.Count() - VisibleLines(), 0);
    m_firstLine = (int32_t)std::min(std::max<int64_t>(first, 0), last);
    FrameClearContent(m_frameId);
}

void CtlEditMl::ScrollNotify(const FrameNotifyMsg* notify) {
    int32_t page = (int32_t)VisibleLines();
    switch (notify->notifyId) {
    case CTLSCROLL_NOTIFY_STEP_FORWARD: ScrollLines(1); break;
    case CTLSCROLL_NOTIFY_STEP_BACK: ScrollLines(-1); break;
    case CTLSCROLL_NOTIFY_PAGE_FORWARD: ScrollLines(page); break;
    case CTLSCROLL_NOTIFY_PAGE_BACK: ScrollLines(-page); break;
    // This notification carries a position, not a step; it becomes a difference from m_topLine so
    // that ScrollLines clamps it too.
    case CTLSCROLL_NOTIFY_GOTO: ScrollLines((int32_t)(intptr_t)notify->param - (int32_t)m_topLine); break;
    default: break;
    }
}

// Just the sign counts: a positive value goes one page towards the start.
void CtlEditMl::Wheel(int32_t value) {
    if (value)
        ScrollLines(value > 0 ? -(int32_t)VisibleLines() : (int32_t)VisibleLines());
}

// The line and page keys share m_caretX, the x they aim for. The other keys reset it to -1, so the
// next vertical move measures it again.
bool CtlEditMl::KeyDown(uint32_t styles, const FrameKeyMsg* key) {
    bool ctrl = key->modifiers & EVENT_MODIFIER_CTRL, shift = key->modifiers & EVENT_MODIFIER_SHIFT;
    switch (key->key) {
    case KEY_ENTER:
    case KEY_PAD_ENTER:
        m_caretX = -1;
        TypeChar(styles, 10);
        if (FrameIsValid(m_frameId))
            FrameNotifyParent(m_frameId, CTLEDIT_NOTIFY_ENTER, 0, 0);
        return true;
    case KEY_END:
    case KEY_HOME: {
        m_caretX = -1;
        Layout(styles);
        const CtlEditLine& line = m_lines[LineOf(m_cursor)];
        bool last = &line == &m_lines[m_lines.Count() - 1];
        // On a wrapped line {10, 5, 16}, End goes to 15, since 16 is already the start of the next
        // line.
        uint32_t target = key->key == KEY_HOME ? (ctrl ? 0 : line.start)
                                               : (ctrl ? Length() : (last ? line.end : line.start + line.drawn));
        MoveCaret(target, shift);
        return true;
    }
    case KEY_PAGE_DOWN:
    case KEY_PAGE_UP:
    case KEY_DOWN:
    case KEY_UP: {
        Layout(styles);
        uint32_t       length = 0;
        const wchar_t* text = DisplayText(styles, &length);
        uint32_t       line = LineOf(m_cursor);
        // Measured once for a run of vertical moves, so the caret finds its column again after
        // crossing a short line.
        if (m_caretX < 0)
            m_caretX = MeasureTo(text + m_lines[line].start, std::min(m_cursor, length) - m_lines[line].start);
        int64_t step = key->key == KEY_DOWN || key->key == KEY_UP ? 1 : VisibleLines();
        if (key->key == KEY_UP || key->key == KEY_PAGE_UP)
            step = -step;
        int64_t target = std::min<int64_t>(std::max<int64_t>((int64_t)line + step, 0), m_lines.Count() - 1);
        MoveCaret(IndexAtX((uint32_t)target, m_caretX), shift);
        return true;
    }
    default:
        m_caretX = -1;
        return CtlEdit::KeyDown(styles, key);
    }
}

// The view and the scroll bar are brought up to date on every paint, whichever layers it asks for;
// parts are added just for the layers named in paint->layers.
void CtlEditMl::Draw(uint32_t styles, const FramePaintMsg* paint) {
    m_content = CtlEditTextArea(m_frameId);
    Layout(styles);
    const FrameRect& c = m_content;
    uint32_t count = m_lines.Count(), visible = VisibleLines();
    uint32_t lastFirst = count > visible ? count - visible : 0;
    uint32_t bar = ScrollBar(m_frameId);
    if (bar) {
        // With 20 lines and 8 visible, the range is 0 to 12 and the size 1. With 5 lines, all
        // visible, the range is 0 to 4 and the size 5, which fills it.
        CtlScrollSetRange(bar, {0, (int32_t)(count > visible ? lastFirst : count - 1)});
        CtlScrollSetSize(bar, count > visible ? 1 : count);
    }
    uint32_t first;
    if (m_firstLine >= 0) {
        first = (uint32_t)m_firstLine;
        m_firstLine = -1;
    } else {
        // The view is held by its first character, not by a line number, so it stays on the same
        // text when the wrapping changes.
        first = LineOf(m_displayed[0]);
        uint32_t caretLine = LineOf(m_cursor);
        if (caretLine < first)
            first = caretLine;
        if (caretLine >= first + visible)
            first = caretLine - visible + 1;
    }
    first = std::min(first, lastFirst);
    m_topLine = first;
    if (bar)
        CtlScrollSetPos(bar, (int32_t)first);
    uint32_t shownTerm = std::min(first + visible, count);
    m_displayed[0] = m_lines[first].start;
    m_displayed[1] = m_lines[shownTerm - 1].end;

    uint32_t       length = 0;
    const wchar_t* text = DisplayText(styles, &length);
    ASSERT(m_displayed[1] <= length);
    float lineHeight = FrameGetFontHeight(m_frameId), width = TextWidth();
    // The visible characters go out as one string in a rectangle of TextWidth, the width Layout
    // wrapped to, so the drawn breaks agree with m_lines.
    if ((paint->layers & (1u << CTL_LAYER_TEXT)) && m_displayed[1] > m_displayed[0]) {
        const float rect[4] = {c.left, c.bottom, c.left + width, c.top};
        FrameSendTextMsg(m_frameId, CTLEDIT_MSG_DRAW_TEXT, text + m_displayed[0],
                         (int32_t)(m_displayed[1] - m_displayed[0]), rect, 0, -1, 0, 0, nullptr);
    }
    // x of an index on its line, and the line's vertical extent.
    auto x = [&](uint32_t line, uint32_t index) {
        const CtlEditLine& l = m_lines[line];
        index = std::min(std::max(index, l.start), l.end);
        return c.left + MeasureTo(text + l.start, index - l.start);
    };
    // Splits the range from a up to, not including, b into one rectangle for each shown line it
    // touches. An empty range adds nothing.
    auto span = [&](uint32_t part, uint32_t a, uint32_t b, uint32_t layer) {
        a = std::min(a, length);
        b = std::min(b, length);
        for (uint32_t line = std::max(LineOf(a), first); a < b && line < shownTerm && line <= LineOf(b); ++line) {
            float top = c.top - (line - first) * lineHeight;
            const CtlEditLine& l = m_lines[line];
            // A range that runs on past the drawn characters stops at the last drawn one, so
            // characters consumed at the wrap get no marking.
            uint32_t lineTerm = std::min(l.end, l.start + l.drawn);
            float    right = b > lineTerm ? x(line, lineTerm) : x(line, b);
            AddPart(part, {x(line, std::max(a, l.start)), top - lineHeight, right, top}, layer);
        }
    };
    if (paint->layers & (1u << CTLEDIT_LAYER_HIGHLIGHT))
        ForEachMark(length, [&](uint32_t part, uint32_t a, uint32_t b) { span(part, a, b, CTLEDIT_LAYER_HIGHLIGHT); });
    uint32_t selFirst, selTerm;
    bool     caret;
    ShownSelection(&selFirst, &selTerm, &caret, styles);
    // A blinking selection of a composition goes into the caret's layer, so it is redrawn along
    // with the caret.
    uint32_t selLayer = m_composing && m_blinkSelection ? CTLEDIT_LAYER_CARET : CTLEDIT_LAYER_SELECTION;
    if (paint->layers & (1u << selLayer))
        span(13, selFirst, selTerm, selLayer);
    // During a composition the caret stands at the start of the shown selection, not at m_cursor.
    uint32_t at = HintShown() ? 0 : std::min(m_composing ? selFirst : m_cursor, length);
    uint32_t line = LineOf(at);
    if ((paint->layers & (1u << CTLEDIT_LAYER_CARET)) && caret && FrameHasKeyFocus(m_frameId) && line >= first &&
        line < shownTerm) {
        float px = x(line, at), half = FrameGetScale(), top = c.top - (line - first) * lineHeight;
        AddPart(1, {px - half, top - lineHeight, px + half, top}, CTLEDIT_LAYER_CARET);
    }
}
