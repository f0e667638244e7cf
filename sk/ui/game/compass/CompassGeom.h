// The geometry every part of the compass shares: the frame's shape, the
// circle, the flag ring's buttons and the turn between world points and
// points of the frame.
//
// Frame units, y up from the frame's bottom-left corner. The frame keeps
// h = 1.1 w; the circle's rectangle is the top a x a of it, a = min(h / 1.1,
// w), and the flag ring's square the bottom-left a x a, whose lower half
// holds the ring. The circle's radius is COMPASS_RADIUS of its side and
// covers COMPASS_WORLD_RADIUS world units, so one side spans COMPASS_SPAN.
//
// A world offset (dx, dy) from the centre turns by the view direction (vx,
// vy), a unit vector (ahead is up): u = (dx vy - dy vx) / span, v = (dx vx +
// dy vy) / span, and the frame point is ((0.5 + u) W, y0 + (0.5 + v) H).
//
// Pure functions; any thread.
#pragma once
#include "base/rtl/MathSmoothDamp.h"

#include <cstdint>

constexpr float    COMPASS_ASPECT       = 1.1f;
constexpr float    COMPASS_RADIUS       = 0.40625f;
constexpr float    COMPASS_WORLD_RADIUS = 4500.0f;
constexpr float    COMPASS_SPAN         = COMPASS_WORLD_RADIUS / COMPASS_RADIUS;   // 11076.923
constexpr float    COMPASS_DRAW_RADIUS  = 0.375f;    // lines and pings stay inside it
constexpr uint32_t COMPASS_FLAGS        = 8;         // command flags: 0 the party, 1-7 the heroes
constexpr uint32_t COMPASS_FLAG_NONE    = 8;
constexpr uint32_t COMPASS_RING_BUTTONS = 4;         // flags 0-3 have a button on the ring
constexpr uint32_t COMPASS_RING_CLEAR   = 4;         // the ring's clear button
constexpr uint32_t COMPASS_RING_NONE    = 8;

struct CompassVec {
    float x, y;
};
struct CompassRect {
    float x0, y0, x1, y1;
    float Width() const { return x1 - x0; }
    float Height() const { return y1 - y0; }
};

// The size a frame of width x height is measured to: h = 1.1 w, taking off
// what is too much of either.
void CompassMeasure(float width, float height, float* outWidth, float* outHeight);
// The circle's rectangle and the ring square's side of a frame.
CompassRect CompassCircleRect(float width, float height, float* ringSide);

// The ring: which button a point of the ring square (side a) lies on:
// 0-3 a flag, COMPASS_RING_CLEAR the clear button (only while a flag is
// placed), COMPASS_RING_NONE off the ring or between buttons. onRing (may
// be null) says whether the point lies on the ring at all.
uint32_t CompassRingButton(float x, float y, float a, bool anyPlaced, bool* onRing);

// The view direction: the camera's (x, y) normalised, prev while its squared
// length is 0.001 or less; (0, 1) for a compass that does not turn.
CompassVec CompassViewDir(CompassVec prev, CompassVec camera, bool fixed);

// A world point's frame point; pinned on the circle of radius (a fraction
// of the side) in its direction when it lies beyond it. inside (may be
// null): whether it lay within the radius.
CompassVec CompassWorldToFrame(const CompassRect& rect, CompassVec centre, CompassVec dir, CompassVec world,
                               float radius, bool* inside);
// The world point under a frame point.
CompassVec CompassFrameToWorld(const CompassRect& rect, CompassVec centre, CompassVec dir, CompassVec point);
// Whether a frame point lies inside the circle.
bool       CompassIsInside(const CompassRect& rect, CompassVec point);
// The distance of a world point from the centre in compass sides.
float      CompassDistance(CompassVec centre, CompassVec world);

// The compass centre's spring: COMPASS_CENTRE_SMOOTH_SECONDS of smoothing.
constexpr float COMPASS_CENTRE_SMOOTH_SECONDS = 0.5f;
// The centre after `seconds` towards the followed point `at`: an observer's
// compass glides there on the spring, a player's (glide false) and the first
// centre (first true) jump there.
CompassVec CompassFollowCentre(MathSmoothDamp2State* spring, CompassVec at, bool glide, bool first, float seconds);
