// Selectable rows in the game's colours: suggestion lists and candidate rows.
// The highlight behind a row is still the engine's own.
#include "sk/ui/controls/UiCtlEditBox.h"

#include "engine/controls/CtlTextBtn.h"
#include "sk/ui/controls/UiCtlSkin.h"

namespace {

// Gives selectable text rows their own text colours and insets by answering the base control's two
// draw messages itself. Base lookup, rectangle query and drawing are handled here; other messages
// go to the default procedure.
constexpr uint32_t LAYER_TEXT     = 6;
constexpr uint32_t TEXT_COLOR     = 0xFFF0F0F0;
constexpr uint32_t SELECTED_COLOR = 0xFFFFEAB8;
constexpr uint32_t DISABLED_COLOR = 0xFFA0A0A0;

}  // namespace

uint32_t UiCtlTextSelectableProc(const FrameMsgHdr* hdr, void* param, void* result) {
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE: *((FrameGetBaseMsg*)param)->baseProc = CtlTextSelectableProc; return 0;
    case FRAME_MSG_QUERY_RECT: UiSetInsets(result, 1, 0, 1, 2); return 1;
    case CTL_TEXTSELECTABLE_MSG_DRAW_TEXT:
    case CTL_TEXTSELECTABLE_MSG_DRAW_NUMBER: {
        const FrameTextMsg* text   = (const FrameTextMsg*)param;
        // Text and number cells differ by one layout bit: 16 is added for text, 17 for a number,
        // on top of the flags the message brings.
        uint32_t            layout = text->layoutFlags | (hdr->msgId == CTL_TEXTSELECTABLE_MSG_DRAW_TEXT ? 16 : 17);
        // Disabled is tested first, so a selected row that is disabled is drawn in the disabled
        // colour.
        uint32_t            color  = !FrameIsEnabled(hdr->frameId)                   ? DISABLED_COLOR
                                     : CtlTextSelectableIsSelected(hdr->frameId) ? SELECTED_COLOR
                                                                                 : TEXT_COLOR;
        FrameRect rect = {text->rect[0], text->rect[1], text->rect[2], text->rect[3]};
        FrameAddText(hdr->frameId, text->text, text->count, rect, layout, text->style, text->fontFlags, color, nullptr,
                     nullptr, LAYER_TEXT);
        // Answering here keeps the message from FrameDefProc, which is called for unhandled
        // messages only.
        return 1;
    }
    default: break;
    }
    return FrameDefProc(hdr, param, result);
}
