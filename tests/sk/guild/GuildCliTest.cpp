// The guild client's reading of the members' and texts' messages.
#include "sk/guild/GuildCli.h"
#include "tests/support/GcTestServer.h"
#include "tests/support/GcTestNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds hand-built records to the guild client and checks the member names and texts it then
// holds. Each test sends through Send, reads back through Members or TextOf, and finds the number
// of name notifications in s_changes, which the fixture's callback raises and SetUp zeroes.
uint32_t s_changes;

class GuildCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        GuildCliReset();
        GuildCliSetNamesChangedProc([] { ++s_changes; });
        s_changes = 0;
    }
    void TearDown() override {
        GuildCliReset();
        GuildCliSetNamesChangedProc(nullptr);
    }
};

void Send(const CGcRecord& record) { EXPECT_EQ(1u, GuildCliDispatch(record.Bytes().data(), nullptr)); }
CGcRecord Member(uint32_t code, const std::wstring& name) { return CGcRecord(code).Str(name, 20); }
CGcRecord Text(uint32_t index, const std::wstring& text) { return CGcRecord(302).U32(index).Str(text, 64); }

std::vector<std::wstring> Members() { return GcTestNames(GuildCliNextMemberName); }

// Maps null to a visible word, because a std::wstring must not be built from a null pointer.
std::wstring TextOf(uint32_t index) {
    const wchar_t* text = GuildCliGetGuildText(index);
    return text ? text : L"(null)";
}

TEST_F(GuildCliTest, MembersComeAndGoOnceEach) {
    using Names = std::vector<std::wstring>;
    const struct {
        CGcRecord record;
        Names     members;
        uint32_t  changes;
    } steps[] = {
        {Member(299, L"Wren"), {L"Wren"}, 1},
        {Member(299, L"Sorrel"), {L"Wren", L"Sorrel"}, 2},
        {Member(299, L"WREN"), {L"Wren", L"Sorrel"}, 2},  // listed already
        {Member(299, L"Bad\x01"), {L"Wren", L"Sorrel"}, 2},
        {Member(300, L"wren"), {L"Sorrel"}, 3},
        {Member(300, L"Nobody"), {L"Sorrel"}, 3},
        {Member(301, L"Sorrel"), {L"Sorrel"}, 3},  // not read
        {CGcRecord(308), {}, 4},
    };
    // The steps run on one list, so each expectation includes the earlier rows: WREN matches Wren
    // without regard to case and leaves the count at 2, and wren then removes it for 3.
    for (const auto& step : steps) {
        Send(step.record);
        EXPECT_EQ(step.members, Members());
        EXPECT_EQ(step.changes, s_changes);
    }
    // Starts from the list that 308 emptied; two more distinct names than there is room for are
    // sent, and the list stops at the cap.
    for (uint32_t n = 0; n < GUILD_CLI_MAX_MEMBERS + 2; ++n)
        Send(Member(299, L"M" + std::to_wstring(n)));
    EXPECT_EQ(GUILD_CLI_MAX_MEMBERS, Members().size());
}

TEST_F(GuildCliTest, TextsAreSetClearedAndCheckedByNumber) {
    Send(Text(0, L"Notice"));
    Send(Text(2, L"Motto"));
    Send(Text(GUILD_TEXTS, L"Out of range"));
    Send(Text(1, L"Line\nbreak"));
    Send(Text(1, L"%s%n"));  // a literal text, kept as it is
    EXPECT_EQ(L"Notice", TextOf(0));
    EXPECT_EQ(L"%s%n", TextOf(1));
    EXPECT_EQ(L"Motto", TextOf(2));
    EXPECT_EQ(L"(null)", TextOf(GUILD_TEXTS));
    // An empty text clears its slot, which then reads as null.
    Send(Text(0, L""));
    EXPECT_EQ(L"(null)", TextOf(0));
    Send(CGcRecord(308));
    EXPECT_EQ(L"(null)", TextOf(2));
    // Even the 308 row reports no change here, as no member was listed when it came.
    EXPECT_EQ(0u, s_changes) << "texts are no names";
}

}  // namespace
