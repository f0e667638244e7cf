// The inventory window over the item client fed the game server's rows and
// a recording character client: which bag opens (the remembered one, the
// keys, a click, a message) and when it closes; what a drop on the bag bar
// asks for; the trash's refusals and question; the equipment panel for the
// character and for a hero; the visibility toggles' requests.
#include "GmViewTestBase.h"
#include "GmTestWindows.h"

#include "engine/frame/FrPrivate.h"
#include "sk/char/CharCli.h"
#include "sk/guild/GuildCli.h"
#include "tests/support/GcTestGuild.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/GmInvBag.h"
#include "sk/ui/controls/GmInvSlot.h"
#include "sk/ui/controls/UiCtlDropMenu.h"
#include "sk/ui/game/GmAgentDoll.h"
#include "sk/ui/game/GmInventory.h"
#include "sk/ui/game/GmViewHandlers.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/GmItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Both JoinGuild's row and the standing record in the cape test carry this id, so the two speak of
// the same guild.
constexpr uint32_t GUILD = 7;

TEST(GmInventory, TheRememberedBagIsACarriedBagSlot) {
    // The preference stores the bag slot plus one, which leaves 0 free for nothing remembered. So
    // 1 gives the backpack in slot 0 and 5 gives the pack in slot 4, while 6 and above give
    // INVENTORY_NO_BAG instead of an index past the last slot.
    const uint32_t cases[][2] = {{0, INVENTORY_NO_BAG}, {1, 0}, {4, 3}, {5, 4}, {6, INVENTORY_NO_BAG},
                                 {22, INVENTORY_NO_BAG}, {23, INVENTORY_NO_BAG}, {0xffffffff, INVENTORY_NO_BAG}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], InventoryRememberedBag(c[0])) << c[0];
}

TEST(GmInventory, ADropOnTheBagBar) {
    const uint32_t NONE = ITEM_BAG_SLOT_NONE;
    // The inputs are whether the dragged thing is a bag, the bag slot it sits in, whether it has
    // content, whether the target slot is filled, and whether the item is worn. For a bag already
    // in slot 2, only being empty over a filled slot leads to INTO_BAG; the other two combinations
    // swap.
    const struct {
        bool        bag;
        uint32_t    inSlot;
        bool        holds, slotFilled, worn;
        InvBagsDrop action;
    } cases[] = {
        {true, 2, true, true, false, INV_BAGS_DROP_SWAP},          // a bag with content changes places
        {true, 2, false, false, false, INV_BAGS_DROP_SWAP},        // into an empty slot
        {true, 2, false, true, false, INV_BAGS_DROP_INTO_BAG},     // an empty bag goes into the other
        {true, NONE, false, false, false, INV_BAGS_DROP_EQUIP_BAG},
        {true, NONE, false, true, false, INV_BAGS_DROP_MOVE},
        {true, NONE, true, false, false, INV_BAGS_DROP_NOTHING},   // cannot be: nothing, and a log line
        {false, NONE, false, true, true, INV_BAGS_DROP_UNEQUIP},
        {false, NONE, false, true, false, INV_BAGS_DROP_MOVE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.action, InvBagsDropAction(c.bag, c.inSlot, c.holds, c.slotFilled, c.worn))
            << c.bag << " " << c.inSlot << " " << c.holds << " " << c.slotFilled << " " << c.worn;
}

TEST(GmInventory, TheTrashRefusesTheBackpackAndBagsWithContent) {
    // A bag in slot 0 is refused even when empty, while slot 2 is refused only with content. The
    // dye row has the same slot and content as the accepted item row, so there the kind alone
    // decides.
    const struct {
        uint32_t kind, bagSlot;
        bool     holds;
        uint32_t effect;
    } cases[] = {
        {GM_DRAG_ITEM, ITEM_BAG_SLOT_NONE, false, INV_TRASH_EFFECT},
        {GM_DRAG_BAG, 2, false, INV_TRASH_EFFECT},
        {GM_DRAG_BAG, ITEM_BAG_SLOT_NONE, false, INV_TRASH_EFFECT},
        {GM_DRAG_BAG, 0, false, 0},
        {GM_DRAG_BAG, 2, true, 0},
        {GM_DRAG_DYE, ITEM_BAG_SLOT_NONE, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.effect, InvTrashEffect(c.kind, c.bagSlot, c.holds)) << c.kind << " " << c.bagSlot;
}

// Locking depends on the hero flag and the slot, dimming on a filled slot that is not active.
// Slots 0 and 1 carry TIP_BELOW in each row, and it combines with the other flags: a filled,
// inactive slot 1 gives DIMMED and TIP_BELOW together.
TEST(GmInventory, EquipmentSlotsLookByAgentAndItem) {
    const struct {
        uint32_t slot;
        bool     hero, filled, active;
        uint32_t flags;
    } flags[] = {
        {0, false, true, true, GM_INV_SLOT_TIP_BELOW},
        {1, true, false, false, GM_INV_SLOT_TIP_BELOW},                        // a hero keeps its hands
        {2, true, false, false, GM_INV_SLOT_LOCKED},
        {8, true, true, true, GM_INV_SLOT_LOCKED},
        {4, false, true, false, GM_INV_SLOT_DIMMED},                          // worn, not shown
        {1, false, true, false, GM_INV_SLOT_DIMMED | GM_INV_SLOT_TIP_BELOW},
        {5, false, false, false, 0},
    };
    for (const auto& c : flags)
        EXPECT_EQ(c.flags, InvEquipSlotFlags(c.slot, c.hero, c.filled, c.active)) << c.slot;
    // The empty backgrounds are not in slot order, so this table pins the mapping slot by slot. A
    // filled slot gets one shared background whatever its index.
    const uint32_t empty[INV_EQUIP_SLOTS] = {6, 7, 1, 3, 0, 5, 2, 14, 9};
    for (uint32_t k = 0; k < INV_EQUIP_SLOTS; ++k) {
        EXPECT_EQ(empty[k], InvEquipSlotBackground(k, false)) << k;
        EXPECT_EQ(GM_INV_SLOT_BACKGROUND_FILLED, InvEquipSlotBackground(k, true)) << k;
    }
    // The cape's look changes between standing 19 and 20, and background and tooltip must change
    // at the same step.
    EXPECT_EQ(17u, InvCapeBackground(19));
    EXPECT_EQ(805u, InvCapeTooltip(19));
    EXPECT_EQ(18u, InvCapeBackground(20));
    EXPECT_EQ(804u, InvCapeTooltip(20));
}

// Each toggle owns two bits of the word, toggle t at bits 2t and 2t+1. For toggle 1, 0x04 is the
// pair 01 and reads as option 2, and 0x08 is the pair 10 and reads as option 4. Words such as 0xf1
// for toggle 0 check that the neighbours' bits are masked off, and toggle 4 lies past the last
// pair.
TEST(GmInventory, VisibilityTogglesReadAndWriteTheirOwnBits) {
    const struct {
        uint32_t toggle, word, value;
    } values[] = {
        {0, 0x03, 0}, {0, 0xf1, 2}, {0, 0x02, 5}, {0, 0xfc, 6}, {1, 0x0c, 0}, {1, 0x04, 2}, {1, 0x08, 4},
        {1, 0x03, 3}, {2, 0x30, 1}, {2, 0x20, 4}, {3, 0x40, 2}, {3, 0x3f, 3}, {4, 0xff, INV_VIS_NO_VALUE},
    };
    for (const auto& c : values)
        EXPECT_EQ(c.value, InvVisibilityValue(c.toggle, c.word)) << c.toggle << " " << c.word;
    uint32_t bits = 0;
    // The opposite direction: option 4 is the pair 10, and shifted to toggle 3's place at bit 6 it
    // becomes 0x80.
    EXPECT_TRUE(InvVisibilityBits(3, 4, &bits));
    EXPECT_EQ(0x80u, bits);
    // An option the toggle lacks is reported by the return value, so a caller has to check that
    // before it uses the bits.
    EXPECT_FALSE(InvVisibilityBits(0, 1, &bits)) << "the cape has no option 1";
    EXPECT_EQ(812u, InvVisibilityValueText(0));
    EXPECT_EQ(89054u, InvVisibilityValueText(1));
    EXPECT_EQ(817u, InvVisibilityValueText(6));
    EXPECT_EQ(100298u, InvVisibilityValueText(7));
}

// The window's parent: its notifications, and its answer to the question
// whether it holds the bag choice.
struct ParentLog {
    // Notification ids in order of arrival, kept from SetUp to the end of the test, so Count gives
    // running totals rather than the number since the last step.
    std::vector<uint32_t> notes;
    // The answer ParentProc writes back. The window asks while it opens, so a test sets this
    // before calling Open.
    uint32_t              holdsChoice = 0;
};
// ParentProc and the send callback are plain functions with no object to carry state, so what they
// record lives at file scope and SetUp has to clear it for each test.
ParentLog s_parent;
// What the windows broadcast and the item client sent.
std::vector<GmMoveItemMsg>         s_moves;
std::vector<GmAgentDollEquip>      s_equips;
// Each entry is one record cut into 32-bit words: word 0 is the message code, and the payload
// starts at word 1.
std::vector<std::vector<uint32_t>> s_itemSent;

// The test's parent frame. It records notifications and the two broadcasts it is registered for,
// and leaves the ordinary frame messages to FrameDefProc.
uint32_t ParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && param) {
        const FrameNotifyMsg* note = (const FrameNotifyMsg*)param;
        s_parent.notes.push_back(note->notifyId);
        // This notification is a question: its data points at a word owned by the asker, which is
        // filled in before the call returns.
        if (note->notifyId == INVENTORY_NOTIFY_ASK_BAG_CHOICE && note->data)
            *(uint32_t*)note->data = s_parent.holdsChoice;
        return 0;
    }
    // The record is copied, because the test looks at it only after the broadcast has returned.
    if (hdr->msgId == UI_MSG_MOVE_ITEM && param)
        s_moves.push_back(*(const GmMoveItemMsg*)param);
    if (hdr->msgId == UI_MSG_EQUIP_ITEM && param)
        s_equips.push_back(*(const GmAgentDollEquip*)param);
    // Messages from FRAME_MSG_EX up get a plain 0, the two recorded above among them; only the
    // lower ones go on to the default handler.
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

// The player's inventory 1: the backpack (bag item 100) in bag slot 0 with
// a sword (200) and an empty spare bag (300) in it, a bag (101) in slot 1
// holding five cloths (201), in slot 2 a bag that is no item, slot 3 empty,
// the empty equipment pack (104) in slot 4; a helm (400) worn.
constexpr uint32_t INVENTORY = 1;
constexpr uint32_t BACKPACK = 100, BAG_1 = 101, PACK = 104, SWORD = 200, CLOTH = 201, SPARE_BAG = 300, HELM = 400;
// No row in the fixture describes this agent. It only has to differ from GmTestControlled::AGENT
// for the panel to treat it as a hero.
constexpr uint32_t HERO_AGENT = 40;

// The player's guild GUILD at that standing, in the guild client.
void JoinGuild(uint32_t standing) {
    GuildCliDispatch(GcTestOwnGuildRow(GUILD, L"Lantern Keepers", L"LK", standing, GUILD_RANK_MEMBER).Bytes().data(),
                     nullptr);
}

// Each test gets a controlled character, the item client filled with the inventory described
// above, a guild of standing 0 and a parent frame. The window itself is not created here, so that
// a test can first set the preference, the parent's answer or further rows.
class GmInventoryTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        // The controlled character exists before the base class sets up and is released after the
        // base class tears down; TearDown keeps the reverse order.
        m_char.reset(new GmTestControlled);
        GmViewFrameTest::SetUp();
        m_char->Enter();
        s_parent = ParentLog{};
        s_moves.clear();
        s_equips.clear();
        s_itemSent.clear();
        GmTestInventory() = GmTestInventoryModules{GmTestControlled::AGENT};
        JoinGuild(0);
        // This joins the item client to the frames: what it broadcasts reaches the open windows as
        // a frame message.
        ItemCliSetBroadcastProc([](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); });
        // The record is copied word by word, since the pointer belongs to the caller. The count is
        // bytes / 4, so a record of 12 bytes becomes three words.
        ItemCliSetSendProc([](uint32_t bytes, const void* record) {
            s_itemSent.emplace_back((const uint32_t*)record, (const uint32_t*)record + bytes / 4);
        });
        Row(ItemMsgInventory{ITEM_MSG_INVENTORY, GmTestControlled::AGENT, INVENTORY, 1});
        // The arguments are bag slot, bag id, size and bag item. The ids are 10 plus the slot, and
        // the placement rows further down name a bag by this id, not by its slot.
        Bag(0, 10, 5, BACKPACK);
        Bag(1, 11, 5, BAG_1);
        Bag(2, 12, 5, 0);
        Bag(4, 14, 3, PACK);
        Item(BACKPACK, ITEM_TYPE_BAG);
        Item(BAG_1, ITEM_TYPE_BAG);
        Item(PACK, ITEM_TYPE_BAG);
        Item(SPARE_BAG, ITEM_TYPE_BAG);
        Item(SWORD, 24);
        Item(CLOTH, 11, 5);
        Item(HELM, 12);
        // Placements follow the bags and item records because they refer to both: here item 200
        // goes into bag id 10 at position 0.
        Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INVENTORY, SWORD, 10, 0});
        Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INVENTORY, SPARE_BAG, 10, 1});
        Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INVENTORY, CLOTH, 11, 0});
        Row(ItemMsgEquipped{ITEM_MSG_EQUIPPED, INVENTORY, 4, HELM, 1});
        m_parent = FrameCreate(0, 0, 30, ParentProc, nullptr, nullptr);
        // Registered for the two broadcasts that ParentProc records in s_moves and s_equips.
        FrameRegisterMsg(m_parent, UI_MSG_MOVE_ITEM);
        FrameRegisterMsg(m_parent, UI_MSG_EQUIP_ITEM);
    }
    // The frames go first, while the item and guild data they show still exist; then the clients
    // are reset and their callbacks taken away, so nothing carries over into the next test.
    void TearDown() override {
        FrameDestroy(m_parent);
        ItemCliReset();
        GuildCliReset();
        ItemCliSetSendProc(nullptr);
        ItemCliSetBroadcastProc(nullptr);
        m_char->Leave();
        GmViewFrameTest::TearDown();
        m_char.reset();
    }

    // Feeds one server row straight into the item client. The struct is handed over as the raw
    // record, so its first member has to be the message code.
    template <class T>
    static void Row(const T& row) {
        ItemCliDispatchRow(&row, nullptr);
    }
    static void Bag(uint32_t slot, uint32_t id, uint32_t size, uint32_t item) {
        // Slot 4 is the equipment pack and gets its own bag type; the other slots are carried
        // bags.
        Row(ItemMsgBag{ITEM_MSG_BAG, INVENTORY, slot == 4 ? ITEM_BAG_TYPE_PACK : ITEM_BAG_TYPE_CARRIED, slot, id, size,
                       item});
    }
    // The quantity decides whether a split can be asked for. The default of 1 makes a single item,
    // and only the cloths are given a stack.
    static void Item(uint32_t item, uint32_t type, uint32_t quantity = 1) {
        Row(ItemMsgRecord{ITEM_MSG_RECORD, item, 0, type, 0, 0, quantity, ITEM_ELEMENT_NONE, 0, 0});
    }

    // The window picks its first bag while it is being created, so the preference has to be
    // written before this call.
    uint32_t Open() {
        m_window = FrameCreate(m_parent, 0x20, 35, InventoryProc, nullptr, L"Inventory");
        return m_window;
    }
    // Bag views are children coded by their bag slot. A view may be missing or may exist but be
    // hidden, as during a drag, so both are checked and the slot of the first one shown is
    // returned.
    uint32_t OpenBag() const {
        for (uint32_t bag = 0; bag <= INVENTORY_CHILD_BAG_LAST; ++bag)
            if (uint32_t view = FrameGetChild(m_window, bag))
                if (FrameIsShown(view))
                    return bag;
        return INVENTORY_NO_BAG;
    }
    // The key goes directly to the window's own handler, so the test does not depend on which
    // frame has the focus.
    void Key(uint32_t command) const {
        FrameKeyMsg key = {command, 0, 0};
        FrameMsgDispatch(FrameLookup(m_window), FRAME_MSG_KEY_DOWN, &key, nullptr);
    }
    uint32_t Bars() const { return FrameGetChild(m_window, INVENTORY_CHILD_BAGS); }
    uint32_t Equipment() const { return FrameGetChild(m_window, INVENTORY_CHILD_EQUIPMENT); }
    // A bag-bar slot's notification, as the slot sends it.
    void FromBarSlot(uint32_t c, uint32_t notifyId, uintptr_t param = 0) const {
        FrameNotifyParent(FrameGetChild(Bars(), c), notifyId, param, 0);
    }
    // Counts over the whole test so far, so a later expectation includes the earlier
    // notifications.
    uint32_t Count(uint32_t notifyId) const {
        return (uint32_t)std::count(s_parent.notes.begin(), s_parent.notes.end(), notifyId);
    }
    // Picks the sent records with this code in their first word. The code stays in the result, so
    // the first argument is at index 1.
    static std::vector<std::vector<uint32_t>> SentOf(uint32_t code) {
        std::vector<std::vector<uint32_t>> out;
        for (const auto& r : s_itemSent)
            if (!r.empty() && r[0] == code)
                out.push_back(r);
        return out;
    }

    std::unique_ptr<GmTestControlled> m_char;
    uint32_t                          m_parent = 0, m_window = 0;
};

TEST_F(GmInventoryTest, TheRememberedBagOpensUnlessItNamesNone) {
    const struct {
        uint32_t pref, holdsChoice, open;
    } cases[] = {
        {2, 0, 1}, {5, 0, 4}, {2, 1, INVENTORY_NO_BAG},   // the parent holds the choice
        {0, 0, INVENTORY_NO_BAG}, {0, 1, 4},   // nothing remembered, the parent's choice: the pack
        {4, 0, INVENTORY_NO_BAG},   // slot 3 holds no bag
        {3, 0, 2},                  // a bag that is no item opens all the same
    };
    // Each case needs a new window, because the choice is made on creation. The preference is
    // written again every time, as an opened bag may have changed it.
    for (const auto& c : cases) {
        PrefSetValue(PREF_VALUE_INVENTORY_BAG, c.pref);
        s_parent.holdsChoice = c.holdsChoice;
        ASSERT_TRUE(Open());
        EXPECT_EQ(c.open, OpenBag()) << c.pref << " " << c.holdsChoice;
        FrameDestroy(m_window);
    }
}

TEST_F(GmInventoryTest, TheBagKeysOpenAndKeepTheirBag) {
    PrefSetValue(PREF_VALUE_INVENTORY_BAG, 0);
    Open();
    ASSERT_EQ(INVENTORY_NO_BAG, OpenBag());
    Key(INVENTORY_KEY_FIRST_BAG + 1);
    EXPECT_EQ(1u, OpenBag());
    EXPECT_EQ(2u, PrefGetValue(PREF_VALUE_INVENTORY_BAG)) << "remembered as bag + 1";
    Key(INVENTORY_KEY_FIRST_BAG + 1);
    EXPECT_EQ(1u, OpenBag()) << "the open bag's key keeps it open";
    EXPECT_EQ(2u, Count(INVENTORY_NOTIFY_BAG_OPENING)) << "the parent is told each time";
    // Slot 3 has no bag, so the key changes nothing and the parent is not told either: the count
    // stays at 2.
    Key(INVENTORY_KEY_FIRST_BAG + 3);
    EXPECT_EQ(1u, OpenBag()) << "slot 3 holds no bag";
    EXPECT_EQ(2u, Count(INVENTORY_NOTIFY_BAG_OPENING));

    // These messages carry the bag slot as the pointer's value, not as an address to read from.
    FrameSendMsg(m_window, INVENTORY_MSG_TOGGLE_BAG, (void*)(uintptr_t)1, nullptr);
    EXPECT_EQ(INVENTORY_NO_BAG, OpenBag()) << "message 73 closes the open bag";
    FrameSendMsg(m_window, INVENTORY_MSG_OPEN_BAG, (void*)(uintptr_t)0, nullptr);
    EXPECT_EQ(0u, OpenBag());
    FrameSendMsg(m_window, INVENTORY_MSG_OPEN_EQUIPMENT, nullptr, nullptr);
    EXPECT_EQ(4u, OpenBag());
    FrameSendMsg(m_window, INVENTORY_MSG_REOPEN_BAG, nullptr, nullptr);
    EXPECT_EQ(4u, OpenBag()) << "the pack is the remembered bag now";
    FrameSendMsg(m_window, INVENTORY_MSG_OPEN_BAG, (void*)(uintptr_t)0x12345678, nullptr);
    EXPECT_EQ(4u, OpenBag()) << "no carried bag slot: ignored";
}

TEST_F(GmInventoryTest, AClickOnTheOpenBagKeepsItAndItsRemovalClosesIt) {
    PrefSetValue(PREF_VALUE_INVENTORY_BAG, 1);
    Open();
    ASSERT_EQ(0u, OpenBag());
    FromBarSlot(0, GM_INV_SLOT_NOTIFY_CLICK);
    EXPECT_EQ(0u, OpenBag());
    FromBarSlot(1, GM_INV_SLOT_NOTIFY_CLICK);
    EXPECT_EQ(1u, OpenBag());
    EXPECT_EQ(2u, Count(INVENTORY_NOTIFY_BAG_OPENING));
    FromBarSlot(4, GM_INV_SLOT_NOTIFY_CLICK);
    EXPECT_EQ(4u, OpenBag());
    EXPECT_EQ(2u, Count(INVENTORY_NOTIFY_BAG_OPENING)) << "not for the equipment pack";

    // The message names the inventory and then the bag slot. Slot 4 is the open one, so its view
    // is destroyed and no other bag takes its place.
    const uint32_t removed[2] = {INVENTORY, 4};
    FrameBroadcastMsg(UI_MSG_ITEM_BAG_REMOVED, (void*)removed, nullptr);
    EXPECT_EQ(INVENTORY_NO_BAG, OpenBag());
    EXPECT_FALSE(FrameGetChild(m_window, 4)) << "its view is gone";

    FromBarSlot(1, GM_INV_SLOT_NOTIFY_CLICK);
    // The inventory is followed by the two slots that changed places. The open bag 1 is the second
    // of them, so the window has to compare both.
    const uint32_t swapped[3] = {INVENTORY, 3, 1};
    FrameBroadcastMsg(UI_MSG_ITEM_BAGS_SWAPPED, (void*)swapped, nullptr);
    EXPECT_EQ(INVENTORY_NO_BAG, OpenBag());
}

// Slot 0's view is the open and the remembered one at once, and it goes away while the broadcast
// is being handled. The click afterwards shows that the window can still open another bag.
TEST_F(GmInventoryTest, TheRememberedBagsViewMayGoFirstWhenItsBagGoes) {
    PrefSetValue(PREF_VALUE_INVENTORY_BAG, 1);
    Open();
    ASSERT_EQ(0u, OpenBag());
    const uint32_t removed[2] = {INVENTORY, 0};
    FrameBroadcastMsg(UI_MSG_ITEM_BAG_REMOVED, (void*)removed, nullptr);
    EXPECT_EQ(INVENTORY_NO_BAG, OpenBag());
    FromBarSlot(1, GM_INV_SLOT_NOTIFY_CLICK);
    EXPECT_EQ(1u, OpenBag()) << "the window goes on";
}

TEST_F(GmInventoryTest, ADragRestingOnABagSlotSwitchesBagsUntilItEnds) {
    PrefSetValue(PREF_VALUE_INVENTORY_BAG, 1);
    Open();
    // Hovering opens the bag as a click does, but the previous view is only hidden: the drag
    // started there, and destroying it would take away the drag's source.
    FromBarSlot(1, GM_INV_SLOT_NOTIFY_HOVER);
    EXPECT_EQ(1u, OpenBag());
    EXPECT_TRUE(FrameGetChild(m_window, 0)) << "the drag's own view stays, hidden";
    // The end of the drag is reported from view 1, yet it is the hidden view 0 that is destroyed,
    // and the shown bag stays.
    FrameNotifyParent(FrameGetChild(m_window, 1), GM_INV_BAG_NOTIFY_DRAG_ENDED, 0, 0);
    EXPECT_FALSE(FrameGetChild(m_window, 0));
    EXPECT_EQ(1u, OpenBag());
}

TEST_F(GmInventoryTest, ADropOnTheBagBarAsksForTheMove) {
    PrefSetValue(PREF_VALUE_INVENTORY_BAG, 0);
    Open();
    const struct {
        uint32_t slot, item, split;
    } drops[] = {
        {1, SWORD, 0},      // an item: moved by the view
        {1, CLOTH, 1},      // split asked for a stack of 5
        {1, SWORD, 1},      // a single item never splits
        {2, BAG_1, 0},      // a bag with content: swapped
        {0, PACK, 0},       // an empty bag onto a filled slot: moved into it
        {3, SPARE_BAG, 0},  // a bag in no slot onto an empty one: equipped
    };
    // The move record lives on the stack for one pass, which is enough because the notification is
    // handled before FromBarSlot returns.
    for (const auto& d : drops) {
        GmInvSlotMove move = {d.item, d.split};
        FromBarSlot(d.slot, GM_INV_SLOT_NOTIFY_MOVE, (uintptr_t)&move);
    }
    // The six drops divide into three item moves, broadcast for ParentProc to record, and three
    // bag requests, sent by the item client: one swap, one move into a bag and one equip.
    ASSERT_EQ(3u, s_moves.size());
    EXPECT_EQ(SWORD, s_moves[0].item);
    EXPECT_EQ(1u, s_moves[0].bag);
    // A drop on the bag bar names a bag but no position inside it.
    EXPECT_EQ(ITEM_SLOT_ANY, s_moves[0].slot);
    EXPECT_EQ(0u, s_moves[0].split);
    // The split request survives for the cloths, a stack of 5, and is dropped for the sword, whose
    // quantity is 1.
    EXPECT_EQ(1u, s_moves[1].split);
    EXPECT_EQ(0u, s_moves[2].split);
    EXPECT_EQ(1u, SentOf(122).size()) << "swap";
    EXPECT_EQ(1u, SentOf(131).size()) << "move bag";
    ASSERT_EQ(1u, SentOf(113).size()) << "equip bag";
    EXPECT_EQ(SPARE_BAG, SentOf(113)[0][1]);
}

TEST_F(GmInventoryTest, TheTrashAsksBeforeItDestroys) {
    Open();
    uint32_t trash = FrameGetChild(Bars(), INV_BAGS_CHILD_TRASH);
    ASSERT_TRUE(trash);
    // The backpack is refused for its slot and BAG_1 for its cloths. The spare bag is empty and
    // lies in no bag slot, so it is accepted like an item.
    const struct {
        uint32_t kind, item;
        int32_t  effect;
    } overs[] = {{GM_DRAG_ITEM, SWORD, INV_TRASH_EFFECT}, {GM_DRAG_BAG, BACKPACK, 0}, {GM_DRAG_BAG, BAG_1, 0},
                 {GM_DRAG_BAG, SPARE_BAG, INV_TRASH_EFFECT}};
    for (const auto& o : overs) {
        // Starting at -1 makes a handler that writes nothing fail, even in the cases that expect
        // 0.
        int32_t            effect = -1;
        FrameDragTargetMsg drag = {0, 0, o.kind, &o.item, &effect, 0, 0};
        FrameMsgDispatch(FrameLookup(trash), FRAME_MSG_DRAG_OVER, &drag, nullptr);
        EXPECT_EQ(o.effect, effect) << o.kind << " " << o.item;
    }
    int32_t            effect = INV_TRASH_EFFECT;
    FrameDragTargetMsg drop = {0, 0, GM_DRAG_ITEM, &SWORD, &effect, 0, 0};
    FrameMsgDispatch(FrameLookup(trash), FRAME_MSG_DROP, &drop, nullptr);
    uint32_t box = FrameGetChild(trash, INV_TRASH_CHILD_CONFIRM);
    ASSERT_TRUE(box);
    EXPECT_TRUE(SentOf(111).empty()) << "nothing before the answer";
    // The box reports to its parent, the trash frame, and only this answer makes the item client
    // send the destroy request.
    FrameNotifyParent(box, INV_TRASH_NOTIFY_ACCEPT, 0, 0);
    ASSERT_EQ(1u, SentOf(111).size());
    EXPECT_EQ(SWORD, SentOf(111)[0][1]);
}

TEST_F(GmInventoryTest, AHerosPanelLocksItsArmourAndHidesWhatItLacks) {
    Open();
    uint32_t panel = Equipment();
    uint32_t helm = FrameGetChild(panel, INV_EQUIP_CHILD_FIRST_SLOT + 4);
    EXPECT_EQ(HELM, GmInvSlotGetItem(helm));
    EXPECT_EQ(0u, GmInvSlotGetFlags(helm) & GM_INV_SLOT_LOCKED);
    for (uint32_t code : {(uint32_t)INV_EQUIP_CHILD_GOLD, (uint32_t)INV_EQUIP_CHILD_CAPE, INV_EQUIP_CHILD_FIRST_TOGGLE + 1})
        EXPECT_TRUE(FrameIsShown(FrameGetChild(panel, code))) << code;
    // This broadcast is a question: the window writes the agent it shows through the pointer,
    // replacing the 0.
    uint32_t selected = 0;
    FrameBroadcastMsg(UI_MSG_INVENTORY_SELECTED_AGENT, &selected, nullptr);
    EXPECT_EQ(GmTestControlled::AGENT, selected);

    uint32_t menu = FrameGetChild(panel, INV_EQUIP_CHILD_TEMPLATES);
    EXPECT_EQ(1u, TemplatesStorageMenuGetType(menu)) << "the templates' menu is the equipment one";

    FrameSendMsg(panel, INV_EQUIP_MSG_SET_AGENT, (void*)(uintptr_t)HERO_AGENT, nullptr);
    EXPECT_EQ(HERO_AGENT, TemplatesStorageMenuGetAgent(menu)) << "the templates' menu follows the agent shown";
    // The loop begins at 2 because slots 0 and 1 are the hands, which a hero can still change.
    for (uint32_t k = 2; k < INV_EQUIP_SLOTS; ++k)
        EXPECT_NE(0u, GmInvSlotGetFlags(FrameGetChild(panel, INV_EQUIP_CHILD_FIRST_SLOT + k)) & GM_INV_SLOT_LOCKED)
            << k;
    EXPECT_EQ(0u, GmInvSlotGetFlags(FrameGetChild(panel, INV_EQUIP_CHILD_FIRST_SLOT)) & GM_INV_SLOT_LOCKED);
    for (uint32_t code : {(uint32_t)INV_EQUIP_CHILD_GOLD, (uint32_t)INV_EQUIP_CHILD_CAPE,
                          (uint32_t)INV_EQUIP_CHILD_FIRST_TOGGLE, INV_EQUIP_CHILD_FIRST_TOGGLE + 3,
                          INV_EQUIP_CHILD_FIRST_SLOT + 7})
        EXPECT_FALSE(FrameIsShown(FrameGetChild(panel, code))) << code;

    // A drop on a slot equips the panel's agent, unless it is already there.
    FrameNotifyParent(FrameGetChild(panel, INV_EQUIP_CHILD_FIRST_SLOT), GM_INV_SLOT_NOTIFY_EQUIP, SWORD, 0);
    ASSERT_EQ(1u, s_equips.size());
    EXPECT_EQ(SWORD, s_equips[0].item);
    EXPECT_EQ(HERO_AGENT, s_equips[0].agent);
    // Back on the character, whose slot 4 already holds the helm. Dropping that helm there must
    // broadcast nothing, so the total stays at 1.
    FrameSendMsg(panel, INV_EQUIP_MSG_SET_AGENT, (void*)(uintptr_t)GmTestControlled::AGENT, nullptr);
    FrameNotifyParent(helm, GM_INV_SLOT_NOTIFY_EQUIP, HELM, 0);
    EXPECT_EQ(1u, s_equips.size()) << "the item already in the slot";
}

// A type whose items are worn in that equipment slot.
uint32_t TypeWornIn(uint32_t slot) {
    for (uint32_t type = 0; type < ITEM_TYPES; ++type)
        if (ItemCliTypeGetEquipSlot(type) == slot)
            return type;
    return ITEM_TYPES;
}

TEST_F(GmInventoryTest, EquipmentSlotsTakeTheirOwnClassAndAHerosArmourSlotsNone) {
    constexpr uint32_t WEAPON = 500, ARMOUR = 501;
    Item(WEAPON, TypeWornIn(0));
    Item(ARMOUR, TypeWornIn(3));
    // Positions 2 and 3 of the backpack, since the sword and the spare bag already fill 0 and 1.
    Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INVENTORY, WEAPON, 10, 2});
    Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INVENTORY, ARMOUR, 10, 3});
    Open();
    uint32_t panel = Equipment();
    // Returns the effect a slot offers for an item dragged over it. The result starts at 0 on each
    // call, so a slot that does not answer cannot pass for one that equips.
    auto     effect = [&](uint32_t item, uint32_t slot) {
        int32_t            accept = 0;
        FrameDragTargetMsg drag = {0, 0, GM_DRAG_ITEM, &item, &accept, 0, 0};
        FrameMsgDispatch(FrameLookup(FrameGetChild(panel, INV_EQUIP_CHILD_FIRST_SLOT + slot)), FRAME_MSG_DRAG_OVER,
                         &drag, nullptr);
        return accept;
    };
    EXPECT_EQ((int32_t)GM_DROP_EQUIP, effect(WEAPON, 0));
    EXPECT_NE((int32_t)GM_DROP_EQUIP, effect(WEAPON, 1));
    EXPECT_EQ((int32_t)GM_DROP_EQUIP, effect(ARMOUR, 3));
    EXPECT_NE((int32_t)GM_DROP_EQUIP, effect(ARMOUR, 0));

    FrameSendMsg(panel, INV_EQUIP_MSG_SET_AGENT, (void*)(uintptr_t)HERO_AGENT, nullptr);
    EXPECT_EQ((int32_t)GM_DROP_EQUIP, effect(WEAPON, 0)) << "a hero's hands take weapons";
    EXPECT_NE((int32_t)GM_DROP_EQUIP, effect(ARMOUR, 3)) << "a hero's armour is locked";
}

TEST_F(GmInventoryTest, TheCapeFollowsTheGuildsStanding) {
    // This replaces the standing of 0 from SetUp before the window is created, one below the step
    // at which the cape shows.
    JoinGuild(19);
    Open();
    uint32_t panel = Equipment();
    EXPECT_FALSE(FrameIsShown(FrameGetChild(panel, INV_EQUIP_CHILD_FIRST_TOGGLE)));
    // SetUp does not connect the guild client to the frames, so the open window hears of the new
    // standing only through this callback, which is removed again after the one record.
    GuildCliSetBroadcastProc([](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); });
    // The record holds the guild's id and its new standing. With 20 the cape's toggle must appear
    // in the panel that is already open.
    GuildCliDispatch(CGcRecord(289).U32(GUILD).U32(20).Bytes().data(), nullptr);
    GuildCliSetBroadcastProc(nullptr);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(panel, INV_EQUIP_CHILD_FIRST_TOGGLE)));
}

TEST_F(GmInventoryTest, AToggleSendsOnlyAChange) {
    Open();
    uint32_t helm = FrameGetChild(Equipment(), INV_EQUIP_CHILD_FIRST_TOGGLE + 1);
    uint32_t menu = FrameGetChild(helm, 0);
    ASSERT_TRUE(menu);
    ASSERT_EQ(3u, InvVisibilityValue(1, CharCliGetStatVisBits())) << "a new character's word is 0";
    // Forgets what was sent up to here, so the counts below cover only the menu choices.
    m_char->Clear();
    FrameNotifyParent(menu, UICTLDROPMENU_NOTIFY_CHOSEN, 3, 0);
    EXPECT_TRUE(m_char->SentOf(93).empty()) << "the current value";
    // Option 4 is the pair 10, which in toggle 1's place at bit 2 is 0x08 under the mask 0x0c.
    FrameNotifyParent(menu, UICTLDROPMENU_NOTIFY_CHOSEN, 4, 0);
    auto sent = m_char->SentOf(93);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(0x08u, sent[0].U32(4)) << "the option's bits";
    EXPECT_EQ(0x0cu, sent[0].U32(8)) << "the toggle's mask";
    // Sending does not change the stored word, so the same choice still differs from it and goes
    // out a second time.
    FrameNotifyParent(menu, UICTLDROPMENU_NOTIFY_CHOSEN, 4, 0);
    EXPECT_EQ(2u, m_char->SentOf(93).size()) << "the word waits for the server";

    // The mask comes first here and the bits second, the reverse of the request. Once the window
    // has taken this in, option 4 is the current value and choosing it sends nothing more.
    const uint32_t answer[2] = {0x0c, 0x08};
    FrameBroadcastMsg(UI_MSG_VIS_BITS_CHANGED, (void*)answer, nullptr);
    FrameNotifyParent(menu, UICTLDROPMENU_NOTIFY_CHOSEN, 4, 0);
    EXPECT_EQ(2u, m_char->SentOf(93).size()) << "now current";
}

}  // namespace
