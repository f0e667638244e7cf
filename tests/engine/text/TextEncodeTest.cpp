// Encoding: the value digits, parameters and their escapes, joining, the
// security rule and the thread-buffer pool.
#include "TestChild.h"
#include "TextTestSupport.h"

#include <cstdio>

namespace {

// The expected words include the final 0, since WordsOf copies up to and including it.
struct IdCase {
    uint32_t id;
    Words    words;
};

// Each digit is stored as digit + 0x100, and every word of a value except the last also carries
// 0x8000. The base is 32512, so 65535 = 2 * 32512 + 511 becomes 0x8102, 0x02ff, while 32511 still
// fits in the single word 0x7fff.
TEST_F(TextFixture, IdsAreWrittenInBase7f00MostSignificantDigitFirst) {
    const IdCase cases[] = {
        {0, {0x0100, 0}},
        {32511, {0x7fff, 0}},
        {32512, {0x8101, 0x0100, 0}},
        {65535, {0x8102, 0x02ff, 0}},
        {100298, {0x8103, 0x0bca, 0}},
        {0xffffffffu, {0x8104, 0x8908, 0x08ff, 0}},
    };
    for (const IdCase& c : cases) {
        CodedString coded = TextEncodeId(c.id);
        EXPECT_EQ(c.words, WordsOf(coded)) << c.id;
        uint64_t value = 0;
        TextReadValue(coded, &value);
        EXPECT_EQ(c.id, value);
    }
}

TEST_F(TextFixture, KeyValuesUseTheSameDigitsIn64Bits) {
    CTextBuffer buffer;
    TextWriteValue(&buffer, 0xfedcba9876543210ull);
    buffer.Add(0);
    uint64_t value = 0;
    // TextWriteValue adds no final 0, so the test did. The reader has to stop right on that word,
    // the last one before Term().
    EXPECT_EQ(buffer.Term() - 1, TextReadValue(buffer.Ptr(), &value));
    EXPECT_EQ(0xfedcba9876543210ull, value);
}

TEST_F(TextFixture, ParametersByKind) {
    CodedString inner = TextEncodeId(4);
    // A parameter is the word 0x100 + kind, then its value in the same digits as an id: 32511
    // takes one word, 32512 two.
    EXPECT_EQ((Words{0x0105, 0x0101, 0x7fff, 0x0102, 0x8101, 0x0100, 0}),
              WordsOf(TextEncode(5, {{TEXT_PARAM_NUM1, 32511}, {2, 32512u}})));
    // Literal text is closed by 1, and its brackets get a backslash so that the language fix-ups
    // don't take them for a tag.
    EXPECT_EQ((Words{0x0100, 0x0107, 'a', '\\', '[', 'b', '\\', ']', 0x0001, 0}),
              WordsOf(TextEncode(0, {{TEXT_PARAM_STR1, L"a[b]"}})));
    // A nested string loses its own final 0 and is closed by 1 instead; a 0 there would end the
    // outer string early.
    EXPECT_EQ((Words{0x0100, 0x010b, 0x0104, 0x0001, 0x010f, 0x0109, 0}),
              WordsOf(TextEncode(0, {{11, inner}, {TEXT_PARAM_ID3, 9}})));
    // Kind 0 ends the list.
    EXPECT_EQ((Words{0x0100, 0x0101, 0x0101, 0}), WordsOf(TextEncode(0, {{1, 1}, {0, 0}, {2, 2}})));
}

TEST_F(TextFixture, JoiningTurnsTheFinalWordIntoAJoiner) {
    CodedString four = TextEncodeId(4);
    EXPECT_EQ((Words{0x0105, 0}), WordsOf(TextEncodeAppendId(L"", 5)));
    // The final 0 of the first string becomes the joiner 2. An empty first string has nothing to
    // join to, so no joiner is written.
    EXPECT_EQ((Words{0x0104, 0x0002, 0x0105, 0}), WordsOf(TextEncodeAppendId(four, 5)));
    EXPECT_EQ((Words{0x0104, 0x0002, 0x0104, 0}), WordsOf(TextAppendCoded(four, four)));
    EXPECT_EQ((Words{0x0104, 0}), WordsOf(TextAppendCoded(L"", four)));
    EXPECT_EQ((Words{0x0104, 0}), WordsOf(four)) << "the existing string is copied, not changed";

    CTextBuffer buffer;
    TextBufferAppendId(&buffer, 7);
    TextBufferAppend(&buffer, 8, {{1, 2}});
    // The source literal is split before "ab" because a hex escape takes in all hex digits that
    // follow it, and a and b are such digits.
    EXPECT_EQ((Words{0x0107, 0x0002, 0x0108, 0x0101, 0x0102, 0x0002, 0x0104, 0x0003, 'a', 'b', 0x0001, 0}),
              WordsOf(TextBufferAppendCoded(&buffer, L"\x0104\x0003" L"ab\x0001")));
    EXPECT_EQ(TextBufferData(&buffer)[7], CONCAT_LITERAL);
    // Unlike the append calls, this one starts the buffer over: the three joined segments are
    // gone.
    EXPECT_EQ((Words{0x0109, 0}), WordsOf(TextBufferEncodeId(&buffer, 9)));
}

TEST_F(TextFixture, EncodeCodedKeepsOnlyTheBaseIdAndKey) {
    const TextWord base[] = {0x0104, 0x8101, 0x0100, 0x0101, 0x0105, 0x0002, 0x0106, 0};
    // The key 0x8101, 0x0100 stays with the id, while the old parameter 0x0101 and the joined
    // segment 6 are dropped before the new parameter is written.
    EXPECT_EQ((Words{0x0104, 0x8101, 0x0100, 0x0102, 0x0107, 0}), WordsOf(TextEncodeCoded(base, {{2, 7}})));
    EXPECT_EQ((Words{0x0104, 0}), WordsOf(TextEncodeCoded(TextEncode(4, {{1, 1}}), {})));
}

TEST_F(TextFixture, EncipheredIdsAreLoggedAndEncodedAsIdZero) {
    static const uint8_t bits[4] = {0x08, 0, 0, 0xff};  // ids 3 and 24..31
    // Bits are counted from the lowest of each byte, so 0x08 in byte 0 marks id 3. With a count of
    // 26, the marks for 26 to 31 in the last byte have no effect.
    TextSetStringCount(26, bits);
    TakeLog();
    // Only the id is replaced by 0; the parameters are still written after it.
    EXPECT_EQ((Words{0x0100, 0x0101, 0x0101, 0}), WordsOf(TextEncode(3, {{1, 1}})));
    EXPECT_EQ((Words{0x0100, 0}), WordsOf(TextEncodeId(25)));
    std::vector<std::wstring> log = TakeLog();
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ(L"Text: Encoding encrypted string (3). Check this string's security field.", log[0]);
    // At or above the count nothing is enciphered; the coded base is never tested.
    EXPECT_EQ((Words{0x011a, 0}), WordsOf(TextEncodeId(26)));
    EXPECT_EQ((Words{0x0103, 0x0101, 0x0101, 0}), WordsOf(TextEncodeCoded(L"\x0103", {{1, 1}})));
    EXPECT_TRUE(TakeLog().empty());
    TextSetStringCount(26, bits);  // the same count again is allowed
}

TEST_F(TextFixture, RecycleKeepsSixteenBuffersAndReusesThem) {
    TextContext* context = TextGetContext();
    for (uint32_t k = 0; k < 20; ++k)
        TextEncodeId(k);
    // Each encode call takes one buffer and keeps it handed out until the recycle. The count is
    // exact because the fixture makes a new context for each test.
    EXPECT_EQ(20u, context->handedCount);
    std::vector<CTextBuffer*> handed(context->handedList.begin(), context->handedList.end());
    TextRecycleBuffers();
    EXPECT_EQ(0u, context->handedCount);
    EXPECT_EQ(16u, context->m_freeCount);
    EXPECT_EQ(16u, context->freeList.Count());
    // The first four went; the last sixteen stay in their order.
    EXPECT_EQ(std::vector<CTextBuffer*>(handed.begin() + 4, handed.end()),
              std::vector<CTextBuffer*>(context->freeList.begin(), context->freeList.end()));
    CTextBuffer* reused = context->freeList[0];
    // The coded string is the pooled buffer's own memory, not a copy, so it must not be used after
    // a recycle: a later encode can overwrite it.
    EXPECT_EQ(reused->Ptr(), TextEncodeId(1));
    EXPECT_EQ(15u, context->m_freeCount);
    EXPECT_EQ(1u, context->handedCount);
}

}  // namespace

TEST_F(TextFixture, DISABLED_StringCountChanges) {
    TextSetStringCount(10, nullptr);
    // The first call passes because no count is set yet; the second differs from the stored 10 and
    // must stop.
    TextSetStringCount(11, nullptr);
}
TEST_F(TextFixture, DISABLED_OwnLiteralWithControlWord) { TextAppendCoded(L"", L"\x0003" L"a\x0005\x0001"); }
TEST_F(TextFixture, DISABLED_NullLiteralParameter) { TextEncode(1, {{7, (const TextWord*)nullptr}}); }
// The buffer holds an id without its final 0, so the search for the word to turn into a joiner
// runs up to the buffer's end.
TEST_F(TextFixture, DISABLED_JoinToUnterminatedBuffer) {
    CTextBuffer buffer;
    buffer.Add(0x0104);
    TextBufferAppendId(&buffer, 5);
}

TEST(TextMisuse, OwnMalformedInputStopsWithItsRule) {
    // Each case names a disabled test, which an ordinary run skips, and quotes the condition it
    // must break as source text, so rewording an assertion means changing it here too.
    const TestAssertCase cases[] = {
        {"TextFixture.DISABLED_StringCountChanges", "!context->strCount || (context->strCount == count)"},
        {"TextFixture.DISABLED_OwnLiteralWithControlWord", "(*data == TERM_INTERMEDIATE) || (*data >= STRING_CHAR_FIRST)"},
        {"TextFixture.DISABLED_NullLiteralParameter", "string"},
        {"TextFixture.DISABLED_JoinToUnterminatedBuffer", "data < term"},
    };
    TestExpectAssertions(cases);
}

// The parser's dump goes to the log before the assertion: here the log is
// copied to the child's error output.
static void PrintLog(uint32_t, const wchar_t* text) { fprintf(stderr, "log: %ls\n", text); }
TEST_F(TextFixture, DISABLED_DumpBeforeAssertion) {
    LogSinkRegister(PrintLog);
    // Word 5 after an id is neither a parameter, a joiner nor an end, which makes the parser fail
    // its IsParam check.
    TextAppendCoded(L"", L"\x0104\x0005");
}

TEST(TextMisuse, ParserDumpsTheStringBeforeItStops) {
    // The failing assertion ends the process, so it has to happen in a child, whose output and
    // exit code are then checked.
    TestChildResult r = TestRunChild("TextFixture.DISABLED_DumpBeforeAssertion");
    EXPECT_EQ(1u, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("log: Text parser data string:")) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("log: 0104 0005 0000 ")) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("IsParam(*data)")) << r.output;
}
