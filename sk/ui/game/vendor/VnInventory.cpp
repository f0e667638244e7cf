// The player's inventory panel, its bag select and the bag buttons.
//
// The list is one frame list of six groups in a fixed order (equipped, bags
// 0 to 4), each a header text followed by a section (a nested frame list of
// the group's entries, item id as the entry's code). A group shows exactly
// while its bag button is checked. The selection moves on through the shown
// entries when its entry goes away or its group is hidden.
#include "sk/ui/game/vendor/VnInventory.h"

#include "sk/ui/game/vendor/VnBagPref.h"
#include "sk/ui/game/vendor/VnItem.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/GmGold.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/msg/UiMsg.h"

#include <cwchar>

namespace {

// Lists the player's items by group and keeps one of them selected, using three frame classes. A
// click on a bag button reaches the bag select, which stores the preference and notifies the
// panel; the panel then shows or hides that group's header and section and moves the selection if
// needed. Item messages enter through the panel's ClassMsg and become entries added, removed or
// filtered again. Whether a group is checked is held by its button alone, so the panel asks the
// bag select each time. That makes order matter: a button's state has to change before the panel
// is told.
constexpr uint32_t GROUPS = 6;
// Turns a group index into a group, and GroupIndex is its inverse: bag 2 has index 3, and
// GROUP_ORDER[3] is 2. Functions here take either a group or an index (gi), and the two must not
// be mixed up.
constexpr uint32_t GROUP_ORDER[GROUPS] = {VN_GROUP_EQUIPPED, 0, 1, 2, 3, 4};
// Headers and sections share the outer list's code space: headers use 0 to 5, sections 7 to 12.
// Bag 2, index 3, therefore has header 3 and section 10.
constexpr uint32_t SECTION_CODE_FIRST = 7;
constexpr uint32_t EQUIP_SLOTS = 9;
constexpr uint32_t ITEM_TYPE_BUNDLE = 6;   // carried bundles are never listed
constexpr uint32_t BAG_NAME_FLAGS = 2;

constexpr uint32_t TEXT_GOLD = 1043, TEXT_EQUIPPED = 1042, TEXT_GROUP_EMPTY = 1041;
constexpr uint32_t COLOR_LABEL = 0xffffeab8;
constexpr uint32_t HEADER_STYLES = 0xa4000;
constexpr uint32_t BAG_BUTTON_STYLES = CTLBTN_STYLE_CHECKBOX;
constexpr uint32_t TIP_ANCHOR = 10, TIP_PLACEMENT = 3;

// Group index (0..5) of a group, GROUPS for none.
uint32_t GroupIndex(uint32_t group) {
    if (group == VN_GROUP_EQUIPPED)
        return 0;
    // Bags 0 to 4 give 1 to 5; a larger number gives 6, which callers test with gi >= GROUPS.
    return group < 5 ? group + 1 : GROUPS;
}

void SetTip(uint32_t frameId, const wchar_t* text) {
    // A null text leaves the frame's present tooltip alone, which is what happens for a slot where
    // BagName finds no bag.
    if (!frameId || !text)
        return;
    // The size is in bytes and counts the terminator, so a text of 5 characters passes 6 *
    // sizeof(wchar_t).
    FrameSetTooltip(frameId, 0, UiTipPlainProc, text, (uint32_t)((wcslen(text) + 1) * sizeof(wchar_t)));
    FrameSetTooltipStyle(frameId, TIP_ANCHOR, TIP_PLACEMENT, FramePoint{0, 0});
}

// The coded name of the bag in a carried slot, null for none.
const wchar_t* BagName(uint32_t bag) {
    const uint32_t bagItem = ItemCliInventoryGetBagItem(bag);
    return bagItem ? ItemCliGetName(bagItem, BAG_NAME_FLAGS, 0) : nullptr;
}

bool IsBundle(uint32_t item) {
    ItemCliData data;
    // An item whose data can't be fetched counts as no bundle, so AddItem still lists it.
    return ItemCliGetData(item, &data) && data.type == ITEM_TYPE_BUNDLE;
}

// --- The panel ----------------------------------------------------------------------------------

class CVnPlayerInventory : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const VnInventoryCreate* create = (const VnInventoryCreate*)CreateParam(record);
        ASSERT(create && "msg.createParam");
        for (uint32_t msg : {UI_MSG_ITEM_PLACED, UI_MSG_INVENTORY_ITEM_ADDED, UI_MSG_ITEM_MOVED,
                             UI_MSG_INVENTORY_ITEM_REMOVED, UI_MSG_ITEM_UPDATED})
            FrameRegisterMsg(m_frameId, msg);
        // Stored before any item is added, since AddItem builds entries with m_entryProc and runs
        // the filter on each of them.
        m_filter    = create->filter;
        m_filterArg = create->filterArg;
        m_entryProc = create->entryProc;
        ASSERT(m_entryProc && "entryProc");
        uint32_t label = FrameCreate(m_frameId, 0x10000, VN_INVENTORY_CHILD_GOLD_LABEL, CtlTextProc,
                                     TextEncodeId(TEXT_GOLD), L"TxtGold");
        CtlTextSetColor(label, COLOR_LABEL);
        FrameCreate(m_frameId, GM_GOLD_STYLE_CHARACTER | GM_GOLD_STYLE_NO_DRAG, VN_INVENTORY_CHILD_GOLD, GmGoldProc,
                    nullptr, L"GoldInv");
        // Has to exist before the groups are set up below, because IsChecked reads its buttons.
        FrameCreate(m_frameId, create->bagStyles, VN_INVENTORY_CHILD_BAGS, VnBagSelectProc, nullptr, L"BagSelect");
        const CtlViewChild listPage = {0, CtlFrameListProc, nullptr};
        // The child is a view and the frame list is its page, so the list's own id comes from
        // List(), not from Child().
        FrameCreate(m_frameId, 0x20000, VN_INVENTORY_CHILD_LIST, UiCtlViewProc, &listPage, L"ListItems");
        uint32_t list = List();
        for (uint32_t gi = 0; gi < GROUPS; ++gi)
            CtlFrameListAddItem(list, CtlFrameListItem{HEADER_STYLES, gi, CtlTextProc, nullptr});
        for (uint32_t gi = 0; gi < GROUPS; ++gi)
            CtlFrameListAddItem(list, CtlFrameListItem{0, SECTION_CODE_FIRST + gi, CtlFrameListProc, nullptr});
        // The sections are still empty here, so the SelectNext this may call finds nothing. The
        // first selection is made by AddItem below: the first unfiltered item whose group is
        // checked, with equipped items tried before the bags.
        for (uint32_t gi = 0; gi < GROUPS; ++gi)
            OnGroupShown(GROUP_ORDER[gi], IsChecked(GROUP_ORDER[gi]));
        AddEquipped();
        uint32_t contents[ITEM_BAG_SIZE_MAX];
        for (uint32_t bag = 0; bag < 5; ++bag) {
            const uint32_t size = ItemCliInventoryGetBagContents(bag, contents);
            // The second bound keeps the loop inside the array should the reported size exceed it.
            // A zero is an empty slot.
            for (uint32_t slot = 0; slot < size && slot < ITEM_BAG_SIZE_MAX; ++slot)
                if (contents[slot])
                    AddItem(bag, contents[slot]);
        }
        FrameApplyForm(m_frameId, L"VnPlayerInventory");
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == VN_INVENTORY_CHILD_BAGS) {
            if (n->notifyId == VN_BAG_SELECT_NOTIFY_SHOWN || n->notifyId == VN_BAG_SELECT_NOTIFY_HIDDEN)
                OnGroupShown((uint32_t)n->param, n->notifyId == VN_BAG_SELECT_NOTIFY_SHOWN);
        } else if (n->childCode == VN_INVENTORY_CHILD_LIST && n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && n->param) {
            // Notes from an entry arrive wrapped twice, once by its section and once by the outer
            // list; OnSectionNote takes off both layers.
            OnSectionNote(*(const CtlFrameListNotify*)n->param);
        }
    }

    // The two queries are answered here and return true. The item messages return false even after
    // they have been acted on, so they still count as unhandled by this class.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CVnPlayerInventory* self  = static_cast<CVnPlayerInventory*>(ctl);
        const uint32_t*     words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case VN_INVENTORY_MSG_GET_ENTRY:
        case VN_INVENTORY_MSG_IS_SHOWN: {
            const uint32_t item = (uint32_t)(uintptr_t)param;
            ASSERT(item && "itemId");
            ASSERT(result && (hdr->msgId == VN_INVENTORY_MSG_GET_ENTRY ? "itemFrame" : "itemIsShown"));
            *(uint32_t*)result = self->CarriedEntry(item, hdr->msgId == VN_INVENTORY_MSG_IS_SHOWN);
            break;
        }
        case UI_MSG_ITEM_PLACED:
            // words holds the inventory, the item and the bag, in that order. Another inventory's
            // items and bags that aren't carried are ignored.
            if (self->IsOwn(words[0]) && ItemCliIsBagSlotCarried(words[2]))
                self->AddItem(words[2], words[1]);
            return false;
        case UI_MSG_INVENTORY_ITEM_ADDED:
            if (self->IsOwn(words[0]))
                self->AddItem(VN_GROUP_EQUIPPED, words[1]);
            return false;
        case UI_MSG_ITEM_MOVED:
            // A move takes the entry out of the bag in words[2] and adds nothing; entries come in
            // through the placed and added cases.
            if (self->IsOwn(words[0]) && ItemCliIsBagSlotCarried(words[2]))
                self->RemoveItem(words[2], words[1]);
            return false;
        case UI_MSG_INVENTORY_ITEM_REMOVED:
            if (self->IsOwn(words[0]))
                self->RemoveItem(VN_GROUP_EQUIPPED, words[1]);
            return false;
        case UI_MSG_ITEM_UPDATED: self->OnItemChanged(words[0]); return false;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    VnInventoryFilter m_filter    = nullptr;
    uint32_t          m_filterArg = 0;
    FrameProc         m_entryProc = nullptr;
    uint32_t          m_selGroup  = GROUPS;   // group index; GROUPS for none
    // Zero means no selection, and m_selGroup is then GROUPS. Select is the one place that writes
    // both, which keeps them in step.
    uint32_t          m_selItem   = 0;
    // A member, not a local, because the selection notification carries its address. The next
    // selection overwrites it, so a receiver that needs the value later must copy it.
    uint32_t          m_record[1] = {};       // the selection's item record handed to the page

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t List() const { return CtlViewGetPage(Child(VN_INVENTORY_CHILD_LIST)); }
    uint32_t Section(uint32_t gi) const { return CtlFrameListGetItemFrameId(List(), SECTION_CODE_FIRST + gi); }
    uint32_t Header(uint32_t gi) const { return CtlFrameListGetItemFrameId(List(), gi); }
    bool     IsChecked(uint32_t group) const { return VnBagSelectIsSelected(Child(VN_INVENTORY_CHILD_BAGS), group); }
    // The first test matters when there is no player inventory: two zero ids would otherwise
    // compare equal.
    static bool IsOwn(uint32_t inventory) { return inventory && inventory == ItemCliGetPlayerInventoryId(); }
    // Without a filter nothing is hidden; with one, a nonzero result hides the item.
    bool Hidden(uint32_t item) const { return m_filter && m_filter(item, m_filterArg) != 0; }

    // The entry (or its shown state) of an item in a carried bag; 0 for any other.
    uint32_t CarriedEntry(uint32_t item, bool shownOnly) const {
        uint32_t inventory = 0, bag = 0, slot = 0;
        if (!ItemCliGetItemPlace(item, &inventory, &bag, &slot) || !ItemCliIsBagSlotCarried(bag))
            return 0;
        const uint32_t section = Section(GroupIndex(bag));
        const uint32_t entry   = CtlFrameListGetItemFrameId(section, item);
        if (!shownOnly)
            return entry;
        // Asks about the entry within its section and doesn't look at the bag button, so the
        // group's own state isn't checked here.
        return entry && CtlFrameListIsItemShown(section, item) ? 1 : 0;
    }

    void OnGroupShown(uint32_t group, bool shown) {
        const uint32_t gi = GroupIndex(group);
        if (gi >= GROUPS)
            return;
        CtlFrameListShowItem(List(), gi, shown ? 1 : 0);
        CtlFrameListShowItem(List(), SECTION_CODE_FIRST + gi, shown ? 1 : 0);
        if (shown) {
            // Refreshed on each showing, since a bag may have come into the slot while the group
            // was hidden and its header had no name to use.
            UpdateHeader(gi);
            if (!m_selItem)
                SelectNext();
        } else if (m_selItem && m_selGroup == gi) {
            // The button is already unchecked by now, so SelectNext passes over this whole group
            // although its entries are still in the section.
            SelectNext();
        }
    }

    void OnSectionNote(const CtlFrameListNotify& outer) {
        if (outer.itemCode < SECTION_CODE_FIRST || outer.itemCode >= SECTION_CODE_FIRST + GROUPS ||
            outer.notifyId != CTL_FRAMELIST_NOTIFY_ITEM || !outer.param)
            return;
        const CtlFrameListNotify& entry = *(const CtlFrameListNotify*)outer.param;
        // The outer code names the section and the inner one the item: outer code 10 gives index
        // 3, which is bag 2. A press selects the item, while a double press is handed to the
        // parent with the item id and leaves the selection to the press.
        const uint32_t            gi    = outer.itemCode - SECTION_CODE_FIRST;
        if (entry.notifyId == VN_ITEM_NOTIFY_PRESSED)
            Select(gi, entry.itemCode);
        else if (entry.notifyId == VN_ITEM_NOTIFY_DOUBLE)
            FrameNotifyParent(m_frameId, VN_INVENTORY_NOTIFY_DOUBLE, entry.itemCode, 0);
    }

    void AddEquipped() {
        const uint32_t inventory = ItemCliGetPlayerInventoryId();
        for (uint32_t slot = 0; inventory && slot < EQUIP_SLOTS; ++slot)
            if (uint32_t item = ItemCliInventoryGetEquipped(inventory, slot))
                AddItem(VN_GROUP_EQUIPPED, item);
    }

    void AddItem(uint32_t group, uint32_t item) {
        const uint32_t gi = GroupIndex(group);
        if (gi >= GROUPS || !item || IsBundle(item))
            return;
        const uint32_t section = Section(gi);
        // An entry already there is deleted and built anew, so the section doesn't get two entries
        // under one item id.
        if (CtlFrameListGetItemFrameId(section, item))
            CtlFrameListDeleteItem(section, item);
        // The creation parameter points at this function's own argument, so the entry proc has to
        // copy the id during creation and not keep the pointer.
        CtlFrameListAddItem(section, CtlFrameListItem{0, item, m_entryProc, &item});
        const bool shown = !Hidden(item);
        // A filtered item still gets an entry, only hidden, so OnItemChanged can reveal it later
        // without building it.
        if (!shown)
            CtlFrameListShowItem(section, item, 0);
        UpdateHeader(gi);
        // An item arriving in an unchecked bag isn't selected, even when nothing else is.
        if (!m_selItem && shown && IsChecked(group))
            Select(gi, item);
        // Sent for filtered items as well, and during OnCreate for each starting item that gets
        // listed, so the parent must be ready for it before the panel's creation has finished.
        FrameNotifyParent(m_frameId, VN_INVENTORY_NOTIFY_ADDED, item, 0);
    }

    void RemoveItem(uint32_t group, uint32_t item) {
        const uint32_t gi = GroupIndex(group);
        if (gi >= GROUPS)
            return;
        const uint32_t section = Section(gi);
        if (!CtlFrameListGetItemFrameId(section, item))
            return;
        // Must come before the deletion: SelectNext searches outward from this item's place in the
        // section, and Select sends the deselect message to its entry.
        if (m_selItem == item && m_selGroup == gi)
            SelectNext();
        CtlFrameListDeleteItem(section, item);
        UpdateHeader(gi);
    }

    void OnItemChanged(uint32_t item) {
        uint32_t inventory = 0, bag = 0, slot = 0;
        if (!item || !ItemCliGetItemPlace(item, &inventory, &bag, &slot) || !ItemCliIsBagSlotCarried(bag))
            return;
        const uint32_t gi = GroupIndex(bag), section = Section(gi);
        if (!CtlFrameListGetItemFrameId(section, item))
            return;
        // The filter is run again because its verdict may depend on the item data that just
        // changed. The header follows, as the last shown entry may have gone or the first one come
        // back.
        CtlFrameListShowItem(section, item, Hidden(item) ? 0 : 1);
        UpdateHeader(gi);
    }

    void UpdateHeader(uint32_t gi) {
        const wchar_t* text = gi == 0 ? TextEncodeId(TEXT_EQUIPPED) : BagName(GROUP_ORDER[gi]);
        // No name means no bag in the slot; the header keeps its former text.
        if (!text)
            return;
        // Counts shown entries only, so a bag of three items that are all filtered out reads as
        // empty. Callers therefore set an entry's shown state, or delete it, before coming here.
        if (!CtlFrameListGetRelatedShownItem(Section(gi), CTL_FRAMELIST_FIRST, 0, nullptr))
            text = TextEncode(TEXT_GROUP_EMPTY, {TextParam(TEXT_PARAM_CODED1, text)});
        CtlTextSetCodedText(Header(gi), text);
    }

    uint32_t Entry(uint32_t gi, uint32_t item) const {
        // The guards let Select ask for the old entry when there is no selection yet.
        return gi < GROUPS && item ? CtlFrameListGetItemFrameId(Section(gi), item) : 0;
    }

    void Select(uint32_t gi, uint32_t item) {
        // Selecting the same item in the same group again sends nothing. When clearing, the group
        // is ignored, so clearing twice is quiet too.
        if (item == m_selItem && (!item || gi == m_selGroup))
            return;
        // Looks the old entry up through the members, so it has to run before they are
        // overwritten.
        if (uint32_t old = Entry(m_selGroup, m_selItem))
            FrameSendMsg(old, VN_ITEM_MSG_DESELECT, nullptr, nullptr);
        m_selItem = item;
        if (item) {
            m_selGroup = gi;
            uint32_t entry = Entry(gi, item);
            FrameSendMsg(entry, VN_ITEM_MSG_SELECT, nullptr, nullptr);
            // Zeroed first, so that the previous selection's record can't be passed on if the
            // entry doesn't answer the query.
            m_record[0] = 0;
            UiCtlQuery73Out(entry, m_record);
            FrameNotifyParent(m_frameId, VN_INVENTORY_NOTIFY_SELECTION, (uintptr_t)m_record, 0);
        } else {
            m_selGroup = GROUPS;
            // A zero param tells the parent that nothing is selected; otherwise it is the address
            // of m_record.
            FrameNotifyParent(m_frameId, VN_INVENTORY_NOTIFY_SELECTION, 0, 0);
        }
    }

    // The first (or last) shown entry of a group past (or before) an item;
    // from the group's start (or end) for item 0.
    uint32_t Shown(uint32_t gi, uint32_t from, bool forward) const {
        // Hiding a group leaves the shown state of its entries alone, so the button has to be
        // asked separately.
        if (!IsChecked(GROUP_ORDER[gi]))
            return 0;
        const uint32_t relation = from ? (forward ? CTL_FRAMELIST_AFTER : CTL_FRAMELIST_BEFORE)
                                       : (forward ? CTL_FRAMELIST_FIRST : CTL_FRAMELIST_LAST);
        return CtlFrameListGetRelatedShownItem(Section(gi), relation, from, nullptr);
    }

    // Searches forward first, then backward. With an item of index 2 selected, it tries the later
    // entries of that section, then groups 3, 4 and 5 from their starts, then the earlier entries
    // of section 2, then groups 1, 0, 5, 4 and 3 from their ends. The selected item itself is
    // never a candidate, which RemoveItem depends on.
    void SelectNext() {
        const bool     had   = m_selItem != 0;
        const uint32_t start = had ? m_selGroup : 0;
        for (uint32_t gi = start; gi < GROUPS; ++gi)
            if (uint32_t item = Shown(gi, gi == start ? m_selItem : 0, true)) {
                Select(gi, item);
                return;
            }
        // With no selection the forward pass began at group 0 and has covered every group, so
        // there is nothing left to try.
        if (!had)
            return;
        if (uint32_t item = Shown(start, m_selItem, false)) {
            Select(start, item);
            return;
        }
        for (uint32_t step = 1; step < GROUPS; ++step) {
            // GROUPS is added before subtracting to keep the unsigned value from wrapping below
            // zero: start 0 and step 1 give 5.
            const uint32_t gi = (start + GROUPS - step) % GROUPS;
            if (uint32_t item = Shown(gi, 0, false)) {
                Select(gi, item);
                return;
            }
        }
        // Nothing else is shown, so the selection is cleared and the parent hears of it.
        Select(GROUPS, 0);
    }
};

// --- The bag select -----------------------------------------------------------------------------

class CVnBagSelect : public CUiCtl {
public:
    void OnCreate(void*) override {
        // Each button's child code is its group, which lets OnNotify and the selected query use
        // the code directly.
        AddButton(VN_GROUP_EQUIPPED);
        for (uint32_t bag = 0; bag < 5; ++bag)
            AddButton(bag);
        FrameRegisterMsg(m_frameId, UI_MSG_BAG_ADDED);
        FrameRegisterMsg(m_frameId, UI_MSG_ITEM_BAG_REMOVED);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || GroupIndex(n->childCode) >= GROUPS)
            return;
        if (n->notifyId != CTLBTN_NOTIFY_CHECKED && n->notifyId != CTLBTN_NOTIFY_UNCHECKED)
            return;
        const bool checked = n->notifyId == CTLBTN_NOTIFY_CHECKED;
        // The equipped group has no stored preference; its starting state comes from a style of
        // this frame.
        if (n->childCode != VN_GROUP_EQUIPPED) {
            const uint32_t flag = VnBagGetPrefFlag(n->childCode);
            ASSERT(flag != VN_BAG_PREF_NONE && "flag != PREF_FLAGS");
            PrefSetFlag(flag, checked ? 1 : 0);
        }
        FrameNotifyParent(m_frameId, checked ? VN_BAG_SELECT_NOTIFY_SHOWN : VN_BAG_SELECT_NOTIFY_HIDDEN, n->childCode,
                          0);
    }

    void OnSize(void* record) override {
        if (!record)
            return;
        float x = 0;
        // x advances even where a button is missing, so the others keep their places: equipped at
        // 0, bag 0 at 32, bag 4 at 160.
        for (uint32_t gi = 0; gi < GROUPS; ++gi, x += VN_BAG_SIDE)
            if (uint32_t button = FrameGetChild(m_frameId, GROUP_ORDER[gi]))
                FrameSetRect(button, FramePoint{x, 0}, FrameSize{VN_BAG_SIDE, VN_BAG_SIDE});
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = FrameSize{VN_BAG_SIDE * GROUPS, VN_BAG_SIDE};
        Answer(1);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CVnBagSelect*   self  = static_cast<CVnBagSelect*>(ctl);
        const uint32_t* words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case VN_BAG_SELECT_MSG_IS_SELECTED: {
            ASSERT(result && "isSelected");
            // A group without a button reads as not selected.
            const uint32_t button = FrameGetChild(self->m_frameId, (uint32_t)(uintptr_t)param);
            *(uint32_t*)result = button && CtlBtnGetChecked(button) ? 1 : 0;
            break;
        }
        case UI_MSG_BAG_ADDED: self->OnBag(words[1], true); return false;
        case UI_MSG_ITEM_BAG_REMOVED: self->OnBag(words[1], false); return false;
        default: return false;
        }
        *answer = 0;
        return true;
    }

    static constexpr float VN_BAG_SIDE = 32;

private:
    void AddButton(uint32_t bag) {
        uint32_t button = FrameCreate(m_frameId, BAG_BUTTON_STYLES, bag, VnBagButtonProc, nullptr, nullptr);
        FrameSendMsg(button, VN_BAG_BUTTON_MSG_SET_BAG, (void*)(uintptr_t)bag, nullptr);
        if (bag == VN_GROUP_EQUIPPED) {
            SetTip(button, TextEncodeId(TEXT_EQUIPPED));
            CtlBtnSetChecked(button, FrameTestStyles(m_frameId, VN_BAG_SELECT_STYLE_EQUIPPED) ? 1 : 0);
            return;
        }
        SetTip(button, BagName(bag));
        const bool holds = ItemCliInventoryGetBagSize(bag) != 0;
        FrameEnable(button, holds ? 1 : 0);
        // A slot without a bag starts unchecked whatever its preference says, and the preference
        // isn't read at all.
        CtlBtnSetChecked(button, holds && PrefGetFlag(VnBagGetPrefFlag(bag)) ? 1 : 0);
    }

    // A bag came into a carried slot (shown, whatever its preference says) or left it.
    void OnBag(uint32_t bag, bool added) {
        if (bag >= 5)
            return;
        uint32_t button = FrameGetChild(m_frameId, bag);
        if (!button)
            return;
        if (added) {
            FrameEnable(button, 1);
            SetTip(button, BagName(bag));
            // Checked before the parent is notified, because the panel reads the button back while
            // it handles the notification.
            CtlBtnSetChecked(button, 1);
            FrameNotifyParent(m_frameId, VN_BAG_SELECT_NOTIFY_SHOWN, bag, 0);
            return;
        }
        FrameEnable(button, 0);
        // An unchecked bag's group is already hidden, so the parent is notified only if the button
        // was checked. The check is taken off first, so that SelectNext skips the group.
        if (CtlBtnGetChecked(button)) {
            CtlBtnSetChecked(button, 0);
            FrameNotifyParent(m_frameId, VN_BAG_SELECT_NOTIFY_HIDDEN, bag, 0);
        }
    }
};

// --- The bag button -----------------------------------------------------------------------------

HFrameImageList s_bagArt, s_bagHoverArt;

// Draws a bag button from two image lists shared by all buttons: ClassInit creates them and
// ClassTerm releases them. The checked and pushed states belong to the base button and are read at
// paint time; only the bag number is kept here.
class CVnBagButton : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlBtnProc; }
    static void      GetBase(FrameGetBaseMsg* base) { *base->styles |= CTLBTN_STYLE_CHECKBOX; }
    static void      ClassInit() {
        ASSERT(!s_bagArt && "!s_imageList");
        wchar_t path[FILE_ID_MAX_PATH];
        const uint32_t dims[2] = {32, 32}, sheet[2] = {256, 128};
        UiArtPath(116978, path);
        s_bagArt = FrameImageListCreateFromArt(17, 7, 18, dims, sheet, path, 20);
        UiArtPath(134700, path);
        s_bagHoverArt = FrameImageListCreateFromArt(17, 7, 18, dims, dims, path, 1);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_bagArt);
        HandleCloseSafe(s_bagHoverArt);
        // Cleared after closing so that OnPaint skips the art and a later ClassInit passes its
        // assertion.
        s_bagArt = s_bagHoverArt = nullptr;
    }

    void OnAddRect(void*) override { Answer(0); }
    void OnQueryRect(float*) override { Answer(0); }
    // The hover image depends on mouse focus, so the content is dropped to have it painted again.
    void OnMouseFocus(void*) override { FrameClearContent(m_frameId); }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = FrameSize{32, 32};
        Answer(1);
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint || !(paint->layers & 1u))
            return;
        const FrameRect rect  = FrameGetContentRect(m_frameId);
        const uint32_t  image = VnBagButtonImage(m_bag, FrameIsEnabled(m_frameId) != 0, CtlBtnIsPushed(m_frameId) != 0,
                                                 CtlBtnGetChecked(m_frameId) != 0);
        if (s_bagArt && image != VN_BAG_NO_IMAGE)
            FrameAddImage(m_frameId, rect, s_bagArt, image, 0, nullptr);
        // Added after the bag's image, and drawn even when that image is missing.
        if (s_bagHoverArt && FrameHasMouseFocus(m_frameId))
            FrameAddImage(m_frameId, rect, s_bagHoverArt, 0, 0, nullptr);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CVnBagButton* self = static_cast<CVnBagButton*>(ctl);
        if (hdr->msgId == VN_BAG_BUTTON_MSG_SET_BAG) {
            self->m_bag = (uint32_t)(uintptr_t)param;
            // The picture depends on the bag, so content painted for the former number is
            // discarded.
            FrameClearContent(self->m_frameId);
        } else if (hdr->msgId == CTLBTN_MSG_BOX_METRICS && result) {
            // The result must have room for three floats.
            float* metrics = (float*)result;
            metrics[0] = metrics[1] = 32;
            metrics[2] = 0;
        } else {
            return false;
        }
        *answer = 0;
        return true;
    }

private:
    uint32_t m_bag = 0xFFFFFFFFu;
};

}  // namespace

// Each bag picks a base image and the state adds an offset. Bag 2 has base 8: plain gives 8,
// checked 10, pushed 9, pushed while checked 11. Bags 0 and 4 share base 0.
uint32_t VnBagButtonImage(uint32_t bag, bool enabled, bool pushed, bool checked) {
    uint32_t group;
    switch (bag) {
    case 0:
    case 4: group = 0; break;
    case 1: group = 4; break;
    case 2: group = 8; break;
    case 3: group = 12; break;
    case VN_GROUP_EQUIPPED: group = 16; break;
    default: return VN_BAG_NO_IMAGE;
    }
    // Disabled outranks pushed and checked, and shares offset 1 with the pushed, unchecked state.
    if (!enabled)
        return group + 1;
    if (pushed)
        return group + (checked ? 3 : 1);
    return group + (checked ? 2 : 0);
}

bool VnBagSelectIsSelected(uint32_t bagSelect, uint32_t group) {
    // Starts at 0, so a null bagSelect, or a frame that doesn't answer the message, reads as not
    // selected.
    uint32_t selected = 0;
    if (bagSelect)
        FrameSendMsg(bagSelect, VN_BAG_SELECT_MSG_IS_SELECTED, (void*)(uintptr_t)group, &selected);
    return selected != 0;
}

uint32_t VnPlayerInventoryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnPlayerInventory>(hdr, param, result);
}

uint32_t VnBagSelectProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnBagSelect>(hdr, param, result);
}

uint32_t VnBagButtonProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnBagButton>(hdr, param, result);
}
