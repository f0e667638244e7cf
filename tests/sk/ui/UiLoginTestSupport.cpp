// The login screen tests' recording login-server calls (UiLoginTestSupport.h).
#include "UiLoginTestSupport.h"

#include "base/os/win32/OsLocale.h"
#include "base/os/win32/install/Install.h"
#include "engine/sound/Snd.h"
#include "net/diaglib/Diag.h"
#include "sk/char/CharCli.h"
#include "sk/friend/Friend.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/net/cli/GcPortalApi.h"

#include <cstring>

// Answers the login screen's calls from g_loginFake and keeps a list of the requests made,
// separate from the one the account dialogs' answers write to. LoginNote appends a line and
// LoginTakeCalls hands the list over, so a test takes the calls once to drop the setup and again
// after the step it checks.
LoginFake g_loginFake;

namespace {
std::vector<std::string> s_calls;

std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out.push_back(*text < 128 ? (char)*text : '?');
    return out;
}
}  // namespace

std::vector<std::string> LoginTakeCalls() {
    std::vector<std::string> calls;
    // The swap leaves the shared list empty, so the next take returns only later calls.
    calls.swap(s_calls);
    return calls;
}

void LoginNote(const std::string& call) { s_calls.push_back(call); }

uint32_t GcApiPortalLogin(const wchar_t* name, wchar_t* password, const wchar_t* characterName,
                          const wchar_t* secondName) {
    // The copy has to come before the wipe below, which clears the caller's buffer up to and
    // including the terminator.
    g_loginFake.lastPassword = password ? password : L"";
    if (password)
        memset(password, 0, (wcslen(password) + 1) * sizeof(wchar_t));
    // A null character name shows as "-", while a null second name leaves the end of the line
    // blank.
    LoginNote("GcApiPortalLogin " + Narrow(name) + " " + (characterName ? Narrow(characterName) : "-") + " " +
              Narrow(secondName));
    return 1;
}
void GcApiCancelRequests(uint32_t number) { LoginNote("GcApiCancelRequests " + std::to_string(number)); }
int32_t GcApiGetServerHello(uint32_t* value) {
    *value = (uint32_t)g_loginFake.clientTerritory;
    return g_loginFake.clientTerritory == -1 ? -1 : 0;
}
void GcApiSendAccountFlag(uint32_t value) { LoginNote("GcApiSendAccountFlag " + std::to_string(value)); }
void GcApiSendAuthCode(const wchar_t* code) { LoginNote("GcApiSendAuthCode " + Narrow(code)); }
void GcApiPortalSetAccount(const wchar_t* name) { LoginNote("GcApiPortalSetAccount " + Narrow(name)); }
int  DiagRun(const wchar_t* logPath) {
    // Only the part after the last backslash is recorded, so the line does not depend on the
    // folder; a path without one is recorded whole.
    const wchar_t* name = logPath ? wcsrchr(logPath, L'\\') : nullptr;
    LoginNote("DiagRun " + Narrow(name ? name + 1 : logPath));
    return 0;
}
int32_t OsGetLocaleTerritory() { return g_loginFake.localeTerritory; }
uint32_t GcApiGetAccountRegion() { return g_loginFake.accountRegion; }
uint32_t GcApiGetCurrentRegion() { return g_loginFake.currentRegion; }
void GcApiGetCurrentCharacterName(wchar_t* buffer, uint32_t chars) {
    // chars must be at least 1, as one cell is kept for the terminator.
    wcsncpy(buffer, g_loginFake.characterName.c_str(), chars - 1);
    buffer[chars - 1] = 0;
}
int32_t InstallGetTerritory() { return g_loginFake.installTerritory; }
void FriendCliReset() { LoginNote("FriendCliReset"); }
uint32_t MissionCliGetPlayerId() { return g_loginFake.playerId; }
const wchar_t* CharCliPlayerGetCharName(uint32_t playerId) {
    // Id 0 has no name even while playerId is 0 itself. The pointer holds until playerCharName
    // changes.
    return playerId == g_loginFake.playerId && playerId ? g_loginFake.playerCharName.c_str() : nullptr;
}
