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
#include "engine/agent/Agent.h"
#include "engine/event/Event.h"
#include "engine/gr/Gr.h"
#include "engine/gr/GrInt.h"
#include "engine/frame/Frame.h"
#include "engine/model/Model.h"
#include "engine/text/Text.h"
#include "net/diaglib/Diag.h"
#include "net/filecli/FileCli.h"
#include "sk/composite/Composite.h"
#include "sk/const/ConstText.h"
#include "sk/download/Download.h"
#include "sk/main/MainPrivate.h"
#include "sk/ui/Ui.h"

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

// --- Diagnostics -----------------------------

int      DiagRun(const wchar_t*) { return 0; }

// --- User interface: the graphics device and the frames' render tick ------
//
// The device opens the game's window; one frame clears it on every render
// of the frame system, which has nothing else to draw yet, and advances the
// text layer on every update tick. Closing the window ends the program.

static HGrDevice s_uiDevice;

bool UiStartup(LogQueue**, const MainStartInfo*) {
    s_uiDevice = GrDeviceCreate(0, 0, nullptr);
    if (s_uiDevice) {
        GrDeviceSetModeMetric(s_uiDevice, GR_MODE_WINDOWED, GR_METRIC_WIDTH, 800);
        GrDeviceSetModeMetric(s_uiDevice, GR_MODE_WINDOWED, GR_METRIC_HEIGHT, 600);
        GrDeviceSetTitle(s_uiDevice, ProductGetName());
        GrDeviceSetMode(s_uiDevice, GR_MODE_WINDOWED);
    }
    if (!s_uiDevice || !GrDeviceValidate(s_uiDevice)) {
        LogMsg(2, "No graphics device: ending the program");
        HandleCloseSafe(s_uiDevice);
        s_uiDevice = nullptr;
        EventShutdown();
        return false;
    }
    FrameInitialize(s_uiDevice);
    return true;
}

void UiShutdown() {
    FrameShutdown();
    HandleCloseSafe(s_uiDevice);
    s_uiDevice = nullptr;
}

static uint32_t UiClearProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_UPDATE && param)
        MainTextUpdate(((const FrameUpdateMsg*)param)->elapsed);
    if (hdr->msgId == FRAME_MSG_RENDER) {
        uint32_t color = 0xff203040;
        GrDeviceClear(s_uiDevice, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, color);
    }
    return FrameDefProc(hdr, param, result);
}

void UiCreateRoot() {
    uint32_t frame = FrameCreate(0, 0, 0, UiClearProc, nullptr, nullptr);
    FrameRegisterMsg(frame, FRAME_MSG_RENDER);
    FrameRegisterMsg(frame, FRAME_MSG_UPDATE);
}
void UiUpdateFrameRateLimit(uint32_t) {}

// --- Models, agents, composite models, graphics --------------------

void ModelSetKeepCache(uint32_t) {}
void ModelSuspendAnimation(uint32_t) {}
void ModelForceFullAnimRate(uint32_t) {}
void ModelShutdown() {}

void AgentClearAll(uint32_t) {}

void CompositeStartup() {}
void CompositeShutdown() {}
