// Recording stand-ins for the follow-up dialogs of a login until they are
// built: each notes "create <proc> <child code> <what its parameter says>".
#include "UiLoginTestSupport.h"

#include "sk/net/cli/GcApi.h"
#include "sk/ui/account/ActDialogs.h"

namespace {

// Lets login tests see which follow-up dialog was opened and with what. The macro defines the
// dialog procs, which pass their own name to Record; on creation it logs a line with the text
// Describe makes of the parameter, and the default proc handles every message.
std::string Describe(const char* proc, const void* param) {
    std::string name(proc);
    if (name == "ActDlgEulaProc" || name == "ActDlgSecondaryAuthProc")
        return std::to_string((uintptr_t)param);
    if (name == "ActMatrixCardProc" && param) {
        const uint32_t* cells = (const uint32_t*)param;
        return std::to_string(cells[0]) + "," + std::to_string(cells[1]) + "," + std::to_string(cells[2]);
    }
    if (name == "ActDlgValidationErrorProc" && param) {
        const ActLoginDone* done = (const ActLoginDone*)param;
        return "status " + std::to_string(done->emailStatus) + (done->login ? " with reply" : " no reply");
    }
    return param ? "param" : "-";
}

uint32_t Record(const char* proc, const FrameMsgHdr* hdr, void* param, void* result) {
    // At creation param points to the creator's parameter, hence the extra dereference; without
    // one, Describe gets null.
    if (hdr->msgId == FRAME_MSG_CREATE)
        LoginNote(std::string("create ") + proc + " " + std::to_string(FrameGetChildCode(hdr->frameId)) + " " +
                  Describe(proc, param ? *(const void* const*)param : nullptr));
    return FrameDefProc(hdr, param, result);
}

}  // namespace

// #proc turns the name into the text that Describe compares, so a renamed dialog must be renamed
// there too.
#define ACT_DIALOG_STAND_IN(proc) \
    uint32_t proc(const FrameMsgHdr* hdr, void* param, void* result) { return Record(#proc, hdr, param, result); }

ACT_DIALOG_STAND_IN(ActDlgEulaProc)
ACT_DIALOG_STAND_IN(ActDlgValidationErrorProc)
ACT_DIALOG_STAND_IN(ActCtlChangeEmailProc)
ACT_DIALOG_STAND_IN(ActMatrixCardProc)
ACT_DIALOG_STAND_IN(ActDlgSecondaryAuthProc)
ACT_DIALOG_STAND_IN(ActDlgChooseAcctProc)
