// The graphics page of the options window and its count-down confirmation.
#include "sk/ui/dialog/DlgOptGr.h"

#include "base/os/Err.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlLayout.h"
#include "engine/controls/CtlSlider.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/event/Event.h"
#include "engine/gr/Gr.h"
#include "engine/map/Map.h"
#include "engine/services/postproc/PostProc.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/alert/Alert.h"
#include "sk/const/ConstText.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/dialog/DlgTimeout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

// Bits that Apply combines in its result. FollowUp looks at APPLY_REFUSED first, so a refused
// change is undone even if it would also need confirmation.
enum : uint32_t { APPLY_REFUSED = 1, APPLY_CONFIRM = 2 };
// Stands for no selection. Selection also returns it when the list doesn't exist.
constexpr uint32_t CTL_DROPLIST_INDEX_NULL = 0xFFFFFFFF;
// The texts beside and above the controls use codes 1 to 7, which keeps them under the limit of 8
// that OnNotify applies to resize notifications. The header lies outside it.
enum : uint32_t {
    CHILD_HEADER = 10, CHILD_TXT_RESOLUTION = 1, CHILD_TXT_REFRESH = 2, CHILD_TXT_MULTISAMPLE = 3,
    CHILD_TXT_QUALITY = 4, CHILD_TXT_LOW = 5, CHILD_TXT_HIGH = 6, CHILD_TXT_SCALE = 7,
};
enum : uint32_t {
    MAP_PREF_REFLECTIONS = 1, MAP_PREF_TERRAIN = 2, AV_PREF_SHADOWS = 0,
    PREF_ENUM_REFLECTIONS_ = 2, PREF_ENUM_SHADER_ = 3, PREF_ENUM_SHADOW_ = 4, PREF_ENUM_TERRAIN_ = 5,
    PREF_VALUE_REFRESH_ = 13, PREF_VALUE_BORDERLESS = 38, PREF_FLAG_PLAYER_RESOLUTION = 82,
    PREF_ENUM_MULTISAMPLE_ = 1, PREF_ENUM_SCALE = 6,
};
constexpr uint32_t TIMER_RELAYOUT = 0;
constexpr uint32_t TEXT_EMB_DEVICE_LOST = 60;

// Indexed by list position. DlgOptGrBuildDisplays puts the three windowed entries first, with
// their variant equal to their position.
const uint32_t s_windowedTexts[3] = {1351, 78864, 100267};

// level is both the item data and the metric written to the device. cap is the capability bit the
// device must report; 0 means the row is offered on any device.
struct MultiSampleRow {
    uint32_t level, cap, text;
};
const MultiSampleRow s_multiSample[5] = {{0, 0, 1360}, {1, 0x400, 1361}, {2, 0x800, 1362}, {3, 0x1000, 1363},
                                         {4, 0x2000, 100268}};
// The item data of the scale list, in step with s_scaleTexts. The -1 passes through uint32_t and
// is turned back into a signed number in OnNotify.
const int32_t  s_scaleData[4]  = {-1, 0, 1, 2};
const uint32_t s_scaleTexts[4] = {1397, 1396, 1398, 1399};

// One row per position of the quality slider, from 0 to 3.
const DlgOptGrPreset s_presets[4] = {
    {1, 0, 1, 0, 1, 1, 0, 0},
    {2, 1, 2, 0, 2, 0, 0, 0},
    {3, 2, 3, 0, 3, 0, 1, 0},
    {3, 3, 3, 1, 4, 0, 1, 1},
};

uint32_t ModeMetric(uint32_t mode, uint32_t metric) { return GrDeviceGetModeMetric(nullptr, mode, metric); }
void     SetModeMetric(uint32_t mode, uint32_t metric, uint32_t value) {
    GrDeviceSetModeMetric(nullptr, mode, metric, value);
}
void SetBothModes(uint32_t metric, uint32_t value) { DlgOptGrSetBothModes(metric, value); }

// Lets callers treat a missing list and a list without a selection alike.
uint32_t Selection(uint32_t list) { return list ? CtlDropListGetSelection(list) : CTL_DROPLIST_INDEX_NULL; }

// Gives each setting of the preset to the part of the engine that uses it and stores it as a
// preference. Device metrics are written for windowed and fullscreen mode, so the quality stays
// the same across a mode switch.
void ApplyPreset(uint32_t quality) {
    const DlgOptGrPreset& p = DlgOptGrGetPreset(quality);
    MapSetPref(MAP_PREF_TERRAIN, p.terrain);
    PrefSetEnum(PREF_ENUM_TERRAIN_, p.terrain);
    MapSetPref(MAP_PREF_REFLECTIONS, p.reflections);
    PrefSetEnum(PREF_ENUM_REFLECTIONS_, p.reflections);
    SetBothModes(GR_METRIC_SHADER_QUALITY, p.shader);
    PrefSetEnum(PREF_ENUM_SHADER_, p.shader);
    SetBothModes(GR_METRIC_FILTER, p.forcedFiltering);
    PrefSetValue(PREF_VALUE_TEX_FILTER_MODE, p.forcedFiltering);
    AvSetPref(AV_PREF_SHADOWS, p.shadows);
    PrefSetEnum(PREF_ENUM_SHADOW_, p.shadows);
    SetBothModes(GR_METRIC_TEXTURE_LOD, p.textureReduction);
    PrefSetValue(PREF_VALUE_TEXTURE_LOD, p.textureReduction);
    if (p.postProcess)
        PostProcCheckDevice();
    else
        PostProcReset();
    PrefSetFlag(PREF_FLAG_POST_PROCESS, p.postProcess);
    PrefSetFlag(PREF_FLAG_PLAYER_RESOLUTION, p.playerResolution);
    // Comes after the terrain and reflection settings have been handed to the map, so that they
    // are applied together.
    MapApplyPrefs();
}

class DlgOptGr : public CUiCtlLaidOut {
public:
    // Position i in the resolution list is entry i here; Apply, FillRefresh and SelectCurrent
    // depend on that match.
    std::vector<DlgOptGrDisplay> m_displays;
    // The refresh rates of all displays in one array. A display owns refreshCount entries from
    // firstRefresh on, and a rate of 0 means the default.
    std::vector<int32_t>         m_rates;
    // Translates a multisample level into its list position. Levels the device lacks map to 0, the
    // entry without a capability requirement.
    int32_t                      m_msIndex[5] = {};
    bool                         m_relayoutPending = false;
    // The third part of the confirmed state; Undo uses it with the user values of the resolution
    // and refresh lists.
    uint32_t                     m_confirmedMultiSample = 0;

    void OnCreate(void*) override {
        m_layout.SetFrame(m_frameId);
        if (uint32_t header = Label(CHILD_HEADER, L"TxtHeader", 1349, 0))
            FrameSetTextStyle(header, 8);
        Label(CHILD_TXT_RESOLUTION, L"TxtResolution", 1350, 0);
        List(DLGOPTGR_RESOLUTION, L"DropResolution");
        Label(CHILD_TXT_REFRESH, L"TxtRefresh", 1353, 0);
        List(DLGOPTGR_REFRESH, L"DropRefresh");
        Label(CHILD_TXT_MULTISAMPLE, L"TxtMultiSample", 1364, 0);
        List(DLGOPTGR_MULTISAMPLE, L"DropMultiSample");
        Label(CHILD_TXT_SCALE, L"TxtScale", 1395, 0);
        List(DLGOPTGR_SCALE, L"DropScale");
        Label(CHILD_TXT_QUALITY, L"TxtQualityLabel", 1357, 0);
        Label(CHILD_TXT_LOW, L"TxtQualityLow", 1358, 0);
        Label(CHILD_TXT_HIGH, L"TxtQualityHigh", 1359, 0x8000);
        CtlSliderRange range = {0, 3};
        FrameCreate(m_frameId, 0, DLGOPTGR_QUALITY, UiCtlSliderProc, &range, L"SliderQuality");
        FrameCreate(m_frameId, 0, DLGOPTGR_ADVANCED, DlgOptGrAdvancedProc, nullptr, L"Advanced");
        for (uint32_t msg : {(uint32_t)FRAME_MSG_LANGUAGE, (uint32_t)FRAME_MSG_IME_STATUS, (uint32_t)FRAME_MSG_SCREEN_SIZE})
            FrameRegisterMsg(m_frameId, msg);
        // The lists are filled before SelectCurrent can choose in them, and RememberConfirmed
        // comes after that, so that Undo has a valid state to return to from the start.
        FillResolutions();
        FillMultiSample();
        FillScale();
        SelectCurrent();
        RememberConfirmed();
        BuildLayout();
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (note->childCode < 8 && note->childCode != DLGOPTGR_ADVANCED && note->notifyId == FRAME_NOTIFY_RESIZED) {
            ScheduleRelayout();
            return;
        }
        switch (note->childCode) {
        case DLGOPTGR_RESOLUTION:
            if (note->notifyId == CTL_DROPLIST_NOTIFY_SELECTION) {
                // The refresh list has to be rebuilt before Apply runs. Apply adds the selected
                // index to the new display's firstRefresh, and an index left over from another
                // size could lie outside its rates.
                FillRefresh(Selection(Child(DLGOPTGR_RESOLUTION)));
                FollowUp(Apply());
            }
            break;
        case DLGOPTGR_REFRESH:
        case DLGOPTGR_MULTISAMPLE:
            if (note->notifyId == CTL_DROPLIST_NOTIFY_SELECTION)
                FollowUp(Apply());
            break;
        case DLGOPTGR_SCALE:
            if (note->notifyId == CTL_DROPLIST_NOTIFY_SELECTION) {
                // The item data, not the position, is the interface size: position 0 holds -1 and
                // position 1 holds 0.
                int32_t step = (int32_t)CtlDropListGetItemData(Child(DLGOPTGR_SCALE), (uint32_t)note->param);
                FrameSetInterfaceSize((uint32_t)step);
                PrefSetEnum(PREF_ENUM_SCALE, (uint32_t)step);
            }
            break;
        case DLGOPTGR_QUALITY:
            if (note->notifyId == CTL_SLIDER_NOTIFY_CHANGED) {
                ApplyPreset((uint32_t)note->param);
                // The preset changes the settings that the advanced controls display, so they are
                // told to read them again.
                FrameSendMsg(Child(DLGOPTGR_ADVANCED), DLGOPTGRADV_MSG_REFRESH, nullptr, nullptr);
            }
            break;
        case DLGOPTGR_ADVANCED:
            // The advanced controls may have changed values that the lists and the quality slider
            // here reflect.
            if (note->notifyId == DLGOPTGRADV_NOTIFY_APPLIED)
                SelectCurrent();
            else if (note->notifyId == FRAME_NOTIFY_RESIZED)
                ScheduleRelayout();
            break;
        case DLGOPTGR_COUNTDOWN:
            // Ends the countdown: button 6 makes the new selections the confirmed ones, button 4
            // returns to the old ones.
            if (note->notifyId == DLG_MSG_NOTIFY_BUTTON6)
                RememberConfirmed();
            else if (note->notifyId == DLG_MSG_NOTIFY_BUTTON4)
                Undo();
            break;
        default:
            break;
        }
    }

    // A changed screen size can come with another display mode, so the lists are matched to the
    // device again.
    void OnSize(void* record) override {
        CUiCtlLaidOut::OnSize(record);
        SelectCurrent();
        // While the countdown is open the current selection is still on trial. Recording it now
        // would overwrite the state that Undo has to restore.
        if (!Child(DLGOPTGR_COUNTDOWN))
            RememberConfirmed();
    }

    void OnTimer(const FrameMsgTimer* timer) override {
        if (timer && timer->code == TIMER_RELAYOUT) {
            BuildLayout();
            FrameInvalidateSize(m_frameId);
            m_relayoutPending = false;
        }
    }

    void OnLanguageChanged(void*) override { BuildLayout(); }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        DlgOptGr* self = static_cast<DlgOptGr*>(ctl);
        switch (hdr->msgId) {
        case FRAME_MSG_IME_STATUS:
            if (param && *(const uint32_t*)param == 3) {
                self->SelectMultiSample();
            }
            return false;
        // The current resolution decides whether a scale can be chosen, so a new screen size calls
        // for another look.
        case FRAME_MSG_SCREEN_SIZE:
            self->FillScale();
            return false;
        default:
            return false;
        }
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t Label(uint32_t code, const wchar_t* name, uint32_t text, uint32_t styles) {
        return FrameCreate(m_frameId, styles, code, UiCtlLabelProc, TextEncodeId(text), name);
    }
    uint32_t List(uint32_t code, const wchar_t* name) {
        return FrameCreate(m_frameId, 0, code, UiCtlDropListProc, nullptr, name);
    }

    // Sets at most one timer however many controls report a new size; OnTimer clears the flag
    // after the relayout.
    void ScheduleRelayout() {
        if (m_relayoutPending)
            return;
        m_relayoutPending = true;
        FrameSetTimer(m_frameId, TIMER_RELAYOUT, 0);
    }

    void FillResolutions() {
        std::vector<DlgOptGrMode> modes;
        DlgOptGrMode m = {};
        // Asks for the device's modes by number until the call returns false.
        for (uint32_t i = 0; GrDeviceEnumModes(0, 0, i, &m.width, &m.height, &m.colorBits, &m.refresh); ++i)
            modes.push_back(m);
        DlgOptGrBuildDisplays(modes, &m_displays, &m_rates);
        uint32_t list = Child(DLGOPTGR_RESOLUTION);
        for (uint32_t i = 0; i < m_displays.size(); ++i) {
            if (i < 3) {
                CtlDropListAddItem(list, TextEncodeId(s_windowedTexts[i]), i);
                continue;
            }
            // Two unsigned 32-bit numbers have at most 10 digits each; with the separator and the
            // terminator that makes 24 characters, which fits.
            wchar_t size[32];
            swprintf(size, 32, L"%u x %u", (uint32_t)m_displays[i].width, (uint32_t)m_displays[i].height);
            CtlDropListAddItem(list, TextEncode(1352, {TextParam(TEXT_PARAM_STR1, size)}), i);
        }
    }

    // Lists the rates of one display and selects the first, the default rate. Callers that want
    // another rate select it afterwards. An entry out of range, including no selection at all,
    // leaves the list empty.
    void FillRefresh(uint32_t entry) {
        uint32_t list = Child(DLGOPTGR_REFRESH);
        CtlDropListClear(list);
        if (entry >= m_displays.size())
            return;
        const DlgOptGrDisplay& d = m_displays[entry];
        for (int32_t i = 0; i < d.refreshCount; ++i) {
            int32_t rate = m_rates[(size_t)(d.firstRefresh + i)];
            CtlDropListAddItem(list, rate ? TextEncode(1354, {TextParam(TEXT_PARAM_NUM1, (uint32_t)rate)}) : TextEncodeId(1355),
                               (uint32_t)i);
        }
        CtlDropListSelect(list, 0);
        // A refresh rate can be chosen for fullscreen displays only. Windowed ones have just the
        // default rate.
        FrameEnable(list, d.mode == (int32_t)GR_MODE_FULLSCREEN ? 1 : 0);
    }

    // Offers the levels the device supports and notes where each one lands. With capabilities
    // 0x1400 the list holds levels 0, 1 and 3, and m_msIndex becomes 0, 1, 0, 2, 0.
    void FillMultiSample() {
        uint32_t list = Child(DLGOPTGR_MULTISAMPLE);
        uint32_t caps = GrDeviceGetMetric(nullptr, GR_METRIC_CAPS);
        for (const MultiSampleRow& row : s_multiSample) {
            m_msIndex[row.level] = 0;
            if (row.cap && !(caps & row.cap))
                continue;
            // The count before the item is added is the position the item will get.
            m_msIndex[row.level] = (int32_t)CtlDropListGetCount(list);
            CtlDropListAddItem(list, TextEncodeId(row.text), row.level);
        }
    }

    void FillScale() {
        uint32_t list = Child(DLGOPTGR_SCALE);
        if (!list)
            return;
        // The method runs again after a change of screen size, so the items are added on the first
        // run and kept from then on.
        if (!CtlDropListGetCount(list)) {
            for (uint32_t i = 0; i < 4; ++i)
                CtlDropListAddItem(list, TextEncodeId(s_scaleTexts[i]), (uint32_t)s_scaleData[i]);
        }
        uint32_t mode  = GrDeviceGetMode(nullptr);
        // Both dimensions must exceed the limit: 1024 by 768 passes, while 800 by 600 and 1280 by
        // 600 do not.
        bool     large = ModeMetric(mode, GR_METRIC_WIDTH) > 800 && ModeMetric(mode, GR_METRIC_HEIGHT) > 600;
        if (large && !FrameIsInterfaceSizeAuto()) {
            UiDropListSelectData(list, FrameGetInterfaceSize());
            FrameEnable(list, 1);
        } else {
            // On a small screen or with automatic sizing the list shows its first entry, with item
            // data -1, and can't be used.
            CtlDropListSelect(list, 0);
            FrameEnable(list, 0);
        }
    }

    void SelectMultiSample() {
        uint32_t mode  = GrDeviceGetMode(nullptr);
        uint32_t level = ModeMetric(mode, GR_METRIC_MULTISAMPLE);
        uint32_t list  = Child(DLGOPTGR_MULTISAMPLE);
        // An unknown level of 5 or more is treated as level 0, which keeps the index inside
        // m_msIndex.
        CtlDropListSelect(list, (uint32_t)m_msIndex[level < 5 ? level : 0]);
        if (mode != GR_MODE_FULLSCREEN || ModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_MS_LOCKED) == 0)
            FrameEnable(list, 1);
    }

    // Works from the device to the controls: finds the display that matches the current mode and
    // sets the lists and the slider to it. If none matches, entry 0 is selected.
    void SelectCurrent() {
        uint32_t mode  = GrDeviceGetMode(nullptr);
        uint32_t entry = 0;
        for (uint32_t i = 0; i < m_displays.size(); ++i) {
            const DlgOptGrDisplay& d = m_displays[i];
            if (d.mode != (int32_t)mode || (uint32_t)d.variant != ModeMetric(mode, GR_METRIC_BORDERLESS))
                continue;
            // Windowed entries carry a size of 0 by 0, so the size is compared in the other modes
            // only. For a window, mode and variant are enough.
            if (mode != GR_MODE_WINDOWED && ((uint32_t)d.width != ModeMetric(mode, GR_METRIC_WIDTH) ||
                                             (uint32_t)d.height != ModeMetric(mode, GR_METRIC_HEIGHT)))
                continue;
            entry = i;
            break;
        }
        CtlDropListSelect(Child(DLGOPTGR_RESOLUTION), entry);
        FillRefresh(entry);
        uint32_t rate = ModeMetric(mode, GR_METRIC_REFRESH);
        if (entry < m_displays.size()) {
            const DlgOptGrDisplay& d = m_displays[entry];
            // FillRefresh has just selected the default rate. It stays selected if the device's
            // rate is not among those of this display.
            for (int32_t i = 0; i < d.refreshCount; ++i) {
                if ((uint32_t)m_rates[(size_t)(d.firstRefresh + i)] == rate)
                    CtlDropListSelect(Child(DLGOPTGR_REFRESH), (uint32_t)i);
            }
        }
        SelectMultiSample();
        SelectQuality();
    }

    // Derives the slider position from the live settings, since no preset number is stored. With
    // terrain 3, reflections 3 and shadows 4 the result is 3; with terrain 3 and shadows 3 it is
    // 2.
    void SelectQuality() {
        uint32_t terrain = MapGetPref(MAP_PREF_TERRAIN);
        int32_t  value   = 0;
        switch (terrain) {
        case 1: value = 0; break;
        case 2: value = 1; break;
        case 3: value = 2; break;
        default:
            ErrAssert("No valid case for switch variable 'texPref'", __FILE__, __LINE__);
            break;
        }
        // Active post-processing puts the slider at 2 or higher: terrain 1 alone would give 0, but
        // gives 2 here.
        if (PostProcIsReady() && value < 2)
            value = 2;
        if (MapGetPref(MAP_PREF_REFLECTIONS) == 3 && AvGetPref(AV_PREF_SHADOWS) == 4)
            value = 3;
        if (uint32_t slider = Child(DLGOPTGR_QUALITY))
            CtlSliderSetValue(slider, value);
    }

    // The confirmed selections: resolution and refresh in the lists' user
    // values, and the multisample entry beside them.
    void RememberConfirmed() {
        // Undo reads these positions back, so they hold good only as long as the resolution list
        // keeps its order.
        FrameSetUserValue(Child(DLGOPTGR_RESOLUTION), Selection(Child(DLGOPTGR_RESOLUTION)));
        FrameSetUserValue(Child(DLGOPTGR_REFRESH), Selection(Child(DLGOPTGR_REFRESH)));
        m_confirmedMultiSample = Selection(Child(DLGOPTGR_MULTISAMPLE));
    }

    // Carries the selections of the three device lists over to the device, changing what differs
    // and saving the refresh, variant and multisample choices as it goes. The returned bits tell
    // FollowUp whether the result was refused or needs confirmation. A resolution, refresh and
    // multisample entry must be selected.
    uint32_t Apply() {
        uint32_t entryIndex = Selection(Child(DLGOPTGR_RESOLUTION));
        if (entryIndex == CTL_DROPLIST_INDEX_NULL || entryIndex >= m_displays.size())
            ErrAssert("resIndex != CTL_DROPLIST_INDEX_NULL", __FILE__, __LINE__);
        const DlgOptGrDisplay& d = m_displays[entryIndex];
        uint32_t result = 0;
        if (d.mode == (int32_t)GR_MODE_WINDOWED) {
            // The first three entries are the windowed variants, so the position is the variant.
            // Changing it does not ask for confirmation.
            uint32_t variant = entryIndex < 3 ? entryIndex : 0;
            if (ModeMetric(GR_MODE_WINDOWED, GR_METRIC_BORDERLESS) != variant) {
                SetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BORDERLESS, variant);
                PrefSetValue(PREF_VALUE_BORDERLESS, variant);
            }
        } else {
            if (ModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_WIDTH) != (uint32_t)d.width ||
                ModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_HEIGHT) != (uint32_t)d.height) {
                SetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_WIDTH, (uint32_t)d.width);
                SetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_HEIGHT, (uint32_t)d.height);
                result |= APPLY_CONFIRM;
            }
            uint32_t refreshIndex = Selection(Child(DLGOPTGR_REFRESH));
            if (refreshIndex == CTL_DROPLIST_INDEX_NULL || (int32_t)refreshIndex >= d.refreshCount)
                ErrAssert("refreshIndex != CTL_DROPLIST_INDEX_NULL", __FILE__, __LINE__);
            // The list position counts from the display's own first rate: with firstRefresh 3 and
            // position 2 the rate is m_rates[5].
            uint32_t rate = (uint32_t)m_rates[(size_t)(d.firstRefresh + (int32_t)refreshIndex)];
            if (ModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH) != rate) {
                SetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH, rate);
                PrefSetValue(PREF_VALUE_REFRESH_, rate);
                result |= APPLY_CONFIRM;
            }
        }
        // The mode is switched after its size and rate have been set, so it starts with the new
        // values and not with the previous ones.
        if (GrDeviceGetMode(nullptr) != (uint32_t)d.mode) {
            GrDeviceSetMode(nullptr, (uint32_t)d.mode);
            if (d.mode != (int32_t)GR_MODE_FULLSCREEN)
                PrefSetFlag(PREF_FLAG_WINDOWED, d.mode == (int32_t)GR_MODE_WINDOWED ? 1 : 0);
            else
                result |= APPLY_CONFIRM;
        }
        uint32_t ms = Selection(Child(DLGOPTGR_MULTISAMPLE));
        if (ms == CTL_DROPLIST_INDEX_NULL)
            ErrAssert("multiSampleIndex != CTL_DROPLIST_INDEX_NULL", __FILE__, __LINE__);
        uint32_t level = CtlDropListGetItemData(Child(DLGOPTGR_MULTISAMPLE), ms);
        if (ModeMetric((uint32_t)d.mode, GR_METRIC_MULTISAMPLE) != level) {
            // The level is written for both modes so that it survives a switch between them.
            // Fullscreen is left out while its multisample setting is locked.
            SetModeMetric(GR_MODE_WINDOWED, GR_METRIC_MULTISAMPLE, level);
            if (ModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_MS_LOCKED) == 0)
                SetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_MULTISAMPLE, level);
            PrefSetEnum(PREF_ENUM_MULTISAMPLE_, level);
        }
        // Checked at the end, when the changes are complete; a failure here makes FollowUp undo
        // them together.
        if (!GrDeviceValidate(nullptr))
            result |= APPLY_REFUSED;
        return result;
    }

    // Decides what follows a change: a refused one is undone and reported, a risky one stays on
    // trial until the countdown is answered, and any other is confirmed at once.
    void FollowUp(uint32_t result) {
        if (result & APPLY_REFUSED) {
            Undo();
            // An earlier box with this code is removed first, so that Child finds the new one. The
            // countdown below does the same.
            if (uint32_t old = Child(DLGOPTGR_REFUSED))
                FrameDestroy(old);
            uint32_t box = FrameCreate(m_frameId, 0x88020, DLGOPTGR_REFUSED, UiCtlMsgBoxProc, TextEncodeId(1356), nullptr);
            if (box) {
                FrameSubclass(box, UiCtlDlgProc, 0);
                FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON5_TEXT, (void*)TextEncodeId(23), nullptr);
            }
        } else if (result & APPLY_CONFIRM) {
            if (uint32_t old = Child(DLGOPTGR_COUNTDOWN))
                FrameDestroy(old);
            uint32_t box = FrameCreate(m_frameId, 32, DLGOPTGR_COUNTDOWN, DlgTimeoutProc, TextEncodeId(1373), nullptr);
            if (box) {
                FrameSubclass(box, UiCtlDlgProc, 0);
                FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON4_TEXT, (void*)TextEncodeId(30), nullptr);
                FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON6_TEXT, (void*)TextEncodeId(1374), nullptr);
                DlgTimeoutStart(box, (uint32_t)DLGOPTGR_CONFIRM_SECONDS);
            }
        } else {
            RememberConfirmed();
        }
    }

    // Puts the confirmed selections back into the lists and sends them through Apply, the same way
    // as a choice by the player.
    void Undo() {
        uint32_t resolution = (uint32_t)FrameGetUserValue(Child(DLGOPTGR_RESOLUTION));
        uint32_t refresh    = (uint32_t)FrameGetUserValue(Child(DLGOPTGR_REFRESH));
        CtlDropListSelect(Child(DLGOPTGR_RESOLUTION), resolution);
        // Needed between the two selections: it fills the refresh list for the restored
        // resolution, and it selects the default rate, so the confirmed rate has to be chosen
        // after it.
        FillRefresh(resolution);
        CtlDropListSelect(Child(DLGOPTGR_REFRESH), refresh);
        CtlDropListSelect(Child(DLGOPTGR_MULTISAMPLE), m_confirmedMultiSample);
        // Only a refusal matters here. The confirm bit is ignored, since going back to a confirmed
        // state must not start another countdown. If even that state is refused there is nothing
        // left to return to, so the player is alerted and the game shuts down.
        if (Apply() & APPLY_REFUSED) {
            AlertShow(ConstTextEmbGet(TEXT_EMB_DEVICE_LOST), 1);
            EventShutdown();
        }
    }

    void BuildLayout() {
        m_layout.Reset();
        m_layout.PushColumn(3, 0, false);
        m_layout.PushFrame(CHILD_HEADER, 0, 0, true);
        // Rows of texts alternate with rows of the lists they describe, two to a row. The left
        // column has a fixed width of 300, which lines up the right one.
        const uint32_t rows[4][2] = {{CHILD_TXT_RESOLUTION, CHILD_TXT_REFRESH}, {DLGOPTGR_RESOLUTION, DLGOPTGR_REFRESH},
                                     {CHILD_TXT_SCALE, CHILD_TXT_MULTISAMPLE}, {DLGOPTGR_SCALE, DLGOPTGR_MULTISAMPLE}};
        for (const uint32_t* row : rows) {
            m_layout.PushRow(3, 0, true);
            m_layout.PushFrame(row[0], 0, 0, true)->SetDims({300, 0}, Ui::CLayout::DIMS_FIXED);
            m_layout.PushFrame(row[1], 3, 0, true);
            m_layout.Pop();
        }
        m_layout.AddSpace(3, 0, 0);
        m_layout.PushFrame(CHILD_TXT_QUALITY, 0, 0, true);
        m_layout.AddSpace(1, 0, 0);
        m_layout.PushRow(3, 0, true);
        m_layout.PushFrame(CHILD_TXT_LOW, 0, 0, true);
        m_layout.PushFrame(CHILD_TXT_HIGH, 2, 0, true);
        m_layout.Pop();
        m_layout.PushFrame(DLGOPTGR_QUALITY, 3, 0, true);
        m_layout.PushFrame(DLGOPTGR_ADVANCED, 3, 0, true);
        m_layout.Pop();
    }
};

}  // namespace

// For 800 by 600 at 60 and 1024 by 768 at 75 and 60, rates becomes 0, 0, 60, 0, 60, 75. The
// windowed entries share position 0, the smaller size starts at 1 with 2 rates and the larger at 3
// with 3. Both outputs are replaced, whatever they held.
void DlgOptGrBuildDisplays(const std::vector<DlgOptGrMode>& modes, std::vector<DlgOptGrDisplay>* displays,
                           std::vector<int32_t>* rates) {
    displays->clear();
    rates->assign(1, 0);
    for (int32_t v = 0; v < 3; ++v)
        displays->push_back({(int32_t)GR_MODE_WINDOWED, v, 0, 0, 0, 1});
    std::map<std::pair<uint32_t, uint32_t>, std::vector<int32_t>> sizes;
    for (const DlgOptGrMode& m : modes) {
        // Keeps modes with at least 24 colour bits and a size of at least 800 by 600.
        if (m.colorBits <= 23 || m.width <= 799 || m.height <= 599)
            continue;
        // The size is entered here, before its rate is looked at. A size reported with a rate of 0
        // alone is therefore still listed, with the default rate.
        std::vector<int32_t>& list = sizes[{m.width, m.height}];
        if (std::find(list.begin(), list.end(), (int32_t)m.refresh) == list.end() && m.refresh)
            list.push_back((int32_t)m.refresh);
    }
    // The map orders the sizes by width, then height.
    for (auto& size : sizes) {
        std::sort(size.second.begin(), size.second.end());
        int32_t first = (int32_t)rates->size();
        // Each size begins with the default rate, which is why its count below is one more than
        // the number of rates found.
        rates->push_back(0);
        rates->insert(rates->end(), size.second.begin(), size.second.end());
        displays->push_back({(int32_t)GR_MODE_FULLSCREEN, 0, (int32_t)size.first.first, (int32_t)size.first.second,
                             first, (int32_t)size.second.size() + 1});
    }
}

// A quality above 3 gets the highest preset, so the table is never read past its end.
const DlgOptGrPreset& DlgOptGrGetPreset(uint32_t quality) { return s_presets[quality < 4 ? quality : 3]; }

void DlgOptGrSetBothModes(uint32_t metric, uint32_t value) {
    SetModeMetric(GR_MODE_WINDOWED, metric, value);
    SetModeMetric(GR_MODE_FULLSCREEN, metric, value);
}

// Maps 0 to 1000 onto a gamma of 0.5 to 3.5 in units of 1/65536: 0 gives 32768, 500 gives 131072,
// which is 2.0, and 1000 gives 229376.
uint32_t DlgOptGrGammaFromSlider(uint32_t value) {
    return (uint32_t)std::floor(((double)value / 1000 * 3 + 0.5) * 65536);
}

// Maps a metric back to the slider. A metric of 0 counts as gamma 1.0 and gives 166; values under
// 0.5 end at 0 and values over 3.5 at 1000.
uint32_t DlgOptGrSliderFromGamma(uint32_t metric) {
    double g = metric ? (double)metric / 65536 : 1.0;
    double v = std::floor((g - 0.5) / 3 * 1000);
    return v < 0 ? 0 : v > 1000 ? 1000 : (uint32_t)v;
}

uint32_t DlgOptGrProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<DlgOptGr>(hdr, param, result);
}
