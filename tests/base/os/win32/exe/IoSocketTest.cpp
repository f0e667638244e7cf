// Asynchronous sockets: sending, unconsumed bytes, refused connects, keys,
// cancellation and options.
#include "base/os/win32/exe/w9x/W9xSocket.h"
#include "LoopbackServer.h"
#include "TestWait.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

// What one connection reported to its notify procedure.
struct SocketEvents {
    // Guards the records that the notify procedure fills in. The procedure holds it while
    // recording, and WaitUntil holds it while testing a condition.
    std::mutex               mutex;
    std::condition_variable  changed;
    std::vector<uint32_t>    codes;
    // Bytes left unconsumed are offered again, so the same byte can stand in two entries here but
    // only once in consumedBytes.
    std::vector<std::string> offered;        // bytes offered by each receive notification
    std::string              consumedBytes;  // what the procedure consumed, in order
    std::vector<uintptr_t>   sentValues;
    IoSocket*                socket = nullptr;
    // Starts as a non-null marker, so a later check for nullptr proves that the failure notice
    // really passed null, not that the field was never written.
    IoSocket*                failedSocketArg = reinterpret_cast<IoSocket*>(1);
    IoSocketConnectInfo      connectInfo = {};
    std::vector<uint32_t>    consumePlan;    // bytes to consume per receive; all when the plan is used up
    // Becomes the return value of the connect notification; 0 turns the new connection down.
    uint32_t                 keepOnConnect = 1;
    std::string              sendOnConnect;  // sent from inside the connect notification

    // Takes no lock itself, so the caller must hold the mutex. Locking here would hang inside
    // WaitUntil, whose condition runs with the non-recursive mutex already held.
    size_t Count(uint32_t code) {
        size_t n = 0;
        for (uint32_t c : codes)
            n += c == code;
        return n;
    }
    // Waits (at most 5 s) until `done` holds; the mutex is held while it is tested.
    template <class Pred>
    bool WaitUntil(Pred done) {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is tested before the first sleep, so an event recorded earlier is not
        // missed. On time-out the result is the condition's last value, normally false.
        return changed.wait_for(lock, TEST_WAIT, [&] { return done(); });
    }
};

// Records each notification in the SocketEvents of its connection, then wakes the waiting test.
// Only the connect notification returns something other than 1, namely keepOnConnect.
uint32_t TestNotify(IoSocket* socket, uint32_t code, void* info, uintptr_t* userWord) {
    SocketEvents* events;
    // The user word is filled in by the connected case below, so these two codes must find the
    // record through the connect parameter. All later codes rely on that stored word.
    if (code == IO_SOCKET_FAILED || code == IO_SOCKET_CONNECTED)
        events = reinterpret_cast<SocketEvents*>(static_cast<IoSocketConnectInfo*>(info)->connectParam);
    else
        events = reinterpret_cast<SocketEvents*>(*userWord);
    uint32_t result = 1;
    // Filled under the lock but sent after it is released, so a notification raised during the
    // send can still take the mutex.
    std::string sendNow;
    {
        std::lock_guard<std::mutex> lock(events->mutex);
        events->codes.push_back(code);
        switch (code) {
        case IO_SOCKET_FAILED:
            events->connectInfo = *static_cast<IoSocketConnectInfo*>(info);
            events->failedSocketArg = socket;
            break;
        case IO_SOCKET_CONNECTED:
            events->connectInfo = *static_cast<IoSocketConnectInfo*>(info);
            events->socket = socket;
            *userWord = reinterpret_cast<uintptr_t>(events);
            result = events->keepOnConnect;
            sendNow = events->sendOnConnect;
            break;
        case IO_SOCKET_RECEIVED: {
            IoSocketReceiveInfo* receive = static_cast<IoSocketReceiveInfo*>(info);
            // Each offer must start with a count of zero, even when the previous one was consumed
            // only in part.
            EXPECT_EQ(0u, receive->consumed);
            events->offered.emplace_back((const char*)receive->data, receive->bytes);
            uint32_t take = receive->bytes;
            // Takes the smaller of the plan's next entry and the bytes offered. With a plan of {
            // 10 } and 30 bytes offered it takes 10 and empties the plan, so the next offer is
            // taken whole.
            if (!events->consumePlan.empty()) {
                take = events->consumePlan.front() < take ? events->consumePlan.front() : take;
                events->consumePlan.erase(events->consumePlan.begin());
            }
            receive->consumed = take;
            events->consumedBytes.append((const char*)receive->data, take);
            break;
        }
        case IO_SOCKET_SENT:
            events->sentValues.push_back(static_cast<IoSocketSendInfo*>(info)->value);
            break;
        default:
            break;
        }
    }
    if (!sendNow.empty()) {
        EXPECT_EQ(1u, IoSocketSend(socket, sendNow.data(), (uint32_t)sendNow.size()));
    }
    // The entry is complete by now, so a woken waiter sees the code together with its data.
    events->changed.notify_all();
    return result;
}

// Takes the port in host order and stores it in network order; port 0 lets bind pick a free one.
sockaddr_in LoopbackAddress(uint16_t port) {
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// The record's address travels as the connect parameter and comes back in the notifications, so
// the record must outlive the connection. Empty initial data is passed as null with length 0.
uint32_t Connect(uint32_t* key, const sockaddr_in& addr, SocketEvents* events, const std::string& initial = "") {
    return IoSocketConnect(key, &addr, TestNotify, reinterpret_cast<uintptr_t>(events),
                           initial.empty() ? nullptr : initial.data(), (uint32_t)initial.size(), 65535, 65535);
}

// Deletes the socket once its close notice came.
void CloseAndDelete(SocketEvents* events) {
    IoSocketDisconnect(events->socket, 1);
    // The record is usually a local of the test and is reached through a raw pointer, so the close
    // notice has to arrive before the test returns.
    EXPECT_TRUE(events->WaitUntil([&] { return events->Count(IO_SOCKET_CLOSED) == 1; }));
    IoSocketDelete(events->socket);
}

TEST(IoSocket, EarlyBytesGoOutInOrderAndThePeerCloseGivesOneNotice) {
    CLoopbackServer server;
    SocketEvents events;
    events.sendOnConnect = "LATER";  // sent while the initial bytes still wait
    std::string initial(100, 'i');
    initial[0] = 'H';
    uint32_t key = 0;
    uint32_t result = Connect(&key, LoopbackAddress(server.Port()), &events, initial);
    // A connect still in progress and one that finished at once are both fine; any other value is
    // an error code.
    EXPECT_TRUE(result == WSAEWOULDBLOCK || result == 0) << result;
    EXPECT_NE(0u, key);
    ASSERT_TRUE(server.Accept());
    // The server can accept before the client side has had its connect notice, so the socket
    // pointer must be waited for separately.
    ASSERT_TRUE(events.WaitUntil([&] { return events.socket != nullptr; }));
    // Only the first initial byte is 'H', the others are 'i', so a byte taken from any other
    // position would fail here.
    EXPECT_EQ('H', (char)events.connectInfo.firstByte);
    EXPECT_EQ(0u, events.connectInfo.error);
    const sockaddr_in* peer = reinterpret_cast<const sockaddr_in*>(events.connectInfo.peer);
    EXPECT_EQ(htons(server.Port()), peer->sin_port);

    EXPECT_EQ(1u, IoSocketSendNotify(events.socket, "NOTE", 4, 77));
    // 100 initial bytes, then 5 for LATER and 4 for NOTE, 109 in all. The order shows that the
    // send made inside the notification did not overtake the initial data.
    EXPECT_EQ(initial + "LATER" + "NOTE", server.Receive(initial.size() + 9));
    ASSERT_TRUE(events.WaitUntil([&] { return events.sentValues.size() == 1; }));
    EXPECT_EQ(77u, events.sentValues[0]);

    server.CloseClient();
    ASSERT_TRUE(events.WaitUntil([&] { return events.Count(IO_SOCKET_CLOSED) == 1; }));
    Sleep(200);  // the posted close event and the system's own must not give a second notice
    {
        std::lock_guard<std::mutex> lock(events.mutex);
        // Three pieces of data went out but one sent notice is expected: only IoSocketSendNotify
        // asks for one, and it hands back the value 77.
        std::vector<uint32_t> expected = { IO_SOCKET_CONNECTED, IO_SOCKET_SENT, IO_SOCKET_CLOSED };
        EXPECT_EQ(expected, events.codes);
    }
    // After the close notice the socket object still exists and refuses sends with 0; it lasts
    // until the test deletes it.
    EXPECT_EQ(0u, IoSocketSend(events.socket, "x", 1));
    IoSocketDelete(events.socket);
}

TEST(IoSocket, UnconsumedBytesStayAtTheFrontOfTheNextOffer) {
    CLoopbackServer server;
    SocketEvents events;
    events.consumePlan = { 10 };
    uint32_t key;
    Connect(&key, LoopbackAddress(server.Port()), &events);
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(events.WaitUntil([&] { return events.socket != nullptr; }));

    std::string first = "abcdefghijklmnopqrstuvwxyz0123";  // 30 bytes
    server.Send(first);
    // The second send must wait for the first offer. Otherwise both texts could arrive as a single
    // offer and nothing would be carried over.
    ASSERT_TRUE(events.WaitUntil([&] { return events.offered.size() == 1; }));
    server.Send("NEW");
    // 10 bytes from the first offer plus 23 from the second, which holds the 20 left over and the
    // 3 of NEW.
    ASSERT_TRUE(events.WaitUntil([&] { return events.consumedBytes.size() == 33; }));
    {
        std::lock_guard<std::mutex> lock(events.mutex);
        ASSERT_EQ(2u, events.offered.size());
        EXPECT_EQ(first, events.offered[0]);
        EXPECT_EQ(first.substr(10) + "NEW", events.offered[1]);
        EXPECT_EQ(first + "NEW", events.consumedBytes);
    }
    CloseAndDelete(&events);
}

TEST(IoSocket, ARefusedOrFailedConnectIsReportedOnceAndFreed) {
    uint16_t closedPort;
    {
        CLoopbackServer closed;
        // The server is destroyed at the end of this block, which leaves a port number on which it
        // no longer listens.
        closedPort = closed.Port();
    }
    sockaddr_in refused = LoopbackAddress(closedPort);
    sockaddr_in badFamily = LoopbackAddress(closedPort);
    badFamily.sin_family = AF_INET6;  // rejected by connect itself, before any event
    struct Case {
        const char*        name;
        const sockaddr_in* address;
        // True when the connect call itself must return the error, in addition to the failure
        // notice.
        bool               immediate;
    };
    const Case cases[] = { { "refused", &refused, false }, { "bad family", &badFamily, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t before = W9xSocketCount();
        SocketEvents events;
        uint32_t key = 0;
        uint32_t result = Connect(&key, *c.address, &events, "data");
        if (c.immediate) {
            EXPECT_NE(0u, result);
            EXPECT_NE((uint32_t)WSAEWOULDBLOCK, result);
        }
        ASSERT_TRUE(events.WaitUntil([&] { return events.Count(IO_SOCKET_FAILED) == 1; }));
        // Leaves time for a wrong second notice to show up before the codes are counted.
        Sleep(100);
        std::lock_guard<std::mutex> lock(events.mutex);
        EXPECT_EQ(1u, events.codes.size());
        // No socket is handed over on failure, so there is nothing for the test to delete.
        EXPECT_EQ(nullptr, events.failedSocketArg);
        EXPECT_NE(0u, events.connectInfo.error);
        if (c.immediate) {
            EXPECT_EQ(result, events.connectInfo.error);
        }
        // The first byte of "data" is reported on failure too, as it is on success.
        EXPECT_EQ('d', (char)events.connectInfo.firstByte);
        EXPECT_EQ(before, W9xSocketCount());  // the layer freed the socket and its entry
    }
}

TEST(IoSocket, ARefusingConnectNotificationClosesAtOnce) {
    CLoopbackServer server;
    SocketEvents events;
    events.keepOnConnect = 0;
    uint32_t key;
    Connect(&key, LoopbackAddress(server.Port()), &events);
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(events.WaitUntil([&] { return events.Count(IO_SOCKET_CLOSED) == 1; }));
    // Shows that the connection itself was shut towards the peer, beyond the notice given locally.
    EXPECT_TRUE(server.WaitPeerClose());
    Sleep(100);
    {
        std::lock_guard<std::mutex> lock(events.mutex);
        // A connection turned down this way still gives a close notice, and unlike a failed
        // connect it leaves the test a socket to delete.
        std::vector<uint32_t> expected = { IO_SOCKET_CONNECTED, IO_SOCKET_CLOSED };
        EXPECT_EQ(expected, events.codes);
    }
    IoSocketDelete(events.socket);
}

TEST(IoSocket, KeysSkipZeroAndASharedMessageNumberStillRoutesByHandle) {
    CLoopbackServer server;
    SocketEvents first;
    SocketEvents second;
    uint32_t firstKey, secondKey;
    // The key counter is advanced before use: 0xFFFFFFFE yields key 0xFFFFFFFF. For the second
    // connect 0xFFFFFFFF wraps to 0, which is skipped, giving key 1.
    W9xSocketSetCounters(0xFFFFFFFE, 0x3FFF);
    Connect(&firstKey, LoopbackAddress(server.Port()), &first);
    ASSERT_TRUE(server.Accept());
    SOCKET firstPeer = server.Client();
    ASSERT_TRUE(first.WaitUntil([&] { return first.socket != nullptr; }));
    W9xSocketSetCounters(0xFFFFFFFF, 0x7FFF);  // same message number as the first
    CLoopbackServer server2;
    Connect(&secondKey, LoopbackAddress(server2.Port()), &second);
    ASSERT_TRUE(server2.Accept());
    ASSERT_TRUE(second.WaitUntil([&] { return second.socket != nullptr; }));
    EXPECT_EQ(0xFFFFFFFFu, firstKey);
    EXPECT_EQ(1u, secondKey);

    // Each connection gets a different text, so an event routed to the wrong socket would show up
    // as the wrong bytes.
    send(firstPeer, "one", 3, 0);
    server2.Send("two");
    ASSERT_TRUE(first.WaitUntil([&] { return first.consumedBytes == "one"; }));
    ASSERT_TRUE(second.WaitUntil([&] { return second.consumedBytes == "two"; }));
    CloseAndDelete(&first);
    CloseAndDelete(&second);
}

// Fills the server's accept queue so that the next connection stays pending.
// Returns the raw sockets that hold the queue; empty when the queue never filled.
std::vector<SOCKET> FillAcceptQueue(uint16_t port) {
    std::vector<SOCKET> held;
    sockaddr_in addr = LoopbackAddress(port);
    for (int i = 0; i < 8; ++i) {
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        // A blocking connect would stall on the full queue; non-blocking, it returns at once and
        // select below measures the wait.
        u_long nonBlocking = 1;
        ioctlsocket(s, FIONBIO, &nonBlocking);
        connect(s, (sockaddr*)&addr, sizeof(addr));
        held.push_back(s);
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s, &set);
        timeval limit = { 0, 300000 };
        // No writability within 0.3 s means the connect has not completed. The pending socket is
        // already in the list, so the caller closes it with the others.
        if (select(0, nullptr, &set, nullptr, &limit) == 0)
            return held;  // this one is pending: the queue is full
    }
    // All eight attempts were answered in time, so no socket holds a full queue and none is handed
    // to the caller.
    for (SOCKET s : held)
        closesocket(s);
    return {};
}

TEST(IoSocket, CancelEndsPendingAttemptsAndLeavesConnectedOnes) {
    CLoopbackServer connectedServer;
    SocketEvents connected;
    uint32_t connectedKey;
    Connect(&connectedKey, LoopbackAddress(connectedServer.Port()), &connected);
    ASSERT_TRUE(connectedServer.Accept());
    ASSERT_TRUE(connected.WaitUntil([&] { return connected.socket != nullptr; }));

    // A listener whose queue is full keeps further connections pending.
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = LoopbackAddress(0);
    bind(listener, (sockaddr*)&addr, sizeof(addr));
    listen(listener, 0);
    int length = sizeof(addr);
    // Replaces port 0 with the port the system chose, which the queue filling and both pending
    // connects need.
    getsockname(listener, (sockaddr*)&addr, &length);
    std::vector<SOCKET> held = FillAcceptQueue(ntohs(addr.sin_port));
    // GTEST_SKIP leaves the test function, so the listener and the connected socket must be
    // released before it.
    if (held.empty()) {
        closesocket(listener);
        CloseAndDelete(&connected);
        GTEST_SKIP() << "the accept queue did not fill";
    }
    SocketEvents pendingA, pendingB;
    uint32_t keyA, keyB;
    Connect(&keyA, addr, &pendingA);
    Connect(&keyB, addr, &pendingB);

    IoSocketCancelConnect(TestNotify, keyA);
    ASSERT_TRUE(pendingA.WaitUntil([&] { return pendingA.codes.size() == 1; }));
    Sleep(100);
    EXPECT_TRUE(pendingB.codes.empty());  // cancelling by key leaves the other attempt

    // Key 0 stands for all pending attempts of this notify procedure, which is why no connection
    // may ever be given 0 as its key.
    IoSocketCancelConnect(TestNotify, 0);
    ASSERT_TRUE(pendingB.WaitUntil([&] { return pendingB.codes.size() == 1; }));
    Sleep(100);
    for (SocketEvents* pending : { &pendingA, &pendingB }) {
        std::lock_guard<std::mutex> lock(pending->mutex);
        EXPECT_EQ(std::vector<uint32_t>{ IO_SOCKET_FAILED }, pending->codes);
        EXPECT_EQ(nullptr, pending->failedSocketArg);
    }
    {
        std::lock_guard<std::mutex> lock(connected.mutex);
        EXPECT_EQ(std::vector<uint32_t>{ IO_SOCKET_CONNECTED }, connected.codes);
    }
    // Having no failure notice is not enough: data must still flow on the connected socket after
    // the cancel of everything.
    connectedServer.Send("still here");
    EXPECT_TRUE(connected.WaitUntil([&] { return connected.consumedBytes == "still here"; }));

    // Held until both cancels are checked, since freeing the queue earlier could let a pending
    // attempt connect.
    for (SOCKET s : held)
        closesocket(s);
    closesocket(listener);
    CloseAndDelete(&connected);
}

TEST(IoSocket, SetOptionSwitchesNagleOffAndOn) {
    CLoopbackServer server;
    SocketEvents events;
    uint32_t key;
    Connect(&key, LoopbackAddress(server.Port()), &events);
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(events.WaitUntil([&] { return events.socket != nullptr; }));
    // The option is read back from the system handle, so the check does not depend on the layer's
    // own view of it.
    SOCKET handle = (SOCKET)W9xSocketGetHandle(events.socket);
    for (uint32_t delay : { 0u, 1u }) {
        EXPECT_EQ(0u, IoSocketSetOption(events.socket, delay));
        int noDelay = 0;
        int length = sizeof(noDelay);
        getsockopt(handle, IPPROTO_TCP, TCP_NODELAY, (char*)&noDelay, &length);
        // The two are opposites: delay 0 must leave TCP_NODELAY set, delay 1 must leave it clear.
        EXPECT_EQ(delay == 0, noDelay != 0) << delay;
    }
    CloseAndDelete(&events);
}

// The system posts a write event only after a send was refused with
// WSAEWOULDBLOCK, so a send that takes only part of the bytes must not leave
// the rest waiting for one.
TEST(IoSocket, ASendLargerThanTheSystemBufferArrivesWholeAndInOrder) {
    CLoopbackServer server;
    SocketEvents events;
    uint32_t key;
    sockaddr_in addr = LoopbackAddress(server.Port());
    // Called directly because the Connect helper fixes the last two arguments at 65535, while this
    // test needs 4096.
    IoSocketConnect(&key, &addr, TestNotify, reinterpret_cast<uintptr_t>(&events), nullptr, 0, 4096, 4096);
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(events.WaitUntil([&] { return events.socket != nullptr; }));
    std::string big(1024 * 1024, 0);
    // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte 256
    // is 1 (1792 + 1, cut to 8 bits). Swapped blocks therefore show up.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = (char)(i * 7 + i / 251);
    EXPECT_EQ(1u, IoSocketSend(events.socket, big.data(), (uint32_t)big.size()));
    // Sent before the server has read anything, so it must queue behind whatever is left of the
    // large send.
    EXPECT_EQ(1u, IoSocketSend(events.socket, "TAIL", 4));
    std::string got = server.Receive(big.size() + 4);
    EXPECT_EQ(big.size() + 4, got.size());
    // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of a megabyte each;
    // the size check above gives the useful numbers.
    EXPECT_TRUE(got == big + "TAIL");
    CloseAndDelete(&events);
}

} // namespace
