// The login screen: child 0 of the pre-game frame while the account is logged
// out. It hosts the login dialog and the follow-up dialogs of a login.
//
// Create parameter: the account name to show, or null.
// Notifications to the parent:
//   6  logged in; param: the address of a word that holds the address of the
//      stored GcApiLoginResult (the frame disables itself first)
//   7  create an account; param: the address of the effective territory (int32_t)
//   8  passed on from the login dialog, param 0
#pragma once
#include "engine/frame/Frame.h"

uint32_t ActFrLoginProc(const FrameMsgHdr* hdr, void* param, void* result);
// A login without typing: the password goes to the login dialog, which uses
// its own account and character fields. Nothing happens without a dialog.
void     ActFrLoginAutoLogin(uint32_t frameId, const wchar_t* accountName, const wchar_t* password,
                             const wchar_t* character);
