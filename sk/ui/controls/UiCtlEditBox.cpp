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
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/shared/UiPalette.h"

namespace {

// Parts of the engine edit drawn here.
constexpr uint32_t PART_BACKGROUND    = 0;
constexpr uint32_t PART_CARET         = 1;
constexpr uint32_t PART_IME_INDICATOR = 12;
constexpr uint32_t PART_SELECTION     = 13;

constexpr uint32_t ART_FOCUSED      = 134717;
constexpr uint32_t ART_UNFOCUSED    = 134716;
constexpr uint32_t ART_IME_INDICATOR = 8959;
constexpr uint32_t ART_POPUP        = 142998;

constexpr uint32_t CARET_COLOR     = UI_COLOR_TEXT;
constexpr uint32_t SELECTION_COLOR = 0x60A096DC;
constexpr uint32_t TEXT_COLOR      = UI_COLOR_TEXT;
constexpr uint32_t DISABLED_COLOR  = UI_COLOR_TEXT_DISABLED;
constexpr uint32_t LAYER_TEXT      = 6;
constexpr uint32_t CAPS_TEXT_ID    = 42;

// The input method languages that show no indicator: none, and 5, which no
// input method of ours reports.
constexpr uint32_t IME_LANG_NO_INDICATOR = 5;

HGrMaterial     s_editCaretMaterial;
HGrMaterial     s_editSelectionMaterial;
HFrameImageList s_imeIndicators;

void AddFlatPart(uint32_t frameId, const FrameAddRectMsg* add, HGrMaterial material) {
    if (!material)
        return;
    const float size[2] = {1, 1}, offset[2] = {0, 0};
    FrameAddMaterialQuad(frameId, add->rect, material, size, offset, add->layer, add->model);
}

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
    s_editCaretMaterial     = nullptr;
    s_editSelectionMaterial = nullptr;
    s_imeIndicators         = nullptr;
}

bool EditAddRect(const FrameMsgHdr* hdr, const FrameAddRectMsg* add) {
    switch (add->kind) {
    case PART_BACKGROUND: {
        bool active = FrameHasKeyFocus(hdr->frameId) && !CtlEditIsReadOnly(hdr->frameId);
        UiArtGrid(hdr->frameId, add->rect, active ? ART_FOCUSED : ART_UNFOCUSED, 32, 16, add->layer, add->model);
        return true;
    }
    case PART_CARET: AddFlatPart(hdr->frameId, add, s_editCaretMaterial); return true;
    case PART_SELECTION: AddFlatPart(hdr->frameId, add, s_editSelectionMaterial); return true;
    case PART_IME_INDICATOR: AddImeIndicator(hdr->frameId, add); return true;
    default: return false;
    }
}

// Whether the popup lies more above its field than below it.
bool PopupAbove(uint32_t frameId) {
    uint32_t parent = FrameGetParent(frameId);
    if (!parent)
        return false;
    FrameRect popup = FrameGetRect(frameId), field = FrameGetRect(parent);
    return popup.bottom + popup.top > field.bottom + field.top;
}

}  // namespace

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
    return image < UICTLEDIT_IME_IMAGES ? (int32_t)image : -1;
}

uint32_t UiCtlEditBoxProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_CLASS_INIT: EditClassInit(); return 0;
    case FRAME_MSG_CLASS_TERM: EditClassTerm(); return 0;
    case FRAME_MSG_ADD_RECT:
        if (EditAddRect(hdr, (const FrameAddRectMsg*)param))
            return 1;
        break;
    case FRAME_MSG_ENABLE: FrameClearContent(hdr->frameId); break;
    case FRAME_MSG_QUERY_RECT: UiSetInsets(result, 6, 3, 6, 3); return 1;
    case CTLEDIT_MSG_DRAW_TEXT: {
        const FrameTextMsg* text  = (const FrameTextMsg*)param;
        uint32_t            color = FrameIsEnabled(hdr->frameId) ? TEXT_COLOR : DISABLED_COLOR;
        FrameRect           rect  = {text->rect[0], text->rect[1], text->rect[2], text->rect[3]};
        FrameAddText(hdr->frameId, text->text, text->count, rect, text->layoutFlags, text->style, text->fontFlags,
                     color, nullptr, nullptr, LAYER_TEXT);
        return 1;
    }
    case CTLEDIT_MSG_CAPS_TEXT:
        if (result)
            ((CtlEditCapsText*)result)->text = TextEncodeId(CAPS_TEXT_ID);
        break;
    case CTLEDIT_MSG_CHILD_PROCS:
        if (!result)
            ErrAssert("param", __FILE__, __LINE__);
        *(CtlEditChildProcs*)result = CtlEditChildProcs{UiCtlImeCandProc, UiCtlImeReadingProc, UiCtlScrollProc};
        break;
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t UiCtlEditFieldProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE: *((FrameGetBaseMsg*)param)->baseProc = CtlEditProc; return 0;
    case FRAME_MSG_CREATE: FrameSubclass(hdr->frameId, UiCtlEditBoxProc, 0); break;
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t UiCtlEditAutoCompleteProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE: *((FrameGetBaseMsg*)param)->baseProc = CtlEditAutoCompleteProc; return 0;
    case FRAME_MSG_CREATE: FrameSubclass(hdr->frameId, UiCtlEditBoxProc, 0); return 0;
    case CTL_EDITAUTOCOMPLETE_MSG_METRICS:
        if (result)
            *(CtlEditAutoCompleteMetrics*)result =
                CtlEditAutoCompleteMetrics{UiCtlTextSelectableProc, UiCtlEditPopupProc, 1, -1, 0, 0, 100};
        return 1;
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t UiCtlEditPopupProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE: *((FrameGetBaseMsg*)param)->baseProc = UiCtlViewProc; return 0;
    case FRAME_MSG_ADD_RECT: {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)param;
        if (add->kind != 0)
            break;
        if (PopupAbove(hdr->frameId)) {
            wchar_t path[FILE_ID_MAX_PATH];
            UiArtPath(ART_POPUP, path);
            FrameAddArtGridThirdsFlipped(hdr->frameId, add->rect, path, FrameArtDims{32, 32}, 7, 0, add->layer,
                                         add->model);
        } else {
            UiArtGrid(hdr->frameId, add->rect, ART_POPUP, 32, 32, add->layer, add->model);
        }
        return 1;
    }
    case FRAME_MSG_RECT_CHANGED: {
        // The class word remembers the side drawn for; moving to the other
        // side redraws the frame and changes the insets.
        uintptr_t above = PopupAbove(hdr->frameId) ? 2 : 1;
        if (hdr->param && *hdr->param != above) {
            *hdr->param = above;
            FrameClearContent(hdr->frameId);
            FrameInvalidateSize(hdr->frameId);
        }
        break;
    }
    case FRAME_MSG_QUERY_RECT:
        if (PopupAbove(hdr->frameId))
            UiSetInsets(result, 4, 2, 4, 4);
        else
            UiSetInsets(result, 4, 4, 4, 2);
        return 1;
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}
