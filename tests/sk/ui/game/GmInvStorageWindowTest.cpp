// The storage windows on the frame tests' root over the item client fed by
// its own rows and recording its requests: the storage's locked and open
// panes, its gold moves (one gold at once, a dialog's amount clamped so no
// total wraps) and buttons; the material page's slots and its drops by
// element; the salvage window's three endings; the auxiliary window's one
// request and its close with the last item; the upgrade window declining on
// a close.
#include "GmViewTestBase.h"

#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlPage.h"
#include "engine/frame/FrPrivate.h"
#include "sk/account/AccountCli.h"
#include "sk/const/Const.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/GmGold.h"
#include "sk/ui/controls/GmInvBag.h"
#include "sk/ui/controls/GmInvSlot.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/GmInvAccount.h"
#include "sk/ui/game/GmInvAux.h"
#include "sk/ui/game/GmInvElementBag.h"
#include "sk/ui/game/GmInvSalvage.h"
#include "sk/ui/game/GmViewHandlers.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

namespace {

// Runs the real storage windows against the item client, with both ends of the client replaced by
// recorders. Rows go in through Row, the client's broadcasts reach the frames, and a window
// answers either with a client request, kept in s_sent, or with a message to the game view, kept
// in s_heard by a listener frame. A test therefore sets up bags, items and gold as rows, opens one
// window, acts on its children and compares the recorded words. The inventory row must come before
// the rows that name it, and both recordings start empty in each test.
constexpr uint32_t INVENTORY = 1, AGENT = 10;

std::vector<std::vector<uint32_t>> s_sent;   // the item client's requests, code first
std::vector<std::vector<uint32_t>> s_heard;  // UI_MSG_MOVE_ITEM and UI_MSG_SALVAGE_KIT_SELECTED, id first

// Copies the record word by word, since the caller's buffer need not outlive the call. The first
// word is the request code that SentOf filters by.
void Send(uint32_t bytes, const void* record) {
    const uint32_t* words = (const uint32_t*)record;
    s_sent.emplace_back(words, words + bytes / 4);
}

std::vector<std::vector<uint32_t>> SentOf(uint32_t code) {
    std::vector<std::vector<uint32_t>> out;
    for (const auto& r : s_sent)
        if (!r.empty() && r[0] == code)
            out.push_back(r);
    return out;
}

// Stands where the game view would be: it registers for the two messages on creation and writes
// down their words without acting on them, so a move request changes nothing in the client.
class Listener : public CUiCtl {
public:
    void OnCreate(void*) override {
        FrameRegisterMsg(m_frameId, UI_MSG_MOVE_ITEM);
        FrameRegisterMsg(m_frameId, UI_MSG_SALVAGE_KIT_SELECTED);
    }
    static bool ClassMsg(CUiCtl*, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != UI_MSG_MOVE_ITEM && hdr->msgId != UI_MSG_SALVAGE_KIT_SELECTED)
            return false;
        const uint32_t* w = (const uint32_t*)param;
        // The move message is read as four words and the kit message as two; reading four for both
        // would go past what the kit message is known to hold.
        if (hdr->msgId == UI_MSG_MOVE_ITEM)
            s_heard.push_back({hdr->msgId, w[0], w[1], w[2], w[3]});
        else
            s_heard.push_back({hdr->msgId, w[0], w[1]});
        *answer = 0;
        // Returning true marks the message as handled; other messages return false above and go on
        // to the normal handling.
        return true;
    }
};
uint32_t ListenerProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Listener>(hdr, param, result);
}

void Broadcast(uint32_t msgId, void* param) { FrameBroadcastMsg(msgId, param, nullptr); }

void Row(std::initializer_list<uint32_t> words) {
    std::vector<uint32_t> record(words);
    // The missing tail is filled with zeros, so a test can write just the words it cares about and
    // the client can still read a full-sized record.
    record.resize(sizeof(ItemMsgDetail) / 4, 0);   // room for the largest row
    ItemCliDispatchRow(record.data(), nullptr);
}

}  // namespace

namespace {

class GmInvStorageWindowTest : public GmViewFrameTest {
protected:
    // The client is reset before its two procs are set, and the listener exists before the first
    // row is dispatched, so nothing from this test goes unrecorded.
    void SetUp() override {
        GmViewFrameTest::SetUp();
        s_sent.clear();
        s_heard.clear();
        ItemCliReset();
        ItemCliSetBroadcastProc(Broadcast);
        ItemCliSetSendProc(Send);
        // The bought-pane count lives in the account client, which ItemCliReset does not touch, so
        // a value from an earlier test is cleared here.
        AccountCliFeatureSetCount(INV_ACCOUNT_FEATURE_PANES, 0);
        m_listener = FrameCreate(0, 0, 0, ListenerProc, nullptr, nullptr);
        Row({ITEM_MSG_INVENTORY, AGENT, INVENTORY, 1});
    }
    // m_window may be 0 or may already have closed itself, so both are checked. Frames go while
    // the client can still serve them, and the procs are cleared afterwards.
    void TearDown() override {
        for (uint32_t frame : {m_window, m_listener})
            if (frame && FrameIsValid(frame))
                FrameDestroy(frame);
        ItemCliSetSendProc(nullptr);
        ItemCliSetBroadcastProc(nullptr);
        ItemCliReset();
        GmViewFrameTest::TearDown();
    }

    // `bagSlot` is the bag's place in the inventory, which move messages name. `bagId` is the id
    // that Place and some requests use.
    void Bag(uint32_t type, uint32_t bagSlot, uint32_t bagId, uint32_t size) {
        Row({ITEM_MSG_BAG, INVENTORY, type, bagSlot, bagId, size, 0});
    }
    // Creates the item without a location; it sits in no bag until Place is called. Items that are
    // not materials carry ITEM_ELEMENT_NONE.
    void Item(uint32_t item, uint32_t type, uint32_t quantity, uint32_t element, uint32_t flags = 0) {
        Row({ITEM_MSG_RECORD, item, 0, type, 0, 0, quantity, element, flags, 0});
    }
    void Place(uint32_t item, uint32_t bagId, uint32_t slot) { Row({ITEM_MSG_ITEM_IN, INVENTORY, item, bagId, slot}); }
    // Both numbers are new totals, not differences.
    void Gold(uint32_t carried, uint32_t stored) { Row({ITEM_MSG_GOLD, INVENTORY, carried, stored}); }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_window, code); }
    void     Press(uint32_t code) { FrameSendMsg(Child(code), CTLBTN_MSG_CLICK, nullptr, nullptr); }

    uint32_t m_window = 0, m_listener = 0;
};

// --- The account storage ------------------------------------------------------------

TEST_F(GmInvStorageWindowTest, PanesBeyondTheUnlockedAndTheAccountsAreLocked) {
    // A tab opens only when it is unlocked and its pane exists: the smaller of `panes` and 1 +
    // bought + bonus. Three panes with nine bought open 3; one pane with the bonus still opens 1.
    const struct {
        uint32_t panes, bought;
        bool     bonus;
        uint32_t open;   // tabs 0..open-1 enabled
    } cases[] = {{3, 0, false, 1}, {3, 1, false, 2}, {3, 1, true, 3}, {3, 9, false, 3}, {1, 0, true, 1}};
    for (const auto& c : cases) {
        // Panes from the previous case would stay in the client. The reset drops the inventory as
        // well, so its row is sent again.
        ItemCliReset();
        Row({ITEM_MSG_INVENTORY, AGENT, INVENTORY, 1});
        for (uint32_t k = 0; k < c.panes; ++k)
            Bag(ITEM_BAG_TYPE_STORAGE, ITEM_BAG_SLOT_STORAGE + k, 0x300 + k, 20);
        AccountCliFeatureSetCount(INV_ACCOUNT_FEATURE_PANES, c.bought);
        // The value 2 in the third field turns the bonus pane on.
        const InvAccountCreate create = {0, 0, c.bonus ? 2u : 0u};
        m_window = FrameCreate(0, 0, 0, InvAccountProc, &create, nullptr);
        uint32_t pages = Child(INV_ACCOUNT_PAGES);
        ASSERT_TRUE(pages);
        for (int32_t tab = 0; tab < (int32_t)INV_STORAGE_PANES; ++tab) {
            EXPECT_EQ(tab < (int32_t)c.open, CtlPageIsPageEnabled(pages, tab) != 0)
                << c.panes << " panes, " << c.bought << " bought, tab " << tab;
            // Past the unlocked panes the tab fades, whether the account has
            // the pane or not.
            const uint32_t unlocked = 1 + std::min(c.bought, 9u) + (c.bonus ? 1 : 0);
            // A tab's button has the complement of its number as child code. With 3 panes and 9
            // bought, tabs 3 to 9 are disabled but keep full opacity, because fading follows the
            // purchase and not the pane.
            EXPECT_FLOAT_EQ((uint32_t)tab < unlocked ? 1.0f : 0.5f, FrameGetOpacity(FrameGetChild(pages, ~(uint32_t)tab)))
                << c.panes << " panes, " << c.bought << " bought, tab " << tab;
        }
        EXPECT_FALSE(CtlPageGetPageFrame(pages, (int32_t)INV_STORAGE_MATERIAL_TAB)) << "no material flag";
        FrameDestroy(m_window);
        m_window = 0;
    }
}

TEST_F(GmInvStorageWindowTest, TheMaterialTabAndTheLastTabComeBack) {
    // Two panes exist and one is bought, so tabs 0 and 1 are open and tab 13 is faded, while the
    // material tab ignores that count.
    Bag(ITEM_BAG_TYPE_STORAGE, ITEM_BAG_SLOT_STORAGE, 0x300, 20);
    Bag(ITEM_BAG_TYPE_STORAGE, ITEM_BAG_SLOT_STORAGE + 1, 0x301, 20);
    Bag(ITEM_BAG_TYPE_MATERIALS, ITEM_BAG_SLOT_MATERIALS, 0x205, ITEM_ELEMENT_NONE);
    AccountCliFeatureSetCount(INV_ACCOUNT_FEATURE_PANES, 1);
    const InvAccountCreate create = {1, 1, 0};
    m_window = FrameCreate(0, 0, 0, InvAccountProc, &create, nullptr);
    uint32_t pages = Child(INV_ACCOUNT_PAGES);
    ASSERT_TRUE(CtlPageGetPageFrame(pages, (int32_t)INV_STORAGE_MATERIAL_TAB)) << "the material flag's tab";
    EXPECT_FLOAT_EQ(1.0f, FrameGetOpacity(FrameGetChild(pages, ~INV_STORAGE_MATERIAL_TAB))) << "its icon is never faded";
    EXPECT_FLOAT_EQ(0.5f, FrameGetOpacity(FrameGetChild(pages, ~13u)));
    // The page is switched from code and the notification sent by hand, as a user's click would;
    // the window stores the tab when it is notified.
    CtlPageSelectPage(pages, 1);
    FrameNotifyParent(pages, CTL_PAGE_NOTIFY_SELECTED, 1, 0);
    EXPECT_EQ(1u, PrefGetValue(INV_ACCOUNT_PREF_TAB));
    FrameDestroy(m_window);
    m_window = FrameCreate(0, 0, 0, InvAccountProc, &create, nullptr);
    // The second window gets the same create record, so tab 1 can only come from the stored
    // preference.
    EXPECT_EQ(1, CtlPageGetCurrentPage(Child(INV_ACCOUNT_PAGES)));
}

TEST_F(GmInvStorageWindowTest, GoldMovesOneAtOnceOrTheClampedAmount) {
    Bag(ITEM_BAG_TYPE_STORAGE, ITEM_BAG_SLOT_STORAGE, 0x300, 20);
    const InvAccountCreate create = {0, 0, 0};

    // One gold to move: no dialog, the request at once.
    Gold(1, 700);
    m_window = FrameCreate(0, 0, 0, InvAccountProc, &create, nullptr);
    Press(INV_ACCOUNT_DEPOSIT);
    EXPECT_FALSE(Child(INV_ACCOUNT_DEPOSIT_AMOUNT));
    ASSERT_EQ(1u, SentOf(130).size());
    // The request carries the two totals after the move and not the amount: 1 - 1 carried and 700
    // + 1 stored.
    EXPECT_EQ((std::vector<uint32_t>{130, 0, 701}), SentOf(130)[0]);

    // More: the dialog asks up to the limit, and what it returns is clamped
    // to the limit of the moment (here below the carried gold: 500 - 600
    // would wrap).
    s_sent.clear();
    Gold(500, 700);
    Press(INV_ACCOUNT_DEPOSIT);
    ASSERT_TRUE(Child(INV_ACCOUNT_DEPOSIT_AMOUNT));
    // The answer of 600 is more than the 500 carried, so 500 is moved: 0 carried and 1200 stored.
    FrameNotifyParent(Child(INV_ACCOUNT_DEPOSIT_AMOUNT), GM_GOLD_NOTIFY_AMOUNT, 600, 0);
    ASSERT_EQ(1u, SentOf(130).size());
    EXPECT_EQ((std::vector<uint32_t>{130, 0, 1200}), SentOf(130)[0]);

    s_sent.clear();
    Gold(99000, 5000);
    Press(INV_ACCOUNT_WITHDRAW);
    ASSERT_TRUE(Child(INV_ACCOUNT_WITHDRAW_AMOUNT));
    // The limit is the room in the purse, 100000 - 99000 = 1000, although 5000 is stored. The huge
    // amount is cut to that, giving 100000 and 4000.
    FrameNotifyParent(Child(INV_ACCOUNT_WITHDRAW_AMOUNT), GM_GOLD_NOTIFY_AMOUNT, 0xfffffff0u, 0);
    ASSERT_EQ(1u, SentOf(130).size());
    EXPECT_EQ((std::vector<uint32_t>{130, 100000, 4000}), SentOf(130)[0]);
    s_sent.clear();
    // A request alone does not change the client's gold, so this one starts again from 99000 and
    // 5000 and moves 250.
    FrameNotifyParent(Child(INV_ACCOUNT_WITHDRAW_AMOUNT), GM_GOLD_NOTIFY_AMOUNT, 250, 0);
    EXPECT_EQ((std::vector<uint32_t>{130, 99250, 4750}), SentOf(130).at(0));
}

TEST_F(GmInvStorageWindowTest, ButtonsFollowTheLimits) {
    Bag(ITEM_BAG_TYPE_STORAGE, ITEM_BAG_SLOT_STORAGE, 0x300, 20);
    const InvAccountCreate create = {0, 0, 0};
    m_window = FrameCreate(0, 0, 0, InvAccountProc, &create, nullptr);
    // Columns are carried, stored, and whether deposit and withdraw are enabled. A button is
    // enabled while its limit is above 0: 100000 carried with 10 stored can still deposit but not
    // withdraw.
    const uint32_t cases[][4] = {
        {0, 0, 0, 0}, {10, 0, 1, 0}, {0, 10, 0, 1}, {100000, 10, 1, 0}, {10, 1000000, 0, 1}, {99999, 999999, 1, 1},
    };
    for (const auto& c : cases) {
        // The window stays open across the cases, so the gold row itself has to refresh both
        // buttons.
        Gold(c[0], c[1]);
        EXPECT_EQ(c[2], FrameIsEnabled(Child(INV_ACCOUNT_DEPOSIT)) ? 1u : 0u) << c[0] << "/" << c[1];
        EXPECT_EQ(c[3], FrameIsEnabled(Child(INV_ACCOUNT_WITHDRAW)) ? 1u : 0u) << c[0] << "/" << c[1];
    }
}

TEST_F(GmInvStorageWindowTest, AnItemDroppedOnATabMovesIntoItsPane) {
    Bag(ITEM_BAG_TYPE_STORAGE, ITEM_BAG_SLOT_STORAGE, 0x300, 20);
    Bag(ITEM_BAG_TYPE_STORAGE, ITEM_BAG_SLOT_STORAGE + 1, 0x301, 20);
    Bag(ITEM_BAG_TYPE_MATERIALS, ITEM_BAG_SLOT_MATERIALS, 0x205, ITEM_ELEMENT_NONE);
    Item(0x901, 0, 1, ITEM_ELEMENT_NONE);
    Item(0x902, 11, 5, 4);
    AccountCliFeatureSetCount(INV_ACCOUNT_FEATURE_PANES, 1);
    const InvAccountCreate create = {1, 1, 0};
    m_window = FrameCreate(0, 0, 0, InvAccountProc, &create, nullptr);
    uint32_t pages = Child(INV_ACCOUNT_PAGES);
    auto     tab = [&](int32_t t) { return FrameFromId(FrameGetChild(pages, CtlPageButtonCode(t))); };
    // Sends one drag-over to a tab's button and returns the effect written back. Starting at -1
    // tells a real answer of 0 from no answer.
    auto     over = [&](int32_t t, uint32_t item) {
        int32_t            effect = -1;
        FrameDragTargetMsg m = {0, 0, GM_DRAG_ITEM, &item, &effect, 0, 0};
        FrameMsgDispatch(tab(t), FRAME_MSG_DRAG_OVER, &m, nullptr);
        return effect;
    };
    EXPECT_EQ(5, over(1, 0x901));
    EXPECT_EQ(0, over((int32_t)INV_STORAGE_MATERIAL_TAB, 0x901)) << "no element: not for the material tab";
    EXPECT_EQ(5, over((int32_t)INV_STORAGE_MATERIAL_TAB, 0x902));

    uint32_t           item = 0x901;
    int32_t            effect = 0;
    // The record points to `item`, so changing the variable below is enough to drop the second
    // item with the same record.
    FrameDragTargetMsg drop = {0, 0, GM_DRAG_ITEM, &item, &effect, 0, 0};
    FrameMsgDispatch(tab(1), FRAME_MSG_DROP, &drop, nullptr);
    item = 0x902;
    FrameMsgDispatch(tab((int32_t)INV_STORAGE_MATERIAL_TAB), FRAME_MSG_DROP, &drop, nullptr);
    // A storage tab leaves the slot open, while the material tab names slot 4, the element of item
    // 0x902.
    const std::vector<std::vector<uint32_t>> want = {
        {UI_MSG_MOVE_ITEM, 0x901, ITEM_BAG_SLOT_STORAGE + 1, ITEM_SLOT_ANY, 0},
        {UI_MSG_MOVE_ITEM, 0x902, ITEM_BAG_SLOT_MATERIALS, 4, 0},
    };
    EXPECT_EQ(want, s_heard);
}

// --- The material page ----------------------------------------------------------------

TEST_F(GmInvStorageWindowTest, MaterialsGoToTheirElementsSlot) {
    Bag(ITEM_BAG_TYPE_MATERIALS, ITEM_BAG_SLOT_MATERIALS, 0x205, ITEM_ELEMENT_NONE);
    Item(0x501, 11, 25, 3);
    Item(0x502, 11, 4, 7);
    Item(0x503, 9, 1, ITEM_ELEMENT_NONE);
    Item(0x504, 11, 1, 39);   // a hidden element
    Place(0x501, 0x205, 3);
    // The bag slot itself is passed in the create parameter, not a pointer to it.
    m_window = FrameCreate(0, 0x1000, 0, InvElementBagProc, (void*)(uintptr_t)ITEM_BAG_SLOT_MATERIALS, nullptr);
    uint32_t shown = 0;
    // Child codes run from 1 to ITEM_ELEMENTS with gaps for the hidden elements, so the children
    // have to be counted rather than assumed to be consecutive.
    for (uint32_t code = 1; code <= ITEM_ELEMENTS; ++code)
        shown += FrameGetChild(m_window, code) ? 1 : 0;
    EXPECT_EQ(INV_ELEMENT_ICONS, shown);
    EXPECT_EQ(208.0f, FrameMeasureSize(m_window, FrameSize{400, 400}).width);

    // The drop of a material asks the view to move it to its element's
    // slot, a split only for a stack; no element, or a hidden one: nothing.
    const GmInvSlotMove drops[] = {{0x502, 1}, {0x501, 0}, {0x503, 0}, {0x504, 0}, {0x501, 1}};
    // Five drops give three messages: 0x503 has no element and the element of 0x504 has no slot.
    // The last word passes the split wish on, so 0x501 appears once with 0 and once with 1.
    for (const GmInvSlotMove& drop : drops)
        FrameSendMsg(m_window, INV_BAG_MSG_STORE_ITEM, (void*)&drop, nullptr);
    const std::vector<std::vector<uint32_t>> want = {
        {UI_MSG_MOVE_ITEM, 0x502, ITEM_BAG_SLOT_MATERIALS, 7, 1},
        {UI_MSG_MOVE_ITEM, 0x501, ITEM_BAG_SLOT_MATERIALS, 3, 0},
        {UI_MSG_MOVE_ITEM, 0x501, ITEM_BAG_SLOT_MATERIALS, 3, 1},
    };
    EXPECT_EQ(want, s_heard);

    // Dragged over: the move effect for a material, none without element.
    int32_t effect = -1;
    uint32_t item = 0x502;
    FrameDragTargetMsg over = {0, 0, GM_DRAG_ITEM, &item, &effect, 0, 0};
    FrameMsgDispatch(FrameFromId(m_window), FRAME_MSG_DRAG_OVER, &over, nullptr);
    EXPECT_EQ((int32_t)GM_DROP_MOVE, effect);
    // `effect` still holds the move value from the call before, so the 0 expected below must be
    // written by the window.
    item = 0x503;
    FrameMsgDispatch(FrameFromId(m_window), FRAME_MSG_DRAG_OVER, &over, nullptr);
    EXPECT_EQ(0, effect);
}

// An element slot draws its icon in one of three looks: dimmed while empty,
// plain with material, brightened while a drag highlights it.
TEST_F(GmInvStorageWindowTest, AnElementsIconHasALookForEmptyFilledAndHighlighted) {
    Bag(ITEM_BAG_TYPE_MATERIALS, ITEM_BAG_SLOT_MATERIALS, 0x205, ITEM_ELEMENT_NONE);
    Item(0x501, 11, 25, 3);
    m_window = FrameCreate(0, 0x1000, 0, InvElementBagProc, (void*)(uintptr_t)ITEM_BAG_SLOT_MATERIALS, nullptr);
    // Without a size the slots would get no area to draw in.
    FrameSetRect(m_window, {0, 0}, {208, 300});
    uint32_t slot = 0;
    // Takes the first slot that exists, since a hidden element leaves its code without a child.
    for (uint32_t code = 1; code <= ITEM_ELEMENTS && !slot; ++code)
        if (uint32_t child = FrameGetChild(m_window, code))
            slot = child;
    ASSERT_TRUE(slot);
    // The texture the slot's icon is drawn from.
    auto picture = [&]() -> uint32_t {
        // Layout must come first, because the content update builds the models from the laid-out
        // rectangles; skipping either would show the previous look.
        FrameRectLayoutPass();
        FrameContentUpdate(0);
        const auto& layers = FrameLookup(slot)->content.m_layers;
        // The icon is looked for in layer 8. A missing layer or texture answers 0, which the first
        // expectation below turns into a failure.
        if (layers.Count() <= 8)
            return 0;
        for (HGrModel m : layers[8])
            if (GrTestObject* model = GrTestObjectOf(m))
                if (model->material && !model->material->textures.empty() && model->material->textures[0])
                    return model->material->textures[0]->serial;
        return 0;
    };
    const uint32_t empty = picture();
    FrameSendMsg(slot, INV_ELEMENT_SLOT_MSG_SET_ITEM, (void*)(uintptr_t)0x501, nullptr);
    const uint32_t filled = picture();
    FrameSendMsg(slot, INV_ELEMENT_SLOT_MSG_HIGHLIGHT, (void*)(uintptr_t)1, nullptr);
    const uint32_t bright = picture();
    EXPECT_NE(0u, empty);
    EXPECT_NE(empty, filled);
    EXPECT_NE(filled, bright);
    // Each pair is compared, as two inequalities in a row would still allow the highlighted look
    // to equal the empty one.
    EXPECT_NE(empty, bright);
}

// --- Salvage ------------------------------------------------------------------------
//
// The game view's tests stand in for the item client's salvage facts and its
// cancel; the rules of the materials option and of the salvage button are
// tested on their own (GmInvStorageTest.cpp). Here: a component closes with
// its request, and the session ends with the window only for a single item.

class GmInvSalvageTest : public GmInvStorageWindowTest {
protected:
    static constexpr uint32_t TARGET = 0x601, KIT = 0x602, COMPONENT = 0x603;

    // Called by each test that needs it, with the stack size it wants; it is a separate function
    // from the gtest hook SetUp. The component is created but placed in no bag, as it is still
    // part of the target.
    void Setup(uint32_t quantity) {
        Bag(ITEM_BAG_TYPE_CARRIED, 0, 0x100, 10);
        Item(TARGET, 0, quantity, ITEM_ELEMENT_NONE);
        Item(KIT, 29, 1, ITEM_ELEMENT_NONE);
        Item(COMPONENT, 8, 1, ITEM_ELEMENT_NONE);
        Place(TARGET, 0x100, 0);
        Place(KIT, 0x100, 1);
    }
    void Open(uint32_t component) {
        // Only the middle one of the three offers is filled, so the component's option code and
        // its index in the request are both 1.
        const GmSalvageRecord record = {TARGET, {0, component, 0}, TARGET, KIT};
        m_window = FrameCreate(0, 0, 0, SalvageProc, &record, nullptr);
        // In a helper this assertion returns from the helper only; the calling test goes on.
        ASSERT_TRUE(m_window);
    }
    uint32_t List() { return Child(SALVAGE_CHILD_OPTIONS); }
};

TEST_F(GmInvSalvageTest, AComponentGoesWithItsIndexAndEndsTheSession) {
    Setup(1);
    Open(COMPONENT);
    EXPECT_EQ(1u, CtlFrameListGetSelection(List()).code) << "the first offered component is chosen";
    EXPECT_FALSE(CtlFrameListGetItemFrameId(List(), 0)) << "no option for an empty offer";
    Press(SALVAGE_CHILD_SALVAGE);
    ASSERT_EQ(1u, SentOf(129).size());
    // The request names the component by its index in the offer, not by its item id.
    EXPECT_EQ(1u, SentOf(129)[0].at(1));
    EXPECT_FALSE(FrameIsValid(m_window));
    // With a single item nothing is left to salvage, so closing also announces an empty kit
    // selection, which ends the session.
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{UI_MSG_SALVAGE_KIT_SELECTED, 0, 0}}), s_heard);
}

// The materials option shows its picture of the options' own eleven.
TEST_F(GmInvSalvageTest, TheMaterialsOptionShowsItsOwnPicture) {
    // The option frame is created alone, without the salvage window or any item rows.
    const SalvageOptionCreate materials = {0, 0};
    m_window = FrameCreate(0, 0, 0, SalvageOptionProc, &materials, nullptr);
    const CtlImageListImage picture = CtlImageListGetImage(FrameGetChild(m_window, 0));
    EXPECT_EQ((int32_t)SALVAGE_OPTION_PICTURE_MATERIALS, picture.index);
    EXPECT_TRUE(picture.imageList);
    // The returned image carries a handle that the test has to close.
    HandleCloseSafe(picture.imageList);
}

TEST_F(GmInvSalvageTest, TheKitsLeavingClosesAndAStackKeepsTheSession) {
    // With a stack of 3 the window may close without ending the session.
    Setup(3);
    Open(COMPONENT);
    // Taking the target out leaves the window open; it is the kit's row that closes it.
    Row({ITEM_MSG_ITEM_OUT, INVENTORY, TARGET});
    EXPECT_TRUE(FrameIsValid(m_window)) << "another item left";
    Row({ITEM_MSG_ITEM_OUT, INVENTORY, KIT});
    EXPECT_FALSE(FrameIsValid(m_window));
    // A close caused by the kit must not send a salvage request on the way out.
    EXPECT_TRUE(SentOf(129).empty());
    EXPECT_TRUE(s_heard.empty()) << "a stack: the session goes on";
}

// --- Auxiliary and upgrade ----------------------------------------------------------

TEST_F(GmInvStorageWindowTest, AuxiliaryAcceptsOnceAndClosesWithTheLastItem) {
    Bag(ITEM_BAG_TYPE_AUXILIARY, ITEM_BAG_SLOT_AUXILIARY, 0x206, 4);
    Item(0x701, 0, 1, ITEM_ELEMENT_NONE);
    Item(0x702, 0, 1, ITEM_ELEMENT_NONE);
    // Slots 0 and 2 are used and 1 stays empty, which shows that a child code follows the bag slot
    // and not the order of arrival.
    Place(0x701, 0x206, 0);
    Place(0x702, 0x206, 2);
    m_window = FrameCreate(0, 0, 0, InvAuxiliaryProc, nullptr, nullptr);
    EXPECT_EQ(0x701u, GmInvSlotGetItem(Child(INV_AUX_CHILD_FIRST_SLOT)));
    EXPECT_EQ(0x702u, GmInvSlotGetItem(Child(INV_AUX_CHILD_FIRST_SLOT + 2)));
    Press(INV_AUX_CHILD_ACCEPT);
    ASSERT_EQ(1u, SentOf(121).size());
    // Accepting names the bag as a whole by its id; the items are not listed.
    EXPECT_EQ(0x206u, SentOf(121)[0].at(1));
    // The window does not take its items away itself. It follows the client's rows, emptying a
    // slot on each and closing when the last item is gone.
    Row({ITEM_MSG_ITEM_OUT, INVENTORY, 0x701});
    EXPECT_TRUE(FrameIsValid(m_window));
    EXPECT_EQ(0u, GmInvSlotGetItem(Child(INV_AUX_CHILD_FIRST_SLOT)));
    Row({ITEM_MSG_ITEM_OUT, INVENTORY, 0x702});
    EXPECT_FALSE(FrameIsValid(m_window));

    // Slot 5 in a width of 200 is 39 wide and 48 high. The bottom is the smaller y, as coordinates
    // grow upwards.
    const FrameRect slot5 = InvAuxiliarySlotRect(200, 5);
    EXPECT_EQ((std::vector<float>{41, 102, 80, 150}),
              (std::vector<float>{slot5.left, slot5.bottom, slot5.right, slot5.top}));
}

TEST_F(GmInvStorageWindowTest, TheAggregateListsTheCarriedBagsTitledOrJoined) {
    Bag(ITEM_BAG_TYPE_CARRIED, 0, 0x100, 10);
    // Bag 1 is left out on purpose, so the list has to skip a gap, and the pack's bag must not be
    // listed although it exists.
    Bag(ITEM_BAG_TYPE_CARRIED, 2, 0x102, 5);
    Bag(ITEM_BAG_TYPE_PACK, ITEM_BAG_SLOT_PACK, 0x104, 10);
    PrefSetFlag(INV_AGGREGATE_PREF_CONTINUOUS, 0);
    m_window = FrameCreate(0, 0, 0, InvAggregateProc, nullptr, nullptr);
    uint32_t list = InvAggregateGetList(m_window);
    ASSERT_TRUE(list);
    // Tries each bag slot up to and including the pack's, so a wrongly listed pack would appear in
    // the result.
    auto shown = [&] {
        std::vector<uint32_t> bags;
        for (uint32_t bag = 0; bag <= ITEM_BAG_SLOT_PACK; ++bag)
            if (CtlFrameListGetItemFrameId(list, bag))
                bags.push_back(bag);
        return bags;
    };
    EXPECT_EQ((std::vector<uint32_t>{0, 2}), shown()) << "the carried bags 0..3 that hold a bag";
    uint32_t first = CtlFrameListGetItemFrameId(list, 0);
    EXPECT_TRUE(FrameTestStyles(first, GM_INV_BAG_WIDE));
    EXPECT_FALSE(FrameTestStyles(first, GM_INV_BAG_CONTINUOUS | GM_INV_BAG_NO_TITLE));

    // The preference rebuilds the list at once, as one grid.
    PrefSetFlag(INV_AGGREGATE_PREF_CONTINUOUS, 1);
    // The message holds the preference's id and its new value. The test sends it itself so that
    // the open window learns of the change.
    const uint32_t changed[2] = {INV_AGGREGATE_PREF_CONTINUOUS, 1};
    FrameBroadcastMsg(UI_MSG_PREF_FLAG_CHANGED, (void*)changed, nullptr);
    // The rebuild replaces the bag frames, so the id from before must not be used again.
    first = CtlFrameListGetItemFrameId(list, 0);
    // The two styles are tested one at a time, so that both are required whichever way a combined
    // mask is read.
    EXPECT_TRUE(FrameTestStyles(first, GM_INV_BAG_CONTINUOUS) && FrameTestStyles(first, GM_INV_BAG_NO_TITLE));

    // A bag that arrives joins the list.
    Bag(ITEM_BAG_TYPE_CARRIED, 1, 0x101, 5);
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2}), shown());
}

TEST_F(GmInvStorageWindowTest, TheUpgradeIsDeclinedByEveryCloseAndAcceptedOnce) {
    const GmUpgradeRecord offer = {0x801, 0x802, 0x803, 0x804};
    m_window = FrameCreate(0, 0, 0, InvUpgradeProc, &offer, nullptr);
    FrameClose(m_window);
    EXPECT_EQ(1u, SentOf(135).size());
    // Works whether or not the close has already destroyed the window.
    if (FrameIsValid(m_window))
        FrameDestroy(m_window);

    // Drops the decline recorded above, as the second half expects none.
    s_sent.clear();
    m_window = FrameCreate(0, 0, 0, InvUpgradeProc, &offer, nullptr);
    Press(INV_UPGRADE_CHILD_ACCEPT);
    EXPECT_EQ(1u, SentOf(136).size());
    // Accepting closes the window as well, and that close must not send a decline after the
    // acceptance.
    EXPECT_TRUE(SentOf(135).empty());
    EXPECT_FALSE(FrameIsValid(m_window));
}

}  // namespace
