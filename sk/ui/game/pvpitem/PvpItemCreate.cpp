// The PvP equipment window and its slot pages: the window waits for the
// account's unlock bits and the agent's PvP setup, each page starts
// from the setup's entry for its slot, and the create button asks
// the server for the current page's selection, first asking before an
// equipped item that is no PvP item is replaced.
#include "sk/ui/game/pvpitem/PvpItemCreate.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlPage.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/text/Text.h"
#include "sk/account/AccountCli.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"
#include "sk/ui/controls/GmCtlColorPick.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlPage.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/pvpitem/PvpItemInt.h"
#include "sk/ui/game/pvpitem/PvpItemPrivate.h"
#include "sk/ui/game/pvpitem/PvpItemList.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/GmItem.h"

#include <vector>

// Runs the PvP equipment window as a frame that owns the agent and the request state, and pages
// that own what is chosen. The window sends its pages messages to refresh, change agent, take a
// colour or report their selection; a page answers user input by notifying its parent, and the
// page control hands that on to the window. Creating is possible once both the unlock bits and the
// agent's setup are there, and a sent request blocks the next until a new setup arrives or the
// agent changes. The selection is read from the lists when needed, so no second copy has to be
// kept in step.
static_assert(ITEM_PVP_ITEM_ROWS == ITEM_PVP_ITEM_COUNT, "the item client's PvP item rows are the table's");
static_assert(ITEM_PVP_UPGRADE_ROWS == ITEM_PVP_UNLOCK_COUNT, "the item client's upgrade rows are the table's");
static_assert(ITEM_PVP_CREATE_UPGRADES <= ITEM_PVP_SPEC_UPGRADES, "a page keeps what it creates");

namespace {

// While this is null the window is built without a roster and works on the controlled character.
FrameProc s_rosterProc = nullptr;   // set once by the game view

constexpr uint32_t TEXT_CREATE = 50505, TEXT_EQUIP = 50504, TEXT_NOTE = 70165, TEXT_PAGE = 50506;
constexpr uint32_t TEXT_REPLACE = 55532, TEXT_NO = 26, TEXT_REMOVE_FIRST = 70164, TEXT_OK = 23;
constexpr uint32_t PAGES_STYLES = 0x2280;
constexpr uint32_t BUTTON_STYLE = 0;
constexpr uint32_t CHECK_STYLE = CTLBTN_STYLE_CHECKBOX;
constexpr uint32_t TEXT_HIDDEN_STYLE = 0x40000;
constexpr uint32_t CONFIRM_STYLES = UICTLMSGBOX_STYLES_CONFIRM;
constexpr uint32_t INFO_STYLES = 0x240000 | DLG_MSG_STYLE_BTN_OK;
constexpr uint32_t PAGE_CHILD_TEXT = 2;
// The bottom row (the equip check or its note at the left, the create
// button at the right) under the page control.
constexpr float ROW_HEIGHT = 28, ROW_GAP = 6, CREATE_WIDTH = 120;
// The roster's row of dolls at the top (45 x 67.5 each).
constexpr float ROSTER_HEIGHT = 68;
// Notifications a page passes up through the page control.
constexpr uint32_t PAGE_NOTIFY_COLOUR = 6, PAGE_NOTIFY_SELECTION = 7;

// --- A slot page ------------------------------------------------------------------------------

// The page's children: the colour picker (0), the note text (2) and the
// lists (their codes: 4 the PvP items, 5, 6 and 3 the upgrades of the three
// categories, in that order of the selection's upgrades).
constexpr uint32_t PAGE_CHILD_COLOURS = 0, PAGE_CHILD_ITEMS = 4;
// One upgrade list of a page: its child code, and the category bits that an unlock row must share
// with it to belong there.
struct UpgradeList {
    uint32_t code, categories;
};
// The order counts twice: entry i fills upgrades[i] of the selection, and Layout hands out its
// places to the visible lists in this order.
constexpr UpgradeList UPGRADE_LISTS[ITEM_PVP_CREATE_UPGRADES] = {{5, 0x10000}, {6, 0x100000}, {3, 0x4000000}};
constexpr uint32_t ITEM_LIST_CATEGORIES = 0xFFFFFFFF;
// The picker speaks in indexes into this array, while pages and requests hold the colour itself:
// index 0 is colour 9 and index 1 is colour 2. Both directions must go through this array.
constexpr uint32_t PAGE_COLOURS[] = {9, 2, 3, 4, 5, 6, 7, 8};
constexpr uint32_t PAGE_COLOUR_COUNT = sizeof(PAGE_COLOURS) / sizeof(PAGE_COLOURS[0]);
constexpr float    HALF_LINE = 8;

// The agent's profession: the controlled character's or a hero's;
// CHAR_PROFESSIONS for no agent.
uint32_t AgentProfession(uint32_t agent) {
    const uint32_t profession = agent ? CharCliAgentGetProfessionPrimary(agent) : CHAR_PROFESSIONS;
    // Out-of-range professions become CHAR_PROFESSIONS as well, so callers need one comparison to
    // detect an unusable agent.
    return profession < CHAR_PROFESSIONS ? profession : CHAR_PROFESSIONS;
}

// One slot's page. It stores the agent, the page index and the colour; the chosen item and
// upgrades live in its child lists and are asked for by Selection. Refresh rebuilds the lists from
// the agent's setup, and FilterUpgrades narrows the upgrades when the chosen item changes. Changes
// made by the user go to the parent as notifications, so the page needs no knowledge of the
// window.
class CPvpItemPage : public CPvpItemSized {
public:
    void OnCreate(void* record) override {
        // Without a parameter the agent stays 0, and Refresh then returns early until
        // PVP_PAGE_MSG_SET_AGENT brings a usable agent.
        if (const PvpItemPageParam* p = (const PvpItemPageParam*)CreateParam(record)) {
            m_agent = p->agent;
            // The index is forced into range here because Slot dereferences the page definition
            // without a check of its own.
            m_page = p->page < PVP_ITEM_PAGES ? p->page : 0;
            if (p->page >= PVP_ITEM_PAGES)
                LogMsg(2, "PvP equipment: page %u is past the %u pages; page 0 shown", p->page, PVP_ITEM_PAGES);
        }
        FrameCreate(m_frameId, 0, PAGE_CHILD_TEXT, CtlTextProc, TextEncodeId(TEXT_PAGE), L"Text");
        const PvpItemListParam items = {m_agent, ITEM_LIST_CATEGORIES, PVP_LIST_ITEMS};
        FrameCreate(m_frameId, 0, PAGE_CHILD_ITEMS, PvpItemListProc, &items, L"Items");
        for (const UpgradeList& u : UPGRADE_LISTS) {
            const PvpItemListParam upgrades = {m_agent, u.categories, PVP_LIST_UPGRADES};
            // Upgrade lists start hidden and appear when FilterUpgrades finds entries in them, so
            // a page without a usable agent shows none.
            FrameShow(FrameCreate(m_frameId, 0, u.code, PvpItemListProc, &upgrades, L"Upgrades"), 0);
        }
        const GmCtlColorPickCreate pick = {PAGE_COLOURS, 0, 0, PAGE_COLOUR_COUNT, 1, 0};
        FrameCreate(m_frameId, 0, PAGE_CHILD_COLOURS, GmCtlColorPickProc, &pick, L"Colors");
        // Comes after all children exist: Refresh messages the item list and the picker, and
        // FilterUpgrades asserts that each upgrade list is there.
        Refresh();
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == PAGE_CHILD_COLOURS && n->notifyId == GMCTLCOLORPICK_NOTIFY_PICKED) {
            // An index past the palette keeps the previous colour; the parent is still notified,
            // with that unchanged colour.
            if (n->param < PAGE_COLOUR_COUNT)
                m_colour = PAGE_COLOURS[n->param];
            FrameNotifyParent(m_frameId, PAGE_NOTIFY_COLOUR, m_colour, 0);
            return;
        }
        if (n->notifyId != PVP_LIST_NOTIFY_SELECTED)
            return;
        if (n->childCode == PAGE_CHILD_ITEMS && n->param)
            FilterUpgrades(PvpItemRowType((uint32_t)n->param), nullptr);
        FrameNotifyParent(m_frameId, PAGE_NOTIFY_SELECTION, 0, 0);
    }

    // Handles the window's messages to a page. The agent and the colour travel as plain numbers in
    // the pointer-sized param, while the selection is copied into result, which may be null.
    // Handled messages answer 0; others return false with the answer untouched.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CPvpItemPage* page = static_cast<CPvpItemPage*>(self);
        switch (hdr->msgId) {
        case PVP_PAGE_MSG_REFRESH: page->Refresh(); break;
        case PVP_PAGE_MSG_GET_SELECTION:
            if (result)
                *(PvpItemSelection*)result = page->Selection();
            break;
        case PVP_PAGE_MSG_SET_AGENT:
            page->m_agent = (uint32_t)(uintptr_t)param;
            page->Refresh();
            break;
        case PVP_PAGE_MSG_SET_COLOUR: page->SetColour((uint32_t)(uintptr_t)param); break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    uint32_t m_agent = 0;
    uint32_t m_page = 0;
    uint32_t m_colour = PVP_ITEM_COLOUR_FIRST;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t Slot() const { return PvpItemGetPage(m_page)->slot; }
    bool     Controlled() const { return m_agent && m_agent == CharCliAgentGetControlled(); }

    static uint32_t Selected(uint32_t list) {
        // Starting from PVP_LIST_NONE makes a missing list, a hidden list and one that gives no
        // answer all come out as 0, meaning nothing chosen. A hidden upgrade list therefore adds
        // nothing to a request, whatever it still has selected.
        uint32_t index = PVP_LIST_NONE;
        if (list && FrameIsShown(list))
            FrameSendMsg(list, PVP_LIST_MSG_GET_SELECTED, nullptr, &index);
        return index == PVP_LIST_NONE ? 0 : index;
    }

    PvpItemSelection Selection() const {
        PvpItemSelection sel = {Selected(Child(PAGE_CHILD_ITEMS)), {0, 0, 0}, m_colour};
        for (uint32_t u = 0; u < ITEM_PVP_CREATE_UPGRADES; ++u)
            sel.upgrades[u] = Selected(Child(UPGRADE_LISTS[u].code));
        return sel;
    }

    // Stores the colour and moves the picker's mark to match, for example to index 1 for colour 2.
    // A colour outside the palette is stored but leaves the mark where it was.
    void SetColour(uint32_t colour) {
        m_colour = colour;
        for (uint32_t i = 0; i < PAGE_COLOUR_COUNT; ++i)
            if (PAGE_COLOURS[i] == colour)
                FrameSendMsg(Child(PAGE_CHILD_COLOURS), GMCTLCOLORPICK_MSG_SELECT, (void*)(uintptr_t)i, nullptr);
    }

    PvpItemListFilter Filter(uint32_t itemType) const {
        return PvpItemListFilter{m_agent, m_page, itemType, AgentProfession(m_agent), Slot()};
    }

    // Every upgrade list offers what fits the item type; each selects the
    // stored upgrade of its category (entry 0 when none is stored) and an
    // empty one hides.
    void FilterUpgrades(uint32_t itemType, const PvpItemSelection* stored) {
        const PvpItemListFilter filter = Filter(itemType);
        for (const UpgradeList& u : UPGRADE_LISTS) {
            const uint32_t list = Child(u.code);
            ASSERT(list && "list");
            FrameSendMsg(list, PVP_LIST_MSG_SET_FILTER, (void*)&filter, nullptr);
            uint32_t pick = 0;
            // Stored upgrades are matched to lists by category and not by position, so one whose
            // row has category 0x100000 lands in list 6 wherever it stood in the setup. Empty
            // entries and ids without an unlock row are passed over, and if several match, the
            // last one wins.
            for (uint32_t s = 0; stored && s < ITEM_PVP_CREATE_UPGRADES; ++s) {
                PvpUnlockRow row;
                if (stored->upgrades[s] && PvpItemGetUnlockRow(stored->upgrades[s], &row) && (row.categories & u.categories))
                    pick = stored->upgrades[s];
            }
            FrameSendMsg(list, PVP_LIST_MSG_SELECT, (void*)(uintptr_t)pick, nullptr);
            // Asked after the new filter is set, as the filter decides what the list contains; 0
            // also covers a list that does not answer.
            uint32_t has = 0;
            FrameSendMsg(list, PVP_LIST_MSG_HAS_ENTRIES, nullptr, &has);
            FrameShow(list, has ? 1 : 0);
        }
        // Showing and hiding changes how the columns are shared, so the rectangles are worked out
        // again once all three lists are settled.
        Layout();
    }

    void Refresh() {
        const uint32_t profession = AgentProfession(m_agent);
        // Without a valid profession there is nothing to filter by, and the lists and picker stay
        // as they were.
        if (profession >= CHAR_PROFESSIONS)
            return;
        const uint32_t items = Child(PAGE_CHILD_ITEMS);
        // The item list gets no item type, because the type follows from the item chosen in it;
        // the upgrade lists get theirs below.
        const PvpItemListFilter filter = Filter(PVP_ITEM_TYPE_NONE);
        FrameSendMsg(items, PVP_LIST_MSG_SET_FILTER, (void*)&filter, nullptr);
        // Must come before FilterUpgrades, on both paths below: its Layout reads whether the
        // picker shows and would otherwise divide the left column by the old state.
        ShowColours();
        ItemCliPvpSpec   setup;
        // Carries the page's current colour in, since PvpItemSetupSelection preserves that field
        // and clears the others.
        PvpItemSelection stored = {0, {0, 0, 0}, m_colour};
        const uint32_t   inventory = GmItemGetAgentInventory(m_agent);
        if (!ItemCliGetPvpSpec(inventory, &setup) || !PvpItemSetupSelection(setup, m_page, &stored)) {
            // With no setup, or no entry for this page, the upgrades offered are those for the
            // armour type of the slot and none is preselected.
            FilterUpgrades(PvpItemSlotArmourType(Slot()), nullptr);
            return;
        }
        FilterUpgrades(stored.item ? PvpItemRowType(stored.item) : PvpItemSlotArmourType(Slot()), &stored);
        const uint32_t worn = ItemCliInventoryGetEquipped(inventory, Slot());
        // If the slot already holds a PvP item, the item list is sent 0 and not the stored item.
        // Create refuses to replace a worn PvP item with a chosen one, so the page does not start
        // in that state.
        FrameSendMsg(items, PVP_LIST_MSG_SELECT, (void*)(uintptr_t)(worn && ItemCliIsPvpItem(worn) ? 0 : stored.item),
                     nullptr);
        // Reads the selection back: when the list did not end up on the stored item, 0 is sent so
        // that the page does not keep some other entry chosen.
        if (stored.item && Selected(items) != stored.item)
            FrameSendMsg(items, PVP_LIST_MSG_SELECT, nullptr, nullptr);
    }

    // The picker shows for the controlled character and on the weapon pages,
    // except on the helm page for professions 6 and 9.
    void ShowColours() {
        const uint32_t profession = AgentProfession(m_agent);
        bool shown = Controlled() || m_page < PVP_ITEM_PAGE_ARMOUR_FIRST;
        if (m_page == PVP_ITEM_PAGE_ARMOUR_FIRST && (profession == 6 || profession == 9))
            shown = false;
        FrameShow(Child(PAGE_CHILD_COLOURS), shown ? 1 : 0);
    }

    // A left column (half the width less half a line) and a right one: the
    // picker at the bottom of the left, the item list above it (or over the
    // top half when all three upgrade lists show); the upgrade lists fill
    // the right column, a third one goes to the bottom of the left.
    void Layout() override {
        // At width 400 the left column is 192 wide, the gap 8 and the right column 200. The clamp
        // keeps the left width from going negative on a very narrow page.
        const float left = m_width / 2 > HALF_LINE ? m_width / 2 - HALF_LINE : 0, right = m_width - left - HALF_LINE;
        const uint32_t colours = Child(PAGE_CHILD_COLOURS);
        // The picker takes a tenth of the height: 30 of 300. A hidden picker takes 0, which gives
        // its room to the lists above.
        const float picker = colours && FrameIsShown(colours) ? m_height / 2 / 10 * 2 : 0;
        if (colours)
            FrameSetRect(colours, {0, 0}, {left, picker});
        // Holds the visible lists without gaps, so the places below depend on how many show and
        // not on which ones. If just lists 6 and 3 show, they become the upper and lower half of
        // the right column.
        std::vector<uint32_t> shown;
        for (const UpgradeList& u : UPGRADE_LISTS)
            if (uint32_t list = Child(u.code); list && FrameIsShown(list))
                shown.push_back(list);
        // With height 300 and a picker of 30, the item list covers 30 to 300. When three upgrade
        // lists show, it covers 150 to 300 and the third list fills 30 to 150.
        const float itemBottom = shown.size() == 3 ? m_height / 2 : picker;
        if (uint32_t items = Child(PAGE_CHILD_ITEMS))
            FrameSetRect(items, {0, itemBottom}, {left, m_height - itemBottom});
        const float x = left + HALF_LINE;
        if (shown.size() == 1)
            FrameSetRect(shown[0], {x, 0}, {right, m_height});
        if (shown.size() >= 2) {
            FrameSetRect(shown[0], {x, m_height / 2}, {right, m_height / 2});
            FrameSetRect(shown[1], {x, 0}, {right, m_height / 2});
        }
        if (shown.size() == 3)
            FrameSetRect(shown[2], {0, picker}, {left, m_height / 2 - picker});
        if (uint32_t text = Child(PAGE_CHILD_TEXT))
            FrameSetRect(text, {x, 0}, {shown.empty() ? right : 0, m_height});
    }
};

// --- The window -------------------------------------------------------------------------------

class CPvpItemCreateFrame : public CUiCtl {
public:
    void OnCreate(void*) override {
        // For any other character the window stays empty. m_built then remains false, which makes
        // OnSize, OnNotify and ClassMsg return at once, before they look for children that were
        // not made.
        if (!CharCliIsPvpCharacter())
            return;
        m_built = true;
        // The item lists sort by the requirement of each row's template item.
        PvpItemListSetRowItemProc([](uint32_t, uint32_t index) { return PvpItemGetRowItem(index); });
        if (s_rosterProc) {
            const uint32_t roster = FrameCreate(m_frameId, 0, PVP_CREATE_CHILD_ROSTER, s_rosterProc, nullptr, L"Roster");
            // The roster decides which agent the window starts with. If there is no roster, or it
            // leaves m_agent at 0, the controlled character is used below. This has to be settled
            // before the setup is requested and the pages get their agent.
            FrameSendMsg(roster, PVP_ROSTER_MSG_GET_AGENT, nullptr, &m_agent);
        }
        if (!m_agent)
            m_agent = CharCliAgentGetControlled();
        ItemCliRequestPvpSpec(Inventory());
        uint32_t pages = FrameCreate(m_frameId, PAGES_STYLES, PVP_CREATE_CHILD_PAGES, UiCtlPageProc, nullptr, L"Pages");
        for (uint32_t p = 0; p < PVP_ITEM_PAGES; ++p) {
            // The page control's code for a page is its index in the page table. Create and
            // OnPagesNotify rely on this when they turn a code back into a definition or a frame.
            const PvpItemPageParam param = {m_agent, p};
            CtlPageAddPage(pages, CtlPageAdd{TextEncodeId(PvpItemGetPage(p)->titleText), 0, (int32_t)p,
                                             PvpItemPageProc, &param});
        }
        uint32_t create = FrameCreate(m_frameId, BUTTON_STYLE, PVP_CREATE_CHILD_CREATE, UiCtlBtnProc,
                                      TextEncodeId(TEXT_CREATE), L"Create");
        // Disabled until UpdateCreateButton finds the unlock bits and the setup both present.
        FrameEnable(create, 0);
        uint32_t equip = FrameCreate(m_frameId, CHECK_STYLE, PVP_CREATE_CHILD_EQUIP, UiCtlBtnProc,
                                     TextEncodeId(TEXT_EQUIP), L"Equip");
        // Equipping is the default; UpdateOptions decides later whether the user sees the check at
        // all.
        CtlBtnSetChecked(equip, 1);
        FrameEnable(equip, AgentIsControlled() ? 1 : 0);
        uint32_t note = FrameCreate(m_frameId, TEXT_HIDDEN_STYLE, PVP_CREATE_CHILD_NOTE, CtlTextProc,
                                    TextEncodeId(TEXT_NOTE), L"Note");
        FrameShow(note, 0);
        FrameRegisterMsg(m_frameId, UI_MSG_ACCOUNT_UNLOCKS_READY);
        FrameRegisterMsg(m_frameId, UI_MSG_ITEM_PVP_SPEC_READY);
        // The unlock bits may have arrived before this window registered for their message, so the
        // present state is asked for as well.
        if (AccountCliUnlocksReady())
            OnUnlocksReady();
        CtlPageSelectPage(pages, (int32_t)StartPage());
        UpdateOptions();
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size || !m_built)
            return;
        const float w = size->contentWidth, h = size->contentHeight;
        // At width 600 the create button starts at 480 and the check or note gets 474, which
        // leaves the gap of 6. Check and note share one rectangle, since UpdateOptions shows one
        // of them at a time.
        const float left = w > CREATE_WIDTH + ROW_GAP ? w - CREATE_WIDTH - ROW_GAP : 0;
        const float top = h > ROW_HEIGHT + ROW_GAP ? h - ROW_HEIGHT - ROW_GAP : 0;
        const float rosterTop = top > ROSTER_HEIGHT + HALF_LINE ? top - ROSTER_HEIGHT - HALF_LINE : 0;
        if (uint32_t roster = Child(PVP_CREATE_CHILD_ROSTER))
            FrameSetRect(roster, {0, h - ROSTER_HEIGHT}, {w, ROSTER_HEIGHT});
        if (uint32_t pages = Pages())
            FrameSetRect(pages, {0, ROW_HEIGHT + ROW_GAP}, {w, rosterTop > ROW_HEIGHT + ROW_GAP ? rosterTop - ROW_HEIGHT - ROW_GAP : 0});
        if (uint32_t create = Child(PVP_CREATE_CHILD_CREATE))
            FrameSetRect(create, {w - CREATE_WIDTH, 0}, {CREATE_WIDTH, ROW_HEIGHT});
        for (uint32_t code : {PVP_CREATE_CHILD_EQUIP, PVP_CREATE_CHILD_NOTE})
            if (uint32_t child = Child(code))
                FrameSetRect(child, {0, 0}, {left, ROW_HEIGHT});
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || !m_built)
            return;
        switch (n->childCode) {
        case PVP_CREATE_CHILD_ROSTER:
            if (n->notifyId == PVP_ROSTER_NOTIFY_SELECTED)
                SetAgent((uint32_t)n->param);
            break;
        case PVP_CREATE_CHILD_CREATE:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                Create(false);
            break;
        case PVP_CREATE_CHILD_CONFIRM:
            // The confirm box's Yes runs Create again from the start, so the page, selection and
            // equip check are those at the time of the answer, not of the first click.
            if (n->notifyId == DLG_MSG_NOTIFY_BUTTON6)
                Create(true);
            break;
        case PVP_CREATE_CHILD_INFO:
            if (n->notifyId == DLG_MSG_NOTIFY_BUTTON5)
                UpdateCreateButton();
            break;
        case PVP_CREATE_CHILD_EQUIP: UpdateCreateButton(); break;
        case PVP_CREATE_CHILD_PAGES: OnPagesNotify(n); break;
        default: break;
        }
    }

    // Returns false even for the two messages it acts on. A setup message counts only when its
    // first word is the current agent's inventory, so a late answer for an agent the user has left
    // neither refreshes the pages nor releases the create button.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CPvpItemCreateFrame* w = static_cast<CPvpItemCreateFrame*>(self);
        if (!w->m_built)
            return false;
        if (hdr->msgId == UI_MSG_ACCOUNT_UNLOCKS_READY)
            w->OnUnlocksReady();
        else if (hdr->msgId == UI_MSG_ITEM_PVP_SPEC_READY && param && *(const uint32_t*)param == w->Inventory())
            w->OnSpecReady();
        return false;
    }

private:
    bool     m_built = false;           // a PvP character's window
    bool     m_upgradesReady = false;   // the account's unlock bits came
    bool     m_requested = false;       // a create request waits for the next setup
    uint32_t m_agent = 0;

    uint32_t Pages() const { return FrameGetChild(m_frameId, PVP_CREATE_CHILD_PAGES); }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t Inventory() const { return GmItemGetAgentInventory(m_agent); }
    bool     AgentIsControlled() const { return m_agent && m_agent == CharCliAgentGetControlled(); }
    int32_t  CurrentPage() const { return CtlPageGetCurrentPage(Pages()); }

    uint32_t StartPage() const {
        // Equip slot 0 is tried first, then slot 1. With both empty, or no data for the item, the
        // type stays PVP_ITEM_TYPE_NONE and PvpItemStartPage chooses from that.
        uint32_t item = ItemCliInventoryGetEquipped(Inventory(), 0);
        if (!item)
            item = ItemCliInventoryGetEquipped(Inventory(), 1);
        ItemCliData data = {0, 0, 0, PVP_ITEM_TYPE_NONE};
        if (item)
            ItemCliGetData(item, &data);
        return PvpItemStartPage(data.type);
    }

    // Another agent of the roster: its setup, every page shows it.
    void SetAgent(uint32_t agent) {
        // Zero and the agent already shown are ignored, so choosing the same doll again neither
        // repeats the request nor resets the pages.
        if (!agent || agent == m_agent)
            return;
        m_agent = agent;
        // The request on its way belongs to the former agent's inventory. ClassMsg will not accept
        // its answer for the new agent, so the button would stay disabled if this were left set.
        m_requested = false;
        ItemCliRequestPvpSpec(Inventory());
        for (uint32_t p = 0; p < PVP_ITEM_PAGES; ++p)
            if (uint32_t page = CtlPageGetPageFrame(Pages(), (int32_t)p))
                FrameSendMsg(page, PVP_PAGE_MSG_SET_AGENT, (void*)(uintptr_t)agent, nullptr);
        FrameEnable(Child(PVP_CREATE_CHILD_EQUIP), AgentIsControlled() ? 1 : 0);
        UpdateOptions();
        CtlPageSelectPage(Pages(), (int32_t)StartPage());
        UpdateCreateButton();
    }

    void RefreshPages() {
        for (uint32_t p = 0; p < PVP_ITEM_PAGES; ++p)
            if (uint32_t page = CtlPageGetPageFrame(Pages(), (int32_t)p))
                FrameSendMsg(page, PVP_PAGE_MSG_REFRESH, nullptr, nullptr);
    }

    void OnUnlocksReady() {
        // Recorded before the early return: if the setup is still missing, OnSpecReady finds this
        // set and does the refresh. Whichever of the two arrives last fills the pages.
        m_upgradesReady = true;
        if (!ItemCliHasPvpSpec(Inventory()))
            return;
        RefreshPages();
        UpdateCreateButton();
        UpdateOptions();
    }

    void OnSpecReady() {
        // Cleared before UpdateCreateButton, which would otherwise keep the button disabled. It is
        // also cleared when the unlock bits are still missing, as the awaited setup has come
        // either way.
        m_requested = false;
        if (!m_upgradesReady)
            return;
        RefreshPages();
        UpdateCreateButton();
        UpdateOptions();
    }

    PvpItemSelection Selection() const {
        // These defaults are what callers get when there is no current page or it has no frame: no
        // item, no upgrades and the first colour.
        PvpItemSelection sel = {0, {0, 0, 0}, PVP_ITEM_COLOUR_FIRST};
        int32_t          code = CurrentPage();
        if (uint32_t page = code >= 0 ? CtlPageGetPageFrame(Pages(), code) : 0)
            FrameSendMsg(page, PVP_PAGE_MSG_GET_SELECTION, nullptr, &sel);
        return sel;
    }

    // The check shows, and the note hides, exactly when the agent is the
    // controlled character and the page has a PvP item chosen.
    void UpdateOptions() {
        const uint32_t equip = Child(PVP_CREATE_CHILD_EQUIP), note = Child(PVP_CREATE_CHILD_NOTE);
        if (!equip || !note)
            return;   // still being built
        const bool check = AgentIsControlled() && Selection().item != 0;
        FrameShow(equip, check ? 1 : 0);
        FrameShow(note, check ? 0 : 1);
    }

    void UpdateCreateButton() {
        const uint32_t create = Child(PVP_CREATE_CHILD_CREATE);
        if (!create)
            return;   // still being built
        // All three conditions are tested anew at each call, so callers just call this after
        // changing any of them.
        const bool ready = m_upgradesReady && !m_requested && ItemCliHasPvpSpec(Inventory());
        FrameEnable(create, ready ? 1 : 0);
    }

    void OnPagesNotify(const FrameNotifyMsg* n) {
        if (n->notifyId == CTL_PAGE_NOTIFY_SELECTED) {
            UpdateOptions();
            UpdateCreateButton();
            return;
        }
        // The page control wraps a page's own notification in a record, and param is a pointer to
        // it for this one notification id. For other ids param is not touched as a pointer.
        const CtlPageNotify* pn = n->notifyId == CTL_PAGE_NOTIFY_PAGE ? (const CtlPageNotify*)n->param : nullptr;
        if (!pn)
            return;
        if (pn->notifyId == PAGE_NOTIFY_COLOUR) {
            // One colour for all pages.
            for (uint32_t p = 0; p < PVP_ITEM_PAGES; ++p)
                if (uint32_t page = (int32_t)p != pn->pageCode ? CtlPageGetPageFrame(Pages(), (int32_t)p) : 0)
                    FrameSendMsg(page, PVP_PAGE_MSG_SET_COLOUR, (void*)pn->param, nullptr);
        } else if (pn->notifyId == PAGE_NOTIFY_SELECTION) {
            UpdateOptions();
        }
        UpdateCreateButton();
    }

    // Opens a box in place of any earlier one with the same code, so repeated clicks do not pile
    // up boxes. The button message and its text come from the caller; the confirm box gets a No
    // button besides, while the info box has just the one. If the box cannot be made, nothing
    // further happens and no item is requested.
    void OpenBox(uint32_t code, uint32_t styles, uint32_t text, uint32_t button, uint32_t buttonText) {
        if (uint32_t old = Child(code))
            FrameDestroy(old);
        uint32_t box = FrameCreate(m_frameId, styles, code, DlgMsgProc, TextEncodeId(text), nullptr);
        if (!FrameIsValid(box))
            return;
        FrameSubclass(box, UiCtlDlgProc, 0);
        FrameSendMsg(box, button, (void*)TextEncodeId(buttonText), nullptr);
        if (code == PVP_CREATE_CHILD_CONFIRM)
            FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON4_TEXT, (void*)TextEncodeId(TEXT_NO), nullptr);
    }

    void Create(bool confirmed) {
        const int32_t         code = CurrentPage();
        const PvpItemPageDef* def = code >= 0 ? PvpItemGetPage((uint32_t)code) : nullptr;
        const uint32_t        inventory = Inventory();
        // m_requested is tested here too, because the confirm box can be answered while the button
        // is disabled.
        if (!def || !inventory || m_requested)
            return;
        const PvpItemSelection sel = Selection();
        const uint32_t         equipCheck = Child(PVP_CREATE_CHILD_EQUIP);
        uint32_t               slot = ITEM_EQUIP_SLOT_NONE, equip = ITEM_PVP_NO_EQUIP;
        // A hidden check counts as checked, so for an agent that is not the controlled character
        // the item goes to the page's slot. A visible, cleared check leaves the slot and equip
        // values at none, and both questions about the worn item are skipped.
        if (!FrameIsShown(equipCheck) || CtlBtnGetChecked(equipCheck)) {
            slot = def->slot;
            equip = ITEM_PVP_EQUIP;
            const uint32_t worn = ItemCliInventoryGetEquipped(inventory, slot);
            // A worn item that is no PvP item would be replaced, so the request stops here until
            // Create is called with confirmed set.
            if (!confirmed && worn && !ItemCliIsPvpItem(worn)) {
                OpenBox(PVP_CREATE_CHILD_CONFIRM, CONFIRM_STYLES, TEXT_REPLACE, DLG_MSG_MSG_SET_BUTTON6_TEXT,
                        TEXT_CREATE);
                return;
            }
            // A chosen item cannot take the place of a worn PvP item: the user is told and nothing
            // is sent. With no item chosen the request goes on, carrying the upgrades and colour
            // alone.
            if (!confirmed && worn && ItemCliIsPvpItem(worn) && sel.item) {
                OpenBox(PVP_CREATE_CHILD_INFO, INFO_STYLES, TEXT_REMOVE_FIRST, DLG_MSG_MSG_SET_BUTTON5_TEXT, TEXT_OK);
                return;
            }
        }
        // Closes the gaps left by lists without a choice: {0, 812, 0} is sent as count 1 with 812
        // first. The position no longer tells the category after this.
        uint32_t upgrades[ITEM_PVP_CREATE_UPGRADES] = {};
        uint32_t count = 0;
        for (uint32_t u : sel.upgrades)
            if (u)
                upgrades[count++] = u;
        if (ItemCliPvpItemCreate(inventory, sel.item, count, upgrades, sel.colour, slot, equip)) {
            // Set only when the client accepted the request, since OnSpecReady or SetAgent has to
            // clear it again; after a refusal the button stays usable.
            m_requested = true;
            UpdateCreateButton();
        }
    }
};

}  // namespace

// Finds what the setup holds for a page and reports whether there was an entry. The caller's
// colour is kept, while item and upgrades are cleared first, so after false they are 0 and not
// left over. A null inOut gives false.
bool PvpItemSetupSelection(const ItemCliPvpSpec& setup, uint32_t page, PvpItemSelection* inOut) {
    const PvpItemPageDef* def = PvpItemGetPage(page);
    if (!inOut)
        return false;
    const uint32_t colour = inOut->colour;
    *inOut = PvpItemSelection{0, {0, 0, 0}, colour};
    if (!def)
        return false;
    // The count comes with the setup, so it is also limited by the array's size.
    for (uint32_t i = 0; i < setup.count && i < ITEM_PVP_SPEC_ENTRIES; ++i) {
        const ItemPvpSpecEntry& e = setup.entries[i];
        if (e.slot != def->slot)
            continue;
        const uint32_t type = e.item ? PvpItemRowType(e.item) : PVP_ITEM_TYPE_NONE;
        // Pages can share a slot, so an entry whose item type belongs to another page is passed
        // over and the search goes on. An entry with no item, or with an item of no known type, is
        // accepted for its slot.
        if (e.item && type != PVP_ITEM_TYPE_NONE && !PvpItemPageHasType(page, type))
            continue;
        inOut->item = e.item;
        // Copies at most ITEM_PVP_CREATE_UPGRADES, which the assertion at the top keeps within the
        // entry's array; further upgrades are left out and missing ones stay 0.
        for (uint32_t u = 0; u < ITEM_PVP_CREATE_UPGRADES && u < e.upgradeCount; ++u)
            inOut->upgrades[u] = e.upgrades[u];
        return true;
    }
    return false;
}

// Has to be called before the window is created, because OnCreate reads the procedure once and an
// open window does not gain a roster later.
void PvpItemCreateSetRosterProc(FrameProc proc) { s_rosterProc = proc; }

uint32_t PvpItemCreateProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPvpItemCreateFrame>(hdr, param, result);
}

uint32_t PvpItemPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPvpItemPage>(hdr, param, result);
}
