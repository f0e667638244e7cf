// The character message files share the record builder of the senders and
// the bounded record reader of the receive handlers.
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

// Reads the decoded record of one receive row field by field in table order
// (the code skipped), within the row's record size. A read past that size, a
// count over its room or a string without its terminator (none of which the
// codec delivers) reads as zero or an empty string and fails the reader for
// good. A handler reads its whole record first and acts only when Done()
// holds: every read was good and the reads took the row's size exactly;
// otherwise Done() has logged the record (one line) and the handler drops it.
class CCharReader {
public:
    // The record of a row of `bytes` bytes, code first.
    CCharReader(const void* record, uint32_t bytes) : m_record((const uint8_t*)record), m_bytes(bytes) {}
    uint32_t Code() const;
    uint32_t U32();
    float    F32();
    void     Words(uint32_t count, uint32_t* out);
    // A string field of chars UTF-16 units, zero-terminated within them.
    const wchar_t* Str(uint32_t chars);
    // A counted array of room elements: its count (at most room) and data
    // (null when the reader has failed).
    const void* Arr(uint32_t room, uint32_t elementBytes, uint32_t* count);
    // A repeated group of at most room items: its count; every item of the
    // room follows, read field by field.
    uint32_t Rep(uint32_t room);
    // True when the record may be acted on; false (logged) when it is dropped.
    bool Done();
    // Whether the handler asked Done(): every handler does before it acts.
    bool Checked() const { return m_checked; }

private:
    const uint8_t* Take(uint64_t bytes, const char* fault);
    void           Fail(const char* fault);

    const uint8_t* m_record;
    uint32_t       m_bytes;
    uint32_t       m_at = 4;
    const char*    m_fault = nullptr;
    bool           m_checked = false;
};

// Hands a decoded record to the handler of its code's receive row (a code
// without a row is logged); always 1, the connection goes on.
uint32_t CharMsgDispatch(const void* record, void* param);
