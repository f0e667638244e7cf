// The parser: validation of whole strings (ours and the servers'), the walks
// that decoding needs, placeholder formatting and substitution.
#include "TextTestSupport.h"

namespace {

struct ValidateCase {
    const char* name;
    Words       words;
    bool        validList;   // CParser::Validate reaches the end
    bool        validCoded;  // TextValidateCoded
};

TEST_F(TextFixture, ValidationFollowsTheGrammar) {
    // The two results differ only for the leading literal segment: the list walk accepts it, but a
    // whole coded string has to start with an id. In the failing value cases, 0x8004 has low bits
    // of 4, below the smallest digit word 0x100, and 0x8104 promises another digit where the final
    // 0 stands.
    const ValidateCase cases[] = {
        {"id alone", {0x0104, 0}, true, true},
        {"top level ends with 1", {0x0104, 0x0001, 0}, false, false},
        {"leading literal segment", {0x0003, 0x0041, 0x0001, 0}, true, false},
        {"literal with word 5", {0x0104, 0x0002, 0x0003, 0x0041, 0x0005, 0x0001, 0}, false, false},
        {"joined segments and key", {0x0104, 0x8101, 0x0100, 0x0101, 0x0105, 0x0002, 0x0106, 0}, true, true},
        {"nested string", {0x0104, 0x010a, 0x0105, 0x0107, 'x', 0x0001, 0x0001, 0}, true, true},
        {"nested string without its 1", {0x0104, 0x010a, 0x0105, 0}, false, false},
        {"empty nested list", {0x0104, 0x010a, 0x0001, 0}, true, true},
        {"parameter word 0x110", {0x0104, 0x0110, 0x0101, 0}, false, false},
        {"kind 0 parameter", {0x0104, 0x0100, 0}, false, false},
        {"numeric parameter without value", {0x0104, 0x0101, 0x0002, 0}, false, false},
        {"value word with low bits below 0x100", {0x8004, 0x0100, 0}, false, false},
        {"id running to the end", {0x8104, 0}, false, false},
        {"control word 7", {0x0007, 0}, false, false},
        {"joiner at the end", {0x0104, 0x0002, 0}, false, false},
    };
    for (const ValidateCase& c : cases) {
        std::vector<TextWord> words(c.words.begin(), c.words.end());
        const TextWord* end = words.data() + words.size();
        // Validate returns where it stopped, so only a result equal to the end means that the
        // whole string was accepted.
        EXPECT_EQ(c.validList, CParser::Validate(words.data(), end, false) == end) << c.name;
        EXPECT_EQ(c.validCoded, TextValidateCoded(words.data()) == 1) << c.name;
        EXPECT_EQ(c.validCoded ? words.data() : nullptr, TextReadable(words.data())) << c.name;
    }
    EXPECT_EQ(0u, TextValidateCoded(nullptr));
    const TextWord empty[] = {0};
    // An empty string gives null just like a malformed one, so callers of TextReadable have a
    // single case to test.
    EXPECT_EQ(nullptr, TextReadable(empty));
    EXPECT_EQ(nullptr, TextReadable(nullptr));
}

TEST_F(TextFixture, ServerStringsNestedBeyondTheLimitAreRejected) {
    std::vector<TextWord> words;
    for (uint32_t k = 0; k < 5000; ++k) {
        words.push_back(0x0104);
        words.push_back(0x010a);
    }
    words.push_back(0x0104);
    // Each of the 5000 opened strings gets its closing 1, so the grammar is kept and depth alone
    // can be the reason for the rejection.
    words.insert(words.end(), 5000, 0x0001);
    words.push_back(0);
    EXPECT_EQ(0u, TextValidateCoded(words.data()));
}

struct FormatCase {
    const wchar_t* text;
    uint32_t       number;
    const wchar_t* expect;
};

// Puts text in for a segment of id 7 carrying one number (%num1%) and the
// literal "a[b" (%str2%); returns the literal segment written.
std::wstring Format(const wchar_t* text, uint32_t number) {
    CodedString source = TextEncode(7, {{TEXT_PARAM_NUM1, number}, {8, L"a[b"}});
    CTextBuffer dest;
    TArray<uint32_t> ids;
    // Resolve copies the source with segment 7 replaced by a literal segment. It was the only
    // segment, so no id is left to report.
    CParser::Resolve(source, 7, text, &dest, &ids);
    EXPECT_EQ(0u, ids.Count());
    EXPECT_EQ(CONCAT_LITERAL, dest[0]);
    EXPECT_EQ(TERM_INTERMEDIATE, dest[dest.Count() - 2]);
    EXPECT_EQ(TERM_FINAL, dest[dest.Count() - 1]);
    // Leaves out three words: the 3 in front and the closing 1 and 0.
    return std::wstring(dest.Ptr() + 1, dest.Count() - 3);
}

TEST_F(TextFixture, FormattingFillsPlaceholders) {
    // Numbers are cut into groups of three with [sep] between them and end in [sing] for 1,
    // otherwise [plur]; the language fix-ups turn these tags into text later. Everything between
    // two percent signs is taken as a name: in "up to 50% of %num1%" the unknown name " of " gives
    // nothing, "num1" is then plain text and the last, unpaired sign is dropped. Inserted text has
    // its bracket escaped so that it can't start a tag.
    const FormatCase cases[] = {
        {L"%num1% coins", 1234567, L"1[sep]234[sep]567[plur] coins"},
        {L"%NUM1%", 1, L"1[sing]"},
        {L"%num1%", 0, L"0[plur]"},
        {L"%num1%", 123456, L"123[sep]456[plur]"},
        {L"100%% sure", 5, L"100% sure"},
        {L"[%num7%][%abcd%]", 5, L"[][]"},
        {L"50%", 5, L"50"},
        {L"up to 50% of %num1%", 5, L"up to 50num1"},
        {L"<%str2%>", 5, L"<a\\[b>"},
        {L"%str1%", 5, L""},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(std::wstring(c.expect), Format(c.text, c.number)) << c.text;
}

TEST_F(TextFixture, NestedSegmentsAreFetchedInnermostFirst) {
    CodedString inner = TextEncodeId(2);
    CodedString source = TextEncode(1, {{TEXT_PARAM_NUM1, 3}, {TEXT_PARAM_CODED1 + 1, inner}});
    source = TextEncodeAppend(source, 9, {{TEXT_PARAM_STR1, L"z"}});

    TArray<uint32_t> ids;
    CParser::CollectReady(source, &ids);
    // Segment 1 is not ready, because its nested string 2 must have its text first; 9 is joined at
    // the top level and waits for nothing.
    ASSERT_EQ(2u, ids.Count());
    EXPECT_EQ(2u, ids[0]);
    EXPECT_EQ(9u, ids[1]);

    CTextBuffer first;
    ids.Trim(0);
    CParser::Resolve(source, 2, L"inner", &first, &ids);
    // Only newly ready ids are reported, so 9, which was reported before, is not repeated.
    ASSERT_EQ(1u, ids.Count()) << "segment 1 has just become ready";
    EXPECT_EQ(1u, ids[0]);
    const TextWord* term = first.Term();
    // The half-resolved string must still be well formed, since the next Resolve reads it as its
    // source.
    EXPECT_EQ(term, CParser::Validate(first.Ptr(), term, true));

    CTextBuffer second;
    ids.Trim(0);
    // The nested string's text fills %str2%, as a literal parameter of that number would.
    CParser::Resolve(first.Ptr(), 1, L"%num1% x %str2%", &second, &ids);
    CTextBuffer third;
    CParser::Resolve(second.Ptr(), 9, L"[%str1%]", &third, &ids);
    EXPECT_EQ(0u, ids.Count());
    // Two resolved segments stand side by side without a joiner. The brackets from the segment's
    // own text stay bare, so they still work as a tag.
    const TextWord expect[] = {0x0003, '3', '[', 'p', 'l', 'u', 'r', ']', ' ', 'x', ' ', 'i', 'n', 'n', 'e', 'r',
                               0x0001, 0x0003, '[', 'z', ']', 0x0001, 0};
    EXPECT_EQ(std::wstring(expect, 23), std::wstring(third.Ptr(), third.Count()));
}

TEST_F(TextFixture, KeyWalkTakesTheLastSegmentNamingTheId) {
    const TextWord coded[] = {0x0104, 0x8101, 0x0100, 0x0002, 0x0105, 0x010a, 0x0104, 0x8100, 0x0123, 0x0001, 0};
    // Id 4 occurs twice: first with key 1 * 32512 + 0, then nested in segment 5 with 0 * 32512 +
    // 0x23. The later one wins. The leading zero digit gives the short key a first word with
    // 0x8000, which no parameter word has.
    EXPECT_EQ(0x23u, CParser::FindKey(coded, 4));
    // Segment 5 has no key of its own, so the result is 0; the key nested inside it doesn't count.
    EXPECT_EQ(0u, CParser::FindKey(coded, 5));
    const TextWord once[] = {0x0104, 0x8101, 0x0100, 0};
    EXPECT_EQ(32512u, CParser::FindKey(once, 4));
}

// Null stands for an id without a name, here everything but 77.
CodedString NameOf(uint32_t value) { return value == 77 ? TextEncodeId(500) : nullptr; }
CodedString Broken(uint32_t) {
    static const TextWord broken[] = {0x0104, 0x0005, 0};
    return broken;
}

TEST_F(TextFixture, SubstitutionTurnsIdsIntoNestedStringsOrEmptyLiterals) {
    CodedString source = TextEncode(1, {{TEXT_PARAM_ID1, 77}, {14, 78}, {TEXT_PARAM_NUM1, 77}});
    // The id parameter 13 becomes nested string 10 holding id 500 (0x100 + 500 = 0x02f4). Kind 14
    // has no name, so it becomes the empty literal 8. The number parameter also holds 77 but lies
    // outside kinds 13 to 15 and stays as it is.
    EXPECT_EQ((Words{0x0101, 0x010a, 0x02f4, 0x0001, 0x0108, 0x0001, 0x0101, 0x014d, 0}),
              WordsOf(TextSubstitute(source, 13, 15, NameOf)));
    // A malformed name spoils the whole result: id 0 is returned, without parameters, rather than
    // a partly substituted string.
    EXPECT_EQ((Words{0x0100, 0}), WordsOf(TextSubstitute(source, 13, 15, Broken)));
}

}  // namespace
