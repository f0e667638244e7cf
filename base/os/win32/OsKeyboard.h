// Synthesised keyboard input: a key as if pressed on the system's keyboard,
// delivered to the window with the keyboard focus. Game thread only.
#pragma once
#include <cstdint>

// Windows virtual-key codes the callers send.
enum : uint32_t {
    OS_VK_PAGE_UP   = 0x21,
    OS_VK_PAGE_DOWN = 0x22,
};

// A key-down (down) or key-up of the virtual key.
void OsKeyboardSendKey(uint32_t virtualKey, bool down);
