// The message connection: key agreement, handshake records, RC4 in both
// directions, the send buffer and the flush queue.
//
// Handshake records (not enciphered, before any message): {u8 type, u8 length
// of the whole record, data}. Type 0 (client to server): the client's public
// value, at most 64 bytes, least significant first. Type 1 (server to client,
// 22 bytes): the 20-byte server seed. Type 2 (server to client, 6 bytes or
// more): a u32 status code. A record split across arrivals is collected (it
// is at most 255 bytes) until it is whole.
//
// The key: the client draws a secret exponent x, sends g^x mod p and keeps the
// low 20 bytes of Y^x mod p; XORed with the server's seed they key RC4 (after
// CryptMixKey) for both directions, each a continuous keystream.
#include "net/msg/MsgPrivate.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/ByteReader.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "base/services/BigNum.h"
#include "net/gamelib/Gm.h"

#include <cmath>
#include <cstring>
#include <new>

// Counted on top of every arrival and flush: the cost of the packet headers.
static constexpr uint32_t PACKET_OVERHEAD = 52;
static constexpr uint32_t HANDSHAKE_PUBLIC = 0;
static constexpr uint32_t HANDSHAKE_SEED = 1;
// Highest record type accepted; ReceiveHandshake rejects larger values by comparing with this
// constant, so a new type above it needs that bound moved too.
static constexpr uint32_t HANDSHAKE_STATUS = 2;
static constexpr uint32_t SEED_RECORD_BYTES = 2 + 20;
// Two header bytes plus the four-byte status code; data after the code is ignored.
static constexpr uint32_t STATUS_RECORD_MIN = 6;
static constexpr uint32_t RECEIVE_SCRATCH = 4096;

// The deployment's key parameters: version 1, generator 4, a 512-bit safe
// prime and the server's public value.
static const MsgKeyParams s_keyParams = {
    1,
    4,
    { 0x3b, 0x01, 0x0d, 0xb0, 0x09, 0xf5, 0x57, 0x18, 0x1e, 0x75, 0xbe, 0x0b, 0x47, 0x08, 0xdd, 0x9d,
      0x99, 0x68, 0x73, 0xb4, 0x2b, 0x5c, 0x19, 0xc0, 0x9b, 0xeb, 0xa8, 0xfc, 0xaa, 0xea, 0x57, 0x8a,
      0x29, 0x39, 0x83, 0x0c, 0xcd, 0x5b, 0x6b, 0x8b, 0x77, 0xf4, 0x23, 0x47, 0x68, 0x81, 0x18, 0xbb,
      0xb5, 0x2e, 0xfb, 0xdc, 0x15, 0x0d, 0x17, 0x64, 0xa4, 0xf0, 0x09, 0x97, 0xea, 0xd8, 0xec, 0x8c },
    { 0x72, 0x4f, 0x9d, 0xbd, 0xe4, 0x56, 0x46, 0xbd, 0x2d, 0x4f, 0x2f, 0x1f, 0x74, 0xbe, 0xec, 0xab,
      0x7b, 0x41, 0xb2, 0x26, 0x51, 0xce, 0xa6, 0xea, 0xc5, 0x55, 0x7b, 0xec, 0x3f, 0x71, 0xb8, 0xd3,
      0x9e, 0x06, 0xa7, 0xb2, 0xfd, 0x9d, 0x5f, 0x91, 0xc0, 0x50, 0x20, 0xc3, 0x09, 0xa8, 0x2c, 0xf6,
      0x40, 0xa8, 0x44, 0xf5, 0xa3, 0xde, 0xad, 0xa6, 0xdf, 0x8f, 0x33, 0xf8, 0x13, 0x70, 0x84, 0x63 },
};

// Process state: the test seams (null and 0 in the product).
static struct {
    // Borrowed pointer, not a copy, unlike the exponent bytes below.
    const void* keyParams;
    uint32_t    keyParamBytes;
    uint8_t     exponent[64];
    // Zero makes MsgKeyAgree draw a random exponent.
    uint32_t    exponentBytes;
} s_test;

// Returns the test block when one is set, otherwise the built-in one, and stores its size in
// bytes. The block stays owned by this module or by the test.
const void* MsgConnGetKeyParams(uint32_t* bytes) {
    ASSERT(bytes);
    if (s_test.keyParams) {
        *bytes = s_test.keyParamBytes;
        return s_test.keyParams;
    }
    *bytes = sizeof(s_keyParams);
    return &s_keyParams;
}

// The block must stay alive until it is replaced, because only its address is kept. Passing null
// restores the built-in parameters, and the size is then forced to 0 whatever was passed.
void MsgConnSetKeyParamsForTest(const void* params, uint32_t bytes) {
    s_test.keyParams = params;
    s_test.keyParamBytes = params ? bytes : 0;
}

// Copies the bytes, so the caller's buffer may go away afterwards. At most 64 bytes fit; a count
// of 0 returns to random exponents.
void MsgConnSetExponentForTest(const void* bytes, uint32_t count) {
    ASSERT(count <= sizeof(s_test.exponent));
    ASSERT(bytes || !count);
    memset(s_test.exponent, 0, sizeof(s_test.exponent));
    if (count)
        memcpy(s_test.exponent, bytes, count);
    s_test.exponentBytes = count;
}

// Ciphers.
void MsgRc4Init(MsgRc4* state, uint32_t keyBytes, const void* key) {
    ASSERT(state);
    ASSERT(key || !keyBytes);
    // The key is fitted to the fixed size: a shorter one is padded with zeros, a longer one is cut
    // off.
    uint8_t mixed[CRYPT_RC4_DERIVED_KEY_BYTES] = {};
    memcpy(mixed, key, keyBytes < sizeof(mixed) ? keyBytes : sizeof(mixed));
    // The mixing works in place and has to come before the schedule, which is built from the mixed
    // bytes.
    CryptMixKey(mixed);
    Rc4Schedule(state, sizeof(mixed), mixed);
    memset(mixed, 0, sizeof(mixed));
}

// RC4 XORs a keystream, so the same call enciphers and deciphers. Each call advances the state by
// the given number of bytes, so a stream must pass through once, in order and without gaps; how it
// is cut into calls does not matter.
void MsgRc4Crypt(MsgRc4* state, uint32_t bytes, const void* input, void* output) {
    Rc4Process(state, (uint8_t*)output, bytes, (const uint8_t*)input);
}

// Key agreement: leaves the low bytes of the shared value in the key material
// and the client's public value in publicValue (empty when the block is not
// a version-1 block of 136 bytes).
static void MsgKeyAgree(uint32_t paramBytes, const void* params, uint8_t keyMaterial[MSGCONN_KEY_BYTES],
                        CBigNum* publicValue) {
    // Stays empty when the parameter block is rejected.
    CBigNum shared;
    // The size is compared first, so the version is read only from a block of full length.
    if (paramBytes == MSG_KEY_PARAMS_BYTES && ((const MsgKeyParams*)params)->version == 1) {
        const MsgKeyParams* block = (const MsgKeyParams*)params;
        CBigNum prime(sizeof(block->prime), block->prime);
        CBigNum server(sizeof(block->serverPublic), block->serverPublic);
        CBigNum generator(block->generator);
        CBigNum exponent;
        if (s_test.exponentBytes)
            exponent.FromBytes(s_test.exponentBytes, s_test.exponent);
        else
            exponent.RandomizeSecure(512);
        // Both sides reach the same value: the server's public value raised to x equals this
        // client's public value raised to the server's own exponent, modulo the same prime.
        shared.PowMod(server, exponent, prime);
        publicValue->PowMod(generator, exponent, prime);
        // The secret exponent is wiped as soon as both powers are computed.
        if (exponent.Count())
            memset(exponent.Ptr(), 0, exponent.Count() * sizeof(Val));
    }
    // Clearing first gives a shared value shorter than the key material zeros in its high bytes
    // instead of leftovers.
    memset(keyMaterial, 0, MSGCONN_KEY_BYTES);
    uint32_t bytes;
    const void* data = shared.GetData(&bytes);
    memcpy(keyMaterial, data, bytes < MSGCONN_KEY_BYTES ? bytes : MSGCONN_KEY_BYTES);
    if (bytes)
        memset(shared.Ptr(), 0, bytes);
}

static void SendPublicValue(MsgConn* conn, const CBigNum& publicValue) {
    uint32_t       bytes;
    const uint8_t* data = (const uint8_t*)publicValue.GetData(&bytes);
    // The value is least significant byte first, so zeros at the end are leading zeros and can be
    // dropped. A full 64-byte value makes a 66-byte record; an empty one makes the two-byte record
    // {0, 2}.
    while (bytes && !data[bytes - 1])
        --bytes;
    ASSERT(bytes <= 64);
    uint8_t record[2 + 64];
    record[0] = HANDSHAKE_PUBLIC;
    record[1] = (uint8_t)(2 + bytes);
    memcpy(record + 2, data, bytes);
    IoSocketSend(conn->socket, record, 2 + bytes);
}

// Returns null, without touching the socket, when the channel cannot be acquired. Otherwise the
// connection holds a channel reference until MsgConnClose, and its public value is sent before
// this returns. A null socket is allowed: the key agreement still runs, but nothing is sent.
MsgConn* MsgConnCreate(IoSocket* socket, int32_t channelId, MsgConnCallback callback, uint32_t paramBytes,
                       const void* params, uint32_t keyBytes, const void* keyMaterial) {
    uint32_t    maxRecvBytes;
    MsgChannel* channel = MsgChannelAcquire(channelId, nullptr, &maxRecvBytes);
    if (!channel)
        return nullptr;
    // The connection and its receive record share one block, so a single MemFree releases both.
    // The record's size is the channel's largest receive record.
    void*    block = MEMALLOC(sizeof(MsgConn) + maxRecvBytes, MEM_FLAG_ZERO);
    MsgConn* conn = new (block) MsgConn();
    conn->socket = socket;
    conn->channelId = channelId;
    conn->channel = channel;
    conn->alive = 1;
    conn->sendEnabled = 1;
    // sendWrite equal to sendBuffer means that no output is waiting.
    conn->sendWrite = conn->sendBuffer;
    conn->mode = MSGCONN_MODE_HANDSHAKE;
    conn->callback = callback;
    conn->recvRecordBytes = maxRecvBytes;
    conn->recvRecord = (uint8_t*)(conn + 1);

    ASSERT(keyMaterial || !keyBytes);
    if (keyBytes)
        memcpy(conn->keyMaterial, keyMaterial, keyBytes < MSGCONN_KEY_BYTES ? keyBytes : MSGCONN_KEY_BYTES);
    else
        GmRandomBytes(MSGCONN_KEY_BYTES, conn->keyMaterial);

    CBigNum publicValue;
    MsgKeyAgree(paramBytes, params, conn->keyMaterial, &publicValue);
    if (socket)
        SendPublicValue(conn, publicValue);
    return conn;
}

// Output still in sendBuffer is dropped, so a caller that wants it sent must flush first. The
// socket is deleted only on request. A nonzero playerId also clears the connection's entry in the
// property context, which must hold this very connection.
void MsgConnClose(MsgConn* conn, uint32_t deleteSocket, uint32_t playerId) {
    ASSERT(conn);
    MsgChannelRelease(conn->channel);
    if (deleteSocket && conn->socket)
        IoSocketDelete(conn->socket);
    if (playerId)
        MsgPropRemoveConn(conn, playerId);
    // Both links must leave their lists before the memory is freed, or the queue would keep
    // walking into a dead connection.
    conn->queueLink.Unlink();
    conn->memberLink.Unlink();
    memset(conn->keyMaterial, 0, sizeof(conn->keyMaterial));
    memset(&conn->recvCipher, 0, sizeof(conn->recvCipher));
    memset(&conn->sendCipher, 0, sizeof(conn->sendCipher));
    conn->~MsgConn();
    MemFree(conn);
}

uint32_t MsgConnGetMode(const MsgConn* conn) {
    return conn->mode;
}

// Turns 0 after a failed handshake or a parse error; MsgConnReceive then refuses further data.
uint32_t MsgConnIsAlive(const MsgConn* conn) {
    return conn->alive;
}

// Receiving.
static uint32_t ReceiveFail(MsgConn* conn, const char* what, uint32_t value) {
    // Returns 0 so that callers can log, mark the connection dead and report failure in one return
    // statement.
    LogMsg(2, "MsgConn (channel %d): handshake: %s (%u)", conn->channelId, what, value);
    conn->alive = 0;
    return 0;
}

// Handles one whole handshake record; 0 fails the connection.
static uint32_t HandleRecord(MsgConn* conn, const uint8_t* record, void* param) {
    // ReceiveHandshake has already checked that the length is at least 2 and that all these bytes
    // are present.
    uint32_t   length = record[1];
    ByteReader data(record, length);
    data.Skip(2);
    switch (record[0]) {
        case HANDSHAKE_SEED: {
            // The exact length guarantees that 20 bytes are there to take after the header.
            if (conn->mode != MSGCONN_MODE_HANDSHAKE || length != SEED_RECORD_BYTES)
                return ReceiveFail(conn, "bad seed record length", length);
            const uint8_t* seed = data.Take(MSGCONN_KEY_BYTES);
            uint8_t        key[MSGCONN_KEY_BYTES];
            for (uint32_t k = 0; k < MSGCONN_KEY_BYTES; ++k)
                key[k] = conn->keyMaterial[k] ^ seed[k];
            MsgRc4Init(&conn->recvCipher, sizeof(key), key);
            memset(key, 0, sizeof(key));
            // Copied before either cipher has processed a byte, so both directions start at the
            // beginning of the keystream and then advance separately.
            conn->sendCipher = conn->recvCipher;
            // The mode changes before the callback runs, so the owner can send from inside it;
            // MsgConnFlush asserts this mode.
            conn->mode = MSGCONN_MODE_ENCRYPTED;
            if (conn->callback && !conn->callback(param, 0))
                return ReceiveFail(conn, "refused by the owner", 0);
            return 1;
        }
        case HANDSHAKE_STATUS: {
            uint32_t status;
            // The length test comes first and ensures that four bytes follow the header.
            if (length < STATUS_RECORD_MIN || !data.Read(&status))
                return ReceiveFail(conn, "short status record", length);
            // The owner learns the code, but its answer is not used: a status record ends the
            // connection in any case.
            if (conn->callback)
                conn->callback(param, status);
            return ReceiveFail(conn, "server status", status);
        }
        default:
            return ReceiveFail(conn, "unexpected record type", record[0]);
    }
}

// Takes handshake records from the front of the arrival while the handshake
// runs; 0 fails the connection. Bytes of a record that is not yet whole are
// kept in the connection.
static uint32_t ReceiveHandshake(MsgConn* conn, const uint8_t** data, uint32_t* bytes, void* param) {
    // The loop stops as soon as a seed record switches the mode. In a 30-byte arrival that starts
    // with the 22-byte seed record, the remaining 8 bytes stay in data and bytes, and
    // MsgConnReceive deciphers them.
    while (conn->mode == MSGCONN_MODE_HANDSHAKE && *bytes) {
        const uint8_t* record;
        // A whole record is used in place, without copying. A length byte below 2 fails this test
        // and goes to the collecting branch, which rejects it.
        if (!conn->handshakeBytes && *bytes >= 2 && (*data)[1] >= 2 && *bytes >= (*data)[1]) {
            record = *data;
        } else {
            uint32_t have = conn->handshakeBytes;
            // Collects the two header bytes first, then up to the length they announce. If a
            // 22-byte record arrives as 1 and 21 bytes, the first call keeps 1; the second takes 1
            // to finish the header, then 20 on the next pass.
            uint32_t need = have < 2 ? 2 : conn->handshake[1];
            uint32_t take = need - have < *bytes ? need - have : *bytes;
            memcpy(conn->handshake + have, *data, take);
            conn->handshakeBytes += take;
            *data += take;
            *bytes -= take;
            // Only reached with the arrival used up, so waiting for more is not an error.
            if (conn->handshakeBytes < 2)
                return 1;
            // Checked as soon as the header is there, so a bad type fails without waiting for the
            // rest.
            if (conn->handshake[0] > HANDSHAKE_STATUS)
                return ReceiveFail(conn, "unknown record type", conn->handshake[0]);
            if (conn->handshake[1] < 2)
                return ReceiveFail(conn, "bad record length", conn->handshake[1]);
            if (conn->handshakeBytes < conn->handshake[1])
                continue;
            // Reset for the next record; the collected bytes themselves stay in place while they
            // are handled.
            conn->handshakeBytes = 0;
            if (!HandleRecord(conn, conn->handshake, param))
                return 0;
            continue;
        }
        if (record[0] > HANDSHAKE_STATUS)
            return ReceiveFail(conn, "unknown record type", record[0]);
        *data += record[1];
        *bytes -= record[1];
        if (!HandleRecord(conn, record, param))
            return 0;
    }
    return 1;
}

uint32_t MsgConnReceive(MsgConn* conn, const void* data, uint32_t bytes, void* param) {
    ASSERT(conn);
    ASSERT(data || !bytes);
    // Counted before the alive test, so arrivals on a dead connection are included.
    if (PropIsInteractive())
        MsgPerfAddBytes(MSG_PERF_RECV, bytes + PACKET_OVERHEAD);
    if (!conn->alive)
        return 0;
    const uint8_t* in = (const uint8_t*)data;
    if (!ReceiveHandshake(conn, &in, &bytes, param))
        return 0;
    uint8_t scratch[RECEIVE_SCRATCH];
    while (bytes) {
        // Input is deciphered in pieces, leaving the caller's buffer unchanged: 10000 bytes go
        // through as 4096, 4096 and 1808. A message may straddle pieces or arrivals, because the
        // parser keeps its place in the connection.
        uint32_t run = bytes < sizeof(scratch) ? bytes : (uint32_t)sizeof(scratch);
        MsgRc4Crypt(&conn->recvCipher, run, in, scratch);
        in += run;
        bytes -= run;
        conn->reader.cur = scratch;
        conn->reader.end = scratch + run;
        if (!MsgConnParseFields(conn, param)) {
            conn->alive = 0;
            return 0;
        }
    }
    // The reader must not keep pointing into scratch, which ends with this call.
    conn->reader.cur = conn->reader.end = nullptr;
    return 1;
}

// Sending.
void MsgConnAppend(MsgConn* conn, uint32_t bytes, const void* data) {
    const uint8_t* in = (const uint8_t*)data;
    while (bytes) {
        uint32_t room = (uint32_t)(conn->sendBuffer + MSGCONN_SEND_BYTES - conn->sendWrite);
        uint32_t take = bytes < room ? bytes : room;
        memcpy(conn->sendWrite, in, take);
        conn->sendWrite += take;
        in += take;
        bytes -= take;
        if (conn->sendWrite == conn->sendBuffer + MSGCONN_SEND_BYTES)
            MsgConnFlush(conn);
    }
}

void MsgConnFlush(MsgConn* mc) {
    ASSERT(mc);
    ASSERT(mc->mode == MSGCONN_MODE_ENCRYPTED);
    uint32_t bytes = (uint32_t)(mc->sendWrite - mc->sendBuffer);
    uint8_t  scratch[MSGCONN_SEND_BYTES];
    // Enciphering happens here, not on append, so the keystream follows the order of sending. It
    // advances even without a socket.
    MsgRc4Crypt(&mc->sendCipher, bytes, mc->sendBuffer, scratch);
    if (mc->socket && bytes)
        IoSocketSend(mc->socket, scratch, bytes);
    mc->sendWrite = mc->sendBuffer;
    if (PropIsInteractive())
        MsgPerfAddBytes(MSG_PERF_SEND, bytes + PACKET_OVERHEAD);
}

// Does nothing on an empty buffer, so no packet overhead is counted and the mode is not asserted.
void MsgConnFlushPending(MsgConn* conn) {
    ASSERT(conn);
    if (conn->sendWrite != conn->sendBuffer)
        MsgConnFlush(conn);
}

void MsgConnSetNagle(MsgConn* conn, uint32_t enable) {
    ASSERT(conn);
    if (conn->socket)
        IoSocketSetOption(conn->socket, enable);
}

// Leaves both lists of the previous queue before joining the new one's members; a null queue just
// detaches.
void MsgConnSetQueue(MsgConn* conn, MsgQueue* queue) {
    ASSERT(conn);
    conn->queueLink.Unlink();
    conn->memberLink.Unlink();
    conn->queue = queue;
    if (queue)
        queue->members.Link(conn, LIST_LINK_BEFORE, nullptr);
}

// The flush queue.
MsgQueue* MsgQueueCreate(uint32_t periodMs) {
    MsgQueue* queue = new MsgQueue;
    // Each list threads through its own link in MsgConn, so one connection can be on both at the
    // same time.
    queue->conns.SetLinkOffset(LIST_OFFSET(MsgConn, queueLink));
    queue->members.SetLinkOffset(LIST_OFFSET(MsgConn, memberLink));
    queue->period = periodMs;
    // Makes the first flush due at once: with a period of 100 at time 5000 this gives 4899, and
    // MsgQueueGetSecondsToFlush computes -1 ms.
    queue->lastFlush = TimeGetMs() - periodMs - 1;
    return queue;
}

void MsgQueueDestroy(MsgQueue* queue) {
    ASSERT(queue);
    // Connections outlive their queue: they forget it.
    while (MsgConn* conn = queue->members.Head()) {
        queue->members.Unlink(conn);
        // Unlinked as well because conns is about to be destroyed with the queue. Waiting output
        // stays in the connection's buffer.
        conn->queueLink.Unlink();
        conn->queue = nullptr;
    }
    delete queue;
}

void MsgQueueSetPeriod(MsgQueue* queue, uint32_t periodMs) {
    ASSERT(queue);
    // Counts from the last flush, so a shorter period can make the queue overdue immediately.
    queue->period = periodMs;
}

float MsgQueueGetSecondsToFlush(const MsgQueue* queue) {
    ASSERT(queue);
    // Infinity tells the caller that nothing is waiting.
    if (queue->conns.IsEmpty())
        return INFINITY;
    // The unsigned sum and difference survive a wrap of the millisecond clock, and the signed cast
    // makes overdue times negative. With a last flush at 1000 and a period of 200, time 1050 gives
    // 0.15 and time 1260 gives -0.06.
    int32_t ms = (int32_t)(queue->lastFlush + queue->period - TimeGetMs());
    return (float)ms / 1000.0f;
}

void MsgQueueFlush(MsgQueue* msgQ) {
    ASSERT(msgQ);
    // An empty queue keeps its old lastFlush, so output queued after a long idle spell is due
    // right away.
    if (msgQ->conns.IsEmpty())
        return;
    msgQ->lastFlush = TimeGetMs();
    while (MsgConn* conn = msgQ->conns.Head()) {
        // Removing the head before flushing is what lets the loop advance and end.
        msgQ->conns.Unlink(conn);
        MsgConnFlushPending(conn);
    }
}
