// The friends window on the frame tests' root over the real friend module
// (its server requests recorded): friends placed by category and status,
// the add boxes' limits, a typed known name moving the entry, hidden empty
// groups, whispering by double click only where the group allows it, the
// collapsed groups kept across windows; and the action menu's entries,
// clicks and drags; the re-authentication panel while the login state
// grants no friends service, and the rename's marks of what the chat-safe
// form and the filter change.
#include "GmViewTestBase.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlView.h"
#include "engine/frame/FrPrivate.h"
#include "sk/friend/Friend.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/controls/UiReauth.h"
#include "sk/ui/game/GmCharAction.h"
#include "sk/ui/game/GmFriends.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

// Server notices and results are fed straight into the friend module, whose messages are broadcast
// to the window; the tests then read the window back through its child frames. What goes the other
// way is recorded as text: requests to the server in s_sent, forwarded whispers in s_whispers,
// both emptied in SetUp so a test can compare the whole vector. The rule tests need no frames and
// call the placing, status and rename functions directly. The action menu has its own fixture
// further down, with a parent frame that records the chosen actions.
std::vector<std::string> s_sent;
// Filled by WhisperListener in the order heard; a forward without a text is kept as an empty
// string, so it still counts.
std::vector<std::wstring> s_whispers;

// Cuts each wide character to one char, which is exact for the ASCII names used here. A null
// pointer becomes "-", so it stays apart from an empty name in a recorded request.
std::string Narrow(const wchar_t* w) {
    std::wstring s(w ? w : L"-");
    return std::string(s.begin(), s.end());
}

// The entries are positional: add, move, remove, status. Lambdas without captures turn into plain
// function pointers, which is why they write to a global. The 16-byte id of move and remove is not
// recorded, so the tests compare names and categories, as in "move Grim 1".
const FriendCliRequests s_recorder = {
    [](const wchar_t* c, const wchar_t* f, uint32_t cat) {
        s_sent.push_back("add " + Narrow(c) + " " + Narrow(f) + " " + std::to_string(cat));
    },
    [](const uint8_t[16], const wchar_t* f, uint32_t cat) { s_sent.push_back("move " + Narrow(f) + " " + std::to_string(cat)); },
    [](const uint8_t[16], const wchar_t* f) { s_sent.push_back("remove " + Narrow(f)); },
    [](uint32_t status) { s_sent.push_back("status " + std::to_string(status)); },
};

// Stands in for the chat as receiver of whispers. The forward is tested first, so it is caught
// whichever side of FRAME_MSG_EX its id lies on. Other messages from FRAME_MSG_EX up are swallowed
// with 0, and the frame system's own go to the default procedure, which the frame needs for its
// creation and end.
uint32_t WhisperListener(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == UI_MSG_CHAT_FORWARD) {
        s_whispers.push_back(param ? (const wchar_t*)param : L"");
        return 0;
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

// Sets up the module, the recorder and the listener but not the window. Each test calls Open
// itself, so notices can come before the window exists and it has to build its groups from what
// the module already holds.
class GmFriendsTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        // The friend module is global, so friends left by an earlier test have to go before this
        // one counts entries.
        FriendCliReset();
        FriendCliSetRequests(&s_recorder);
        // Without this link the module would change its entries and an open window would not hear
        // of it.
        FriendCliSetBroadcastProc([](uint32_t msg, void* param) { FrameBroadcastMsg(msg, param, nullptr); });
        // One bit for each of the five groups, all expanded. The mask outlives the windows, so a
        // test that collapses a group would otherwise pass that on to the next test.
        GmFriendsSetExpandedMask(0x1F);
        // Forced to 1, so that Open builds the friend list; with 0 the window shows the
        // re-authentication panel instead.
        GcApiSetFriendAccessForTest(1);
        s_sent.clear();
        s_whispers.clear();
        m_listener = FrameCreate(0, 0, 41, WhisperListener, nullptr, nullptr);
        FrameRegisterMsg(m_listener, UI_MSG_CHAT_FORWARD);
    }
    void TearDown() override {
        // Zero when the test opened no window or has closed it with Close.
        if (m_window)
            FrameDestroy(m_window);
        FrameDestroy(m_listener);
        GcApiSetFriendAccessForTest(-1);
        // Taken away before the reset below, so that nothing the reset might announce is sent to
        // frames that are being torn down.
        FriendCliSetBroadcastProc(nullptr);
        FriendCliSetRequests(nullptr);
        FriendCliReset();
        GmViewFrameTest::TearDown();
    }
    // Plays the server's notice about one player. The guid identifies the entry: a second notice
    // with the same guid changes or moves that entry, and category 0 takes it off the list.
    static void Notice(uint32_t category, uint32_t status, uint8_t guid, const std::wstring& name) {
        GcApiPlayerNotice notice = {};
        // The category sits in the low byte and the status above it: category 1 with status 2
        // gives 0x201.
        notice.value = category | status << 8;
        notice.playerId[0] = guid;
        // For any guid from 0 to 255 this byte is 0x80, so even guid 0, which the limit test uses
        // for its first friend, gives an id that is not all zeros.
        notice.playerId[1] = (uint8_t)(guid >> 8) | 0x80;   // never zero
        // Both names get the same text, cut after 19 characters; the zeroed notice supplies the
        // end of the string.
        for (size_t i = 0; i < name.size() && i < 19; ++i)
            notice.names[0][i] = notice.names[1][i] = name[i];
        FriendCliOnPlayerNotice(notice);
    }
    void Open() { m_window = FrameCreate(0, 0x20, 60, GmFriendsWindowProc, nullptr, L"Friends"); }
    void Close() {
        FrameDestroy(m_window);
        // Clearing the id keeps TearDown from destroying the window a second time and lets Open be
        // called again.
        m_window = 0;
    }
    // Walks from the window through the list and its view to the page that holds the groups. The
    // path is looked up anew on each call, so it stays right after the window has rebuilt its
    // list; it needs an open window that shows the list.
    uint32_t Items() const {
        return CtlViewGetPage(FrameGetChild(FrameGetChild(m_window, GM_FRIENDS_CHILD_LIST), GM_FRIENDS_LIST_CHILD_VIEW));
    }
    uint32_t Group(uint32_t row) const { return CtlFrameListGetItemFrameId(Items(), GM_FRIENDS_CODE_FIRST + row); }
    // A group keeps its header, add box and entries in a frame list of its own, and the code picks
    // one of them.
    uint32_t GroupItem(uint32_t row, uint32_t code) const {
        return CtlFrameListGetItemFrameId(FrameGetChild(Group(row), GM_FRIENDS_GROUP_CHILD_ITEMS), code);
    }
    // The friend names listed in a group, in list order.
    std::vector<std::string> Names(uint32_t row) const {
        // An entry's code is the friend's id in the module, so the names come from the module and
        // the order from the list. An entry whose friend is gone reads as "?", which makes a stale
        // entry fail the comparison. The walk ends at code 0.
        std::vector<std::string> names;
        uint32_t entries = GroupItem(row, GM_FRIENDS_GROUP_ITEM_ENTRIES);
        for (uint32_t code = CtlFrameListGetRelatedItem(entries, CTL_FRAMELIST_FIRST, 0, nullptr); code;
             code = CtlFrameListGetRelatedItem(entries, CTL_FRAMELIST_AFTER, code, nullptr))
            names.push_back(Narrow(FriendGetById(code) ? FriendGetById(code)->friendName : L"?"));
        return names;
    }
    bool GroupShown(uint32_t row) const { return CtlFrameListIsItemShown(Items(), GM_FRIENDS_CODE_FIRST + row) != 0; }
    void Type(uint32_t row, uint32_t box, const wchar_t* name) {
        uint32_t edit = GroupItem(row, box);
        CtlEditSetText(edit, name);
        // Stands in for the Enter key: the group takes the typed name when its edit sends this.
        FrameNotifyParent(edit, CTLEDIT_NOTIFY_ENTER, 0, 0);
    }

    // The byte count is passed apart from the data, so a test can announce fewer bytes than the
    // word has.
    static void PostSession(const void* data, uint32_t bytes, uint32_t id = GCAPI_EVENT_SESSION) {
        FramePostedMsg posted = {id, 0, bytes, data};
        FrameMsgBroadcast(FRAME_MSG_POSTED, &posted, nullptr);
    }
    // The rename dialog of the first entry of group row 0.
    uint32_t OpenRename() {
        uint32_t entry = 0;
        // The last argument receives the frame id of the item, while the return value is its code.
        // It stays 0 for an empty group, and the helper then returns 0 as well.
        CtlFrameListGetRelatedItem(GroupItem(0, GM_FRIENDS_GROUP_ITEM_ENTRIES), CTL_FRAMELIST_FIRST, 0, &entry);
        if (!entry)
            return 0;
        // Sent as if the entry's action button had reported a choice, so the menu itself need not
        // be opened. The dialog then appears as a child of the group, not of the entry.
        FrameNotifyParent(FrameGetChild(entry, GM_FRIENDS_ENTRY_CHILD_ACTIONS), GM_CHAR_ACTION_NOTIFY_CHOSEN,
                          GM_CHAR_ACTION_RENAME, 0);
        return FrameGetChild(Group(0), GM_FRIENDS_GROUP_CHILD_RENAME);
    }

    uint32_t m_window = 0, m_listener = 0;
};

TEST(GmFriendsRules, PlacementCategoriesAndStatusItems) {
    // Category 1 is split by status: 1, 2 and 3 go to row 0, while 0 and 4 go to row 1. Categories
    // 2, 3 and 4 have one row each, whatever the status in these cases. Categories 0 and 5, just
    // outside the range, have no row.
    const struct {
        uint32_t category, status, row;
    } places[] = {
        {1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {1, 0, 1}, {1, 4, 1}, {2, 1, 2}, {3, 0, 3}, {4, 2, 4},
        {0, 1, GM_FRIENDS_NO_ROW}, {5, 1, GM_FRIENDS_NO_ROW},
    };
    for (const auto& p : places)
        EXPECT_EQ(p.row, GmFriendsPlaceRow(p.category, p.status)) << p.category << "/" << p.status;
    // Codes 2 and 3 both give category 1, since that category fills two groups. Codes 0, 1 and 7
    // give 0, the category that has no row.
    const uint32_t categories[] = {0, 0, 1, 1, 2, 3, 4, 0};   // group codes 0..7
    for (uint32_t code = 0; code < 8; ++code)
        EXPECT_EQ(categories[code], GmFriendsCodeCategory(code)) << code;
    // The round trip alone would also hold if both functions returned their argument, so the lines
    // after it pin single items: 0 is online, 1 away and 3 offline.
    for (uint32_t status = 0; status < FRIEND_STATUSES; ++status)
        EXPECT_EQ(status, GmFriendsItemToStatus(GmFriendsStatusToItem(status)));
    EXPECT_EQ(3u, GmFriendsStatusToItem(FRIEND_STATUS_OFFLINE));
    EXPECT_EQ(FRIEND_STATUS_ONLINE, GmFriendsItemToStatus(0));
    EXPECT_EQ(FRIEND_STATUS_AWAY, GmFriendsItemToStatus(1));
}

TEST_F(GmFriendsTest, FriendsArePlacedAndMoveWithTheirStatus) {
    Notice(1, 1, 1, L"Bramble");
    // Lower case on purpose: by character code "Bramble" (B is 0x42) would come before "ann" (a is
    // 0x61), so the order checked later shows that case is ignored.
    Notice(1, 0, 2, L"ann");
    Notice(1, 2, 3, L"Cole");
    Notice(2, 0, 4, L"Grim");
    Open();
    EXPECT_EQ((std::vector<std::string>{"Bramble", "Cole"}), Names(0));
    EXPECT_EQ((std::vector<std::string>{"ann"}), Names(1));
    EXPECT_EQ((std::vector<std::string>{"Grim"}), Names(2));
    EXPECT_TRUE(GroupShown(1));
    EXPECT_FALSE(GroupShown(3)) << "no entries, no add box";
    EXPECT_FALSE(GroupShown(4));

    // The same guid as before, so the entry leaves row 0 for row 1 and no second one appears.
    Notice(1, 0, 1, L"Bramble");   // went offline
    EXPECT_EQ((std::vector<std::string>{"Cole"}), Names(0));
    EXPECT_EQ((std::vector<std::string>{"ann", "Bramble"}), Names(1)) << "sorted in any case";
    Notice(0, 0, 2, L"ann");
    Notice(0, 0, 1, L"Bramble");
    EXPECT_TRUE(Names(1).empty());
    EXPECT_FALSE(GroupShown(1));
    EXPECT_TRUE(GroupShown(0)) << "an enabled add box keeps it";
}

// The filler friends take the guids from 0 up to the limit, cast to one byte. They must stay clear
// of Grim's 200, or his notice would change one of them instead of adding an entry.
TEST_F(GmFriendsTest, TheFriendBoxClosesAtTheLimitAndAKnownNameMoves) {
    for (uint32_t n = 0; n < GM_FRIENDS_FRIEND_LIMIT; ++n)
        Notice(1, 1, (uint8_t)n, L"F" + std::to_wstring(n));
    Notice(2, 0, 200, L"Grim");
    Open();
    const uint32_t friendBox = GroupItem(0, GM_FRIENDS_GROUP_ITEM_FRIEND_BOX);
    EXPECT_FALSE(FrameIsEnabled(friendBox));
    EXPECT_TRUE(FrameIsEnabled(GroupItem(2, GM_FRIENDS_GROUP_ITEM_IGNORE_BOX)));
    Notice(0, 0, 5, L"F5");
    EXPECT_TRUE(FrameIsEnabled(friendBox)) << "one fewer than the limit";

    // A name on the ignore list typed into the friend box moves it: no
    // second entry is asked for; the box waits for the answer.
    Type(0, GM_FRIENDS_GROUP_ITEM_FRIEND_BOX, L"grim");
    // The typed "grim" finds the entry in any case, and the request carries the stored spelling
    // together with category 1, that of the friends.
    EXPECT_EQ((std::vector<std::string>{"move Grim 1"}), s_sent);
    EXPECT_FALSE(FrameIsEnabled(friendBox));
    // The answer to a move is an ordinary notice with the new category; it ends the wait and takes
    // Grim out of row 2.
    Notice(1, 1, 200, L"Grim");
    EXPECT_TRUE(FrameIsEnabled(friendBox));
    EXPECT_EQ(0u, CtlEditGetTextLength(friendBox)) << "emptied once the change came";
    EXPECT_TRUE(Names(2).empty());

    // A new name is asked for; a refusal keeps the typed name.
    s_sent.clear();
    Type(0, GM_FRIENDS_GROUP_ITEM_FRIEND_BOX, L"Newcomer");
    EXPECT_EQ((std::vector<std::string>{"add Newcomer Newcomer 1"}), s_sent);
    // A refused add comes back as a result with an error and no notice. The box opens again, and
    // the 8 characters of "Newcomer" remain to be corrected.
    GcApiFriendResult refused = {};
    refused.error = 13;
    FriendCliOnAddResult(refused);
    EXPECT_TRUE(FrameIsEnabled(friendBox));
    EXPECT_EQ(8u, CtlEditGetTextLength(friendBox));
}

TEST_F(GmFriendsTest, DoubleClickWhispersOnlyWhereTheGroupAllowsIt) {
    Notice(1, 1, 1, L"Bramble");
    Notice(2, 0, 2, L"Grim");
    Open();
    // The second field marks the double click: it is 1 here and 0 in the plain clicks the action
    // menu tests send, while the message is a mouse down in both.
    FrameMouseMsg dbl = {0, 1, 1, 1, 1, 1, 0};
    // Row 0 allows whispers and row 2 does not. Comparing the whole vector afterwards shows one
    // whisper to Bramble and none to Grim.
    for (uint32_t row : {0u, 2u}) {
        uint32_t entries = GroupItem(row, GM_FRIENDS_GROUP_ITEM_ENTRIES);
        uint32_t entry = 0;
        CtlFrameListGetRelatedItem(entries, CTL_FRAMELIST_FIRST, 0, &entry);
        ASSERT_NE(0u, entry);
        FrameMsgDispatch(FrameLookup(entry), FRAME_MSG_MOUSE_DOWN, &dbl, nullptr);
    }
    EXPECT_EQ((std::vector<std::wstring>{L"Bramble"}), s_whispers);
}

TEST_F(GmFriendsTest, CollapsedGroupsStayCollapsedInTheNextWindow) {
    Notice(1, 1, 1, L"Bramble");
    Open();
    FrameNotifyParent(GroupItem(0, GM_FRIENDS_GROUP_ITEM_HEADER), UICTLGROUPHEADER_NOTIFY_OPEN, 0, 0);
    // Closing row 0 clears bit 0 of 0x1F, which leaves 0x1E.
    EXPECT_EQ(0x1Eu, GmFriendsGetExpandedMask());
    Close();
    Open();
    // Starts as open, so a header that does not answer the message fails the check below.
    uint32_t open = 1;
    FrameSendMsg(GroupItem(0, GM_FRIENDS_GROUP_ITEM_HEADER), UICTLGROUPHEADER_MSG_IS_OPEN, nullptr, &open);
    EXPECT_EQ(0u, open);
    EXPECT_FALSE(CtlFrameListIsItemShown(FrameGetChild(Group(0), GM_FRIENDS_GROUP_CHILD_ITEMS),
                                         GM_FRIENDS_GROUP_ITEM_ENTRIES));
}

TEST_F(GmFriendsTest, RenameAsksOnceKeepsTheDialogOnAnErrorAndClosesWhenDone) {
    Notice(1, 1, 1, L"Bramble");
    Open();
    uint32_t entries = GroupItem(0, GM_FRIENDS_GROUP_ITEM_ENTRIES);
    uint32_t entry = 0;
    CtlFrameListGetRelatedItem(entries, CTL_FRAMELIST_FIRST, 0, &entry);
    ASSERT_NE(0u, entry);
    FrameNotifyParent(FrameGetChild(entry, GM_FRIENDS_ENTRY_CHILD_ACTIONS), GM_CHAR_ACTION_NOTIFY_CHOSEN,
                      GM_CHAR_ACTION_RENAME, 0);
    uint32_t dlg = FrameGetChild(Group(0), GM_FRIENDS_GROUP_CHILD_RENAME);
    ASSERT_NE(0u, dlg);
    // The dialog's children by code: 0 is OK, 5 the name edit and 6 the error line.
    uint32_t ok = FrameGetChild(dlg, 0), edit = FrameGetChild(dlg, 5), error = FrameGetChild(dlg, 6);
    EXPECT_FALSE(FrameIsEnabled(ok));
    CtlEditSetText(edit, L"Brammy");
    FrameNotifyParent(edit, CTLEDIT_NOTIFY_CHANGED, 0, 0);
    EXPECT_TRUE(FrameIsEnabled(ok));
    CtlBtnClick(ok);
    // A rename goes out as an add request: the friend's name first, then the new name, then the
    // category the entry already has.
    EXPECT_EQ((std::vector<std::string>{"add Bramble Brammy 1"}), s_sent);
    EXPECT_FALSE(FrameIsEnabled(edit));

    // After an error the edit opens again but OK stays disabled until the text is reported as
    // changed, so the same refused name is not sent by a second click.
    GcApiFriendResult result = {};
    result.error = 31;
    wcscpy(result.friendName, L"Brammy");
    FriendCliOnAddResult(result);
    EXPECT_TRUE(FrameIsValid(dlg));
    EXPECT_TRUE(FrameIsShown(error));
    EXPECT_TRUE(FrameIsEnabled(edit));
    EXPECT_FALSE(FrameIsEnabled(ok));

    CtlBtnClick(ok);   // disabled: nothing more is asked
    FrameNotifyParent(edit, CTLEDIT_NOTIFY_CHANGED, 0, 0);
    CtlBtnClick(ok);
    // One request from the first OK and one after the change notice; the click on the disabled
    // button added none.
    EXPECT_EQ(2u, s_sent.size());
    result.error = 0;
    FriendCliOnAddResult(result);
    EXPECT_EQ(0u, FrameGetChild(Group(0), GM_FRIENDS_GROUP_CHILD_RENAME));
}

TEST_F(GmFriendsTest, WithoutAccessThePanelShowsUntilTheSessionEventGrantsIt) {
    Notice(1, 1, 1, L"Bramble");
    // Set before Open, because the window chooses between list and panel as it is built.
    GcApiSetFriendAccessForTest(0);
    Open();
    EXPECT_EQ(0u, FrameGetChild(m_window, GM_FRIENDS_CHILD_LIST));
    const uint32_t panel = FrameGetChild(m_window, GM_FRIENDS_CHILD_REAUTH);
    ASSERT_NE(0u, panel);
    EXPECT_NE(0u, FrameGetChild(panel, UIREAUTH_CHILD_BUTTON));

    // Another event, and a session event too short for its word, change nothing.
    const uint32_t yes = 1, no = 0;
    PostSession(&yes, sizeof(yes), GCAPI_EVENT_LOGIN);
    // Announces 2 bytes of a 4-byte word. The panel's frame id is compared next, which also shows
    // that it was not destroyed and built again.
    PostSession(&yes, 2);
    EXPECT_EQ(panel, FrameGetChild(m_window, GM_FRIENDS_CHILD_REAUTH));

    // The forced access is still 0 here, so it is the word in the event that makes the window
    // change over.
    PostSession(&yes, sizeof(yes));
    EXPECT_FALSE(FrameIsValid(panel));
    EXPECT_EQ(0u, FrameGetChild(m_window, GM_FRIENDS_CHILD_REAUTH));
    ASSERT_NE(0u, FrameGetChild(m_window, GM_FRIENDS_CHILD_LIST));
    EXPECT_EQ((std::vector<std::string>{"Bramble"}), Names(0)) << "the list is built afresh";

    PostSession(&no, sizeof(no));
    EXPECT_EQ(0u, FrameGetChild(m_window, GM_FRIENDS_CHILD_LIST));
    EXPECT_NE(0u, FrameGetChild(m_window, GM_FRIENDS_CHILD_REAUTH));
}

TEST(GmFriendsRules, RenameMarksWhatTheSafeFormAndTheFilterChange) {
    // The filter marks the first six letters of "Nitwitty" at level 1 and nothing at level 0, and
    // gives no warning. The Hangul character is marked at index 4 and does warn. In that literal
    // the hex escape ends at the y; a letter from a to f there would be read as part of the
    // number.
    const struct {
        const wchar_t* typed;
        uint32_t       level;
        const char*    marks;   // one digit per typed character, empty: unchanged
        bool           warning;
    } cases[] = {
        {L"Brammy", 1, "", false},
        {L"Nitwitty", 1, "11111100", false},
        {L"Nitwitty", 0, "", false},
        {L"Bram\xac00y", 1, "000010", true},
        {L"", 1, "", false},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> marks;
        const uint32_t        warning = GmFriendsRenameMarks(c.typed, 0, c.level, &marks);
        std::string           got;
        for (uint32_t m : marks)
            got += (char)('0' + m);
        EXPECT_EQ(c.marks, got) << Narrow(c.typed) << " at level " << c.level;
        EXPECT_EQ(c.warning, warning != 0) << Narrow(c.typed);
    }
}

TEST_F(GmFriendsTest, RenameShowsWhyANameIsRefusedAndKeepsOkDisabled) {
    Notice(1, 1, 1, L"Bramble");
    Open();
    const uint32_t dlg = OpenRename();
    ASSERT_NE(0u, dlg);
    const uint32_t ok = FrameGetChild(dlg, 0), edit = FrameGetChild(dlg, 5), error = FrameGetChild(dlg, 6);
    auto type = [&](const wchar_t* name) {
        CtlEditSetText(edit, name);
        FrameNotifyParent(edit, CTLEDIT_NOTIFY_CHANGED, 0, 0);
    };
    // Reads the encoded text, not the displayed one, and drops one closing zero if the count
    // includes it. The count is tested first, so an empty array is not indexed.
    auto line = [&] {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(error, &coded);
        return std::wstring(coded.Ptr(), coded.Count() && !coded[coded.Count() - 1] ? coded.Count() - 1 : coded.Count());
    };
    auto expected = [](uint32_t id, const wchar_t* name) {
        return std::wstring(TextEncode(id, {TextParam(TEXT_PARAM_STR1, name)}));
    };

    type(L"Nitwitty");
    EXPECT_FALSE(FrameIsEnabled(ok));
    EXPECT_TRUE(FrameIsShown(error));
    EXPECT_EQ(expected(1275, L"Nitwitty"), line()) << "the filter changed it";

    type(L"Bram\xac00y");
    EXPECT_EQ(expected(715, L"Bram\xac00y"), line()) << "a character the region refuses";
    // The line still names the text typed before. A warning replaces the filter's line, as the
    // step above shows, but not the line of an earlier warning.
    type(L"Bra\xac00my");
    EXPECT_EQ(expected(715, L"Bram\xac00y"), line()) << "a second warning leaves the line";
    EXPECT_FALSE(FrameIsEnabled(ok));

    type(L"Brammy");
    EXPECT_FALSE(FrameIsShown(error));
    EXPECT_TRUE(FrameIsEnabled(ok));
    type(L"");
    EXPECT_FALSE(FrameIsEnabled(ok)) << "an empty name";
}

// --- Action menu -------------------------------------------------------------

std::vector<uint32_t> s_chosen;

// Records the action codes a button reports. Every notification with a param is answered here with
// 0, whether recorded or not, and does not reach the default procedure.
uint32_t ActionParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && param) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (n->notifyId == GM_CHAR_ACTION_NOTIFY_CHOSEN)
            s_chosen.push_back((uint32_t)n->param);
        return 0;
    }
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

class GmCharActionTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        s_chosen.clear();
        m_parent = FrameCreate(0, 0, 42, ActionParentProc, nullptr, nullptr);
    }
    void TearDown() override {
        FrameDestroy(m_parent);
        GmViewFrameTest::TearDown();
    }
    // Bit n of the set offers the action with code n. The create struct lives on the stack and is
    // gone when this returns.
    uint32_t Button(uint32_t bits) {
        GmCharActionCreate create = {bits, L"Bramble"};
        return FrameCreate(m_parent, 0, 1, GmCharActionProc, &create, nullptr);
    }
    static void Mouse(uint32_t button, uint32_t msg, float x, float y) {
        FrameMouseMsg m = {0, 0, x, y, 1, 1, 0};
        FrameMsgDispatch(FrameLookup(button), msg, &m, nullptr);
    }
    static std::vector<uint32_t> Entries(uint32_t button) {
        std::vector<uint32_t> codes;
        uint32_t menu = FrameGetChild(button, GM_CHAR_ACTION_CHILD_MENU);
        uint32_t code = CtlFrameListGetRelatedItem(menu, CTL_FRAMELIST_FIRST, 0, nullptr);
        // The walk cannot stop at code 0 as Names does, since 0 would be the code of bit 0. It
        // stops when the menu has no frame for the code, and the count bounds it to the number of
        // actions.
        for (uint32_t n = 0; menu && n < CHAR_ACTIONS && CtlFrameListGetItemFrameId(menu, code); ++n) {
            codes.push_back(code);
            code = CtlFrameListGetRelatedItem(menu, CTL_FRAMELIST_AFTER, code, nullptr);
        }
        return codes;
    }
    uint32_t m_parent = 0;
};

TEST_F(GmCharActionTest, TheMenuOffersItsBitsAndClicksToggleIt) {
    uint32_t none = Button(0);
    Mouse(none, FRAME_MSG_MOUSE_DOWN, 1, 1);
    EXPECT_EQ(0u, FrameGetChild(none, GM_CHAR_ACTION_CHILD_MENU)) << "no action, no menu";

    // 0x52 has bits 1, 4 and 6 set; bit 6 is dropped, so the menu holds the codes 1 and 4.
    uint32_t button = Button(0x12 | 0x40);   // bit 6 is no action
    Mouse(button, FRAME_MSG_MOUSE_DOWN, 1, 1);
    EXPECT_EQ((std::vector<uint32_t>{1, 4}), Entries(button));
    // A drag of less than 4 units and a release choose nothing.
    Mouse(button, FRAME_MSG_MOUSE_MOVE, 3, 3);
    // From (1,1) to (3,3) the pointer has moved about 2.8 units, which is still below a drag.
    Mouse(button, FRAME_MSG_MOUSE_UP, 3, 3);
    EXPECT_TRUE(s_chosen.empty());
    EXPECT_NE(0u, FrameGetChild(button, GM_CHAR_ACTION_CHILD_MENU)) << "still open";
    Mouse(button, FRAME_MSG_MOUSE_DOWN, 1, 1);
    EXPECT_EQ(0u, FrameGetChild(button, GM_CHAR_ACTION_CHILD_MENU)) << "a second click closes it";

    // A click on an entry chooses its action once and closes the menu.
    Mouse(button, FRAME_MSG_MOUSE_DOWN, 1, 1);
    uint32_t menu = FrameGetChild(button, GM_CHAR_ACTION_CHILD_MENU);
    // The entry reports the click to the menu, which passes it on to the button, and the button
    // tells the parent recorded in s_chosen.
    FrameNotifyParent(CtlFrameListGetItemFrameId(menu, 4), GM_CHAR_ACTION_ITEM_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ((std::vector<uint32_t>{4}), s_chosen);
    EXPECT_EQ(0u, FrameGetChild(button, GM_CHAR_ACTION_CHILD_MENU));
}

}  // namespace
