// The item slot, the bag view and the removal confirmation as frames: a press
// turns into a drag only past 3 units and never on a locked slot, the
// dragged item leaving its bag cancels the drag, drops reach the parent as
// moves; the bag view's slots follow the item client's rows and broadcasts
// (the item client itself, fed with rows) and its moves go to the game view;
// the confirmation answers once and ends.
#include "../UiItemFakes.h"
#include "../UiTestSupport.h"
#include "TestChild.h"

#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/trade/TradeCli.h"
#include "sk/ui/controls/GmInvBag.h"
#include "sk/ui/controls/GmInvSlot.h"
#include "sk/ui/controls/GmMarpConfirm.h"
#include "sk/ui/msg/UiMsg.h"

#include <string>
#include <vector>

namespace {

// The ids are plain numbers of the tests' own, kept distinct because they come back as text or
// words in the recorders: "3:9 503" is about SACK, and HERO differs from AGENT so that an equip
// shows which of the two was asked for.
constexpr uint32_t INV = 7, AGENT = 40, HERO = 41, BACKPACK_ID = 30, BELT_ID = 33, SWORD = 500, ARROWS = 502,
                   SACK = 503, POTION = 504, OLD_COIN = 505, KIT = 506, RUNE = 507;

// The host: notes its children's own notifications as "<code>:<id> <param>"
// (a slot's click and move by their records).
constexpr uint32_t SLOT_CODE = 3;
// Frame procedures are plain functions, so the recorders live at file level and SetUp empties
// them. The tests compare the whole vector, which makes an extra or repeated notification fail
// just as a missing one does.
std::vector<std::string> s_notes;
uint32_t HostProc(const FrameMsgHdr* hdr, void* param, void* result) {
    const FrameNotifyMsg* note = (const FrameNotifyMsg*)param;
    // Notifications below FRAME_NOTIFY_EX go by without a line, so the expected lists hold only
    // what the controls under test say themselves.
    if (hdr->msgId == FRAME_MSG_NOTIFY && note && note->notifyId >= FRAME_NOTIFY_EX) {
        std::string line = std::to_string(note->childCode) + ":" + std::to_string(note->notifyId);
        const bool  slot = note->childCode == SLOT_CODE;
        if (slot && note->notifyId == GM_INV_SLOT_NOTIFY_MOVE) {
            // The parameter is a pointer to the move here. Its fields are turned into text during
            // the call, so nothing refers to the record afterwards; the arrows with the split key
            // give "3:10 502,1".
            const GmInvSlotMove* move = (const GmInvSlotMove*)note->param;
            line += " " + std::to_string(move->item) + "," + std::to_string(move->split);
        } else if (!slot || note->notifyId != GM_INV_SLOT_NOTIFY_CLICK) {
            // A slot's click is left without its parameter, which is why it reads just "3:7",
            // while a drag's end reads "3:12 0".
            line += " " + std::to_string(note->param);
        }
        s_notes.push_back(line);
    }
    // Noting a notification does not consume it: it still takes the default path, and the answer
    // is the default one.
    return FrameDefProc(hdr, param, result);
}

// The game view's side: the moves and equips the bag view broadcasts.
std::vector<std::vector<uint32_t>> s_heard;
// Stands in for the receiver of the bag view's requests. An equip is read as two words and a move
// as four (item, bag slot, slot, quantity), so a drop of the arrows on slot 2 becomes
// {UI_MSG_MOVE_ITEM, ARROWS, 0, 2, 0}.
uint32_t ViewProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if ((hdr->msgId == UI_MSG_MOVE_ITEM || hdr->msgId == UI_MSG_EQUIP_ITEM) && param) {
        const uint32_t* w = (const uint32_t*)param;
        std::vector<uint32_t> line = {hdr->msgId, w[0], w[1]};
        if (hdr->msgId == UI_MSG_MOVE_ITEM)
            line.insert(line.end(), {w[2], w[3]});
        s_heard.push_back(line);
        return 1;
    }
    return FrameDefProc(hdr, param, result);
}

// The inventory window's equipment panel: answers the agent it shows.
uint32_t PanelProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // The answer goes through the pointer and not through the return value, so a broadcast without
    // a place for it falls through to the default.
    if (hdr->msgId == UI_MSG_INVENTORY_SELECTED_AGENT && param) {
        *(uint32_t*)param = HERO;
        return 0;
    }
    return FrameDefProc(hdr, param, result);
}

// The kind of the drag that ends at the slot.
uint32_t s_dragKind = 0;
// Laid over a slot with FrameSubclass, it only looks at the drag's end and passes the message on;
// the slot still has to see it to clear its dragging flag and tell the parent.
uint32_t KindProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_DRAG_END && param)
        s_dragKind = ((const FrameDragSourceMsg*)param)->type;
    return FrameDefProc(hdr, param, result);
}

// The item client's requests, as words (the code first).
std::vector<std::vector<uint32_t>> s_sent;
// Copies the request word by word, with its length taken from the byte count. A comparison
// therefore checks the size too: {132, POTION} is a request of 8 bytes, {113, SACK, 0} one of 12.
void Sent(uint32_t bytes, const void* record) {
    const uint32_t* w = (const uint32_t*)record;
    s_sent.push_back(std::vector<uint32_t>(w, w + bytes / 4));
}

// Joins a client's broadcasts to the frames. A test that wants a view to follow rows has to
// install it first; without it the rows still change the client's data, but no frame hears of
// them.
void ToFrames(uint32_t msgId, void* param) { FrameBroadcastMsg(msgId, param, nullptr); }
template <typename T>
void Row(const T& row) {
    // Every row type used here starts with its message code, which lets one template hand over any
    // of them by address. The row is a temporary of the caller and lives only for this call.
    ItemCliDispatchRow(&row, nullptr);
}
// Makes an item known to the item client; the tests send it before the row that puts the item into
// a bag. The third word differs for each item, as 0x2000 + 500 = 0x21F4 for the sword.
void Record(uint32_t item, uint32_t type, uint32_t quantity) {
    Row(ItemMsgRecord{ITEM_MSG_RECORD, item, 0x2000 + item, type, 1, 0, quantity, ITEM_ELEMENT_NONE, 0, 0x3000});
}

// Each test gets one host frame, and the slots, bag views and dialogs are created as its children,
// so that what they report ends in s_notes. The item client and g_uiItems are global and are
// therefore reset on both sides of a test.
class GmInvSlotTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        s_notes.clear();
        s_heard.clear();
        s_sent.clear();
        g_uiItems = UiItemFake();
        ItemCliReset();
        ItemCliSetSendProc(Sent);
        // The host sits directly under the root, and its procedure is the recorder. Children are
        // told apart by their child code, the number before the colon in a note.
        m_host = FrameCreate(0, 0, 7, HostProc, nullptr, nullptr);
        FrameSetRect(m_host, {0, 0}, {400, 400});
    }
    void TearDown() override {
        // A test may end with a drag still open, as the double click on the rune does. It is
        // cancelled first, while the frames and the item data it refers to still exist.
        FrameDragCancel();
        g_uiItems = UiItemFake();
        ItemCliSetSendProc(nullptr);
        // Only some tests install a broadcast procedure and SetUp does not touch it, so it has to
        // be taken out here or the next test's rows would reach frames too.
        ItemCliSetBroadcastProc(nullptr);
        ItemCliReset();
        UiTest::TearDown();
    }
    uint32_t Slot(uint32_t item, uint32_t flags) {
        uint32_t slot = FrameCreate(m_host, 0, SLOT_CODE, GmInvSlotProc, nullptr, nullptr);
        FrameSetRect(slot, {10, 10}, {39, 48});
        // The number itself travels in the pointer parameter, here and for the item below; it is
        // no address and must not be read through.
        FrameSendMsg(slot, GM_INV_SLOT_MSG_SET_FLAGS, (void*)(uintptr_t)flags, nullptr);
        FrameSendMsg(slot, GM_INV_SLOT_MSG_SET_ITEM, (void*)(uintptr_t)item, nullptr);
        return slot;
    }
    static void Mouse(uint32_t slot, uint32_t msgId, float x, float y, uint32_t over = 1) {
        FrameMouseMsg mouse = {};
        mouse.x = x;
        mouse.y = y;
        mouse.over = over;
        // The message goes straight to the named slot with no search for the frame under the
        // point, so only the distance between two points matters to these tests. The flag over
        // says whether the pointer counts as being on the slot.
        FrameMsgDispatch(FrameLookup(slot), msgId, &mouse, nullptr);
    }
    static bool Dragging(uint32_t slot) { return (GmInvSlotGetFlags(slot) & GM_INV_SLOT_DRAGGING) != 0; }
    // Drag over and drop of kind with an item; the effect the slot answered.
    static int32_t Drop(uint32_t slot, uint32_t kind, uint32_t item, uint32_t modifiers) {
        // The slot writes its answer through the pointer in the record. Starting from 0 means that
        // a slot that stays silent refuses, and a refused drag is never followed by a drop
        // message.
        int32_t            effect = 0;
        FrameDragTargetMsg drag   = {5, 5, kind, &item, &effect, modifiers, 0};
        FrameMsgDispatch(FrameLookup(slot), FRAME_MSG_DRAG_OVER, &drag, nullptr);
        if (effect)
            FrameMsgDispatch(FrameLookup(slot), FRAME_MSG_DROP, &drag, nullptr);
        return effect;
    }
    uint32_t m_host = 0;
};

}  // namespace

// The item client's requests go to the test's recorder, never to a server.
MsgConn* GcApiGetGameMsgConn() { return nullptr; }

// The limit is compared in squared units and includes its end: a move of (2, 2) gives 4 + 4 = 8
// and stays a press, a move of (3, 0) gives 9 and starts the drag.
TEST_F(GmInvSlotTest, APressBecomesADragFromThreeUnitsUnlessLocked) {
    uint32_t slot = Slot(SWORD, GM_INV_BAG_SLOT_FLAGS);
    FrameSubclass(slot, KindProc, 0);
    Mouse(slot, FRAME_MSG_MOUSE_DOWN, 10, 10);
    Mouse(slot, FRAME_MSG_MOUSE_MOVE, 12, 12);
    EXPECT_FALSE(Dragging(slot)) << "8 squared units: still a press";
    Mouse(slot, FRAME_MSG_MOUSE_UP, 12, 12);
    EXPECT_EQ((std::vector<std::string>{"3:7"}), s_notes) << "a press that did not move far is a click";

    s_notes.clear();
    Mouse(slot, FRAME_MSG_MOUSE_DOWN, 10, 10);
    Mouse(slot, FRAME_MSG_MOUSE_MOVE, 13, 10);
    EXPECT_TRUE(Dragging(slot));
    // This release reaches the slot alone, so the drag is still open afterwards and
    // FrameDragCancel has to end it. That separates the two events: nothing is noted on the
    // release, and "3:12 0" comes with the end.
    Mouse(slot, FRAME_MSG_MOUSE_UP, 13, 10);
    EXPECT_TRUE(s_notes.empty()) << "the release of a drag is no click";
    FrameDragCancel();
    EXPECT_FALSE(Dragging(slot));
    EXPECT_EQ((std::vector<std::string>{"3:12 0"}), s_notes) << "the drag's end reaches the parent";

    EXPECT_EQ(GM_DRAG_ITEM, s_dragKind) << "an item that is no bag";

    FrameDestroy(slot);
    // The kind of the drag depends on the item's type, which has to be in place before the press.
    // The sword above has no entry in g_uiItems and so counted as an ordinary item.
    g_uiItems.items[SACK] = ItemCliData{0, 0, 0, ITEM_TYPE_BAG};
    uint32_t sack = Slot(SACK, GM_INV_BAG_SLOT_FLAGS);
    FrameSubclass(sack, KindProc, 0);
    Mouse(sack, FRAME_MSG_MOUSE_DOWN, 10, 10);
    Mouse(sack, FRAME_MSG_MOUSE_MOVE, 10, 14);
    FrameDragCancel();
    EXPECT_EQ(GM_DRAG_BAG, s_dragKind) << "a bag";

    FrameDestroy(sack);
    uint32_t locked = Slot(SWORD, GM_INV_SLOT_LOCKED);
    Mouse(locked, FRAME_MSG_MOUSE_DOWN, 10, 10);
    // A move of (20, 20) is 800 squared units against a limit of 9, so the distance cannot be what
    // keeps this slot, or the empty one below, from dragging.
    Mouse(locked, FRAME_MSG_MOUSE_MOVE, 30, 30);
    EXPECT_FALSE(Dragging(locked)) << "a locked slot is never dragged";
    FrameDestroy(locked);
    uint32_t empty = Slot(0, GM_INV_BAG_SLOT_FLAGS);
    Mouse(empty, FRAME_MSG_MOUSE_DOWN, 10, 10);
    Mouse(empty, FRAME_MSG_MOUSE_MOVE, 30, 30);
    EXPECT_FALSE(Dragging(empty)) << "nothing to drag";
}

TEST_F(GmInvSlotTest, TheDraggedItemLeavingItsBagCancelsTheDrag) {
    uint32_t slot = Slot(SWORD, GM_INV_BAG_SLOT_FLAGS);
    Mouse(slot, FRAME_MSG_MOUSE_DOWN, 10, 10);
    Mouse(slot, FRAME_MSG_MOUSE_MOVE, 20, 10);
    ASSERT_TRUE(Dragging(slot));
    // The words are inventory, item, bag slot and slot. Both records differ from each other in
    // item and slot, and the slot reacts only to the one that names the item it is dragging.
    uint32_t other[4] = {INV, ARROWS, 0, 1};
    FrameBroadcastMsg(UI_MSG_ITEM_MOVED, other, nullptr);
    EXPECT_TRUE(Dragging(slot)) << "another item left: the drag goes on";
    uint32_t gone[4] = {INV, SWORD, 0, 3};
    FrameBroadcastMsg(UI_MSG_ITEM_MOVED, gone, nullptr);
    EXPECT_FALSE(Dragging(slot));
    EXPECT_EQ((std::vector<std::string>{"3:12 0"}), s_notes) << "cancelled: nothing dropped, the drag ended";
    s_notes.clear();
    // The press was used up when it became a drag. Cancelling does not turn the slot back into a
    // pressed one, so a late release finds nothing to complete.
    Mouse(slot, FRAME_MSG_MOUSE_UP, 20, 10);
    EXPECT_TRUE(s_notes.empty()) << "the release after a cancel is no click either";
}

TEST_F(GmInvSlotTest, HoveringHalfASecondOpensABagButNotThePackForWhatCannotBeWorn) {
    constexpr uint32_t PACK_ITEM = 600, PACK_ID = 31;
    // These rows tell the item client which bag each item is: SACK is the carried bag in bag slot
    // 1, PACK_ITEM the equipment pack. Both have the same type in g_uiItems, so only their place
    // in the inventory separates the two cases.
    Row(ItemMsgInventory{ITEM_MSG_INVENTORY, AGENT, INV, 1});
    Row(ItemMsgBag{ITEM_MSG_BAG, INV, ITEM_BAG_TYPE_CARRIED, 1, BELT_ID, 4, SACK});
    Row(ItemMsgBag{ITEM_MSG_BAG, INV, ITEM_BAG_TYPE_PACK, ITEM_BAG_SLOT_PACK, PACK_ID, 5, PACK_ITEM});
    g_uiItems.items[SACK]      = ItemCliData{0, 0, 0, ITEM_TYPE_BAG};
    g_uiItems.items[PACK_ITEM] = ItemCliData{0, 0, 0, ITEM_TYPE_BAG};
    constexpr uint32_t BAR = GM_INV_SLOT_ACCEPT_EMPTY_BAG | GM_INV_SLOT_ACCEPT_FULL_BAG | GM_INV_SLOT_ACCEPT_ITEM;
    struct Case {
        uint32_t    bagItem;
        std::string note;   // what the parent hears after 0.5 s
    } cases[] = {{SACK, "3:9 503"}, {PACK_ITEM, ""}};
    for (const Case& c : cases) {
        s_notes.clear();
        uint32_t slot = Slot(c.bagItem, BAR);
        FrameMsgDispatch(FrameLookup(slot), FRAME_MSG_DRAG_TARGET, (void*)(uintptr_t)1, nullptr);
        uint32_t           arrows = ARROWS;
        int32_t            effect = -1;
        FrameDragTargetMsg drag   = {5, 5, GM_DRAG_ITEM, &arrows, &effect, 0, 0};
        FrameMsgDispatch(FrameLookup(slot), FRAME_MSG_DRAG_OVER, &drag, nullptr);
        // The ticks add up: 0.4 s is still short of the half second and must leave the parent
        // unnotified, 0.4 + 0.2 = 0.6 s is past it. One long tick would not show that the slot
        // waits.
        FrameTimerTick(0.4f);
        EXPECT_TRUE(s_notes.empty()) << c.bagItem;
        FrameTimerTick(0.2f);
        // An empty note stands for no notification at all, so it has to become an empty vector and
        // not a vector holding one empty string.
        EXPECT_EQ(c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note}, s_notes) << c.bagItem;
        FrameDestroy(slot);
    }
}

TEST_F(GmInvSlotTest, DropsReachTheParentAsMovesWithTheSplitKey) {
    uint32_t slot = Slot(0, GM_INV_BAG_SLOT_FLAGS);
    EXPECT_EQ(GM_DROP_MOVE, Drop(slot, GM_DRAG_ITEM, ARROWS, 0));
    // Modifier 4 is the split key and arrives as the 1 after the comma. The slot only reports the
    // wish to split; the quantity is settled further up, in the bag view.
    EXPECT_EQ(GM_DROP_MOVE, Drop(slot, GM_DRAG_ITEM, ARROWS, 4));
    EXPECT_EQ((std::vector<std::string>{"3:10 502,0", "3:10 502,1"}), s_notes);
    s_notes.clear();
    FrameSendMsg(slot, GM_INV_SLOT_MSG_SET_ITEM, (void*)(uintptr_t)ARROWS, nullptr);
    // Now that the slot holds the arrows, both drags are refused while still over it. Drop then
    // sends no drop message, which is why the notes stay empty.
    EXPECT_EQ(GM_DROP_NONE, Drop(slot, GM_DRAG_ITEM, ARROWS, 0)) << "onto its own slot";
    EXPECT_EQ(GM_DROP_NONE, Drop(slot, GM_DRAG_VALUE, 0, 0)) << "a page onto a filled slot";
    EXPECT_TRUE(s_notes.empty());
}

TEST_F(GmInvSlotTest, TheBagViewFollowsTheItemClient) {
    // The rows below arrive before any view exists, so the view has to read the bag's contents
    // when it is created. The later move of the sword depends on the broadcasts instead, and both
    // paths are checked.
    ItemCliSetBroadcastProc(ToFrames);
    Row(ItemMsgInventory{ITEM_MSG_INVENTORY, AGENT, INV, 1});
    Row(ItemMsgBag{ITEM_MSG_BAG, INV, ITEM_BAG_TYPE_CARRIED, 0, BACKPACK_ID, 7, 0});
    Row(ItemMsgBag{ITEM_MSG_BAG, INV, ITEM_BAG_TYPE_CARRIED, 1, BELT_ID, 4, 0});
    Record(SWORD, 2, 1);
    Record(ARROWS, 21, 30);
    Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INV, SWORD, BACKPACK_ID, 3});
    Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INV, ARROWS, BACKPACK_ID, 6});
    uint32_t view = FrameCreate(0, 0, 9, ViewProc, nullptr, nullptr);
    FrameRegisterMsg(view, UI_MSG_MOVE_ITEM);

    const uint32_t bagSlot = 0;
    uint32_t       bag     = FrameCreate(m_host, GM_INV_BAG_NO_TITLE, 0, GmInvBagProc, &bagSlot, nullptr);
    // A slot's child code is its index counted from GM_INV_BAG_CHILD_FIRST_SLOT. A backpack of 7
    // has slots 0 to 6, so asking for 7 finds no child.
    auto slotOf = [&](uint32_t k) { return FrameGetChild(bag, GM_INV_BAG_CHILD_FIRST_SLOT + k); };
    ASSERT_TRUE(slotOf(6));
    EXPECT_FALSE(slotOf(7)) << "one slot per slot of the bag";
    EXPECT_EQ(SWORD, GmInvSlotGetItem(slotOf(3)));
    EXPECT_EQ(ARROWS, GmInvSlotGetItem(slotOf(6)));
    EXPECT_EQ(GM_INV_BAG_SLOT_FLAGS, GmInvSlotGetFlags(slotOf(0)));
    const uint32_t beltSlot = 1;
    uint32_t       titled   = FrameCreate(m_host, 0, 1, GmInvBagProc, &beltSlot, nullptr);
    EXPECT_EQ(20, FrameGetInsets(titled).top) << "the line of the bag's name and key";
    EXPECT_EQ(0, FrameGetInsets(bag).top);
    FrameDestroy(titled);

    FrameSize wanted = FrameMeasureSize(bag, {300, 300});
    EXPECT_EQ(211, wanted.width);
    EXPECT_EQ(106, wanted.height) << "two rows of five";
    // Rectangles are only meaningful after the frame has its measured size and a layout pass has
    // run. Vertical coordinates grow upwards: the sixth slot starts the second row and has the
    // smaller bottom.
    FrameSetRect(bag, {0, 0}, wanted);
    FrameRectLayoutPass();
    const FrameRect sixth = FrameGetRect(slotOf(5));
    const FrameRect first = FrameGetRect(slotOf(0));
    EXPECT_EQ(first.left, sixth.left);
    EXPECT_EQ(50, first.bottom - sixth.bottom) << "the next row lies 50 lower";

    // The server moves the sword: it leaves slot 3 and lies in slot 5.
    Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INV, SWORD, BACKPACK_ID, 5});
    EXPECT_EQ(0u, GmInvSlotGetItem(slotOf(3)));
    EXPECT_EQ(SWORD, GmInvSlotGetItem(slotOf(5)));
    UiLogReader log;
    // Index 9 lies past the last slot, 6. The view has to check it before looking for a child, and
    // exactly one log line is expected.
    uint32_t    past[4] = {INV, ARROWS, 0, 9};
    FrameBroadcastMsg(UI_MSG_ITEM_PLACED, past, nullptr);
    EXPECT_EQ(1u, log.Take().size()) << "a slot index past the bag is dropped with a line";
    // Slot 2 exists in this view, so the index is no ground for refusing. Only the third word, bag
    // slot 1, tells the view that the item belongs elsewhere.
    uint32_t otherBag[4] = {INV, ARROWS, 1, 2};
    FrameBroadcastMsg(UI_MSG_ITEM_PLACED, otherBag, nullptr);
    EXPECT_EQ(0u, GmInvSlotGetItem(slotOf(2))) << "another bag's item";

    // A drop on slot 2 and a move into the bag: the game view moves them. The
    // interface tests' item client answers no quantity, and a split of fewer
    // than two is a whole move.
    GmInvSlotMove split = {ARROWS, 1}, single = {SWORD, 1};
    // The notification is sent in the slot's name, so the bag view learns the target index from
    // the child it came from. The move into the bag names no slot and goes out with ITEM_SLOT_ANY.
    FrameNotifyParent(slotOf(2), GM_INV_SLOT_NOTIFY_MOVE, (uintptr_t)&split, 0);
    FrameSendMsg(bag, GM_INV_BAG_MSG_MOVE_IN, &single, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{UI_MSG_MOVE_ITEM, ARROWS, 0, 2, 0},
                                                  {UI_MSG_MOVE_ITEM, SWORD, 0, ITEM_SLOT_ANY, 0}}),
              s_heard);

    uint32_t swapped[3] = {INV, 1, 0};
    FrameBroadcastMsg(UI_MSG_ITEM_BAGS_SWAPPED, swapped, nullptr);
    EXPECT_FALSE(FrameIsValid(bag)) << "its bag was swapped away: the view goes";
}

// The items the player offers in a trade are marked in the bag view: as the
// trade client adds or takes them back, and on a view made while they are
// offered.
TEST_F(GmInvSlotTest, ItemsOfferedInATradeAreMarked) {
    ItemCliSetBroadcastProc(ToFrames);
    TradeCliReset();
    // Requests to the trade server are swallowed, since the test plays the server itself and
    // decides when an offer counts as carried out.
    TradeCliSetSendProc([](uint32_t, const void*) {});
    TradeCliSetBroadcastProc(ToFrames);
    Row(ItemMsgInventory{ITEM_MSG_INVENTORY, AGENT, INV, 1});
    Row(ItemMsgBag{ITEM_MSG_BAG, INV, ITEM_BAG_TYPE_CARRIED, 0, BACKPACK_ID, 7, 0});
    Record(SWORD, 2, 1);
    Record(ARROWS, 21, 30);
    Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INV, SWORD, BACKPACK_ID, 3});
    Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INV, ARROWS, BACKPACK_ID, 6});
    // Feeds one server record to the trade client. Short records are filled up with zeros to four
    // words, so a handler that reads further words finds zeros within the buffer.
    auto server = [](std::initializer_list<uint32_t> words) {
        std::vector<uint32_t> record(words);
        record.resize(4, 0);
        TradeCliDispatch(record.data(), nullptr);
    };
    const uint32_t bagSlot = 0;
    uint32_t       bag = FrameCreate(m_host, GM_INV_BAG_NO_TITLE, 0, GmInvBagProc, &bagSlot, nullptr);
    auto slotOf = [&](uint32_t view, uint32_t k) { return FrameGetChild(view, GM_INV_BAG_CHILD_FIRST_SLOT + k); };
    server({5, 4});   // a trade opens
    ASSERT_EQ(1u, TradeCliOfferItem(SWORD, 1));
    EXPECT_FALSE(GmInvSlotIsMarked(slotOf(bag, 3))) << "not before the server carried it out";
    // The same words confirm the offer here and the withdrawal further down. They name no item, so
    // the trade client has to know by itself which request was pending.
    server({1, 0});
    EXPECT_TRUE(GmInvSlotIsMarked(slotOf(bag, 3)));
    EXPECT_FALSE(GmInvSlotIsMarked(slotOf(bag, 6)));
    // This view was not there when the offer was broadcast, so its mark can only come from asking
    // the trade client at creation.
    uint32_t later = FrameCreate(m_host, GM_INV_BAG_NO_TITLE, 1, GmInvBagProc, &bagSlot, nullptr);
    EXPECT_TRUE(GmInvSlotIsMarked(slotOf(later, 3))) << "a view made while it is offered";
    ASSERT_EQ(1u, TradeCliRevokeItem(SWORD));
    server({1, 0});
    EXPECT_FALSE(GmInvSlotIsMarked(slotOf(bag, 3)));
    EXPECT_FALSE(GmInvSlotIsMarked(slotOf(later, 3)));
    FrameDestroy(later);
    FrameDestroy(bag);
    // The fixture looks after the item client only. A test that uses the trade client has to take
    // its procedures out and reset it, after the views that listen to it are gone.
    TradeCliSetBroadcastProc(nullptr);
    TradeCliSetSendProc(nullptr);
    TradeCliReset();
}

TEST_F(GmInvSlotTest, ADoubleClickUsesEquipsOrPutsOnABag) {
    ItemCliSetBroadcastProc(ToFrames);
    Row(ItemMsgInventory{ITEM_MSG_INVENTORY, AGENT, INV, 1});
    Row(ItemMsgBag{ITEM_MSG_BAG, INV, ITEM_BAG_TYPE_CARRIED, 0, BACKPACK_ID, 7, 0});
    const uint32_t items[] = {SWORD, SACK, POTION, OLD_COIN, KIT, RUNE};
    const uint32_t types[] = {2, ITEM_TYPE_BAG, 9, 30, 29, 8};
    // Index k is the item's place in the arrays and also its slot. The type goes both to the item
    // client and to g_uiItems. Slot 6 stays empty, and the loop of double clicks below runs over
    // it as well.
    for (uint32_t k = 0; k < 6; ++k) {
        Record(items[k], types[k], 1);
        Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INV, items[k], BACKPACK_ID, k});
        g_uiItems.items[items[k]] = ItemCliData{0, 0, 0, types[k]};
    }
    g_uiItems.items[POTION].flags = 0x1000000;   // used by a double click
    g_uiItems.items[KIT].flags    = 0x1000000;   // a tool the server gave no tool class
    g_uiItems.items[RUNE].flags   = 0x1000000;   // an upgrade component: picked up to use on another
    uint32_t view  = FrameCreate(0, 0, 9, ViewProc, nullptr, nullptr);
    uint32_t panel = FrameCreate(0, 0, 10, PanelProc, nullptr, nullptr);
    FrameRegisterMsg(view, UI_MSG_EQUIP_ITEM);
    FrameRegisterMsg(panel, UI_MSG_INVENTORY_SELECTED_AGENT);
    const uint32_t bagSlot = 0;
    uint32_t       bag     = FrameCreate(m_host, GM_INV_BAG_NO_TITLE, 0, GmInvBagProc, &bagSlot, nullptr);
    FramePoint     at      = {0, 0};
    UiLogReader    log;
    for (uint32_t k = 0; k < 7; ++k)
        FrameNotifyParent(FrameGetChild(bag, GM_INV_BAG_CHILD_FIRST_SLOT + k), GM_INV_SLOT_NOTIFY_DOUBLE_CLICK,
                          (uintptr_t)&at, 0);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{UI_MSG_EQUIP_ITEM, SWORD, HERO}}), s_heard)
        << "worn by the agent the inventory shows";
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{113, SACK, 0}, {132, POTION}}), s_sent)
        << "the bag into the first free bag slot, the potion used; the coin, the kit and the empty slot nothing";
    EXPECT_EQ(1u, log.Take().size()) << "the tool without a class is ignored with a line";
    // Slot 5 holds the rune. The drag begun by its double click is left open here and ended by the
    // fixture's TearDown.
    EXPECT_TRUE(GmInvSlotGetFlags(FrameGetChild(bag, GM_INV_BAG_CHILD_FIRST_SLOT + 5)) & GM_INV_SLOT_DRAGGING)
        << "the component's slot carries it in a use-on drag";
}

TEST_F(GmInvSlotTest, TheConfirmationAnswersOnceAndEnds) {
    struct Case {
        uint32_t    button;    // a child code, or 99: closed
        std::string note;
    } cases[] = {{GM_MARP_CHILD_ACCEPT, "0:6 5"}, {GM_MARP_CHILD_DECLINE, "0:7 5"}, {99, "0:7 5"}};
    // Declining and closing give the same answer, so whoever asked hears "0:7 5" either way. The 5
    // is the target item from the create record, and a vector of exactly one line proves that
    // nothing is answered twice.
    for (const Case& c : cases) {
        s_notes.clear();
        const GmMarpConfirmCreate create = {5, 0, GM_MARP_REASON_EQUIP_BAG};
        uint32_t dialog = FrameCreate(m_host, 0, 0, GmMarpConfirmRemovalProc, &create, nullptr);
        ASSERT_TRUE(FrameIsValid(dialog));
        uint32_t target = 0;
        FrameSendMsg(dialog, GM_MARP_MSG_GET_TARGET, nullptr, &target);
        EXPECT_EQ(5u, target);
        if (c.button == 99) {
            FrameClose(dialog);
        } else {
            FrameNotifyParent(FrameGetChild(dialog, c.button), CTLBTN_NOTIFY_CLICKED, 0, 0);
            EXPECT_FALSE(FrameIsValid(dialog)) << c.note;
        }
        EXPECT_EQ(std::vector<std::string>{c.note}, s_notes) << c.button;
        FrameDestroy(dialog);
    }

    // The agent and the inventory slot are no part of the create record and have to be set before
    // they are asked for. The slot is a pair of words, copied back through the result pointer.
    const GmMarpConfirmCreate create = {5, 6, GM_MARP_REASON_USE_ON};
    uint32_t dialog = FrameCreate(m_host, 0, 0, GmMarpConfirmRemovalProc, &create, nullptr);
    const uint32_t slot[2] = {2, 11};
    FrameSendMsg(dialog, GM_MARP_MSG_SET_AGENT, (void*)(uintptr_t)AGENT, nullptr);
    FrameSendMsg(dialog, GM_MARP_MSG_SET_INV_SLOT, (void*)slot, nullptr);
    uint32_t agent = 0, place[2] = {0, 0};
    FrameSendMsg(dialog, GM_MARP_MSG_GET_AGENT, nullptr, &agent);
    FrameSendMsg(dialog, GM_MARP_MSG_GET_INV_SLOT, nullptr, place);
    EXPECT_EQ(AGENT, agent);
    EXPECT_EQ(2u, place[0]);
    EXPECT_EQ(11u, place[1]);
}

// Google Test leaves out tests with the DISABLED_ prefix in a normal run. These three are named in
// the table of the last test here, each with the assertion text it has to stop with.
TEST_F(GmInvSlotTest, DISABLED_ReasonOne) {
    const GmMarpConfirmCreate create = {5, 0, 1};
    FrameCreate(m_host, 0, 0, GmMarpConfirmRemovalProc, &create, nullptr);
}
TEST_F(GmInvSlotTest, DISABLED_NoTarget) {
    const GmMarpConfirmCreate create = {0, 0, 3};
    FrameCreate(m_host, 0, 0, GmMarpConfirmRemovalProc, &create, nullptr);
}
TEST_F(GmInvSlotTest, DISABLED_AgentBeforeItWasSet) {
    const GmMarpConfirmCreate create = {5, 0, 3};
    uint32_t dialog = FrameCreate(m_host, 0, 0, GmMarpConfirmRemovalProc, &create, nullptr);
    uint32_t agent  = 0;
    FrameSendMsg(dialog, GM_MARP_MSG_GET_AGENT, nullptr, &agent);
}

TEST(GmMarpConfirm, RefusesReasonOneAMissingTargetAndContextBeforeItWasSet) {
    // Reasons 1 and 10 have no question and give 0, while 9 still has one; the checks thus sit on
    // both sides of the upper end.
    EXPECT_EQ(0u, GmMarpQuestionText(1));
    EXPECT_EQ(78776u, GmMarpQuestionText(GM_MARP_REASON_EQUIP_BAG));
    EXPECT_EQ(78779u, GmMarpQuestionText(9));
    EXPECT_EQ(0u, GmMarpQuestionText(10));
    TestAssertCase cases[] = {
        {"GmInvSlotTest.DISABLED_ReasonOne", "No valid case for switch variable"},
        {"GmInvSlotTest.DISABLED_NoTarget", "m_targetItem"},
        {"GmInvSlotTest.DISABLED_AgentBeforeItWasSet", "m_contextAgentId"},
    };
    TestExpectAssertions(cases);
}
