// Reading the fields of a decoded game-server message record: the u32 code,
// then 4-byte slots (u8 and u16 values too); a string of N characters takes
// N UTF-16 units and is cut at its first zero.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

inline uint32_t GcRecordCode(const void* record) {
    uint32_t code;
    memcpy(&code, record, 4);
    return code;
}

// The index-th word after the code.
inline uint32_t GcRecordWord(const void* record, uint32_t index) {
    uint32_t w;
    memcpy(&w, (const uint8_t*)record + 4 * (index + 1), 4);
    return w;
}

// The string field of chars characters starting at word index.
inline std::wstring GcRecordText(const void* record, uint32_t index, uint32_t chars) {
    const uint8_t* p = (const uint8_t*)record + 4 * (index + 1);
    std::wstring   text;
    for (uint32_t i = 0; i < chars; ++i) {
        uint16_t c;
        memcpy(&c, p + 2 * i, 2);
        if (!c)
            break;
        text += (wchar_t)c;
    }
    return text;
}

// A received text shown as it is (a literal): none of its characters is a
// control character (below 0x20), which coded text and the chat's markup
// would read as control words. The empty text passes. Every game module
// checks received names and literal texts with it before they reach the
// text layer.
inline bool GcRecordTextHasNoControls(const wchar_t* text) {
    for (; *text; ++text) {
        if ((uint32_t)*text < 0x20)
            return false;
    }
    return true;
}

// A received plain name or text: at least one character, fewer than chars,
// none of them a control character.
inline bool GcRecordTextIsPlain(const std::wstring& text, uint32_t chars) {
    return !text.empty() && text.size() < chars && GcRecordTextHasNoControls(text.c_str());
}
