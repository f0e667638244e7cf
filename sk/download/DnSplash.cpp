// The start-up download on the game thread: the file client's start, the
// progress splash (installed copies) or the installer's pages (a copy that
// is not installed), and the installation of a newer program file.
#include "base/os/Exe.h"
#include "base/os/OsString.h"
#include "base/os/win32/OsFile.h"
#include "base/os/win32/OsPatch.h"
#include "base/os/win32/OsWindow.h"
#include "base/os/win32/install/Install.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Path.h"
#include "base/rtl/Product.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Str.h"
#include "base/rtl/Time.h"
#include "net/filecli/FileCli.h"
#include "sk/const/Const.h"
#include "sk/const/ConstText.h"
#include "sk/download/DnBloat.h"
#include "sk/download/DnSplash.h"
#include "sk/download/DnStart.h"
#include "sk/download/DnWindows.h"
#include "sk/download/Download.h"
#include "sk/param/Param.h"

#include <vector>

namespace {

constexpr uint32_t SPLASH_UPDATE_MS = 200;
constexpr uint32_t CONNECTING_MIN_MS = 750;
constexpr uint32_t CONNECTED_PAUSE_MS = 500;
constexpr uint32_t DN_MANIFEST_PRIORITY = 2;

// Module state of this run: from DownloadStartClient to DownloadShutdown.
struct {
    uint32_t  notInstalled;
    wchar_t   installFolder[PATH_CHARS];
    DnWindow* splash;
} s_start;

enum Page : uint32_t {
    PAGE_SPLASH,
    PAGE_CONNECTING,
    PAGE_LOCATION,
    PAGE_DOWNLOAD,
    PAGE_CONNECT_FAILURE,
    PAGE_INSTALL_FAILURE,
};

uint32_t ProgressPercent(const FileCliProgress& p) {
    if (!p.indexTotal)
        return 0;
    uint32_t done = p.bloatIndex < p.indexTotal ? p.bloatIndex : p.indexTotal;
    return (uint32_t)((uint64_t)done * 100 / p.indexTotal);
}

class StartFlow : public DnStartFlow {
protected:
    void     PollStorage() override { DownloadPollStorage(); }
    uint32_t GetProgramFileId(uint32_t* id) override { return FileCliGetProgramFileId(id); }
    uint32_t RequestProgramFile() override { return FileCliRequestProgramFile(); }
    uint32_t RequestManifest(uint32_t image) override {
        uint32_t        count = 0;
        const uint32_t* ids = ConstManifestGet(0, &count);
        return FileCliRequestFiles(ids, count, DN_MANIFEST_PRIORITY | (image ? (uint32_t)FILECLI_REQUEST_ALL : 0u));
    }
    uint32_t TaskState(uint32_t task) override { return FileCliGetTaskState(task); }
    uint32_t IsAdministrator() override { return InstallIsAdministrator(); }
    DnWriteCheck CheckWriteBeside() override;
    uint32_t InstallProgram(uint32_t programFileId) override { return DownloadInstallProgram(programFileId, 0); }
    uint32_t InstallFromDiscs() override { return DownloadInstallFromDiscs(); }
    void     WaitBetweenPolls(uint32_t ms) override { ExeSleep(ms); }
    void     MakeWindow(bool installer) override;
    bool     UpdateWindow(uint32_t fileState, DnStartPhase phase) override;
    bool     WindowReady() override { return m_installer ? m_page == PAGE_DOWNLOAD : (s_start.splash != nullptr); }
    void     ShowInstallFailure() override { Show(PAGE_INSTALL_FAILURE); }
    void     CloseWindow() override { DownloadCloseSplash(); }

private:
    void Show(Page page);
    bool UpdateSplash(uint32_t fileState);
    bool UpdateInstaller(uint32_t fileState, DnStartPhase phase);
    void EnterDownload();

    bool     m_installer = false;
    Page     m_page = PAGE_SPLASH;
    uint32_t m_pageAt = 0;
    uint32_t m_answeredAt = 0;
    bool     m_answered = false;
    uint32_t m_lastUpdate = 0;
    uint32_t m_creep = 0;
};

DnWriteCheck StartFlow::CheckWriteBeside() {
    wchar_t program[PATH_CHARS], path[PATH_CHARS];
    PathGetProgramName(program, PATH_CHARS);
    static const wchar_t* const EXTENSIONS[2] = {L".tmp", L".000"};
    uint32_t error = 0;
    for (const wchar_t* extension : EXTENSIONS) {
        PathSetExtension(path, program, extension, PATH_CHARS);
        HFile file = FileOpenStandalone(path, FILE_OPEN_WRITE, &error);
        if (file) {
            HandleClose(file);
            OsFileSetOpenSecurity(path);
            return DN_WRITE_OK;
        }
    }
    if (error == FILE_ERROR_ACCESS && !InstallIsAdministrator())
        return DN_WRITE_NEEDS_RIGHTS;
    return DN_WRITE_FAILED;
}

void StartFlow::MakeWindow(bool installer) {
    m_installer = installer;
    s_start.splash = new DnWindow(DN_WINDOW_WIDTH, DN_WINDOW_HEIGHT);
    DnSetSplashCloser(DownloadCloseSplash);
    Show(installer ? PAGE_CONNECTING : PAGE_SPLASH);
}

void StartFlow::Show(Page page) {
    m_page = page;
    m_pageAt = TimeGetMs();
    DnWindow* w = s_start.splash;
    if (!w)
        return;
    switch (page) {
        case PAGE_SPLASH: w->ShowSplashPage(); break;
        case PAGE_CONNECTING: w->ShowConnectingPage(); break;
        case PAGE_LOCATION: {
            char narrow[PATH_CHARS * 2];
            OsStrToNarrow(narrow, s_start.installFolder, sizeof(narrow));
            w->ShowLocationPage(narrow);
            break;
        }
        case PAGE_DOWNLOAD: w->ShowProgressPage(ConstTextEmbGet(DN_TEXT_DOWNLOADING), nullptr); break;
        case PAGE_CONNECT_FAILURE: w->ShowMessagePage(ConstTextEmbGet(DN_TEXT_CANNOT_CONNECT)); break;
        case PAGE_INSTALL_FAILURE: w->ShowMessagePage(ConstTextEmbGet(DN_TEXT_CANNOT_INSTALL)); break;
    }
}

void StartFlow::EnterDownload() {
    if (InstallProbeFolder(s_start.installFolder, PATH_CHARS)) {
        LogMsg(2, "Start-up: the install folder cannot be made");
        Show(PAGE_LOCATION);
        return;
    }
    Show(PAGE_DOWNLOAD);
}

bool StartFlow::UpdateSplash(uint32_t fileState) {
    DnWindow*       w = s_start.splash;
    FileCliProgress progress = {};
    FileCliGetProgress(&progress);
    uint32_t percent = ProgressPercent(progress);
    uint32_t now = TimeGetMs();
    if (m_page == PAGE_SPLASH && (percent == 100 || now - m_lastUpdate >= SPLASH_UPDATE_MS)) {
        m_lastUpdate = now;
        char status[128], files[128];
        uint32_t kind = fileState == FILECLI_STATE_NO_SERVER ? (uint32_t)DOWNLOAD_STATUS_CONNECTING
                                                               : (uint32_t)DOWNLOAD_STATUS_DOWNLOADING;
        DownloadFormatStatus(kind,
                             progress.totalReceived, 0, status, sizeof(status));
        DownloadFormatFiles(progress.growing ? DOWNLOAD_FILES_UNKNOWN : progress.indexTotal - progress.bloatIndex,
                            files, sizeof(files));
        w->SetBar(percent);
        w->SetStatus(status, files);
    }
    return true;
}

bool StartFlow::UpdateInstaller(uint32_t fileState, DnStartPhase phase) {
    DnWindow* w = s_start.splash;
    uint32_t  now = TimeGetMs();
    uint32_t  command = w->TakeCommand();
    switch (m_page) {
        case PAGE_CONNECTING:
            if (fileState != FILECLI_STATE_NO_SERVER || phase != DN_PHASE_WAIT_ID) {
                if (!m_answered) {
                    m_answered = true;
                    m_answeredAt = now;
                }
                w->SetBar(ALERT_BAR_MAX);
                if (now - m_answeredAt >= CONNECTED_PAUSE_MS && now - m_pageAt >= CONNECTING_MIN_MS) {
                    wchar_t registered[PATH_CHARS];
                    if (InstallGetPath(PATH_CHARS, registered) && registered[0])
                        EnterDownload();
                    else
                        Show(PAGE_LOCATION);
                }
            } else {
                m_creep += (ALERT_BAR_MAX - m_creep) / 64 + 1;
                w->SetBar(m_creep % (ALERT_BAR_MAX + 1));
            }
            break;
        case PAGE_LOCATION:
            if (command == DN_CTL_CHANGE) {
                InstallChooseFolder(PATH_CHARS, s_start.installFolder);
                Show(PAGE_LOCATION);
            } else if (command == DN_CTL_OK) {
                EnterDownload();
            }
            break;
        case PAGE_DOWNLOAD: {
            FileCliProgress progress = {};
            FileCliGetProgress(&progress);
            w->SetBar(ProgressPercent(progress) * ALERT_BAR_MAX / 100);
            break;
        }
        default:
            break;
    }
    return true;
}

bool StartFlow::UpdateWindow(uint32_t fileState, DnStartPhase phase) {
    DnWindow* w = s_start.splash;
    if (!w || !w->Pump())
        return false;
    bool failurePage = m_page == PAGE_CONNECT_FAILURE || m_page == PAGE_INSTALL_FAILURE;
    if (failurePage)
        return w->TakeCommand() != DN_CTL_OK;
    if (fileState == FILECLI_STATE_CONNECT_FAILURE || phase == DN_PHASE_FAILED) {
        Show(PAGE_CONNECT_FAILURE);
        return true;
    }
    return m_installer ? UpdateInstaller(fileState, phase) : UpdateSplash(fileState);
}

}  // namespace

uint32_t DownloadSplashRun(uint32_t notInstalled, uint32_t image, uint32_t updateOrRepair, uint32_t) {
    s_start.notInstalled = notInstalled;
    if (notInstalled)
        InstallGetDefaultFolder(PATH_CHARS, s_start.installFolder);
    else
        PathGetProgramDir(s_start.installFolder, PATH_CHARS);
    StartFlow flow;
    return flow.Run(notInstalled, image, updateOrRepair);
}

uint32_t DownloadInstallProgram(uint32_t programFileId, uint32_t) {
    uint32_t error = 0;
    HFile    file = FileOpenId(programFileId, FILE_OPEN_READ, &error);
    if (!file) {
        LogMsg(2, "Start-up: program file %u is not in the archive (%u)", programFileId, error);
        return 0;
    }
    uint32_t             bytes = 0;
    const void*          data = FileLock(file, &bytes);
    std::vector<uint8_t> image((const uint8_t*)data, (const uint8_t*)data + bytes);
    FileUnlock(file, data);
    HandleClose(file);
    if (image.empty()) {
        LogMsg(2, "Start-up: program file %u is empty", programFileId);
        return 0;
    }
    wchar_t name[64], target[PATH_CHARS];
    StrPrintf(name, 64, L"%s.exe", ProductGetShortName());
    PathJoin(target, s_start.installFolder, name, PATH_CHARS);
    if (s_start.notInstalled)
        return InstallRun(image.data(), (uint32_t)image.size(), target, 0);
    return OsPatchInstall(image.data(), (uint32_t)image.size(), target, 1);
}

int DownloadStartClient(uint32_t notInstalled, uint32_t image, uint32_t updateOrRepair, uint32_t reserved,
                        uint32_t fqdn) {
    ASSERT(PropIsInteractive());
    if (!DownloadIsEnabled())
        return 1;
    DnBloatRegister();
#if SK_DEVELOPMENT_BUILD
    // The development build's file server on loopback, named on the command line.
    const wchar_t* aimed = ParamGetString(PARAM_FILESRV);
    if (aimed[0])
        LogMsg(1, L"Start-up: the file server named on the command line, %s", aimed);
    FcSrvAimAt(aimed);
#endif
    FileCliStartup(DownloadArchiveGet(), fqdn);
    DownloadFetchQueued();
    DownloadSetMode(0);
    FileCliSetMode(1);
    return (int)DownloadSplashRun(notInstalled, image, updateOrRepair, reserved);
}

void DownloadCloseSplash() {
    delete s_start.splash;
    s_start.splash = nullptr;
}
