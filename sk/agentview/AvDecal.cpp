// Decals: ground overlays that show, scale, fade in and out with their age
// and end. Two classes; nothing adds a decal yet, so the list stays empty.
#include "sk/agentview/AvModules.h"
#include "base/os/Err.h"
#include "base/rtl/Array.h"

#include <cmath>

namespace {

// Work still to do for a decal: AvDecalUpdate clears each bit once its phase is over, so the
// overlay gets no further calls for it.
enum : uint32_t {
    DECAL_SHOW     = 1,
    DECAL_FADE_IN  = 2,
    DECAL_FADE_OUT = 4,
    DECAL_SCALE    = 8,
};

// Times are ages in the unit of AvDecalUpdate's elapsedSeconds, measured from the decal's own age
// and not from a clock.
struct DecalClass {
    float    showTime;
    float    endOfLife;
    float    scaleStart, scaleEnd;
    float    fadeInStart, fadeInEnd;
    float    fadeOutStart, fadeOutEnd;
    float    scaleFrom, scaleTo;
    uint32_t color;  // alpha in the top byte
};

// The second class has alpha 0x80, which is 128, and fades out from 20 to 30: at age 25 half is
// left, so the overlay gets alpha 64.
const DecalClass s_decalClass[2] = {
    { 0, 180, 0, 0, 0, 1, 160, 180, 1, 1, 0xFFFFFFFF },
    { 0, 30, 0, 0, 0, 0, 20, 30, 1, 1, 0x80000000 },
};

struct Decal {
    uint32_t    decalClass;
    HMapOverlay overlay;
    float       age;
    uint32_t    flags;
};

// Map state: the decals of the current map.
TArray<Decal> s_decals;

// Rounds to nearest: 255 at fraction 0.5 is 127.5 and gives 128. The fraction must lie in 0 to 1
// for the result to fit a byte.
uint8_t Alpha(uint32_t color, float fraction) {
    return (uint8_t)lroundf((float)(color >> 24) * fraction);
}

}  // namespace

void AvDecalStartup() {
    // No class names a texture.
}

void AvDecalShutdown() {
    for (Decal& decal : s_decals)
        AvOverlayClose(decal.overlay);
    s_decals.SetCount(0);
}

// Ages each decal, then runs its phases, and tests for the end last, so that a closed overlay gets
// no more calls.
void AvDecalUpdate(float elapsedSeconds) {
    uint32_t count = s_decals.Count();
    for (uint32_t i = 0; i < count;) {
        Decal& d = s_decals[i];
        ASSERT(d.decalClass < sizeof(s_decalClass) / sizeof(s_decalClass[0]));
        const DecalClass& c = s_decalClass[d.decalClass];
        d.age += elapsedSeconds;
        if (d.flags & DECAL_SCALE) {
            // Equal start and end times don't reach the division below: a greater age ends the
            // phase here, an equal one takes neither branch.
            if (c.scaleEnd < d.age) {
                AvOverlaySetScale(d.overlay, c.scaleTo);
                d.flags &= ~DECAL_SCALE;
            } else if (d.age > c.scaleStart) {
                AvOverlaySetScale(d.overlay, c.scaleFrom + (d.age - c.scaleStart) / (c.scaleEnd - c.scaleStart) *
                                                               (c.scaleTo - c.scaleFrom));
            }
        }
        if (d.flags & DECAL_FADE_IN) {
            if (c.fadeInEnd < d.age) {
                AvOverlaySetAlpha(d.overlay, (uint8_t)(c.color >> 24));
                d.flags &= ~DECAL_FADE_IN;
            } else if (d.age > c.fadeInStart) {
                AvOverlaySetAlpha(d.overlay, Alpha(c.color, (d.age - c.fadeInStart) / (c.fadeInEnd - c.fadeInStart)));
            }
        }
        if (d.flags & DECAL_FADE_OUT) {
            if (c.fadeOutEnd < d.age) {
                AvOverlayShow(d.overlay, false);
                d.flags &= ~DECAL_FADE_OUT;
            } else if (d.age > c.fadeOutStart) {
                AvOverlaySetAlpha(d.overlay,
                                  Alpha(c.color, 1.0f - (d.age - c.fadeOutStart) / (c.fadeOutEnd - c.fadeOutStart)));
            }
        }
        if ((d.flags & DECAL_SHOW) && c.showTime < d.age) {
            AvOverlayShow(d.overlay, true);
            d.flags &= ~DECAL_SHOW;
        }
        if (c.endOfLife < d.age) {
            AvOverlayClose(d.overlay);
            // The last record fills the gap, so order isn't kept; i stays put and the shorter
            // count ends the loop if this was the last.
            s_decals[i] = s_decals[--count];  // the moved record is examined next
            continue;
        }
        ++i;
    }
    s_decals.Trim(count);
}
