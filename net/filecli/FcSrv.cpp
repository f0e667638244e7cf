// File-server connections and the file-server message parser.
//
// One lock guards everything here. The request layer is only ever called
// with the lock released, so its own lock may be held while this one is
// taken, never the reverse.
//
// Server records live for the whole run (freed at shutdown); the data-centre
// lists hold them in rotation order. Host names are "File1".."File12": each
// belongs to one data centre (s_dns2dc), and once it has resolved it is not
// looked up again.
#include "net/filecli/FcSrv.h"
#include "net/filecli/FileCli.h"
#include "net/filecli/FcLock.h"
#include "net/filecli/FcStoreData.h"
#include "base/os/ExeClock.h"
#include "base/os/ExeTimer.h"
#include "base/os/IoSocket.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "base/rtl/Product.h"
#include "base/rtl/Rand.h"
#include "base/rtl/Str.h"
#include "base/services/DnsName.h"
#include "base/services/Profile.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

// Keeps one file server as the current one and turns its byte stream into whole files for the
// request layer. Lookups make server records, connects are started a few at a time across the data
// centres, and ChooseServer picks by the time each hello took and closes the other connections.
// Socket notifications and a repeating timer drive all this. Functions given an FcNotices run
// under the lock and note what the request layer must hear, which Deliver then passes on.
// FcSrvAimAt has to precede FcSrvStartup to take effect, and FcSrvShutdown waits until sockets,
// connects and lookups are gone.
static constexpr uint32_t DATA_CENTRES          = 3;
static constexpr uint32_t DC_RESOLVED           = 3;
static constexpr uint32_t MAX_PENDING_CONNECTS  = 5;
static constexpr uint32_t MAX_PER_DATA_CENTRE   = 2;
static constexpr uint32_t LOOKUP_ROUND_MS       = 30000;
static constexpr uint32_t DC_ATTEMPT_MS         = 5000;
static constexpr uint32_t SERVER_RETRY_MS       = 10000;
// One more than SERVER_RETRY_MS, so a record back-dated by this much may be connected at once.
static constexpr uint32_t NEW_SERVER_AGE_MS     = 10001;
static constexpr uint32_t SLOW_SERVER_MS        = 200;
static constexpr uint32_t BETTER_SERVER_MS      = 50;
static constexpr uint32_t KEEP_ALIVE_MS         = 300000;
static constexpr uint32_t IDLE_BUSY_MS          = 30000;
static constexpr uint32_t IDLE_QUIET_MS         = 360000;
static constexpr uint32_t TIMER_MS              = 300;
// Counted in timer runs: 17 runs of 300 ms put the save about five seconds after the port changed.
static constexpr uint32_t PORT_SAVE_TICKS       = 17;
static constexpr uint32_t DEFAULT_PORT          = 6112;
static constexpr uint32_t OTHER_PORT            = 80;
static constexpr uint8_t  FIRST_SEQUENCE        = 0xF1;
static constexpr uint32_t WINDOW_START          = 0x4000;
static constexpr uint32_t ROUND_TRIPS_TO_CHANGE = 4;
static constexpr uint32_t HOST_NAME_CHARS       = 128;
static constexpr uint32_t SETTINGS_FILE_ID      = 1;

static constexpr uint32_t FLAG_READY      = 0x1;
static constexpr uint32_t FLAG_OTHER_PORT = 0x4;

// Both arrays are indexed by windowMode. The target is the round trip that RoundTrip steers
// towards by resizing the window.
static const uint32_t s_windowTargetMs[2] = { 10000, 500 };
static const uint32_t s_windowStart[2]    = { WINDOW_START, FC_WINDOW_MIN };
// The data centre of each host name by index. It is copied to s_fc.dns2dc at start-up, where
// DC_RESOLVED later replaces the entries of names that have resolved.
static const uint8_t  s_dns2dcStart[FC_HOST_NAMES] = { 0, 1, 2, 0, 0, 0, 2, 2, 2, 1, 1, 1 };

// A record is idle when it has neither a connectHandle nor a socket; only then may it be connected
// again or, at shutdown, freed.
struct FcServer {
    ExeSockAddr addr = {};
    uint32_t    dc = 0;
    uint32_t    flags = 0;
    uint32_t    connectHandle = 0;
    // Measured from lastAttempt to the hello, so it includes the time the connect itself took.
    uint32_t    helloRtt = 0;
    // Set when a connect starts and again when the server is lost, so the retry wait runs from the
    // later of the two.
    uint32_t    lastAttempt = 0;
    IoSocket*   socket = nullptr;
    // File bytes received but not yet reported to the server.
    uint32_t    unacked = 0;
    uint32_t    lastReceive = 0;
    uint32_t    lastKeepAlive = 0;
    uint32_t    programFileId = 0;
    uint32_t    depFileId = 0;
    uint32_t    helloWord = 0;
    // sendSeq runs one ahead of recvSeq while a round trip is being timed; the two are equal when
    // none is.
    uint8_t     sendSeq = FIRST_SEQUENCE;
    uint8_t     recvSeq = FIRST_SEQUENCE;
    // A run of fast or of slow round trips; at most one of the two counts is nonzero.
    uint32_t    fastCount = 0;
    uint32_t    slowCount = 0;
    uint32_t    seqTime = 0;
    // The last window the server was told. A new connection starts from WINDOW_START without a
    // message.
    uint32_t    announcedWindow = WINDOW_START;
    uint32_t    window[2] = { WINDOW_START, FC_WINDOW_MIN };
    // Made when the first message too long to handle in place arrives, and freed when the socket
    // closes.
    uint8_t*    reassembly = nullptr;
    uint32_t    reassemblyPos = 0;
    // Nonzero while a long message is being gathered; it is that message's full length, header
    // included.
    uint32_t    reassemblyEnd = 0;
};

// What a locked section leaves for the request layer once the lock is gone.
struct FcNotices {
    // ServerLost sets this and withdraws `current`, so a choice that is lost again in the same
    // locked section is not announced.
    bool     lost = false;
    bool     current = false;
    uint32_t hello[3] = {};
    bool     cancelAck = false;
    uint32_t cancelFileId = 0;
};

static uint32_t PlatformConnect(uint32_t* key, const ExeSockAddr* address, IoSocketNotifyProc notify,
                                uintptr_t param, const void* data, uint32_t length);
static void     PlatformLookup(uint32_t index, const wchar_t* name, uint16_t port);
static void     PlatformCancelLookups();
static bool     PlatformCreateTimer();
static void     PlatformDeleteTimer();

// Filled by position, so the entries must keep the order of FcSrvPlatform's members.
static const FcSrvPlatform s_realPlatform = {
    ExeTimeGetMs,
    PlatformConnect,
    IoSocketCancelConnect,
    IoSocketSend,
    [](IoSocket* socket) { IoSocketDisconnect(socket, 1); },
    IoSocketDelete,
    PlatformLookup,
    PlatformCancelLookups,
    PlatformCreateTimer,
    PlatformDeleteTimer,
};

static struct {
    CFcLock              lock;
    FcSrvPlatform          io = s_realPlatform;
    FcSrvHandler           handler = {};
    // Owns the records; the data-centre lists and `current` only point at them.
    std::vector<FcServer*> servers;
    std::vector<FcServer*> dcList[DATA_CENTRES];
    FcServer*              current = nullptr;
    uint8_t                dns2dc[FC_HOST_NAMES] = {};
    // One bit per host name with a lookup under way. FcSrvShutdown does not finish until it is
    // zero.
    uint32_t               lookupPending = 0;
    uint32_t               lastLookupRound = 0;
    // Tells whether lastLookupRound holds a time yet.
    bool                   lookupRoundDone = false;
    uint32_t               pendingConnects = 0;
    // Counts connects under way as well as open sockets, so a place is given back when a connect
    // fails or a socket closes.
    uint32_t               dcConnections[DATA_CENTRES] = {};
    uint32_t               clientPort = DEFAULT_PORT;
    uint32_t               portSaveCountdown = 0;
    bool                   stopping = false;
    uint32_t               windowMode = 0;
    bool                   busy = false;
    uint32_t               domain = 0;
    // One server, "host[:port]", named in place of the file servers' host
    // names (empty: the names).
    wchar_t                aimHost[HOST_NAME_CHARS] = {};
    // The file in progress.
    uint32_t               fileId = 0;
    uint32_t               fileOutput = 0;
    uint32_t               fileTransfer = 0;
    uint32_t               fileCrc = 0;
    uint32_t               fileReceived = 0;
    std::vector<uint8_t>   fileBuffer;
    uint32_t               totalReceived = 0;
    ExeTimer*              timer = nullptr;
} s_fc;

static CCritSect* Lock() { return s_fc.lock.Get(); }

// A 32-bit millisecond count. Elapsed times are unsigned differences, which stay right when the
// count wraps.
static uint32_t Now() { return s_fc.io.timeMs(); }

static uint32_t ReadU32(const uint8_t* p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

// --- Sending ------------------------------------------------------------------

static void PutHeader(std::vector<uint8_t>* out, uint8_t sequence, uint8_t type, uint16_t length) {
    // The length covers the 4 header bytes as well as the payload.
    FcMsgHeader header = { sequence, type, length };
    const uint8_t* p = (const uint8_t*)&header;
    out->insert(out->end(), p, p + sizeof(header));
}

static void PutU32(std::vector<uint8_t>* out, uint32_t value) {
    const uint8_t* p = (const uint8_t*)&value;
    out->insert(out->end(), p, p + 4);
}

static void Send(FcServer* server, const std::vector<uint8_t>& bytes) {
    // Without a socket the bytes are dropped silently; the callers do not learn of it.
    if (server->socket && !bytes.empty())
        s_fc.io.send(server->socket, bytes.data(), (uint32_t)bytes.size());
}

// Advances the send sequence once the server has echoed it.
static void AdvanceSequence(FcServer* server) {
    // With both at 0xF1, the next message goes out as 0xF2 and the clock starts. When the server
    // first uses 0xF2, Receive raises recvSeq and calls RoundTrip. Until then the sequences differ
    // and no new timing starts. The cast lets 0xFF wrap to 0.
    if (server->sendSeq == server->recvSeq) {
        server->sendSeq = (uint8_t)(server->sendSeq + 1);
        server->seqTime = Now();
    }
}

// Clears the count as it writes it, so the bytes must be sent by the caller or the report is lost.
static void PutReceived(FcServer* server, std::vector<uint8_t>* out) {
    PutHeader(out, server->sendSeq, FC_MSG_RECEIVED, 8);
    PutU32(out, server->unacked);
    server->unacked = 0;
}

static void SendWindow(FcServer* server, uint32_t window) {
    std::vector<uint8_t> out;
    PutHeader(&out, server->sendSeq, FC_MSG_WINDOW, 12);
    PutU32(&out, 4);
    PutU32(&out, window);
    server->announcedWindow = window;
    Send(server, out);
}

// Used where the window may differ for reasons other than a round trip: a new current server or a
// change of mode.
static void AnnounceWindow(FcServer* server) {
    uint32_t window = server->window[s_fc.windowMode];
    if (window != server->announcedWindow)
        SendWindow(server, window);
}

// --- Server records and the choice -------------------------------------------

static void CloseSocket(FcServer* server) {
    // Leaves server->socket set. The IO_SOCKET_CLOSED notification clears it and gives back the
    // data centre's place.
    if (server->socket)
        s_fc.io.disconnect(server->socket);
}

static void FreeFileInProgress() {
    s_fc.fileId = 0;
    s_fc.fileOutput = 0;
    s_fc.fileTransfer = 0;
    s_fc.fileCrc = 0;
    s_fc.fileReceived = 0;
    // Swapping with an empty vector releases the memory, which clear() would keep.
    std::vector<uint8_t>().swap(s_fc.fileBuffer);
}

// May run twice for one server, first when it is dropped and again when its socket closes. By the
// second time it is no longer current, so the request layer hears of the loss once, but the retry
// wait starts afresh.
static void ServerLost(FcServer* server, FcNotices* notices) {
    server->flags &= ~FLAG_READY;
    server->lastAttempt = Now();
    if (server == s_fc.current) {
        s_fc.current = nullptr;
        FreeFileInProgress();
        notices->lost = true;
        notices->current = false;
    }
}

static FcServer* FindServer(const ExeSockAddr& addr) {
    // Compares the address without the port, because ConnectServers switches a record between the
    // two ports.
    for (FcServer* server : s_fc.servers)
        if (server->addr.addr == addr.addr)
            return server;
    return nullptr;
}

// Starts at most one connect per data centre in a call. Any `which` outside 0 to 2 means all data
// centres. Nothing is started while there is a current server or during shutdown.
static void ConnectServers(uint32_t which) {
    if (s_fc.current || s_fc.stopping)
        return;
    uint32_t first = which < DATA_CENTRES ? which : 0;
    uint32_t last = which < DATA_CENTRES ? which : DATA_CENTRES - 1;
    uint32_t now = Now();
    for (uint32_t dc = first; dc <= last; ++dc) {
        if (s_fc.pendingConnects >= MAX_PENDING_CONNECTS)
            return;
        std::vector<FcServer*>& list = s_fc.dcList[dc];
        if (s_fc.dcConnections[dc] >= MAX_PER_DATA_CENTRE)
            continue;
        if (!list.empty()) {
            uint32_t newest = UINT32_MAX;
            for (FcServer* server : list)
                newest = std::min(newest, now - server->lastAttempt);
            // The most recent attempt or loss among the data centre's servers holds back all of
            // them for 5 seconds, which spaces out its connects.
            if (newest < DC_ATTEMPT_MS)
                continue;
        }
        auto it = std::find_if(list.begin(), list.end(), [now](FcServer* server) {
            return !server->connectHandle && !server->socket && now - server->lastAttempt >= SERVER_RETRY_MS;
        });
        if (it == list.end())
            continue;
        // The pointer is taken before the erase invalidates the iterator. Moving the record to the
        // back lets the others have their turn before it is tried again.
        FcServer* server = *it;
        list.erase(it);
        list.push_back(server);
        server->lastAttempt = now;
        // Set after a failed connect or a close without a ready server; the flag is used up here,
        // so the port changes once per failure.
        if (server->flags & FLAG_OTHER_PORT) {
            server->flags &= ~FLAG_OTHER_PORT;
            uint32_t port = ExeAddrGetPort(&server->addr);
            ExeAddrSetPort((uint16_t)(port == DEFAULT_PORT ? OTHER_PORT : DEFAULT_PORT), &server->addr);
        }
        ++s_fc.pendingConnects;
        ++s_fc.dcConnections[dc];
        std::vector<uint8_t> block;
        // The first 21 bytes of the connection: a lead-in of one byte and one word, then a hello
        // of 4 header bytes and three words.
        block.push_back(1);
        PutU32(&block, 0);
        PutHeader(&block, FIRST_SEQUENCE, FC_MSG_CLIENT_HELLO, 16);
        PutU32(&block, ProductGetProgramId());
        PutU32(&block, 0);
        PutU32(&block, 0);
        uint32_t key = 0;
        s_fc.io.connect(&key, &server->addr, FcSrvSocketNotify, (uintptr_t)server, block.data(),
                        (uint32_t)block.size());
        // A key of 0 would read as "no connect pending"; the socket layer never gives one.
        server->connectHandle = key ? key : 1;
    }
}

// Makes the fastest ready server current, if it is fast enough or the data centres have had their
// chance. It may replace the current server, so callers must not assume that s_fc.current is
// unchanged afterwards.
static void ChooseServer(FcNotices* notices) {
    for (;;) {
        if (s_fc.stopping)
            return;
        uint32_t  now = Now();
        FcServer* best = nullptr;
        uint32_t  settled = 0;
        for (uint32_t dc = 0; dc < DATA_CENTRES; ++dc) {
            uint32_t  n = (uint32_t)s_fc.dcList[dc].size(), r = 0, a = 0;
            FcServer* dcBest = nullptr;
            for (FcServer* server : s_fc.dcList[dc]) {
                if (server->flags & FLAG_READY) {
                    ++r;
                    if (!dcBest || server->helloRtt < dcBest->helloRtt)
                        dcBest = server;
                } else {
                    uint32_t age = now - server->lastAttempt;
                    // An attempt more than 3 and less than 10 seconds old without a hello counts
                    // as a server that has had its chance. New records are back-dated past this
                    // range and so do not count before they are tried.
                    if (age >= 3001 && age <= 9999)
                        ++a;
                }
            }
            a += r;
            // Settled means one server is ready or two have been tried long enough. With three
            // servers, none ready and attempts 4 and 6 seconds old, a is 2 and the data centre is
            // settled. An empty one is settled too, as 0 >= 0.
            if (r >= std::min(n, 1u) || a >= std::min(n, 2u))
                ++settled;
            if (dcBest && (!best || dcBest->helloRtt < best->helloRtt))
                best = dcBest;
        }
        if (!best || best == s_fc.current)
            return;
        // A hello under 200 ms is accepted at once. A slower server is taken only when all three
        // data centres are settled, so that a quicker one can still turn up.
        if (best->helloRtt >= SLOW_SERVER_MS && settled < DATA_CENTRES)
            return;
        if (s_fc.current) {
            // The newcomer must be at least 50 ms faster, which prevents switching back and forth.
            // With the current server at 300 ms, 260 is not enough, but 250 is.
            if (s_fc.current->helloRtt < best->helloRtt + BETTER_SERVER_MS)
                return;
            // The record stays in the table for the run, so best is still valid.
            ServerLost(s_fc.current, notices);
        }
        // Also closes the server just replaced, since it no longer equals best.
        for (FcServer* server : s_fc.servers)
            if (server != best)
                CloseSocket(server);
        s_fc.current = best;
        // Restarts the idle and keep-alive clocks, so that the timer measures from the moment of
        // the choice.
        best->lastReceive = now;
        best->lastKeepAlive = now;
        AnnounceWindow(best);
        uint32_t port = ExeAddrGetPort(&best->addr);
        // An aimed server's port is not remembered as the client's. A countdown already running is
        // not restarted; it saves whatever port is set when it ends.
        if (!s_fc.aimHost[0] && port != s_fc.clientPort) {
            s_fc.clientPort = port;
            if (!s_fc.portSaveCountdown)
                s_fc.portSaveCountdown = PORT_SAVE_TICKS;
        }
        notices->current = true;
        notices->hello[0] = best->programFileId;
        notices->hello[1] = best->depFileId;
        notices->hello[2] = best->helloWord;
        return;
    }
}

// Runs the request layer's calls for what a locked section left, with the
// lock released, and takes the lock again.
static void Deliver(FcNotices* notices) {
    // With nothing to report the lock is not released at all. In the other case state may change
    // during the calls, so callers must recheck what they read before.
    if (!notices->lost && !notices->current && !notices->cancelAck)
        return;
    // Copied and cleared first, so no notice is delivered twice. The handler is copied as well,
    // because FcSrvSetHandler may replace it once the lock is free.
    FcNotices copy = *notices;
    *notices = FcNotices();
    FcSrvHandler handler = s_fc.handler;
    CritSectLeave(s_fc.lock.Get());
    // The loss goes first: when one server replaces another both notices are set, and the request
    // layer must hear of the old one's end before the new one's hello.
    if (copy.lost && handler.serverLost)
        handler.serverLost();
    if (copy.cancelAck && handler.cancelAcknowledged)
        handler.cancelAcknowledged(copy.cancelFileId);
    if (copy.current && handler.serverCurrent)
        handler.serverCurrent(copy.hello[0], copy.hello[1], copy.hello[2]);
    CritSectEnter(s_fc.lock.Get());
}

// --- Receiving ----------------------------------------------------------------

static void RoundTrip(FcServer* server) {
    uint32_t  rtt = Now() - server->seqTime;
    uint32_t  target = s_windowTargetMs[s_fc.windowMode];
    uint32_t& window = server->window[s_fc.windowMode];
    uint32_t  before = window;
    // With a target of 500 ms, up to 500 is fast, 501 to 999 is neutral and clears both counts,
    // and 1000 or more is slow. Four fast trips in a row double the window and four slow ones
    // halve it.
    if (rtt >= 2 * target) {
        // A slow trip after fast ones only cancels their run and is not counted itself; the fast
        // branch treats slow runs the same way.
        if (server->fastCount) {
            server->fastCount = server->slowCount = 0;
        } else if (++server->slowCount >= ROUND_TRIPS_TO_CHANGE) {
            window = std::max(window / 2, FC_WINDOW_MIN);
            server->slowCount = 0;
        }
    } else if (rtt > target) {
        server->fastCount = server->slowCount = 0;
    } else {
        if (server->slowCount) {
            server->fastCount = server->slowCount = 0;
        } else if (++server->fastCount >= ROUND_TRIPS_TO_CHANGE) {
            window = std::min(window * 2, FC_WINDOW_MAX);
            server->fastCount = 0;
        }
    }
    // At the minimum or maximum the clamp leaves the window as it was, and no message is sent.
    if (window != before) {
        if (window != server->announcedWindow)
            SendWindow(server, window);
        server->fastCount = server->slowCount = 0;
    }
}

// A file message from anyone but the current server is refused.
static bool FromCurrent(FcServer* server) { return server == s_fc.current; }

// Handles one whole message; false refuses it (the connection drops).
static bool Dispatch(FcServer* server, const uint8_t* msg, uint32_t length, FcNotices* notices) {
    // Byte 1 of the header is the type. Receive has already checked the sequence and the length,
    // so `length` is at least 4 here.
    switch (msg[1]) {
        case FC_MSG_ACK:
            return length >= 8;
        case FC_MSG_SERVER_HELLO: {
            if (length < 32)
                return false;
            // A nonzero word at offset 28 takes the place of the program file id at offset 12.
            uint32_t alternative = ReadU32(msg + 28);
            server->helloWord = ReadU32(msg + 4);
            server->depFileId = ReadU32(msg + 8);
            server->programFileId = alternative ? alternative : ReadU32(msg + 12);
            server->helloRtt = Now() - server->lastAttempt;
            server->flags |= FLAG_READY;
            // A hello can change which server is best, so the choice is made again on each one.
            ChooseServer(notices);
            return true;
        }
        case FC_MSG_FILE_HEADER: {
            if (!FromCurrent(server) || length < 20)
                return false;
            // Files come one at a time over the connection, so a second header before the first
            // file is complete cannot be matched to its data. The partial file is discarded and
            // the connection refused.
            if (s_fc.fileId) {
                LogMsg(1, "file server: a file header came while file %u was in progress", s_fc.fileId);
                FreeFileInProgress();
                return false;
            }
            uint32_t fileId = ReadU32(msg + 4);
            uint32_t output = ReadU32(msg + 8);
            uint32_t transfer = ReadU32(msg + 12);
            // The sizes come from the server and decide an allocation, so both are checked against
            // FC_FILE_MAX_BYTES before any memory is taken.
            if (!fileId || output < 1 || output > FC_FILE_MAX_BYTES || transfer < 1 ||
                transfer > FC_FILE_MAX_BYTES) {
                LogMsg(1, "file server: file %u announces %u bytes in %u, outside the allowed sizes", fileId,
                       output, transfer);
                return false;
            }
            // The one buffer of the transfer, with room to be parked as it is.
            std::vector<uint8_t>().swap(s_fc.fileBuffer);
            if (!FcSrvSizeBuffer(&s_fc.fileBuffer, transfer, FcSavedCapacity(transfer))) {
                LogMsg(1, "file server: no memory for the %u bytes of file %u, dropping the transfer", transfer,
                       fileId);
                return false;
            }
            // fileId is set after the buffer exists, so a refused header leaves no file in
            // progress.
            s_fc.fileId = fileId;
            s_fc.fileOutput = output;
            s_fc.fileTransfer = transfer;
            // Not checked here; it is handed to fileComplete along with the data.
            s_fc.fileCrc = ReadU32(msg + 16);
            s_fc.fileReceived = 0;
            return true;
        }
        case FC_MSG_FILE_DATA: {
            uint32_t payload = length - 4;
            // fileReceived never exceeds fileTransfer, so the subtraction cannot wrap, and the
            // comparison keeps the copy below inside the buffer.
            if (!FromCurrent(server) || !s_fc.fileId || !payload || payload > s_fc.fileTransfer - s_fc.fileReceived)
                return false;
            memcpy(s_fc.fileBuffer.data() + s_fc.fileReceived, msg + 4, payload);
            s_fc.fileReceived += payload;
            server->unacked += payload;
            s_fc.totalReceived += payload;
            bool complete = s_fc.fileReceived == s_fc.fileTransfer;
            if (complete) {
                // The values and the buffer are moved out first, because FreeFileInProgress clears
                // them and the state must already allow a new file when the lock is released.
                uint32_t fileId = s_fc.fileId, crc = s_fc.fileCrc, output = s_fc.fileOutput;
                uint32_t transfer = s_fc.fileTransfer;
                std::vector<uint8_t> buffer;
                buffer.swap(s_fc.fileBuffer);
                FreeFileInProgress();
                // Earlier messages of the same receive may have left notices; they go out before
                // this file so that the request layer sees events in order.
                Deliver(notices);
                FcSrvHandler handler = s_fc.handler;
                CritSectLeave(s_fc.lock.Get());
                bool known = handler.fileComplete && handler.fileComplete(fileId, crc, output, transfer, &buffer);
                CritSectEnter(s_fc.lock.Get());
                // Also taken when no handler is set. Returning false makes Receive drop the
                // connection.
                if (!known) {
                    LogMsg(1, "file server: sent file %u, which is not outstanding", fileId);
                    return false;
                }
                // The server may have been lost or replaced while the lock was free.
                if (server != s_fc.current || !server->socket)
                    return true;
            }
            // While files are outstanding, or in the middle of one, bytes are reported once a full
            // window has gathered: with a window of 0x4000 and payloads of 0x1000, after the
            // fourth. The sequence advances here so that the reply times that window.
            if (s_fc.busy || !complete) {
                if (server->unacked >= server->window[s_fc.windowMode]) {
                    AdvanceSequence(server);
                    std::vector<uint8_t> out;
                    PutReceived(server, &out);
                    Send(server, out);
                }
            } else {
                // The last file has arrived and nothing more is wanted, so the remainder is
                // reported now; the window might never fill.
                std::vector<uint8_t> out;
                PutReceived(server, &out);
                Send(server, out);
            }
            return true;
        }
        case FC_MSG_DONE:
            return FromCurrent(server);
        case FC_MSG_CANCEL:
            if (!FromCurrent(server) || length < 8)
                return false;
            // Only noted here; Deliver makes the call once the lock is released.
            notices->cancelAck = true;
            notices->cancelFileId = ReadU32(msg + 4);
            return true;
        default:
            return false;
    }
}

// Parses what arrived; 0 drops the connection.
static uint32_t Receive(FcServer* server, IoSocketReceiveInfo* info, FcNotices* notices) {
    uint32_t now = Now();
    server->lastReceive = now;
    server->lastKeepAlive = now;
    const uint8_t* data = info->data;
    uint32_t       left = info->bytes;
    uint32_t       used = 0;
    bool           ok = true;
    while (left && ok) {
        // Fills the gathered message first, as much as this receive offers. One message can take
        // several receives, and the loop goes on with whatever follows it.
        if (server->reassemblyEnd) {
            uint32_t take = std::min(left, server->reassemblyEnd - server->reassemblyPos);
            memcpy(server->reassembly + server->reassemblyPos, data + used, take);
            server->reassemblyPos += take;
            used += take;
            left -= take;
            if (server->reassemblyPos == server->reassemblyEnd) {
                uint32_t length = server->reassemblyEnd;
                // Cleared before Dispatch, so the next bytes are read as a new header.
                server->reassemblyEnd = server->reassemblyPos = 0;
                ok = Dispatch(server, server->reassembly, length, notices);
            }
            continue;
        }
        // An incomplete header is left unconsumed, and info->consumed reports that to the socket
        // layer.
        if (left < sizeof(FcMsgHeader))
            break;
        const uint8_t* msg = data + used;
        FcMsgHeader    header;
        memcpy(&header, msg, sizeof(header));
        // The server has started using our newer sequence, which ends the round trip being timed.
        // If the message turns out to be incomplete and is parsed again later, its sequence equals
        // recvSeq by then and is not timed twice.
        if (header.sequence == (uint8_t)(server->recvSeq + 1)) {
            server->recvSeq = header.sequence;
            RoundTrip(server);
        } else if (header.sequence != server->recvSeq) {
            LogMsg(1, "file server: sequence %u where %u was expected", header.sequence, server->recvSeq);
            ok = false;
            break;
        }
        // These limits also protect the reassembly buffer, which has room for FC_MSG_MAX_BYTES.
        if (header.length < sizeof(FcMsgHeader) || header.length > FC_MSG_MAX_BYTES || header.type >= 16) {
            LogMsg(1, "file server: message of type %u and %u bytes refused", header.type, header.length);
            ok = false;
            break;
        }
        if (header.length > FC_MSG_IN_PLACE_BYTES) {
            if (!server->reassembly)
                server->reassembly = new uint8_t[FC_MSG_MAX_BYTES];
            // Nothing is consumed here: the next pass copies the message from its header on, so
            // that Dispatch gets the same layout as for a message in place.
            server->reassemblyEnd = header.length;
            server->reassemblyPos = 0;
            continue;
        }
        if (header.length > left)
            break;
        used += header.length;
        left -= header.length;
        ok = Dispatch(server, msg, header.length, notices);
    }
    info->consumed = used;
    if (!ok) {
        // The socket layer shuts the connection down on a zero result.
        server->reassemblyEnd = server->reassemblyPos = 0;
        // The record stops being ready at once, without waiting for the close notification, so
        // ChooseServer cannot pick it again.
        ServerLost(server, notices);
        ChooseServer(notices);
        return 0;
    }
    return 1;
}

// --- Socket notifications -----------------------------------------------------

static void ConnectDone(FcServer* server) {
    if (s_fc.pendingConnects)
        --s_fc.pendingConnects;
    server->connectHandle = 0;
}

// Must be called once for each connect counted in ConnectServers, on failure or on close. The zero
// check keeps a late notification from wrapping the count after a start-up has reset it.
static void DropDcConnection(FcServer* server) {
    if (s_fc.dcConnections[server->dc])
        --s_fc.dcConnections[server->dc];
}

// Takes each event to the server record it belongs to. A connect's result carries the record in
// connectParam; later events find it in the user word stored when the connect succeeded.
uint32_t FcSrvSocketNotify(IoSocket* socket, uint32_t code, void* info, uintptr_t* userWord) {
    CCritSectHold hold(Lock());
    FcNotices     notices;
    uint32_t      result = 1;
    switch (code) {
        case IO_SOCKET_FAILED: {
            FcServer* server = (FcServer*)((IoSocketConnectInfo*)info)->connectParam;
            ConnectDone(server);
            // The next attempt at this server uses the other port.
            server->flags |= FLAG_OTHER_PORT;
            DropDcConnection(server);
            ConnectServers(server->dc);
            ChooseServer(&notices);
            break;
        }
        case IO_SOCKET_CONNECTED: {
            FcServer* server = (FcServer*)((IoSocketConnectInfo*)info)->connectParam;
            ConnectDone(server);
            // A connect that completes during shutdown is turned away. The record then has neither
            // handle nor socket, so FcSrvShutdown can free it.
            if (s_fc.stopping) {
                DropDcConnection(server);
                return 0;
            }
            *userWord = (uintptr_t)server;
            uint32_t now = Now();
            server->socket = socket;
            server->unacked = 0;
            server->fastCount = server->slowCount = 0;
            server->lastReceive = server->lastKeepAlive = now;
            // A record is reused across connections, so the sequences, counts and windows all
            // return to the values a new connection starts with.
            server->sendSeq = server->recvSeq = FIRST_SEQUENCE;
            server->seqTime = now;
            server->announcedWindow = WINDOW_START;
            server->window[0] = s_windowStart[0];
            server->window[1] = s_windowStart[1];
            break;
        }
        case IO_SOCKET_CLOSED: {
            FcServer* server = (FcServer*)*userWord;
            if (!server)
                return 0;
            s_fc.io.deleteSocket(socket);
            // Must be cleared before ConnectServers and FcSrvShutdown look at the record, since
            // both take a socket as a sign that it is still in use.
            server->socket = nullptr;
            // Tested ahead of ServerLost, which clears FLAG_READY and would make every close look
            // like one without a hello.
            if (!(server->flags & FLAG_READY))
                server->flags |= FLAG_OTHER_PORT;
            DropDcConnection(server);
            delete[] server->reassembly;
            server->reassembly = nullptr;
            server->reassemblyEnd = server->reassemblyPos = 0;
            ServerLost(server, &notices);
            ConnectServers(server->dc);
            ChooseServer(&notices);
            break;
        }
        case IO_SOCKET_RECEIVED: {
            FcServer* server = (FcServer*)*userWord;
            if (!server)
                return 0;
            result = Receive(server, (IoSocketReceiveInfo*)info, &notices);
            break;
        }
        default:
            break;
    }
    Deliver(&notices);
    return result;
}

// --- Lookups and the timer -----------------------------------------------------

static void LookupServers(bool force) {
    uint32_t now = Now();
    if (!force && s_fc.lookupRoundDone && now - s_fc.lastLookupRound < LOOKUP_ROUND_MS)
        return;
    s_fc.lastLookupRound = now;
    s_fc.lookupRoundDone = true;
    uint32_t order[FC_HOST_NAMES];
    uint32_t n = 0;
    for (uint32_t i = 0; i < FC_HOST_NAMES; ++i)
        if (s_fc.dns2dc[i] != DC_RESOLVED)
            order[n++] = i;
    if (!n)
        return;
    // Shuffles by 2n random swaps, seeded with the time, so the names are not asked for in the
    // same fixed order on every round.
    CRandom random(now);
    for (uint32_t i = 0; i < 2 * n; ++i) {
        uint32_t x = random.Next() % n, y = random.Next() % n;
        if (x != y)
            std::swap(order[x], order[y]);
    }
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t index = order[i];
        // A lookup from an earlier round that has not answered is not started a second time.
        if (s_fc.lookupPending & (1u << index))
            continue;
        s_fc.lookupPending |= 1u << index;
        // FcSrvStartup has marked the other names as resolved, so a single lookup is made for the
        // aimed host, under index 0.
        if (s_fc.aimHost[0]) {
            s_fc.io.lookup(index, s_fc.aimHost, (uint16_t)s_fc.clientPort);
            continue;
        }
        wchar_t name[HOST_NAME_CHARS];
        // Indices count from 0 and host names from 1, hence the + 1.
        DnsNameBuild((int32_t)s_fc.domain, L"File", index + 1, (int32_t)ProductGetProgramId(), HOST_NAME_CHARS,
                     name, 0);
        s_fc.io.lookup(index, name, (uint16_t)s_fc.clientPort);
    }
}

void FcSrvLookupDone(uint32_t index, uint32_t count, const ExeAddrRecord* addresses) {
    if (index >= FC_HOST_NAMES)
        return;
    CCritSectHold hold(Lock());
    // An entry that already reads DC_RESOLVED no longer tells the data centre, and 0 stands in to
    // keep the list index in range.
    uint32_t dc = s_fc.dns2dc[index] < DATA_CENTRES ? s_fc.dns2dc[index] : 0;
    for (uint32_t i = 0; i < count && addresses; ++i) {
        // Several names can resolve to the same address; the first one to do so decides its data
        // centre.
        if (FindServer(addresses[i].addr))
            continue;
        FcServer* server = new FcServer;
        server->addr = addresses[i].addr;
        server->dc = dc;
        server->lastAttempt = Now() - NEW_SERVER_AGE_MS;
        s_fc.servers.push_back(server);
        s_fc.dcList[dc].push_back(server);
    }
    s_fc.lookupPending &= ~(1u << index);
    // An empty answer leaves the name unresolved, so a later round asks for it again.
    if (count && addresses) {
        s_fc.dns2dc[index] = DC_RESOLVED;
        ConnectServers(dc);
    }
}

void FcSrvTimerTick() {
    CCritSectHold hold(Lock());
    FcNotices     notices;
    // Zero means that no save is due. The save happens on the run that brings the count down to
    // zero.
    if (s_fc.portSaveCountdown && !--s_fc.portSaveCountdown) {
        HProfile profile = ProfileCreate();
        ProfileSetValue(profile, L"File", L"ClientPort", s_fc.clientPort, 0);
        wchar_t path[FILE_ID_MAX_PATH + 1] = {};
        EmbedArchiveFileId(SETTINGS_FILE_ID, 0, path);
        if (!ProfileSave(profile, path))
            LogMsg(1, "file client: the port %u could not be saved", s_fc.clientPort);
        HandleClose(profile);
    }
    uint32_t now = Now();
    if (FcServer* server = s_fc.current) {
        // Any receive moves lastKeepAlive forward, so the message goes out after five minutes
        // without traffic from the server.
        if (now - server->lastKeepAlive >= KEEP_ALIVE_MS) {
            std::vector<uint8_t> out;
            PutHeader(&out, server->sendSeq, FC_MSG_KEEP_ALIVE, 4);
            Send(server, out);
            server->lastKeepAlive = now;
        }
        // The limit is 30 seconds while files are awaited and six minutes otherwise, which leaves
        // time for a keep-alive to be answered first.
        if (now - server->lastReceive >= (s_fc.busy ? IDLE_BUSY_MS : IDLE_QUIET_MS)) {
            LogMsg(1, "file server: nothing received for %u ms, dropping it", now - server->lastReceive);
            CloseSocket(server);
            ServerLost(server, &notices);
            ChooseServer(&notices);
        }
    } else {
        // Runs on each tick without a current server; the waits inside the called functions set
        // the real pace. DATA_CENTRES as the argument asks for all data centres.
        LookupServers(false);
        ConnectServers(DATA_CENTRES);
        ChooseServer(&notices);
    }
    Deliver(&notices);
}

// --- Platform services ---------------------------------------------------------

static uint32_t PlatformConnect(uint32_t* key, const ExeSockAddr* address, IoSocketNotifyProc notify,
                                uintptr_t param, const void* data, uint32_t length) {
    return IoSocketConnect(key, address, notify, param, data, length, 0, 0);
}

static void LookupProc(uintptr_t value, const wchar_t*, uint32_t count, const ExeAddrRecord* addresses) {
    FcSrvLookupDone((uint32_t)value, count, addresses);
}

static void PlatformLookup(uint32_t index, const wchar_t* name, uint16_t port) {
    // The index travels as the lookup's user value and comes back through LookupProc, which is how
    // the answer finds its host name.
    ExeAddrLookup(nullptr, LookupProc, name, port, index);
}

static void PlatformCancelLookups() { ExeAddrCancelLookup(LookupProc, 0); }

static int32_t TimerProc(uintptr_t) {
    FcSrvTimerTick();
    // The return value is the delay until the next run.
    return TIMER_MS;
}

static bool PlatformCreateTimer() {
    ExeTimerCreate(&s_fc.timer, TimerProc, TIMER_MS, 0, nullptr);
    return true;
}

static void PlatformDeleteTimer() {
    if (s_fc.timer)
        ExeTimerDelete(s_fc.timer, EXE_TIMER_DELETE_WAIT);
    s_fc.timer = nullptr;
}

// --- Calls of the request layer --------------------------------------------------

void FcSrvSetHandler(const FcSrvHandler* handler) {
    CCritSectHold hold(Lock());
    // Null removes the handler; Deliver and Dispatch check each call before using it.
    s_fc.handler = handler ? *handler : FcSrvHandler();
}

const FcSrvPlatform& FcSrvGetRealPlatform() { return s_realPlatform; }

void FcSrvSetPlatform(const FcSrvPlatform* platform) {
    CCritSectHold hold(Lock());
    s_fc.io = platform ? *platform : s_realPlatform;
}

void FcSrvStartup(uint32_t domain) {
    {
        CCritSectHold hold(Lock());
        s_fc.stopping = false;
        s_fc.domain = domain;
        // Restored at each start, because the last run replaced the entries of resolved names.
        memcpy(s_fc.dns2dc, s_dns2dcStart, sizeof(s_dns2dcStart));
        // An aimed server takes the first name's place; the other names are
        // not looked up.
        if (s_fc.aimHost[0])
            memset(s_fc.dns2dc + 1, DC_RESOLVED, FC_HOST_NAMES - 1);
        s_fc.lookupPending = 0;
        s_fc.lookupRoundDone = false;
        s_fc.pendingConnects = 0;
        memset(s_fc.dcConnections, 0, sizeof(s_fc.dcConnections));
        s_fc.windowMode = 0;
        s_fc.busy = false;
        s_fc.totalReceived = 0;
        s_fc.portSaveCountdown = 0;
        HProfile profile = ProfileCreate();
        wchar_t  path[FILE_ID_MAX_PATH + 1] = {};
        EmbedArchiveFileId(SETTINGS_FILE_ID, 0, path);
        if (ProfileAddFile(profile, path))
            s_fc.clientPort = ProfileGetUnsigned(profile, L"File", L"ClientPort", DEFAULT_PORT, 0);
        HandleClose(profile);
        // Catches 0 and anything above 65535, which the cast to uint16_t in LookupServers would
        // otherwise cut down to a different port.
        if (!s_fc.clientPort || s_fc.clientPort > 0xFFFF) {
            LogMsg(1, "file client: port %u in the settings is not a port, using %u", s_fc.clientPort,
                   DEFAULT_PORT);
            s_fc.clientPort = DEFAULT_PORT;
        }
        // Comes after the port is settled, since the lookups pass it on to the addresses they
        // find.
        LookupServers(true);
    }
    // Outside the lock: a timer run waits for it.
    s_fc.io.createTimer();
}

void FcSrvShutdown() {
    // Done before the lock is taken, because a timer run needs that lock to finish.
    s_fc.io.deleteTimer();
    {
        CCritSectHold hold(Lock());
        // Set before the sockets close: their close notifications call ConnectServers and
        // ChooseServer, which would otherwise start new connections.
        s_fc.stopping = true;
        for (FcServer* server : s_fc.servers)
            CloseSocket(server);
    }
    s_fc.io.cancelConnect(FcSrvSocketNotify, 0);
    s_fc.io.cancelLookups();
    // Frees records as they fall idle and looks again every 10 ms. The lock is released during the
    // sleep so that notifications and lookup answers can get in; a late answer may even add a
    // record, which the next pass frees.
    for (;;) {
        {
            CCritSectHold hold(Lock());
            // The lists are pruned first, with the same test, because their pointers would dangle
            // once the records are deleted.
            for (uint32_t dc = 0; dc < DATA_CENTRES; ++dc) {
                std::vector<FcServer*>& list = s_fc.dcList[dc];
                list.erase(std::remove_if(list.begin(), list.end(),
                                          [](FcServer* s) { return !s->connectHandle && !s->socket; }),
                           list.end());
            }
            // Records still connecting or connected are moved to the front and kept for a later
            // pass.
            auto gone = std::partition(s_fc.servers.begin(), s_fc.servers.end(),
                                       [](FcServer* s) { return s->connectHandle || s->socket; });
            for (auto it = gone; it != s_fc.servers.end(); ++it) {
                delete[] (*it)->reassembly;
                delete *it;
            }
            s_fc.servers.erase(gone, s_fc.servers.end());
            if (s_fc.servers.empty() && !s_fc.lookupPending) {
                s_fc.current = nullptr;
                FreeFileInProgress();
                return;
            }
        }
        ExeSleep(10);
    }
}

// Null or an empty name returns to the host names. The name table is adjusted in FcSrvStartup, so
// the call belongs before it.
void FcSrvAimAt(const wchar_t* server) {
    CCritSectHold hold(Lock());
    s_fc.aimHost[0] = 0;
    if (server)
        StrCopy(s_fc.aimHost, server, HOST_NAME_CHARS);
}

uint32_t FcSrvGetState() {
    CCritSectHold hold(Lock());
    if (s_fc.current)
        return FILECLI_STATE_CURRENT;
    // Once any record exists the state is at least "known"; pending lookups matter only before
    // that.
    if (!s_fc.servers.empty())
        return FILECLI_STATE_KNOWN;
    return s_fc.lookupPending ? FILECLI_STATE_NO_SERVER : FILECLI_STATE_CONNECT_FAILURE;
}

void FcSrvGetProgress(FcSrvProgress* progress) {
    CCritSectHold hold(Lock());
    progress->fileReceived = s_fc.fileId ? s_fc.fileReceived : 0;
    progress->fileTransfer = s_fc.fileId ? s_fc.fileTransfer : 0;
    progress->totalReceived = s_fc.totalReceived;
}

void FcSrvSetBusy(bool busy) {
    CCritSectHold hold(Lock());
    // Becoming busy shortens the idle limit from 360 to 30 seconds. Without the new start time, a
    // server that had rightly been quiet for a minute would be dropped on the next tick.
    if (busy && !s_fc.busy && s_fc.current)
        s_fc.current->lastReceive = s_fc.current->lastKeepAlive = Now();
    s_fc.busy = busy;
}

void FcSrvSendRequests(uint32_t count, const FcRequestEntry* entries) {
    // Too large a batch is ignored whole, not cut down, and without a current server the requests
    // are dropped as well. The caller gets no result in either case.
    if (!count || count > FC_REQUEST_MAX || !entries)
        return;
    CCritSectHold hold(Lock());
    FcServer* server = s_fc.current;
    if (!server)
        return;
    // Comes before both messages are built, so they carry the same sequence, and the reply to the
    // request is timed.
    AdvanceSequence(server);
    std::vector<uint8_t> out;
    if (server->unacked)
        PutReceived(server, &out);
    // 4 header bytes and two words per entry: three entries make 28 bytes.
    PutHeader(&out, server->sendSeq, FC_MSG_REQUEST, (uint16_t)(4 + 8 * count));
    for (uint32_t i = 0; i < count; ++i) {
        PutU32(&out, entries[i].fileId);
        PutU32(&out, entries[i].heldFileId);
    }
    Send(server, out);
}

void FcSrvSendCancel() {
    CCritSectHold hold(Lock());
    if (FcServer* server = s_fc.current) {
        std::vector<uint8_t> out;
        PutHeader(&out, server->sendSeq, FC_MSG_CANCEL, 4);
        Send(server, out);
    }
}

void FcSrvSetWindowMode(uint32_t mode) {
    CCritSectHold hold(Lock());
    // Reduced to 0 or 1 because it indexes the window arrays.
    s_fc.windowMode = mode ? 1 : 0;
    if (s_fc.current)
        AnnounceWindow(s_fc.current);
}

void FcSrvDropCurrent() {
    CCritSectHold hold(Lock());
    FcNotices     notices;
    if (FcServer* server = s_fc.current) {
        CloseSocket(server);
        // Does not wait for the socket to close: the server stops being current now, and the
        // request layer hears of it before this call returns.
        ServerLost(server, &notices);
        ChooseServer(&notices);
    }
    Deliver(&notices);
}

uint32_t FcSrvGetClientPort() {
    CCritSectHold hold(Lock());
    return s_fc.clientPort;
}

uint32_t FileCliGetClientPort() { return FcSrvGetClientPort(); }

// --- Buffers of a size the server chose ---------------------------------------

static std::atomic<uint64_t> s_allocCap{ 0 };

bool FcSrvSizeBuffer(std::vector<uint8_t>* buffer, size_t bytes, size_t capacity) {
    // A capacity below the size is raised to it. The buffer may later grow up to this capacity
    // without being moved.
    capacity = std::max(capacity, bytes);
    uint64_t cap = s_allocCap;
    // A cap of 0 means no cap.
    if (cap && capacity > cap)
        return false;
    try {
        buffer->reserve(capacity);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The room is already reserved, so this cannot fail for lack of memory.
    buffer->resize(bytes);
    return true;
}

void FcSrvSetAllocCapForTest(uint64_t bytes) { s_allocCap = bytes; }
