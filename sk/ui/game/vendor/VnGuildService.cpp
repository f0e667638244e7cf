// The guild services page: the services the vendor offers in service order,
// the selected one in a detail panel, and Accept that buys it. An owned
// service shows its mark instead of a price and cannot be bought; a
// purchase marks it owned and the window stays open.
#include "sk/ui/game/vendor/VnGuild.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/comm/CommCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmCtlSelection.h"
#include "sk/ui/controls/GmGold.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/msg/UiMsg.h"

#include <cwchar>

namespace {

constexpr uint32_t TEXT_TITLE    = 985;
constexpr uint32_t TEXT_ACCEPT   = 982;
constexpr uint32_t TEXT_CANCEL   = 967;
constexpr uint32_t TEXT_OWNED    = 981;
constexpr uint32_t TEXT_NONE     = 100298;
constexpr uint32_t CHAT_CHANNEL  = 10;
constexpr uint32_t ICON_ART      = 175137;
constexpr uint32_t ICON_COUNT    = 14;
constexpr uint32_t COLOR_NAME    = 0xfff0f0f0;
constexpr uint32_t COLOR_CHOSEN  = 0xffffeab8;
constexpr uint32_t NAME_STYLE_DETAIL = 7;
constexpr uint32_t OWNED_STYLE   = 4;
constexpr float    LINE          = 16;
constexpr float    DETAIL_HEIGHT = 150;
constexpr float    BAND          = 64;
// The list takes this code from an entry as its selection request. Code 8 is the page's own
// addition; OnNotify finds it inside a CTL_FRAMELIST_NOTIFY_ITEM notification.
constexpr uint32_t ENTRY_NOTIFY_SELECT = CTL_FRAMELIST_ITEM_NOTIFY_SELECT;
constexpr uint32_t ENTRY_NOTIFY_DOUBLE = 8;

// The two texts are text ids, where 0 means no text. The icon is an index into the entry image
// list, or -1 for none, and the cost is compared directly with the character's gold.
struct ServiceRow {
    uint32_t name, description;
    int32_t  icon;
    uint32_t cost;
};
// Row 0 is service 0: a cost and nothing else.
const ServiceRow s_services[GUILD_SERVICES] = {
    {TEXT_NONE, 0, -1, 1000},
    {986, 987, 0, 10000},     {988, 989, 1, 100000},     {990, 991, 2, 50000},     {992, 993, 3, 100000},
    {994, 995, 4, 100000},    {996, 997, 5, 25000},      {998, 999, 6, 50000},     {1000, 1001, 7, 100000},
    {1002, 1003, 8, 10000},   {1004, 1005, 9, 25000},    {1006, 1007, 10, 10000},  {79112, 79113, 13, 10000},
    {79114, 79115, 11, 10000}, {79116, 79117, 12, 10000},
};

// Service 0 has a table row but is not for sale, so it fails here. GUILD_SERVICES fails too, and
// the page uses that value everywhere to mean "no service".
bool IsService(uint32_t service) { return service >= 1 && service < GUILD_SERVICES; }
// Bit n of the mask stands for service n: with mask 0x6, services 1 and 2 are owned and service 3
// is not. The range test comes first because a shift by 32 or more is undefined.
bool Owned(uint32_t mask, uint32_t service) { return service < 32 && (mask >> service & 1); }

// A service outside the table has text id 0, so the result would carry no name. The page calls
// this only with services that passed IsService.
CodedString Name(uint32_t service) { return TextEncodeId(VnGuildServiceGetDef(service).nameText); }

// One image list serves all entries. ClassInit has to run before the first entry's OnCreate, which
// hands this handle to its icon child.
HFrameImageList s_iconImageList;

// --- A service entry -------------------------------------------------------------------------------

class CVnGuildServiceEntry : public CUiCtl {
public:
    static void ClassInit() {
        // A second init without a ClassTerm between would overwrite the handle, and the first
        // image list could no longer be closed.
        ASSERT(!s_iconImageList && "!s_iconImageList");
        wchar_t path[FILE_ID_MAX_PATH];
        UiArtPath(ICON_ART, path);
        // Cells of 64 on a 256 sheet give 4 by 4, or 16 places. The first 14 are used, which
        // matches the icon indices 0 to 13 in the service table.
        const uint32_t dims[2] = {64, 64}, sheet[2] = {256, 256};
        s_iconImageList = FrameImageListCreateFromArt(17, 7, 18, dims, sheet, path, ICON_COUNT);
    }
    static void ClassTerm() {
        HandleCloseSafe(s_iconImageList);
        // Clearing the handle lets a later ClassInit pass its assertion.
        s_iconImageList = nullptr;
    }

    // Builds the children first and applies the service and the owned state last, since both
    // setters send messages to the children. The same class serves as a list row and, with the
    // detail style, as the page's detail panel.
    void OnCreate(void* record) override {
        const VnGuildServiceEntryCreate* create = (const VnGuildServiceEntryCreate*)CreateParam(record);
        const CtlImageListImage icon = {s_iconImageList, 0};
        // Image 0 is only a placeholder. The icon stays hidden until SetService finds a service
        // that has one.
        FrameShow(FrameCreate(m_frameId, 0, VN_SVC_ENTRY_ICON, CtlImageListProc, &icon, L"Icon"), 0);
        uint32_t name = FrameCreate(m_frameId, 0x20000, VN_SVC_ENTRY_NAME, CtlTextProc, nullptr, L"Name");
        // The name frame's user value remembers which service the entry shows. Starting it at "no
        // service" makes the first SetService with a real service do its work instead of returning
        // early.
        FrameSetUserValue(name, GUILD_SERVICES);
        CtlTextSetColor(name, COLOR_NAME);
        if (Detail())
            CtlTextSetFormat(name, NAME_STYLE_DETAIL);
        uint32_t owned = FrameCreate(m_frameId, 0xa0100, VN_SVC_ENTRY_OWNED, CtlTextProc, TextEncodeId(TEXT_OWNED),
                                     L"Owned");
        CtlTextSetFormat(owned, OWNED_STYLE);
        // The mark and the price share one rectangle, so just one of them may be visible. An entry
        // starts with the price showing.
        FrameShow(owned, 0);
        FrameCreate(m_frameId, 0x20100, VN_SVC_ENTRY_GOLD, GmGoldProc, nullptr, L"Gold");
        // The description exists only in the detail panel and the highlight only in list rows.
        // Other methods look these children up and skip the step when the lookup gives 0.
        if (Detail()) {
            const CtlViewChild page = {0, CtlTextProc, nullptr};
            FrameCreate(m_frameId, 0x20000, VN_SVC_ENTRY_DESCRIPTION, UiCtlViewProc, &page, L"Description");
        } else {
            FrameCreate(m_frameId, 0, VN_SVC_ENTRY_HIGHLIGHT, GmCtlSelectionProc, nullptr, L"Highlight");
            // The highlight covers the whole entry, so it gets a layer of its own, apart from the
            // icon and the texts.
            FrameSetLayer(Child(VN_SVC_ENTRY_HIGHLIGHT), -1);
        }
        // The detail panel is created without a parameter and stays blank until UpdateDetail sends
        // it a service.
        if (create) {
            SetService(create->service);
            SetOwned(create->owned != 0);
        }
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float H = size->contentHeight;
        const float w = size->contentWidth, h = size->contentHeight;
        if (uint32_t highlight = Child(VN_SVC_ENTRY_HIGHLIGHT))
            VnSetRect(H, highlight, {0, 0}, {w, h});
        const float icon = Detail() ? BAND : 24, side = 4, top = Detail() ? 0 : 2, priceW = 90;
        // A row leaves 2 units free above and below, so the measured height of 36 gives a band of
        // 32. The test keeps the band from going negative in a very low frame.
        const float band = Detail() ? BAND : (h > 2 * top ? h - 2 * top : 0);
        VnSetRect(H, Child(VN_SVC_ENTRY_ICON), {side, top}, {icon, icon});
        const float right = w > side + priceW ? w - side - priceW : 0;
        VnSetRect(H, Child(VN_SVC_ENTRY_GOLD), {right, top}, {priceW, band});
        VnSetRect(H, Child(VN_SVC_ENTRY_OWNED), {right, top}, {priceW, band});
        // The name gets what the icon and the price leave over. In a row 300 wide the price starts
        // at 206 and the name at 4 + 24 + 4 = 32, so the name is 206 - 32 - 4 = 170 wide; a frame
        // too narrow for it gives width 0.
        const float nameX = side + icon + side, nameW = right > nameX + side ? right - nameX - side : 0;
        VnSetRect(H, Child(VN_SVC_ENTRY_NAME), {nameX, top}, {nameW, band});
        if (uint32_t description = Child(VN_SVC_ENTRY_DESCRIPTION)) {
            // The description starts one line below the icon band, at 80. With the measured detail
            // height of 150 it is 70 high.
            const float y = BAND + LINE;
            VnSetRect(H, description, {0, y}, {w, h > y ? h - y : 0});
        }
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        // A row needs the larger of two text lines (32) and the icon (24), plus the two margins of
        // 2 that OnSize takes off: 36 in all.
        if (measure && measure->wanted)
            *measure->wanted = {measure->width, Detail() ? DETAIL_HEIGHT : (2 * LINE > 24 ? 2 * LINE : 24) + 4};
        Answer(1);
    }

    // A list row sets slots 1 and 3 and leaves the other two as they came. The detail panel gives
    // no answer at all.
    void OnQueryRect(float* insets) override {
        if (Detail() || !insets)
            return;
        insets[1] = insets[3] = 2;
        Answer(1);
    }

    void OnMouseFocus(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (mouse && Child(VN_SVC_ENTRY_HIGHLIGHT))
            FrameSendMsg(Child(VN_SVC_ENTRY_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_HOVERED, (void*)(uintptr_t)mouse->over,
                         nullptr);
    }

    // A double press sends its own code in place of the select code, so it does not select the
    // entry itself. The page answers it by clicking Accept, which buys whatever the list has
    // selected by then. The detail panel sends these codes as well, but the page's OnNotify has no
    // case for that child.
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (mouse && mouse->button == 0)
            FrameNotifyParent(m_frameId, (mouse->doubleClick & 1) ? ENTRY_NOTIFY_DOUBLE : ENTRY_NOTIFY_SELECT, 0, 0);
    }

    // Handles the messages the list and the page send to an entry and answers them with 0. Any
    // other message returns false, with the answer untouched.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CVnGuildServiceEntry* entry = static_cast<CVnGuildServiceEntry*>(self);
        switch (hdr->msgId) {
        case VN_SVC_ENTRY_MSG_DESELECT:
        case VN_SVC_ENTRY_MSG_SELECT: {
            // One flag drives both the highlight and the name colour, so the two cannot disagree.
            const bool on = hdr->msgId == VN_SVC_ENTRY_MSG_SELECT;
            if (uint32_t highlight = entry->Child(VN_SVC_ENTRY_HIGHLIGHT))
                FrameSendMsg(highlight, GM_CTL_SELECTION_MSG_SET_SELECTED, (void*)(uintptr_t)on, nullptr);
            CtlTextSetColor(entry->Child(VN_SVC_ENTRY_NAME), on ? COLOR_CHOSEN : COLOR_NAME);
            break;
        }
        case VN_SVC_ENTRY_MSG_SET_OWNED: entry->SetOwned((uintptr_t)param != 0); break;
        case VN_SVC_ENTRY_MSG_SET_SERVICE: entry->SetService((uint32_t)(uintptr_t)param); break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    // Holds -1, 0 or 1. Because -1 equals neither state, the first SetOwned goes through even for
    // false.
    int m_owned = -1;   // not yet set

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    bool     Detail() const { return FrameTestStyles(m_frameId, VN_SVC_STYLE_DETAIL) != 0; }

    // Swaps the price and the owned mark. Only a real change asks for a new layout, so repeated
    // calls from UpdateDetail cost nothing.
    void SetOwned(bool owned) {
        if (m_owned == (int)owned)
            return;
        m_owned = owned;
        FrameShow(Child(VN_SVC_ENTRY_OWNED), owned ? 1 : 0);
        FrameShow(Child(VN_SVC_ENTRY_GOLD), owned ? 0 : 1);
        FrameInvalidateSize(m_frameId);
    }

    // Fills the entry from the service table and returns at once when that service is already
    // shown. It leaves the owned state alone; the caller sets that separately.
    void SetService(uint32_t service) {
        uint32_t name = Child(VN_SVC_ENTRY_NAME);
        if (FrameGetUserValue(name) == service)
            return;
        FrameSetUserValue(name, service);
        const VnGuildServiceDef def = VnGuildServiceGetDef(service);
        uint32_t icon = Child(VN_SVC_ENTRY_ICON);
        // Service 0, a service past the table and a row with icon -1 all end with the icon hidden,
        // so no index outside the image list is set.
        if (IsService(service) && def.icon >= 0) {
            CtlImageListSetIndex(icon, def.icon);
            FrameShow(icon, 1);
        } else {
            FrameShow(icon, 0);
        }
        CtlTextSetCodedText(name, def.nameText ? TextEncodeId(def.nameText) : nullptr);
        // The amount travels by value in the pointer argument. It is set for an owned service too,
        // although the gold frame is hidden then, so that it is right whenever SetOwned(false)
        // shows it again.
        FrameSendMsg(Child(VN_SVC_ENTRY_GOLD), GM_GOLD_MSG_SET_AMOUNT, (void*)(uintptr_t)VnGuildServiceGetCost(service),
                     nullptr);
        // The text frame is the page inside the scrolling view, so the text goes there and not to
        // the view itself.
        if (uint32_t description = Child(VN_SVC_ENTRY_DESCRIPTION))
            CtlTextSetCodedText(CtlViewGetPage(description),
                                def.descriptionText ? TextEncodeId(def.descriptionText) : nullptr);
    }
};

// --- The page --------------------------------------------------------------------------------------

class CVnGuildAddServiceFrame : public CUiCtl {
public:
    // The creation parameter is an array of words: word 0 the transaction kind, word 4 the mask of
    // offered services, word 5 the mask of owned ones. In both masks bit n is service n.
    void OnCreate(void* record) override {
        const uint32_t* words = (const uint32_t*)CreateParam(record);
        ASSERT(words && "msg.createParam");
        ASSERT(words[0] == CHAR_TRANSACTION_GUILD_ADD_SERVICE && "service == CHAR_TRANSACTION_GUILD_ADD_SERVICE");
        const uint32_t offered = words[4];
        m_owned = words[5];
        FrameCreate(m_frameId, 0x100, VN_SVC_CHILD_TITLE, CtlTextProc, TextEncodeId(TEXT_TITLE), L"TxtTitle");
        FrameCreate(m_frameId, 0x20100, VN_SVC_CHILD_ACCEPT, UiCtlBtnProc, TextEncodeId(TEXT_ACCEPT), L"BtnAccept");
        FrameCreate(m_frameId, 0x20100, VN_SVC_CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL), L"BtnCancel");
        // The list lives as the page of a scrolling view. List() therefore goes through the view,
        // and items are added to that inner frame.
        const CtlViewChild page = {0x18000, CtlFrameListSelectProc, nullptr};
        FrameCreate(m_frameId, 0x20000, VN_SVC_CHILD_LIST, UiCtlViewProc, &page, L"Services");
        FrameCreate(m_frameId, VN_SVC_STYLE_DETAIL | 0x100, VN_SVC_CHILD_DETAIL, VnGuildServiceEntryProc, nullptr,
                    L"Detail");
        // Walking the bits upwards gives the service order. An offered mask of 0xb has bits 0, 1
        // and 3: service 0 is logged and skipped, then 1 and 3 are listed.
        for (uint32_t s = 0; s < GUILD_SERVICES; ++s) {
            if (!(offered >> s & 1))
                continue;
            if (!IsService(s)) {
                LogMsg(2, "Guild services: service %u offered; it has no entry, not listed", s);
                continue;
            }
            // The entry reads this record in its OnCreate and keeps no pointer to it, so a local
            // of the loop body will do.
            const VnGuildServiceEntryCreate create = {s, Owned(m_owned, s) ? 1u : 0u};
            CtlFrameListAddItem(List(), CtlFrameListItem{0, s, VnGuildServiceEntryProc, &create});
        }
        if ((offered >> GUILD_SERVICES) != 0)
            LogMsg(2, "Guild services: offered services past %u ignored (mask 0x%x)", GUILD_SERVICES - 1, offered);
        // A selection made by the list is handled in OnNotify. Without one no such notification
        // comes, and Accept has to be disabled from here.
        if (!CtlFrameListGetSelection(List()).hasSelection) {
            RefreshAccept();
            UpdateDetail();
        }
        // The handlers for these messages use the list and the Accept button, so registration
        // waits until both exist.
        for (uint32_t msg : {(uint32_t)UI_MSG_CHAR_TRANSACTION_FAILED, (uint32_t)UI_MSG_CHAR_TRANSACTION_DONE,
                             (uint32_t)UI_MSG_GOLD_CHARACTER_CHANGED})
            FrameRegisterMsg(m_frameId, msg);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        switch (n->childCode) {
        case VN_SVC_CHILD_ACCEPT:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                Buy();
            break;
        case VN_SVC_CHILD_CANCEL:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameNotifyParent(m_frameId, VN_NOTIFY_CLOSE, 0, 0);
            break;
        case VN_SVC_CHILD_LIST:
            // A double press on an entry is turned into a click on Accept, so both ways of buying
            // meet in Buy and its checks.
            if (n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && n->param &&
                ((const CtlFrameListNotify*)n->param)->notifyId == ENTRY_NOTIFY_DOUBLE) {
                FrameSendMsg(Child(VN_SVC_CHILD_ACCEPT), CTLBTN_MSG_CLICK, nullptr, nullptr);
            } else if (n->notifyId == CTL_FRAMELIST_NOTIFY_SELECTED) {
                RefreshAccept();
                UpdateDetail();
            }
            break;
        default: break;
        }
    }

    // The detail panel is shown only if it takes at most half of the space between title and
    // buttons. At 360 by 480 that space runs from 32 to 452, or 420; the panel's 150 fits, sits at
    // 302, and the list gets 270. At height 300 the space is 240, 150 is over half, and the list
    // takes all of it.
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float H = size->contentHeight;
        const float w = size->contentWidth, h = size->contentHeight, btnH = 28, cell = 120;
        VnSetRect(H, Child(VN_SVC_CHILD_TITLE), {0, 0}, {w, LINE});
        const float top = 2 * LINE, bottom = h > btnH ? h - btnH : 0;
        VnSetRect(H, Child(VN_SVC_CHILD_CANCEL), {w > cell ? w - cell : 0, bottom}, {cell, btnH});
        VnSetRect(H, Child(VN_SVC_CHILD_ACCEPT), {w > 2 * cell ? w - 2 * cell : 0, bottom}, {cell, btnH});
        const float free = bottom > top ? bottom - top : 0;
        uint32_t    detail = Child(VN_SVC_CHILD_DETAIL);
        const float detailH = FrameMeasureSize(detail, FrameSize{w, free}).height;
        float       listEnd = bottom;
        if (detailH > free / 2) {
            FrameShow(detail, 0);
        } else {
            FrameShow(detail, 1);
            VnSetRect(H, detail, {0, bottom - detailH}, {w, detailH});
            listEnd = bottom - detailH;
        }
        VnSetRect(H, Child(VN_SVC_CHILD_LIST), {0, top}, {w, listEnd > top ? listEnd - top : 0});
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = {360, 480};
        Answer(1);
    }

    // Transaction messages are screened by Mine before the page acts on them. Every path returns
    // false, also after the page has reacted.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CVnGuildAddServiceFrame* page = static_cast<CVnGuildAddServiceFrame*>(self);
        const uint32_t*          words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case UI_MSG_CHAR_TRANSACTION_FAILED:
            if (page->Mine(words))
                page->Failed(words[1]);
            break;
        case UI_MSG_CHAR_TRANSACTION_DONE:
            if (page->Mine(words))
                page->Bought();
            break;
        case UI_MSG_GOLD_CHARACTER_CHANGED: page->RefreshAccept(); break;
        default: break;
        }
        return false;
    }

private:
    uint32_t m_owned = 0;
    // The service whose purchase awaits an answer, or GUILD_SERVICES for none. While it is set,
    // Accept stays disabled and Buy refuses, so only one purchase runs at a time.
    uint32_t m_pendingService = GUILD_SERVICES;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t List() const { return CtlViewGetPage(Child(VN_SVC_CHILD_LIST)); }
    // Filters out other kinds of transaction and answers that come when this page waits for
    // nothing. Bought relies on this, because it uses the pending service as a shift count.
    bool     Mine(const uint32_t* words) const {
        return words && words[0] == CHAR_TRANSACTION_GUILD_ADD_SERVICE && m_pendingService != GUILD_SERVICES;
    }

    // Folds "nothing selected" and "not a real service" into GUILD_SERVICES, so callers have one
    // value to test.
    uint32_t Selection() const {
        const CtlFrameListSelection selection = CtlFrameListGetSelection(List());
        return selection.hasSelection && IsService(selection.code) ? selection.code : GUILD_SERVICES;
    }

    // The old tooltip goes first so that a past reason cannot linger. With a purchase pending or
    // nothing selected, Accept is disabled without a tip; otherwise the tip text decides, and null
    // means the service can be bought.
    void RefreshAccept() {
        uint32_t       accept = Child(VN_SVC_CHILD_ACCEPT);
        const uint32_t service = Selection();
        FrameClearTooltip(accept);
        if (m_pendingService != GUILD_SERVICES || service == GUILD_SERVICES) {
            FrameEnable(accept, 0);
            return;
        }
        const CodedString tip = VnGuildServiceTipText(service, Owned(m_owned, service), ItemCliGetGold());
        FrameEnable(accept, tip ? 0 : 1);
        if (tip) {
            // The size is in bytes and counts the terminating zero: a text of 10 characters is
            // passed as 11 * sizeof(wchar_t).
            FrameSetTooltip(accept, 0, UiTipPlainProc, tip, (uint32_t)((wcslen(tip) + 1) * sizeof(wchar_t)));
            FrameSetTooltipStyle(accept, 8, 1, FramePoint{0, 0});
        }
    }

    // With no selection the panel keeps the service it showed last.
    void UpdateDetail() {
        const uint32_t service = Selection();
        if (service == GUILD_SERVICES)
            return;
        uint32_t detail = Child(VN_SVC_CHILD_DETAIL);
        FrameSendMsg(detail, VN_SVC_ENTRY_MSG_SET_SERVICE, (void*)(uintptr_t)service, nullptr);
        FrameSendMsg(detail, VN_SVC_ENTRY_MSG_SET_OWNED, (void*)(uintptr_t)Owned(m_owned, service), nullptr);
    }

    // Accept checks again what enabled it: the button may be clicked by a
    // double press on an entry, and the gold or the selection may have
    // changed since it was last refreshed.
    void Buy() {
        const uint32_t service = Selection();
        if (m_pendingService != GUILD_SERVICES || service == GUILD_SERVICES || Owned(m_owned, service) ||
            VnGuildServiceGetCost(service) > ItemCliGetGold()) {
            RefreshAccept();
            return;
        }
        // The pending service is set before the refresh, which disables Accept because of it, and
        // before the request, so that the answer passes Mine.
        m_pendingService = service;
        RefreshAccept();
        CharCliGuildServiceBuy(service, VnGuildServiceGetCost(service), 0, nullptr);
    }

    // Runs only after Mine, so the pending service is a real one. It is copied to a local because
    // the field is cleared before the last steps still need it.
    void Bought() {
        const uint32_t service = m_pendingService;
        if (uint32_t entry = CtlFrameListGetItemFrameId(List(), service))
            FrameSendMsg(entry, VN_SVC_ENTRY_MSG_SET_OWNED, (void*)(uintptr_t)1, nullptr);
        CommCliShowMessage(CHAT_CHANNEL, TextEncode(VN_SVC_TEXT_BOUGHT, {TextParam(TEXT_PARAM_CODED1, Name(service))}));
        m_owned |= 1u << service;
        m_pendingService = GUILD_SERVICES;
        // The player may have chosen another entry while waiting, and the panel then already shows
        // the right one. The owned bit must be set by now, since UpdateDetail reads it.
        if (service == Selection())
            UpdateDetail();
        // The pending mark is gone, so this judges the current selection afresh. If that is still
        // the bought service, Accept stays disabled and its tip says it is owned.
        RefreshAccept();
    }

    // Clearing the pending service before the refresh lets the player try again. The owned mask
    // and the entries do not change.
    void Failed(uint32_t reason) {
        m_pendingService = GUILD_SERVICES;
        RefreshAccept();
        VnShowRefusal(m_frameId, VN_SVC_CHILD_BOX, CHAR_TRANSACTION_GUILD_ADD_SERVICE, reason);
    }
};

}  // namespace

// A service outside the table gives no texts and icon -1, which SetService turns into an empty
// entry. Service 0 is inside the table and gets its placeholder name.
VnGuildServiceDef VnGuildServiceGetDef(uint32_t service) {
    if (service >= GUILD_SERVICES)
        return {0, 0, -1};
    const ServiceRow& row = s_services[service];
    return {row.name, row.description, row.icon};
}

// An unknown service costs 0, which any amount of gold covers. The page therefore rules out
// GUILD_SERVICES before it compares costs.
uint32_t VnGuildServiceGetCost(uint32_t service) { return service < GUILD_SERVICES ? s_services[service].cost : 0; }

// Gives the reason why a service cannot be bought, or null when it can. Being owned is tested
// first, so an owned service never gets the gold tip.
CodedString VnGuildServiceTipText(uint32_t service, bool owned, uint32_t gold) {
    if (owned)
        return TextEncode(VN_SVC_TEXT_OWNED_TIP, {TextParam(TEXT_PARAM_CODED1, Name(service))});
    const uint32_t cost = VnGuildServiceGetCost(service);
    // Gold equal to the cost is enough. Below it the tip names the shortfall: cost 10000 with 7500
    // gold shows 2500, and the test ensures that the unsigned subtraction cannot wrap.
    if (gold < cost)
        return TextEncode(VN_SVC_TEXT_GOLD_TIP, {TextParam(TEXT_PARAM_CODED1, Name(service)),
                                                 TextParam(TEXT_PARAM_CODED1 + 1, ItemCliFormatMoney(cost - gold, 0))});
    return nullptr;
}

// Serves list rows and the detail panel alike; the detail style on the frame tells them apart.
uint32_t VnGuildServiceEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnGuildServiceEntry>(hdr, param, result);
}

uint32_t VnGuildAddServiceProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnGuildAddServiceFrame>(hdr, param, result);
}
