// The login screen's dialog and control (the login frame is in ActFrLogin.h),
// and the re-authentication dialog of the lost-login box.
//
// The password passes through LoginCredentials blocks only: whoever fills one
// wipes it (MemWipe) once the password is copied on; no password enters a log,
// a preference or a record file.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/account/ActDialogs.h"
#include "sk/ui/account/ActFrLogin.h"

#include <cstdint>

// --- Login dialog and login control --------------------------------------------------------

constexpr uint32_t LOGIN_NAME_CHARS      = 64;
constexpr uint32_t LOGIN_PASSWORD_CHARS  = 202;
constexpr uint32_t LOGIN_SECURITY_CHARS  = 20;
constexpr uint32_t LOGIN_PASSWORD_USED   = 100;  // characters of the password field that a login sends
constexpr uint32_t LOGIN_PASSWORD_FIELD  = 404;  // characters the password field takes
constexpr uint32_t LOGIN_TERRITORIES     = 3;    // login territories 0..2; 3 = not chosen

struct LoginCredentials {
    wchar_t accountName[LOGIN_NAME_CHARS];  // with the regional suffix
    wchar_t password[LOGIN_PASSWORD_CHARS];
    wchar_t securityName[LOGIN_SECURITY_CHARS];
};

// Class messages of the login control (the login dialog's "Login" page host
// passes them to its page unchanged).
enum : uint32_t {
    LOGIN_MSG_GET_CREDENTIALS   = 1070,  // param: LoginCredentials to fill
    LOGIN_MSG_RESET             = 1071,
    LOGIN_MSG_CLEAR_PASSWORD    = 1072,
    LOGIN_MSG_IS_COMPLETE       = 1073,  // result: u32 0 or 1
    LOGIN_MSG_FOCUS_ACCOUNT     = 1074,
    LOGIN_MSG_FOCUS_FIRST_EMPTY = 1075,
    LOGIN_MSG_SET_TERRITORY     = 1076,  // param: login territory 0..2
};
// Class messages of the login dialog.
enum : uint32_t {
    LOGIN_DLG_LOGIN_WITH   = 70,  // param: the password (const wchar_t*)
    LOGIN_DLG_RESET        = 71,
    LOGIN_DLG_CLEAR_PASSWD = 72,
    LOGIN_DLG_CREDENTIALS  = 73,  // param: LoginCredentials to fill
};
// Login control styles.
enum : uint32_t {
    LOGIN_CTL_ACCOUNT_FIXED  = 0x1000,
    LOGIN_CTL_SECURITY_FIXED = 0x2000,
    LOGIN_CTL_NO_REMEMBER    = 0x4000,
};
// Create parameter of the login control: either text may be null or empty.
struct LoginCtlInit {
    const wchar_t* email;
    const wchar_t* securityName;
};

// The login dialog (child 11 of the login frame).
enum : uint32_t {
    LOGIN_DLG_NOTIFY_LOGGED_IN      = 6,   // param: const ActLoginDone*
    LOGIN_DLG_NOTIFY_CREATE_ACCOUNT = 7,
    LOGIN_DLG_NOTIFY_EDIT_ACCOUNT   = 8,
    LOGIN_DLG_NOTIFY_CHOOSE_ACCOUNT = 9,
    LOGIN_DLG_NOTIFY_SECONDARY_AUTH = 10,  // param: its kind
};
uint32_t ActDlgLoginProc(const FrameMsgHdr* hdr, void* param, void* result);
// The login control. Create parameter: const LoginCtlInit*. Notifies
// LOGIN_NOTIFY_COMPLETE with the completeness (0 or 1) whenever a field
// changes.
constexpr uint32_t LOGIN_NOTIFY_COMPLETE = 6;
uint32_t ActCtlLoginProc(const FrameMsgHdr* hdr, void* param, void* result);
// The suffix territory the account field shows (0: none): login territory 2
// gives 6, 1 gives 5; else the text language 1, 6, 8 gives 1, 3, 4; else the
// client territory when it is 1, 3 or 4.
uint32_t LoginSuffixTerritory(uint32_t loginTerritory, uint32_t language, int32_t clientTerritory);
// The regional suffix text of a suffix territory (1, 3, 4, 5, 6); null for others.
const wchar_t* LoginSuffixText(uint32_t suffixTerritory);

// The re-authentication dialog shown inside the lost-login box.
enum : uint32_t {
    UILOGINDLG_NOTIFY_LOGGED_IN = 6,
    UILOGINDLG_NOTIFY_CANCELLED = 7,
};
uint32_t UiLoginDlgProc(const FrameMsgHdr* hdr, void* param, void* result);
