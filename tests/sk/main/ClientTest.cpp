// The client start-up, the game thread's start and quit and the shutdown, run
// against recording stand-ins. Each whole sequence runs in a child process
// started from a copy of this executable in a scratch folder, so that the
// program's folder holds no data archive and every sequence runs once per
// process.
#include <gtest/gtest.h>
#include "ClientRecording.h"
#include "TestChild.h"
#include "TestProduct.h"
#include "TestWait.h"
#include "base/os/win32/OsInput.h"
#include "base/os/win32/OsReg.h"
#include "base/os/Exe.h"
#include "base/os/win32/install/Install.h"
#include "base/rtl/Log.h"
#include "engine/model/Model.h"
#include "engine/model/ModelLoad.h"
#include "sk/main/Client.h"
#include "sk/main/Main.h"
#include "sk/main/MainPrivate.h"
#include "sk/param/Param.h"

#include <windows.h>
#include <string>
#include <vector>

using Calls = std::vector<std::string>;

static const wchar_t* const INSTALL_KEY = L"Software\\Corvane\\Skarnhold";

static void SetInstalledPath(const std::wstring& path) {
    OsRegKey key = OsRegCreateKey(OsRegRootCurrentUser(), INSTALL_KEY, OS_REG_ALL);
    ASSERT_NE(nullptr, key);
    OsRegSetString(key, L"Path", path.c_str());
    OsRegCloseKey(key);
}

static void ClearInstallKey() {
    OsRegKey key = OsRegOpenKey(OsRegRootCurrentUser(), L"Software\\Corvane", OS_REG_ALL);
    OsRegDeleteKey(key, L"Skarnhold");
    OsRegCloseKey(key);
}

static std::wstring OwnPath() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

static std::wstring Folder(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\') + 1); }

static std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Runs the copy; its exit code, or 0xFFFFFFFF when it could not run in 60 s.
static uint32_t RunCopy(const std::wstring& exe, const std::wstring& folder, const std::wstring& args) {
    PROCESS_INFORMATION pi;
    return TestStartCopy(exe, folder, args, &pi) ? TestWaitCopy(pi, 60000) : 0xFFFFFFFF;
}

static uint32_t RunChildCopy(const char* child) {
    std::wstring folder = Widen(TestTempDir("client-seq")) + L"\\";
    return RunCopy(OwnPath(), folder,
                   L"--gtest_also_run_disabled_tests --gtest_brief=1 --gtest_filter=" + Widen(child));
}

// The calls without the frame-rate requests of the ticks that may run
// between the create and the quit.
static Calls Sequence(const Calls& calls) {
    Calls out;
    for (const std::string& c : calls)
        if (c.rfind("UiUpdateFrameRateLimit", 0) != 0)
            out.push_back(c);
    return out;
}

static void RunStartupAndShutdown() {
    ClientStartup();
    ExeRun();
    ClientShutdown();
}

// Alt, Ctrl and Shift held (or not) as the start record is built.
static void PressResetKeys(bool down) { OsSetKeyDownOverride(down ? 7 : 0); }

TEST(ClientChild, DISABLED_ExitEndsAfterTheSwitches) {
    ParamParseLine(L"-exit -email=user@example.com");
    RunStartupAndShutdown();
    EXPECT_EQ(Calls{"InstallRelaunchElevated"}, RecordingTake());
    EXPECT_EQ(nullptr, s_mainProcess.logQueue);
}

TEST(ClientChild, DISABLED_DiagRunsTheUtilityInstead) {
    ParamParseLine(L"/DIAG");
    RunStartupAndShutdown();
    EXPECT_EQ((Calls{"DiagRun NetworkDiag.log", "InstallRelaunchElevated"}), RecordingTake());
}

TEST(ClientChild, DISABLED_FullSequenceWithoutInstallation) {
    ClearInstallKey();
    ParamParseLine(L"-email=user@example.com -password hunter2 -nosound -mute -lodfull -update -authsrv=10.0.0.1");
    PressResetKeys(true);
    ClientStartup();
    PressResetKeys(false);
    EXPECT_STREQ(L"", ParamGetString(PARAM_PASSWORD));
    ExeRun();
    ClientShutdown();
    Calls expected = {"GcApiSetAuthServer 10.0.0.1", "DownloadEnable 1", "DownloadStartup", "PrefInitialize",
                      "DownloadStartClient 1 0 1 0 0",
                      "CompositeStartup", "GcApiPortalInitialize 6112", "UiStartup 1", "SndSetDevice 4",
                      "SndLoadCategories 175192", "SndLoadEnvironments 175191", "SndStartup 0", "UiCreateRoot",
                      "DownloadCloseSplash",
                      "PrefFlushLocal", "UiShutdown", "AgentClearAll 1", "GcApiShutdown", "CompositeShutdown",
                      "SndShutdown", "DownloadShutdown", "InstallRelaunchElevated"};
    EXPECT_EQ(expected, Sequence(RecordingTake()));
    // The models keep their data cached; -lodfull forces full detail and no impostors.
    EXPECT_EQ(1u, ModelGetDataRetain());
    EXPECT_EQ(1, ModelGetFullDetailCount());
    EXPECT_EQ(1, ModelGetImpostorSuspendCount());

    const MainStartInfo& info = g_recordedStartInfo;
    EXPECT_EQ(0u, info.flags);
    EXPECT_STREQ(L"user@example.com", info.email);
    EXPECT_STREQ(L"hunter2", info.password);
    EXPECT_STREQ(L"PrefName", info.securityCharacterName);
    EXPECT_EQ(1u, info.resetDisplay);
    EXPECT_EQ(1u, info.soundEax);
    EXPECT_EQ(0u, info.soundOptimizeStereo);
    EXPECT_EQ(1u, info.noLod);
    EXPECT_EQ((std::vector<uint32_t>{102, 104, 105, 1022, 1039, 1027, 1024, 1025, 1026, 1028, 1019}),
              (std::vector<uint32_t>{info.reflections, info.shadowQuality, info.terrainQuality, info.textureLod,
                                     info.volMaster, info.volMusic, info.volBackground, info.volDialog,
                                     info.volEffect, info.volUi, info.soundQuality}));
}

// The installed copy: the start-up download is told so; its failure ends
// the program through the quit handlers. The missing territory is written.
TEST(ClientChild, DISABLED_InstalledCopyAndFailedStartupDownload) {
    SetInstalledPath(OwnPath());
    g_recording.downloadStartClient = 0;
    ParamParseLine(L"-image -fqdn -character=Hero");
    PressResetKeys(false);
    RunStartupAndShutdown();
    Calls expected = {"DownloadEnable 1", "DownloadStartup", "PrefInitialize",
                      "DownloadStartClient 0 1 0 0 1", "PrefFlushLocal", "UiShutdown",
                      "AgentClearAll 1", "GcApiShutdown", "CompositeShutdown", "SndShutdown",
                      "DownloadShutdown", "InstallRelaunchElevated"};
    EXPECT_EQ(expected, Sequence(RecordingTake()));
    EXPECT_EQ(1u, ModelGetDataRetain());
    EXPECT_EQ(0, ModelGetFullDetailCount());
    EXPECT_EQ(0, ModelGetImpostorSuspendCount());
    EXPECT_EQ(3, InstallGetTerritory());
    ClearInstallKey();
}

TEST(ClientChild, DISABLED_RefusedArchiveEndsBeforeThePreferences) {
    ClearInstallKey();
    g_recording.downloadStartup = 0;
    ParamParseLine(L"");
    RunStartupAndShutdown();
    EXPECT_EQ((Calls{"DownloadEnable 1", "DownloadStartup", "DownloadShutdown", "InstallRelaunchElevated"}),
              RecordingTake());
}

// Every branch of the installation check, in the copy's folder.
TEST(ClientChild, DISABLED_InstallCheckBranches) {
    MainInstallInit();
    std::wstring own    = OwnPath();
    std::wstring folder = Folder(own);
    std::wstring other  = folder + L"Other.exe";
    std::wstring upper  = own;
    for (wchar_t& c : upper)
        c = towupper(c);
    CloseHandle(CreateFileW(other.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    struct Case {
        const wchar_t* name;
        std::wstring   path;      // "Path" value; empty: none
        bool           archive;   // Sk.dat beside the program
        const wchar_t* switches;
        uint32_t       admin, menu;
        int            result;
        uint32_t       installedCopy;
        Calls          calls;
    } cases[] = {
        {L"not installed", L"", false, L"", 1, 1, 1, 0, {}},
        {L"this copy", upper, false, L"", 1, 1, 1, 1, {}},
        {L"archive beside", other, true, L"", 1, 1, 1, 1, {}},
        {L"no administrator", other, false, L"", 0, 1, 0, 0, {"InstallIsAdministrator"}},
        {L"run installed", other, false, L"", 1, 0, 0, 0,
         {"InstallIsAdministrator", "DownloadShowInstallMenu 0 7", "OsPatchInstall 0 0 7"}},
        {L"run missing", folder + L"Gone.exe", false, L"", 1, 0, 1, 0,
         {"InstallIsAdministrator", "DownloadShowInstallMenu 0 7"}},
        {L"reinstall", other, false, L"", 1, 1, 1, 0, {"InstallIsAdministrator", "DownloadShowInstallMenu 0 7"}},
        {L"uninstall", other, false, L"", 1, 2, 0, 0,
         {"InstallIsAdministrator", "DownloadShowInstallMenu 0 7", "InstallUninstall"}},
        {L"closed", other, false, L"", 1, 3, 0, 0, {"InstallIsAdministrator", "DownloadShowInstallMenu 0 7"}},
        {L"uninstall switch", own, true, L"-uninstall", 1, 3, 0, 0,
         {"InstallIsAdministrator", "DownloadShowInstallMenu 1 7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
        ClearInstallKey();
        if (!c.path.empty())
            SetInstalledPath(c.path);
        std::wstring archive = folder + L"Sk.dat";
        if (c.archive)
            CloseHandle(CreateFileW(archive.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ParamParseLine(c.switches);
        g_recording.isAdministrator = c.admin;
        g_recording.installMenu     = c.menu;
        s_mainProcess.installedCopy = 0;
        EXPECT_EQ(c.result, MainInstallCheck(7));
        EXPECT_EQ(c.installedCopy, MainIsInstalledCopy());
        EXPECT_EQ(c.calls, RecordingTake());
        DeleteFileW(archive.c_str());
    }
    ClearInstallKey();
    DeleteFileW(other.c_str());
}

// The installation's registry queries: user scope first, territory written
// only where "Path" is.
TEST(ClientChild, DISABLED_InstallRegistryQueries) {
    MainInstallInit();
    ClearInstallKey();
    wchar_t path[260] = L"x";
    EXPECT_EQ(0u, InstallGetPath(260, path));
    EXPECT_STREQ(L"", path);
    EXPECT_EQ(-1, InstallGetTerritory());
    InstallSetTerritory(4);
    EXPECT_EQ(-1, InstallGetTerritory());

    SetInstalledPath(L"C:\\Games\\Skarnhold\\..\\Skarnhold\\Sk.exe");
    EXPECT_EQ(1u, InstallGetPath(260, path));
    EXPECT_STREQ(L"C:\\Games\\Skarnhold\\Sk.exe", path);
    EXPECT_EQ(0u, InstallGetPath(8, path));
    EXPECT_STREQ(L"", path);
    InstallSetTerritory(4);
    EXPECT_EQ(4, InstallGetTerritory());
    OsRegKey key = OsRegOpenKey(OsRegRootCurrentUser(), INSTALL_KEY, OS_REG_ALL);
    OsRegSetString(key, L"CD", L"D:\\");
    OsRegCloseKey(key);
    EXPECT_EQ(1u, InstallGetCdPath(260, path));
    EXPECT_STREQ(L"D:\\", path);
    ClearInstallKey();

    EXPECT_STREQ("Skarnhold", InstallGetString(0));
    EXPECT_STREQ("Uninstall Successful", InstallGetString(14));
    EXPECT_STREQ(L"Skarnhold", IInStrGetLocalizedGameName());
    wchar_t userData[260];
    InstallGetUserDataPath(userData, 260);
    EXPECT_NE(0u, wcslen(userData));
}

// The sequences share the registry, so they run one after another.
TEST(Client, StartupSequencesRunInOrder) {
    const char* children[] = {
        "ClientChild.DISABLED_ExitEndsAfterTheSwitches",
        "ClientChild.DISABLED_DiagRunsTheUtilityInstead",
        "ClientChild.DISABLED_FullSequenceWithoutInstallation",
        "ClientChild.DISABLED_InstalledCopyAndFailedStartupDownload",
        "ClientChild.DISABLED_RefusedArchiveEndsBeforeThePreferences",
        "ClientChild.DISABLED_InstallCheckBranches",
        "ClientChild.DISABLED_InstallRegistryQueries",
    };
    for (const char* child : children)
        EXPECT_EQ(0u, RunChildCopy(child)) << child;
}

// The product's dialog window (a dialog of its process), or null.
static HWND DialogOf(DWORD processId) {
    struct Find {
        DWORD process;
        HWND  found;
    } find = {processId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            Find*   f        = (Find*)param;
            DWORD   owner    = 0;
            wchar_t name[16] = {};
            GetWindowThreadProcessId(window, &owner);
            GetClassNameW(window, name, 16);
            if (owner == f->process && !wcscmp(name, L"#32770") && IsWindowVisible(window)) {
                f->found = window;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&find);
    return find.found;
}

// The product itself with exit ends with 0 before the archive; with diag it
// shows the diagnostics dialog instead, whose close box cancels the run: the
// log in the user data folder then ends with the cancelled result in CR LF
// lines, and the product ends with 0, again without an archive.
TEST(Client, ProductEndsEarlyWithExitOrDiag) {
    std::wstring sk = Folder(OwnPath()) + L"Sk.exe";
    if (GetFileAttributesW(sk.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "Sk.exe is not built";
    std::wstring folder = Widen(TestTempDir("client-product")) + L"\\";
    EXPECT_EQ(0u, RunCopy(sk, folder, L"-exit"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((folder + L"Sk.dat").c_str()));

    wchar_t userData[260];
    InstallGetUserDataPath(userData, 260);
    const std::wstring log = std::wstring(userData) + L"\\NetworkDiag.log";
    DeleteFileW(log.c_str());
    folder = Widen(TestTempDir("client-diag")) + L"\\";
    PROCESS_INFORMATION pi;
    ASSERT_TRUE(TestStartCopy(sk, folder, L"-diag", &pi));
    HWND dialog = nullptr;
    TestWaitFor([&] { return (dialog = DialogOf(pi.dwProcessId)) != nullptr; }, std::chrono::seconds(60));
    EXPECT_NE(nullptr, dialog) << "the diagnostics dialog never showed";
    if (dialog)
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, TestWaitCopy(pi, 60000));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((folder + L"Sk.dat").c_str()));
    std::string text;
    if (FILE* in = _wfopen(log.c_str(), L"rb")) {
        char   buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof(buffer), in)) > 0)
            text.append(buffer, got);
        fclose(in);
    }
    EXPECT_EQ(0u, text.rfind("Corvane diagnostic utility [", 0)) << "no log in the user data folder";
    const std::string end = "Test canceled\r\n<EOF>\r\n";
    EXPECT_TRUE(text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0)
        << text.substr(text.size() > 200 ? text.size() - 200 : 0);
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "a line without CR at " << at;
}

// The product opens the game's window, presents cleared frames until the
// window is closed, and then ends with 0: on a new archive it makes itself
// and on the development archive the build puts beside it.
TEST(Client, ProductShowsItsWindowUntilClosed) {
    std::wstring sk = Folder(OwnPath()) + L"Sk.exe";
    if (GetFileAttributesW(sk.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "Sk.exe is not built";
    for (bool devArchive : {false, true}) {
        SCOPED_TRACE(devArchive ? "development archive" : "new archive");
        std::wstring folder = Widen(TestTempDir("client-window")) + L"\\";
        if (devArchive) {
            ASSERT_TRUE(CopyFileW((Folder(OwnPath()) + L"Sk.dat").c_str(), (folder + L"Sk.dat").c_str(), FALSE));
        }
        // A copy that holds the lock longer than it takes to end one was left
        // running by another test.
        std::string holder = TestProductLockHolder(30000);
        if (!holder.empty()) {
            ADD_FAILURE() << "before the start: " << holder;
            continue;
        }
        PROCESS_INFORMATION pi;
        ASSERT_TRUE(TestStartProduct(sk, folder, L"", &pi));
        DWORD started = GetTickCount();
        HWND window = (HWND)TestFindProductWindow(pi, 60000);
        if (!window) {
            // How it ended tells a copy that found another (at once) from one
            // that waited for another's lock (a minute) or failed otherwise.
            DWORD code = STILL_ACTIVE;
            GetExitCodeProcess(pi.hProcess, &code);
            ADD_FAILURE() << "the window never showed; after " << GetTickCount() - started << " ms the copy "
                          << (code == STILL_ACTIVE ? std::string("still runs") : "ended with " + std::to_string(code))
                          << "; " << TestProductLockHolder();
        }
        if (window) {
            // Presented frames show the pre-game scene's clear colour beside the
            // login dialog, above the backdrop's horizon, brightened by the
            // scene's bloom: without post-processing in the development
            // preferences, a glow quad of grey 143 doubles its share of each
            // channel.
            auto bloomed = [](uint32_t c) { return (BYTE)(2 * ((c * 143 + 127) / 255)); };
            const COLORREF clear = RGB(bloomed(0x11), bloomed(0x15), bloomed(0x23));
            COLORREF pixel = 0;
            TestWaitFor([&] {
                POINT at{100, 200};
                ClientToScreen(window, &at);
                HDC screen = GetDC(nullptr);
                pixel = GetPixel(screen, at.x, at.y);
                ReleaseDC(nullptr, screen);
                return pixel == clear;
            }, std::chrono::seconds(60));
            EXPECT_EQ(clear, pixel);
            char title[64] = {};
            GetWindowTextA(window, title, sizeof(title));
            EXPECT_STREQ("Skarnhold", title);
            PostMessageA(window, WM_CLOSE, 0, 0);
        }
        EXPECT_EQ(0u, TestWaitCopy(pi, 60000));
    }
}

TEST(Client, SoundDeviceFirstSwitchWins) {
    struct {
        const wchar_t* switches;
        Calls          calls;
    } cases[] = {
        {L"", {}},
        {L"-sndfastbuf -mute -nosound", {"SndSetDevice 4"}},
        {L"-sndwinmm -dsound -mute", {"SndSetDevice 3"}},
        {L"-sndwinmm -dsound", {"SndSetDevice 2"}},
        {L"-sndfastbuf -sndwinmm -sndasio", {"SndSetGlobal 0x30027bea 1", "SndSetDevice 1"}},
        {L"-sndfastbuf -sndwinmm", {"SndSetGlobal 0x30311cd0 1", "SndSetDevice 1"}},
        {L"-sndfastbuf", {"SndSetGlobal 0x636fff0f 1"}},
    };
    RecordingTake();
    for (const auto& c : cases) {
        ParamParseLine(c.switches);
        MainChooseSoundDevice();
        EXPECT_EQ(c.calls, RecordingTake()) << std::string(c.switches, c.switches + wcslen(c.switches));
    }
    ParamParseLine(L"");
}

TEST(Client, FocusFollowsActivationAndTicks) {
    RecordingTake();
    uint32_t active = 1;
    EventMsg msg{};
    msg.bytes = sizeof(active);
    MainOnFocusGained(&msg, nullptr);
    MainOnFocusGained(&msg, nullptr);
    MainOnTick(&msg, nullptr);
    EXPECT_EQ((Calls{"SndSetAppActive 1", "UiUpdateFrameRateLimit 0", "UiUpdateFrameRateLimit 0"}), RecordingTake());
    MainOnFocusLost(&msg, nullptr);
    MainOnFocusLost(&msg, nullptr);
    MainOnTick(&msg, nullptr);
    MainOnTick(&msg, nullptr);
    EXPECT_EQ((Calls{"SndSetAppActive 0", "UiUpdateFrameRateLimit 60", "UiUpdateFrameRateLimit 60",
                     "UiUpdateFrameRateLimit 60"}),
              RecordingTake());
    g_recording.grMode = 1;   // activation counts only in display mode 0
    MainOnActivate(&msg, &active);
    EXPECT_EQ(Calls{}, RecordingTake());
    g_recording.grMode = 0;
    MainOnActivate(&msg, &active);
    MainOnActivate(&msg, &active);
    EXPECT_EQ((Calls{"SndSetAppActive 1", "UiUpdateFrameRateLimit 0"}), RecordingTake());
    MainSetForeground(0);
    EXPECT_EQ((Calls{"SndSetAppActive 0", "UiUpdateFrameRateLimit 60"}), RecordingTake());
}

TEST(ClientChild, DISABLED_InstallStringBeyondTheTable) {
    MainInstallInit();
    InstallGetString(15);
}
TEST(ClientChild, DISABLED_StartRecordWithoutEmailPreference) {
    g_recording.email = nullptr;
    ParamParseLine(L"");
    MainStartInfo info;
    MainBuildStartInfo(&info);
}

TEST(Client, MisuseFailsAssertions) {
    TestExpectAssertions({
        {"ClientChild.DISABLED_InstallStringBeyondTheTable", "index < arrsize(s_installStrings)"},
        {"ClientChild.DISABLED_StartRecordWithoutEmailPreference", "email"},
    });
}

// Switch texts win over the preferences, cut to their fields; empty ones
// give empty fields.
TEST(Client, StartRecordTextsAndTheirLimits) {
    MainStartInfo info;
    ParamParseLine((L"-email= -character=" + std::wstring(30, L'c') + L" -password=" + std::wstring(280, L'p')).c_str());
    const wchar_t* saved = g_recording.email;
    g_recording.email = L"";
    OsSetKeyDownOverride(3);   // Alt and Ctrl without Shift
    MainBuildStartInfo(&info);
    OsSetKeyDownOverride(-1);
    g_recording.email = saved;
    EXPECT_STREQ(L"", info.email);
    EXPECT_EQ(std::wstring(19, L'c'), info.securityCharacterName);
    EXPECT_EQ(std::wstring(255, L'p'), info.password);
    EXPECT_EQ(0u, info.resetDisplay);
    MainWipeStartInfo(&info);
    EXPECT_STREQ(L"", info.password);
    ParamParseLine(L"");
}
