// Screenshots (see UiScreenshot.h).
#include "sk/ui/root/UiScreenshot.h"

#include "base/os/Err.h"
#include "base/os/win32/OsPath.h"
#include "base/os/win32/install/Install.h"
#include "base/rtl/Str.h"
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"
#include "engine/map/Map.h"
#include "engine/model/Model.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvModules.h"
#include "sk/comm/CommCli.h"
#include "sk/param/Param.h"

namespace {

constexpr uint32_t MAP_PREF_REFLECTIONS = 1;
constexpr uint32_t MAP_PREF_TERRAIN_QUALITY = 2;
constexpr uint32_t SHOT_DETAIL = 3;

struct Shot {
    bool     waitComplete;
    bool     hidInterface;
    uint32_t reflections;
    uint32_t shadows;
    uint32_t textureLod[2];  // modes 0 and 2
    uint32_t terrainQuality;
};
Shot s_shot;

const uint32_t LOD_MODES[2] = {GR_MODE_FULLSCREEN, GR_MODE_WINDOWED};

}  // namespace

uint32_t UiScreenshotGetPath(uint32_t chars, wchar_t* path) {
    wchar_t userData[PATH_CHARS], folder[PATH_CHARS];
    InstallGetUserDataPath(userData, PATH_CHARS);
    PathMake(folder, PATH_CHARS, nullptr, userData, L"Screens", nullptr);
    if (PathCreateDirectory(folder, PATH_CREATE_PARENTS))
        return 0;
    return UiScreenshotGetPathIn(folder, chars, path);
}

void UiScreenshotBegin(uint32_t withInterface) {
    if (s_shot.waitComplete)
        return;
    if (!withInterface) {
        s_shot.hidInterface = true;
        FrameShowUi(0);
        AvDisable();
    }
    FrameShowCursor(0);
    ModelSuspendAnimation(1);
    s_shot.reflections = MapGetPref(MAP_PREF_REFLECTIONS);
    s_shot.shadows = AvShadowGetPref();
    for (uint32_t i = 0; i < 2; ++i)
        s_shot.textureLod[i] = GrDeviceGetModeMetric(nullptr, LOD_MODES[i], GR_METRIC_TEXTURE_LOD);
    s_shot.terrainQuality = MapGetPref(MAP_PREF_TERRAIN_QUALITY);
    MapSetPref(MAP_PREF_TERRAIN_QUALITY, SHOT_DETAIL);
    MapSetPref(MAP_PREF_REFLECTIONS, SHOT_DETAIL);
    AvShadowSetPref(s_shot.shadows > SHOT_DETAIL ? s_shot.shadows : SHOT_DETAIL);
    for (uint32_t mode : LOD_MODES)
        GrDeviceSetModeMetric(nullptr, mode, GR_METRIC_TEXTURE_LOD, 0);
    MapApplyPrefs();
    s_shot.waitComplete = true;
}

void UiScreenshotFinish() {
    ASSERT(s_shot.waitComplete);
    wchar_t path[PATH_CHARS];
    if (!UiScreenshotGetPath(PATH_CHARS, path))
        CommCliShowMessage(UI_SCREENSHOT_CHANNEL, TextEncodeId(UI_SCREENSHOT_TEXT_FULL));
    else if (UiScreenshotCapture(PATH_CHARS, path))
        CommCliShowMessage(UI_SCREENSHOT_CHANNEL,
                           TextEncode(UI_SCREENSHOT_TEXT_SAVED, {TextParam(TEXT_PARAM_STR1, path)}));
    if (s_shot.hidInterface) {
        s_shot.hidInterface = false;
        FrameShowUi(1);
        AvEnable();
    }
    FrameShowCursor(1);
    ModelSuspendAnimation(0);
    MapSetPref(MAP_PREF_TERRAIN_QUALITY, s_shot.terrainQuality);
    MapSetPref(MAP_PREF_REFLECTIONS, s_shot.reflections);
    AvShadowSetPref(s_shot.shadows);
    for (uint32_t i = 0; i < 2; ++i)
        GrDeviceSetModeMetric(nullptr, LOD_MODES[i], GR_METRIC_TEXTURE_LOD, s_shot.textureLod[i]);
    MapApplyPrefs();
    s_shot.waitComplete = false;
}

uint32_t UiScreenshotCapture(uint32_t chars, wchar_t* path) {
    uint32_t size[2] = {GrDeviceGetMetric(nullptr, GR_METRIC_WIDTH), GrDeviceGetMetric(nullptr, GR_METRIC_HEIGHT)};
    if (!size[0] || !size[1])
        return 0;
    GrImage* srcBits = GrImageAlloc(GR_PIXEL_ARGB8888, size, 1, nullptr);
    ASSERT(srcBits);
    GrImageReadBackBuffer(nullptr, GR_PIXEL_ARGB8888, size, srcBits);
    if (!ParamGetFlag(PARAM_BMP) && GrImageSave(path, srcBits, nullptr, GR_PIXEL_XRGB8888, size, 1)) {
        GrImageFree(srcBits);
        return 1;
    }
    wchar_t* ext = (wchar_t*)PathGetExtension(path);
    uint32_t used = (uint32_t)(ext - path);
    if (used + 5 > chars) {
        GrImageFree(srcBits);
        return 0;
    }
    StrCopy(ext, L".bmp", chars - used);
    GrImage* dstBits = GrImageAlloc(GR_PIXEL_RGB888, size, 1, nullptr);
    ASSERT(dstBits);
    GrImageBlt(dstBits, nullptr, GR_PIXEL_RGB888, srcBits, nullptr, GR_PIXEL_ARGB8888, size, 1, 0);
    bool saved = GrImageSave(path, dstBits, nullptr, GR_PIXEL_RGB888, size, 1);
    GrImageFree(dstBits);
    GrImageFree(srcBits);
    return saved ? 1 : 0;
}
