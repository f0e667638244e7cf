// Non-client parts: the close box, title bar, edges and corners that a window
// frame claims in its answer to message 21, tracked for the one frame under
// the mouse; and each frame's title and hot-key texts, decoded from coded
// strings by the text layer.
//
// Only a left-button press alone starts anything. Moving and resizing begin
// once the mouse has gone more than 4 units from the press; a window closes
// only when the button is released over the close box it was pressed on.
// Sizes stay between 10 units (or the frame's default size) and its maximum;
// an axis whose size is automatic and that the element does not touch stays
// automatic.
#include "engine/frame/FrPrivate.h"

#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Str.h"
#include "engine/text/Text.h"

#include <cmath>
#include <new>

constexpr float    MOVE_THRESHOLD_SQ = 16;
constexpr float    MIN_SIZE          = 10;
constexpr uint32_t LEFT_BUTTON_ALONE = 1;

// Cursor index of each element (0 the arrow, 2-5 the sizing cursors).
static const uint32_t ELEMENT_CURSOR[] = {0, 0, 0, 0, 5, 4, 5, 4, 3, 2, 3, 2, 0};
static_assert(sizeof(ELEMENT_CURSOR) / sizeof(ELEMENT_CURSOR[0]) == FRAME_NC_TITLE + 1, "one per element");

// Frame-tree lifetime: the tracked frame and its drag.
static struct {
    Frame*     focus;
    uint32_t   clickElement;
    uint32_t   trackElement;
    float      pressX, pressY;   // window fractions
    FramePoint start;            // x from the parent's left, distance below its top
    FrameSize  startSize;
    bool       started;
    uint32_t   cursor;
} s_nc;

static bool IsResize(uint32_t e) { return e >= FRAME_NC_TOP_LEFT && e <= FRAME_NC_LEFT; }
static bool IsLeftSide(uint32_t e) { return e == 4 || e == 7 || e == 11; }
static bool IsRightSide(uint32_t e) { return e == 5 || e == 6 || e == 9; }
static bool IsBottomSide(uint32_t e) { return e == 6 || e == 7 || e == 10; }
static bool IsTopSide(uint32_t e) { return e == 4 || e == 5 || e == 8; }

static uint32_t ElementBit(uint32_t e) { return e < 32 ? 1u << e : 0; }

static void SetCursorFor(uint32_t element) {
    uint32_t cursor = element < FRAME_NC_TITLE + 1 ? ELEMENT_CURSOR[element] : 0;
    if (cursor == s_nc.cursor)
        return;
    s_nc.cursor = cursor;
    FrameCursorSetNcCursor(cursor);
}

// Message 41 when either element changes.
static void SetElements(Frame* frame, uint32_t click, uint32_t track, uint32_t doubleClick) {
    uint32_t changed = 0;
    if (click != s_nc.clickElement)
        changed |= ElementBit(click) | ElementBit(s_nc.clickElement);
    if (track != s_nc.trackElement)
        changed |= ElementBit(track) | ElementBit(s_nc.trackElement);
    bool any = click != s_nc.clickElement || track != s_nc.trackElement;
    s_nc.clickElement = click;
    s_nc.trackElement = track;
    if (!any)
        return;
    FrameNcElementMsg msg = {doubleClick, changed, click, track};
    FrameMsgDispatch(frame, FRAME_MSG_NC_ELEMENT, &msg, nullptr);
}

// The event's position, clamped to the window.
static FramePoint Clamped(const EventMousePayload& evt) {
    float x = std::isfinite(evt.x) ? fminf(fmaxf(evt.x, 0), 1) : s_nc.pressX;
    float y = std::isfinite(evt.y) ? fminf(fmaxf(evt.y, 0), 1) : s_nc.pressY;
    return {x, y};
}

// Displacement from the press in interface units; false until it has passed
// the threshold once.
static bool Displacement(const EventMousePayload& evt, float* dx, float* dy) {
    FramePoint p = Clamped(evt);
    *dx          = (p.x - s_nc.pressX) * s_rootSize.width;
    *dy          = (p.y - s_nc.pressY) * s_rootSize.height;
    return s_nc.started || *dx * *dx + *dy * *dy > MOVE_THRESHOLD_SQ;
}

static bool AxisIsAutomatic(const Frame* frame, bool horizontal) {
    FrameSize parent = FrameRectParentSize(frame);
    FrameRect r      = FrameRectDecode(frame->rect.position, parent.width, parent.height);
    return horizontal ? r.left == r.right : r.bottom == r.top;
}

void FrameNcOnPress(Frame* frame, const EventMousePayload& evt, uint32_t element) {
    s_nc.focus = frame;
    if (evt.buttons != LEFT_BUTTON_ALONE || evt.button != 0)
        return;
    FramePoint p = Clamped(evt);
    s_nc.pressX  = p.x;
    s_nc.pressY  = p.y;
    s_nc.started = false;
    if (IsResize(element)) {
        s_nc.start     = FrameGetPositionFromTop(frame->msg.id);
        s_nc.startSize = FrameRectSize(frame->rect.frame);
        if ((element == FRAME_NC_TOP || element == FRAME_NC_BOTTOM) && AxisIsAutomatic(frame, true))
            s_nc.startSize.width = 0;
        if ((element == FRAME_NC_RIGHT || element == FRAME_NC_LEFT) && AxisIsAutomatic(frame, false))
            s_nc.startSize.height = 0;
    } else if (element == FRAME_NC_TITLE) {
        s_nc.start = FrameGetPositionFromTop(frame->msg.id);
    } else if (element != FRAME_NC_CLOSE) {
        return;
    }
    SetCursorFor(element);
    SetElements(frame, element, element, evt.doubleClick);
}

// The first step past the threshold: the state bit and the start message;
// false when the frame died.
static bool Begin(Frame* frame, uint32_t stateBit, uint32_t msgId) {
    if (s_nc.started)
        return true;
    uint32_t id  = frame->msg.id;
    s_nc.started = true;
    FrameStateChange(frame, stateBit, 0, 0);
    FrameMsgDispatch(frame, msgId, nullptr, nullptr);
    return FrameIdValidate(id);
}

// Raised to the default size and lowered to the maximum, where they are set.
static float ClampAxis(float size, float defaultSize, uint16_t maxSize) {
    if (defaultSize > 0)
        size = fmaxf(size, defaultSize);
    if (maxSize)
        size = fminf(size, (float)maxSize);
    return size;
}

static void ResizeStep(Frame* frame, const EventMousePayload& evt, uint32_t e) {
    float dx, dy;
    if (!Displacement(evt, &dx, &dy))
        return;
    FrameSize start = s_nc.startSize;
    FrameSize size  = start;
    if (IsLeftSide(e))
        size.width = fmaxf(start.width - dx, MIN_SIZE);
    else if (IsRightSide(e))
        size.width = fmaxf(start.width + dx, MIN_SIZE);
    if (IsBottomSide(e))
        size.height = fmaxf(start.height - dy, MIN_SIZE);
    else if (IsTopSide(e))
        size.height = fmaxf(start.height + dy, MIN_SIZE);
    FrameSize defaults = FrameDefaultSize(frame);
    if (IsLeftSide(e) || IsRightSide(e) || start.width)
        size.width = ClampAxis(size.width, defaults.width, frame->rect.maxSize[0]);
    if (IsBottomSide(e) || IsTopSide(e) || start.height)
        size.height = ClampAxis(size.height, defaults.height, frame->rect.maxSize[1]);
    FramePoint at = s_nc.start;
    if (IsLeftSide(e))
        at.x = s_nc.start.x - (size.width - start.width);
    if (IsTopSide(e))
        at.y = s_nc.start.y - (size.height - start.height);
    uint32_t id = frame->msg.id;
    if (!Begin(frame, FRAME_STATE_SIZING, FRAME_MSG_SIZE_START))
        return;
    FrameMoveToFromTop(id, at.x, at.y);
    FrameSetSize(id, size);
}

static void MoveStep(Frame* frame, const EventMousePayload& evt) {
    float dx, dy;
    if (!Displacement(evt, &dx, &dy))
        return;
    uint32_t id = frame->msg.id;
    if (!Begin(frame, FRAME_STATE_MOVING, FRAME_MSG_MOVE_START))
        return;
    FrameMoveToFromTop(id, s_nc.start.x + dx, s_nc.start.y - dy);
}

void FrameNcOnMove(Frame* frame, const EventMousePayload& evt, uint32_t element) {
    s_nc.focus = frame;
    uint32_t click = s_nc.clickElement;
    if (IsResize(click))
        ResizeStep(frame, evt, click);
    else if (click == FRAME_NC_CLOSE)
        SetElements(frame, click, element, evt.doubleClick);
    else if (click == FRAME_NC_TITLE)
        MoveStep(frame, evt);
    else {
        SetCursorFor(element);
        SetElements(frame, click, element, evt.doubleClick);
    }
}

void FrameNcOnRelease(Frame* frame, const EventMousePayload& evt, uint32_t element) {
    s_nc.focus     = frame;
    uint32_t id    = frame->msg.id;
    uint32_t click = s_nc.clickElement;
    bool     began = s_nc.started;
    if (IsResize(click) && began) {
        FrameStateChange(frame, 0, FRAME_STATE_SIZING, 0);
        FrameMsgDispatch(frame, FRAME_MSG_SIZE_END, nullptr, nullptr);
        if (!FrameIdValidate(id))
            return;
    }
    if (click == FRAME_NC_CLOSE && element == FRAME_NC_CLOSE) {
        if (FrameCloseByRecord(frame) || !FrameIdValidate(id))
            return;
    }
    if (click == FRAME_NC_TITLE && began) {
        FrameStateChange(frame, 0, FRAME_STATE_MOVING, 0);
        FrameMsgDispatch(frame, FRAME_MSG_MOVE_END, nullptr, nullptr);
        if (!FrameIdValidate(id))
            return;
    }
    s_nc.started = false;
    SetCursorFor(element);
    SetElements(frame, 0, element, evt.doubleClick);
}

void FrameNcReleaseTracking(Frame* frame) {
    SetElements(frame, 0, 0, 0);
    s_nc.focus   = nullptr;
    s_nc.started = false;
}

void FrameGetNcElements(uint32_t frameId, uint32_t* clickElement, uint32_t* trackElement) {
    ASSERT(frameId);
    ASSERT(clickElement);
    ASSERT(trackElement);
    bool tracked  = FrameFromId(frameId) == s_nc.focus;
    *clickElement = tracked ? s_nc.clickElement : 0;
    *trackElement = tracked ? s_nc.trackElement : 0;
}

FrameRect FrameNcGetInsets(const Frame*) { return {0, 0, 0, 0}; }

// --- Titles ------------------------------------------------------------------------------

// A text is its coded string with the terminator, then, once decoded, the
// decoded string with its terminator.
struct TitleRec {
    Frame*           frame;
    TArray<wchar_t>  hotkey;
    TArray<wchar_t>  title;
};

// Process lifetime: records sorted by the frame's non-client word.
static TArray<TitleRec*> s_titleTable;

static uintptr_t KeyOf(const Frame* frame) { return (uintptr_t)&frame->msg.ncWord; }

// Index of the frame's record, or where it would go.
static uint32_t TitleFind(const Frame* frame, bool* found) {
    uintptr_t key = KeyOf(frame);
    uint32_t  lo = 0, hi = s_titleTable.Count();
    while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        if (KeyOf(s_titleTable[mid]->frame) < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    *found = lo < s_titleTable.Count() && s_titleTable[lo]->frame == frame;
    return lo;
}

static TitleRec* TitleLookup(uintptr_t key) {
    for (TitleRec* rec : s_titleTable) {
        if (KeyOf(rec->frame) == key)
            return rec;
    }
    return nullptr;
}

static uint32_t CodedCount(const TArray<wchar_t>& text) {
    for (uint32_t i = 0; i < text.Count(); ++i) {
        if (!text[i])
            return i + 1;
    }
    return text.Count();
}

static void Decoded(TArray<wchar_t>* text, const wchar_t* decoded, Frame* frame) {
    text->SetCount(CodedCount(*text));
    text->Append(decoded, StrLen(decoded) + 1);
    FrameContentInvalidate(&frame->content, 0, 0);
}

static void TitleReady(uintptr_t key, const wchar_t* text) {
    if (TitleRec* rec = TitleLookup(key))
        Decoded(&rec->title, text, rec->frame);
}

static void HotkeyReady(uintptr_t key, const wchar_t* text) {
    if (TitleRec* rec = TitleLookup(key))
        Decoded(&rec->hotkey, text, rec->frame);
}

static void Decode(TArray<wchar_t>* text, TextDecodeResultFunc ready, const Frame* frame) {
    // A decode still pending for the text replaced would append its answer
    // to the new one.
    TextDecodeCancel(ready, KeyOf(frame));
    TextDecode(text->Ptr(), ready, KeyOf(frame));
}

static void TextSet(uint32_t frameId, const wchar_t* coded, bool title) {
    ASSERT(frameId);
    ASSERT(coded);
    Frame*   frame = FrameFromId(frameId);
    bool     found;
    uint32_t index = TitleFind(frame, &found);
    if (!found) {
        TitleRec* rec = new (MEMALLOC(sizeof(TitleRec), 0)) TitleRec();
        rec->frame    = frame;
        s_titleTable.Add(rec);
        s_titleTable.Move(index + 1, index, s_titleTable.Count() - 1 - index);
        s_titleTable[index] = rec;
    }
    TArray<wchar_t>* text = title ? &s_titleTable[index]->title : &s_titleTable[index]->hotkey;
    text->Assign(coded, StrLen(coded) + 1);
    Decode(text, title ? TitleReady : HotkeyReady, frame);
}

void FrameSetTitle(uint32_t frameId, const wchar_t* encodedTitle) { TextSet(frameId, encodedTitle, true); }

void FrameSetHotkey(uint32_t frameId, const wchar_t* encodedHotkey) { TextSet(frameId, encodedHotkey, false); }

static const wchar_t* DecodedText(uint32_t frameId, bool title) {
    ASSERT(frameId);
    bool     found;
    uint32_t index = TitleFind(FrameFromId(frameId), &found);
    if (!found)
        return L"";
    // A frame with only a hot key (or only a title) reads the other as empty.
    const TArray<wchar_t>& text  = title ? s_titleTable[index]->title : s_titleTable[index]->hotkey;
    uint32_t               coded = CodedCount(text);
    return coded < text.Count() ? text.Ptr() + coded : L"";
}

const wchar_t* FrameGetTitleText(uint32_t frameId) { return DecodedText(frameId, true); }

const wchar_t* FrameGetHotkeyText(uint32_t frameId) { return DecodedText(frameId, false); }

void FrameNcRedecodeTitles() {
    for (TitleRec* rec : s_titleTable) {
        if (!rec->title.Count())
            continue;
        rec->title.SetCount(CodedCount(rec->title));
        Decode(&rec->title, TitleReady, rec->frame);
    }
}

void FrameNcDestroy(Frame* frame) {
    ASSERT(frame != s_nc.focus);
    bool     found;
    uint32_t index = TitleFind(frame, &found);
    if (!found)
        return;
    TextDecodeCancel(TitleReady, KeyOf(frame));
    TextDecodeCancel(HotkeyReady, KeyOf(frame));
    TitleRec* rec = s_titleTable[index];
    s_titleTable.RemoveAt(index);
    rec->~TitleRec();
    MemFree(rec);
}
