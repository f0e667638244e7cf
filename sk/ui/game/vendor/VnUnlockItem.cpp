// The item unlock page: upgrade components in collapsible sections by
// profession, filtered by item type, unlocked for the account for reward
// points or a free account unlock. The page stays open after an unlock.
#include "sk/ui/game/vendor/Vn.h"
#include "sk/ui/game/vendor/VnFilterBtn.h"
#include "sk/ui/game/vendor/VnItem.h"
#include "sk/ui/game/vendor/VnUnlock.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/const/ConstChar.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmTipItem.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiSound.h"

namespace {

constexpr uint32_t TEXT_UNLOCK = 1072;
constexpr uint32_t TEXT_HELP   = 1073;
constexpr uint32_t TEXT_TAG    = 1076;
constexpr uint32_t TEXT_CANCEL = 967;
constexpr uint32_t TEXT_ANY_PROFESSION = 61766;
constexpr uint32_t SOUND_DONE  = 144759;
constexpr uint32_t ITEM_TYPE_COMPONENT = 8;
constexpr uint32_t TIP_FLAGS   = 95;
constexpr uint32_t LINK_COLOR  = 0xfff0f0f0;
constexpr float    MIN_LIST_ROOM = 60;
constexpr FrameSize PAGE_SIZE = {420, 520};
// The index ties the row together: button i has child code VN_UNLOCK_ITEM_CHILD_FIRST_TYPE + i,
// carries s_types[i] and stands i places from the left. Every nonzero value here is also among the
// target types that VnUnlockItemKind accepts; a type without a case there has its components
// dropped by NewList.
constexpr uint32_t s_types[VN_UNLOCK_ITEM_TYPE_BUTTONS] = {0, 27, 2, 15, 5, 26, 32, 35, 36, 12, 22, 40};
// Section notifications to the outer list (and through it to the page).
enum : uint32_t {
    SECTION_NOTIFY_DOUBLE   = 8,
    SECTION_NOTIFY_CLEARED  = 9,
    SECTION_NOTIFY_SELECTED = 10,   // param: the item
};

// --- The entry ----------------------------------------------------------------------------------

class CVnUnlockItem : public CVnItem {
public:
    // The same class serves as a row in a section's list and as the page's detail display; the
    // style bit read here decides which pair of forms Refresh picks from. The tag child is made
    // before Create because a full Refresh asserts that it exists.
    void OnCreate(void* record) override {
        m_detail = (Msg().styles & VN_ITEM_STYLE_DETAIL) != 0;
        uint32_t tag = FrameCreate(m_frameId, 0x88000, VN_UNLOCK_ITEM_ENTRY_TAG, CtlTextProc, TextEncodeId(TEXT_TAG),
                                   L"TxtTag");
        FrameShow(tag, 0);
        Create(CreateParam(record));
        CtlTextMlSetLinkColor(Child(VN_ITEM_CHILD_NAME), LINK_COLOR);
    }

    // A cost of zero counts as already unlocked throughout this page. In that case bit 0 is
    // cleared and the other flags stay as the caller set them.
    void GetShowFlags(uint32_t* flags) override {
        ASSERT(flags && "itemShowFlags");
        if (!ItemCliGetUnlockCost(m_item))
            *flags &= ~1u;
    }

    void Refresh(bool full) override {
        if (full) {
            // The test of m_item keeps an entry that holds no item, such as the detail before a
            // selection, from showing as unlocked.
            const bool unlocked = m_item && !ItemCliGetUnlockCost(m_item);
            uint32_t   tag = Child(VN_UNLOCK_ITEM_ENTRY_TAG);
            ASSERT(tag && "tagFrameId");
            FrameShow(tag, unlocked ? 1 : 0);
            FrameApplyForm(m_frameId, unlocked ? (m_detail ? L"VnUnlockItem-Item-Unlocked-Detail"
                                                           : L"VnUnlockItem-Item-Unlocked")
                                               : (m_detail ? L"VnUnlockItem-Item-Detail" : L"VnUnlockItem-Item"));
        }
        // A partial refresh reaches only the base class, so a change in the unlock state needs a
        // full one before the tag and the form follow it.
        CVnItem::Refresh(full);
    }

    void SetTooltip() override {
        const GmTipItemCreate tip = {m_item, TIP_FLAGS};
        FrameSetTooltip(m_frameId, 0, GmTipItemProc, &tip, sizeof(tip));
    }
};

// --- The section --------------------------------------------------------------------------------

class CVnUnlockItemSection : public CUiCtl {
public:
    // The create parameter points to a profession number and a null one means no header. Callers
    // pass the address of a local, so the value is taken here and the pointer is not kept.
    void OnCreate(void* record) override {
        const uint32_t* param = (const uint32_t*)CreateParam(record);
        const uint32_t  profession = param ? *param : VN_UNLOCK_ITEM_NO_HEADER;
        FrameCreate(m_frameId, 0x300, VN_UNLOCK_ITEM_SECTION_ITEMS, CtlFrameListSelectProc, nullptr, L"ListItems");
        if (profession != VN_UNLOCK_ITEM_NO_HEADER) {
            const uint32_t name = profession ? ConstCharGetProfessionName(profession) : TEXT_ANY_PROFESSION;
            uint32_t header = FrameCreate(m_frameId, 0x300, VN_UNLOCK_ITEM_SECTION_HEADER, UiCtlGroupHeaderProc,
                                          TextEncodeId(name), L"Header");
            const CharClient::CharacterData* player = CharCliGetControlledRecord();
            // With a controlled character of primary profession 3, sections 0 and 3 start open and
            // section 5 starts collapsed. Without a character record only section 0 starts open.
            const bool open = profession == 0 || (player && player->professionPrimary == profession);
            FrameSendMsg(header, UICTLGROUPHEADER_MSG_SET_OPEN, (void*)(uintptr_t)(open ? 1 : 0), nullptr);
            // The list is shown or hidden to match the header's state, because OnMeasure goes by
            // the list's visibility and not by the header.
            FrameShow(Items(), open ? 1 : 0);
        }
        FrameRegisterMsg(m_frameId, UI_MSG_CHAR_TRANSACTION_ITEM_REPLACED);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        // Opening or closing changes the height that OnMeasure reports, so the size has to be
        // invalidated; otherwise the section would keep the room it had before.
        if (n->childCode == VN_UNLOCK_ITEM_SECTION_HEADER && n->notifyId == UICTLGROUPHEADER_NOTIFY_OPEN) {
            FrameShow(Items(), n->param == 1 ? 1 : 0);
            FrameInvalidateSize(m_frameId);
            return;
        }
        if (n->childCode != VN_UNLOCK_ITEM_SECTION_ITEMS)
            return;
        // For an item notification the param is a pointer to the wrapped notification of the
        // entry, hence the null test before the cast. For a selection the param is the item id
        // itself.
        if (n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && n->param &&
            ((const CtlFrameListNotify*)n->param)->notifyId == VN_ITEM_NOTIFY_DOUBLE)
            FrameNotifyParent(m_frameId, SECTION_NOTIFY_DOUBLE, 0, 0);
        else if (n->notifyId == CTL_FRAMELIST_NOTIFY_DESELECTED)
            FrameNotifyParent(m_frameId, SECTION_NOTIFY_CLEARED, 0, 0);
        else if (n->notifyId == CTL_FRAMELIST_NOTIFY_SELECTED)
            Announce((uint32_t)n->param);
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // The y axis runs upwards from the bottom edge. With a content height of 200 and a header
        // of 20, the header sits at y 180 and the list fills 0 to 180.
        const float header = HeaderHeight(size->contentWidth);
        FrameSetRect(Child(VN_UNLOCK_ITEM_SECTION_HEADER), {0, size->contentHeight - header},
                     {size->contentWidth, header});
        // A section shorter than its header would give a negative height, so the list is cut to
        // zero instead.
        const float rest = size->contentHeight - header;
        FrameSetRect(Items(), {0, 0}, {size->contentWidth, rest > 0 ? rest : 0});
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted) {
            float height = HeaderHeight(measure->width);
            // A collapsed list adds nothing, which shrinks the section to its header.
            if (FrameIsShown(Items()))
                height += FrameMeasureSize(Items(), {measure->width, 0}).height;
            *measure->wanted = {0, height};
        }
        Answer(1);
    }

    // Setting the answer to 1 and returning true marks a message as handled here. The select, add
    // and selected messages are meant for one section, while the item replacement reaches each
    // section that registered for it.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CVnUnlockItemSection* s = static_cast<CVnUnlockItemSection*>(self);
        switch (hdr->msgId) {
        case VN_UNLOCK_ITEM_SECTION_MSG_DESELECT: CtlFrameListClearSelection(s->Items()); break;
        case VN_UNLOCK_ITEM_SECTION_MSG_ADD:
            // The item id is both the code of the list item and the entry's create parameter.
            // Selected and Replace rely on this when they treat list codes as item ids.
            if (const uint32_t* item = (const uint32_t*)param)
                CtlFrameListAddItem(s->Items(), CtlFrameListItem{0x300, *item, VnUnlockItemEntryProc, item});
            break;
        case VN_UNLOCK_ITEM_SECTION_MSG_SELECTED: {
            // The result is 0 when nothing in this section is selected, and the page reads that as
            // no item.
            const uint32_t item = s->Selected();
            ASSERT(result && "itemId");
            *(uint32_t*)result = item;
            break;
        }
        case UI_MSG_CHAR_TRANSACTION_ITEM_REPLACED: {
            // The words are the service, the old item and the new item. Looking up the old item
            // first means that a section that does not list it leaves its own list alone.
            const uint32_t* words = (const uint32_t*)param;
            if (words && words[0] == CHAR_TRANSACTION_UNLOCK_ITEM && words[1] &&
                CtlFrameListGetItemFrameId(s->Items(), words[1]))
                s->Replace(words[1], words[2]);
            return false;
        }
        default: return false;
        }
        *answer = 1;
        return true;
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t Items() const { return Child(VN_UNLOCK_ITEM_SECTION_ITEMS); }

    float HeaderHeight(float width) const {
        uint32_t header = Child(VN_UNLOCK_ITEM_SECTION_HEADER);
        return header ? FrameMeasureSize(header, {width, 0}).height : 0;
    }

    uint32_t Selected() const {
        const CtlFrameListSelection sel = CtlFrameListGetSelection(Items());
        return sel.hasSelection ? sel.code : 0;
    }

    // The first notification makes the outer list select this section, the second tells the page
    // which item was picked. The order matters: on the second one the page runs RefreshUnlock,
    // which finds the item by asking the section selected in the outer list.
    void Announce(uint32_t item) {
        FrameNotifyParent(m_frameId, CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, 0);
        FrameNotifyParent(m_frameId, SECTION_NOTIFY_SELECTED, item, 0);
    }

    // The new entry takes the old one's place, and its selection.
    void Replace(uint32_t oldItem, uint32_t newItem) {
        // The neighbour and the selection have to be read before the delete, since the old entry
        // is the only anchor for both. In a list A, B, C, replacing B by X finds A as previous,
        // and X is moved after A. Replacing A finds no previous, so X is moved before B.
        const uint32_t list = Items();
        uint32_t       previous = 0, next = 0;
        previous = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_BEFORE, oldItem, nullptr);
        if (!previous)
            next = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_AFTER, oldItem, nullptr);
        const bool wasSelected = Selected() == oldItem;
        CtlFrameListDeleteItem(list, oldItem);
        // With no new item the replacement is a plain removal. A new item that is already listed
        // is not added again, which keeps item ids unique as list codes.
        if (!newItem || CtlFrameListGetItemFrameId(list, newItem))
            return;
        CtlFrameListAddItem(list, CtlFrameListItem{0x300, newItem, VnUnlockItemEntryProc, &newItem});
        // A list that held only the old item has neither neighbour, and the new entry stays where
        // the add put it.
        if (previous)
            CtlFrameListMoveItem(list, newItem, CTL_FRAMELIST_AFTER, previous);
        else if (next)
            CtlFrameListMoveItem(list, newItem, CTL_FRAMELIST_BEFORE, next);
        // A collapsed section does not take the selection over, so the page never gets a selected
        // item from here that the player cannot see.
        if (wasSelected && FrameIsShown(list))
            CtlFrameListSelect(list, newItem);   // announced through the list's notification
    }
};

// --- The page -----------------------------------------------------------------------------------

class CVnUnlockItemPage : public CUiCtl {
public:
    // Builds the children in a fixed hierarchy, then sets the start state, and registers for
    // messages last. The message handlers look the children up by code, so the children have to
    // exist before the first message can arrive.
    void OnCreate(void* record) override {
        const VnPageDescriptor* d = (const VnPageDescriptor*)CreateParam(record);
        ASSERT(d && "msg.createParam");
        ASSERT(d->service == CHAR_TRANSACTION_UNLOCK_ITEM && "CHAR_TRANSACTION_UNLOCK_ITEM == createParam.service");
        uint32_t summary = FrameCreate(m_frameId, 0x1100, VN_UNLOCK_ITEM_CHILD_SUMMARY, VnAccountFeaturesSummaryProc,
                                       nullptr, L"Summary");
        FrameShow(summary, 0);   // until the first layout finds it room
        FrameCreate(m_frameId, 0x20100, VN_UNLOCK_ITEM_CHILD_UNLOCK, UiCtlBtnProc, TextEncodeId(TEXT_UNLOCK),
                    L"BtnUnlock");
        FrameCreate(m_frameId, 0x20100, VN_UNLOCK_ITEM_CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL),
                    L"BtnCancel");
        uint32_t detail = FrameCreate(m_frameId, 0x1100, VN_UNLOCK_ITEM_CHILD_DETAIL, VnUnlockItemEntryProc, nullptr,
                                      L"Detail");
        // The detail starts without an item; Select shows it and ResetDetail hides it again.
        FrameShow(detail, 0);
        // The view owns the outer list as its page, so the code of the view leads only to the
        // view. Sections() goes one step further with CtlViewGetPage to reach the list.
        const CtlViewChild listPage = {0x18000, CtlFrameListSelectProc, nullptr};
        FrameCreate(m_frameId, 0x20100, VN_UNLOCK_ITEM_CHILD_LIST, UiCtlViewProc, &listPage,
                                    L"ListSections");
        FrameCreate(m_frameId, 0x2100, VN_UNLOCK_ITEM_CHILD_BALANCE, VnRewardPointsProc, nullptr, L"Balance");
        uint32_t price = FrameCreate(m_frameId, 0x1100, VN_UNLOCK_ITEM_CHILD_PRICE, VnRewardPointsProc, nullptr,
                                     L"Price");
        FrameShow(price, 0);
        uint32_t help = FrameCreate(m_frameId, 0x100, VN_UNLOCK_ITEM_CHILD_HELP, CtlTextMlProc, TextEncodeId(TEXT_HELP),
                                    L"TxtHelp");
        CtlTextMlSetCodedText(help, TextEncodeId(TEXT_HELP));
        // The condition tests i before lowering it, so the body sees the last index down to 0 and
        // the unsigned counter does no harm by wrapping afterwards. The button created first, the
        // one with the highest index, gets a different style word from the rest.
        for (uint32_t i = VN_UNLOCK_ITEM_TYPE_BUTTONS; i-- > 0;) {
            uint32_t button = FrameCreate(m_frameId, i + 1 == VN_UNLOCK_ITEM_TYPE_BUTTONS ? 0xc0000 : 0x40000,
                                          VN_UNLOCK_ITEM_CHILD_FIRST_TYPE + i, VnUnlockItemTypeButtonProc, nullptr,
                                          L"BtnType");
            FrameSendMsg(button, VN_FILTER_MSG_SET, (void*)(uintptr_t)s_types[i], nullptr);
        }
        // The first button carries type 0, the first value of s_types.
        CtlBtnSetChecked(Child(VN_UNLOCK_ITEM_CHILD_FIRST_TYPE), 1);
        RefreshUnlock();
        for (uint32_t msg : {(uint32_t)UI_MSG_ACCOUNT_FEATURE_CHANGED, (uint32_t)UI_MSG_CHAR_STAT_CHANGED,
                             (uint32_t)UI_MSG_CHAR_TRANSACTION_FAILED, (uint32_t)UI_MSG_CHAR_TRANSACTION_ITEMS,
                             (uint32_t)UI_MSG_CHAR_TRANSACTION_DONE})
            FrameRegisterMsg(m_frameId, msg);
    }

    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
            Arrange(size->contentWidth, size->contentHeight);
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = PAGE_SIZE;
        Answer(1);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        // Notifications from the type buttons end here even when nothing is done with them, so the
        // switch below deals with the other children alone.
        if (n->childCode >= VN_UNLOCK_ITEM_CHILD_FIRST_TYPE &&
            n->childCode < VN_UNLOCK_ITEM_CHILD_FIRST_TYPE + VN_UNLOCK_ITEM_TYPE_BUTTONS) {
            if (n->notifyId == CTLBTN_NOTIFY_CHECKED) {
                uint32_t type = VN_ITEM_TYPE_NONE;
                // The type is asked from the button itself. VN_ITEM_TYPE_NONE stands if the button
                // gives no answer.
                FrameSendMsg(Child(n->childCode), VN_FILTER_MSG_GET, nullptr, &type);
                ChooseType(type);
            }
            return;
        }
        switch (n->childCode) {
        case VN_UNLOCK_ITEM_CHILD_UNLOCK:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                Unlock();
            break;
        case VN_UNLOCK_ITEM_CHILD_CANCEL:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameNotifyParent(m_frameId, VN_NOTIFY_CLOSE, 0, 0);
            break;
        case VN_UNLOCK_ITEM_CHILD_LIST:
            // A section's notification passes through the outer list and arrives wrapped:
            // n->notifyId says that an item of the list spoke, and section->notifyId says what it
            // said.
            if (n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && n->param) {
                const CtlFrameListNotify* section = (const CtlFrameListNotify*)n->param;
                if (section->notifyId == SECTION_NOTIFY_SELECTED)
                    Select((uint32_t)section->param);
                else if (section->notifyId == SECTION_NOTIFY_CLEARED)
                    ResetDetail();
                else if (section->notifyId == SECTION_NOTIFY_DOUBLE)
                    FrameSendMsg(Child(VN_UNLOCK_ITEM_CHILD_UNLOCK), CTLBTN_MSG_CLICK, nullptr, nullptr);
            }
            break;
        default: break;
        }
    }

    // Each case returns false, so the page reacts to these messages without claiming them as
    // answered.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CVnUnlockItemPage* page = static_cast<CVnUnlockItemPage*>(self);
        const uint32_t*    words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case UI_MSG_ACCOUNT_FEATURE_CHANGED: page->Relayout(); break;
        case UI_MSG_CHAR_STAT_CHANGED:
            // For this message the param is the number of the stat, not a pointer, so words must
            // not be read here.
            if ((uintptr_t)param == VN_STAT_REWARD_POINTS)
                page->RefreshUnlock();
            break;
        case UI_MSG_CHAR_TRANSACTION_FAILED:
            // A reply counts only while this page waits for one. m_pending has to be cleared
            // before RefreshUnlock, which keeps the button disabled as long as it is set.
            if (words && words[0] == CHAR_TRANSACTION_UNLOCK_ITEM && page->m_pending) {
                page->m_pending = false;
                page->RefreshUnlock();
                VnShowRefusal(page->m_frameId, VN_UNLOCK_ITEM_CHILD_BOX, words[0], words[1]);
            }
            break;
        case UI_MSG_CHAR_TRANSACTION_DONE:
            if (words && words[0] == CHAR_TRANSACTION_UNLOCK_ITEM && page->m_pending) {
                page->m_pending = false;
                page->RefreshUnlock();
                UiSoundPlayFile(SOUND_DONE, 0);
            }
            break;
        case UI_MSG_CHAR_TRANSACTION_ITEMS: {
            struct Items {
                uint32_t        service, count;
                const uint32_t* items;
            };
            const Items* list = (const Items*)param;
            // Lists for other services come through the same message and are passed over.
            if (list && list->service == CHAR_TRANSACTION_UNLOCK_ITEM)
                page->NewList(list->count, list->items);
            break;
        }
        default: break;
        }
        return false;
    }

private:
    bool  m_pending = false;
    float m_width = 0, m_height = 0;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t Sections() const { return CtlViewGetPage(Child(VN_UNLOCK_ITEM_CHILD_LIST)); }
    uint32_t Price() const { return Child(VN_UNLOCK_ITEM_CHILD_PRICE); }

    // Two steps lead to the item: the outer list names the selected section, and that section
    // names its selected entry. Either step can come up empty, and the result is then 0.
    uint32_t Selection() const {
        const CtlFrameListSelection sel = CtlFrameListGetSelection(Sections());
        if (!sel.hasSelection)
            return 0;
        uint32_t item = 0;
        FrameSendMsg(CtlFrameListGetItemFrameId(Sections(), sel.code), VN_UNLOCK_ITEM_SECTION_MSG_SELECTED, nullptr,
                     &item);
        return item;
    }

    // Keeps the summary and the price on the same unlock kind. With VN_UNLOCK_KIND_NONE the price
    // is hidden and its old amount is left in place, so a price is sent only along with a real
    // kind.
    void SetKind(uint32_t kind, uint32_t price) {
        FrameSendMsg(Child(VN_UNLOCK_ITEM_CHILD_SUMMARY), VN_SUMMARY_MSG_SET_KIND, (void*)(uintptr_t)kind, nullptr);
        FrameSendMsg(Price(), VN_REWARD_MSG_SET_KIND, (void*)(uintptr_t)kind, nullptr);
        if (kind != VN_UNLOCK_KIND_NONE)
            FrameSendMsg(Price(), VN_REWARD_MSG_SET_PRICE, (void*)(uintptr_t)price, nullptr);
        FrameShow(Price(), kind != VN_UNLOCK_KIND_NONE ? 1 : 0);
    }

    void Select(uint32_t item) {
        const uint32_t price = ItemCliGetUnlockCost(item);
        uint32_t       kind = VN_UNLOCK_KIND_NONE;
        // The kind is looked up only for an item that still costs something. When the lookup fails
        // it has already set the kind to none, so the price stays hidden and the item itself is
        // still shown in the detail.
        if (price && !VnUnlockItemKind(item, &kind))
            LogMsg(2, "Item unlocks: item %u has a target type no unlock kind covers", item);
        SetKind(price ? kind : VN_UNLOCK_KIND_NONE, price);
        uint32_t detail = Child(VN_UNLOCK_ITEM_CHILD_DETAIL);
        // Message 75 hands the detail its item, 72 in ResetDetail takes it away, and Arrange asks
        // with 74 whether there is one.
        UiCtlSend75(detail, (uintptr_t)&item);
        FrameShow(detail, 1);
        // Relayout comes after the show because it has the last word: it hides the detail again
        // when the list would get too little room.
        Relayout();
        RefreshUnlock();
    }

    void ResetDetail() {
        SetKind(VN_UNLOCK_KIND_NONE, 0);
        uint32_t detail = Child(VN_UNLOCK_ITEM_CHILD_DETAIL);
        UiCtlSend72NoArg(detail);
        FrameShow(detail, 0);
        RefreshUnlock();
    }

    // The one place that decides whether the unlock button is enabled. It needs no pending
    // transaction, a selected item with a cost, and a yes from the price frame; affordable starts
    // at 0, so a question that is not asked or not answered leaves the button disabled. Call it
    // after each change to one of these.
    void RefreshUnlock() {
        const uint32_t item = Selection();
        uint32_t       affordable = 0;
        if (!m_pending && item && ItemCliGetUnlockCost(item))
            FrameSendMsg(Price(), VN_REWARD_MSG_CAN_AFFORD, nullptr, &affordable);
        FrameEnable(Child(VN_UNLOCK_ITEM_CHILD_UNLOCK), affordable ? 1 : 0);
    }

    // The old list goes at once, along with the detail that belonged to it. The page then stays
    // empty until UI_MSG_CHAR_TRANSACTION_ITEMS brings the items to NewList.
    void ChooseType(uint32_t type) {
        CtlFrameListClear(Sections());
        ResetDetail();
        // The mask keeps the type in the low 24 bits, so it cannot alter the top byte of the
        // action word. Type 27 goes in as 0x00001b.
        CharCliSendSkillAction(VN_UNLOCK_ITEM_ACTION | (type & 0xffffff));
    }

    // Sends one transaction for one piece of the selected item. A caller must make sure that
    // nothing is pending and that an item is selected; the enabled state of the button stands for
    // both.
    void Unlock() {
        ASSERT(!m_pending && "!m_transactionPending");
        uint32_t item = Selection();
        ASSERT(item && "selectedItemId");
        uint32_t quantity = 1;
        CharCliTransactItems(CHAR_TRANSACTION_UNLOCK_ITEM, 0, 0, nullptr, nullptr, 0, 1, &item, &quantity);
        // From here until the done or failed message the button is disabled, which keeps a second
        // request from being sent for the same click target.
        m_pending = true;
        RefreshUnlock();
    }

    // Finds the section of a profession or makes it on first use. The profession number is the
    // section's code in the outer list, so there is at most one section for each.
    uint32_t SectionOf(uint32_t profession) {
        const uint32_t list = Sections();
        if (uint32_t section = CtlFrameListGetItemFrameId(list, profession))
            return section;
        const uint32_t param = profession;
        return CtlFrameListAddItem(list, CtlFrameListItem{0x300, profession, VnUnlockItemSectionProc, &param});
    }

    // A component with a target type goes to section 0 (without a header
    // when it makes it); any other to its profession's. Items that are no
    // component, or whose target type has no unlock kind, are not listed.
    void NewList(uint32_t count, const uint32_t* items) {
        // A new list replaces the old one completely. The detail is reset with it, since its item
        // may not be in the new list.
        CtlFrameListClear(Sections());
        ResetDetail();
        // A count without an array is treated as an empty list, so the loop never reads through
        // the null pointer and the layout below still runs.
        if (count && !items) {
            LogMsg(2, "Item unlocks: a list of %u items without its items", count);
            count = 0;
        }
        for (uint32_t i = 0; i < count; ++i) {
            ItemCliData data;
            uint32_t    kind = 0;
            if (!ItemCliGetData(items[i], &data) || data.type != ITEM_TYPE_COMPONENT) {
                LogMsg(2, "Item unlocks: item %u is no known upgrade component; not listed", items[i]);
                continue;
            }
            // The item is known to be a component by now, so a false result can only mean a target
            // type outside the cases of VnUnlockItemKind.
            if (!VnUnlockItemKind(items[i], &kind)) {
                LogMsg(2, "Item unlocks: component %u is for item type %u, which has no unlock; not listed", items[i],
                       ItemCliGetTargetItemType(items[i]));
                continue;
            }
            uint32_t section = 0;
            if (ItemCliGetTargetItemType(items[i])) {
                // Section 0 is shared with the components of no particular profession. Whichever
                // kind of component comes first creates it and so settles whether it has a header;
                // later ones only join it.
                section = CtlFrameListGetItemFrameId(Sections(), 0);
                if (!section) {
                    const uint32_t param = VN_UNLOCK_ITEM_NO_HEADER;
                    section = CtlFrameListAddItem(Sections(),
                                                  CtlFrameListItem{0x300, 0, VnUnlockItemSectionProc, &param});
                }
            } else {
                uint32_t profession = ItemCliGetProfession(items[i]);
                // A profession number outside the table has no name for a header, so the component
                // goes to section 0.
                if (profession >= CHAR_PROFESSIONS)
                    profession = 0;
                section = SectionOf(profession);
            }
            ASSERT(section && "itemListFrameId");
            FrameSendMsg(section, VN_UNLOCK_ITEM_SECTION_MSG_ADD, (void*)&items[i], nullptr);
        }
        // The reset above took the item out of the detail, and laying out again gives its room
        // back to the list.
        Relayout();
        RefreshUnlock();
    }

    // Before the first OnSize there is no size to work with, and the call does nothing; that
    // OnSize will arrange the page anyway.
    void Relayout() {
        if (m_width > 0 && m_height > 0)
            Arrange(m_width, m_height);
    }

    // Top down: help, balance, the type buttons; bottom up: the buttons, the
    // price, the summary, the detail (the summary goes first, then the
    // detail, when the list would keep less than 60 of height); the list in
    // the rest.
    void Arrange(float width, float height) {
        // The size is kept so that Relayout can repeat the layout when the contents change and the
        // page does not.
        m_width = width;
        m_height = height;
        constexpr float LINE = 16, BUTTON_H = 24, BUTTON_W = 100, GAP = 4;
        // A negative w stands for the full width of the page.
        auto place = [&](uint32_t code, float y, float h, float x = 0, float w = -1) {
            FrameSetRect(Child(code), {x, y}, {w < 0 ? width : w, h});
        };
        // These two edges close in on each other: top falls with each row placed from above,
        // bottom rises with each placed from below, and the list gets what lies between.
        float top = height, bottom = 0;
        const FrameSize help = FrameMeasureSize(Child(VN_UNLOCK_ITEM_CHILD_HELP), {width, 0});
        top -= help.height;
        place(VN_UNLOCK_ITEM_CHILD_HELP, top, help.height);
        // Half a line of space and then the line itself, 8 + 16 = 24 in all.
        top -= LINE / 2 + LINE;
        place(VN_UNLOCK_ITEM_CHILD_BALANCE, top, LINE);
        top -= GAP + VN_FILTER_SIDE;
        for (uint32_t i = 0; i < VN_UNLOCK_ITEM_TYPE_BUTTONS; ++i)
            place(VN_UNLOCK_ITEM_CHILD_FIRST_TYPE + i, top, VN_FILTER_SIDE, i * (VN_FILTER_SIDE + GAP),
                  VN_FILTER_SIDE);
        top -= GAP;
        // Both buttons are aligned to the right. At a width of 420, cancel starts at x 320 and
        // unlock at 420 - 200 - 4 = 216.
        place(VN_UNLOCK_ITEM_CHILD_CANCEL, bottom, BUTTON_H, width - BUTTON_W, BUTTON_W);
        place(VN_UNLOCK_ITEM_CHILD_UNLOCK, bottom, BUTTON_H, width - 2 * BUTTON_W - GAP, BUTTON_W);
        bottom += BUTTON_H;
        place(VN_UNLOCK_ITEM_CHILD_PRICE, bottom, LINE);
        bottom += LINE + 5;

        uint32_t summary = Child(VN_UNLOCK_ITEM_CHILD_SUMMARY), detail = Child(VN_UNLOCK_ITEM_CHILD_DETAIL);
        // Starts as depleted, so a summary that gives no answer takes no room.
        uint32_t depleted = 1;
        FrameSendMsg(summary, VN_SUMMARY_MSG_DEPLETED, nullptr, &depleted);
        // The heights include the space above each block, 2 for the summary and 8 for the detail.
        // It is taken off again when the frame is placed, while bottom moves by the full amount.
        const float summaryH = depleted ? 0 : FrameMeasureSize(summary, {width, 0}).height + 2;
        const bool  hasItem = UiCtlQuery74(detail) != 0;
        const float detailH = hasItem ? FrameMeasureSize(detail, {width, 0}).height + 8 : 0;
        bool showSummary = !depleted, showDetail = hasItem;
        // With 300 between the edges, a summaryH of 102 and a detailH of 158, the list would keep
        // 40, so the summary goes. The next test gives 300 - 158 = 142, so the detail stays. With
        // only 200 between the edges it would leave 42, and the detail goes too.
        if (top - bottom - summaryH - detailH < MIN_LIST_ROOM)
            showSummary = false;
        if (showDetail && top - bottom - detailH < MIN_LIST_ROOM)
            showDetail = false;
        FrameShow(summary, showSummary ? 1 : 0);
        if (showSummary) {
            place(VN_UNLOCK_ITEM_CHILD_SUMMARY, bottom, summaryH - 2);
            bottom += summaryH;
        }
        FrameShow(detail, showDetail ? 1 : 0);
        if (showDetail) {
            place(VN_UNLOCK_ITEM_CHILD_DETAIL, bottom, detailH - 8);
            bottom += detailH;
        }
        place(VN_UNLOCK_ITEM_CHILD_LIST, bottom, top > bottom ? top - bottom : 0);
    }
};

}  // namespace

uint32_t VnUnlockItemButtonType(uint32_t childCode) {
    // A code below the first button wraps round to a huge unsigned value, so the single comparison
    // turns away codes on both sides of the range.
    const uint32_t i = childCode - VN_UNLOCK_ITEM_CHILD_FIRST_TYPE;
    return i < VN_UNLOCK_ITEM_TYPE_BUTTONS ? s_types[i] : VN_ITEM_TYPE_NONE;
}

// The return value and the kind say different things. False means a component whose target type
// has no unlock kind; true with VN_UNLOCK_KIND_NONE means that the item is unknown or no
// component. So target 0 gives VN_UNLOCK_KIND_ITEM, target 24 gives VN_UNLOCK_KIND_ITEM_TARGETED,
// and target 3 returns false.
bool VnUnlockItemKind(uint32_t item, uint32_t* kind) {
    *kind = VN_UNLOCK_KIND_NONE;
    ItemCliData data;
    if (!ItemCliGetData(item, &data) || data.type != ITEM_TYPE_COMPONENT)
        return true;
    const uint32_t target = ItemCliGetTargetItemType(item);
    if (target == 0) {
        *kind = VN_UNLOCK_KIND_ITEM;
        return true;
    }
    switch (target) {
    case 2: case 5: case 12: case 15: case 22: case 24: case 26: case 27: case 32:
    case 35: case 36: case 37: case 38: case 39: case 40: case 41:
        *kind = VN_UNLOCK_KIND_ITEM_TARGETED;
        return true;
    default: return false;
    }
}

uint32_t VnUnlockItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnUnlockItemPage>(hdr, param, result);
}

uint32_t VnUnlockItemSectionProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnUnlockItemSection>(hdr, param, result);
}

uint32_t VnUnlockItemEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnUnlockItem>(hdr, param, result);
}
