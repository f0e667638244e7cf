// Screenshot file names in a folder (see UiScreenshot.h).
#include "sk/ui/root/UiScreenshot.h"

#include "base/os/win32/OsPath.h"
#include "base/rtl/Array.h"
#include "base/rtl/Str.h"

namespace {

// Lists the folder's matching entries, marks each number found as used and builds the path from
// the number chosen. The number after the largest keeps new pictures last in name order, and gaps
// are filled only once 999 is taken.
constexpr uint32_t MAX_NUMBER = 1000;  // numbers 1 .. 999

// The three decimal digits before the extension of a file name, or -1.
int32_t NumberOf(const wchar_t* name) {
    const wchar_t* ext = PathGetExtension(name);
    // With fewer than three characters before the extension, ext - 3 would point before the start
    // of the name.
    if (ext - name < 3)
        return -1;
    int32_t value = 0;
    for (const wchar_t* p = ext - 3; p < ext; ++p) {
        if (*p < L'0' || *p > L'9')
            return -1;
        value = value * 10 + (*p - L'0');
    }
    return value;
}

}  // namespace

uint32_t UiScreenshotGetPathIn(const wchar_t* folder, uint32_t chars, wchar_t* path) {
    wchar_t pattern[PATH_CHARS];
    PathMake(pattern, PATH_CHARS, nullptr, folder, L"sk???.???", nullptr);
    TArray<PathFindEntry> entries;
    // Folders are listed too, since a folder of that name also blocks the file. The extension is
    // not compared, so sk007.bmp uses up number 7 for a JPEG as well.
    PathFindFiles(&entries, pattern, PATH_FIND_FILES | PATH_FIND_DIRS);
    bool    used[MAX_NUMBER] = {};
    int32_t largest = 0;
    for (const PathFindEntry& entry : entries) {
        int32_t n = NumberOf(PathGetFilename(entry.path));
        if (n < 0)
            continue;
        if (n > largest)
            largest = n;
        // Three digits give at most 999, so n stays inside used. A file numbered 000 marks entry
        // 0, which the search below never looks at.
        used[n] = true;
    }
    uint32_t number = 0;
    // An empty folder gives 1 and a largest of 41 gives 42. A largest of 999 goes to the search
    // for the lowest gap, which leaves number at 0 when there is none.
    if ((uint32_t)largest + 1 < MAX_NUMBER) {
        number = (uint32_t)largest + 1;
    } else {
        for (uint32_t n = 1; n < MAX_NUMBER && !number; ++n)
            if (!used[n])
                number = n;
    }
    if (!number)
        return 0;
    wchar_t name[16];
    StrPrintf(name, 16, L"sk%03u.jpg", number);
    PathMake(path, chars, nullptr, folder, name, nullptr);
    return 1;
}
