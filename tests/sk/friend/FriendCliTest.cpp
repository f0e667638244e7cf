// The friend table from the login server's player notices: friends offered
// by name, the ignored ones answered, bad notices dropped.
#include "sk/friend/Friend.h"
#include "sk/net/cli/GcApi.h"
#include "tests/support/GcTestNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

uint32_t s_changes;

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
        EXPECT_EQ(step.annIgnored, FriendCliIsIgnored(L"ANN"));
    }
    EXPECT_FALSE(FriendCliIsIgnored(nullptr));
    for (uint32_t n = 0; n < FRIEND_CLI_MAX_ENTRIES + 2; ++n)
        Notice(FRIEND_LIST_FRIEND, L"F" + std::to_wstring(n));
    EXPECT_EQ(FRIEND_CLI_MAX_ENTRIES, Friends().size());
    FriendCliReset();
    EXPECT_TRUE(Friends().empty());
}

}  // namespace
