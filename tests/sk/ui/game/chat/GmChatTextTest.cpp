// The chat window's text rules: composing the line to send, the message
// limit, the check of typed text, the local commands, the tab hotkeys, and
// the quotes and links of a log line.
#include "tests/sk/chat/ChatTestSupport.h"
#include "sk/account/AccountCli.h"
#include "sk/ui/game/GmChat.h"

#include <gtest/gtest.h>

namespace {

// Checks the chat text functions directly, mostly through tables of input and expected output,
// with no chat window created. The tests cover both directions: typed text is measured, checked,
// classified as a command and composed into a line, while a received line gets its quotes and
// links marked up. They share only the ChatTest fixture, and the link test must enter its template
// codes in g_chatFake before it calls the markup. Where results go into a buffer, vector or string
// that the caller passes in, some tests leave old contents there to prove they are replaced.
class GmChatTextTest : public ChatTest {};

TEST_F(GmChatTextTest, ALineIsTheTabsDesignatorAndTheMessageUnlessTheMessageChoseItself) {
    // The first character of the message decides. One that is already a designator, or a slash,
    // leaves the message as it is, so "#x" on tab 0 does not become "!#x". Otherwise the tab's
    // designator goes in front, and tab 5 also adds the name and a comma: "hi" to Ann becomes
    // "Ann,hi after a leading quote mark. An empty message still yields the bare designator.
    const struct {
        uint32_t       tab;
        const wchar_t* message;
        const wchar_t* name;
        std::wstring   line;
    } cases[] = {
        {0, L"hi", L"", L"!hi"},       {1, L"hi", L"", L"%hi"},      {2, L"hi", L"", L"@hi"},
        {3, L"hi", L"", L"#hi"},       {4, L"hi", L"", L"$hi"},      {5, L"hi", L"Ann", L"\"Ann,hi"},
        {3, L"!hi", L"", L"!hi"},      {0, L"#x", L"", L"#x"},       {5, L"@x", L"Ann", L"@x"},
        {0, L"/wiki a", L"", L"/wiki a"}, {2, L"\"Bo,x", L"", L"\"Bo,x"}, {1, L"$", L"", L"$"},
        {0, L"", L"", L"!"},
    };
    for (const auto& c : cases) {
        wchar_t line[GM_CHAT_LINE_CHARS];
        GmChatComposeLine(c.tab, c.message, c.name, line);
        EXPECT_EQ(c.line, line) << c.tab << " " << c.message;
    }
}

TEST_F(GmChatTextTest, TheLongestMessagesFitTheLineBufferAndLongerInputIsCut) {
    EXPECT_EQ(121u, GmChatMessageMaxChars(0, 0));
    EXPECT_EQ(121u, GmChatMessageMaxChars(4, 10));
    // On tab 5 the name and its comma come out of the same 121 characters: 121 - (3 + 1) = 117,
    // and for a name of 20, 121 - 21 = 100.
    EXPECT_EQ(117u, GmChatMessageMaxChars(5, 3));
    EXPECT_EQ(100u, GmChatMessageMaxChars(5, 20));
    // A name longer than the whole allowance gives 0; an unsigned subtraction without this floor
    // would wrap to a huge limit.
    EXPECT_EQ(0u, GmChatMessageMaxChars(5, 500));
    wchar_t line[GM_CHAT_LINE_CHARS + 8];
    // The filler makes a write past the buffer visible, as the eight extra characters belong to
    // the test and not to the line.
    std::fill(line, line + GM_CHAT_LINE_CHARS + 8, L'#');
    std::wstring longest(121, L'a');
    GmChatComposeLine(3, longest.c_str(), L"", line);
    EXPECT_EQ(L"#" + longest, std::wstring(line));  // 122 characters and the terminator
    // The quote mark, three letters of name, the comma and 117 characters again make 122, the same
    // total as the longest line of another tab.
    std::wstring whisper(117, L'b');
    GmChatComposeLine(5, whisper.c_str(), L"Ann", line);
    EXPECT_EQ(L"\"Ann," + whisper, std::wstring(line));
    std::wstring far(400, L'c');
    GmChatComposeLine(5, far.c_str(), std::wstring(300, L'n').c_str(), line);
    EXPECT_EQ(GM_CHAT_LINE_CHARS - 1, wcslen(line));
    // A slash message takes the path that adds no designator, so its cut is checked separately.
    GmChatComposeLine(0, (L"/" + far).c_str(), L"", line);
    EXPECT_EQ(GM_CHAT_LINE_CHARS - 1, wcslen(line));
    EXPECT_EQ(L'#', line[GM_CHAT_LINE_CHARS]);  // nothing written past the buffer
}

TEST_F(GmChatTextTest, BlankLinesHaveNoText) {
    // The first character is taken as the designator and does not count as text; only something
    // other than blanks after it does.
    EXPECT_FALSE(GmChatLineHasText(L"!   \t "));
    EXPECT_FALSE(GmChatLineHasText(L"!"));
    EXPECT_FALSE(GmChatLineHasText(L""));
    EXPECT_FALSE(GmChatLineHasText(nullptr));
    EXPECT_TRUE(GmChatLineHasText(L"! x"));
    EXPECT_TRUE(GmChatLineHasText(L"/x"));
}

TEST_F(GmChatTextTest, TheCheckMarksRefusedCharactersAndNamesItsHint) {
    std::vector<uint32_t> marks;
    EXPECT_EQ(0u, GmChatCheckMessage(L"hello", 0, false, &marks));
    EXPECT_TRUE(marks.empty());
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the b would become part of the character code.
    uint32_t flags = GmChatCheckMessage(L"a\x01" L"b", 0, false, &marks);
    EXPECT_NE(0u, flags & 2);
    // There is one mark for each typed character, 1 where it is refused, so the marks line up with
    // the input.
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 0}), marks);
    EXPECT_EQ(715u, GmChatHintForFlags(flags));
    // Input that is too long sets bit 1, yet the marks still cover all 130 characters, not just
    // the part that was checked.
    flags = GmChatCheckMessage(std::wstring(130, L'x').c_str(), 0, false, &marks);
    EXPECT_NE(0u, flags & 1);
    ASSERT_EQ(130u, marks.size());
    EXPECT_EQ(0u, marks[121]);
    EXPECT_EQ(1u, marks[122]);  // beyond the checked copy
    EXPECT_EQ(713u, GmChatHintForFlags(4));
    EXPECT_EQ(714u, GmChatHintForFlags(8));
    EXPECT_EQ(100298u, GmChatHintForFlags(1));
}

TEST_F(GmChatTextTest, CommandsRunHereOnlyWhenTheyApply) {
    // A command that fails its conditions falls back to SEND, and its argument is filled in all
    // the same, as "/report Bo" shows. Report needs tab 5, a name and no argument; examine needs
    // both flags and no argument; toggleexamine needs only gameMaster. Blanks between command and
    // argument are dropped, but those inside the argument stay.
    const struct {
        const wchar_t* message;
        uint32_t       tab;
        const wchar_t* name;
        bool           gameMaster, manual;
        GmChatAction   action;
        std::wstring   argument;
    } cases[] = {
        {L"/help", 0, L"", false, false, GMCHAT_ACTION_HELP, L""},
        {L"/HILFE  now please", 0, L"", false, false, GMCHAT_ACTION_HELP, L"now please"},
        {L"/\x30d8\x30eb\x30d7", 0, L"", false, false, GMCHAT_ACTION_HELP, L""},
        {L"/wiki", 0, L"", false, false, GMCHAT_ACTION_WIKI, L""},
        {L"/wiki  Fire Storm", 0, L"", false, false, GMCHAT_ACTION_WIKI, L"Fire Storm"},
        {L"/report", 5, L"Ann", false, false, GMCHAT_ACTION_REPORT, L""},
        {L"/report Bo", 5, L"Ann", false, false, GMCHAT_ACTION_SEND, L"Bo"},
        {L"/report", 0, L"Ann", false, false, GMCHAT_ACTION_SEND, L""},
        {L"/report", 5, L"", false, false, GMCHAT_ACTION_SEND, L""},
        {L"/.examine", 0, L"", true, true, GMCHAT_ACTION_EXAMINE, L""},
        {L"/.examine", 0, L"", true, false, GMCHAT_ACTION_SEND, L""},
        {L"/.examine 12", 0, L"", true, true, GMCHAT_ACTION_SEND, L"12"},
        {L"/.examine", 0, L"", false, true, GMCHAT_ACTION_SEND, L""},
        {L"/.chatdump", 0, L"", true, false, GMCHAT_ACTION_CHAT_DUMP, L""},
        {L"/.toggleexamine", 0, L"", true, false, GMCHAT_ACTION_TOGGLE_EXAMINE, L""},
        {L"/.toggleexamine", 0, L"", false, false, GMCHAT_ACTION_SEND, L""},
        {L"/dance", 0, L"", true, true, GMCHAT_ACTION_SEND, L""},
        {L"help", 0, L"", false, false, GMCHAT_ACTION_SEND, L""},
        {L"/", 0, L"", false, false, GMCHAT_ACTION_SEND, L""},
    };
    for (const auto& c : cases) {
        // The old contents show that the argument is overwritten even when the message has none or
        // is no command.
        std::wstring argument = L"junk";
        GmChatAction action   = GmChatClassifyCommand(c.message, {c.tab, c.name, c.gameMaster, c.manual}, &argument);
        EXPECT_EQ(c.action, action) << c.message;
        EXPECT_EQ(c.argument, argument) << c.message;
    }
    std::wstring argument;
    // Nothing is compared here: the test only requires that the call returns from a command word
    // of 500 letters.
    GmChatClassifyCommand((L"/" + std::wstring(500, L'h')).c_str(), {0, L"", true, true}, &argument);
}

TEST_F(GmChatTextTest, TabsChannelsDesignatorsAndHotkeys) {
    const uint32_t channels[CHAT_TABS + 1] = {3, 0, 9, 11, 12, 14, 15};
    const wchar_t  designators[CHAT_TABS + 1] = {L'!', L'%', L'@', L'#', L'$', L'"', 0};
    // The loop goes one past the last tab on purpose: CHAT_TABS itself maps to channel 15, which
    // has no designator and gives 0.
    for (uint32_t tab = 0; tab <= CHAT_TABS; ++tab) {
        EXPECT_EQ(channels[tab], GmChatTabToCommType(tab));
        EXPECT_EQ(designators[tab], GmChatCommDesignator(channels[tab]));
    }
    // The digit keys do not follow tab order: 53, the digit 5, picks tab 1, while 50 to 52 pick
    // tabs 2 to 4. A key without a tab returns CHAT_TABS, so callers must compare with it before
    // using the result as a tab.
    const uint32_t keys[] = {49, 53, 50, 51, 52, 3, 54, 0};
    const uint32_t tabs[] = {0, 1, 2, 3, 4, 5, CHAT_TABS, CHAT_TABS};
    for (size_t i = 0; i < sizeof(keys) / sizeof(keys[0]); ++i)
        EXPECT_EQ(tabs[i], GmChatKeyToTab(keys[i])) << keys[i];
}

TEST_F(GmChatTextTest, QuotesOnChannel11AreCutAtParagraphs) {
    // Each paragraph before the last gets its length in its quote tag, "one" giving quote=3, and
    // the next paragraph opens a new quote in place of the <p>. The last quote has no length, and
    // an empty paragraph counts 0. Other channels, and lines without a quote, stay unchanged.
    const struct {
        uint32_t     channel;
        std::wstring in, out;
    } cases[] = {
        {11, L"Ann: <quote>one<p>two<p>three", L"Ann: <quote=3>one<quote=3>two<quote>three"},
        {11, L"<quote><p>", L"<quote=0><quote>"},
        {9, L"Ann: <quote>one<p>two", L"Ann: <quote>one<p>two"},
        {11, L"no quote<p>here", L"no quote<p>here"},
    };
    for (const auto& c : cases) {
        std::wstring text = c.in;
        GmChatLineMarkupQuotes(c.channel, &text);
        EXPECT_EQ(c.out, text) << c.channel;
    }
}

TEST_F(GmChatTextTest, BracketedTemplatesBecomeLinksOutsideSayAndTradeChannels) {
    // The registered type also picks the disclaimer: type 0 takes "Skills: " and type 1 "Gear: ".
    g_chatFake.templateTypes[L"OQAAA"] = 0;
    g_chatFake.templateTypes[L"BBQ"]   = 1;
    const std::wstring disclaimers[2] = {L"Skills: ", L"Gear: "};
    std::vector<GmChatLinkRecord> links;
    std::wstring text = L"Ann: <quote>see [Fire;OQAAA] and [Mail;BBQ]!";
    GmChatLineMarkupLinks(9, &text, &links, disclaimers, 0);
    wchar_t color[16];
    swprintf(color, 16, L"%u", GmChatGetTextColor(9));
    // A quote's number is the count of characters it covers: "see " is 4, " and " is 5 and "!" is
    // 1. Each template becomes three anchors with one key, and only the name between the brackets
    // is quoted.
    EXPECT_EQ(std::wstring(L"Ann: <quote=4>see <a=2 color=@Quest>[Skills: </a><a=2 color=") + color +
                  L"><quote=4>Fire</a><a=2 color=@Quest>]</a><quote=5> and <a=3 color=@Quest>[Gear: </a><a=3 color=" +
                  color + L"><quote=4>Mail</a><a=3 color=@Quest>]</a><quote=1>!",
              text);
    ASSERT_EQ(2u, links.size());
    // The record's key must equal the number in the anchor tag, since that is what ties the link
    // in the text to its code.
    EXPECT_EQ(2u, links[0].key);
    EXPECT_EQ(L"OQAAA", links[0].code);
    EXPECT_EQ(L"Fire", links[0].name);
    EXPECT_EQ(1u, links[1].templateType);

    // Text that yields no link still gets its quote length, so "[Fire;OQAAA]" counts 12. Brackets
    // before the quote are not scanned, and a quote with nothing after it is removed.
    const struct {
        uint32_t     channel;
        std::wstring in, out;
    } plain[] = {
        {3, L"<quote>[Fire;OQAAA]", L"<quote=12>[Fire;OQAAA]"},
        {12, L"<quote>[Fire;OQAAA]", L"<quote=12>[Fire;OQAAA]"},
        {9, L"<quote>[;OQAAA]", L"<quote=8>[;OQAAA]"},
        {9, L"<quote>[Fire;]", L"<quote=7>[Fire;]"},
        {9, L"<quote>[Fire;XYZ] [a;OQAAA]", L"<quote=20>[Fire;XYZ] [a;OQAAA]"},  // an unknown type ends the scan
        {9, L"[Fire;OQAAA] <quote>", L"[Fire;OQAAA] "},
        {9, L"no quote [Fire;OQAAA]", L"no quote [Fire;OQAAA]"},
    };
    for (const auto& c : plain) {
        text = c.in;
        GmChatLineMarkupLinks(c.channel, &text, &links, disclaimers, 0);
        EXPECT_EQ(c.out, text) << c.channel << " " << std::string(c.in.begin(), c.in.end());
        // The vector still holds the two records from above on the first pass, so this also proves
        // that the call empties it.
        EXPECT_TRUE(links.empty());
    }
}

}  // namespace
