// Stand-ins for the follow-up dialogs of a login until they are built: empty
// frames that never answer.
#include "sk/ui/account/ActDialogs.h"

#define ACT_DIALOG_STAND_IN(proc) \
    uint32_t proc(const FrameMsgHdr* hdr, void* param, void* result) { return FrameDefProc(hdr, param, result); }

ACT_DIALOG_STAND_IN(ActDlgEulaProc)
ACT_DIALOG_STAND_IN(ActDlgValidationErrorProc)
ACT_DIALOG_STAND_IN(ActCtlChangeEmailProc)
ACT_DIALOG_STAND_IN(ActMatrixCardProc)
ACT_DIALOG_STAND_IN(ActDlgSecondaryAuthProc)
ACT_DIALOG_STAND_IN(ActDlgChooseAcctProc)
