// Stand-in for the login screen until it lands: an empty frame; automatic
// logins are dropped.
#include "base/rtl/Log.h"
#include "sk/ui/account/ActFrLogin.h"

uint32_t ActFrLoginProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        LogMsg(1, "ActFrLoginProc: not in this build yet");
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}

void ActFrLoginAutoLogin(uint32_t, const wchar_t*, const wchar_t*, const wchar_t*) {}
