// The file client's tests' side of the server: the protocol and the fake
// file server (tests/support/FcTestFileServer.h), and one fake connection
// whose bytes the tests carry over the fake socket notifications.
#pragma once
#include "tests/support/FcTestFileServer.h"
#include "base/os/IoSocket.h"

#include <cstdint>
#include <string>
#include <vector>

// One fake connection of the server side: a clock the caller moves, connects
// recorded (their parameters answered by the caller), bytes sent collected,
// and lookups that never answer until cancelled.
struct FcTestLink {
    uint32_t               now = 1000000;
    std::vector<uintptr_t> connectParams;
    std::string            sent;
    uint32_t               disconnects = 0;
    bool                   dropped = false;
};

inline FcTestLink& FcTestGetLink() {
    static FcTestLink link;
    return link;
}

inline const FcSrvPlatform& FcTestLinkPlatform() {
    static const FcSrvPlatform platform = {
        [] { return FcTestGetLink().now; },
        [](uint32_t* key, const ExeSockAddr*, IoSocketNotifyProc, uintptr_t param, const void*,
           uint32_t) -> uint32_t {
            FcTestGetLink().connectParams.push_back(param);
            *key = (uint32_t)FcTestGetLink().connectParams.size() * 2 + 1;
            return 10035;
        },
        // Cancelling fails every connect left unanswered, as the socket layer does.
        [](IoSocketNotifyProc notify, uint32_t) {
            for (uintptr_t param : FcTestGetLink().connectParams) {
                IoSocketConnectInfo info = {};
                info.connectParam = param;
                uintptr_t word = 0;
                notify(nullptr, IO_SOCKET_FAILED, &info, &word);
            }
            FcTestGetLink().connectParams.clear();
        },
        [](IoSocket*, const void* data, uint32_t length) -> uint32_t {
            FcTestGetLink().sent.append((const char*)data, length);
            return 1;
        },
        [](IoSocket*) {
            ++FcTestGetLink().disconnects;
            FcTestGetLink().dropped = true;
        },
        [](IoSocket*) {},
        [](uint32_t, const wchar_t*, uint16_t) {},
        // Cancelled lookups still report, with no address.
        [] {
            for (uint32_t index = 0; index < FC_HOST_NAMES; ++index)
                FcSrvLookupDone(index, 0, nullptr);
        },
        [] { return false; },
        [] {},
    };
    return platform;
}
