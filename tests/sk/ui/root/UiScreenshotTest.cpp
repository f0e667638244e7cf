// Screenshot file names: after the largest number, else the lowest gap.
#include "TestChild.h"
#include "sk/ui/root/UiScreenshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Fills folders with empty files and checks which name UiScreenshotGetPathIn offers next. Numbers
// run from 1 to 999 and are shared by jpg and bmp; file contents play no part.
std::wstring Folder(const char* name) {
    std::string dir = TestTempDir(name);
    return std::wstring(dir.begin(), dir.end());
}

// A failed ASSERT leaves only this helper; the calling test runs on.
void Touch(const std::wstring& folder, const std::wstring& name) {
    FILE* f = _wfopen((folder + L"\\" + name).c_str(), L"wb");
    ASSERT_NE(nullptr, f);
    fclose(f);
}

// Pads to three digits: 3 gives sk003.jpg.
std::wstring Name(uint32_t n, const wchar_t* ext = L"jpg") {
    wchar_t name[32];
    swprintf(name, 32, L"sk%03u.%ls", n, ext);
    return name;
}

// The file name part of the next path, or "" when there is none.
std::wstring Next(const std::wstring& folder) {
    wchar_t path[260];
    if (!UiScreenshotGetPathIn(folder.c_str(), 260, path))
        return L"";
    std::wstring p = path;
    EXPECT_EQ(folder + L"\\", p.substr(0, folder.size() + 1));
    return p.substr(folder.size() + 1);
}

}  // namespace

TEST(UiScreenshot, NextNameFollowsTheLargestOrFillsTheLowestGap) {
    // "AfterLargest" goes on from 998 although 1 is free. In "Gap" 999 is taken, so the search
    // turns to the lowest free number, 5.
    struct Case {
        const char*               name;
        std::vector<std::wstring> files;
        std::wstring              next;
    } cases[] = {
        {"Empty", {}, L"sk001.jpg"},
        {"AfterLargest", {Name(3), Name(998, L"bmp")}, L"sk999.jpg"},
        {"BmpCounts", {Name(10, L"bmp")}, L"sk011.jpg"},
        {"Gap", {Name(999), Name(1), Name(2), Name(3), Name(4), Name(6)}, L"sk005.jpg"},
        {"NotDigits", {L"skab1.jpg", L"sk1x3.jpg", L"sk99z.bmp"}, L"sk001.jpg"},
    };
    for (const Case& c : cases) {
        std::wstring folder = Folder((std::string("UiShot") + c.name).c_str());
        for (const std::wstring& f : c.files)
            Touch(folder, f);
        EXPECT_EQ(c.next, Next(folder)) << c.name;
    }
}

TEST(UiScreenshot, NoNameWhenEveryNumberIsUsed) {
    std::wstring folder = Folder("UiShotFull");
    // Odd numbers are jpg and even ones bmp, so missing either kind would leave gaps.
    for (uint32_t n = 1; n <= 999; ++n)
        Touch(folder, Name(n, n % 2 ? L"jpg" : L"bmp"));
    EXPECT_EQ(L"", Next(folder));
    _wremove((folder + L"\\" + Name(500, L"bmp")).c_str());
    // The freed bmp number comes back as a jpg.
    EXPECT_EQ(L"sk500.jpg", Next(folder));
}
