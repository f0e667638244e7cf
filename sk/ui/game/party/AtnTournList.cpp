// The tournament window's list page: the tournaments the mission client
// knows, by start time, each marked while the player has an entry in it,
// over the detail panel of the selected one.
#include "sk/ui/game/party/AtnTourn.h"

#include "base/os/Err.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/GmCtlSelection.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlMission.h"

#include <algorithm>
#include <vector>

namespace {

// Keeps a list of tournament entries in step with the mission client and shows the selected one in
// a detail panel. An entry reports clicks upward, the page turns them into a selection in the
// list, and the list's selection notification then updates the panel and tells the window. A fill
// changes the existing list in place and holds back that report until it is done. Tournament ids
// serve as item codes throughout, with 0 meaning none, so an id of 0 cannot be listed.
constexpr uint32_t VIEW_STYLES = 0x20000, LIST_STYLES = CTL_FRAMELIST_STYLE_KEEP_SELECTION, DETAIL_STYLES = 0x300;
constexpr uint32_t ENTRY_TEXT_STYLES = 0x20300, MARK_TEXT_STYLE = 2, TEXT_MARK = 65453;
constexpr uint32_t COLOR_PLAIN = 0xFFF0F0F0, COLOR_SELECTED = 0xFFFFEAB8;
constexpr uint32_t ENTRY_NOTIFY_CLICK = 7, ENTRY_NOTIFY_DOUBLE = 9;
constexpr uint32_t ITEM_MSG_DESELECTED = 70, ITEM_MSG_SELECTED = 71;
constexpr float    ENTRY_EDGE = 2, ENTRY_SIDE = 4, ENTRY_HEIGHT = 32, MEASURE_HEIGHT = 1000;

// Tournament a lists after tournament b: a later start, or the same start and
// a larger id.
uint32_t ListOrder(uint32_t itemA, uint32_t itemB) {
    const MissionCliTournament* a = MissionCliTournamentGet(FrameGetChildCode(itemA));
    const MissionCliTournament* b = MissionCliTournamentGet(FrameGetChildCode(itemB));
    if (!a || !b)
        return 0;
    return a->startTime != b->startTime ? a->startTime > b->startTime : a->id > b->id;
}

class CAtnTournamentEntry : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        const uint32_t selection = FrameCreate(m_frameId, 0, ATN_ENTRY_CHILD_SELECTION, GmCtlSelectionProc, nullptr, nullptr);
        // Puts the highlight behind the title, which shares its area.
        FrameSetLayer(selection, -1);
        const uint32_t text = FrameCreate(m_frameId, ENTRY_TEXT_STYLES, ATN_ENTRY_CHILD_TEXT, CtlTextProc, nullptr, nullptr);
        FrameSendMsg(text, CTLTEXT_MSG_SET_FORMAT, (void*)(uintptr_t)64, nullptr);
        CtlTextSetColor(text, COLOR_PLAIN);
    }

    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        // The entry does not select itself. It reports the click, and the page asks the list to
        // select the item, so the selection has one owner. Buttons other than 0 are ignored.
        if (mouse && mouse->button == 0)
            FrameNotifyParent(m_frameId, mouse->doubleClick & 1 ? ENTRY_NOTIFY_DOUBLE : ENTRY_NOTIFY_CLICK, 0, 0);
    }
    void OnMouseFocus(void* record) override {
        const uint32_t focus = record ? *(const uint32_t*)record : 0;
        FrameSendMsg(Child(ATN_ENTRY_CHILD_SELECTION), GM_CTL_SELECTION_MSG_SET_HOVERED, (void*)(uintptr_t)focus, nullptr);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CAtnTournamentEntry* self = static_cast<CAtnTournamentEntry*>(ctl);
        switch (hdr->msgId) {
            case ATN_ENTRY_MSG_SET:
                if (param) {
                    const MissionCliTournament* t = (const MissionCliTournament*)param;
                    self->m_tournId = t->id;
                    CtlTextSetCodedText(self->Child(ATN_ENTRY_CHILD_TEXT), AtnTournamentFormatTitle(*t).c_str());
                }
                break;
            // The flag travels in the pointer itself and is never dereferenced: null clears the
            // mark, anything else sets it.
            case ATN_ENTRY_MSG_MARK: self->Mark(param != nullptr); break;
            // These two ids share the switch with the entry's own messages, 89 and 90, so the four
            // values must stay distinct.
            case ITEM_MSG_DESELECTED:
            case ITEM_MSG_SELECTED: {
                const bool selected = hdr->msgId == ITEM_MSG_SELECTED;
                CtlTextSetColor(self->Child(ATN_ENTRY_CHILD_TEXT), selected ? COLOR_SELECTED : COLOR_PLAIN);
                FrameSendMsg(self->Child(ATN_ENTRY_CHILD_SELECTION), GM_CTL_SELECTION_MSG_SET_SELECTED,
                             (void*)(uintptr_t)(selected ? 1 : 0), nullptr);
                break;
            }
            default: return false;
        }
        *answer = 0;
        return true;
    }

protected:
    // The highlight 2 units in from the top and bottom; the mark at the
    // right and the title filling the rest, 2 more units in (4 at the sides).
    void Arrange(float width, float height, FrameSize* wanted) override {
        if (wanted) {
            *wanted = {width, ENTRY_HEIGHT};
            return;
        }
        // At 300 by 32 with a mark 50 wide, the highlight is 28 high from 2, the mark stands at
        // 246 and is 24 high from 4, and the title runs from 4 with a width of 240. Without a mark
        // the title is 292 wide.
        FrameSetRect(Child(ATN_ENTRY_CHILD_SELECTION), {0, ENTRY_EDGE}, {width, std::max(0.0f, height - 2 * ENTRY_EDGE)});
        const float inner = std::max(0.0f, height - 4 * ENTRY_EDGE);
        float       right = width - ENTRY_SIDE;
        if (const uint32_t mark = Child(ATN_ENTRY_CHILD_MARK)) {
            const float w = FrameMeasureSize(mark, {width, inner}).width;
            right -= w;
            FrameSetRect(mark, {right, 2 * ENTRY_EDGE}, {w, inner});
            right -= ENTRY_EDGE;
        }
        FrameSetRect(Child(ATN_ENTRY_CHILD_TEXT), {ENTRY_SIDE, 2 * ENTRY_EDGE},
                     {std::max(0.0f, right - ENTRY_SIDE), inner});
    }

private:
    uint32_t m_tournId = 0;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // The mark child exists just while it is wanted, and Arrange takes its absence as no mark.
    // Repeating the same state neither creates a second child nor destroys a missing one.
    void Mark(bool on) {
        const uint32_t mark = Child(ATN_ENTRY_CHILD_MARK);
        if (on && !mark) {
            const uint32_t text = FrameCreate(m_frameId, ENTRY_TEXT_STYLES, ATN_ENTRY_CHILD_MARK, CtlTextProc, nullptr, nullptr);
            FrameSetTextStyle(text, MARK_TEXT_STYLE);
            CtlTextSetCodedText(text, TextEncodeId(TEXT_MARK));
        } else if (!on && mark) {
            FrameDestroy(mark);
        }
        FrameInvalidateSize(m_frameId);
    }
};

class CAtnTournamentList : public CUiCtlArranged {
public:
    void OnCreate(void*) override {
        FrameCreate(m_frameId, DETAIL_STYLES, ATN_TLIST_CHILD_DETAIL, AtnTournamentDetailProc, nullptr, nullptr);
        // The list is the page inside the view, so it is reached through List() and not as a
        // direct child; the view has to exist before the sort function can be set.
        const CtlViewChild page = {LIST_STYLES, CtlFrameListSelectProc, nullptr};
        const uint32_t view = FrameCreate(m_frameId, VIEW_STYLES, ATN_TLIST_CHILD_LIST, UiCtlViewProc, &page, nullptr);
        FrameSubclass(view, UiCtlBorderProc, 0);
        CtlFrameListSetSortFunc(List(), ListOrder);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != ATN_TLIST_CHILD_LIST)
            return;
        switch (n->notifyId) {
            case CTL_FRAMELIST_NOTIFY_SELECTED: {
                const uint32_t id = (uint32_t)n->param;
                // An id the client no longer knows counts as no selection, and the panel is then
                // left as it was.
                m_selected = MissionCliTournamentGet(id) ? id : 0;
                if (m_selected) {
                    const uint32_t detail = Child(ATN_TLIST_CHILD_DETAIL);
                    // The order matters: the first message chooses the tournament, the second
                    // rewrites the panel from it.
                    FrameSendMsg(detail, ATN_DETAIL_MSG_SET, (void*)(uintptr_t)m_selected, nullptr);
                    FrameSendMsg(detail, ATN_DETAIL_MSG_REFRESH, nullptr, nullptr);
                }
                Tell();
                return;
            }
            case CTL_FRAMELIST_NOTIFY_DESELECTED:
                m_selected = 0;
                Tell();
                return;
            case CTL_FRAMELIST_NOTIFY_ITEM: {
                const CtlFrameListNotify* item = (const CtlFrameListNotify*)n->param;
                if (item && item->notifyId == ENTRY_NOTIFY_DOUBLE)
                    FrameNotifyParent(m_frameId, ATN_TLIST_NOTIFY_CLOSE, 0, 0);
                else if (item && item->notifyId == ENTRY_NOTIFY_CLICK)
                    CtlFrameListSelect(List(), item->itemCode);
                return;
            }
            default: return;
        }
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        CAtnTournamentList* self = static_cast<CAtnTournamentList*>(ctl);
        if (hdr->msgId == ATN_TLIST_MSG_FILL)
            self->Fill();
        else if (hdr->msgId == ATN_TLIST_MSG_MARKS)
            self->Marks();
        else
            return false;
        *answer = 0;
        return true;
    }

protected:
    // The detail panel at the top while it takes at most half the page, an
    // empty line under it, the list filling the rest.
    void Arrange(float width, float height, FrameSize* wanted) override {
        const uint32_t detail = Child(ATN_TLIST_CHILD_DETAIL), view = Child(ATN_TLIST_CHILD_LIST);
        const float    h = FrameMeasureSize(detail, {width, MEASURE_HEIGHT}).height;
        // At height 600 with a line of 14, a panel of 250 fits: it is placed at 350 and the list
        // gets 600 - 264 = 336. A panel of 310 exceeds the half, so it is hidden and the list gets
        // all 600.
        const bool     fits = !wanted && h <= height / 2;
        // Measuring returns before FrameShow, so asking for a size never changes what is visible.
        if (wanted) {
            *wanted = {width, h + FrameGetFontHeight(m_frameId) + FrameMeasureSize(view, {width, MEASURE_HEIGHT}).height};
            return;
        }
        FrameShow(detail, fits ? 1 : 0);
        const float top = fits ? h + FrameGetFontHeight(m_frameId) : 0;
        if (fits)
            FrameSetRect(detail, {0, height - h}, {width, h});
        FrameSetRect(view, {0, 0}, {width, std::max(0.0f, height - top)});
    }

private:
    // m_selected follows the list at once, while m_told is the last id reported to the window. The
    // two can differ during a fill, and Fill compares them afterwards.
    uint32_t m_selected = 0, m_told = 0;
    bool     m_filling = false;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t List() const { return CtlViewGetPage(Child(ATN_TLIST_CHILD_LIST)); }

    // The window hears of the selection; while the list is being filled
    // (items leaving move the selection) only once the fill is done, so that
    // what it opens cannot fill the list again halfway.
    void Tell() {
        if (m_filling)
            return;
        // Recorded before the notification, so that a fill started by the receiver compares with
        // the id it is just being told.
        m_told = m_selected;
        FrameNotifyParent(m_frameId, ATN_TLIST_NOTIFY_OPEN, m_selected, 0);
    }

    void Fill() {
        m_filling = true;
        const uint32_t before = m_told;
        FillList();
        m_filling = false;
        // Reports at most once, and just for a net change: if tournament 7 leaves and the
        // selection ends on 9, the window hears 9; if the selection moves and comes back to 7, it
        // hears nothing.
        if (m_selected != before)
            Tell();
    }

    // Updates by difference, so entries that stay keep their frame, selection and mark. With 3, 5
    // and 8 listed and 5, 8 and 9 known, 3 is deleted, 5 and 8 get their titles rewritten and 9 is
    // added.
    void FillList() {
        const uint32_t list = List();
        const uint32_t n = MissionCliTournamentGetCount();
        if (!n) {
            CtlFrameListClear(list);
            return;
        }
        // Read before anything is deleted or added: a list whose entries are all replaced does not
        // count as empty.
        const bool                               wasEmpty = CtlFrameListIsEmpty(list) != 0;
        std::vector<const MissionCliTournament*> records;
        uint32_t                                 cursor = 0;
        for (uint32_t i = 0; i < n; ++i) {
            const MissionCliTournament* t = MissionCliTournamentEnum(&cursor);
            if (!t || !t->id)
                ErrAssert(!t ? "tournArray[index]" : "tournArray[index]->tournamentId", __FILE__, __LINE__);
            records.push_back(t);
        }
        // The order by id serves the binary search below; the order on screen comes from
        // CtlFrameListSort.
        std::sort(records.begin(), records.end(),
                  [](const MissionCliTournament* a, const MissionCliTournament* b) { return a->id < b->id; });
        auto listed = [&](uint32_t id) {
            // The search compares record with id and id with record, hence the generic parameters
            // and the two Id overloads.
            return std::binary_search(records.begin(), records.end(), id, [](auto a, auto b) {
                return Id(a) < Id(b);
            });
        };
        // Collected first and deleted afterwards, because the walk needs the current item to find
        // the next one.
        std::vector<uint32_t> gone;
        for (uint32_t c = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_FIRST, 0, nullptr); c;
             c = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_AFTER, c, nullptr))
            if (!listed(c))
                gone.push_back(c);
        for (uint32_t c : gone)
            CtlFrameListDeleteItem(list, c);
        for (const MissionCliTournament* t : records) {
            uint32_t item = CtlFrameListGetItemFrameId(list, t->id);
            if (!item)
                item = CtlFrameListAddItem(list, {0, t->id, AtnTournamentEntryProc, nullptr});
            FrameSendMsg(item, ATN_ENTRY_MSG_SET, (void*)t, nullptr);
        }
        // Must come before the first item is picked, so that an initially empty list selects the
        // earliest start and not the smallest id.
        CtlFrameListSort(list);
        if (wasEmpty) {
            const uint32_t first = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_FIRST, 0, nullptr);
            if (!first)
                ErrAssert("itemFrame", __FILE__, __LINE__);
            CtlFrameListSelect(list, first);
        }
        // The selected tournament's record may have changed even though the selection did not.
        FrameSendMsg(Child(ATN_TLIST_CHILD_DETAIL), ATN_DETAIL_MSG_REFRESH, nullptr, nullptr);
    }

    static uint32_t Id(const MissionCliTournament* t) { return t->id; }
    static uint32_t Id(uint32_t id) { return id; }

    // Sends the flag to each listed entry, on or off, so marks that no longer apply go away. A new
    // entry starts without one and FillList does not set it, so this message has to follow a fill
    // that adds entries.
    void Marks() {
        const uint32_t list = List();
        for (uint32_t c = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_FIRST, 0, nullptr); c;
             c = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_AFTER, c, nullptr))
            FrameSendMsg(CtlFrameListGetItemFrameId(list, c), ATN_ENTRY_MSG_MARK,
                         (void*)(uintptr_t)(MissionCliTournamentGetOwnInstance(c) ? 1 : 0), nullptr);
    }
};

}  // namespace

uint32_t AtnTournamentEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CAtnTournamentEntry>(hdr, param, result);
}

uint32_t AtnTournamentListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CAtnTournamentList>(hdr, param, result);
}
