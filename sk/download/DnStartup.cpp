// The downloader's start and end on the main thread: the pending patch step,
// the single-instance lock and the archive's opening; the shutdown; and the
// installation menu.
#include "base/os/win32/OsWindow.h"
#include "base/os/OsString.h"
#include "base/os/Err.h"
#include "base/rtl/Product.h"
#include "base/rtl/Prop.h"
#include "net/filecli/FileCli.h"
#include "sk/const/ConstText.h"
#include "sk/download/DnWindows.h"
#include "sk/download/Download.h"

#include <cstdint>

// Set by the start-up download while its window may be open.
static void (*s_closeSplash)();

void DnSetSplashCloser(void (*closeSplash)()) { s_closeSplash = closeSplash; }

int DownloadStartup() {
    const DnArchivePlatform& platform = DnArchivePlatformGet();
    if (!platform.applyPatch()) {
        DownloadArchiveOpen(0);
        return 0;
    }
    uint32_t timedOut = 0;
    if (platform.acquireInstance(ProductGetName(), &timedOut)) {
        if (timedOut)
            platform.showError(ConstTextEmbGet(DN_TEXT_ALREADY_RUNNING));
        DownloadArchiveOpen(0);
        return 0;
    }
    return DownloadArchiveOpen(1);
}

void DownloadShutdown() {
    if (s_closeSplash)
        s_closeSplash();
    FileCliShutdown();
    DownloadArchiveClose();
}

uint32_t DownloadShowInstallMenu(const wchar_t* path, uint32_t noRun, uint32_t cafe) {
    uint32_t texts[3], results[3], count = 0;
    const char* heading;
    uint32_t    headingColor = 0;
    if (noRun) {
        heading = ConstTextEmbGet(DN_TEXT_WHAT_TO_DO);
    } else {
        heading = ConstTextEmbGet(cafe ? DN_TEXT_CAFE_SETUP : DN_TEXT_WHAT_TO_DO);
        headingColor = cafe ? 0xFFE04030 : 0;
        texts[count] = cafe ? DN_TEXT_PATCH : DN_TEXT_RUN;
        results[count++] = 0;
    }
    texts[count] = DN_TEXT_REINSTALL;
    results[count++] = 1;
    texts[count] = DN_TEXT_UNINSTALL;
    results[count++] = 2;
    char narrow[520];
    OsStrToNarrow(narrow, path ? path : L"", sizeof(narrow));
    DnWindow window(DN_WINDOW_WIDTH, DN_WINDOW_HEIGHT);
    window.ShowMenuPage(heading, headingColor, narrow, texts, results, count);
    while (window.IsOpen()) {
        uint32_t command = window.TakeCommand();
        if (command >= DN_CTL_CHOICE_FIRST && command < DN_CTL_CHOICE_FIRST + 3)
            return command - DN_CTL_CHOICE_FIRST;
        OsWindowPumpMessages(1);
    }
    return 3;
}
