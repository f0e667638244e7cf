// The Game frame's account edit screen (child 2) is the edit screen of
// ActEdit.cpp.
#include "sk/ui/account/ActEdit.h"
#include "sk/ui/account/UiAccount.h"

uint32_t UiAccountEditProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return ActEditProc(hdr, param, result);
}
