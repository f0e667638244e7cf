// District population counts: one record per (mission, key) with the counts
// of every district language, asked of the login server at most once per
// DISTRICT_COUNTS_STALE_MS.
#include "sk/ui/shared/UiDistrictCounts.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Time.h"
#include "engine/event/Event.h"
#include "engine/frame/Frame.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace DistrictCounts {

// Caches district counts per key pair. A request finds or adds the record, asks the server unless
// an answer is pending or fresh, and marks it pending; the posted reply fills the record, stamps
// the time and broadcasts the change, after which readers fetch the counts. All of it lives in one
// context that must be created first.
struct QueryRecord {
    uint32_t key1;
    uint32_t key2;
    uint32_t districtCounts[DISTRICT_LANGUAGES];
    uint32_t hasData;
    uint32_t requestPending;
    uint32_t time;  // TimeGetMs of the data, -1 until the first reply
};

struct Context {
    std::vector<QueryRecord> records;
};

Context* s_context;
// Stamps and ages both come from this clock, so a test can replace it and control staleness.
uint32_t (*s_now)() = TimeGetMs;

}  // namespace DistrictCounts

using namespace DistrictCounts;

namespace {

QueryRecord* Find(uint32_t key1, uint32_t key2) {
    ASSERT(s_context);
    for (QueryRecord& record : s_context->records) {
        if (record.key1 == key1 && record.key2 == key2)
            return &record;
    }
    return nullptr;
}

// Age of the data; the largest age without data.
uint32_t Age(const QueryRecord& record) {
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFF00 to 0x100 is 0x200 ms.
    // Without data the largest age makes the record count as stale, so a first request is sent.
    return record.hasData ? s_now() - record.time : 0xFFFFFFFF;
}

}  // namespace

void DistrictCountsCreate() {
    ASSERT(!s_context);
    s_context = new Context;
    EventSetHandler(EVENT_POSTED, DistrictCountsOnReply, 0);
}

void DistrictCountsDestroy() {
    if (!s_context)
        return;
    // The handler goes before the context it works on.
    EventRemoveHandler(EVENT_POSTED, DistrictCountsOnReply);
    delete s_context;
    s_context = nullptr;
}

void DistrictCountsStartForTest(uint32_t (*now)()) {
    // Starts afresh without registering the event handler, so replies must be handed to
    // DistrictCountsOnReply directly. A null clock drops the context and restores TimeGetMs.
    delete s_context;
    s_context = now ? new Context : nullptr;
    s_now     = now ? now : TimeGetMs;
}

void DistrictCountsClear() {
    ASSERT(s_context);
    s_context->records.clear();
}

void DistrictCountsPrune() {
    ASSERT(s_context);
    std::vector<QueryRecord>& records = s_context->records;
    // Runs backwards so that erasing does not shift entries still to be visited. Records without
    // data stay, as their first reply may be on its way.
    for (size_t i = records.size(); i--;) {
        if (records[i].hasData && Age(records[i]) >= DISTRICT_COUNTS_PRUNE_MS)
            records.erase(records.begin() + (ptrdiff_t)i);
    }
}

void DistrictCountsRequest(uint32_t key1, uint32_t key2) {
    QueryRecord* record = Find(key1, key2);
    if (!record) {
        s_context->records.push_back(QueryRecord{key1, key2, {}, 0, 0, 0xFFFFFFFF});
        // Taken after push_back, which may move the whole vector; for the same reason no record
        // pointer may be kept across a request for a new pair.
        record = &s_context->records.back();
    }
    // The pending flag stops repeated calls, such as one per frame, from sending the same query
    // again.
    if (record->requestPending || Age(*record) < DISTRICT_COUNTS_STALE_MS)
        return;
    GcApiDistrictCounts(MissionCliGetGameType(key1, 0), key1, key2);
    record->requestPending = 1;
}

uint32_t DistrictCountsQueryState(uint32_t key1, uint32_t key2) {
    const QueryRecord* record = Find(key1, key2);
    if (!record)
        return DISTRICT_COUNTS_NONE;
    // A record still waiting for its first reply reports stale, not none, because its age is the
    // largest.
    return Age(*record) >= DISTRICT_COUNTS_STALE_MS ? DISTRICT_COUNTS_STALE : DISTRICT_COUNTS_PRESENT;
}

uint32_t DistrictCountsGetCount(uint32_t key1, uint32_t key2, uint32_t language) {
    const QueryRecord* queryRecord = Find(key1, key2);
    // The pair must have been requested before. Until its first reply the counts read as 0.
    ASSERT(queryRecord);
    ASSERT(language < DISTRICT_LANGUAGES);
    return queryRecord->districtCounts[language];
}

void DistrictCountsOnReply(const EventMsg* msg, const void* payload) {
    // This size check comes first because the subtraction further down would wrap for a message
    // shorter than the posted header.
    if (!s_context || !msg || !payload || msg->bytes < sizeof(EventPostedPayload))
        return;
    const EventPostedPayload* posted = (const EventPostedPayload*)payload;
    // The stated size must cover the result, and the message must really hold that many bytes,
    // before anything is copied.
    if (posted->msgId != GCAPI_EVENT_DISTRICT_COUNTS || posted->bytes < sizeof(GcApiDistrictCountsResult) ||
        msg->bytes - sizeof(EventPostedPayload) < posted->bytes)
        return;
    GcApiDistrictCountsResult reply;
    // Copied out rather than read in place, so the payload's alignment does not matter.
    memcpy(&reply, posted + 1, sizeof(reply));
    if (reply.error)
        return;
    QueryRecord* record = Find(reply.b, reply.c);
    if (!record) {
        LogMsg(1, "District counts for %u/%u that nobody asked for", reply.b, reply.c);
        return;
    }
    memcpy(record->districtCounts, reply.counts, sizeof(record->districtCounts));
    record->hasData        = 1;
    record->requestPending = 0;
    record->time           = s_now();
    uint32_t keys[2]       = {reply.b, reply.c};
    // Sent last, so that frames reading the counts in response see the new ones.
    FrameBroadcastMsg(UI_MSG_DISTRICT_COUNTS_CHANGED, keys, nullptr);
}

uint32_t UiTerritoryGetTextId(int32_t territory) {
    // Territories 5 and 6 share a text; -1 and other unlisted values get the no-text id.
    switch (territory) {
    case 0: return 2576;
    case 1: return 2580;
    case 2: return 2578;
    case 3: return 2581;
    case 4: return 2579;
    case 5:
    case 6: return 2577;
    case -2: return 2575;
    default: return 100298;
    }
}
