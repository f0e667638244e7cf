// The fake login server of `make run`: the product's login server on a
// loopback port, answering a login with the test account (its content bits,
// the characters "Hero" and "Alt") and the in-game store's requests
// (tests/support/GcTestStore.h). It serves one session after another until
// it is stopped. It prints the names of the messages it answers and the sizes
// of their records, never what they carry.
//
//   fake_login_server [port] [status=N] [retries=N] [purchase=N]
//
// port: 16112 by default; status: the store's account status (176, the
// default: no store account yet; 0 one; 11 refused); retries: how many times
// a checkout is answered "try again" (34) first; purchase: the purchase's
// result (0 bought).
#include "GcTestServer.h"
#include "GcTestStore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t LOGIN_MSG = 56;

void ParseArgs(int argc, char** argv, uint16_t* port, GcTestStoreAccount* account) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!strncmp(arg, "status=", 7))
            account->status = (uint32_t)strtoul(arg + 7, nullptr, 10);
        else if (!strncmp(arg, "retries=", 8))
            account->checkoutRetries = (uint32_t)strtoul(arg + 8, nullptr, 10);
        else if (!strncmp(arg, "purchase=", 9))
            account->purchaseResult = (uint32_t)strtoul(arg + 9, nullptr, 10);
        else
            *port = (uint16_t)strtoul(arg, nullptr, 10);
    }
}

// Answers one session until the client leaves.
void Serve(CGcTestServer& auth, GcTestStoreAccount& account) {
    for (;;) {
        GcTestRecord r;
        if (!auth.Next(&r, 1000)) {
            if (auth.PeerClosed())
                return;
            continue;
        }
        if (r.code == LOGIN_MSG) {
            // The account's agreement (version 23) accepted, no matrix card.
            GcTestLoginReply reply;
            reply.value      = 23;
            reply.matrixCard = false;
            GcTestSendLoginReplies(auth, r.U32(4), reply);
            printf("login: %u bytes\n", (unsigned)r.bytes.size());
        } else if (GcTestStoreAnswer(auth, r, account)) {
            printf("%s\n", account.log.back().c_str());
        } else if (r.code != 0) {
            printf("message %u not answered: %u bytes\n", r.code, (unsigned)r.bytes.size());
        }
        fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    uint16_t           port = 16112;
    GcTestStoreAccount account;
    account.status = 176;
    ParseArgs(argc, argv, &port, &account);
    CGcTestServer auth(GC_TEST_AUTH_CHANNEL, 0x7F000001, port);
    if (!auth.Bound()) {
        fprintf(stderr, "fake login server: port %u is taken\n", (unsigned)port);
        return 1;
    }
    printf("fake login server on 127.0.0.1:%u\n", (unsigned)auth.Port());
    fflush(stdout);
    for (;;) {
        GcTestSession session;
        if (GcTestAcceptSession(auth, &session, 3600000))
            Serve(auth, account);
        auth.Close();
    }
}
