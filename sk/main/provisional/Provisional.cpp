// Stand-ins for modules the program does not have yet, linked into Sk.exe
// only (the test executables link recording versions instead). Each block is
// deleted when its module lands; until then the program starts, finds no
// user interface, logs it and ends.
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

void DownloadEnable(uint32_t) {}

int DownloadStartup() {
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
    DnBloatRegister();
    FileCliStartup(s_provisionalArchive, fqdn);
    FileCliSetMode(1);
    return 1;
}

uint32_t DownloadShowInstallMenu(const wchar_t*, uint32_t, uint32_t) { return 1; }

void DownloadShutdown() {
    FileCliShutdown();
    HandleCloseSafe(s_provisionalArchive);
    s_provisionalArchive = nullptr;
}

// --- Diagnostics -----------------------------

int      DiagRun(const wchar_t*) { return 0; }

