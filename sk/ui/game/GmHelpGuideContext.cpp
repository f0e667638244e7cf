// The help guide's context: two lists of recent records, most recent first,
// each of a bounded length.
#include "sk/ui/game/api/GmApiHelpGuide.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"

#include <algorithm>
#include <list>

namespace HelpGuide {

// Between create and destroy: the interface's life.
struct Context {
    // Both lists hold a record at most once and put the latest touched in front; Touch keeps both
    // rules, so records should enter through it.
    std::list<HelpGuideMission> missions;
    std::list<uint32_t>         skills;
};
Context* s_context;

}  // namespace HelpGuide

namespace {

// Moves the record to the front, adding it if absent. With a limit of 3 and A B C held, touching C
// gives C A B, and touching D then gives D C A. The returned pointer is into the list's own node,
// so it stays good until that record is dropped or the context is reset or destroyed.
template <class T, class Same>
const T* Touch(std::list<T>& records, const T& record, size_t limit, Same same) {
    auto it = std::find_if(records.begin(), records.end(), [&](const T& r) { return same(r, record); });
    if (it != records.end()) {
        // Splicing relinks the node without copying it, so pointers handed out earlier still hold.
        records.splice(records.begin(), records, it);
    } else {
        // The oldest goes before the new one enters, so the size never passes the limit.
        if (records.size() >= limit)
            records.pop_back();
        records.push_front(record);
    }
    return &records.front();
}

}  // namespace

void HelpGuideContextCreate() {
    ASSERT(!HelpGuide::s_context && "!HelpGuide::s_context");
    HelpGuide::s_context = new HelpGuide::Context();
}

void HelpGuideContextDestroy() {
    delete HelpGuide::s_context;
    // The null lets a later create pass its assertion and makes the getters answer that there is
    // nothing.
    HelpGuide::s_context = nullptr;
}

void HelpGuideContextReset() {
    // Empties both lists but keeps the context itself; entry pointers handed out before are dead
    // afterwards.
    if (HelpGuide::s_context)
        *HelpGuide::s_context = HelpGuide::Context();
}

const HelpGuideMission* HelpGuideGetMissionEntry(uint32_t missionId, uint32_t missionMap) {
    // The range is checked before the context, so a bad id is logged even when no context exists.
    if (missionId >= HELP_GUIDE_MISSIONS || missionMap >= HELP_GUIDE_MISSION_MAPS) {
        LogMsg(2, "Help guide: mission %u on map kind %u is not recorded", missionId, missionMap);
        return nullptr;
    }
    if (!HelpGuide::s_context)
        return nullptr;
    // Mission and map kind together make the key: one mission on two map kinds takes two records.
    return Touch(HelpGuide::s_context->missions, HelpGuideMission{missionId, missionMap}, HELP_GUIDE_RECENT_MISSIONS,
                 [](const HelpGuideMission& a, const HelpGuideMission& b) {
                     return a.missionId == b.missionId && a.missionMap == b.missionMap;
                 });
}

const uint32_t* HelpGuideGetSkillEntry(uint32_t skillId) {
    if (skillId >= HELP_GUIDE_SKILLS) {
        LogMsg(2, "Help guide: skill %u is not recorded", skillId);
        return nullptr;
    }
    if (!HelpGuide::s_context)
        return nullptr;
    return Touch(HelpGuide::s_context->skills, skillId, HELP_GUIDE_RECENT_SKILLS,
                 [](uint32_t a, uint32_t b) { return a == b; });
}

std::vector<HelpGuideMission> HelpGuideRecentMissions() {
    if (!HelpGuide::s_context)
        return {};
    // A copy, so the caller may keep it while later touches reorder the list.
    return {HelpGuide::s_context->missions.begin(), HelpGuide::s_context->missions.end()};
}

std::vector<uint32_t> HelpGuideRecentSkills() {
    if (!HelpGuide::s_context)
        return {};
    return {HelpGuide::s_context->skills.begin(), HelpGuide::s_context->skills.end()};
}
