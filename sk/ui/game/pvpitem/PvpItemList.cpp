// The PvP equipment window's item and upgrade lists: the rows a filter
// offers, their order, and the list frame that holds one entry per row.
#include "sk/ui/game/pvpitem/PvpItemList.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/pvpitem/PvpItemInt.h"
#include "sk/ui/game/pvpitem/PvpItemPrivate.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/GmItem.h"

#include <algorithm>

namespace {

// Chooses and orders the rows a filter allows, and shows them in a scrolling frame with one child
// entry per row. A filter message runs SetFilter, which sets the title and calls Fill to select,
// sort and build the entries; a press on an entry selects it and tells the parent. Row indexes,
// shown flags and child codes all go by the same position, so a new order means building the
// entries again. Until the first filter arrives, messages that would reorder the list do nothing.
constexpr uint32_t TEXT_ITEMS_TITLE = 394, TEXT_UPGRADES_TITLE = 54505;
constexpr float    TITLE_HEIGHT = 16, ITEM_ENTRY_HEIGHT = 64, UPGRADE_ENTRY_HEIGHT = 32;

// One shared category bit is enough (6 and 4 match, 2 and 4 do not), and a mask of 0 matches
// nothing. Slot and page type are both tested because two weapon pages fill the same slot.
bool ItemRowFits(uint32_t index, uint32_t categories, const PvpItemListFilter& f) {
    PvpItemRow row;
    return PvpItemGetItemRow(index, &row) && (row.categories & categories) &&
           (row.profession == CHAR_PROFESSIONS || row.profession == f.profession) &&
           ItemCliTypeGetEquipSlot(row.type) == f.slot && PvpItemPageHasType(f.pageType, row.type);
}

// No slot or page is tested here: the item type in the filter alone decides which targets fit, and
// with PVP_ITEM_TYPE_NONE all of them do.
bool UnlockRowFits(uint32_t index, uint32_t categories, const PvpItemListFilter& f) {
    PvpUnlockRow row;
    return PvpItemGetUnlockRow(index, &row) && !row.hidden && (row.categories & categories) &&
           (row.profession == CHAR_PROFESSIONS || row.profession == f.profession) &&
           PvpItemUpgradeFits(f.itemType, row.target);
}

uint32_t SortKey(uint32_t index) {
    PvpUnlockRow row;
    return PvpItemGetUnlockRow(index, &row) ? row.sortKey : 0;
}

}  // namespace

std::vector<uint32_t> PvpItemListRows(uint32_t kind, uint32_t categories, const PvpItemListFilter& filter,
                                      bool controlled) {
    std::vector<uint32_t> out;
    if (kind == PVP_LIST_ITEMS) {
        // The rule is for items only; a hero's armour pages still get their upgrade rows.
        if (filter.pageType >= PVP_ITEM_PAGE_ARMOUR_FIRST && !controlled)
            return out;   // a hero keeps its worn armour
        // Row 0 is skipped because index 0 means "worn item" or "no upgrade" in the lists; Fill
        // adds that entry itself.
        for (uint32_t i = 1; i < ITEM_PVP_ITEM_COUNT; ++i)
            if (ItemRowFits(i, categories, filter))
                out.push_back(i);
    } else {
        for (uint32_t i = 1; i < ITEM_PVP_UNLOCK_COUNT; ++i)
            if (UnlockRowFits(i, categories, filter))
                out.push_back(i);
    }
    return out;
}

void PvpItemListSort(uint32_t kind, std::vector<uint32_t>* indexes, const std::function<int(uint32_t)>& standing) {
    if (kind == PVP_LIST_ITEMS) {
        // The worn item, then the rows whose requirement is met, then the
        // rest, then the rows naming an item nobody described.
        auto group = [&standing](uint32_t index) {
            // Index 0 is answered here, so the standing callback is not asked about it.
            if (!index)
                return 0;
            // Without a callback all rows land in the same group and simply follow index 0 in
            // index order.
            const int s = standing ? standing(index) : PVP_ROW_NOT_MET;
            return s == PVP_ROW_MET ? 1 : s == PVP_ROW_UNKNOWN ? 3 : 2;
        };
        // The callback runs again for each comparison, so its answers must not change during the
        // sort. With row 5 unknown, 9 met and 3 not met, the order is 0, 9, 3, 5.
        std::stable_sort(indexes->begin(), indexes->end(), [&group](uint32_t a, uint32_t b) {
            const int ga = group(a), gb = group(b);
            return ga != gb ? ga < gb : a < b;
        });
        return;
    }
    std::stable_sort(indexes->begin(), indexes->end(), [](uint32_t a, uint32_t b) {
        // Index 0 stands for no upgrade and never counts as locked, whatever the account's first
        // unlock bit says.
        const bool lockedA = a && PvpItemUpgradeLocked(a), lockedB = b && PvpItemUpgradeLocked(b);
        // Locked upgrades stay in the list but behind the others: an unlocked one with key 40
        // precedes a locked one with key 10.
        if (lockedA != lockedB)
            return !lockedA;
        return SortKey(a) < SortKey(b);
    });
}

bool PvpItemAgentMeetsRequirement(uint32_t agent, uint32_t item) {
    uint32_t attribute = 0, rank = 0;
    // The attribute is range-checked before it is used to look up the agent's entry. A failed
    // requirement lookup counts as not met.
    if (!agent || !ItemCliGetRequirement(item, &attribute, &rank) || attribute >= CHAR_ATTRIBS ||
        !CharCliAttribHasState(agent))
        return false;
    const CharClient::AttribEntry* entry = CharCliAttribGet(agent, attribute);
    // The sign test must precede the cast: a value of -1 would become the largest unsigned number
    // and satisfy every rank.
    return entry && entry->value >= 0 && (uint32_t)entry->value >= rank;
}

PvpRowStanding PvpItemRowStanding(uint32_t agent, uint32_t index, uint32_t item) {
    static bool s_unknownLogged[ITEM_PVP_ITEM_COUNT];
    // A row that names no item is "not met", not "unknown", so it sorts ahead of the rows whose
    // item has no data.
    if (!item)
        return PVP_ROW_NOT_MET;
    ItemCliData data;
    if (!ItemCliGetData(item, &data)) {
        // The bound protects the flag array only; an index past the table still answers unknown,
        // without a log line.
        if (index < ITEM_PVP_ITEM_COUNT && !s_unknownLogged[index]) {
            s_unknownLogged[index] = true;
            LogMsg(2, "PvP equipment: item row %u names item %u, which the item client does not know; sorted last",
                   index, item);
        }
        return PVP_ROW_UNKNOWN;
    }
    return PvpItemAgentMeetsRequirement(agent, item) ? PVP_ROW_MET : PVP_ROW_NOT_MET;
}

bool PvpItemEntryHasAccess(uint32_t kind, uint32_t index) {
    uint32_t chapter = 0;
    if (kind == PVP_LIST_ITEMS) {
        PvpItemRow row;
        // Index 0 and refused rows carry no chapter to check, so they are not held back.
        if (!index || !PvpItemGetItemRow(index, &row))
            return true;
        chapter = row.chapter;
    } else {
        PvpUnlockRow row;
        if (!index || !PvpItemGetUnlockRow(index, &row))
            return true;
        chapter = row.chapter;
    }
    // With an access mask of 10 (bits 1 and 3), chapter 3 is allowed and chapter 2 is not. The row
    // parsers keep the chapter below 6, so the shift stays in range.
    return chapter == 0 || (MissionCliGetPvpAccess() >> chapter & 1) != 0;   // 0: every account
}

namespace {

// Shared by all lists and read when a list is filled. While it is null, items sort without regard
// to requirements.
uint32_t (*s_rowItem)(uint32_t agent, uint32_t index) = nullptr;

// The list control behind PvpItemListProc. Its selection is kept as a row index, not a position,
// so that it can be found again after the entries are rebuilt in another order.
class CPvpItemList : public CPvpItemSized {
public:
    void OnCreate(void* record) override {
        if (const PvpItemListParam* p = (const PvpItemListParam*)CreateParam(record))
            m_param = *p;
        FrameCreate(m_frameId, 0, PVP_LIST_CHILD_TITLE, CtlTextProc, nullptr, L"Title");
        FrameSetMouseFlags(m_frameId, FRAME_MOUSE_WHEEL, 0);   // over its entries too
        FrameRegisterMsg(m_frameId, UI_MSG_ACCOUNT_UNLOCKS_READY);
        FrameRegisterMsg(m_frameId, UI_MSG_ACCOUNT_UNLOCK_TEXT);
        FrameRegisterMsg(m_frameId, UI_MSG_CHAR_ATTRIB_CHANGED);
        // Only the item list has an entry for the worn item, so only it follows inventory changes.
        if (m_param.kind == PVP_LIST_ITEMS) {
            FrameRegisterMsg(m_frameId, UI_MSG_INVENTORY_ITEM_ADDED);
            FrameRegisterMsg(m_frameId, UI_MSG_INVENTORY_ITEM_REMOVED);
        }
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode < PVP_LIST_CHILD_ENTRY_FIRST)
            return;
        if (n->notifyId == PVP_ENTRY_NOTIFY_PRESSED || n->notifyId == PVP_ENTRY_NOTIFY_DOUBLE) {
            const uint32_t index = (uint32_t)n->param;
            // Pressing the selected entry again, as the second half of a double click does, does
            // not notify the parent.
            if (index == m_selected)
                return;
            // The selection is stored before the parent is told, so a parent that asks for it in
            // its handler gets the new index.
            Select(index);
            FrameNotifyParent(m_frameId, PVP_LIST_NOTIFY_SELECTED, index, 0);
        }
    }

    // A quarter second after a fill the view moves to the selected entry.
    void OnTimer(const FrameMsgTimer*) override {
        // ShowSelected only moves m_first; Layout has to follow for the entries to move.
        ShowSelected();
        Layout();
    }

    // The list's own messages end in the shared tail, which sets the answer and returns true. The
    // registered messages and the mouse wheel return false with the answer untouched, even after
    // the list has acted on them.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CPvpItemList* list = static_cast<CPvpItemList*>(self);
        switch (hdr->msgId) {
        case PVP_LIST_MSG_GET_SELECTED:
            if (result)
                *(uint32_t*)result = list->m_selected;
            break;
        case PVP_LIST_MSG_HAS_ENTRIES:
            if (result)
                *(uint32_t*)result = list->m_indexes.empty() ? 0 : 1;
            break;
        case PVP_LIST_MSG_SELECT: list->Select((uint32_t)(uintptr_t)param); break;
        case PVP_LIST_MSG_SET_FILTER:
            if (param)
                list->SetFilter(*(const PvpItemListFilter*)param, false);
            break;
        case PVP_LIST_MSG_REFRESH: list->RefreshEntries(); break;
        case UI_MSG_ACCOUNT_UNLOCKS_READY:
            // Unlock bits affect the order of upgrades only, so an item list is left alone.
            if (!list->Items())
                list->Resort();
            return false;
        case UI_MSG_ACCOUNT_UNLOCK_TEXT:
            if (!list->Items())
                list->Resort();   // the entries are made anew with the new names
            return false;
        case UI_MSG_CHAR_ATTRIB_CHANGED:
            // {agent, entry}: the agent's values decide the item order.
            if (list->Items() && param && *(const uint32_t*)param == list->m_filter.agent) {
                list->RefreshEntries();
                list->Resort();
            }
            return false;
        case FRAME_MSG_MOUSE_WHEEL:
            // The wheel direction is the sign of the button field, hence the cast to a signed
            // type: positive moves one entry up, anything else one down.
            if (param)
                list->Scroll((int32_t)((const FrameMouseMsg*)param)->button > 0 ? -1 : 1);
            return false;
        case UI_MSG_INVENTORY_ITEM_ADDED:
        case UI_MSG_INVENTORY_ITEM_REMOVED:
            list->OnWorn((const uint32_t*)param);
            return false;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    PvpItemListParam      m_param = {0, 0, PVP_LIST_ITEMS};
    // Slot, page and item type start at their "none" values. m_filled, not these values, tells
    // whether a filter has been set.
    PvpItemListFilter     m_filter = {0, PVP_ITEM_PAGES, PVP_ITEM_TYPE_NONE, CHAR_PROFESSIONS, PVP_ITEM_SLOT_NONE};
    bool                  m_filled = false;
    std::vector<uint32_t> m_indexes;   // in entry order
    // Runs parallel to m_indexes. False marks a worn entry kept hidden; an entry merely scrolled
    // out of view stays true.
    std::vector<bool>     m_shown;
    // PVP_LIST_NONE is separate from 0, because 0 is a real choice: the worn item, or no upgrade.
    uint32_t              m_selected = PVP_LIST_NONE;
    // Counts shown entries only, so it is not an index into m_indexes when a hidden entry comes
    // before it.
    size_t                m_first = 0;   // the first shown entry in view

    bool     Items() const { return m_param.kind == PVP_LIST_ITEMS; }
    uint32_t Entry(size_t position) const {
        return FrameGetChild(m_frameId, PVP_LIST_CHILD_ENTRY_FIRST + (uint32_t)position);
    }
    uint32_t Inventory() const { return GmItemGetAgentInventory(m_filter.agent); }
    bool     Controlled() const { return m_filter.agent && m_filter.agent == CharCliAgentGetControlled(); }

    void SetFilter(const PvpItemListFilter& f, bool force) {
        ASSERT(f.slot < ITEM_EQUIP_SLOT_NONE && "msg.slot < ITEM_EQUIP_SLOTS");
        // "Any profession" is valid in a row but not in a filter, which must name a real one.
        ASSERT(f.profession < CHAR_PROFESSIONS && "msg.profession < CHAR_PROFESSIONS");
        // The item type matters to the upgrade list only. Repeating an unchanged filter returns
        // early and so keeps the selection and the scroll position.
        const bool same = m_filled && f.agent == m_filter.agent && f.slot == m_filter.slot &&
                          f.profession == m_filter.profession && f.pageType == m_filter.pageType &&
                          (Items() || f.itemType == m_filter.itemType);
        if (same && !force)
            return;
        m_filter = f;
        m_filled = true;
        // The title is settled before Fill because its visibility decides how much room the
        // entries get.
        Title();
        Fill();
    }

    void Title() {
        const uint32_t title = FrameGetChild(m_frameId, PVP_LIST_CHILD_TITLE);
        if (Items()) {
            CtlTextSetCodedText(title, TextEncodeId(TEXT_ITEMS_TITLE));
            FrameShow(title, 1);
            return;
        }
        const uint32_t name = GmItemGetTypeTextId(m_filter.itemType, 0);
        // With no item type, or one without a name, the title is hidden and its height goes to the
        // entries.
        const bool     named = m_filter.itemType < PVP_ITEM_TYPE_NONE && name && name != ITEM_TEXT_NONE;
        if (named)
            CtlTextSetCodedText(title, TextEncode(TEXT_UPGRADES_TITLE, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(name))}));
        FrameShow(title, named ? 1 : 0);
    }

    void Fill() {
        // The old entries are found through the old m_indexes, so they must be destroyed before it
        // is replaced; Build then uses the same child codes again.
        for (size_t i = 0; i < m_indexes.size(); ++i)
            if (uint32_t entry = Entry(i))
                FrameDestroy(entry);
        m_indexes = PvpItemListRows(m_param.kind, m_param.categories, m_filter, Controlled());
        // An upgrade list without rows stays empty, so PVP_LIST_MSG_HAS_ENTRIES answers 0, whereas
        // a filled item list has at least this entry.
        if (Items() || !m_indexes.empty())
            m_indexes.push_back(0);   // the worn item, or no upgrade
        PvpItemListSort(m_param.kind, &m_indexes, s_rowItem ? [agent = m_filter.agent](uint32_t index) {
            return (int)PvpItemRowStanding(agent, index, s_rowItem(agent, index));
        } : std::function<int(uint32_t)>());
        m_selected = PVP_LIST_NONE;
        m_first = 0;
        Build();
        // An item list starts with a selection, normally the worn item since it sorts first. An
        // upgrade list starts with none.
        if (Items() && !m_indexes.empty())
            SelectFirstShown();
        // Dropping the pending timer first restarts the delay, so it counts from the latest fill.
        FrameKillTimer(m_frameId, 0);
        FrameSetTimer(m_frameId, 0, PVP_LIST_SCROLL_DELAY);
    }

    void Build() {
        const uint32_t worn = Items() ? ItemCliInventoryGetEquipped(Inventory(), m_filter.slot) : 0;
        m_shown.assign(m_indexes.size(), true);
        for (size_t i = 0; i < m_indexes.size(); ++i) {
            // Only the entry for index 0 is given the worn item; rows from the table get 0.
            const PvpItemEntryParam p = {m_param.kind, m_indexes[i], m_indexes[i] ? 0 : worn};
            const uint32_t entry = FrameCreate(m_frameId, 0, PVP_LIST_CHILD_ENTRY_FIRST + (uint32_t)i, PvpItemEntryProc,
                                               &p, nullptr);
            // The worn entry hides when it is a PvP item, or for a hero on an armour page.
            if (Items() && !m_indexes[i] &&
                ((worn && ItemCliIsPvpItem(worn)) || (!Controlled() && m_filter.pageType >= PVP_ITEM_PAGE_ARMOUR_FIRST))) {
                m_shown[i] = false;
                FrameShow(entry, 0);
            }
            FrameSendMsg(entry, PVP_ENTRY_MSG_HIGHLIGHT, (void*)(uintptr_t)(m_indexes[i] == m_selected), nullptr);
        }
        Layout();
    }

    void SelectFirstShown() {
        for (size_t i = 0; i < m_indexes.size(); ++i)
            if (m_shown[i]) {
                // Going through Select does not notify the parent, which has to ask for the
                // selection after setting a filter.
                Select(m_indexes[i]);
                return;
            }
    }

    // An index the list does not hold selects nothing; a hidden worn entry
    // may be selected (the page keeps what is worn).
    void Select(uint32_t index) {
        const auto it = std::find(m_indexes.begin(), m_indexes.end(), index);
        m_selected = it == m_indexes.end() ? PVP_LIST_NONE : index;
        // Each entry is told, not just the new one, so that the former selection loses its
        // highlight.
        for (size_t i = 0; i < m_indexes.size(); ++i)
            FrameSendMsg(Entry(i), PVP_ENTRY_MSG_HIGHLIGHT, (void*)(uintptr_t)(m_indexes[i] == m_selected), nullptr);
        ShowSelected();
        Layout();
    }

    // The positions among the shown entries: how many there are, how many
    // fit, and where the selected one stands (its count when none is).
    size_t ShownCount() const { return (size_t)std::count(m_shown.begin(), m_shown.end(), true); }
    size_t Fitting() const {
        const uint32_t title = FrameGetChild(m_frameId, PVP_LIST_CHILD_TITLE);
        const float    room = m_height - (title && FrameIsShown(title) ? TITLE_HEIGHT : 0);
        const float    height = Items() ? ITEM_ENTRY_HEIGHT : UPGRADE_ENTRY_HEIGHT;
        // At height 300 with the title shown, 284 / 64 gives 4 item entries. At least 1 is
        // returned, so a list too low for a whole entry still shows one.
        return room > height ? (size_t)(room / height) : 1;
    }
    size_t SelectedPosition() const {
        size_t position = 0;
        for (size_t i = 0; i < m_indexes.size(); ++i) {
            // A selected but hidden entry has no place in the view and gets the same answer as no
            // selection.
            if (m_indexes[i] == m_selected)
                return m_shown[i] ? position : ShownCount();
            position += m_shown[i] ? 1 : 0;
        }
        return ShownCount();
    }

    // The view moves so that the selected entry is in it.
    void ShowSelected() {
        const size_t position = SelectedPosition(), fitting = Fitting();
        // Without a visible selection the view stays where it is.
        if (position >= ShownCount())
            return;
        // The view moves no further than needed: with m_first 0 and 4 fitting, position 6 gives
        // m_first 3, showing positions 3 to 6.
        if (position < m_first)
            m_first = position;
        else if (position >= m_first + fitting)
            m_first = position + 1 - fitting;
    }

    void Scroll(int32_t by) {
        const size_t shown = ShownCount(), fitting = Fitting();
        const size_t last = shown > fitting ? shown - fitting : 0;
        // With 10 shown and 4 fitting, m_first stops at 6. The zero test keeps the unsigned value
        // from wrapping when scrolling up at the top.
        m_first = by < 0 ? (m_first ? m_first - 1 : 0) : (m_first < last ? m_first + 1 : last);
        Layout();
    }

    void RefreshEntries() {
        for (size_t i = 0; i < m_indexes.size(); ++i)
            FrameSendMsg(Entry(i), PVP_ENTRY_MSG_REFRESH, nullptr, nullptr);
    }

    // What decides the order changed: the entries are made anew in it.
    void Resort() {
        if (!m_filled)
            return;
        // Fill clears the selection, so it is saved first.
        const uint32_t selected = m_selected;
        Fill();
        // If an item list had no selection, the one Fill made stands. A saved index that is no
        // longer listed ends as no selection.
        if (selected != PVP_LIST_NONE || !Items())
            Select(selected);
    }

    // A change of what the agent wears in the list's slot rebuilds the
    // list, keeping its selection.
    void OnWorn(const uint32_t* words) {
        // Word 0 is compared with the agent's inventory and word 2 with the slot, so changes to
        // other agents or slots do not cost a rebuild.
        if (!m_filled || !words || words[0] != Inventory() || words[2] != m_filter.slot)
            return;
        const uint32_t selected = m_selected;
        Fill();
        // A selected worn entry stays selected as index 0 even if the newly worn item is a PvP
        // item and its entry is hidden.
        if (selected != PVP_LIST_NONE)
            Select(selected);
    }

    void Layout() override {
        // Heights count upwards from the bottom edge, so placement starts at m_height and works
        // down.
        float top = m_height;
        if (uint32_t title = FrameGetChild(m_frameId, PVP_LIST_CHILD_TITLE)) {
            FrameSetRect(title, {0, top - TITLE_HEIGHT}, {m_width, TITLE_HEIGHT});
            if (FrameIsShown(title))
                top -= TITLE_HEIGHT;
        }
        const float  height = Items() ? ITEM_ENTRY_HEIGHT : UPGRADE_ENTRY_HEIGHT;
        const size_t fitting = Fitting(), shown = ShownCount();
        // The scroll position is pulled back when the list shrinks or the frame grows: with 10
        // shown and room for 8 instead of 4, m_first 6 becomes 2.
        m_first = std::min(m_first, shown > fitting ? shown - fitting : 0);
        size_t position = 0;
        for (size_t i = 0; i < m_indexes.size(); ++i) {
            // A hidden worn entry is passed over without being shown again and without using up a
            // position.
            if (!m_shown[i])
                continue;
            const bool inView = position >= m_first && position < m_first + fitting;
            ++position;
            FrameShow(Entry(i), inView ? 1 : 0);
            if (!inView)
                continue;
            FrameSetRect(Entry(i), {0, top - height}, {m_width, height});
            top -= height;
        }
    }
};

}  // namespace

// Lists that are already filled keep their order until their next fill.
void PvpItemListSetRowItemProc(uint32_t (*rowItem)(uint32_t agent, uint32_t index)) { s_rowItem = rowItem; }

uint32_t PvpItemListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPvpItemList>(hdr, param, result);
}
