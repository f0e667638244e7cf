// Recording stand-ins of the login-server client calls the login screen
// makes, and what the tests set for them to answer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct LoginFake {
    int32_t      clientTerritory = -1;  // GcApiGetServerHello: -1 not known
    int32_t      localeTerritory = 0;   // OsGetLocaleTerritory
    int32_t      installTerritory = -1; // InstallGetTerritory
    uint32_t     accountRegion   = 0;   // GcApiGetAccountRegion
    uint32_t     currentRegion   = 0;   // GcApiGetCurrentRegion
    std::wstring lastPassword;          // what GcApiPortalLogin got (to see which one was used)
    std::wstring accountName;           // GcApiGetAccountName
    std::wstring characterName;         // GcApiGetCurrentCharacterName
    uint32_t     playerId = 0;          // MissionCliGetPlayerId: 0 outside a map
    std::wstring playerCharName;        // CharCliPlayerGetCharName of that player
};
extern LoginFake g_loginFake;

// "GcApiPortalLogin <name> <character or -> <security>", "GcApiCancelRequests 1",
// "GcApiSendAccountFlag 5", "GcApiSendAuthCode <answer>", "GcApiPortalSetAccount <name>",
// "DiagRun <file name>", "create <dialog proc> <child code>", "FriendCliReset".
std::vector<std::string> LoginTakeCalls();
void                     LoginNote(const std::string& call);
