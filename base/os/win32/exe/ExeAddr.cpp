// IPv4 socket addresses: text to address, address to text, comparison, ports.
#include "base/os/win32/exe/ExeAddr.h"
#include "base/os/Err.h"

#include <winsock2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

static_assert(sizeof(ExeSockAddr) == sizeof(sockaddr_in), "same layout as the Winsock address");
static_assert(offsetof(ExeSockAddr, port) == offsetof(sockaddr_in, sin_port), "port offset");
static_assert(offsetof(ExeSockAddr, addr) == offsetof(sockaddr_in, sin_addr), "address offset");

static const char* const s_fmts[] = { "%u.%u.%u.%u", "%u.%u.%u.%u:%u" };

static bool IsSpace(wchar_t ch) {
    return ch == L' ' || (ch >= 9 && ch <= 13);
}

static bool IsDigit(wchar_t ch) {
    return ch >= L'0' && ch <= L'9';
}

uint32_t ExeAddrFromString(ExeSockAddr* address, const wchar_t* text, uint16_t defaultPort) {
    const ExeSockAddr* addr = address;
    const wchar_t* str = text;
    ASSERT(addr);
    ASSERT(str);
    memset(address, 0, sizeof(*address));
    while (IsSpace(*text))
        ++text;

    uint32_t host = 0;
    for (uint32_t index = 0;; ++index) {
        if (index == 4 || !IsDigit(*text))
            return 0;
        wchar_t* end;
        unsigned long value = wcstoul(text, &end, 0);
        if (value > 255)
            return 0;
        host |= (uint32_t)value << (24 - 8 * index);
        text = end;
        if (!*text || *text == L':' || IsSpace(*text))
            break;
        if (*text != L'.')
            return 0;
        ++text;
    }
    if (!host)
        return 0;

    unsigned long port = defaultPort;
    if (*text == L':') {
        ++text;
        if (!IsDigit(*text))
            return 0;
        port = wcstoul(text, nullptr, 0);
    }
    if (!port || port > 65535)
        return 0;

    address->family = AF_INET;
    address->port   = htons((uint16_t)port);
    address->addr   = htonl(host);
    return 1;
}

uint32_t ExeAddrToString(const ExeSockAddr* address, wchar_t* dst, uint32_t dstChars, uint32_t format) {
    wchar_t* str = dst;
    ASSERT(str);
    ASSERT(format < sizeof(s_fmts) / sizeof(s_fmts[0]));
    if (!dstChars)
        return 0;
    uint32_t host = ntohl(address->addr);
    char text[32];
    snprintf(text, sizeof(text), s_fmts[format], host >> 24, (host >> 16) & 0xFF, (host >> 8) & 0xFF,
             host & 0xFF, (unsigned)ntohs(address->port));
    uint32_t length = 0;
    for (; text[length] && length + 1 < dstChars; ++length)
        dst[length] = (wchar_t)(unsigned char)text[length];
    dst[length] = 0;
    return length;
}

int ExeAddrCompare(const ExeSockAddr* a, const ExeSockAddr* b) {
    if (a->addr < b->addr)
        return -1;
    if (a->addr > b->addr)
        return 1;
    return (int)a->port - (int)b->port;
}

bool ExeAddrEqualHost(const ExeSockAddr* a, const ExeSockAddr* b) {
    return a->addr == b->addr;
}

uint16_t ExeAddrGetPort(const ExeSockAddr* address) {
    return ntohs(address->port);
}

void ExeAddrSetPort(uint16_t port, ExeSockAddr* address) {
    address->port = htons(port);
}

uint32_t ExeAddrSplitHostPort(const char* text, char* host, size_t hostChars, uint32_t defaultPort) {
    ASSERT(text);
    ASSERT(host && hostChars);
    const char* colon = strchr(text, ':');
    size_t length = colon ? (size_t)(colon - text) : strlen(text);
    if (length > hostChars - 1)
        length = hostChars - 1;
    memcpy(host, text, length);
    host[length] = 0;
    if (!colon)
        return defaultPort;
    if (colon[1] < '0' || colon[1] > '9')
        return 0;
    return (uint32_t)strtoul(colon + 1, nullptr, 0);
}
