// The PvP equipment window and its slot pages: the window waits for the
// account's unlock bits and the agent's PvP setup, each page starts
// from the setup's entry for its slot, and the create button asks
// the server for the current page's selection, first asking before an
// equipped item that is no PvP item is replaced.
#include "sk/ui/game/pvpitem/PvpItemCreate.h"

#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlPage.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/text/Text.h"
#include "sk/account/AccountCli.h"
#include "sk/char/CharCli.h"
#include "sk/const/Const.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlPage.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/pvpitem/PvpItemInt.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/GmItem.h"

static_assert(ITEM_PVP_ITEM_ROWS == ITEM_PVP_ITEM_COUNT, "the item client's PvP item rows are the table's");
static_assert(ITEM_PVP_UPGRADE_ROWS == ITEM_PVP_UNLOCK_COUNT, "the item client's upgrade rows are the table's");
static_assert(ITEM_PVP_CREATE_UPGRADES <= ITEM_PVP_SPEC_UPGRADES, "a page keeps what it creates");

namespace {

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
// Notifications a page passes up through the page control.
constexpr uint32_t PAGE_NOTIFY_COLOUR = 6, PAGE_NOTIFY_SELECTION = 7;

// --- A slot page ------------------------------------------------------------------------------

class CPvpItemPage : public CUiCtl {
public:
    void OnCreate(void* record) override {
        if (const PvpItemPageParam* p = (const PvpItemPageParam*)CreateParam(record)) {
            m_agent = p->agent;
            m_page = p->page < PVP_ITEM_PAGES ? p->page : 0;
            if (p->page >= PVP_ITEM_PAGES)
                LogMsg(2, "PvP equipment: page %u is past the %u pages; page 0 shown", p->page, PVP_ITEM_PAGES);
        }
        FrameCreate(m_frameId, 0, PAGE_CHILD_TEXT, CtlTextProc, TextEncodeId(TEXT_PAGE), L"Text");
        Refresh();
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (uint32_t text = size ? FrameGetChild(m_frameId, PAGE_CHILD_TEXT) : 0)
            FrameSetRect(text, {0, 0}, {size->contentWidth, size->contentHeight});
    }

    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CPvpItemPage* page = static_cast<CPvpItemPage*>(self);
        switch (hdr->msgId) {
        case PVP_PAGE_MSG_REFRESH: page->Refresh(); break;
        case PVP_PAGE_MSG_GET_SELECTION:
            if (result)
                *(PvpItemSelection*)result = page->m_selection;
            break;
        case PVP_PAGE_MSG_SET_AGENT:
            page->m_agent = (uint32_t)(uintptr_t)param;
            page->Refresh();
            break;
        case PVP_PAGE_MSG_SET_COLOUR: page->m_selection.colour = (uint32_t)(uintptr_t)param; break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    uint32_t         m_agent = 0;
    uint32_t         m_page = 0;
    PvpItemSelection m_selection = {0, {0, 0, 0}, PVP_ITEM_COLOUR_FIRST};

    void Refresh() {
        ItemCliPvpSpec spec;
        if (ItemCliGetPvpSpec(GmItemGetAgentInventory(m_agent), &spec))
            PvpItemSpecSelection(spec, m_page, &m_selection);
    }
};

// --- The window -------------------------------------------------------------------------------

class CPvpItemCreateFrame : public CUiCtl {
public:
    void OnCreate(void*) override {
        if (!CharCliIsPvpCharacter())
            return;
        m_built = true;
        m_agent = CharCliAgentGetControlled();
        ItemCliRequestPvpSpec(Inventory());
        uint32_t pages = FrameCreate(m_frameId, PAGES_STYLES, PVP_CREATE_CHILD_PAGES, UiCtlPageProc, nullptr, L"Pages");
        for (uint32_t p = 0; p < PVP_ITEM_PAGES; ++p) {
            const PvpItemPageParam param = {m_agent, p};
            CtlPageAddPage(pages, CtlPageAdd{TextEncodeId(PvpItemGetPage(p)->titleText), 0, (int32_t)p,
                                             PvpItemPageProc, &param});
        }
        uint32_t create = FrameCreate(m_frameId, BUTTON_STYLE, PVP_CREATE_CHILD_CREATE, UiCtlBtnProc,
                                      TextEncodeId(TEXT_CREATE), L"Create");
        FrameEnable(create, 0);
        uint32_t equip = FrameCreate(m_frameId, CHECK_STYLE, PVP_CREATE_CHILD_EQUIP, UiCtlBtnProc,
                                     TextEncodeId(TEXT_EQUIP), L"Equip");
        CtlBtnSetChecked(equip, 1);
        FrameEnable(equip, AgentIsControlled() ? 1 : 0);
        uint32_t note = FrameCreate(m_frameId, TEXT_HIDDEN_STYLE, PVP_CREATE_CHILD_NOTE, CtlTextProc,
                                    TextEncodeId(TEXT_NOTE), L"Note");
        FrameShow(note, 0);
        FrameRegisterMsg(m_frameId, UI_MSG_ACCOUNT_UNLOCKS_READY);
        FrameRegisterMsg(m_frameId, UI_MSG_ITEM_PVP_SPEC_READY);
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
        const float left = w > CREATE_WIDTH + ROW_GAP ? w - CREATE_WIDTH - ROW_GAP : 0;
        const float top = h > ROW_HEIGHT + ROW_GAP ? h - ROW_HEIGHT - ROW_GAP : 0;
        if (uint32_t pages = Pages())
            FrameSetRect(pages, {0, ROW_HEIGHT + ROW_GAP}, {w, top});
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
        case PVP_CREATE_CHILD_CREATE:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                Create(false);
            break;
        case PVP_CREATE_CHILD_CONFIRM:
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
        uint32_t item = ItemCliInventoryGetEquipped(Inventory(), 0);
        if (!item)
            item = ItemCliInventoryGetEquipped(Inventory(), 1);
        ItemCliData data = {0, 0, 0, PVP_ITEM_TYPE_NONE};
        if (item)
            ItemCliGetData(item, &data);
        return PvpItemStartPage(data.type);
    }

    void RefreshPages() {
        for (uint32_t p = 0; p < PVP_ITEM_PAGES; ++p)
            if (uint32_t page = CtlPageGetPageFrame(Pages(), (int32_t)p))
                FrameSendMsg(page, PVP_PAGE_MSG_REFRESH, nullptr, nullptr);
    }

    void OnUnlocksReady() {
        m_upgradesReady = true;
        if (!ItemCliHasPvpSpec(Inventory()))
            return;
        RefreshPages();
        UpdateCreateButton();
        UpdateOptions();
    }

    void OnSpecReady() {
        m_requested = false;
        if (!m_upgradesReady)
            return;
        RefreshPages();
        UpdateCreateButton();
        UpdateOptions();
    }

    PvpItemSelection Selection() const {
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
        const bool ready = m_upgradesReady && !m_requested && ItemCliHasPvpSpec(Inventory());
        FrameEnable(create, ready ? 1 : 0);
    }

    void OnPagesNotify(const FrameNotifyMsg* n) {
        if (n->notifyId == CTL_PAGE_NOTIFY_SELECTED) {
            UpdateOptions();
            UpdateCreateButton();
            return;
        }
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
        if (!def || !inventory || m_requested)
            return;
        const PvpItemSelection sel = Selection();
        const uint32_t         equipCheck = Child(PVP_CREATE_CHILD_EQUIP);
        uint32_t               slot = ITEM_EQUIP_SLOT_NONE, equip = ITEM_PVP_NO_EQUIP;
        if (!FrameIsShown(equipCheck) || CtlBtnGetChecked(equipCheck)) {
            slot = def->slot;
            equip = ITEM_PVP_EQUIP;
            const uint32_t worn = ItemCliInventoryGetEquipped(inventory, slot);
            if (!confirmed && worn && !ItemCliIsPvpItem(worn)) {
                OpenBox(PVP_CREATE_CHILD_CONFIRM, CONFIRM_STYLES, TEXT_REPLACE, DLG_MSG_MSG_SET_BUTTON6_TEXT,
                        TEXT_CREATE);
                return;
            }
            if (!confirmed && worn && ItemCliIsPvpItem(worn) && sel.item) {
                OpenBox(PVP_CREATE_CHILD_INFO, INFO_STYLES, TEXT_REMOVE_FIRST, DLG_MSG_MSG_SET_BUTTON5_TEXT, TEXT_OK);
                return;
            }
        }
        uint32_t upgrades[ITEM_PVP_CREATE_UPGRADES] = {};
        uint32_t count = 0;
        for (uint32_t u : sel.upgrades)
            if (u)
                upgrades[count++] = u;
        if (ItemCliPvpItemCreate(inventory, sel.item, count, upgrades, sel.colour, slot, equip)) {
            m_requested = true;
            UpdateCreateButton();
        }
    }
};

}  // namespace

bool PvpItemSpecSelection(const ItemCliPvpSpec& spec, uint32_t page, PvpItemSelection* inOut) {
    const PvpItemPageDef* def = PvpItemGetPage(page);
    if (!inOut)
        return false;
    const uint32_t colour = inOut->colour;
    *inOut = PvpItemSelection{0, {0, 0, 0}, colour};
    if (!def)
        return false;
    for (uint32_t i = 0; i < spec.count && i < ITEM_PVP_SPEC_ENTRIES; ++i) {
        const ItemPvpSpecEntry& e = spec.entries[i];
        if (e.slot != def->slot)
            continue;
        const uint32_t type = e.item ? PvpItemRowType(e.item) : PVP_ITEM_TYPE_NONE;
        if (e.item && type != PVP_ITEM_TYPE_NONE && !PvpItemPageHasType(page, type))
            continue;
        inOut->item = e.item;
        for (uint32_t u = 0; u < ITEM_PVP_CREATE_UPGRADES && u < e.upgradeCount; ++u)
            inOut->upgrades[u] = e.upgrades[u];
        return true;
    }
    return false;
}

uint32_t PvpItemCreateProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPvpItemCreateFrame>(hdr, param, result);
}

uint32_t PvpItemPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CPvpItemPage>(hdr, param, result);
}
