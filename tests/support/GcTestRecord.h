// A record a fake server or a recording seam received: the message code and
// the whole record, code first, with bounded readers for its fields.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

struct GcTestRecord {
    uint32_t    code;
    std::string bytes;   // the whole record, code first
    uint32_t U32(uint32_t offset) const {
        uint32_t v = 0;
        if (offset + 4 <= bytes.size())
            memcpy(&v, bytes.data() + offset, 4);
        return v;
    }
    std::wstring Str(uint32_t offset) const { return std::wstring((const wchar_t*)(bytes.data() + offset)); }
};
