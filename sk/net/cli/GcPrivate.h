// Shared by the network client's own files: the connection manager, the
// connection dispatcher, the login-server protocol, the game-server control
// and the request queue.
//
// Threads: the connection manager is entered by the socket, lookup and game
// threads under its one lock; everything else runs on the game thread, which
// the manager reaches only through events posted to the game context.
#pragma once
#include "base/os/win32/exe/ExeAddr.h"
#include "base/os/IoSocket.h"
#include "engine/event/Event.h"
#include "net/msg/Msg.h"

#include <cstddef>
#include <cstdint>

// Server kinds (protocols).
constexpr uint32_t GC_KIND_GAME = 0;
constexpr uint32_t GC_KIND_AUTH = 3;
constexpr int32_t  GC_AUTH_CHANNEL = 3;

constexpr uint32_t GC_CONNECT_HEADER_AUTH = 0x000C0400;
constexpr uint32_t GC_CONNECT_HEADER_GAME = 0x000C0500;
constexpr uint32_t GC_DEFAULT_PORT = 6112;
constexpr uint32_t GC_RANDOM_BYTES = 20;

// Connection manager events posted to the game context (key: the connection
// id where one is named).
enum : uint32_t {
    GC_EVENT_CONNECT_FAILED = 4,  // u32 kind
    GC_EVENT_CONNECTED      = 5,  // GcConnectedPayload (the object by id: GcConnAcquire)
    GC_EVENT_CLOSED         = 6,  // none
    GC_EVENT_DESTROY        = 7,  // none (the dispatcher's own)
    GC_EVENT_DATA           = 8,  // the received bytes
    GC_EVENT_LOOKUP         = 9,  // none
};

// Codes of the protocol callbacks.
enum : uint32_t {
    GC_PROTO_CONNECT_FAILED = 0,
    GC_PROTO_CONNECTED      = 1,
    GC_PROTO_CLOSED         = 2,
    GC_PROTO_DESTROYED      = 3,
    GC_PROTO_DATA           = 4,
};

class CGcConnObject;

#pragma pack(push, 1)
struct GcConnectedPayload {
    IoSocket*      socket;
    CGcConnObject* object;
    ExeAddrRecord  address;
    uint32_t       kind;
    uint32_t       connId;
    uint8_t        random[GC_RANDOM_BYTES];
};
#pragma pack(pop)
#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(GcConnectedPayload) == 60, "connected payload is 60 bytes");
#endif

// Protocol callback: code, socket, payload bytes and data, the record's slot.
// Returns 1 to keep the connection.
typedef uint32_t (*GcProtocolProc)(uint32_t code, IoSocket* socket, uint32_t bytes, const void* data,
                                   void** slot, uint32_t connId);

// --- Connection manager ---------------------------------------------------

void     GcConnInitialize(uint32_t port);
// 1 when it switched to another server group. Group 1 keeps the current one.
uint32_t GcConnAuthConnect(uint32_t group, const ExeAddrRecord* cachedAddress);
void     GcConnGameConnect(uint32_t kind, const ExeAddrRecord* address, const void* data, uint32_t bytes);
void     GcConnDisconnect(uint32_t kind);
// -1 while a lookup or login connect is pending, else 58 (addresses known)
// or 26 (none).
int32_t  GcConnGetError();
void     GcConnRelease(CGcConnObject* object);
// A new reference to the live object of that id, or null when it is gone.
CGcConnObject* GcConnAcquire(uint32_t id);
void     GcConnStop();
void     GcConnShutdown();
// The fixed login-server address (null: none, lookups again).
void     GcConnSetFixedAddress(const ExeAddrRecord* address);
uint32_t GcConnGetPort();

// --- Connection dispatcher ------------------------------------------------

void GcSrvRegister();
void GcSrvUnregister();
void GcSrvEventProc(const EventMsg* msg, const void* payload);
void GcSrvDisconnectAll();
void GcSrvDestroyAll();

// --- Login-server protocol ------------------------------------------------

void           GcAuthRegister();
void           GcAuthUnregister();
uint32_t       GcAuthProtocolProc(uint32_t code, IoSocket* socket, uint32_t bytes, const void* data, void** slot,
                                  uint32_t connId);
// 0 and the session connection's id; -1 while connections are pending; else
// the connection manager's error.
int32_t        GcAuthConnCheck(uint32_t* id);
uint32_t       GcAuthIsSessionUp();
uint32_t       GcAuthRestart(uint32_t group);
void           GcAuthGetCachedAddress(ExeAddrRecord* address);
void           GcAuthCacheAddress(const ExeAddrRecord* address);
const uint8_t* GcAuthGetMachineId();
void           GcAuthSendLogout(uint32_t value);
// Sends one client message (code first) on the session connection; nothing
// without one.
void           GcAuthSend(const uintptr_t* args, uint32_t count);
uint32_t       GcAuthHasSession();
uint32_t       GcAuthGetServerValue();
void           GcAuthSetLanguage(uint32_t language);
uint32_t       GcAuthGetLanguage();
// The server's session hello: -1 until the first, then 0.
int32_t        GcAuthGetHelloStatus(uint32_t* value);
int32_t        GcAuthGetServerFileStatus();
// The channel's tables (tests speak the server side with them).
void GcAuthGetTables(const MsgSendDef** send, uint32_t* sendCount, const MsgRecvDef** recv, uint32_t* recvCount);

// --- Game-server control --------------------------------------------------

void     GcGameRegister();
void     GcGameUnregister();
uint32_t GcGameProtocolProc(uint32_t code, IoSocket* socket, uint32_t bytes, const void* data, void** slot,
                            uint32_t connId);
void     GcGameJoin(uint32_t transId, const ExeAddrRecord* address, uint32_t bytes, const void* hello);
uint32_t GcGameIsJoining();
uint32_t GcGameGetStatus();
MsgConn* GcGameGetMsgConn();
void     GcGameLeave();
void     GcGameGetTables(const MsgSendDef** send, uint32_t* sendCount, const MsgRecvDef** recv,
                         uint32_t* recvCount);

// --- Request queue (game thread) ------------------------------------------

void      GcApiKickQueue();
MsgQueue* GcApiGetMsgQueue();
void      GcApiPostEvent(uint32_t id, const void* payload, uint32_t bytes);
// Posts event 43 with the logged-in flag.
void      GcApiPostSessionEvent();
void      GcApiCancelMask(uint32_t mask);
// Closes the join transaction with the handshake status; 1 when it was
// waiting for it.
uint32_t  GcApiCloseJoin(uint32_t transId, uint32_t status);
void      GcApiClearLatency();
void      GcApiAddLatency(uint32_t ms);
// Server messages that name no transaction.
void      GcApiOnGameText(uint32_t a, uint32_t b, const wchar_t* text1, const wchar_t* text2);
void      GcApiOnTransError(uint32_t transId, uint32_t error);
// The login-server messages: handlers of the channel's receive rows.
uint32_t  GcApiOnAuthMessage(const void* record, void* connRecord);

// --- Test seams -------------------------------------------------------------

void     GcConnSetNextIdForTest(uint32_t id);
int32_t  GcConnGetOutstandingForTest();
void     GcApiSetNextTransIdForTest(uint32_t id);
uint32_t GcGameGetConnIdForTest();
void     GcAuthForgetRunStateForTest();
// The size of a login-server record as the reply handlers read it (0 for
// codes they read no record of).
uint32_t GcApiReplyRecordBytes(uint32_t code);
