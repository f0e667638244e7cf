// The account storage window, its page control and its tab buttons, and the
// rules of its panes and gold limits.
#include "sk/ui/game/GmInvAccount.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlPage.h"
#include "engine/text/Text.h"
#include "sk/account/AccountCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlPage.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/GmInvElementBag.h"
#include "sk/ui/msg/UiMsg.h"

#include <cwchar>
#include "sk/ui/controls/GmGold.h"
#include "sk/ui/game/GmGoldSplit.h"
#include "sk/ui/controls/GmInvBag.h"
#include "sk/ui/controls/GmInvSlot.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiTip.h"

namespace {

constexpr uint32_t TEXT_PANE_TITLE   = 18434;
constexpr uint32_t TEXT_DEPOSIT      = 796;
constexpr uint32_t TEXT_DEPOSIT_ASK  = 797;
constexpr uint32_t TEXT_DEPOSIT_BODY = 798;
constexpr uint32_t TEXT_WITHDRAW     = 799;
constexpr uint32_t TEXT_WITHDRAW_ASK = 800;
constexpr uint32_t TEXT_WITHDRAW_BODY = 801;
constexpr uint32_t PAGES_STYLES      = 0x22300;
constexpr uint32_t GOLD_STYLES       = 0x10300;
constexpr uint32_t BUTTON_STYLES     = 0x20300;
constexpr uint32_t PAGE_NO_TITLE     = 0x1000;
constexpr uint32_t DEPOSIT_DLG_STYLES  = 0x1000;
constexpr uint32_t WITHDRAW_DLG_STYLES = 0x2000;
constexpr uint32_t TAB_ICON_UNFADED  = 17;
constexpr float    TAB_LOCKED_OPACITY = 0.5f;
constexpr uint32_t TAB_TIP_STYLE     = 10;
constexpr uint32_t TAB_TIP_POSITION  = 5;
constexpr uint32_t TAB_HOVER_TIMER   = 0;
constexpr float    TAB_HOVER_SECONDS = 0.5f;
constexpr uint32_t DRAG_GOLD         = 3;
// Written to a drag's accept field when a drop would be taken; 0 refuses it.
constexpr int32_t  EFFECT_DROP       = 5;
// A bit mask, tested against the drag's modifiers.
constexpr uint32_t SPLIT_KEY         = 4;
constexpr float    GOLD_HEIGHT       = 24;
constexpr uint32_t TAB_ICON_SIDE     = 32, TAB_ICON_PAGE = 256;
constexpr float    BUTTON_WIDTH      = 120;
// Its param is the item and its data is 1 for a split, else 0.
constexpr uint32_t NOTIFY_TAB_DROP   = 9;   // to the page control: an item was dropped on a tab

// The bag slots the storage panes show (the bag view's create parameter
// points at its bag slot).
const uint32_t s_paneBags[INV_STORAGE_PANES] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

// A page that stands for a pane the account does not have: locked, empty.
class InvAccountFiller : public CUiCtl {};

// The filler adds nothing to the base control; it only gives each missing pane a page, so that tab
// indexes stay equal to pane indexes.
uint32_t InvAccountFillerProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<InvAccountFiller>(hdr, param, result);
}

// The page control: the game's page control whose tab buttons are the
// storage's own. It keeps what the tabs ask: the bonus-pane flag and the
// unlocked count.
class InvAccountPages : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlPageProc; }

    static bool ClassMsg(CUiCtl*, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        // Only the metrics request is taken over; for other messages the false return says that
        // nothing was handled here.
        if (hdr->msgId != CTL_PAGE_MSG_METRICS)
            return false;
        *answer = FrameDefProc(hdr, param, result);
        // The default handler fills the metrics first and then the button procedure alone is
        // replaced, so the other values stand. In the reverse order the default could overwrite
        // the replacement. A request with a param is left as answered.
        if (result && !param)
            ((CtlPageMetrics*)result)->buttonProc = InvAccountTabProc;
        return true;
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note || note->notifyId != NOTIFY_TAB_DROP)
            return;
        // A tab button's child code is the bitwise complement of its page's code: code 0xFFFFFFFD
        // means page 2.
        int32_t  page  = (int32_t)~note->childCode;
        uint32_t frame = CtlPageGetPageFrame(m_frameId, page);
        // Unpacks what the tab's Drop sent: the item first, then the split flag. The pane's own
        // frame does the storing, and a page without a frame drops the request.
        GmInvSlotMove drop = {(uint32_t)note->param, (uint32_t)note->data};
        if (frame)
            FrameSendMsg(frame, INV_BAG_MSG_STORE_ITEM, &drop, nullptr);
    }

    // CreatePages overwrites both before it adds the first page, because a tab reads them while it
    // is being created.
    uint32_t m_unlocked = 1;
    bool     m_bonusPane = false;
};

// A tab button: the tooltip of its pane, the fade of a locked pane, and an
// item dragged over it opens its pane after half a second; a drop moves the
// item into the pane.
HFrameImageList s_tabIcons;

// A tab handles a drag in stages: entering starts the hover timer, moving over it answers whether
// the item is taken, and leaving or dropping stops the timer. It does not move items itself but
// notifies the page control, its parent, which passes the item to the pane.
class InvAccountTab : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlPageTabProc; }
    static void      ClassInit() {
        wchar_t path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(INV_ACCOUNT_TAB_ICON_ART, 0, path);
        // Cells of 32 by 32 on a page of 256 by 256, so eight fit in a row. The list is shared by
        // the tabs and belongs to the class, not to one button.
        const uint32_t imgDims[2] = {TAB_ICON_SIDE, TAB_ICON_SIDE}, artDims[2] = {TAB_ICON_PAGE, TAB_ICON_PAGE};
        s_tabIcons = FrameImageListCreateFromArt(0, 7, 0, imgDims, artDims, path, INV_ACCOUNT_TAB_ICONS);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_tabIcons);
        // SetTip tests this handle before it sets icons, so it must not keep a closed value.
        s_tabIcons = nullptr;
    }

    void OnCreate(void*) override {
        // Makes the button a target for drags, whose messages ClassMsg answers.
        FrameSetMouseFlags(m_frameId, FRAME_MOUSE_DRAG_TARGET, 0);
        SetTip();
    }

    // The tab's index: its page's code.
    uint32_t Index() const { return ~FrameGetChildCode(m_frameId); }

    void OnTimer(const FrameMsgTimer* timer) override {
        if (!timer || timer->code != TAB_HOVER_TIMER)
            return;
        // Stopped before the click, so one hover opens the pane once.
        FrameKillTimer(m_frameId, TAB_HOVER_TIMER);
        // The pane is opened by a click sent to the button itself, so hovering takes the same path
        // as a press.
        FrameSendMsg(m_frameId, CTLBTN_MSG_CLICK, nullptr, nullptr);
    }

    // The param is read as a drag only in the drag cases; other messages return false before it is
    // used.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        InvAccountTab* tab = static_cast<InvAccountTab*>(ctl);
        const FrameDragTargetMsg* drag = (const FrameDragTargetMsg*)param;
        switch (hdr->msgId) {
        case FRAME_MSG_DRAG_TARGET:
            // A param means that a drag has come over the tab, null that it has left.
            if (param)
                FrameSetTimer(tab->m_frameId, TAB_HOVER_TIMER, TAB_HOVER_SECONDS);
            else
                FrameKillTimer(tab->m_frameId, TAB_HOVER_TIMER);
            break;
        case FRAME_MSG_DRAG_OVER:
            // Asked while the drag moves, and answered by the same test that Drop applies, so what
            // the cursor promises matches what a drop does.
            if (drag && drag->accept)
                *drag->accept = tab->Accepts(drag) ? EFFECT_DROP : 0;
            break;
        case FRAME_MSG_DROP:
            if (drag)
                tab->Drop(drag);
            break;
        default:
            return false;
        }
        *answer = 0;
        return true;
    }

private:
    bool Accepts(const FrameDragTargetMsg* drag) const {
        if (drag->type != GM_DRAG_ITEM || !drag->data)
            return false;
        // The materials tab takes only items that have an element; the storage tabs take any item.
        if (Index() == INV_STORAGE_MATERIAL_TAB)
            return ItemCliGetElement(*(const uint32_t*)drag->data) < ITEM_ELEMENT_NONE;
        return true;
    }

    void Drop(const FrameDragTargetMsg* drag) {
        // Stopped even for an item that is refused, otherwise the tab would still open its pane
        // after the drag had ended.
        FrameKillTimer(m_frameId, TAB_HOVER_TIMER);
        if (!Accepts(drag))
            return;
        const uint32_t item  = *(const uint32_t*)drag->data;
        const uint32_t split = drag->modifiers & SPLIT_KEY;
        // With the split key held the pane is opened before the item is handed on; a plain drop
        // leaves the selected pane as it is.
        if (split)
            FrameSendMsg(m_frameId, CTLBTN_MSG_CLICK, nullptr, nullptr);
        FrameNotifyParent(m_frameId, NOTIFY_TAB_DROP, item, split ? 1 : 0);
    }

    void SetTip() {
        InvAccountPages* pages = UiCtlFind<InvAccountPages>(FrameGetParent(m_frameId));
        // Outside a storage page control, or past the last known tab, the button gets no icon,
        // fade or tooltip.
        if (!pages || Index() > INV_STORAGE_MATERIAL_TAB)
            return;
        // The entry depends on the unlocked count and the bonus flag as well as on the index, so
        // these must be set on the parent by now.
        uint32_t    entry = InvAccountTabEntry(Index(), pages->m_unlocked, pages->m_bonusPane);
        // A pane past the unlocked ones is faded, but for the tab of the
        // materials' icon.
        if (Index() >= pages->m_unlocked && InvAccountTabIcon(entry) != TAB_ICON_UNFADED)
            FrameSetOpacity(m_frameId, TAB_LOCKED_OPACITY);
        if (s_tabIcons) {
            FrameSendMsg(m_frameId, CTLBTN_MSG_SET_IMAGE_LIST, s_tabIcons, nullptr);
            // The icon's index is passed as the pointer's value.
            FrameSendMsg(m_frameId, CTLBTN_MSG_SET_IMAGE_INDEX, (void*)(uintptr_t)InvAccountTabIcon(entry), nullptr);
        }
        CodedString tip   = TextEncodeId(InvAccountTabTooltip(entry));
        // The size is in bytes and takes in the terminator: a string of 9 characters counts as 10
        // wchar_t.
        FrameSetTooltip(m_frameId, 0, UiTipPlainProc, tip, (uint32_t)((wcslen(tip) + 1) * sizeof(wchar_t)));
        FrameSetTooltipStyle(m_frameId, TAB_TIP_STYLE, TAB_TIP_POSITION, FramePoint{0, 0});
    }
};

// The window shows the stored gold, the deposit and withdraw buttons and the pages. A button
// press, a click on the gold and a drop of gold all end in Ask, which calls Move at once or opens
// an amount dialog whose answer comes back through OnNotify to Move. The display is not changed by
// Move: it follows the gold messages, which call Refresh.
class InvAccount : public CUiCtlArranged {
public:
    void OnCreate(void* record) override {
        const InvAccountCreate* create = (const InvAccountCreate*)CreateParam(record);
        const bool material  = create && create->material;
        const bool bonusPane = create && create->bonusPane;
        uint32_t   panes = ItemCliGetStoragePaneCount();
        // A count of 0 stays 0 and leaves only filler pages; one above INV_STORAGE_PANES is cut to
        // it. Both are logged.
        if (!panes || panes > INV_STORAGE_PANES) {
            LogMsg(2, "InvAccount: %u storage panes: shown as %u", panes, panes ? INV_STORAGE_PANES : 0);
            panes = panes ? INV_STORAGE_PANES : 0;
        }
        // Found here once, when the window is created; a later change of the account's features
        // does not alter the open window's tabs.
        const uint32_t unlocked = InvAccountUnlockedPanes(MissionCliGetPvmAccess(),
                                                          AccountCliFeatureGetCount(INV_ACCOUNT_FEATURE_PANES),
                                                          bonusPane);
        CreatePages(panes, unlocked, material, bonusPane);
        uint32_t gold = FrameCreate(m_frameId, GOLD_STYLES, INV_ACCOUNT_GOLD, GmGoldProc, nullptr, L"Gold");
        FrameSubclass(gold, UiCtlPanelProc, 0);
        FrameCreate(m_frameId, BUTTON_STYLES, INV_ACCOUNT_DEPOSIT, UiCtlBtnProc, TextEncodeId(TEXT_DEPOSIT),
                    L"Deposit");
        FrameCreate(m_frameId, BUTTON_STYLES, INV_ACCOUNT_WITHDRAW, UiCtlBtnProc, TextEncodeId(TEXT_WITHDRAW),
                    L"Withdraw");
        FrameSetMouseFlags(m_frameId, FRAME_MOUSE_DRAG_TARGET, 0);
        // Both totals matter to both buttons, so a change of either one refreshes the whole.
        FrameRegisterMsg(m_frameId, UI_MSG_GOLD_CHARACTER_CHANGED);
        FrameRegisterMsg(m_frameId, UI_MSG_GOLD_STORAGE_CHANGED);
        // Comes last because it looks up the gold field and both buttons by their child codes. It
        // gives them their first state without waiting for a message.
        Refresh();
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note)
            return;
        switch (note->childCode) {
        case INV_ACCOUNT_PAGES:
            // Remembers the page chosen; CreatePages reads the setting back when the window is
            // next made.
            if (note->notifyId == CTL_PAGE_NOTIFY_SELECTED)
                PrefSetValue(INV_ACCOUNT_PREF_TAB, (uint32_t)note->param);
            break;
        case INV_ACCOUNT_GOLD:
            // A click on the gold counts as a press of withdraw, but only when the notification
            // carries a nonzero data value.
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED && note->data)
                FrameSendMsg(FrameGetChild(m_frameId, INV_ACCOUNT_WITHDRAW), CTLBTN_MSG_CLICK, nullptr, nullptr);
            break;
        case INV_ACCOUNT_DEPOSIT:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
                Ask(true);
            break;
        case INV_ACCOUNT_WITHDRAW:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
                Ask(false);
            break;
        case INV_ACCOUNT_DEPOSIT_AMOUNT:
        case INV_ACCOUNT_WITHDRAW_AMOUNT:
            // Both dialogs answer with the same notification, so the child code tells which way
            // the gold goes.
            if (note->notifyId == GM_GOLD_NOTIFY_AMOUNT)
                Move(note->childCode == INV_ACCOUNT_DEPOSIT_AMOUNT, (uint32_t)note->param);
            break;
        default: break;
        }
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        InvAccount*               self = static_cast<InvAccount*>(ctl);
        const FrameDragTargetMsg* drag = (const FrameDragTargetMsg*)param;
        switch (hdr->msgId) {
        case FRAME_MSG_DRAG_OVER:
            // Gold is accepted only while some could be deposited, so a full storage refuses the
            // drag before the drop.
            if (drag && drag->accept)
                *drag->accept = drag->type == DRAG_GOLD && MaxDeposit() ? EFFECT_DROP : 0;
            break;
        case FRAME_MSG_DROP:
            // The amount dragged is not read: the drop presses deposit, which moves or asks by its
            // own rules.
            if (drag && drag->type == DRAG_GOLD)
                FrameSendMsg(FrameGetChild(self->m_frameId, INV_ACCOUNT_DEPOSIT), CTLBTN_MSG_CLICK, nullptr, nullptr);
            break;
        case UI_MSG_GOLD_CHARACTER_CHANGED:
        case UI_MSG_GOLD_STORAGE_CHANGED: self->Refresh(); break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

protected:
    // From the top down, each centred: gold, half a line, deposit, withdraw,
    // a line, the pages.
    void Arrange(float width, float height, FrameSize* wanted) override {
        // Serves two purposes: with wanted set it only measures and reports the size, with null it
        // places the children. Both go through the same steps, so the measured size and the layout
        // agree. With a line of 16 the height is 24 + 8 + the two buttons + 16 + the pages.
        const float line = FrameGetFontHeight(m_frameId);
        FrameRect   room = {0, 0, width, height};
        FrameSize   used = {};
        Place(INV_ACCOUNT_GOLD, 0, GOLD_HEIGHT, &room, &used, wanted);
        Space(line / 2, &room, &used);
        Place(INV_ACCOUNT_DEPOSIT, BUTTON_WIDTH, 0, &room, &used, wanted);
        Place(INV_ACCOUNT_WITHDRAW, BUTTON_WIDTH, 0, &room, &used, wanted);
        Space(line, &room, &used);
        // The pages come last, with the full width of the room still left and no fixed height.
        Place(INV_ACCOUNT_PAGES, 0, 0, &room, &used, wanted);
        if (wanted)
            *wanted = used;
    }

private:
    void CreatePages(uint32_t panes, uint32_t unlocked, bool material, bool bonusPane) {
        uint32_t pages = FrameCreate(m_frameId, PAGES_STYLES, INV_ACCOUNT_PAGES, InvAccountPagesProc, nullptr,
                                     L"Pages");
        // Must come before the first page is added, since the tab buttons read these fields in
        // their OnCreate.
        if (InvAccountPages* p = UiCtlFind<InvAccountPages>(pages)) {
            p->m_unlocked  = unlocked;
            p->m_bonusPane = bonusPane;
        }
        // Pages carry titles only when there is a single pane and no materials page; otherwise the
        // style leaves them out.
        const uint32_t style    = material || panes > 1 ? PAGE_NO_TITLE : 0;
        // Read before any page is added, because a selection made while they are built can come
        // back through OnNotify and overwrite the setting.
        const uint32_t selected = PrefGetValue(INV_ACCOUNT_PREF_TAB);
        for (uint32_t tab = 0; tab < INV_STORAGE_PANES; ++tab) {
            const uint32_t bag  = INV_STORAGE_BAG_FIRST + tab;
            // A pane is real when it is within the count and its bag has a size. The size is asked
            // of INV_STORAGE_BAG_FIRST + tab, but the page is given the s_paneBags entry, so the
            // two must name the same bag for each tab. The page gets the entry's address, which is
            // why that table is static.
            const bool     real = tab < panes && ItemCliInventoryGetBagSize(bag);
            CtlPageAdd     add = {nullptr, style, (int32_t)tab, real ? GmInvBagProc : InvAccountFillerProc,
                                  real ? (const void*)&s_paneBags[tab] : nullptr};
            uint32_t       page = CtlPageAddPage(pages, add);
            // Titles count from one: tab 0 is shown as pane 1.
            if (!style)
                FrameSetTitle(page, TextEncode(TEXT_PANE_TITLE, {TextParam(TEXT_PARAM_NUM1, tab + 1)}));
            // A real pane can be locked too: with 5 panes and 4 unlocked, tab 4 has its bag page
            // but is disabled. A remembered tab that is now locked or missing is not selected.
            if (!real || tab >= unlocked)
                CtlPageEnablePage(pages, (int32_t)tab, false);
            else if (tab == selected)
                CtlPageSelectPage(pages, (int32_t)tab);
        }
        if (!material)
            return;
        // Unlike the storage pages, this one gets the bag's number itself in the pointer, not an
        // address. It is not subject to the unlocked count.
        CtlPageAdd add = {nullptr, PAGE_NO_TITLE,
                          (int32_t)INV_STORAGE_MATERIAL_TAB, InvElementBagProc,
                          (const void*)(uintptr_t)INV_MATERIAL_BAG};
        CtlPageAddPage(pages, add);
        if (selected == INV_STORAGE_MATERIAL_TAB)
            CtlPageSelectPage(pages, (int32_t)INV_STORAGE_MATERIAL_TAB);
    }

    static uint32_t MaxDeposit() { return InvGoldMaxDeposit(ItemCliGetGold(), ItemCliGetStorageGold()); }
    static uint32_t MaxWithdraw() { return InvGoldMaxWithdraw(ItemCliGetGold(), ItemCliGetStorageGold()); }

    void Refresh() {
        const uint32_t carried = ItemCliGetGold(), stored = ItemCliGetStorageGold();
        // The amount travels as the pointer's value, so there is no variable to keep alive.
        uintptr_t      shown = stored;
        FrameSendMsg(FrameGetChild(m_frameId, INV_ACCOUNT_GOLD), GM_GOLD_MSG_SET_AMOUNT, (void*)shown, nullptr);
        // A button is live only when there is gold at its source and room at its destination. With
        // nothing carried, deposit is off however empty the storage is.
        FrameEnable(FrameGetChild(m_frameId, INV_ACCOUNT_DEPOSIT),
                    carried && stored < INV_GOLD_STORED_MAX ? 1u : 0u);
        FrameEnable(FrameGetChild(m_frameId, INV_ACCOUNT_WITHDRAW),
                    stored && carried < INV_GOLD_CARRIED_MAX ? 1u : 0u);
    }

    // A press of deposit or withdraw: one gold moves at once, more asks for
    // the amount.
    void Ask(bool deposit) {
        // Worked out afresh at each press, because a click can also be sent from the gold field or
        // a drop.
        const uint32_t most = deposit ? MaxDeposit() : MaxWithdraw();
        if (!most) {
            LogMsg(2, "InvAccount: %s pressed with nothing to move", deposit ? "deposit" : "withdraw");
            return;
        }
        if (most == 1) {
            Move(deposit, 1);
            return;
        }
        const uint32_t code = deposit ? INV_ACCOUNT_DEPOSIT_AMOUNT : INV_ACCOUNT_WITHDRAW_AMOUNT;
        // An open dialog for the same direction is replaced, so that its child code stays unique.
        // The other direction's dialog has its own code and is left open.
        if (uint32_t open = FrameGetChild(m_frameId, code))
            FrameDestroy(open);
        const GmGoldSplitCreate ask = {TextEncodeId(deposit ? TEXT_DEPOSIT_BODY : TEXT_WITHDRAW_BODY),
                                       TextEncodeId(deposit ? TEXT_DEPOSIT : TEXT_WITHDRAW)};
        uint32_t dialog = FrameCreate(m_frameId, deposit ? DEPOSIT_DLG_STYLES : WITHDRAW_DLG_STYLES, code,
                                      GmGoldSplitProc, &ask, nullptr);
        FrameSubclass(dialog, UiCtlDlgProc, 0);
        FrameSetTitle(dialog, TextEncodeId(deposit ? TEXT_DEPOSIT_ASK : TEXT_WITHDRAW_ASK));
    }

    // The amount is clamped to what may move now, so that neither total
    // passes its limit or wraps below zero, whatever the dialog returned.
    void Move(bool deposit, uint32_t amount) {
        // Read again here rather than taken from Ask, since gold can come or go while the dialog
        // is open.
        const uint32_t carried = ItemCliGetGold(), stored = ItemCliGetStorageGold();
        const uint32_t most = deposit ? InvGoldMaxDeposit(carried, stored) : InvGoldMaxWithdraw(carried, stored);
        // If the dialog answers 300 and only 200 can move by now, 200 moves.
        if (amount > most) {
            LogMsg(2, "InvAccount: %u gold asked to move, %u can: clamped", amount, most);
            amount = most;
        }
        if (!amount)
            return;
        // The call takes the two new totals, carried first, not the difference. Depositing 200
        // with 500 carried and 1000 stored passes 300 and 1200, so the sum stays the same.
        if (deposit)
            ItemCliMoveGold(carried - amount, stored + amount);
        else
            ItemCliMoveGold(carried + amount, stored - amount);
    }

    // Lays one child at the top of the room, then takes its height off the room and adds it to
    // used. A width of 0 fills the room and any other is fixed and centred; a height of 0 sets no
    // fixed height. A child that does not exist takes no space.
    void Place(uint32_t code, float width, float height, FrameRect* room, FrameSize* used, FrameSize* wanted) {
        uint32_t child = FrameGetChild(m_frameId, code);
        if (!child)
            return;
        FrameMarginsParams p = {};
        if (width) {
            p.inputMask |= FRAME_MARGINS_FIXED_WIDTH;
            p.width = width;
        }
        if (height) {
            p.inputMask |= FRAME_MARGINS_FIXED_HEIGHT;
            p.height = height;
        }
        const uint32_t flags = FRAME_PLACE_TOP | FRAME_PLACE_CONSUME_V |
                               (width ? FRAME_PLACE_CENTER : FRAME_PLACE_FILL_WIDTH);
        FrameSize size = {};
        // Measuring returns the size directly; placing reports it in the margin parameters, from
        // which it is read back.
        if (wanted) {
            FrameMeasureInMargins(child, flags, room, &size, &p);
        } else {
            FramePlaceInMargins(child, flags, room, &p);
            size = {p.placedWidth, p.placedHeight};
        }
        // Children are stacked, so the widest sets the width and the heights add up: 100 by 24 and
        // then 120 by 20 give 120 by 44.
        used->width  = used->width > size.width ? used->width : size.width;
        used->height += size.height;
    }

    static void Space(float height, FrameRect* room, FrameSize* used) {
        // Room and used must change by the same amount, or the measured height would not match the
        // placed one.
        FrameMarginsShrink(height, FRAME_EDGE_TOP, room);
        used->height += height;
    }
};

}  // namespace

uint32_t InvAccountProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<InvAccount>(hdr, param, result);
}

uint32_t InvAccountPagesProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<InvAccountPages>(hdr, param, result);
}

// Not named when a page is added: the page control hands this procedure out in its metrics as the
// one for its buttons.
uint32_t InvAccountTabProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<InvAccountTab>(hdr, param, result);
}
