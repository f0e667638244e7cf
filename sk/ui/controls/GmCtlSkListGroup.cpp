// A skill list group: a header with the group's title and entry count over
// a selectable frame list of entries, one per copy of a skill (item code
// copy x 65536 + skill), and the grid that lays the entries out in the icon
// views.
#include "base/os/Err.h"
#include "engine/controls/CtlFrameList.h"
#include "sk/ui/controls/GmCtlSkList.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"

#include <string>
#include <vector>

namespace {

// Keeps one collapsible group of skill entries. Messages reach it through ClassMsg, and what the
// child frames report passes through OnNotify and mostly goes on to the parent. The entries live
// in the child frame list, keyed by skill and copy number, so copy counts and the selection are
// read back from that list. Agent and view mode are also stored in the group, because an entry
// added later must receive them too. The two free functions at the end measure and arrange the
// entries as a centred grid for the large and small views.
constexpr uint32_t CHILD_HEADER = 0, CHILD_ENTRIES = 1;
constexpr uint32_t HEADER_STYLES = 0x300, ENTRIES_STYLES = 0x8300, NO_LIST_STYLE = 4096;
constexpr uint32_t TEXT_HEADER   = 59833;
constexpr uint32_t PLACE_HEADER  = 0x130, PLACE_ENTRIES = 0x60, PLACE_GRID = 0x94;
constexpr float    INDENT        = 10;
// One limit serves both halves of an entry code, because the code is split evenly: 16 bits for the
// skill and 16 for the copy, each running from 0 to 65535.
constexpr uint32_t COPY_LIMIT    = 1u << SKILL_LIST_COPY_SHIFT;

// Packs skill and copy into one list key, with the skill in the low bits. Skill 5, copy 2 gives 2
// x 65536 + 5 = 131077. A skill of 65536 would spill into the copy bits and take the key of skill
// 0, copy 1, hence the checks.
uint32_t EntryCode(uint32_t skill, uint32_t copy) {
    if (skill >= COPY_LIMIT)
        ErrAssert("skillId < (1 << 16)", __FILE__, __LINE__);
    if (copy >= COPY_LIMIT)
        ErrAssert("copyIndex < (1 << 16)", __FILE__, __LINE__);
    return copy << SKILL_LIST_COPY_SHIFT | skill;
}

class GmCtlSkillListGroup : public CUiCtl {
public:
    uint32_t     m_agent      = 0;
    std::wstring m_title;
    // Counts copies, not distinct skills: three copies of one skill add three. Add and Remove
    // change it, and both must refresh the header afterwards because the number is part of the
    // header text.
    uint32_t     m_entryCount = 0;
    // Zero means collapsed, the state a new group starts in. SetExpanded compares it as a plain
    // number, so 1 and 2 would count as different states.
    uint32_t     m_expanded   = 0;
    // Stored from the create record and handed back on request. The order of the entries comes
    // from the record's entryCompare, not from this number.
    uint32_t     m_sortCode   = 0xFFFFFFFF;
    uint32_t     m_viewMode   = SKILL_LIST_VIEW_NONE;

    void OnCreate(void* record) override {
        const SkillListGroupCreate* create = (const SkillListGroupCreate*)CreateParam(record);
        if (!create)
            ErrAssert("msg.createParam", __FILE__, __LINE__);
        // The title decides for good whether the group has a header. A null title becomes an empty
        // one, since a wstring must not be assigned a null pointer, and an empty title creates no
        // header frame. That is why the other methods test Header() before using it.
        m_title    = create->title ? create->title : L"";
        m_sortCode = create->sortCode;
        if (!m_title.empty()) {
            FrameCreate(m_frameId, HEADER_STYLES, CHILD_HEADER, UiCtlGroupHeaderProc, nullptr, nullptr);
            FrameSendMsg(Header(), UICTLGROUPHEADER_MSG_SET_OPEN, (void*)(uintptr_t)m_expanded, nullptr);
        }
        uint32_t entries = FrameCreate(m_frameId, ENTRIES_STYLES, CHILD_ENTRIES, CtlFrameListSelectProc, nullptr, nullptr);
        CtlFrameListSetSortFunc(entries, create->entryCompare);
        FrameShow(entries, m_expanded);
        UpdateHeader();
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        // The child is told apart before the notification id is looked at, because the header and
        // the list have their own sets of ids. A header's open request leaves m_expanded alone:
        // the parent is told, and the state changes when the SET_EXPANDED message arrives.
        if (note->childCode == CHILD_HEADER) {
            if (note->notifyId == UICTLGROUPHEADER_NOTIFY_OPEN)
                Notify(GM_CTL_SKILL_LIST_GROUP_NOTIFY_TOGGLE, 0);
            else if (note->notifyId == UICTLGROUPHEADER_NOTIFY_NAME_READY && !note->param)
                Notify(GM_CTL_SKILL_LIST_GROUP_NOTIFY_TITLE_READY, 0);
            return;
        }
        if (note->childCode != CHILD_ENTRIES)
            return;
        switch (note->notifyId) {
        case CTL_FRAMELIST_NOTIFY_ITEM: EntryNote(*(const CtlFrameListNotify*)note->param); break;
        case CTL_FRAMELIST_NOTIFY_DESELECTED: Notify(GM_CTL_SKILL_LIST_GROUP_NOTIFY_CLEARED, 0); break;
        case CTL_FRAMELIST_NOTIFY_SELECTED: Selection((uint32_t)note->param); break;
        default: break;
        }
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size || !size->contentWidth || !size->contentHeight)
            return;
        FrameRect margins = {0, 0, size->contentWidth, size->contentHeight};
        // The header goes first: both children are placed through the same margins record, so the
        // list is given what the header has left over.
        if (uint32_t header = Header())
            FramePlaceInMargins(header, PLACE_HEADER, &margins, nullptr);
        // A collapsed list is not placed at all. SetExpanded therefore invalidates size and
        // position, so that the list gets its place once the group opens.
        if (!m_expanded)
            return;
        // Entries are indented under a header; a group without a title keeps the full width.
        // OnMeasure applies the same indent, and the two must agree or the list would be measured
        // for a different width than it is given.
        if (Header())
            FrameMarginsShrink(INDENT, FRAME_EDGE_LEFT, &margins);
        FramePlaceInMargins(Entries(), PLACE_ENTRIES, &margins, nullptr);
    }

    // A collapsed group measures its header only.
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        FrameRect margins = {0, 0, measure->width, measure->height};
        // Starts from the offered width and no height, so a collapsed group without a header
        // answers with a height of 0.
        FrameSize occupied = {measure->width, 0};
        if (uint32_t header = Header())
            FrameMeasureInMargins(header, PLACE_HEADER, &margins, &occupied, nullptr);
        if (m_expanded) {
            if (Header())
                FrameMarginsShrink(INDENT, FRAME_EDGE_LEFT, &margins);
            FrameMeasureInMargins(Entries(), PLACE_HEADER, &margins, &occupied, nullptr);
        }
        *measure->wanted = occupied;
        Answer(1);
    }

    // A return of true marks the message as handled; ids the group does not know give false. The
    // message id decides how param is read: as a pointer for ADD and COLLECT, as a 32-bit number
    // for REMOVE, SELECT_SKILL and the SET messages.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        GmCtlSkillListGroup* self = static_cast<GmCtlSkillListGroup*>(ctl);
        const uint32_t       value = (uint32_t)(uintptr_t)param;
        *answer                    = 0;
        switch (hdr->msgId) {
        case GM_CTL_SKILL_LIST_GROUP_MSG_DESELECTED: CtlFrameListClearSelection(self->Entries()); return true;
        case GM_CTL_SKILL_LIST_GROUP_MSG_SELECTED: self->SelectFirst(); return true;
        case GM_CTL_SKILL_LIST_GROUP_MSG_ADD:
            if (!param)
                ErrAssert("entry", __FILE__, __LINE__);
            self->Add(*(const SkillListEntry*)param);
            return true;
        case GM_CTL_SKILL_LIST_GROUP_MSG_REMOVE: self->Remove(value); return true;
        case GM_CTL_SKILL_LIST_GROUP_MSG_IS_EMPTY:
            GmCtlSkillListOut(result, "isEmpty") = CtlFrameListIsEmpty(self->Entries()) ? 1 : 0;
            return true;
        case GM_CTL_SKILL_LIST_GROUP_MSG_GET_TITLE: self->GetTitle(result); return true;
        case GM_CTL_SKILL_LIST_GROUP_MSG_GET_SELECTION: self->GetSelection(result); return true;
        case GM_CTL_SKILL_LIST_GROUP_MSG_COPY_COUNT: GmCtlSkillListOut(result, "copyCount") = self->CopyCount(value); return true;
        case GM_CTL_SKILL_LIST_GROUP_MSG_COLLECT: self->Collect(param); return true;
        case GM_CTL_SKILL_LIST_GROUP_MSG_GET_SORT_CODE: GmCtlSkillListOut(result, "sortCode") = self->m_sortCode; return true;
        case GM_CTL_SKILL_LIST_GROUP_MSG_SELECT_SKILL: self->SelectSkill(value); return true;
        case GM_CTL_SKILL_LIST_GROUP_MSG_SET_AGENT: self->SetAgent(value); return true;
        case GM_CTL_SKILL_LIST_GROUP_MSG_SET_VIEW: self->SetViewMode(value); return true;
        case GM_CTL_SKILL_LIST_GROUP_MSG_SET_EXPANDED: self->SetExpanded(value); return true;
        default: return false;
        }
    }

private:
    uint32_t Header() const { return FrameGetChild(m_frameId, CHILD_HEADER); }
    uint32_t Entries() const { return FrameGetChild(m_frameId, CHILD_ENTRIES); }
    void Notify(uint32_t id, uintptr_t param, uintptr_t data = 0) { FrameNotifyParent(m_frameId, id, param, data); }

    void UpdateHeader() {
        uint32_t header = Header();
        if (!header)
            return;
        // The title is passed as a coded parameter, so m_title is not readable text. GetTitle asks
        // the header for its name for this reason.
        CodedString text = TextEncode(TEXT_HEADER, {TextParam(TEXT_PARAM_CODED1, m_title.c_str()),
                                                    TextParam(TEXT_PARAM_NUM1, m_entryCount)});
        FrameSendMsg(header, UICTLGROUPHEADER_MSG_SET_NAME, (void*)text, nullptr);
    }

    // Probes copies 0, 1, 2 and so on until a code has no frame, so the result is also the first
    // free copy number. With copies 0, 1 and 2 present, the probe for 3 fails and 3 is returned.
    // This holds only while a skill's copies are numbered without gaps, which Add and Remove keep
    // up. The limit is tested first so that EntryCode is not asked for copy 65536.
    uint32_t CopyCount(uint32_t skill) const {
        uint32_t copy = 0;
        while (copy < COPY_LIMIT && CtlFrameListGetItemFrameId(Entries(), EntryCode(skill, copy)))
            ++copy;
        return copy;
    }

    void Add(const SkillListEntry& entry) {
        // The count doubles as the new copy's number: with copies 0 and 1 present, the new entry
        // becomes copy 2.
        uint32_t code = EntryCode(entry.skillId, CopyCount(entry.skillId));
        CtlFrameListItem item = {FrameTestStyles(m_frameId, NO_LIST_STYLE) ? NO_LIST_STYLE : 0u, code, GmCtlSkillListEntryProc, &entry};
        uint32_t frame = CtlFrameListAddItem(Entries(), item);
        if (frame) {
            // SetAgent and SetViewMode reach only the entries present when they run, so a new
            // entry is given the stored values here. Without this it would lack them until the
            // next change.
            FrameSendMsg(frame, GM_CTL_SKILL_LIST_ENTRY_MSG_SET_AGENT, (void*)(uintptr_t)m_agent, nullptr);
            FrameSendMsg(frame, GM_CTL_SKILL_LIST_ENTRY_MSG_SET_VIEW, (void*)(uintptr_t)m_viewMode, nullptr);
        }
        ++m_entryCount;
        UpdateHeader();
    }

    void Remove(uint32_t skill) {
        uint32_t count = CopyCount(skill);
        if (!count)
            ErrAssert("skillCopyCount", __FILE__, __LINE__);
        // The highest copy goes, so the rest stay numbered from 0. Deleting copy 0 of three
        // instead would make CopyCount return 0 with two copies still listed.
        CtlFrameListDeleteItem(Entries(), EntryCode(skill, count - 1));
        // The count is unsigned: taking one from 0 would wrap it to 4294967295.
        if (!m_entryCount)
            ErrAssert("m_entryCount", __FILE__, __LINE__);
        --m_entryCount;
        UpdateHeader();
    }

    void GetTitle(void* result) const {
        if (!result)
            ErrAssert("decodedText", __FILE__, __LINE__);
        std::wstring* out = (std::wstring*)result;
        // Cleared first, so the caller gets an empty string when there is no header or its name
        // has no characters yet.
        out->clear();
        if (uint32_t header = Header()) {
            TArray<wchar_t> name;
            FrameSendMsg(header, UICTLGROUPHEADER_MSG_GET_NAME, nullptr, &name);
            if (name.Count())
                out->assign(name.Ptr());
        }
    }

    // The result is zeroed before the list is asked, so an entry of zeros stands for no selection.
    // Otherwise the selected entry's own frame fills in the record.
    void GetSelection(void* result) const {
        if (!result)
            ErrAssert("selection", __FILE__, __LINE__);
        SkillListEntry* out = (SkillListEntry*)result;
        *out = {0, 0};
        CtlFrameListSelection selection = CtlFrameListGetSelection(Entries());
        if (selection.hasSelection)
            FrameSendMsg(CtlFrameListGetItemFrameId(Entries(), selection.code), GM_CTL_SKILL_LIST_ENTRY_MSG_GET_ENTRY,
                         nullptr, out);
    }

    void Collect(void* param) const {
        if (!param)
            ErrAssert("skillEntries", __FILE__, __LINE__);
        std::vector<SkillListEntry>* out = (std::vector<SkillListEntry>*)param;
        uint32_t frame = 0;
        // The walk ends on a zero frame and not on a zero code, because code 0 is a valid key:
        // skill 0, copy 0. Entries are appended in list order and the vector is not cleared, so
        // one vector can gather several groups in turn.
        for (uint32_t code = CtlFrameListGetRelatedItem(Entries(), CTL_FRAMELIST_FIRST, 0, &frame); frame;
             code = CtlFrameListGetRelatedItem(Entries(), CTL_FRAMELIST_AFTER, code, &frame)) {
            SkillListEntry entry = {0, 0};
            FrameSendMsg(frame, GM_CTL_SKILL_LIST_ENTRY_MSG_GET_ENTRY, nullptr, &entry);
            out->push_back(entry);
        }
    }

    void SelectFirst() {
        uint32_t entries = Entries();
        // An existing selection is kept, so telling a group again that it is selected does not
        // move the choice back to its first entry.
        if (CtlFrameListGetSelection(entries).hasSelection)
            return;
        uint32_t frame = 0;
        uint32_t code = CtlFrameListGetRelatedItem(entries, CTL_FRAMELIST_FIRST, 0, &frame);
        if (frame)
            CtlFrameListSelect(entries, code);
    }

    void SelectSkill(uint32_t skill) {
        // Copy 0 exists whenever the skill has a copy at all, because Remove takes the highest
        // one. A skill that is not in this group is ignored.
        uint32_t code = EntryCode(skill, 0);
        if (!CtlFrameListGetItemFrameId(Entries(), code))
            return;
        CtlFrameListSelect(Entries(), code);
        if (FrameIsValid(m_frameId))
            Notify(GM_CTL_SKILL_LIST_GROUP_NOTIFY_SELECT_ME, 0);
    }

    // An entry was selected: the group asks to be selected, then reports it.
    void Selection(uint32_t code) {
        Notify(GM_CTL_SKILL_LIST_GROUP_NOTIFY_SELECT_ME, 0);
        if (!FrameIsValid(m_frameId))
            return;
        uint32_t frame = CtlFrameListGetItemFrameId(Entries(), code);
        if (!frame)
            ErrAssert("itemFrameId", __FILE__, __LINE__);
        SkillListEntry entry = {0, 0};
        FrameSendMsg(frame, GM_CTL_SKILL_LIST_ENTRY_MSG_GET_ENTRY, nullptr, &entry);
        // The parent receives the address of a local record, which is gone once this method
        // returns. A handler that needs the entry later must copy it during the call.
        Notify(GM_CTL_SKILL_LIST_GROUP_NOTIFY_SELECTED, (uintptr_t)&entry);
    }

    void EntryNote(const CtlFrameListNotify& note) {
        switch (note.notifyId) {
        case GM_CTL_SKILL_LIST_ENTRY_NOTIFY_DRAG_SIZE:
            Notify(GM_CTL_SKILL_LIST_GROUP_NOTIFY_DRAG_SIZE, note.param, note.data);
            break;
        case GM_CTL_SKILL_LIST_ENTRY_NOTIFY_DRAG_ALLOW:
            Notify(GM_CTL_SKILL_LIST_GROUP_NOTIFY_DRAG_ALLOW, note.param, note.data);
            break;
        // Drag notifications go up with param and data unchanged, but this one is settled here: an
        // entry whose name has just arrived may belong elsewhere in the sort order.
        case GM_CTL_SKILL_LIST_ENTRY_NOTIFY_NAME_READY: CtlFrameListResortItem(Entries(), note.itemCode); break;
        default: break;
        }
    }

    // The next entry is looked up from the current code after f has run, so f must not remove the
    // entry it is given.
    template <class F>
    void EachEntry(F f) const {
        uint32_t frame = 0;
        for (uint32_t code = CtlFrameListGetRelatedItem(Entries(), CTL_FRAMELIST_FIRST, 0, &frame); frame;
             code = CtlFrameListGetRelatedItem(Entries(), CTL_FRAMELIST_AFTER, code, &frame))
            f(frame);
    }

    void SetAgent(uint32_t agent) {
        if (agent == m_agent)
            return;
        m_agent = agent;
        EachEntry([&](uint32_t frame) {
            FrameSendMsg(frame, GM_CTL_SKILL_LIST_ENTRY_MSG_SET_AGENT, (void*)(uintptr_t)agent, nullptr);
        });
    }

    void SetViewMode(uint32_t mode) {
        if (mode == m_viewMode)
            return;
        m_viewMode = mode;
        EachEntry([&](uint32_t frame) {
            FrameSendMsg(frame, GM_CTL_SKILL_LIST_ENTRY_MSG_SET_VIEW, (void*)(uintptr_t)mode, nullptr);
        });
        // Other modes pass null for both functions, so that the grid set for an earlier icon view
        // does not stay in force.
        const bool grid = mode == SKILL_LIST_VIEW_LARGE || mode == SKILL_LIST_VIEW_SMALL;
        CtlFrameListSetArrangeFunc(Entries(), grid ? GmCtlSkillListGridArrange : nullptr);
        CtlFrameListSetMeasureFunc(Entries(), grid ? GmCtlSkillListGridMeasure : nullptr);
    }

    void SetExpanded(uint32_t expanded) {
        if (expanded == m_expanded)
            return;
        m_expanded = expanded;
        if (uint32_t header = Header())
            FrameSendMsg(header, UICTLGROUPHEADER_MSG_SET_OPEN, (void*)(uintptr_t)expanded, nullptr);
        FrameShow(Entries(), expanded);
        // Opening or closing changes both the measured height and the placing of the list, so the
        // frame's size and position are both invalidated.
        FrameInvalidateSize(m_frameId);
        FrameInvalidatePosition(m_frameId);
    }
};

// The default of one column matters: callers divide by columns and step their loops by it, so it
// must not be 0.
struct Grid {
    float    itemWidth = 0, itemHeight = 0;
    uint32_t columns = 1;
};
// The first item's size is taken as the cell size of the whole grid, so the items are expected to
// be alike. With items 30 wide, a width of 100 gives 3 columns, and a width of 20 still gives 1.
// The test for a positive item width keeps the division from dividing by zero.
Grid GridOf(const uint32_t* items, uint32_t count, float width) {
    Grid grid;
    if (!count)
        return grid;
    FrameSize item = FrameMeasureSize(items[0], FrameSize{0, 0});
    grid.itemWidth  = item.width;
    grid.itemHeight = item.height;
    if (item.width > 0 && width / item.width >= 1)
        grid.columns = (uint32_t)(width / item.width);
    return grid;
}

}  // namespace

void GmCtlSkillListGridMeasure(const uint32_t* items, uint32_t count, FrameMeasureMsg* measure) {
    if (!measure || !measure->wanted)
        return;
    if (!count) {
        *measure->wanted = {0, 0};
        return;
    }
    Grid grid = GridOf(items, count, measure->width);
    // Rounds up so that a part-filled last row counts: 7 items in 3 columns give (7 + 2) / 3 = 3
    // rows. The width answered is that of the columns, not the width offered.
    uint32_t rows = (count + grid.columns - 1) / grid.columns;
    *measure->wanted = {grid.columns * grid.itemWidth, rows * grid.itemHeight};
}

void GmCtlSkillListGridArrange(const uint32_t* items, uint32_t count, const FrameSizeMsg* size) {
    if (!count || !size)
        return;
    const float width = size->contentWidth, height = size->contentHeight;
    Grid grid = GridOf(items, count, width);
    // Half the unused width goes on each side: 3 columns of 30 in a width of 100 leave 10, so rows
    // run from 5 to 95. An item wider than the frame gives a negative x0 and sticks out equally on
    // both sides.
    const float x0 = (width - grid.columns * grid.itemWidth) / 2;
    FrameRect row = {x0, 0, width - x0, height};
    for (uint32_t i = 0; i < count; i += grid.columns) {
        // Each row works on its own copy, because placing items uses up the margins. The row
        // record itself keeps its full width and only loses one item height from the top after
        // each row. A short last row starts at the same left edge as the others.
        FrameRect margins = row;
        for (uint32_t k = i; k < count && k < i + grid.columns; ++k) {
            FrameMarginsParams params = {};
            params.inputMask = FRAME_MARGINS_FIXED_WIDTH | FRAME_MARGINS_FIXED_HEIGHT;
            params.width     = grid.itemWidth;
            params.height    = grid.itemHeight;
            FramePlaceInMargins(items[k], PLACE_GRID, &margins, &params);
        }
        FrameMarginsShrink(grid.itemHeight, FRAME_EDGE_TOP, &row);
    }
}

uint32_t GmCtlSkillListGroupProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmCtlSkillListGroup>(hdr, param, result);
}
