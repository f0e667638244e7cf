// The feat lists of the game server (rows 404, 433, 386, 432, read as MissionCli.h pins
// them), cached per feat class and category for MISSION_FEAT_CACHE_MS.
#include "sk/mission/MissionCli.h"
#include "sk/mission/MissionMsg.h"
#include "base/rtl/Log.h"
#include "base/rtl/Time.h"
#include "sk/net/cli/GcRecordRead.h"
#include "sk/ui/msg/UiMsg.h"

#include <vector>

namespace {

// A list arrives in a fixed order: one 404, then 433 rows with each one's 386 rows right behind
// it, then a 432 repeating the key.
constexpr uint32_t ROW_BEGIN = 404, ROW_ENTRY = 433, ROW_END = 432, ROW_MEMBER = 386;
constexpr uint32_t REQUEST = 147;
constexpr uint32_t FLAG_DETAIL = 1;

struct FeatList {
    bool                        cached = false;
    // Now() when the end row came. It means something only while cached is true, since 0 is also a
    // possible clock value.
    uint32_t                    atMs = 0;
    std::vector<MissionCliFeat> entries;
};

// Game state: the cached lists and the one being received.
struct {
    FeatList                    lists[MISSION_FEAT_CLASSES][MISSION_FEAT_CATEGORIES];
    bool                        building = false;
    // Class above the low eight bits, category in them: class 1, category 4 gives 0x104. A
    // category over 255 would spill into the class.
    uint32_t                    key = 0;
    std::vector<MissionCliFeat> entries;
} s_feats;

uint32_t (*s_clockForTest)() = nullptr;

uint32_t Now() { return s_clockForTest ? s_clockForTest() : TimeGetMs(); }

// Abandons the whole list, not just the bad row, so its remaining rows are dropped too until the
// next 404. A copy cached earlier stays as it was. The result is 1, as on success, so the caller
// cannot tell the two apart.
uint32_t Drop(const char* why, uint32_t value) {
    LogMsg(2, "Mission: feat row dropped: %s (%u)", why, value);
    s_feats.building = false;
    s_feats.entries.clear();
    return 1;
}

uint32_t OnEntry(const void* r) {
    if (!s_feats.building)
        return Drop("an entry without a list", GcRecordCode(r));
    if (s_feats.entries.size() >= MISSION_FEAT_ENTRIES_MAX)
        return Drop("too many entries", (uint32_t)s_feats.entries.size());
    MissionCliFeat feat = {};
    feat.name = GcRecordText(r, 3, MISSION_FEAT_NAME_CHARS);
    if (!GcRecordTextIsPlain(feat.name, MISSION_FEAT_NAME_CHARS + 1))
        return Drop("an entry name that is no plain text", s_feats.key);
    feat.featClass = s_feats.key >> 8;
    feat.category = s_feats.key & 0xFF;
    feat.position = GcRecordWord(r, 0) & 0xFFFF;
    feat.score = GcRecordWord(r, 1);
    feat.hasDetail = GcRecordWord(r, 2) & FLAG_DETAIL;
    s_feats.entries.push_back(feat);
    return 1;
}

// Member rows name no entry, so arrival order alone ties them to the newest one.
uint32_t OnMember(const void* r) {
    if (!s_feats.building || s_feats.entries.empty())
        return Drop("a member without an entry", s_feats.key);
    MissionCliFeat& feat = s_feats.entries.back();
    if (feat.memberCount >= MISSION_FEAT_MEMBERS)
        return Drop("a ninth member", feat.position);
    std::wstring name = GcRecordText(r, 0, MISSION_FEAT_NAME_CHARS);
    if (!GcRecordTextIsPlain(name, MISSION_FEAT_NAME_CHARS + 1))
        return Drop("a member name that is no plain text", feat.position);
    feat.members[feat.memberCount++] = name;
    return 1;
}

uint32_t OnEnd(const void* r, MissionProgressBroadcast broadcast) {
    const uint32_t key = GcRecordWord(r, 0);
    // Equality also guards the indexing below, because s_feats.key was built from a class and
    // category already checked at the begin row.
    if (!s_feats.building || key != s_feats.key)
        return Drop("an end that is not the list's", key);
    FeatList& list = s_feats.lists[key >> 8][key & 0xFF];
    list.cached = true;
    list.atMs = Now();
    list.entries.swap(s_feats.entries);
    s_feats.entries.clear();
    s_feats.building = false;
    // Announced last, so a listener that reads the list back finds it complete. Without a
    // broadcast function the list is cached silently.
    MissionFeatListReady ready = {key >> 8, key & 0xFF};
    if (broadcast)
        broadcast(UI_MSG_FEAT_LIST_READY, &ready);
    return 1;
}

// Age is ignored here: an expired list is still served until a new one replaces it.
const FeatList* List(uint32_t featClass, uint32_t category) {
    if (featClass >= MISSION_FEAT_CLASSES || category >= MISSION_FEAT_CATEGORIES)
        return nullptr;
    const FeatList& list = s_feats.lists[featClass][category];
    return list.cached ? &list : nullptr;
}

}  // namespace

uint32_t MissionFeatsOnRow(const void* r, MissionProgressBroadcast broadcast) {
    switch (GcRecordCode(r)) {
    case ROW_BEGIN: {
        const uint32_t featClass = GcRecordWord(r, 0) & 0xFFFF, category = GcRecordWord(r, 1) & 0xFFFF;
        const uint32_t key = featClass << 8 | category;
        if (featClass >= MISSION_FEAT_CLASSES || category >= MISSION_FEAT_CATEGORIES)
            return Drop("no such feat class or category", featClass << 16 | category);
        // The announced count is not kept, which is why OnEntry checks the limit again row by row.
        if (GcRecordWord(r, 2) > MISSION_FEAT_ENTRIES_MAX)
            return Drop("too many entries announced", GcRecordWord(r, 2));
        // A begin row during an unfinished list discards that list and starts over.
        s_feats.building = true;
        s_feats.key = key;
        s_feats.entries.clear();
        return 1;
    }
    case ROW_ENTRY: return OnEntry(r);
    case ROW_MEMBER: return OnMember(r);
    // Every other code is taken for the end row, so callers must pass only the four feat rows.
    default: return OnEnd(r, broadcast);
    }
}

void MissionFeatsReset() {
    for (auto& row : s_feats.lists)
        for (FeatList& list : row)
            list = FeatList();
    s_feats.building = false;
    s_feats.entries.clear();
}

void MissionCliFeatRequest(uint32_t featClass, uint32_t category) {
    if (featClass >= MISSION_FEAT_CLASSES || category >= MISSION_FEAT_CATEGORIES) {
        LogMsg(2, "Mission: no feat list %u/%u to ask for", featClass, category);
        return;
    }
    const FeatList* list = List(featClass, category);
    // Unsigned subtraction survives the clock's wrap: stored 0xFFFFFFF0 and now 0x10 give 0x20,
    // that is 32 ms.
    if (list && Now() - list->atMs < MISSION_FEAT_CACHE_MS) {
        MissionFeatListReady ready = {featClass, category};
        MissionMsgBroadcast(UI_MSG_FEAT_LIST_READY, &ready);
        return;
    }
    const uint32_t record[3] = {REQUEST, featClass, category};
    MissionMsgSend(record, sizeof(record));
}

// The pointer goes stale once the same list is received again or MissionFeatsReset runs, so look
// it up anew rather than keep it.
const MissionCliFeat* MissionCliFeatGet(uint32_t featClass, uint32_t category, uint32_t index) {
    const FeatList* list = List(featClass, category);
    return list && index < list->entries.size() ? &list->entries[index] : nullptr;
}

const MissionCliFeat* MissionCliFeatFind(uint32_t featClass, uint32_t category, uint32_t position) {
    const FeatList* list = List(featClass, category);
    for (size_t i = 0; list && i < list->entries.size(); ++i)
        if (list->entries[i].position == position)
            return &list->entries[i];
    return nullptr;
}

// Null brings back TimeGetMs; MissionFeatsReset leaves this setting alone.
void MissionCliFeatSetClockForTest(uint32_t (*now)()) { s_clockForTest = now; }
