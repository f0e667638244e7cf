// The character message files share the record builder.
#pragma once
#include "base/os/Err.h"

#include <cstdint>
#include <cstring>

// A message record built field by field in the codec's record layout.
class CCharRecord {
public:
    explicit CCharRecord(uint32_t code) { U32(code); }
    CCharRecord& U32(uint32_t v) {
        memcpy(Room(4), &v, 4);
        return *this;
    }
    CCharRecord& F32(float v) {
        memcpy(Room(4), &v, 4);
        return *this;
    }
    CCharRecord& Blk(const void* data, uint32_t bytes) {
        memcpy(Room(bytes), data, bytes);
        return *this;
    }
    // A fixed string of chars UTF-16 units, cut with a terminator.
    CCharRecord& Str(const wchar_t* text, uint32_t chars);
    // A counted array: u32 count, then room elements (count <= room).
    CCharRecord& Arr(const void* data, uint32_t count, uint32_t elementBytes, uint32_t room);
    uint32_t       Bytes() const { return m_bytes; }
    const uint8_t* Data() const { return m_data; }
    void           Send() const;

private:
    void*    Room(uint32_t bytes);
    uint8_t  m_data[1200];
    uint32_t m_bytes = 0;
};

// Reads a decoded record field by field in table order (the code skipped):
// the codec has checked every count and terminated every string.
class CCharReader {
public:
    explicit CCharReader(const void* record) : m_at((const uint8_t*)record + 4) {}
    uint32_t U32() {
        uint32_t v;
        memcpy(&v, m_at, 4);
        m_at += 4;
        return v;
    }
    float F32() {
        float v;
        memcpy(&v, m_at, 4);
        m_at += 4;
        return v;
    }
    void Words(uint32_t count, uint32_t* out) {
        for (uint32_t i = 0; i < count; ++i)
            out[i] = U32();
    }
    const wchar_t* Str(uint32_t chars) {
        const wchar_t* text = (const wchar_t*)m_at;
        m_at += 2 * chars;
        return text;
    }
    // A counted array of room elements: its count and data.
    const void* Arr(uint32_t room, uint32_t elementBytes, uint32_t* count) {
        *count = U32();
        const void* data = m_at;
        m_at += room * elementBytes;
        return data;
    }
    const uint8_t* At() const { return m_at; }

private:
    const uint8_t* m_at;
};

// The receive rows' dispatch: every character message.
uint32_t CharMsgDispatch(const void* record, void* param);
