// The game-server connection: joining a game server for the join request,
// the server's message connection on channel 0 (through which every game
// module sends), the five control messages, and leaving.
//
// Control messages on channel 0: client 9 (leave, no fields) and 11 (u32
// frame time in ms); server 10 {u32 trans, u32 error} closes the named
// request, 11 {u32} sets the status while it is 0, 12 asks for the frame
// time, 13 {u32 ms} is a latency sample, 14 {u32, u32, str256, str256} a text
// for the user interface. The channel is shared with the game modules, whose
// rows are registered before main: the control rows are added once per
// process and stay, like theirs.
//
// Game thread only.
#include "sk/net/cli/GcPrivate.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/agent/Agent.h"
#include "engine/gr/Gr.h"

#include <cstring>

static constexpr uint32_t STATUS_OK = 0;
static constexpr uint32_t STATUS_LEAVING = 1;
static constexpr uint32_t STATUS_CONNECT_FAILED = 5;
static constexpr uint32_t STATUS_LOST = 7;
static constexpr float    LEAVE_SECONDS = 4.0f;
static constexpr uint32_t FRAME_TIME_DEFAULT = 40;

static uint32_t GcGameDispatch(const void* record, void* param);

static const MsgField c9[] = { 9 };
static const MsgField c11[] = { 11, MSG_U32 };
static const MsgField s10[] = { 10, MSG_U32, MSG_U32 };
static const MsgField s11[] = { 11, MSG_U32 };
static const MsgField s12[] = { 12 };
static const MsgField s13[] = { 13, MSG_U32 };
static const MsgField s14[] = { 14, MSG_U32, MSG_U32, MSG_STR(256), MSG_STR(256) };

static const MsgSendDef s_send[] = { { c9, MSG_ROW_WORDS(c9) }, { c11, MSG_ROW_WORDS(c11) } };
static const MsgRecvDef s_recv[] = {
    { s10, MSG_ROW_WORDS(s10), GcGameDispatch }, { s11, MSG_ROW_WORDS(s11), GcGameDispatch },
    { s12, MSG_ROW_WORDS(s12), GcGameDispatch }, { s13, MSG_ROW_WORDS(s13), GcGameDispatch },
    { s14, MSG_ROW_WORDS(s14), GcGameDispatch },
};

void GcGameGetTables(const MsgSendDef** send, uint32_t* sendCount, const MsgRecvDef** recv, uint32_t* recvCount) {
    *send = s_send;
    *sendCount = sizeof(s_send) / sizeof(s_send[0]);
    *recv = s_recv;
    *recvCount = sizeof(s_recv) / sizeof(s_recv[0]);
}

// Process state: the control rows are registered once.
static bool s_rowsRegistered;

// Connection state: one game server at a time; cleared when the connection's
// record is destroyed.
static struct {
    MsgConn* conn;
    uint32_t status;
    uint32_t connId;
    uint32_t s_transId;
    bool     established;
    bool     leaveMessagePending;
    bool     leaveTimer;
} s_game;

void GcGameRegister() {
    if (!s_rowsRegistered) {
        MsgChannelRegisterProtocol(0, nullptr, s_send, sizeof(s_send) / sizeof(s_send[0]), s_recv,
                                   sizeof(s_recv) / sizeof(s_recv[0]));
        s_rowsRegistered = true;
    }
}

void GcGameUnregister() {}

uint32_t GcGameGetConnIdForTest() {
    return s_game.connId;
}

uint32_t GcGameIsJoining() {
    return s_game.s_transId ? 1 : 0;
}

uint32_t GcGameGetStatus() {
    return s_game.status;
}

MsgConn* GcGameGetMsgConn() {
    return s_game.conn;
}

void GcGameJoin(uint32_t transId, const ExeAddrRecord* address, uint32_t bytes, const void* hello) {
    ASSERT(!s_game.s_transId);
    s_game.s_transId = transId;
    s_game.status = STATUS_OK;
    GcConnGameConnect(GC_KIND_GAME, address, hello, bytes);
}

static void OnLeaveTimer(const EventMsg*, const void*) {
    GcConnDisconnect(GC_KIND_GAME);
    s_game.leaveTimer = false;
}

void GcGameLeave() {
    if (s_game.status == STATUS_OK)
        s_game.status = STATUS_LEAVING;
    if (s_game.leaveMessagePending && s_game.conn) {
        s_game.leaveMessagePending = false;
        uintptr_t args[] = { 9 };
        MsgConnSendFields(s_game.conn, args, 1);
        MsgConnFlushPending(s_game.conn);
    }
    if (!s_game.conn) {
        GcConnDisconnect(GC_KIND_GAME);
        return;
    }
    if (!s_game.leaveTimer) {
        EventTimerAdd(LEAVE_SECONDS, OnLeaveTimer, 0);
        s_game.leaveTimer = true;
    }
}

static uint32_t GcGameOnHandshake(void*, uint32_t status) {
    if (!GcApiCloseJoin(s_game.s_transId, status) || status)
        return 0;
    MsgConnSetNagle(s_game.conn, 0);
    MsgConnSetQueue(s_game.conn, GcApiGetMsgQueue());
    s_game.established = true;
    s_game.leaveMessagePending = true;
    AgentSetConnection(s_game.conn);
    return 1;
}

static void SendFrameTime() {
    float    rate = GrPerfGetCounter(4, 3);
    uint32_t ms = rate > 0.0f ? (uint32_t)(1000.0f / rate) : FRAME_TIME_DEFAULT;
    uintptr_t args[] = { 11, ms };
    MsgConnSendFields(s_game.conn, args, 2);
}

static uint32_t GcGameDispatch(const void* record, void*) {
    uint32_t fields[3];
    // The record area holds the largest record of the channel.
    memcpy(fields, record, sizeof(fields));
    switch (fields[0]) {
        case 10:
            GcApiOnTransError(fields[1], fields[2]);
            return 1;
        case 11:
            if (s_game.status == STATUS_OK)
                s_game.status = fields[1];
            return 1;
        case 12:
            if (s_game.conn)
                SendFrameTime();
            return 1;
        case 13:
            GcApiAddLatency(fields[1]);
            return 1;
        case 14: {
            const uint8_t* text = (const uint8_t*)record + 12;
            GcApiOnGameText(fields[1], fields[2], (const wchar_t*)text, (const wchar_t*)(text + 512));
            return 1;
        }
        default:
            return 1;
    }
}

uint32_t GcGameProtocolProc(uint32_t code, IoSocket* socket, uint32_t bytes, const void* data, void**,
                            uint32_t connId) {
    switch (code) {
        case GC_PROTO_CONNECT_FAILED:
            if (s_game.status == STATUS_OK)
                s_game.status = STATUS_CONNECT_FAILED;
            s_game.s_transId = 0;
            return 0;
        case GC_PROTO_CONNECTED: {
            if (s_game.status != STATUS_OK || s_game.conn)
                return 0;
            const GcConnectedPayload* payload = (const GcConnectedPayload*)data;
            ASSERT(bytes == sizeof(*payload));
            s_game.connId = connId;
            uint32_t    paramBytes;
            const void* params = MsgConnGetKeyParams(&paramBytes);
            s_game.conn = MsgConnCreate(socket, 0, GcGameOnHandshake, paramBytes, params, GC_RANDOM_BYTES,
                                        payload->random);
            return s_game.conn ? 1 : 0;
        }
        case GC_PROTO_CLOSED:
            if (connId != s_game.connId)
                return 0;
            if (s_game.status == STATUS_OK)
                s_game.status = STATUS_LOST;
            if (s_game.established) {
                uint32_t status = s_game.status;
                GcApiPostEvent(31, &status, sizeof(status));
            }
            return 0;
        case GC_PROTO_DESTROYED:
            if (connId != s_game.connId)
                return 0;
            if (s_game.conn)
                MsgConnClose(s_game.conn, 0, 0);
            s_game.conn = nullptr;
            s_game.connId = 0;
            s_game.s_transId = 0;
            s_game.established = false;
            s_game.leaveMessagePending = false;
            if (s_game.leaveTimer)
                EventTimerRemove(OnLeaveTimer, 0);
            s_game.leaveTimer = false;
            AgentSetConnection(nullptr);
            return 0;
        case GC_PROTO_DATA:
            if (connId != s_game.connId || !s_game.conn)
                return 0;
            return MsgConnReceive(s_game.conn, data, bytes, nullptr);
        default:
            ASSERT_NO_CASE(code);
            return 0;
    }
}
