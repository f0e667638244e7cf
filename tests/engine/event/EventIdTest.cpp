// The event id list: names and payload sizes keyed by id.
#include "engine/event/Event.h"

#include <gtest/gtest.h>
#include <cstring>

TEST(EventIds, NamesAndSizesFollowTheirIds) {
    // Each row gives an id, its expected name, a payload size and whether that size is acceptable.
    // EVENT_TICK takes 4 bytes but not 0, while EVENT_QUIT takes 0 but not 4. EVENT_IDS is one
    // past the last id, so it and 0xFFFF must give "?" and refuse their sizes.
    struct Case {
        uint32_t    id;
        const char* name;
        uint32_t    bytes;
        bool        fits;
    } cases[] = {
        {EVENT_TICK, "EVENT_TICK", 4, true},
        {EVENT_TICK, "EVENT_TICK", 0, false},
        {EVENT_KEY_DOWN, "EVENT_KEY_DOWN", 12, true},
        {EVENT_MOUSE_WHEEL, "EVENT_MOUSE_WHEEL", 20, false},
        {EVENT_QUIT, "EVENT_QUIT", 0, true},
        {EVENT_QUIT, "EVENT_QUIT", 4, false},
        {EVENT_CREATE, "EVENT_CREATE", 5000, true},
        {EVENT_POSTED, "EVENT_POSTED", 12, true},
        {EVENT_SIGNAL, "EVENT_SIGNAL", 4, true},
        {EVENT_WAKE, "EVENT_WAKE", 8, true},
        {EVENT_IDS, "?", 0, false},
        {0xFFFF, "?", 4, false},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.name, EventGetName(c.id)) << c.id;
        EXPECT_EQ(c.fits, EventPayloadFits(c.id, c.bytes)) << c.name << " with " << c.bytes;
    }
    // Every id has its own name: no row is missing or shifted.
    for (uint32_t id = 0; id < EVENT_IDS; ++id) {
        // The prefix check also rejects the "?" given for unknown ids. The inner loop compares
        // each name with the names of all lower ids, which covers every pair once.
        EXPECT_EQ(0, strncmp("EVENT_", EventGetName(id), 6)) << id;
        for (uint32_t other = 0; other < id; ++other)
            EXPECT_STRNE(EventGetName(other), EventGetName(id));
    }
}
