#include <gtest/gtest.h>
#include "base/os/win32/OsPath.h"

#include <string>

TEST(OsPath, SplitTable) {
    struct Case { const wchar_t* path; const wchar_t* drive; const wchar_t* dir; const wchar_t* fname; const wchar_t* ext; };
    const Case cases[] = {
        {L"C:\\dir\\sub\\file.txt", L"C:", L"\\dir\\sub\\", L"file", L".txt"},
        {L"C:file", L"C:", L"", L"file", L""},
        {L"dir/a.b.c", L"", L"dir/", L"a.b", L".c"},
        {L"dir.d\\noext", L"", L"dir.d\\", L"noext", L""},
        {L"\\\\server\\share\\x\\y.z", L"\\\\server\\share", L"\\x\\", L"y", L".z"},
        {L"\\\\server\\", L"\\\\server", L"\\", L"", L""},
        {L"\\\\", L"", L"\\\\", L"", L""},
        {L".hidden", L"", L"", L"", L".hidden"},
        {L"", L"", L"", L"", L""},
    };
    for (const Case& c : cases) {
        wchar_t drive[PATH_MAX_CHARS], dir[PATH_MAX_CHARS], fname[PATH_PART_CHARS], ext[PATH_PART_CHARS];
        PathSplit(c.path, drive, dir, fname, ext);
        EXPECT_STREQ(c.drive, drive) << c.path;
        EXPECT_STREQ(c.dir, dir) << c.path;
        EXPECT_STREQ(c.fname, fname) << c.path;
        EXPECT_STREQ(c.ext, ext) << c.path;
        // Joining the parts again never fails an assertion.
        wchar_t joined[PATH_MAX_CHARS];
        PathMake(joined, PATH_MAX_CHARS, drive, dir, fname, ext);
    }
}

TEST(OsPath, MakeTable) {
    struct Case { const wchar_t *drive, *dir, *fname, *ext; uint32_t chars; const wchar_t* result; };
    const Case cases[] = {
        {L"C:", L"\\a/b", L"f", L"txt", 260, L"C:\\a\\b\\f.txt"},
        {nullptr, L"a\\", L"\\f", L".x", 260, L"a\\f.x"},
        {nullptr, L"", L"f", nullptr, 260, L"f"},
        {L"C:", L"\\dir\\", L"file", L"ext", 8, L"C:\\dir\\"},
        {nullptr, nullptr, nullptr, nullptr, 260, L""},
    };
    for (const Case& c : cases) {
        wchar_t out[PATH_MAX_CHARS];
        EXPECT_EQ(0, PathMake(out, c.chars, c.drive, c.dir, c.fname, c.ext));
        EXPECT_STREQ(c.result, out);
    }
}

TEST(OsPath, OverlongInputIsCut) {
    std::wstring longName(400, L'n');
    std::wstring path = L"C:\\" + std::wstring(300, L'd') + L"\\" + longName + L"." + std::wstring(300, L'e');
    wchar_t drive[PATH_MAX_CHARS], dir[PATH_MAX_CHARS], fname[PATH_PART_CHARS], ext[PATH_PART_CHARS];
    PathSplit(path.c_str(), drive, dir, fname, ext);
    EXPECT_EQ(PATH_MAX_CHARS - 1, wcslen(dir));
    EXPECT_EQ(PATH_PART_CHARS - 1, wcslen(fname));
    EXPECT_EQ(PATH_PART_CHARS - 1, wcslen(ext));
    wchar_t out[PATH_MAX_CHARS];
    PathMake(out, PATH_MAX_CHARS, drive, dir, fname, ext);
    EXPECT_EQ(PATH_MAX_CHARS - 1, wcslen(out));
}

TEST(OsPath, ProgramName) {
    wchar_t name[PATH_MAX_CHARS];
    PathGetProgramName(name, PATH_MAX_CHARS);
    std::wstring n(name);
    ASSERT_GT(n.size(), 4u);
    EXPECT_EQ(L".exe", n.substr(n.size() - 4));
    EXPECT_EQ(L':', n[1]);
}
