// The help guide's context: the missions the player entered and the skills
// the player saw of late, most recent first, which the help guide window
// lists. It lives with the game interface's context (made, emptied and freed
// with it); the game view records each map it enters, the windows that show
// skills record them. Declared here, below the windows that record; its code
// is the game view's (GmHelpGuideContext.cpp).
//
// Ids come from the server: a mission or map kind off the tables, or a skill
// off the skill table, is logged and not recorded (null returned); so is any
// record while there is no context. Game thread.
#pragma once
#include <cstdint>
#include <vector>

constexpr uint32_t HELP_GUIDE_MISSIONS = 877;   // missions below this
constexpr uint32_t HELP_GUIDE_MISSION_MAPS = 2; // 0 an outpost, 1 explorable
constexpr uint32_t HELP_GUIDE_SKILLS = 3422;
constexpr uint32_t HELP_GUIDE_RECENT_MISSIONS = 5;
constexpr uint32_t HELP_GUIDE_RECENT_SKILLS = 18;

struct HelpGuideMission {
    uint32_t missionId, missionMap;
};

void HelpGuideContextCreate();
void HelpGuideContextDestroy();
// Forgets every record.
void HelpGuideContextReset();
// Moves the pair to the front of the recent missions, or puts it there,
// dropping the oldest of HELP_GUIDE_RECENT_MISSIONS.
const HelpGuideMission* HelpGuideGetMissionEntry(uint32_t missionId, uint32_t missionMap);
// The same for a skill, of HELP_GUIDE_RECENT_SKILLS.
const uint32_t*         HelpGuideGetSkillEntry(uint32_t skillId);
// The records, most recent first (empty without a context).
std::vector<HelpGuideMission> HelpGuideRecentMissions();
std::vector<uint32_t>         HelpGuideRecentSkills();
