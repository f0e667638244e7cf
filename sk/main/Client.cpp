// The game client's start-up and shutdown on the main thread. Every failure
// on the start-up road ends the program through EventShutdown, which makes
// ExeRun return at once when no event context exists yet.
#include "sk/main/Client.h"
#include "sk/main/Main.h"
#include "sk/main/MainPrivate.h"
#include "base/os/win32/OsPath.h"
#include "base/os/win32/OsShell.h"
#include "base/os/win32/OsSysInfo.h"
#include "base/os/win32/OsUserData.h"
#include "base/os/Err.h"
#include "base/os/win32/exe/ExeThread.h"
#include "base/os/win32/install/Install.h"
#include "base/rtl/Log.h"
#include "base/rtl/Path.h"
#include "base/services/Url.h"
#include "engine/event/Event.h"
#include "net/diaglib/Diag.h"
#include "sk/const/ConstText.h"
#include "sk/download/Download.h"
#include "sk/net/cli/GcApi.h"
#include "sk/param/Param.h"
#include "sk/pref/Pref.h"

MainProcessState s_mainProcess;

constexpr uint32_t CLIENT_ERR_TEXT_FIRST = 42;
constexpr uint32_t CLIENT_ERR_TEXTS      = 10;

// Runs the diagnostics utility with its log in the user data folder.
static void ClientRunDiagnostics() {
    wchar_t folder[PATH_CHARS];
    wchar_t logPath[PATH_CHARS];
    OsGetUserDataPath(PATH_CHARS, folder);
    // The folder may not exist yet on a first start: the log would be lost.
    PathCreateDirectory(folder, PATH_CREATE_PARENTS);
    PathJoin(logPath, folder, L"NetworkDiag.log", PATH_CHARS);
    DiagRun(logPath);
}

// Fills the start record and creates the game's event context with a copy
// of it. The password then lives only in that copy: the record and the
// switch store are wiped.
static void ClientCreateGameContext() {
    MainStartInfo info;
    MainBuildStartInfo(&info);
    EventContextCreate(MainOnCreate, sizeof(info), &info, nullptr);
    MainWipeStartInfo(&info);
    ParamWipeString(PARAM_PASSWORD);
}

void ClientStartup() {
    MainLinkModules();
    PathSetCurrentToProgramDir();
    UrlSetLanguage((int32_t)OsGetSystemLanguage());
    for (uint32_t i = 0; i < CLIENT_ERR_TEXTS; ++i)
        ErrSetDialogText(i, ConstTextEmbGet(CLIENT_ERR_TEXT_FIRST + i));
    s_mainProcess.logQueue = LogQueueOpen(0);
    ExeWatchdogSetFlags(1, 0);
    ParamParse();
    if (ParamGetFlag(PARAM_EXIT)) {
        EventShutdown();
        return;
    }
    MainInstallInit();
    wchar_t userData[PATH_CHARS];
    InstallGetUserDataPath(userData, PATH_CHARS);
    OsSetUserDataPath(userData);
    if (ParamGetFlag(PARAM_DIAG)) {
        ClientRunDiagnostics();
        EventShutdown();
        return;
    }
    if (!MainInstallCheck(0)) {
        EventShutdown();
        return;
    }
    if (ParamGetString(PARAM_AUTHSRV)[0])
        GcApiSetAuthServer(ParamGetString(PARAM_AUTHSRV));
    s_mainProcess.downloadStarted = 1;
    DownloadEnable(1);
    if (!DownloadStartup()) {
        EventShutdown();
        return;
    }
    PrefInitialize();
    ClientCreateGameContext();
}

void ClientShutdown() {
    if (s_mainProcess.downloadStarted) {
        s_mainProcess.downloadStarted = 0;
        DownloadShutdown();
    }
    if (s_mainProcess.logQueue) {
        LogQueueClose(s_mainProcess.logQueue);
        s_mainProcess.logQueue = nullptr;
    }
    if (ParamGetFlag(PARAM_MCE))
        OsStartMediaCenter();
    InstallRelaunchElevated();
}
