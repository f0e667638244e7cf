// The party search's pages: the parties page (a column header and one
// collapsible category frame per category, each a selectable list of
// listing entries sorted by request state and filtered by language), the
// description panel of the own listing, and the hero and henchman pages.
#include "sk/ui/game/party/PtSearch.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/GmCtlSelection.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/controls/UiCtlMission.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/hud/GmAgentName.h"
#include "sk/ui/game/party/PtUtil.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Stands for "no listing selected" in the parties page, paired there with listing id 0. Select
// range-checks it like any other category, so it must not fall below PARTY_CLI_SEARCH_CATEGORIES.
constexpr uint32_t NO_CATEGORY = PT_CATEGORY_END;
// Category frames are items of the page's list by category + 1 (code 0
// names no item); listing entries by their search id.
uint32_t CategoryCode(uint32_t category) { return category + 1; }

// Sent by the parties page to its category frames. The parameter differs by message: ADD takes a
// listing pointer, REMOVE, REQUEST and CHANGED take a pointer to words whose first is the listing
// id, while SELECT takes the id itself in place of a pointer. CPtSearchCategory::ClassMsg handles
// these in one switch with the PT_SEARCH_CATEGORY_MSG codes, so no two values may be equal.
constexpr uint32_t CAT_MSG_ADD = 70, CAT_MSG_ADD_QUIET = 71, CAT_MSG_RESET = 72, CAT_MSG_PARTY_SIZE = 73,
                   CAT_MSG_SORT = 74, CAT_MSG_REMOVE = 76, CAT_MSG_REQUEST = 78, CAT_MSG_SELECT = 79,
                   CAT_MSG_PARTS = 80, CAT_MSG_REFILTER = 81, CAT_MSG_CHANGED = 82;
// Sent by a category to its listing entries, the frames run by PtSearchPartyProc, so the numbers
// must agree with that procedure.
constexpr uint32_t ENTRY_MSG_SIZE = 72, ENTRY_MSG_REFRESH = 74, ENTRY_MSG_REQUEST = 75, ENTRY_MSG_PARTS = 76;
// A double click on an entry. The category turns it into PT_SEARCH_NOTIFY_DEFAULT; CPtSearchMember
// uses the same value for its rows.
constexpr uint32_t ENTRY_NOTIFY_DOUBLE = 8;
// TEXT_COUNTS takes the name, the shown count and the total; TEXT_COUNT takes the name and the
// total.
constexpr uint32_t TEXT_COUNTS = 57885, TEXT_COUNT = 57884;
// Indexed by category value, not by the position a category has in the page.
constexpr uint32_t HEADER_TEXTS[PARTY_CLI_SEARCH_CATEGORIES] = {57782, 57784, 57785, 57786, 57833};
constexpr uint32_t LIST_STYLES = 0x4200, VIEW_STYLES = 0x20000;

// Turns a null coded text into an empty string and gives the caller its own copy, whose c_str()
// can then be a parameter of a further TextEncode call.
std::wstring Copy(CodedString text) { return text ? text : L""; }

// Sends a message and returns the word written to its result. Frame 0 gives 0, and so does a
// message that writes no result, so callers can pass the outcome of a failed lookup straight in.
uint32_t Send(uint32_t frame, uint32_t msg, const void* param = nullptr) {
    uint32_t out = 0;
    if (frame)
        FrameSendMsg(frame, msg, (void*)param, &out);
    return out;
}
// The word travels in the pointer value itself, so the receiver has to cast it back and must not
// dereference it.
uint32_t SendWord(uint32_t frame, uint32_t msg, uint32_t word) { return Send(frame, msg, (void*)(uintptr_t)word); }

bool HasRequest(uint32_t id) { return PartyCliSearchHasIncoming(id) || PartyCliSearchHasOutgoing(id); }

// True means the listing is to be hidden. A listing the party client does not know counts as not
// filtered. Requests are an input to the decision, which is why a change of request has to be
// followed by a new filter pass.
bool Filtered(uint32_t id) {
    const PartyCliSearchListing* l = PartyCliSearchGetParty(id);
    return l && PtSearchIsFiltered(PtUtilIsRegion2(), HasRequest(id), PrefGetFlag(PT_SEARCH_PREF_FILTER) != 0,
                                   l->language, MissionCliGetDistrictLanguage());
}

// The list's order: request group, then the sort value.
uint32_t CompareListings(uint32_t left, uint32_t right) {
    // Entries are added with their search id as item code, so the child code of an entry frame
    // leads straight back to its listing.
    const uint32_t a = FrameGetChildCode(left), b = FrameGetChildCode(right);
    const PartyCliSearchListing *la = PartyCliSearchGetParty(a), *lb = PartyCliSearchGetParty(b);
    // Without both listings there is nothing to compare, and the pair is reported as not out of
    // order.
    if (!la || !lb)
        return 0;
    return PtSearchSortsAfter(PtSearchRequestGroup(PartyCliSearchHasIncoming(a), PartyCliSearchHasOutgoing(a)),
                              la->sortValue,
                              PtSearchRequestGroup(PartyCliSearchHasIncoming(b), PartyCliSearchHasOutgoing(b)),
                              lb->sortValue);
}

// Every item code of a frame list, first to last.
std::vector<uint32_t> Items(uint32_t list) {
    // Collects the codes before the caller acts on them, so hiding items in the loop does not
    // disturb the walk. Code 0 ends the walk and a list of 0 gives an empty result.
    std::vector<uint32_t> codes;
    for (uint32_t c = list ? CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_FIRST, 0, nullptr) : 0; c;
         c = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_AFTER, c, nullptr))
        codes.push_back(c);
    return codes;
}

// --- Category --------------------------------------------------------------------

class CPtSearchCategory : public CUiCtlArranged {
public:
    // The create parameter points at the category number. It is copied here because the page
    // passes the address of a loop variable.
    void OnCreate(void* record) override {
        const void* param = CreateParam(record);
        if (!param)
            ErrAssert("msg.createParam", __FILE__, __LINE__);
        m_category = *(const uint32_t*)param;
        // The preference flag stores "closed", the reverse of what the header shows: flag 0 gives
        // an open category, flag 1 a closed one. A category without a flag starts open.
        m_pref = PtSearchCategoryPrefFlag(m_category);
        // The header must be child 0 and the list child 1; OnNotify, List and Arrange find them by
        // these codes.
        const uint32_t header = FrameCreate(m_frameId, 0x300, 0, UiCtlGroupHeaderProc, nullptr, nullptr);
        const bool     open = m_pref == PT_SEARCH_PREF_NONE || !PrefGetFlag(m_pref);
        SendWord(header, UICTLGROUPHEADER_MSG_SET_OPEN, open ? 1 : 0);
        const uint32_t list = FrameCreate(m_frameId, LIST_STYLES, 1, CtlFrameListSelectProc, nullptr, nullptr);
        FrameShow(list, open ? 1 : 0);
        UpdateHeader();
        // Lets the category follow its flag when it is changed from elsewhere; ClassMsg applies
        // the new state.
        FrameRegisterMsg(m_frameId, UI_MSG_PREF_FLAG_CHANGED);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        // The user opened or closed the group. The notification carries 1 for open, so the flag is
        // written inverted.
        if (n->childCode == 0 && n->notifyId == UICTLGROUPHEADER_NOTIFY_OPEN) {
            if (m_pref != PT_SEARCH_PREF_NONE)
                PrefSetFlag(m_pref, n->param ? 0 : 1);
            FrameShow(List(), n->param ? 1 : 0);
            // Showing or hiding the list changes the height Arrange asks for, so both the size and
            // the layout have to be worked out again.
            FrameInvalidateSize(m_frameId);
            FrameInvalidatePosition(m_frameId);
        } else if (n->childCode == 1) {
            // A double click goes up without an id; the page's current selection tells which
            // listing is meant.
            if (n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && n->param &&
                ((const CtlFrameListNotify*)n->param)->notifyId == ENTRY_NOTIFY_DOUBLE)
                FrameNotifyParent(m_frameId, PT_SEARCH_NOTIFY_DEFAULT, 0, 0);
            else if (n->notifyId == CTL_FRAMELIST_NOTIFY_DESELECTED)
                FrameNotifyParent(m_frameId, PT_SEARCH_NOTIFY_SELECTION, 0, 0);
            else if (n->notifyId == CTL_FRAMELIST_NOTIFY_SELECTED)
                FrameNotifyParent(m_frameId, PT_SEARCH_NOTIFY_SELECTION, n->param, 0);
        }
    }

    // Returns true when the message is dealt with, and then writes the same value to the answer
    // and, if given, to the result, where Send picks it up. Returning false leaves both untouched
    // and lets the message go on.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CPtSearchCategory* self = static_cast<CPtSearchCategory*>(ctl);
        const uint32_t     list = self->List();
        const uint32_t*    words = (const uint32_t*)param;
        uint32_t           out = 0;
        switch (hdr->msgId) {
        // The quiet form skips the header text while the page is being filled. CAT_MSG_SORT, which
        // the page sends afterwards, brings the header up to date once.
        case CAT_MSG_ADD:
        case CAT_MSG_ADD_QUIET:
            if (const PartyCliSearchListing* l = (const PartyCliSearchListing*)param)
                self->Add(l->id);
            if (hdr->msgId == CAT_MSG_ADD)
                self->UpdateHeader();
            break;
        // Drops the request state of the entries but keeps the entries themselves. The record has
        // the layout that SetRequest of the page builds: id, 1, bits to set, bits to clear. Here
        // nothing is set and all bits are cleared. The header is left alone, since the page
        // follows up with a refilter that renews it.
        case CAT_MSG_RESET: {
            const uint32_t clear[4] = {0, 0, 0, 0xFFFFFFFF};
            // Holds the layout while the entries change; it must be released after the loop or the
            // list stays held.
            CtlFrameListHoldLayout(list, true);
            for (uint32_t code : Items(list)) {
                const uint32_t entry = CtlFrameListGetItemFrameId(list, code);
                Send(entry, ENTRY_MSG_REQUEST, clear);
                Send(entry, ENTRY_MSG_REFRESH);
            }
            CtlFrameListHoldLayout(list, false);
            break;
        }
        case CAT_MSG_PARTY_SIZE:
            for (uint32_t code : Items(list))
                Send(CtlFrameListGetItemFrameId(list, code), ENTRY_MSG_SIZE, param);
            break;
        // The sort function is installed here, so a category has to get this message before later
        // resorts of single items can follow the listing order.
        case CAT_MSG_SORT:
            CtlFrameListSetSortFunc(list, CompareListings);
            CtlFrameListSort(list);
            self->UpdateHeader();
            break;
        // The page hides the whole category when this count is 0.
        case PT_SEARCH_CATEGORY_MSG_COUNT_SHOWN: out = self->m_shown; break;
        // Answers 1 when the listing was held here. The page asks one category after another and
        // stops at the first 1.
        case CAT_MSG_REMOVE:
            out = words && self->Remove(words[0]) ? 1 : 0;
            self->UpdateHeader();
            break;
        // Selects the first entry the filter leaves visible and answers its id, or 0 when there is
        // none.
        case PT_SEARCH_CATEGORY_MSG_SELECT_FIRST:
            out = CtlFrameListGetRelatedShownItem(list, CTL_FRAMELIST_FIRST, 0, nullptr);
            if (out)
                CtlFrameListSelect(list, out);
            break;
        // A request can move the listing to another sort group and can change whether it is
        // filtered, so the one entry is updated, put in its new place and filtered again.
        case CAT_MSG_REQUEST:
            if (words && CtlFrameListGetItemFrameId(list, words[0])) {
                Send(CtlFrameListGetItemFrameId(list, words[0]), ENTRY_MSG_REQUEST, words);
                CtlFrameListResortItem(list, words[0]);
                self->Filter(words[0]);
            } else {
                LogMsg(2, "Party search: a request of listing %u, which category %u does not hold",
                       words ? words[0] : 0, self->m_category);
            }
            self->UpdateHeader();
            break;
        // The parameter is the id itself. Id 0, or one this category does not hold, clears the
        // selection; that is how the page takes the selection away from the category that had it.
        case CAT_MSG_SELECT: {
            const uint32_t id = (uint32_t)(uintptr_t)param;
            if (id && CtlFrameListGetItemFrameId(list, id))
                CtlFrameListSelect(list, id);
            else
                CtlFrameListClearSelection(list);
            break;
        }
        case CAT_MSG_PARTS:
            for (uint32_t code : Items(list))
                Send(CtlFrameListGetItemFrameId(list, code), ENTRY_MSG_PARTS, param);
            break;
        case CAT_MSG_REFILTER:
            CtlFrameListHoldLayout(list, true);  // one arrangement for the whole pass
            for (uint32_t code : Items(list))
                self->Filter(code);
            CtlFrameListHoldLayout(list, false);
            self->UpdateHeader();
            break;
        // The words are the listing id and the change flags, and the flags go on to the entry. An
        // answer of 0 tells the page that the listing is not here and has to be added.
        case CAT_MSG_CHANGED:
            if (words && CtlFrameListGetItemFrameId(list, words[0])) {
                SendWord(CtlFrameListGetItemFrameId(list, words[0]), ENTRY_MSG_PARTS, words[1]);
                out = 1;
            }
            break;
        // The words are the flag and its new value, where 0 means open. Returning false lets the
        // message go on.
        case UI_MSG_PREF_FLAG_CHANGED:
            if (words && words[0] == self->m_pref) {
                const bool open = words[1] == 0;
                SendWord(FrameGetChild(self->m_frameId, 0), UICTLGROUPHEADER_MSG_SET_OPEN, open ? 1 : 0);
                FrameShow(list, open ? 1 : 0);
                FrameInvalidateSize(self->m_frameId);
            }
            return false;
        default: return false;
        }
        *answer = out;
        if (result)
            *(uint32_t*)result = out;
        return true;
    }

protected:
    // The header across the top, the list (when shown) below it.
    void Arrange(float width, float height, FrameSize* wanted) override {
        // Called in two ways: with wanted set it reports the size it needs, otherwise it places
        // the children. The vertical position counts from the bottom: at a height of 120 and a
        // header of 20, the header goes to 100 and the list fills 0 to 100.
        const uint32_t header = FrameGetChild(m_frameId, 0), list = List();
        const float    h = FrameMeasureSize(header, {width, 0}).height;
        // A hidden list takes no room, which shrinks a closed category to its header.
        const float    l = FrameIsShown(list) ? FrameMeasureSize(list, {width, 0}).height : 0;
        if (wanted) {
            *wanted = {width, h + l};
            return;
        }
        FrameSetRect(header, {0, height - h}, {width, h});
        if (FrameIsShown(list))
            FrameSetRect(list, {0, 0}, {width, std::max(0.0f, height - h)});
    }

private:
    uint32_t List() const { return FrameGetChild(m_frameId, 1); }

    // Adds a listing once. Id 0 and ids already held are ignored, so a repeated announcement does
    // not raise the counts. The entry's procedure gets a pointer to the id as its create
    // parameter.
    void Add(uint32_t id) {
        const uint32_t list = List();
        if (!id || CtlFrameListGetItemFrameId(list, id))
            return;
        CtlFrameListAddItem(list, {0, id, PtSearchPartyProc, &id});
        ++m_total;
        // m_shown has to equal the number of visible items, so a filtered entry is hidden and
        // counts in m_total alone.
        if (Filtered(id))
            CtlFrameListShowItem(list, id, 0);
        else
            ++m_shown;
    }

    bool Remove(uint32_t id) {
        const uint32_t list = List();
        if (!id || !CtlFrameListGetItemFrameId(list, id))
            return false;
        // Has to be read before the item is deleted, as it decides whether m_shown goes down too.
        const bool shown = CtlFrameListIsItemShown(list, id) != 0;
        CtlFrameListDeleteItem(list, id);
        --m_total;
        if (shown)
            --m_shown;
        return true;
    }

    // Brings one entry in line with the filter. It acts only on a change of visibility, so running
    // it twice does not count an entry twice. Callers pass ids that the list holds.
    void Filter(uint32_t id) {
        const uint32_t list = List();
        const bool     was = CtlFrameListIsItemShown(list, id) != 0, now = !Filtered(id);
        if (was == now)
            return;
        CtlFrameListShowItem(list, id, now ? 1 : 0);
        m_shown = now ? m_shown + 1 : m_shown - 1;
    }

    // With 3 of 7 listings shown the header gets the name, 3 and 7; with all 7 shown it gets the
    // name and 7. An unknown category falls back to text 100298.
    void UpdateHeader() {
        const std::wstring name =
            Copy(TextEncodeId(m_category < PARTY_CLI_SEARCH_CATEGORIES ? HEADER_TEXTS[m_category] : 100298));
        // The name is itself coded text and goes in as a nested parameter, so the local string has
        // to live until the encoding is done.
        CodedString text = m_shown < m_total
                               ? TextEncode(TEXT_COUNTS, {TextParam(TEXT_PARAM_CODED1, name.c_str()),
                                                          TextParam(TEXT_PARAM_NUM1, m_shown),
                                                          TextParam(TEXT_PARAM_NUM1 + 1, m_total)})
                               : TextEncode(TEXT_COUNT, {TextParam(TEXT_PARAM_CODED1, name.c_str()),
                                                         TextParam(TEXT_PARAM_NUM1, m_total)});
        FrameSendMsg(FrameGetChild(m_frameId, 0), UICTLGROUPHEADER_MSG_SET_NAME, (void*)text, nullptr);
    }

    // The flag that keeps the closed state, or PT_SEARCH_PREF_NONE when the category has none and
    // its state is not stored.
    uint32_t m_category = NO_CATEGORY, m_pref = PT_SEARCH_PREF_NONE;
    // All items held, and those the filter leaves visible; m_shown stays at or below m_total.
    uint32_t m_total = 0, m_shown = 0;
};

// --- Column header row ----------------------------------------------------------------

class CPtSearchColumns : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        FrameSetTextStyle(m_frameId, 3);
        // Child 0 is a group header squeezed to a strip 2 high along the bottom edge; the four
        // column titles are children 1 to 4.
        FrameCreate(m_frameId, 0, 0, UiCtlGroupHeaderProc, nullptr, nullptr);
        const uint32_t texts[4] = {47766, 47767, 47768, 47769}, styles[4] = {0x82000, 0x84000, 0x84000, 0x82000};
        for (uint32_t i = 0; i < 4; ++i)
            FrameCreate(m_frameId, styles[i], i + 1, CtlTextProc, TextEncodeId(texts[i]), nullptr);
    }

protected:
    void Arrange(float width, float height, FrameSize* wanted) override {
        // The height comes from the font of this frame, so it depends on the text style set in
        // OnCreate.
        if (wanted) {
            *wanted = {width, FrameGetFontHeight(m_frameId) + 6};
            return;
        }
        FrameSetRect(FrameGetChild(m_frameId, 0), {0, 0}, {width, 2});
        // The first three columns have fixed widths and the last takes what is left, with gaps of
        // 2. At a width of 500 they start at 38, 240, 292 and 354, and the last is 146 wide.
        const float widths[3] = {200, 50, 60};
        float       x = 38;
        for (uint32_t i = 0; i < 4; ++i) {
            const float w = i < 3 ? widths[i] : std::max(0.0f, width - x);
            // Clips a column at the right edge. At a width of 250 the second column, starting at
            // 240, keeps 10 of its 50, and the third, which would start at 292, gets 0.
            FrameSetRect(FrameGetChild(m_frameId, i + 1), {x, 2}, {std::max(0.0f, std::min(w, width - x)), height - 2});
            x += w + 2;
        }
    }
};

uint32_t PtSearchColumnsProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtSearchColumns>(hdr, param, result);
}

// --- Parties page ----------------------------------------------------------------------

constexpr uint32_t PAGE_MSGS[] = {UI_MSG_PARTY_SEARCH_ADDED,       UI_MSG_PARTY_SEARCH_RESET,
                                  UI_MSG_PARTY_SEARCH_REMOVED,     UI_MSG_PARTY_SEARCH_CHANGED,
                                  UI_MSG_PARTY_SEARCH_REQUEST_IN,  UI_MSG_PARTY_SEARCH_REQUEST_CLEARED,
                                  UI_MSG_PARTY_SEARCH_REQUEST_OUT};

// Keeps the listings in step with the party client. Client messages come in through ClassMsg and
// are handed down to the category frames, which own the entries and the counts. Selections travel
// the other way, from entry list to category to OnNotify. The page holds the one selection shared
// by all categories, and shows a category only while it has a visible listing.
class CPtSearchPartyList : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        FrameCreate(m_frameId, 0, 0, PtSearchColumnsProc, nullptr, nullptr);
        // The view's page is the list of categories. It is a plain frame list, because selection
        // takes place in the lists inside the categories.
        const CtlViewChild page = {0x4000, CtlFrameListProc, nullptr};
        const uint32_t     view = FrameCreate(m_frameId, VIEW_STYLES, 1, UiCtlViewProc, &page, nullptr);
        FrameSubclass(view, UiCtlBorderProc, 0);
        // Items are added in display order but coded by category value, so later lookups do not
        // depend on the order. Both the frame and its list item start hidden until Add finds
        // something to show.
        for (uint32_t i = 0; i < PARTY_CLI_SEARCH_CATEGORIES; ++i) {
            const uint32_t category = PtUtilGetCategoryByIndex(i);
            const uint32_t frame = CtlFrameListAddItem(Categories(), {0, CategoryCode(category),
                                                                      PtSearchCategoryProc, &category});
            FrameShow(frame, 0);
            CtlFrameListShowItem(Categories(), CategoryCode(category), 0);
        }
        // Uses the quiet add, so the header texts wait for the sort that follows. Add also makes a
        // category visible once it has a visible listing.
        for (uint32_t cursor = 0; const PartyCliSearchListing* l = PartyCliSearchEnum(&cursor);)
            Add(*l, true);
        // Sent to empty categories too, which gives them their header text as well as the sort
        // function.
        for (uint32_t c = 0; c < PARTY_CLI_SEARCH_CATEGORIES; ++c)
            Send(Category(c), CAT_MSG_SORT);
        // Looks for the first visible listing, going by category value and skipping hidden
        // categories. If none is found, the page starts with NO_CATEGORY and id 0.
        uint32_t first = NO_CATEGORY, id = 0;
        for (uint32_t c = 0; c < PARTY_CLI_SEARCH_CATEGORIES && !id; ++c) {
            if (CtlFrameListIsItemShown(Categories(), CategoryCode(c)) &&
                (id = Send(Category(c), PT_SEARCH_CATEGORY_MSG_SELECT_FIRST)) != 0)
                first = c;
        }
        // Records the selection made by the loop above; this call itself does not notify the
        // parent.
        Select(first, id, false);
        for (uint32_t msg : PAGE_MSGS)
            FrameRegisterMsg(m_frameId, msg);
    }

    // What a category reports arrives from the view, child 1, wrapped as an item notification:
    // itemCode is the category + 1 and param the listing id. Item code 3 with param 40 means
    // listing 40 of category 2.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != 1 || n->notifyId != CTL_FRAMELIST_NOTIFY_ITEM || !n->param)
            return;
        const CtlFrameListNotify* item = (const CtlFrameListNotify*)n->param;
        if (item->notifyId == PT_SEARCH_NOTIFY_DEFAULT)
            FrameNotifyParent(m_frameId, PT_SEARCH_NOTIFY_DEFAULT, 0, 0);
        else if (item->notifyId == PT_SEARCH_NOTIFY_SELECTION && item->itemCode &&
                 (item->param != m_selection || item->itemCode - 1 != m_category))
            Select(item->itemCode - 1, (uint32_t)item->param, true);
    }

    // The PT_SEARCH_PAGE messages are answered here and end with true. The UI messages return
    // false after they are handled, so that they go on.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CPtSearchPartyList* self = static_cast<CPtSearchPartyList*>(ctl);
        const uint32_t*     words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case PT_SEARCH_PAGE_MSG_SELECTION:
            if (result)
                *(uint32_t*)result = self->m_selection;
            break;
        case PT_SEARCH_PAGE_MSG_PARTY_SIZE:
            for (uint32_t c = 0; c < PARTY_CLI_SEARCH_CATEGORIES; ++c)
                Send(self->Category(c), CAT_MSG_PARTY_SIZE, param);
            break;
        case PT_SEARCH_PAGE_MSG_REFILTER: self->Refilter(); break;
        case UI_MSG_PARTY_SEARCH_ADDED:
            if (param)
                self->Add(*(const PartyCliSearchListing*)param, false);
            return false;
        // Clearing the requests can change which listings pass the filter, so the refilter must
        // come after it. It also renews the headers and hides categories left without a visible
        // listing.
        case UI_MSG_PARTY_SEARCH_RESET:
            for (uint32_t c = 0; c < PARTY_CLI_SEARCH_CATEGORIES; ++c)
                Send(self->Category(c), CAT_MSG_RESET);
            self->Refilter();
            return false;
        case UI_MSG_PARTY_SEARCH_REMOVED:
            if (words)
                self->Remove(words[0]);
            return false;
        case UI_MSG_PARTY_SEARCH_CHANGED:
            if (param)
                self->Changed(*(const PartyCliSearchChangedMsg*)param);
            return false;
        // The three messages become one record of bits to set and bits to clear. An incoming
        // request sets its bit and clears none; a cleared one sets none and clears all.
        case UI_MSG_PARTY_SEARCH_REQUEST_IN:
        case UI_MSG_PARTY_SEARCH_REQUEST_OUT:
        case UI_MSG_PARTY_SEARCH_REQUEST_CLEARED:
            if (words) {
                const bool clear = hdr->msgId == UI_MSG_PARTY_SEARCH_REQUEST_CLEARED;
                const uint32_t set = clear                                          ? 0u
                                     : hdr->msgId == UI_MSG_PARTY_SEARCH_REQUEST_IN ? (uint32_t)PT_SEARCH_REQUEST_IN
                                                                                    : (uint32_t)PT_SEARCH_REQUEST_OUT;
                self->SetRequest(words[0], set, clear ? 0xFFFFFFFFu : 0u);
            }
            return false;
        default: return false;
        }
        *answer = 1;
        return true;
    }

protected:
    // The column row along the top (indented by the view's left inset), the
    // view below it.
    void Arrange(float width, float height, FrameSize* wanted) override {
        const uint32_t columns = FrameGetChild(m_frameId, 0), view = FrameGetChild(m_frameId, 1);
        // The view's border pushes its contents to the right, and the column row is moved by the
        // same amount to stay above the entries.
        const float    indent = FrameGetInsets(view).left;
        const float    h = FrameMeasureSize(columns, {width, 0}).height;
        if (wanted) {
            *wanted = {width, h + FrameMeasureSize(view, {width, 0}).height};
            return;
        }
        FrameSetRect(columns, {indent, height - h}, {std::max(0.0f, width - indent), h});
        FrameSetRect(view, {0, 0}, {width, std::max(0.0f, height - h)});
    }

private:
    // The category list lives in the view as its page, so it exists only once OnCreate has made
    // the view.
    uint32_t Categories() const { return CtlViewGetPage(FrameGetChild(m_frameId, 1)); }
    // Gives 0 for a category without an item. Send accepts that, and Add uses it to detect a
    // listing with an unknown category.
    uint32_t Category(uint32_t c) const { return CtlFrameListGetItemFrameId(Categories(), CategoryCode(c)); }

    // Goes by the number of visible listings, so a category whose listings are all filtered out
    // disappears as well. It must run after the change to the category, because it asks for the
    // current count.
    void ShowCategory(uint32_t c) {
        const bool shown = Send(Category(c), PT_SEARCH_CATEGORY_MSG_COUNT_SHOWN) != 0;
        FrameShow(Category(c), shown ? 1 : 0);
        CtlFrameListShowItem(Categories(), CategoryCode(c), shown ? 1 : 0);
    }

    // A listing whose category has no frame is logged and dropped. Initial is set while the page
    // is being filled and selects the quiet add.
    void Add(const PartyCliSearchListing& l, bool initial) {
        const uint32_t frame = Category(l.category);
        if (!frame) {
            LogMsg(2, "Party search: listing %u names category %u, which is none", l.id, l.category);
            return;
        }
        Send(frame, initial ? CAT_MSG_ADD_QUIET : CAT_MSG_ADD, &l);
        ShowCategory(l.category);
    }

    // Asks the categories in turn instead of reading the category from the listing. Changed relies
    // on this: by then the listing already names its new category while the entry still sits in
    // the old one.
    void Remove(uint32_t id) {
        for (uint32_t c = 0; c < PARTY_CLI_SEARCH_CATEGORIES; ++c) {
            const uint32_t word = id;
            if (Send(Category(c), CAT_MSG_REMOVE, &word)) {
                ShowCategory(c);
                // Tells the parent that the selected listing is gone.
                if (id == m_selection)
                    Select(NO_CATEGORY, 0, true);
                return;
            }
        }
    }

    void Refilter() {
        for (uint32_t c = 0; c < PARTY_CLI_SEARCH_CATEGORIES; ++c) {
            Send(Category(c), CAT_MSG_REFILTER);
            ShowCategory(c);
        }
    }

    // Handles changes of the player's own listing and ignores those of others. The message is sent
    // to the category the listing names now.
    void Changed(const PartyCliSearchChangedMsg& m) {
        const PartyCliSearchListing& l = *m.listing;
        if (l.id != PartyCliSearchGetOwnId())
            return;
        const uint32_t frame = Category(l.category);
        const uint32_t record[2] = {l.id, m.flags};
        const bool     held = frame && Send(frame, CAT_MSG_CHANGED, record);
        // A listing moved from category 0 to 2 is not held by 2, so it is taken out of 0 and added
        // to 2. Remove does nothing when no category holds it. If the listing was selected, the
        // move clears the selection, since Remove does so and Add does not restore it.
        if ((m.flags & PARTY_CLI_SEARCH_CHANGED_CATEGORY) || !held) {
            Remove(l.id);
            Add(l, false);
        }
        // A new message text goes out as a parts update to the entries of all categories, not just
        // to the own one.
        if (m.flags & PARTY_CLI_SEARCH_CHANGED_MESSAGE)
            for (uint32_t c = 0; c < PARTY_CLI_SEARCH_CATEGORIES; ++c)
                SendWord(Category(c), CAT_MSG_PARTS, 2);
    }

    // The listing must still be known to the party client, as its category decides where the
    // request goes. The category reads the id from the record and hands the whole record to the
    // entry.
    void SetRequest(uint32_t id, uint32_t set, uint32_t clear) {
        const PartyCliSearchListing* l = PartyCliSearchGetParty(id);
        if (!l) {
            LogMsg(2, "Party search: a request of listing %u, which is not listed", id);
            return;
        }
        const uint32_t record[4] = {id, 1, set, clear};
        Send(Category(l->category), CAT_MSG_REQUEST, record);
        // A request can make a filtered listing visible or hide it again, so the category itself
        // may have to appear or vanish.
        ShowCategory(l->category);
    }

    // Keeps one selection across separate lists. Going from listing 40 in category 1 to listing 52
    // in category 3, category 3 selects 52 and category 1 is sent 0, which clears it. Within one
    // category the first message alone does the work. NO_CATEGORY with id 0 just clears the old
    // category.
    void Select(uint32_t category, uint32_t id, bool notify) {
        if (category < PARTY_CLI_SEARCH_CATEGORIES)
            SendWord(Category(category), CAT_MSG_SELECT, id);
        if (m_category < PARTY_CLI_SEARCH_CATEGORIES && m_category != category)
            SendWord(Category(m_category), CAT_MSG_SELECT, 0);
        m_selection = id;
        m_category = category;
        if (notify)
            FrameNotifyParent(m_frameId, PT_SEARCH_NOTIFY_SELECTION, id, 0);
    }

    // The two change together in Select.
    uint32_t m_selection = 0, m_category = NO_CATEGORY;
};

// --- Description panel ---------------------------------------------------------------------

constexpr uint32_t DESC_MSG_TEXT = 70, DESC_MSG_LENGTH = 71, DESC_MSG_CATEGORY = 72, DESC_MSG_RESET = 73;

// Holds the message text and the category for the own listing. It sends nothing to the party
// client: the parent reads the values with the DESC_MSG messages and hears of the enter key and of
// a new category through notifications 6 and 7.
class CPtSearchDescription : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        const uint32_t edit = FrameCreate(m_frameId, 0x20000, 0, UiCtlEditFieldProc, nullptr, nullptr);
        // One less than the size of the message, which leaves room for the closing zero.
        CtlEditSetMaxChars(edit, PARTY_CLI_SEARCH_MESSAGE_CHARS - 1);
        CtlEditSetHint(edit, TextEncodeId(57316));
        const uint32_t list = FrameCreate(m_frameId, 0x2300, 1, UiCtlDropListProc, nullptr, nullptr);
        // The items stand in display order and carry their category as data. Position and category
        // may differ, so code here has to convert: item data gives the category,
        // PtUtilGetCategoryPosition the position.
        for (uint32_t i = 0; i < PARTY_CLI_SEARCH_CATEGORIES; ++i) {
            const uint32_t category = PtUtilGetCategoryByIndex(i);
            CtlDropListAddItem(list, TextEncodeId(PtUtilGetCategoryText(category)), category);
        }
        // Takes over the text and category of a listing that already exists.
        Reset(false);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == 0 && n->notifyId == CTLEDIT_NOTIFY_ENTER)
            FrameNotifyParent(m_frameId, 6, 0, 0);
        else if (n->childCode == 1 && n->notifyId == CTL_DROPLIST_NOTIFY_SELECTION)
            FrameNotifyParent(m_frameId, 7, CtlDropListGetItemData(Child(1), (uint32_t)n->param), 0);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CPtSearchDescription* self = static_cast<CPtSearchDescription*>(ctl);
        switch (hdr->msgId) {
        // The result is the caller's text buffer and the parameter carries its size as a plain
        // number.
        case DESC_MSG_TEXT:
            if (!result)
                ErrAssert("description", __FILE__, __LINE__);
            CtlEditGetText(self->Child(0), (uint32_t)(uintptr_t)param, (wchar_t*)result);
            break;
        case DESC_MSG_LENGTH:
            if (!result)
                ErrAssert("length", __FILE__, __LINE__);
            *(uint32_t*)result = CtlEditGetTextLength(self->Child(0));
            break;
        case DESC_MSG_CATEGORY: {
            if (!result)
                ErrAssert("mode", __FILE__, __LINE__);
            // With nothing chosen the answer is category 1, the same default that Reset selects.
            const uint32_t index = CtlDropListGetSelection(self->Child(1));
            *(uint32_t*)result = index == CTL_DROPLIST_NONE ? 1 : CtlDropListGetItemData(self->Child(1), index);
            break;
        }
        // Any parameter other than null also empties the text.
        case DESC_MSG_RESET: self->Reset(param != nullptr); break;
        default: return false;
        }
        *answer = 1;
        return true;
    }

protected:
    // The drop list at the left, the edit box filling the rest.
    void Arrange(float width, float height, FrameSize* wanted) override {
        // The panel is as high as the taller child, and both are centred in it. With a width of
        // 300 and a drop list 100 wide, the edit box starts at 104 and is 196 wide.
        const FrameSize list = FrameMeasureSize(Child(1), {width, 0});
        const FrameSize edit = FrameMeasureSize(Child(0), {std::max(0.0f, width - list.width), 0});
        const float     h = std::max(list.height, edit.height);
        if (wanted) {
            *wanted = {width, h};
            return;
        }
        FrameSetRect(Child(1), {0, (height - list.height) / 2}, {list.width, list.height});
        FrameSetRect(Child(0), {list.width + 4, (height - edit.height) / 2},
                     {std::max(0.0f, width - list.width - 4), edit.height});
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // With an own listing, its category is selected either way, and its message is shown unless
    // clear is set. Without one, clear empties the text and returns to category 1; otherwise what
    // the user typed and chose stays.
    void Reset(bool clear) {
        const uint32_t edit = Child(0), list = Child(1);
        if (const PartyCliSearchListing* own = PartyCliSearchGetParty(PartyCliSearchGetOwnId())) {
            CtlEditSetText(edit, clear ? L"" : own->message);
            // A category without a position gives a negative number, which becomes the first item.
            CtlDropListSelect(list, (uint32_t)std::max(0, PtUtilGetCategoryPosition(own->category)));
            return;
        }
        if (clear)
            CtlEditSetText(edit, L"");
        // Without clear, the default is set only if nothing is selected yet.
        if (clear || CtlDropListGetSelection(list) == CTL_DROPLIST_NONE)
            CtlDropListSelect(list, (uint32_t)std::max(0, PtUtilGetCategoryPosition(1)));
    }
};

// --- Hero and henchman pages ------------------------------------------------------------------

constexpr uint32_t MEMBER_MSG_DESELECT = 70, MEMBER_MSG_SELECT = 71, MEMBER_MSG_IN_PARTY = 73;
// The range CPtSearchHeroList::Fill goes through; a hero with a primary profession outside it is
// not added there.
constexpr uint32_t PROFESSION_FIRST = 1, PROFESSION_LAST = 10;

// A hero or henchman row: the profession and name, the in-party marker.
class CPtSearchMember : public CUiCtlArranged {
public:
    // The flag decides where Text finds the names and whether the row places a tooltip.
    explicit CPtSearchMember(bool hero) : m_hero(hero) {}

    void OnCreate(void* record) override {
        const void* param = CreateParam(record);
        if (!param)
            ErrAssert("msg.createParam", __FILE__, __LINE__);
        // Must be set before Text is called below, which looks the member up by this id.
        m_id = *(const uint32_t*)param;
        FrameCreate(m_frameId, 0x80000, 0, CtlTextProc, Text().c_str(), nullptr);
        // The in-party marker starts hidden; MEMBER_MSG_IN_PARTY shows it.
        FrameShow(FrameCreate(m_frameId, 0x80000, 1, CtlTextProc, TextEncodeId(57760), nullptr), 0);
        // The highlight lies one layer down, so the text is drawn over it.
        FrameSetLayer(FrameCreate(m_frameId, 0, 2, GmCtlSelectionProc, nullptr, nullptr), -1);
        // The children give up their mouse input so that clicks and hovering reach the row itself.
        for (uint32_t code = 0; code < 3; ++code)
            FrameSetMouseFlags(Child(code), 0, 0xFFFFFFFF);
        Recolour();
    }
    // Sends 8 for a double click, which CPtSearchMemberList::OnNotify checks for, and the list's
    // own select notification for a single one.
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (mouse && mouse->button == 0)
            FrameNotifyParent(m_frameId, mouse->doubleClick ? 8u : (uint32_t)CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, 0);
    }
    void OnMouseFocus(void* record) override {
        const uint32_t focus = record ? *(const uint32_t*)record : 0;
        FrameSendMsg(Child(2), GM_CTL_SELECTION_MSG_SET_HOVERED, (void*)(uintptr_t)focus, nullptr);
    }
    // Picks the tooltip's placement by the half of the screen the row is in, and does so again
    // when the row moves. With a root width of 1000, a row from 600 to 800 has its centre at 700
    // and counts as right.
    void OnRectChanged(void*) override {
        if (!m_hero)
            return;
        const FrameRect r = FrameGetRect(m_frameId);
        const bool      right = (r.left + r.right) / 2 > FrameGetRootSize().width / 2;
        FrameSetTooltipStyle(m_frameId, right ? 3 : 5, right ? 12 : 10, {0, 0});
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CPtSearchMember* self = static_cast<CPtSearchMember*>(ctl);
        switch (hdr->msgId) {
        case MEMBER_MSG_DESELECT:
        case MEMBER_MSG_SELECT:
            self->m_selected = hdr->msgId == MEMBER_MSG_SELECT;
            FrameSendMsg(self->Child(2), GM_CTL_SELECTION_MSG_SET_SELECTED, (void*)(uintptr_t)self->m_selected,
                         nullptr);
            break;
        case MEMBER_MSG_IN_PARTY:
            self->m_inParty = param != nullptr;
            FrameShow(self->Child(1), self->m_inParty ? 1 : 0);
            // The marker takes its room from the name, so the row has to be laid out again.
            FrameInvalidatePosition(self->m_frameId);
            break;
        default: return false;
        }
        // Both kinds of message change an input of the colour choice; unknown messages have
        // returned before this point.
        self->Recolour();
        *answer = 1;
        return true;
    }

protected:
    // 24 high; the highlight 2 off the top and bottom, the marker at the
    // right and the name line in the rest, 2 and 4 further in.
    void Arrange(float width, float height, FrameSize* wanted) override {
        if (wanted) {
            *wanted = {width, 24};
            return;
        }
        // For a row 200 by 24 with a marker 50 by 12: the highlight is 20 high at 2, the marker
        // goes to 146, 6, and the name starts at 4 with a width of 138. Without the marker the
        // name gets 192.
        FrameSetRect(Child(2), {0, 2}, {width, std::max(0.0f, height - 4)});
        const float inner = std::max(0.0f, height - 8);
        float       right = std::max(0.0f, width - 4);
        if (FrameIsShown(Child(1))) {
            const FrameSize m = FrameMeasureSize(Child(1), {right, inner});
            FrameSetRect(Child(1), {right - m.width, 4 + (inner - m.height) / 2}, m);
            // Kept at 4 or more, so that the width right - 4 given to the name does not fall below
            // 0.
            right = std::max(4.0f, right - m.width - 4);
        }
        const FrameSize t = FrameMeasureSize(Child(0), {right - 4, inner});
        FrameSetRect(Child(0), {4, 4 + (inner - t.height) / 2}, {right - 4, t.height});
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // Builds the row's text once, at creation. A hero's id is looked up in the client's hero data,
    // while a henchman's id is an agent.
    std::wstring Text() const {
        std::wstring profession, name;
        if (m_hero) {
            const CharClient::HeroData* hero = CharCliHeroGetData(m_id);
            // A hero without data gives an empty row text instead of stopping the page.
            if (!hero) {
                LogMsg(2, "Party search: hero %u is not in the pool", m_id);
                return L"";
            }
            profession = Copy(GmAgentFormatProfession(hero->values[CHAR_HERO_VALUE_PRIMARY],
                                                      hero->values[CHAR_HERO_VALUE_SECONDARY], (int32_t)hero->level));
            if (hero->name[0]) {
                // The search for the closing zero ends after 20 characters, so a name that fills
                // the whole field is read correctly.
                const std::wstring own(hero->name, std::find(hero->name, hero->name + 20, L'\0'));
                name = Copy(TextEncode(8, {TextParam(TEXT_PARAM_STR1, own.c_str())}));
            } else if (const uint32_t* row = ConstHeroGetClientData(hero->hero)) {
                name = Copy(TextEncodeId(row[0]));
            }
        } else {
            profession = Copy(GmAgentFormatProfessionOfAgent(m_id, true));
            name = Copy(CharCliAgentGetName(m_id));
            // An unnamed henchman still gets a readable row, with text 3 in place of the name.
            if (name.empty()) {
                LogMsg(2, "Party search: henchman %u has no name; shown as unknown", m_id);
                name = Copy(TextEncodeId(3));
            }
        }
        return Copy(TextEncode(1222, {TextParam(TEXT_PARAM_CODED1, profession.c_str()),
                                      TextParam(TEXT_PARAM_CODED1 + 1, name.c_str())}));
    }

    void Recolour() {
        static const uint32_t COLORS[4][2] = {
            {0xFFF0F0F0, 0xFFA0A0A0}, {0xFFA0A0A0, 0xFFA0A0A0}, {0xFFFFEAB8, 0xFFB4B4B4}, {0xFFB4B4B4, 0xFFB4B4B4}};
        // The row of the table is 2 for selected plus 1 for in party, so a selected member in the
        // party uses row 3. The first colour is for the name, the second for the marker.
        const uint32_t* c = COLORS[(m_selected ? 2 : 0) + (m_inParty ? 1 : 0)];
        CtlTextSetColor(Child(0), c[0]);
        CtlTextSetColor(Child(1), c[1]);
    }

    bool     m_hero;
    // The hero's id or the henchman's agent, depending on m_hero; also the row's item code in the
    // list.
    uint32_t m_id = 0;
    bool     m_selected = false, m_inParty = false;
};

class CPtSearchHero : public CPtSearchMember {
public:
    // Fixes the flag in a type of its own, because UiCtlInstanceProc is given a class and no
    // constructor arguments.
    CPtSearchHero() : CPtSearchMember(true) {}
};
class CPtSearchHenchman : public CPtSearchMember {
public:
    CPtSearchHenchman() : CPtSearchMember(false) {}
};

// A page of members: a bordered view of a selectable list.
class CPtSearchMemberList : public CUiCtlArranged {
public:
    // Takes the number that identifies the list and the frame procedure that AddEntry uses for its
    // rows.
    CPtSearchMemberList(uint32_t list, FrameProc entry) : m_list(list), m_entry(entry) {}

    // The view has to exist first, because List looks the page up through it. Fill must come
    // before Mark, since marks go only to rows that are already there.
    void OnCreate(void*) override {
        const CtlViewChild page = {0x1C000, CtlFrameListSelectProc, nullptr};
        const uint32_t     view = FrameCreate(m_frameId, VIEW_STYLES, 0, UiCtlViewProc, &page, nullptr);
        FrameSubclass(view, UiCtlBorderProc, 0);
        Fill();
        Mark();
    }
    // Translates the list's notifications for the parent. A double click and a deselection go up
    // with id 0, a selection with the id of the member.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != 0)
            return;
        PtSearchPageNotify out = {m_list, 0, 0};
        if (n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && n->param &&
            ((const CtlFrameListNotify*)n->param)->notifyId == 8)
            out.code = PT_SEARCH_NOTIFY_DEFAULT;
        else if (n->notifyId == CTL_FRAMELIST_NOTIFY_SELECTED)
            out = {m_list, PT_SEARCH_NOTIFY_SELECTION, (uint32_t)n->param};
        else if (n->notifyId == CTL_FRAMELIST_NOTIFY_DESELECTED)
            out.code = PT_SEARCH_NOTIFY_SELECTION;
        else
            return;
        FrameNotifyParent(m_frameId, out.code, out.id, 0);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CPtSearchMemberList* self = static_cast<CPtSearchMemberList*>(ctl);
        if (hdr->msgId == PT_SEARCH_PAGE_MSG_SELECTION) {
            if (!result)
                ErrAssert("selection", __FILE__, __LINE__);
            // Answers 0 when nothing is selected, which is no valid id because AddEntry refuses 0.
            const CtlFrameListSelection s = CtlFrameListGetSelection(self->List());
            *(uint32_t*)result = s.hasSelection ? s.code : 0;
            *answer = 1;
            return true;
        }
        // The party size does not affect these pages, so the message is accepted without any work.
        if (hdr->msgId == PT_SEARCH_PAGE_MSG_PARTY_SIZE) {
            *answer = 1;
            return true;
        }
        // Whatever else arrives is offered to the derived page, whether or not it is a UI message.
        // OnUiMsg therefore has to check the id before it reads the words, and cope with null.
        self->OnUiMsg(hdr->msgId, (const uint32_t*)param);
        return false;
    }

protected:
    void Arrange(float width, float height, FrameSize* wanted) override {
        const uint32_t view = FrameGetChild(m_frameId, 0);
        if (wanted) {
            *wanted = {width, FrameMeasureSize(view, {width, height}).height};
            return;
        }
        FrameSetRect(view, {0, 0}, {width, height});
    }

    uint32_t List() const { return CtlViewGetPage(FrameGetChild(m_frameId, 0)); }
    // Skips id 0 and members already listed, so Fill and a later announcement may name the same
    // one. The row copies the id during its creation.
    void     AddEntry(uint32_t id) {
        if (id && !CtlFrameListGetItemFrameId(List(), id))
            CtlFrameListAddItem(List(), {0, id, m_entry, &id});
    }
    // A member without a row is ignored.
    void SetInParty(uint32_t id, bool in) {
        if (uint32_t entry = CtlFrameListGetItemFrameId(List(), id))
            FrameSendMsg(entry, MEMBER_MSG_IN_PARTY, (void*)(uintptr_t)(in ? 1 : 0), nullptr);
    }
    void ClearMarks() {
        for (uint32_t code : Items(List()))
            SetInParty(code, false);
    }
    // Fill adds the rows and Mark sets the in-party markers from the current party. Mark must be
    // repeatable, as it runs again when a party is joined.
    virtual void Fill() = 0;
    virtual void Mark() = 0;
    virtual void OnUiMsg(uint32_t msgId, const uint32_t* words) = 0;

private:
    uint32_t  m_list;
    FrameProc m_entry;
};

class CPtSearchHeroList : public CPtSearchMemberList {
public:
    CPtSearchHeroList() : CPtSearchMemberList(PT_SEARCH_LIST_HEROES, PtSearchHeroProc) {}
    void OnCreate(void* record) override {
        // Runs first, so the rows exist before any of the messages registered below can ask for
        // changes to them.
        CPtSearchMemberList::OnCreate(record);
        for (uint32_t msg : {UI_MSG_HERO_DATA_ADDED, UI_MSG_HERO_ACTIVATED, UI_MSG_HERO_DEACTIVATED,
                             UI_MSG_PARTY_JOINED, UI_MSG_HERO_DISABLED, UI_MSG_HERO_ENABLED})
            FrameRegisterMsg(m_frameId, msg);
    }

protected:
    // Grouped by primary profession, in pool order within each.
    void Fill() override {
        // Walks the whole pool once per profession, which groups the heroes without a sort. A hero
        // announced later goes straight to AddEntry and skips this grouping.
        for (uint32_t p = PROFESSION_FIRST; p <= PROFESSION_LAST; ++p)
            for (uint32_t cursor = 0; const CharClient::HeroData* hero = CharCliHeroPoolEnum(&cursor);)
                if (hero->values[CHAR_HERO_VALUE_PRIMARY] == p)
                    AddEntry(hero->hero);
    }
    // Clears first, so that marks from an earlier party do not remain. Of the heroes enumerated,
    // those with an agent count as being in the party.
    void Mark() override {
        ClearMarks();
        for (uint32_t cursor = 0; const CharClient::HeroData* hero = CharCliHeroEnum(&cursor);)
            if (hero->agent)
                SetInParty(hero->hero, true);
    }
    // In the messages that carry words, the first is the hero's id.
    void OnUiMsg(uint32_t msgId, const uint32_t* words) override {
        if (msgId == UI_MSG_HERO_DATA_ADDED && words)
            AddEntry(words[0]);
        else if ((msgId == UI_MSG_HERO_ACTIVATED || msgId == UI_MSG_HERO_DEACTIVATED) && words)
            SetInParty(words[0], msgId == UI_MSG_HERO_ACTIVATED);
        else if (msgId == UI_MSG_PARTY_JOINED)
            Mark();
    }
};

class CPtSearchHenchmanList : public CPtSearchMemberList {
public:
    CPtSearchHenchmanList() : CPtSearchMemberList(PT_SEARCH_LIST_HENCHMEN, PtSearchHenchmanProc) {}
    void OnCreate(void* record) override {
        CPtSearchMemberList::OnCreate(record);
        for (uint32_t msg : {UI_MSG_HENCHMAN_AVAILABLE_ADDED, UI_MSG_HENCHMAN_AVAILABLE_REMOVED, UI_MSG_PARTY_JOINED,
                             UI_MSG_PARTY_HENCHMAN_ADDED, UI_MSG_PARTY_HENCHMAN_REMOVED,
                             UI_MSG_PARTY_HENCHMEN_CLEARED})
            FrameRegisterMsg(m_frameId, msg);
    }

protected:
    void Fill() override {
        uint32_t cursor = 0, agent = 0;
        // The henchman's agent serves as the id of the row.
        while (PtSearchNextHenchman(&cursor, &agent))
            AddEntry(agent);
    }
    void Mark() override {
        ClearMarks();
        // Goes through the henchmen of party 0 until the index runs out. The messages below are
        // limited to the same party number.
        for (uint32_t i = 0; const PartyCliHenchman* h = PartyCliGetHenchman(0, i); ++i)
            SetInParty(h->agent, true);
    }
    void OnUiMsg(uint32_t msgId, const uint32_t* words) override {
        // Joining a party is the one message handled without data; the others read their words, so
        // null ends here.
        if (!words && msgId != UI_MSG_PARTY_JOINED)
            return;
        switch (msgId) {
        case UI_MSG_HENCHMAN_AVAILABLE_ADDED: AddEntry(words[0]); break;
        case UI_MSG_HENCHMAN_AVAILABLE_REMOVED:
            // Checked before the deletion, so an announcement for an unlisted henchman is logged
            // and changes nothing.
            if (CtlFrameListGetItemFrameId(List(), words[0]))
                CtlFrameListDeleteItem(List(), words[0]);
            else
                LogMsg(2, "Party search: henchman %u leaves but was not listed", words[0]);
            break;
        case UI_MSG_PARTY_JOINED: Mark(); break;
        case UI_MSG_PARTY_HENCHMAN_ADDED: {
            // This message carries a party number and a pointer to the entry, not plain words; the
            // first word of the entry is the agent.
            const PartyCliEntryMsg* e = (const PartyCliEntryMsg*)words;
            if (e->party == 0 && e->entry)
                SetInParty(e->entry[0], true);
            break;
        }
        case UI_MSG_PARTY_HENCHMAN_REMOVED:
            // Here the words are the party number and then the agent.
            if (words[0] == 0)
                SetInParty(words[1], false);
            break;
        case UI_MSG_PARTY_HENCHMEN_CLEARED:
            if (words[0] == 0)
                ClearMarks();
            break;
        default: break;
        }
    }
};

}  // namespace

// The item procedure for the categories that CPtSearchPartyList::OnCreate adds.
uint32_t PtSearchCategoryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtSearchCategory>(hdr, param, result);
}
uint32_t PtSearchPartyListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtSearchPartyList>(hdr, param, result);
}
uint32_t PtSearchDescriptionProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtSearchDescription>(hdr, param, result);
}
uint32_t PtSearchHeroListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtSearchHeroList>(hdr, param, result);
}
uint32_t PtSearchHenchmanListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtSearchHenchmanList>(hdr, param, result);
}
// The row procedure that CPtSearchHeroList hands to its base class; PtSearchHenchmanProc does the
// same for henchmen.
uint32_t PtSearchHeroProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtSearchHero>(hdr, param, result);
}
uint32_t PtSearchHenchmanProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPtSearchHenchman>(hdr, param, result);
}
