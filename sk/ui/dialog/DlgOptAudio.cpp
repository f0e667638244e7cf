// The audio page of the options window: the master and five type volumes,
// the quality step, the output settings, the speaker line, the defaults
// button and the music plug-in's status. Every change goes to the sound layer
// and to the preferences at once.
#include "sk/ui/dialog/DlgOptions.h"

#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlLayout.h"
#include "engine/controls/CtlSlider.h"
#include "engine/sound/Snd.h"
#include "engine/text/Text.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <string>

namespace {

// SOUND_MASTER must not reach SndSetVolume or SndGetVolume as a type. SetVolume, Refresh and
// Defaults test for it and take a separate path.
enum : uint32_t {
    SOUND_BACKGROUND = 0,
    SOUND_EFFECTS    = 1,
    SOUND_INTERFACE  = 2,
    SOUND_MUSIC      = 3,
    SOUND_DIALOGUE   = 4,
    SOUND_MASTER     = 0xFFFFFFFF,  // not a type: the scale of all five
};
// These codes share one number space with the label and slider codes 1 to 12 in s_volumes and with
// QUALITY_LABEL. They must stay distinct, because Child and OnNotify tell the controls apart by
// code alone.
enum : uint32_t {
    CHILD_HEADER     = 0,
    CHILD_GLOBAL     = DLGOPTAUDIO_CHECK_GLOBAL,
    CHILD_TEXT_14    = 14,
    CHILD_TEXT_15    = 15,
    CHILD_QUALITY    = DLGOPTAUDIO_SLIDER_QUALITY,
    CHILD_STEREO     = DLGOPTAUDIO_CHECK_STEREO,
    CHILD_SPEAKERS   = DLGOPTAUDIO_TEXT_SPEAKERS,
    CHILD_HARDWARE3D = DLGOPTAUDIO_CHECK_HARDWARE3D,
    CHILD_EAX        = DLGOPTAUDIO_CHECK_EAX,
    CHILD_DEFAULTS   = DLGOPTAUDIO_BTN_DEFAULTS,
    CHILD_STATUS     = DLGOPTAUDIO_STATUS,
};
constexpr uint32_t PREF_FLAG_EAX        = 54;
constexpr uint32_t PREF_FLAG_GLOBAL     = 55;
constexpr uint32_t PREF_FLAG_HARDWARE3D = 56;
constexpr uint32_t PREF_FLAG_STEREO     = 78;
constexpr uint32_t CHECK_STYLES         = 0x8300;
constexpr uint32_t BUTTON_STYLES        = 0x220300;
constexpr float    EAX_INDENT           = 20;

// One row of the page: label and slider are child codes, text is the label's text id, type selects
// the volume in the sound layer and pref is the preference that keeps the percentage. Creation,
// notification, refresh, defaults and layout loop over the table, so a new row needs two free
// child codes and no further code.
struct Volume {
    uint32_t label, slider, text, type, pref;
};
// In the order of the page's column.
const Volume s_volumes[] = {
    {1, 2, 78870, SOUND_MASTER, PREF_VALUE_VOL_MASTER},
    {3, 4, 1413, SOUND_MUSIC, PREF_VALUE_VOL_MUSIC},
    {5, 6, 1411, SOUND_BACKGROUND, PREF_VALUE_VOL_BACKGROUND},
    {7, 8, 1412, SOUND_EFFECTS, PREF_VALUE_VOL_EFFECT},
    {9, 10, 38705, SOUND_DIALOGUE, PREF_VALUE_VOL_DIALOG},
    {11, 12, 38706, SOUND_INTERFACE, PREF_VALUE_VOL_UI},
};
constexpr uint32_t QUALITY_LABEL = 16;

// Entries 1 to 4 belong to the speaker modes of the same number. Entry 0 is used for any other
// mode.
const uint32_t s_speakerTexts[5] = {83471, 83472, 83473, 83474, 83475};

// Rounds to the nearest whole percent. The added half matters because a float can lie just below
// its percentage: 28.9999 would be cut to 28, but 29.4999 is cut to 29. The volume must not be
// negative, since the result is unsigned.
uint32_t Percent(float volume) { return (uint32_t)(volume * 100 + 0.5f); }

// The music plug-in's status icon: image 1, 3 or 0 for status 1, 2 or 3.
class UiCtlArtistryStatus : public CUiCtl {
public:
    // Owned by this control and closed in the destructor. It stays null when OnCreate stops at a
    // status outside 1 to 3.
    HFrameImageList m_images = nullptr;
    // Keeps the coded tip text alive after OnCreate returns, because the tooltip is given a
    // pointer into this string and not the text itself.
    std::wstring    m_tip;

    ~UiCtlArtistryStatus() override { HandleCloseSafe(m_images); }

    void OnCreate(void*) override {
        static const int32_t  s_images[3] = {1, 3, 0};
        static const uint32_t s_tips[3]   = {481, 482, 483};
        uint32_t status = SndGetArtistryStatus();
        // Guards the two tables below, which are indexed with status - 1. With any other status
        // there is no icon, and OnMeasure then reports a size of 0 by 0.
        if (status < 1 || status > 3)
            return;
        wchar_t path[FILE_ID_MAX_PATH];
        UiArtPath(0x1025AE9, path);
        const uint32_t imgDims[2] = {64, 64}, artDims[2] = {128, 128};
        m_images                  = FrameImageListCreateFromArt(0, 7, 0, imgDims, artDims, path, 4);
        CtlImageListImage image   = {m_images, s_images[status - 1]};
        // The icon is child 0 of this control; OnMeasure and OnSize find it again by that code.
        uint32_t icon = FrameCreate(m_frameId, 0, 0, CtlImageListProc, &image, nullptr);
        if (!icon)
            return;
        FrameSetMouseFlags(icon, 16, 0);
        m_tip                = TextEncodeId(s_tips[status - 1]);
        const wchar_t* coded = m_tip.c_str();
        FrameSetTooltip(icon, 8192, CtlTextProc, &coded, sizeof(coded));
    }

    // The control is as large as its icon, so the row in the page's layout follows the image size.
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        uint32_t         icon    = FrameGetChild(m_frameId, 0);
        if (measure && measure->wanted)
            *measure->wanted = icon ? FrameMeasureSize(icon, {0, 0}) : FrameSize{0, 0};
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (uint32_t icon = FrameGetChild(m_frameId, 0))
            FrameSetRect(icon, {0, 0}, {size->contentWidth, size->contentHeight});
    }
};

uint32_t UiCtlArtistryStatusProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UiCtlArtistryStatus>(hdr, param, result);
}

class DlgOptAudio : public CUiCtlLaidOut {
public:
    void OnCreate(void*) override {
        m_layout.SetFrame(m_frameId);
        if (uint32_t header = Text(CHILD_HEADER, 1410, 0x300))
            FrameSetTextStyle(header, 8);
        // Volume sliders work in whole percent, 0 to 100. Their values are set later by Refresh,
        // not here.
        for (const Volume& v : s_volumes) {
            Text(v.label, v.text, 0);
            Slider(v.slider, 0, 100);
        }
        Check(CHILD_GLOBAL, 50543, CHECK_STYLES);
        Text(CHILD_TEXT_14, 1414, 0);
        Text(CHILD_TEXT_15, 50541, 0);
        Text(QUALITY_LABEL, 50542, 0);
        Slider(CHILD_QUALITY, 0, 4);
        Check(CHILD_HARDWARE3D, 38707, 0);
        Check(CHILD_EAX, 38708, 0);
        Check(CHILD_STEREO, 83476, 0);
        int32_t  mode    = SndGetSpeakerMode();
        // The mode is signed, so the test has to keep negative values out of the table as well as
        // values above 4.
        uint32_t speaker = mode >= 1 && mode <= 4 ? s_speakerTexts[mode] : s_speakerTexts[0];
        FrameCreate(m_frameId, 0, CHILD_SPEAKERS, UiCtlLabelProc,
                    TextEncode(83470, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(speaker))}), nullptr);
        FrameCreate(m_frameId, BUTTON_STYLES, CHILD_DEFAULTS, UiCtlBtnProc, TextEncodeId(22), nullptr);
        FrameCreate(m_frameId, 0x300, CHILD_STATUS, UiCtlArtistryStatusProc, nullptr, L"ArtistryStatus");
        // Refresh looks the controls up by code and skips those it can't find, so it has to run
        // after the last one is created.
        Refresh();
        BuildLayout();
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        uint32_t code = note->childCode;
        // The volume sliders are matched through the table before the switch, which handles the
        // controls that have a code of their own.
        for (const Volume& v : s_volumes) {
            if (code == v.slider && note->notifyId == CTL_SLIDER_NOTIFY_CHANGED) {
                SetVolume(v, (uint32_t)note->param);
                return;
            }
        }
        // A check box reports its two states with two different notifications. check says that one
        // of them arrived, and checked says which; other notifications leave check false and
        // change nothing.
        bool checked = note->notifyId == CTLBTN_NOTIFY_CHECKED;
        bool check   = checked || note->notifyId == CTLBTN_NOTIFY_UNCHECKED;
        switch (code) {
        case CHILD_QUALITY:
            if (note->notifyId == CTL_SLIDER_NOTIFY_CHANGED) {
                SndSetQuality((int32_t)note->param);
                PrefSetValue(PREF_VALUE_SOUND_QUALITY, (uint32_t)note->param);
            }
            break;
        case CHILD_GLOBAL:
            if (check) {
                // The box has the opposite sense of the stored value: checked writes 0 and
                // unchecked writes 1, to the sound layer and the preference alike. Refresh inverts
                // it in the same way when it reads the state back.
                SndSetGlobalFocus(checked ? 0 : 1);
                PrefSetFlag(PREF_FLAG_GLOBAL, checked ? 0 : 1);
            }
            break;
        case CHILD_HARDWARE3D:
            if (check)
                SetHardware3d(checked);
            break;
        case CHILD_EAX:
            if (check) {
                SndSetEax(checked ? 1 : 0);
                PrefSetFlag(PREF_FLAG_EAX, checked ? 1 : 0);
            }
            break;
        case CHILD_STEREO:
            if (check) {
                SndSetOptimizeStereo(checked ? 1 : 0);
                PrefSetFlag(PREF_FLAG_STEREO, checked ? 1 : 0);
            }
            break;
        case CHILD_DEFAULTS:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
                Defaults();
            break;
        default:
            break;
        }
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    uint32_t Text(uint32_t code, uint32_t text, uint32_t styles) {
        return FrameCreate(m_frameId, styles, code, UiCtlLabelProc, TextEncodeId(text), nullptr);
    }
    void Slider(uint32_t code, int32_t min, int32_t max) {
        CtlSliderRange range = {min, max};
        FrameCreate(m_frameId, 0, code, UiCtlSliderProc, &range, nullptr);
    }
    void Check(uint32_t code, uint32_t text, uint32_t styles) {
        FrameCreate(m_frameId, styles | CTLBTN_STYLE_CHECKBOX, code, UiCtlBtnProc, TextEncodeId(text), nullptr);
    }
    void SetChecked(uint32_t code, bool checked) {
        if (uint32_t box = Child(code))
            CtlBtnSetChecked(box, checked ? 1 : 0);
    }
    void SetEnabled(uint32_t code, bool enabled) {
        if (uint32_t child = Child(code))
            FrameEnable(child, enabled ? 1 : 0);
    }

    // Sends the volume to the sound layer as a fraction and stores it as a percentage: a slider
    // value of 65 becomes 0.65 there and 65 in the preference.
    static void SetVolume(const Volume& v, uint32_t value) {
        if (v.type == SOUND_MASTER)
            SndSetScaleAll((float)value / 100);
        else
            SndSetVolume(v.type, (float)value / 100);
        PrefSetValue(v.pref, value);
    }

    // The EAX box depends on this setting. It can be used while 3D is on and the sound layer has
    // EAX, and it is unchecked when 3D is switched off.
    void SetHardware3d(bool on) {
        SetEnabled(CHILD_EAX, on && SndHasEax());
        if (!on)
            SetChecked(CHILD_EAX, false);
        SndSetHardware3d(on ? 1 : 0);
        PrefSetFlag(PREF_FLAG_HARDWARE3D, on ? 1 : 0);
    }

    // Brings the controls in line with the current state. OnCreate uses it for the first fill and
    // Defaults after a reset.
    void Refresh() {
        for (const Volume& v : s_volumes) {
            // The master percentage comes from its preference, the five type volumes from the
            // sound layer. The preference must therefore be up to date before Refresh is called.
            uint32_t value = v.type == SOUND_MASTER ? PrefGetValue(v.pref) : Percent(SndGetVolume(v.type));
            if (uint32_t slider = Child(v.slider))
                CtlSliderSetValue(slider, (int32_t)value);
        }
        SetChecked(CHILD_GLOBAL, !SndGetGlobalFocus());
        if (uint32_t quality = Child(CHILD_QUALITY))
            CtlSliderSetValue(quality, SndGetQuality());
        bool supports3d = SndHasHardware3d();
        // A 3D setting that is on without hardware support counts as off here, so both the 3D and
        // the EAX box appear unchecked and disabled.
        bool on3d       = SndGetHardware3d() && supports3d;
        SetChecked(CHILD_HARDWARE3D, on3d);
        SetEnabled(CHILD_HARDWARE3D, supports3d);
        SetChecked(CHILD_EAX, on3d && SndGetEax());
        SetEnabled(CHILD_EAX, on3d && SndHasEax());
        SetChecked(CHILD_STEREO, SndGetOptimizeStereo() != 0);
    }

    // Resets the sound layer first, then reads the resulting values back and stores them as
    // preferences. The default values of the flags, type volumes and quality are thus known to the
    // sound layer alone.
    void Defaults() {
        SndResetDefaults();
        PrefSetFlag(PREF_FLAG_STEREO, SndGetOptimizeStereo() ? 1 : 0);
        PrefSetFlag(PREF_FLAG_HARDWARE3D, SndGetHardware3d() ? 1 : 0);
        PrefSetFlag(PREF_FLAG_EAX, SndGetEax() ? 1 : 0);
        PrefSetFlag(PREF_FLAG_GLOBAL, SndGetGlobalFocus() ? 1 : 0);
        // The master scale is not read back like the others, so its 100 percent is written here.
        // It has to precede Refresh, which takes the master slider's value from this preference.
        PrefSetValue(PREF_VALUE_VOL_MASTER, 100);
        for (const Volume& v : s_volumes) {
            if (v.type != SOUND_MASTER)
                PrefSetValue(v.pref, Percent(SndGetVolume(v.type)));
        }
        PrefSetValue(PREF_VALUE_SOUND_QUALITY, (uint32_t)SndGetQuality());
        Refresh();
    }

    // Stacks the controls in one column with gaps of half the font height: a height of 16 gives 8.
    // A pushed column or row stays open until its Pop, so the calls must balance.
    void BuildLayout() {
        float s = FrameGetFontHeight(m_frameId) / 2;
        m_layout.Reset();
        m_layout.PushColumn(3, 0, false);
        m_layout.PushFrame(CHILD_HEADER, 0, 0, true);
        m_layout.AddSpace(s, 0, 0);
        for (const Volume& v : s_volumes) {
            m_layout.PushFrame(v.label, 0, 0, true);
            m_layout.PushFrame(v.slider, 3, 0, true);
            m_layout.AddSpace(s, 0, 0);
        }
        m_layout.PushFrame(CHILD_GLOBAL, 0, 0, true);
        m_layout.AddSpace(s, 0, 0);
        m_layout.PushFrame(CHILD_TEXT_14, 0, 0, true);
        m_layout.PushFrame(CHILD_TEXT_15, 0, 0, true);
        m_layout.PushFrame(QUALITY_LABEL, 0, 0, true);
        m_layout.PushFrame(CHILD_QUALITY, 3, 0, true);
        m_layout.AddSpace(s, 0, 0);
        m_layout.PushFrame(CHILD_HARDWARE3D, 0, 0, true);
        // The row exists to indent the EAX box by EAX_INDENT under the 3D box it depends on.
        m_layout.PushRow(3, 0, true);
        m_layout.AddSpace(EAX_INDENT, 0, 0);
        m_layout.PushFrame(CHILD_EAX, 0, 0, true);
        m_layout.Pop();
        m_layout.AddSpace(s, 0, 0);
        m_layout.PushFrame(CHILD_STEREO, 0, 0, true);
        m_layout.AddSpace(s, 0, 0);
        m_layout.PushFrame(CHILD_SPEAKERS, 0, 0, true);
        m_layout.PushRow(3, 0, true);
        m_layout.PushFrame(CHILD_DEFAULTS, 0, 1, true);
        m_layout.PushFrame(CHILD_STATUS, 0, 1, true);
        m_layout.Pop();
        m_layout.Pop();
    }
};

}  // namespace

uint32_t DlgOptAudioProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<DlgOptAudio>(hdr, param, result);
}
