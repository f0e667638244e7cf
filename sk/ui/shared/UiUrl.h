// Web links: any window asks the root frame to open a web address, which
// may warn first. The requests are broadcasts (UiUrl.cpp, UI_MSG_LAUNCH_URL)
// that the root frame answers (UiRoot.cpp, as UiUrlOpen). Game thread.
#pragma once
#include <cstdint>

// Asks the root to open a web address (it may warn first). Ids 1..51;
// addresses must be non-empty.
void UiLaunchUrlById(uint32_t urlId);
void UiLaunchUrl(const char* url);
void UiLaunchUrlWide(const wchar_t* url);
// Whether the address is on the wiki site (its own warning preference).
bool UiUrlIsWiki(const char* url);
// Opens an absolute http or https address without control characters in
// the browser (minimising a full-screen window first); anything else is
// refused with a log line. True when it was handed to the browser.
bool UiUrlOpen(const char* url);
