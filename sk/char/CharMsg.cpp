// The receive side of the character messages: the bounded record reader,
// the run of one row's handler within its row's record size, and the
// dispatch of a record by its code. The handlers themselves are in the topic
// files named in CharMsgRecv.h.
#include "sk/char/CharMsgPrivate.h"
#include "sk/char/CharMsgRecv.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "sk/net/cli/GcCatalogue.h"

#include <array>

namespace {

// Str returns this after a fault, so a handler holds a readable empty string until Done tells it
// to drop the record.
const wchar_t s_noText[1] = {0};

// The receive rows by code, with their record sizes, from the table.
struct RowIndex {
    std::array<const MsgRecvDef*, 256> rows{};
    std::array<uint32_t, 256>          bytes{};
};

const RowIndex& Rows() {
    static const RowIndex s_index = [] {
        RowIndex index;
        for (uint32_t i = 0; i < GC_CHAR_MSG_CATALOGUE.recvCount; ++i) {
            const MsgRecvDef& row = GC_CHAR_MSG_CATALOGUE.recv[i];
            ASSERT(row.fields[0] < index.rows.size());
            index.rows[row.fields[0]] = &row;
            // Sized from the same field table that describes the row; a code without a row keeps 0
            // bytes.
            index.bytes[row.fields[0]] = MsgChannelCalcMsgBytes(row.fields, row.count, MSG_FIELD_MAX_RECV_BYTES);
        }
        return index;
    }();
    return s_index;
}

uint32_t RecordCode(const void* record) {
    uint32_t code;
    memcpy(&code, record, 4);
    return code;
}

bool HasContext(uint32_t code) {
    if (PropGetValue(PROP_SLOT_CHAR))
        return true;
    LogMsg(2, "Character message %u without a character context", code);
    return false;
}

}  // namespace

uint32_t CCharReader::Code() const { return RecordCode(m_record); }

void CCharReader::Fail(const char* fault) {
    // The first fault is kept, since later ones usually follow from it and Done logs just one.
    if (!m_fault)
        m_fault = fault;
}

const uint8_t* CCharReader::Take(uint64_t bytes, const char* fault) {
    // Testing m_at first keeps the subtraction from wrapping. With 12 bytes and m_at at 8, a
    // request for 8 exceeds the 4 left: it faults and m_at stays at 8. After a fault every later
    // Take fails too, so handlers can read all fields and test once, in Done.
    if (m_fault || m_at > m_bytes || bytes > m_bytes - m_at) {
        Fail(fault);
        return nullptr;
    }
    const uint8_t* at = m_record + m_at;
    m_at += (uint32_t)bytes;
    return at;
}

uint32_t CCharReader::U32() {
    uint32_t       v = 0;
    const uint8_t* at = Take(4, "a read past its end");
    if (at)
        memcpy(&v, at, 4);
    return v;
}

float CCharReader::F32() {
    uint32_t v = U32();
    float    f;
    memcpy(&f, &v, 4);
    return f;
}

void CCharReader::Words(uint32_t count, uint32_t* out) {
    for (uint32_t i = 0; i < count; ++i)
        out[i] = U32();
}

const wchar_t* CCharReader::Str(uint32_t chars) {
    // The whole field is consumed wherever the terminator lies: Str(8) advances 16 bytes even for
    // a two-letter name, so the next field is found. The result points into the record and lives
    // no longer than it.
    const uint8_t* at = Take(2ull * chars, "a read past its end");
    for (uint32_t i = 0; at && i < chars; ++i) {
        if (!(at[2 * i] | at[2 * i + 1]))
            return (const wchar_t*)at;
    }
    Fail("a string without its terminator");
    return s_noText;
}

const void* CCharReader::Arr(uint32_t room, uint32_t elementBytes, uint32_t* count) {
    uint32_t       n = U32();
    // The full room is skipped whatever the count says: Arr(8, 4) with a count of 3 moves 4 + 32
    // bytes.
    const uint8_t* data = Take((uint64_t)room * elementBytes, "a read past its end");
    if (n > room)
        Fail("a count over its room");
    *count = m_fault ? 0 : n;
    return m_fault ? nullptr : data;
}

// Only the count is read here; the caller must still read all room items, or Done finds the record
// unfinished.
uint32_t CCharReader::Rep(uint32_t room) {
    uint32_t n = U32();
    if (n > room)
        Fail("a repeat count over its room");
    return m_fault ? 0 : n;
}

bool CCharReader::Done() {
    // Set even when the record is dropped; CharMsgRun asserts it to catch a handler that skipped
    // the check.
    m_checked = true;
    if (!m_fault && m_at != m_bytes)
        m_fault = "its record not read to its end";
    if (!m_fault)
        return true;
    LogMsg(2, "Character message %u: %s (%u bytes of its row's %u read), dropped", Code(), m_fault, m_at, m_bytes);
    return false;
}

uint32_t CharMsgRun(const void* record, CharMsgHandler handler) {
    uint32_t code = RecordCode(record);
    if (!HasContext(code))
        return 1;
    // A code beyond the table gets size 0, so its first read faults.
    CCharReader reader(record, code < Rows().bytes.size() ? Rows().bytes[code] : 0);
    handler(reader);
    ASSERT(reader.Checked());
    return 1;
}

uint32_t CharMsgDispatch(const void* record, void* param) {
    uint32_t code = RecordCode(record);
    if (!HasContext(code))
        return 1;
    const MsgRecvDef* row = code < Rows().rows.size() ? Rows().rows[code] : nullptr;
    if (!row) {
        LogMsg(2, "Character message %u has no handler", code);
        return 1;
    }
    return row->dispatch(record, param);
}

void CharMsgBroadcastWords(uint32_t msgId, std::initializer_list<uint32_t> words) {
    // Words not given stay 0; more than 16 trip the assert.
    uint32_t record[16] = {};
    uint32_t i = 0;
    for (uint32_t w : words) {
        ASSERT(i < 16);
        record[i++] = w;
    }
    CharMsgBroadcast(msgId, record);
}
