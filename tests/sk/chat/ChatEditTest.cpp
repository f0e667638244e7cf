// The chat edit's state: history, whisper partners and their completion list,
// and the channels' filter flags.
#include "ChatTestSupport.h"
#include "sk/chat/Chat.h"
#include "sk/pref/Pref.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/sk/pref/PrefTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Exercises the chat edit through its public functions and checks what it hands back and what it
// broadcasts. History and fragments are read back directly, while whisper partners and the name
// sources merge into one packed list, each name followed by a null, that is both returned and
// broadcast. The source lists are file variables that a test changes between refreshes. Str turns
// a null answer into visible text, since a std::wstring can't be built from a null pointer.
std::wstring Str(const wchar_t* text) { return text ? text : L"(null)"; }

class ChatEditTest : public ChatTest {};

TEST_F(ChatEditTest, HistoryKeepsFiftyDistinctNewestLinesAndWalksBothWays) {
    // Adds 0 to 54, five more than the history holds, so 5 to 54 remain.
    for (uint32_t n = 0; n < CHAT_HISTORY_LINES + 5; ++n)
        ChatEditHistoryAdd(std::to_wstring(n).c_str());
    ChatEditHistoryAdd(L"54");  // equal to the newest: not added again
    ChatEditHistoryAdd(L"");
    ChatEditHistoryAdd(nullptr);
    // The walk starts past the newest line, so there is nothing next until a step back has been
    // made. Stepping forward off the newest line returns to that same place, which is why the loop
    // below meets 54 first and 5 last.
    EXPECT_EQ(L"(null)", Str(ChatEditHistoryNext()));
    EXPECT_EQ(L"54", Str(ChatEditHistoryPrev()));
    EXPECT_EQ(L"53", Str(ChatEditHistoryPrev()));
    EXPECT_EQ(L"54", Str(ChatEditHistoryNext()));
    EXPECT_EQ(L"(null)", Str(ChatEditHistoryNext()));
    std::wstring oldest;
    for (uint32_t n = 0; n < CHAT_HISTORY_LINES; ++n)
        oldest = Str(ChatEditHistoryPrev());
    EXPECT_EQ(L"5", oldest);  // 0..4 went
    EXPECT_EQ(L"(null)", Str(ChatEditHistoryPrev()));
    // Reset only puts the walk back past the newest line; the lines themselves stay, as 54 is
    // found again.
    ChatEditHistoryReset();
    EXPECT_EQ(L"54", Str(ChatEditHistoryPrev()));
}

// Nine names overfill the eight places and Ann drops out. Adding bo moves that entry to the front
// in its new spelling, leaving Cy last, and the long name then pushes Cy out. The empty name is
// ignored.
TEST_F(ChatEditTest, WhisperPartnersAreTheEightMostRecentAndFeedTheCompletions) {
    EXPECT_EQ(nullptr, ChatEditGetLastWhisperName());
    for (const wchar_t* name : {L"Ann", L"Bo", L"Cy", L"Di", L"Ed", L"Flo", L"Gus", L"Hal", L"Ida"})
        ChatEditAddWhisperName(name);
    ChatEditAddWhisperName(L"bo");  // again, in another case: moves to the front
    ChatEditAddWhisperName(L"");
    ChatEditAddWhisperName(L"Abcdefghijklmnopqrstuvwxyz");  // cut to a name's length
    EXPECT_EQ(L"Abcdefghijklmnopqrst", Str(ChatEditGetLastWhisperName()));
    uint32_t       length;
    const wchar_t* packed = ChatEditGetNameCompletions(&length);
    // The explicit length is needed because the text holds nulls; without it the string would end
    // after the first name. The 46 characters count the null after each name, 21 for the cut one.
    std::wstring   names(packed, length);
    EXPECT_EQ(std::wstring(L"Abcdefghijklmnopqrst\0bo\0Ida\0Hal\0Gus\0Flo\0Ed\0Di\0", 46), names);
    ASSERT_FALSE(g_chatFake.broadcasts.empty());
    EXPECT_EQ(UI_MSG_CHAT_NAME_COMPLETIONS_CHANGED, g_chatFake.broadcasts.back().msgId);
    EXPECT_EQ(names, g_chatFake.broadcasts.back().text);
}

// Name lists of the completion sources, each given one by one.
std::vector<const wchar_t*> s_party, s_friends, s_guild;
const wchar_t*              s_self;
// Gives one name per call and moves the caller's cursor on, with null as the end of the list.
const wchar_t* NextOf(const std::vector<const wchar_t*>& list, uint32_t* cursor) {
    return *cursor < list.size() ? list[(*cursor)++] : nullptr;
}

TEST_F(ChatEditTest, CompletionsJoinThePartyButThePlayerThenFriendsAndGuild) {
    const ChatNameSources sources = {
        [](uint32_t* c) { return NextOf(s_party, c); }, [](uint32_t* c) { return NextOf(s_friends, c); },
        [](uint32_t* c) { return NextOf(s_guild, c); }, [] { return s_self; }};
    ChatEditSetNameSources(&sources);
    // The first case gives 4 + 3 + 3 + 3 = 13 characters: Ann, Bo, Cy and Di with their nulls, Me
    // being left out of the party. A null self means no player name to leave out.
    const struct {
        std::vector<const wchar_t*> partners, party, friends, guild;
        const wchar_t*              self;
        std::wstring                packed;
    } cases[] = {
        {{L"Ann"}, {L"Me", L"Bo"}, {L"Cy"}, {L"Di"}, L"Me", std::wstring(L"Ann\0Bo\0Cy\0Di\0", 13)},
        // The player's own name with a tag still is the player; in a friend
        // list it is offered.
        {{}, {L"me", L"Bo [GLD]"}, {L"Me"}, {}, L"Me (1)", std::wstring(L"Bo\0Me\0", 6)},
        // Names offered once, the first place kept, whatever the case.
        {{L"Bo"}, {L"BO", L""}, {L"bo", L"Cy"}, {L"CY"}, nullptr, std::wstring(L"Bo\0Cy\0", 6)},
        {{}, {L"Abcdefghijklmnopqrstuvwxyz"}, {}, {}, nullptr, std::wstring(L"Abcdefghijklmnopqrst\0", 21)},
    };
    for (const auto& c : cases) {
        ChatEditClearWhisperNames();
        s_party = c.party, s_friends = c.friends, s_guild = c.guild, s_self = c.self;
        // The latest partner added comes first, so adding backwards keeps a case's partners in the
        // order it lists them.
        for (auto it = c.partners.rbegin(); it != c.partners.rend(); ++it)
            ChatEditAddWhisperName(*it);
        // The lists were swapped behind the chat edit's back, so it has to be told to read them
        // again.
        ChatEditRefreshNames();
        uint32_t       length = 0;
        const wchar_t* packed = ChatEditGetNameCompletions(&length);
        std::wstring   names(packed, length);
        EXPECT_EQ(c.packed, names) << c.packed.size();
        ASSERT_FALSE(g_chatFake.broadcasts.empty());
        EXPECT_EQ(UI_MSG_CHAT_NAME_COMPLETIONS_CHANGED, g_chatFake.broadcasts.back().msgId);
        EXPECT_EQ(names, g_chatFake.broadcasts.back().text);
    }
    ChatEditSetNameSources(nullptr);
    ChatEditRefreshNames();
    uint32_t length;
    ChatEditGetNameCompletions(&length);
    // The last case left no whisper partners, so without sources nothing remains to offer.
    EXPECT_EQ(0u, length) << "no partners, no sources";
}

TEST_F(ChatEditTest, FragmentsComeBackCutToTheirEdits) {
    std::wstring long_(200, L'x');
    ChatEditSetMessageFragment(long_.c_str(), true);
    ChatEditSetWhisperNameFragment(L"Abcdefghijklmnopqrstuvwxyz", false);
    wchar_t message[CHAT_FRAGMENT_CHARS], name[CHAT_NAME_CHARS + 1], small[4];
    bool    focus = false;
    ChatEditGetMessageFragment(message, CHAT_FRAGMENT_CHARS, &focus);
    EXPECT_EQ(std::wstring(CHAT_FRAGMENT_CHARS - 1, L'x'), message);
    EXPECT_TRUE(focus);
    // The same variable still holds true from the message, so the false below must have been
    // written by this call.
    ChatEditGetWhisperNameFragment(name, CHAT_NAME_CHARS + 1, &focus);
    EXPECT_EQ(L"Abcdefghijklmnopqrst", std::wstring(name));
    EXPECT_FALSE(focus);
    // Room for four characters gives three and the null, and the focus pointer may be null.
    ChatEditGetMessageFragment(small, 4, nullptr);
    EXPECT_EQ(L"xxx", std::wstring(small));
}

TEST_F(ChatEditTest, ChannelsMapToTheirFilterFlags) {
    // Indexed by channel, with PREF_FLAGS standing for a channel without a filter flag. Channels 1
    // and 11 share flag 9, so setting it once shows in both. Channels without a flag or out of
    // range read as 0.
    const uint32_t flags[COMM_TYPES] = {4, 9, PREF_FLAGS, 8, PREF_FLAGS, PREF_FLAGS, 6, PREF_FLAGS,
                                        PREF_FLAGS, 7, PREF_FLAGS, 9, 10, PREF_FLAGS, PREF_FLAGS};
    for (uint32_t channel = 0; channel < COMM_TYPES; ++channel)
        EXPECT_EQ(flags[channel], ChatGetChannelPrefId(channel)) << channel;
    EXPECT_EQ(PREF_FLAGS, ChatGetChannelPrefId(COMM_TYPES));
    PrefSetFlag(9, 1);
    EXPECT_EQ(1u, ChatGetChannelPref(1));
    EXPECT_EQ(1u, ChatGetChannelPref(11));
    EXPECT_EQ(0u, ChatGetChannelPref(2));
    EXPECT_EQ(0u, ChatGetChannelPref(99));
    PrefSetFlag(9, 0);
    EXPECT_EQ(0u, ChatGetChannelPref(11));
}

}  // namespace
