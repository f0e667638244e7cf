// Command lines against the three switch stores.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "sk/param/Param.h"

#include <windows.h>
#include <string>

TEST(Param, CommandLinesFillTheStores) {
    std::wstring longText(300, L'x');
    struct {
        std::wstring line;
        uint32_t     windowed, mute;
        const wchar_t* email;
        uint32_t     fps;
    } cases[] = {
        {L"-windowed", 1, 0, L"", 0},
        {L"/windowed", 1, 0, L"", 0},
        {L"-WINDOWED", 1, 0, L"", 0},
        {L"/WinDowed", 1, 0, L"", 0},
        {L"-email=a@b.c", 0, 0, L"a@b.c", 0},
        {L"-email:a@b.c", 0, 0, L"a@b.c", 0},
        {L"-email a@b.c -windowed", 1, 0, L"a@b.c", 0},
        {L"-mute", 0, 1, L"", 0},
        {L"-mute-", 0, 0, L"", 0},
        {L"-mute+", 0, 1, L"", 0},
        {L"stray -windowed", 0, 0, L"", 0},
        {L"-mute stray -windowed", 0, 1, L"", 0},
        {L"-bogus -windowed", 0, 0, L"", 0},
        {L"-fps 0x3C", 0, 0, L"", 60},
        {L"-fps=60fps -mute", 0, 1, L"", 60},
        {L"-fps=074", 0, 0, L"", 60},
        {L"-fps=abc", 0, 0, L"", 0},
        {L"-fps", 0, 0, L"", 0},
        {L"-email", 0, 0, L"", 0},
        {L"-windowed \"-email=a b\"", 1, 0, L"a b", 0},
        {L"@nofile.txt -windowed", 0, 0, L"", 0},
        {L"-mute @\x0101\x0101 -windowed", 0, 1, L"", 0},   // names an archive file: none is open yet
        {L"-email=\x0101\x0101 -mute", 0, 1, L"\x0101\x0101", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
        ParamParseLine(c.line.c_str());
        EXPECT_EQ(c.windowed, ParamGetFlag(PARAM_WINDOWED));
        EXPECT_EQ(c.mute, ParamGetFlag(PARAM_MUTE));
        EXPECT_STREQ(c.email, ParamGetString(PARAM_EMAIL));
        EXPECT_EQ(c.fps, ParamGetValue(PARAM_FPS));
    }

    ParamParseLine((L"-password=" + longText + L" -character " + longText).c_str());
    EXPECT_EQ(longText.substr(0, 259), ParamGetString(PARAM_PASSWORD));
    EXPECT_EQ(longText.substr(0, 259), ParamGetString(PARAM_CHARACTER));
    ParamParseLine(L"");
}

// Every switch of the table reaches its store; ids without a switch read 0.
TEST(Param, EverySwitchHasItsId) {
    struct {
        const wchar_t* name;
        uint32_t       id;
    } flags[] = {{L"bmp", 1},       {L"diag", 3},       {L"dsound", 4},    {L"dx8", 6},        {L"exit", 38},
                 {L"fqdn", 9},      {L"lodfull", 12},   {L"image", 5},     {L"mce", 25},       {L"mute", 15},
                 {L"newauth", 35},  {L"oldauth", 23},   {L"oldfov", 21},   {L"perf", 22},      {L"repair", 26},
                 {L"resetmap", 27}, {L"nofqdn", 8},     {L"noshaders", 18}, {L"nosound", 19},  {L"noui", 20},
                 {L"sndasio", 28},  {L"sndfastbuf", 29}, {L"sndwinmm", 30}, {L"uninstall", 33}, {L"update", 34},
                 {L"windowed", 36}, {L"prefresetlocal", 37}};
    for (const auto& f : flags) {
        ParamParseLine((std::wstring(L"-") + f.name).c_str());
        for (uint32_t id = 0; id < PARAM_FLAGS; ++id)
            EXPECT_EQ(id == f.id ? 1u : 0u, ParamGetFlag(id)) << f.name << " id " << id;
    }
    ParamParseLine(L"-authsrv=1 -character=2 -email=3 -map=4 -password=5 -portal=6 -portaldll=7 -port=8 -fps=9");
    const wchar_t* strings[PARAM_STRINGS] = {L"", L"1", L"2", L"3", L"4", L"", L"5", L"", L"", L"7", L"6", L""};
    for (uint32_t k = 0; k < PARAM_STRINGS; ++k)
        EXPECT_STREQ(strings[k], ParamGetString(PARAM_STRING_FIRST + k)) << k;
    EXPECT_EQ(8u, ParamGetValue(51));
    EXPECT_EQ(0u, ParamGetValue(52));
    EXPECT_EQ(9u, ParamGetValue(53));
    EXPECT_EQ(0u, ParamGetValue(54));

    EXPECT_EQ(1, ParamSetFlag(PARAM_FQDN, 1));
    EXPECT_EQ(1u, ParamGetFlag(PARAM_FQDN));
    EXPECT_EQ(1, ParamSetString(PARAM_PORTAL, std::wstring(400, L'p').c_str()));
    EXPECT_EQ(259u, wcslen(ParamGetString(PARAM_PORTAL)));
    ParamWipeString(PARAM_PASSWORD);
    EXPECT_STREQ(L"", ParamGetString(PARAM_PASSWORD));
    ParamParseLine(L"");
}

// The benchmark's report switch and the file server's are the development
// build's only: there they set flag 31 and string 50, elsewhere each is an
// unknown word that stops the parse.
TEST(Param, TheReportAndFileServerSwitchesAreTheDevelopmentBuildsOnly) {
    const uint32_t development = PARAM_DEVELOPMENT_SWITCHES ? 1 : 0;
    ParamParseLine(L"-benchreport -windowed");
    EXPECT_EQ(development, ParamGetFlag(PARAM_BENCHREPORT));
    EXPECT_EQ(development, ParamGetFlag(PARAM_WINDOWED));
    ParamParseLine(L"-filesrv=127.0.0.1:4000 -windowed");
    EXPECT_STREQ(development ? L"127.0.0.1:4000" : L"", ParamGetString(PARAM_FILESRV));
    EXPECT_EQ(development, ParamGetFlag(PARAM_WINDOWED));
    ParamParseLine(L"-windowed");
    EXPECT_EQ(0u, ParamGetFlag(PARAM_BENCHREPORT));
    EXPECT_STREQ(L"", ParamGetString(PARAM_FILESRV));
    ParamParseLine(L"");
}

TEST(Param, ResponseFileAddsArguments) {
    std::string dir  = TestTempDir("param-response");
    std::wstring path = std::wstring(dir.begin(), dir.end()) + L"\\args.txt";
    const wchar_t text[] = L"\xFEFF-email=r@s.t\r\n-fps:30 -mute";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    WriteFile(file, text, sizeof(text) - sizeof(wchar_t), &written, nullptr);
    CloseHandle(file);
    ParamParseLine((L"-windowed @" + path + L" -nosound").c_str());
    EXPECT_EQ(1u, ParamGetFlag(PARAM_WINDOWED));
    EXPECT_STREQ(L"r@s.t", ParamGetString(PARAM_EMAIL));
    EXPECT_EQ(30u, ParamGetValue(PARAM_FPS));
    EXPECT_EQ(1u, ParamGetFlag(PARAM_MUTE));
    EXPECT_EQ(1u, ParamGetFlag(PARAM_NOSOUND));
    ParamParseLine(L"");
}

TEST(ParamChild, DISABLED_BadFlagId) { ParamGetFlag(39); }
TEST(ParamChild, DISABLED_BadStringId) { ParamGetString(38); }
TEST(ParamChild, DISABLED_BadValueId) { ParamGetValue(55); }
TEST(ParamChild, DISABLED_BadSetString) { ParamSetString(51, L"x"); }

TEST(Param, BadIdsFailTheirAssertions) {
    // Matched by the names in the check, whatever the table-size macro expands to.
    TestExpectAssertions({
        {"ParamChild.DISABLED_BadFlagId", "flag - PARAM_FLAG_FIRST < "},
        {"ParamChild.DISABLED_BadStringId", "string - PARAM_STRING_FIRST < "},
        {"ParamChild.DISABLED_BadValueId", "value - PARAM_VALUE_FIRST < "},
        {"ParamChild.DISABLED_BadSetString", "string - PARAM_STRING_FIRST < "},
    });
}
