// The table-driven encoders (records and argument arrays), the bit reader and
// the resumable parser.
//
// Wire form of a message: its code as a u16, then each field as the table in
// Msg.h gives it. The encoders build the whole message on the stack and hand
// it to MsgConnAppend at once; the parser writes straight into the
// connection's receive record and keeps its place in the connection, so an
// arrival may end at any byte.
#include "net/msg/MsgPrivate.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"

#include <cstring>

static inline uint32_t Load32(const void* p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}
static inline void Store32(void* p, uint32_t v) { memcpy(p, &v, 4); }
static inline uint8_t* Put16(uint8_t* w, uint32_t v) {
    w[0] = (uint8_t)v;
    w[1] = (uint8_t)(v >> 8);
    return w + 2;
}

[[noreturn]] static void MsgDefErr(uint32_t code, const char* file, int line) {
    char text[32];
    StrPrintf(text, sizeof(text), "MsgDefErr: %u", code);
    ErrAssert(text, file, line);
}

// Characters of a zero-terminated string, looking at most limit of them.
static uint32_t StrLen16(const uint8_t* s, uint32_t limit) {
    uint32_t n = 0;
    uint16_t c;
    while (n < limit && (memcpy(&c, s + 2 * n, 2), c))
        ++n;
    return n;
}

// Encoding. The walk is the same for records and argument arrays; a source
// gives each field its value or its bytes.

// Fields from the slots of a message record.
struct RecordSource {
    const uint8_t* src;

    uint32_t Value() {
        uint32_t v = Load32(src);
        src += 4;
        return v;
    }
    const uint8_t* Bytes(uint32_t slotBytes) {
        const uint8_t* p = src;
        src += slotBytes;
        return p;
    }
    void End() {}
};

// Fields from an argument array: one value per field (two or three for types
// 2 and 3), pointers for blocks and strings; every value must be used.
struct ArgSource {
    const uintptr_t* arg;
    const uintptr_t* end;
    uint32_t         code;

    uintptr_t Take() {
        if (arg == end)
            MsgDefErr(code, __FILE__, __LINE__);
        return *arg++;
    }
    uint32_t       Value() { return (uint32_t)Take(); }
    const uint8_t* Bytes(uint32_t) { return (const uint8_t*)Take(); }
    void End() {
        if (arg != end)
            MsgDefErr(code, __FILE__, __LINE__);
    }
};

template <class Source>
static uint32_t Encode(const MsgSendDef* row, Source* in, uint8_t* wire) {
    uint8_t*        w = Put16(wire, row->fields[0]);
    const MsgField* cmd = row->fields + 1;
    const MsgField* end = row->fields + row->count;
    const MsgField* groupStart = nullptr;
    uint32_t        repeats = 0;
    uint32_t        varBytes = 0;
    uint32_t        varSlot = 0;
    while (cmd < end) {
        MsgField f = *cmd++;
        uint32_t n = MSG_FIELD_COUNT_GET(f);
        switch (MSG_FIELD_TYPE_GET(f)) {
            case MSG_FIELD_DWORD:
            case MSG_FIELD_DWORD_B:
            case MSG_FIELD_DWORD2:
            case MSG_FIELD_DWORD3: {
                uint32_t values = MSG_FIELD_TYPE_GET(f) == MSG_FIELD_DWORD ? 1 : MSG_FIELD_TYPE_GET(f);
                for (uint32_t k = 0; k < values; ++k) {
                    Store32(w, in->Value());
                    w += 4;
                }
                break;
            }
            case MSG_FIELD_INT:
            case MSG_FIELD_INT_B: {
                // The low n bytes; writing all four is safe (the wire buffer
                // has room) and cheaper than a copy of variable length.
                Store32(w, in->Value());
                w += n;
                break;
            }
            case MSG_FIELD_BLOCK:
            case MSG_FIELD_BLOCK_B: {
                const uint8_t* bytes = in->Bytes(n);
                ASSERT(bytes);
                memcpy(w, bytes, n);
                w += n;
                break;
            }
            case MSG_FIELD_VAR_COUNT: {
                uint32_t varCount = in->Value();
                uint32_t maxVarBytes = n;
                ASSERT(varCount <= maxVarBytes);
                w = Put16(w, varCount);
                varBytes = varCount << MSG_FIELD_INDEX_GET(f);
                varSlot = n << MSG_FIELD_INDEX_GET(f);
                break;
            }
            case MSG_FIELD_VAR_BLOCK:
            case MSG_FIELD_VAR_BLOCK_B: {
                const uint8_t* bytes = in->Bytes(varSlot);
                ASSERT(bytes || !varBytes);
                if (varBytes)
                    memcpy(w, bytes, varBytes);
                w += varBytes;
                break;
            }
            case MSG_FIELD_STRING: {
                const uint8_t* str = in->Bytes(2 * n);
                ASSERT(str);
                uint32_t strLen = StrLen16(str, n);
                ASSERT(strLen < MSG_FIELD_COUNT_GET(f));
                w = Put16(w, strLen);
                memcpy(w, str, 2 * strLen);
                w += 2 * strLen;
                break;
            }
            case MSG_FIELD_STRUCT: {
                uint32_t structCount = in->Value();
                ASSERT(structCount <= MSG_FIELD_COUNT_GET(f));
                *w++ = (uint8_t)structCount;
                if (!structCount) {
                    cmd = end;  // the group's fields are not sent
                    break;
                }
                groupStart = cmd;
                repeats = structCount - 1;
                break;
            }
            default:
                ErrAssert("No valid case for switch variable 'MsgField'", __FILE__, __LINE__);
        }
        if (cmd == end && repeats) {
            --repeats;
            cmd = groupStart;
        }
    }
    in->End();
    return (uint32_t)(w - wire);
}

uint32_t MsgEncodeRecord(const MsgSendDef* row, const void* record, uint8_t* wire) {
    RecordSource source = { (const uint8_t*)record + 4 };
    return Encode(row, &source, wire);
}

static bool SendAllowed(const MsgConn* conn) {
    return conn->mode == MSGCONN_MODE_ENCRYPTED && conn->sendEnabled;
}

static void QueueAtTail(MsgConn* conn) {
    if (conn->queue)
        conn->queue->conns.Link(conn, LIST_LINK_BEFORE, nullptr);
}

void MsgConnSend(MsgConn* conn, uint32_t bytes, const void* record) {
    ASSERT(conn);
    ASSERT(bytes >= sizeof(uint32_t));
    ASSERT(record);
    if (!SendAllowed(conn))
        return;
    uint32_t          code = Load32(record);
    const MsgSendDef* row = MsgChannelGetSendMsg(conn->channel, code);
    uint32_t maxFieldBytes = MsgChannelMaxFieldBytes(conn->channelId, nullptr, true);
    if (MsgChannelCalcMsgBytes(row->fields, row->count, maxFieldBytes) != bytes)
        MsgDefErr(code, __FILE__, __LINE__);
    uint8_t  wire[MSG_WIRE_BUFFER_SIZE];
    uint32_t wireBytes = MsgEncodeRecord(row, record, wire);
    MsgConnAppend(conn, wireBytes, wire);
    QueueAtTail(conn);
}

void MsgConnSendFields(MsgConn* conn, const uintptr_t* msg, uint32_t count) {
    ASSERT(conn);
    ASSERT(count);
    ASSERT(msg);
    if (!SendAllowed(conn))
        return;
    const MsgSendDef* row = MsgChannelGetSendMsg(conn->channel, (uint32_t)msg[0]);
    ArgSource source = { msg + 1, msg + count, (uint32_t)msg[0] };
    uint8_t   wire[MSG_WIRE_BUFFER_SIZE];
    uint32_t  wireBytes = Encode(row, &source, wire);
    MsgConnAppend(conn, wireBytes, wire);
    QueueAtTail(conn);
}

// Decoding.
uint32_t MsgBitReaderRead(MsgBitReader* reader, uint32_t bitCount, uint32_t mask, void* dst, uint32_t dstBytes) {
    ASSERT(bitCount <= 32);
    uint32_t low = bitCount == 32 ? 0xFFFFFFFFu : (1u << bitCount) - 1;
    if (!reader->count && !(bitCount & 7) && reader->end - reader->cur >= 4 && dstBytes == 4) {
        // Whole bytes with nothing held: straight from the run.
        uint32_t value;
        memcpy(&value, reader->cur, 4);
        value &= low & mask;
        memcpy(dst, &value, 4);
        reader->cur += bitCount / 8;
        return 1;
    }
    uint64_t bits = reader->bits;
    uint32_t count = reader->count;
    while (count < bitCount) {
        if (reader->cur == reader->end) {
            reader->bits = (uint32_t)bits;
            reader->count = count;
            return 0;
        }
        bits |= (uint64_t)*reader->cur++ << count;
        count += 8;
    }
    uint32_t value = (uint32_t)bits & mask;
    uint8_t* out = (uint8_t*)dst;
    for (uint32_t k = 0; k < dstBytes; ++k)
        out[k] = k < 4 ? (uint8_t)(value >> (8 * k)) : 0;
    reader->bits = (uint32_t)(bits >> bitCount);
    reader->count = count - bitCount;
    return 1;
}

static inline uint32_t ByteMask(uint32_t bytes) {
    return bytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
}

// Copies up to the rest of a field of `total` bytes from the run; true when
// the field is complete.
static bool CopyBytes(MsgConn* conn, uint32_t total) {
    MsgParseState& p = conn->parse;
    MsgBitReader&  r = conn->reader;
    ASSERT(!r.count);
    uint32_t want = total - p.recvFieldOffset;
    uint32_t have = (uint32_t)(r.end - r.cur);
    uint32_t take = want < have ? want : have;
    memcpy(p.out, r.cur, take);
    p.out += take;
    r.cur += take;
    p.recvFieldOffset += take;
    return p.recvFieldOffset == total;
}

static void ClearCounters(MsgParseState* p) {
    p->recvFieldOffset = 0;
    p->recvFieldBytes = 0;
    p->recvFieldMaxBytes = 0;
}

// One log line per failed connection: the connection is dead afterwards.
static void ParseFail(MsgConn* conn, const char* what, uint32_t value) {
    LogMsg(2, "MsgConn (channel %d): message %u: %s (%u)", conn->channelId,
           conn->parse.row ? conn->parse.row->fields[0] : 0, what, value);
}

// Result of one field step.
enum FieldStep { FIELD_DONE, FIELD_WAIT, FIELD_FAIL, FIELD_PASS_END };

// Reads an element or repeat count into its u32 slot; a count over its limit
// fails.
static FieldStep ReadCount(MsgConn* conn, uint32_t bits, uint32_t limit, const char* what, uint32_t* count) {
    if (!MsgBitReaderRead(&conn->reader, bits, (1u << bits) - 1, count, 4))
        return FIELD_WAIT;
    if (*count > limit) {
        ParseFail(conn, what, *count);
        return FIELD_FAIL;
    }
    Store32(conn->parse.out, *count);
    conn->parse.out += 4;
    return FIELD_DONE;
}

static FieldStep ParseField(MsgConn* conn) {
    MsgParseState& p = conn->parse;
    MsgBitReader*  r = &conn->reader;
    MsgField       f = *p.field;
    uint32_t       n = MSG_FIELD_COUNT_GET(f);
    switch (MSG_FIELD_TYPE_GET(f)) {
        case MSG_FIELD_DWORD:
            if (!MsgBitReaderRead(r, 32, 0xFFFFFFFF, p.out, 4))
                return FIELD_WAIT;
            p.out += 4;
            return FIELD_DONE;
        case MSG_FIELD_DWORD_B:
        case MSG_FIELD_DWORD2:
        case MSG_FIELD_DWORD3: {
            uint32_t values = MSG_FIELD_TYPE_GET(f);
            while (p.recvFieldOffset < values) {
                if (!MsgBitReaderRead(r, 32, 0xFFFFFFFF, p.out, 4))
                    return FIELD_WAIT;
                p.out += 4;
                ++p.recvFieldOffset;
            }
            p.recvFieldOffset = 0;
            return FIELD_DONE;
        }
        case MSG_FIELD_INT:
        case MSG_FIELD_INT_B:
            if (!MsgBitReaderRead(r, n * 8, ByteMask(n), p.out, 4))
                return FIELD_WAIT;
            p.out += 4;
            return FIELD_DONE;
        case MSG_FIELD_BLOCK:
        case MSG_FIELD_BLOCK_B:
            if (!CopyBytes(conn, n))
                return FIELD_WAIT;
            p.recvFieldOffset = 0;
            return FIELD_DONE;
        case MSG_FIELD_VAR_COUNT: {
            uint32_t  count;
            FieldStep step = ReadCount(conn, 16, n, "array count over its limit", &count);
            if (step != FIELD_DONE)
                return step;
            p.recvFieldBytes = count << MSG_FIELD_INDEX_GET(f);
            p.recvFieldMaxBytes = n << MSG_FIELD_INDEX_GET(f);
            return FIELD_DONE;
        }
        case MSG_FIELD_VAR_BLOCK:
        case MSG_FIELD_VAR_BLOCK_B:
            if (!CopyBytes(conn, p.recvFieldBytes))
                return FIELD_WAIT;
            p.out += p.recvFieldMaxBytes - p.recvFieldBytes;
            ClearCounters(&p);
            return FIELD_DONE;
        case MSG_FIELD_STRING: {
            if (!p.recvFieldMaxBytes) {
                uint32_t length;
                if (!MsgBitReaderRead(r, 16, 0xFFFF, &length, 4))
                    return FIELD_WAIT;
                if (length >= n) {
                    ParseFail(conn, "string over its limit", length);
                    return FIELD_FAIL;
                }
                p.recvFieldBytes = 2 * length;
                p.recvFieldMaxBytes = n << MSG_FIELD_INDEX_GET(f);
            }
            if (!CopyBytes(conn, p.recvFieldBytes))
                return FIELD_WAIT;
            p.out[0] = 0;
            p.out[1] = 0;
            p.out += p.recvFieldMaxBytes - p.recvFieldBytes;
            ClearCounters(&p);
            return FIELD_DONE;
        }
        case MSG_FIELD_STRUCT: {
            uint32_t  count;
            FieldStep step = ReadCount(conn, 8, n, "repeat count over its limit", &count);
            if (step != FIELD_DONE)
                return step;
            p.structStart = p.field + 1;
            p.recvStructCount = count;
            return FIELD_PASS_END;
        }
        default:
            ErrAssert("No valid case for switch variable 'MsgField'", __FILE__, __LINE__);
    }
}

// Copies n bytes without a call: the wire's blocks and strings are short,
// and the C runtime's copy costs more than the bytes at these sizes. Reads
// and writes stay inside [src, src + n) and [dst, dst + n).
static inline void CopyShort(uint8_t* dst, const uint8_t* src, uint32_t n) {
    if (n >= 16) {
        uint32_t k = 0;
        for (; k + 16 < n; k += 16)
            __builtin_memcpy(dst + k, src + k, 16);
        __builtin_memcpy(dst + n - 16, src + n - 16, 16);
    } else if (n >= 8) {
        __builtin_memcpy(dst, src, 8);
        __builtin_memcpy(dst + n - 8, src + n - 8, 8);
    } else if (n >= 4) {
        __builtin_memcpy(dst, src, 4);
        __builtin_memcpy(dst + n - 4, src + n - 4, 4);
    } else if (n) {
        dst[0] = src[0];
        dst[n / 2] = src[n / 2];
        dst[n - 1] = src[n - 1];
    }
}

// An element count (u16) or repeat count (u8) that is all in the run; one
// over its limit fails with its line.
static inline bool FastCount(MsgConn* conn, const uint8_t* at, uint32_t width, uint32_t limit, const char* what,
                             uint32_t* count) {
    *count = width == 2 ? at[0] | (uint32_t)at[1] << 8 : at[0];
    if (*count <= limit)
        return true;
    ParseFail(conn, what, *count);
    return false;
}

// Result of the fast pass over the fields.
enum FastStep { FAST_COMPLETE, FAST_FIELD, FAST_FAIL };

// Every field whose bytes are all in the run, group repetitions included,
// while the reader holds no bits and no field is half read: the same steps,
// checks and failures as ParseField, on local copies of the cursors (stores
// through the record do not make them read again). Stops before the first
// field that is not all there and leaves the parser's state at that field for
// ParseField (FAST_FIELD); FAST_COMPLETE when the message is done.
static FastStep FastFields(MsgConn* conn) {
    MsgParseState& p = conn->parse;
    MsgBitReader&  r = conn->reader;
    const MsgField* const end = p.row->fields + p.row->count;
    const MsgField* field = p.field;
    if (r.count || p.recvFieldOffset ||
        (field != end && MSG_FIELD_TYPE_GET(*field) == MSG_FIELD_STRING && p.recvFieldMaxBytes))
        return FAST_FIELD;
    const uint8_t* cur = r.cur;
    const uint8_t* const stop = r.end;
    uint8_t*       out = p.out;
    const MsgField* structStart = p.structStart;
    uint32_t       repeats = p.recvStructCount;
    uint32_t       varBytes = p.recvFieldBytes, varSlot = p.recvFieldMaxBytes;
    FastStep       result = FAST_FIELD;
    for (;;) {
        if (field == end) {
            if (!repeats) {
                result = FAST_COMPLETE;
                break;
            }
            --repeats;
            field = structStart;
        }
        MsgField f = *field;
        uint32_t n = MSG_FIELD_COUNT_GET(f);
        size_t   have = (size_t)(stop - cur);
        // Integers are most fields of most messages: they skip the switch
        // when four bytes can be read.
        if (((1u << MSG_FIELD_TYPE_GET(f)) & (1u << MSG_FIELD_INT | 1u << MSG_FIELD_INT_B)) && have >= 4) {
            uint32_t value;
            __builtin_memcpy(&value, cur, 4);
            Store32(out, value & (0xFFFFFFFFu >> (32 - 8 * n)));
            out += 4;
            cur += n;
            ++field;
            continue;
        }
        switch (MSG_FIELD_TYPE_GET(f)) {
            case MSG_FIELD_DWORD:
            case MSG_FIELD_DWORD_B:
            case MSG_FIELD_DWORD2:
            case MSG_FIELD_DWORD3: {
                uint32_t bytes = MSG_FIELD_TYPE_GET(f) == MSG_FIELD_DWORD ? 4 : 4 * MSG_FIELD_TYPE_GET(f);
                if (have < bytes)
                    goto leave;
                CopyShort(out, cur, bytes);
                out += bytes;
                cur += bytes;
                break;
            }
            case MSG_FIELD_INT:
            case MSG_FIELD_INT_B: {
                uint32_t value;
                if (have >= 4) {
                    __builtin_memcpy(&value, cur, 4);
                    value &= ByteMask(n);
                } else if (have >= n) {
                    value = 0;
                    for (uint32_t k = 0; k < n; ++k)
                        value |= (uint32_t)cur[k] << (8 * k);
                } else {
                    goto leave;
                }
                Store32(out, value);
                out += 4;
                cur += n;
                break;
            }
            case MSG_FIELD_BLOCK:
            case MSG_FIELD_BLOCK_B:
                if (have < n)
                    goto leave;
                CopyShort(out, cur, n);
                out += n;
                cur += n;
                break;
            case MSG_FIELD_VAR_BLOCK:
            case MSG_FIELD_VAR_BLOCK_B:
                if (have < varBytes)
                    goto leave;
                CopyShort(out, cur, varBytes);
                out += varSlot;
                cur += varBytes;
                varBytes = varSlot = 0;
                break;
            case MSG_FIELD_VAR_COUNT: {
                uint32_t count;
                if (have < 2)
                    goto leave;
                if (!FastCount(conn, cur, 2, n, "array count over its limit", &count)) {
                    result = FAST_FAIL;
                    goto leave;
                }
                Store32(out, count);
                out += 4;
                cur += 2;
                varBytes = count << MSG_FIELD_INDEX_GET(f);
                varSlot = n << MSG_FIELD_INDEX_GET(f);
                break;
            }
            case MSG_FIELD_STRING: {
                if (have < 2)
                    goto leave;
                uint32_t length = cur[0] | (uint32_t)cur[1] << 8;
                if (length >= n) {
                    // Consumed like the general path's: the connection is dead.
                    cur += 2;
                    ParseFail(conn, "string over its limit", length);
                    result = FAST_FAIL;
                    goto leave;
                }
                if (have - 2 < 2 * length)
                    goto leave;
                CopyShort(out, cur + 2, 2 * length);
                out[2 * length] = 0;
                out[2 * length + 1] = 0;
                out += n << MSG_FIELD_INDEX_GET(f);
                cur += 2 + 2 * length;
                break;
            }
            case MSG_FIELD_STRUCT: {
                uint32_t count;
                if (!have)
                    goto leave;
                if (!FastCount(conn, cur, 1, n, "repeat count over its limit", &count)) {
                    result = FAST_FAIL;
                    goto leave;
                }
                Store32(out, count);
                out += 4;
                cur += 1;
                structStart = field + 1;
                if (!count) {
                    result = FAST_COMPLETE;
                    goto leave;
                }
                repeats = count - 1;
                field = structStart;
                continue;
            }
            default:
                ErrAssert("No valid case for switch variable 'MsgField'", __FILE__, __LINE__);
        }
        ++field;
    }
leave:
    r.cur = cur;
    p.out = out;
    p.field = field;
    p.structStart = structStart;
    p.recvStructCount = repeats;
    p.recvFieldBytes = varBytes;
    p.recvFieldMaxBytes = varSlot;
    return result;
}

// Starts the next message when its code is all there: 1 started, 0 wait, -1 fail.
static int StartMessage(MsgConn* conn) {
    MsgParseState& p = conn->parse;
    MsgBitReader&  r = conn->reader;
    uint32_t       code;
    if (!r.count && r.end - r.cur >= 2) {
        code = r.cur[0] | (uint32_t)r.cur[1] << 8;
        r.cur += 2;
    } else if (!MsgBitReaderRead(&r, 16, 0xFFFF, &code, 4)) {
        return 0;
    }
    const MsgRecvDef* row = MsgChannelRecvRow(conn->channel, code);
    if (!row) {
        ParseFail(conn, "unknown message code", code);
        return -1;
    }
    ASSERT(!p.recvStructCount && !p.recvFieldOffset && !p.recvFieldBytes && !p.recvFieldMaxBytes);
    p.row = row;
    p.field = row->fields + 1;
    p.structStart = nullptr;
    p.out = conn->recvRecord;
    Store32(p.out, code);
    p.out += 4;
    return 1;
}

uint32_t MsgConnParseFields(MsgConn* conn, void* param) {
    MsgParseState& p = conn->parse;
    for (;;) {
        if (!p.row) {
            int started = StartMessage(conn);
            if (started <= 0)
                return started == 0;
        }
        const MsgField* end = p.row->fields + p.row->count;
        for (;;) {
            FastStep fast = FastFields(conn);
            if (fast == FAST_COMPLETE)
                break;
            if (fast == FAST_FAIL)
                return 0;
            bool passEnd = false;
            switch (ParseField(conn)) {
                case FIELD_WAIT:
                    return 1;
                case FIELD_FAIL:
                    return 0;
                case FIELD_DONE:
                    passEnd = ++p.field == end;
                    break;
                case FIELD_PASS_END:
                    ++p.field;
                    passEnd = true;
                    break;
            }
            if (passEnd) {
                if (!p.recvStructCount)
                    break;
                --p.recvStructCount;
                p.field = p.structStart;
            }
        }
        if (!p.row->dispatch(conn->recvRecord, param)) {
            ParseFail(conn, "handler refused the message", 0);
            return 0;
        }
        p.row = nullptr;
    }
}
