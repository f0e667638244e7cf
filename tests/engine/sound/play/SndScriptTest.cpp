// The sound-script machine run by hand: the stack and its failures, jumps,
// waits, the instruction limit, the random picks, child sounds and the checks
// of values that would otherwise reach the layer's assertions.
#include "PlayTestSupport.h"

#include "base/services/Riff.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace {

// Runs small byte-coded scripts and reads what they did from one global variable. Code joins the
// pieces made by Push and Report into a program; Load wraps it in a RIFF, with strings in chunk 1
// and code in chunk 2, and creates a new code object and context. Load also sets the global KEY to
// -1, so a script that ends before its Report leaves -1 there. Run answers 0 once the script is
// over and otherwise the delay until it wants to run again.
constexpr uint32_t KEY = 0x777;

// Opcode 2 and its operand, low byte first: Push(150) is 2, 150, 0, 0, 0. Jump targets in the
// tests count on these five bytes.
std::vector<uint8_t> Push(int32_t v) {
    return {2, (uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
}

// Pushes v and stores it as the global KEY.
std::vector<uint8_t> Report() {
    // The value to store must already be on the stack; just the key is pushed above it, and opcode
    // 46 takes both. The piece is six bytes long.
    std::vector<uint8_t> c = Push((int32_t)KEY);
    c.push_back(46);
    return c;
}

std::vector<uint8_t> Code(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> c;
    for (const auto& p : parts)
        c.insert(c.end(), p.begin(), p.end());
    return c;
}

class SndScriptTest : public ::testing::Test {
protected:
    void SetUp() override { PlayStart(); }
    void TearDown() override {
        HandleCloseSafe(context);
        HandleCloseSafe(code);
        PlayStop();
    }

    void Load(const std::vector<uint8_t>& bytes, const std::vector<std::wstring>& strings = {},
              const wchar_t* name = L"") {
        HRiff riff = RiffCreate(8);
        TArray<uint8_t>* text = RiffChunkBeginWrite(riff, 1);
        // Strings go in as UTF-16 units with a zero unit after each one. A child is named by its
        // position in this list, from 0.
        for (const std::wstring& s : strings) {
            for (wchar_t ch : s)
                text->Append((const uint8_t*)&ch, 2);
            text->Append((const uint8_t*)"\0\0", 2);
        }
        RiffChunkEndWrite(riff, 1);
        if (!bytes.empty()) {
            RiffChunkBeginWrite(riff, 2)->Append(bytes.data(), (uint32_t)bytes.size());
            RiffChunkEndWrite(riff, 2);
        }
        // Lets a test call Load in a loop: the previous pair is released first, context before
        // code. On the first call both are still null.
        HandleCloseSafe(context);
        HandleCloseSafe(code);
        code = SndScriptCreateCode(name, riff);
        HandleClose(riff);
        context = SndScriptCreateContext(code, SndVector{0, 0, 0}, 1.0f, 0);
        SndSetGlobal(KEY, -1);
    }
    uint32_t Run() { return SndScriptRun(context, nullptr); }

    HSndScriptCode    code = nullptr;
    HSndScriptContext context = nullptr;
};

TEST_F(SndScriptTest, InstructionsLeaveTheirResultOrFailTheScript) {
    // Jump targets are byte offsets from the start of the code. In "jump if zero on 0" the two
    // pushes take bytes 0 to 9, the jump 10 to 12 and the first Report 13 to 18, so target 19 is
    // Push(8) and the 7 is never reported.
    struct {
        const char*          what;
        // "overflow" makes 4 * 8 = 32 pushes, which fill the stack, so the 33rd, Push(1), ends the
        // script. In "local", opcode 1 stores without taking the value off; 3 drops it and 0 loads
        // it back.
        std::vector<uint8_t> code;
        int32_t              global;  // -1: the report did not run
    } cases[] = {
        {"5 - 3", Code({Push(5), Push(3), {5}, Report()}), 2},
        {"5 + 3", Code({Push(5), Push(3), {4}, Report()}), 8},
        {"3 < 5", Code({Push(3), Push(5), {6}, Report()}), 1},
        {"5 == 5", Code({Push(5), Push(5), {28}, Report()}), 1},
        {"5 != 5", Code({Push(5), Push(5), {40}, Report()}), 0},
        {"local", Code({Push(9), {1, 4, 3, 0, 4}, Report()}), 9},
        {"jump if zero on 1 falls through", Code({Push(7), Push(1), {7, 13, 0}, Report()}), 7},
        {"jump if zero on 0 jumps", Code({Push(7), Push(0), {7, 19, 0}, Report(), Push(8), Report()}), 8},
        {"variable", Code({Push(6), Push(0x55), {44}, Push(0x55), {45}, Report()}), 6},
        {"unset variable", Code({Push(0x56), {45}, Report()}), 0},
        {"local index 32", Code({Push(1), {1, 32}, Report()}), -1},
        {"underflow", Code({{3}, Push(1), Report()}), -1},
        {"overflow", Code({Code({Push(0), Push(0), Push(0), Push(0), Push(0), Push(0), Push(0), Push(0)}),
                            Code({Push(0), Push(0), Push(0), Push(0), Push(0), Push(0), Push(0), Push(0)}),
                            Code({Push(0), Push(0), Push(0), Push(0), Push(0), Push(0), Push(0), Push(0)}),
                            Code({Push(0), Push(0), Push(0), Push(0), Push(0), Push(0), Push(0), Push(0)}),
                            Push(1), {3}, Report()}),
         -1},
        {"opcode 48", Code({{48}, Push(1), Report()}), -1},
        {"operand past the end", Code({Push(3), Report(), {2, 1, 0}}), 3},
        {"pan 1.5", Code({Push(150), {14}, Push(1), Report()}), -1},
        {"type fade of type 7", Code({Push(100), Push(50), Push(7), {41}, Push(1), Report()}), -1},
        {"type fade to 1.5", Code({Push(100), Push(150), Push(1), {41}, Push(1), Report()}), -1},
        {"preset without presets", Code({Push(0), {29}, Push(1), Report()}), -1},
        {"child index outside the table", Code({Push(3), {13}, Push(1), Report()}), -1},
    };
    for (const auto& c : cases) {
        Load(c.code);
        // A failed script answers 0 just like a finished one, so the global is what tells them
        // apart.
        EXPECT_EQ(0u, Run()) << c.what;
        EXPECT_EQ(c.global, SndGetGlobal(KEY)) << c.what;
    }
}

TEST_F(SndScriptTest, WaitsReturnTheirDelayAndBadOnesEndTheScript) {
    // 1 and 300000 are the ends of the accepted range and come back unchanged. 0 and 300001 lie
    // just outside: the run answers 1, and the next one ends without reaching Report.
    struct {
        int32_t  delay;
        uint32_t first;   // the run's answer
        int32_t  global;  // after the next run
    } cases[] = {{1, 1, 5}, {300000, 300000, 5}, {0, 1, -1}, {300001, 1, -1}};
    for (const auto& c : cases) {
        Load(Code({Push(c.delay), {11}, Push(5), Report()}));
        EXPECT_EQ(c.first, Run()) << c.delay;
        // The run stopped at the wait, so nothing after it has been executed yet.
        EXPECT_EQ(-1, SndGetGlobal(KEY));
        EXPECT_EQ(0u, Run()) << c.delay;
        EXPECT_EQ(c.global, SndGetGlobal(KEY)) << c.delay;
    }
}

TEST_F(SndScriptTest, EndlessLoopStopsAfter499Instructions) {
    // Counts in local 0: load, push 1, add, store, push the key, set the global, jump (7
    // a round).
    Load(Code({{0, 0}, Push(1), {4}, {1, 0}, Report(), {9, 0, 0}}));
    // Each full round leaves the stack empty, because opcode 46 takes the sum and the key. The
    // instruction limit therefore ends the loop, not a full stack.
    EXPECT_EQ(0u, Run());
    // 499 = 71 rounds of 7 and 2 more: the 71st report stored 71.
    EXPECT_EQ(71, SndGetGlobal(KEY));
    // The script is over for good: a second run that got a new allowance would have counted past
    // 71.
    EXPECT_EQ(0u, Run());
    EXPECT_EQ(71, SndGetGlobal(KEY));
}

TEST_F(SndScriptTest, RandomAvoidingTheLastNeverRepeatsIt) {
    SndScriptSeed(7);
    // Bounds at the ends of the integers too: the step past the last value
    // wraps within the bounds.
    const int32_t top = INT32_MAX, bottom = INT32_MIN;
    // From INT32_MIN to INT32_MAX there are 2^32 values, a count that does not fit in 32 bits.
    // With two values in the bounds, as in {bottom, bottom, bottom + 1}, just one answer is left.
    struct {
        int32_t last, lo, hi;
    } cases[] = {{1, 1, 3}, {2, 1, 3}, {3, 1, 3}, {top, top - 1, top}, {top - 1, top - 2, top},
                 {bottom, bottom, bottom + 1}, {bottom + 1, bottom, bottom + 2}, {0, bottom, top},
                 {top, bottom, top}, {bottom, bottom, top}};
    for (const auto& c : cases) {
        Load(Code({Push(c.last), Push(c.lo), Push(c.hi), {39}, Report()}));
        for (int i = 0; i < 200; ++i) {
            // The script has ended after each run. Without the reset the next Run would do nothing
            // and the old pick would be read again.
            SndScriptReset(context);
            Run();
            int32_t r = SndGetGlobal(KEY);
            ASSERT_GE(r, c.lo) << c.last;
            ASSERT_LE(r, c.hi) << c.last;
            ASSERT_NE(c.last, r);
        }
    }
    // A plain random stays within the bounds, given in either order.
    Load(Code({Push(10), Push(-2), {12}, Report()}));
    for (int i = 0; i < 200; ++i) {
        SndScriptReset(context);
        Run();
        ASSERT_GE(SndGetGlobal(KEY), -2);
        ASSERT_LE(SndGetGlobal(KEY), 10);
    }
}

TEST_F(SndScriptTest, ChildrenPlayAndKeepTheScriptAlive) {
    std::wstring child = PlayArchiveFile(0x6001, PlayReadFile("mp3/ambient330.mp3"));
    // Volume 0.5, pan -0.5, play, wait for the child, report.
    Load(Code({Push(50), {15}, Push(-50), {14}, Push(0), {13}, {27}, Push(4), Report()}), {child});
    EXPECT_EQ(500u, Run());
    PlaySettle();
    ASSERT_EQ(2u, g_rec.sounds.size());
    RecSound* played = g_rec.sounds[1];
    EXPECT_EQ(SND_FLAG_PAN | SND_FLAG_VOLUME, played->lastPlay.flags & (SND_FLAG_PAN | SND_FLAG_VOLUME));
    // Instructions 15 and 14 take hundredths, 50 for 0.5 and -50 for -0.5, and apply to the child
    // played after them.
    EXPECT_FLOAT_EQ(-0.5f, played->lastPlay.pan);
    EXPECT_EQ(ToMillibels(0.5f), played->lastPlay.volume);
    EXPECT_EQ(500u, Run());
    // The test ends the sound by hand; the frames after it let the layer notice, and the wait for
    // the child is then over.
    played->playing = false;
    for (int i = 0; i < 20; ++i)
        PlayFrame(20);
    EXPECT_EQ(0u, Run());
    EXPECT_EQ(4, SndGetGlobal(KEY));
}

TEST_F(SndScriptTest, ChildNamesStayInTheScriptsFolder) {
    // Five ways out of the folder: directly up, up by way of a subfolder, an absolute path, the
    // root of the drive, and a drive letter without a backslash.
    const wchar_t* names[] = {L"..\\up.mp3", L"a\\..\\..\\up.mp3", L"C:\\abs.mp3", L"\\root.mp3", L"d:rel.mp3"};
    for (const wchar_t* n : names) {
        Load(Code({Push(0), {13}, Push(1), Report()}), {n}, L"C:\\game\\sounds\\amb.scr");
        EXPECT_EQ(0u, Run()) << n;
        EXPECT_EQ(-1, SndGetGlobal(KEY)) << n;
        std::vector<std::wstring> log = PlayTakeLog();
        ASSERT_EQ(1u, log.size()) << n;
        EXPECT_NE(std::wstring::npos, log[0].find(n)) << log[0];
    }
    // Inside the folder: played (and missing there).
    Load(Code({Push(0), {13}, Push(1), Report()}), {L"sub\\in.mp3"}, L"C:\\game\\sounds\\amb.scr");
    Run();
    // A missing file is logged but lets the script go on, whereas a refused name ends it before
    // Report.
    EXPECT_EQ(1, SndGetGlobal(KEY));
    std::vector<std::wstring> log = PlayTakeLog();
    ASSERT_EQ(1u, log.size());
    EXPECT_NE(std::wstring::npos, log[0].find(L"Sound 'C:\\game\\sounds\\sub\\in.mp3' not found")) << log[0];
}

}  // namespace
