// Stand-ins of the downloader (the file client's start) and of the
// diagnostics, linked into Sk.exe and into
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
#include "net/filecli/FileCli.h"
#include "sk/composite/Composite.h"
#include "sk/const/ConstText.h"
#include "sk/download/DnBloat.h"
#include "sk/download/Download.h"
#include "sk/download/DnWindows.h"
#include "sk/main/provisional/NotYet.h"


// --- Downloader: the start-up download ----------------------------------
//
// The start-up download (sk/download/DnSplash.cpp) waits for a file server to
// name the program file; the development runs have no loopback file server
// and no registered installation yet, so the product starts the file client
// and goes on as before.

int DownloadStartClient(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t fqdn) {
    NOT_YET("DownloadStartClient");
    DnBloatRegister();
    FileCliStartup(DownloadArchiveGet(), fqdn);
    FileCliSetMode(1);
    return 1;
}


