// The general page of the options window: languages, chat filter, clock,
// camera and floater sliders and the check boxes of the general flags. Each
// control writes its preference at once.
#include "sk/ui/dialog/DlgOptions.h"

#include "base/os/Err.h"
#include "base/rtl/Str.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "engine/controls/CtlLayout.h"
#include "engine/controls/CtlSlider.h"
#include "engine/text/Text.h"
#include "sk/lang/Lang.h"
#include "sk/net/cli/GcApi.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/shared/UiLanguage.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/api/GmApi.h"

#include <string>

namespace {

// Size of m_nativeNames, and the number of languages whose names DecodeNativeNames asks for.
// Languages from this number on are listed without a native name.
constexpr uint32_t LANGUAGE_NAMES      = 11;
constexpr uint32_t LANGUAGE_WRAPPED    = 7;   // its name is shown inside text 2573
constexpr uint32_t TEXT_WRAPPED_NAME   = 2573;
constexpr uint32_t TEXT_NATIVE_NAME    = 71289;
constexpr uint32_t TEXT_VOICE_FOLLOWS  = 56291;
constexpr uint32_t TEXT_REFUSED_REGION = 1382;
constexpr uint32_t TEXT_REFUSED_OTHER  = 40930;
constexpr uint32_t CHECK_STYLES        = 0x8000;
// Code of the zero-delay timer that gathers resize notifications into one relayout.
constexpr uint32_t TIMER_RELAYOUT      = 0;
constexpr float    ITEM_SPACE          = 3;
constexpr float    LABEL_GAP           = 10;
// Resize notifications from child codes up to this one lead to a relayout. A new control with a
// higher code would change size without moving its neighbours.
constexpr uint32_t LAST_RESIZE_CODE    = 28;
constexpr uint32_t REGION_KOREA        = 1;
// Must match the number of texts that OnCreate adds to the filter list, because it bounds the
// selected index. CLOCK_ENTRIES does the same for the clock list.
constexpr uint32_t FILTER_LEVELS       = 3;
constexpr uint32_t CLOCK_ENTRIES       = 3;
constexpr uint32_t NOTIFY_RESIZED      = 4;
constexpr int32_t  HEADER_TEXT_STYLE   = 8;

// Ties a check box to a preference flag. With inverted set, the box shows the opposite of the
// flag: a flag of 0 gives a checked box, and checking the box writes 0. OnCreate and OnNotify both
// apply this rule and have to agree.
struct CheckBox {
    uint32_t    code;
    const wchar_t* name;
    uint32_t    text;
    uint32_t    flag;
    bool        inverted;
};
// In the order of the page's column.
const CheckBox s_checks[] = {
    {5, L"CheckCompassLock", 78871, 92, false},
    {7, L"CheckMouseDisableWalk", 1393, 23, true},
    {8, L"CheckMouseInvertVertical", 1394, 22, false},
    {23, L"CheckWalkDoubleTap", 1415, 66, false},
    {6, L"CheckMouseDisableAction", 1392, 21, true},
    {21, L"CheckTargetHighlight", 1405, 59, false},
    {24, L"CheckWindowDisableClose", 55111, 69, false},
    {14, L"CheckSkillHotkeyDisableTip", 55110, 52, false},
    {13, L"CheckSkillEffectDisableTip", 55297, 51, false},
    {25, L"CheckFloaterSkillShowText", 56289, 17, false},
    {19, L"CheckTargetEnableAutoForCombat", 73529, 57, false},
    {20, L"CheckTargetEnableAutoForNonCombat", 73530, 58, false},
    {22, L"CheckTargetTagDistanceFadeEnable", 78225, 60, true},
    {10, L"CheckSkillDescriptionUseConciseText", 76863, 50, false},
    {11, L"CheckIgnoreNonFriendWhispers", 100269, 85, false},
    {12, L"CheckChatTimestamps", 100271, 86, false},
    {15, L"CheckInventoryCollapseBags", 100286, 87, false},
    {16, L"CheckInventoryShowRarity", 100287, 88, false},
    {17, L"CheckNameplatesShowOther", 1476, 89, false},
    {18, L"CheckNameplatesShowTargets", 1478, 90, false},
    {DLGOPTGENERAL_CHECK_KOREAN, L"CheckShowKoreanRatings", 73953, 18, false},
};

// A slider with its inclusive range; value is the number of the preference it reads and writes,
// not a current position.
struct Slider {
    uint32_t       code;
    const wchar_t* name;
    int32_t        min, max;
    uint32_t       value;
};
const Slider s_sliders[] = {
    {DLGOPTGENERAL_SLIDER_FLOATER, L"FloaterScaleSlider", 0, 100, 7},
    {DLGOPTGENERAL_SLIDER_FOV, L"CameraFovSlider", 50, 100, PREF_VALUE_CAMERA_FOV},
    {DLGOPTGENERAL_SLIDER_ROTATE, L"CameraRotateSlider", 25, 175, PREF_VALUE_CAMERA_ROTATION_SPEED},
};

struct Label {
    uint32_t       code;
    const wchar_t* name;
    uint32_t       text;
    uint32_t       styles;
};
const Label s_labels[] = {
    {DLGOPTGENERAL_TEXT_LANGUAGES, L"LanguagesText", 1377, 0x20000},
    {DLGOPTGENERAL_TEXT_AUDIO, L"LanguagesAudioText", 56290, 0},
    {DLGOPTGENERAL_TEXT_FILTER, L"FilterText", 1378, 0},
    {DLGOPTGENERAL_TEXT_CLOCK, L"ClockText", 78873, 0},
    {DLGOPTGENERAL_TEXT_FLOATER, L"FloaterScaleLabel", 31686, 0},
    {DLGOPTGENERAL_TEXT_FOV, L"CameraFovLabel", 100272, 0},
    {DLGOPTGENERAL_TEXT_ROTATE, L"CameraRotateLabel", 100273, 0},
};
// The rows of label and control, in order.
const uint32_t s_rows[][2] = {
    {DLGOPTGENERAL_TEXT_LANGUAGES, DLGOPTGENERAL_LIST_LANGUAGE}, {DLGOPTGENERAL_TEXT_AUDIO, DLGOPTGENERAL_LIST_AUDIO},
    {DLGOPTGENERAL_TEXT_FILTER, DLGOPTGENERAL_LIST_FILTER},      {DLGOPTGENERAL_TEXT_CLOCK, DLGOPTGENERAL_LIST_CLOCK},
    {DLGOPTGENERAL_TEXT_FLOATER, DLGOPTGENERAL_SLIDER_FLOATER},  {DLGOPTGENERAL_TEXT_FOV, DLGOPTGENERAL_SLIDER_FOV},
    {DLGOPTGENERAL_TEXT_ROTATE, DLGOPTGENERAL_SLIDER_ROTATE},
};

// Returns null for a code that is not a check box. OnNotify relies on this to go on to the sliders
// and then the lists.
const CheckBox* FindCheck(uint32_t code) {
    for (const CheckBox& c : s_checks) {
        if (c.code == code)
            return &c;
    }
    return nullptr;
}

const Slider* FindSlider(uint32_t code) {
    for (const Slider& s : s_sliders) {
        if (s.code == code)
            return &s;
    }
    return nullptr;
}

// In these regions the filter list is disabled. It still shows the stored level.
bool RegionForcesFilter(uint32_t region) { return region == 5 || region == 6; }

// Reasons 1 and 3 have a text; any other reason, including 0, shows nothing. The name of the
// language is nested in the message as a coded text, so it is decoded together with it.
void ShowRefusal(uint32_t language, uint32_t reason) {
    uint32_t text = reason == 1 ? TEXT_REFUSED_REGION : reason == 3 ? TEXT_REFUSED_OTHER : 0;
    if (!text)
        return;
    UiMsgBoxCreate(0, 0, TextEncode(text, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(LangGetNameText(language)))}),
                   false, false);
}

// Tries a language for a use; the reason of a refusal in *reason.
bool SetLanguage(uint32_t language, uint32_t use, uint32_t* reason) {
    *reason = 0;
    // The reason is cleared beforehand, so a refusal that sets none reaches ShowRefusal as 0 and
    // stays silent.
    return UiLanguageSet(language, use, reason);
}

class DlgOptGeneral : public CUiCtlLaidOut {
public:
    // Indexed by language number and filled by OnTextReady as the decoded names arrive. An empty
    // string means that the name is not known yet.
    std::wstring m_nativeNames[LANGUAGE_NAMES];
    // True from the first resize notification until the relayout has been done, so that a burst of
    // notifications sets one timer.
    bool         m_relayoutPending = false;

    // Creates the controls, loads their values from the preferences, and then requests the
    // language names. The two language lists start disabled and are enabled by OnTextReady once
    // the names are complete.
    void OnCreate(void* record) override {
        m_layout.SetFrame(m_frameId);
        // A non-null creation parameter locks the filter whatever the region is.
        bool filterLocked = CreateParam(record) != nullptr || RegionForcesFilter(GcApiGetAccountRegion());
        if (uint32_t header = CreateText(DLGOPTGENERAL_HEADER, L"HeaderText", 38702, 0))
            FrameSetTextStyle(header, HEADER_TEXT_STYLE);
        for (const Label& l : s_labels)
            CreateText(l.code, l.name, l.text, l.styles);
        CreateList(DLGOPTGENERAL_LIST_LANGUAGE, L"LanguagesDropList", false);
        CreateList(DLGOPTGENERAL_LIST_AUDIO, L"LanguagesAudioDropList", false);
        uint32_t filter = CreateList(DLGOPTGENERAL_LIST_FILTER, L"FilterDropList", !filterLocked);
        for (uint32_t text : {1379u, 1380u, 1381u})
            CtlDropListAddItem(filter, TextEncodeId(text), 0);
        uint32_t level = PrefGetFilterLevel();
        // A stored level beyond the list is shown as the last entry: a level of 7 selects entry 2.
        // The preference itself is left as it is.
        CtlDropListSelect(filter, level < FILTER_LEVELS ? level : FILTER_LEVELS - 1);
        uint32_t clock = CreateList(DLGOPTGENERAL_LIST_CLOCK, L"ClockDropList", true);
        for (uint32_t text : {78874u, 78875u, 78876u})
            CtlDropListAddItem(clock, TextEncodeId(text), 0);
        uint32_t mode = PrefGetValue(PREF_VALUE_CLOCK_MODE);
        CtlDropListSelect(clock, mode < CLOCK_ENTRIES ? mode : CLOCK_ENTRIES - 1);
        for (const CheckBox& c : s_checks) {
            // This box is created for accounts of one region only; for the others FrameGetChild
            // has no such control to find.
            if (c.code == DLGOPTGENERAL_CHECK_KOREAN && GcApiGetAccountRegion() != REGION_KOREA)
                continue;
            uint32_t box = FrameCreate(m_frameId, CHECK_STYLES, c.code, UiCtlBtnProc, TextEncodeId(c.text), c.name);
            // Comparing the flag with inverted flips it where needed: a flag of 1 with inverted
            // true gives 0, an unchecked box.
            if (box)
                CtlBtnSetChecked(box, (PrefGetFlag(c.flag) != 0) != c.inverted ? 1 : 0);
        }
        for (const Slider& s : s_sliders) {
            CtlSliderRange range = {s.min, s.max};
            uint32_t slider = FrameCreate(m_frameId, 0, s.code, UiCtlSliderProc, &range, s.name);
            if (slider)
                CtlSliderSetValue(slider, (int32_t)PrefGetValue(s.value));
        }
        // Has to follow the creation of both language lists, because the answers arrive in
        // OnTextReady, which looks those lists up.
        DecodeNativeNames();
        FillLanguageLists();
        BuildLayout();
    }

    // Sorts a notification by kind: resizes first, since they can come from any kind of control,
    // then check boxes, sliders and finally list selections.
    void OnNotify(const FrameNotifyMsg* note) override {
        if (note->childCode <= LAST_RESIZE_CODE && note->notifyId == NOTIFY_RESIZED) {
            // The timer has no delay but still moves the work out of this notification, so several
            // controls that change size together cost one BuildLayout.
            if (!m_relayoutPending) {
                m_relayoutPending = true;
                FrameSetTimer(m_frameId, TIMER_RELAYOUT, 0);
            }
            return;
        }
        if (const CheckBox* c = FindCheck(note->childCode)) {
            if (note->notifyId == CTLBTN_NOTIFY_CHECKED || note->notifyId == CTLBTN_NOTIFY_UNCHECKED) {
                bool checked = note->notifyId == CTLBTN_NOTIFY_CHECKED;
                // The reverse of the step in OnCreate: for an inverted box, checked is stored as 0
                // and unchecked as 1.
                PrefSetFlag(c->flag, checked != c->inverted ? 1 : 0);
            }
            return;
        }
        if (const Slider* s = FindSlider(note->childCode)) {
            // The value is taken when the slider is released, so a drag does not write the
            // preference or move the camera at intermediate positions.
            if (note->notifyId == CTL_SLIDER_NOTIFY_RELEASED)
                SetSlider(*s, (uint32_t)note->param);
            return;
        }
        if (note->notifyId != CTL_DROPLIST_NOTIFY_SELECTION)
            return;
        // For the clock and filter lists this index is the stored value itself, so the order in
        // which OnCreate adds their texts must not change. The language lists translate it through
        // the item data instead.
        uint32_t index = (uint32_t)note->param;
        switch (note->childCode) {
        case DLGOPTGENERAL_LIST_CLOCK:
            PrefSetValue(PREF_VALUE_CLOCK_MODE, index);
            break;
        case DLGOPTGENERAL_LIST_FILTER:
            PrefSetFilterLevel(index);
            // Sent after the level is stored, and carries the new level to the frames that show
            // chat lines.
            FrameBroadcastMsg(UI_MSG_CHAT_LINES_REFRESH, (void*)(uintptr_t)index, nullptr);
            break;
        case DLGOPTGENERAL_LIST_LANGUAGE:
            ChooseTextLanguage(index);
            break;
        case DLGOPTGENERAL_LIST_AUDIO:
            ChooseVoiceLanguage(index);
            break;
        default:
            break;
        }
    }

    void OnTimer(const FrameMsgTimer* timer) override {
        if (!timer || timer->code != TIMER_RELAYOUT)
            return;
        BuildLayout();
        FrameInvalidateSize(m_frameId);
        // Cleared last, so resize notifications that arrive during the two calls above do not set
        // another timer.
        m_relayoutPending = false;
    }

    // Receives one decoded name at a time. The key is the language number that DecodeNativeNames
    // passed with the request.
    void OnTextReady(void* record) override {
        const FrameTextReadyMsg* ready = (const FrameTextReadyMsg*)record;
        if (!ready)
            return;
        if (ready->key >= LANGUAGE_NAMES)
            ErrAssert("language < arrsize(m_decodedNativeLanguageNames)", __FILE__, __LINE__);
        // A null text is kept as an empty string, which NativeNamesKnown counts as still unknown.
        m_nativeNames[ready->key] = ready->text ? ready->text : L"";
        // The lists are refilled once the last name is in, not after each one, since that would
        // rebuild them up to eleven times.
        if (NativeNamesKnown()) {
            FrameEnable(Child(DLGOPTGENERAL_LIST_LANGUAGE), 1);
            FrameEnable(Child(DLGOPTGENERAL_LIST_AUDIO), 1);
            FillLanguageLists();
        }
    }

    // The entry texts depend on the current text language, and translated labels have other
    // widths, so both the lists and the layout are built anew.
    void OnLanguageChanged(void*) override {
        FillLanguageLists();
        BuildLayout();
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    uint32_t CreateText(uint32_t code, const wchar_t* name, uint32_t text, uint32_t styles) {
        return FrameCreate(m_frameId, styles, code, UiCtlLabelProc, TextEncodeId(text), name);
    }

    uint32_t CreateList(uint32_t code, const wchar_t* name, bool enabled) {
        uint32_t list = FrameCreate(m_frameId, 0, code, UiCtlDropListProc, nullptr, name);
        if (list && !enabled)
            FrameEnable(list, 0);
        return list;
    }

    // The field of view is passed on as it is, while the rotation speed becomes a factor: 175
    // gives 1.75 and 25 gives 0.25. The floater slider has no direct effect here beyond its
    // preference.
    void SetSlider(const Slider& s, uint32_t value) {
        PrefSetValue(s.value, value);
        if (s.code == DLGOPTGENERAL_SLIDER_FOV)
            GmApiSetCameraFov((float)value);
        else if (s.code == DLGOPTGENERAL_SLIDER_ROTATE)
            GmApiSetCameraRotationSpeed((float)value / 100);
    }

    bool NativeNamesKnown() const {
        for (const std::wstring& name : m_nativeNames) {
            if (name.empty())
                return false;
        }
        return true;
    }

    // Asks for the name of each language while that language is the current one, so the name comes
    // out in its own language. The countdown runs from 10 to 0; testing before decrementing keeps
    // the unsigned counter from wrapping inside the loop.
    void DecodeNativeNames() {
        uint32_t current = TextGetLanguage();
        for (uint32_t n = LANGUAGE_NAMES; n-- > 0;) {
            TextSetLanguage(n);
            FrameTextDecode(m_frameId, TextEncodeId(LangGetNameText(n)), n);
        }
        // Without this the game would be left in language 0, the last one visited by the loop.
        TextSetLanguage(current);
    }

    // Builds the text of a list entry: the translated name, wrapped in a further text for one
    // language, and joined with the native name where that helps.
    CodedString EntryText(uint32_t language) const {
        CodedString name = TextEncodeId(LangGetNameText(language));
        if (language == LANGUAGE_WRAPPED)
            name = TextEncode(TEXT_WRAPPED_NAME, {TextParam(TEXT_PARAM_CODED1, name)});
        // The current text language gets no native name, as the translated name is already in that
        // language. The range test must precede the access to m_nativeNames.
        if (language != UiLanguageGet(UI_LANGUAGE_USE_TEXT) && language < LANGUAGE_NAMES &&
            !m_nativeNames[language].empty())
            name = TextEncode(TEXT_NATIVE_NAME,
                              {TextParam(TEXT_PARAM_CODED1, name), TextParam(TEXT_PARAM_STR1 + 1, m_nativeNames[language].c_str())});
        return name;
    }

    // Rebuilds both lists from the languages that can be selected now, and then restores the
    // selections. It is safe to repeat because the lists are emptied first.
    void FillLanguageLists() {
        uint32_t text  = Child(DLGOPTGENERAL_LIST_LANGUAGE);
        uint32_t voice = Child(DLGOPTGENERAL_LIST_AUDIO);
        if (!text || !voice)
            return;
        CtlDropListClear(text);
        CtlDropListClear(voice);
        // Must remain the first entry: the selection below and the step back in
        // ChooseVoiceLanguage address it as index 0. Its item data is a marker, not a language
        // number.
        CtlDropListAddItem(voice, TextEncodeId(TEXT_VOICE_FOLLOWS), DLGOPTGENERAL_VOICE_FOLLOWS_TEXT);
        for (uint32_t position = 0; position < LangGetCount(); ++position) {
            uint32_t language = LangGetOrdered(position);
            // This skips the language for both lists, so a voice language must also be valid for
            // text.
            if (!LangIsValidForText(language))
                continue;
            uint32_t reason = 0;
            if (UiLanguageCanSelect(language, UI_LANGUAGE_USE_TEXT, &reason))
                CtlDropListAddItem(text, EntryText(language), language);
            if (LangIsValidForAudio(language) && UiLanguageCanSelect(language, UI_LANGUAGE_USE_AUDIO, &reason))
                CtlDropListAddItem(voice, EntryText(language), language);
        }
        // Selects by language number. The position in the list can differ from it, because the
        // languages are ordered and some are left out.
        UiDropListSelectData(text, UiLanguageGet(UI_LANGUAGE_USE_TEXT));
        if (PrefGetFlag(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT))
            CtlDropListSelect(voice, 0);
        else
            UiDropListSelectData(voice, UiLanguageGet(UI_LANGUAGE_USE_AUDIO));
    }

    // Switches the text language and, if the voice is set to follow, the voice language with it.
    // Choosing the current language again does nothing.
    void ChooseTextLanguage(uint32_t index) {
        uint32_t list     = Child(DLGOPTGENERAL_LIST_LANGUAGE);
        uint32_t language = CtlDropListGetItemData(list, index);
        if (language == UiLanguageGet(UI_LANGUAGE_USE_TEXT))
            return;
        uint32_t reason = 0;
        if (SetLanguage(language, UI_LANGUAGE_USE_TEXT, &reason)) {
            if (PrefGetFlag(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT))
                UiLanguageSet(language, UI_LANGUAGE_USE_AUDIO);
            return;
        }
        // The list already shows the refused choice, so the language still in use is selected
        // again before the message appears.
        UiDropListSelectData(list, UiLanguageGet(UI_LANGUAGE_USE_TEXT));
        ShowRefusal(language, reason);
    }

    // Handles both a concrete voice language and the entry that follows the text language. The new
    // follow flag is stored before the switch is tried.
    void ChooseVoiceLanguage(uint32_t index) {
        uint32_t list        = Child(DLGOPTGENERAL_LIST_AUDIO);
        bool     follow      = CtlDropListGetItemData(list, index) == DLGOPTGENERAL_VOICE_FOLLOWS_TEXT;
        bool     wasFollowing = PrefGetFlag(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT) != 0;
        if (wasFollowing && follow)
            return;
        PrefSetFlag(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT, follow ? 1 : 0);
        uint32_t wanted = follow ? UiLanguageGet(UI_LANGUAGE_USE_TEXT) : CtlDropListGetItemData(list, index);
        // Following and an explicit choice can mean the same language. In that case the changed
        // flag is all that was needed.
        if (wanted == UiLanguageGet(UI_LANGUAGE_USE_AUDIO))
            return;
        uint32_t reason = 0;
        if (SetLanguage(wanted, UI_LANGUAGE_USE_AUDIO, &reason))
            return;
        // A refused switch away from following restores the flag and selects entry 0, the follow
        // entry, again.
        if (wasFollowing) {
            PrefSetFlag(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT, 1);
            CtlDropListSelect(list, 0);
        } else {
            UiDropListSelectData(list, UiLanguageGet(UI_LANGUAGE_USE_AUDIO));
        }
        ShowRefusal(wanted, reason);
    }

    // Finds the common width of the label column: with a widest label of 120 the result is 130.
    // Labels that don't exist are skipped.
    float LabelColumnWidth() const {
        float widest = 0;
        for (const uint32_t* row : s_rows) {
            if (uint32_t label = Child(row[0])) {
                float w = FrameMeasureSize(label, {0, 0}).width;
                if (w > widest)
                    widest = w;
            }
        }
        return widest + LABEL_GAP;
    }

    // Rebuilt from nothing each time, since label widths change with language and size.
    void BuildLayout() {
        m_layout.Reset();
        float labelWidth = LabelColumnWidth();
        m_layout.PushColumn(3, 0, false);
        m_layout.AddSpace(ITEM_SPACE, 0, 0);
        m_layout.PushFrame(DLGOPTGENERAL_HEADER, 0, 0, true);
        for (const uint32_t* row : s_rows) {
            m_layout.AddSpace(ITEM_SPACE, 0, 0);
            m_layout.PushRow(3, 0, true);
            // Giving the labels one fixed width makes the controls beside them start at the same
            // position.
            m_layout.PushFrame(row[0], 0, 1, true)->SetDims({labelWidth, 0}, Ui::CLayout::DIMS_FIXED);
            m_layout.PushFrame(row[1], 3, 1, true);
            m_layout.Pop();
        }
        for (const CheckBox& c : s_checks) {
            m_layout.AddSpace(ITEM_SPACE, 0, 0);
            m_layout.PushFrame(c.code, 0, 0, true);
        }
        m_layout.Pop();
    }
};

}  // namespace

uint32_t DlgOptGeneralProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<DlgOptGeneral>(hdr, param, result);
}
