// The interface's message box in the world tests: the engine's message box
// alone, so that the world program does not link the login screens that
// share the interface's box.
#include "engine/dialog/DlgMsg.h"
#include "sk/ui/UiError.h"

uint32_t UiMsgBoxCreate(uint32_t parent, uint32_t childCode, const wchar_t* coded, bool, bool) {
    return FrameCreate(parent, 0xa0, childCode, DlgMsgProc, coded, nullptr);
}
