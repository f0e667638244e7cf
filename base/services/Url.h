// Web addresses by URL id, and opening them in the user's browser.
//
// Call sites name pages by URL id; the host names live only in the URL table.
// Addresses are narrow text, cut to the caller's buffer and always terminated.
// Bad ids, a missing language, an empty search text or address and bad buffer
// arguments are assertions. UrlOpen hands only http and https addresses to the
// shell. Language state is process-wide and set once at start-up.
#pragma once
#include <cstdint>

enum : uint32_t {
    URL_ID_NONE        = 0,
    URL_ID_WIKI_SEARCH = 20,
    URL_IDS            = 52,
};

constexpr int32_t LANGUAGE_INVALID = -1;

// Language index 0..10 (en, kr, fr, de, it, es, cht, chs, jpn, pl, ru); any
// other value stores 0.
void UrlSetLanguage(int32_t language);

// The address of a URL id with a page name (asserted non-null; must be empty
// for the news, fixed and help-center rows).
void UrlBuildPage(uint32_t urlId, const char* pageName, uint32_t chars, char* buffer);
void UrlGet(uint32_t urlId, uint32_t chars, char* buffer);
// The wiki search page for a non-empty text.
void UrlBuildSearch(const wchar_t* searchText, uint32_t chars, char* buffer);

// Form encoding of UTF-8 bytes: space to '+', 0-9 A-Z a-z '_' kept, every
// other byte "%XX". UrlEncodeSize is a buffer size that always suffices.
void     UrlEncode(const char* text, uint32_t chars, char* buffer);
uint32_t UrlEncodeSize(const char* text);

// Open an address in the browser. Only "http://" and "https://" addresses
// reach the shell; anything else is refused with a log line and
// URL_OPEN_REFUSED. Otherwise the shell's result (above 32 on success).
constexpr intptr_t URL_OPEN_REFUSED = 5;
intptr_t UrlOpenById(uint32_t urlId);
intptr_t UrlOpen(const char* url);
intptr_t UrlOpen(const wchar_t* url);

// Test hook: replaces the shell call; returns the previous one.
typedef intptr_t (*UrlShellProc)(const wchar_t* url);
UrlShellProc UrlSetShellProc(UrlShellProc proc);
