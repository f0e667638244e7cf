// The message layer: table-driven message codec, protocol channels and the
// enciphered message connection.
//
// A protocol is a pair of tables on a channel (a small integer): rows the
// client sends and rows it receives, indexed by message code. A row lists the
// message's fields as MsgField words; the first word of a list is the code
// itself. The codec is driven by the tables alone: it validates them when they
// are registered (a bad table is a failed assertion), encodes message records
// or argument arrays, and decodes received bytes with a parser that stops at
// any byte and resumes when more arrive.
//
// Message record (what senders fill and receive handlers get): the u32 code,
// then one slot per field in list order, packed without padding. Slot widths
// and wire forms by field type (wire integers little-endian):
//   0, 1  u32                 slot 4
//   2, 3  two or three u32    slot 8 or 12
//   4, 8  integer of count (1..4) bytes; slot 4, zero-extended on receipt
//   5, 9  block of count bytes; slot count bytes
//   11    u16 element count n <= count; slot u32 n. Must be followed by
//   6, 10 n << shift bytes; slot count << shift bytes (the type-11 word's)
//   7     u16 length L < count, then L UTF-16 units; slot count wchar,
//         zero-terminated
//   12    u8 repeat count r <= count (<= 128); slot u32 r, then room for
//         count items of the group (every field after it), items one after
//         another
// A record is at most MSG_MAX_BUFFER_SIZE bytes. Fields of messages the client
// sends are at most 512 bytes, of messages it receives 4096 (4096 both ways on
// a channel with bit 7 of its id set).
//
// Registration may happen in static initialisers, in any order with the
// registry's own: before the registry lock exists, registration runs
// unlocked. Sender mistakes (unknown codes, over-long strings, counts over
// their limits, sizes that do not match the table) are failed assertions.
// Receive errors are the peer's: the connection fails for good and the owner
// closes it.
//
// Connections (MsgConn*) belong to the game thread: creating, receiving,
// sending, flushing and the flush queue. The channel registry and the byte-rate
// counters have their own locks.
#pragma once
#include "base/crypt/Crypt.h"
#include "base/os/IoSocket.h"

#include <cstddef>
#include <cstdint>

typedef uint32_t MsgField;

enum : uint32_t {
    MSG_FIELD_DWORD      = 0,
    MSG_FIELD_DWORD_B    = 1,
    MSG_FIELD_DWORD2     = 2,
    MSG_FIELD_DWORD3     = 3,
    MSG_FIELD_INT        = 4,
    MSG_FIELD_BLOCK      = 5,
    MSG_FIELD_VAR_BLOCK  = 6,
    MSG_FIELD_STRING     = 7,
    MSG_FIELD_INT_B      = 8,
    MSG_FIELD_BLOCK_B    = 9,
    MSG_FIELD_VAR_BLOCK_B = 10,
    MSG_FIELD_VAR_COUNT  = 11,
    MSG_FIELD_STRUCT     = 12,
};

#define MSG_FIELD_TYPE_GET(f)  ((uint32_t)(f) & 0xF)
#define MSG_FIELD_INDEX_GET(f) (((uint32_t)(f) >> 4) & 0xF)
#define MSG_FIELD_COUNT_GET(f) ((uint32_t)(f) >> 8)
#define MSG_FIELD(type, shift, count) ((MsgField)((type) | ((shift) << 4) | ((uint32_t)(count) << 8)))

constexpr uint32_t MSG_MAX_BUFFER_SIZE        = 8192;
constexpr uint32_t MSG_FIELD_MAX_STRUCT_COUNT = 128;
constexpr uint32_t MSG_FIELD_MAX_SEND_BYTES   = 512;   // client-to-server fields
constexpr uint32_t MSG_FIELD_MAX_RECV_BYTES   = 4096;  // server-to-client fields

// The catalogue notation as field words.
#define MSG_U8             MSG_FIELD(MSG_FIELD_INT, 0, 1)
#define MSG_U16            MSG_FIELD(MSG_FIELD_INT, 0, 2)
#define MSG_U32            MSG_FIELD(MSG_FIELD_INT, 0, 4)
#define MSG_U32_TAG(tag)   MSG_FIELD(MSG_FIELD_DWORD, tag, 0)
#define MSG_U32B_TAG(tag)  MSG_FIELD(MSG_FIELD_DWORD_B, tag, 0)
#define MSG_U32X2_TAG(tag) MSG_FIELD(MSG_FIELD_DWORD2, tag, 0)
#define MSG_U32X3_TAG(tag) MSG_FIELD(MSG_FIELD_DWORD3, tag, 0)
#define MSG_BLK(n)         MSG_FIELD(MSG_FIELD_BLOCK, 0, n)
#define MSG_STR(n)         MSG_FIELD(MSG_FIELD_STRING, 1, n)
// Counted array of at most n elements of 1 << shift bytes: two words.
#define MSG_ARR(n, shift)  MSG_FIELD(MSG_FIELD_VAR_COUNT, shift, n), MSG_FIELD(MSG_FIELD_VAR_BLOCK, 0, 0)
#define MSG_REP(n)         MSG_FIELD(MSG_FIELD_STRUCT, 0, n)

#define MSG_ROW_WORDS(list) ((uint32_t)(sizeof(list) / sizeof((list)[0])))

// Gets the decoded record and the connection's user parameter; returns
// non-zero to go on, 0 to fail the connection. The record area is reused for
// the next message: copy what is kept.
typedef uint32_t (*MsgDispatchProc)(const void* record, void* param);

struct MsgSendDef {
    const MsgField* fields;  // code first, then the fields in wire order
    uint32_t        count;   // words including the code; 0: no row
};
struct MsgRecvDef {
    const MsgField* fields;
    uint32_t        count;
    MsgDispatchProc dispatch;
};

// Accepts every message: the handler of rows whose module client does not
// exist yet. Logs once for each message code it is given (any thread).
uint32_t MsgDispatchAccept(const void* record, void* param);

// Channels and registration.
struct MsgChannel;

// Finds or creates the channel and adds the rows (either count may be 0).
// Each code is registered once per channel; a bad row, a duplicate code or a
// record over MSG_MAX_BUFFER_SIZE is a failed assertion. Tables are
// registered before any connection uses the channel.
void MsgChannelRegisterProtocol(int32_t channelId, const void* owner, const MsgSendDef* sendMsgs,
                                uint32_t sendCount, const MsgRecvDef* recvMsgs, uint32_t recvCount);
// Removes the channel from the registry; connections keep theirs until closed.
void MsgChannelUnregisterProtocol(int32_t channelId, const void* owner);
// A new reference to the channel and its largest receive-record size, or
// null (and 0) when none is registered. Released with MsgChannelRelease.
MsgChannel* MsgChannelAcquire(int32_t channelId, const void* owner, uint32_t* maxRecvBytes);
void        MsgChannelRelease(MsgChannel* channel);
// The send row of a registered code (an unknown code is a failed assertion).
const MsgSendDef* MsgChannelGetSendMsg(const MsgChannel* channel, uint32_t code);
// The receive row of a code, or null when it is not registered.
const MsgRecvDef* MsgChannelGetRecvMsg(const MsgChannel* channel, uint32_t code);
// Validates one field list (code first) and returns its record size; a bad
// list is a failed assertion naming the rule.
uint32_t MsgChannelCalcMsgBytes(const MsgField* fields, uint32_t count, uint32_t maxFieldBytes);

// The bit reader over one run of received bytes: values of up to 32 bits,
// least significant first, that may be split across runs (the bits taken from
// an exhausted run wait for the next one).
struct MsgBitReader {
    const uint8_t* cur;
    const uint8_t* end;
    uint32_t       bits;   // accumulated bits, lowest first
    uint32_t       count;  // how many of them
};
// Takes bitCount bits (<= 32): stores (bits AND mask) into dstBytes bytes at
// dst, little-endian, and returns 1; returns 0 when the run ends first,
// keeping what it took.
uint32_t MsgBitReaderRead(MsgBitReader* reader, uint32_t bitCount, uint32_t mask, void* dst, uint32_t dstBytes);

// Connections.
struct MsgConn;
struct MsgQueue;

enum : uint32_t {
    MSGCONN_MODE_HANDSHAKE = 1,
    MSGCONN_MODE_ENCRYPTED = 2,
};
constexpr uint32_t MSGCONN_SEND_BYTES   = 1460;
constexpr uint32_t MSGCONN_KEY_BYTES    = 20;
constexpr uint32_t MSG_KEY_PARAMS_BYTES = 136;

// The key parameter block: version 1, generator 4, a 512-bit prime and the
// server's public value, both least significant byte first.
#pragma pack(push, 1)
struct MsgKeyParams {
    uint32_t version;
    uint32_t generator;
    uint8_t  prime[64];
    uint8_t  serverPublic[64];
};
#pragma pack(pop)
static_assert(sizeof(MsgKeyParams) == MSG_KEY_PARAMS_BYTES, "key parameter block");
static_assert(offsetof(MsgKeyParams, serverPublic) == 72, "server value at 72");

// Told of the end of the handshake: status 0 after a good seed (return 0 to
// fail the connection), otherwise the server's status code.
typedef uint32_t (*MsgConnCallback)(void* param, uint32_t status);

// The client's key parameter block (136 bytes).
const void* MsgConnGetKeyParams(uint32_t* bytes);

// Makes a connection on the channel and sends the handshake record on the
// socket (which may be null: nothing is written then). keyBytes of key
// material (more than 20 are cut to 20; with 0 the entropy pool supplies 20)
// are mixed into the connection's secret. Null when the channel is not
// registered.
MsgConn* MsgConnCreate(IoSocket* socket, int32_t channelId, MsgConnCallback callback, uint32_t paramBytes,
                       const void* params, uint32_t keyBytes, const void* keyMaterial);
// Releases the channel, unlinks the connection from its queue and frees it;
// deletes the socket only when asked. Unsent bytes are dropped.
void MsgConnClose(MsgConn* conn, uint32_t deleteSocket, uint32_t playerId);
// Feeds one arrival. Non-zero keeps the connection; 0 means the owner must
// close it (a bad handshake, a status record, a protocol error); once failed,
// every later arrival fails too.
uint32_t MsgConnReceive(MsgConn* conn, const void* data, uint32_t bytes, void* param);
// Encodes one message record (its first u32 is the code) into the send
// buffer. Dropped silently until the handshake has ended.
void MsgConnSend(MsgConn* conn, uint32_t recordBytes, const void* record);
// The same from an argument array: the code, then per field one value (two
// or three for types 2 and 3; a pointer to the bytes for blocks, to a
// zero-terminated string for strings), fresh values for every repetition.
void MsgConnSendFields(MsgConn* conn, const uintptr_t* args, uint32_t argCount);
// Copies bytes into the send buffer, flushing each time it is exactly full.
void MsgConnAppend(MsgConn* conn, uint32_t bytes, const void* data);
// Enciphers and writes the pending bytes (only after the handshake).
void MsgConnFlush(MsgConn* conn);
void MsgConnFlushPending(MsgConn* conn);
void MsgConnSetNagle(MsgConn* conn, uint32_t enable);
void MsgConnSetQueue(MsgConn* conn, MsgQueue* queue);
uint32_t MsgConnGetMode(const MsgConn* conn);
uint32_t MsgConnIsAlive(const MsgConn* conn);

// The flush queue: connections with output wait in it until the period has
// passed since the last flush.
MsgQueue* MsgQueueCreate(uint32_t periodMs);
void      MsgQueueDestroy(MsgQueue* queue);
void      MsgQueueSetPeriod(MsgQueue* queue, uint32_t periodMs);
// Seconds until the next flush is due (<= 0: due); +infinity with nothing listed.
float     MsgQueueGetSecondsToFlush(const MsgQueue* queue);
void      MsgQueueFlush(MsgQueue* queue);

// The RC4 state of one direction, keyed from at most 20 key bytes
// (zero-padded to 20 and mixed with CryptMixKey).
typedef Rc4State MsgRc4;
void MsgRc4Init(MsgRc4* state, uint32_t keyBytes, const void* key);
void MsgRc4Crypt(MsgRc4* state, uint32_t bytes, const void* input, void* output);

// Byte-rate counters (0 received, 1 sent) and the message property module.
enum : uint32_t {
    MSG_PERF_RECV = 0,
    MSG_PERF_SEND = 1,
};
void     MsgPerfAddBytes(uint32_t table, uint32_t bytes);
uint32_t MsgPerfGetBytesPerSec(uint32_t table);
// The connection table of the current property context loses its entry.
void     MsgPropRemoveConn(MsgConn* conn, uint32_t playerId);

// Test seams.
// Installs another key parameter block for MsgConnGetKeyParams (null: the
// product's own); the block must stay alive while installed.
void MsgConnSetKeyParamsForTest(const void* params, uint32_t bytes);
// A fixed private exponent (little-endian bytes) for the next connections
// instead of a secure random one; null restores the random one.
void MsgConnSetExponentForTest(const void* bytes, uint32_t count);
