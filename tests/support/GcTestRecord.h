// Message records of the tests: one a fake server or a recording seam
// received (the message code and the whole record, code first, with bounded
// readers for its fields), and one built field by field to send or feed.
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

// A message record built field by field in the codec's record layout.
class CGcRecord {
public:
    explicit CGcRecord(uint32_t code) { U32(code); }
    CGcRecord& U32(uint32_t v) { return Raw(&v, 4); }
    CGcRecord& F32(float v) { return Raw(&v, 4); }
    CGcRecord& Raw(const void* p, size_t n) {
        m_bytes.append((const char*)p, n);
        return *this;
    }
    CGcRecord& Zero(size_t n) { return Raw(std::string(n, '\0').data(), n); }
    CGcRecord& Str(const std::wstring& s, uint32_t chars) {
        std::wstring padded = s;
        padded.resize(chars, L'\0');
        return Raw(padded.data(), 2 * chars);
    }
    // A counted array: u32 count, then the room of the field.
    CGcRecord& Arr(const void* p, uint32_t bytes, uint32_t room) {
        U32(bytes);
        Raw(p, bytes);
        return Zero(room - bytes);
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};
