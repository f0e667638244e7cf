// The gadget client's reading of the server's gadget messages, on decoded
// records and a recording view table.
#include "sk/gadget/GadgetCli.h"
#include "base/rtl/Prop.h"
#include "engine/text/Text.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/engine/agent/AgentTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// At file scope because the lambdas below become plain function pointers and so cannot capture
// anything. A test that wants only the calls of its later records clears it after its set-up
// record.
std::vector<std::string> s_calls;

// Each call turns into one line of verb, agent and value, so a test checks order and arguments
// with a single vector comparison. A bool goes through std::to_string as an int, hence
// "untargetable 900 1" for true.
const GadgetCliViewProcs s_recording = {
    [](uint32_t a, uint32_t index) { s_calls.push_back("create " + std::to_string(a) + " " + std::to_string(index)); },
    [](uint32_t a) { s_calls.push_back("destroy " + std::to_string(a)); },
    [](uint32_t a, uint32_t f) { s_calls.push_back("play " + std::to_string(a) + " " + std::to_string(f)); },
    [](uint32_t a, uint32_t f) { s_calls.push_back("end " + std::to_string(a) + " " + std::to_string(f)); },
    [](uint32_t a) { s_calls.push_back("launch " + std::to_string(a)); },
    [](uint32_t a, uint32_t c) { s_calls.push_back("colour " + std::to_string(a) + " " + std::to_string(c)); },
    [](uint32_t a, bool on) { s_calls.push_back("untargetable " + std::to_string(a) + " " + std::to_string(on)); },
};

// A decoded record: the code, words, then a string field of chars.
struct Record {
    std::vector<uint8_t> bytes;
    // chars is the fixed width of the string field, not the length of text: a shorter text is
    // padded with zeros, a longer one is cut, and 0 adds no field at all. Record(266, { 900, 1,
    // 0x4, 100 }, L"Lever", 32) is 4 + 16 + 64 = 84 bytes.
    Record(uint32_t code, std::initializer_list<uint32_t> words, const std::wstring& text = L"", uint32_t chars = 0) {
        Word(code);
        for (uint32_t w : words)
            Word(w);
        for (uint32_t i = 0; i < chars; ++i) {
            // A character takes 16 bits in the record whatever the size of wchar_t on the
            // platform, so the text cannot simply be copied in.
            uint16_t c = i < text.size() ? (uint16_t)text[i] : 0;
            bytes.push_back((uint8_t)c);
            bytes.push_back((uint8_t)(c >> 8));
        }
    }
    // Least significant byte first: 266 is 0x10A and goes in as 0A 01 00 00.
    void Word(uint32_t w) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back((uint8_t)(w >> (8 * i)));
    }
    // Adds a string field after the words already written, for records that carry words behind
    // their text. Returning the record allows the chain with Then: code, one word, 122 characters
    // and two more words make 4 + 4 + 244 + 8 = 260 bytes.
    Record& Text(const std::wstring& text, uint32_t chars) {
        for (uint32_t i = 0; i < chars; ++i) {
            uint16_t c = i < text.size() ? (uint16_t)text[i] : 0;
            bytes.push_back((uint8_t)c);
            bytes.push_back((uint8_t)(c >> 8));
        }
        return *this;
    }
    Record& Then(uint32_t w) {
        Word(w);
        return *this;
    }
    // The dispatcher gets a pointer and no byte count, so the record must already hold every field
    // of its code, padding included.
    void Send() const { GadgetCliDispatch(bytes.data(), nullptr); }
};

class GadgetCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_calls.clear();
        GadgetCliSetViewProcs(&s_recording);
    }
    // The reset comes first, while the recording table is still installed. Any view calls it makes
    // land in s_calls, which the next SetUp empties.
    void TearDown() override {
        GadgetCliReset();
        GadgetCliSetViewProcs(nullptr);
    }
};

TEST_F(GadgetCliTest, AGadgetsRecordMakesItsRowAndView) {
    // The words are the agent, the model file, the kind and the scale in percent, as the getters
    // below read them back.
    Record(266, { 900, 2990101, 0x4, 150 }, L"Lever", 32).Send();
    Record(266, { 901, 7, 0x1, 100 }, L"", 32).Send();
    ASSERT_EQ((std::vector<std::string>{ "create 900 0", "create 901 1" }), s_calls);
    const GadgetCliRecord* row = GadgetCliGetGadget(GadgetCliAgentGetIndex(900));
    ASSERT_TRUE(row);
    EXPECT_EQ(2990101u, row->modelFileId);
    EXPECT_EQ(0x4u, row->kind);
    EXPECT_EQ(150u, row->scalePercent);
    // The name arrives as plain text and is handed out as coded text, with 0x0108 0x0107 in front
    // and 0x0001 behind. An empty name gives null instead of an empty wrapping.
    EXPECT_EQ(std::wstring(L"\x0108\x0107Lever\x0001"), GadgetCliAgentGetName(900));
    EXPECT_FALSE(GadgetCliAgentGetName(901)) << "no name";
    EXPECT_FALSE(GadgetCliGetGadget(2));

    // Its row is freed with it and used again.
    Record(267, { 900 }).Send();
    EXPECT_FALSE(GadgetCliGetGadget(0));
    // Row 1 is still held by 901. The new gadget takes the freed row 0 and not row 2, so an index
    // kept past a removal can come to mean another gadget.
    Record(266, { 902, 8, 0, 100 }, L"", 32).Send();
    EXPECT_EQ("create 902 0", s_calls.back());
}

TEST_F(GadgetCliTest, TheGadgetsMessagesDriveItsView) {
    Record(266, { 900, 1, 0x4, 100 }, L"", 32).Send();
    s_calls.clear();
    // Code 280 has one word for two view calls, and the word is passed on whole: 1 | 8 arrives at
    // play as 9, while 4 goes to end.
    Record(280, { 900, 1 | 8 }).Send();
    Record(280, { 900, 4 }).Send();
    Record(272, { 900 }).Send();
    Record(279, { 900, 3 }).Send();
    Record(277, { 900, 1 }).Send();
    // A rename makes no view call, so the list below has five entries for six records and only the
    // getter shows the new name.
    Record(278, { 900 }, L"Gate", 32).Send();
    EXPECT_EQ((std::vector<std::string>{ "play 900 9", "end 900 4", "launch 900", "colour 900 3", "untargetable 900 1" }),
              s_calls);
    EXPECT_EQ(std::wstring(L"\x0108\x0107Gate\x0001"), GadgetCliAgentGetName(900));
}

TEST_F(GadgetCliTest, UnknownDuplicateAndBadGadgetsAreLoggedAndDropped) {
    Record(266, { 900, 1, 0x4, 100 }, L"", 32).Send();
    s_calls.clear();
    CLogLines log;
    struct Case {
        const char*    what;
        Record         record;
        const wchar_t* line;
    } cases[] = {
        { "a second record", Record(266, { 900, 1, 0x4, 100 }, L"", 32), L"already known" },
        { "agent 0", Record(266, { 0, 1, 0x4, 100 }, L"", 32), L"refused" },
        { "an agent past the limit", Record(266, { AGENT_ID_LIMIT, 1, 0x4, 100 }, L"", 32), L"refused" },
        { "removing an unknown gadget", Record(267, { 905 }), L"which is no gadget" },
        { "acting as an unknown gadget", Record(280, { 905, 1 }), L"which is no gadget" },
        { "a coded name that is none", Record(268, { 900 }, L"\x0001\x0002", 122), L"bad coded name" },
        { "a plain name with a control character", Record(278, { 900 }, L"Ga\x0007te", 32), L"control character" },
    };
    for (const Case& c : cases) {
        c.record.Send();
        // Some cases expect the same log text, and each still expects a count of 1. That holds
        // only if a count covers just the lines logged since the one before.
        EXPECT_EQ(1u, log.Count(c.line)) << c.what;
    }
    EXPECT_TRUE(s_calls.empty());
    // Only 900 is held. It was made with an empty name, so null below shows that neither refused
    // name was stored.
    EXPECT_EQ(1u, GadgetCliGetCount());
    EXPECT_FALSE(GadgetCliAgentGetName(900)) << "the name it had";
    // A new gadget whose name is refused is made without one.
    Record(266, { 903, 1, 0x4, 100 }, L"\x0005", 32).Send();
    EXPECT_EQ(1u, log.Count(L"control character"));
    EXPECT_EQ(2u, GadgetCliGetCount());
    EXPECT_FALSE(GadgetCliAgentGetName(903));
}

// The object dialogue as the interface hears it: the text of its pieces
// with the speaker, each answer's record, and nothing of what is not coded
// text or overflows.
struct HeardDialogue {
    uint32_t     msgId, kind, agent, value, extra;
    std::wstring text;
    // Tells a null text from an empty one, since text is empty in both cases.
    bool         textNull;
};
std::vector<HeardDialogue> s_heard;

void Hear(uint32_t msgId, void* param) {
    HeardDialogue h = {msgId, 0, 0, 0, 0, L"", true};
    if (msgId == UI_MSG_NPC_DIALOG) {
        // The local struct repeats the layout of the message's payload and must change with it,
        // because the cast from void pointer checks nothing. The text is copied into the record
        // here, so no test relies on the pointer after the call.
        const struct { uint32_t kind, agent; const wchar_t* text; }* m = (decltype(m))param;
        h.kind = m->kind, h.agent = m->agent, h.textNull = !m->text;
        h.text = m->text ? m->text : L"";
    } else if (msgId == UI_MSG_NPC_DIALOG_BUTTON) {
        const struct { uint32_t kind; const wchar_t* text; uint32_t value, extra; }* m = (decltype(m))param;
        h.kind = m->kind, h.value = m->value, h.extra = m->extra, h.textNull = !m->text;
        h.text = m->text ? m->text : L"";
    }
    s_heard.push_back(h);
}

class GadgetDialogueTest : public GadgetCliTest {
protected:
    void SetUp() override {
        GadgetCliTest::SetUp();
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
        TextSetStringCount(100298, nullptr);
        s_heard.clear();
        GadgetCliSetBroadcastProc(Hear);
    }
    // Undone in reverse: the listener goes before the base class resets the client, so the reset
    // cannot add to s_heard, and the context stops being the current one before it is destroyed.
    void TearDown() override {
        GadgetCliSetBroadcastProc(nullptr);
        GadgetCliTest::TearDown();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    PropContext* m_context = nullptr;
};

TEST_F(GadgetDialogueTest, PiecesThenTheSpeakerThenTheAnswers) {
    // One coded text in two pieces.
    const std::wstring coded = TextEncodeId(55), more = TextEncodeId(56);
    const std::wstring whole = TextEncode(8, {TextParam(TEXT_PARAM_STR1, L"Pull the lever?")});
    // The cut after six characters leaves two pieces, each zero-padded to its own field of 122.
    // The client has to join them without the padding for the comparison with whole to hold.
    Record(270, {}).Text(whole.substr(0, 6), 122).Send();
    Record(270, {}).Text(whole.substr(6), 122).Send();
    Record(271, {900}).Send();
    // An answer is its kind, the text field, then value and extra. It is announced by itself, so
    // the two pieces, the end and two answers give three messages.
    Record(269, {1}).Text(coded, 122).Then(7).Then(0).Send();
    Record(269, {28}).Text(more, 122).Then(9).Then(20).Send();
    ASSERT_EQ(3u, s_heard.size());
    EXPECT_EQ(UI_MSG_NPC_DIALOG, s_heard[0].msgId);
    EXPECT_EQ(0u, s_heard[0].kind) << "an object";
    EXPECT_EQ(900u, s_heard[0].agent);
    EXPECT_EQ(whole, s_heard[0].text);
    EXPECT_EQ(UI_MSG_NPC_DIALOG_BUTTON, s_heard[1].msgId);
    EXPECT_EQ(1u, s_heard[1].kind);
    EXPECT_EQ(coded, s_heard[1].text);
    EXPECT_EQ(7u, s_heard[1].value);
    EXPECT_EQ(28u, s_heard[2].kind);
    EXPECT_EQ(9u, s_heard[2].value);
    EXPECT_EQ(20u, s_heard[2].extra);
    // The text was handed over: the next end has none, which ends the
    // window.
    Record(271, {900}).Send();
    ASSERT_EQ(4u, s_heard.size());
    EXPECT_TRUE(s_heard[3].textNull);
}

TEST_F(GadgetDialogueTest, TextThatIsNotCodedOrTooLongIsDropped) {
    CLogLines log;
    Record(270, {}).Text(L"plain", 122).Send();
    Record(271, {900}).Send();
    Record(269, {1}).Text(L"plain", 122).Then(7).Then(0).Send();
    ASSERT_EQ(1u, s_heard.size()) << "the answer without a coded text is dropped";
    EXPECT_TRUE(s_heard[0].textNull) << "the end still comes, without the text";
    const std::vector<std::wstring> lines = log.Take();
    ASSERT_EQ(2u, lines.size());
    EXPECT_NE(std::wstring::npos, lines[0].find(L"no valid coded text")) << lines[0];
    EXPECT_NE(std::wstring::npos, lines[1].find(L"without a valid coded text")) << lines[1];

    const std::wstring piece(121, L'a');
    // With the limit of 16384, i runs from 0 to 135. After 135 pieces 16335 characters are
    // collected, and the last piece brings them to 16456, so exactly one piece crosses the limit
    // and one line is logged.
    for (uint32_t i = 0; i * 121 <= GADGET_CLI_DIALOG_CHARS; ++i)
        Record(270, {}).Text(piece, 122).Send();
    EXPECT_EQ(1u, log.Count(L"past 16384 characters"));
    Record(270, {}).Text(TextEncodeId(55), 122).Send();
    Record(271, {900}).Send();
    ASSERT_EQ(2u, s_heard.size());
    EXPECT_EQ(std::wstring(TextEncodeId(55)), s_heard[1].text) << "collecting starts again after the drop";
}

}  // namespace
