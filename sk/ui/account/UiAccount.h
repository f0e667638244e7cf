// Account creation (Game frame child 1), account edit (child 2) and the
// one-time concise skill text offer after a login (child 7).
#pragma once
#include "engine/frame/Frame.h"

// Notifications of the account creation and edit screens.
enum : uint32_t {
    UIACCOUNT_NOTIFY_CLOSED     = 6,
    UIACCOUNT_NOTIFY_LAUNCH_URL = 7,  // the edit screen: the account web page
};
uint32_t UiAccountCreateProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t UiAccountEditProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t ActDlgConciseSkillTextOfferProc(const FrameMsgHdr* hdr, void* param, void* result);
