// The mission choice the party's formation asks for and the mission select
// window ("SelectMission") answers: the offered missions (each below 877)
// and foe options, and the choice {mission, option value}. The request's
// arrays belong to the caller for the length of the call that hands them
// over; the window copies them. Game thread.
#pragma once
#include <cstdint>

struct GmFoeOption {
    uint32_t value;
    uint32_t nameText;
    uint32_t descriptionText;
};
static_assert(sizeof(GmFoeOption) == 12, "three words");
struct GmMissionChoiceRequest {
    const uint32_t*    missions;
    uint32_t           missionCount;
    const GmFoeOption* options;
    uint32_t           optionCount;
};
struct GmMissionChoice {
    uint32_t mission;
    uint32_t option;
};
