// The input method's candidate window: a page of numbered candidate rows,
// paging buttons for side-by-side lists, a scroll bar for vertical ones and
// the page text.
#include "engine/controls/CtlIme.h"

#include "base/os/win32/ime/ImeInput.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/CtlTextBtn.h"
#include "engine/gr/Gr.h"

#include <algorithm>
#include <cstdio>

namespace {

// Turns the input method's candidate list into child frames and turns clicks on them back into
// input method commands. Created makes the children once, SetCandidates fills, shows or hides them
// for each new list, and Measure and Arrange then lay out those that are shown. ChildNotify goes
// the other way, from rows, paging buttons and scroll bar to the input method. They share one
// record per frame, whose page start maps rows to candidates and whose orientation decides the
// layout.
constexpr uint32_t ROWS = CHILD_CANDIDATE_TERM - CHILD_CANDIDATE_FIRST;
constexpr uint32_t BACKGROUND = 0x80000000;

struct CtlImeCand {
    uint32_t          frameId = 0;
    // Index, among all candidates, of the one in the first row. A new list sets it, and so does a
    // move of the scroll bar.
    uint32_t          pageStart = 0;
    int32_t           highlighted = -1;  // child code of the highlighted row
    uint32_t          vertical = 0;
    // Has no preset of its own; Created fills it before any child is made from it.
    CtlImeCandMetrics metrics;
};

// Null once the frame is destroyed, so most handlers test it before they use it.
CtlImeCand* Record(const FrameMsgHdr* hdr) { return (CtlImeCand*)*hdr->param; }

// A FrameProc has no room for a base and a label, so these small procedures bind them for the
// shared bodies.
uint32_t NextProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return CtlImePagingBtnProc(hdr, param, result, CtlBtnProc, L">");
}
uint32_t PrevProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return CtlImePagingBtnProc(hdr, param, result, CtlBtnProc, L"<");
}
uint32_t RowProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return CtlImeRowProc(hdr, param, result, CtlTextSelectableProc);
}

// The children beside the rows, from the right edge leftwards, each with the
// gap to its left.
struct Extra {
    uint32_t code;
    float    gap;
};
// Arrange and Measure both take the order and gaps from here, so the width asked for matches the
// width laid out.
void Extras(const CtlImeCand* rec, Extra extras[4]) {
    extras[0] = {CTLIMECAND_CHILD_PAGE_TEXT, rec->metrics.pageTextGap};
    extras[1] = {CTLIMECAND_CHILD_NEXT, 0};
    extras[2] = {CTLIMECAND_CHILD_PREV, rec->metrics.prevGap};
    extras[3] = {CTLIMECAND_CHILD_SCROLL, rec->metrics.scrollGap};
}

// Gives 0 for a hidden child as for an absent one, so neither takes room nor a gap in the layout.
uint32_t ShownChild(uint32_t frameId, uint32_t code) {
    uint32_t child = FrameGetChild(frameId, code);
    return child && FrameIsShown(child) ? child : 0;
}

void Created(const FrameMsgHdr* hdr) {
    CtlImeCand* rec = new CtlImeCand;
    rec->frameId = hdr->frameId;
    rec->metrics = {NextProc, PrevProc, RowProc, CtlScrollProc, CtlTextProc, 2.0f, 0, 6.0f, 16.0f, 60.0f, 24.0f};
    *hdr->param = (uintptr_t)rec;
    // Sent after the presets are in place and before the children are created, so a procedure on
    // top of this one can change single values and the children follow them.
    FrameSendMsg(hdr->frameId, CTLIMECAND_MSG_METRICS, nullptr, &rec->metrics);
    const CtlImeCandMetrics& m = rec->metrics;
    FrameCreate(hdr->frameId, 0x20000, CTLIMECAND_CHILD_NEXT, m.nextProc, nullptr, nullptr);
    FrameCreate(hdr->frameId, 0x20000, CTLIMECAND_CHILD_PREV, m.prevProc, nullptr, nullptr);
    for (uint32_t code = CHILD_CANDIDATE_FIRST; code < CHILD_CANDIDATE_TERM; ++code)
        FrameCreate(hdr->frameId, 0x4300, code, m.rowProc, nullptr, nullptr);
    FrameCreate(hdr->frameId, 0, CTLIMECAND_CHILD_SCROLL, m.scrollProc, nullptr, nullptr);
    FrameCreate(hdr->frameId, 0x90000, CTLIMECAND_CHILD_PAGE_TEXT, m.pageTextProc, nullptr, nullptr);
}

void SetCandidates(const FrameMsgHdr* hdr, CtlImeCand* rec, const FrameImeListMsg* list) {
    const uint32_t frameId = hdr->frameId;
    const uint32_t* head = list->head;
    const uint32_t vertical = head[CTLIMECAND_VERTICAL] ? 1 : 0;
    const uint32_t count = head[CTLIMECAND_COUNT];
    // Any value with the top bit set turns negative here and counts as no selection.
    const int32_t selection = (int32_t)head[CTLIMECAND_SELECTION];
    const bool hasSelection = selection >= 0;
    const uint32_t pageStart = head[CTLIMECAND_PAGE_START];
    // The input method's page sizes are held to the rows there are.
    const uint32_t pageSize = std::min(head[CTLIMECAND_PAGE_SIZE], ROWS);
    // Held to the already limited page size, so it never exceeds the rows: sizes of 12 and 12
    // become 10 and 10, sizes of 9 and 12 become 9 and 9.
    const uint32_t curPageSize = std::min(head[CTLIMECAND_CUR_PAGE_SIZE], pageSize);
    if (pageSize != head[CTLIMECAND_PAGE_SIZE] || curPageSize != head[CTLIMECAND_CUR_PAGE_SIZE])
        LOG_MSG_ONCE(2, "CtlImeCand: page of %u rows (%u filled) held to %u", head[CTLIMECAND_PAGE_SIZE],
                head[CTLIMECAND_CUR_PAGE_SIZE], ROWS);
    const float numberWidth = vertical ? rec->metrics.verticalNumberWidth : rec->metrics.numberWidth;

    CtlImeStrings strings(list->data, head[CTLIMECAND_STRING_BYTES]);
    TArray<wchar_t> text;
    uint32_t n = head[CTLIMECAND_FIRST_NUMBER];
    for (uint32_t i = 0; i < ROWS; ++i, ++n) {
        uint32_t row = FrameGetChild(frameId, CHILD_CANDIDATE_FIRST + i);
        if (!row)
            continue;
        // With a page size of 9 and 4 rows filled, rows 0 to 3 get text, rows 4 to 8 stay shown
        // but disabled and empty, and row 9 is hidden.
        FrameShow(row, i < pageSize);
        if (i >= pageSize)
            continue;
        FrameEnable(row, i < curPageSize);
        CtlTextSelectableSetSelectable(row, hasSelection);
        // The tenth candidate is shown as 0, so a page that starts at 1 reads 1 to 9, then 0.
        CtlTextSelectableSetNumber(row, n == 10 ? 0 : (int32_t)n, numberWidth);
        const wchar_t* s = nullptr;
        uint32_t chars = 0;
        text.Trim(0);
        // Strings are taken in row order and for filled rows only. If they run out early, the
        // remaining rows get empty text.
        if (i < curPageSize && strings.Take(&s, &chars))
            text.Append(s, chars);
        // Take gives a length, not a terminated string, so the terminator is added here.
        text.Add(0);
        CtlTextSelectableSetText(row, text.Ptr());
    }

    const bool paging = hasSelection && !vertical;
    if (uint32_t next = FrameGetChild(frameId, CTLIMECAND_CHILD_NEXT)) {
        FrameShow(next, paging);
        // Added in 64 bits so that a large page start cannot wrap. With 30 candidates, a page of 9
        // from 18 enables the button (27 < 30), and a page of 3 from 27 does not.
        FrameEnable(next, (uint64_t)pageStart + curPageSize < count);
    }
    if (uint32_t prev = FrameGetChild(frameId, CTLIMECAND_CHILD_PREV)) {
        FrameShow(prev, paging);
        FrameEnable(prev, pageStart != 0);
    }
    if (uint32_t bar = FrameGetChild(frameId, CTLIMECAND_CHILD_SCROLL)) {
        FrameShow(bar, hasSelection && vertical);
        // The bar's values are signed, hence the cap; count is tested first because 0 - 1 would
        // wrap.
        CtlScrollSetRange(bar, {0, count ? (int32_t)std::min(count - 1, 0x7FFFFFFFu) : 0});
        CtlScrollSetSize(bar, pageSize);
        CtlScrollSetPos(bar, (int32_t)std::min(pageStart, 0x7FFFFFFFu));
    }
    if (uint32_t pageText = FrameGetChild(frameId, CTLIMECAND_CHILD_PAGE_TEXT)) {
        FrameShow(pageText, !vertical);
        wchar_t line[32];
        // With a selection the text counts candidates: selection 4 of 30 gives 5/30. Without one
        // it counts pages: start 18, size 9 and count 30 give 3/4.
        if (hasSelection) {
            swprintf(line, 32, L"%u/%u", (uint32_t)selection + 1, count);
        } else {
            // An empty page counts as one row so that a page number exists.
            uint64_t size = pageSize ? pageSize : 1;
            swprintf(line, 32, L"%u/%u", (uint32_t)(pageStart / size + 1), (uint32_t)((count + size - 1) / size));
        }
        CtlTextSetText(pageText, line);
    }

    int32_t highlighted = -1;
    // The first comparison keeps the subtraction from wrapping. Selection 11 on a page from 9
    // gives child code 2 + 11 - 9 = 4; a selection outside the filled rows highlights none.
    if (hasSelection && (uint32_t)selection >= pageStart && (uint32_t)selection - pageStart < curPageSize)
        highlighted = (int32_t)(CHILD_CANDIDATE_FIRST + (uint32_t)selection - pageStart);
    // The highlight belongs to a row, not to a candidate, so nothing is sent when a new page
    // selects the same row.
    if (highlighted != rec->highlighted) {
        if (rec->highlighted >= 0)
            if (uint32_t old = FrameGetChild(frameId, (uint32_t)rec->highlighted))
                FrameSendMsg(old, CTL_TEXTSELECTABLE_MSG_DESELECT, nullptr, nullptr);
        rec->highlighted = highlighted;
        if (highlighted >= 0)
            if (uint32_t row = FrameGetChild(frameId, (uint32_t)highlighted))
                FrameSendMsg(row, CTL_TEXTSELECTABLE_MSG_SELECT, nullptr, nullptr);
    }

    if (vertical != rec->vertical)
        FrameInvalidatePosition(frameId);
    rec->pageStart = pageStart;
    // Stored after the comparison with the old orientation and before the size is invalidated,
    // since Measure and Arrange read it from the record.
    rec->vertical = vertical;
    FrameInvalidateSize(frameId);
}

// Places the extras first, from the right edge, and leaves the rest to the rows. At width 200, a
// page text 30 wide starts at 170, and its gap of 6 puts the next child's right edge at 164.
void Arrange(const FrameMsgHdr* hdr, const CtlImeCand* rec, const FrameSizeMsg* size) {
    const float h = size->contentHeight;
    float x = size->contentWidth;
    Extra extras[4];
    Extras(rec, extras);
    for (const Extra& extra : extras) {
        uint32_t child = ShownChild(hdr->frameId, extra.code);
        if (!child)
            continue;
        FrameSize want = FrameMeasureSize(child, {std::max(x, 0.0f), h});
        x -= want.width;
        FrameSetRect(child, {x, 0}, {want.width, h});
        x -= extra.gap;
    }
    // Extras wider than the window push x below 0; the rows then get no width instead of a
    // negative one.
    x = std::max(x, 0.0f);
    float left = 0, top = h;
    for (uint32_t code = CHILD_CANDIDATE_FIRST; code < CHILD_CANDIDATE_TERM; ++code) {
        uint32_t row = ShownChild(hdr->frameId, code);
        if (!row)
            continue;
        if (rec->vertical) {
            FrameSize want = FrameMeasureSize(row, {x, h});
            // Y grows upwards, so vertical rows count down from the height: at height 100 a first
            // row 20 high sits at 80.
            top -= want.height;
            FrameSetRect(row, {0, top}, {x, want.height});
        } else {
            FrameSize want = FrameMeasureSize(row, {std::max(x - left, 0.0f), h});
            FrameSetRect(row, {left, 0}, {want.width, h});
            left += want.width;
        }
    }
}

// Vertical rows add up in height and the widest sets the width, with a minimum; side by side it is
// the reverse. Extras add to the width alone, so the rows decide the height.
FrameSize Measure(const FrameMsgHdr* hdr, const CtlImeCand* rec, const FrameMeasureMsg* m) {
    FrameSize size = {rec->vertical ? rec->metrics.minVerticalWidth : 0, 0};
    for (uint32_t code = CHILD_CANDIDATE_FIRST; code < CHILD_CANDIDATE_TERM; ++code) {
        uint32_t row = ShownChild(hdr->frameId, code);
        if (!row)
            continue;
        FrameSize want = FrameMeasureSize(row, {m->width, m->height});
        if (rec->vertical) {
            size.width = std::max(size.width, want.width);
            size.height += want.height;
        } else {
            size.width += want.width;
            size.height = std::max(size.height, want.height);
        }
    }
    Extra extras[4];
    Extras(rec, extras);
    for (const Extra& extra : extras)
        if (uint32_t child = ShownChild(hdr->frameId, extra.code))
            size.width += extra.gap + FrameMeasureSize(child, {m->width, m->height}).width;
    return size;
}

void ChildNotify(CtlImeCand* rec, const FrameNotifyMsg* n) {
    if (n->childCode >= CHILD_CANDIDATE_FIRST && n->childCode < CHILD_CANDIDATE_TERM) {
        if (n->notifyId == CTL_TEXTSELECTABLE_NOTIFY_ACTIVATE) {
            // The row's child code becomes an index among all candidates: child 4 on a page from 9
            // is candidate 9 + 4 - 2 = 11. The choice is sent before the list is closed.
            GrDeviceImeCommand(nullptr, IME_CMD_SELECT_CANDIDATE, rec->pageStart + n->childCode - CHILD_CANDIDATE_FIRST, 0);
            GrDeviceImeCommand(nullptr, IME_CMD_CLOSE_CANDIDATES, 0, 0);
        }
        return;
    }
    // The paging buttons leave the record as it is.
    if (n->notifyId == CTLBTN_NOTIFY_CLICKED && n->childCode == CTLIMECAND_CHILD_NEXT) {
        ImePageDown();
        return;
    }
    if (n->notifyId == CTLBTN_NOTIFY_CLICKED && n->childCode == CTLIMECAND_CHILD_PREV) {
        ImePageUp();
        return;
    }
    if (n->childCode != CTLIMECAND_CHILD_SCROLL)
        return;
    // 64 bits keep the steps below from overflowing before the result is brought into the bar's
    // range of values.
    int64_t pos = rec->pageStart, size = CtlScrollGetSize(n->childId);
    switch (n->notifyId) {
    case CTLSCROLL_NOTIFY_STEP_FORWARD: pos += 1; break;
    case CTLSCROLL_NOTIFY_STEP_BACK: pos -= 1; break;
    // A page step is one row short of a page, so one candidate stays in view: with size 9,
    // position 18 moves to 26, the last row of the old page.
    case CTLSCROLL_NOTIFY_PAGE_FORWARD: pos += size - 1; break;
    case CTLSCROLL_NOTIFY_PAGE_BACK: pos -= size - 1; break;
    case CTLSCROLL_NOTIFY_GOTO: pos = (intptr_t)n->param; break;
    default: return;
    }
    pos = std::max<int64_t>(std::min<int64_t>(pos, 0x7FFFFFFF), INT32_MIN);
    CtlScrollSetPos(n->childId, (int32_t)pos);
    // Read back because the bar may settle on another position than the one asked for; the record
    // and the command follow the bar.
    int32_t barPos = CtlScrollGetPos(n->childId);
    rec->pageStart = (uint32_t)std::max(barPos, 0);
    GrDeviceImeCommand(nullptr, IME_CMD_SELECT_CANDIDATE_PAGE, (uint32_t)barPos, 0);
}

}  // namespace

// Gives the string's place in the data, not a copy. An empty string between two terminators counts
// as a string of length 0. On false the outputs are left untouched.
bool CtlImeStrings::Take(const wchar_t** text, uint32_t* chars) {
    if (!next || next >= term)
        return false;
    const wchar_t* end = next;
    while (end < term && *end)
        ++end;
    *text = next;
    *chars = (uint32_t)(end - next);
    // Steps over the terminator if there is one, but never past the end of the area.
    next = end < term ? end + 1 : term;
    return true;
}

uint32_t CtlImePagingBtnProc(const FrameMsgHdr* hdr, void* param, void* result, FrameProc base,
                             const wchar_t* label) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE: *((FrameGetBaseMsg*)param)->baseProc = base; return 0;
    case FRAME_MSG_CREATE: CtlBtnSetText(hdr->frameId, label); return 0;
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t CtlImeRowProc(const FrameMsgHdr* hdr, void* param, void* result, FrameProc base) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE: *((FrameGetBaseMsg*)param)->baseProc = base; return 0;
    case CTL_TEXTSELECTABLE_MSG_DRAW_NUMBER: {
        // The flag is set on a copy, so the sender's message stays unchanged while the base draws
        // the centred number.
        FrameTextMsg centred = *(const FrameTextMsg*)param;
        centred.layoutFlags |= FRAME_TEXT_HCENTER;
        return FrameDefProc(hdr, &centred, result);
    }
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}

// Cases that break also reach the base procedure; measure with a record, new candidates and
// metrics end here.
uint32_t CtlImeCandProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE: *((FrameGetBaseMsg*)param)->baseProc = CtlDefProc; return 0;
    case FRAME_MSG_CREATED: Created(hdr); break;
    case FRAME_MSG_DESTROY:
        delete Record(hdr);
        *hdr->param = 0;
        break;
    case FRAME_MSG_PAINT: {
        const FramePaintMsg* paint = (const FramePaintMsg*)param;
        if (paint->layers & 1)
            CtlAddColorQuad(hdr->frameId, paint->frame, BACKGROUND, 0, nullptr);
        break;
    }
    case FRAME_MSG_NOTIFY:
        if (Record(hdr))
            ChildNotify(Record(hdr), (const FrameNotifyMsg*)param);
        break;
    case FRAME_MSG_SIZE:
        if (Record(hdr))
            Arrange(hdr, Record(hdr), (const FrameSizeMsg*)param);
        break;
    case FRAME_MSG_MEASURE:
        if (Record(hdr)) {
            *((FrameMeasureMsg*)param)->wanted = Measure(hdr, Record(hdr), (const FrameMeasureMsg*)param);
            return 0;
        }
        break;
    case CTLIMECAND_MSG_SET_CANDIDATES:
        if (!param)
            ErrAssert("ptr", __FILE__, __LINE__);
        if (Record(hdr))
            SetCandidates(hdr, Record(hdr), (const FrameImeListMsg*)param);
        return 1;
    // The presets are already in the param, so leaving them alone is the answer.
    case CTLIMECAND_MSG_METRICS: return 1;
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}
