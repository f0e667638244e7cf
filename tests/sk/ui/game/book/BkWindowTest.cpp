// The "Book" window driven through its frame messages over the real item
// client, whose requests are recorded: opening, toggling and switching books,
// the page mask re-read on an item change, closing when the book leaves the
// bags, page turns by mouse and by the contents, the add, take-out and
// action requests, the cipher's selection and the collection's drops.
#include "../Ctl3dModelFake.h"
#include "../GmViewTestBase.h"

#include "base/rtl/File.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/frame/FrPrivate.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/game/book/BkArt.h"
#include "sk/ui/game/book/BkContext.h"
#include "sk/ui/game/book/BkMain.h"
#include "sk/ui/game/book/BkPageTurner.h"
#include "sk/ui/game/book/BkPrivate.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/support/GcLoopbackBooks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The numbers are arbitrary keys that have to differ from one another; SetUp ties the book items
// to books 7, 8, 12, 4 and 13.
constexpr uint32_t INV = 9, AGENT = 40, BAG_ID = 10;
constexpr uint32_t BOUND = 600, BOUND_BIG = 601, CIPHER = 602, COLLECTION = 603, NOTE = 604;
constexpr uint32_t PAGE_3 = 610, PAGE_5 = 611, CIPHER_PAGE = 612, COLLECTION_PAGE = 613, SWORD = 614;

// One inner vector per request, holding the whole record as 32-bit words with the message code in
// word 0.
std::vector<std::vector<uint32_t>> s_sent;
std::vector<uint32_t>              s_sounds;
// Milliseconds the book reads as its clock. Tick does not advance it, so a test sets it by hand
// between press and release to choose how long the button was held.
uint32_t                           s_now = 0;

// Feeds a record in at the item client's dispatch. The row goes by bare address, so its type must
// be the message struct that its first field names.
template <class T>
void Row(const T& row) {
    ItemCliDispatchRow(&row, nullptr);
}
// The modifiers are copied into the record's own array without a bounds check, so the list must
// fit it; the callers here pass one or two.
void Detail(uint32_t item, std::vector<uint32_t> mods) {
    ItemMsgDetail d = {ITEM_MSG_DETAIL, item, ITEM_FORMULA_NONE, ITEM_MODIFIER_CLASS_NONE, {}, (uint32_t)mods.size(), {}};
    for (size_t i = 0; i < mods.size(); ++i)
        d.modifiers[i] = mods[i];
    Row(d);
}
// The frame system's own messages, as it delivers them.
void Dispatch(uint32_t frame, uint32_t msg, void* param) { FrameMsgDispatch(FrameLookup(frame), msg, param, nullptr); }
// The id sits above the shift and the value below it, so a value must stay under 1 <<
// ITEM_MODIFIER_ID_SHIFT or it would alter the id.
uint32_t Mod(uint32_t id, uint32_t value) { return id << ITEM_MODIFIER_ID_SHIFT | value; }
// Bit n of the mask stands for slot n, which is page n + 1: 0x1 means page 1 is in, 0x5 means
// pages 1 and 3. Calling this again for the same item plays the server's update after a page went
// in or out.
void     Book(uint32_t item, uint32_t book, uint32_t mask) {
    Detail(item, {Mod(ITEM_MODIFIER_BOOK, book), Mod(ITEM_MODIFIER_BOOK_PAGE_MASK, mask)});
}
// An item that fills page slot `slot` of a book.
void Page(uint32_t item, uint32_t book, uint32_t slot) {
    // The item code is looked up in the book's own definition, so the item matches whatever that
    // slot asks for. A failed ASSERT leaves this helper but not the SetUp that called it.
    ItemCliBookPageDef def;
    ASSERT_TRUE(ItemCliGetBookPageDef(book, slot, &def));
    Detail(item, {Mod(ITEM_MODIFIER_ITEM_CODE, def.itemCode)});
}

class BkWindowTest : public GmViewFrameTest {
protected:
    // The hooks are set before the rows are fed, and each test starts from the same ten items,
    // with the request and sound records empty.
    void SetUp() override {
        GmViewFrameTest::SetUp();
        ItemCliReset();
        s_sent.clear();
        s_sounds.clear();
        s_now = 0;
        BkSetSoundProcForTest([](uint32_t id) { s_sounds.push_back(id); });
        BkBookSetClockForTest([] { return s_now; });
        // Item changes reach the window as frame broadcasts; without this link an item leaving the
        // bags would not close it.
        ItemCliSetBroadcastProc([](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); });
        ItemCliSetSendProc([](uint32_t bytes, const void* record) {
            // The words are copied out, so a record can be inspected after the call that sent it
            // has returned.
            s_sent.emplace_back((const uint32_t*)record, (const uint32_t*)record + bytes / 4);
        });
        // The inventory and the bag go in before the items, whose rows name them by INV and
        // BAG_ID.
        Row(ItemMsgInventory{ITEM_MSG_INVENTORY, AGENT, INV, 1});
        Row(ItemMsgBag{ITEM_MSG_BAG, INV, ITEM_BAG_TYPE_CARRIED, 0, BAG_ID, 20, 0});
        uint32_t slot = 0;
        for (uint32_t item : {BOUND, BOUND_BIG, CIPHER, COLLECTION, NOTE, PAGE_3, PAGE_5, CIPHER_PAGE, COLLECTION_PAGE,
                              SWORD}) {
            Row(ItemMsgRecord{ITEM_MSG_RECORD, item, 0, 2, 1, 0, 1, ITEM_ELEMENT_NONE, 0x10, 0});
            Row(ItemMsgItemIn{ITEM_MSG_ITEM_IN, INV, item, BAG_ID, slot++});
        }
        Book(BOUND, 7, 0x1);        // page 1 in; pages 3 and 5 lie in the bag
        Book(BOUND_BIG, 8, 0);
        Book(CIPHER, 12, 0);
        Book(COLLECTION, 4, 0x1);
        Book(NOTE, 13, 0x1);
        Page(PAGE_3, 7, 2);
        Page(PAGE_5, 7, 4);
        Page(CIPHER_PAGE, 12, 3);   // slots 3, 4 and 5 share its code
        Page(COLLECTION_PAGE, 4, 2);
        // Whatever the setup itself caused to be sent is dropped, so tests can count requests from
        // zero.
        s_sent.clear();
    }
    // The window goes first, while the client and the hooks it uses are still in place. A test may
    // have closed it already, hence the validity check.
    void TearDown() override {
        if (m_window && FrameIsValid(m_window))
            FrameDestroy(m_window);
        ItemCliReset();
        ItemCliSetSendProc(nullptr);
        ItemCliSetBroadcastProc(nullptr);
        BkSetSoundProcForTest(nullptr);
        BkBookSetClockForTest(nullptr);
        GmViewFrameTest::TearDown();
    }

    // A live window is reused and just gets the open message, which is what lets a second call
    // toggle or switch books. A new one is child 10 of the root frame. A sound of 0 plays nothing.
    void Open(uint32_t item, uint32_t sound = 0) {
        if (!m_window || !FrameIsValid(m_window))
            m_window = FrameCreate(0, 32, 10, BkMainProc, nullptr, L"Book");
        BkMainOpenMsg open = {item, sound};
        FrameSendMsg(m_window, BK_MAIN_MSG_OPEN, &open, nullptr);
    }
    // m_window keeps its old id after the window closes, so the id alone proves nothing and the
    // frame has to be asked.
    bool     Open() const { return m_window && FrameIsValid(m_window); }
    // Looked up on each call, since opening a book of another presentation replaces the part and
    // an id kept from before would be stale.
    uint32_t Part() const { return FrameGetChild(m_window, BK_MAIN_CHILD_PART); }
    // Each step is 0.05 s, so the default is 3 s of turning time and Tick(200) is 10 s. It drives
    // the part's time message alone; the fade runs on FrameContentUpdate instead.
    void     Tick(uint32_t steps = 60) {
        for (uint32_t i = 0; i < steps; ++i) {
            FrameTimeMsg t = {0.05f, 0.05f};
            Dispatch(Part(), FRAME_MSG_TIME, &t);
        }
    }
    // Coordinates are the part's own with y growing upwards, so (500, 440) is the top right
    // corner. The button field is 1 for a press or a move and 0 for a release.
    void Mouse(uint32_t msg, float x, float y) {
        FrameMouseMsg m = {0, 0, x, y, 1, msg == FRAME_MSG_MOUSE_UP ? 0u : 1u, 0};
        Dispatch(Part(), msg, &m);
    }
    // The sheet lying open (under), and what it shows: the page of its left
    // page host's page, 0 for the contents, -1 for nothing.
    uint32_t UnderSheet() const {
        // The part has two sheets as children 0 and 1. The one wanted has a left page (child 0) or
        // a contents half (child 4), and its child 2 exists but is hidden. The result is the
        // sheet's frame id; callers then look at child 0 or 4 to tell a spread from the contents.
        for (uint32_t s = 0; s < 2; ++s) {
            uint32_t sheet = FrameGetChild(Part(), s);
            if (FrameGetChild(sheet, 0) || FrameGetChild(sheet, 4))
                if (FrameGetChild(sheet, 2) && !FrameIsShown(FrameGetChild(sheet, 2)))
                    return sheet;
        }
        return 0;
    }
    // A contents entry of the sheet lying open.
    uint32_t Entry(uint32_t page) const {
        // Valid while the contents lie open. Pages below 10 are listed in the left half (child 4),
        // the others in the right (child 5), so Entry(3) looks left and Entry(12) right; the list
        // is the page inside the half's scrolling view.
        const uint32_t sheet = UnderSheet();
        const uint32_t half = FrameGetChild(FrameGetChild(sheet, page < 10 ? 4 : 5), 0);
        return CtlFrameListGetItemFrameId(CtlViewGetPage(FrameGetChild(half, 2)), page);
    }
    std::vector<uint32_t> Codes() const {
        std::vector<uint32_t> codes;
        for (const auto& r : s_sent)
            codes.push_back(r[0]);
        return codes;
    }

    uint32_t m_window = 0;
};

// --- Opening ---------------------------------------------------------------------------------

TEST_F(BkWindowTest, OpeningTogglesSwitchesAndReplacesTheBookPart) {
    Open(BOUND, 4711);
    ASSERT_TRUE(Open());
    const uint32_t part = Part();
    EXPECT_TRUE(FrameHasClass(part, BkBookProc));
    EXPECT_EQ((std::vector<uint32_t>{4711}), s_sounds) << "the open sound";
    Open(BOUND_BIG);
    EXPECT_EQ(part, Part()) << "another bound book keeps the part";
    // The part's id is unchanged, so the new page count is what proves that the context was loaded
    // for the second book.
    EXPECT_EQ(19u, BkContextGet()->bookDef.pageCount);
    Open(CIPHER);
    EXPECT_TRUE(FrameHasClass(Part(), BkCipherProc)) << "another presentation replaces it";
    // Art is checked both ways: what the cipher needs must be loaded, and what belongs to other
    // presentations must not stay behind.
    EXPECT_FALSE(BkArtIsLoaded(BK_ART_LEFT_PICTURE));
    EXPECT_TRUE(BkArtIsLoaded(BK_ART_CIPHER_PAPER));
    EXPECT_TRUE(BkArtIsLoaded(BK_ART_RIGHT));
    for (uint32_t art : {BK_ART_LEFT_BARE, BK_ART_EMPTY_PAGE, BK_ART_CURL_A, BK_ART_CURL_B, BK_ART_CORNER})
        EXPECT_FALSE(BkArtIsLoaded(art)) << art;
    Open(NOTE);
    EXPECT_TRUE(FrameHasClass(Part(), BkNoteProc));
    Open(COLLECTION);
    EXPECT_TRUE(FrameHasClass(Part(), BkCollectionProc));
    Open(COLLECTION);
    EXPECT_FALSE(Open()) << "the open book opened again closes the window";
}

TEST_F(BkWindowTest, ItemsWithoutAShowableBookAreRefused) {
    // The helper creates the window before it sends the open message, so the refusal itself has to
    // take the window away again.
    Open(SWORD);
    EXPECT_FALSE(Open()) << "a first open of an item without a book leaves no empty window";
    Open(BOUND);
    Open(SWORD);
    ASSERT_TRUE(Open()) << "a refused open keeps the open book";
    EXPECT_EQ(BOUND, BkContextGet()->itemId);
}

TEST_F(BkWindowTest, TheBookLeavingTheBagsClosesTheWindowOtherItemsDoNot) {
    Open(BOUND);
    // The same message for another item comes first, to show that the window compares the item and
    // does not close on just any departure.
    Row(ItemMsgItemOut{ITEM_MSG_ITEM_OUT, INV, SWORD});
    ASSERT_TRUE(Open());
    Row(ItemMsgItemOut{ITEM_MSG_ITEM_OUT, INV, BOUND});
    EXPECT_FALSE(Open());
}

TEST_F(BkWindowTest, TheServerClosesWithItsSound) {
    Open(BOUND);
    uint32_t sound = 99;
    FrameBroadcastMsg(UI_MSG_BOOK_CLOSE, &sound, nullptr);
    EXPECT_FALSE(Open());
    // Opening with sound 0 added nothing, so the closing sound stands alone in the list.
    EXPECT_EQ((std::vector<uint32_t>{99}), s_sounds);
}

// --- Turning pages ---------------------------------------------------------------------------

TEST_F(BkWindowTest, ACornerClickTurnsAndAReleaseAt333CancelsAt332Turns) {
    Open(BOUND);
    Tick();
    Mouse(FRAME_MSG_MOUSE_DOWN, 500, 440);   // top right corner
    // The press was at 0, so the click lasted 300 ms, short enough for the ordinary turning sound.
    s_now = 300;
    Mouse(FRAME_MSG_MOUSE_UP, 500, 440);
    Tick();
    EXPECT_EQ((std::vector<uint32_t>{BK_SOUND_PAGE_TURN}), s_sounds);
    EXPECT_TRUE(FrameGetChild(UnderSheet(), 0)) << "a spread lies open, not the contents";

    s_sounds.clear();
    Mouse(FRAME_MSG_MOUSE_DOWN, 300, 200);   // right half
    Mouse(FRAME_MSG_MOUSE_MOVE, 333, 200);
    s_now = 2000;
    Mouse(FRAME_MSG_MOUSE_UP, 333, 200);
    Tick();
    EXPECT_EQ((std::vector<uint32_t>{BK_SOUND_TURN_CANCEL}), s_sounds);
    s_sounds.clear();
    s_now = 3000;
    Mouse(FRAME_MSG_MOUSE_DOWN, 300, 200);
    Mouse(FRAME_MSG_MOUSE_MOVE, 332, 200);
    // Held for 100 ms: a long hold would give a completed turn the cancel sound, and the check
    // below could not tell the two apart.
    s_now = 3100;
    Mouse(FRAME_MSG_MOUSE_UP, 332, 200);
    Tick();
    EXPECT_EQ((std::vector<uint32_t>{BK_SOUND_PAGE_TURN}), s_sounds);

    // The item changes (a page came in): the view stays where it is.
    Book(BOUND, 7, 0x3);
    Tick();
    EXPECT_TRUE(FrameGetChild(UnderSheet(), 0)) << "still a spread after the reload";
    EXPECT_EQ(0x3u, BkContextGet()->bookDef.pageMask);
}

TEST_F(BkWindowTest, AContentsEntryFarAwayRiffles) {
    Open(BOUND_BIG);
    Tick();
    // Page 12 is more than three pages from the contents, so the jump skips ahead and turns just
    // the last three.
    const uint32_t entry = Entry(12);
    ASSERT_TRUE(entry);
    CtlBtnClick(FrameGetChild(entry, 1));
    EXPECT_EQ((std::vector<uint32_t>{BK_SOUND_RIFFLE}), s_sounds) << "one riffle, no step sounds";
    // Long enough for all three sheets to come down; the count is then taken again to catch a
    // sound played late.
    Tick(200);
    EXPECT_EQ(1u, s_sounds.size());
    EXPECT_TRUE(FrameGetChild(UnderSheet(), 0));
    EXPECT_FALSE(FrameGetChild(UnderSheet(), 4));
}

// The contents list in a book view; a missing page whose item lies in the
// bag: its add button and text side by side, centred as a pair 10 apart.
TEST_F(BkWindowTest, PagesListAndReadInBookViewsAndTheAddButtonSitsBesideItsText) {
    Open(BOUND);
    Tick();
    // Each side of a sheet is a host whose child 0 is the actual content, hence the double lookup
    // here and for the right page below.
    const uint32_t half = FrameGetChild(FrameGetChild(UnderSheet(), 4), 0);
    EXPECT_TRUE(FrameHasClass(FrameGetChild(half, 2), BkViewProc)) << "the entries scroll in a book view";
    const uint32_t entry = Entry(3);
    ASSERT_TRUE(entry);
    CtlBtnClick(FrameGetChild(entry, 1));
    Tick(200);
    const uint32_t right = FrameGetChild(FrameGetChild(UnderSheet(), 1), 0);
    ASSERT_TRUE(FrameHasClass(right, BkRightPageProc));
    const uint32_t add = FrameGetChild(right, 0), text = FrameGetChild(right, 4);
    // The mask of BOUND is 0x1, so page 3 is missing, and PAGE_3 in the bag fits its slot 2; both
    // conditions are needed for the button to show.
    ASSERT_TRUE(FrameIsShown(add) && FrameIsShown(text)) << "page 3 is missing and its item is carried";
    // The rectangles are stale until a layout pass has run.
    FrameRectLayoutPass();
    const auto a = FrameGetRect(add), t = FrameGetRect(text), page = FrameGetContentRect(right);
    EXPECT_NEAR(a.right + 10, t.left, 0.5f) << "the text 10 after the button";
    EXPECT_NEAR((a.bottom + a.top) / 2, (t.bottom + t.top) / 2, 0.5f) << "centred on the button";
    EXPECT_NEAR(a.left - page.left, page.right - t.right, 0.5f) << "the pair centred";
    EXPECT_TRUE(FrameHasClass(FrameGetChild(right, 3), BkViewProc)) << "the body's view, hidden while missing";
    EXPECT_FALSE(FrameIsShown(FrameGetChild(right, 3)));
}

// --- Text styles -----------------------------------------------------------------------------

// Each text of a page, the contents and the cipher is made by its book text
// procedure and carries that procedure's style; marked-up texts let the
// mouse through to the page.
TEST_F(BkWindowTest, PageContentsAndCipherTextsTakeTheBookTextStyles) {
    struct Look {
        const char* what;
        uint32_t    frame;
        FrameProc   proc;
        int32_t     style;
    };
    // ASSERT_TRUE leaves just this lambda, so a missing frame fails its own row and the remaining
    // ones are still checked; the trace names the row.
    auto check = [](const Look& look) {
        SCOPED_TRACE(look.what);
        ASSERT_TRUE(look.frame);
        EXPECT_TRUE(FrameHasClass(look.frame, look.proc));
        EXPECT_EQ((uint32_t)look.style, FrameLookup(look.frame)->textStyle);
        if (look.proc == BkMarkupProc) {
            EXPECT_EQ(0u, FrameLookup(look.frame)->mouse.flags);
        }
    };

    Open(BOUND);
    Tick();
    const uint32_t half = FrameGetChild(FrameGetChild(UnderSheet(), 4), 0);
    const uint32_t entry = Entry(1);
    for (const Look& look : {Look{"contents name", FrameGetChild(half, 4), BkHeadingProc, 14},
                             Look{"contents title", FrameGetChild(half, 3), BkTextProc, 13},
                             Look{"entry leader", FrameGetChild(entry, 2), BkSmallTextProc, 12},
                             Look{"entry number", FrameGetChild(entry, 3), BkSmallTextProc, 12}})
        check(look);

    // The contents have been checked by now, for the turn puts another sheet on view and
    // UnderSheet has to be asked again.
    Mouse(FRAME_MSG_MOUSE_DOWN, 500, 440);   // the corner turns to the first spread
    s_now = 300;
    Mouse(FRAME_MSG_MOUSE_UP, 500, 440);
    Tick();
    const uint32_t right = FrameGetChild(FrameGetChild(UnderSheet(), 1), 0);
    ASSERT_TRUE(FrameHasClass(right, BkRightPageProc));
    for (const Look& look : {Look{"page number", FrameGetChild(right, 7), BkHeadingProc, 14},
                             Look{"page title", FrameGetChild(right, 5), BkTextProc, 13},
                             Look{"missing text", FrameGetChild(right, 6), BkTextProc, 13},
                             Look{"page body", CtlViewGetPage(FrameGetChild(right, 3)), BkMarkupProc, 12}})
        check(look);

    Open(CIPHER);
    const uint32_t contents = FrameGetChild(FrameGetChild(Part(), 2), 0);
    for (const Look& look : {Look{"cipher name", FrameGetChild(contents, 4), BkHeadingProc, 14},
                             Look{"cipher description", FrameGetChild(contents, 5), BkMarkupProc, 12},
                             Look{"cipher intro", FrameGetChild(contents, 0), BkMarkupProc, 12}})
        check(look);
}

// --- Requests --------------------------------------------------------------------------------

TEST_F(BkWindowTest, PageRequestsNameTheBookAndSlotAndAMissingItemSendsNothing) {
    Open(BOUND);
    Tick();
    const uint32_t entry = Entry(3);
    ASSERT_TRUE(entry);
    // An entry's child 0 is the add button and its child 1 opens the page.
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(entry, 0))) << "page 3's item lies in the bag";
    CtlBtnClick(FrameGetChild(entry, 0));
    ASSERT_EQ(1u, s_sent.size());
    // The words are the code, the book item, the page item and the slot; the slot is the page
    // number less one, so page 3 sends 2.
    EXPECT_EQ((std::vector<uint32_t>{108, BOUND, PAGE_3, 2}), s_sent[0]);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(Entry(4), 0))) << "no item for page 4";

    s_sent.clear();
    // The notices are raised from the part as its controls would do, which reaches the window's
    // own checks even where a button would be disabled.
    FrameNotifyParent(Part(), BK_NOTIFY_ADD_PAGE, 4, 0);
    FrameNotifyParent(Part(), BK_NOTIFY_ADD_PAGE, 0, 0);
    FrameNotifyParent(Part(), BK_NOTIFY_REMOVE_PAGE, 0, 0);
    FrameNotifyParent(Part(), BK_NOTIFY_REMOVE_PAGE, 14, 0);
    EXPECT_TRUE(s_sent.empty()) << "no item, the contents and a page past the book send nothing";
    FrameNotifyParent(Part(), BK_NOTIFY_REMOVE_PAGE, 1, 0);
    FrameNotifyParent(Part(), BK_NOTIFY_ACTION, 0, 0);
    EXPECT_EQ((std::vector<uint32_t>{109, 107}), Codes());
    EXPECT_EQ(BOUND, s_sent[0][1]);
    EXPECT_EQ(0u, s_sent[0][2]) << "page index 1 is slot 0";
}

TEST_F(BkWindowTest, PageUtilitiesFindItemsAndTitles) {
    Open(CIPHER);
    // The miss value is -1 and not 0, because page index 0 is a valid one: the contents.
    EXPECT_EQ(-1, BkUtilFindPageOfItem(SWORD)) << "an item without an item code";
    // The item fits slots 3, 4 and 5, which are pages 4, 5 and 6; the lowest page wins.
    EXPECT_EQ(4, BkUtilFindPageOfItem(CIPHER_PAGE)) << "the first of the three slots sharing the code";
    const BkPageInfo toc = BkUtilGetPageInfo(0);
    EXPECT_EQ(10u, toc.present);
    EXPECT_EQ(0u, toc.inventoryItem);
    EXPECT_EQ(std::wstring(TextEncodeId(71972)), BkUtilGetPageTitle(toc));
    EXPECT_EQ(CIPHER_PAGE, BkUtilGetPageInfo(5).inventoryItem);
    // The field is no plain flag: it is 10 for the contents above and 0 for this missing page.
    EXPECT_EQ(0u, BkUtilGetPageInfo(5).present);
}

// --- Cipher and collection -------------------------------------------------------------------

TEST_F(BkWindowTest, TheCipherListsOnlyTheSlotsOfTheDroppedItem) {
    Open(CIPHER);
    const uint32_t contents = FrameGetChild(FrameGetChild(Part(), 2), 0);
    const uint32_t list = CtlViewGetPage(FrameGetChild(contents, 3));
    EXPECT_TRUE(CtlFrameListIsEmpty(list)) << "nothing selected: nothing listed";
    // Starts at a value that is neither 0 nor 3, so a handler that leaves the answer unwritten
    // fails the first check.
    int32_t accept = -1;
    uint32_t item = SWORD;
    // The message holds the addresses of item and accept, so assigning item later changes what the
    // following dispatches carry without building a new message.
    FrameDragTargetMsg over = {0, 0, 5, &item, &accept, 0, 0};
    Dispatch(Part(), FRAME_MSG_DRAG_OVER, &over);
    EXPECT_EQ(0, accept) << "no page of this book";
    // The drop is sent although the drag was refused, since it must turn the wrong item away by
    // itself.
    Dispatch(Part(), FRAME_MSG_DROP, &over);
    EXPECT_TRUE(CtlFrameListIsEmpty(list));
    item = CIPHER_PAGE;
    Dispatch(Part(), FRAME_MSG_DRAG_OVER, &over);
    EXPECT_EQ(3, accept);
    Dispatch(Part(), FRAME_MSG_DROP, &over);
    // Entries are keyed by page number, so asking for pages 1 to 9 in turn shows which were
    // listed: slots 3 to 5 come out as 4, 5 and 6.
    std::vector<uint32_t> listed;
    for (uint32_t page = 1; page < 10; ++page)
        if (CtlFrameListGetItemFrameId(list, page))
            listed.push_back(page);
    EXPECT_EQ((std::vector<uint32_t>{4, 5, 6}), listed);
    Dispatch(Part(), FRAME_MSG_DRAG_OVER, &over);
    EXPECT_EQ(0, accept) << "the selected item again";
    // The selected item dragged out of the slot and taken elsewhere: the
    // selection is gone, so the same item is welcome again.
    FrameDragSourceMsg taken = {0, 0, 5, &item, 1, 0, 0};
    // This goes to the slot control the item is dragged out of, not to the part as the drag-over
    // and drop messages do.
    Dispatch(FrameGetChild(contents, 2), FRAME_MSG_DRAG_END, &taken);
    Dispatch(Part(), FRAME_MSG_DRAG_OVER, &over);
    EXPECT_EQ(3, accept);
    // Dropped once more, because the list must hold its entries again for the click that follows.
    Dispatch(Part(), FRAME_MSG_DROP, &over);

    CtlBtnClick(FrameGetChild(CtlFrameListGetItemFrameId(list, 5), 0));
    ASSERT_EQ(1u, s_sent.size());
    // The item would fit three slots; the clicked entry decides, and page 5 gives slot 4.
    EXPECT_EQ((std::vector<uint32_t>{108, CIPHER, CIPHER_PAGE, 4}), s_sent[0]);
    // Five seconds pass without a reply and the list stays disabled; what ends the wait is the
    // mask with bit 4 set, the slot that was asked for.
    Tick(100);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(Part(), 2))) << "rolled up until the server answers";
    Book(CIPHER, 12, 1u << 4);
    Tick(100);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(Part(), 3))) << "the decoded page once the mask agrees";
}

// The cipher fades in over half a second of the frame clock; its roller's
// 3D model (child 1, the left half) plays the roll-up when a page goes in.
TEST_F(BkWindowTest, TheCipherFadesInAndItsRollerModelRollsUpWithAPage) {
    Open(CIPHER);
    EXPECT_FLOAT_EQ(0.0f, FrameGetOpacity(Part()));
    // A quarter second of the half-second fade gives 0.5. The next step brings the total to 0.55
    // s, past the end, and the opacity must stop at 1.
    FrameContentUpdate(0.25f);
    EXPECT_NEAR(0.5f, FrameGetOpacity(Part()), 0.01f);
    FrameContentUpdate(0.3f);
    EXPECT_FLOAT_EQ(1.0f, FrameGetOpacity(Part()));

    const uint32_t model = FrameGetChild(Part(), 1);
    // The pointer is kept to the end of the test, where the same state shows what was played.
    const Ctl3dModelFakeState* view = Ctl3dModelFakeGet(model);
    ASSERT_TRUE(view) << "child 1 is the 3D model view";
    wchar_t path[FILE_ID_MAX_PATH];
    // The expected path is built from the file id, so the comparison does not depend on how
    // archive names are spelled.
    EmbedArchiveFileId(329762, 0, path);
    EXPECT_EQ(std::wstring(path), view->model);
    EXPECT_EQ((std::vector<float>{0, 39.5f, 0}), (std::vector<float>{view->eye[0], view->eye[1], view->eye[2]}));
    ASSERT_TRUE(view->hasLight);
    EXPECT_EQ((std::vector<float>{1, -1, -1, 0.75f, 0.1f}),
              (std::vector<float>{view->light.direction[0], view->light.direction[1], view->light.direction[2],
                                  view->light.mainIntensity, view->light.secondaryIntensity}));
    // The AND of three bytes is 255 just when all three are 255, so one check covers three colour
    // channels.
    EXPECT_EQ(255, view->light.mainColor[0] & view->light.mainColor[2] & view->light.secondaryColor[1]);
    FrameRectLayoutPass();
    FrameSize size = {};
    FrameGetPlacement(model, nullptr, &size, nullptr, nullptr);
    const auto content = FrameGetContentRect(Part());
    EXPECT_FLOAT_EQ((content.right - content.left) / 2, size.width) << "half the width";
    EXPECT_FLOAT_EQ(content.top - content.bottom, size.height) << "the full height";
    EXPECT_TRUE(FrameHasClass(FrameGetChild(FrameGetChild(FrameGetChild(Part(), 3), 0), 2), BkViewProc))
        << "the decoded page reads in a book view";

    // Taken before the drop, to show that opening the cipher does not start the roll by itself.
    EXPECT_TRUE(view->played.empty());
    uint32_t           item = CIPHER_PAGE;
    int32_t            accept = -1;
    FrameDragTargetMsg drop = {0, 0, 5, &item, &accept, 0, 0};
    Dispatch(Part(), FRAME_MSG_DROP, &drop);
    const uint32_t list = CtlViewGetPage(FrameGetChild(FrameGetChild(FrameGetChild(Part(), 2), 0), 3));
    CtlBtnClick(FrameGetChild(CtlFrameListGetItemFrameId(list, 5), 0));
    // The click plays exactly one animation straight away, with no answer from the server fed in.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{4, 0x30502BC2}}), view->played);
}

TEST_F(BkWindowTest, TheCollectionTakesMissingPagesAndClosesTheWholeWindow) {
    Open(COLLECTION);
    int32_t  accept = -1;
    uint32_t item = COLLECTION_PAGE;
    FrameDragTargetMsg drop = {0, 0, 5, &item, &accept, 0, 0};
    Dispatch(Part(), FRAME_MSG_DRAG_OVER, &drop);
    EXPECT_EQ(3, accept);
    // Here the drop itself sends the request, whereas in the cipher a drop merely selects and a
    // click on an entry sends.
    Dispatch(Part(), FRAME_MSG_DROP, &drop);
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ((std::vector<uint32_t>{108, COLLECTION, COLLECTION_PAGE, 2}), s_sent[0]);
    // 0x5 sets bits 0 and 2, so page 3 is in and the same item has no missing slot left to fill.
    Book(COLLECTION, 4, 0x5);
    Dispatch(Part(), FRAME_MSG_DRAG_OVER, &drop);
    EXPECT_EQ(0, accept) << "its page is in now";
    // Closing the part has to take its parent window along, or an empty frame would stay open.
    FrameClose(Part());
    EXPECT_FALSE(Open());
}

// The loopback server's books over the real item client: the use of the
// bound book opens it, a page put in comes back as the book's new mask.
TEST_F(BkWindowTest, TheLoopbackBooksOpenOnUseAndAnswerWithTheirMask) {
    // The fixture's items are cleared so that the loopback's own are the sole content; the send
    // and broadcast hooks from SetUp remain in use.
    ItemCliReset();
    // Takes the connection's place: the books answer through Send, which passes the record's bytes
    // straight to the item client.
    struct Server {
        void Send(const CGcRecord& r) { ItemCliDispatchRow(r.Bytes().data(), nullptr); }
    } server;
    for (const CGcRecord& r : CGcLoopbackItems(AGENT).Script())
        server.Send(r);
    CGcLoopbackBooks books;
    books.Join(server);
    // Created directly and not through the Open helper, because here the open message has to come
    // from the server's answer. Storing the id in m_window keeps Part and TearDown working.
    m_window = FrameCreate(0, 32, 10, BkMainProc, nullptr, L"Book");
    // Passes the server's open message on to the window. The lambda captures nothing, so it finds
    // the window as child 10 of the root.
    uint32_t listener = FrameCreate(0, 0, 78, [](const FrameMsgHdr* hdr, void* param, void* result) -> uint32_t {
        if (hdr->msgId == UI_MSG_OPEN_BOOK)
            FrameSendMsg(FrameGetChild(0, 10), BK_MAIN_MSG_OPEN, param, nullptr);
        return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
    }, nullptr, nullptr);
    // The listener must be registered for the message before the item is used, or the broadcast
    // would pass it by.
    FrameRegisterMsg(listener, UI_MSG_OPEN_BOOK);
    auto answer = [&] {
        // Iterates over a copy, because an answer may make the client send again and so grow
        // s_sent during the loop. Requests added that way are dropped by the clear below.
        for (const auto& words : std::vector<std::vector<uint32_t>>(s_sent)) {
            GcTestRecord r;
            r.code = words[0];
            r.bytes.assign((const char*)words.data(), words.size() * 4);
            EXPECT_NE("", books.Hear(server, r)) << r.code;
        }
        s_sent.clear();
    };
    s_sent.clear();
    ItemCliUseItem(GC_LOOPBACK_BOOK);
    answer();
    ASSERT_TRUE(Part());
    EXPECT_TRUE(FrameHasClass(Part(), BkBookProc));
    EXPECT_EQ(0x1u, BkContextGet()->bookDef.pageMask);
    FrameNotifyParent(Part(), BK_NOTIFY_ADD_PAGE, 3, 0);
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ((std::vector<uint32_t>{108, GC_LOOPBACK_BOOK, GC_LOOPBACK_BOOK_PAGE_3, 2}), s_sent[0]);
    answer();
    // The window learns the result from the returned mask: bit 2 joins bit 0 once the server has
    // answered.
    EXPECT_EQ(0x5u, BkContextGet()->bookDef.pageMask);
    EXPECT_FALSE(ItemCliIsInInventory(GC_LOOPBACK_BOOK_PAGE_3)) << "the page item went into the book";
    FrameNotifyParent(Part(), BK_NOTIFY_REMOVE_PAGE, 3, 0);
    answer();
    EXPECT_EQ(0x1u, BkContextGet()->bookDef.pageMask);
    // The removed page comes back under the same item id, and the mask falls back to page 1 alone.
    EXPECT_TRUE(ItemCliIsInInventory(GC_LOOPBACK_BOOK_PAGE_3));
    // TearDown knows just m_window, so the test must destroy the listener itself.
    FrameDestroy(listener);
}

TEST(BkArtTest, ButtonCells) {
    // A cell is three times the kind plus a look of 0 to 2: kind 4 gives 12 at rest, 13 under the
    // mouse and 14 when pushed or disabled. In state 0 the disabled button of kind 3 shows 9, its
    // first cell, and not 11; the rows of kind 5 have no cell and give -1.
    const struct {
        uint32_t state, kind;
        bool     enabled, pushed, over;
        int32_t  cell;
    } cases[] = {
        {3, 4, true, false, false, 12}, {3, 4, true, false, true, 13}, {3, 4, false, false, true, 14},
        {3, 4, true, true, false, 14},  {0, 3, false, false, false, 9}, {0, 5, true, false, false, -1},
        {3, 5, true, false, true, -1},  {3, 2, true, false, false, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cell, BkStateButtonCell(c.state, c.kind, c.enabled, c.pushed, c.over)) << c.state << " " << c.kind;
    EXPECT_EQ(2u, BkButtonCell(false, false, true)) << "disabled shows cell 2 whatever the mouse does";
    EXPECT_EQ(1u, BkButtonCell(true, false, true));
    EXPECT_EQ(0u, BkButtonCell(true, false, false));
}

}  // namespace
