// The follow-up dialogs of a login, each opened by the login screen as one of
// its children and answering by notifications only.
//
// Frame name and procedure, create parameter, notifications to the parent:
//   "Eula"            ActDlgEulaProc: the territory (uintptr_t, below 7);
//                     6 accepted (param: the agreement version), 7 declined
//   "ValidationError" ActDlgValidationErrorProc: const ActLoginDone*, whose
//                     e-mail status is 2 or 3; 6 change the e-mail, 7 log out,
//                     8 continue the login, 9 a validation e-mail was sent
//   "Rename"          ActCtlChangeEmailProc: none; 6 changed (param: the
//                     GcApiChangeEmailResult), 7 cancelled
//   "MatrixCard"      ActMatrixCardProc: const uint32_t[3], the challenge
//                     cells; 7 answer given (param: the typed text, UTF-16,
//                     at most 31 characters, valid during the call), 6 cancelled
//   (secondary code)  ActDlgSecondaryAuthProc: the kind (uintptr_t); 6 finished
//                     (cancelled, or a login result arrived)
//   "ChooseAccount"   ActDlgChooseAcctProc: none; 6 chosen (param: the name,
//                     UTF-16, valid during the call), 7 cancelled
#pragma once
#include "engine/frame/Frame.h"

struct GcApiLoginResult;

// What the login dialog notifies (6) after a successful login, and the
// "ValidationError" dialog's create parameter.
struct ActLoginDone {
    const GcApiLoginResult* login;
    uint32_t                emailStatus;
};

// The dialogs' notifications to the login screen.
enum : uint32_t {
    ACTDLGEULA_NOTIFY_ACCEPTED             = 6,  // param: the agreement version
    ACTDLGEULA_NOTIFY_DECLINED             = 7,
    ACTDLGVALIDATION_NOTIFY_CHANGE_EMAIL   = 6,
    ACTDLGVALIDATION_NOTIFY_LOG_OUT        = 7,
    ACTDLGVALIDATION_NOTIFY_CONTINUE       = 8,
    ACTDLGVALIDATION_NOTIFY_MAIL_SENT      = 9,
    ACTCHANGEEMAIL_NOTIFY_CHANGED          = 6,  // param: the GcApiChangeEmailResult
    ACTCHANGEEMAIL_NOTIFY_CANCELLED        = 7,
    ACTMATRIXCARD_NOTIFY_CANCELLED         = 6,
    ACTMATRIXCARD_NOTIFY_ANSWERED          = 7,  // param: the typed text
    ACTSECONDARYAUTH_NOTIFY_FINISHED       = 6,
    ACTCHOOSEACCT_NOTIFY_CHOSEN            = 6,  // param: the name
    ACTCHOOSEACCT_NOTIFY_CANCELLED         = 7,
};

uint32_t ActDlgEulaProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t ActDlgValidationErrorProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t ActCtlChangeEmailProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t ActMatrixCardProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t ActDlgSecondaryAuthProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t ActDlgChooseAcctProc(const FrameMsgHdr* hdr, void* param, void* result);
// The message-of-the-day panel ("Motd", the login frame's child 4): the
// announcements that apply to the player's territory and language (see
// ActMotd.h), refilled on a language change and on the network client's
// events 10 (territory known) and 51 (new file stored); fully transparent
// while it holds none or the territory is not known.
uint32_t ActMotdProc(const FrameMsgHdr* hdr, void* param, void* result);
