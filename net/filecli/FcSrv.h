// The file client's server side: finds the file servers by name, connects to
// several at once, keeps the fastest ready one as the current server, frames
// and parses the file-server messages, adapts the receive window to the
// measured round trip, acknowledges data, sends keep-alives and drops idle
// connections. Complete files go to the request layer through FcSrvHandler.
//
// Wire framing (both directions, little-endian): u8 sequence, u8 type, u16
// total length (header included, 4..32772). Server messages: 1 ack, 2 hello,
// 5 file header, 6 file data, 9 done, 15 cancel. Client messages: 0 hello,
// 3 request, 7 received, 8 keep-alive, 15 cancel, 16 window.
//
// Server data is outside input: every violation (bad sequence or length,
// a type not accepted, a header outside 1..0x3F00000, data past the
// transfer, a file the request layer did not ask for) drops the connection
// and marks the server lost; nothing asserts on it.
//
// A file is received into one buffer of its announced transfer size, made
// when its header comes and filled in place; the request layer takes it
// whole. A transfer whose buffer cannot be had fails like a protocol error
// (logged, the connection dropped, the requests issued again), never the
// program.
#pragma once
#include "base/os/Exe.h"
#include "base/os/win32/exe/ExeAddr.h"

#include <cstddef>
#include <cstdint>
#include <vector>

enum : uint8_t {
    FC_MSG_CLIENT_HELLO = 0,
    FC_MSG_ACK          = 1,
    FC_MSG_SERVER_HELLO = 2,
    FC_MSG_REQUEST      = 3,
    FC_MSG_FILE_HEADER  = 5,
    FC_MSG_FILE_DATA    = 6,
    FC_MSG_RECEIVED     = 7,
    FC_MSG_KEEP_ALIVE   = 8,
    FC_MSG_DONE         = 9,
    FC_MSG_CANCEL       = 15,
    FC_MSG_WINDOW       = 16,
};

#pragma pack(push, 1)
struct FcMsgHeader {
    uint8_t  sequence;
    uint8_t  type;
    uint16_t length;
};
struct FcRequestEntry {
    uint32_t fileId;
    uint32_t heldFileId;  // an older version held locally, 0 = none
};
#pragma pack(pop)
static_assert(sizeof(FcMsgHeader) == 4, "message header is 4 bytes");
static_assert(sizeof(FcRequestEntry) == 8, "request entry is 8 bytes");

constexpr uint32_t FC_MSG_MAX_BYTES      = 32772;
constexpr uint32_t FC_MSG_IN_PLACE_BYTES = 1460;
constexpr uint32_t FC_FILE_MAX_BYTES     = 0x3F00000;
constexpr uint32_t FC_REQUEST_MAX        = 16;
constexpr uint32_t FC_WINDOW_MIN         = 512;
constexpr uint32_t FC_WINDOW_MAX         = 32768;
constexpr uint32_t FC_HOST_NAMES         = 12;
constexpr uint32_t FC_CONNECT_BLOCK_BYTES = 21;

constexpr uint32_t FILECLI_STATE_NO_SERVER       = 0;
constexpr uint32_t FILECLI_STATE_KNOWN           = 1;
constexpr uint32_t FILECLI_STATE_CURRENT         = 2;
constexpr uint32_t FILECLI_STATE_CONNECT_FAILURE = 4;

struct FcSrvProgress {
    uint32_t fileReceived;
    uint32_t fileTransfer;
    uint32_t totalReceived;
};

// The request layer's side; every call comes without the server lock held.
struct FcSrvHandler {
    void (*serverCurrent)(uint32_t programFileId, uint32_t depTableFileId, uint32_t helloWord);
    void (*serverLost)();
    // May take the buffer's contents (transferBytes bytes) by swapping them
    // out; false when the file id is not outstanding, which drops the
    // connection.
    bool (*fileComplete)(uint32_t fileId, uint32_t crc, uint32_t outputBytes, uint32_t transferBytes,
                         std::vector<uint8_t>* buffer);
    void (*cancelAcknowledged)(uint32_t fileId);
};

// What the module asks of the platform; tests put a fake in its place.
struct FcSrvPlatform {
    uint32_t (*timeMs)();
    uint32_t (*connect)(uint32_t* connectKey, const ExeSockAddr* address, IoSocketNotifyProc notify,
                        uintptr_t param, const void* data, uint32_t length);
    void     (*cancelConnect)(IoSocketNotifyProc notify, uint32_t connectKey);
    uint32_t (*send)(IoSocket* socket, const void* data, uint32_t length);
    void     (*disconnect)(IoSocket* socket);
    void     (*deleteSocket)(IoSocket* socket);
    // Starts a lookup of `name` on `port`; its result comes to FcSrvLookupDone
    // with `index`.
    void     (*lookup)(uint32_t index, const wchar_t* name, uint16_t port);
    void     (*cancelLookups)();
    bool     (*createTimer)();  // false: no timer (tests run FcSrvTimerTick themselves)
    void     (*deleteTimer)();
};

void     FcSrvSetHandler(const FcSrvHandler* handler);
// Null restores the platform's own services.
void     FcSrvSetPlatform(const FcSrvPlatform* platform);
// The platform's own services, for a fake that replaces only some.
const FcSrvPlatform& FcSrvGetRealPlatform();

// Aims the lookups at one server, "host[:port]" (a name or a dotted address;
// without a port the client port), in place of the file servers' names, from
// the next FcSrvStartup on; the port found there is not saved to the
// settings. Null or empty goes back to the names.
void     FcSrvAimAt(const wchar_t* server);
void     FcSrvStartup(uint32_t domain);
void     FcSrvShutdown();
uint32_t FcSrvGetState();
void     FcSrvGetProgress(FcSrvProgress* progress);
void     FcSrvSetBusy(bool busy);
void     FcSrvSendRequests(uint32_t count, const FcRequestEntry* entries);
void     FcSrvSendCancel();
void     FcSrvSetWindowMode(uint32_t mode);
void     FcSrvDropCurrent();

// The lookup result for host name `index` (any thread).
void     FcSrvLookupDone(uint32_t index, uint32_t count, const ExeAddrRecord* addresses);
// The socket notification procedure (the socket thread).
uint32_t FcSrvSocketNotify(IoSocket* socket, uint32_t code, void* info, uintptr_t* userWord);
// One 300 ms tick of the module's timer.
void     FcSrvTimerTick();
// The port host lookups use (settings "File"/"ClientPort", default 6112).
uint32_t FcSrvGetClientPort();

// A buffer of a size a file server chose (a transfer, an expanded file, a
// parked download): resized to `bytes`, keeping what it held, with room for
// `capacity` bytes in all. false, and the buffer as it was, when the memory
// cannot be had: the caller fails that file, never the program.
bool     FcSrvSizeBuffer(std::vector<uint8_t>* buffer, size_t bytes, size_t capacity = 0);
// Tests: such buffers of more than `bytes` fail as if memory had run out
// (0: no cap).
void     FcSrvSetAllocCapForTest(uint64_t bytes);
