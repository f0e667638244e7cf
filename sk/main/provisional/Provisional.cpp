// Stand-ins of the downloader (the single-instance lock, the data archive and
// the file client's start) and of the diagnostics, linked into Sk.exe and into
// the interface's device test, which runs the product's start-up (the other
// test executables link recording versions instead). Each block is deleted
// when its module lands; until then each call does what the start-up needs of
// it and logs once that it was reached.
#include "base/os/win32/OsInstance.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Product.h"
#include "base/rtl/Str.h"
#include "engine/event/Event.h"
#include "engine/gr/Gr.h"
#include "engine/gr/GrInt.h"
#include "engine/frame/Frame.h"
#include "engine/text/Text.h"
#include "net/diaglib/Diag.h"
#include "net/filecli/FileCli.h"
#include "sk/composite/Composite.h"
#include "sk/const/ConstText.h"
#include "sk/download/DnBloat.h"
#include "sk/download/Download.h"
#include "sk/main/provisional/NotYet.h"


// --- Downloader: single-instance lock and the data archive --------------

static HArchive s_provisionalArchive;

int DownloadStartup() {
    NOT_YET("DownloadStartup");
    uint32_t timedOut = 0;
    if (OsAcquireSingleInstance(ProductGetName(), &timedOut)) {
        LogMsg(2, "%s", ConstTextEmbGet(11));
        return 0;
    }
    wchar_t path[64];
    StrPrintf(path, 64, L"%s.dat", ProductGetShortName());
    uint32_t error = 0;
    s_provisionalArchive = ArchiveOpen(path, FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
    if (!s_provisionalArchive) {
        LogMsg(2, L"Unable to open archive %s (%u)", path, error);
        return 0;
    }
    ArchiveSetDefault(s_provisionalArchive);
    return 1;
}

// Starts the file client on the game thread; the start-up download itself
// comes with the downloader.
int DownloadStartClient(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t fqdn) {
    NOT_YET("DownloadStartClient");
    DnBloatRegister();
    FileCliStartup(s_provisionalArchive, fqdn);
    FileCliSetMode(1);
    return 1;
}

// The archive commits on its own but while the loading screen tracks the
// download; the timed commit comes with the archive module.
void DownloadArchiveSetAutoCommit(bool on) {
    NOT_YET("DownloadArchiveSetAutoCommit");
    if (s_provisionalArchive)
        ArchiveSetAutoCommit(s_provisionalArchive, on);
}
void DownloadArchiveCommit() { NOT_YET("DownloadArchiveCommit"); }

uint32_t DownloadShowInstallMenu(const wchar_t*, uint32_t, uint32_t) {
    NOT_YET("DownloadShowInstallMenu");
    return 1;
}

void DownloadShutdown() {
    NOT_YET("DownloadShutdown");
    FileCliShutdown();
    HandleCloseSafe(s_provisionalArchive);
    s_provisionalArchive = nullptr;
}

// --- Diagnostics -----------------------------

int DiagRun(const wchar_t*) {
    NOT_YET("DiagRun");
    return 0;
}

