// The game edit box, the edit with completion and its suggestion popup.
#include "sk/ui/controls/UiCtlEditBox.h"

#include "base/os/Err.h"
#include "base/os/win32/ime/ImeInput.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlEditAutoComplete.h"
#include "engine/event/Event.h"
#include "engine/text/Text.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

// Parts of the engine edit drawn here.
constexpr uint32_t PART_BACKGROUND    = 0;
// These kinds arrive in FrameAddRectMsg::kind. EditAddRect claims the four listed here and returns
// false for any other.
constexpr uint32_t PART_CARET         = 1;
constexpr uint32_t PART_IME_INDICATOR = 12;
constexpr uint32_t PART_SELECTION     = 13;

constexpr uint32_t ART_FOCUSED      = 134717;
constexpr uint32_t ART_UNFOCUSED    = 134716;
constexpr uint32_t ART_IME_INDICATOR = 8959;
constexpr uint32_t ART_POPUP        = 142998;

constexpr uint32_t CARET_COLOR     = 0xFFF0F0F0;
constexpr uint32_t SELECTION_COLOR = 0x60A096DC;
constexpr uint32_t TEXT_COLOR      = 0xFFF0F0F0;
constexpr uint32_t DISABLED_COLOR  = 0xFFA0A0A0;
// Text goes on this fixed layer, while the other parts use the layer that comes with their
// message.
constexpr uint32_t LAYER_TEXT      = 6;
constexpr uint32_t CAPS_TEXT_ID    = 42;

// The input method languages that show no indicator: none, and 5, which no
// input method of ours reports.
constexpr uint32_t IME_LANG_NO_INDICATOR = 5;

// One set for all edit boxes, made by EditClassInit and closed by EditClassTerm. They are null
// outside that span, so the drawing code tests them before use.
HGrMaterial     s_editCaretMaterial;
HGrMaterial     s_editSelectionMaterial;
HFrameImageList s_imeIndicators;

// Covers the part's rectangle with a single material quad. Without a material it draws nothing,
// yet EditAddRect still reports the part as handled.
void AddFlatPart(uint32_t frameId, const FrameAddRectMsg* add, HGrMaterial material) {
    if (!material)
        return;
    const float size[2] = {1, 1}, offset[2] = {0, 0};
    FrameAddMaterialQuad(frameId, add->rect, material, size, offset, add->layer, add->model);
}

// Reads the input method's status at the moment of drawing and keeps no copy, so the image shown
// is as old as the last redraw. A field without key focus shows none.
void AddImeIndicator(uint32_t frameId, const FrameAddRectMsg* add) {
    if (!FrameHasKeyFocus(frameId) || !s_imeIndicators)
        return;
    uint32_t state = 0, language = 0;
    EventGetImeStatus(&state, &language);
    int32_t image = UiCtlEditImeIndicator(state, language);
    if (image >= 0)
        FrameAddImage(frameId, add->rect, s_imeIndicators, (uint32_t)image, add->layer, add->model);
}

void EditClassInit() {
    // A set caret material means the class was set up already; going on would overwrite the three
    // handles without closing them.
    if (s_editCaretMaterial)
        ErrAssert("!s_editCaretMaterial", __FILE__, __LINE__);
    s_editCaretMaterial     = GrMaterialCreateSolid(&CARET_COLOR);
    s_editSelectionMaterial = GrMaterialCreateSolid(&SELECTION_COLOR);
    s_imeIndicators = UiArtImageList(17, 17, 17, 128, 128, ART_IME_INDICATOR, UICTLEDIT_IME_IMAGES);
}

void EditClassTerm() {
    HandleCloseSafe(s_editCaretMaterial);
    HandleCloseSafe(s_editSelectionMaterial);
    HandleCloseSafe(s_imeIndicators);
    // Nulled so that a later EditClassInit passes its assertion and nothing draws with a closed
    // handle.
    s_editCaretMaterial     = nullptr;
    s_editSelectionMaterial = nullptr;
    s_imeIndicators         = nullptr;
}

// Returns true for a part this class owns, even if nothing was drawn for it, and the caller then
// answers 1. False leaves the part unanswered.
bool EditAddRect(uint32_t frameId, const FrameAddRectMsg* add) {
    switch (add->kind) {
    case PART_BACKGROUND: {
        // A read-only field keeps the unfocused frame even while it has the key focus, since
        // typing cannot change it.
        bool active = FrameHasKeyFocus(frameId) && !CtlEditIsReadOnly(frameId);
        UiArtGrid(frameId, add->rect, active ? ART_FOCUSED : ART_UNFOCUSED, 32, 16, add->layer, add->model);
        return true;
    }
    case PART_CARET: AddFlatPart(frameId, add, s_editCaretMaterial); return true;
    case PART_SELECTION: AddFlatPart(frameId, add, s_editSelectionMaterial); return true;
    case PART_IME_INDICATOR: AddImeIndicator(frameId, add); return true;
    default: return false;
    }
}

// Whether the popup lies more above its field than below it.
bool PopupAbove(uint32_t frameId) {
    // Bottom plus top is twice a rectangle's middle, so comparing the sums compares the middles
    // without halving. Y grows upwards: with a field from 100 to 120 (220), a popup from 120 to
    // 180 (300) is above and one from 40 to 100 (140) is below. Without a parent the popup counts
    // as below.
    uint32_t parent = FrameGetParent(frameId);
    if (!parent)
        return false;
    FrameRect popup = FrameGetRect(frameId), field = FrameGetRect(parent);
    return popup.bottom + popup.top > field.bottom + field.top;
}

}  // namespace

// A state below 0x10000 gives image 0 when it is zero, else the image numbered as the language. A
// larger state is used for two languages only: its high 16 bits plus a base of 4 or 15. So 0x20000
// gives 6 for IME_LANG_CHT and 17 for IME_LANG_CHS.
int32_t UiCtlEditImeIndicator(uint32_t state, uint32_t language) {
    if (language == IME_LANG_NONE || language == IME_LANG_NO_INDICATOR)
        return -1;
    uint32_t image;
    if (state < 0x10000)
        image = state ? language : 0;
    else if (language == IME_LANG_CHT)
        image = (state >> 16) + 4;
    else if (language == IME_LANG_CHS)
        image = (state >> 16) + 15;
    else
        return -1;
    // This bound covers each path above, including a language number used directly as the image.
    // For IME_LANG_CHS a high half of 8 gives 23, the last image, and 9 gives 24, which becomes
    // -1.
    return image < UICTLEDIT_IME_IMAGES ? (int32_t)image : -1;
}

namespace {

class CUiCtlEditBox : public CUiCtl {
public:
    static void ClassInit() { EditClassInit(); }
    static void ClassTerm() { EditClassTerm(); }

    // Parts that EditAddRect does not claim stay unanswered here.
    void OnAddRect(void* record) override {
        if (EditAddRect(m_frameId, (const FrameAddRectMsg*)record))
            Answer(1);
    }
    // The text colour is chosen while drawing, from the enabled state, so the content must be
    // drawn again when that state changes.
    void OnEnable(void*) override { FrameClearContent(m_frameId); }
    void OnQueryRect(float* insets) override {
        // The order is left, bottom, right, top: 6 at the sides, 3 below and above.
        UiSetInsets(insets, 6, 3, 6, 3);
        Answer(1);
    }

    // Returns true only for the text drawing, which it does completely. The other two requests
    // just fill in the caller's record and return false, so they are not claimed as handled.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        const uint32_t frameId = ctl->m_frameId;
        switch (hdr->msgId) {
        case CTLEDIT_MSG_DRAW_TEXT: {
            const FrameTextMsg* text  = (const FrameTextMsg*)param;
            uint32_t            color = FrameIsEnabled(frameId) ? TEXT_COLOR : DISABLED_COLOR;
            FrameRect           rect  = {text->rect[0], text->rect[1], text->rect[2], text->rect[3]};
            FrameAddText(frameId, text->text, text->count, rect, text->layoutFlags, text->style, text->fontFlags,
                         color, nullptr, nullptr, LAYER_TEXT);
            *answer = 1;
            return true;
        }
        case CTLEDIT_MSG_CAPS_TEXT:
            if (result)
                ((CtlEditCapsText*)result)->text = TextEncodeId(CAPS_TEXT_ID);
            return false;
        case CTLEDIT_MSG_CHILD_PROCS:
            // The record is required here, whereas the caps text request skips a null one.
            if (!result)
                ErrAssert("param", __FILE__, __LINE__);
            *(CtlEditChildProcs*)result = CtlEditChildProcs{UiCtlImeCandProc, UiCtlImeReadingProc, UiCtlScrollProc};
            return false;
        default: return false;
        }
    }
};

// The engine edit with the game look added on top. The look lives only in UiCtlEditBoxProc, so
// this class and the completion edit share it by adding the same procedure at create.
class CUiCtlEditField : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlEditProc; }

    void OnCreate(void*) override { FrameSubclass(m_frameId, UiCtlEditBoxProc, 0); }
};

class CUiCtlEditAutoComplete : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlEditAutoCompleteProc; }

    void OnCreate(void*) override { FrameSubclass(m_frameId, UiCtlEditBoxProc, 0); }

    // Supplies the row and popup procedures that put the suggestions in the game's look. The
    // message is answered with 1 even when there is no record to fill.
    static bool ClassMsg(CUiCtl*, const FrameMsgHdr* hdr, void*, void* result, uint32_t* answer) {
        if (hdr->msgId != CTL_EDITAUTOCOMPLETE_MSG_METRICS)
            return false;
        if (result)
            *(CtlEditAutoCompleteMetrics*)result =
                CtlEditAutoCompleteMetrics{UiCtlTextSelectableProc, UiCtlEditPopupProc, 1, -1, 0, 0, 100};
        *answer = 1;
        return true;
    }
};

class CUiCtlEditPopup : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlViewProc; }

    void OnAddRect(void* record) override {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)record;
        // Only part 0, the frame, is drawn here; other kinds are left unanswered.
        if (add->kind != 0)
            return;
        if (PopupAbove(m_frameId)) {
            wchar_t path[FILE_ID_MAX_PATH];
            // The flipped drawing call takes a path and not an art number, so the path is built
            // here first.
            UiArtPath(ART_POPUP, path);
            FrameAddArtGridThirdsFlipped(m_frameId, add->rect, path, FrameArtDims{32, 32}, 7, 0, add->layer,
                                         add->model);
        } else {
            UiArtGrid(m_frameId, add->rect, ART_POPUP, 32, 32, add->layer, add->model);
        }
        Answer(1);
    }
    // Moving to the other side of the field redraws the frame and changes
    // the insets.
    void OnRectChanged(void*) override {
        // m_side starts as SIDE_NONE, so the first rectangle change always counts as a change of
        // side. After that, moves that stay on one side cost no redraw or new measuring.
        uint32_t side = PopupAbove(m_frameId) ? SIDE_ABOVE : SIDE_BELOW;
        if (m_side != side) {
            m_side = side;
            FrameClearContent(m_frameId);
            FrameInvalidateSize(m_frameId);
        }
    }
    void OnQueryRect(float* insets) override {
        // The smaller inset of 2 is on the edge that faces the field: the bottom when the popup is
        // above, the top when it is below. This must use the same test as OnAddRect, or the insets
        // would not fit the flipped frame.
        if (PopupAbove(m_frameId))
            UiSetInsets(insets, 4, 2, 4, 4);
        else
            UiSetInsets(insets, 4, 4, 4, 2);
        Answer(1);
    }

private:
    enum : uint32_t { SIDE_NONE, SIDE_BELOW, SIDE_ABOVE };
    uint32_t m_side = SIDE_NONE;  // the side drawn for
};

}  // namespace

uint32_t UiCtlEditBoxProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlEditBox>(hdr, param, result);
}

uint32_t UiCtlEditFieldProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlEditField>(hdr, param, result);
}

uint32_t UiCtlEditAutoCompleteProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlEditAutoComplete>(hdr, param, result);
}

uint32_t UiCtlEditPopupProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlEditPopup>(hdr, param, result);
}
