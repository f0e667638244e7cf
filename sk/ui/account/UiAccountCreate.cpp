// The Game frame's account creation screen (child 1) is the creation screen
// of ActCreate.cpp.
#include "sk/ui/account/ActEntry.h"
#include "sk/ui/account/UiAccount.h"

uint32_t UiAccountCreateProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return ActCreateProc(hdr, param, result);
}
