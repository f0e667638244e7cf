// The frame list and its selection.
#include "engine/controls/CtlFrameList.h"
#include "base/os/Err.h"

#include <algorithm>
#include <vector>

namespace {

// Implements a list frame that arranges its child frames, and a selecting list that has it as base
// proc. The items are the children themselves, named by child code, and their sibling order is the
// list order. Adding, deleting, moving and sorting items end in Relayout, which only marks the
// frame; the size message later places the items through Arrange. The selecting proc moves or
// drops the selection before it passes a delete, hide or clear down, because the item must still
// be there. The functions at the end wrap the messages for callers.
struct CtlFrameList {
    uint32_t                frameId = 0;
    CtlFrameListArrangeFunc arrange = nullptr;
    CtlFrameListMeasureFunc measure = nullptr;
    // Tells whether its first item must come after its second; null leaves the order to the
    // callers.
    CtlFrameListSortFunc    m_sortHandler = nullptr;
    // Holds nest: layout resumes when as many releases as holds have come in.
    uint32_t                holds = 0;
    bool                    held = false;  // a change waits for the last hold's release
};

// The selection is kept as a child code and looked up when needed. Deselecting leaves the old
// value in code, so hasSelection must be tested first.
struct CtlFrameListSel {
    uint32_t frameId = 0;
    uint32_t hasSelection = 0;
    uint32_t code = 0;
};

// This and the next three helpers give 0 when there is no such child, which ends the loops built
// on them.
uint32_t FirstChild(uint32_t frameId) { return FrameGetRelative(frameId, FRAME_REL_FIRST_CHILD, 0); }
uint32_t LastChild(uint32_t frameId) { return FrameGetRelative(frameId, FRAME_REL_LAST_CHILD, 0); }
uint32_t NextChild(uint32_t frameId, uint32_t child) {
    return FrameGetRelative(frameId, FRAME_REL_NEXT_SIBLING, child);
}
uint32_t PrevChild(uint32_t frameId, uint32_t child) {
    return FrameGetRelative(frameId, FRAME_REL_PREV_SIBLING, child);
}

// Returns a copy in sibling order, so callers can reorder the children while going through it.
std::vector<uint32_t> Children(uint32_t frameId, bool shownOnly) {
    std::vector<uint32_t> items;
    items.reserve(50);
    for (uint32_t c = FirstChild(frameId); c; c = NextChild(frameId, c)) {
        if (!shownOnly || FrameIsShown(c))
            items.push_back(c);
    }
    return items;
}

// Arrange and Measure both take their items from here, so hidden items either count in both or in
// neither.
std::vector<uint32_t> LayoutItems(const FrameMsgHdr* hdr) {
    return Children(hdr->frameId, !(hdr->styles & CTL_FRAMELIST_STYLE_KEEP_HIDDEN));
}

// Without an arrange function the items are stacked downwards at full width. y grows upwards, so
// each height is taken off before the item is placed: in a content height of 100, items of 30 and
// 20 get y 70 and 50.
void Arrange(const FrameMsgHdr* hdr, CtlFrameList* list, const FrameSizeMsg* size) {
    std::vector<uint32_t> items = LayoutItems(hdr);
    if (list->arrange) {
        list->arrange(items.data(), (uint32_t)items.size(), size);
        return;
    }
    float top = size->contentHeight;
    for (uint32_t item : items) {
        float height = FrameMeasureSize(item, {size->contentWidth, 0}).height;
        top -= height;
        FrameSetRect(item, {0, top}, {size->contentWidth, height});
    }
}

// A change of the items is arranged by the size message of the next layout
// pass, in the list's size then.
void Relayout(const FrameMsgHdr* hdr, CtlFrameList* list) {
    FrameInvalidatePosition(hdr->frameId);
    // While held, changes are just remembered; the last release runs this function once for all of
    // them.
    if (list->holds) {
        list->held = true;
        return;
    }
    // Items are placed only by the layout pass: the arrangement waits for it
    // too, so that any number of changes before it is arranged once.
    FrameRect content = FrameGetContentRect(hdr->frameId);
    // A list that has neither width nor height yet has no room to arrange in, so nothing is
    // requested.
    if (content.right > content.left || content.top > content.bottom)
        FrameInvalidateArrangement(hdr->frameId);
}

// Items of 80 by 20 and 120 by 30 want 120 by 50 together. Unless the style asks for the fitted
// width, the offered width is reported in place of 120.
void Measure(const FrameMsgHdr* hdr, CtlFrameList* list, FrameMeasureMsg* measure) {
    std::vector<uint32_t> items = LayoutItems(hdr);
    if (list->measure) {
        list->measure(items.data(), (uint32_t)items.size(), measure);
        return;
    }
    FrameSize wanted = {0, 0};
    for (uint32_t item : items) {
        FrameSize size = FrameMeasureSize(item, {measure->width, 0});
        wanted.width = std::max(wanted.width, size.width);
        wanted.height += size.height;
    }
    if (!(hdr->styles & CTL_FRAMELIST_STYLE_FIT_WIDTH))
        wanted.width = measure->width;
    *measure->wanted = wanted;
}

uint32_t ItemOf(const FrameMsgHdr* hdr, uint32_t code) { return FrameGetChild(hdr->frameId, code); }

// Moves item to its place by the handler; true when it moved.
bool MoveToPlace(uint32_t frameId, CtlFrameListSortFunc after, uint32_t item) {
    bool moved = false;
    // Expects the other items to be in order. The neighbour is read again after each step because
    // the item has moved: with ascending order, 30 in 10, 30, 20, 25, 40 steps past 20 and 25 and
    // stops before 40.
    for (uint32_t next = NextChild(frameId, item); next && after(item, next); next = NextChild(frameId, item)) {
        // Mode 0 places the item after the given sibling and mode 1 before it. With sibling 0 they
        // mean first and last.
        FrameSetSiblingOrder(item, 0, next);
        moved = true;
    }
    // An item that had to go forward is already behind everything it must follow, so the backward
    // walk is not needed.
    if (moved)
        return true;
    // Here the earlier neighbour must be the one that belongs after the item; equal items do not
    // pass each other.
    for (uint32_t prev = PrevChild(frameId, item); prev && after(prev, item); prev = PrevChild(frameId, item)) {
        FrameSetSiblingOrder(item, 1, prev);
        moved = true;
    }
    return moved;
}

// Expects item to be the last child, as just added, and the children before it to be sorted.
void SortedInsert(uint32_t frameId, CtlFrameListSortFunc after, uint32_t item) {
    uint32_t first = FirstChild(frameId);
    uint32_t last = PrevChild(frameId, item);
    if (first == item || !last)
        return;
    // Both ends are tried before any walk: adding 5 to 10, 20, 30 takes one comparison and adding
    // 40 takes two. An item equal to the first goes in front of it.
    if (!after(item, first))
        FrameSetSiblingOrder(item, 1, first);
    else if (after(last, item))
        MoveToPlace(frameId, after, item);
}

// True only when the order changed, so callers can skip the layout otherwise.
bool Sort(const FrameMsgHdr* hdr, CtlFrameList* list) {
    if (!list->m_sortHandler)
        return false;
    // Hidden items are sorted too, so they are in their right place when shown later.
    std::vector<uint32_t> items = Children(hdr->frameId, false);
    std::vector<uint32_t> sorted = items;
    CtlFrameListMergeSort(sorted.data(), (uint32_t)sorted.size(), list->m_sortHandler);
    if (sorted == items)
        return false;
    for (uint32_t item : sorted)
        FrameSetSiblingOrder(item, 1, 0);  // to the end, in order
    return true;
}

// Gives 0 when the walk runs out of items. The sibling it starts from must exist but may itself be
// hidden.
uint32_t Related(const FrameMsgHdr* hdr, const CtlFrameListRelated& r, bool shownOnly) {
    uint32_t frameId = hdr->frameId, item = 0;
    switch (r.relation) {
    case CTL_FRAMELIST_AFTER:
    case CTL_FRAMELIST_BEFORE: {
        uint32_t siblingFrameId = ItemOf(hdr, r.siblingCode);
        ASSERT(siblingFrameId);
        bool after = r.relation == CTL_FRAMELIST_AFTER;
        item = after ? NextChild(frameId, siblingFrameId) : PrevChild(frameId, siblingFrameId);
        while (item && shownOnly && !FrameIsShown(item))
            item = after ? NextChild(frameId, item) : PrevChild(frameId, item);
        break;
    }
    case CTL_FRAMELIST_FIRST:
    case CTL_FRAMELIST_LAST: {
        bool first = r.relation == CTL_FRAMELIST_FIRST;
        item = first ? FirstChild(frameId) : LastChild(frameId);
        while (item && shownOnly && !FrameIsShown(item))
            item = first ? NextChild(frameId, item) : PrevChild(frameId, item);
        break;
    }
    default: ASSERT(!"No valid case for switch variable 'msg.relation'");
    }
    return item;
}

// The sort function is not consulted, so the item stays where it is put until a later sort or
// resort moves it.
void MoveItem(const FrameMsgHdr* hdr, CtlFrameList* list, const CtlFrameListMove& move) {
    uint32_t item = ItemOf(hdr, move.code);
    ASSERT(item);
    switch (move.relation) {
    case CTL_FRAMELIST_AFTER:
    case CTL_FRAMELIST_BEFORE: {
        uint32_t sibling = ItemOf(hdr, move.siblingCode);
        ASSERT(sibling);
        FrameSetSiblingOrder(item, move.relation == CTL_FRAMELIST_AFTER ? 0 : 1, sibling);
        break;
    }
    case CTL_FRAMELIST_FIRST: FrameSetSiblingOrder(item, 0, 0); break;
    case CTL_FRAMELIST_LAST: FrameSetSiblingOrder(item, 1, 0); break;
    default: ASSERT(!"No valid case for switch variable 'msg.relation'");
    }
    Relayout(hdr, list);
}

// Returns 1 for a message it knows and 0 for others. param is an item code in some messages and a
// pointer or flag in others, so code has meaning just in the cases that read it.
uint32_t ListClassMsg(const FrameMsgHdr* hdr, CtlFrameList* list, void* param, void* result) {
    uint32_t code = (uint32_t)(uintptr_t)param;
    switch (hdr->msgId) {
    case CTL_FRAMELIST_MSG_CLEAR:
        FrameDestroyChildren(hdr->frameId);
        // No item is left to place, so only the list's own size is marked as changed.
        FrameInvalidateSize(hdr->frameId);
        return 1;
    case CTL_FRAMELIST_MSG_ADD_ITEM: {
        ASSERT(param);
        const CtlFrameListItem& add = *(const CtlFrameListItem*)param;
        uint32_t item = FrameCreate(hdr->frameId, add.style | 0x300, add.code, add.proc, add.param, nullptr);
        // A new item is sorted in only if its frame is valid, since the handler would be called
        // with it.
        if (list->m_sortHandler && FrameIsValid(item))
            SortedInsert(hdr->frameId, list->m_sortHandler, item);
        Relayout(hdr, list);
        // The item is optional output here, unlike in the queries below, which assert result.
        if (result)
            *(uint32_t*)result = item;
        return 1;
    }
    case CTL_FRAMELIST_MSG_DELETE_ITEM: {
        uint32_t itemFrameId = ItemOf(hdr, code);
        ASSERT(itemFrameId);
        FrameDestroy(itemFrameId);
        Relayout(hdr, list);
        return 1;
    }
    case CTL_FRAMELIST_MSG_GET_RELATED:
    case CTL_FRAMELIST_MSG_GET_RELATED_SHOWN: {
        ASSERT(param);
        const CtlFrameListRelated& r = *(const CtlFrameListRelated*)param;
        uint32_t item = Related(hdr, r, hdr->msgId == CTL_FRAMELIST_MSG_GET_RELATED_SHOWN);
        // Both outputs may be null. A code of 0 can mean no item or an item with code 0; the frame
        // tells them apart.
        if (r.frameId)
            *r.frameId = item;
        if (r.code)
            *r.code = item ? FrameGetChildCode(item) : 0;
        return 1;
    }
    case CTL_FRAMELIST_MSG_GET_ITEM_FRAME:
        ASSERT(result);
        *(uint32_t*)result = ItemOf(hdr, code);
        return 1;
    case CTL_FRAMELIST_MSG_GET_ITEM_RECT: {
        ASSERT(result);
        uint32_t item = ItemOf(hdr, code);
        ASSERT(item);
        *(FrameRect*)result = FrameGetRect(item);
        return 1;
    }
    case CTL_FRAMELIST_MSG_IS_EMPTY:
        ASSERT(result);
        *(uint32_t*)result = FirstChild(hdr->frameId) == 0;
        return 1;
    case CTL_FRAMELIST_MSG_IS_ITEM_SHOWN: {
        ASSERT(result);
        uint32_t item = ItemOf(hdr, code);
        ASSERT(item);
        *(uint32_t*)result = FrameIsShown(item);
        return 1;
    }
    case CTL_FRAMELIST_MSG_MOVE_ITEM:
        ASSERT(param);
        MoveItem(hdr, list, *(const CtlFrameListMove*)param);
        return 1;
    case CTL_FRAMELIST_MSG_SORT:
        if (Sort(hdr, list))
            Relayout(hdr, list);
        return 1;
    case CTL_FRAMELIST_MSG_RESORT_ITEM: {
        uint32_t item = ItemOf(hdr, code);
        // An unknown code is passed over here, where most other item messages assert it.
        if (list->m_sortHandler && item && MoveToPlace(hdr->frameId, list->m_sortHandler, item))
            Relayout(hdr, list);
        return 1;
    }
    case CTL_FRAMELIST_MSG_SET_ARRANGE_FUNC:
        if (list->arrange != (CtlFrameListArrangeFunc)param) {
            list->arrange = (CtlFrameListArrangeFunc)param;
            Relayout(hdr, list);
        }
        return 1;
    case CTL_FRAMELIST_MSG_SET_MEASURE_FUNC:
        if (list->measure != (CtlFrameListMeasureFunc)param) {
            // The function affects the wanted size and not the placing, so the size is marked in
            // place of a Relayout.
            list->measure = (CtlFrameListMeasureFunc)param;
            FrameInvalidateSize(hdr->frameId);
        }
        return 1;
    case CTL_FRAMELIST_MSG_SET_SORT_FUNC:
        // A new function sorts the existing items at once. Setting the same one again does
        // nothing, and setting null keeps the present order.
        if (list->m_sortHandler != (CtlFrameListSortFunc)param) {
            list->m_sortHandler = (CtlFrameListSortFunc)param;
            if (Sort(hdr, list))
                Relayout(hdr, list);
        }
        return 1;
    case CTL_FRAMELIST_MSG_HOLD_LAYOUT:
        // Two holds, any changes, then two releases give one Relayout, at the second release. A
        // release without a hold is ignored.
        if (param)
            ++list->holds;
        else if (list->holds && --list->holds == 0 && list->held) {
            list->held = false;
            Relayout(hdr, list);
        }
        return 1;
    case CTL_FRAMELIST_MSG_SHOW_ITEM: {
        ASSERT(param);
        const CtlFrameListShow& show = *(const CtlFrameListShow*)param;
        uint32_t item = ItemOf(hdr, show.code);
        ASSERT(item);
        // Read before FrameShow, to tell a real change from a repeated call. With the keep-hidden
        // style the item holds its place either way, so no layout is needed.
        bool was = FrameIsShown(item) != 0;
        FrameShow(item, show.show);
        if (!(hdr->styles & CTL_FRAMELIST_STYLE_KEEP_HIDDEN) && was != (show.show != 0)) {
            FrameInvalidateSize(hdr->frameId);
            Relayout(hdr, list);
        }
        return 1;
    }
    default:
        return 0;
    }
}

// The slot behind hdr->param holds this proc's own state; in CtlFrameListProc the same expression
// gives the list's state.
CtlFrameListSel* SelOf(const FrameMsgHdr* hdr) {
    CtlFrameListSel* sel = (CtlFrameListSel*)*hdr->param;
    ASSERT(sel);
    return sel;
}

void Deselect(const FrameMsgHdr* hdr) {
    CtlFrameListSel* sel = SelOf(hdr);
    if (!sel->hasSelection)
        return;
    // Cleared before any message goes out, so a handler that asks for the selection, or deselects
    // again, finds none.
    sel->hasSelection = 0;
    // The item may be gone already; the parent is told all the same.
    if (uint32_t item = FrameGetChild(hdr->frameId, sel->code))
        FrameSendMsg(item, 70, nullptr, nullptr);
    // The item's handler runs first and could destroy the list, so the frame is checked before the
    // parent is notified.
    if (FrameIsValid(hdr->frameId))
        FrameNotifyParent(hdr->frameId, CTL_FRAMELIST_NOTIFY_DESELECTED, sel->code, 0);
}

// Selecting the selected item again sends nothing. Otherwise the old item and the parent hear of
// the deselection first, then the new item, then the parent. The new item must exist and be shown.
void Select(const FrameMsgHdr* hdr, uint32_t code) {
    CtlFrameListSel* sel = SelOf(hdr);
    if (sel->hasSelection && sel->code == code)
        return;
    Deselect(hdr);
    uint32_t itemFrameId = FrameGetChild(hdr->frameId, code);
    ASSERT(itemFrameId);
    ASSERT(FrameIsShown(itemFrameId));
    // Stored before the messages, so handlers that read the selection already see the new one.
    sel->hasSelection = 1;
    sel->code = code;
    FrameSendMsg(itemFrameId, 71, nullptr, nullptr);
    FrameNotifyParent(hdr->frameId, CTL_FRAMELIST_NOTIFY_SELECTED, code, 0);
}

// The selected item goes away or is hidden: the selection moves on.
void MoveSelectionAway(const FrameMsgHdr* hdr) {
    // Must run while the item is still a child, because the search starts from its siblings.
    CtlFrameListSel* sel = SelOf(hdr);
    if (!sel->hasSelection)
        return;
    uint32_t selected = FrameGetChild(hdr->frameId, sel->code), next = 0;
    // The style prefers the next shown item, then the nearest shown one before. In A, B, C, losing
    // B selects C, and losing C selects B; losing a lone item leaves no selection.
    if ((hdr->styles & CTL_FRAMELIST_STYLE_KEEP_SELECTION) && selected) {
        for (next = NextChild(hdr->frameId, selected); next && !FrameIsShown(next);)
            next = NextChild(hdr->frameId, next);
        if (!next) {
            for (next = PrevChild(hdr->frameId, selected); next && !FrameIsShown(next);)
                next = PrevChild(hdr->frameId, next);
        }
    }
    // Select drops the old selection itself, so both ways notify of the deselection.
    if (next)
        Select(hdr, FrameGetChildCode(next));
    else
        Deselect(hdr);
}

bool SelectedIs(const FrameMsgHdr* hdr, uint32_t code) {
    CtlFrameListSel* sel = SelOf(hdr);
    return sel->hasSelection && sel->code == code;
}

}  // namespace

// A bottom-up merge sort that is stable: items the function does not separate keep their order.
// Zero or one item needs no pass.
void CtlFrameListMergeSort(uint32_t* items, uint32_t count, CtlFrameListSortFunc mustComeAfter) {
    ASSERT(mustComeAfter);
    std::vector<uint32_t> merged(count);
    // Runs of width 1, 2, 4...: every pass merges each pair of neighbouring
    // runs, a lone last run included, until one run holds everything.
    for (uint32_t width = 1; width < count; width *= 2) {
        for (uint32_t p = 0; p < count; p += 2 * width) {
            // With 5 items and width 2, the pass merges 0-1 with 2-3; at p = 4 both q and r are
            // clamped to 5, leaving a lone run.
            uint32_t q = std::min(p + width, count), r = std::min(p + 2 * width, count);
            uint32_t a = p, b = q, out = p;
            // The right item wins only when the left one must come after it, which is what keeps
            // the sort stable.
            while (a < q && b < r)
                merged[out++] = mustComeAfter(items[a], items[b]) ? items[b++] : items[a++];
            while (a < q)
                merged[out++] = items[a++];
            while (b < r)
                merged[out++] = items[b++];
        }
        // The whole buffer is copied back, so even a lone run has to be written to it first.
        std::copy(merged.begin(), merged.end(), items);
    }
}

// Creation, destruction and the class messages come first, since they must not depend on the
// state; all later messages assert that it exists.
uint32_t CtlFrameListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_CREATE: {
        ASSERT(!*hdr->param);
        CtlFrameList* list = new CtlFrameList;
        list->frameId = hdr->frameId;
        *hdr->param = (uintptr_t)list;
        return 1;
    }
    case FRAME_MSG_DESTROY:
        delete (CtlFrameList*)*hdr->param;
        *hdr->param = 0;
        return 1;
    case FRAME_MSG_GET_BASE:
    case FRAME_MSG_CLASS_INIT:
    case FRAME_MSG_CLASS_TERM:
        return 0;  // no base class
    default: break;
    }
    CtlFrameList* list = (CtlFrameList*)*hdr->param;
    ASSERT(list);
    switch (hdr->msgId) {
    case FRAME_MSG_NOTIFY: {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        // Notifications below FRAME_NOTIFY_EX stop here. The others go to the parent repacked with
        // the item's ID and code.
        if (n->notifyId >= FRAME_NOTIFY_EX) {
            // The record lives on the stack, so the parent may use the pointer only during the
            // call.
            CtlFrameListNotify note = {n->childId, n->childCode, n->notifyId, n->param, n->data};
            FrameNotifyParent(hdr->frameId, CTL_FRAMELIST_NOTIFY_ITEM, (uintptr_t)&note, 0);
        }
        return 1;
    }
    case FRAME_MSG_SIZE: Arrange(hdr, list, (const FrameSizeMsg*)param); return 1;
    case FRAME_MSG_MEASURE: Measure(hdr, list, (FrameMeasureMsg*)param); return 0;
    default:
        if (hdr->msgId >= FRAME_MSG_EX)
            return ListClassMsg(hdr, list, param, result);
        return 0;
    }
}

// Cases that break go on to CtlFrameListProc through FrameDefProc; cases that return are finished
// here. Creation and destruction go on so that the base makes and frees its own state.
uint32_t CtlFrameListSelectProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlFrameListProc;
        return 0;
    case FRAME_MSG_CREATE: {
        CtlFrameListSel* sel = new CtlFrameListSel;
        sel->frameId = hdr->frameId;
        *hdr->param = (uintptr_t)sel;
        break;
    }
    case FRAME_MSG_DESTROY:
        // Freed without a deselection, so neither the item nor the parent hears of one when the
        // list is destroyed.
        delete SelOf(hdr);
        *hdr->param = 0;
        break;
    case FRAME_MSG_NOTIFY: {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        // Items ask to be selected, or report that they are leaving, by notifying the list. These
        // two are consumed here, while others reach the base, which may forward them.
        if (n->notifyId == CTL_FRAMELIST_ITEM_NOTIFY_SELECT) {
            Select(hdr, n->childCode);
            return 1;
        }
        if (n->notifyId == CTL_FRAMELIST_ITEM_NOTIFY_LEAVE) {
            if (SelectedIs(hdr, n->childCode))
                MoveSelectionAway(hdr);
            return 1;
        }
        break;
    }
    // Done before the base destroys the children, so the selected item still gets its message.
    case CTL_FRAMELIST_MSG_CLEAR: Deselect(hdr); break;
    case CTL_FRAMELIST_MSG_ADD_ITEM: {
        uint32_t item = 0;
        // The new item is needed below even when the caller did not ask for it.
        uint32_t* out = result ? (uint32_t*)result : &item;
        uint32_t handled = FrameDefProc(hdr, param, out);
        const CtlFrameListItem& add = *(const CtlFrameListItem*)param;
        // Selects the new item only when it is shown and the sole child, so later additions leave
        // the selection alone. Validity is tested before the frame is used further.
        if ((hdr->styles & CTL_FRAMELIST_STYLE_SELECT_FIRST) && *out && FrameIsValid(*out) &&
            FirstChild(hdr->frameId) == *out && LastChild(hdr->frameId) == *out && FrameIsShown(*out))
            Select(hdr, add.code);
        return handled;
    }
    case CTL_FRAMELIST_MSG_DELETE_ITEM:
        // Runs before the base destroys the item, as the search for a successor starts from it.
        if (SelectedIs(hdr, (uint32_t)(uintptr_t)param))
            MoveSelectionAway(hdr);
        break;
    case CTL_FRAMELIST_MSG_SHOW_ITEM: {
        const CtlFrameListShow& show = *(const CtlFrameListShow*)param;
        // Only hiding matters; showing an item leaves the selection as it is.
        if (!show.show && SelectedIs(hdr, show.code))
            MoveSelectionAway(hdr);
        break;
    }
    case CTL_FRAMELIST_MSG_CLEAR_SELECTION: Deselect(hdr); return 1;
    case CTL_FRAMELIST_MSG_GET_SELECTION: {
        ASSERT(result);
        CtlFrameListSel* sel = SelOf(hdr);
        *(CtlFrameListSelection*)result = {sel->hasSelection, sel->code};
        return 1;
    }
    case CTL_FRAMELIST_MSG_SELECT: Select(hdr, (uint32_t)(uintptr_t)param); return 1;
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}

// Returns 0 if nothing filled in the item.
uint32_t CtlFrameListAddItem(uint32_t frameId, const CtlFrameListItem& item) {
    uint32_t itemId = 0;
    FrameSendMsg(frameId, CTL_FRAMELIST_MSG_ADD_ITEM, (void*)&item, &itemId);
    return itemId;
}

void CtlFrameListDeleteItem(uint32_t frameId, uint32_t code) {
    FrameSendMsg(frameId, CTL_FRAMELIST_MSG_DELETE_ITEM, (void*)(uintptr_t)code, nullptr);
}

uint32_t CtlFrameListGetItemFrameId(uint32_t frameId, uint32_t code) {
    uint32_t item = 0;
    FrameSendMsg(frameId, CTL_FRAMELIST_MSG_GET_ITEM_FRAME, (void*)(uintptr_t)code, &item);
    return item;
}

void CtlFrameListSetSortFunc(uint32_t frameId, CtlFrameListSortFunc func) {
    FrameSendMsg(frameId, CTL_FRAMELIST_MSG_SET_SORT_FUNC, (void*)func, nullptr);
}

void CtlFrameListShowItem(uint32_t frameId, uint32_t code, uint32_t show) {
    CtlFrameListShow msg = {code, show};
    FrameSendMsg(frameId, CTL_FRAMELIST_MSG_SHOW_ITEM, &msg, nullptr);
}

// Needs a list run by CtlFrameListSelectProc; the plain list does not handle this message.
void CtlFrameListSelect(uint32_t frameId, uint32_t code) {
    FrameSendMsg(frameId, CTL_FRAMELIST_MSG_SELECT, (void*)(uintptr_t)code, nullptr);
}

// A plain list leaves the initial {0, 0}, which reads as no selection.
CtlFrameListSelection CtlFrameListGetSelection(uint32_t frameId) {
    CtlFrameListSelection selection = {0, 0};
    FrameSendMsg(frameId, CTL_FRAMELIST_MSG_GET_SELECTION, nullptr, &selection);
    return selection;
}

void CtlFrameListClear(uint32_t frameId) {
    FrameSendMsg(frameId, CTL_FRAMELIST_MSG_CLEAR, nullptr, nullptr);
}

// itemFrameId may be null. It is the sure sign of whether an item was found, as the returned code
// is 0 both for none and for code 0.
static uint32_t GetRelated(uint32_t frameId, uint32_t msgId, uint32_t relation, uint32_t siblingCode,
                           uint32_t* itemFrameId) {
    uint32_t code = 0;
    CtlFrameListRelated msg = {relation, siblingCode, itemFrameId, &code};
    FrameSendMsg(frameId, msgId, &msg, nullptr);
    return code;
}

uint32_t CtlFrameListGetRelatedItem(uint32_t frameId, uint32_t relation, uint32_t siblingCode, uint32_t* itemFrameId) {
    return GetRelated(frameId, CTL_FRAMELIST_MSG_GET_RELATED, relation, siblingCode, itemFrameId);
}

uint32_t CtlFrameListGetRelatedShownItem(uint32_t frameId, uint32_t relation, uint32_t siblingCode,
                                         uint32_t* itemFrameId) {
    return GetRelated(frameId, CTL_FRAMELIST_MSG_GET_RELATED_SHOWN, relation, siblingCode, itemFrameId);
}

// The code must name an existing item; the handler asserts it.
FrameRect CtlFrameListGetItemRect(uint32_t frameId, uint32_t code) {
    FrameRect rect = {};
    FrameSendMsg(frameId, CTL_FRAMELIST_MSG_GET_ITEM_RECT, (void*)(uintptr_t)code, &rect);
    return rect;
}

uint32_t CtlFrameListIsEmpty(uint32_t frameId) {
    // Starts at 1, so a frame that does not answer the message counts as empty.
    uint32_t empty = 1;
    FrameSendMsg(frameId, CTL_FRAMELIST_MSG_IS_EMPTY, nullptr, &empty);
    return empty;
}

uint32_t CtlFrameListIsItemShown(uint32_t frameId, uint32_t code) {
    uint32_t shown = 0;
    FrameSendMsg(frameId, CTL_FRAMELIST_MSG_IS_ITEM_SHOWN, (void*)(uintptr_t)code, &shown);
    return shown;
}

// siblingCode is read only for the after and before relations.
void CtlFrameListMoveItem(uint32_t frameId, uint32_t code, uint32_t relation, uint32_t siblingCode) {
    CtlFrameListMove msg = {code, relation, siblingCode};
    FrameSendMsg(frameId, CTL_FRAMELIST_MSG_MOVE_ITEM, &msg, nullptr);
}

void CtlFrameListSort(uint32_t frameId) {
    FrameSendMsg(frameId, CTL_FRAMELIST_MSG_SORT, nullptr, nullptr);
}

// For a single item whose sort position may have changed; the rest must already be in order. Use
// CtlFrameListSort when several have changed.
void CtlFrameListResortItem(uint32_t frameId, uint32_t code) {
    FrameSendMsg(frameId, CTL_FRAMELIST_MSG_RESORT_ITEM, (void*)(uintptr_t)code, nullptr);
}

void CtlFrameListSetArrangeFunc(uint32_t frameId, CtlFrameListArrangeFunc func) {
    FrameSendMsg(frameId, CTL_FRAMELIST_MSG_SET_ARRANGE_FUNC, (void*)func, nullptr);
}

void CtlFrameListSetMeasureFunc(uint32_t frameId, CtlFrameListMeasureFunc func) {
    FrameSendMsg(frameId, CTL_FRAMELIST_MSG_SET_MEASURE_FUNC, (void*)func, nullptr);
}

// Pair each true with a false: the list is not arranged for changes made in between until the last
// hold is released.
void CtlFrameListHoldLayout(uint32_t frameId, bool hold) {
    FrameSendMsg(frameId, CTL_FRAMELIST_MSG_HOLD_LAYOUT, (void*)(uintptr_t)(hold ? 1 : 0), nullptr);
}

void CtlFrameListClearSelection(uint32_t frameId) {
    FrameSendMsg(frameId, CTL_FRAMELIST_MSG_CLEAR_SELECTION, nullptr, nullptr);
}
