// The friend table from the login server's player notices: friends offered
// by name, the ignored ones answered, bad notices dropped; the records, the
// requests each sent once and the UI messages they bring.
#include "sk/friend/Friend.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/support/GcTestNames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// Counts the calls of the names-changed callback. It is a global because the callback is a plain
// function without captures.
uint32_t s_changes;

// The friend table is global to the process, so it is emptied before and after each test. In SetUp
// the counter is cleared last, so that nothing from the preparation is counted.
class FriendCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        FriendCliReset();
        FriendCliSetNamesChangedProc([] { ++s_changes; });
        s_changes = 0;
    }
    void TearDown() override {
        FriendCliReset();
        FriendCliSetNamesChangedProc(nullptr);
    }
};

// Sends a notice with only a list type and a name. The player id stays all zero and the status
// bits are zero, so entries can be matched by name alone. A name of 20 characters fills the field
// and leaves no room for a terminator.
void Notice(uint32_t listType, const std::wstring& name) {
    GcApiPlayerNotice notice = {};
    notice.value             = listType;
    for (size_t i = 0; i < name.size() && i < 20; ++i)
        notice.names[0][i] = name[i];
    FriendCliOnPlayerNotice(notice);
}

std::vector<std::wstring> Friends() { return GcTestNames(FriendCliNextFriendName); }

TEST_F(FriendCliTest, NoticesAddChangeAndRemoveEntries) {
    using Names = std::vector<std::wstring>;
    // The steps build on each other: friends is the whole list expected after the step and changes
    // the running total of callbacks. A dropped or repeated notice therefore shows as an unchanged
    // total.
    const struct {
        uint32_t     listType;
        std::wstring name;
        Names        friends;
        uint32_t     changes;
        bool         annIgnored;
    } steps[] = {
        {FRIEND_LIST_FRIEND, L"Bramble", {L"Bramble"}, 1, false},
        {FRIEND_LIST_IGNORED, L"Ann", {L"Bramble"}, 2, true},
        {FRIEND_LIST_FRIEND, L"BRAMBLE", {L"BRAMBLE"}, 3, true},  // the same entry
        {FRIEND_LIST_FRIEND, L"BRAMBLE", {L"BRAMBLE"}, 3, true},  // no change
        {FRIEND_LIST_FRIEND, L"ann", {L"BRAMBLE", L"ann"}, 4, false},  // no longer ignored
        {0, L"Bramble", {L"ann"}, 5, false},
        {0, L"Nobody", {L"ann"}, 5, false},
        {3, L"Cy", {L"ann"}, 5, false},  // no such list
        {FRIEND_LIST_FRIEND, L"", {L"ann"}, 5, false},
        {FRIEND_LIST_FRIEND, L"Esc\x1b", {L"ann"}, 5, false},
        {FRIEND_LIST_FRIEND, std::wstring(20, L'z'), {L"ann"}, 5, false},  // no terminator
    };
    for (const auto& step : steps) {
        Notice(step.listType, step.name);
        EXPECT_EQ(step.friends, Friends()) << step.listType;
        EXPECT_EQ(step.changes, s_changes);
        // The lookup uses a spelling that no notice sent, so it also checks that case does not
        // matter.
        EXPECT_EQ(step.annIgnored, FriendCliIsIgnored(L"ANN"));
    }
    EXPECT_FALSE(FriendCliIsIgnored(nullptr));
    // With ann still in the table this offers three names more than it may hold. The count must
    // stop at the limit.
    for (uint32_t n = 0; n < FRIEND_CLI_MAX_ENTRIES + 2; ++n)
        Notice(FRIEND_LIST_FRIEND, L"F" + std::to_wstring(n));
    EXPECT_EQ(FRIEND_CLI_MAX_ENTRIES, Friends().size());
    FriendCliReset();
    EXPECT_TRUE(Friends().empty());
}

// What the module broadcast and asked of the server, in order.
std::vector<std::string> s_log;

// Writes each broadcast as one line of text at once, so the log holds no pointers into the module.
// What param is depends on the message: the record itself for an added friend, a struct with the
// record and its old values for a changed one, and the id stored in the pointer value for a
// removed one.
void Record(uint32_t msgId, void* param) {
    char line[160];
    if (msgId == UI_MSG_FRIEND_ADDED || msgId == UI_MSG_FRIEND_CHANGED) {
        const FriendRecord* r = msgId == UI_MSG_FRIEND_ADDED ? (const FriendRecord*)param
                                                            : ((const FriendChangedMsg*)param)->record;
        snprintf(line, sizeof(line), "%s %ls/%ls c%u s%u m%u", msgId == UI_MSG_FRIEND_ADDED ? "added" : "changed",
                 r->friendName, r->characterName, r->category, r->status, r->mission);
        if (msgId == UI_MSG_FRIEND_CHANGED)
            snprintf(line + strlen(line), sizeof(line) - strlen(line), " was c%u s%u",
                     ((const FriendChangedMsg*)param)->oldCategory, ((const FriendChangedMsg*)param)->oldStatus);
    } else if (msgId == UI_MSG_FRIEND_REMOVED) {
        snprintf(line, sizeof(line), "removed %u", (uint32_t)(uintptr_t)param);
    } else if (msgId == UI_MSG_FRIEND_RENAME_RESULT) {
        snprintf(line, sizeof(line), "rename %ls %u", ((const FriendRenameResultMsg*)param)->name,
                 ((const FriendRenameResultMsg*)param)->code);
    } else {
        // Other messages are logged by number only, and their param is not read.
        snprintf(line, sizeof(line), "msg 0x%x", msgId);
    }
    s_log.push_back(line);
}

// One line per request to the server: its kind, two names with a dash for null, and a number.
void Note(const char* what, const wchar_t* a, const wchar_t* b, uint32_t v) {
    char line[96];
    snprintf(line, sizeof(line), "%s %ls %ls %u", what, a ? a : L"-", b ? b : L"-", v);
    s_log.push_back(line);
}

// The lambdas stand in the order of the struct's fields. The two that take a guid look only at its
// first byte, so the tests must use ids whose first byte is not zero.
const FriendCliRequests s_recorder = {
    [](const wchar_t* c, const wchar_t* f, uint32_t cat) { Note("byName", c, f, cat); },
    [](const uint8_t g[16], const wchar_t* f, uint32_t cat) { Note("byId", g[0] ? L"guid" : L"none", f, cat); },
    [](const uint8_t g[16], const wchar_t* f) { Note("remove", g[0] ? L"guid" : L"none", f, 0); },
    [](uint32_t status) { Note("status", nullptr, nullptr, status); },
};

// Adds the recorder to the plain fixture, so that requests, broadcasts and errors land in one log
// and their order can be compared. TearDown removes the hooks before the base class resets the
// table, so nothing from that reset is recorded.
class FriendRecordsTest : public FriendCliTest {
protected:
    void SetUp() override {
        FriendCliTest::SetUp();
        FriendCliSetRequests(&s_recorder);
        FriendCliSetBroadcastProc(Record);
        FriendCliSetErrorProc([](uint32_t code) { s_log.push_back("error " + std::to_string(code)); });
        s_log.clear();
    }
    void TearDown() override {
        FriendCliSetRequests(nullptr);
        FriendCliSetBroadcastProc(nullptr);
        FriendCliSetErrorProc(nullptr);
        FriendCliTest::TearDown();
    }
    // Sends a complete notice. The value packs the list in its low byte, the status from bit 8 and
    // the mission from bit 16: 1 | 1 << 8 | 77 << 16 is list 1, status 1, mission 77. The guid
    // differs only in its first byte.
    static void Full(uint32_t value, uint8_t guid, const std::wstring& name, const std::wstring& character) {
        GcApiPlayerNotice notice = {};
        notice.value             = value;
        notice.playerId[0]       = guid;
        for (size_t i = 0; i < name.size() && i < 20; ++i)
            notice.names[0][i] = name[i];
        for (size_t i = 0; i < character.size() && i < 20; ++i)
            notice.names[1][i] = character[i];
        FriendCliOnPlayerNotice(notice);
    }
    // Moving the log out leaves it empty, so each comparison covers just what happened since the
    // previous Take.
    static std::vector<std::string> Take() { return std::move(s_log); }
};

TEST_F(FriendRecordsTest, NoticesCarryStatusMissionAndGuid) {
    using Log = std::vector<std::string>;
    const struct {
        uint32_t    value;
        uint8_t     guid;
        const wchar_t* name;
        const wchar_t* character;
        Log         log;
    } steps[] = {
        {1 | 1 << 8 | 77 << 16, 9, L"Bramble", L"Bram Alt", {"added Bramble/Bram Alt c1 s1 m77"}},
        {1 | 0 << 8, 9, L"Bramble", L"", {"changed Bramble/ c1 s0 m0 was c1 s1"}},     // went offline
        {1 | 4 << 8, 9, L"Brambly", L"", {"changed Brambly/ c1 s4 m0 was c1 s0"}},     // renamed, same guid
        {2 | 4 << 8, 9, L"Brambly", L"", {"changed Brambly/ c2 s4 m0 was c1 s4"}},     // now ignored
        {1 | 5 << 8, 9, L"Brambly", L"", {}},                                          // no status 5
        {3, 4, L"Cy", L"", {}},                                                        // 3 is the client's own
        {1, 4, L"Cy", L"Bad\x7", {}},                                                  // a control character
        {0, 9, L"Other", L"", {"removed ID"}},                                         // by guid
        {0, 9, L"Other", L"", {}},
    };
    uint32_t id = 0;
    for (const auto& step : steps) {
        Full(step.value, step.guid, step.name, step.character);
        // The id is chosen by the module, so it is read once after the first step, which must have
        // added the entry. The rows write ID in its place and the loop below puts the number in.
        if (!id)
            id = FriendFindByName(L"Bramble")->id;
        Log expected = step.log;
        for (std::string& line : expected)
            if (line == "removed ID")
                line = "removed " + std::to_string(id);
        EXPECT_EQ(expected, Take()) << step.value;
    }
    // After the removal neither the old id nor an enumeration from the start may find the entry.
    EXPECT_EQ(nullptr, FriendGetById(id));
    uint32_t cursor = 0;
    EXPECT_EQ(nullptr, FriendEnum(&cursor));
}

TEST_F(FriendRecordsTest, ClientListsChangeAtOnceServerListsThroughRequests) {
    using Log = std::vector<std::string>;
    EXPECT_TRUE(FriendAdd(L"Ann", L"Ann", FRIEND_CATEGORY_LOCAL_A));
    EXPECT_EQ(Log({"added Ann/ c3 s0 m0"}), Take());
    EXPECT_FALSE(FriendAdd(L"ann", L"ann", FRIEND_CATEGORY_LOCAL_B));   // known already
    EXPECT_FALSE(FriendAdd(L"", L"", FRIEND_CATEGORY_FRIEND));
    // FRIEND_CATEGORIES is the first value past the valid ones and FRIEND_CATEGORY_NONE is not a
    // list, so both are refused without a request.
    EXPECT_FALSE(FriendAdd(L"Bo", L"Bo", FRIEND_CATEGORIES));
    EXPECT_FALSE(FriendAdd(L"Bo", L"Bo", FRIEND_CATEGORY_NONE));
    // For a list the server keeps, true means only that the request was sent. No added line
    // appears, because the entry comes with the server's notice.
    EXPECT_TRUE(FriendAdd(L"Bo", L"Bo", FRIEND_CATEGORY_FRIEND));
    EXPECT_EQ(Log({"byName Bo Bo 1"}), Take());
    const uint32_t ann = FriendFindByName(L"ANN")->id;
    EXPECT_EQ(1u, FriendGetCategoryCount(FRIEND_CATEGORY_LOCAL_A));
    EXPECT_EQ(0u, FriendGetCategoryCount(7));

    // A client list to the server's: asked by name (no guid yet); the
    // server's notice finds the entry by its name.
    EXPECT_TRUE(FriendSetCategory(ann, FRIEND_CATEGORY_IGNORED));
    EXPECT_EQ(Log({"byName Ann Ann 2"}), Take());
    Full(2, 5, L"Ann", L"");
    EXPECT_EQ(Log({"changed Ann/ c2 s0 m0 was c3 s0"}), Take());
    EXPECT_TRUE(FriendCliIsIgnored(L"ann"));
    // Between the server's lists: by guid; back to a client list: the
    // server forgets it, the client keeps it, and the server's removal
    // notice leaves it there.
    EXPECT_TRUE(FriendSetCategory(ann, FRIEND_CATEGORY_FRIEND));
    EXPECT_EQ(Log({"byId guid Ann 1"}), Take());
    // The request of the previous step was never answered, so the old category is still 2, not 1.
    // The server is asked to remove the entry first; the local change is broadcast after that.
    EXPECT_TRUE(FriendSetCategory(ann, FRIEND_CATEGORY_LOCAL_B));
    EXPECT_EQ(Log({"remove guid Ann 0", "changed Ann/ c4 s0 m0 was c2 s0"}), Take());
    Full(0, 5, L"Ann", L"");
    EXPECT_EQ(Log(), Take());
    EXPECT_FALSE(FriendSetCategory(ann, FRIEND_CATEGORY_NONE));
    EXPECT_FALSE(FriendSetCategory(999, FRIEND_CATEGORY_FRIEND));
    EXPECT_FALSE(FriendRename(ann, L"Annie"));   // a client list is not renamed
    EXPECT_TRUE(FriendRemove(ann));
    EXPECT_EQ(Log({"removed " + std::to_string(ann)}), Take());
    EXPECT_FALSE(FriendRemove(ann));

    FriendSetPlayerStatus(FRIEND_STATUS_AWAY);
    // A status out of range is neither sent nor stored, so the log holds one line and the player
    // stays away.
    FriendSetPlayerStatus(FRIEND_STATUSES);
    EXPECT_EQ(Log({"status - - 3"}), Take());
    EXPECT_EQ(FRIEND_STATUS_AWAY, FriendGetPlayerStatus());
}

TEST_F(FriendRecordsTest, RenameAndAddResults) {
    using Log = std::vector<std::string>;
    Full(1 | 1 << 8, 3, L"Bramble", L"Bramble");
    const uint32_t id = FriendFindByName(L"Bramble")->id;
    Take();
    // A rename travels as an add by name: the character's name, the new friend name and the
    // current category. It waits for the add result to settle it.
    EXPECT_TRUE(FriendRename(id, L"Brammy"));
    EXPECT_EQ(Log({"byName Bramble Brammy 1"}), Take());
    GcApiFriendResult result = {};
    result.error = 0;
    // The answer is matched without regard to case, and the message carries the spelling that was
    // asked for, Brammy. Matching uses the rename up, so the same answer sent again reports
    // nothing.
    wcscpy(result.friendName, L"brammy");
    FriendCliOnAddResult(result);
    EXPECT_EQ(Log({"rename Brammy 0"}), Take());
    FriendCliOnAddResult(result);   // nothing waits for it any more
    EXPECT_EQ(Log(), Take());

    EXPECT_TRUE(FriendRename(id, L"Bad"));
    Take();
    wcscpy(result.friendName, L"Bad");
    // An error on a matching answer goes out as the rename's code; no separate error line is
    // logged.
    result.error = 31;
    FriendCliOnAddResult(result);
    EXPECT_EQ(Log({"rename Bad 31"}), Take());

    // A refused add: its error in the chat first, then the window's message.
    wcscpy(result.friendName, L"Zed");
    FriendCliOnAddResult(result);
    EXPECT_EQ(Log({"error 31", "msg 0x10000086"}), Take());
    // A name field without its terminator is no rename's answer.
    EXPECT_TRUE(FriendRename(id, L"Cy"));
    Take();
    // Overwriting the whole field leaves it without a terminator. The result is then handled as a
    // refused add, with the error 31 still set from before, although a rename to Cy is waiting.
    for (wchar_t& c : result.friendName)
        c = L'C';
    FriendCliOnAddResult(result);
    EXPECT_EQ(Log({"error 31", "msg 0x10000086"}), Take());
    GcApiFriendRemoveResult removed = {};
    removed.error = 12;
    FriendCliOnRemoveResult(removed);
    EXPECT_EQ(Log({"error 12"}), Take());
}

TEST_F(FriendRecordsTest, RecentContactsMostRecentFirstAndBounded) {
    // Adds three names more than the list keeps, so the oldest must drop out.
    for (uint32_t n = 0; n < FRIEND_RECENT_CONTACTS + 3; ++n)
        FriendAddRecentContact((L"P" + std::to_wstring(n)).c_str(), 3);
    // The same contact in another case takes the front place with its new spelling and kind. The
    // last name added by the loop moves to index 1.
    FriendAddRecentContact(L"p5", 4);
    FriendAddRecentContact(nullptr, 4);
    uint32_t kind = 0;
    EXPECT_STREQ(L"p5", FriendGetRecentContact(0, &kind));
    EXPECT_EQ(4u, kind);
    EXPECT_STREQ(std::to_wstring(FRIEND_RECENT_CONTACTS + 2).insert(0, L"P").c_str(), FriendGetRecentContact(1, &kind));
    // The limit itself is the first index past the end, and it must give null even when the list
    // is full.
    EXPECT_EQ(nullptr, FriendGetRecentContact(FRIEND_RECENT_CONTACTS, &kind));
}

}  // namespace
