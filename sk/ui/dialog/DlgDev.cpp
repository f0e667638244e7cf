// The developer sound and text style dialogs.
#include "sk/ui/dialog/DlgDev.h"

#include "base/os/Err.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlSlider.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/sound/Snd.h"
#include "engine/text/Text.h"
#include "sk/const/ConstText.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cstdio>
#include <vector>

namespace {

constexpr uint32_t TEXT_SAMPLE    = 41;
constexpr uint32_t HEADING_STYLES = 0xA0000;
constexpr uint32_t TEXT_STYLES    = 0x20000;
// The rightmost cells end at x = 400 (332 + 68 and 204 + 196), which leaves the same margin of 4
// as on the left.
constexpr float    WIDTH          = 404;
constexpr float    ROW            = 24;
constexpr uint32_t DESCRIPTION_COLOR = 0xFFC7F0FE;
constexpr uint32_t TEXT_DIALOG_FLAGS = 89;

// One slider row: the child codes of its slider, value text and name text, then the name to show
// and the slider's range. A null label means that the row has no name text, and its name code is
// then unused.
struct Tuning {
    uint32_t       slider, text, name;
    const wchar_t* label;
    int32_t        min, max;
};
// Entry i describes s_sound.tuning[i], and TuningText and the SndSet3dSettings call rely on the
// same index, so a reordering has to be made in all of these places.
const Tuning s_tuning[4] = {
    {DLGDEVSOUND_ROLLOFF, DLGDEVSOUND_ROLLOFF_TEXT, 3, L"MinDist", 0, 1000},
    {DLGDEVSOUND_MIN, DLGDEVSOUND_MIN_TEXT, 6, L"MaxDist", 0, 100},
    {DLGDEVSOUND_MAX, DLGDEVSOUND_MAX_TEXT, 9, L"DefDist", 1, 10000},
    {DLGDEVSOUND_SCALE, DLGDEVSOUND_SCALE_TEXT, 0, nullptr, 1, 500},
};
// The index is the category row r, shared with s_sound.levels and with the child codes that start
// at DLGDEVSOUND_FIRST_ROW.
const wchar_t* const s_categories[DLGDEVSOUND_CATEGORIES] = {
    L"default", L"fires", L"watfall", L"shrine", L"skillb", L"skills", L"skillw", L"axehit",
    L"hamhit", L"swohit", L"arrhit", L"maghit", L"woosh", L"plyvoc", L"monvoc", L"ambloop",
    L"ambone", L"feet", L"chamhit", L"caxehit", L"cmaghit", L"carrhit", L"speech"};
// Each string is used twice in CreateText, as the colour reference in the markup and as the
// visible sample text.
const wchar_t* const s_colorNames[15] = {
    L"@CinName",   L"@ItemCommon", L"@ItemEnhance", L"@ItemUncommon", L"@ItemRare",
    L"@ItemUnique", L"@ItemDull",  L"@ItemBasic",  L"@ItemBonus",    L"@ItemAssign",
    L"@ItemCustom", L"@ItemRestrict", L"@Label",   L"@Quest",        L"@Warning"};
const wchar_t* const s_kindNames[12] = {L"BODY",      L"BODY_EMPHASIS",     L"BODY_DEEMPHASIS", L"CONTROL",
                                        L"CONTROL_DISABLED", L"CONTROL_HIGHLIGHT", L"TITLEBAR", L"HEADER_1",
                                        L"HEADER_2",  L"BANNER_SUB",        L"BANNER",          L"CINECAPTION"};
// Indexed by style.font, in an order of its own that does not match s_kindNames: HEADER_1 is 3
// here and 7 there.
const wchar_t* const s_fontNames[8] = {L"BODY",     L"BODY_EMPHASIS", L"TITLEBAR", L"HEADER_1",
                                       L"HEADER_2", L"CINECAPTION",   L"BANNER_SUB", L"BANNER"};
// Entry n names bit n of the style flags, so 0x10 is Shadow.
const wchar_t* const s_effectNames[9] = {L"Bold",   L"Hotkey",          L"Inverse",     L"Outline", L"Shadow",
                                         L"Shadow Inverse", L"Shadow Soft", L"Strikeout", L"Underline"};

// The tuning values and category levels, kept while the program runs.
struct {
    // Raw slider positions in s_tuning order. The first is in hundredths (100 means 1.00), the
    // next two are percentages, and the last is a length shown with a foot mark.
    int32_t  tuning[4] = {100, 30, 1200, 90};
    int32_t  levels[DLGDEVSOUND_CATEGORIES] = {};
    // Number of open sound dialogs, raised in CreateSound and lowered in OnDestroy; anything but 0
    // before the raise, or 0 before the lowering, asserts.
    uint32_t instance = 0;
} s_sound;


void SetLiteral(uint32_t frameId, const wchar_t* text) {
    if (frameId)
        CtlTextSetCodedText(frameId, ConstTextLiteral(text));
}

// Formats one tuning value in its own unit: with the initial values, index 0 gives 1.00, index 1
// gives 30% and index 3 gives 90'.
void TuningText(uint32_t index, wchar_t* text, size_t chars) {
    int32_t v = s_sound.tuning[index];
    switch (index) {
    case 0: swprintf(text, chars, L"%.2f", v / 100.0); break;
    case 3: swprintf(text, chars, L"%u'", (uint32_t)v); break;
    default: swprintf(text, chars, L"%u%%", (uint32_t)v); break;
    }
}

// Rewrites the four value texts and the two derived distances together, because one slider can
// change several of them. The distances are percentages of the scale: initially 90 * 30 / 100 =
// 27.00' and 90 * 1200 / 100 = 1080.00'. The children are looked up by code, so they must have
// been created first.
void ShowSoundTexts(uint32_t dialog) {
    wchar_t text[64];
    for (uint32_t i = 0; i < 4; ++i) {
        TuningText(i, text, 64);
        SetLiteral(FrameGetChild(dialog, s_tuning[i].text), text);
    }
    double scale = s_sound.tuning[3], minimum = s_sound.tuning[1], maximum = s_sound.tuning[2];
    swprintf(text, 64, L"DefMinDist: %.2f'", scale * minimum / 100);
    SetLiteral(FrameGetChild(dialog, DLGDEVSOUND_DEF_MIN_TEXT), text);
    swprintf(text, 64, L"DefMaxDist: %.2f'", maximum * scale / 100);
    SetLiteral(FrameGetChild(dialog, DLGDEVSOUND_DEF_MAX_TEXT), text);
}

// Builds the children from the kept values, so a reopened dialog shows the last settings. While
// the children are created their cells are collected in a form, which is handed over once at the
// end together with the final height.
void CreateSound(uint32_t dialog) {
    if (s_sound.instance++)
        ErrAssert("!s_instance++", __FILE__, __LINE__);
    FrameSetTitle(dialog, ConstTextLiteral(L"DlgDevSound"));
    FrameCreate(dialog, HEADING_STYLES, 0, CtlTextProc, ConstTextLiteral(L"FallOff"), nullptr);
    std::vector<FormControl> form;
    uint32_t row = 0;
    // Captures row by reference, so raising row moves all later cells down. Row 0 starts at y =
    // 24, just below the heading, and row 4 at 24 + 24 * 4 = 120; cells are 20 high, which leaves
    // gaps of 4.
    auto place = [&](uint32_t code, int32_t x, uint32_t width) {
        form.push_back({code, x, (int32_t)(ROW + ROW * row), width, 20, FORM_CTL_LEFT | FORM_CTL_TOP, width, 20});
    };
    form.push_back({0, 4, 4, 396, 20, FORM_CTL_LEFT | FORM_CTL_TOP, 396, 20});
    for (uint32_t i = 0; i < 4; ++i, ++row) {
        const Tuning& t = s_tuning[i];
        // The unlabelled row has name code 0, which already belongs to the FallOff heading, so
        // neither a text nor a cell may be made for it.
        if (t.label) {
            FrameCreate(dialog, TEXT_STYLES, t.name, CtlTextProc, ConstTextLiteral(t.label), nullptr);
            place(t.name, 4, 100);
        }
        CtlSliderRange range = {t.min, t.max};
        if (uint32_t slider = FrameCreate(dialog, 0, t.slider, UiCtlSliderProc, &range, nullptr))
            CtlSliderSetValue(slider, s_sound.tuning[i]);
        place(t.slider, 108, 220);
        FrameCreate(dialog, TEXT_STYLES, t.text, CtlTextProc, nullptr, nullptr);
        place(t.text, 332, 68);
    }
    // Both derived distances share row 4, side by side, hence the single row increment after them.
    FrameCreate(dialog, TEXT_STYLES, DLGDEVSOUND_DEF_MIN_TEXT, CtlTextProc, nullptr, nullptr);
    place(DLGDEVSOUND_DEF_MIN_TEXT, 4, 196);
    FrameCreate(dialog, TEXT_STYLES, DLGDEVSOUND_DEF_MAX_TEXT, CtlTextProc, nullptr, nullptr);
    place(DLGDEVSOUND_DEF_MAX_TEXT, 204, 196);
    ++row;
    for (uint32_t r = 0; r < DLGDEVSOUND_CATEGORIES; ++r, ++row) {
        // Three consecutive codes per category: row 1 has its name at 17, its slider at 18 and its
        // value at 19. SoundNotify reverses this arithmetic.
        uint32_t base = DLGDEVSOUND_FIRST_ROW + 3 * r;
        FrameCreate(dialog, TEXT_STYLES, base, CtlTextProc, ConstTextLiteral(s_categories[r]), nullptr);
        place(base, 4, 100);
        CtlSliderRange range = {-4000, 0};
        // Limits the level to the slider's range for display only; the stored level is left as it
        // is.
        int32_t        level = s_sound.levels[r] < -4000 ? -4000 : s_sound.levels[r] > 0 ? 0 : s_sound.levels[r];
        if (uint32_t slider = FrameCreate(dialog, 0, base + 1, UiCtlSliderProc, &range, nullptr))
            CtlSliderSetValue(slider, level);
        place(base + 1, 108, 220);
        wchar_t text[16];
        swprintf(text, 16, L"%d", level);
        FrameCreate(dialog, TEXT_STYLES, base + 2, CtlTextProc, ConstTextLiteral(text), nullptr);
        place(base + 2, 332, 68);
    }
    ShowSoundTexts(dialog);
    // By now row is 4 + 1 + 23 = 28, so the height is 48 + 24 * 28 = 720, while the last cell ends
    // at 24 + 24 * 27 + 20 = 692.
    float height = 48 + ROW * (float)row;
    FrameDefineForm(dialog, L"GmView-DlgDevSound", (uint32_t)WIDTH, (uint32_t)height, (uint32_t)form.size(),
                    form.data());
    FrameMoveToFromTop(dialog, 0, 0);
    FrameSetSize(dialog, {WIDTH, height});
}

// Handles slider changes only. Codes from DLGDEVSOUND_FIRST_ROW up are category rows; lower ones
// are looked up among the four tuning sliders, and a code that matches none is ignored.
void SoundNotify(uint32_t dialog, const FrameNotifyMsg* note) {
    if (!note || note->notifyId != CTL_SLIDER_NOTIFY_CHANGED)
        return;
    // The signed cast matters because category levels run from -4000 to 0.
    int32_t value = (int32_t)note->param;
    if (note->childCode >= DLGDEVSOUND_FIRST_ROW) {
        uint32_t r = (note->childCode - DLGDEVSOUND_FIRST_ROW) / 3;
        // Only the middle code of a row is a slider: 18 - 14 = 4 gives row 1 and remainder 1,
        // while 19 is that row's value text, which childCode + 1 reaches below.
        if (r < DLGDEVSOUND_CATEGORIES && (note->childCode - DLGDEVSOUND_FIRST_ROW) % 3 == 1) {
            s_sound.levels[r] = value;
            wchar_t text[16];
            swprintf(text, 16, L"%d", value);
            SetLiteral(FrameGetChild(dialog, note->childCode + 1), text);
        }
        return;
    }
    for (uint32_t i = 0; i < 4; ++i) {
        if (note->childCode != s_tuning[i].slider)
            continue;
        s_sound.tuning[i] = value;
        ShowSoundTexts(dialog);
        // All four values are sent whichever slider moved. The initial values would go out as 1.0,
        // 0.3, 12.0 and 90 * 12 = 1080.
        SndSet3dSettings((float)s_sound.tuning[0] / 100, (float)s_sound.tuning[1] / 100,
                         (float)s_sound.tuning[2] / 100, (float)(s_sound.tuning[3] * 12));
    }
}

// Adds one item to the list. A negative style or a colour of 0 means that the item keeps what its
// control gives it.
void AddTextItem(uint32_t list, uint32_t code, FrameProc proc, CodedString text, int32_t style, uint32_t color) {
    uint32_t item = CtlFrameListAddItem(list, {0, code, proc, text});
    if (!item)
        return;
    if (style >= 0)
        FrameSetTextStyle(item, style);
    if (color)
        CtlTextSetColor(item, color);
}

// Fills a scrolling list with a sample and a description for each text style, followed by one line
// per named colour. The list is the page inside the view, so its id has to be asked for after the
// page is created.
void CreateText(uint32_t dialog) {
    uint32_t view = FrameCreate(dialog, 0x20380, 0, UiCtlViewProc, nullptr, nullptr);
    CtlViewChild page = {0, CtlFrameListProc, nullptr};
    FrameSendMsg(view, CTL_VIEW_MSG_CREATE_PAGE, &page, nullptr);
    uint32_t list = 0;
    FrameSendMsg(view, CTL_VIEW_MSG_GET_PAGE, nullptr, &list);
    if (!list)
        return;
    // Runs on through both loops so that item codes stay unique: style i takes 2 * i for its
    // sample and 2 * i + 1 for its description, and the colours follow.
    uint32_t code = 0;
    for (uint32_t i = 0; i < CONST_TEXT_STYLES; ++i) {
        const ConstTextStyle* style = ConstTextStyleGet(i);
        AddTextItem(list, code++, CtlTextProc, TextEncodeId(TEXT_SAMPLE), (int32_t)i, 0);
        std::wstring description = DlgDevStyleDescription(*style, FrameGetTextStyleHeight((int32_t)i));
        AddTextItem(list, code++, CtlTextProc, ConstTextLiteral(description.c_str()), -1, DESCRIPTION_COLOR);
    }
    for (const wchar_t* name : s_colorNames) {
        wchar_t markup[64];
        swprintf(markup, 64, L"<c=%ls>%ls</c>", name, name);
        AddTextItem(list, code++, CtlTextMlProc, ConstTextLiteral(markup), 9, 0);
    }
    FrameSubclass(dialog, UiCtlDlgProc, TEXT_DIALOG_FLAGS);
    FrameSetTitle(dialog, ConstTextLiteral(L"DlgDevText"));
}

// The sound dialog: one open at a time.
class DlgDevSound : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlTipProc; }
    static void      GetBase(FrameGetBaseMsg* base) { *base->styles |= 0x20; }

    void OnCreate(void*) override { CreateSound(m_frameId); }
    void OnDestroy() override {
        if (!s_sound.instance--)
            ErrAssert("!--s_instance", __FILE__, __LINE__);
    }
    void OnNotify(const FrameNotifyMsg* note) override { SoundNotify(m_frameId, note); }
};

class DlgDevText : public CUiCtl {
public:
    static void GetBase(FrameGetBaseMsg* base) { *base->styles |= 0x20; }

    void OnCreate(void*) override { CreateText(m_frameId); }
    // Lets the base measure first, then replaces its answer with the size of the view, which is
    // child 0 from CreateText. Without a view the base's answer stands.
    void OnMeasure(void* record) override {
        PassOn();
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (uint32_t view = FrameGetChild(m_frameId, 0)) {
            if (measure && measure->wanted)
                *measure->wanted = FrameMeasureSize(view, {measure->width, measure->height});
        }
    }
};

}  // namespace

// Builds the text line by line in one reused buffer. An index beyond the name tables is shown as a
// question mark, with its number still beside it.
std::wstring DlgDevStyleDescription(const ConstTextStyle& style, float height) {
    wchar_t line[256];
    const wchar_t* kind = style.index < 12 ? s_kindNames[style.index] : L"?";
    const wchar_t* font = style.font < 8 ? s_fontNames[style.font] : L"?";
    swprintf(line, 256, L"    * Style: %ls (%d)\n    * Font: %ls (%d)\n", kind, (int)style.index, font, (int)style.font);
    std::wstring text = line;
    swprintf(line, 256, L"    * Effects: %#x", style.flags);
    text += line;
    if (style.flags) {
        text += L" (";
        // Holds the bits not yet named, which decides between a comma and the closing bracket.
        // 0x11 gives (Bold, Shadow); 0x201 gives (Bold, ?) because bit 9 has no name and is still
        // left after the loop.
        uint32_t left = style.flags;
        for (uint32_t bit = 0; bit < 9; ++bit) {
            if (!(left & (1u << bit)))
                continue;
            left &= ~(1u << bit);
            text += s_effectNames[bit];
            text += left ? L", " : L")";
        }
        if (left)
            text += L"?)";
    }
    swprintf(line, 256, L"\n    * Color (RGB): 0x%X%X%X (%u, %u, %u)\n", style.red, style.green, style.blue, style.red,
             style.green, style.blue);
    text += line;
    swprintf(line, 256, L"    * Height: %.1f\n\n", height);
    text += line;
    return text;
}

uint32_t DlgDevSoundProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<DlgDevSound>(hdr, param, result);
}

uint32_t DlgDevTextProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<DlgDevText>(hdr, param, result);
}
