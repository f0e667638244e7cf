// Every receive row of the character client fed its least and its most
// record: every field zero, then every field all ones within its wire width
// (each count at its room, each string full up to its terminator, each float
// a NaN). Each row is handled within the hostile budget, reads exactly its
// row's size and keeps the connection.
#include "CharTestSupport.h"

#include "sk/char/CharMsgPrivate.h"
#include "sk/net/cli/GcCatalogue.h"
#include "tests/support/GcHostile.h"

#include <functional>
#include <string>

namespace {

// The slots of fields [field, end) in the record layout, zero or all ones.
void AppendFields(const MsgField* field, const MsgField* end, bool ones, std::string* record) {
    uint32_t varRoom = 0;
    auto     fill = [&](size_t bytes) { record->append(bytes, ones ? '\xFF' : '\0'); };
    auto     word = [&](uint32_t v) { record->append((const char*)&v, 4); };
    while (field < end) {
        MsgField f = *field++;
        uint32_t n = MSG_FIELD_COUNT_GET(f);
        switch (MSG_FIELD_TYPE_GET(f)) {
            case MSG_FIELD_DWORD:
            case MSG_FIELD_DWORD_B: fill(4); break;
            case MSG_FIELD_DWORD2: fill(8); break;
            case MSG_FIELD_DWORD3: fill(12); break;
            case MSG_FIELD_INT:
            case MSG_FIELD_INT_B: word(ones ? (n >= 4 ? ~0u : (1u << 8 * n) - 1) : 0); break;
            case MSG_FIELD_BLOCK:
            case MSG_FIELD_BLOCK_B: fill(n); break;
            case MSG_FIELD_VAR_COUNT:
                word(ones ? n : 0);
                varRoom = n << MSG_FIELD_INDEX_GET(f);
                break;
            case MSG_FIELD_VAR_BLOCK:
            case MSG_FIELD_VAR_BLOCK_B: fill(varRoom); break;
            case MSG_FIELD_STRING:
                fill(2 * (n - 1));
                record->append(2, '\0');
                break;
            case MSG_FIELD_STRUCT: {
                // The group is every field after the count, room for n items.
                word(ones ? n : 0);
                for (uint32_t i = 0; i < n; ++i)
                    AppendFields(field, end, ones, record);
                return;
            }
            default: ADD_FAILURE() << "field type " << MSG_FIELD_TYPE_GET(f); return;
        }
    }
}

std::string RowRecord(const MsgRecvDef& row, bool ones) {
    std::string record((const char*)&row.fields[0], 4);
    AppendFields(row.fields + 1, row.fields + row.count, ones, &record);
    return record;
}

}  // namespace

TEST_F(CharFixture, EveryRowTakesItsZeroAndItsAllOnesRecord) {
    MakeControlled(1, 100);
    for (uint32_t i = 0; i < GC_CHAR_MSG_CATALOGUE.recvCount; ++i) {
        const MsgRecvDef& row = GC_CHAR_MSG_CATALOGUE.recv[i];
        for (bool ones : {false, true}) {
            SCOPED_TRACE(testing::Message() << "row " << row.fields[0] << (ones ? ", all ones" : ", zero"));
            Clear();
            GcHostileResult result = GcHostileFeed(RowRecord(row, ones));
            EXPECT_EQ("", result.fault) << result.bytes << " bytes, " << result.steps << " steps";
            EXPECT_EQ(1u, result.handled);
            EXPECT_FALSE(Logged(L"bytes of its row")) << "the handler read another size than its row's";
        }
    }
}

// The reader a handler reads its record with: a record read short or past
// its end, a count over its room and a string without its terminator are
// each one log line and a record to drop, and what was read past the end
// reads as nothing.
TEST_F(CharFixture, TheRecordReaderDropsARecordReadAnotherWay) {
    const wchar_t full[4] = {L'a', L'b', L'c', L'd'};
    struct Case {
        const char*                       what;
        CGcRecord                         record;   // also the row's size
        std::function<void(CCharReader&)> read;
        const wchar_t*                    logged;   // null: the record is good
    } const cases[] = {
        {"read whole", CGcRecord(77).U32(5).U32(6), [](CCharReader& r) { r.U32(), r.U32(); }, nullptr},
        {"read short", CGcRecord(77).U32(5).U32(6), [](CCharReader& r) { r.U32(); },
         L"its record not read to its end (8 bytes of its row's 12 read)"},
        {"read past its end", CGcRecord(77).U32(5),
         [](CCharReader& r) {
             EXPECT_EQ(5u, r.U32());
             EXPECT_EQ(0u, r.U32());
             EXPECT_STREQ(L"", r.Str(2));
         },
         L"a read past its end"},
        {"a count over its room", CGcRecord(77).U32(4).Zero(12),
         [](CCharReader& r) {
             uint32_t count = 9;
             EXPECT_EQ(nullptr, r.Arr(3, 4, &count));
             EXPECT_EQ(0u, count);
         },
         L"a count over its room"},
        {"a repeat count over its room", CGcRecord(77).U32(3).Zero(8), [](CCharReader& r) { EXPECT_EQ(0u, r.Rep(2)); },
         L"a repeat count over its room"},
        {"a string without its terminator", CGcRecord(77).Raw(full, 8),
         [](CCharReader& r) { EXPECT_STREQ(L"", r.Str(4)); }, L"a string without its terminator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        const std::string& record = c.record.Bytes();
        CCharReader        r(record.data(), (uint32_t)record.size());
        c.read(r);
        EXPECT_EQ(c.logged == nullptr, r.Done());
        EXPECT_EQ(c.logged ? 1u : 0u, CharTest().log.size());
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged));
        }
    }
}
