// The collector's page. Trophies are matched by the trophy's loot definition
// (data flag 0x40) or else by its item code; the page keeps the matching
// stacks of the carried bags and the equipment in ascending item id order.
#include "sk/ui/game/vendor/VnCollect.h"

#include "sk/ui/game/vendor/VnItem.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/GmCtlItemImage.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/shared/UiSound.h"

#include <algorithm>

// Runs the page on which trophies are exchanged for one selected reward, and holds the two
// counting helpers behind it. OnCreate first settles how a trophy is recognised and then scans the
// inventory, since Matches relies on that rule. From then on the item messages edit m_stacks, and
// Recount turns it into the missing text and m_enough. The button needs both m_enough and a reward
// in the detail frame. Collect builds the give list, sends the transaction and marks m_pending,
// which the later done or failed message is checked against.
uint32_t VnCollectMissing(const std::vector<uint32_t>& stacks, uint32_t needed) {
    for (size_t i = 0; i < stacks.size() && needed; ++i) {
        // A stack counts for no more than what is still open, so the unsigned subtraction cannot
        // wrap. With stacks of 3 and 5 and 6 needed, the first leaves 3, the second is cut to 3,
        // and the result is 0.
        const uint32_t q = ItemCliGetQuantity(stacks[i]);
        needed -= q < needed ? q : needed;
    }
    return needed;
}

bool VnCollectGiveList(const std::vector<uint32_t>& stacks, uint32_t needed, uint32_t give[16], uint32_t amounts[16],
                       uint32_t* count, bool* tooMany) {
    // The sort runs on a copy because the caller's list is ordered by item id, and Holds and
    // Forget search it by that order.
    std::vector<uint32_t> bySize = stacks;
    std::stable_sort(bySize.begin(), bySize.end(),
                     [](uint32_t a, uint32_t b) { return ItemCliGetQuantity(a) < ItemCliGetQuantity(b); });
    *count   = 0;
    *tooMany = false;
    // Stacks of 10, 2 and 5 with 9 needed are visited as 2, 5, 10 and give 2, 5 and 2. With
    // nothing needed the loop does not run, and the result is true with a count of 0.
    for (size_t i = 0; i < bySize.size() && needed; ++i) {
        const uint32_t q = ItemCliGetQuantity(bySize[i]), take = q < needed ? q : needed;
        // An empty stack is passed over before the limit is tested, so it neither uses one of the
        // 16 places nor raises tooMany.
        if (!take)
            continue;
        // Reaching this point with 16 entries means a 17th stack is still required. The arrays
        // then hold 16 filled entries, but the false result tells the caller not to send them.
        if (*count == 16) {
            *tooMany = true;
            return false;
        }
        give[*count]    = bySize[i];
        amounts[*count] = take;
        ++*count;
        needed -= take;
    }
    // False with tooMany still clear means that the stacks ran out first; Collect uses the
    // difference to choose between a message box and a log line.
    return needed == 0;
}

namespace {

// Codes under which the page creates its child frames and finds them again through Child. The
// count, missing and image children exist only with a trophy, and the message box only after
// something has been reported, so code that touches them has to cope with a lookup of 0.
enum : uint32_t {
    CHILD_COUNT       = 0,
    CHILD_MISSING     = 1,
    CHILD_HELP        = 2,
    CHILD_IMAGE       = 3,
    CHILD_LIST        = 4,
    CHILD_DETAIL      = 5,
    CHILD_BTN_COLLECT = 6,
    CHILD_BTN_EXIT    = 7,
    CHILD_MESSAGE_BOX = 8,
};
enum : uint32_t {
    FLAG_ENOUGH  = 0x1,
    FLAG_PENDING = 0x2,
    FLAG_BY_LOOT = 0x4,
};
constexpr uint32_t DATA_FLAG_LOOT_DEF = 0x40;
constexpr uint32_t COLLECT_MAX = 5 * ITEM_BAG_SIZE_MAX + 9;   // every carried slot and the equipment
constexpr uint32_t SOUND_COLLECTED = 144760;
constexpr uint32_t TEXT_NUMBER = 4, TEXT_MISSING = 969, TEXT_COLLECT = 970, TEXT_TAKE = 971, TEXT_EXIT = 967;
constexpr uint32_t TEXT_TOO_MANY_STACKS = 976;
constexpr FrameSize PAGE_SIZE = {360, 420};

// The page control. m_stacks holds item ids and no quantities; these are read from the item client
// at each recount, so a changed stack size needs a recount but no edit of the list.
class CVnCollect : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const VnCollectOffer* offer = (const VnCollectOffer*)CreateParam(record);
        ASSERT(offer && "msg.createParam");
        ASSERT(offer->head.service == CHAR_TRANSACTION_COLLECT && "collect.service == CHAR_TRANSACTION_COLLECT");
        // A trophy of 0 is a valid offer: m_needed stays 0, so Recount finds nothing missing and
        // the choice of a reward alone enables the button.
        m_trophy = offer->trophy;
        // When this fails m_matchable stays false and Matches rejects every item, so a trophy with
        // a nonzero quantity can never be covered on this page.
        if (m_trophy && !TrophyDefinition()) {
            LogMsg(2, "Vendor: trophy %u has neither a loot definition nor an item code; none is counted", m_trophy);
        }
        if (m_trophy) {
            // The sample's own quantity is the price: a sample stack of 5 means that 5 trophies
            // are needed.
            m_needed = ItemCliGetQuantity(m_trophy);
            const GmCtlItemImageCreate image = {2, 0, m_trophy, GM_CTL_ITEM_INVENTORY};
            FrameCreate(m_frameId, 0x100, CHILD_IMAGE, GmCtlItemImageProc, &image, nullptr);
            FrameCreate(m_frameId, 0x28100, CHILD_COUNT, CtlTextProc,
                        TextEncode(TEXT_NUMBER, {TextParam(TEXT_PARAM_NUM1, m_needed)}), nullptr);
            FrameCreate(m_frameId, 0x18100, CHILD_MISSING, CtlTextProc, nullptr, nullptr);
        }
        uint32_t help = FrameCreate(m_frameId, 0x100, CHILD_HELP, CtlTextMlProc, nullptr, nullptr);
        if (offer->help)
            CtlTextMlSetCodedText(help, offer->help);
        FrameCreate(m_frameId, 0x20100, CHILD_BTN_COLLECT, UiCtlBtnProc, TextEncodeId(m_trophy ? TEXT_COLLECT : TEXT_TAKE),
                    nullptr);
        FrameCreate(m_frameId, 0x20100, CHILD_BTN_EXIT, UiCtlBtnProc, TextEncodeId(TEXT_EXIT), nullptr);
        uint32_t detail = FrameCreate(m_frameId, 0x3100, CHILD_DETAIL, VnItemProc, nullptr, nullptr);
        FrameShow(detail, 0);
        const CtlViewChild listPage = {0x18100, CtlFrameListSelectProc, nullptr};
        FrameCreate(m_frameId, 0x20100, CHILD_LIST, UiCtlViewProc, &listPage, nullptr);
        AddRewards(*offer);
        // This has to follow TrophyDefinition and the creation of the children, because it ends in
        // Recount, which writes the missing text and asks the detail frame for its item.
        GatherTrophies();
        CVnPending::Register(m_frameId);
        // Without a trophy there is no stack list to maintain, so the item messages are left
        // unregistered.
        if (m_trophy)
            for (uint32_t msg : {UI_MSG_ITEM_PLACED, UI_MSG_ITEM_MOVED, UI_MSG_ITEM_UPDATED, UI_MSG_ITEM_ICON_RELEASED})
                FrameRegisterMsg(m_frameId, msg);
    }

    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = PAGE_SIZE;
        Answer(1);
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (size)
            Layout(size->contentWidth, size->contentHeight);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == CHILD_LIST) {
            uint32_t detail = Child(CHILD_DETAIL);
            if (n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && n->param &&
                ((const CtlFrameListNotify*)n->param)->notifyId == VN_ITEM_NOTIFY_DOUBLE) {
                // A double click on a reward is passed on as a click on the collect button, so
                // both ways of collecting go through the button.
                FrameSendMsg(Child(CHILD_BTN_COLLECT), CTLBTN_MSG_CLICK, nullptr, nullptr);
            } else if (n->notifyId == CTL_FRAMELIST_NOTIFY_DESELECTED) {
                // The detail is emptied before UpdateButton, which asks it for the chosen reward;
                // in the other order the button would be judged by the old selection.
                UiCtlSend72NoArg(detail);
                FrameShow(detail, 0);
                UpdateButton();
            } else if (n->notifyId == CTL_FRAMELIST_NOTIFY_SELECTED) {
                uint32_t rec[1] = {};
                // The selected entry's record is read out and handed to the detail frame, which
                // from then on is the one place that knows the chosen reward. UpdateButton
                // therefore comes last.
                UiCtlQuery73Out(CtlFrameListGetItemFrameId(List(), (uint32_t)n->param), rec);
                UiCtlSend75(detail, (uintptr_t)rec);
                FrameShow(detail, 1);
                UpdateButton();
            }
        } else if (n->childCode == CHILD_BTN_COLLECT && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            Collect();
        } else if (n->childCode == CHILD_BTN_EXIT && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            FrameNotifyParent(m_frameId, VN_NOTIFY_CLOSE, 0, 0);
        }
    }

    // Handles the messages the page registered for. Both transaction results end with answer 0 and
    // true, whether or not m_pending accepts them; the item messages return false after the list
    // has been updated.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CVnCollect*     self  = static_cast<CVnCollect*>(ctl);
        const uint32_t* words = (const uint32_t*)param;
        switch (hdr->msgId) {
        case UI_MSG_CHAR_TRANSACTION_FAILED:
            if (self->m_pending.Take(words))
                VnShowRefusal(self->m_frameId, CHILD_MESSAGE_BOX, words[0], words[1]);
            break;
        case UI_MSG_CHAR_TRANSACTION_DONE:
            if (self->m_pending.Take(words))
                UiSoundPlayFile(SOUND_COLLECTED, 0);
            break;
        case UI_MSG_ITEM_PLACED: self->OnItemAdded(words[1], words[2]); return false;
        case UI_MSG_ITEM_MOVED:
            // Leaving the list depends on two things: words[2] has to be a carried slot, and the
            // item has to be in m_stacks. Forget reports the second, so a move of an unrelated
            // item costs no recount.
            if (ItemCliIsBagSlotCarried(words[2]) && self->Forget(words[1]))
                self->Recount();
            return false;
        case UI_MSG_ITEM_UPDATED:
            if (self->Holds(words[0]))
                self->Recount();
            return false;
        case UI_MSG_ITEM_ICON_RELEASED:
            // Here the item id is the parameter value itself and not an array, so words must not
            // be read for this message. The image is cleared when its sample item is the one
            // released.
            if ((uint32_t)(uintptr_t)param == self->m_trophy)
                FrameClearContent(self->Child(CHILD_IMAGE));
            return false;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    CVnPending            m_pending{CHAR_TRANSACTION_COLLECT};
    // m_trophy is 0 for a collector that asks for nothing. m_definition is a loot definition or an
    // item code, depending on m_byLoot, and means nothing while m_matchable is false.
    uint32_t              m_trophy = 0, m_needed = 0, m_definition = 0;
    bool                  m_byLoot = false, m_enough = false, m_matchable = false;
    std::vector<uint32_t> m_stacks;   // ascending item ids

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t List() const { return CtlViewGetPage(Child(CHILD_LIST)); }

    // Settles once, at creation, which of the two identifiers is compared. The flag alone decides:
    // if a trophy has the flag but its loot definition cannot be read, the item code is not tried
    // instead.
    bool TrophyDefinition() {
        ItemCliData data;
        ItemCliGetData(m_trophy, &data);
        m_byLoot    = (data.flags & DATA_FLAG_LOOT_DEF) != 0;
        m_matchable = m_byLoot ? ItemCliGetLootDef(m_trophy, &m_definition) : ItemCliGetItemCode(m_trophy, &m_definition);
        return m_matchable;
    }
    bool Matches(uint32_t item) const {
        uint32_t definition = 0;
        if (!m_matchable || !item)
            return false;
        // The candidate is asked for the same kind of identifier as the trophy, so a loot
        // definition is never compared with an item code that happens to have the same number.
        const bool has = m_byLoot ? ItemCliGetLootDef(item, &definition) : ItemCliGetItemCode(item, &definition);
        return has && definition == m_definition;
    }
    // The binary search is valid only while m_stacks is sorted, which is why GatherTrophies sorts,
    // OnItemAdded inserts at the lower bound and Forget erases in place.
    bool Holds(uint32_t item) const { return std::binary_search(m_stacks.begin(), m_stacks.end(), item); }
    bool Forget(uint32_t item) {
        auto it = std::lower_bound(m_stacks.begin(), m_stacks.end(), item);
        if (it == m_stacks.end() || *it != item)
            return false;
        m_stacks.erase(it);
        return true;
    }

    void AddRewards(const VnCollectOffer& offer) {
        if (offer.count && !offer.items) {
            LogMsg(2, "Vendor: a collector offer of %u rewards without its list", offer.count);
            return;
        }
        uint32_t list = List();
        for (uint32_t i = 0; i < offer.count; ++i) {
            const uint32_t item = offer.items[i];
            // Entries are filed in the list under their item id, so a repeated id would collide
            // with the entry already there and 0 would name no item.
            if (!item || CtlFrameListGetItemFrameId(list, item)) {
                LogMsg(2, "Vendor: the collector offer names reward %u again or none; skipped", item);
                continue;
            }
            CtlFrameListAddItem(list, CtlFrameListItem{VN_ITEM_STYLE_FORM, item, VnItemProc, &item});
        }
    }

    void GatherTrophies() {
        m_stacks.clear();
        if (m_trophy) {
            std::vector<uint32_t> items(COLLECT_MAX);
            const uint32_t n = ItemCliInventoryCollect(ItemCliGetPlayerInventoryId(), COLLECT_MAX, items.data());
            // The loop is bounded by the buffer as well as by the returned count, so a count above
            // COLLECT_MAX cannot lead to a read past the vector.
            for (uint32_t i = 0; i < n && i < COLLECT_MAX; ++i)
                if (Matches(items[i]))
                    m_stacks.push_back(items[i]);
            std::sort(m_stacks.begin(), m_stacks.end());
            // An id listed twice would have its quantity counted twice and could be offered twice
            // in one transaction.
            m_stacks.erase(std::unique(m_stacks.begin(), m_stacks.end()), m_stacks.end());
        }
        Recount();
    }

    void OnItemAdded(uint32_t item, uint32_t bag) {
        if (!ItemCliIsBagSlotCarried(bag) || !Matches(item) || Holds(item))
            return;
        m_stacks.insert(std::lower_bound(m_stacks.begin(), m_stacks.end(), item), item);
        // One more stack can only lower the missing number, so nothing changes once there are
        // enough. Removals and updates can raise it and therefore always recount.
        if (!m_enough)
            Recount();
    }

    void Recount() {
        const uint32_t missing = VnCollectMissing(m_stacks, m_needed);
        m_enough = missing == 0;
        if (uint32_t text = Child(CHILD_MISSING)) {
            // The old visibility is read before FrameShow changes it. Layout reserves a row of 16
            // plus a gap of 5 for a shown text, so a new size pass is needed only when the text
            // appears or vanishes, not when its number changes.
            const bool was = FrameIsShown(text) != 0;
            if (missing) {
                const wchar_t* name = ItemCliGetName(m_trophy, 0, 1);
                CtlTextSetCodedText(text, name ? TextEncode(TEXT_MISSING, {TextParam(TEXT_PARAM_NUM1, missing),
                                                                           TextParam(TEXT_PARAM_CODED1, name)})
                                               : TextEncode(TEXT_MISSING, {TextParam(TEXT_PARAM_NUM1, missing)}));
            }
            FrameShow(text, missing ? 1 : 0);
            if (was != (missing != 0))
                FrameInvalidateSize(m_frameId);
        }
        UpdateButton();
    }

    void UpdateButton() { FrameEnable(Child(CHILD_BTN_COLLECT), m_enough && UiCtlQuery74(Child(CHILD_DETAIL)) ? 1 : 0); }

    void Collect() {
        uint32_t reward = UiCtlQuery74(Child(CHILD_DETAIL));
        ASSERT(reward && "recvItem");
        uint32_t give[16] = {}, amounts[16] = {}, count = 0;
        bool     tooMany = false;
        // Without a trophy the give list is skipped, so count stays 0 and null arrays are passed
        // below.
        if (m_trophy && !VnCollectGiveList(m_stacks, m_needed, give, amounts, &count, &tooMany)) {
            if (tooMany) {
                // Child codes identify one frame each, so an earlier box is destroyed before the
                // code is used again.
                if (uint32_t old = Child(CHILD_MESSAGE_BOX))
                    FrameDestroy(old);
                UiMsgBoxCreate(m_frameId, CHILD_MESSAGE_BOX, TextEncodeId(TEXT_TOO_MANY_STACKS), true, false);
            } else {
                LogMsg(2, "Vendor: the trophies held do not cover %u; nothing collected", m_needed);
            }
            return;
        }
        CharCliTransactItems(CHAR_TRANSACTION_COLLECT, 0, count, count ? give : nullptr, count ? amounts : nullptr, 0, 1,
                             &reward, nullptr);
        m_pending.Set();
    }

    // Header (count, image, help), the reward list, the detail band, the
    // missing text and the buttons along the bottom.
    void Layout(float w, float h) {
        // The vertical origin is the bottom edge. With h = 420 and the missing text shown, the
        // header starts at 372, the list area ends at 364 and bottom is 50, which leaves 314 for
        // the detail and the list.
        const float header = 48, gap = 8, button = 24, detailBand = 104;
        float       x = 0;
        if (uint32_t count = Child(CHILD_COUNT)) {
            FrameSetRect(count, FramePoint{0, h - header}, FrameSize{40, header});
            x = 40;
        }
        if (uint32_t image = Child(CHILD_IMAGE)) {
            FrameSetRect(image, FramePoint{x, h - header}, FrameSize{39, 48});
            x += 39;
        }
        FrameSetRect(Child(CHILD_HELP), FramePoint{x, h - header}, FrameSize{w - x > 0 ? w - x : 0, header});
        FrameSetRect(Child(CHILD_BTN_COLLECT), FramePoint{0, 0}, FrameSize{100, button});
        FrameSetRect(Child(CHILD_BTN_EXIT), FramePoint{w - 100, 0}, FrameSize{100, button});
        float bottom = button + 5;
        uint32_t missing = Child(CHILD_MISSING);
        if (missing && FrameIsShown(missing)) {
            FrameSetRect(missing, FramePoint{0, bottom}, FrameSize{w, 16});
            bottom += 16 + 5;
        }
        const float top = h - header - gap, room = top - bottom;
        uint32_t    detail = Child(CHILD_DETAIL);
        // The detail gets its band only if an item is in it and at least 90 remain for the list.
        // In the example above 314 - 104 is 210, so the band is shown and the list is 210 high.
        const bool  band = room - detailBand >= 90 && UiCtlQuery74(detail);
        FrameShow(detail, band ? 1 : 0);
        if (band) {
            FrameSetRect(detail, FramePoint{0, bottom}, FrameSize{w, detailBand});
            bottom += detailBand;
        }
        FrameSetRect(Child(CHILD_LIST), FramePoint{0, bottom}, FrameSize{w, top - bottom > 0 ? top - bottom : 0});
    }
};

}  // namespace

uint32_t VnCollectProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnCollect>(hdr, param, result);
}
