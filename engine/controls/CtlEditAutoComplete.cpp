// The auto-complete edit: candidates, the list under the edit, inline
// completion and the arrow keys.
#include "engine/controls/CtlEditAutoComplete.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextBtn.h"
#include "engine/controls/CtlView.h"
#include "base/os/win32/OsInput.h"
#include "base/os/Err.h"
#include "base/rtl/Str.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr uint32_t LIST_STYLE = 0x20128;
constexpr uint32_t ITEM_STYLE = 0xe001;

struct Candidate {
    // Two entries never differ only by case, because SetCandidates looks for a match with StrCmpI
    // before adding one.
    std::wstring text;
    // Flips between 0 and 1 with each SetCandidates call. Between calls every candidate carries
    // the same value as the record's own generation.
    uint32_t     generation;
    // Ties the candidate to its list item. It comes from nextCode, which is not wound back when
    // candidates are removed, so a new item doesn't take over a removed one's code.
    uint32_t     code;
};

struct CtlEditAc {
    uint32_t               m_frameId = 0;
    // The text as of the last TextChanged, without any completion added after it. Arrow puts it
    // back when the selection runs off either end of the list.
    std::wstring           typed;
    uint32_t               nextCode = 0;
    std::vector<Candidate> candidates;
    uint32_t               generation = 0;
    bool                   completing = false;  // the edit's text is being set by the completion
};

// Valid only between FRAME_MSG_CREATE, which stores the pointer in the frame's param, and
// FRAME_MSG_DESTROY, which zeroes it.
CtlEditAc* Record(const FrameMsgHdr* hdr) {
    CtlEditAc* ptr = (CtlEditAc*)*hdr->param;
    ASSERT(ptr);
    return ptr;
}

// Fills in the defaults first and then sends the metrics message to the frame itself, so a handler
// need only overwrite the fields it wants to change.
CtlEditAutoCompleteMetrics Metrics(uint32_t frameId) {
    CtlEditAutoCompleteMetrics m = {CtlTextSelectableProc, CtlViewProc, 0, 0, 0, 0, 100};
    FrameSendMsg(frameId, CTL_EDITAUTOCOMPLETE_MSG_METRICS, nullptr, &m);
    return m;
}

uint32_t List(uint32_t edit) { return FrameGetChild(edit, CTL_EDITAUTOCOMPLETE_CHILD_LIST); }
// Returns 0 while the list is closed, and callers use that as their test for an open list.
uint32_t Page(uint32_t edit) {
    uint32_t list = List(edit);
    return list ? CtlViewGetPage(list) : 0;
}

std::wstring EditText(uint32_t edit) {
    uint32_t             length = CtlEditGetTextLength(edit);
    // The extra element holds the terminator, so an empty edit still gives a valid empty string.
    std::vector<wchar_t> buffer(length + 1);
    CtlEditGetText(edit, length + 1, buffer.data());
    return buffer.data();
}

std::wstring ItemText(uint32_t item) {
    TArray<wchar_t> text;
    CtlTextSelectableGetText(item, &text);
    return text.Count() ? std::wstring(text.Ptr()) : std::wstring();
}

bool BeginsWith(const std::wstring& text, const std::wstring& prefix) {
    // The size check comes first so that a text shorter than the prefix is rejected. Only the
    // prefix's length is then compared: "New York" begins with "new", while "Ne" does not.
    return text.size() >= prefix.size() && !StrCmpI(text.c_str(), prefix.c_str(), (uint32_t)prefix.size());
}

void AddItem(uint32_t page, const Candidate& c, FrameProc itemProc) {
    uint32_t item = CtlFrameListAddItem(page, {ITEM_STYLE, c.code, itemProc, nullptr});
    if (FrameIsValid(item))
        CtlTextSelectableSetText(item, c.text.c_str());
}

// Shows exactly the items whose text begins with typed.
void Filter(uint32_t page, const std::wstring& typed) {
    for (uint32_t c = FrameGetRelative(page, FRAME_REL_FIRST_CHILD, 0); c;
         c = FrameGetRelative(page, FRAME_REL_NEXT_SIBLING, c)) {
        std::wstring text = ItemText(c);
        // An item without text yet keeps its present state. ListNotify decides whether to show it
        // once its text is ready.
        if (!text.empty())
            CtlFrameListShowItem(page, FrameGetChildCode(c), BeginsWith(text, typed));
    }
}

// Does nothing while the list is closed, so the size handler can call it unconditionally.
void Place(uint32_t edit) {
    uint32_t list = List(edit);
    if (!list)
        return;
    CtlEditAutoCompleteMetrics m = Metrics(edit);
    FrameRect r = FrameGetRect(edit);
    float     width = std::max(0.0f, r.right - r.left - m.leftInset + m.widthExtension);
    FrameSize size = FrameMeasureSize(list, {width, m.maxHeight});
    float     top = r.bottom + m.offsetBelow;
    // Y grows upwards here. With r.bottom at 40, no offset and a list 100 high, bottom would be
    // -60, below zero, so the list goes above the edit, starting from r.top.
    float     bottom = top - size.height;
    if (bottom < 0)
        bottom = r.top + m.offsetAbove;
    // The list is placed in the edit's content coordinates.
    FrameRect content = FrameGetContentRect(edit);
    FrameSetRect(list, {r.left + m.leftInset - content.left, bottom - content.bottom}, {width, size.height});
}

// The caller must have checked that no list exists. Items are rebuilt from the candidates in the
// record, which is why Close can destroy the list without losing anything.
void Open(const FrameMsgHdr* hdr) {
    CtlEditAc* ac = Record(hdr);
    ASSERT(!FrameGetChild(ac->m_frameId, CTL_EDITAUTOCOMPLETE_CHILD_LIST));
    CtlEditAutoCompleteMetrics m = Metrics(hdr->frameId);
    CtlViewChild page = {0, CtlFrameListSelectProc, nullptr};
    uint32_t     list = FrameCreate(hdr->frameId, LIST_STYLE, CTL_EDITAUTOCOMPLETE_CHILD_LIST, m.listProc, &page,
                                    nullptr);
    FrameSetLayer(list, -1);
    uint32_t pageId = CtlViewGetPage(list);
    for (const Candidate& c : ac->candidates)
        AddItem(pageId, c, m.itemProc);
    CtlFrameListSetSortFunc(pageId, CtlTextSelectableCompare);
    Filter(pageId, EditText(hdr->frameId));
    // Placed last, so the height is measured after the filter has been applied.
    Place(hdr->frameId);
}

void Close(uint32_t edit) {
    if (uint32_t list = List(edit))
        FrameDestroy(list);
}

// The flag makes the frame procedure ignore the change notification raised while the text is being
// set. Without it, TextChanged would treat the completion as typing, overwrite typed and filter
// the list by it.
void SetEditText(CtlEditAc* ac, const std::wstring& text) {
    ac->completing = true;
    CtlEditSetText(ac->m_frameId, text.c_str());
    ac->completing = false;
}

uint32_t RelatedShown(uint32_t page, uint32_t relation, uint32_t siblingCode) {
    uint32_t            frame = 0;
    // The page writes its answer through the pointer to frame, which stays 0 if no item is found.
    CtlFrameListRelated related = {relation, siblingCode, &frame, nullptr};
    FrameSendMsg(page, CTL_FRAMELIST_MSG_GET_RELATED_SHOWN, &related, nullptr);
    return frame;
}

void TextChanged(const FrameMsgHdr* hdr) {
    CtlEditAc*   ac = Record(hdr);
    uint32_t     edit = hdr->frameId;
    std::wstring text = EditText(edit);
    bool         showAll = (hdr->styles & CTL_EDITAUTOCOMPLETE_STYLE_SHOW_ALL) != 0;
    if ((!text.empty() || showAll) && FrameHasKeyFocus(edit)) {
        if (List(edit))
            Filter(Page(edit), text);
        else
            Open(hdr);
        uint32_t page = Page(edit);
        // Completes only when the text has grown, as otherwise deleting would bring the completion
        // straight back. After "ne", typing "new" with "New York" first sets the edit to "New
        // York" and selects positions 3 to 8. Deleting that selection leaves "New", no longer than
        // the stored "new", so nothing is completed.
        if (text.size() > ac->typed.size()) {
            uint32_t first = page ? RelatedShown(page, CTL_FRAMELIST_FIRST, 0) : 0;
            std::wstring completion = first ? ItemText(first) : std::wstring();
            if (first && completion.size() >= text.size()) {
                SetEditText(ac, completion);
                CtlEditSetSelection(edit, (uint32_t)completion.size(), (uint32_t)text.size());
            }
        } else if (page) {
            FrameSendMsg(page, CTL_FRAMELIST_MSG_CLEAR_SELECTION, nullptr, nullptr);
        }
    } else if (text.empty() && !showAll) {
        Close(edit);
    }
    // Stores the text read at the start, not the completion, and does so even when the edit lacks
    // focus.
    ac->typed = text;
}

void Arrow(const FrameMsgHdr* hdr, bool down) {
    CtlEditAc* ac = Record(hdr);
    uint32_t   page = Page(hdr->frameId);
    if (!page)
        return;
    CtlFrameListSelection selection = CtlFrameListGetSelection(page);
    uint32_t              item;
    if (selection.hasSelection) {
        item = RelatedShown(page, down ? CTL_FRAMELIST_AFTER : CTL_FRAMELIST_BEFORE, selection.code);
        // Past either end, the selection is cleared and the typed text returns. With three shown
        // items, the fourth press of Down restores it and the fifth selects the first item again.
        if (!item) {
            FrameSendMsg(page, CTL_FRAMELIST_MSG_CLEAR_SELECTION, nullptr, nullptr);
            SetEditText(ac, ac->typed);
            return;
        }
    } else {
        item = RelatedShown(page, down ? CTL_FRAMELIST_FIRST : CTL_FRAMELIST_LAST, 0);
        if (!item)
            return;
    }
    CtlFrameListSelect(page, FrameGetChildCode(item));
    SetEditText(ac, ItemText(item));
    FramePoint pos;
    FrameSize  size;
    FrameGetPlacement(item, &pos, &size, nullptr, nullptr);
    FrameRect rect = {pos.x, pos.y, pos.x + size.width, pos.y + size.height};
    // Scrolls the view so that an item reached by key is visible.
    FrameSendMsg(List(hdr->frameId), CTL_VIEW_MSG_ENSURE_VISIBLE, &rect, nullptr);
}

// Replaces the candidates with the strings packed in length characters.
void SetCandidates(const FrameMsgHdr* hdr, const CtlEditAutoCompleteCandidates& msg) {
    CtlEditAc* ac = Record(hdr);
    // Mark and sweep: strings in the message get the flipped generation, and whatever still has
    // the old one is removed below. Given "Oak" and "Elm", a message with "elm" and "Ash" keeps
    // "Elm" with its code and spelling, adds "Ash" and drops "Oak". A null or zero-length message
    // removes all candidates.
    uint32_t   generation = ac->generation ^ 1;
    uint32_t   page = Page(hdr->frameId);
    FrameProc  itemProc = Metrics(hdr->frameId).itemProc;
    for (uint32_t at = 0; msg.strings && at < msg.length;) {
        uint32_t end = at;
        // The length also ends a string, so the last one needs no terminator.
        while (end < msg.length && msg.strings[end])
            ++end;
        std::wstring text(msg.strings + at, end - at);
        at = end + 1;
        if (text.empty())
            continue;
        auto same = std::find_if(ac->candidates.begin(), ac->candidates.end(),
                                 [&](const Candidate& c) { return !StrCmpI(c.text.c_str(), text.c_str()); });
        if (same != ac->candidates.end()) {
            // A string repeated within one message also lands here, since its first occurrence is
            // already in the vector.
            same->generation = generation;
            continue;
        }
        ac->candidates.push_back({text, generation, ac->nextCode++});
        if (page)
            AddItem(page, ac->candidates.back(), itemProc);
    }
    // Runs backwards so that erasing an entry doesn't shift those still to be visited.
    for (size_t i = ac->candidates.size(); i--;) {
        if (ac->candidates[i].generation == generation)
            continue;
        // The item may be absent even with the list open, as AddItem allows for a failed creation.
        if (page && CtlFrameListGetItemFrameId(page, ac->candidates[i].code))
            CtlFrameListDeleteItem(page, ac->candidates[i].code);
        ac->candidates.erase(ac->candidates.begin() + (ptrdiff_t)i);
    }
    ac->generation = generation;
}

void ListNotify(const FrameMsgHdr* hdr, const FrameNotifyMsg* n) {
    if (n->notifyId != CTL_FRAMELIST_NOTIFY_ITEM)
        return;
    const CtlFrameListNotify* item = (const CtlFrameListNotify*)n->param;
    CtlEditAc*                ac = Record(hdr);
    if (item->notifyId == CTL_TEXTSELECTABLE_NOTIFY_ACTIVATE) {
        // The text is copied before Close destroys the list and this item with it.
        std::wstring text = ItemText(item->itemFrameId);
        SetEditText(ac, text);
        CtlEditSetSelection(hdr->frameId, (uint32_t)text.size(), 0);
        Close(hdr->frameId);
    } else if (item->notifyId == CTL_TEXTSELECTABLE_NOTIFY_TEXT_READY && item->param == 0) {
        uint32_t page = Page(hdr->frameId);
        // An item's sort position and visibility both depend on its text, so both are settled
        // again here.
        FrameSendMsg(page, CTL_FRAMELIST_MSG_RESORT_ITEM, (void*)(uintptr_t)item->itemCode, nullptr);
        CtlFrameListShowItem(page, item->itemCode, BeginsWith(ItemText(item->itemFrameId), EditText(hdr->frameId)));
    }
}

}  // namespace

uint32_t CtlEditAutoCompleteProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE:
        *((FrameGetBaseMsg*)param)->baseProc = CtlEditProc;
        return 0;
    case FRAME_MSG_CREATE: {
        ASSERT(!*hdr->param);
        CtlEditAc* ac = new CtlEditAc;
        ac->m_frameId = hdr->frameId;
        *hdr->param = (uintptr_t)ac;
        break;
    }
    case FRAME_MSG_DESTROY:
        // The record goes before the base procedure handles the message. Nothing after this may
        // call Record.
        delete Record(hdr);
        *hdr->param = 0;
        break;
    case FRAME_MSG_KEY_DOWN: {
        uint32_t key = ((const FrameKeyMsg*)param)->key;
        if (key == KEY_DOWN || key == KEY_UP) {
            Arrow(hdr, key == KEY_DOWN);
            // Up and Down are consumed even when no list is open, so the base edit never receives
            // them.
            return 1;
        }
        break;
    }
    case FRAME_MSG_KEY_FOCUS: {
        // The base handles the focus change first. A zero param means focus was lost, which closes
        // the list. Gaining focus opens it only in the show-all style, whatever the text.
        uint32_t r = FrameDefProc(hdr, param, result);
        if (!(uint32_t)(uintptr_t)param)
            Close(hdr->frameId);
        else if ((hdr->styles & CTL_EDITAUTOCOMPLETE_STYLE_SHOW_ALL) && !List(hdr->frameId))
            Open(hdr);
        return r;
    }
    case FRAME_MSG_NOTIFY:
        if (((const FrameNotifyMsg*)param)->childCode == CTL_EDITAUTOCOMPLETE_CHILD_LIST) {
            ListNotify(hdr, (const FrameNotifyMsg*)param);
            return 1;
        }
        break;
    case FRAME_MSG_NOTIFY_SELF: {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (n->notifyId == CTLEDIT_NOTIFY_CHANGED && !Record(hdr)->completing)
            TextChanged(hdr);
        break;
    }
    case FRAME_MSG_SIZE: {
        uint32_t r = FrameDefProc(hdr, param, result);
        // Follows the base handling so that the list is placed against the edit's new rectangle.
        Place(hdr->frameId);
        return r;
    }
    case CTL_EDITAUTOCOMPLETE_MSG_SET_CANDIDATES:
        ASSERT(param);
        SetCandidates(hdr, *(const CtlEditAutoCompleteCandidates*)param);
        return 1;
    case CTL_EDITAUTOCOMPLETE_MSG_METRICS: return 1;  // the preset defaults
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}

// The strings are packed one after another with null separators, and length counts characters,
// separators included: "Oak" and "Elm", each terminated, make 8. SetCandidates copies the text it
// keeps.
void CtlEditAutoCompleteSetCandidates(uint32_t frameId, const wchar_t* strings, uint32_t length) {
    CtlEditAutoCompleteCandidates msg = {strings, 0, length};
    FrameSendMsg(frameId, CTL_EDITAUTOCOMPLETE_MSG_SET_CANDIDATES, &msg, nullptr);
}
