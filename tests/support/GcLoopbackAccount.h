// The loopback login server's account requests: an account creation (client
// message 3 {trans, e-mail, password digest}) and an address (40 {trans,
// seven texts}) are each accepted with reply 27 {trans, error 0}. The log
// line names the request only: the e-mail, the digest and the address are
// never printed.
#pragma once
#include "GcTestRecord.h"
#include "GcTestServer.h"

#include <cstdint>
#include <string>

constexpr uint32_t GC_LOOPBACK_MSG_CREATE_ACCOUNT = 3;
constexpr uint32_t GC_LOOPBACK_MSG_SET_ADDRESS = 40;

// True when r was an account request; *line is what to print.
inline bool GcLoopbackAccountAnswer(CGcTestServer& auth, const GcTestRecord& r, std::string* line) {
    if (r.code != GC_LOOPBACK_MSG_CREATE_ACCOUNT && r.code != GC_LOOPBACK_MSG_SET_ADDRESS)
        return false;
    auth.Send(CGcRecord(27).U32(r.U32(4)).U32(0).U32(0).U32(0));
    *line = r.code == GC_LOOPBACK_MSG_CREATE_ACCOUNT ? "login: account creation accepted"
                                                     : "login: account address accepted";
    return true;
}
