// The "Advanced" graphics page: each quality setting on its own, gamma,
// vertical sync, the frame-rate limit and the automatic detection.
#include "sk/ui/dialog/DlgOptGr.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlLayout.h"
#include "engine/controls/CtlSlider.h"
#include "engine/gr/Gr.h"
#include "engine/gr/GrDdi.h"
#include "engine/map/Map.h"
#include "engine/services/postproc/PostProc.h"
#include "engine/text/Text.h"
#include "sk/agentview/AgentView.h"
#include "sk/param/Param.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiFrameRate.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiCtlStat.h"
#include "sk/ui/shared/UiPalette.h"

namespace {

// Bits kept in m_changed for the settings that Apply writes only after their own control has
// changed. CHANGED_ALL is the sum of the four, 1 + 2 + 4 + 8 = 15, so a new bit must be added to
// it as well.
enum : uint32_t { CHANGED_GAMMA = 1, CHANGED_SHADER = 2, CHANGED_TEXTURE = 4, CHANGED_VSYNC = 8, CHANGED_ALL = 15 };
// The child codes not listed in the header. Together with those they form unbroken runs that
// OnNotify tests as ranges: check boxes 8 to 12 and drop lists 15 to 20. Codes 1 to 7 are the row
// labels.
enum : uint32_t {
    CHILD_HEADER = 0, CHILD_FILTERING = 8, CHILD_PLAYER_RES = 11, CHILD_NO_LOD = 12, CHILD_INTERFACE = 13,
    CHILD_REFLECT = 16, CHILD_SHADER = 19,
};
// Indexes into separate stores, so one setting can have two unrelated numbers: terrain is map
// preference 2 but stored enum preference 5.
enum : uint32_t {
    MAP_PREF_REFLECTIONS = 1, MAP_PREF_TERRAIN = 2, MAP_PREF_NO_LOD = 3, AV_PREF_SHADOWS = 0,
    PREF_ENUM_REFLECTIONS_ = 2, PREF_ENUM_SHADER_ = 3, PREF_ENUM_SHADOW_ = 4, PREF_ENUM_TERRAIN_ = 5,
    PREF_FLAG_PLAYER_RESOLUTION = 82, PREF_VALUE_GAMMA = 8,
};
constexpr uint32_t LABEL_COLOR      = UI_COLOR_TEXT_HIGHLIGHT;
// Position on the gamma slider's 0..1000 range that AutoDetect selects.
constexpr uint32_t GAMMA_ONE_SLIDER = 166;

// One drop-list item: the text id shown and the value attached as item data, which is what Value
// returns and Show looks for.
struct Entry {
    uint32_t text, value;
};
// One label and drop-list pair. The count must match the length of the entries array, since
// OnCreate reads exactly that many items from the pointer.
struct ListRow {
    uint32_t       label, list;
    const wchar_t* labelName;
    const wchar_t* listName;
    uint32_t       labelText;
    const Entry*   entries;
    uint32_t       count;
};
const Entry s_terrain[] = {{1389, 1}, {1390, 2}, {1391, 3}};
const Entry s_reflect[] = {{1384, 0}, {1385, 1}, {1386, 2}, {1387, 3}};
// The values run downwards here, so the list position is not the setting: picking the first item
// applies 2 and the last applies 0.
const Entry s_texture[] = {{1407, 2}, {1408, 1}, {1409, 0}};
const Entry s_shadow[]  = {{1401, 0}, {1402, 1}, {1403, 2}, {1404, 3}, {100274, 4}};
const Entry s_shader[]  = {{44169, 1}, {44170, 2}, {44171, 3}};
const Entry s_fps[]     = {{1360, 0}, {78866, 1}, {78867, 2}, {78868, 3}};
// In the order shown on the page. BuildLayout walks these six rows by index and adds gamma as the
// seventh with label 7, so adding a row means changing its loop limits and the label codes too.
const ListRow s_rows[] = {
    {1, DLGOPTGRADV_TERRAIN, L"TxtTerrainQlty", L"CboTerrainQlty", 1388, s_terrain, 3},
    {2, CHILD_REFLECT, L"TxtReflectQlty", L"CboReflectQlty", 1383, s_reflect, 4},
    {3, DLGOPTGRADV_TEXTURE, L"TxtTextureQlty", L"CboTextureQlty", 1406, s_texture, 3},
    {4, DLGOPTGRADV_SHADOW, L"TxtShadowQlty", L"CboShadowQlty", 1400, s_shadow, 5},
    {5, CHILD_SHADER, L"TxtShaderQlty", L"CboShaderQlty", 44168, s_shader, 3},
    {6, DLGOPTGRADV_FPS, L"TxtFps", L"CboFpsLimit", 78865, s_fps, 4},
};
struct Check {
    uint32_t       code;
    const wchar_t* name;
    uint32_t       text;
};
// In the order of the page's column.
const Check s_checks[] = {
    {DLGOPTGRADV_VSYNC, L"ChkVsync", 1369},         {DLGOPTGRADV_POSTPROCESS, L"ChkPostProcess", 1365},
    {CHILD_FILTERING, L"ChkForceFiltering", 73189}, {CHILD_NO_LOD, L"ChkNoLod", 78869},
    {CHILD_PLAYER_RES, L"ChkPlayerResolution", 94122},
};

uint32_t Metric(uint32_t metric) { return GrDeviceGetMetric(nullptr, metric); }
void     SetBothModes(uint32_t metric, uint32_t value) { DlgOptGrSetBothModes(metric, value); }

// The page holds no copy of the settings: Refresh loads the controls from the device, map, agent
// view and preferences, and Apply reads the controls back and writes them out. A user's change
// passes through OnNotify, which marks it in m_changed where needed and applies at once;
// AutoDetect fills the controls first and then takes the same path.
class DlgOptGrAdvanced : public CUiCtlLaidOut {
public:
    // Decided once in OnCreate and then kept. Unticking the box resets post-processing and clears
    // its preference, so testing again at that point could disable the box and leave no way to
    // tick it again.
    bool        m_postProcessAvailable = false;
    // CHANGED_ bits gathered since the last Apply, which clears them at its end.
    uint32_t    m_changed = 0;

    void OnCreate(void*) override {
        m_layout.SetFrame(m_frameId);
        // Post-processing can be offered when the device runs it.
        m_postProcessAvailable = PostProcIsReady() != 0 || PrefGetFlag(PREF_FLAG_POST_PROCESS) != 0;
        if (uint32_t header = Label(CHILD_HEADER, L"TxtHeader", 1366))
            FrameSetTextStyle(header, 8);
        for (const ListRow& row : s_rows) {
            if (uint32_t label = Label(row.label, row.labelName, row.labelText))
                CtlTextSetColor(label, LABEL_COLOR);
            uint32_t list = FrameCreate(m_frameId, 0, row.list, UiCtlDropListProc, nullptr, row.listName);
            for (uint32_t i = 0; i < row.count; ++i)
                CtlDropListAddItem(list, TextEncodeId(row.entries[i].text), row.entries[i].value);
        }
        if (uint32_t label = Label(7, L"TxtGamma", 1368))
            CtlTextSetColor(label, LABEL_COLOR);
        CtlSliderRange range = {0, 1000};
        FrameCreate(m_frameId, 0, DLGOPTGRADV_GAMMA, UiCtlSliderProc, &range, L"SliderGamma");
        for (const Check& c : s_checks)
            FrameCreate(m_frameId, CTLBTN_STYLE_CHECKBOX, c.code, UiCtlBtnProc, TextEncodeId(c.text), c.name);
        FrameCreate(m_frameId, 0x220000, DLGOPTGRADV_AUTODETECT, UiCtlBtnProc, TextEncodeId(1367), L"BtnAutoDetect");
        // The interface note shows on the Direct3D 9 device only.
        if (GrDeviceGetInterface(nullptr) == DDI_INTERFACE_DX9)
            FrameCreate(m_frameId, 0, CHILD_INTERFACE, UiCtlTextStyle3Proc,
                        TextEncode(1370, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(1372))}), L"TxtInterface");
        // With this parameter set the list is disabled, but it still shows the stored limit, and
        // Apply still writes its selection back.
        if (ParamGetValue(PARAM_FPS))
            FrameEnable(Child(DLGOPTGRADV_FPS), 0);
        // Needs the children created above and m_postProcessAvailable, which decides whether the
        // post-processing box is enabled.
        Refresh();
        BuildLayout();
    }

    // Filters the children's notifications down to real changes of a setting and applies each one
    // immediately. For example, a new shadow selection comes from code 18, sets no bit, and Apply
    // then leaves shader, texture, vertical sync and gamma untouched.
    void OnNotify(const FrameNotifyMsg* note) override {
        uint32_t code = note->childCode;
        if (code == DLGOPTGRADV_AUTODETECT) {
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
                AutoDetect();
            return;
        }
        // Codes 15 to 20 are the six drop lists; a list with a code outside this run would be
        // ignored.
        bool list   = note->notifyId == CTL_DROPLIST_NOTIFY_SELECTION && code >= DLGOPTGRADV_TERRAIN && code <= DLGOPTGRADV_FPS;
        bool slider = code == DLGOPTGRADV_GAMMA && note->notifyId == CTL_SLIDER_NOTIFY_CHANGED;
        // Codes 8 to 12 are the five check boxes. Ticking and unticking arrive as different
        // notifications, and both count as a change.
        bool check  = (note->notifyId == CTLBTN_NOTIFY_CHECKED || note->notifyId == CTLBTN_NOTIFY_UNCHECKED) &&
                     code >= CHILD_FILTERING && code <= CHILD_NO_LOD;
        if (!list && !slider && !check)
            return;
        // Only the four settings that Apply writes conditionally need a bit; the others are
        // written on every pass.
        if (code == DLGOPTGRADV_TEXTURE)
            m_changed |= CHANGED_TEXTURE;
        else if (code == CHILD_SHADER)
            m_changed |= CHANGED_SHADER;
        else if (code == DLGOPTGRADV_GAMMA)
            m_changed |= CHANGED_GAMMA;
        else if (code == DLGOPTGRADV_VSYNC)
            m_changed |= CHANGED_VSYNC;
        Apply();
    }

    // Answers the request to read the settings again, setting the answer to 0 and returning true.
    // Other messages return false with the answer left as it was.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t* answer) {
        DlgOptGrAdvanced* self = static_cast<DlgOptGrAdvanced*>(ctl);
        if (hdr->msgId == DLGOPTGRADV_MSG_REFRESH) {
            self->Refresh();
            *answer = 0;
            return true;
        }
        return false;
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    uint32_t Label(uint32_t code, const wchar_t* name, uint32_t text) {
        return FrameCreate(m_frameId, 0, code, UiCtlLabelProc, TextEncodeId(text), name);
    }
    // Returns the item data of the selected entry, not its position. A missing list gets an index
    // of all ones, which fails the range test, so the result is 0, as it is for an index past the
    // end.
    uint32_t Value(uint32_t code) const {
        uint32_t list = Child(code);
        uint32_t i    = list ? CtlDropListGetSelection(list) : 0xFFFFFFFF;
        return i < CtlDropListGetCount(list) ? CtlDropListGetItemData(list, i) : 0;
    }
    void Show(uint32_t code, uint32_t value) { UiDropListSelectData(Child(code), value); }
    // A missing box counts as unticked.
    bool Checked(uint32_t code) const { return Child(code) && CtlBtnGetChecked(Child(code)); }
    void SetChecked(uint32_t code, bool on) {
        if (uint32_t box = Child(code))
            CtlBtnSetChecked(box, on ? 1 : 0);
    }

    // Loads the controls from the current settings without applying anything or touching
    // m_changed.
    void Refresh() {
        Show(DLGOPTGRADV_TERRAIN, MapGetPref(MAP_PREF_TERRAIN));
        Show(CHILD_REFLECT, MapGetPref(MAP_PREF_REFLECTIONS));
        Show(DLGOPTGRADV_TEXTURE, Metric(GR_METRIC_TEXTURE_LOD));
        Show(DLGOPTGRADV_SHADOW, AvGetPref(AV_PREF_SHADOWS));
        Show(CHILD_SHADER, Metric(GR_METRIC_SHADER_QUALITY));
        uint32_t fps = PrefGetEnum(PREF_ENUM_FPS_LIMIT);
        // The list has values 0 to 3 only, so a larger stored limit is shown as 3.
        Show(DLGOPTGRADV_FPS, fps > 3 ? 3 : fps);
        // Gamma is read from the full-screen mode alone; Apply sets it for both modes, so one
        // reading stands for the two.
        if (uint32_t gamma = Child(DLGOPTGRADV_GAMMA))
            CtlSliderSetValue(gamma, (int32_t)DlgOptGrSliderFromGamma(
                                         GrDeviceGetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_GAMMA)));
        SetChecked(CHILD_FILTERING, Metric(GR_METRIC_FILTER) != 0);
        // Ticked only while post-processing is actually ready, so a preference that is set on a
        // device that is not ready shows as an unticked but enabled box.
        SetChecked(DLGOPTGRADV_POSTPROCESS, m_postProcessAvailable && PostProcIsReady());
        FrameEnable(Child(DLGOPTGRADV_POSTPROCESS), m_postProcessAvailable ? 1 : 0);
        SetChecked(DLGOPTGRADV_VSYNC, Metric(GR_METRIC_VSYNC) != 0);
        SetChecked(CHILD_PLAYER_RES, PrefGetFlag(PREF_FLAG_PLAYER_RESOLUTION) != 0);
        SetChecked(CHILD_NO_LOD, PrefGetFlag(PREF_FLAG_NO_LOD) != 0);
    }

    // Writes the controls to the running game and to the stored preferences in one pass. Most
    // settings go out whichever control changed, so the controls must hold valid values before the
    // call; the four with a CHANGED_ bit are skipped unless marked.
    void Apply() {
        uint32_t fps = Value(DLGOPTGRADV_FPS);
        // Stored before the limit is updated, so an update that reads the preference sees the new
        // value.
        PrefSetEnum(PREF_ENUM_FPS_LIMIT, fps);
        UiUpdateFrameRateLimit(0);
        if (m_changed & CHANGED_SHADER) {
            SetBothModes(GR_METRIC_SHADER_QUALITY, Value(CHILD_SHADER));
            PrefSetEnum(PREF_ENUM_SHADER_, Value(CHILD_SHADER));
        }
        AvSetPref(AV_PREF_SHADOWS, Value(DLGOPTGRADV_SHADOW));
        PrefSetEnum(PREF_ENUM_SHADOW_, Value(DLGOPTGRADV_SHADOW));
        MapSetPref(MAP_PREF_TERRAIN, Value(DLGOPTGRADV_TERRAIN));
        PrefSetEnum(PREF_ENUM_TERRAIN_, Value(DLGOPTGRADV_TERRAIN));
        MapSetPref(MAP_PREF_REFLECTIONS, Value(CHILD_REFLECT));
        PrefSetEnum(PREF_ENUM_REFLECTIONS_, Value(CHILD_REFLECT));
        MapSetPref(MAP_PREF_NO_LOD, Checked(CHILD_NO_LOD));
        PrefSetFlag(PREF_FLAG_NO_LOD, Checked(CHILD_NO_LOD));
        if (m_changed & CHANGED_TEXTURE) {
            SetBothModes(GR_METRIC_TEXTURE_LOD, Value(DLGOPTGRADV_TEXTURE));
            PrefSetValue(PREF_VALUE_TEXTURE_LOD, Value(DLGOPTGRADV_TEXTURE));
        }
        SetBothModes(GR_METRIC_FILTER, Checked(CHILD_FILTERING));
        PrefSetValue(PREF_VALUE_TEX_FILTER_MODE, Checked(CHILD_FILTERING));
        // When post-processing is not offered, the disabled box says nothing about the user's
        // choice, so neither the device state nor the preference is touched.
        if (m_postProcessAvailable) {
            if (Checked(DLGOPTGRADV_POSTPROCESS))
                PostProcCheckDevice();
            else
                PostProcReset();
            PrefSetFlag(PREF_FLAG_POST_PROCESS, Checked(DLGOPTGRADV_POSTPROCESS));
        }
        // Comes after the three map preferences above have been set, so that one call covers them
        // together.
        MapApplyPrefs();
        if (m_changed & CHANGED_VSYNC) {
            SetBothModes(GR_METRIC_VSYNC, Checked(DLGOPTGRADV_VSYNC));
            PrefSetFlag(PREF_FLAG_VERTICAL_SYNC, Checked(DLGOPTGRADV_VSYNC));
        }
        if (m_changed & CHANGED_GAMMA) {
            // Converts the slider's 0..1000 position to the 16.16 metric; the preference stores
            // the converted value, not the position.
            uint32_t g = DlgOptGrGammaFromSlider((uint32_t)CtlSliderGetValue(Child(DLGOPTGRADV_GAMMA)));
            SetBothModes(GR_METRIC_GAMMA, g);
            PrefSetValue(PREF_VALUE_GAMMA, g);
        }
        PrefSetFlag(PREF_FLAG_PLAYER_RESOLUTION, Checked(CHILD_PLAYER_RES));
        // Sent once everything is written, so a parent that reads the settings in response finds
        // the new ones.
        FrameNotifyParent(m_frameId, DLGOPTGRADV_NOTIFY_APPLIED, 0, 0);
        m_changed = 0;
    }

    // Puts the recommended values and some fixed defaults into the controls, then applies them as
    // if the user had chosen them.
    void AutoDetect() {
        PrefGraphicsRecommendation rec;
        PrefRecommendGraphics(true, &rec);
        Show(DLGOPTGRADV_SHADOW, rec.shadowQuality);
        Show(DLGOPTGRADV_TERRAIN, rec.terrainQuality);
        Show(CHILD_REFLECT, rec.reflections);
        Show(DLGOPTGRADV_TEXTURE, rec.textureLod);
        SetChecked(CHILD_FILTERING, rec.extra != 0);
        SetChecked(DLGOPTGRADV_POSTPROCESS, rec.postProcess != 0);
        SetChecked(DLGOPTGRADV_VSYNC, true);
        SetChecked(CHILD_PLAYER_RES, false);
        SetChecked(CHILD_NO_LOD, false);
        CtlSliderSetValue(Child(DLGOPTGRADV_GAMMA), GAMMA_ONE_SLIDER);
        // Values set here bypass the marking in OnNotify, so every bit is set by hand; without
        // this, Apply would skip the new texture, vertical sync and gamma values.
        m_changed = CHANGED_ALL;
        Apply();
    }

    // Stacks the header, the seven label and control rows, the check boxes, the detection button
    // and the interface note. It runs after the children exist because it measures the labels.
    void BuildLayout() {
        float widest = 0;
        for (uint32_t code = 1; code <= 7; ++code) {
            if (uint32_t label = Child(code)) {
                float w = FrameMeasureSize(label, {0, 0}).width;
                widest  = w > widest ? w : widest;
            }
        }
        // One width for all labels keeps the controls aligned: the widest label plus 25, but at
        // most 300. A widest label of 180 gives 205, while 290 would give 315 and is cut to 300.
        float labelWidth = widest + 25 > 300 ? 300 : widest + 25;
        m_layout.Reset();
        m_layout.PushColumn(3, 0, false);
        m_layout.AddSpace(3, 0, 0);
        m_layout.PushFrame(CHILD_HEADER, 0, 0, true);
        m_layout.PushColumn(3, 0, true)->SetMargins(5, 5, 5, 5);
        for (uint32_t i = 0; i < 7; ++i) {
            // Indexes 0 to 5 come from s_rows; index 6 is the gamma row, which is not in that
            // table.
            uint32_t label = i < 6 ? s_rows[i].label : 7;
            uint32_t ctl   = i < 6 ? s_rows[i].list : DLGOPTGRADV_GAMMA;
            m_layout.PushRow(3, 0, true);
            m_layout.PushFrame(label, 0, 1, true)->SetDims({labelWidth, 0}, Ui::CLayout::DIMS_FIXED);
            m_layout.PushFrame(ctl, 3, 1, true);
            m_layout.Pop();
        }
        // Closes the inner column with the rows, so the check boxes that follow go into the outer
        // column, which the last Pop closes.
        m_layout.Pop();
        for (const Check& c : s_checks) {
            m_layout.PushFrame(c.code, 0, 0, true);
            m_layout.AddSpace(3, 0, 0);
        }
        m_layout.PushFrame(DLGOPTGRADV_AUTODETECT, 0, 0, true);
        m_layout.AddSpace(3, 0, 0);
        m_layout.PushFrame(CHILD_INTERFACE, 0, 0, true);
        m_layout.Pop();
    }
};

}  // namespace

uint32_t DlgOptGrAdvancedProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<DlgOptGrAdvanced>(hdr, param, result);
}
