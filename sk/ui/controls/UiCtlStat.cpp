// The stat control and the small procedures of the game's windows.
#include "sk/ui/controls/UiCtlStat.h"

#include "base/os/Err.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

// Lays out a stat row from two child texts and supplies the small controllers for its value, the
// value's panel, plain styled text, titled sections and the plus button. Class messages sent to
// the row set the text of one child, looked up by its code at each use, so the row keeps no copy
// of its own. The value child colours itself when created and then subclasses its own frame with
// the panel, whose insets are adjusted before the text sits inside them. Each exported procedure
// hands its messages to one controller class through UiCtlInstanceProc.
constexpr uint32_t NAME_STYLES      = 0x80300;
constexpr uint32_t VALUE_STYLES     = 0x300;
constexpr uint32_t NAME_COLOR       = 0xFFFFEAB8;
constexpr uint32_t VALUE_COLOR      = 0xFFF0F0F0;
constexpr uint32_t VALUE_FORMAT     = 0x40;
constexpr uint32_t VALUE_TEXT_FLAGS = 0xA4000;
// Both placements consume width from the shared margins, so their order matters: the value claims
// the right edge first and the name gets what is left.
constexpr uint32_t PLACE_VALUE      = FRAME_PLACE_CONSUME_H | FRAME_PLACE_RIGHT | FRAME_PLACE_CENTER;
constexpr uint32_t PLACE_NAME       = FRAME_PLACE_CONSUME_H | FRAME_PLACE_LEFT | FRAME_PLACE_CENTER;
constexpr float    NAME_GAP         = 5;
constexpr uint32_t TEXT_POSITIVE    = 4;
constexpr uint32_t TEXT_NEGATIVE    = 5;
constexpr uint32_t TEXT_PLUS_LABEL  = 8;

constexpr uint32_t SECTION_ART      = 0x102114B;
constexpr float    SECTION_TITLE_H  = 20;
constexpr uint32_t SECTION_TEXT_CLR = 0xFFDCDCDC;

class UiCtlStat : public CUiCtl {
public:
    // Each handle is tested because FrameCreate can give 0. Only the name is coloured here; the
    // value sets its colour and format in its own OnCreate.
    void OnCreate(void*) override {
        uint32_t name = FrameCreate(m_frameId, NAME_STYLES, UICTLSTAT_CHILD_NAME, CtlTextProc, nullptr, nullptr);
        if (name) {
            CtlTextSetColor(name, NAME_COLOR);
            FrameSetMouseFlags(name, 0, 0xFFFFFFFF);
        }
        uint32_t value =
            FrameCreate(m_frameId, VALUE_STYLES, UICTLSTAT_CHILD_VALUE, UiCtlStatValueProc, nullptr, nullptr);
        if (value)
            FrameSetMouseFlags(value, 0, 0xFFFFFFFF);
    }

    void OnQueryRect(float* insets) override {
        if (!insets)
            ErrAssert("clientBorder", __FILE__, __LINE__);
        UiSetInsets(insets, 0, 2, 0, 2);
    }

    // The margins start as the whole content area and are then passed by address to both
    // placements. The value has to go first, in the same order as in OnMeasure, or the name would
    // claim its width before the value is placed.
    void OnSize(void* record) override {
        const FrameSizeMsg* size    = (const FrameSizeMsg*)record;
        FrameRect           margins = {0, 0, size->contentWidth, size->contentHeight};
        FramePlaceInMargins(Child(UICTLSTAT_CHILD_VALUE), PLACE_VALUE, &margins, nullptr);
        FramePlaceInMargins(Child(UICTLSTAT_CHILD_NAME), PLACE_NAME, &margins, nullptr);
    }

    // Runs the placements on a copy of the offered size and collects the used space in occupied.
    // The record's own width and height stay unchanged, and the answer is written only when the
    // caller gave a place for it.
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure  = (FrameMeasureMsg*)record;
        FrameRect        margins  = {0, 0, measure->width, measure->height};
        FrameSize        occupied = {0, 0};
        FrameMeasureInMargins(Child(UICTLSTAT_CHILD_VALUE), PLACE_VALUE, &margins, &occupied, nullptr);
        // The gap is reserved between the two measurements so that it falls between value and
        // name. With a value 23 wide and a name 60 wide, the wanted width comes to 23 + 5 + 60 =
        // 88.
        FrameMarginsReserve(NAME_GAP, FRAME_EDGE_RIGHT, &margins, &occupied);
        FrameMeasureInMargins(Child(UICTLSTAT_CHILD_NAME), PLACE_NAME, &margins, &occupied, nullptr);
        if (measure->wanted)
            *measure->wanted = occupied;
    }

    // Returns true for the three messages handled here and false for others. Name and text must be
    // coded strings and are passed to the child as they are.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        UiCtlStat* self = static_cast<UiCtlStat*>(ctl);
        *answer         = 1;
        switch (hdr->msgId) {
        case UICTLSTAT_MSG_SET_NAME:
            if (!param)
                ErrAssert("codedName", __FILE__, __LINE__);
            CtlTextSetCodedText(self->Child(UICTLSTAT_CHILD_NAME), (const wchar_t*)param);
            return true;
        case UICTLSTAT_MSG_SET_TEXT:
            if (!param)
                ErrAssert("codedText", __FILE__, __LINE__);
            CtlTextSetCodedText(self->Child(UICTLSTAT_CHILD_VALUE), (const wchar_t*)param);
            return true;
        case UICTLSTAT_MSG_SET_NUMBER: {
            // The number travels in the parameter word itself, so a zero word is the number 0 and
            // not a missing argument; that is why there is no null check here.
            int32_t  n     = (int32_t)(uintptr_t)param;
            // The magnitude of the most negative number still fits the unsigned parameter.
            uint32_t shown = n < 0 ? 0u - (uint32_t)n : (uint32_t)n;
            // The sign is chosen by the text id and the parameter carries only the magnitude: -7
            // becomes text 5 with 7, while 12 becomes text 4 with 12. Zero takes the positive
            // text.
            CodedString text = TextEncode(n < 0 ? TEXT_NEGATIVE : TEXT_POSITIVE, {TextParam(TEXT_PARAM_NUM1, shown)});
            CtlTextSetCodedText(self->Child(UICTLSTAT_CHILD_VALUE), text);
            return true;
        }
        default:
            return false;
        }
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
};

}  // namespace

uint32_t UiCtlStatProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<UiCtlStat>(hdr, param, result);
}

namespace {

class CUiCtlStatValue : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlTextProc; }
    // The flags are added with OR, so styles already present in the word are kept.
    static void      GetBase(FrameGetBaseMsg* base) { *base->styles |= VALUE_TEXT_FLAGS; }

    // Subclassing the value with its panel here means that every creator of a stat value gets the
    // panel without asking for it.
    void OnCreate(void*) override {
        CtlTextSetColor(m_frameId, VALUE_COLOR);
        CtlTextSetFormat(m_frameId, VALUE_FORMAT);
        FrameSubclass(m_frameId, UiCtlStatValuePanelProc, 0);
    }
    // The base text measures first, since the minimum is applied to its result: 9 wide becomes 23,
    // while 40 stays 40. The height is left as measured.
    void OnMeasure(void* record) override {
        PassOn();
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted && measure->wanted->width < UICTLSTAT_VALUE_MIN_WIDTH)
            measure->wanted->width = UICTLSTAT_VALUE_MIN_WIDTH;
    }
};

// The panel behind a value, its bottom inset 2 less.
class CUiCtlStatValuePanel : public CUiCtlPanel {
public:
    // The panel writes its insets, the message goes on down, and only then is the bottom (index 1)
    // reduced. Subtracting earlier would let a later writer replace the adjusted value.
    void OnQueryRect(float* insets) override {
        CUiCtlPanel::OnQueryRect(insets);
        PassOn();
        if (insets)
            insets[1] -= 2;
    }
};

class CUiCtlTextStyle3 : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlTextProc; }

    void OnCreate(void*) override { FrameSetTextStyle(m_frameId, 3); }
};

class CUiCtlSection : public CUiCtl {
public:
    // Vertical positions grow upwards from the bottom. For a frame with left 0, right 200 and top
    // 100, the art covers 5 to 195 across and 80 to 112 up, so it rises 12 above the frame's top,
    // while the title is kept within 32 to 168 and 80 to 100. A null or empty title leaves the
    // strip without text.
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint)
            return;
        const FrameRect& r = paint->frame;
        if (paint->layers & 1u)
            UiArtGrid(m_frameId, {r.left + 5, r.top - SECTION_TITLE_H, r.right - 5, r.top + 12}, SECTION_ART, 128,
                      32, 0);
        if (paint->layers & (1u << 3)) {
            const wchar_t* title = FrameGetTitleText(m_frameId);
            if (title && title[0])
                FrameAddText(m_frameId, title, -1, {r.left + 32, r.top - SECTION_TITLE_H, r.right - 32, r.top}, 20,
                             1, 0x40, SECTION_TEXT_CLR, nullptr, nullptr, 3);
        }
    }
    // The top inset equals the title height used in OnPaint, which keeps the content below the
    // title. Both use SECTION_TITLE_H and must change together.
    void OnQueryRect(float* insets) override {
        UiSetInsets(insets, 0, 0, 0, SECTION_TITLE_H);
        Answer(1);
    }
};

class CUiCtlPlusBtn : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlBtnProc; }
    static void      GetBase(FrameGetBaseMsg* base) { *base->baseFlags |= 0x20000; }

    // The base button handles its creation before the label is set. The button takes coded text,
    // so the plain "+" is wrapped as the string parameter of a text id.
    void OnCreate(void*) override {
        PassOn();
        CtlBtnSetCodedText(m_frameId, TextEncode(TEXT_PLUS_LABEL, {TextParam(TEXT_PARAM_STR1, L"+")}));
    }
    // The extra width is added to the base button's own result, so PassOn must come first: a
    // button measured 10 wide asks for 26.
    void OnMeasure(void* record) override {
        PassOn();
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            measure->wanted->width += 16;
    }
};

}  // namespace

uint32_t UiCtlStatValueProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlStatValue>(hdr, param, result);
}

uint32_t UiCtlStatValuePanelProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlStatValuePanel>(hdr, param, result);
}

uint32_t UiCtlTextStyle3Proc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlTextStyle3>(hdr, param, result);
}

uint32_t UiCtlSectionProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlSection>(hdr, param, result);
}

uint32_t UiCtlPlusBtnProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlPlusBtn>(hdr, param, result);
}
