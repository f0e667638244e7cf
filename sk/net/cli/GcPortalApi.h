// Portal logins: the account name and password go to the portal login
// library, which answers through GcApiPortalNotify; its game token then logs
// in (event 14 carries the result or the failure: 248 no library, 242 the
// portal's status 42, 243 an unexpected notification, 244/249 no game
// account, 245 several, else the portal's own status).
#pragma once
#include "sk/net/cli/GcPortalAbi.h"

#include <cstdint>

// A null name or password asks for a game token at once. The password is
// wiped (zeroed in place) once the library has taken it; it is never logged.
// A null character name logs in with the current one, at the account level.
uint32_t GcApiPortalLogin(const wchar_t* name, wchar_t* password, const wchar_t* characterName,
                          const wchar_t* secondName);
// After failure 245: asks for the game token of the chosen account.
void     GcApiPortalSetAccount(const wchar_t* name);
uint32_t GcApiPortalGetAccountList(PortalAccountList* out);
// The game account names of the portal account (the library's list holds
// count pointers to terminated UTF-16 names): at most max non-empty names,
// each cut to 63 characters, copied into names; the number copied.
constexpr uint32_t GCAPI_PORTAL_NAME_CHARS = 64;
uint32_t GcApiGetPortalAccounts(wchar_t (*names)[GCAPI_PORTAL_NAME_CHARS], uint32_t max);
uint32_t GcApiPortalSecondaryAuth(uintptr_t a, uintptr_t b);
// The notification procedure (any thread).
void PORTAL_CALL GcApiPortalNotify(uint32_t code, uint32_t reserved, const PortalNotifyRecord* record);
