// The login-server protocol on message channel 3: the two tables, the
// connection records, the handshake and session start, the keep-alive, the
// server's text file, the machine id and the cached server address.
//
// Archive file 2 holds two small records: stream 1 the machine id {16-byte
// id, u32 write count, u32 case-folded hash of the computer name}, stream 2
// the cached login-server address {24-byte address record, u32 time in
// seconds}. Archive file 10 is the text file the server keeps current; its
// transfer is {u32 size, u32 CRC-32, compressed data} in chunks of message
// 23, ended by an empty chunk. A file above 32768 bytes is never collected
// (the transfer stops growing and is dropped).
//
// At most one connection is the session connection (the first whose session
// message 1 arrived); a second connection that connects while one exists is
// refused. Game thread only.
#include "sk/net/cli/GcPrivate.h"
#include "base/compress/Cmp.h"
#include "base/os/win32/OsSysInfo.h"
#include "base/os/Err.h"
#include "base/rtl/Array.h"
#include "base/rtl/Crc.h"
#include "base/rtl/File.h"
#include "base/rtl/List.h"
#include "base/rtl/Log.h"
#include "base/rtl/Offset.h"
#include "base/rtl/Product.h"
#include "base/rtl/Str.h"
#include "base/rtl/Time.h"
#include "base/os/ExeClock.h"

#include <cstring>

#define MSG_BLKB(n) MSG_FIELD(MSG_FIELD_BLOCK_B, 0, n)
#define TRANS       MSG_U32

// Client to login server.
static const MsgField c0[] = { 0, MSG_U32 };
static const MsgField c1[] = { 1, MSG_STR(32), MSG_STR(32) };
static const MsgField c2[] = { 2, MSG_U32, MSG_BLK(16) };
static const MsgField c3[] = { 3, TRANS, MSG_STR(64), MSG_BLKB(20) };
static const MsgField c4[] = { 4, TRANS, MSG_U32, MSG_BLKB(20), MSG_STR(64), MSG_STR(20), MSG_STR(20) };
static const MsgField c5[] = { 5, TRANS, MSG_U32, MSG_BLKB(20), MSG_BLKB(20), MSG_STR(64) };
static const MsgField c6[] = { 6, TRANS, MSG_U32 };
static const MsgField c7[] = { 7, TRANS, MSG_STR(20) };
static const MsgField c8[] = { 8, TRANS, MSG_STR(20) };
static const MsgField c9[] = { 9, TRANS, MSG_STR(20), MSG_ARR(64, 0) };
static const MsgField c10[] = { 10, TRANS, MSG_STR(20) };
static const MsgField c11[] = { 11, TRANS, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField c12[] = { 12, TRANS, MSG_U32, MSG_BLK(16) };
static const MsgField c13[] = { 13, MSG_U32 };
static const MsgField c14[] = { 14, MSG_U32 };
static const MsgField c15[] = { 15, MSG_ARR(92, 0), MSG_BLK(16) };
static const MsgField c16[] = { 16, MSG_U32 };
static const MsgField c17[] = { 17, MSG_STR(256) };
static const MsgField c18[] = { 18, TRANS, MSG_U32, MSG_BLKB(20), MSG_STR(64), MSG_STR(104), MSG_STR(20), MSG_STR(20) };
static const MsgField c20[] = { 20, TRANS, MSG_U32, MSG_STR(64), MSG_STR(64), MSG_STR(256) };
static const MsgField c21[] = { 21, TRANS };
static const MsgField c22[] = { 22, MSG_U32 };
static const MsgField c23[] = { 23, TRANS };
static const MsgField c24[] = { 24, TRANS, MSG_STR(64) };
static const MsgField c25[] = { 25, TRANS, MSG_U32, MSG_BLKB(20), MSG_BLKB(20) };
static const MsgField c26[] = { 26, TRANS, MSG_U32, MSG_STR(20), MSG_STR(20) };
static const MsgField c27[] = { 27, TRANS, MSG_BLK(16), MSG_STR(20) };
static const MsgField c29[] = { 29, TRANS, MSG_U32 };
static const MsgField c31[] = { 31, TRANS, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32,
                                MSG_STR(64), MSG_STR(16), MSG_STR(256), MSG_STR(32), MSG_STR(28), MSG_STR(28),
                                MSG_STR(32), MSG_STR(32), MSG_STR(28), MSG_STR(4), MSG_STR(32), MSG_STR(4),
                                MSG_STR(28), MSG_STR(12), MSG_STR(20), MSG_STR(64) };
static const MsgField c32[] = { 32, TRANS, MSG_ARR(512, 0) };
static const MsgField c33[] = { 33, TRANS, MSG_U32 };
static const MsgField c34[] = { 34, TRANS };
static const MsgField c35[] = { 35, MSG_U32 };
static const MsgField c36[] = { 36, TRANS, MSG_STR(64), MSG_STR(16) };
static const MsgField c37[] = { 37, TRANS, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_BLK(16) };
static const MsgField c38[] = { 38, MSG_U8 };
static const MsgField c39[] = { 39, TRANS };
static const MsgField c40[] = { 40, TRANS, MSG_STR(28), MSG_STR(28), MSG_STR(32), MSG_STR(32), MSG_STR(12),
                                MSG_STR(28), MSG_STR(28) };
static const MsgField c41[] = { 41, TRANS, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField c42[] = { 42, TRANS, MSG_STR(20), MSG_STR(20) };
static const MsgField c43[] = { 43, TRANS, MSG_ARR(128, 2), MSG_ARR(128, 2) };
static const MsgField c44[] = { 44, TRANS, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32,
                                MSG_STR(32), MSG_STR(64), MSG_STR(64), MSG_STR(28), MSG_STR(4), MSG_STR(4),
                                MSG_STR(12), MSG_STR(8), MSG_STR(32), MSG_STR(28), MSG_STR(64), MSG_STR(64),
                                MSG_STR(10), MSG_STR(6), MSG_ARR(128, 2), MSG_ARR(128, 2) };
static const MsgField c45[] = { 45, TRANS };
static const MsgField c46[] = { 46 };
static const MsgField c48[] = { 48, TRANS };
static const MsgField c49[] = { 49, TRANS };
static const MsgField c50[] = { 50, TRANS, MSG_STR(10) };
static const MsgField c51[] = { 51, TRANS, MSG_U32, MSG_U32, MSG_U32, MSG_STR(18) };
static const MsgField c52[] = { 52, TRANS, MSG_U32, MSG_U32 };
static const MsgField c53[] = { 53, TRANS };
static const MsgField c54[] = { 54, TRANS, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_BLK(256),
                                MSG_STR(32), MSG_STR(64), MSG_STR(64), MSG_STR(28), MSG_STR(4), MSG_STR(4),
                                MSG_STR(12), MSG_STR(8), MSG_STR(32), MSG_STR(28), MSG_STR(64), MSG_STR(64),
                                MSG_STR(10), MSG_ARR(128, 2), MSG_ARR(128, 2) };
static const MsgField c55[] = { 55, TRANS, MSG_STR(20), MSG_STR(20) };
static const MsgField c56[] = { 56, TRANS, MSG_BLK(16), MSG_BLK(16), MSG_STR(20), MSG_STR(20) };

#define SEND_ROW(f) { f, MSG_ROW_WORDS(f) }
static const MsgSendDef s_send[] = {
    SEND_ROW(c0),  SEND_ROW(c1),  SEND_ROW(c2),  SEND_ROW(c3),  SEND_ROW(c4),  SEND_ROW(c5),  SEND_ROW(c6),
    SEND_ROW(c7),  SEND_ROW(c8),  SEND_ROW(c9),  SEND_ROW(c10), SEND_ROW(c11), SEND_ROW(c12), SEND_ROW(c13),
    SEND_ROW(c14), SEND_ROW(c15), SEND_ROW(c16), SEND_ROW(c17), SEND_ROW(c18), SEND_ROW(c20), SEND_ROW(c21),
    SEND_ROW(c22), SEND_ROW(c23), SEND_ROW(c24), SEND_ROW(c25), SEND_ROW(c26), SEND_ROW(c27), SEND_ROW(c29),
    SEND_ROW(c31), SEND_ROW(c32), SEND_ROW(c33), SEND_ROW(c34), SEND_ROW(c35), SEND_ROW(c36), SEND_ROW(c37),
    SEND_ROW(c38), SEND_ROW(c39), SEND_ROW(c40), SEND_ROW(c41), SEND_ROW(c42), SEND_ROW(c43), SEND_ROW(c44),
    SEND_ROW(c45), SEND_ROW(c46), SEND_ROW(c48), SEND_ROW(c49), SEND_ROW(c50), SEND_ROW(c51), SEND_ROW(c52),
    SEND_ROW(c53), SEND_ROW(c54), SEND_ROW(c55), SEND_ROW(c56),
};
static_assert(sizeof(s_send) / sizeof(s_send[0]) == 53, "53 client messages");

// Login server to client.
static const MsgField s0[] = { 0, MSG_U32 };
static const MsgField s1[] = { 1, MSG_U32, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s2[] = { 2, TRANS, MSG_U32 };
static const MsgField s3[] = { 3, TRANS, MSG_U32 };
static const MsgField s4[] = { 4, TRANS, MSG_STR(2048) };
static const MsgField s5[] = { 5, TRANS, MSG_STR(28), MSG_STR(28), MSG_STR(32), MSG_STR(32), MSG_STR(12),
                               MSG_STR(28), MSG_STR(28) };
static const MsgField s7[] = { 7, TRANS, MSG_BLK(16), MSG_U32, MSG_STR(20), MSG_ARR(64, 0) };
static const MsgField s8[] = { 8, TRANS, MSG_U32, MSG_BLK(24), MSG_U32 };
static const MsgField s9[] = { 9, TRANS, MSG_U32, MSG_U32, MSG_BLK(24), MSG_U32 };
static const MsgField s10[] = { 10, TRANS, MSG_U32, MSG_BLK(16), MSG_STR(20) };
static const MsgField s11[] = { 11, MSG_U32, MSG_BLK(16), MSG_STR(20), MSG_STR(20) };
static const MsgField s12[] = { 12, MSG_U32, MSG_STR(20), MSG_STR(256) };
static const MsgField s13[] = { 13, MSG_U32, MSG_U32, MSG_STR(256), MSG_STR(256) };
static const MsgField s14[] = { 14, TRANS, MSG_U32, MSG_ARR(32, 0) };
static const MsgField s16[] = { 16, MSG_U32, MSG_U32, MSG_BLK(16), MSG_STR(20), MSG_STR(20), MSG_STR(256) };
static const MsgField s17[] = { 17, TRANS, MSG_U32, MSG_U32, MSG_BLK(8), MSG_BLK(8), MSG_BLK(16), MSG_BLK(16),
                                MSG_U32, MSG_ARR(200, 0), MSG_U8, MSG_U32 };
static const MsgField s18[] = { 18, MSG_U32, MSG_U32, MSG_BLK(16), MSG_STR(20), MSG_STR(20), MSG_STR(256) };
static const MsgField s19[] = { 19, MSG_U32 };
static const MsgField s20[] = { 20, TRANS, MSG_U32 };
static const MsgField s22[] = { 22, TRANS, MSG_ARR(2048, 0) };
static const MsgField s23[] = { 23, MSG_ARR(4096, 0) };
static const MsgField s24[] = { 24, MSG_U32, MSG_BLK(8), MSG_BLK(8), MSG_ARR(200, 0) };
static const MsgField s26[] = { 26, TRANS, MSG_REP(11), MSG_U8, MSG_U8 };
static const MsgField s27[] = { 27, TRANS, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s28[] = { 28, TRANS, MSG_U32 };
static const MsgField s29[] = { 29, TRANS, MSG_U32, MSG_U32 };
static const MsgField s30[] = { 30, TRANS, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s31[] = { 31, TRANS, MSG_ARR(16, 2), MSG_ARR(16, 2) };
static const MsgField s32[] = { 32, MSG_STR(20), MSG_U32, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s33[] = { 33, MSG_STR(20), MSG_U32, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s34[] = { 34, TRANS, MSG_BLK(12) };
static const MsgField s35[] = { 35, TRANS, MSG_U32, MSG_BLK(16), MSG_BLK(16), MSG_BLK(16), MSG_STR(16) };
static const MsgField s36[] = { 36, TRANS, MSG_U32, MSG_U32, MSG_STR(4), MSG_STR(20), MSG_STR(16) };
static const MsgField s38[] = { 38, TRANS, MSG_U32 };

static uint32_t GcAuthDispatch(const void* record, void* param);

#define RECV_ROW(f) { f, MSG_ROW_WORDS(f), GcAuthDispatch }
static const MsgRecvDef s_recv[] = {
    RECV_ROW(s0),  RECV_ROW(s1),  RECV_ROW(s2),  RECV_ROW(s3),  RECV_ROW(s4),  RECV_ROW(s5),  RECV_ROW(s7),
    RECV_ROW(s8),  RECV_ROW(s9),  RECV_ROW(s10), RECV_ROW(s11), RECV_ROW(s12), RECV_ROW(s13), RECV_ROW(s14),
    RECV_ROW(s16), RECV_ROW(s17), RECV_ROW(s18), RECV_ROW(s19), RECV_ROW(s20), RECV_ROW(s22), RECV_ROW(s23),
    RECV_ROW(s24), RECV_ROW(s26), RECV_ROW(s27), RECV_ROW(s28), RECV_ROW(s29), RECV_ROW(s30), RECV_ROW(s31),
    RECV_ROW(s32), RECV_ROW(s33), RECV_ROW(s34), RECV_ROW(s35), RECV_ROW(s36), RECV_ROW(s38),
};
static_assert(sizeof(s_recv) / sizeof(s_recv[0]) == 34, "34 server messages");

void GcAuthGetTables(const MsgSendDef** send, uint32_t* sendCount, const MsgRecvDef** recv, uint32_t* recvCount) {
    *send = s_send;
    *sendCount = sizeof(s_send) / sizeof(s_send[0]);
    *recv = s_recv;
    *recvCount = sizeof(s_recv) / sizeof(s_recv[0]);
}

// --- State ------------------------------------------------------------------

enum : uint32_t {
    CONN_PENDING     = 1,
    CONN_SYSINFO     = 2,
    CONN_SESSION_UP  = 4,
};

static constexpr uint32_t FILE_ID_MACHINE   = 2;
static constexpr uint32_t STREAM_MACHINE_ID = 1;
static constexpr uint32_t STREAM_ADDRESS    = 2;
static constexpr uint32_t FILE_ID_TEXT      = 10;
static constexpr uint32_t TEXT_FILE_MAX     = 0x8000;
static constexpr uint32_t TRANSFER_HEAD     = 8;
static constexpr uint32_t ADDRESS_MAX_AGE   = 43199;
static constexpr uint32_t KEEPALIVE_BITS    = 0x42F00001;  // one step above 120.0f

struct GcAuthConn {
    uint32_t          m_id = 0;
    TLink<GcAuthConn> m_link;
    IoSocket*         m_socket = nullptr;
    MsgConn*          m_conn = nullptr;
    uint32_t          m_serverValue = 0;
    uint32_t          m_flags = 0;
    TArray<uint8_t>   m_transfer;
    bool              m_transferDropped = false;
};

#pragma pack(push, 1)
struct MachineIdRecord {
    uint8_t  id[16];
    uint32_t writes;
    uint32_t nameHash;
};
struct CachedAddressRecord {
    ExeAddrRecord address;
    uint32_t      time;
};
#pragma pack(pop)
static_assert(sizeof(MachineIdRecord) == 24, "machine id record");
static_assert(sizeof(CachedAddressRecord) == 28, "cached address record");

// Process state: what is computed once per run.
static struct {
    uint8_t            machineId[16];
    bool               machineIdKnown;
    ExeAddrRecord      cachedAddress;
    bool               cachedAddressKnown;
    OsSystemInfoRecord sysInfo;
    bool               sysInfoKnown;
    int32_t            helloStatus = -1;
    uint32_t           helloValue;
    int32_t            fileStatus = -1;
    uint32_t           language;
} s_run;

// Protocol state, from GcAuthRegister to GcAuthUnregister.
static struct {
    TList<GcAuthConn> conns;
    GcAuthConn*       session;
    uint32_t          pendingCount;
    HFile             textFile;
    uint32_t          textCrc;
} s_auth;

// --- Machine id and address cache ---------------------------------------

static bool ReadStream(uint32_t stream, void* dst, uint32_t bytes) {
    uint32_t error = 0;
    HFile    file = FileOpenStream(nullptr, FILE_ID_MACHINE, stream, FILE_OPEN_READ, &error);
    if (!file)
        return false;
    uint32_t    have = 0;
    const void* data = FileLock(file, &have);
    bool        ok = data && have == bytes;
    if (ok)
        memcpy(dst, data, bytes);
    FileUnlock(file, data);
    HandleClose(file);
    return ok;
}

static void WriteStream(uint32_t stream, const void* src, uint32_t bytes) {
    uint32_t error = 0;
    HFile    file = FileOpenStream(nullptr, FILE_ID_MACHINE, stream, FILE_OPEN_WRITE, &error);
    if (!file) {
        LogMsg(2, "Unable to write archive file %u stream %u (%u)", FILE_ID_MACHINE, stream, error);
        return;
    }
    FileWrite(file, src, bytes);
    HandleClose(file);
}

const uint8_t* GcAuthGetMachineId() {
    if (s_run.machineIdKnown)
        return s_run.machineId;
    s_run.machineIdKnown = true;
    wchar_t name[256];
    OsGetComputerName(256, name);
    uint32_t        hash = StrHashI(name);
    MachineIdRecord record = {};
    bool            have = ReadStream(STREAM_MACHINE_ID, &record, sizeof(record));
    if (have && (record.nameHash == hash || record.writes > 2)) {
        memcpy(s_run.machineId, record.id, sizeof(record.id));
        return s_run.machineId;
    }
    uint32_t writes = have ? record.writes : 0;
    if (!OsCreateGuid(record.id)) {
        memset(s_run.machineId, 0, sizeof(s_run.machineId));
        return s_run.machineId;
    }
    record.writes = writes + 1;
    record.nameHash = hash;
    memcpy(s_run.machineId, record.id, sizeof(record.id));
    WriteStream(STREAM_MACHINE_ID, &record, sizeof(record));
    return s_run.machineId;
}

void GcAuthGetCachedAddress(ExeAddrRecord* address) {
    ASSERT(address);
    if (!s_run.cachedAddressKnown) {
        CachedAddressRecord record;
        memset(&s_run.cachedAddress, 0, sizeof(s_run.cachedAddress));
        if (ReadStream(STREAM_ADDRESS, &record, sizeof(record)) &&
            TimeGetSeconds() - record.time <= ADDRESS_MAX_AGE)
            s_run.cachedAddress = record.address;
        s_run.cachedAddressKnown = true;
    }
    *address = s_run.cachedAddress;
}

void GcAuthCacheAddress(const ExeAddrRecord* address) {
    ASSERT(address);
    if (s_run.cachedAddressKnown && !memcmp(&s_run.cachedAddress, address, sizeof(*address)))
        return;
    s_run.cachedAddress = *address;
    s_run.cachedAddressKnown = true;
    CachedAddressRecord record = { *address, TimeGetSeconds() };
    WriteStream(STREAM_ADDRESS, &record, sizeof(record));
}

// Test seam: the next reads of the machine id and the cached address go to
// the archive again.
void GcAuthForgetRunStateForTest() {
    s_run.machineIdKnown = false;
    s_run.cachedAddressKnown = false;
    s_run.helloStatus = -1;
    s_run.fileStatus = -1;
    s_run.language = 0;
}

// --- Registration and queries -------------------------------------------

void GcAuthRegister() {
    MsgChannelRegisterProtocol(GC_AUTH_CHANNEL, nullptr, s_send, sizeof(s_send) / sizeof(s_send[0]), s_recv,
                               sizeof(s_recv) / sizeof(s_recv[0]));
    s_auth.conns.SetLinkOffset(RtlMemberOffset(&GcAuthConn::m_link));
    s_auth.session = nullptr;
    s_auth.pendingCount = 0;
    s_auth.textCrc = 0;
    uint32_t error = 0;
    s_auth.textFile = FileOpenId(FILE_ID_TEXT, FILE_OPEN_READ, &error);
}

void GcAuthUnregister() {
    MsgChannelUnregisterProtocol(GC_AUTH_CHANNEL, nullptr);
    if (s_auth.textFile)
        HandleClose(s_auth.textFile);
    s_auth.textFile = nullptr;
}

int32_t GcAuthConnCheck(uint32_t* id) {
    ASSERT(id);
    if (s_auth.session) {
        *id = s_auth.session->m_id;
        return 0;
    }
    *id = 0;
    if (s_auth.pendingCount)
        return -1;
    int32_t error = GcConnGetError();
    ASSERT(error);
    return error;
}

uint32_t GcAuthHasSession() {
    return s_auth.session ? 1 : 0;
}

uint32_t GcAuthIsSessionUp() {
    return s_auth.session && (s_auth.session->m_flags & CONN_SESSION_UP) ? 1 : 0;
}

uint32_t GcAuthGetServerValue() {
    return s_auth.session ? s_auth.session->m_serverValue : 0;
}

int32_t GcAuthGetHelloStatus(uint32_t* value) {
    if (value)
        *value = s_run.helloValue;
    return s_run.helloStatus;
}

int32_t GcAuthGetServerFileStatus() {
    return s_run.fileStatus;
}

void GcAuthSend(const uintptr_t* args, uint32_t count) {
    if (s_auth.session && s_auth.session->m_conn)
        MsgConnSendFields(s_auth.session->m_conn, args, count);
}

static void SendValue(uint32_t code, uint32_t value) {
    uintptr_t args[] = { code, value };
    GcAuthSend(args, 2);
}

void GcAuthSetLanguage(uint32_t language) {
    s_run.language = language;
}

uint32_t GcAuthGetLanguage() {
    return s_run.language;
}

void GcAuthSendLogout(uint32_t value) {
    if (!s_auth.session)
        return;
    SendValue(13, value);
    s_auth.session->m_flags &= ~CONN_SESSION_UP;
}

// --- Keep-alive -----------------------------------------------------------

static void KeepAlive(const EventMsg*, const void* payload);

static void ForgetSession() {
    if (!s_auth.session)
        return;
    EventTimerRemove(KeepAlive, s_auth.session->m_id);
    s_auth.session = nullptr;
}

static void SendKeepAlive() {
    SendValue(0, ExeTimeGetMs() | 1);
    float seconds;
    uint32_t bits = KEEPALIVE_BITS;
    memcpy(&seconds, &bits, sizeof(seconds));
    EventTimerAdd(seconds, KeepAlive, s_auth.session->m_id);
}

static void KeepAlive(const EventMsg*, const void* payload) {
    EventTimerPayload timer;
    memcpy(&timer, payload, sizeof(timer));
    if (s_auth.session && s_auth.session->m_id == timer.param)
        SendKeepAlive();
}

uint32_t GcAuthRestart(uint32_t group) {
    ExeAddrRecord cached;
    GcAuthGetCachedAddress(&cached);
    if (!GcConnAuthConnect(group, &cached))
        return 0;
    ForgetSession();
    return 1;
}

// --- Session messages ---------------------------------------------------

static uint32_t TextFileCrc() {
    if (!s_auth.textFile)
        return s_auth.textCrc;
    uint32_t    bytes = 0;
    const void* data = FileLock(s_auth.textFile, &bytes);
    s_auth.textCrc = data ? CrcCompute(0, data, bytes) : 0;
    FileUnlock(s_auth.textFile, data);
    HandleClose(s_auth.textFile);
    s_auth.textFile = nullptr;
    return s_auth.textCrc;
}

static void OnHello(GcAuthConn* conn, const uint32_t* fields) {
    conn->m_serverValue = fields[0];
    if (!s_auth.session) {
        s_auth.session = conn;
        SendKeepAlive();
        SendValue(35, TextFileCrc());
        if (conn->m_flags & CONN_PENDING) {
            conn->m_flags &= ~CONN_PENDING;
            --s_auth.pendingCount;
        }
    }
    s_run.helloValue = fields[1];
    s_run.helloStatus = 0;
    GcApiPostEvent(10, &fields[1], sizeof(uint32_t));
}

// The end of a transfer: a whole, current file replaces file 10.
static void EndTransfer(GcAuthConn* conn) {
    const uint8_t* data = conn->m_transfer.Ptr();
    uint32_t       bytes = conn->m_transfer.Count();
    if (!conn->m_transferDropped && bytes > 7) {
        uint32_t size, crc;
        memcpy(&size, data, 4);
        memcpy(&crc, data + 4, 4);
        if (size == 0) {
            if (crc == CrcCompute(0, nullptr, 0)) {
                FileDelete(nullptr, FILE_ID_TEXT);
                s_auth.textCrc = crc;
            }
        } else if (size <= TEXT_FILE_MAX) {
            TArray<uint8_t> file;
            file.SetCount(size);
            if (CmpDecompress(file.Ptr(), size, data + TRANSFER_HEAD, bytes - TRANSFER_HEAD, nullptr, 0) &&
                CrcCompute(0, file.Ptr(), size) == crc) {
                uint32_t error = 0;
                if (HFile out = FileOpenId(FILE_ID_TEXT, FILE_OPEN_WRITE, &error)) {
                    FileWrite(out, file.Ptr(), size);
                    HandleClose(out);
                    s_auth.textCrc = crc;
                }
            } else {
                LogMsg(2, "Server file dropped: bad data (%u bytes)", size);
            }
        }
    }
    s_run.fileStatus = 0;
    GcApiPostEvent(51, nullptr, 0);
    conn->m_transfer.SetCount(0);
    conn->m_transfer.Trim(0);
    conn->m_transferDropped = false;
}

static void OnFileChunk(GcAuthConn* conn, uint32_t bytes, const uint8_t* chunk) {
    if (!bytes) {
        EndTransfer(conn);
        return;
    }
    if (conn->m_transferDropped)
        return;
    uint32_t have = conn->m_transfer.Count();
    if (have + bytes > TRANSFER_HEAD + TEXT_FILE_MAX) {
        LogMsg(2, "Server file dropped: more than %u bytes", TEXT_FILE_MAX);
        conn->m_transfer.SetCount(0);
        conn->m_transfer.Trim(0);
        conn->m_transferDropped = true;
        return;
    }
    conn->m_transfer.Append(chunk, bytes);
}

static void OnLoginReplySession(GcAuthConn* conn) {
    if (!(conn->m_flags & CONN_SYSINFO)) {
        conn->m_flags |= CONN_SYSINFO;
        if (!s_run.sysInfoKnown) {
            OsSystemInfo(&s_run.sysInfo);
            s_run.sysInfoKnown = true;
        }
        uintptr_t args[] = { 15, sizeof(s_run.sysInfo), (uintptr_t)&s_run.sysInfo, (uintptr_t)GcAuthGetMachineId() };
        MsgConnSendFields(conn->m_conn, args, 4);
    }
    conn->m_flags |= CONN_SESSION_UP;
}

static uint32_t GcAuthDispatch(const void* record, void* param) {
    GcAuthConn* conn = (GcAuthConn*)param;
    ASSERT(conn);
    uint32_t code;
    memcpy(&code, record, 4);
    const uint8_t* fields = (const uint8_t*)record + 4;
    switch (code) {
        case 0:
            return 1;
        case 1: {
            uint32_t values[4];
            memcpy(values, fields, sizeof(values));
            OnHello(conn, values);
            return 1;
        }
        case 23: {
            uint32_t bytes;
            memcpy(&bytes, fields, 4);
            OnFileChunk(conn, bytes, fields + 4);
            return 1;
        }
        case 17: {
            uint32_t result = GcApiOnAuthMessage(record, conn);
            OnLoginReplySession(conn);
            return result;
        }
        default:
            return GcApiOnAuthMessage(record, conn);
    }
}

// --- Connections ----------------------------------------------------------

static uint32_t GcAuthOnHandshake(void* param, uint32_t status) {
    GcAuthConn* conn = (GcAuthConn*)param;
    if (status || !conn)
        return 0;
    wchar_t user[32], computer[32];
    OsGetUserName(32, user);
    OsGetComputerName(32, computer);
    uintptr_t hello[] = { 1, (uintptr_t)user, (uintptr_t)computer };
    MsgConnSendFields(conn->m_conn, hello, 3);
    uintptr_t build[] = { 2, ProductGetBuildId(), (uintptr_t)GcAuthGetMachineId() };
    MsgConnSendFields(conn->m_conn, build, 3);
    if (s_run.language) {
        uintptr_t language[] = { 22, s_run.language };
        MsgConnSendFields(conn->m_conn, language, 2);
    }
    MsgConnFlushPending(conn->m_conn);
    MsgConnSetNagle(conn->m_conn, 0);
    MsgConnSetQueue(conn->m_conn, GcApiGetMsgQueue());
    return 1;
}

// Clears the pending mark and the session; 1 when the session was up.
static uint32_t OnClosed(GcAuthConn* conn) {
    if (conn->m_flags & CONN_PENDING) {
        conn->m_flags &= ~CONN_PENDING;
        --s_auth.pendingCount;
    }
    uint32_t wasUp = 0;
    if (conn == s_auth.session) {
        wasUp = conn->m_flags & CONN_SESSION_UP ? 1 : 0;
        conn->m_flags &= ~CONN_SESSION_UP;
        ForgetSession();
    }
    return wasUp;
}

static void OnLost(GcAuthConn* conn) {
    if (OnClosed(conn)) {
        LogMsg(0, "Login server connection lost");
        GcApiPostSessionEvent();
    }
}

uint32_t GcAuthProtocolProc(uint32_t code, IoSocket* socket, uint32_t bytes, const void* data, void** slot,
                            uint32_t connId) {
    switch (code) {
        case GC_PROTO_CONNECT_FAILED: {
            ExeAddrRecord zero = {};
            GcAuthCacheAddress(&zero);
            return 0;
        }
        case GC_PROTO_CONNECTED: {
            if (s_auth.session)
                return 0;
            const GcConnectedPayload* payload = (const GcConnectedPayload*)data;
            ASSERT(bytes == sizeof(*payload));
            GcAuthConn* conn = new GcAuthConn;
            conn->m_id = connId;
            conn->m_socket = socket;
            uint32_t    paramBytes;
            const void* params = MsgConnGetKeyParams(&paramBytes);
            conn->m_conn = MsgConnCreate(socket, GC_AUTH_CHANNEL, GcAuthOnHandshake, paramBytes, params,
                                         GC_RANDOM_BYTES, payload->random);
            conn->m_flags = CONN_PENDING;
            ++s_auth.pendingCount;
            s_auth.conns.Link(conn, LIST_LINK_BEFORE, nullptr);
            *slot = conn;
            GcAuthCacheAddress(&payload->address);
            return conn->m_conn ? 1 : 0;
        }
        case GC_PROTO_CLOSED:
            if (GcAuthConn* conn = (GcAuthConn*)*slot)
                OnLost(conn);
            return 0;
        case GC_PROTO_DESTROYED: {
            GcAuthConn* conn = (GcAuthConn*)*slot;
            if (!conn)
                return 0;
            OnClosed(conn);
            if (conn->m_conn)
                MsgConnClose(conn->m_conn, 0, 0);
            delete conn;
            *slot = nullptr;
            return 0;
        }
        case GC_PROTO_DATA: {
            GcAuthConn* conn = (GcAuthConn*)*slot;
            if (!conn || !conn->m_conn)
                return 0;
            if (MsgConnReceive(conn->m_conn, data, bytes, conn))
                return 1;
            OnLost(conn);
            return 0;
        }
        default:
            ASSERT_NO_CASE(code);
            return 0;
    }
}
