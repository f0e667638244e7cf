// Hostile server rows: decoded game-server message records fed one at a
// time to the receive handler their code is registered with, each under a
// budget, so that a record which would exhaust memory or hang its handler
// fails its test instead of the run.
//
// The budget holds the bytes the handler asks of the heap (every MemAlloc
// and MemRealloc request of the calling thread, seen through the heap's
// watch before the heap serves it; a growth tried in place and then moved
// counts twice) and the steps the test's fakes count with GcHostileStep
// (broadcasts, view calls, sent records: never from a log sink, which runs
// under the log's lock). The request or step that passes the budget ends the
// row at once with a fault naming it, and so does a failed assertion (the
// row's fault is its text): while rows are fed the harness holds the
// assertion hook, which is none once they are done.
//
// GcHostileFeedRepeated feeds one row many times under a budget for all of
// them together, for the lists a server can grow by repeating a row.
//
// Before it is fed, a record is checked to be one the codec could deliver
// for its row: its size, every integer within its wire width, every count
// within its room and a terminator in every string. Rows are looked up in
// the module catalogues of the game-server channel (GcCatalogueGetAll), so
// one table may mix the rows of several modules. Game thread of the test;
// handlers get a null connection parameter.
#pragma once
#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "net/msg/Msg.h"
#include "sk/net/cli/GcCatalogue.h"
#include "tests/support/GcTestRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

struct GcHostileBudget {
    size_t   bytes = 8u << 20;
    uint32_t steps = 10000;
};

struct GcHostileRow {
    const char* what;
    CGcRecord   record;
};

struct GcHostileResult {
    std::string fault;        // empty: delivered and handled within the budget
    size_t      bytes = 0;    // asked of the heap
    uint32_t    steps = 0;
    uint32_t    handled = 0;  // the handler's answer (0 fails the connection)
};

namespace GcHostileDetail {

struct Over {};

struct Run {
    bool            active = false;
    GcHostileBudget budget;
    size_t          bytes = 0;
    uint32_t        steps = 0;
    std::string     over;
};

inline Run& State() {
    static Run run;
    return run;
}

// Ends the row: no watch may throw again while the handler unwinds.
[[noreturn]] inline void Stop(const std::string& what) {
    Run& run = State();
    run.over = what;
    run.active = false;
    MemSetWatchForTest(nullptr);
    throw Over();
}

inline void Assertion(const char* expression, const char* file, int line) {
    if (State().active)
        Stop(std::string("assertion ") + expression + " (" + (file ? file : "?") + ":" + std::to_string(line) + ")");
}

inline void Watch(size_t bytes) {
    Run& run = State();
    run.bytes += bytes;
    if (run.bytes > run.budget.bytes)
        Stop("over the allocation budget");
}

inline uint32_t Load32(const std::string& record, size_t at) {
    uint32_t v = 0;
    memcpy(&v, record.data() + at, 4);
    return v;
}

// Walks the fields from `field` to `end` over the record from `at`; false
// (and *fault) at the first slot the codec could not have written.
inline bool CheckFields(const MsgField* field, const MsgField* end, const std::string& record, size_t* at,
                        std::string* fault) {
    uint32_t varRoom = 0;
    while (field < end) {
        MsgField f = *field++;
        uint32_t n = MSG_FIELD_COUNT_GET(f);
        switch (MSG_FIELD_TYPE_GET(f)) {
            case MSG_FIELD_DWORD: *at += 4; break;
            case MSG_FIELD_DWORD_B: *at += 4; break;
            case MSG_FIELD_DWORD2: *at += 8; break;
            case MSG_FIELD_DWORD3: *at += 12; break;
            case MSG_FIELD_INT:
            case MSG_FIELD_INT_B:
                if (n < 4 && Load32(record, *at) >> (8 * n)) {
                    *fault = "an integer wider than its " + std::to_string(n) + " wire bytes";
                    return false;
                }
                *at += 4;
                break;
            case MSG_FIELD_BLOCK:
            case MSG_FIELD_BLOCK_B: *at += n; break;
            case MSG_FIELD_VAR_COUNT:
                if (Load32(record, *at) > n) {
                    *fault = "a count over its room of " + std::to_string(n);
                    return false;
                }
                varRoom = n << MSG_FIELD_INDEX_GET(f);
                *at += 4;
                break;
            case MSG_FIELD_VAR_BLOCK:
            case MSG_FIELD_VAR_BLOCK_B: *at += varRoom; break;
            case MSG_FIELD_STRING: {
                const uint8_t* text = (const uint8_t*)record.data() + *at;
                uint32_t       length = 0;
                while (length < n && (text[2 * length] | text[2 * length + 1]))
                    ++length;
                if (length >= n) {
                    *fault = "a string without a terminator in its " + std::to_string(n) + " characters";
                    return false;
                }
                *at += 2 * n;
                break;
            }
            case MSG_FIELD_STRUCT: {
                // The group is every field after the count, with room for n
                // items one after another; the first `repeats` are checked.
                uint32_t repeats = Load32(record, *at);
                if (repeats > n) {
                    *fault = "a repeat count over its room of " + std::to_string(n);
                    return false;
                }
                *at += 4;
                std::string zeros(MSG_MAX_BUFFER_SIZE, '\0');
                size_t      itemBytes = 0;
                CheckFields(field, end, zeros, &itemBytes, fault);
                for (uint32_t i = 0; i < repeats; ++i) {
                    size_t itemAt = *at + i * itemBytes;
                    if (!CheckFields(field, end, record, &itemAt, fault))
                        return false;
                }
                *at += itemBytes * n;
                return true;
            }
            default: *fault = "a field type the codec does not know"; return false;
        }
    }
    return true;
}

}  // namespace GcHostileDetail

// Counts one step of the row being fed (nothing between rows); past the
// budget the row ends here.
inline void GcHostileStep() {
    GcHostileDetail::Run& run = GcHostileDetail::State();
    if (run.active && ++run.steps > run.budget.steps)
        GcHostileDetail::Stop("over the step budget");
}

// The receive row of a code on the game-server channel; null for none.
inline const MsgRecvDef* GcHostileFindRow(uint32_t code) {
    uint32_t                  count = 0;
    const GcCatalogue* const* all = GcCatalogueGetAll(&count);
    for (uint32_t c = 0; c < count; ++c) {
        for (uint32_t i = 0; i < all[c]->recvCount; ++i) {
            if (all[c]->recv[i].fields[0] == code)
                return &all[c]->recv[i];
        }
    }
    return nullptr;
}

// Empty when the codec could deliver the record for its row, else why not.
inline std::string GcHostileCheckRecord(const MsgRecvDef& row, const std::string& record) {
    uint32_t expected = MsgChannelCalcMsgBytes(row.fields, row.count, MSG_FIELD_MAX_RECV_BYTES);
    if (record.size() != expected)
        return "a record of " + std::to_string(record.size()) + " bytes for a row of " + std::to_string(expected);
    size_t      at = 4;
    std::string fault;
    GcHostileDetail::CheckFields(row.fields + 1, row.fields + row.count, record, &at, &fault);
    return fault;
}

// Feeds one record (code first) to its handler under the budget.
inline GcHostileResult GcHostileFeed(const std::string& record, const GcHostileBudget& budget = GcHostileBudget()) {
    GcHostileResult result;
    uint32_t        code = record.size() >= 4 ? GcHostileDetail::Load32(record, 0) : 0;
    const MsgRecvDef* row = GcHostileFindRow(code);
    if (!row) {
        result.fault = "no receive row for code " + std::to_string(code);
        return result;
    }
    result.fault = GcHostileCheckRecord(*row, record);
    if (!result.fault.empty())
        return result;
    std::vector<uint8_t>   copy(record.begin(), record.end());
    GcHostileDetail::Run&  run = GcHostileDetail::State();
    run = GcHostileDetail::Run();
    run.budget = budget;
    run.active = true;
    ErrSetAssertHook(GcHostileDetail::Assertion);
    MemSetWatchForTest(GcHostileDetail::Watch);
    try {
        result.handled = row->dispatch(copy.data(), nullptr);
    } catch (const GcHostileDetail::Over&) {
        result.fault = run.over;
    }
    MemSetWatchForTest(nullptr);
    ErrSetAssertHook(nullptr);
    run.active = false;
    result.bytes = run.bytes;
    result.steps = run.steps;
    return result;
}

// Feeds count records made by make(i), i = 0, 1, ..., one after another as a
// server repeating a row would, each under the per-row budget, while the
// bytes they ask of the heap add up under `total`: a list that such rows grow
// must stay within it. The first row that cannot be delivered, passes a
// budget or fails the connection ends the run with a fault naming the row's
// number; bytes and steps are the sums.
template <class Make>
GcHostileResult GcHostileFeedRepeated(uint32_t count, Make make, size_t total,
                                      const GcHostileBudget& budget = GcHostileBudget()) {
    GcHostileResult sum;
    sum.handled = 1;
    for (uint32_t i = 0; i < count; ++i) {
        GcHostileResult row = GcHostileFeed(make(i).Bytes(), budget);
        sum.bytes += row.bytes;
        sum.steps += row.steps;
        if (row.fault.empty() && !row.handled)
            row.fault = "the connection failed";
        if (row.fault.empty() && sum.bytes > total)
            row.fault = "over the allocation budget of the repeated rows";
        if (!row.fault.empty()) {
            sum.fault = "row " + std::to_string(i) + ": " + row.fault;
            sum.handled = row.handled;
            break;
        }
    }
    return sum;
}

// Feeds the rows in order; each that cannot be delivered, passes its budget
// or fails the connection is a test failure naming it.
inline void GcHostileFeedAll(const std::vector<GcHostileRow>& rows, const GcHostileBudget& budget = GcHostileBudget()) {
    for (const GcHostileRow& row : rows) {
        GcHostileResult result = GcHostileFeed(row.record.Bytes(), budget);
        EXPECT_EQ("", result.fault) << row.what << " (" << result.bytes << " bytes, " << result.steps << " steps)";
        EXPECT_EQ(1u, result.handled) << row.what;
    }
}
