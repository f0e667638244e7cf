// Synthesised keyboard input (kept apart so that tests can stand in for it).
#include "base/os/win32/OsKeyboard.h"

#include <windows.h>

void OsKeyboardSendKey(uint32_t virtualKey, bool down) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = (WORD)virtualKey;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof(input));
}
