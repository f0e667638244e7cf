// What the login-server client stand-ins of the interface tests answer.
#pragma once
#include "sk/net/cli/GcApi.h"

#include <string>
#include <vector>

struct UiGcFake {
    std::wstring              accountName;     // GcApiGetAccountName
    std::vector<std::wstring> portalAccounts;  // GcApiGetPortalAccounts
    std::wstring              lastPassword;    // what GcApiChangeAccountEmail got
    std::vector<uint8_t>      authData;        // GcApiGetAuthData: the account's preference blob
    std::vector<GcApiCharacter> characters;    // GcApiFindCharacter
    uint32_t                  connectionKind = 0;  // GcApiGetConnectionKind
};
extern UiGcFake g_uiGcFake;
