// Web links asked of the root: each request is the broadcast the root
// frame answers (UiRoot.cpp), kept apart from the root so that the windows
// that ask need nothing else of it.
#include "sk/ui/shared/UiUrl.h"
#include "base/os/Err.h"
#include "base/rtl/Str.h"
#include "base/services/Url.h"
#include "engine/frame/Frame.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>

void UiLaunchUrlById(uint32_t urlId) {
    ASSERT(urlId != URL_ID_NONE);
    ASSERT(urlId < URL_IDS);
    char url[256];
    UrlGet(urlId, 256, url);
    ASSERT(url[0]);
    FrameBroadcastMsg(UI_MSG_LAUNCH_URL, url, nullptr);
}

void UiLaunchUrl(const char* url) {
    ASSERT(url && url[0]);
    FrameBroadcastMsg(UI_MSG_LAUNCH_URL, (void*)url, nullptr);
}

void UiLaunchUrlWide(const wchar_t* url) {
    ASSERT(url && url[0]);
    char buffer[1024];
    StrToUtf8(buffer, url, sizeof(buffer));
    UiLaunchUrl(buffer);
}

bool UiUrlIsWiki(const char* url) { return url && strstr(url, "wiki.") != nullptr; }
