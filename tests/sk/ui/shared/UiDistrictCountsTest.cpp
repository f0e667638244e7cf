// District counts: when a request goes out, replies, ages and pruning; the
// territory names and the anchor choice.
#include "UiSharedFakes.h"

#include "engine/event/Event.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/shared/UiDistrictCounts.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>

namespace {

// Follows district counts from request to removal, with a recording network call, replies built as
// raw event bytes and a clock the tests move by hand. Data are held per pair of keys: a request
// marks the pair pending, a good reply stores the counts and broadcasts the change, and age then
// makes them stale and lets pruning remove them. The last test covers territory texts and anchors
// and uses none of this.
class UiDistrictCountsTest : public UiSharedTest {};

// The defaults make a good reply; msgId and bytes let a test spoil one thing at a time. A short
// size changes only what the event claims, as the buffer still holds the whole record.
void Reply(uint32_t key1, uint32_t key2, uint32_t error, uint32_t msgId = GCAPI_EVENT_DISTRICT_COUNTS,
           uint32_t bytes = sizeof(GcApiDistrictCountsResult)) {
    uint8_t                   buffer[sizeof(EventPostedPayload) + sizeof(GcApiDistrictCountsResult)] = {};
    EventPostedPayload        head = {msgId, 0, bytes};
    GcApiDistrictCountsResult r    = {};
    r.error = error;
    r.a     = 9;
    r.b     = key1;
    r.c     = key2;
    // Each count tells its key and place: key 12 at index 10 gives 100 * 12 + 10 = 1210.
    for (uint32_t i = 0; i < 11; ++i)
        r.counts[i] = 100 * key1 + i;
    memcpy(buffer, &head, sizeof(head));
    // The record follows the header directly, and the event's size below covers both.
    memcpy(buffer + sizeof(head), &r, sizeof(r));
    EventMsg msg = {0, EVENT_POSTED, (uint32_t)sizeof(head) + bytes, nullptr, nullptr};
    DistrictCountsOnReply(&msg, buffer);
}

}  // namespace

TEST_F(UiDistrictCountsTest, ARequestGoesOutWhenNonePendsAndTheDataAreStale) {
    uint32_t frame = TestCreate(0, "f");
    TestNoteBroadcast(frame, "f", UI_MSG_DISTRICT_COUNTS_CHANGED);
    EXPECT_EQ(DISTRICT_COUNTS_NONE, DistrictCountsQueryState(12, 1));
    DistrictCountsRequest(12, 1);
    EXPECT_EQ((std::vector<std::string>{"GcApiDistrictCounts 5 12 1"}), SharedTakeCalls());
    DistrictCountsRequest(12, 1);
    EXPECT_TRUE(SharedTakeCalls().empty()) << "one request at a time";

    Reply(12, 1, 1);
    Reply(12, 1, 0, GCAPI_EVENT_DISTRICT_COUNTS + 1);
    Reply(12, 1, 0, GCAPI_EVENT_DISTRICT_COUNTS, 8);
    Reply(13, 1, 0);
    EXPECT_TRUE(GrTakeLog({"f:"}).empty()) << "errors, other events, short records and unknown keys are dropped";
    // A dropped reply, even an error for the right keys, does not end the wait, so no second
    // request goes out.
    DistrictCountsRequest(12, 1);
    EXPECT_TRUE(SharedTakeCalls().empty()) << "still pending";

    Reply(12, 1, 0);
    EXPECT_EQ(Lines{"f:" + std::to_string(UI_MSG_DISTRICT_COUNTS_CHANGED)}, GrTakeLog({"f:"}));
    EXPECT_EQ(1210u, DistrictCountsGetCount(12, 1, 10));
    EXPECT_EQ(DISTRICT_COUNTS_PRESENT, DistrictCountsQueryState(12, 1));

    struct Step {
        uint32_t age;
        bool     sent;
        uint32_t state;
    } const steps[] = {{30999, false, DISTRICT_COUNTS_PRESENT}, {31000, true, DISTRICT_COUNTS_STALE}};
    // Age counts from the reply. At 30,999 ms the data are still present; at 31,000 they are stale
    // and a new request may go.
    uint32_t replied = g_sharedFake.now;
    for (const Step& s : steps) {
        g_sharedFake.now = replied + s.age;
        EXPECT_EQ(s.state, DistrictCountsQueryState(12, 1)) << s.age;
        DistrictCountsRequest(12, 1);
        EXPECT_EQ(s.sent, !SharedTakeCalls().empty()) << s.age;
    }
}

TEST_F(UiDistrictCountsTest, PruningFreesOldDataAndClearingFreesAll) {
    DistrictCountsRequest(1, 0);
    Reply(1, 0, 0);
    g_sharedFake.now += 100000;
    DistrictCountsRequest(2, 0);
    Reply(2, 0, 0);
    DistrictCountsRequest(3, 0);  // pending, no data
    // The first reply is now 100,000 + 200,999 = 300,999 ms old, the second 200,999.
    g_sharedFake.now += 200999;
    DistrictCountsPrune();
    EXPECT_EQ(DISTRICT_COUNTS_STALE, DistrictCountsQueryState(1, 0)) << "300,999 ms old: kept";
    g_sharedFake.now += 1;
    DistrictCountsPrune();
    EXPECT_EQ(DISTRICT_COUNTS_NONE, DistrictCountsQueryState(1, 0));
    EXPECT_NE(DISTRICT_COUNTS_NONE, DistrictCountsQueryState(2, 0));
    // This pair has no counts, but its pending request keeps it from being pruned; only clearing
    // removes it.
    EXPECT_NE(DISTRICT_COUNTS_NONE, DistrictCountsQueryState(3, 0));
    DistrictCountsClear();
    EXPECT_EQ(DISTRICT_COUNTS_NONE, DistrictCountsQueryState(2, 0));
    EXPECT_EQ(DISTRICT_COUNTS_NONE, DistrictCountsQueryState(3, 0));
}

TEST_F(UiDistrictCountsTest, TerritoryNamesAndAnchors) {
    // Paired with the texts by position. 5 and 6 share a text, and so do -1 and 7.
    const int32_t  territories[] = {0, 1, 2, 3, 4, 5, 6, -2, -1, 7};
    const uint32_t texts[]       = {2576, 2580, 2578, 2581, 2579, 2577, 2577, 2575, 100298, 100298};
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(texts[i], UiTerritoryGetTextId(territories[i])) << territories[i];

    struct Case {
        // The first place is exactly central: 450 + 50 is half of 1000 and 350 + 25 half of 750.
        // It gets no anchor unless forced, and then the tie goes to left and top. At x 440 the
        // side gaps are 440 and 460, close enough to leave only the top anchor.
        float    x, y;
        bool     forced;
        uint32_t anchors;
    } const cases[] = {
        {450, 350, false, 0},  {450, 350, true, UI_ANCHOR_LEFT | UI_ANCHOR_TOP},
        {10, 700, false, UI_ANCHOR_LEFT | UI_ANCHOR_BOTTOM}, {880, 20, false, UI_ANCHOR_RIGHT | UI_ANCHOR_TOP},
        {440, 20, false, UI_ANCHOR_TOP},
    };
    const float size[2] = {100, 50}, screen[2] = {1000, 750};
    for (const Case& c : cases) {
        const float at[2] = {c.x, c.y};
        EXPECT_EQ(c.anchors, UiPlacementChooseAnchors(at, size, screen, c.forced)) << c.x << "," << c.y;
    }
}
