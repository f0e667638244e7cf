// Volume conversion between linear 0..1 and millibels -10000..0.
#include "engine/sound/SndPrivate.h"

#include <cmath>

int32_t ToMillibels(float volume) {
    ASSERT(volume >= 0.0f);
    ASSERT(volume <= 1.0f);
    if (volume < 0.01f)
        return SND_MIN_MILLIBELS;
    int32_t result = (int32_t)(2000.0 * std::log10((double)volume));
    ASSERT(result <= 0);
    return result;
}

float FromMillibels(int32_t millibels) { return (float)std::pow(10.0, (double)millibels / 2000.0); }
