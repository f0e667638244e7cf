// Token tables: prefix and whole-word lookups and their probe order.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/services/TokenTable.h"

#include <string>

// Keywords match without regard to case, and the text moves past the keyword only: "<BR>" advances
// 3 and stops at the bracket. "<brx>" also begins with "<br" but must give the longer keyword, so
// the order within the table matters.
TEST(TokenTable, PrefixLookupInTheTagTable) {
    const CTokenTable& tags = TokenTableGet(TOKEN_TABLE_MARKUP_TAG);
    struct Case {
        const wchar_t* text;
        int            found;
        uint32_t       id;
        uint32_t       advance;
    } cases[] = {
        {L"<BR>", 1, 0, 3},
        {L"<brx>", 1, 1, 4},
        {L"<b>", 1, TOKEN_TAG_OPEN + 6, 2},
        {L"</FONT>", 1, TOKEN_TAG_CLOSE + 8, 6},
        {L"<indent>", 1, TOKEN_TAG_OPEN + 9, 7},
        {L"<x>", 0, 0xFFFFFFFF, 0},
        {L"<", 0, 0xFFFFFFFF, 0},
        {L"", 0, 0xFFFFFFFF, 0},
    };
    for (const Case& c : cases) {
        const wchar_t* text = c.text;
        // Starts at 0 to show that a miss writes 0xFFFFFFFF; a miss also leaves the text pointer
        // where it was.
        uint32_t       id   = 0;
        EXPECT_EQ(c.found, tags.FindPrefix(&text, &id)) << c.text;
        EXPECT_EQ(c.id, id) << c.text;
        EXPECT_EQ(c.advance, (uint32_t)(text - c.text)) << c.text;
    }
    const wchar_t* eq = L"=5";
    uint32_t       id;
    EXPECT_EQ(1, TokenTableGet(TOKEN_TABLE_MARKUP_PARAM).FindPrefix(&eq, &id));
    EXPECT_EQ(10u, id);
    EXPECT_EQ(L'5', *eq);
}

// Here the entire text must equal a keyword, ignoring case, so "lef" and "lefty" both miss where
// "LEFT" is found.
TEST(TokenTable, WholeWordLookup) {
    uint32_t id = 0;
    const CTokenTable& align = TokenTableGet(TOKEN_TABLE_ALIGN);
    EXPECT_EQ(1, align.Find(L"LEFT", &id));
    EXPECT_EQ(2u, id);
    EXPECT_EQ(0, align.Find(L"lef", &id));
    EXPECT_EQ(0xFFFFFFFFu, id);
    EXPECT_EQ(0, align.Find(L"lefty", &id));
    EXPECT_EQ(0, align.Find(L"le", &id)); // shorter than the hashed length
    EXPECT_EQ(1, TokenTableGet(TOKEN_TABLE_COLOR).Find(L"itemuniquepvp", &id));
    EXPECT_EQ(0xFFED1C24u, id);
    EXPECT_EQ(1, TokenTableGet(TOKEN_TABLE_LANG_FLAGS).Find(L"LocCHN", &id));
    EXPECT_EQ(0x400000u, id);
    EXPECT_EQ(1, TokenTableGet(TOKEN_TABLE_SECTION).Find(L"{SC}", &id));
    EXPECT_EQ(1u, id);
}

// Keywords sharing their hashed characters share a probe chain in array order:
// the first that matches wins.
TEST(TokenTable, ProbeChainKeepsArrayOrder) {
    static const CTokenTable::Token s_mine[] = {{L"alpha", 7}, {L"alphabet", 8}, {L"beta", 9}};
    CTokenTable t(3, s_mine);
    uint32_t id;
    // The shorter "alpha" comes earlier in the chain but is not the whole word, so the search goes
    // on to the second entry.
    EXPECT_EQ(1, t.Find(L"ALPHABET", &id));
    EXPECT_EQ(8u, id);
    const wchar_t* text = L"alphabetical";
    EXPECT_EQ(1, t.FindPrefix(&text, &id));
    EXPECT_EQ(7u, id); // array order: the shorter keyword came first
    EXPECT_STREQ(L"betical", text);
}

TEST(TokenTableChild, DISABLED_EmptyKeyword) {
    // The valid keyword beside it does not help: one empty string is enough to make the
    // constructor fail its assertion.
    static const CTokenTable::Token s_bad[] = {{L"a", 1}, {L"", 2}};
    CTokenTable t(2, s_bad);
}

TEST(TokenTable, EmptyKeywordFailsItsAssertion) {
    // The assertion ends its process with exit code 1, so the case needs a child, and the output
    // shows which assertion it was.
    TestChildResult r = TestRunChild("TokenTableChild.DISABLED_EmptyKeyword");
    EXPECT_EQ(1u, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("m_hashLength")) << r.output;
}
