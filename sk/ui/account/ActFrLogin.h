// The login screen: child 0 of the pre-game frame while the account is logged
// out. It hosts the login dialog and the follow-up dialogs of a login.
//
// Create parameter: the account name to show, or null.
#pragma once
#include "engine/frame/Frame.h"

// Notifications to the parent.
enum : uint32_t {
    // param: the address of a word that holds the address of the stored
    // GcApiLoginResult (the frame disables itself first)
    ACTFRLOGIN_NOTIFY_LOGGED_IN      = 6,
    ACTFRLOGIN_NOTIFY_CREATE_ACCOUNT = 7,  // param: the address of the effective territory (int32_t)
    ACTFRLOGIN_NOTIFY_EDIT_ACCOUNT   = 8,  // passed on from the login dialog, param 0
};

uint32_t ActFrLoginProc(const FrameMsgHdr* hdr, void* param, void* result);
// A login without typing: the password goes to the login dialog, which uses
// its own account and character fields. Nothing happens without a dialog.
void     ActFrLoginAutoLogin(uint32_t frameId, const wchar_t* accountName, const wchar_t* password,
                             const wchar_t* character);
