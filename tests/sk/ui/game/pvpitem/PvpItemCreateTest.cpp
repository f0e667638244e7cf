// The PvP equipment window on the frame tests' root over the item and
// account clients' own rows: an empty window for other characters; for a
// PvP character the setup request, the create button waiting for
// both the unlock bits and the setup, the request built from the
// page's stored selection, and the question before an equipped item that is
// no PvP item is replaced.
#include "../GmTestWindows.h"
#include "../GmViewTestBase.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlPage.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/frame/FrPrivate.h"
#include "engine/text/Text.h"
#include "sk/account/AccountCli.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/char/CharCliTypes.h"
#include "sk/const/Const.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/game/pvpitem/PvpItemCreate.h"
#include "sk/ui/game/pvpitem/PvpItemInt.h"
#include "sk/ui/game/pvpitem/PvpItemList.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/GmItem.h"
#include "tests/support/GcTestRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <map>
#include <memory>
#include <vector>

// The PvP item rows' types, set by the tests (not known otherwise).
std::map<uint32_t, uint32_t> s_pvpTypes;
uint32_t PvpItemRowType(uint32_t index) {
    // A row the test did not list answers PVP_ITEM_TYPE_NONE, which counts for every page of its
    // slot. A test that needs a row on one page only must list its type first.
    auto it = s_pvpTypes.find(index);
    return it == s_pvpTypes.end() ? PVP_ITEM_TYPE_NONE : it->second;
}

namespace {

constexpr uint32_t INVENTORY = 7, AGENT = GmTestControlled::AGENT, CLOAK = 0x7001, PVP_COAT = 0x7002;
// Each record the item client sends, kept as words with the message id first.
std::vector<std::vector<uint32_t>> s_sent;

// The words are copied because the record belongs to the caller; a remainder shorter than four
// bytes would be dropped.
void Sent(uint32_t bytes, const void* record) {
    const uint32_t* w = (const uint32_t*)record;
    s_sent.push_back(std::vector<uint32_t>(w, w + bytes / 4));
}
template <typename T>
void Row(const T& row) {
    // Passes a message struct to the item client as if it had been received, so T must be laid out
    // as the row itself, beginning with its message id.
    ItemCliDispatchRow(&row, nullptr);
}
// Picks the create requests out of everything sent so far. A record must match in both id and
// exact size, so one of the wrong length is not counted and the tests' counts fail.
std::vector<ItemMsgPvpCreate> Creates() {
    std::vector<ItemMsgPvpCreate> out;
    for (const auto& r : s_sent)
        if (!r.empty() && r[0] == ITEM_MSG_PVP_CREATE && r.size() * 4 == sizeof(ItemMsgPvpCreate)) {
            ItemMsgPvpCreate c;
            // Copying the bytes gives a properly typed struct without reading the word buffer
            // through another type.
            memcpy(&c, r.data(), sizeof(c));
            out.push_back(c);
        }
    return out;
}

TEST(PvpItemSetupSelection, AStoredEntryCountsForThePagesOfItsSlotAndType) {
    // Rows 20 and 21 both sit in slot 0, and only their types tell which page each belongs to.
    s_pvpTypes = {{20, 5}, {21, 2}};
    ItemCliPvpSpec spec;
    // An entry reads slot, item, number of upgrades, upgrades. For page 0 the first entry is
    // passed over, as its type 2 belongs to page 1, and the second is taken although it comes
    // later.
    spec.count = 3;
    spec.entries[0] = {0, 21, 2, {4, 8, 0, 0}};      // primary hand, type 2: page 1
    spec.entries[1] = {0, 20, 1, {6, 0, 0, 0}};      // primary hand, type 5: page 0
    spec.entries[2] = {2, 0, 3, {1, 2, 3, 4}};       // chest, no item: page 4
    const struct {
        uint32_t page;
        bool     found;
        uint32_t item, up0, up1, up2;
    } cases[] = {
        {0, true, 20, 6, 0, 0}, {1, true, 21, 4, 8, 0}, {4, true, 0, 1, 2, 3},
        {2, false, 0, 0, 0, 0}, {3, false, 0, 0, 0, 0}, {PVP_ITEM_PAGES, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The 99s show that a miss clears the item and the upgrades instead of leaving old values,
        // while the colour must survive both a hit and a miss. A selection holds three upgrades,
        // so the chest entry's fourth one, 4, is not carried over.
        PvpItemSelection sel = {99, {99, 99, 99}, 5};
        EXPECT_EQ(c.found, PvpItemSetupSelection(spec, c.page, &sel)) << c.page;
        EXPECT_EQ(c.item, sel.item) << c.page;
        EXPECT_EQ((std::vector<uint32_t>{c.up0, c.up1, c.up2}), std::vector<uint32_t>(sel.upgrades, sel.upgrades + 3))
            << c.page;
        EXPECT_EQ(5u, sel.colour) << "the colour stays";
    }
    // With no types listed, both entries of slot 0 fit page 0 and the first one wins, hence item
    // 21 and not 20.
    s_pvpTypes.clear();
    PvpItemSelection sel = {0, {}, 9};
    EXPECT_TRUE(PvpItemSetupSelection(spec, 0, &sel)) << "an unknown type counts for every page of the slot";
    EXPECT_EQ(21u, sel.item);
}

class PvpItemCreateTest : public GmViewFrameTest {
protected:
    // The order matters: the controlled character object exists before the base fixture starts,
    // but enters only once the instance is there. The clients are reset before their broadcasts
    // are connected, so the window hears only what the test itself dispatches.
    void SetUp() override {
        m_char.reset(new GmTestControlled);
        GmViewFrameTest::SetUp();
        m_instance.reset(new GmTestInstance);
        m_instance->Enter(12, MISSION_MAP_OUTPOST);
        m_char->Enter();
        ProfessionSet(AGENT, 1, 2, 0);
        ItemCliReset();
        AccountCliReset();
        ItemCliSetBroadcastProc([](uint32_t msgId, void* param) { FrameBroadcastMsg(msgId, param, nullptr); });
        AccountCliSetBroadcastProc([](uint32_t msgId, void* param) { FrameBroadcastMsg(msgId, param, nullptr); });
        ItemCliSetSendProc(Sent);
        Row(ItemMsgInventory{ITEM_MSG_INVENTORY, AGENT, INVENTORY, 1});
        // Anything sent during the setup is dropped, so the tests can count from zero.
        s_sent.clear();
    }
    void TearDown() override {
        // The map is shared by the whole program and would otherwise carry row types into the next
        // test.
        s_pvpTypes.clear();
        // A test may end without a window, or with one already gone. A living one is destroyed
        // while the clients it reads are still set up.
        if (FrameIsValid(m_window))
            FrameDestroy(m_window);
        ProfessionRemove(AGENT);
        ItemCliSetSendProc(nullptr);
        ItemCliSetBroadcastProc(nullptr);
        AccountCliSetBroadcastProc(nullptr);
        ItemCliReset();
        AccountCliReset();
        // Undoes SetUp in reverse: the character leaves before the instance goes, and its object
        // outlives the base teardown.
        m_char->Leave();
        m_instance.reset();
        GmViewFrameTest::TearDown();
        m_char.reset();
    }
    // Must run before Open(), because the window fills itself for a PvP character when it is
    // created and stays empty otherwise. The assertion checks that the flag set here is the one
    // the character client looks at.
    void MakePvp() {
        CharClient::CharacterData data = {};
        data.classFlags = 0x800;
        CharCliOnPlayerSet(GmTestControlled::PLAYER, AGENT, data, L"Hero");
        ASSERT_TRUE(CharCliIsPvpCharacter());
    }
    void Open() {
        m_window = FrameCreate(0, 0, 218, PvpItemCreateProc, nullptr, L"PvpItemCreate");
        // The fixed size limits how many entries a list can show; the scrolling tests need more
        // rows than fit.
        FrameSetRect(m_window, {0, 0}, {500, 400});
    }
    void UnlockBits() {
        const uint32_t words[2] = {0xFFFFFFFF, 0xFFFFFFFF};
        // The row has room for 128 words behind its count: two with every bit set, then 126 zero
        // words to fill it up.
        const CGcRecord r = CGcRecord(30).U32(2).Raw(words, sizeof(words)).Zero(4 * 126);
        AccountCliDispatch(r.Bytes().data(), nullptr);
    }
    // The first row a list offers the controlled character: a PvP item of
    // a page, or an upgrade of a category for an item type.
    static uint32_t Profession() {
        return CharCliAgentGetProfessionPrimary(AGENT);
    }
    // The filter names no item type and the mask lets every category through, so the page, its
    // slot and the profession make the choice. An empty list gives 0, which StoredSetup() rejects.
    static uint32_t FirstItem(uint32_t page) {
        const PvpItemListFilter f = {AGENT, page, PVP_ITEM_TYPE_NONE, Profession(), PvpItemGetPage(page)->slot};
        const std::vector<uint32_t> rows = PvpItemListRows(PVP_LIST_ITEMS, 0xFFFFFFFF, f, true);
        return rows.empty() ? 0 : rows[0];
    }
    // Here the categories mask picks one kind of upgrade and itemType the kind of item it has to
    // fit.
    static uint32_t FirstUpgrade(uint32_t page, uint32_t itemType, uint32_t categories) {
        const PvpItemListFilter f = {AGENT, page, itemType, Profession(), PvpItemGetPage(page)->slot};
        const std::vector<uint32_t> rows = PvpItemListRows(PVP_LIST_UPGRADES, categories, f, true);
        return rows.empty() ? 0 : rows[0];
    }
    // The chest stored without an item but with upgrades of the first and
    // third category; the helm with a PvP item of its page.
    void StoredSetup() {
        // Pages and equipment slots are numbered differently: page 3 is the helm in slot 4, page 4
        // the chest in slot 2. The filters take pages, the stored entries below take slots.
        m_helm = FirstItem(3);
        m_chestUp1 = FirstUpgrade(4, 7, 0x10000);
        m_chestUp3 = FirstUpgrade(4, 7, 0x4000000);
        // A failed assertion leaves only this helper, so the caller goes on without a stored
        // setup.
        ASSERT_TRUE(m_helm && m_chestUp1 && m_chestUp3) << "the rows offer a helm and chest upgrades";
        PvpItemRow helm;
        ASSERT_TRUE(PvpItemGetItemRow(m_helm, &helm));
        // Without its type the helm would count for every page of its slot.
        s_pvpTypes[m_helm] = helm.type;
        ItemMsgPvpSpec row = {ITEM_MSG_PVP_SPEC, INVENTORY, 2, {}};
        // Three upgrades are counted although the middle one is 0; this gap lets a test see that
        // the request closes it up.
        row.entries[0] = {2, 0, 3, {m_chestUp1, 0, m_chestUp3, 0}};
        row.entries[1] = {4, m_helm, 0, {}};
        Row(row);
    }
    uint32_t m_helm = 0, m_chestUp1 = 0, m_chestUp3 = 0;
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_window, code); }
    bool     CreateEnabled() const { return FrameIsEnabled(Child(PVP_CREATE_CHILD_CREATE)) != 0; }
    void     ShowPage(int32_t page) {
        // The page button's click is given as its notification to the parent, so no mouse position
        // or layout is involved.
        FrameNotifyParent(FrameGetChild(Child(PVP_CREATE_CHILD_PAGES), CtlPageButtonCode(page)), CTLBTN_NOTIFY_CLICKED,
                          0, 0);
        ASSERT_EQ(page, CtlPageGetCurrentPage(Child(PVP_CREATE_CHILD_PAGES)));
    }
    // The notification is sent whether or not the button is enabled. A press on a disabled button
    // therefore tests the window's own check and not the button's.
    void     Press() { FrameNotifyParent(Child(PVP_CREATE_CHILD_CREATE), CTLBTN_NOTIFY_CLICKED, 0, 0); }

    // Held by pointer so that SetUp and TearDown decide when each is built and destroyed, rather
    // than the order of the members.
    std::unique_ptr<GmTestControlled> m_char;
    std::unique_ptr<GmTestInstance>   m_instance;
    uint32_t                          m_window = 0;
};

TEST_F(PvpItemCreateTest, AnotherCharacterGetsAnEmptyWindow) {
    Open();
    EXPECT_FALSE(FrameGetRelative(m_window, FRAME_REL_FIRST_CHILD, 0));
    EXPECT_TRUE(s_sent.empty()) << "no setup asked for";
    // The window is already open, so these later rows reach it as broadcasts and still must not
    // fill it.
    UnlockBits();
    StoredSetup();
    EXPECT_FALSE(FrameGetRelative(m_window, FRAME_REL_FIRST_CHILD, 0));
}

TEST_F(PvpItemCreateTest, CreatesTheStoredSelectionOnceBothUnlocksAndSetupCame) {
    MakePvp();
    Open();
    // Opening sends exactly one record, the request for the controlled character's stored setup.
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ((std::vector<uint32_t>{ITEM_MSG_PVP_SPEC_REQUEST, INVENTORY}), s_sent[0]);
    EXPECT_EQ((int32_t)PVP_ITEM_PAGE_ARMOUR_FIRST, CtlPageGetCurrentPage(Child(PVP_CREATE_CHILD_PAGES)))
        << "no weapon: the first armour page";
    EXPECT_FALSE(CreateEnabled());
    // The setup comes before the unlock bits here, so neither alone may enable the button.
    StoredSetup();
    EXPECT_FALSE(CreateEnabled()) << "the unlock bits have not come";
    UnlockBits();
    EXPECT_TRUE(CreateEnabled());

    // The helm page holds its stored item; nothing is worn there: no question.
    EXPECT_TRUE(FrameIsShown(Child(PVP_CREATE_CHILD_EQUIP)));
    EXPECT_FALSE(FrameIsShown(Child(PVP_CREATE_CHILD_NOTE)));
    Press();
    ASSERT_EQ(1u, Creates().size());
    // Creates() returns a new vector on each call, so the request is copied out before that vector
    // is gone.
    const ItemMsgPvpCreate c = Creates()[0];
    EXPECT_EQ(INVENTORY, c.inventory);
    // The request carries the stored helm with no upgrades. Its slot is 4, the equipment slot, and
    // not 3, the page.
    EXPECT_EQ(m_helm, c.item);
    EXPECT_EQ(0u, c.upgradeCount);
    EXPECT_EQ(PVP_ITEM_COLOUR_FIRST, c.colour);
    EXPECT_EQ(4u, c.slot);
    EXPECT_EQ(ITEM_PVP_EQUIP, c.equip);
    EXPECT_FALSE(CreateEnabled()) << "until the next setup";
    // The button is disabled now, and a second press must not repeat the request.
    Press();
    EXPECT_EQ(1u, Creates().size());
    // A new setup is enough to enable the button again; the unlock bits still count from before.
    StoredSetup();
    EXPECT_TRUE(CreateEnabled());

    // Unchecked "equip": into the bags.
    CtlBtnSetChecked(Child(PVP_CREATE_CHILD_EQUIP), 0);
    Press();
    ASSERT_EQ(2u, Creates().size());
    // Without equipping there is no target slot, so slot and equip flag have to change together.
    EXPECT_EQ(ITEM_EQUIP_SLOT_NONE, Creates()[1].slot);
    EXPECT_EQ(ITEM_PVP_NO_EQUIP, Creates()[1].equip);
}

TEST_F(PvpItemCreateTest, ReplacingAWornItemThatIsNoPvpItemAsksFirst) {
    MakePvp();
    // The cloak is described before it is equipped, so the client knows its flags when the window
    // asks whether it is a PvP item.
    Row(ItemMsgRecord{ITEM_MSG_RECORD, CLOAK, 0, 7, 0, 0, 1, ITEM_ELEMENT_NONE, 0x10, 0});
    Row(ItemMsgEquipped{ITEM_MSG_EQUIPPED, INVENTORY, 2, CLOAK, 1});
    ASSERT_FALSE(ItemCliIsPvpItem(CLOAK)) << "a known item without the PvP flags";
    Open();
    UnlockBits();
    StoredSetup();
    ShowPage(4);   // the chest: no item stored, two upgrades
    EXPECT_FALSE(FrameIsShown(Child(PVP_CREATE_CHILD_EQUIP))) << "no PvP item chosen: the note shows";
    EXPECT_TRUE(FrameIsShown(Child(PVP_CREATE_CHILD_NOTE)));
    Press();
    // The press must send nothing yet: the request waits for the answer to the question.
    EXPECT_TRUE(Creates().empty());
    ASSERT_TRUE(Child(PVP_CREATE_CHILD_CONFIRM)) << "the question";
    // Button 6 is the answer that lets the request go out; it is given as the dialog's
    // notification to the window.
    FrameNotifyParent(Child(PVP_CREATE_CHILD_CONFIRM), DLG_MSG_NOTIFY_BUTTON6, 0, 0);
    ASSERT_EQ(1u, Creates().size());
    const ItemMsgPvpCreate c = Creates()[0];
    EXPECT_EQ(0u, c.item);
    EXPECT_EQ(2u, c.upgradeCount) << "the empty upgrade in between is left out";
    // The stored upgrades {first, 0, third} become {first, third} with a count of 2, each keeping
    // its place in the order.
    EXPECT_EQ(m_chestUp1, c.upgrades[0]);
    EXPECT_EQ(m_chestUp3, c.upgrades[1]);
    EXPECT_EQ(2u, c.slot);
    EXPECT_EQ(ITEM_PVP_EQUIP, c.equip);

    // A worn PvP item with no PvP item chosen is simply replaced.
    Row(ItemMsgRecord{ITEM_MSG_RECORD, PVP_COAT, 0, 7, 0, 0, 1, ITEM_ELEMENT_NONE, ITEM_FLAG_PVP, 0});
    // Equipping into slot 2 puts the coat in the cloak's place, which the next assertions confirm
    // before the test relies on it.
    Row(ItemMsgEquipped{ITEM_MSG_EQUIPPED, INVENTORY, 2, PVP_COAT, 1});
    ASSERT_EQ(PVP_COAT, ItemCliInventoryGetEquipped(INVENTORY, 2));
    ASSERT_TRUE(ItemCliIsPvpItem(PVP_COAT));
    // The request just sent turned the button off, so another setup is needed before the next
    // press.
    StoredSetup();
    // A box left over from the first question would make the check after the press fail, so it is
    // removed first.
    if (uint32_t box = Child(PVP_CREATE_CHILD_CONFIRM))
        FrameDestroy(box);
    ASSERT_FALSE(Child(PVP_CREATE_CHILD_CONFIRM));
    ASSERT_TRUE(CreateEnabled());
    Press();
    EXPECT_FALSE(Child(PVP_CREATE_CHILD_CONFIRM));
    EXPECT_FALSE(Child(PVP_CREATE_CHILD_INFO));
    // One request from the confirmed question and one from this direct press.
    EXPECT_EQ(2u, Creates().size());
}

// A stand-in roster: it answers the agent it holds and tells the window
// when another is chosen.
uint32_t s_rosterAgent = 0;
uint32_t FakeRoster(const FrameMsgHdr* hdr, void* param, void* result) {
    // Only this question is answered; other messages from FRAME_MSG_EX upwards get 0 and the
    // frame's own go to the default procedure.
    if (hdr->msgId == PVP_ROSTER_MSG_GET_AGENT) {
        *(uint32_t*)result = s_rosterAgent;
        return 0;
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

// Walks the entry codes upwards from the first and stops at the first one without a frame, so the
// result follows the order of the codes. An entry that does not answer appears as PVP_LIST_NONE
// instead of being left out.
std::vector<uint32_t> EntryIndexes(uint32_t list) {
    std::vector<uint32_t> out;
    for (uint32_t code = PVP_LIST_CHILD_ENTRY_FIRST;; ++code) {
        const uint32_t entry = FrameGetChild(list, code);
        if (!entry)
            return out;
        uint32_t index = PVP_LIST_NONE;
        FrameSendMsg(entry, PVP_ENTRY_MSG_GET_INDEX, nullptr, &index);
        out.push_back(index);
    }
}

// The chest page of a character wearing a cloak: its item list starts with
// the cloak and holds the chest rows; each upgrade list shows exactly when
// upgrades fit the chest, then with entry 0 among them; an entry of a
// chapter the account lacks is disabled with a tip.
TEST_F(PvpItemCreateTest, ThePagesListsHoldTheWornItemAndTheRowsThatFit) {
    MakePvp();
    Row(ItemMsgRecord{ITEM_MSG_RECORD, CLOAK, 0, 7, 0, 0, 1, ITEM_ELEMENT_NONE, 0x10, 0});
    Row(ItemMsgEquipped{ITEM_MSG_EQUIPPED, INVENTORY, 2, CLOAK, 1});
    Open();
    UnlockBits();
    StoredSetup();
    ShowPage(4);
    const uint32_t page = CtlPageGetPageFrame(Child(PVP_CREATE_CHILD_PAGES), 4);
    const uint32_t items = FrameGetChild(page, 4);
    // Index 0 stands for the worn item and comes before the rows.
    std::vector<uint32_t> expected = {0};
    const PvpItemListFilter chest = {AGENT, 4, PVP_ITEM_TYPE_NONE, Profession(), 2};
    for (uint32_t index : PvpItemListRows(PVP_LIST_ITEMS, 0xFFFFFFFF, chest, true))
        expected.push_back(index);
    EXPECT_EQ(expected, EntryIndexes(items));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(items, PVP_LIST_CHILD_ENTRY_FIRST))) << "the cloak is no PvP item: it shows";
    // More rows than fit: the view holds the selected one.
    ASSERT_GT(expected.size(), 8u);
    // Entry codes follow the list order, so with nine entries the last has the first code plus 8.
    const uint32_t last = FrameGetChild(items, PVP_LIST_CHILD_ENTRY_FIRST + (uint32_t)expected.size() - 1);
    EXPECT_FALSE(FrameIsShown(last));
    // The list is told a row index, not a position. The null param further down is index 0, the
    // worn item.
    FrameSendMsg(items, PVP_LIST_MSG_SELECT, (void*)(uintptr_t)expected.back(), nullptr);
    EXPECT_TRUE(FrameIsShown(last));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(items, PVP_LIST_CHILD_ENTRY_FIRST)));
    FrameSendMsg(items, PVP_LIST_MSG_SELECT, nullptr, nullptr);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(items, PVP_LIST_CHILD_ENTRY_FIRST))) << "back to the worn item";
    EXPECT_FALSE(FrameIsShown(last));

    // Each upgrade list has its own child code on the page and its own category bit.
    const struct {
        uint32_t code, categories;
    } upgrades[] = {{5, 0x10000}, {6, 0x100000}, {3, 0x4000000}};
    uint32_t lacking = 0, lackingList = 0;
    for (const auto& u : upgrades) {
        const uint32_t list = FrameGetChild(page, u.code);
        // The upgrades are filtered by the item type they must fit, unlike the item list above,
        // which passes no type.
        const PvpItemListFilter fit = {AGENT, 4, 7, Profession(), 2};
        const std::vector<uint32_t> rows = PvpItemListRows(PVP_LIST_UPGRADES, u.categories, fit, true);
        EXPECT_EQ(!rows.empty(), FrameIsShown(list) != 0) << u.code;
        const std::vector<uint32_t> entries = EntryIndexes(list);
        // The extra entry is index 0, which a list has only when at least one upgrade fits; with
        // no rows it has no entries at all.
        EXPECT_EQ(rows.empty() ? 0u : rows.size() + 1, entries.size()) << u.code;
        EXPECT_EQ(!rows.empty(), std::find(entries.begin(), entries.end(), 0u) != entries.end()) << u.code;
        // Once one is found the condition stops the search in this list and in the later ones, so
        // the code and the list it belongs to stay paired.
        for (size_t i = 0; i < entries.size() && !lacking; ++i)
            if (!PvpItemEntryHasAccess(PVP_LIST_UPGRADES, entries[i]))
                lacking = (uint32_t)i + PVP_LIST_CHILD_ENTRY_FIRST, lackingList = list;
    }
    ASSERT_TRUE(lacking) << "an upgrade of a chapter the test account lacks";
    const uint32_t entry = FrameGetChild(lackingList, lacking);
    EXPECT_FALSE(FrameIsEnabled(entry));
    EXPECT_TRUE(FrameHasTooltip(entry));

    // A press on a PvP item picks it: the page's selection has it and the
    // "equip" check shows in place of the note.
    EXPECT_FALSE(FrameIsShown(Child(PVP_CREATE_CHILD_EQUIP)));
    // Starts at 1 to pass over the worn item, then skips rows the account has no access to, since
    // a press should land on an entry that can be chosen.
    size_t open = 1;
    while (open < expected.size() && !PvpItemEntryHasAccess(PVP_LIST_ITEMS, expected[open]))
        ++open;
    ASSERT_LT(open, expected.size()) << "a chest row of a chapter the account has";
    FrameMouseMsg press = {0, 0, 4, 4, 1, 1, 0};
    // The mouse message goes straight to the entry's frame, so this checks the entry's own
    // handling and not a forged notification.
    FrameMsgDispatch(FrameLookup(FrameGetChild(items, PVP_LIST_CHILD_ENTRY_FIRST + (uint32_t)open)), FRAME_MSG_MOUSE_DOWN,
                     &press, nullptr);
    PvpItemSelection sel = {};
    // The page fills in the selection, which is the same data the create request is built from.
    FrameSendMsg(page, PVP_PAGE_MSG_GET_SELECTION, nullptr, &sel);
    EXPECT_EQ(expected[open], sel.item);
    EXPECT_TRUE(FrameIsShown(Child(PVP_CREATE_CHILD_EQUIP)));
    EXPECT_FALSE(FrameIsShown(Child(PVP_CREATE_CHILD_NOTE)));
}

// A quarter second after a fill the view comes back to the selected entry;
// an attribute change of the agent sorts the rows whose requirement it now
// meets right after the worn item.
TEST_F(PvpItemCreateTest, TheItemListScrollsOnItsTimerAndSortsByRequirement) {
    MakePvp();
    Open();
    UnlockBits();
    StoredSetup();
    ShowPage(4);
    const uint32_t items = FrameGetChild(CtlPageGetPageFrame(Child(PVP_CREATE_CHILD_PAGES), 4), 4);
    const std::vector<uint32_t> before = EntryIndexes(items);
    ASSERT_GT(before.size(), 8u);
    const uint32_t first = FrameGetChild(items, PVP_LIST_CHILD_ENTRY_FIRST);
    ASSERT_TRUE(FrameIsShown(first));
    FrameMouseMsg wheel = {};
    // The wheel's direction travels in the button field; -1 moves this view down, away from the
    // first entry.
    wheel.button = (uint32_t)-1;
    for (int i = 0; i < 3; ++i)
        FrameMsgDispatch(FrameLookup(items), FRAME_MSG_MOUSE_WHEEL, &wheel, nullptr);
    EXPECT_FALSE(FrameIsShown(first)) << "the wheel moved the view";
    // 0.2 seconds is still short of the quarter second, and the further 0.1 makes 0.3 and passes
    // it.
    FrameTimerTick(0.2f);
    EXPECT_FALSE(FrameIsShown(first));
    FrameTimerTick(0.1f);
    EXPECT_TRUE(FrameIsShown(first)) << "the timer brought the selection back";

    // The last row asks rank 3 of an attribute, through a created item.
    constexpr uint32_t MADE = 0x7010;
    const uint32_t     row = before.back(), attrib = 5;
    // A function pointer is wanted below, so the lambda cannot capture anything and reads a static
    // instead. It is assigned separately because a static's initialiser runs only once.
    static uint32_t    s_row;
    s_row = row;
    // Only the last row gets an item; every other row answers 0 and so has no requirement to sort
    // by.
    PvpItemListSetRowItemProc([](uint32_t, uint32_t index) { return index == s_row ? MADE : 0u; });
    Row(ItemMsgRecord{ITEM_MSG_RECORD, MADE, 0, 7, 0, 0, 1, ITEM_ELEMENT_NONE, ITEM_FLAG_PVP, 0});
    ItemMsgDetail detail = {ITEM_MSG_DETAIL, MADE, ITEM_FORMULA_NONE, ITEM_MODIFIER_CLASS_NONE, {}, 1, {}};
    // The modifier's id sits above the shift, the attribute from bit 8 and the rank in the low
    // bits: attribute 5 with rank 3 gives 0x503 below the id.
    detail.modifiers[0] = ITEM_MODIFIER_REQUIREMENT << ITEM_MODIFIER_ID_SHIFT | attrib << 8 | 3;
    Row(detail);
    AttribStateCreate(AGENT, 0, 0);
    // The agent passes through rank 2, one short of the requirement, and ends at 3, which just
    // meets it.
    AttribSet(AGENT, attrib, 2, 2);
    AttribSet(AGENT, attrib, 3, 3);
    // Changing the attribute does not sort the list by itself; it waits for the broadcast, and
    // then only for one that names its own agent.
    EXPECT_EQ(before, EntryIndexes(items)) << "no word of the change yet";
    struct {
        uint32_t                       agent;
        const CharClient::AttribEntry* entry;
    } changed = {AGENT + 1, CharCliAttribGet(AGENT, attrib)};
    FrameBroadcastMsg(UI_MSG_CHAR_ATTRIB_CHANGED, &changed, nullptr);
    EXPECT_EQ(before, EntryIndexes(items)) << "another agent's change";
    changed.agent = AGENT;
    FrameBroadcastMsg(UI_MSG_CHAR_ATTRIB_CHANGED, &changed, nullptr);
    // The worn item stays in front, the row now met follows, and the rest keep their order: {0, a,
    // b, c} becomes {0, c, a, b}.
    std::vector<uint32_t> after = {0, row};
    after.insert(after.end(), before.begin() + 1, before.end() - 1);
    EXPECT_EQ(after, EntryIndexes(items));
    // The hook is shared by all lists, so it is removed before another test relies on the rows'
    // own items.
    PvpItemListSetRowItemProc(nullptr);
    AttribStateRemove(AGENT);
}

// The window's own order: each row stands by the requirement of the
// template item it names, once the server described that item; a row whose
// item was never described sorts after all the others.
TEST_F(PvpItemCreateTest, TheItemListSortsByTheRowsTemplateItems) {
    MakePvp();
    Open();
    UnlockBits();
    StoredSetup();
    ShowPage(4);
    const uint32_t items = FrameGetChild(CtlPageGetPageFrame(Child(PVP_CREATE_CHILD_PAGES), 4), 4);
    const std::vector<uint32_t> before = EntryIndexes(items);
    // More than four entries keep the undescribed row, the one asking too much and the last one
    // apart, with at least one plain row between them.
    ASSERT_GT(before.size(), 4u);
    ASSERT_EQ(0u, before[0]);
    constexpr uint32_t attrib = 5;
    for (size_t i = 2; i < before.size(); ++i) {   // the first row's item stays undescribed
        const uint32_t item = PvpItemGetRowItem(before[i]);
        ASSERT_NE(0u, item) << "chest rows name a template item";
        Row(ItemMsgRecord{ITEM_MSG_RECORD, item, 0, 7, 0, 0, 1, ITEM_ELEMENT_NONE, 0, 0});
        ItemMsgDetail detail = {ITEM_MSG_DETAIL, item, ITEM_FORMULA_NONE, ITEM_MODIFIER_CLASS_NONE, {}, 0, {}};
        // The agent will have rank 3: the last row's 3 is met, the third entry's 9 is not, and the
        // 0 of the others means no modifier is written.
        const uint32_t rank = i == before.size() - 1 ? 3 : i == 2 ? 9 : 0;   // the last met, the first too high
        if (rank) {
            detail.modifierCount = 1;
            detail.modifiers[0] = ITEM_MODIFIER_REQUIREMENT << ITEM_MODIFIER_ID_SHIFT | attrib << 8 | rank;
        }
        Row(detail);
    }
    AttribStateCreate(AGENT, 0, 0);
    AttribSet(AGENT, attrib, 3, 3);
    struct {
        uint32_t                       agent;
        const CharClient::AttribEntry* entry;
    } changed = {AGENT, CharCliAttribGet(AGENT, attrib)};
    FrameBroadcastMsg(UI_MSG_CHAR_ATTRIB_CHANGED, &changed, nullptr);
    // The met row moves behind the worn item and the undescribed one goes to the end: {0, a, b, c,
    // d} becomes {0, d, b, c, a}. The row asking rank 9 keeps its place among those without a
    // requirement.
    std::vector<uint32_t> after = {0, before.back()};
    after.insert(after.end(), before.begin() + 2, before.end() - 1);
    after.push_back(before[1]);
    EXPECT_EQ(after, EntryIndexes(items));
    // The fixture does not remove the attribute state, so the test that created it has to.
    AttribStateRemove(AGENT);
}

// An upgrade shows the type it fits until its texts are built; the texts
// that then arrive rename its entry.
TEST_F(PvpItemCreateTest, EntriesTakeTheNamesTheClientsBuild) {
    MakePvp();
    Open();
    UnlockBits();
    StoredSetup();
    ShowPage(4);
    const uint32_t page = CtlPageGetPageFrame(Child(PVP_CREATE_CHILD_PAGES), 4);
    // An empty array has no characters to build a string from, so it gives an empty string.
    auto coded = [](uint32_t frame) {
        TArray<wchar_t> text;
        CtlTextGetCodedText(frame, &text);
        return text.Count() ? std::wstring(text.Ptr()) : std::wstring();
    };
    // Finds the entry by its row index and turns its position into a child code; 0 means the row
    // is not in the list. It is called again after each change, so the test never relies on an old
    // frame or position.
    auto entryOf = [](uint32_t list, uint32_t index) {
        const std::vector<uint32_t> indexes = EntryIndexes(list);
        const auto it = std::find(indexes.begin(), indexes.end(), index);
        return it == indexes.end() ? 0u : FrameGetChild(list, PVP_LIST_CHILD_ENTRY_FIRST + (uint32_t)(it - indexes.begin()));
    };
    const uint32_t upgrades = FrameGetChild(page, 5);
    const uint32_t upgrade = m_chestUp1;
    PvpUnlockRow row;
    ASSERT_TRUE(PvpItemGetUnlockRow(upgrade, &row));
    // The name expected first belongs to the item type that the upgrade's unlock row targets.
    const uint32_t typeText = ItemCliGetType(row.target)->nameText;
    ASSERT_TRUE(entryOf(upgrades, upgrade));
    EXPECT_EQ(std::wstring(TextEncodeId(typeText)), coded(FrameGetChild(entryOf(upgrades, upgrade), PVP_ENTRY_CHILD_NAME)));
    const std::wstring name = TextEncodeId(54505), description = TextEncodeId(394);
    // Sets the texts directly in the account client; the list learns of it through the broadcast
    // connected in SetUp.
    AccountCliSetUnlockText(upgrade, name.c_str(), description.c_str(), 0);
    const uint32_t renamed = entryOf(upgrades, upgrade);
    EXPECT_EQ(name, coded(FrameGetChild(renamed, PVP_ENTRY_CHILD_NAME)));
    EXPECT_EQ(description, coded(FrameGetChild(renamed, PVP_ENTRY_CHILD_DESCRIPTION)));

    // The server's text row renames it the same way; a hostile one does not.
    const std::wstring served = TextEncodeId(410), servedLine = TextEncodeId(50506);
    // Builds the server's row 15 for the same upgrade, with both texts given their field lengths,
    // and dispatches it as received.
    auto textRow = [&](const std::wstring& n, const std::wstring& d) {
        const CGcRecord r = CGcRecord(15).U32(upgrade).U32(0).Str(n, ACCOUNT_UNLOCK_NAME_CHARS)
                                .Str(d, ACCOUNT_UNLOCK_DESCRIPTION_CHARS);
        AccountCliDispatch(r.Bytes().data(), nullptr);
    };
    textRow(served, servedLine);
    EXPECT_EQ(served, coded(FrameGetChild(entryOf(upgrades, upgrade), PVP_ENTRY_CHILD_NAME)));
    EXPECT_EQ(servedLine, coded(FrameGetChild(entryOf(upgrades, upgrade), PVP_ENTRY_CHILD_DESCRIPTION)));
    // Plain characters are not an encoded text, so the row must be turned down as a whole and the
    // name served before stays.
    textRow(L"not coded", L"");
    EXPECT_EQ(served, coded(FrameGetChild(entryOf(upgrades, upgrade), PVP_ENTRY_CHILD_NAME)));

}

// The roster names the agent: its setup is asked for; another chosen asks
// for that one's and leaves the "equip" check to the controlled character.
TEST_F(PvpItemCreateTest, TheRosterChoosesWhoseEquipmentIsMade) {
    constexpr uint32_t HERO = 44, HERO_INVENTORY = 9;
    MakePvp();
    // The hero needs an inventory of its own, as the setup request names an inventory and not an
    // agent.
    Row(ItemMsgInventory{ITEM_MSG_INVENTORY, HERO, HERO_INVENTORY, 0});
    const uint32_t none[5] = {};
    HeroDataAdd(3, 20, none, 0, 0, none, none, L"Koss");
    HeroActivate(3, HERO, HERO_INVENTORY, 0);
    // Set before Open(), because the window asks the roster for its agent while it is being
    // created.
    s_rosterAgent = AGENT;
    PvpItemCreateSetRosterProc(FakeRoster);
    Open();
    // The procedure matters only while the window creates its roster child. Clearing it at once
    // keeps it out of later tests, even if an assertion below ends this one.
    PvpItemCreateSetRosterProc(nullptr);
    ASSERT_TRUE(Child(PVP_CREATE_CHILD_ROSTER));
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ((std::vector<uint32_t>{ITEM_MSG_PVP_SPEC_REQUEST, INVENTORY}), s_sent[0]);
    EXPECT_TRUE(FrameIsEnabled(Child(PVP_CREATE_CHILD_EQUIP)));
    ASSERT_EQ(HERO_INVENTORY, GmItemGetAgentInventory(HERO));
    // The notice carries the chosen agent; the window has to find that agent's inventory, 9, and
    // ask for its setup.
    FrameNotifyParent(Child(PVP_CREATE_CHILD_ROSTER), PVP_ROSTER_NOTIFY_SELECTED, HERO, 0);
    ASSERT_EQ(2u, s_sent.size());
    EXPECT_EQ((std::vector<uint32_t>{ITEM_MSG_PVP_SPEC_REQUEST, HERO_INVENTORY}), s_sent[1]);
    EXPECT_FALSE(FrameIsEnabled(Child(PVP_CREATE_CHILD_EQUIP)));
    // The fixture resets the item and account clients but not the heroes, so the hero is
    // deactivated here.
    HeroDeactivate(HERO);
}

}  // namespace
