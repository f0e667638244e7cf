// What the files of the input translation share.
#pragma once
#include "base/os/win32/OsInput.h"

// Key id of a virtual key of the US layout (bit 31: extended); KEY_UNKNOWN
// when the key table has no row for it.
uint32_t OsInputKeyFromVirtualKey(uint32_t vKey);
// WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP: 1 when *osMsg was produced.
uint32_t OsInputTranslateKey(uint32_t message, uintptr_t wParam, intptr_t lParam, OsInputMsg* osMsg);
