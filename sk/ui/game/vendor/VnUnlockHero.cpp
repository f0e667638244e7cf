// The hero unlock page: the hero list with its entries and the hero
// preview above it.
#include "sk/ui/game/vendor/Vn.h"
#include "sk/ui/game/vendor/VnUnlock.h"

#include "base/os/Err.h"
#include "base/rtl/ArrayBits.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliTypes.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/ui/controls/GmCtlSelection.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

constexpr uint32_t TEXT_HELP          = 54517;
constexpr uint32_t TEXT_BALANCE       = 1070;
constexpr uint32_t TEXT_UNLOCK        = 35046;
constexpr uint32_t TEXT_CANCEL        = 967;
constexpr uint32_t TEXT_PRICE         = 54516;
constexpr uint32_t TEXT_OWNED         = 54559;
constexpr uint32_t TEXT_ENTRY_NAME    = 56262;
constexpr uint32_t TEXT_ENTRY_OWNED   = 1076;
constexpr uint32_t TEXT_ENTRY_PRICE   = 4;
constexpr uint32_t COLOR_BALANCE      = 0xffffeab8;
constexpr uint32_t COLOR_NAME         = 0xfff0f0f0;
constexpr uint32_t COLOR_NAME_CHOSEN  = 0xffffeab8;
constexpr uint32_t COLOR_OWNED        = 0xffa0a0a0;
constexpr uint32_t COLOR_SHORT        = 0xfffc423b;
constexpr uint32_t COLOR_PRICE        = 0xfff0f0f0;
// Indexes into the word row that ConstHeroGetClientData returns for a hero: word 1 is the price,
// word 3 the text id of the name.
constexpr uint32_t HERO_ROW_PRICE     = 1;
constexpr uint32_t HERO_ROW_NAME      = 3;
constexpr float    LINE               = 16;

// Read afresh at each call and not cached, so a handler of UI_MSG_CHAR_STAT_CHANGED needs only to
// redraw.
uint32_t Balance() { return CharCliStatGet(VN_STAT_REWARD_POINTS); }

// Looks the row up without a range check. Callers must pass a hero below CONST_HEROES: AddHeroes
// filters what reaches the entries, and ShowPriceLine checks the selection itself.
CodedString HeroName(uint32_t hero) { return TextEncodeId(ConstHeroGetClientData(hero)[HERO_ROW_NAME]); }
// A profession at or past CHAR_PROFESSIONS gets text 3 in place of the table lookup, so a record
// with an odd profession still has a label.
CodedString ProfessionName(uint32_t profession) {
    return TextEncodeId(profession < CHAR_PROFESSIONS ? ConstCharGetProfessionName(profession) : 3);
}

// --- A hero entry ----------------------------------------------------------------------------------

enum : uint32_t {
    ENTRY_NAME = 0,
    ENTRY_PRICE = 2,
    ENTRY_HIGHLIGHT = 3,
    // Message numbers are private to each class. The list reuses 70 to 72 with other meanings (72
    // marks a hero unlocked there, 73 does so here), so a message sent to the wrong frame would be
    // taken for a different one.
    ENTRY_MSG_DESELECTED = 70,
    ENTRY_MSG_SELECTED = 71,
    ENTRY_MSG_GET_DEF = 72,
    ENTRY_MSG_MARK_UNLOCKED = 73,
    ENTRY_NOTIFY_DOUBLE = 8,
};

// One row of the hero list: name with profession, price or owned text, and a highlight behind the
// selection and hover states. It holds its own copy of the hero's definition, which the list asks
// for when it fills the preview. Ownership is therefore kept twice, in this copy's flags and in
// the page's m_unlocked, and an unlock must update both.
class CVnUnlockHeroEntry : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const VnHeroDef* def = (const VnHeroDef*)CreateParam(record);
        ASSERT(def && "msg.createParam");
        // Copied because the create parameter points at a local of the page's AddHeroes loop,
        // which is gone once the hero has been added.
        m_def = *def;
        CodedString name = TextEncode(TEXT_ENTRY_NAME, {TextParam(TEXT_PARAM_CODED1, HeroName(m_def.hero)),
                                                        TextParam(TEXT_PARAM_CODED1 + 1, ProfessionName(m_def.profession))});
        uint32_t nameFrame = FrameCreate(m_frameId, 0x20300, ENTRY_NAME, CtlTextProc, name, L"Name");
        CtlTextSetColor(nameFrame, COLOR_NAME);
        FrameCreate(m_frameId, 0x80300, ENTRY_PRICE, CtlTextProc, nullptr, L"Price");
        FrameCreate(m_frameId, 0, ENTRY_HIGHLIGHT, GmCtlSelectionProc, nullptr, L"Highlight");
        // Must follow the creation of the price child, which ShowPrice looks up by its code.
        ShowPrice();
        // Each entry listens for itself, so its price changes colour with the balance without the
        // list or the page walking the entries.
        FrameRegisterMsg(m_frameId, UI_MSG_CHAR_STAT_CHANGED);
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float w = size->contentWidth, h = size->contentHeight, priceW = 80;
        FrameSetRect(Child(ENTRY_HIGHLIGHT), {0, 1}, {w, h > 2 ? h - 2 : 0});
        // The price is a fixed 80 wide with 4 to spare at the right edge, and the name takes the
        // rest. With w = 300 the price spans 216 to 296 and the name 4 to 212. Widths and heights
        // are held at 0 when the entry is too small.
        FrameSetRect(Child(ENTRY_PRICE), {w > priceW + 4 ? w - priceW - 4 : 0, 2}, {priceW, h > 4 ? h - 4 : 0});
        FrameSetRect(Child(ENTRY_NAME), {4, 2}, {w > priceW + 12 ? w - priceW - 12 : 0, h > 4 ? h - 4 : 0});
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        // Two lines and 6 of padding, 2 * 16 + 6 = 38 high, at whatever width is offered.
        if (measure && measure->wanted)
            *measure->wanted = {measure->width, 2 * LINE + 6};
        Answer(1);
    }

    void OnMouseFocus(void* record) override {
        if (const FrameMouseMsg* mouse = (const FrameMouseMsg*)record)
            FrameSendMsg(Child(ENTRY_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_HOVERED, (void*)(uintptr_t)mouse->over, nullptr);
    }

    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        // Only button 0 counts. A double click sends notification 8 in place of the select one, so
        // it does not select by itself: the page then acts on the selection already in place.
        if (mouse && mouse->button == 0)
            FrameNotifyParent(m_frameId, mouse->doubleClick ? (uint32_t)ENTRY_NOTIFY_DOUBLE : (uint32_t)CTL_FRAMELIST_ITEM_NOTIFY_SELECT,
                              0, 0);
    }

    // Messages from the list are answered with 0 and true. The balance change is a broadcast, so
    // it returns false and leaves the answer unset even when the price was redrawn.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CVnUnlockHeroEntry* entry = static_cast<CVnUnlockHeroEntry*>(self);
        switch (hdr->msgId) {
        case ENTRY_MSG_DESELECTED:
        case ENTRY_MSG_SELECTED: {
            const bool on = hdr->msgId == ENTRY_MSG_SELECTED;
            FrameSendMsg(entry->Child(ENTRY_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_SELECTED, (void*)(uintptr_t)on, nullptr);
            CtlTextSetColor(entry->Child(ENTRY_NAME), on ? COLOR_NAME_CHOSEN : COLOR_NAME);
            break;
        }
        // Hands out the entry's current copy, so a definition fetched after
        // ENTRY_MSG_MARK_UNLOCKED carries the unlocked flag.
        case ENTRY_MSG_GET_DEF:
            ASSERT(result && "heroDef");
            *(VnHeroDef*)result = entry->m_def;
            break;
        case ENTRY_MSG_MARK_UNLOCKED:
            entry->m_def.flags |= VN_HERO_FLAG_UNLOCKED;
            entry->ShowPrice();
            break;
        case UI_MSG_CHAR_STAT_CHANGED:
            if ((uintptr_t)param == VN_STAT_REWARD_POINTS)
                entry->ShowPrice();
            return false;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    VnHeroDef m_def = {};

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    bool     Unlocked() const { return (m_def.flags & VN_HERO_FLAG_UNLOCKED) != 0; }

    // Ownership is tested before the balance, so an owned hero stays grey however few points are
    // left. Otherwise the price is red only while the balance is below it: at a price of 3000, a
    // balance of 2999 is red and 3000 is normal.
    void ShowPrice() {
        uint32_t price = Child(ENTRY_PRICE);
        CtlTextSetCodedText(price, Unlocked() ? TextEncodeId(TEXT_ENTRY_OWNED)
                                              : TextEncode(TEXT_ENTRY_PRICE, {TextParam(TEXT_PARAM_NUM1, m_def.price)}));
        CtlTextSetColor(price, Unlocked() ? COLOR_OWNED : Balance() < m_def.price ? COLOR_SHORT : COLOR_PRICE);
    }
};

uint32_t VnUnlockHeroEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnUnlockHeroEntry>(hdr, param, result);
}

// --- The hero list -----------------------------------------------------------------------------

enum : uint32_t {
    LIST_PREVIEW = 0,
    LIST_VIEW = 1,
    LIST_MSG_ADD = 70,           // param const VnHeroDef*
    LIST_MSG_GET_DEF = 71,       // param hero, out VnHeroDef
    LIST_MSG_MARK_UNLOCKED = 72, // param hero
    LIST_NOTIFY_ACTIVATE = 6,
    LIST_NOTIFY_SELECTION = 7,   // param the hero, 0 for none
};

// Joins the preview and the scrolling frame list of entries. Items are keyed by hero number, so a
// selection code is also the hero, and 0 can stand for no selection because the page never adds
// hero 0. The page reaches entries only through this class's messages, and hears back through
// LIST_NOTIFY_ACTIVATE and LIST_NOTIFY_SELECTION.
class CVnUnlockHeroList : public CUiCtl {
public:
    void OnCreate(void*) override {
        FrameCreate(m_frameId, 0x100, LIST_PREVIEW, VnHeroPreviewProc, nullptr, L"Preview");
        // The frame list is the page inside the view, not a direct child, which is why Entries()
        // goes through CtlViewGetPage.
        const CtlViewChild page = {0x18000, CtlFrameListSelectProc, nullptr};
        FrameCreate(m_frameId, 0x20100, LIST_VIEW, UiCtlViewProc, &page, L"Heroes");
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        const float     w = size->contentWidth, h = size->contentHeight;
        uint32_t        preview = Child(LIST_PREVIEW);
        const FrameSize wanted = FrameMeasureSize(preview, {w, h});
        // The preview is shown only if it needs no more than half the height; otherwise it is
        // hidden and the entries get everything. With a preview 150 high, h = 400 leaves 250 for
        // the entries, while h = 280 hides it, since 150 is over 140.
        const bool      fits = wanted.height <= h / 2;
        FrameShow(preview, fits ? 1 : 0);
        const float top = fits ? wanted.height : 0;
        if (fits)
            FrameSetRect(preview, {0, 0}, {w, wanted.height});
        FrameSetRect(Child(LIST_VIEW), {0, top}, {w, h - top});
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != LIST_VIEW)
            return;
        // For an item notification the parameter is a pointer to the entry's own notification, so
        // it is checked for null before being read. In the selected case below, the same field
        // holds the hero number.
        if (n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && n->param) {
            if (((const CtlFrameListNotify*)n->param)->notifyId == ENTRY_NOTIFY_DOUBLE)
                FrameNotifyParent(m_frameId, LIST_NOTIFY_ACTIVATE, 0, 0);
        } else if (n->notifyId == CTL_FRAMELIST_NOTIFY_DESELECTED) {
            FrameNotifyParent(m_frameId, LIST_NOTIFY_SELECTION, 0, 0);
            UpdatePreview();
        } else if (n->notifyId == CTL_FRAMELIST_NOTIFY_SELECTED) {
            FrameNotifyParent(m_frameId, LIST_NOTIFY_SELECTION, n->param, 0);
            UpdatePreview();
        }
    }

    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CVnUnlockHeroList* list = static_cast<CVnUnlockHeroList*>(self);
        switch (hdr->msgId) {
        case LIST_MSG_ADD: {
            const VnHeroDef* def = (const VnHeroDef*)param;
            // A hero already listed is skipped and keeps its entry and definition, so a list sent
            // again adds no duplicates, but it does not refresh existing entries either.
            if (def && !CtlFrameListGetItemFrameId(list->Entries(), def->hero))
                CtlFrameListAddItem(list->Entries(), CtlFrameListItem{0, def->hero, VnUnlockHeroEntryProc, def});
            break;
        }
        case LIST_MSG_GET_DEF:
            FrameSendMsg(list->Entry((uint32_t)(uintptr_t)param), ENTRY_MSG_GET_DEF, nullptr, result);
            break;
        case LIST_MSG_MARK_UNLOCKED:
            FrameSendMsg(list->Entry((uint32_t)(uintptr_t)param), ENTRY_MSG_MARK_UNLOCKED, nullptr, nullptr);
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t Entries() const { return CtlViewGetPage(Child(LIST_VIEW)); }
    uint32_t Entry(uint32_t hero) const { return CtlFrameListGetItemFrameId(Entries(), hero); }

    // Takes the selection from the frame list and not from the notification, so the selected and
    // deselected cases share it. The definition comes from the entry, which has the current flags.
    void UpdatePreview() {
        const CtlFrameListSelection selection = CtlFrameListGetSelection(Entries());
        if (!selection.hasSelection) {
            FrameSendMsg(Child(LIST_PREVIEW), VN_HERO_PREVIEW_MSG_CLEAR, nullptr, nullptr);
            return;
        }
        uint32_t entry = Entry(selection.code);
        ASSERT(entry && "heroFrame");
        VnHeroDef def = {};
        FrameSendMsg(entry, ENTRY_MSG_GET_DEF, nullptr, &def);
        FrameSendMsg(Child(LIST_PREVIEW), VN_HERO_PREVIEW_MSG_SHOW, &def, nullptr);
    }
};

uint32_t VnUnlockHeroListProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnUnlockHeroList>(hdr, param, result);
}

// --- The page ------------------------------------------------------------------------------------

struct HeroesMsg {
    uint32_t                   unread, count;
    const CharClient::HeroData* records;
};

// The page itself. Three things decide its state: the selection, the hero whose unlock is awaiting
// an outcome, and the bits of unlocked heroes. Any change to one of them, or to the balance, must
// be followed by RefreshUnlock, and by ShowPriceLine where the price text or colour depends on it.
class CVnUnlockHero : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const VnPageDescriptor* d = (const VnPageDescriptor*)CreateParam(record);
        ASSERT(d && "msg.createParam");
        ASSERT(d->service == CHAR_TRANSACTION_UNLOCK_HERO && "service.service == CHAR_TRANSACTION_UNLOCK_HERO");
        uint32_t help = FrameCreate(m_frameId, 0x100, VN_UNLOCK_HERO_CHILD_HELP, CtlTextMlProc, nullptr, L"TxtHelp");
        CtlTextMlSetCodedText(help, TextEncodeId(TEXT_HELP));
        uint32_t balance = FrameCreate(m_frameId, 0x100, VN_UNLOCK_HERO_CHILD_BALANCE, CtlTextProc, nullptr, L"Balance");
        CtlTextSetColor(balance, COLOR_BALANCE);
        ShowBalance();
        FrameCreate(m_frameId, 0x100, VN_UNLOCK_HERO_CHILD_PRICE, CtlTextProc, nullptr, L"Price");
        FrameCreate(m_frameId, 0x20100, VN_UNLOCK_HERO_CHILD_UNLOCK, UiCtlBtnProc, TextEncodeId(TEXT_UNLOCK), L"BtnUnlock");
        FrameCreate(m_frameId, 0x20100, VN_UNLOCK_HERO_CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL), L"BtnCancel");
        FrameCreate(m_frameId, 0, VN_UNLOCK_HERO_CHILD_LIST, VnUnlockHeroListProc, nullptr, L"Heroes");
        // Both calls look up children by code, so they come after all are created. With nothing
        // selected yet they hide the price line and disable Unlock.
        ShowPriceLine();
        RefreshUnlock();
        for (uint32_t msg : {(uint32_t)UI_MSG_CHAR_STAT_CHANGED, (uint32_t)UI_MSG_CHAR_TRANSACTION_FAILED,
                             (uint32_t)UI_MSG_CHAR_TRANSACTION_HEROES, (uint32_t)UI_MSG_CHAR_TRANSACTION_DONE})
            FrameRegisterMsg(m_frameId, msg);
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // Help and balance are placed from h downwards, buttons and price from 0 upwards, and the
        // list gets what lies between. With h = 520 and help 60 high, help starts at 460, balance
        // at 428 and price at 32, and the list runs from 64 to 412.
        const float w = size->contentWidth, h = size->contentHeight, buttonW = 100, buttonH = 24;
        float       top = h, bottom = 0;
        const FrameSize help = FrameMeasureSize(Child(VN_UNLOCK_HERO_CHILD_HELP), {w, 0});
        top -= help.height;
        FrameSetRect(Child(VN_UNLOCK_HERO_CHILD_HELP), {0, top}, {w, help.height});
        top -= 2 * LINE;
        FrameSetRect(Child(VN_UNLOCK_HERO_CHILD_BALANCE), {0, top}, {w, LINE});
        top -= LINE;
        FrameSetRect(Child(VN_UNLOCK_HERO_CHILD_CANCEL), {w - buttonW, 0}, {buttonW, buttonH});
        FrameSetRect(Child(VN_UNLOCK_HERO_CHILD_UNLOCK), {w - 2 * buttonW - 4, 0}, {buttonW, buttonH});
        bottom += buttonH + LINE / 2;
        FrameSetRect(Child(VN_UNLOCK_HERO_CHILD_PRICE), {0, bottom}, {w, LINE});
        bottom += 2 * LINE;
        FrameSetRect(Child(VN_UNLOCK_HERO_CHILD_LIST), {0, bottom}, {w, top > bottom ? top - bottom : 0});
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = {400, 520};
        Answer(1);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        switch (n->childCode) {
        case VN_UNLOCK_HERO_CHILD_LIST:
            if (n->notifyId == LIST_NOTIFY_ACTIVATE) {
                // A double click is passed on as a click of the Unlock button, so both ways of
                // asking meet in the button's clicked notification below.
                FrameSendMsg(Child(VN_UNLOCK_HERO_CHILD_UNLOCK), CTLBTN_MSG_CLICK, nullptr, nullptr);
            } else if (n->notifyId == LIST_NOTIFY_SELECTION) {
                m_selection = (uint32_t)n->param;
                RefreshUnlock();
                ShowPriceLine();
            }
            break;
        case VN_UNLOCK_HERO_CHILD_UNLOCK:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                Unlock();
            break;
        case VN_UNLOCK_HERO_CHILD_CANCEL:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameNotifyParent(m_frameId, VN_NOTIFY_CLOSE, 0, 0);
            break;
        default: break;
        }
    }

    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CVnUnlockHero*  page = static_cast<CVnUnlockHero*>(self);
        const uint32_t* words = (const uint32_t*)param;
        switch (hdr->msgId) {
        // The balance affects all three: its own line, the colour of the price line and whether
        // Unlock is enabled.
        case UI_MSG_CHAR_STAT_CHANGED:
            if ((uintptr_t)param == VN_STAT_REWARD_POINTS) {
                page->ShowBalance();
                page->ShowPriceLine();
                page->RefreshUnlock();
            }
            break;
        case UI_MSG_CHAR_TRANSACTION_HEROES:
            if (param)
                page->AddHeroes(*(const HeroesMsg*)param);
            break;
        case UI_MSG_CHAR_TRANSACTION_DONE:
            // Outcomes for other services, or with no request pending, are ignored.
            if (words && words[0] == CHAR_TRANSACTION_UNLOCK_HERO && page->m_pendingHero) {
                // Marks the pending hero and not the selected one, as the selection may have moved
                // since the request. If hero 5 was asked for and 7 is now selected, 5 becomes
                // owned and the price line still shows 7.
                BitArraySet(page->m_unlocked, page->m_pendingHero);
                FrameSendMsg(page->Child(VN_UNLOCK_HERO_CHILD_LIST), LIST_MSG_MARK_UNLOCKED,
                             (void*)(uintptr_t)page->m_pendingHero, nullptr);
                // Cleared before RefreshUnlock, which keeps the button disabled while a hero is
                // pending.
                page->m_pendingHero = 0;
                page->ShowPriceLine();
                page->RefreshUnlock();
            }
            break;
        case UI_MSG_CHAR_TRANSACTION_FAILED:
            if (words && words[0] == CHAR_TRANSACTION_UNLOCK_HERO && page->m_pendingHero) {
                // A refusal ends the wait, so the same hero can be tried again if the balance
                // still allows it. Nothing was marked unlocked at the time of the request, so
                // there is nothing to undo.
                page->m_pendingHero = 0;
                page->RefreshUnlock();
                VnShowRefusal(page->m_frameId, VN_UNLOCK_HERO_CHILD_BOX, words[0], words[1]);
            }
            break;
        default: break;
        }
        return false;
    }

private:
    // The hero asked for and not yet answered, 0 for none. It allows one request at a time.
    uint32_t         m_pendingHero = 0;
    uint32_t         m_selection = 0;
    TArray<uint32_t> m_unlocked;   // bit h: hero h unlocked

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    // The array may be shorter than the hero table, so a hero beyond its last word counts as not
    // owned. Hero 37 is bit 5 of word 1.
    bool     Owned(uint32_t hero) const {
        return (hero >> 5) < m_unlocked.Count() && ((m_unlocked[hero >> 5] >> (hero & 31)) & 1);
    }
    // The price comes from the constant table. A hero past the table gives 0, which would pass any
    // balance check, so RefreshUnlock tests the range first.
    uint32_t Price(uint32_t hero) const { return hero < CONST_HEROES ? ConstHeroGetClientData(hero)[HERO_ROW_PRICE] : 0; }

    void ShowBalance() {
        CtlTextSetCodedText(Child(VN_UNLOCK_HERO_CHILD_BALANCE),
                            TextEncode(TEXT_BALANCE, {TextParam(TEXT_PARAM_NUM1, Balance())}));
    }

    void ShowPriceLine() {
        uint32_t line = Child(VN_UNLOCK_HERO_CHILD_PRICE);
        FrameShow(line, m_selection ? 1 : 0);
        if (!m_selection || m_selection >= CONST_HEROES)
            return;
        if (Owned(m_selection)) {
            CtlTextSetCodedText(line, TextEncode(TEXT_OWNED, {TextParam(TEXT_PARAM_CODED1, HeroName(m_selection))}));
            CtlTextSetColor(line, COLOR_OWNED);
            return;
        }
        const uint32_t price = Price(m_selection);
        CtlTextSetCodedText(line, TextEncode(TEXT_PRICE, {TextParam(TEXT_PARAM_NUM1, price)}));
        CtlTextSetColor(line, Balance() < price ? COLOR_SHORT : COLOR_PRICE);
    }

    // The one place that decides whether Unlock may be pressed: a listed hero is selected, no
    // request is pending, the hero is not owned and the balance reaches the price. An exact match
    // is enough.
    void RefreshUnlock() {
        const bool enabled = m_selection && m_selection < CONST_HEROES && !m_pendingHero && !Owned(m_selection) &&
                             Balance() >= Price(m_selection);
        FrameEnable(Child(VN_UNLOCK_HERO_CHILD_UNLOCK), enabled ? 1 : 0);
    }

    // Relies on RefreshUnlock having kept the button disabled otherwise; the asserts state the
    // same conditions. Hero 5 is sent as 0x0e000005. The final refresh disables the button until a
    // done or failed message clears the pending hero.
    void Unlock() {
        ASSERT(!m_pendingHero && "!m_pendingHero");
        ASSERT(m_selection && "m_selection");
        m_pendingHero = m_selection;
        CharCliSendSkillAction(VN_UNLOCK_HERO_ACTION | m_selection);
        RefreshUnlock();
    }

    void AddHeroes(const HeroesMsg& msg) {
        // A count without records is logged and dropped before the loop could read through the
        // null pointer. A count of 0 passes and adds nothing.
        if (msg.count && !msg.records) {
            LogMsg(2, "Hero unlocks: %u heroes without their records", msg.count);
            return;
        }
        for (uint32_t i = 0; i < msg.count; ++i) {
            const CharClient::HeroData& r = msg.records[i];
            // Hero 0 is refused because 0 means no hero in the selection and the pending field. A
            // hero past the table is refused because its name lookup has no range check of its
            // own.
            if (!r.hero || r.hero >= CONST_HEROES) {
                LogMsg(2, "Hero unlocks: hero %u is not in the hero table; not listed", r.hero);
                continue;
            }
            const VnHeroDef def = {r.hero, r.values[0], r.values[3], r.values[2], Price(r.hero), r.flags};
            // Recorded here for the page's price line and button, while the same flags travel in
            // the definition for the entry's own text.
            if (r.flags & VN_HERO_FLAG_UNLOCKED)
                BitArraySet(m_unlocked, r.hero);
            FrameSendMsg(Child(VN_UNLOCK_HERO_CHILD_LIST), LIST_MSG_ADD, (void*)&def, nullptr);
        }
    }
};

}  // namespace

// The only procedure here outside the unnamed namespace, so the page is created through it. Its
// create parameter must be a VnPageDescriptor for the hero unlock service, as OnCreate asserts.
uint32_t VnUnlockHeroProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnUnlockHero>(hdr, param, result);
}
