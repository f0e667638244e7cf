// Network addresses: parsing, writing, comparing and splitting host and port.
#include "base/os/win32/exe/ExeAddr.h"

#include <gtest/gtest.h>
#include <winsock2.h>

#include <cstring>

namespace {

ExeSockAddr MakeAddr(uint32_t host, uint16_t port) {
    ExeSockAddr addr = {};
    addr.family = AF_INET;
    addr.addr = htonl(host);
    addr.port = htons(port);
    return addr;
}

TEST(ExeAddrFromString, ParsesAndRejectsAsATable) {
    struct Case {
        const wchar_t* text;
        uint32_t       ok;
        uint32_t       host;
        uint16_t       port;
    };
    const Case cases[] = {
        { L"192.168.1.20",          1, 0xC0A80114, 6112 },
        { L"  \t10.0.0.1:80",       1, 0x0A000001, 80 },
        { L"10.1",                  1, 0x0A010000, 6112 },
        { L"010.0.0.1",             1, 0x08000001, 6112 },  // leading zero: octal
        { L"0x7f.0.0.1:0x50",       1, 0x7F000001, 80 },
        { L"1.2.3.4 trailing",      1, 0x01020304, 6112 },
        { L"1.2.3.4:65535",         1, 0x01020304, 65535 },
        { L"1.2.3.4.5",             0, 0, 0 },
        { L"1.2.3.256",             0, 0, 0 },
        { L"0.0.0.0",               0, 0, 0 },
        { L"0",                     0, 0, 0 },
        { L"1.2.3.4:65536",         0, 0, 0 },
        { L"1.2.3.4:0",             0, 0, 0 },
        { L"1.2.3.4:",              0, 0, 0 },
        { L"1.2.3.4:-1",            0, 0, 0 },
        { L"1.2.3.4:-65535",        0, 0, 0 },
        { L"1.2..4",                0, 0, 0 },
        { L"1.2.3.",                0, 0, 0 },
        { L"host.invalid",          0, 0, 0 },
        { L"1,2,3,4",               0, 0, 0 },
        { L"99999999999.1",         0, 0, 0 },
        { L"",                      0, 0, 0 },
    };
    for (const Case& c : cases) {
        ExeSockAddr addr;
        memset(&addr, 0xCC, sizeof(addr));
        EXPECT_EQ(c.ok, ExeAddrFromString(&addr, c.text, 6112)) << (int)(&c - cases);
        if (c.ok) {
            ExeSockAddr expected = MakeAddr(c.host, c.port);
            EXPECT_EQ(0, memcmp(&expected, &addr, sizeof(addr))) << (int)(&c - cases);
        }
    }
}

TEST(ExeAddrFromString, ADefaultPortOfZeroFailsWithoutAPortInTheText) {
    ExeSockAddr addr;
    EXPECT_EQ(0u, ExeAddrFromString(&addr, L"1.2.3.4", 0));
    EXPECT_EQ(1u, ExeAddrFromString(&addr, L"1.2.3.4:9", 0));
}

TEST(ExeAddrToString, WritesTheDottedAddressWithOrWithoutThePort) {
    ExeSockAddr addr = MakeAddr(0xC0A80114, 6112);
    wchar_t text[32];
    EXPECT_EQ(12u, ExeAddrToString(&addr, text, 32, EXE_ADDR_FORMAT_HOST));
    EXPECT_STREQ(L"192.168.1.20", text);
    EXPECT_EQ(17u, ExeAddrToString(&addr, text, 32, EXE_ADDR_FORMAT_HOST_PORT));
    EXPECT_STREQ(L"192.168.1.20:6112", text);
    EXPECT_EQ(4u, ExeAddrToString(&addr, text, 5, EXE_ADDR_FORMAT_HOST_PORT));
    EXPECT_STREQ(L"192.", text);
    EXPECT_EQ(0u, ExeAddrToString(&addr, text, 0, EXE_ADDR_FORMAT_HOST));
}

TEST(ExeAddr, ComparesByStoredAddressWordThenPortAndHandlesPorts) {
    ExeSockAddr a = MakeAddr(0x01000002, 10);
    ExeSockAddr b = MakeAddr(0x02000001, 10);
    // The stored word (network order read as it lies in memory) decides, not the dotted order.
    EXPECT_EQ(a.addr < b.addr ? -1 : 1, ExeAddrCompare(&a, &b));
    EXPECT_EQ(-ExeAddrCompare(&a, &b), ExeAddrCompare(&b, &a));
    ExeSockAddr c = MakeAddr(0x01000002, 12);
    EXPECT_EQ((int)a.port - (int)c.port, ExeAddrCompare(&a, &c));
    EXPECT_EQ(0, ExeAddrCompare(&a, &a));
    EXPECT_TRUE(ExeAddrEqualHost(&a, &c));
    EXPECT_FALSE(ExeAddrEqualHost(&a, &b));

    ExeAddrSetPort(6112, &a);
    EXPECT_EQ(htons(6112), a.port);
    EXPECT_EQ(6112, ExeAddrGetPort(&a));
}

TEST(ExeAddrSplitHostPort, SplitsAtTheColon) {
    struct Case {
        const char* text;
        const char* host;
        uint32_t    port;
    };
    const Case cases[] = {
        { "localhost:6112", "localhost", 6112 },
        { "localhost",      "localhost", 25 },
        { "h:0x10",         "h",         16 },
        { "h:010",          "h",         8 },
        { "h:",             "h",         0 },
        { "h:-5",           "h",         0 },
        { "h:70000",        "h",         70000 },
        { "averyverylonghostname:1", "averyverylo", 1 },
    };
    for (const Case& c : cases) {
        char host[12];
        EXPECT_EQ(c.port, ExeAddrSplitHostPort(c.text, host, sizeof(host), 25)) << c.text;
        EXPECT_STREQ(c.host, host) << c.text;
    }
}

} // namespace
