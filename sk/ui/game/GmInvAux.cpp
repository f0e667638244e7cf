// The auxiliary window, the upgrade confirmation and the aggregate window.
#include "sk/ui/game/GmInvAux.h"

#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/GmCtlItemImage.h"
#include "sk/ui/controls/GmInvBag.h"
#include "sk/ui/controls/GmInvSlot.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/GmViewHandlers.h"
#include "sk/ui/msg/UiMsg.h"

#include <vector>

namespace {

// No named text or layout number below is repeated in the classes, so a change here reaches
// creation, measuring and placing together. AUX_BUTTON_HEIGHT in particular is used both in
// OnMeasure and in OnSize and has to stay the same in both.
constexpr uint32_t TEXT_ACCEPT_ALL   = 803;
constexpr uint32_t ACCEPT_ALL_STYLES = 0x20000;
// The stack count is shown but no accept flag is set, which is what keeps these slots from taking
// drops.
constexpr uint32_t AUX_SLOT_FLAGS    = GM_INV_SLOT_SHOW_STACK;
constexpr uint32_t AUX_COLUMNS       = 4;
constexpr float    AUX_BUTTON_HEIGHT = 24;

constexpr uint32_t TEXT_DECLINE      = 24;
constexpr uint32_t TEXT_UPGRADE      = 39909;
constexpr uint32_t TEXT_QUESTION     = 52391;
constexpr uint32_t UPGRADE_BUTTON_STYLES = 0x20300;
constexpr uint32_t NAME_FLAGS_PLAIN  = 1;
constexpr uint32_t NAME_FLAGS_TITLE  = 65;
constexpr uint32_t DESCRIPTION_FLAGS = 69;
constexpr uint32_t NAME_TEXT_STYLE   = 7;
constexpr float    IMAGE_WIDTH       = 52, IMAGE_HEIGHT = 64;

constexpr uint32_t VIEW_STYLES       = 0x20000;
constexpr uint32_t BAG_STYLES_TITLED = GM_INV_BAG_WIDE;
// The joined look keeps the wide style of the titled one and adds two flags: no title and a
// continuous grid. Fill picks between the two sets when it creates the bag views.
constexpr uint32_t BAG_STYLES_JOINED = GM_INV_BAG_NO_TITLE | GM_INV_BAG_WIDE | GM_INV_BAG_CONTINUOUS;
constexpr float    BAG_GAP           = 4;
constexpr int32_t  DEFAULT_WIDTH = 240, DEFAULT_HEIGHT = 200, MAX_WIDTH = 665, MAX_HEIGHT = 765;
constexpr uint32_t AGGREGATE_BAGS    = 4;

// The bag slots the views show (the bag view's create parameter points at it).
const uint32_t s_bagSlots[ITEM_BAG_SLOTS] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

// Word 0 of the item and bag messages is an inventory id. A message without a parameter counts as
// not the player's own.
bool IsOwn(const uint32_t* words) { return words && words[0] == ItemCliGetPlayerInventoryId(); }

// A name for a text parameter: an unknown item's reads as the empty name.
CodedString Named(const wchar_t* name) { return name && name[0] ? name : TextEncodeId(ITEM_TEXT_NONE); }

// --- Auxiliary ---------------------------------------------------------------------------

class InvAuxiliary : public CUiCtl {
public:
    // Takes a snapshot of the bag. m_left counts items while size counts slots, and the two differ
    // when the bag has empty slots, so neither can stand in for the other.
    void OnCreate(void*) override {
        m_left = ItemCliInventoryGetBagItemCount(ITEM_BAG_SLOT_AUXILIARY);
        uint32_t       contents[ITEM_BAG_SIZE_MAX] = {};
        const uint32_t size = ItemCliInventoryGetBagContents(ITEM_BAG_SLOT_AUXILIARY, contents);
        // The position in m_items is the slot index and 0 marks an empty slot. The slot's child
        // code is that index plus 1, because code 0 belongs to the button.
        m_items.assign(contents, contents + size);
        for (uint32_t slot = 0; slot < size; ++slot) {
            uint32_t frame = FrameCreate(m_frameId, 0, INV_AUX_CHILD_FIRST_SLOT + slot, GmInvSlotProc, nullptr, nullptr);
            FrameSendMsg(frame, GM_INV_SLOT_MSG_SET_FLAGS, (void*)(uintptr_t)AUX_SLOT_FLAGS, nullptr);
            FrameSendMsg(frame, GM_INV_SLOT_MSG_SET_ITEM, (void*)(uintptr_t)m_items[slot], nullptr);
        }
        FrameCreate(m_frameId, ACCEPT_ALL_STYLES, INV_AUX_CHILD_ACCEPT, UiCtlBtnProc, TextEncodeId(TEXT_ACCEPT_ALL),
                    L"AcceptAll");
        FrameApplyForm(m_frameId, L"Inventory-Aux");
        FrameRegisterMsg(m_frameId, UI_MSG_ITEM_MOVED);
    }

    // Nothing is cleared here. The request covers the whole bag, and the slots empty one by one in
    // Removed as UI_MSG_ITEM_MOVED arrives. With no items left no request is sent.
    void OnNotify(const FrameNotifyMsg* note) override {
        if (note && note->childCode == INV_AUX_CHILD_ACCEPT && note->notifyId == CTLBTN_NOTIFY_CLICKED && m_left)
            ItemCliAcceptAuxiliaryBag(ITEM_BAG_SLOT_AUXILIARY);
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // Heights run upward from the bottom edge, so the slots hang from contentHeight and the
        // first row stays at the top when the window is taller than it needs to be.
        for (uint32_t slot = 0; slot < m_items.size(); ++slot) {
            const FrameRect r = InvAuxiliarySlotRect(size->contentHeight, slot);
            FrameSetRect(FrameGetChild(m_frameId, INV_AUX_CHILD_FIRST_SLOT + slot), FramePoint{r.left, r.bottom},
                         FrameSize{r.right - r.left, r.top - r.bottom});
        }
        FrameRect room = {0, 0, size->contentWidth, size->contentHeight};
        FrameMarginsParams p = {FRAME_MARGINS_FIXED_HEIGHT, 0, AUX_BUTTON_HEIGHT, 0, 0, 0, 0};
        FramePlaceInMargins(FrameGetChild(m_frameId, INV_AUX_CHILD_ACCEPT), FRAME_PLACE_BOTTOM | FRAME_PLACE_CENTER,
                            &room, &p);
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        // Rounds up to full rows: 5 slots give (5 + 3) / 4 = 2 rows, so the height is 2 * 50 + 24
        // = 124; no slots give 0 rows and just the button. The slots are counted, not the items,
        // so the wanted size does not shrink while items leave.
        const uint32_t rows = ((uint32_t)m_items.size() + AUX_COLUMNS - 1) / AUX_COLUMNS;
        // Just the right edge of the last column is needed, 3 * 41 + 39 = 162, and it does not
        // depend on the height, so 0 will do.
        const FrameRect last = InvAuxiliarySlotRect(0, AUX_COLUMNS - 1);
        *measure->wanted = FrameSize{last.right, GM_INV_BAG_PITCH_Y * (float)rows + AUX_BUTTON_HEIGHT};
        Answer(0);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != UI_MSG_ITEM_MOVED)
            return false;
        *answer = 0;
        // The words are the inventory id, the item and the bag slot. The answer is written before
        // this point because Removed may destroy the window, after which ctl must not be touched.
        const uint32_t* words = (const uint32_t*)param;
        if (IsOwn(words) && words[2] == ITEM_BAG_SLOT_AUXILIARY)
            static_cast<InvAuxiliary*>(ctl)->Removed(words[1]);
        return true;
    }

private:
    // Clears the slot that shows the item and closes the window when none is left. The count is
    // tested after the loop, so a message that matches no slot also closes a window whose count is
    // already 0.
    void Removed(uint32_t item) {
        for (uint32_t slot = 0; slot < m_items.size(); ++slot) {
            // Item 0 has to be refused, since it would match the empty slots and count them as
            // items that left.
            if (!item || m_items[slot] != item)
                continue;
            // Forgetting the item makes a second message about it find no slot, so m_left goes
            // down once per item.
            m_items[slot] = 0;
            uint32_t frame = FrameGetChild(m_frameId, INV_AUX_CHILD_FIRST_SLOT + slot);
            FrameSendMsg(frame, GM_INV_SLOT_MSG_SET_ITEM, nullptr, nullptr);
            FrameSendMsg(frame, GM_INV_SLOT_MSG_SET_FLAGS, (void*)(uintptr_t)AUX_SLOT_FLAGS, nullptr);
            if (m_left)
                --m_left;
        }
        // This stays the last statement: no member may be used once the frame is destroyed.
        if (!m_left)
            FrameDestroy(m_frameId);
    }

    uint32_t              m_left = 0;
    std::vector<uint32_t> m_items;   // by slot index
};

// --- Upgrade -----------------------------------------------------------------------------

class InvUpgrade : public CUiCtlLaidOut {
public:
    // Without an offer the three item ids are 0 and the window is still built; Named then supplies
    // the empty name for the question. The question names the component first and the upgraded
    // item second, while the image, name and description show the offered item.
    void OnCreate(void* record) override {
        const GmUpgradeRecord* offer = (const GmUpgradeRecord*)CreateParam(record);
        const uint32_t         upgraded = offer ? offer->targetItem : 0, offered = offer ? offer->value : 0,
                       component = offer ? offer->component : 0;
        const wchar_t* componentName = ItemCliGetName(component, NAME_FLAGS_PLAIN, 0);
        const wchar_t* upgradedName  = ItemCliGetName(upgraded, NAME_FLAGS_TITLE, 0);
        CodedString    question = TextEncode(TEXT_QUESTION, {TextParam(TEXT_PARAM_CODED1, Named(componentName)),
                                                             TextParam(TEXT_PARAM_CODED1 + 1, Named(upgradedName))});
        FrameCreate(m_frameId, 0, INV_UPGRADE_CHILD_QUESTION, CtlTextMlProc, question, nullptr);
        uint32_t image = FrameCreate(m_frameId, 0, INV_UPGRADE_CHILD_IMAGE, GmCtlItemImageProc, nullptr, nullptr);
        const GmCtlItemImageItem item = {0, offered, GM_CTL_ITEM_INVENTORY};
        FrameSendMsg(image, GMCTLITEMIMAGE_MSG_SET_ITEM, (void*)&item, nullptr);
        uint32_t name = FrameCreate(m_frameId, 0, INV_UPGRADE_CHILD_NAME, CtlTextMlProc,
                                    ItemCliGetName(offered, NAME_FLAGS_TITLE, 0), nullptr);
        FrameSendMsg(name, CTL_TEXTML_MSG_SET_FORMAT, (void*)(uintptr_t)NAME_TEXT_STYLE, nullptr);
        // This call is made for the description. The name on display comes from ItemCliGetName
        // above, with the title flags.
        const wchar_t* offeredName = nullptr;
        const wchar_t* description = nullptr;
        ItemCliBuildName(offered, DESCRIPTION_FLAGS, ITEM_TYPES, 0, &offeredName, &description);
        FrameCreate(m_frameId, 0, INV_UPGRADE_CHILD_DESCRIPTION, CtlTextMlProc, description, nullptr);
        FrameCreate(m_frameId, UPGRADE_BUTTON_STYLES, INV_UPGRADE_CHILD_DECLINE, UiCtlBtnProc,
                    TextEncodeId(TEXT_DECLINE), nullptr);
        FrameCreate(m_frameId, UPGRADE_BUTTON_STYLES, INV_UPGRADE_CHILD_ACCEPT, UiCtlBtnProc,
                    TextEncodeId(TEXT_UPGRADE), nullptr);
        // The layout refers to the children by code, so it is built after all six have been
        // created.
        BuildLayout();
    }

    // Every close declines, before the window goes.
    void OnClose(uint32_t*) override {
        // The flag limits the window to one answer: a close after an accept, or a second close,
        // sends no decline.
        if (!m_answered)
            ItemCliDeclineUpgrade();
        m_answered = true;
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note || note->notifyId != CTLBTN_NOTIFY_CLICKED)
            return;
        // The flag is set before the request and before the frame is destroyed, so an OnClose that
        // runs on the way finds the offer answered and does not decline what was just accepted.
        if (note->childCode == INV_UPGRADE_CHILD_ACCEPT && !m_answered) {
            m_answered = true;
            ItemCliAcceptUpgrade();
            FrameDestroy(m_frameId);
        } else if (note->childCode == INV_UPGRADE_CHILD_DECLINE) {
            // Declining goes through the ordinary close, so OnClose is the one place that sends
            // the decline.
            FrameClose(m_frameId);
        }
    }

private:
    // Stacks the question, a gap, a row with the image beside the name and description, and a row
    // with the two buttons. Each PushColumn and PushRow needs its own Pop, four in all here;
    // PushFrame adds a leaf and takes none.
    void BuildLayout() {
        // Half a text line is the gap above the item and between the buttons, so the spacing
        // follows the font size.
        const float line = FrameGetFontHeight(m_frameId);
        m_layout.SetFrame(m_frameId);
        m_layout.PushColumn(3, 3, false);
        m_layout.PushFrame(INV_UPGRADE_CHILD_QUESTION, 3, 0, true);
        m_layout.AddSpace(line / 2, 0, 0);
        m_layout.PushRow(3, 0, true);
        m_layout.PushFrame(INV_UPGRADE_CHILD_IMAGE, 0, 0, true)->SetDims({IMAGE_WIDTH, IMAGE_HEIGHT},
                                                                         Ui::CLayout::DIMS_FIXED);
        m_layout.PushColumn(3, 0, true);
        m_layout.PushFrame(INV_UPGRADE_CHILD_NAME, 3, 0, true);
        m_layout.PushFrame(INV_UPGRADE_CHILD_DESCRIPTION, 3, 0, true);
        // Two levels are closed, the text column and the row with the image, so the button row
        // lands in the outer column below them.
        m_layout.Pop();
        m_layout.Pop();
        m_layout.PushRow(2, 2, true);
        m_layout.PushFrame(INV_UPGRADE_CHILD_ACCEPT, 2, 0, true);
        m_layout.AddSpace(line / 2, 2, 0);
        m_layout.PushFrame(INV_UPGRADE_CHILD_DECLINE, 2, 0, true);
        m_layout.Pop();
        m_layout.Pop();
    }

    // Set by the first accept or close and not reset; the window serves a single offer.
    bool m_answered = false;
};

// --- Aggregate ---------------------------------------------------------------------------

bool Continuous() { return PrefGetFlag(INV_AGGREGATE_PREF_CONTINUOUS) != 0; }

// Each view at the left of the top of the room left; 4 units between the
// titled views, none between the joined ones.
void ArrangeBags(const uint32_t* items, uint32_t count, const FrameSizeMsg* size) {
    if (!size)
        return;
    // ArrangeBags and MeasureBags both read the preference when they run and must use the same
    // gap, or the list's measured height would not fit what is placed in it.
    const float gap = Continuous() ? 0 : BAG_GAP;
    // Works downward from the top edge. With a height of 500 and titled views 150 and 100 high,
    // the first one's bottom is at 350, the next top at 346 and the second bottom at 246.
    float       top = size->contentHeight;
    for (uint32_t i = 0; i < count; ++i) {
        // The width is fixed and the height is left open as 0. Just the height of the reply is
        // used, as the view gets the full content width anyway.
        FrameSize want = FrameMeasureSize(items[i], FrameSize{size->contentWidth, 0});
        FrameSetRect(items[i], FramePoint{0, top - want.height}, FrameSize{size->contentWidth, want.height});
        top -= want.height + gap;
    }
}

void MeasureBags(const uint32_t* items, uint32_t count, FrameMeasureMsg* measure) {
    if (!measure || !measure->wanted)
        return;
    const float gap = Continuous() ? 0 : BAG_GAP;
    FrameSize   total = {};
    for (uint32_t i = 0; i < count; ++i) {
        FrameSize want = FrameMeasureSize(items[i], FrameSize{measure->width, 0});
        // The list is as wide as its widest view, while the heights add up.
        total.width = total.width > want.width ? total.width : want.width;
        total.height += want.height + gap;
    }
    // The loop adds a gap after the last view too, and it is taken off here: 150 + 4 + 100 + 4 =
    // 258 becomes 254. The test keeps an empty list at 0 instead of -4.
    total.height = total.height > gap ? total.height - gap : 0;
    *measure->wanted = total;
}

class InvAggregate : public CUiCtl {
public:
    void OnCreate(void*) override {
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        uint32_t           view = FrameCreate(m_frameId, VIEW_STYLES, INV_AGGREGATE_CHILD_VIEW, UiCtlViewProc, nullptr,
                                              nullptr);
        // The view scrolls one page and that page is the frame list. It has to be created before
        // CtlViewGetPage can return it, and it gets its two layout functions before Fill adds the
        // first bag.
        const CtlViewChild page = {0, CtlFrameListProc, nullptr};
        CtlViewCreatePage(view, page);
        uint32_t list = CtlViewGetPage(view);
        CtlFrameListSetArrangeFunc(list, ArrangeBags);
        CtlFrameListSetMeasureFunc(list, MeasureBags);
        FrameSetDefaultSize(m_frameId, DEFAULT_WIDTH, DEFAULT_HEIGHT);
        FrameSetMaxSize(m_frameId, MAX_WIDTH, MAX_HEIGHT);
        for (uint32_t msg : {UI_MSG_BAG_ADDED, UI_MSG_ITEM_BAGS_SWAPPED, UI_MSG_ITEM_BAG_REMOVED, UI_MSG_PREF_FLAG_CHANGED})
            FrameRegisterMsg(m_frameId, msg);
        // The messages report changes alone, so the bags already carried have to be read once
        // here.
        Fill();
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note || note->childCode != INV_AGGREGATE_CHILD_VIEW)
            return;
        // A bag view's notice arrives wrapped: the outer id says that a list item spoke, and the
        // inner record says what it said. A resized bag leads to a full rebuild.
        const CtlFrameListNotify* item = (const CtlFrameListNotify*)note->param;
        if (note->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && item && item->notifyId == GM_INV_BAG_NOTIFY_RESIZED)
            Fill();
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (size)
            FrameSetRect(FrameGetChild(m_frameId, INV_AGGREGATE_CHILD_VIEW), FramePoint{0, 0},
                         FrameSize{size->contentWidth, size->contentHeight});
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = FrameMeasureSize(FrameGetChild(m_frameId, INV_AGGREGATE_CHILD_VIEW),
                                                FrameSize{measure->width, measure->height});
        Answer(0);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        InvAggregate*   self  = static_cast<InvAggregate*>(ctl);
        // What word 0 means depends on the message: an inventory id in the three bag messages, the
        // number of the flag in the preference message. IsOwn therefore fits the first group and
        // not the second.
        const uint32_t* words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case UI_MSG_BAG_ADDED:
        case UI_MSG_ITEM_BAGS_SWAPPED:
        case UI_MSG_ITEM_BAG_REMOVED:
            if (IsOwn(words))
                self->Fill();
            break;
        case UI_MSG_PREF_FLAG_CHANGED:
            if (words && words[0] == INV_AGGREGATE_PREF_CONTINUOUS)
                self->Fill();
            break;
        // Other messages leave before the answer is written, so the caller's value stays as it
        // was.
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    // Rebuilds the list from the current bags and preference instead of patching it, so the order
    // of the messages does not matter. It does nothing while the window has no list.
    void Fill() {
        uint32_t list = InvAggregateGetList(m_frameId);
        if (!list)
            return;
        // Without the clear, a second run would add the same bag slots again.
        CtlFrameListClear(list);
        const uint32_t styles = Continuous() ? BAG_STYLES_JOINED : BAG_STYLES_TITLED;
        // A slot without a bag is skipped, but the codes do not close up: with bags in slots 0 and
        // 2 the list items have the codes 0 and 2.
        for (uint32_t bag = 0; bag < AGGREGATE_BAGS; ++bag)
            if (ItemCliGetBagId(bag))
                CtlFrameListAddItem(list, CtlFrameListItem{styles, bag, GmInvBagProc, &s_bagSlots[bag]});
    }
};

}  // namespace

// Slot 5 in a window 200 high is column 1 of row 1: left 41, bottom 200 - 48 - 50 = 102, right 80,
// top 150. OnMeasure and OnSize share this function, so the size asked for matches the cells
// placed.
FrameRect InvAuxiliarySlotRect(float height, uint32_t slot) {
    const float left   = GM_INV_BAG_PITCH_X * (float)(slot % AUX_COLUMNS);
    const float bottom = height - GM_INV_SLOT_CELL_HEIGHT - GM_INV_BAG_PITCH_Y * (float)(slot / AUX_COLUMNS);
    return FrameRect{left, bottom, left + GM_INV_SLOT_CELL_WIDTH, bottom + GM_INV_SLOT_CELL_HEIGHT};
}

uint32_t InvAggregateGetList(uint32_t frameId) {
    uint32_t view = FrameGetChild(frameId, INV_AGGREGATE_CHILD_VIEW);
    return view ? CtlViewGetPage(view) : 0;
}

// The three procedures differ just in the class they hand to UiCtlInstanceProc, which ties an
// instance to the frame and passes the messages on to it.
uint32_t InvAuxiliaryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<InvAuxiliary>(hdr, param, result);
}

uint32_t InvUpgradeProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<InvUpgrade>(hdr, param, result);
}

uint32_t InvAggregateProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<InvAggregate>(hdr, param, result);
}
