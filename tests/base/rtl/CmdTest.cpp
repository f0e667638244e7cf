// Command-line parsing: boolean forms, names, numbers, positional arguments and
// response files.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/rtl/Cmd.h"
#include "base/rtl/Handle.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

enum { ID_X, ID_Y, ID_Z, ID_LOG, ID_LOGFILE, ID_N, ID_F, ID_U, ID_S, ID_ON, ID_FIRST, ID_SECOND, ID_THIRD };

// The optional row stands before the two required ones, yet the required rows are filled first:
// for "first value" second third, third goes to ID_THIRD. The order of rows therefore does not
// give the order of positional arguments across the two kinds.
static const CmdDef s_defs[] = {
    {CMD_KIND_SWITCH | CMD_TYPE_BOOL, L"x", ID_X},
    {CMD_KIND_SWITCH | CMD_TYPE_BOOL, L"y", ID_Y},
    {CMD_KIND_SWITCH | CMD_TYPE_BOOL | CMD_FLAG_CASE_SENSITIVE, L"Z", ID_Z},
    {CMD_KIND_SWITCH | CMD_TYPE_BOOL, L"log", ID_LOG},
    {CMD_KIND_SWITCH | CMD_TYPE_STRING, L"logfile", ID_LOGFILE},
    {CMD_KIND_SWITCH | CMD_TYPE_INT, L"n", ID_N},
    {CMD_KIND_SWITCH | CMD_TYPE_FLOAT, L"f", ID_F},
    {CMD_KIND_SWITCH | CMD_TYPE_UNSIGNED, L"u", ID_U},
    {CMD_KIND_SWITCH | CMD_TYPE_STRING, L"s", ID_S},
    {CMD_KIND_SWITCH | CMD_TYPE_BOOL | CMD_FLAG_DEFAULT_ON, L"on", ID_ON},
    {CMD_KIND_OPTIONAL | CMD_TYPE_STRING, nullptr, ID_THIRD},
    {CMD_KIND_REQUIRED | CMD_TYPE_STRING, nullptr, ID_FIRST},
    {CMD_KIND_REQUIRED | CMD_TYPE_STRING, nullptr, ID_SECOND},
};

struct Errors {
    std::vector<uint32_t>     codes;
    std::vector<std::wstring> messages;
};

// The user pointer is the Errors object that Parse passes in. The message is copied into a
// wstring, so the tests can read it after CmdParse has returned.
static void RecordError(const wchar_t* message, uint32_t code, const wchar_t*, const wchar_t*, void* user) {
    Errors* e = (Errors*)user;
    e->codes.push_back(code);
    e->messages.push_back(message);
}

class Cmd : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override { HandleClose(m_parser); }
    // A new parser, so a case starts from the defaults.
    void Fresh() {
        // The handle is null on the first call, from SetUp. On later calls it is the only
        // reference to the previous parser, so that one is closed before the handle is
        // overwritten.
        if (m_parser)
            HandleClose(m_parser);
        m_parser = CmdParserCreate(s_defs, sizeof(s_defs) / sizeof(s_defs[0]));
    }
    int Parse(const wchar_t* line) {
        // Clearing here makes m_errors describe the latest line alone, so tests can compare the
        // whole list of codes. Nothing in the parser itself is reset; a case that needs the
        // defaults back calls Fresh.
        m_errors = Errors();
        return CmdParse(m_parser, nullptr, RecordError, line, &m_errors);
    }
    HCmdParser m_parser = nullptr;
    Errors     m_errors;
};

TEST_F(Cmd, BooleanForms) {
    struct Case {
        const wchar_t* line;
        // The expected values. ID_ON starts at 1, so its bare name turns it off ("-on" gives 0),
        // while a trailing sign sets the value outright ("-on+" gives 1). "-xon" is read as x
        // followed by on, hence 1 and 0.
        uint32_t       x, on;
    } cases[] = {
        {L"a b -x", 1, 1},    {L"a b -x-", 0, 1},   {L"a b -x+", 1, 1},   {L"a b -x -x", 1, 1},
        {L"a b /x -on", 1, 0}, {L"a b -on+", 0, 1}, {L"a b -xon", 1, 0},  {L"a b -X", 1, 1},
    };
    for (const Case& c : cases) {
        // Without a new parser a value set by the previous line could stand in for one that this
        // line failed to set.
        Fresh();
        EXPECT_EQ(1, Parse(c.line)) << c.line;
        EXPECT_EQ(c.x, CmdGetBool(m_parser, ID_X)) << c.line;
        EXPECT_EQ(c.on, CmdGetBool(m_parser, ID_ON)) << c.line;
    }
    EXPECT_EQ(1, Parse(L"a b -xy"));
    EXPECT_EQ(1u, CmdGetBool(m_parser, ID_Y));
    EXPECT_EQ(0, Parse(L"a b -z")); // case-sensitive name
    EXPECT_EQ(std::vector<uint32_t>{CMD_ERROR_INVALID_ARGUMENT}, m_errors.codes);
    // The name x matches, but "=yes" is not a form a boolean takes. The error is therefore about
    // the value, not about an unknown argument.
    EXPECT_EQ(0, Parse(L"a b -x=yes"));
    EXPECT_EQ(std::vector<uint32_t>{CMD_ERROR_INVALID_VALUE}, m_errors.codes);
}

TEST_F(Cmd, LongestWholeNameWins) {
    // The log row also matches the start of this text. ID_LOG staying 0 shows that the longer name
    // took the whole token, rather than log being set with "file" left over.
    EXPECT_EQ(1, Parse(L"a b -logfile=a.txt"));
    EXPECT_STREQ(L"a.txt", CmdGetString(m_parser, ID_LOGFILE));
    EXPECT_EQ(0u, CmdGetBool(m_parser, ID_LOG));
    EXPECT_EQ(1, Parse(L"a b -log"));
    EXPECT_EQ(1u, CmdGetBool(m_parser, ID_LOG));
    // The start of a name is not enough to match it: "lo" is rejected although two rows begin with
    // it. The message gives the argument without its dash.
    EXPECT_EQ(0, Parse(L"a b -lo"));
    ASSERT_EQ(1u, m_errors.codes.size());
    EXPECT_EQ((uint32_t)CMD_ERROR_INVALID_ARGUMENT, m_errors.codes[0]);
    EXPECT_EQ(L"Invalid argument: lo", m_errors.messages[0]);
    // A string value may also be the next token. The quotes keep the space inside it and are not
    // part of the stored value.
    EXPECT_EQ(1, Parse(L"a b -logfile \"c d.txt\""));
    EXPECT_STREQ(L"c d.txt", CmdGetString(m_parser, ID_LOGFILE));
}

TEST_F(Cmd, NumberValues) {
    struct Case {
        const wchar_t* line;
        int            result;
        // The value expected even when result is 0: for "5x" the leading 5 is stored although the
        // parse fails. The prefix picks the base, so 0x10 gives 16 and 010 gives 8. After "=" a
        // dash belongs to the number, so "-n=-3" is not taken for another switch.
        int32_t        n;
    } cases[] = {
        {L"a b -n5", 1, 5},   {L"a b -n 5", 1, 5},    {L"a b -n:5", 1, 5},
        {L"a b -n=5", 1, 5},  {L"a b -n 0x10", 1, 16}, {L"a b -n 010", 1, 8},
        {L"a b -n=-3", 1, -3}, {L"a b -n 5x", 0, 5},
    };
    for (const Case& c : cases) {
        Fresh();
        EXPECT_EQ(c.result, Parse(c.line)) << c.line;
        EXPECT_EQ(c.n, CmdGetInt(m_parser, ID_N)) << c.line;
        // This holds for the failing "5x" line too: a switch that was seen counts as present even
        // if its value was bad.
        EXPECT_EQ(1u, CmdIsPresent(m_parser, ID_N));
    }
    EXPECT_EQ(0, Parse(L"a b -n 5x"));
    ASSERT_EQ(1u, m_errors.messages.size());
    EXPECT_EQ(L"Argument n invalid value: 5x", m_errors.messages[0]);
    // 4000000000 is above 2147483647, the largest int32_t, so it comes back whole only if the
    // unsigned type is parsed as such.
    EXPECT_EQ(1, Parse(L"a b -f 2.5 -u 4000000000"));
    EXPECT_FLOAT_EQ(2.5f, CmdGetFloat(m_parser, ID_F));
    EXPECT_EQ(4000000000u, CmdGetUnsigned(m_parser, ID_U));
    // Text is left over after 2.5, so the value fails just as "5x" does for an integer.
    EXPECT_EQ(0, Parse(L"a b -f 2.5.1"));
}

TEST_F(Cmd, PositionalArguments) {
    EXPECT_EQ(1, Parse(L"\"first value\" second third"));
    EXPECT_STREQ(L"first value", CmdGetString(m_parser, ID_FIRST));
    EXPECT_STREQ(L"second", CmdGetString(m_parser, ID_SECOND));
    EXPECT_STREQ(L"third", CmdGetString(m_parser, ID_THIRD));
    // This fills one of the two required rows. Leaving the optional third row empty would not be
    // an error.
    EXPECT_EQ(0, Parse(L"one"));
    EXPECT_EQ(std::vector<uint32_t>{CMD_ERROR_TOO_FEW}, m_errors.codes);
    EXPECT_EQ(L"Too few arguments", m_errors.messages[0]);
    // The three positional rows take a, b and c. The fourth token has no row and is the one the
    // message names.
    EXPECT_EQ(0, Parse(L"a b c d"));
    EXPECT_EQ(std::vector<uint32_t>{CMD_ERROR_TOO_MANY}, m_errors.codes);
    EXPECT_EQ(L"Too many arguments: d", m_errors.messages[0]);
    // The extra-argument callback may take what the rows do not.
    std::vector<std::wstring> extra;
    // The lambda captures nothing, so it converts to the plain function pointer that CmdParse
    // takes. The vector reaches it through the user pointer instead.
    auto take = [](const wchar_t* token, void* user) {
        ((std::vector<std::wstring>*)user)->push_back(token);
        // A result of 1 accepts the token and parsing goes on, which is why e arrives after d and
        // the whole call returns 1.
        return 1;
    };
    EXPECT_EQ(1, CmdParse(m_parser, take, nullptr, L"a b c d e", &extra));
    EXPECT_EQ((std::vector<std::wstring>{L"d", L"e"}), extra);
    // No error callback: failures still return 0.
    EXPECT_EQ(0, CmdParse(m_parser, nullptr, nullptr, L"-nosuch", nullptr));
}

// Writes text as raw two-byte units, with the mark in front unless bom is false, and returns the
// path for use after "@". The directory is static, so the files of one run share it and can refer
// to each other; writing a name again replaces its content.
static std::wstring WriteResponse(const char* name, const std::wstring& text, bool bom = true) {
    static const std::string s_dir = TestTempDir("cmd");
    std::string path = s_dir + "\\" + name;
    // Binary mode matters: text mode would put a 0x0D byte before each 0x0A byte and so shift the
    // two-byte units.
    FILE* f = fopen(path.c_str(), "wb");
    if (bom) {
        const wchar_t mark = 0xFEFF;
        fwrite(&mark, 2, 1, f);
    }
    fwrite(text.data(), 2, text.size(), f);
    fclose(f);
    return std::wstring(path.begin(), path.end());
}

TEST_F(Cmd, ResponseFiles) {
    // The positional count runs on across files: first comes from outer.txt, second from inner.txt
    // and third from the command line after both. The line break in inner.txt separates tokens as
    // a space does.
    std::wstring inner = WriteResponse("inner.txt", L"-n 7\r\nsecond");
    std::wstring outer = WriteResponse("outer.txt", L"first -s \"with space\" @" + inner);
    EXPECT_EQ(1, Parse((L"@" + outer + L" third").c_str()));
    EXPECT_EQ(7, CmdGetInt(m_parser, ID_N));
    EXPECT_STREQ(L"with space", CmdGetString(m_parser, ID_S));
    EXPECT_STREQ(L"second", CmdGetString(m_parser, ID_SECOND));
    EXPECT_STREQ(L"third", CmdGetString(m_parser, ID_THIRD));

    // A missing file, a file without the byte-order mark and a file that
    // includes itself all end parsing with the file error.
    std::wstring missing = inner + L".none";
    std::wstring plain   = WriteResponse("plain.txt", L"a b", false);
    // Written empty first to learn its path, which the real content then has to name.
    std::wstring self    = WriteResponse("self.txt", L"");
    WriteResponse("self.txt", L"-x @" + self);
    for (const std::wstring& path : {missing, plain, self}) {
        EXPECT_EQ(0, Parse((L"@" + path).c_str()));
        // One code means that the file error ends everything: no error for too few arguments
        // follows it, and the nested reads of self.txt do not each add their own.
        ASSERT_EQ(1u, m_errors.codes.size());
        EXPECT_EQ((uint32_t)CMD_ERROR_INVALID_FILE, m_errors.codes[0]);
        EXPECT_EQ(L"Invalid file: " + path, m_errors.messages[0]);
    }
    EXPECT_EQ(1u, CmdGetBool(m_parser, ID_X)); // read down to the depth limit
}

// A response file's name of two or three characters from U+0100 up reads
// like an archive file id; it is still a file on disk.
TEST_F(Cmd, ResponseFileNamesThatLookLikeArchiveIdsAreFiles) {
    for (const wchar_t* name : {L"\x100\x100", L"\x4E00\x4E01\x4E02"}) {
        EXPECT_EQ(0, Parse((std::wstring(L"@") + name).c_str())) << "no such file here";
        ASSERT_EQ(1u, m_errors.codes.size());
        EXPECT_EQ((uint32_t)CMD_ERROR_INVALID_FILE, m_errors.codes[0]);
        EXPECT_EQ(std::wstring(L"Invalid file: ") + name, m_errors.messages[0]);
    }
    std::wstring written = WriteResponse("ids.txt", L"-n 12 one two");
    std::wstring dir = written.substr(0, written.rfind(L'\\'));
    // WriteResponse takes a narrow name, so the file is created as ids.txt and then moved to a
    // name of two wide characters.
    std::wstring named = dir + L"\\\x4E00\x4E01";
    // A name the narrow clean-up cannot spell may be left by an earlier run.
    ASSERT_TRUE(MoveFileExW(written.c_str(), named.c_str(), MOVEFILE_REPLACE_EXISTING));
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    // The token has to be just the two characters, without a directory, so the file must be found
    // through the current directory.
    SetCurrentDirectoryW(dir.c_str());
    // EXPECT does not leave the test on failure, so the directory is set back in either case.
    EXPECT_EQ(1, Parse(L"@\x4E00\x4E01"));
    SetCurrentDirectoryW(cwd);
    EXPECT_EQ(12, CmdGetInt(m_parser, ID_N));
    EXPECT_STREQ(L"two", CmdGetString(m_parser, ID_SECOND));
}

// Run as a child: its command line is the quoted program path followed by
// the test framework's switches.
TEST(CmdChild, DISABLED_ProcessCommandLine) {
    static const CmdDef defs[] = {
        {CMD_KIND_SWITCH | CMD_TYPE_BOOL, L"gtest_also_run_disabled_tests", 1},
        {CMD_KIND_SWITCH | CMD_TYPE_UNSIGNED, L"gtest_brief", 2},
        {CMD_KIND_SWITCH | CMD_TYPE_STRING, L"gtest_filter", 3},
    };
    HCmdParser parser = CmdParserCreate(defs, 3);
    // With a null line the parser reads the command line of the process. There is no positional
    // row and no callback for extra arguments, so a program path that was not skipped would make
    // the result 0.
    EXPECT_EQ(1, CmdParse(parser, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(1u, CmdGetBool(parser, 1));
    EXPECT_EQ(1u, CmdGetUnsigned(parser, 2));
    EXPECT_STREQ(L"CmdChild.DISABLED_ProcessCommandLine", CmdGetString(parser, 3));
    HandleClose(parser);
}

TEST(CmdProcess, SkipsTheProgramName) {
    // The child exits with 0 if its own expectations hold. The name given here is also the text
    // the child expects in gtest_filter, so the two must be changed together.
    TestChildResult r = TestRunChild("CmdChild.DISABLED_ProcessCommandLine");
    EXPECT_EQ(0u, r.exitCode) << r.output;
}

TEST(CmdChild, DISABLED_UnknownId) {
    static const CmdDef defs[] = {{CMD_KIND_SWITCH | CMD_TYPE_BOOL, L"x", 1}};
    CmdGetString(CmdParserCreate(defs, 1), 99);
}

TEST(CmdChild, DISABLED_NamedPositional) {
    // A required row is positional and must not carry a name. Creating the parser is enough to
    // fail; no line is parsed.
    static const CmdDef defs[] = {{CMD_KIND_REQUIRED | CMD_TYPE_STRING, L"x", 1}};
    CmdParserCreate(defs, 1);
}

TEST(CmdMisuse, FailsItsAssertion) {
    // The misuse runs in child processes, so the failed assertion ends the child and not this run.
    // The parent looks for the text of the condition in the output, so rewording that condition in
    // the parser means changing it here.
    TestChildResult r = TestRunChild("CmdChild.DISABLED_UnknownId");
    EXPECT_EQ(1u, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("arg")) << r.output;
    r = TestRunChild("CmdChild.DISABLED_NamedPositional");
    EXPECT_EQ(1u, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("flagged || !def[loop].name")) << r.output;
}
