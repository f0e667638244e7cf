// Recording definitions of what the client start-up calls in modules that
// are not part of the test build.
#include "ClientRecording.h"
#include "base/os/win32/OsPatch.h"
#include "base/os/win32/install/Install.h"
#include "base/rtl/File.h"
#include "base/rtl/Str.h"
#include "engine/agent/Agent.h"
#include "engine/event/Event.h"
#include "engine/gr/Gr.h"
#include "engine/sound/Snd.h"
#include "engine/text/Text.h"
#include "net/diaglib/Diag.h"
#include "net/filecli/FileCli.h"
#include "sk/composite/Composite.h"
#include "sk/download/Download.h"
#include "sk/net/cli/GcApi.h"
#include "sk/pref/Pref.h"
#include "sk/ui/root/Ui.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

// The functions below read these fields at each call, so a test sets them before the call they
// should affect. Nothing here restores the defaults: tests that share a process put back what they
// change.
RecordingConfig g_recording;
// Holds meaningful values only after UiStartup has run.
MainStartInfo   g_recordedStartInfo;

// Guards s_calls, both when a call is added and when the list is taken.
static std::mutex               s_lock;
static std::vector<std::string> s_calls;

// The text is formatted on the stack before the lock is taken, so the lock covers only the append.
// Anything past 511 characters is cut off.
void RecordingAdd(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    std::lock_guard<std::mutex> hold(s_lock);
    s_calls.push_back(text);
}

// The swap leaves the shared list empty, so each take returns only the calls since the previous
// one. Tests also use it to discard earlier calls.
std::vector<std::string> RecordingTake() {
    std::lock_guard<std::mutex> hold(s_lock);
    std::vector<std::string> calls;
    calls.swap(s_calls);
    return calls;
}

// Null gives an empty string, and each character outside ASCII becomes one '?', so the result can
// be passed to a %s format.
static std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out.push_back(*text < 0x80 ? (char)*text : '?');
    return out;
}

void     PrefInitialize() { RecordingAdd("PrefInitialize"); }
void     PrefFlushLocal() { RecordingAdd("PrefFlushLocal"); }
// The answer carries the preference's own number, so a start record field shows which preference
// filled it: 102 can only come from preference 2. PrefGetValue does the same from 1000, except for
// the territory.
uint32_t PrefGetEnum(uint32_t pref) { return 100 + pref; }
uint32_t PrefGetFlag(uint32_t pref) { return pref == PREF_FLAG_SOUND_EAX || pref == PREF_FLAG_NO_LOD; }
uint32_t PrefGetValue(uint32_t pref) {
    return pref == PREF_VALUE_TERRITORY ? g_recording.territoryPref : 1000 + pref;
}
// Every string other than the email gets the security name. The email may be null, which one test
// uses to provoke an assertion.
const wchar_t* PrefGetString(uint32_t pref) {
    return pref == PREF_STRING_EMAIL ? g_recording.email : g_recording.securityName;
}

void DownloadEnable(uint32_t enabled) { RecordingAdd("DownloadEnable %u", enabled); }
int  DownloadStartup() {
    RecordingAdd("DownloadStartup");
    return g_recording.downloadStartup;
}
int DownloadStartClient(uint32_t notInstalled, uint32_t image, uint32_t updateOrRepair, uint32_t reserved,
                        uint32_t fqdn) {
    RecordingAdd("DownloadStartClient %u %u %u %u %u", notInstalled, image, updateOrRepair, reserved, fqdn);
    return g_recording.downloadStartClient;
}
uint32_t DownloadShowInstallMenu(const wchar_t*, uint32_t noRun, uint32_t cafe) {
    RecordingAdd("DownloadShowInstallMenu %u %u", noRun, cafe);
    return g_recording.installMenu;
}
// Recorded before EventShutdown, so that whatever the quit handlers call comes after it in the
// list.
void DownloadCloseSplash() {
    RecordingAdd("DownloadCloseSplash");
    if (g_recording.shutdownAtSplash)
        EventShutdown();
}
void DownloadShutdown() { RecordingAdd("DownloadShutdown"); }
// String-file requests of the text layer are not part of the start-up order.
uint32_t DownloadRequestFiles(uint32_t, const uint32_t*, uint32_t) { return 0; }

// The modules the character client is wired to are not part of this test,
// nor is the benchmark's report.
void MainWireModules() {}
void MainBenchStart() {}
void MainBenchStop() {}

void GcApiSetAuthServer(const wchar_t* address) { RecordingAdd("GcApiSetAuthServer %s", Narrow(address).c_str()); }
int  GcApiPortalInitialize(uint32_t port) {
    RecordingAdd("GcApiPortalInitialize %u", port);
    return g_recording.portalInitialize;
}
void     GcApiShutdown() { RecordingAdd("GcApiShutdown"); }
uint32_t FileCliGetClientPort() { return 6112; }
// Keeps only the part after the last backslash, because the folder differs between users and
// machines: a path ending in \NetworkDiag.log is recorded as "DiagRun NetworkDiag.log".
int      DiagRun(const wchar_t* logPath) {
    const wchar_t* name = wcsrchr(logPath, L'\\');
    RecordingAdd("DiagRun %s", Narrow(name ? name + 1 : logPath).c_str());
    return 0;
}

// Records 1 only when both the pointer and the queue it points to are set. The record is copied
// byte for byte, so tests can still inspect it after the shutdown.
bool UiStartup(LogQueue** logQueue, const MainStartInfo* info) {
    RecordingAdd("UiStartup %d", logQueue && *logQueue);
    memcpy(&g_recordedStartInfo, info, sizeof(g_recordedStartInfo));
    if (!g_recording.uiStartup)
        EventShutdown();
    return g_recording.uiStartup;
}
void UiShutdown() { RecordingAdd("UiShutdown"); }
void UiCreateRoot() { RecordingAdd("UiCreateRoot"); }
void UiUpdateFrameRateLimit(uint32_t rate) { RecordingAdd("UiUpdateFrameRateLimit %u", rate); }

void SndSetDevice(uint32_t setting) { RecordingAdd("SndSetDevice %u", setting); }
void SndSetGlobal(uint32_t key, int32_t value) { RecordingAdd("SndSetGlobal %#x %d", key, value); }
// Records the file id taken from the path instead of the path text, giving for example
// "SndLoadCategories 175192".
void SndLoadCategories(const wchar_t* path) { RecordingAdd("SndLoadCategories %u", ExtractArchiveFileId(path, nullptr)); }
void SndLoadEnvironments(const wchar_t* path) {
    RecordingAdd("SndLoadEnvironments %u", ExtractArchiveFileId(path, nullptr));
}
void SndStartup(uint32_t seed) { RecordingAdd("SndStartup %u", seed); }
void SndSetAppActive(uint32_t active) { RecordingAdd("SndSetAppActive %u", active); }
void SndShutdown() { RecordingAdd("SndShutdown"); }


void AgentClearAll(uint32_t all) { RecordingAdd("AgentClearAll %u", all); }

void CompositeStartup() { RecordingAdd("CompositeStartup"); }
void CompositeShutdown() { RecordingAdd("CompositeShutdown"); }

uint32_t GrDeviceGetMode(HGrDevice) { return g_recording.grMode; }

uint32_t InstallIsAdministrator() {
    RecordingAdd("InstallIsAdministrator");
    return g_recording.isAdministrator;
}
void InstallRelaunchElevated() { RecordingAdd("InstallRelaunchElevated"); }
void InstallUninstall() { RecordingAdd("InstallUninstall"); }
// The data pointer is recorded only as present or not: "OsPatchInstall 0 0 7" means null data, no
// bytes and argument 7.
uint32_t OsPatchInstall(const void* data, uint32_t bytes, const wchar_t*, uint32_t argument) {
    RecordingAdd("OsPatchInstall %d %u %u", data != nullptr, bytes, argument);
    return 1;
}
