// Stand-ins for modules the program does not have yet, linked into Sk.exe
// only (the test executables link recording versions instead). Each block is
// deleted when its module lands; until then the program starts, finds no
// user interface, logs it and ends.
#include "base/os/win32/OsInstance.h"
#include "base/os/win32/OsPatch.h"
#include "base/os/win32/install/Install.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Product.h"
#include "base/rtl/Str.h"
#include "engine/agent/Agent.h"
#include "engine/event/Event.h"
#include "engine/gr/Gr.h"
#include "engine/model/Model.h"
#include "engine/sound/Snd.h"
#include "engine/text/Text.h"
#include "net/diaglib/Diag.h"
#include "net/filecli/FileCli.h"
#include "sk/composite/Composite.h"
#include "sk/const/ConstText.h"
#include "sk/download/Download.h"
#include "sk/net/cli/GcApi.h"
#include "sk/pref/Pref.h"
#include "sk/ui/Ui.h"

// --- Compiled-in texts: the English texts the start-up uses --------------

static const char* const s_provisionalTexts[TEXTEMBS] = {
    /* 11 */ nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "Already Running\n\nSkarnhold is unable to start because another copy is already running on this computer, or "
    "because the application has insufficient rights to successfully detect whether another copy is already "
    "running on this computer.",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr,
    /* 27 */ "Skarnhold",
    "&Location",
    "&Folders",
    "Select installation folder",
    "Invalid folder name",
    "Error: unable to create folder.",
    "OK",
    "Cancel",
    "C:\\Program Files",
    "Skarnhold Web Site",
    "Skarnhold Support Web Site",
    "https://www.skarnhold.example/",
    "https://support.skarnhold.example/",
    "The location you've chosen to install Skarnhold is on a disk that doesn't have enough free space.\n"
    "    Required:  %u MB\n    Available: %u MB\n\nPlease choose an alternate location or free additional disk "
    "space to proceed with installation.",
    "Uninstall Successful",
    /* 42 */ "&Send report to Corvane",
    "Don't send",
    "A serious error has occurred that prevents the program from continuing to run; however, your help can help "
    "prevent this error from occurring in the future by reporting the error to Corvane. Please press the send "
    "button to report this error.",
    "Your assistance in tracking this error is greatly appreciated, and your email address will not be used for "
    "any purpose other than in relation to this error report.",
    "&Please enter any notes you think might be helpful to solving this problem.",
    "&Include email reply address",
    "Your error log has been sent to Corvane. Your help is appreciated!",
    "An error prevented your email from being sent to Corvane!",
    "Cancel send:%u",
    "Sho&w details >>",
};

const char* ConstTextEmbGet(uint32_t textEmb) {
    if (textEmb >= TEXTEMBS || !s_provisionalTexts[textEmb])
        return "";
    return s_provisionalTexts[textEmb];
}

static const uint8_t s_provisionalSecurityBits[(TEXT_STRING_COUNT + 7) / 8] = {};
const uint8_t* ConstTextGetSecurityBits() { return s_provisionalSecurityBits; }

// --- Preferences: defaults only -----------------------------------------

void           PrefInitialize() {}
void           PrefFlushLocal() {}
uint32_t       PrefGetEnum(uint32_t) { return 0; }
uint32_t       PrefGetFlag(uint32_t) { return 0; }
uint32_t       PrefGetValue(uint32_t) { return 0; }
const wchar_t* PrefGetString(uint32_t) { return L""; }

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

int      DownloadStartClient(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return 1; }
uint32_t DownloadShowInstallMenu(const wchar_t*, uint32_t, uint32_t) { return 1; }
void     DownloadCloseSplash() {}

void DownloadShutdown() {
    HandleCloseSafe(s_provisionalArchive);
    s_provisionalArchive = nullptr;
}

// --- Network client, file client, diagnostics -----------------------------

void     GcApiSetAuthServer(const wchar_t*) {}
int      GcApiPortalInitialize(uint32_t) { return 1; }
void     GcApiShutdown() {}
uint32_t FileCliGetClientPort() { return 0; }
int      DiagRun(const wchar_t*) { return 0; }

// --- User interface: none yet, so the program ends ------------------------

bool UiStartup(LogQueue**, const MainStartInfo*) {
    LogMsg(1, "No user interface yet: ending the program");
    EventShutdown();
    return false;
}
void UiShutdown() {}
void UiCreateRoot() {}
void UiUpdateFrameRateLimit(uint32_t) {}

// --- Sound, models, agents, composite models, graphics --------------------

void SndSetDeviceKind(uint32_t) {}
void SndSetGlobal(uint32_t, uint32_t) {}
void SndLoadCategories(const wchar_t*) {}
void SndLoadEnvironments(const wchar_t*) {}
void SndStartup(uint32_t) {}
void SndSetFocus(uint32_t) {}
void SndShutdown() {}

void ModelSetKeepCache(uint32_t) {}
void ModelSuspendAnimation(uint32_t) {}
void ModelForceFullAnimRate(uint32_t) {}
void ModelShutdown() {}

void AgentClearAll(uint32_t) {}

void CompositeStartup() {}
void CompositeShutdown() {}

uint32_t GrDeviceGetMode(HGrDevice) { return 0; }

// --- Installer actions ----------------------------------------------------

uint32_t InstallIsAdministrator() { return 1; }
void     InstallRelaunchElevated() {}
void     InstallUninstall() {}
void     OsPatchRun(const void*, uint32_t, const wchar_t*, int) {}
