// The follow-up dialogs of a login: matrix-card cells and keypad, the account
// name order, and the dialogs' answers.
#include "TestChild.h"
#include "../UiCtlSkinSupport.h"
#include "../UiGcApiFakes.h"
#include "../UiTestSupport.h"

#include "base/rtl/File.h"
#include "base/rtl/Handle.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "sk/const/ConstText.h"
#include "sk/char/CharCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/account/ActDialogs.h"
#include "sk/ui/account/ActMatrixCard.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/game/vendor/VnAcctName.h"

#include <cstring>
#include <set>
#include <string>
#include <thread>

// The character client's account name, as the choose-account dialog reads it.
const wchar_t* g_testAccountNameData;
// Hands out the stored pointer without copying, so the string a test puts there must outlive the
// dialogs that read it. The fixture sets it back to null before each test.
const wchar_t* CharCliGetAccountNameData() { return g_testAccountNameData; }

namespace {

// Cells are numbered row by row, nine to a row, and rows and columns count from 1. Cell 40 is 40 /
// 9 = 4 full rows and 40 % 9 = 4 cells further, so row 5, column 5. The last cell is 80 at row 9,
// column 9.
TEST(ActMatrixCard, ChallengeCellsMapToTheGridWithinTheCard) {
    struct {
        uint32_t n, row, column;
    } cells[] = {{0, 1, 1}, {8, 1, 9}, {9, 2, 1}, {40, 5, 5}, {44, 5, 9}, {72, 9, 1}, {80, 9, 9}};
    for (const auto& c : cells) {
        uint32_t row = 0, column = 0;
        ASSERT_TRUE(ActMatrixCellOf(c.n, &row, &column)) << c.n;
        EXPECT_EQ(c.row, row) << c.n;
        EXPECT_EQ(c.column, column) << c.n;
    }
    // 81 is the first number past the 9 by 9 card, and 0xFFFFFFFF is the one that wraps to 0 if
    // anything is added to it before the range check. Just the refusal is checked here, not what
    // row and column hold after it.
    for (uint32_t n : {81u, 99u, 0xFFFFFFFFu}) {
        uint32_t row = 7, column = 7;
        EXPECT_FALSE(ActMatrixCellOf(n, &row, &column)) << n;
    }
}

// Two properties are checked over many runs: each result is a permutation of the ten places, and
// over the runs each digit lands on each place about as often as on any other. The array is
// indexed by digit and holds the digit's place.
TEST(ActMatrixCard, KeypadShufflesArePermutationsWithEveryPlaceEquallyLikely) {
    constexpr uint32_t RUNS = 20000;
    uint32_t           counts[10][10] = {};
    std::set<std::string> orders;
    for (uint32_t run = 0; run < RUNS; ++run) {
        // Left uninitialised, since the shuffle has to write all ten entries itself and may not
        // build on what the array held.
        uint32_t place[10];
        ActKeypadShuffle(place);
        std::string order;
        uint32_t    seen = 0;
        for (uint32_t digit = 0; digit < 10; ++digit) {
            // This has to come before the shift and the count below: a place of 10 or more would
            // write outside the counts row. The assertion leaves the test at once.
            ASSERT_LT(place[digit], 10u);
            // One bit for each place. Ten different places below 10 set bits 0 to 9, which is
            // 0x3FF; a place used twice leaves another place's bit clear.
            seen |= 1u << place[digit];
            ++counts[digit][place[digit]];
            order += (char)('0' + place[digit]);
        }
        ASSERT_EQ(0x3FFu, seen) << "every place once";
        orders.insert(order);
    }
    // Expected 2000 per cell (standard deviation about 42): a swap with a
    // place drawn from all ten, or a modulo-biased draw, lands far outside.
    for (uint32_t digit = 0; digit < 10; ++digit) {
        for (uint32_t place = 0; place < 10; ++place) {
            // The band of 200 either side is more than four standard deviations wide, so a fair
            // shuffle leaves it very rarely even with a hundred cells looked at.
            EXPECT_GT(counts[digit][place], 1800u) << digit << " at " << place;
            EXPECT_LT(counts[digit][place], 2200u) << digit << " at " << place;
        }
    }
    // Even counts alone do not prove a good shuffle: ten plain rotations picked evenly would pass
    // them with ten orders in total. With 10! = 3628800 orders, 20000 runs should repeat an order
    // only some 55 times, far from the 2000 allowed here.
    EXPECT_GT(orders.size(), RUNS * 9 / 10) << "orders rarely repeat (10! of them)";
}

TEST(ActMatrixCard, KeypadPlacesFillRowsOfThreeFromTheTopAndClearStaysPut) {
    // y grows upwards, so the first row is at 200 - 40 = 160 and the fourth at 200 - 4 * 40 = 40.
    // The step d is the key size of 32 plus half the font height.
    const float height = 200.0f, font = 16.0f, d = 40.0f;  // d = font / 2 + 32
    struct {
        uint32_t place;
        float    x, y, width;
    } places[] = {{0, 0, height - d, 32}, {2, 2 * d, height - d, 32}, {3, 0, height - 2 * d, 32},
                  {8, 2 * d, height - 3 * d, 32}, {9, 0, height - 4 * d, 32}, {ACT_KEYPAD_CLEAR, d, height - 4 * d, d + 32}};
    // Place 8 is row 8 / 3 = 2 and column 8 % 3 = 2, so x = 80 and y = 200 - 3 * 40 = 80. Place 9
    // is alone at the left of the fourth row; the clear key fills the rest of that row, from x =
    // 40 to 40 + 72 = 112, which is also the right edge of the third column (80 + 32).
    for (const auto& p : places) {
        ActKeypadRect r = ActKeypadPlaceRect(p.place, height, font);
        EXPECT_FLOAT_EQ(p.x, r.x) << p.place;
        EXPECT_FLOAT_EQ(p.y, r.y) << p.place;
        EXPECT_FLOAT_EQ(p.width, r.width) << p.place;
        EXPECT_FLOAT_EQ(32.0f, r.height) << p.place;
    }
}

// The order is first by letters regardless of case, and names equal that way are then ordered
// exactly, capitals first. The second step keeps two accounts that differ just in case from
// comparing as equal, so 0 means the same name.
TEST(VnAcctName, NamesOrderWithoutCaseThenExactly) {
    struct {
        const wchar_t *a, *b;
        int order;
    } cases[] = {
        {L"alpha", L"Beta", -1}, {L"Beta", L"alpha", 1}, {L"alpha", L"ALPHA", 1}, {L"ALPHA", L"alpha", -1},
        {L"alpha", L"alpha", 0}, {L"Al", L"alpha", -1}, {L"alphabet", L"Alpha", 1}, {L"", L"a", -1},
        {L"a_b", L"aB", -1},
    };
    // The pair a_b and aB pins down which way case is folded. The underscore lies between the
    // capitals and the small letters, so it comes before b but after B: the expected -1 holds only
    // if the names are folded to lower case.
    for (const auto& c : cases) {
        int order = VnAcctNameOrder(c.a, c.b);
        // The size of the result is not part of the contract, just its sign, so it is reduced to
        // -1, 0 or 1 before comparing.
        EXPECT_EQ(c.order, order < 0 ? -1 : order > 0 ? 1 : 0) << std::wstring(c.a).size() << " " << c.order;
    }
}

// --- Dialogs on frames ----------------------------------------------------------------

std::vector<std::string> s_notes;
// A copy of the last answer's text. It has to be a copy, because the dialog empties its field
// after answering and the tests read the answer later.
std::wstring             s_answer;

// The frame procedure of the dialogs' parent. It writes down what the dialogs report and then
// passes each message on to the default handling, so recording changes nothing in how the host
// behaves.
uint32_t HostProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && param) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        // Codes 10 to 16 are the ones under which the tests create dialogs whose reports they
        // check. Children with other codes, such as the list at 1 or the dialogs at 9, leave no
        // notes. A new test that expects notes must pick a code in this range.
        if (n->childCode >= 10 && n->childCode <= 16 && n->notifyId >= FRAME_NOTIFY_EX) {
            s_notes.push_back(std::to_string(n->notifyId));
            // The parameter may be read as text for these two pairs alone: the matrix card at code
            // 12 answers with 7 and the account choice at code 15 answers with 6. The same number
            // means something else in another dialog; on the matrix card 6 is the cancel.
            if ((n->childCode == 12 && n->notifyId == 7) || (n->childCode == 15 && n->notifyId == 6))
                s_answer = (const wchar_t*)n->param;
        }
    }
    return FrameDefProc(hdr, param, result);
}

class ActDialogTest : public UiTest {
protected:
    // The notes, the answer, the account name and the login client's data are globals that outlive
    // a test, so they are reset here. A test fills in the client's data after this and before it
    // creates a dialog.
    void SetUp() override {
        UiTest::SetUp();
        s_notes.clear();
        s_answer.clear();
        g_testAccountNameData = nullptr;
        g_uiGcFake            = UiGcFake();
        m_host = FrameCreate(0, 0x80, 3, HostProc, nullptr, nullptr);
    }
    // Most tests leave their dialogs under the host, so the host goes first, while the frame
    // system that UiTest looks after is still up.
    void TearDown() override {
        FrameDestroy(m_host);
        UiTest::TearDown();
    }
    // The grid is child 5 of the dialog and an item's code is row * 10 + column, so 55 is row 5,
    // column 5. Row 0 holds the column letters and column 0 the row numbers. A cell without text
    // gives an empty string, and the array's pointer is not touched in that case.
    std::wstring CellText(uint32_t dialog, uint32_t code) {
        uint32_t        cell = CtlFrameListGetItemFrameId(FrameGetChild(dialog, 5), code);
        TArray<wchar_t> text;
        CtlTextGetText(cell, &text);
        return text.Count() ? std::wstring(text.Ptr()) : std::wstring();
    }
    // Sends the click notification in the key's name to the keypad, child 6. Keys are addressed by
    // their digit, not by their place, so the shuffle has no effect on what a test types.
    void Press(uint32_t dialog, uint32_t keypadChild) {
        FrameNotifyParent(FrameGetChild(FrameGetChild(dialog, 6), keypadChild), CTLBTN_NOTIFY_CLICKED, 0, 0);
    }
    uint32_t m_host = 0;
};

// Follows one card from the challenge to the cancel button: the marked cells, the confirm button's
// state as digits come and go, the length limit, and the two reports to the parent.
TEST_F(ActDialogTest, MatrixCardMarksTheAskedCellsAndAnswersFromTheKeypad) {
    // The position in this array decides the mark a cell gets: cell 0 shows 1, cell 80 shows 2 and
    // cell 40 shows 3. The numbers are deliberately not ascending, so marks given in grid order
    // would fail.
    const uint32_t challenge[3] = {0, 80, 40};
    uint32_t       dialog       = FrameCreate(m_host, 0, 12, ActMatrixCardProc, challenge, L"MatrixCard");
    EXPECT_EQ(L"", CellText(dialog, 0));
    EXPECT_EQ(L"A", CellText(dialog, 1));
    EXPECT_EQ(L"I", CellText(dialog, 9));
    EXPECT_EQ(L"9", CellText(dialog, 90));
    // Cell numbers become item codes through row and column: cell 80 is row 9, column 9, so code
    // 99.
    EXPECT_EQ(L"1", CellText(dialog, 11)) << "cell 0: row 1, column A";
    EXPECT_EQ(L"2", CellText(dialog, 99)) << "cell 80: row 9, column I";
    EXPECT_EQ(L"3", CellText(dialog, 55)) << "cell 40: row 5, column E";

    uint32_t confirm = FrameGetChild(dialog, 2);
    EXPECT_FALSE(FrameIsEnabled(confirm)) << "an empty answer cannot be confirmed";
    // Any two digits would do. The clear key then has to remove both, since one digit left over
    // would keep confirm enabled.
    Press(dialog, 4);
    Press(dialog, 2);
    EXPECT_TRUE(FrameIsEnabled(confirm));
    Press(dialog, ACT_KEYPAD_CLEAR);
    EXPECT_FALSE(FrameIsEnabled(confirm));
    // Forty presses type 0 to 9 four times over. The first 31 stay, three full runs and one more
    // 0, and the later ones are dropped without pushing out earlier digits, which the answer below
    // confirms.
    for (uint32_t k = 0; k < 40; ++k)
        Press(dialog, k % 10);
    EXPECT_EQ(31u, CtlEditGetTextLength(FrameGetChild(dialog, 3))) << "the keypad stops at 31 digits";
    FrameNotifyParent(confirm, CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"7"}), s_notes);
    EXPECT_EQ(L"0123456789012345678901234567890", s_answer);
    EXPECT_EQ(0u, CtlEditGetTextLength(FrameGetChild(dialog, 3))) << "the answer leaves the field";
    // Answering does not close the dialog by itself: it still takes a click on cancel and reports
    // 6. Removing it is left to the parent.
    FrameNotifyParent(FrameGetChild(dialog, 1), CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"7", "6"}), s_notes);
}

// One bad number spoils the whole challenge. 3 and 5 are on the card and 81 is not, and the dialog
// then marks nothing.
TEST_F(ActDialogTest, AChallengeOutsideTheCardLogsOutThroughTheLoginScreensBox) {
    const uint32_t challenge[3] = {3, 81, 5};
    uint32_t       dialog       = FrameCreate(m_host, 0, 12, ActMatrixCardProc, challenge, L"MatrixCard");
    EXPECT_TRUE(FrameIsValid(dialog));
    // The dialog is still created, so the caller gets a valid frame, but it is disabled. The box
    // is a child of the host, not of the disabled dialog.
    EXPECT_FALSE(FrameIsEnabled(dialog));
    EXPECT_TRUE(FrameGetChild(m_host, 7)) << "the box after a failed answer, whose closing logs out";
    // Cell 3 is row 1, column 4, so code 14. It would carry the 1 if marking began before the
    // three numbers were checked.
    EXPECT_EQ(L"", CellText(dialog, 14)) << "no cell is asked";
}

TEST_F(ActDialogTest, VnAcctNameCompareSortsAFrameListOfNames) {
    uint32_t list = FrameCreate(m_host, 0, 1, CtlFrameListProc, nullptr, nullptr);
    // Static, so that the lambda below can use it without a capture. A lambda with a capture could
    // not be passed as a frame procedure.
    static const wchar_t* const NAMES[] = {L"delta", L"Bravo", L"alpha", L"bravo", L"Charlie"};
    auto itemProc = [](const FrameMsgHdr* hdr, void* param, void* result) -> uint32_t {
        if (hdr->msgId == VN_ACCT_NAME_MSG_GET_NAME) {
            // The item's child code is its index into the names. wcsncpy adds no terminator when
            // the name fills the buffer, so names here must be shorter than VN_ACCT_NAME_CHARS,
            // and the caller must provide that many characters.
            wcsncpy((wchar_t*)param, NAMES[FrameGetChildCode(hdr->frameId)], VN_ACCT_NAME_CHARS);
            return 1;
        }
        // Custom messages the item does not know are answered with 0; just the system's own
        // messages go to the default handling.
        return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
    };
    for (uint32_t i = 0; i < 5; ++i)
        CtlFrameListAddItem(list, CtlFrameListItem{0, i, itemProc, nullptr});
    // Set after the items were added, so this also checks that giving a list its sort function
    // reorders what is already in it.
    CtlFrameListSetSortFunc(list, VnAcctNameCompare);
    std::string order;
    // The children are walked in sibling order, which is the sorted order; their codes stay as
    // they were given. So 21340 reads as item 2 (alpha), 1 (Bravo), 3 (bravo), 4 (Charlie) and 0
    // (delta).
    for (uint32_t child = FrameGetRelative(list, FRAME_REL_FIRST_CHILD, 0); child;
         child = FrameGetRelative(list, FRAME_REL_NEXT_SIBLING, child))
        order += std::to_string(FrameGetChildCode(child));
    EXPECT_EQ("21340", order) << "alpha, Bravo, bravo, Charlie, delta";
}

// The names of a list's items in their sorted order, asked for with the same message the sort
// function's items answer. The narrowing copies character by character, so it suits ASCII names
// alone.
std::vector<std::string> ListOrder(uint32_t list) {
    std::vector<std::string> names;
    for (uint32_t child = FrameGetRelative(list, FRAME_REL_FIRST_CHILD, 0); child;
         child = FrameGetRelative(list, FRAME_REL_NEXT_SIBLING, child)) {
        // Zeroed, so an item that does not answer yields an empty name and a readable mismatch.
        wchar_t name[VN_ACCT_NAME_CHARS] = {};
        FrameSendMsg(child, VN_ACCT_NAME_MSG_GET_NAME, name, nullptr);
        names.push_back(std::string(name, name + wcslen(name)));
    }
    return names;
}

TEST_F(ActDialogTest, ChooseAccountSortsNamesAndChoosesOnceButNeverTheCurrentName) {
    // Item codes follow this order, not the sorted one: zed is 0, Alpha 1, bob 2 and alpha 3. The
    // selection calls below use these codes. Both this and the current name must be set before the
    // dialog is created.
    g_uiGcFake.portalAccounts = {L"zed", L"Alpha", L"bob", L"alpha"};
    g_testAccountNameData     = L"Alpha";
    uint32_t dialog  = FrameCreate(m_host, 0, 15, ActDlgChooseAcctProc, nullptr, L"ChooseAccount");
    // The list is not a direct child of the dialog: child 1 is a scrolling view and the list is
    // its page.
    uint32_t list    = CtlViewGetPage(FrameGetChild(dialog, 1));
    uint32_t confirm = FrameGetChild(dialog, 3);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "alpha", "bob", "zed"}), ListOrder(list));
    EXPECT_EQ(1u, CtlFrameListGetSelection(list).code) << "the first in order is selected";
    EXPECT_FALSE(FrameIsEnabled(confirm)) << "the name the character client already uses";
    CtlFrameListSelect(list, 2);
    EXPECT_TRUE(FrameIsEnabled(confirm));
    FrameNotifyParent(confirm, CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"6"}), s_notes);
    EXPECT_EQ(L"bob", s_answer);
    EXPECT_FALSE(FrameIsEnabled(confirm)) << "one choice only";
    // Selecting another name enabled confirm before the choice was made; now it must not, or a
    // second account could be sent after the first.
    CtlFrameListSelect(list, 3);
    EXPECT_FALSE(FrameIsEnabled(confirm));
    // Cancel still works after a choice, so the player can leave while the choice is being dealt
    // with.
    FrameNotifyParent(FrameGetChild(dialog, 2), CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"6", "7"}), s_notes);
}

// The fixture leaves the current account name null, so no name in this test is refused as the one
// already in use.
TEST_F(ActDialogTest, ChooseAccountTakesADoublePressAtOnceAndNeedsAnAccount) {
    g_uiGcFake.portalAccounts = {L"main", L"second"};
    uint32_t dialog = FrameCreate(m_host, 0, 15, ActDlgChooseAcctProc, nullptr, L"ChooseAccount");
    uint32_t item   = CtlFrameListGetItemFrameId(CtlViewGetPage(FrameGetChild(dialog, 1)), 1);
    FrameNotifyParent(item, 7, 0, 0);  // the first press selects
    FrameNotifyParent(item, 8, 0, 0);  // the second chooses
    // The choice was reported without a click on confirm, and just once for the two presses.
    EXPECT_EQ((std::vector<std::string>{"6"}), s_notes);
    EXPECT_EQ(L"second", s_answer);

    g_uiGcFake.portalAccounts.clear();
    // The first dialog still holds code 15, so this one gets another. With no accounts there is
    // nothing to select and confirm stays off.
    uint32_t empty = FrameCreate(m_host, 0, 14, ActDlgChooseAcctProc, nullptr, nullptr);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(empty, 3)));
}

TEST_F(ActDialogTest, ChooseAccountScrollsNamesThatShowTheirSelectionAndTheMouse) {
    // Counting from 10 keeps the numbers at two digits, so the sorted order equals the order of
    // creation and item 0 is first and selected. Twelve names of 32 are 384 high, more than the
    // dialog.
    for (uint32_t k = 0; k < 12; ++k)
        g_uiGcFake.portalAccounts.push_back(L"account" + std::to_wstring(10 + k));
    uint32_t dialog = FrameCreate(m_host, 0, 15, ActDlgChooseAcctProc, nullptr, L"ChooseAccount");
    FrameSetRect(dialog, {100, 100}, {400, 300});
    SkinTick();
    SkinTick();
    uint32_t view = FrameGetChild(dialog, 1), list = CtlViewGetPage(view);
    ASSERT_TRUE(list);
    EXPECT_TRUE(FrameTestStyles(view, 0x20000));
    EXPECT_TRUE(FrameTestStyles(list, 0x18000));
    EXPECT_GT(CtlViewGetVertScroll(view).max, 0) << "twelve names of 32 overflow the view";
    uint32_t first = CtlFrameListGetItemFrameId(list, 0), second = CtlFrameListGetItemFrameId(list, 1);
    FrameRect r    = FrameGetRect(first);
    EXPECT_FLOAT_EQ(32.0f, r.top - r.bottom);
    // Selected: the name in the selected colour over the highlight art; the
    // other name plain until the mouse is over it.
    uint32_t highlight = FrameGetChild(first, 0), otherHighlight = FrameGetChild(second, 0);
    // An item's child 1 is its text and child 0 its highlight. Item 0 is selected from the start,
    // so the pair shows both looks at once.
    EXPECT_EQ(0xFFFFEAB8u, CtlTextGetColor(FrameGetChild(first, 1)));
    EXPECT_EQ(0xFFF0F0F0u, CtlTextGetColor(FrameGetChild(second, 1)));
    EXPECT_FALSE(SkinLayer(highlight, 0).empty());
    EXPECT_TRUE(SkinLayer(otherHighlight, 0).empty());
    // The focus message goes straight to the item, with 1 for the mouse arriving and 0 for it
    // leaving, so the test needs no pointer position. A tick must follow before the painted layer
    // shows the change.
    FrameMsgDispatch(FrameFromId(second), FRAME_MSG_MOUSE_FOCUS, (void*)(uintptr_t)1, nullptr);
    SkinTick();
    EXPECT_FALSE(SkinLayer(otherHighlight, 0).empty()) << "under the mouse";
    FrameMsgDispatch(FrameFromId(second), FRAME_MSG_MOUSE_FOCUS, (void*)(uintptr_t)0, nullptr);
    SkinTick();
    EXPECT_TRUE(SkinLayer(otherHighlight, 0).empty());
}

TEST_F(ActDialogTest, TypedFieldsAreGameEditBoxesAndSecretsShowOnlyMasks) {
    g_uiGcFake.accountName           = L"player@example.com";
    const uint32_t challenge[3]      = {0, 1, 2};
    struct {
        FrameProc   proc;
        const void* param;
        uint32_t    child;
        // Whether the field must paint one asterisk for each character in place of the text.
        bool        secret;
    } fields[] = {
        {ActCtlChangeEmailProc, nullptr, 1, false},
        {ActCtlChangeEmailProc, nullptr, 3, true},
        {ActDlgSecondaryAuthProc, (const void*)(uintptr_t)4, 3, false},
        {ActMatrixCardProc, challenge, 3, true},
    };
    // The dialogs share child code 9, so each one is destroyed before the next is created. That
    // code is also outside the range HostProc records.
    for (const auto& f : fields) {
        uint32_t dialog = FrameCreate(m_host, 0, 9, f.proc, f.param, nullptr);
        uint32_t edit   = FrameGetChild(dialog, f.child);
        EXPECT_TRUE(FrameHasClass(edit, UiCtlEditBoxProc)) << f.child;
        FrameSetRect(dialog, {0, 0}, {600, 400});
        FrameSetRect(edit, {10, 10}, {300, 30});
        CtlEditSetText(edit, L"4711");
        SkinTick();
        // The mask has the length of the text, four characters for 4711, in the same colour as
        // plain text.
        std::string shown = f.secret ? "text **** 0xfff0f0f0" : "text 4711 0xfff0f0f0";
        EXPECT_EQ((std::vector<std::string>{shown}), SkinLayer(edit, 6)) << f.child;
        FrameDestroy(dialog);
    }
}

TEST_F(ActDialogTest, ChangeEmailRefusesLocallyAndSendsTheRest) {
    g_uiGcFake.accountName = L"player@example.com";
    uint32_t dialog = FrameCreate(m_host, 0, 13, ActCtlChangeEmailProc, nullptr, L"Rename");
    uint32_t submit = FrameGetChild(dialog, 7);
    // The order matters: the case that is sent comes last, so the checks after the loop on the
    // password and the wait refer to it.
    struct {
        const wchar_t *address, *again;
        bool sent;
    } cases[] = {
        {L"not an address", L"not an address", false},        // text 1276
        {L"player@example.com", L"player@example.com", false}, // the current address: text 317
        {L"new@example.com", L"other@example.com", false},     // confirmation differs: text 316
        {L"Player@Example.com", L"Player@Example.com", true},  // other letter case is a new address
    };
    for (const auto& c : cases) {
        CtlEditSetText(FrameGetChild(dialog, 1), c.address);
        CtlEditSetText(FrameGetChild(dialog, 2), c.again);
        CtlEditSetText(FrameGetChild(dialog, 3), L"secret1");
        // Enabled by hand, so that each case gets as far as the click whatever state the previous
        // one left the button in.
        FrameEnable(submit, 1);
        // Drops the calls recorded while the fields were filled, so that what is taken after the
        // click was caused by it.
        UiTakeCalls();
        FrameNotifyParent(submit, CTLBTN_NOTIFY_CLICKED, 0, 0);
        std::vector<std::string> sent = UiTakeCalls({"GcApiChangeAccountEmail"});
        EXPECT_EQ(c.sent, !sent.empty()) << std::string(c.address, c.address + wcslen(c.address));
        if (!c.sent) {
            EXPECT_TRUE(FrameGetChild(dialog, 10)) << "a box explains the refusal";
            // Closes the box by its own notification. The password is emptied with it, which is
            // why the loop types all three fields again for each case.
            FrameNotifyParent(FrameGetChild(dialog, 10), 6, 0, 0);
            EXPECT_EQ(0u, CtlEditGetTextLength(FrameGetChild(dialog, 3))) << "closing the box empties the password";
        }
    }
    EXPECT_EQ(L"secret1", g_uiGcFake.lastPassword);
    EXPECT_TRUE(FrameGetChild(dialog, 9)) << "waiting for the server";
    // A zeroed answer arrives while the dialog is waiting. The message carries a pointer to it, so
    // it has to stay alive during the broadcast. The test checks nothing after this point.
    GcApiChangeEmailResult result = {};
    FramePostedMsg posted = {GCAPI_EVENT_CHANGE_EMAIL, 0, sizeof(result), &result};
    FrameMsgBroadcast(FRAME_MSG_POSTED, &posted, nullptr);
}

// The parameter is the territory. No agreement text opens for 0 here, so accept, child 2, stays
// off and just decline, child 3, can be pressed, reporting 7.
TEST_F(ActDialogTest, AnAgreementThatDoesNotOpenCanOnlyBeDeclined) {
    uint32_t dialog = FrameCreate(m_host, 0, 10, ActDlgEulaProc, (const void*)(uintptr_t)0, L"Eula");
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(dialog, 2)));
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(dialog, 3)));
    FrameNotifyParent(FrameGetChild(dialog, 3), CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"7"}), s_notes);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(dialog, 3))) << "both buttons are spent";
}

TEST_F(ActDialogTest, TheSecondaryCodeGoesToThePortalAndTheFirstResultEndsTheDialog) {
    uint32_t dialog = FrameCreate(m_host, 0, 16, ActDlgSecondaryAuthProc, (const void*)(uintptr_t)4, nullptr);
    CtlEditSetText(FrameGetChild(dialog, 3), L"123456");
    // Child 5 sends the code. It is disabled afterwards, so a second click cannot send again while
    // the answer is on its way.
    FrameNotifyParent(FrameGetChild(dialog, 5), CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"GcApiPortalSecondaryAuth 123456 1"}), UiTakeCalls({"GcApiPortal"}));
    EXPECT_EQ(0u, CtlEditGetTextLength(FrameGetChild(dialog, 3))) << "the code leaves the field";
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(dialog, 5)));
    // The message below points at this variable, so changing it is enough to make the second
    // broadcast carry another error.
    uint32_t error = 42;
    FramePostedMsg posted = {GCAPI_EVENT_LOGIN, 0, sizeof(error), &error};
    FrameMsgBroadcast(FRAME_MSG_POSTED, &posted, nullptr);
    EXPECT_EQ((std::vector<std::string>{"6"}), s_notes);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(dialog, 6)));
    error = 7;
    FrameMsgBroadcast(FRAME_MSG_POSTED, &posted, nullptr);
    // Child 6 follows the latest result: enabled after error 42, disabled after error 7.
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(dialog, 6)));
}

// The dialog hangs two levels below the root, under a parent that does not fill it. The two rects
// the parent gets have different centres, so a dialog centred on its parent could not pass both
// halves of the test.
TEST_F(ActDialogTest, TheSecondaryCodeDialogCentresOnTheRootWhereverItsParentIs) {
    uint32_t parent = FrameCreate(m_host, 0, 2, HostProc, nullptr, nullptr);
    FrameSetRect(parent, {40, 30}, {500, 420});
    uint32_t dialog = FrameCreate(parent, 0, 16, ActDlgSecondaryAuthProc, (const void*)(uintptr_t)1, nullptr);
    // The rects come out of the layout, so it has to run before they are read.
    FrameRectLayoutPass();
    FrameRectLayoutPass();
    FrameSize root = FrameGetRootSize();
    FrameRect r    = FrameGetRect(dialog);
    EXPECT_FLOAT_EQ(400.0f, r.right - r.left);
    EXPECT_FLOAT_EQ(200.0f, r.top - r.bottom);
    EXPECT_FLOAT_EQ(root.width / 2, (r.left + r.right) / 2);
    EXPECT_FLOAT_EQ(root.height / 2, (r.bottom + r.top) / 2);

    FrameSetRect(parent, {300, 200}, {600, 500});  // the parent moves: the dialog stays put
    FrameRectLayoutPass();
    FrameRectLayoutPass();
    r = FrameGetRect(dialog);
    EXPECT_FLOAT_EQ(root.width / 2, (r.left + r.right) / 2);
    EXPECT_FLOAT_EQ(root.height / 2, (r.bottom + r.top) / 2);
}

TEST_F(ActDialogTest, TheValidationErrorStacksItsTextsAFontHeightApartAndMeasuresTheirSum) {
    GcApiLoginResult login = {};
    wcscpy(login.accountName, L"player@example.com");
    // Holds a pointer to the login result, so both stay alive here for as long as the dialog is
    // used.
    ActLoginDone done   = {&login, NET_MAIL_VALIDATION_REJECTED};
    uint32_t     dialog = FrameCreate(m_host, 0, 11, ActDlgValidationErrorProc, &done, L"ValidationError");
    // The texts as they arrive decoded; the second one takes three lines.
    const wchar_t* texts[4] = {L"Your address player@example.com was refused.", L"Change it.",
                               L"Send the e-mail again. Send the e-mail again. Send the e-mail again. Send "
                               L"the e-mail again. Send the e-mail again.",
                               L"Go on."};
    CtlTextSetText(FrameGetChild(dialog, 0), texts[0]);
    for (uint32_t code = 1; code < 4; ++code) {
        // Texts 1 to 3 are delivered as a finished decode would deliver them, by message to each
        // text frame. The layout has to react to this, as the heights change when the texts
        // arrive.
        FrameTextReadyMsg ready = {0, texts[code]};
        FrameMsgDispatch(FrameFromId(FrameGetChild(dialog, code)), FRAME_MSG_TEXT_READY, &ready, nullptr);
    }
    FrameSetRect(dialog, {100, 50}, {500, 400});
    FrameRectLayoutPass();
    const float font = FrameGetFontHeight(dialog);
    FrameRect   area = FrameGetContentRect(dialog);
    float       top  = area.top, sum = 0;
    // Since y grows upwards, the next text's top is this one's bottom less a font height. The gap
    // is counted after the last text too, so the sum holds four texts and four gaps.
    for (uint32_t code = 0; code <= 3; ++code) {
        FrameRect r = FrameGetRect(FrameGetChild(dialog, code));
        EXPECT_GT(r.top - r.bottom, 0.0f) << code;
        EXPECT_FLOAT_EQ(top, r.top) << code;
        EXPECT_FLOAT_EQ(area.left, r.left) << code;
        EXPECT_FLOAT_EQ(area.right, r.right) << code << ": the full width";
        top = r.bottom - font;
        sum += r.top - r.bottom + font;
    }
    // The button is tied to the bottom right corner of the content area and not to the end of the
    // texts; its place says nothing about whether the texts fit.
    FrameRect button = FrameGetRect(FrameGetChild(dialog, 4));
    EXPECT_FLOAT_EQ(area.right, button.right);
    EXPECT_FLOAT_EQ(area.bottom, button.bottom);
    sum += button.top - button.bottom;
    FrameRect insets = FrameGetInsets(dialog);
    // The height passed in is 0, so the height that comes back is what the dialog needs: four
    // texts, four gaps and the button. The insets are taken off, because the sum was built inside
    // the content area.
    FrameSize wanted = FrameMeasureSize(dialog, {500, 0});
    EXPECT_FLOAT_EQ(sum, wanted.height - insets.bottom - insets.top);
}

// The default archive stays for the rest of a process: the agreement runs in
// a child, its text in a scratch archive as the file of territory 1.
class ActEulaChild : public ActDialogTest {
protected:
    // A failed assertion here makes the test framework skip the test body, so the body can count
    // on the archive and the files of territories 1 and 2.
    void SetUp() override {
        ActDialogTest::SetUp();
        std::string  dir = TestTempDir("ActEula");
        std::wstring path(dir.begin(), dir.end());
        uint32_t     error   = 0;
        // Opened for writing as well, because files are added to it through the default archive,
        // below and again later in the test.
        HArchive     archive = ArchiveOpen((path + L"\\Eula.arc").c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error,
                                           nullptr);
        ASSERT_TRUE(archive) << error;
        // Joined at once, so the default archive is in place before the first file is opened by
        // its id.
        std::thread([archive] { ArchiveSetDefault(archive); }).join();
        uint32_t id = ExtractArchiveFileId(ConstEulaGet(1)->files[0], nullptr);
        HFile    file = FileOpenId(id, FILE_OPEN_WRITE, &error);
        ASSERT_TRUE(file) << error;
        // UTF-16 with its mark, as the agreement files are.
        const wchar_t text[] = L"\xFEFF" L"aaaa bbbb cccc dddd\nsecond line";
        // The terminating zero is left out, so the file ends with its last letter; the mark at the
        // start is written.
        FileWrite(file, text, sizeof(text) - sizeof(wchar_t));
        HandleClose(file);
        // Territory 2's is narrow text, without a mark.
        file = FileOpenId(ExtractArchiveFileId(ConstEulaGet(2)->files[0], nullptr), FILE_OPEN_WRITE, &error);
        ASSERT_TRUE(file) << error;
        FileWrite(file, "narrow text", 11);
        HandleClose(file);
    }
    // Each line item's painted text, top down, and the items' heights.
    std::vector<std::string> LineTexts(uint32_t dialog, std::vector<float>* heights = nullptr) {
        // A test changes the view's rect just before calling this, so the list must have split its
        // lines again before they are read.
        SkinTick();
        SkinTick();
        std::vector<std::string> lines;
        uint32_t list = CtlViewGetPage(FrameGetChild(dialog, 1));
        for (uint32_t item = FrameGetRelative(list, FRAME_REL_FIRST_CHILD, 0); item;
             item = FrameGetRelative(list, FRAME_REL_NEXT_SIBLING, item)) {
            std::vector<std::string> painted = SkinLayer(item, 6);
            // An item is expected to paint exactly one text. Anything else becomes a question
            // mark, which fails the comparison and does not vanish from the list.
            lines.push_back(painted.size() == 1 ? painted[0] : "?");
            if (heights) {
                FrameRect r = FrameGetRect(item);
                heights->push_back(r.top - r.bottom);
            }
        }
        return lines;
    }
};

// The prefix keeps this test out of ordinary runs; the last test in this group starts it by its
// full name in a child process.
TEST_F(ActEulaChild, DISABLED_LinesFollowTheListWidthAndTheLanguage) {
    uint32_t dialog = FrameCreate(m_host, 0, 10, ActDlgEulaProc, (const void*)(uintptr_t)1, L"Eula");
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(dialog, 2))) << "the text locked: accept is possible";
    FrameSetRect(dialog, {100, 100}, {600, 500});
    // A character is 10 wide and the view loses 20 of its width. The first line has 19 characters
    // and fits into 20, so the text splits at its line break alone.
    FrameSetRect(FrameGetChild(dialog, 1), {0, 100}, {220, 300});  // lines of 200: 20 characters
    std::vector<float> heights;
    EXPECT_EQ((std::vector<std::string>{"text aaaa bbbb cccc dddd 0xffffffff", "text second line 0xffffffff"}),
              LineTexts(dialog, &heights))
        << "no mark on the first line";
    EXPECT_EQ((std::vector<float>{16, 16}), heights) << "a line and 2 below it";

    // Ten characters fit now. Two words of four with their space take 9 and stay together, while
    // "second line" needs 11 and breaks.
    FrameSetRect(FrameGetChild(dialog, 1), {0, 100}, {120, 300});  // lines of 100: 10 characters
    EXPECT_EQ((std::vector<std::string>{"text aaaa bbbb 0xffffffff", "text cccc dddd 0xffffffff",
                                        "text second 0xffffffff", "text line 0xffffffff"}),
              LineTexts(dialog));

    FrameMsgDispatch(FrameFromId(dialog), FRAME_MSG_LANGUAGE, nullptr, nullptr);
    // Four again and not eight: the lines read anew replace the old ones.
    EXPECT_EQ(4u, LineTexts(dialog).size()) << "read again, split at the same width";
    FrameNotifyParent(FrameGetChild(dialog, 2), CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"6"}), s_notes);
    // Frees code 10 for the next dialog.
    FrameDestroy(dialog);

    uint32_t narrow = FrameCreate(m_host, 0, 10, ActDlgEulaProc, (const void*)(uintptr_t)2, L"Eula");
    FrameSetRect(narrow, {100, 100}, {600, 500});
    FrameSetRect(FrameGetChild(narrow, 1), {0, 100}, {220, 300});
    EXPECT_EQ((std::vector<std::string>{"text narrow text 0xffffffff"}), LineTexts(narrow)) << "read as text";

    // Territory 3's file is missing until after the dialog opens: read again
    // on a language change, it makes accept possible.
    uint32_t late = FrameCreate(m_host, 0, 11, ActDlgEulaProc, (const void*)(uintptr_t)3, L"Eula");
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(late, 2)));
    uint32_t error = 0;
    // Opening for writing creates the file that was missing. The dialog does not notice until the
    // language message makes it read again.
    HFile    file  = FileOpenId(ExtractArchiveFileId(ConstEulaGet(3)->files[0], nullptr), FILE_OPEN_WRITE, &error);
    ASSERT_TRUE(file) << error;
    FileWrite(file, "late", 4);
    HandleClose(file);
    FrameMsgDispatch(FrameFromId(late), FRAME_MSG_LANGUAGE, nullptr, nullptr);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(late, 2)));
}

TEST(ActEula, TheAgreementSplitsIntoLineItemsAtTheListWidth) {
    // Setting the default archive lasts as long as the process, so it must not happen in the
    // process that runs the other tests.
    TestChildResult r = TestRunChild("ActEulaChild.DISABLED_LinesFollowTheListWidthAndTheLanguage");
    EXPECT_EQ(0u, r.exitCode) << r.output;
    // The exit code is not enough: a filter that matches no test also ends with 0. The line with 1
    // test proves that the child ran it.
    EXPECT_NE(std::string::npos, r.output.find("[  PASSED  ] 1 test")) << r.output;
}

}  // namespace
