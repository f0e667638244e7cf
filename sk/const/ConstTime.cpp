// The weekly rotations of the game calendar (see ConstTime.h).
#include "sk/const/ConstTime.h"

#include "base/rtl/Time.h"

namespace {

constexpr uint32_t ROTATION_FIRST_MINUTE = 222660;
constexpr uint32_t MINUTES_PER_WEEK      = 10080;
constexpr uint32_t ROTATION_A[]          = {12, 130, 25, 24, 131, 129, 23, 132, 128};
constexpr uint32_t ROTATION_B[]          = {28, 9, 14, 92, 6, 30};

// The early return keeps the unsigned subtraction from wrapping; minute 232740 is the first of
// week 1.
uint32_t Week(uint32_t minutes) {
    return minutes < ROTATION_FIRST_MINUTE ? 0 : (minutes - ROTATION_FIRST_MINUTE) / MINUTES_PER_WEEK;
}

}  // namespace

uint32_t ConstWeeklyRotationAAt(uint32_t minutes) {
    return ROTATION_A[Week(minutes) % (sizeof(ROTATION_A) / sizeof(ROTATION_A[0]))];
}

uint32_t ConstWeeklyRotationBAt(uint32_t minutes) {
    return ROTATION_B[Week(minutes) % (sizeof(ROTATION_B) / sizeof(ROTATION_B[0]))];
}

uint32_t ConstWeeklyRotationA() { return ConstWeeklyRotationAAt(TimeGetMinutes()); }
uint32_t ConstWeeklyRotationB() { return ConstWeeklyRotationBAt(TimeGetMinutes()); }
