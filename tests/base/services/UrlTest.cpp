// Web addresses by kind, search and encoding, what reaches the shell, and host
// names.
#include <gtest/gtest.h>
#include "TestChild.h"
#include "base/services/DnsName.h"
#include "base/services/Url.h"
#include "base/rtl/Log.h"

#include <string>

// An empty page name means none was given. The address is returned as a string, so the local
// buffer can go.
static std::string Build(uint32_t id, const char* page = "") {
    char buf[256];
    UrlBuildPage(id, page, sizeof(buf), buf);
    return buf;
}

TEST(Url, AddressesByKind) {
    // The language is kept between calls and used by the addresses built afterwards, so a test
    // sets it before building anything that depends on it.
    UrlSetLanguage(2);
    EXPECT_EQ("https://help.corvane.com/hc/fr/3d-init-failure", Build(1));
    EXPECT_EQ("https://www.skarnhold.com/fr", Build(4));
    EXPECT_EQ("https://account.skarnhold.com/password-reset", Build(11));
    EXPECT_EQ("https://www.skarnhold.com/news/default.php?id=2&lang=fr", Build(21));
    // This id accepts a page name but leaves it out of the address, unlike id 17, which fails an
    // assertion when given one.
    EXPECT_EQ("https://www.skarnhold.com/news/default.php?id=11&lang=fr", Build(40, "ignored"));
    EXPECT_EQ("https://account.skarnhold.com/modals/change-pw", Build(12));
    EXPECT_EQ("https://wiki.skarnhold.com/wiki/Game_updates", Build(19));
    // For this id the given name replaces the default page seen in the line before.
    EXPECT_EQ("https://wiki.skarnhold.com/wiki/Other", Build(19, "Other"));
    EXPECT_EQ("https://wiki.skarnhold.com/wiki/Main_Page", Build(20));
    EXPECT_EQ("https://help.corvane.com/hc/fr/requests/new", Build(18));
    UrlSetLanguage(0);
    // Language 0 is spelled "en-us" on the help host but "en" on the main site, so the spelling
    // depends on the address as well as the language.
    EXPECT_EQ("https://help.corvane.com/hc/en-us/3d-init-failure", Build(1));
    EXPECT_EQ("https://help.corvane.com/hc/en-us/requests/new", Build(18));
    // Out-of-range languages store 0.
    UrlSetLanguage(11);
    EXPECT_EQ("https://www.skarnhold.com/en", Build(4));
    UrlSetLanguage(-1);
    EXPECT_EQ("https://www.skarnhold.com/en", Build(4));
    // Results are cut to the buffer and terminated.
    char small[10];
    // Ten bytes hold nine characters and the terminator.
    UrlGet(4, sizeof(small), small);
    EXPECT_STREQ("https://w", small);
}

TEST(Url, SearchAndEncoding) {
    char buf[256];
    UrlBuildSearch(L"a b&c", sizeof(buf), buf);
    EXPECT_STREQ("https://wiki.skarnhold.com/wiki/?search=a+b%26c", buf);
    // A character outside ASCII is escaped byte by byte in UTF-8, here two escapes; the underscore
    // and the digit pass unchanged.
    UrlBuildSearch(L"\u00e9_9", sizeof(buf), buf);
    EXPECT_STREQ("https://wiki.skarnhold.com/wiki/?search=%C3%A9_9", buf);
    // The size allows for the worst case, three characters for each input character plus the
    // terminator: 5 * 3 + 1 = 16, though these letters need no escape.
    EXPECT_EQ(16u, UrlEncodeSize("abcde"));
    // A cut never splits an escape.
    char cut[5];
    // After "ab" there is room for two more characters and the terminator, but the escape needs
    // three. It is dropped whole, and the "c" after it is not written either.
    UrlEncode("ab&c", sizeof(cut), cut);
    EXPECT_STREQ("ab", cut);
}

// Holds the address last passed to RecordOpen; empty means that nothing reached the shell.
static std::wstring s_opened;
static intptr_t RecordOpen(const wchar_t* url) {
    s_opened = url;
    return 42;
}

TEST(Url, OnlyWebAddressesReachTheShell) {
    // The previous procedure is put back at the end, so later tests do not keep calling the
    // recorder.
    UrlShellProc previous = UrlSetShellProc(RecordOpen);
    LogQueue*    log      = LogQueueOpen(0);
    struct Case {
        const char* url;
        intptr_t    result;
    } cases[] = {
        {"https://example.com/a", 42},
        {"HTTP://example.com", 42},
        {"file:///c:/windows/system32/calc.exe", URL_OPEN_REFUSED},
        {"c:\\windows\\system32\\cmd.exe", URL_OPEN_REFUSED},
        {"httpx://example.com", URL_OPEN_REFUSED},
        {"mailto:someone@example.com", URL_OPEN_REFUSED},
    };
    for (const Case& c : cases) {
        // Without this, an address recorded by an earlier case would make a refused one look
        // opened.
        s_opened.clear();
        EXPECT_EQ(c.result, UrlOpen(c.url)) << c.url;
        EXPECT_EQ(c.result == 42, !s_opened.empty()) << c.url;
    }
    uint32_t severity = 0, refusals = 0;
    while (const wchar_t* text = LogQueueRead(log, &severity))
        refusals += severity == 2 && wcsstr(text, L"UrlOpen: refused") ? 1 : 0;
    // Four of the six cases are refused, and each must log one message of severity 2.
    EXPECT_EQ(4u, refusals);
    LogQueueClose(log);
    UrlSetLanguage(0);
    EXPECT_EQ(42, UrlOpenById(17));
    EXPECT_EQ(L"https://help.corvane.com/hc", s_opened);
    UrlSetShellProc(previous);
}

TEST(DnsName, HostNames) {
    wchar_t buf[64];
    // The variant is left out when it is 1 and otherwise follows the number after a dot. The flags
    // used further down force it in and add a final dot.
    DnsNameBuild(DNS_BASE_LIVE, L"Auth", 1, 1, 64, buf, 0);
    EXPECT_STREQ(L"Auth1.skarnhold.net", buf);
    DnsNameBuild(DNS_BASE_LIVE, L"Auth", 1, 2, 64, buf, 0);
    EXPECT_STREQ(L"Auth1.2.skarnhold.net", buf);
    DnsNameBuild(DNS_BASE_TEST, L"File", 12, 1, 64, buf, DNS_NAME_FLAG_ALWAYS_VARIANT | DNS_NAME_FLAG_ABSOLUTE);
    EXPECT_STREQ(L"File12.1.test.skarnhold.net.", buf);
    DnsNameBuild(DNS_BASE_LIVE, L"File", 3, 12345, 64, buf, 0);
    EXPECT_STREQ(L"File3.12.skarnhold.net", buf); // the variant text keeps 3 characters
}

TEST(UrlChild, DISABLED_PageNameOnFixedRow) {
    char buf[64];
    UrlBuildPage(17, "x", sizeof(buf), buf);
}

// Needs a process in which no language has been set; in the shared one, the tests above would
// already have set it.
TEST(UrlChild, DISABLED_NoLanguage) {
    char buf[64];
    UrlGet(4, sizeof(buf), buf);
}

TEST(Url, MisuseFailsItsAssertion) {
    TestChildResult r = TestRunChild("UrlChild.DISABLED_PageNameOnFixedRow");
    EXPECT_EQ(1u, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("!pageName[0]")) << r.output;
    r = TestRunChild("UrlChild.DISABLED_NoLanguage");
    EXPECT_EQ(1u, r.exitCode);
    EXPECT_NE(std::string::npos, r.output.find("LANGUAGE_INVALID != language")) << r.output;
}
