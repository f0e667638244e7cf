// The platform's paths and file calls: joins, splits, relative paths, folders,
// searches and the systems with ANSI calls only.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/os/win32/OsFile.h"
#include "base/os/win32/OsLog.h"
#include "base/os/win32/OsPath.h"
#include "base/os/OsString.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

std::wstring Wide(const std::string& s) {
    wchar_t buf[PATH_CHARS];
    OsStrToWide(buf, s.c_str(), PATH_CHARS);
    return buf;
}

void WriteFile(const std::wstring& path) {
    HANDLE h = OsCreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD n;
    ::WriteFile(h, "abc", 3, &n, nullptr);
    CloseHandle(h);
}

bool IsDir(const std::wstring& path) {
    DWORD a = OsGetFileAttributes(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Runs the body once with the wide functions and once with the ANSI fallbacks.
struct AnsiModes : testing::TestWithParam<uint32_t> {
    void SetUp() override { OsSetAnsiOnly(GetParam()); }
    void TearDown() override { OsSetAnsiOnly(0); }
};

}  // namespace

TEST(OsPath, MakeJoinsAndUnifiesSeparators) {
    const struct { const wchar_t *drive, *dir, *fname, *ext, *expect; uint32_t chars; } cases[] = {
        {L"C:", L"a/b", L"\\x", L"txt", L"C:a\\b\\x.txt", PATH_CHARS},  // the directory as given
        {L"C:", L"/a\\b\\", L"x", L".txt", L"C:\\a\\b\\x.txt", PATH_CHARS},
        {nullptr, L"", L"name", nullptr, L"name", PATH_CHARS},
        {L"\\\\srv\\share", L"\\d", L"f", L"", L"\\\\srv\\share\\d\\f", PATH_CHARS},
        {L"C:", L"\\dir", L"file", L"ext", L"C:\\di", 6},  // cut at dstChars - 1
    };
    for (auto& c : cases) {
        wchar_t out[PATH_CHARS];
        EXPECT_EQ(0u, PathMake(out, c.chars, c.drive, c.dir, c.fname, c.ext));
        EXPECT_EQ(std::wstring(c.expect), out);
    }
    wchar_t untouched[2] = {L'z', 0};
    PathMake(untouched, 0, L"C:", nullptr, nullptr, nullptr);
    EXPECT_EQ(L'z', untouched[0]);
}

TEST(OsPath, SplitFilenameAndExtension) {
    const struct { const wchar_t *path, *drive, *dir, *fname, *ext; } cases[] = {
        {L"C:\\a\\b\\x.txt", L"C:", L"\\a\\b\\", L"x", L".txt"},
        {L"\\\\server\\share\\dir\\f.tar.gz", L"\\\\server\\share", L"\\dir\\", L"f.tar", L".gz"},
        {L"//server/share", L"//server/share", L"", L"", L""},
        {L"a.b\\c", L"", L"a.b\\", L"c", L""},
        {L"name", L"", L"", L"name", L""},
        {L"dir/.hidden", L"", L"dir/", L"", L".hidden"},
    };
    for (auto& c : cases) {
        wchar_t drive[PATH_CHARS], dir[PATH_CHARS], fname[PATH_PART_CHARS], ext[PATH_PART_CHARS];
        PathSplit(c.path, drive, dir, fname, ext);
        EXPECT_EQ(std::wstring(c.drive), drive) << c.path;
        EXPECT_EQ(std::wstring(c.dir), dir) << c.path;
        EXPECT_EQ(std::wstring(c.fname), fname) << c.path;
        EXPECT_EQ(std::wstring(c.ext), ext) << c.path;
        PathSplit(c.path, nullptr, nullptr, nullptr, nullptr);
    }
    const wchar_t* noDot = L"a.b\\c";
    EXPECT_EQ(noDot + 5, PathGetExtension(noDot));
    EXPECT_EQ(std::wstring(L"c.d"), PathGetFilename(L"x:/a\\c.d"));
    EXPECT_EQ(std::wstring(L"f"), PathGetFilename(L"C:f"));
    EXPECT_EQ(std::wstring(L""), PathGetFilename(L"\\\\srv\\share"));
    EXPECT_EQ(std::wstring(L".d"), PathGetExtension(L"x:/a\\c.d"));
    const struct { const wchar_t* path; uint32_t relative; } rel[] = {
        {L"", 1}, {L"a\\b", 1}, {L"\\a", 0}, {L"/a", 0}, {L"C:a", 0}, {L"C:\\a", 0}, {L".\\a", 1},
    };
    for (auto& r : rel)
        EXPECT_EQ(r.relative, PathIsRelative(r.path)) << r.path;
}

TEST(OsPath, MakeRelative) {
    const struct { const wchar_t *from, *to; uint32_t fromFlags, toFlags, ok; const wchar_t* expect; } cases[] = {
        {L"C:\\a\\", L"C:\\a\\b\\", 0, 0, 1, L".\\b\\"},
        {L"C:\\a\\x\\f.txt", L"C:\\a\\y\\g.txt", 0, 0, 1, L"..\\y\\"},
        {L"C:\\a\\x\\y", L"C:\\b", PATH_REL_IS_DIR, PATH_REL_IS_DIR, 1, L"..\\..\\..\\b"},
        {L"c:\\A\\x", L"C:\\a\\Y", PATH_REL_IS_DIR, PATH_REL_IS_DIR, 1, L"..\\Y"},
        {L"C:\\ab\\", L"C:\\a\\", 0, 0, 1, L"..\\a\\"},  // whole components only
        {L"C:\\a\\", L"D:\\a\\", 0, 0, 0, L""},
    };
    for (auto& c : cases) {
        wchar_t out[PATH_CHARS] = L"junk";
        EXPECT_EQ(c.ok, PathMakeRelative(out, c.fromFlags, c.from, c.toFlags, c.to, PATH_CHARS)) << c.from;
        EXPECT_EQ(std::wstring(c.expect), out) << c.from << " -> " << c.to;
    }
    wchar_t small[4];
    EXPECT_EQ(0u, PathMakeRelative(small, 0, L"C:\\a\\x\\", 0, L"C:\\a\\yyyy\\", 4));
    EXPECT_EQ(std::wstring(L""), small);
}

TEST_P(AnsiModes, CreateDirectoryCodesAndRemove) {
    std::wstring base = Wide(TestTempDir(GetParam() ? "mkdir-ansi" : "mkdir")) + L"\\";
    std::wstring deep = base + L"a\\b\\c";
    EXPECT_EQ(1u, PathCreateDirectory(deep.c_str(), 0));  // parents missing
    EXPECT_EQ(0u, PathCreateDirectory(deep.c_str(), PATH_CREATE_PARENTS));
    EXPECT_TRUE(IsDir(deep));
    EXPECT_EQ(0u, PathCreateDirectory(deep.c_str(), PATH_CREATE_PARENTS));
    EXPECT_EQ(4u, PathCreateDirectory(deep.c_str(), PATH_CREATE_PARENTS | PATH_CREATE_MUST_BE_NEW));
    EXPECT_EQ(0u, PathCreateDirectory(deep.c_str(), PATH_CREATE_SYSERR));
    EXPECT_EQ((uint32_t)ERROR_ALREADY_EXISTS,
              PathCreateDirectory(deep.c_str(), PATH_CREATE_SYSERR | PATH_CREATE_MUST_BE_NEW));
    std::wstring file = base + L"a\\file";
    WriteFile(file);
    EXPECT_EQ(3u, PathCreateDirectory(file.c_str(), 0));
    EXPECT_EQ((uint32_t)ERROR_ALREADY_EXISTS, PathCreateDirectory(file.c_str(), PATH_CREATE_SYSERR));
    EXPECT_TRUE(PathIsFile(file.c_str()));
    EXPECT_FALSE(PathIsFile(deep.c_str()));
    std::wstring inFile = base + L"x\\y\\data.bin";
    EXPECT_EQ(0u, PathCreateDirectory(inFile.c_str(), PATH_CREATE_PARENTS | PATH_CREATE_IS_FILE));
    EXPECT_TRUE(IsDir(base + L"x\\y"));
    EXPECT_FALSE(IsDir(inFile));

    // Removing with parents stops at the first folder that is not empty (a holds a file).
    PathRemoveDirectory(deep.c_str(), PATH_REMOVE_EMPTY_PARENTS);
    EXPECT_FALSE(IsDir(base + L"a\\b"));
    EXPECT_TRUE(IsDir(base + L"a"));
    PathRemoveDirectory(inFile.c_str(), PATH_REMOVE_IS_FILE);
    EXPECT_FALSE(IsDir(base + L"x\\y"));
    EXPECT_TRUE(IsDir(base + L"x"));
    EXPECT_TRUE(PathDeleteFile(file.c_str()));
    EXPECT_FALSE(PathDeleteFile(file.c_str()));
}

TEST_P(AnsiModes, FindFilesFlatAndRecursive) {
    std::wstring base = Wide(TestTempDir(GetParam() ? "find-ansi" : "find")) + L"\\";
    PathCreateDirectory((base + L"sub\\deeper").c_str(), PATH_CREATE_PARENTS);
    PathCreateDirectory((base + L"other").c_str(), 0);
    for (const wchar_t* f : {L"a.txt", L"b.dat", L"sub\\c.txt", L"sub\\deeper\\d.txt", L"hid.txt"})
        WriteFile(base + f);
    SetFileAttributesW((base + L"hid.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);

    auto names = [&](const std::wstring& pattern, uint32_t flags) {
        TArray<PathFindEntry> entries;
        PathFindFiles(&entries, pattern.c_str(), flags);
        std::multiset<std::wstring> out;
        for (auto& e : entries) {
            std::wstring p = e.path;
            EXPECT_EQ(0u, p.find(base)) << "entries carry the full path";
            out.insert(p.substr(base.size()) + L"|" + std::to_wstring(e.kind));
        }
        return out;
    };
    using S = std::multiset<std::wstring>;
    EXPECT_EQ((S{L"a.txt|1"}), names(base + L"*.txt", PATH_FIND_FILES));
    EXPECT_EQ((S{L"a.txt|1", L"hid.txt|5"}), names(base + L"*.txt", PATH_FIND_FILES | PATH_FIND_HIDDEN));
    EXPECT_EQ((S{L"sub|2", L"other|2"}), names(base + L"*", PATH_FIND_DIRS));
    EXPECT_EQ((S{L"a.txt|1", L"sub\\c.txt|1", L"sub\\deeper\\d.txt|1"}), names(base + L"**.txt", PATH_FIND_FILES));
    EXPECT_EQ((S{L"sub\\c.txt|1", L"sub\\deeper\\d.txt|1"}),
              names(base + L"sub\\*.txt", PATH_FIND_FILES | PATH_FIND_RECURSE));
    EXPECT_EQ(S{}, names(base + L"missing\\*", PATH_FIND_FILES));

    TArray<PathFindEntry> entries;
    PathFindFiles(&entries, (base + L"a.txt").c_str(), PATH_FIND_FILES);
    ASSERT_EQ(1u, entries.Count());
    EXPECT_EQ(3u, entries[0].size);
    EXPECT_NE(0u, entries[0].writeTime);
}

TEST_P(AnsiModes, FullPathsAndSpecialFolders) {
    wchar_t buf[PATH_CHARS];
    PathGetProgramName(buf, PATH_CHARS);
    std::wstring program = buf;
    EXPECT_FALSE(PathIsRelative(buf));
    EXPECT_NE(std::wstring::npos, program.find(L"test_os.exe")) << program.c_str();
    std::wstring dir = program.substr(0, PathGetFilename(program.c_str()) - program.c_str());

    EXPECT_EQ(1u, GetDir(buf, L"x\\y.txt", PATH_CHARS, dir.c_str()));
    EXPECT_EQ(dir + L"x\\y.txt", buf);
    wcscpy(buf, L"C:\\a\\..\\b");
    EXPECT_EQ(1u, PathFromString(buf, buf, PATH_CHARS));  // in place
    EXPECT_EQ(std::wstring(L"C:\\b"), buf);
    EXPECT_EQ(0u, PathFromString(buf, L"C:\\abcdef", 5));
    EXPECT_EQ(std::wstring(L""), buf);

    PathGetTempDir(buf, PATH_CHARS);
    EXPECT_TRUE(IsDir(buf));
    PathGetTempDir(buf, 3);  // does not fit: the fixed fallback, cut
    EXPECT_EQ(std::wstring(L"C:"), buf);
    EXPECT_GT(GetPersonalDir(buf, PATH_CHARS), 0u);
    EXPECT_TRUE(IsDir(buf));
    EXPECT_GT(OsGetDiskFreeSpace(dir.c_str()), 0u);
    EXPECT_EQ(0u, OsGetDiskFreeSpace(L"Q:\\no\\such\\volume"));
    OsFormatSystemError(ERROR_FILE_NOT_FOUND, PATH_CHARS, buf);
    EXPECT_GT(wcslen(buf), 0u);
    EXPECT_EQ(nullptr, wcschr(buf, L'\n'));
}

INSTANTIATE_TEST_SUITE_P(WideAndAnsi, AnsiModes, testing::Values(0u, 1u));

TEST_P(AnsiModes, WindowTextRoundTrip) {
    HWND window = CreateWindowW(L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(OsSetWindowText(window, L"Title text"));
    wchar_t text[64];
    EXPECT_EQ(10, OsGetWindowText(window, text, 64));
    EXPECT_EQ(std::wstring(L"Title text"), text);
    EXPECT_EQ(4, OsGetWindowText(window, text, 5));  // cut to the buffer
    EXPECT_EQ(std::wstring(L"Titl"), text);
    DestroyWindow(window);
}

TEST(OsPath, FailuresAreLoggedAndLeaveEmptyResults) {
    static std::string s_lines;
    s_lines.clear();
    OsSetLogProc([](uint32_t severity, const char* text) {
        s_lines += std::to_string(severity) + " " + text + "\n";
    });
    TArray<PathFindEntry> entries;
    std::wstring base = Wide(TestTempDir("find-fail"));
    PathFindFiles(&entries, (base + L"\\missing.txt").c_str(), PATH_FIND_FILES);
    EXPECT_EQ("", s_lines);  // not found is no failure
    wchar_t path[PATH_CHARS] = L"junk";
    PathGetModulePath((void*)(uintptr_t)0x12340000, path, PATH_CHARS);  // no such module
    OsSetLogProc(nullptr);
    EXPECT_EQ(0u, entries.Count());
    EXPECT_EQ(std::wstring(L""), path);
    EXPECT_EQ(0u, s_lines.find("2 GetModuleName() failed 0x")) << s_lines;
}
