// The start record, the installation check and the game thread's part of the
// start-up and shutdown: MainOnCreate and the handlers it registers.
#include "sk/main/Main.h"
#include "sk/main/MainPrivate.h"
#include "base/os/win32/OsInput.h"
#include "base/os/win32/OsPath.h"
#include "base/os/win32/OsPatch.h"
#include "base/os/Err.h"
#include "base/os/win32/install/Install.h"
#include "base/rtl/File.h"
#include "base/rtl/HashKey.h"
#include "base/rtl/MemOps.h"
#include "base/rtl/Path.h"
#include "base/rtl/Product.h"
#include "base/rtl/Rand.h"
#include "base/rtl/Str.h"
#include "base/rtl/Time.h"
#include "engine/agent/Agent.h"
#include "engine/gr/Gr.h"
#include "engine/model/Model.h"
#include "engine/sound/Snd.h"
#include "engine/text/Text.h"
#include "net/filecli/FileCli.h"
#include "sk/composite/Composite.h"
#include "sk/const/ConstText.h"
#include "sk/download/Download.h"
#include "sk/net/cli/GcApi.h"
#include "sk/param/Param.h"
#include "sk/pref/Pref.h"
#include "sk/ui/root/Ui.h"

#include <cstring>

// Gathers switches and preferences into the start record, decides whether this executable may go
// on, and then brings the game up and down from event handlers. The installation check leaves its
// verdict in s_mainProcess.installedCopy, which MainOnCreate reads later, so the check has to run
// before the context is created. The preferences must likewise be loaded before the record is
// built. After creation, the focus handlers and the tick share s_focused to drive the sound and
// the frame rate limit.
constexpr uint32_t MAIN_INSTALL_TEXT_FIRST = 27;
constexpr uint32_t MAIN_FILE_SND_CATEGORIES   = 175192;
constexpr uint32_t MAIN_FILE_SND_ENVIRONMENTS = 175191;

// The product's application identifier handed to the installer.
static const uint8_t s_appId[16] = {0x3c, 0x5e, 0x91, 0x27, 0x8b, 0x40, 0x4d, 0x12,
                                    0xa6, 0x0f, 0x73, 0xd9, 0x2e, 0x55, 0xc1, 0x68};

// Game thread state: whether the game window has the input focus.
static uint32_t s_focused;

// --- Start record -------------------------------------------------------

// The switch's text, or the preference's when the switch is empty; a missing
// text fails the assertion that names the field.
static void MainCopySwitchOrPref(wchar_t* dst, uint32_t chars, uint32_t param, uint32_t pref, const char* field) {
    const wchar_t* text = ParamGetString(param);
    // Only an empty switch falls back to the preference; a null switch text goes straight to the
    // assertion below.
    if (text && !text[0])
        text = PrefGetString(pref);
    if (!text) {
        ErrAssert(field, __FILE__, __LINE__);
        return;
    }
    StrCopy(dst, text, chars);
}

void MainBuildStartInfo(MainStartInfo* info) {
    ASSERT(info);
    // The record is handed on as raw bytes of its full size, so clearing it first keeps stack
    // leftovers out of padding and unused string tails.
    memset(info, 0, sizeof(*info));
    info->soundEax            = PrefGetFlag(PREF_FLAG_SOUND_EAX);
    info->soundOptimizeStereo = PrefGetFlag(PREF_FLAG_SOUND_OPTIMIZE_STEREO);
    MainCopySwitchOrPref(info->email, MAIN_EMAIL_CHARS, PARAM_EMAIL, PREF_STRING_EMAIL, "email");
    // The keys are sampled once, at this moment: all three must be down while the record is being
    // built.
    info->resetDisplay     = (OsIsKeyDown(0) && OsIsKeyDown(1) && OsIsKeyDown(2)) ? 1 : 0;
    info->postProcess      = PrefGetFlag(PREF_FLAG_POST_PROCESS);
    info->soundGlobalFocus = PrefGetFlag(PREF_FLAG_SOUND_GLOBAL_FOCUS);
    info->soundHardware3d  = PrefGetFlag(PREF_FLAG_SOUND_HARDWARE3D);
    // The password comes from its switch alone, with no preference behind it, unlike the email and
    // the character name.
    StrCopy(info->password, ParamGetString(PARAM_PASSWORD), MAIN_PASSWORD_CHARS);
    MainCopySwitchOrPref(info->securityCharacterName, MAIN_SECURITY_CHARS, PARAM_CHARACTER,
                         PREF_STRING_SECURITY_CHARACTER_NAME, "securityCharacterName");
    info->reflections    = PrefGetEnum(PREF_ENUM_REFLECTIONS);
    info->shadowQuality  = PrefGetEnum(PREF_ENUM_SHADOW_QUALITY);
    info->terrainQuality = PrefGetEnum(PREF_ENUM_TERRAIN_QUALITY);
    info->textureLod     = PrefGetValue(PREF_VALUE_TEXTURE_LOD);
    info->noLod          = PrefGetFlag(PREF_FLAG_NO_LOD);
    info->volMaster      = PrefGetValue(PREF_VALUE_VOL_MASTER);
    info->volMusic       = PrefGetValue(PREF_VALUE_VOL_MUSIC);
    info->volBackground  = PrefGetValue(PREF_VALUE_VOL_BACKGROUND);
    info->volDialog      = PrefGetValue(PREF_VALUE_VOL_DIALOG);
    info->volEffect      = PrefGetValue(PREF_VALUE_VOL_EFFECT);
    info->volUi          = PrefGetValue(PREF_VALUE_VOL_UI);
    info->soundQuality   = PrefGetValue(PREF_VALUE_SOUND_QUALITY);
}

void MainWipeStartInfo(MainStartInfo* info) { MemWipe(info, sizeof(*info)); }

// --- Installation -------------------------------------------------------

void MainInstallInit() {
    const char* texts[INSTALL_STRINGS];
    // Entry k takes text 27 + k, so the embedded texts must stay consecutive and in the order of
    // the installer's string indices.
    for (uint32_t k = 0; k < INSTALL_STRINGS; ++k)
        texts[k] = ConstTextEmbGet(MAIN_INSTALL_TEXT_FIRST + k);
    InstallInitialize(texts, s_appId);
}

uint32_t MainIsInstalledCopy() { return s_mainProcess.installedCopy; }

// Whether the program's folder holds the data archive ("<short name>.dat").
static bool MainHasArchiveBeside(const wchar_t* program) {
    wchar_t dir[PATH_CHARS], name[PATH_CHARS], path[PATH_CHARS];
    PathGetDirectory(dir, program, PATH_CHARS);
    StrPrintf(name, PATH_CHARS, L"%s.dat", ProductGetShortName());
    PathJoin(path, dir, name, PATH_CHARS);
    return PathIsFile(path) != 0;
}

// ClientStartup answers 0 with EventShutdown, so each return of 0 here means that this process
// does not go on to the game.
int MainInstallCheck(int arg) {
    wchar_t installed[PATH_CHARS];
    InstallGetPath(PATH_CHARS, installed);
    if (!installed[0])
        return 1;
    uint32_t uninstall = ParamGetFlag(PARAM_UNINSTALL);
    wchar_t  program[PATH_CHARS];
    PathGetProgramName(program, PATH_CHARS);
    // StrCmpI gives 0 for equal names, so this leaves when the extension is not .exe, even with
    // the uninstall switch set.
    if (StrCmpI(PathGetExtension(program), L".exe"))
        return 1;
    // Uninstalling skips this shortcut; otherwise the installed copy would start the game and
    // never reach the menu.
    if (!uninstall) {
        if (!StrCmpI(program, installed) || MainHasArchiveBeside(program)) {
            s_mainProcess.installedCopy = 1;
            return 1;
        }
    }
    if (!InstallIsAdministrator())
        return 0;
    uint32_t inst = DownloadShowInstallMenu(installed, uninstall, (uint32_t)arg);
    switch (inst) {
        case 0:
            // Choice 0 hands over to the installed program, but if that file is gone this copy
            // goes on starting instead.
            if (!PathIsFile(installed))
                return 1;
            OsPatchInstall(nullptr, 0, installed, (uint32_t)arg);
            return 0;
        case 1:
            // With 0 here, MainOnCreate passes 1 as the first argument of DownloadStartClient.
            s_mainProcess.installedCopy = 0;
            return 1;
        case 2:
            InstallUninstall();
            return 0;
        case 3:
            return 0;
        default:
            ASSERT_NO_CASE(inst);
    }
    return 0;
}

// --- Game thread --------------------------------------------------------

static void MainSeedRandom() {
    uint64_t t  = TimeGetFileTime();
    uint32_t lo = (uint32_t)t;
    uint32_t hi = (uint32_t)(t >> 32);
    // The left part is the low 32 bits of t >> 10, mixed with the inverted low word. For t =
    // 0x100000400, lo is 0x400 and hi is 1, so a is 0xFFBFFBFE and b is 0xFFFFFBFE.
    uint32_t a  = ((hi << 22) | (lo >> 10)) ^ ~lo;
    uint32_t b  = ~hi ^ lo;
    RandSeed(HashKeyFromBytes(&a, sizeof(a)), HashKeyFromBytes(&b, sizeof(b)));
}

void MainChooseSoundDevice() {
    if (ParamGetFlag(PARAM_NOSOUND)) {
        SndSetDevice(SND_DEVICE_NONE);
    } else if (ParamGetFlag(PARAM_MUTE)) {
        SndSetDevice(SND_DEVICE_MUTE);
    } else if (ParamGetFlag(PARAM_DSOUND)) {
        SndSetDevice(SND_DEVICE_DSOUND);
    } else if (ParamGetFlag(PARAM_SNDASIO)) {
        SndSetGlobal(SND_GLOBAL_OUTPUT_ASIO, 1);
        SndSetDevice(SND_DEVICE_LIBRARY);
    } else if (ParamGetFlag(PARAM_SNDWINMM)) {
        SndSetGlobal(SND_GLOBAL_OUTPUT_WINMM, 1);
        SndSetDevice(SND_DEVICE_LIBRARY);
    } else if (ParamGetFlag(PARAM_SNDFASTBUF)) {
        // No device is set on this branch, nor when no switch is given, so the sound module's own
        // choice stands.
        SndSetGlobal(SND_GLOBAL_FAST_BUFFER, 1);
    }
}

static void MainStartSound() {
    MainChooseSoundDevice();
    wchar_t path[FILE_ID_MAX_PATH];
    // One buffer serves both files, so each load must follow its own embed call and come before
    // the next one.
    EmbedArchiveFileId(MAIN_FILE_SND_CATEGORIES, 0, path);
    SndLoadCategories(path);
    EmbedArchiveFileId(MAIN_FILE_SND_ENVIRONMENTS, 0, path);
    SndLoadEnvironments(path);
    SndStartup(0);
}

void MainOnCreate(const EventMsg* msg, const void* payload) {
    ASSERT(msg && payload);
    const EventCreatePayload* head = (const EventCreatePayload*)payload;
    // The record lies directly behind the payload's head. The size must match exactly, because the
    // cast below reads those bytes as a MainStartInfo.
    ASSERT(head->dataBytes == sizeof(MainStartInfo));
    const MainStartInfo* info = (const MainStartInfo*)(head + 1);

    // The handlers are registered before the steps that may call EventShutdown, so MainOnQuit is
    // already in place when one of them fails.
    EventSetHandler(EVENT_QUIT, MainOnQuit, 0);
    EventSetHandler(EVENT_ACTIVATE, MainOnActivate, 0);
    EventSetHandler(EVENT_FOCUS_GAINED, MainOnFocusGained, 0);
    EventSetHandler(EVENT_FOCUS_LOST, MainOnFocusLost, 0);
    EventSetHandler(EVENT_TICK, MainOnTick, 0);
    EventSetMaxFps(60);
    MainSeedRandom();
    MainWireModules();
    TextSetStringCount(TEXT_STRING_COUNT, ConstTextGetSecurityBits());
    MainTextStartup();
    ModelSetKeepCache(1);
    if (EventIsPlayback())
        ModelSuspendAnimation(1);
    MainFixTerritory();
    // Update and repair are folded into one value, so DownloadStartClient cannot tell from this
    // argument which of the two was given.
    uint32_t updateOrRepair = (ParamGetFlag(PARAM_UPDATE) || ParamGetFlag(PARAM_REPAIR)) ? 1 : 0;
    if (!DownloadStartClient(MainIsInstalledCopy() == 0, ParamGetFlag(PARAM_IMAGE), updateOrRepair, 0,
                             ParamGetFlag(PARAM_FQDN))) {
        EventShutdown();
        return;
    }
    CompositeStartup();
    // The client port is asked for only once DownloadStartClient has succeeded.
    if (!GcApiPortalInitialize(FileCliGetClientPort())) {
        EventShutdown();
        return;
    }
    if (!UiStartup(&s_mainProcess.logQueue, info))
        return;
    MainStartSound();
    UiCreateRoot();
    MainBenchStart();
    if (ParamGetFlag(PARAM_LODFULL)) {
        ModelForceFullAnimRate(1);
        ModelSuspendAnimation(1);
    }
    // Closing the splash comes last, after the root interface has been created; the early returns
    // above do not reach it.
    DownloadCloseSplash();
}

// The benchmark goes first, so its frame hook is removed and its pending lines are written before
// the modules it reads from shut down. Interface, portal and composite then stop in the reverse of
// their start order, and the agents are cleared while the composite and model modules are still
// up.
void MainOnQuit(const EventMsg*, const void*) {
    MainBenchStop();
    PrefFlushLocal();
    UiShutdown();
    AgentClearAll(1);
    GcApiShutdown();
    CompositeShutdown();
    ModelShutdown();
    SndShutdown();
}

void MainSetForeground(uint32_t active) {
    // Any nonzero value becomes 1, so that the comparison sees 5 and 1 as the same state and
    // repeated events do not reach the sound module.
    uint32_t focused = active ? 1 : 0;
    if (s_focused == focused)
        return;
    s_focused = focused;
    SndSetAppActive(focused);
    UiUpdateFrameRateLimit(focused ? 0 : 60);
}

void MainOnActivate(const EventMsg* msg, const void* payload) {
    // Activation counts only while the device mode is 0; the focus handlers below have no such
    // condition.
    if (GrDeviceGetMode(nullptr) != 0)
        return;
    // A missing or short payload leaves 0 and so counts as deactivation. The copy avoids assuming
    // that the payload is aligned.
    uint32_t active = 0;
    if (payload && msg && msg->bytes >= sizeof(active))
        memcpy(&active, payload, sizeof(active));
    MainSetForeground(active);
}

void MainOnFocusGained(const EventMsg*, const void*) {
    if (s_focused == 1)
        return;
    MainSetForeground(1);
}

void MainOnFocusLost(const EventMsg*, const void*) {
    if (!s_focused)
        return;
    MainSetForeground(0);
}

void MainOnTick(const EventMsg*, const void*) {
    // Set again on every tick, so the limit does not depend on a focus change having happened:
    // s_focused starts at 0, which gives 60 until focus is first gained.
    UiUpdateFrameRateLimit(s_focused ? 0 : 60);
}
