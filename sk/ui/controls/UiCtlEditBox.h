// The game's text fields: the edit box class every game edit field adds on
// top of the engine edit, the field with completion and its suggestion popup,
// and the game look of the input method's paging buttons, candidate rows and
// number label.
//
// The edit box keeps no object: its materials and the input-method indicator
// images are shared by every field from the class's first use (message 5) to
// the frame system's class termination (message 6). Insets are {left,
// bottom, right, top}. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// Added to an edit frame with FrameSubclass (no base of its own): the
// framed background, caret, selection and input-method indicator, the text
// colours, the caps-lock text and the game's scroll bar for the multi-line form.
uint32_t UiCtlEditBoxProc(const FrameMsgHdr* hdr, void* param, void* result);
// The game edit box as a class of its own: the engine edit (all its styles,
// the password style's masks, clipboard refusal and wiped storage included)
// with the edit box added at create. Create parameter: none.
uint32_t UiCtlEditFieldProc(const FrameMsgHdr* hdr, void* param, void* result);

// The indicator image of the input method's language and conversion state as
// the event system keeps them (EventGetImeStatus), or -1 for none. Both come
// from the operating system, so a state or language the indicator list has no
// image for draws nothing.
constexpr uint32_t UICTLEDIT_IME_IMAGES = 24;
int32_t UiCtlEditImeIndicator(uint32_t state, uint32_t language);

// The edit with completion (base: the engine's auto-complete edit); adds the
// edit box at create and shows its suggestions in the game popup.
uint32_t UiCtlEditAutoCompleteProc(const FrameMsgHdr* hdr, void* param, void* result);
// The suggestion popup (base: the game's view). Opened above its field it
// draws its frame upside down and swaps its bottom and top insets.
uint32_t UiCtlEditPopupProc(const FrameMsgHdr* hdr, void* param, void* result);

// The square button (base: the game button): framed while pushed or under
// the mouse, a mark while checked.
uint32_t UiCtlArrowBtnProc(const FrameMsgHdr* hdr, void* param, void* result);
// The input method's candidate window parts: next-page (">") and previous-page
// ("<") buttons, the candidate rows (their numbers centred) and the page label.
uint32_t UiCtlImeNextProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t UiCtlImePrevProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t UiCtlImeItemProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t UiCtlImeNumberProc(const FrameMsgHdr* hdr, void* param, void* result);
// The input method's candidate and reading windows (bases: the engine's) on
// the light panel; the candidate window names the parts above.
uint32_t UiCtlImeCandProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t UiCtlImeReadingProc(const FrameMsgHdr* hdr, void* param, void* result);
