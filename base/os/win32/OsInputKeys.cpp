// Key ids: the key table (virtual key of the US layout -> key id) and the
// translation of key messages through the scan code.
#include "base/os/win32/OsInputPrivate.h"

#include "base/os/Err.h"

#include <windows.h>
#include <algorithm>
#include <array>

namespace {

constexpr uint32_t VK_EXTENDED = 0x80000000u;
constexpr uint32_t E           = VK_EXTENDED;
constexpr uint32_t VK_PRINT_SCREEN = 44;
constexpr uint32_t VK_IME_PROCESS  = 229;

struct KeyRow {
    uint32_t vKey;   // bit 31: extended key
    uint32_t key;
};

// Rows in key-id order; where a key has two rows the first is its own.
constexpr KeyRow KEY_ROWS[] = {
    {0x12, 0}, {0x11, 1}, {0x10, 2}, {0xDE, 3}, {0xDC, 4}, {0x14, 5}, {0xBC, 6}, {0xBD, 7},
    {0xBB, 8}, {0x1B, 9}, {0xDB, 10}, {0x90 | E, 11}, {0xBE, 12}, {0xDD, 13}, {0xBA, 14}, {0xBF, 15},
    {0xC0, 17}, {0x08, 18}, {0x2E | E, 19}, {0x0D, 20}, {0x20, 21}, {0x09, 22}, {0x23 | E, 23},
    {0x24 | E, 24}, {0x2D | E, 25}, {0x22 | E, 26}, {0x21 | E, 27}, {0x28 | E, 28}, {0x25 | E, 29},
    {0x27 | E, 30}, {0x26 | E, 31},
    {0x70, 32}, {0x71, 33}, {0x72, 34}, {0x73, 35}, {0x74, 36}, {0x75, 37},
    {0x76, 38}, {0x77, 39}, {0x78, 40}, {0x79, 41}, {0x7A, 42}, {0x7B, 43},
    {0x30, 48}, {0x31, 49}, {0x32, 50}, {0x33, 51}, {0x34, 52},
    {0x35, 53}, {0x36, 54}, {0x37, 55}, {0x38, 56}, {0x39, 57},
    {0x41, 65}, {0x42, 66}, {0x43, 67}, {0x44, 68}, {0x45, 69}, {0x46, 70}, {0x47, 71},
    {0x48, 72}, {0x49, 73}, {0x4A, 74}, {0x4B, 75}, {0x4C, 76}, {0x4D, 77}, {0x4E, 78},
    {0x4F, 79}, {0x50, 80}, {0x51, 81}, {0x52, 82}, {0x53, 83}, {0x54, 84}, {0x55, 85},
    {0x56, 86}, {0x57, 87}, {0x58, 88}, {0x59, 89}, {0x5A, 90},
    {0x6B, 91}, {0x6E, 92}, {0x2E, 92}, {0x6F, 93}, {0xBF | E, 93}, {0x6A, 94},
    // Keypad digits with Num Lock, then the same keys without it.
    {0x60, 95}, {0x2D, 95}, {0x61, 96}, {0x23, 96}, {0x62, 97}, {0x28, 97}, {0x63, 98}, {0x22, 98},
    {0x64, 99}, {0x25, 99}, {0x65, 100}, {0x0C, 100}, {0x66, 101}, {0x27, 101}, {0x67, 102},
    {0x24, 102}, {0x68, 103}, {0x26, 103}, {0x69, 104}, {0x21, 104},
    {0x0D | E, 105}, {0x6D, 106}, {0x15, 112}, {0x19, 113}, {0x12 | E, 114}, {0x11 | E, 115},
};
static_assert(sizeof(KEY_ROWS) / sizeof(KEY_ROWS[0]) == 111, "the key table has 111 rows");

constexpr bool RowsInKeyOrder() {
    for (size_t i = 1; i < sizeof(KEY_ROWS) / sizeof(KEY_ROWS[0]); ++i)
        if (KEY_ROWS[i - 1].key > KEY_ROWS[i].key)
            return false;
    return true;
}
static_assert(RowsInKeyOrder(), "key rows are sorted by key id");

using KeyRowsByVk = std::array<KeyRow, sizeof(KEY_ROWS) / sizeof(KEY_ROWS[0])>;

const KeyRowsByVk& RowsByVirtualKey() {
    static const KeyRowsByVk s_rows = [] {
        KeyRowsByVk rows;
        std::copy(std::begin(KEY_ROWS), std::end(KEY_ROWS), rows.begin());
        std::stable_sort(rows.begin(), rows.end(), [](const KeyRow& a, const KeyRow& b) { return a.vKey < b.vKey; });
        return rows;
    }();
    return s_rows;
}

HKL UsLayout() {
    static HKL s_usLayout = LoadKeyboardLayoutA("00000409", 0);
    return s_usLayout;
}

}  // namespace

uint32_t OsInputKeyFromVirtualKey(uint32_t vKey) {
    const KeyRowsByVk& rows = RowsByVirtualKey();
    auto it = std::lower_bound(rows.begin(), rows.end(), vKey,
                               [](const KeyRow& row, uint32_t vk) { return row.vKey < vk; });
    return (it != rows.end() && it->vKey == vKey) ? it->key : KEY_UNKNOWN;
}

uint32_t OsInputTranslateKey(uint32_t message, uintptr_t wParam, intptr_t lParam, OsInputMsg* osMsg) {
    bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    uint32_t key;
    if (wParam == VK_PRINT_SCREEN) {
        key = KEY_PRINT_SCREEN;
    } else {
        uint32_t scan = (uint32_t)(lParam >> 16) & 0xFF;
        uint32_t vKey = MapVirtualKeyExA(scan, MAPVK_VSC_TO_VK, UsLayout());
        ASSERT(!(vKey & VK_EXTENDED));
        if (lParam & (1 << 24))
            vKey |= VK_EXTENDED;
        key = OsInputKeyFromVirtualKey(vKey);
    }
    // The system handles Alt+Enter and Alt+F4 itself.
    if (message == WM_SYSKEYDOWN && (key == KEY_ENTER || key == KEY_F4))
        return 0;
    if (down && wParam == VK_IME_PROCESS)
        return 0;

    *osMsg = OsInputMsg{};
    osMsg->type = down ? OS_INPUT_KEY_DOWN : OS_INPUT_KEY_UP;
    osMsg->value3 = key;
    osMsg->value4 = (uint32_t)(lParam >> 30) & 1;
    return 1;
}

uint32_t OsInputKeyGetChar(uint32_t key) {
    auto it = std::lower_bound(std::begin(KEY_ROWS), std::end(KEY_ROWS), key,
                               [](const KeyRow& row, uint32_t k) { return row.key < k; });
    if (it == std::end(KEY_ROWS) || it->key != key)
        return 0;
    uint32_t scan = MapVirtualKeyExA(it->vKey & ~VK_EXTENDED, MAPVK_VK_TO_VSC, UsLayout());
    uint32_t vKey = MapVirtualKeyA(scan, MAPVK_VSC_TO_VK);
    return MapVirtualKeyA(vKey, MAPVK_VK_TO_CHAR);
}

uint32_t OsInputIsKeyDownAsync(uint32_t key) {
    int vKey;
    switch (key) {
        case KEY_ALT:   vKey = VK_MENU; break;
        case KEY_CTRL:  vKey = VK_CONTROL; break;
        case KEY_SHIFT: vKey = VK_SHIFT; break;
        case KEY_SPACE: vKey = VK_SPACE; break;
        case KEY_RIGHT: vKey = VK_RIGHT; break;
        default: ASSERT_NO_CASE(key);
    }
    return (GetAsyncKeyState(vKey) & 0x8000) ? 1 : 0;
}

uint32_t OsInputIsShiftDown(uint32_t key) {
    switch (key) {
        case KEY_SHIFT: return (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0;
        default: ASSERT_NO_CASE(key);
    }
}

uint32_t OsInputIsCapsLockOn(uint32_t key) {
    switch (key) {
        case KEY_CAPS_LOCK: return (GetKeyState(VK_CAPITAL) & 1) ? 1 : 0;
        default: ASSERT_NO_CASE(key);
    }
}

static int32_t s_keyDownOverride = -1;

void OsSetKeyDownOverride(int32_t keysDown) { s_keyDownOverride = keysDown; }

uint32_t OsIsKeyDown(uint32_t key) {
    if (s_keyDownOverride != -1 && key <= 2)
        return ((uint32_t)s_keyDownOverride >> key) & 1;
    switch (key) {
        case 0: return OsInputIsKeyDownAsync(KEY_ALT);
        case 1: return OsInputIsKeyDownAsync(KEY_CTRL);
        case 2: return OsInputIsKeyDownAsync(KEY_SHIFT);
        default: ASSERT_NO_CASE(key);
    }
    return 0;
}
