// Volume conversion between linear 0..1 and millibels -10000..0, faders and
// the log line of a sound file's name.
#include "engine/sound/SndPrivate.h"

#include "base/rtl/File.h"
#include "base/rtl/Str.h"

#include <cmath>

// Maps volumes between a linear factor and millibels and drives faders with that mapping.
// SndFaderStart takes the start value from the current output, and SndFaderStep moves the output
// with the clock until the end time has passed, then clears active. Half volume gives 2000 *
// log10(0.5), cut to -602.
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

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

void SndFaderStart(SndTypeFader* f, float value, uint32_t ms, uint32_t now) {
    f->startValue = FromMillibels(f->output);
    f->endValue   = value;
    f->startTime  = now;
    f->endTime    = now + ms;
    f->active     = 1;
}

void SndFaderStep(SndTypeFader* f, uint32_t now) {
    // Signed differences keep the test right when the clock wraps, and the second one keeps a
    // zero-length fade from dividing by zero. From 1000 to 1500, now 1250 lands halfway.
    if ((int32_t)(f->endTime - now) >= 0 && (int32_t)(f->startTime - f->endTime) < 0) {
        uint32_t duration = f->endTime - f->startTime;
        float    value = f->startValue + (float)(now - f->startTime) / (float)duration * (f->endValue - f->startValue);
        f->output      = ToMillibels(Clamp01(f->scale * Clamp01(value)));
    } else {
        f->output = ToMillibels(Clamp01(f->endValue * f->scale));
        f->active = 0;
    }
}

const wchar_t* SndNameForLog(const wchar_t* name, wchar_t* buffer) {
    uint32_t id = ExtractArchiveFileId(name, nullptr);
    if (!id)
        return name;
    StrPrintf(buffer, 16, L"%#08x", id);
    return buffer;
}
