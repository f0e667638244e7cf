// ANSI code page conversions and the Windows 95 family switch.
#include "base/os/OsString.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"

#include <windows.h>

static uint32_t s_ansiOnly = (GetVersion() & 0x80000000u) ? 1 : 0;

uint32_t OsIsAnsiOnly() { return s_ansiOnly; }
void     OsSetAnsiOnly(uint32_t ansiOnly) { s_ansiOnly = ansiOnly ? 1 : 0; }

// Scratch for a whole conversion; small texts stay on the stack.
template <class C>
class CScratch {
public:
    explicit CScratch(int chars) : m_ptr(chars <= 512 ? m_local : (C*)MEMALLOC(chars * sizeof(C), 0)) {}
    ~CScratch() {
        if (m_ptr != m_local)
            MemFree(m_ptr);
    }
    C* Ptr() { return m_ptr; }
private:
    C  m_local[512];
    C* m_ptr;
};

uint32_t OsStrToNarrow(char* dest, const wchar_t* src, uint32_t destChars) {
    ASSERT(destChars != (unsigned)-1);
    ASSERT(dest != NULL);
    if (!destChars)
        return 0;
    if (!src)
        src = L"";
    int need = WideCharToMultiByte(CP_ACP, 0, src, -1, nullptr, 0, nullptr, nullptr);
    if (need <= 0) {
        dest[0] = 0;
        return 0;
    }
    if ((uint32_t)need <= destChars) {
        WideCharToMultiByte(CP_ACP, 0, src, -1, dest, need, nullptr, nullptr);
        return (uint32_t)need - 1;
    }
    CScratch<char> all(need);
    WideCharToMultiByte(CP_ACP, 0, src, -1, all.Ptr(), need, nullptr, nullptr);
    // Cut at a whole character: never between a lead byte and its trail byte.
    uint32_t len = 0;
    while (len < destChars - 1) {
        uint32_t step = IsDBCSLeadByte((BYTE)all.Ptr()[len]) ? 2 : 1;
        if (len + step > destChars - 1)
            break;
        len += step;
    }
    memcpy(dest, all.Ptr(), len);
    dest[len] = 0;
    return len;
}

uint32_t OsStrToWide(wchar_t* dest, const char* src, uint32_t destChars) {
    ASSERT(destChars != (unsigned)-1);
    ASSERT(dest != NULL);
    if (!destChars)
        return 0;
    if (!src)
        src = "";
    int need = MultiByteToWideChar(CP_ACP, 0, src, -1, nullptr, 0);
    if (need <= 0) {
        dest[0] = 0;
        return 0;
    }
    if ((uint32_t)need <= destChars) {
        MultiByteToWideChar(CP_ACP, 0, src, -1, dest, need);
        return (uint32_t)need - 1;
    }
    CScratch<wchar_t> all(need);
    MultiByteToWideChar(CP_ACP, 0, src, -1, all.Ptr(), need);
    // Never keep the first half of a surrogate pair alone.
    uint32_t len = destChars - 1;
    if (len && all.Ptr()[len - 1] >= 0xD800 && all.Ptr()[len - 1] < 0xDC00)
        --len;
    memcpy(dest, all.Ptr(), len * sizeof(wchar_t));
    dest[len] = 0;
    return len;
}
