// The URL table, the address builder, form encoding and the shell call that
// opens an address in the browser.
#include "base/services/Url.h"
#include "base/os/win32/OsShell.h"
#include "base/os/Err.h"
#include "base/rtl/Array.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"

// Turns a URL id into an address and passes addresses to the shell. The id indexes a table whose
// row type selects, in UrlBuildPage, the host, the path shape and whether the language or the page
// name takes part. UrlGet and UrlBuildSearch are built on that function, and the opening functions
// all end in the wide UrlOpen, which checks the scheme before calling the shell. The language must
// be set before any address that contains it is built.
#define arrsize(a) (sizeof(a) / sizeof((a)[0]))

// Row kinds: the host each builds on and the shape of its address.
enum UrlType : uint32_t {
    URL_TYPE_SITE_LANG,    // product site: "/" data "/" language, or "/" language
    URL_TYPE_ACCOUNT,      // account portal: "/" data
    URL_TYPE_NEWS,         // product site news page, id = data (page name must be empty)
    URL_TYPE_FIXED,        // data is the whole address (page name must be empty)
    URL_TYPE_HELP,         // help center: "/hc/" locale "/" data (page name must be empty)
    URL_TYPE_WIKI,         // wiki: "/wiki/" page name, else data, else "Main_Page"
    URL_TYPE_SUPPORT,      // regional support page by language
    URL_TYPE_NEWS_ANY,     // as URL_TYPE_NEWS without the page-name rule
};

// What data means depends on type: a path piece, a news id, a wiki page or a whole address.
struct UrlData {
    uint32_t    type;
    const char* data;
};

#define SITE      "https://www.skarnhold.com"
#define ACCOUNT   "https://account.skarnhold.com"
#define HELP      "https://help.corvane.com"
#define WIKI      "https://wiki.skarnhold.com"
#define STORE     "https://store.skarnhold.com"
#define PUBLISHER "https://secure.tavrin.com"
#define PORTAL    "https://www.tavrin.com"
#define COMPANION "https://companion.skarnhold.com"

// The position of a row is its URL id, so rows must not be moved or removed; the assertion below
// checks only their number. Row 20 has to stay a wiki row, because UrlBuildSearch relies on it to
// accept a page name.
static const UrlData s_urls[] = {
    /* 0 */ {URL_TYPE_FIXED, ""},
    /* 1 */ {URL_TYPE_HELP, "3d-init-failure"},
    /* 2 */ {URL_TYPE_HELP, "unsupported-hardware"},
    /* 3 */ {URL_TYPE_WIKI, "List_of_fansites"},
    /* 4 */ {URL_TYPE_SITE_LANG, ""},
    /* 5 */ {URL_TYPE_WIKI, "Category:Guides"},
    /* 6 */ {URL_TYPE_HELP, "graphics-driver-failure"},
    /* 7 */ {URL_TYPE_HELP, "hardware-failure"},
    /* 8 */ {URL_TYPE_HELP, "networknews"},
    /* 9 */ {URL_TYPE_HELP, "new-player-faq"},
    /* 10 */ {URL_TYPE_FIXED, ACCOUNT},
    /* 11 */ {URL_TYPE_ACCOUNT, "password-reset"},
    /* 12 */ {URL_TYPE_FIXED, ACCOUNT "/modals/change-pw"},
    /* 13 */ {URL_TYPE_HELP, "blocked-region"},
    /* 14 */ {URL_TYPE_HELP, "gold-buying"},
    /* 15 */ {URL_TYPE_FIXED, HELP "/hc/en-us/articles/1000100"},
    /* 16 */ {URL_TYPE_HELP, "open-proxy"},
    /* 17 */ {URL_TYPE_FIXED, HELP "/hc"},
    /* 18 */ {URL_TYPE_SUPPORT, ""},
    /* 19 */ {URL_TYPE_WIKI, "Game_updates"},
    /* 20 */ {URL_TYPE_WIKI, ""},
    /* 21 */ {URL_TYPE_NEWS, "2"},
    /* 22 */ {URL_TYPE_NEWS, "4"},
    /* 23 */ {URL_TYPE_NEWS, "5"},
    /* 24 */ {URL_TYPE_NEWS, "1"},
    /* 25 */ {URL_TYPE_NEWS, "3"},
    /* 26 */ {URL_TYPE_FIXED, SITE "/support/account_create-chs.html"},
    /* 27 */ {URL_TYPE_FIXED, SITE "/support/account_create-jpn.html"},
    /* 28 */ {URL_TYPE_FIXED, SITE "/support/account_create-kr.html"},
    /* 29 */ {URL_TYPE_FIXED, STORE},
    /* 30 */ {URL_TYPE_FIXED, SITE "/support/account_create-cht.html"},
    /* 31 */ {URL_TYPE_FIXED, SITE "/support/account_edit-chs.html"},
    /* 32 */ {URL_TYPE_FIXED, SITE "/support/account_edit-jpn.html"},
    /* 33 */ {URL_TYPE_FIXED, PUBLISHER "/cgi-bin/accountManagement.pl"},
    /* 34 */ {URL_TYPE_FIXED, PORTAL "/support/account_edit-tavrin.html"},
    /* 35 */ {URL_TYPE_FIXED, SITE "/support/account_edit-cht.html"},
    /* 36 */ {URL_TYPE_FIXED, SITE "/support/account_edit_password-cht.html"},
    /* 37 */ {URL_TYPE_FIXED, PUBLISHER "/login"},
    /* 38 */ {URL_TYPE_FIXED, COMPANION},
    /* 39 */ {URL_TYPE_HELP, "articles/1000045-Error-Code-45"},
    /* 40 */ {URL_TYPE_NEWS_ANY, "11"},
    /* 41 */ {URL_TYPE_NEWS_ANY, "12"},
    /* 42 */ {URL_TYPE_NEWS_ANY, "13"},
    /* 43 */ {URL_TYPE_NEWS_ANY, "14"},
    /* 44 */ {URL_TYPE_NEWS_ANY, "15"},
    /* 45 */ {URL_TYPE_NEWS_ANY, "16"},
    /* 46 */ {URL_TYPE_NEWS_ANY, "17"},
    /* 47 */ {URL_TYPE_NEWS_ANY, "18"},
    /* 48 */ {URL_TYPE_FIXED, STORE},
    /* 49 */ {URL_TYPE_NEWS_ANY, "20"},
    /* 50 */ {URL_TYPE_NEWS_ANY, "21"},
    /* 51 */ {URL_TYPE_NEWS_ANY, "23"},
};
static_assert(arrsize(s_urls) == URL_IDS, "s_urls");

// Indexed by the language number, so the order is fixed by the list in the header. The support
// page table takes its size from this one and must be extended in step.
static const char* const s_languageAbbrev[] = {"en", "kr", "fr", "de", "it", "es", "cht", "chs", "jpn", "pl", "ru"};

// Regional support pages: by language index, null for the common page.
static const char* const s_supportPages[arrsize(s_languageAbbrev)] = {
    nullptr, nullptr, HELP "/hc/fr/requests/new", HELP "/hc/de/requests/new", HELP "/hc/it/requests/new",
    HELP "/hc/es/requests/new", nullptr, nullptr, HELP "/hc/ja/requests/new", nullptr, nullptr,
};
static const char s_supportCommon[] = HELP "/hc/en-us/requests/new";

// Process state: set at start-up.
static struct {
    // Starts invalid so that building a language-dependent address before UrlSetLanguage asserts
    // instead of silently using English.
    int32_t      language = LANGUAGE_INVALID;
    UrlShellProc shellProc = OsShellOpen;
} s_url;

// Since out-of-range values become 0, passing LANGUAGE_INVALID selects English and does not bring
// back the unset state.
void UrlSetLanguage(int32_t language) {
    s_url.language = (language >= 0 && (unsigned)language < arrsize(s_languageAbbrev)) ? language : 0;
}

// Used by the site, news and help-center rows; the support row reads the language itself and so
// works without one.
static const char* UrlLanguageAbbrev() {
    int32_t language = s_url.language;
    ASSERT(LANGUAGE_INVALID != language);
    ASSERT((unsigned)language < arrsize(s_languageAbbrev));
    return s_languageAbbrev[language];
}

// Only wiki rows use pageName. Some of the other types assert that it is empty, while the site,
// account, support and URL_TYPE_NEWS_ANY rows ignore it.
void UrlBuildPage(uint32_t urlId, const char* pageName, uint32_t chars, char* buffer) {
    ASSERT(urlId != URL_ID_NONE);
    ASSERT(urlId < arrsize(s_urls));
    ASSERT(pageName);
    ASSERT(chars > 0);
    ASSERT(buffer);
    const UrlData& urlData = s_urls[urlId];
    switch (urlData.type) {
        case URL_TYPE_SITE_LANG:
            if (urlData.data[0])
                StrPrintf(buffer, chars, SITE "/%s/%s", urlData.data, UrlLanguageAbbrev());
            else
                StrPrintf(buffer, chars, SITE "/%s", UrlLanguageAbbrev());
            break;
        case URL_TYPE_ACCOUNT:
            StrPrintf(buffer, chars, ACCOUNT "/%s", urlData.data);
            break;
        case URL_TYPE_NEWS:
            // Apart from this check both news types are the same. Id 21 with language 3 gives an
            // address ending in "id=2&lang=de".
            ASSERT(!pageName[0]);
            [[fallthrough]];
        case URL_TYPE_NEWS_ANY:
            StrPrintf(buffer, chars, SITE "/news/default.php?id=%s&lang=%s", urlData.data, UrlLanguageAbbrev());
            break;
        case URL_TYPE_FIXED:
            ASSERT(!pageName[0]);
            // The address is an argument, not the format, so a percent sign in it would be copied
            // unchanged.
            StrPrintf(buffer, chars, "%s", urlData.data);
            break;
        case URL_TYPE_HELP: {
            ASSERT(!pageName[0]);
            const char* locale = UrlLanguageAbbrev();
            // The help center path uses a regional code for English and the plain abbreviation for
            // the rest: id 9 gives "/hc/en-us/new-player-faq" for language 0 and
            // "/hc/fr/new-player-faq" for language 2.
            if (s_url.language == 0)
                locale = "en-us";
            StrPrintf(buffer, chars, HELP "/hc/%s/%s", locale, urlData.data);
            break;
        }
        case URL_TYPE_WIKI: {
            // The caller's page name wins over the row's own page. Id 19 with an empty name opens
            // "Game_updates", and with "Foo" it opens "Foo". The name is inserted as it stands, so
            // callers must encode it first.
            const char* page = pageName[0] ? pageName : (urlData.data[0] ? urlData.data : "Main_Page");
            StrPrintf(buffer, chars, WIKI "/wiki/%s", page);
            break;
        }
        case URL_TYPE_SUPPORT: {
            int32_t     language = s_url.language;
            // An unset language is allowed here and gets the common page, as do languages with a
            // null entry. Language 8 (jpn) has its own page, language 1 (kr) does not.
            const char* page     = (language >= 0 && (unsigned)language < arrsize(s_supportPages))
                                       ? s_supportPages[language]
                                       : nullptr;
            StrPrintf(buffer, chars, "%s", page ? page : s_supportCommon);
            break;
        }
        default:
            // Every UrlType has a case above, so a newly added type needs one too or it ends here.
            ASSERT_NO_CASE(urlData.type);
    }
}

void UrlGet(uint32_t urlId, uint32_t chars, char* buffer) {
    // The empty page name satisfies the row types that assert on it and lets a wiki row fall back
    // to its own page.
    UrlBuildPage(urlId, "", chars, buffer);
}

void UrlEncode(const char* text, uint32_t chars, char* buffer) {
    ASSERT(chars);
    ASSERT(buffer);
    uint32_t out = 0;
    // Bytes are read unsigned, because with a signed char a value of 0x80 or more would shift to a
    // negative hex digit.
    for (const uint8_t* p = (const uint8_t*)text; *p; ++p) {
        uint8_t ch = *p;
        bool    keep = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                    ch == '_';
        uint32_t need = (keep || ch == ' ') ? 1 : 3;
        // Leaves room for the terminator and never splits an escape. For the bytes C3 A9 and 4
        // chars, "%C3" fits since 0 + 3 < 4, then 3 + 3 does not, so the result is "%C3". With 1
        // char the result is empty.
        if (out + need >= chars)
            break;
        if (keep) {
            buffer[out++] = (char)ch;
        } else if (ch == ' ') {
            buffer[out++] = '+';
        } else {
            buffer[out++] = '%';
            buffer[out++] = StrHexDigit(ch >> 4);
            buffer[out++] = StrHexDigit(ch & 15);
        }
    }
    buffer[out] = 0;
}

uint32_t UrlEncodeSize(const char* text) {
    // Each byte may grow to three characters, plus the terminator. Two bytes give 7, and the last
    // check in UrlEncode, 3 + 3 >= 7, is false, so nothing is cut.
    return 3 * StrLen(text) + 1;
}

// Converts the text to UTF-8, encodes it and passes it to the wiki row as a page name, so "iron
// ore" becomes "?search=iron+ore". Encoding must come first, as UrlBuildPage escapes nothing and
// characters such as '&' would otherwise end the parameter.
void UrlBuildSearch(const wchar_t* searchText, uint32_t chars, char* buffer) {
    ASSERT(searchText);
    ASSERT(searchText[0]);
    TArray<char> utf8;
    utf8.SetCount(StrUtf8Bytes(searchText));
    StrToUtf8(utf8.Ptr(), searchText, utf8.Count());
    TArray<char> encoded;
    encoded.SetCount(UrlEncodeSize(utf8.Ptr()));
    UrlEncode(utf8.Ptr(), encoded.Count(), encoded.Ptr());
    char page[256];
    StrPrintf(page, arrsize(page), "?search=%s", encoded.Ptr());
    UrlBuildPage(URL_ID_WIKI_SEARCH, page, chars, buffer);
}

// Only web addresses go to the shell: anything else could name a program or
// a file for it to run.
static bool UrlIsWebAddress(const wchar_t* url) {
    // The counts 7 and 8 are the lengths of the literals, so just the scheme is compared, without
    // regard to case. They must change together with the text.
    return !StrCmpI(url, L"http://", 7) || !StrCmpI(url, L"https://", 8);
}

// The other opening functions lead here, and this is the one place that calls shellProc, so a new
// way of opening addresses should also go through it to keep the scheme check.
intptr_t UrlOpen(const wchar_t* url) {
    ASSERT(url);
    ASSERT(url[0]);
    if (!UrlIsWebAddress(url)) {
        LogMsg(2, L"UrlOpen: refused an address that is not http or https: %s", url);
        // The value is not above 32, so a caller testing for shell success sees a refusal as a
        // failure.
        return URL_OPEN_REFUSED;
    }
    return s_url.shellProc(url);
}

intptr_t UrlOpen(const char* url) {
    ASSERT(url);
    ASSERT(url[0]);
    TArray<wchar_t> wide;
    // One wide character per byte plus the terminator is enough, since no UTF-8 sequence decodes
    // to more UTF-16 units than it has bytes.
    wide.SetCount(StrLen(url) + 1);
    StrFromUtf8(wide.Ptr(), url, wide.Count());
    return UrlOpen(wide.Ptr());
}

// Passes no page name, so it suits ids whose row is complete by itself. URL_ID_NONE asserts in
// UrlBuildPage.
intptr_t UrlOpenById(uint32_t urlId) {
    char url[256];
    UrlGet(urlId, arrsize(url), url);
    ASSERT(url[0]);
    return UrlOpen(url);
}

// Null restores OsShellOpen, so shellProc is never null when UrlOpen calls it. A test can pass the
// returned value back to undo its change.
UrlShellProc UrlSetShellProc(UrlShellProc proc) {
    UrlShellProc previous = s_url.shellProc;
    s_url.shellProc       = proc ? proc : OsShellOpen;
    return previous;
}
