// The game's text labels: the static label and the selectable text row.
#include "sk/ui/controls/UiCtlSkin.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlShared.h"
#include "engine/controls/CtlTextBtn.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/shared/UiArt.h"
#include "sk/ui/shared/UiPalette.h"

namespace {

// Gives the engine's text controls the game's colours, highlight and text style. The selectable
// row sits on the engine's row and takes over its draw messages, while selection, mouse focus and
// enabled state stay with the engine and are asked for at each draw. The highlight goes on layer 5
// and the text on layer 6, so either can be painted without the other. The static label only sets
// a style at create and adds optional padding.
constexpr uint32_t LAYER_HIGHLIGHT = 5;
constexpr uint32_t LAYER_TEXT      = 6;
constexpr uint32_t TEXT_STYLE      = 8;
constexpr uint32_t COLOR_DISABLED  = UI_COLOR_TEXT_DISABLED;
constexpr uint32_t COLOR_SELECTED  = UI_COLOR_TEXT_HIGHLIGHT;
constexpr uint32_t COLOR_TEXT      = UI_COLOR_TEXT;

// Disabled is tested first, so a row that is both selected and disabled is shown in the disabled
// colour.
uint32_t SelectableColor(uint32_t frameId) {
    if (!FrameIsEnabled(frameId))
        return COLOR_DISABLED;
    return CtlTextSelectableIsSelected(frameId) ? COLOR_SELECTED : COLOR_TEXT;
}

class CUiCtlTextSelectable : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlTextSelectableProc; }

    void OnQueryRect(float* insets) override {
        UiSetInsets(insets, 1, 0, 1, 2);
        Answer(1);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        switch (hdr->msgId) {
        case CTL_TEXTSELECTABLE_MSG_DRAW_TEXT:
        case CTL_TEXTSELECTABLE_MSG_DRAW_NUMBER:
            if (param) {
                // The caller's record is const, so the layout flags are added to a copy.
                FrameTextMsg text = *(const FrameTextMsg*)param;
                // Vertically centred on one line; the number also centred in its column.
                text.layoutFlags |= FRAME_TEXT_VCENTER | FRAME_TEXT_SINGLE_LINE;
                // Text rows keep the horizontal alignment the caller asked for; only numbers are
                // centred.
                if (hdr->msgId == CTL_TEXTSELECTABLE_MSG_DRAW_NUMBER)
                    text.layoutFlags |= FRAME_TEXT_HCENTER;
                CtlDrawTextMsg(ctl->m_frameId, &text, SelectableColor(ctl->m_frameId), LAYER_TEXT, nullptr);
            }
            *answer = 1;
            // The message is claimed even when param is null, so drawing is not left to the class
            // below.
            return true;
        case CTL_TEXTSELECTABLE_MSG_DRAW_HIGHLIGHT: {
            // The game's highlight art in place of the engine's flat quad.
            const FramePaintMsg* paint = (const FramePaintMsg*)param;
            // The layers field has one bit for each layer, so layer 5 is tested as 1 << 5, which
            // is 32.
            if (paint && (paint->layers & (1u << LAYER_HIGHLIGHT))) {
                uint32_t frameId = ctl->m_frameId;
                // A row under the mouse lights up only if it can be selected. The selected state
                // is passed separately, so a selected row keeps its highlight without the mouse.
                bool     lit     = FrameHasMouseFocus(frameId) && CtlTextSelectableIsSelectable(frameId);
                UiArtAddHighlight(frameId, paint->frame, LAYER_HIGHLIGHT, CtlTextSelectableIsSelected(frameId) != 0,
                                  lit);
            }
            *answer = 1;
            return true;
        }
        default: return false;
        }
    }
};

class CUiCtlLabel : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlTextProc; }

    void OnCreate(void*) override { FrameSetTextStyle(m_frameId, TEXT_STYLE); }
    void OnQueryRect(float* insets) override {
        // The padding is half a line at the bottom and at the top: a font height of 14 gives 7 on
        // each, so a padded label is one line taller and no wider.
        float half = (Msg().styles & UICTLLABEL_STYLE_PADDED) ? FrameGetFontHeight(m_frameId) / 2 : 0;
        UiSetInsets(insets, 0, half, 0, half);
    }
};

}  // namespace

uint32_t UiCtlTextSelectableProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlTextSelectable>(hdr, param, result);
}

uint32_t UiCtlLabelProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CUiCtlLabel>(hdr, param, result);
}
