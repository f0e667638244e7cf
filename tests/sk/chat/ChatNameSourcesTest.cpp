// The completion names from the party, friend and guild clients: each
// client's change rebuilds the list and broadcasts it.
#include "ChatTestSupport.h"
#include "sk/chat/Chat.h"
#include "sk/friend/Friend.h"
#include "sk/guild/GuildCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/support/GcTestServer.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <string>

namespace {

// Connects the real party, friend and guild clients to the chat edit and follows a change in any
// of them to the broadcast list. A record or notice alters a client, its names-changed procedure
// calls ChatEditRefreshNames, and the refresh pulls the names back through the sources. TearDown
// takes the procedures off before resetting the clients, so a reset can't start a refresh, and
// removes the sources before the base class finishes.
class ChatNameSourcesTest : public ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        // Static, so the table outlives SetUp. The last source names the player, whom the party
        // list must leave out.
        static const ChatNameSources sources = {PartyCliNextOwnName, FriendCliNextFriendName,
                                                GuildCliNextMemberName, [] { return L"Hero"; }};
        ChatEditSetNameSources(&sources);
        PartyCliSetNamesChangedProc(ChatEditRefreshNames);
        FriendCliSetNamesChangedProc(ChatEditRefreshNames);
        GuildCliSetNamesChangedProc(ChatEditRefreshNames);
    }
    void TearDown() override {
        PartyCliSetNamesChangedProc(nullptr);
        FriendCliSetNamesChangedProc(nullptr);
        GuildCliSetNamesChangedProc(nullptr);
        PartyCliReset();
        FriendCliReset();
        GuildCliReset();
        ChatEditSetNameSources(nullptr);
        ChatTest::TearDown();
    }
};

// The list the last broadcast carried; empty when the last one was another.
std::wstring Broadcast() {
    // A missing broadcast must not look like an empty list, which some steps expect, so it gets a
    // text no list has.
    if (g_chatFake.broadcasts.empty() ||
        g_chatFake.broadcasts.back().msgId != UI_MSG_CHAT_NAME_COMPLETIONS_CHANGED)
        return L"(none)";
    return g_chatFake.broadcasts.back().text;
}

void Party(const CGcRecord& record) { PartyCliDispatch(record.Bytes().data(), nullptr); }
void Guild(const CGcRecord& record) { GuildCliDispatch(record.Bytes().data(), nullptr); }
void Friend(uint32_t listType, const wchar_t* name) {
    GcApiPlayerNotice notice = {};
    notice.value             = listType;
    // At most 19 characters are copied, and wcsncpy adds no null when the name fills them; the
    // zeroed notice supplies it.
    wcsncpy(notice.names[0], name, 19);
    FriendCliOnPlayerNotice(notice);
}

// The steps build on each other, so their order matters. The guild's kestrel stays hidden while
// the party offers Kestrel, and appears after Wren once record 453 takes party member 2 away. An
// ignored name still causes a broadcast, with the list unchanged.
TEST_F(ChatNameSourcesTest, EachClientsChangeRebuildsAndBroadcastsTheList) {
    using namespace std::string_literals;
    // The s suffix keeps the nulls inside the literals, which a plain wide literal would lose on
    // conversion.
    const struct {
        std::function<void()> change;
        std::wstring          names;
    } steps[] = {
        {[] { Party(CGcRecord(439).U32(7).U32(1)); }, L""s},
        {[] { Party(CGcRecord(452).U32(7).U32(1).Str(L"Hero", 20).U32(0).U32(0)); }, L""s},  // the player
        {[] { Party(CGcRecord(452).U32(7).U32(2).Str(L"Kestrel", 20).U32(0).U32(0)); }, L"Kestrel\0"s},
        {[] { Friend(FRIEND_LIST_FRIEND, L"Bramble"); }, L"Kestrel\0Bramble\0"s},
        {[] { Friend(FRIEND_LIST_IGNORED, L"Pest"); }, L"Kestrel\0Bramble\0"s},
        {[] { Guild(CGcRecord(299).Str(L"Wren", 20)); }, L"Kestrel\0Bramble\0Wren\0"s},
        {[] { Guild(CGcRecord(299).Str(L"kestrel", 20)); }, L"Kestrel\0Bramble\0Wren\0"s},  // offered once
        {[] { Party(CGcRecord(453).U32(7).U32(2)); }, L"Bramble\0Wren\0kestrel\0"s},
        {[] { Friend(0, L"Bramble"); }, L"Wren\0kestrel\0"s},
        {[] { Guild(CGcRecord(308)); }, L""s},
    };
    for (const auto& step : steps) {
        // Cleared so that each step has to cause its own broadcast, even when the list stays the
        // same.
        g_chatFake.broadcasts.clear();
        step.change();
        EXPECT_EQ(step.names, Broadcast());
        uint32_t       length = 0;
        const wchar_t* packed = ChatEditGetNameCompletions(&length);
        EXPECT_EQ(step.names, std::wstring(packed, length));
    }
}

}  // namespace
