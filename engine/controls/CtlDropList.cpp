// The drop-down list: items, the field, and the list control it opens.
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlLabel.h"
#include "engine/controls/CtlList.h"
#include "engine/controls/CtlShared.h"
#include "base/os/Err.h"
#include "base/os/win32/OsInput.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace {

// Runs a drop-down list whose state sits in a heap record, reached through the frame's param from
// create to destroy. The public functions at the end send messages that CtlDropListProc routes to
// OnClassMsg, while keys and mouse go to OnKey and OnMouse. Item texts arrive coded and are
// decoded on request; each answer comes back as a text-ready message matched by request id.
// Opening creates a child list with one row per item in the same order, so row and item indices
// must stay equal. User choices go through Choose, which tells the parent, and the parent may
// destroy the control during that call.
constexpr uint32_t NONE = CTL_DROPLIST_NONE;
constexpr uint32_t LIST_CODE = 0;
constexpr uint32_t LIST_STYLES = 296;
constexpr uint32_t TIMER_TYPE_AHEAD = 0;
// Bounds both the typed prefix and the buffer each item's text is copied into for comparison.
constexpr uint32_t TYPE_AHEAD_CHARS = 32;
constexpr uint32_t LAYER_FIELD = 0;

// Both texts share one buffer, each with its own terminator. The decoded one is found by offset,
// not by pointer, because growing the vector can move its storage.
struct DropItem {
    // Names the item as well as the request: Sort uses it to find the selected item again. It
    // changes with each new request.
    uint32_t             requestId = 0;
    uint32_t             offset = NONE;  // of the decoded text, NONE until decoded
    uint32_t             data = 0;
    std::vector<wchar_t> text;           // coded text, then the decoded text
    uint32_t             selectable = 1;
};

// Shared by all drop lists, so two of them do not use the same id until the counter wraps.
uint32_t s_requestCounter;

struct CtlDropList {
    std::vector<DropItem> items;
    // Not terminated: only the first typedCount characters count.
    wchar_t               typed[TYPE_AHEAD_CHARS];
    uint32_t              typedCount = 0;
    float                 listHeight = 2000;
    uint32_t              selection = NONE;
    CtlDropListSortFunc   sortFunc = nullptr;
    // Set only while CloseList destroys the list, to keep the parent from being sent the closed
    // notification.
    bool                  closing = false;  // the control itself closes the list
};

CtlDropList* Record(const FrameMsgHdr* hdr) { return (CtlDropList*)*hdr->param; }

// Null until the text has arrived. The pointer goes into the item's vector and is stale once that
// text grows or is trimmed.
const wchar_t* Decoded(const DropItem& item) { return item.offset == NONE ? nullptr : item.text.data() + item.offset; }

uint32_t ListOf(uint32_t frameId) { return FrameGetChild(frameId, LIST_CODE); }

void Request(uint32_t frameId, DropItem* item) {
    // A fresh id makes a late answer to an earlier request match no item, so it is dropped in
    // OnTextReady.
    item->requestId = s_requestCounter++;
    item->offset = NONE;
    FrameTextDecode(frameId, item->text.data(), item->requestId);
}

void AddItem(uint32_t frameId, CtlDropList* drop, const wchar_t* coded, uint32_t data, uint32_t selectable) {
    ASSERT(coded);
    drop->items.emplace_back();
    DropItem& item = drop->items.back();
    item.text.assign(coded, coded + CtlTextLength(coded) + 1);
    item.data = data;
    item.selectable = selectable;
    // Comes last, with data and selectable already set, because the answer can lead to a sort that
    // reads data and moves the items.
    Request(frameId, &item);
}

// A stable merge sort of the items by their decoded texts; an item not yet
// decoded never sorts before another. The selection follows its item.
void Sort(CtlDropList* drop) {
    ASSERT(drop->sortFunc);
    size_t n = drop->items.size();
    if (n < 2)
        return;
    // The index will not survive the sort, so the selected item is remembered by its request id.
    uint32_t selectedId = drop->selection != NONE ? drop->items[drop->selection].requestId : NONE;
    // While texts are missing this is no strict weak ordering: two decoded items may be ordered
    // and yet both tie with an undecoded one. std::sort requires such an ordering; the merge below
    // stays within its bounds whatever this answers.
    auto before = [drop](const DropItem& a, const DropItem& b) {
        const wchar_t *ta = Decoded(a), *tb = Decoded(b);
        return ta && tb && drop->sortFunc(ta, a.data, tb, b.data) != 0;
    };
    std::vector<DropItem> from(std::move(drop->items)), to(n);
    // Merges runs of doubling width. With 5 items the widths are 1, 2 and 4, and the last pass
    // merges items 0 to 3 with item 4; a run without a partner is just moved across.
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, k = lo;
            // The right item goes first only when it sorts strictly before the left one, so ties
            // keep their old order.
            while (i < mid && j < hi)
                to[k++] = std::move(before(from[j], from[i]) ? from[j++] : from[i++]);
            while (i < mid)
                to[k++] = std::move(from[i++]);
            while (j < hi)
                to[k++] = std::move(from[j++]);
        }
        // After each pass the result is in from again, ready for the next pass or the final move.
        std::swap(from, to);
    }
    drop->items = std::move(from);
    if (selectedId != NONE)
        for (uint32_t i = 0; i < drop->items.size(); ++i)
            if (drop->items[i].requestId == selectedId)
                drop->selection = i;
}

// The size is invalidated too, because Measure takes it from the decoded texts.
void Changed(uint32_t frameId) {
    FrameClearContent(frameId);
    FrameInvalidateSize(frameId);
}

// --- The open list ------------------------------------------------------------------------

uint32_t HoverProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_MOUSE_MOVE) {
        const FrameMouseMsg* m = (const FrameMouseMsg*)param;
        if (!m->buttonState) {
            CtlListHit hit = CtlListHitTest(hdr->frameId, m->x, m->y);
            if (hit.row != CTL_LIST_INDEX_NULL)
                CtlListSelect(hdr->frameId, hit.row);
        }
    }
    return FrameDefProc(hdr, param, result);
}

// The control's own list: a black background under a list control.
uint32_t DefaultListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlListProc;
        return 0;
    case FRAME_MSG_ADD_RECT: {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)param;
        if (add->kind)
            break;
        CtlAddSolidQuad(hdr->frameId, add->rect, 0xff000000, add->layer);
        return 1;
    }
    case FRAME_MSG_PAINT: {
        const FramePaintMsg* paint = (const FramePaintMsg*)param;
        if (paint->layers & 1) {
            // The rect is in the frame's own coordinates, with y growing upward: height is top
            // minus bottom.
            FrameRect rect = {0, 0, paint->frame.right - paint->frame.left, paint->frame.top - paint->frame.bottom};
            FrameAddColorRect(hdr->frameId, 0, 0, rect, 0, nullptr);
        }
        break;
    }
    default:
        break;
    }
    return FrameDefProc(hdr, param, result);
}

CtlDropListInfo ListInfo(uint32_t frameId) {
    // Zeroed first because the drop list itself does not fill it in. Unless another handler
    // answers, the offsets are 0 and listProc is null, which selects DefaultListProc.
    CtlDropListInfo info = {};
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_GET_LIST_INFO, nullptr, &info);
    return info;
}

void PlaceList(uint32_t frameId, CtlDropList* drop) {
    uint32_t list = ListOf(frameId);
    if (!list)
        return;
    CtlDropListInfo info = ListInfo(frameId);
    FrameRect rect = FrameGetRect(frameId);
    // A field 200 wide with dx 10 and extraWidth 5 gets a list 195 wide, starting 10 from the
    // field's left edge.
    float width = rect.right - rect.left - info.dx + info.extraWidth;
    float height = FrameMeasureSize(list, {width, drop->listHeight}).height;
    // Tries below the field first, then above if the list's lower edge falls under y 0 of frame 0.
    // With zero offsets and no scaling, a list 100 high under a field whose bottom maps to y 60
    // would end at -40, so it goes on top of the field instead.
    FramePoint at = {info.dx, -height + info.dyBelow};
    if (FrameMapPoint(frameId, at, 0).y < 0)
        at = {info.dx, rect.top - rect.bottom + info.dyAbove};
    FrameSetRect(list, at, {width, height});
}

// One row per item, the selection's row selected.
void FillList(uint32_t list, uint32_t styles, const CtlDropList* drop) {
    CtlListClear(list);
    for (const DropItem& item : drop->items) {
        CtlListItem row = {};
        row.fieldMask = CtlListItem::FIELD_TEXT | CtlListItem::FIELD_STYLE;
        // The buffer starts with the coded text and its terminator, so the row gets the coded text
        // even after the decoded one has been appended.
        row.text = (wchar_t*)item.text.data();
        row.style = (item.selectable ? 0u : (uint32_t)CtlListItem::STYLE_UNSELECTABLE) |
                    ((styles & CTL_DROPLIST_STYLE_TEXT_LINE) ? (uint32_t)CtlListItem::STYLE_TEXT_LINE : 0u);
        CtlListInsertRow(list, &row);
    }
    if (drop->selection != NONE)
        CtlListSelect(list, drop->selection);
}

// Does nothing when already open. It does not notify the parent; the key and mouse handlers do
// that themselves, and the open message does not.
void OpenList(uint32_t frameId, uint32_t styles, CtlDropList* drop) {
    if (ListOf(frameId))
        return;
    CtlDropListInfo info = ListInfo(frameId);
    uint32_t list = FrameCreate(frameId, LIST_STYLES, LIST_CODE, info.listProc ? info.listProc : DefaultListProc,
                                nullptr, nullptr);
    if (!FrameIsValid(list))
        return;
    FrameSubclass(list, HoverProc, 0);
    // Rows go in before placing, because PlaceList measures the list to find its height.
    FillList(list, styles, drop);
    PlaceList(frameId, drop);
    FrameClearContent(frameId);
}

// After the items moved: an open list shows them in their new order.
void Resorted(uint32_t frameId, uint32_t styles, CtlDropList* drop) {
    if (uint32_t list = ListOf(frameId))
        FillList(list, styles, drop);
}

void CloseList(uint32_t frameId, CtlDropList* drop) {
    uint32_t list = ListOf(frameId);
    if (!list)
        return;
    // Destroying the list sends a notification back to OnListNotify, which reads this flag.
    drop->closing = true;
    FrameDestroy(list);
    drop->closing = false;
    FrameClearContent(frameId);
}

// Stores a selection the user made: the parent hears of it.
void Choose(uint32_t frameId, CtlDropList* drop, uint32_t index) {
    if (index == drop->selection)
        return;
    // Stored before the notification, so a parent that asks for the selection then gets the new
    // one.
    drop->selection = index;
    FrameClearContent(frameId);
    FrameNotifyParent(frameId, CTL_DROPLIST_NOTIFY_SELECTION, index, 0);
    // The parent may have destroyed the control, and drop with it, so only frameId is used from
    // here. The list is looked up again as it may have been closed as well.
    if (FrameIsValid(frameId))
        if (uint32_t list = ListOf(frameId))
            CtlListSelect(list, index);
}

// --- Keys -----------------------------------------------------------------------------------------

// The character a key types into the search: letters, digits (the keypad's
// too) and the space bar; 0 for other keys, which the search ignores.
wchar_t KeyChar(uint32_t key) {
    if (key == KEY_SPACE)
        return L' ';
    // These key codes equal the character codes of the digits and capital letters. Capitals are
    // enough because the comparison ignores case.
    if ((key >= 48 && key <= 57) || (key >= 65 && key <= 90))
        return (wchar_t)key;
    if (key >= 95 && key <= 104)
        return (wchar_t)(L'0' + (key - 95));
    return 0;
}

bool StartsWithNoCase(const wchar_t* text, const wchar_t* prefix, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        // Stops at the terminator, so a text shorter than the prefix fails without being read past
        // its end.
        if (!text[i] || towlower(text[i]) != towlower(prefix[i]))
            return false;
    }
    return true;
}

// Returns the first item, from the top, that starts with everything typed so far, or the current
// selection if none does. Typing B then E looks for BE, not for E. An undecoded item yields an
// empty text and cannot match.
uint32_t TypeAhead(const FrameMsgHdr* hdr, CtlDropList* drop, wchar_t c) {
    // Once the buffer is full, further characters are dropped, but the timer below still restarts.
    if (drop->typedCount < TYPE_AHEAD_CHARS)
        drop->typed[drop->typedCount++] = c;
    uint32_t candidate = drop->selection;
    for (uint32_t i = 0; i < drop->items.size(); ++i) {
        wchar_t text[TYPE_AHEAD_CHARS];
        CtlDropListGetItemText(hdr->frameId, i, text, TYPE_AHEAD_CHARS);
        if (StartsWithNoCase(text, drop->typed, drop->typedCount)) {
            candidate = i;
            break;
        }
    }
    // Timers of one id may coexist: the old one goes first.
    FrameKillTimer(hdr->frameId, TIMER_TYPE_AHEAD);
    // When a second passes without another search key, the timer message empties the prefix and
    // the next key starts a new one.
    FrameSetTimer(hdr->frameId, TIMER_TYPE_AHEAD, 1.0f);
    return candidate;
}

// Returns 1 when the key was used and 0 to pass it on to the base, which is how Tab still moves
// the focus. Escape and Enter are used only while the list is open.
uint32_t OnKey(const FrameMsgHdr* hdr, uint32_t key) {
    uint32_t frameId = hdr->frameId;
    CtlDropList* drop = Record(hdr);
    bool open = ListOf(frameId) != 0;
    uint32_t count = (uint32_t)drop->items.size(), sel = drop->selection, candidate = sel;
    switch (key) {
    case KEY_ESCAPE:
    case KEY_ENTER:
    case KEY_PAD_ENTER:
        if (!open)
            return 0;
        CloseList(frameId, drop);
        return 1;
    case KEY_DOWN:
    case KEY_RIGHT:
        // On a closed list the first press only opens it; the selection moves from the next press
        // on.
        if (!open) {
            OpenList(frameId, hdr->styles, drop);
            FrameNotifyParent(frameId, CTL_DROPLIST_NOTIFY_OPENED, 0, 0);
            return 1;
        }
        if (count)
            candidate = sel == NONE ? 0 : std::min(sel + 1, count - 1);
        break;
    case KEY_LEFT:
    case KEY_UP:
        if (!open)
            return 0;
        if (count)
            candidate = sel == NONE ? count - 1 : (sel ? sel - 1 : 0);
        break;
    default: {
        wchar_t c = KeyChar(key);
        if (!open || !(hdr->styles & CTL_DROPLIST_STYLE_TYPE_AHEAD) || !c)
            return 0;
        candidate = TypeAhead(hdr, drop, c);
        break;
    }
    }
    // An unchanged candidate does nothing in Choose. Afterwards drop may be gone, so nothing here
    // touches it.
    Choose(frameId, drop, candidate);
    return 1;
}

// --- Mouse and list notifications ----------------------------------------------------------------

void ChooseAndClose(uint32_t frameId, CtlDropList* drop, uint32_t row) {
    // A row outside the items closes the list without changing the selection.
    if (row < drop->items.size())
        Choose(frameId, drop, row);
    if (FrameIsValid(frameId))
        CloseList(frameId, drop);
}

// A press toggles the list, a drag highlights rows, and a release over a row chooses it, so one
// press, drag and release can pick an item. A release off the rows leaves the list open, as after
// a plain click on the field.
uint32_t OnMouse(const FrameMsgHdr* hdr, const FrameMouseMsg* m) {
    uint32_t frameId = hdr->frameId;
    CtlDropList* drop = Record(hdr);
    uint32_t list = ListOf(frameId);
    switch (hdr->msgId) {
    case FRAME_MSG_MOUSE_DOWN:
        if (m->button)
            return 0;
        if (list) {
            CloseList(frameId, drop);
        } else {
            OpenList(frameId, hdr->styles, drop);
            FrameNotifyParent(frameId, CTL_DROPLIST_NOTIFY_OPENED, 0, 0);
        }
        return 1;
    case FRAME_MSG_MOUSE_MOVE:
        if (list && (m->buttonState & FRAME_MOUSE_LEFT)) {
            // The pointer position is relative to the field and must be mapped before the list can
            // hit-test it.
            FramePoint p = FrameMapPoint(frameId, {m->x, m->y}, list);
            CtlListHit hit = CtlListHitTest(list, p.x, p.y);
            if (hit.row != CTL_LIST_INDEX_NULL)
                CtlListSelect(list, hit.row);
        }
        return 0;
    default: {  // released
        if (!list || m->button)
            return 0;
        FramePoint p = FrameMapPoint(frameId, {m->x, m->y}, list);
        CtlListHit hit = CtlListHitTest(list, p.x, p.y);
        if (hit.row != CTL_LIST_INDEX_NULL)
            ChooseAndClose(frameId, drop, hit.row);
        return 1;
    }
    }
}

void OnListNotify(const FrameMsgHdr* hdr, const FrameNotifyMsg* n) {
    uint32_t frameId = hdr->frameId;
    CtlDropList* drop = Record(hdr);
    switch (n->notifyId) {
    case CTL_LIST_NOTIFY_CLICK:
    case CTL_LIST_NOTIFY_RIGHT_CLICK:
        ChooseAndClose(frameId, drop, ((const CtlListClickNote*)n->param)->row);
        break;
    case FRAME_NOTIFY_CREATED:
        FrameClearContent(frameId);
        PlaceList(frameId, drop);
        break;
    case FRAME_NOTIFY_DESTROYED:
        // Tells the parent only when something other than CloseList destroyed the list.
        if (!drop->closing)
            FrameNotifyParent(frameId, CTL_DROPLIST_NOTIFY_CLOSED, 0, 0);
        if (FrameIsValid(frameId)) {
            FrameClearContent(frameId);
            PlaceList(frameId, drop);
        }
        break;
    default:
        break;
    }
}

// --- Drawing and messages ---------------------------------------------------------------------

void DrawField(const FrameMsgHdr* hdr, const FrameAddRectMsg* add) {
    const FrameRect& r = add->rect;
    float side = r.top - r.bottom;
    bool open = ListOf(hdr->frameId) != 0;
    // Splits off a square at the right end: a field 120 wide and 20 high is split at 100. If the
    // field is narrower than it is high, the square part takes all of it and the left part is not
    // drawn.
    float split = std::max(r.left, r.right - side);
    CtlAddSolidQuad(hdr->frameId, FrameRect{split, r.bottom, r.right, r.top}, open ? 0xff8080ff : 0xff404040,
                    add->layer);
    if (split > r.left)
        CtlAddSolidQuad(hdr->frameId, FrameRect{r.left, r.bottom, split, r.top}, 0xff202020, add->layer);
}

void Paint(const FrameMsgHdr* hdr, const FramePaintMsg* paint) {
    CtlDropList* drop = Record(hdr);
    FrameRect rect = {0, 0, paint->frame.right - paint->frame.left, paint->frame.top - paint->frame.bottom};
    if (paint->layers & (1u << LAYER_FIELD))
        FrameAddColorRect(hdr->frameId, 0, 0, rect, LAYER_FIELD, nullptr);
    if (!(paint->layers & (1u << CTL_LAYER_TEXT)) || drop->selection == NONE)
        return;
    const wchar_t* text = Decoded(drop->items[drop->selection]);
    // Nothing is drawn until the text arrives; OnTextReady then clears the content for a new
    // paint.
    if (!text)
        return;
    // The text lies in content space: inside the insets a skin gives the
    // field (its frame and its arrow).
    FrameRect   content = FrameGetContentRect(hdr->frameId);
    const float r[4]    = {0, 0, content.right - content.left, content.top - content.bottom};
    // Sent as a message, so a handler ahead of this one can draw the text itself. OnClassMsg has
    // the default drawing.
    FrameSendTextMsg(hdr->frameId, CTL_DROPLIST_MSG_DRAW_TEXT, text, -1, r, FRAME_TEXT_VCENTER, -1, 0, 0, nullptr);
}

// Takes the widest decoded text among all items, so a new selection does not change the size. The
// font height is the least width, and it is also the height, even with no items.
FrameSize Measure(const FrameMsgHdr* hdr, const FrameMeasureMsg* m) {
    float font = FrameGetFontHeight(hdr->frameId), width = font;
    for (const DropItem& item : Record(hdr)->items)
        if (const wchar_t* text = Decoded(item))
            if (*text)
                width = std::max(width, FrameMeasureText(hdr->frameId, text, -1, FrameRect{0, 0, m->width, m->height},
                                                         FRAME_TEXT_SINGLE_LINE, -1, 0).width);
    return {width, font};
}

void OnTextReady(const FrameMsgHdr* hdr, const FrameTextReadyMsg* ready) {
    CtlDropList* drop = Record(hdr);
    for (DropItem& item : drop->items) {
        if (item.requestId != ready->key)
            continue;
        ASSERT(item.offset == NONE);
        // Taken before the insert, so it marks where the decoded text will start: a coded text of
        // 2 characters and its terminator gives offset 3.
        item.offset = (uint32_t)item.text.size();
        item.text.insert(item.text.end(), ready->text, ready->text + CtlTextLength(ready->text) + 1);
        if (drop->sortFunc) {
            Sort(drop);
            Resorted(hdr->frameId, hdr->styles, drop);
        }
        Changed(hdr->frameId);
        // The loop must end here, because Sort has replaced the vector it runs over.
        return;
    }
}

uint32_t OnClassMsg(const FrameMsgHdr* hdr, void* param, void* result) {
    uint32_t frameId = hdr->frameId;
    CtlDropList* drop = Record(hdr);
    uint32_t count = (uint32_t)drop->items.size();
    switch (hdr->msgId) {
    case CTL_DROPLIST_MSG_ADD_ITEM:
    case CTL_DROPLIST_MSG_ADD_DISABLED_ITEM: {
        const CtlDropListAdd* add = (const CtlDropListAdd*)param;
        AddItem(frameId, drop, add->text, add->data, hdr->msgId == CTL_DROPLIST_MSG_ADD_ITEM ? 1 : 0);
        return 1;
    }
    case CTL_DROPLIST_MSG_CLEAR:
        // The list is closed and pending decodes are cancelled before the items go. The parent
        // gets no notification of the lost selection.
        CloseList(frameId, drop);
        FrameTextDecodeCancelAll(frameId);
        drop->items.clear();
        drop->selection = NONE;
        Changed(frameId);
        return 1;
    case CTL_DROPLIST_MSG_CLOSE:
        CloseList(frameId, drop);
        return 1;
    case CTL_DROPLIST_MSG_GET_COUNT:
        *(uint32_t*)result = count;
        return 1;
    case CTL_DROPLIST_MSG_GET_LIST_INFO:
        return 0;
    case CTL_DROPLIST_MSG_GET_SELECTION:
        *(uint32_t*)result = drop->selection;
        return 1;
    case CTL_DROPLIST_MSG_GET_ITEM_TEXT: {
        const CtlDropListText* get = (const CtlDropListText*)param;
        ASSERT(get->index < count);
        // With a size of 0 the buffer is not written at all, not even a terminator.
        if (!get->chars)
            return 1;
        const wchar_t* text = Decoded(drop->items[get->index]);
        // Leaves room for the terminator: a text of 10 characters in a buffer of 4 is cut to 3. An
        // undecoded item gives an empty string.
        uint32_t n = text ? std::min(CtlTextLength(text), get->chars - 1) : 0;
        std::copy(text, text + n, get->buffer);
        get->buffer[n] = 0;
        return 1;
    }
    case CTL_DROPLIST_MSG_GET_ITEM_DATA: {
        CtlDropListData* get = (CtlDropListData*)param;
        ASSERT(get->index < count);
        get->data = drop->items[get->index].data;
        return 1;
    }
    case CTL_DROPLIST_MSG_OPEN:
        if (!ListOf(frameId)) {
            OpenList(frameId, hdr->styles, drop);
            if (hdr->styles & CTL_DROPLIST_STYLE_TYPE_AHEAD)
                FrameSetKeyFocus(frameId);
        }
        return 1;
    case CTL_DROPLIST_MSG_SET_LIST_HEIGHT:
        drop->listHeight = *(const float*)param;
        PlaceList(frameId, drop);
        return 1;
    case CTL_DROPLIST_MSG_SELECT: {
        uint32_t selection = (uint32_t)(uintptr_t)param;
        // NONE asks for the last item here, and it stays NONE when there are no items. Unlike
        // Choose, this path does not notify the parent.
        if (selection == NONE)
            selection = count ? count - 1 : NONE;
        ASSERT(selection == NONE || selection < count);
        if (selection != drop->selection) {
            drop->selection = selection;
            FrameClearContent(frameId);
            if (uint32_t list = ListOf(frameId))
                CtlListSelect(list, selection);
        }
        return 1;
    }
    case CTL_DROPLIST_MSG_SET_SORT_FUNC: {
        CtlDropListSortFunc func = (CtlDropListSortFunc)param;
        if (func != drop->sortFunc) {
            // A null function stops further sorting but leaves the items in their present order.
            drop->sortFunc = func;
            if (func) {
                Sort(drop);
                Resorted(frameId, hdr->styles, drop);
                FrameClearContent(frameId);
            }
        }
        return 1;
    }
    case CTL_DROPLIST_MSG_SET_ITEM_DATA: {
        const CtlDropListData* set = (const CtlDropListData*)param;
        ASSERT(set->index == NONE || set->index < count);
        // NONE means the last item. With no items count - 1 wraps to the largest value, fails the
        // test below, and nothing is written.
        uint32_t index = set->index == NONE ? count - 1 : set->index;
        if (index < count)
            drop->items[index].data = set->data;
        return 1;
    }
    case CTL_DROPLIST_MSG_DRAW_TEXT:
        CtlDrawTextMsg(frameId, (const FrameTextMsg*)param, 0, CTL_LAYER_TEXT, nullptr);
        return 1;
    default:
        return FrameDefProc(hdr, param, result);
    }
}

void Create(const FrameMsgHdr* hdr, const wchar_t* strings) {
    CtlDropList* drop = new CtlDropList;
    *hdr->param = (uintptr_t)drop;
    // The strings lie one after another, each terminated, and an empty one ends them: a, b and
    // then an empty string make two items. A null pointer gives no items.
    for (const wchar_t* s = strings; s && *s; s += CtlTextLength(s) + 1)
        AddItem(hdr->frameId, drop, s, 0, 1);
    // The first item starts out selected, without a notification.
    drop->selection = drop->items.empty() ? NONE : 0;
    FrameRegisterMsg(hdr->frameId, FRAME_MSG_LANGUAGE);
}

}  // namespace

uint32_t CtlDropListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    uint32_t frameId = hdr->frameId;
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlDefProc;
        return 0;
    case FRAME_MSG_ADD_RECT:
        if (((const FrameAddRectMsg*)param)->kind == 0) {
            DrawField(hdr, (const FrameAddRectMsg*)param);
            return 1;
        }
        break;
    case FRAME_MSG_CREATE:
        Create(hdr, param ? *(const wchar_t* const*)param : nullptr);
        break;
    case FRAME_MSG_DESTROY:
        delete Record(hdr);
        *hdr->param = 0;
        break;
    case FRAME_MSG_PAINT:
        Paint(hdr, (const FramePaintMsg*)param);
        break;
    case FRAME_MSG_KEY_DOWN:
        if (OnKey(hdr, ((const FrameKeyMsg*)param)->key))
            return 1;
        break;
    case FRAME_MSG_KEY_FOCUS:
    case FRAME_MSG_SHOW:
        // Losing the focus or being hidden closes the list, without a closed notification.
        if (!(uintptr_t)param)
            CloseList(frameId, Record(hdr));
        break;
    case FRAME_MSG_MOUSE_DOWN:  // then to the base, which focuses a tab stop
        OnMouse(hdr, (const FrameMouseMsg*)param);
        // The parent may have destroyed the control when told that the list opened, so the base
        // must not see the message then.
        if (!FrameIsValid(frameId))
            return 1;
        break;
    case FRAME_MSG_MOUSE_MOVE:
    case FRAME_MSG_MOUSE_UP:
        if (OnMouse(hdr, (const FrameMouseMsg*)param) || !FrameIsValid(frameId))
            return 1;
        break;
    case FRAME_MSG_NOTIFY: {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        // The destroyed notification is accepted on the child code alone, since ListOf may no
        // longer return that list.
        if (n->childCode == LIST_CODE && (n->childId == ListOf(frameId) || n->notifyId == FRAME_NOTIFY_DESTROYED))
            OnListNotify(hdr, n);
        break;
    }
    case FRAME_MSG_SIZE:
        PlaceList(frameId, Record(hdr));
        break;
    case FRAME_MSG_MEASURE:
        *((FrameMeasureMsg*)param)->wanted = Measure(hdr, (const FrameMeasureMsg*)param);
        return 0;
    case FRAME_MSG_TEXT_STYLE:
        Changed(frameId);
        break;
    case FRAME_MSG_TEXT_READY:
        OnTextReady(hdr, (const FrameTextReadyMsg*)param);
        break;
    case FRAME_MSG_TIMER:
        if (((const FrameMsgTimer*)param)->code == TIMER_TYPE_AHEAD)
            Record(hdr)->typedCount = 0;
        break;
    case FRAME_MSG_LANGUAGE:
        for (DropItem& item : Record(hdr)->items) {
            // Cuts the buffer back to the coded text and its terminator, dropping the old
            // language's text before the new request. Until the answer comes the item counts as
            // undecoded.
            item.text.resize(CtlTextLength(item.text.data()) + 1);
            Request(frameId, &item);
        }
        Changed(frameId);
        break;
    default:
        // Relies on the class messages being numbered in one run, from the add message to the draw
        // message.
        if (hdr->msgId >= CTL_DROPLIST_MSG_ADD_ITEM && hdr->msgId <= CTL_DROPLIST_MSG_DRAW_TEXT)
            return OnClassMsg(hdr, param, result);
        break;
    }
    return FrameDefProc(hdr, param, result);
}

void CtlDropListAddItem(uint32_t frameId, const wchar_t* codedText, uint32_t data) {
    ASSERT(codedText);
    CtlDropListAdd add = {codedText, data};
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_ADD_ITEM, &add, nullptr);
}
void CtlDropListAddDisabledItem(uint32_t frameId, const wchar_t* codedText, uint32_t data) {
    ASSERT(codedText);
    CtlDropListAdd add = {codedText, data};
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_ADD_DISABLED_ITEM, &add, nullptr);
}
void CtlDropListClear(uint32_t frameId) { FrameSendMsg(frameId, CTL_DROPLIST_MSG_CLEAR, nullptr, nullptr); }
void CtlDropListClose(uint32_t frameId) { FrameSendMsg(frameId, CTL_DROPLIST_MSG_CLOSE, nullptr, nullptr); }
uint32_t CtlDropListGetCount(uint32_t frameId) {
    uint32_t count = 0;
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_GET_COUNT, nullptr, &count);
    return count;
}
uint32_t CtlDropListGetSelection(uint32_t frameId) {
    // Preset so that the caller reads no selection if the message goes unanswered.
    uint32_t selection = NONE;
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_GET_SELECTION, nullptr, &selection);
    return selection;
}
void CtlDropListGetItemText(uint32_t frameId, uint32_t index, wchar_t* buffer, uint32_t chars) {
    ASSERT(buffer);
    CtlDropListText get = {index, buffer, chars};
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_GET_ITEM_TEXT, &get, nullptr);
}
uint32_t CtlDropListGetItemData(uint32_t frameId, uint32_t index) {
    CtlDropListData get = {index, 0};
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_GET_ITEM_DATA, &get, nullptr);
    return get.data;
}
void CtlDropListOpen(uint32_t frameId) { FrameSendMsg(frameId, CTL_DROPLIST_MSG_OPEN, nullptr, nullptr); }
void CtlDropListSetListHeight(uint32_t frameId, float height) {
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_SET_LIST_HEIGHT, &height, nullptr);
}
void CtlDropListSelect(uint32_t frameId, uint32_t index) {
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_SELECT, (void*)(uintptr_t)index, nullptr);
}
void CtlDropListSetSortFunc(uint32_t frameId, CtlDropListSortFunc sortFunc) {
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_SET_SORT_FUNC, (void*)sortFunc, nullptr);
}
void CtlDropListSetItemData(uint32_t frameId, uint32_t index, uint32_t data) {
    CtlDropListData set = {index, data};
    FrameSendMsg(frameId, CTL_DROPLIST_MSG_SET_ITEM_DATA, &set, nullptr);
}
// Asks for the child list directly instead of sending a message, so it also works from the frame
// id alone.
uint32_t CtlDropListIsOpen(uint32_t frameId) {
    ASSERT(frameId);
    return ListOf(frameId) ? 1 : 0;
}
