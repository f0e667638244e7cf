// Interface start-up and shutdown: the graphics device and its main window,
// the video-card question, the frame system, languages, fonts, styles, keys
// and forms, the saved settings handed to their subsystems, and the
// frame-rate cap of the event loop.
#include "sk/ui/root/Ui.h"
#include "sk/ui/root/UiInt.h"

#include "base/os/win32/OsWindow.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/MemOps.h"
#include "base/rtl/Product.h"
#include "engine/event/Event.h"
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"
#include "engine/map/Map.h"
#include "engine/map/props/Props.h"
#include "engine/model/Model.h"
#include "engine/services/postproc/PostProc.h"
#include "engine/sound/Snd.h"
#include "sk/agentview/AgentView.h"
#include "sk/alert/Alert.h"
#include "sk/const/ConstKey.h"
#include "sk/const/ConstText.h"
#include "sk/main/start/MainStart.h"
#include "sk/param/Param.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiIcon.h"
#include "sk/ui/shared/UiLanguage.h"
#include "sk/ui/game/api/GmApi.h"

#include <cstring>

namespace {

constexpr uint32_t DISABLED_SHADER_CAPS = 0xc08000;
constexpr uint32_t FILE_MODEL_EFFECTS   = 206255;
constexpr uint32_t FILE_INTERFACE_FORMS = 96337;

enum : uint32_t {
    TEXT_CONTINUE_QUESTION = 56,
    TEXT_UNSUPPORTED_CARD  = 57,
    TEXT_DRIVER_ERROR      = 58,
    TEXT_NO_3D_OUTPUT      = 59,
};

// Set before the device is created and not cleared by UiShutdown, so a second UiStartup asserts
// even after a failed start or a shutdown.
bool          s_started;
// From UiStartup to UiShutdown: the device's reference. Making it the
// default does not keep it alive, so the interface holds it until the frame
// system is shut down.
HGrDevice     s_device;

// Writes the setting to both modes, so it still holds when ChooseAndValidate falls back from
// fullscreen to windowed.
void SetBothModes(HGrDevice device, uint32_t metric, uint32_t value) {
    GrDeviceSetModeMetric(device, GR_MODE_FULLSCREEN, metric, value);
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, metric, value);
}

void FillModeTable(UiModeTable* table) {
    for (uint32_t mode = 0;; ++mode) {
        uint32_t w, h, bits, rate;
        if (!GrDeviceEnumModes(0, 0, mode, &w, &h, &bits, &rate))
            break;
        table->Add(w, h, bits, rate);
    }
}

// Overwrites all four fullscreen metrics on each try, so nothing is left over from the size that
// failed before. The refresh rate goes to 0 because the one chosen earlier belonged to another
// resolution.
bool TryFullscreen(HGrDevice device, uint32_t width, uint32_t height, uint32_t bits) {
    GrDeviceSetModeMetric(device, GR_MODE_FULLSCREEN, GR_METRIC_WIDTH, width);
    GrDeviceSetModeMetric(device, GR_MODE_FULLSCREEN, GR_METRIC_HEIGHT, height);
    GrDeviceSetModeMetric(device, GR_MODE_FULLSCREEN, GR_METRIC_REFRESH, 0);
    GrDeviceSetModeMetric(device, GR_MODE_FULLSCREEN, GR_METRIC_COLOR_BITS, bits);
    GrDeviceSetMode(device, GR_MODE_FULLSCREEN);
    return GrDeviceValidate(device);
}

// Sets the modes from the preferences and validates the first that works.
bool ChooseAndValidate(HGrDevice device, bool safeMode) {
    UiModeTable table;
    FillModeTable(&table);
    UiModeChoice choice = UiChooseMode(table, PrefGetValue(PREF_VALUE_SCREEN_SIZE_X),
                                       PrefGetValue(PREF_VALUE_SCREEN_SIZE_Y), PrefGetValue(PREF_VALUE_REFRESH),
                                       safeMode);
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_POS_X, PrefGetValue(PREF_VALUE_WINDOW_POS_X));
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_POS_Y, PrefGetValue(PREF_VALUE_WINDOW_POS_Y));
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_WIDTH, PrefGetValue(PREF_VALUE_WINDOW_SIZE_X));
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_HEIGHT, PrefGetValue(PREF_VALUE_WINDOW_SIZE_Y));
    GrDeviceSetModeMetric(device, GR_MODE_FULLSCREEN, GR_METRIC_WIDTH, choice.width);
    GrDeviceSetModeMetric(device, GR_MODE_FULLSCREEN, GR_METRIC_HEIGHT, choice.height);
    GrDeviceSetModeMetric(device, GR_MODE_FULLSCREEN, GR_METRIC_REFRESH, choice.refresh);
    GrDeviceSetModeMetric(device, GR_MODE_FULLSCREEN, GR_METRIC_COLOR_BITS, 24);
    SetBothModes(device, GR_METRIC_GAMMA, PrefGetValue(PREF_VALUE_FULLSCREEN_GAMMA));
    SetBothModes(device, GR_METRIC_VSYNC, PrefGetFlag(PREF_FLAG_VERTICAL_SYNC));
    SetBothModes(device, GR_METRIC_MULTISAMPLE, PrefGetEnum(PREF_ENUM_MULTI_SAMPLE));
    SetBothModes(device, GR_METRIC_SHADER_QUALITY, PrefGetEnum(PREF_ENUM_SHADER_QUALITY));
    SetBothModes(device, GR_METRIC_FILTER, PrefGetValue(PREF_VALUE_TEX_FILTER_MODE));
    GrDeviceSetTitle(device, ProductGetName());

    // PARAM_MCE forces fullscreen even against a windowed preference; otherwise either the
    // preference or the switch is enough to skip it. A fullscreen mode that fails validation is no
    // error yet: control falls through to the windowed attempt.
    if (ParamGetFlag(PARAM_MCE) || (!PrefGetFlag(PREF_FLAG_WINDOWED) && !ParamGetFlag(PARAM_WINDOWED))) {
        GrDeviceSetMode(device, GR_MODE_FULLSCREEN);
        if (GrDeviceValidate(device))
            return true;
    }
    // Turns the older flag into borderless value 2 and clears it, so the conversion happens once.
    // It has to come before the borderless preference is read for the metric below.
    if (PrefGetFlag(PREF_FLAG_WINDOWED_FULLSCREEN)) {
        PrefSetValue(PREF_VALUE_SCREEN_BORDERLESS, 2);
        PrefSetFlag(PREF_FLAG_WINDOWED_FULLSCREEN, 0);
    }
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_BORDERLESS, PrefGetValue(PREF_VALUE_SCREEN_BORDERLESS));
    GrDeviceSetMode(device, GR_MODE_WINDOWED);
    if (GrDeviceValidate(device))
        return true;

    // Last resort, reached even when the player prefers a window: multisampling goes off in both
    // modes, then fullscreen sizes are tried from largest to smallest and the first that validates
    // wins. If none does, the device stays open and UiStartup closes it.
    SetBothModes(device, GR_METRIC_MULTISAMPLE, 0);
    const uint32_t fallbacks[][3] = {{1024, 768, 32}, {1024, 768, 16}, {800, 600, 32}, {800, 600, 16}, {640, 480, 16}};
    for (const auto& f : fallbacks) {
        if (TryFullscreen(device, f[0], f[1], f[2]))
            return true;
    }
    return false;
}

// Asks about an unsupported card; false when the program must end.
bool CheckVideoCard(HGrDevice device) {
    uint32_t device_id = GrDeviceGetMetric(device, GR_METRIC_DEVICE_ID);
    uint32_t vendor    = GrDeviceGetMetric(device, GR_METRIC_VENDOR_ID);
    bool     store     = false;
    bool     warn      = UiCardNeedsWarning(vendor, device_id, PrefGetValue(PREF_VALUE_LAST_DEVICE), &store);
    // The card is remembered before the question is asked, so the stored id does not depend on the
    // answer.
    if (store)
        PrefSetValue(PREF_VALUE_LAST_DEVICE, device_id);
    if (!warn)
        return true;
    void* window = GrDeviceGetWindow(device);
    // The window stays minimised while the question is up and comes back only if the player goes
    // on. The device is then validated again, and a failure there ends start-up just as a refusal
    // does.
    OsWindowMinimize(window);
    if (!AlertAsk(ConstTextEmbGet(TEXT_UNSUPPORTED_CARD), ConstTextEmbGet(TEXT_CONTINUE_QUESTION), 2))
        return false;
    OsWindowRestore(window);
    return GrDeviceValidate(device);
}

// Registered for EVENT_APP0 only once the device has passed its checks, and removed as the first
// step of UiShutdown.
void OnDriverError(const EventMsg*, const void*) {
    AlertShow(ConstTextEmbGet(TEXT_DRIVER_ERROR), 6);
    LogMsg(2, "Driver internal error encountered.");
    EventPostQuit();
}

// Falls back to the lowest-numbered language that UiLanguageSet accepts for this use. If it
// accepts none, the function returns without telling the caller.
void ChooseLanguage(uint32_t candidate, uint32_t use) {
    if (UiLanguageSet(candidate, use))
        return;
    for (uint32_t language = 0; language < UI_LANGUAGES; ++language) {
        if (UiLanguageSet(language, use))
            return;
    }
}

void RegisterFontsAndStyles() {
    uint32_t              rangeCount = 0;
    const ConstCharRange* ranges     = ConstFontGetCharRanges(&rangeCount);
    // One range per font file slot, matched by index with the files array below. Slots past
    // rangeCount get the empty range 0 to 0, and ranges beyond CONST_FONT_FILES are ignored.
    FrameFontRange        frameRanges[CONST_FONT_FILES];
    // The frame's ranges end one past their last character, as the constant table's.
    for (uint32_t i = 0; i < CONST_FONT_FILES; ++i)
        frameRanges[i] = i < rangeCount ? FrameFontRange{ranges[i].first, ranges[i].end} : FrameFontRange{0, 0};
    for (uint32_t k = 0; k < CONST_FONTS; ++k) {
        const ConstFont* row = ConstFontGet(k);
        const wchar_t*   files[CONST_FONT_FILES];
        // An empty name becomes null but keeps its slot; closing the gap would pair the later
        // files with the wrong ranges.
        for (uint32_t i = 0; i < CONST_FONT_FILES; ++i)
            files[i] = (row->files[i] && row->files[i][0]) ? row->files[i] : nullptr;
        // A row whose first size is 0 gets 14 in its place.
        FrameFontExtents extents = {row->sizes[1], row->sizes[0] ? row->sizes[0] : 14};
        FrameFontDefine(UiFontSetOfRow(k), UiFontStepOfRow(k), UiFontNumberOfRow(k), row->settings[0], extents,
                        CONST_FONT_FILES, files, frameRanges);
    }
    for (uint32_t k = 0; k < CONST_TEXT_STYLES; ++k) {
        const ConstTextStyle* style = ConstTextStyleGet(k);
        // Packs an opaque colour with alpha in the top byte: red 255, green 128, blue 0 gives
        // 0xffff8000. The masks keep an oversized component out of its neighbours.
        uint32_t color = 0xff000000u | (style->red & 0xff) << 16 | (style->green & 0xff) << 8 | (style->blue & 0xff);
        FrameDefineTextStyle(style->index, style->font, style->flags, color,
                             (style->name && style->name[0]) ? style->name : nullptr);
    }
}

// Hands the device's answers to the preference store's graphics
// recommendation, which may not ask the device itself.
void FeedGraphicsRecommendation(HGrDevice device) {
    PrefGraphicsInputs withDevice = {};
    withDevice.caps        = GrDeviceGetMetric(device, GR_METRIC_CAPS);
    withDevice.videoMemory = GrDeviceGetMetric(device, GR_METRIC_VIDEO_MEMORY);
    withDevice.metric20    = GrDeviceGetMetric(device, GR_METRIC_RECOMMEND_A);
    withDevice.metric21    = GrDeviceGetMetric(device, GR_METRIC_RECOMMEND_B);
    // The adapter query supplies only caps and video memory, so the other two inputs stay at 1. On
    // failure the whole record is set again, since the call was handed pointers into it.
    PrefGraphicsInputs adapter = {0, 0, 1, 1};
    if (!GrDeviceGetAdapterInfo(0, 0, 0, nullptr, &adapter.caps, &adapter.videoMemory))
        adapter = {0, 0, 1, 1};
    PrefSetGraphicsInputs(withDevice, adapter);
}

// Most values come from the start record, but the camera's field of view and rotation speed are
// read from the preferences. Percentages become fractions, so 75 turns into 0.75. The SndSetVolume
// channel numbers do not follow the order of the record's fields, so check the number when adding
// or moving a line.
void ApplySettings(const MainStartInfo& r) {
    MapSetPref(1, r.reflections);
    MapSetPref(2, r.terrainQuality);
    MapSetPref(3, r.noLod != 0);
    MapApplyPrefs();
    GmApiSetCameraFov((float)PrefGetValue(PREF_VALUE_CAMERA_FOV));
    GmApiSetCameraRotationSpeed((float)PrefGetValue(PREF_VALUE_CAMERA_ROTATION_SPEED) / 100.f);
    AvSetPref(0, r.shadowQuality);
    SndSetScaleAll((float)r.volMaster / 100.f);
    SndSetVolume(3, (float)r.volMusic / 100.f);
    SndSetVolume(0, (float)r.volBackground / 100.f);
    SndSetVolume(1, (float)r.volEffect / 100.f);
    SndSetVolume(4, (float)r.volUi / 100.f);
    SndSetVolume(2, (float)r.volDialog / 100.f);
    SndSetQuality((int32_t)r.soundQuality);
    SndSetOptimizeStereo(r.soundOptimizeStereo);
    SndSetHardware3d(r.soundHardware3d);
    SndSetEax(r.soundEax);
    SndSetGlobalFocus(r.soundGlobalFocus);
    // Null stands for the default device, so this must run after GrDeviceSetDefault.
    GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_TEXTURE_LOD, r.textureLod);
    GrDeviceSetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_TEXTURE_LOD, r.textureLod);
}

}  // namespace

// Font rows are laid out as (set * UI_FONT_STEPS + step) * UI_FONT_NUMBERS + number, and these
// three functions take a row apart again. With 4 steps and 3 numbers, for example, row 17 would be
// set 1, step 1, number 2.
uint32_t UiFontSetOfRow(uint32_t row) { return row / (UI_FONT_STEPS * UI_FONT_NUMBERS); }
uint32_t UiFontStepOfRow(uint32_t row) { return (row / UI_FONT_NUMBERS) % UI_FONT_STEPS; }
uint32_t UiFontNumberOfRow(uint32_t row) { return row % UI_FONT_NUMBERS; }

bool UiCreateDevice(HGrDevice* device, bool safeMode) {
    *device = GrDeviceCreate(0, 0, nullptr);
    // A failed creation leaves *device null, while a failed validation leaves it set; that is why
    // UiStartup closes it with HandleCloseSafe.
    if (!*device)
        return false;
    return ChooseAndValidate(*device, safeMode);
}

bool UiStartup(LogQueue**, const MainStartInfo* startInfo) {
    ASSERT(startInfo);
    ASSERT(!s_started);
    UiContextCreate();
    // Must come before the wipe below, or the interface's copy would hold no password either.
    UiSetStartRecord(startInfo);
    s_started = true;
    // The caller's copy keeps no password: the interface's copy is the one
    // auto-login reads, once.
    MemWipe(const_cast<MainStartInfo*>(startInfo)->password, sizeof(startInfo->password));

    HGrDevice device = nullptr;
    const MainStartInfo& record = *UiGetStartRecord();
    // The record's resetDisplay setting serves as safe mode when the screen mode is chosen.
    if (!UiCreateDevice(&device, record.resetDisplay != 0)) {
        AlertShow(ConstTextEmbGet(TEXT_NO_3D_OUTPUT), 1);
        HandleCloseSafe(device);
        EventPostQuit();
        return false;
    }
    if (!CheckVideoCard(device)) {
        HandleClose(device);
        EventPostQuit();
        return false;
    }
    EventSetHandler(EVENT_APP0, OnDriverError, 0);
    GrDeviceSetDefault(device);
    // Done before the frame system starts and before the device's caps are read for the graphics
    // recommendation.
    if (ParamGetFlag(PARAM_NOSHADERS))
        GrDeviceDisableCaps(device, DISABLED_SHADER_CAPS);
    FrameInitialize(device);
    FeedGraphicsRecommendation(device);
    ChooseLanguage(PrefGetValue(PREF_VALUE_LANGUAGE), UI_LANGUAGE_USE_TEXT);
    // Audio that matches text uses the preferred text language, not the one the call above may
    // have fallen back to; it goes through its own fallback.
    ChooseLanguage(PrefGetFlag(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT) ? PrefGetValue(PREF_VALUE_LANGUAGE)
                                                                     : PrefGetValue(PREF_VALUE_LANGUAGE_AUDIO),
                   UI_LANGUAGE_USE_AUDIO);
    FrameSetInterfaceSize(PrefGetEnum(PREF_ENUM_UI_SCALE));
    SndSetWindow(GrDeviceGetWindow(device));
    // From here on UiShutdown closes the device. The failure paths above close it themselves and
    // leave s_device null.
    s_device = device;
    if (ParamGetFlag(PARAM_NOUI)) {
        FrameShowUi(0);
        AvDisable();
    }
    const uint32_t* keys = ConstKeyGetDefaultTable();
    int32_t         table[CONST_KEYS];
    for (uint32_t i = 0; i < CONST_KEYS; ++i)
        table[i] = (int32_t)keys[i];
    FrameSetKeyRemapTable(CONST_KEYS, table);
    if (record.postProcess)
        PostProcCheckDevice();
    ApplySettings(record);
    ModelImpostorsCreate();
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(FILE_MODEL_EFFECTS, 0, path);
    ModelEffectsStartup(path, nullptr);
    PropsInstallNavLayers();
    RegisterFontsAndStyles();
    EmbedArchiveFileId(FILE_INTERFACE_FORMS, 0, path);
    FrameLoadFormFile(path);
    return true;
}

// The driver-error handler goes first, so no alert appears during the teardown. The sound system
// lets go of the window before the device that supplied it is closed, and the device outlives the
// frame system. After a failed start s_device is null, hence HandleCloseSafe.
void UiShutdown() {
    EventRemoveHandler(EVENT_APP0, OnDriverError);
    SndSetWindow(nullptr);
    PostProcReset();
    ModelImpostorsRelease();
    UiIconShutdown();
    FrameShutdown();
    HandleCloseSafe(s_device);
    s_device = nullptr;
    UiContextDestroy();
}

// Only gathers the inputs; UiFrameRateCap decides the cap. Without a default device the
// null-device queries are skipped, and refresh and vsync stay 0.
void UiUpdateFrameRateLimit(uint32_t rate) {
    UiFrameRateInputs in = {};
    in.fpsSwitch = ParamGetValue(PARAM_FPS);
    in.fpsLimit  = PrefGetEnum(PREF_ENUM_FPS_LIMIT);
    in.hasDevice = GrDeviceHasDefault();
    if (in.hasDevice) {
        in.refresh = GrDeviceGetMetric(nullptr, GR_METRIC_DISPLAY_RATE);
        in.vsync   = GrDeviceGetMetric(nullptr, GR_METRIC_VSYNC);
    }
    EventSetMaxFps(UiFrameRateCap(rate, in));
}
