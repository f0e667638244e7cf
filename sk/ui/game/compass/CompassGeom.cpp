// The compass's shape, ring buttons and point turns (CompassGeom.h).
#include "sk/ui/game/compass/CompassGeom.h"

#include <cmath>

namespace {

// The ring lies between these squared radii of the ring square, below its
// middle.
constexpr float RING_R2_MIN = 0.129150390625f, RING_R2_MAX = 0.234619140625f;
// The buttons by the cosine-like x / r of the point: flag 0..3, then the
// clear button.
constexpr float BUTTON_EDGES[] = {-0.520667f, -0.251113f, 0.052823f, 0.337979f, 0.619561f, 0.887481f};
constexpr float MIN_VIEW_LENGTH2 = 0.001f;

}  // namespace

void CompassMeasure(float width, float height, float* outWidth, float* outHeight) {
    *outWidth = width;
    *outHeight = height;
    // The side in excess is cut to keep 1.1: 200 x 110 becomes 100 x 110, since 110 is less than
    // 220, and 100 x 200 becomes 100 x 110.
    if (height < width * COMPASS_ASPECT)
        *outWidth = height / COMPASS_ASPECT;
    else
        *outHeight = width * COMPASS_ASPECT;
}

CompassRect CompassCircleRect(float width, float height, float* ringSide) {
    float a = height / COMPASS_ASPECT < width ? height / COMPASS_ASPECT : width;
    if (ringSide)
        *ringSide = a;
    // In the shape CompassMeasure gives, height / 1.1 equals the width: 100 x 110 yields {0, 10,
    // 100, 110}, leaving a strip 10 high under the circle.
    return CompassRect{0.0f, height - a, height / COMPASS_ASPECT, height};
}

uint32_t CompassRingButton(float x, float y, float a, bool anyPlaced, bool* onRing) {
    if (onRing)
        *onRing = false;
    // The negated test also turns away a side that is not a number, and keeps the divisions below
    // from dividing by zero.
    if (!(a > 0))
        return COMPASS_RING_NONE;
    const float e = x / a - 0.5f, f = y / a - 0.5f, r2 = e * e + f * f;
    // As fractions of the side the ring runs from 0.359375 to 0.484375, both ends excluded.
    // Passing this test also makes r2 positive, which the division by its root needs.
    if (!(r2 > RING_R2_MIN && r2 < RING_R2_MAX && f < 0))
        return COMPASS_RING_NONE;
    if (onRing)
        *onRing = true;
    // The cosine runs from -1 at the left to 1 at the right. For a = 100 the point (50, 8) gives e
    // = 0, f = -0.42, r2 = 0.1764 and c = 0, which lies between edges 1 and 2: flag 1.
    const float c = e / std::sqrt(r2);
    for (uint32_t b = 0; b <= COMPASS_RING_CLEAR; ++b) {
        // Each interval includes its left edge and excludes its right one, so a point on a shared
        // edge belongs to one button.
        if (c >= BUTTON_EDGES[b] && c < BUTTON_EDGES[b + 1])
            return b == COMPASS_RING_CLEAR && !anyPlaced ? COMPASS_RING_NONE : b;
    }
    // On the ring but left of the first edge or right of the last: onRing stays true although no
    // button is hit.
    return COMPASS_RING_NONE;
}

CompassVec CompassViewDir(CompassVec prev, CompassVec camera, bool fixed) {
    if (fixed)
        return CompassVec{0.0f, 1.0f};
    const float length2 = camera.x * camera.x + camera.y * camera.y;
    // Dividing by a tiny length would make the compass spin on noise; a camera vector that is not
    // a number also keeps prev.
    if (!(length2 > MIN_VIEW_LENGTH2))
        return prev;
    const float length = std::sqrt(length2);
    return CompassVec{camera.x / length, camera.y / length};
}

CompassVec CompassWorldToFrame(const CompassRect& rect, CompassVec centre, CompassVec dir, CompassVec world,
                               float radius, bool* inside) {
    float       e = (world.x - centre.x) / COMPASS_SPAN, f = (world.y - centre.y) / COMPASS_SPAN;
    const float g2 = e * e + f * f;
    const bool  in = g2 <= radius * radius;
    if (inside)
        *inside = in;
    if (!in) {
        // Both parts shrink alike, so the direction is kept. With radius 0.375, a point 9000 units
        // east has e = 0.8125 and is pinned at e = 0.375. Being outside means g2 is above zero.
        const float scale = radius / std::sqrt(g2);
        e *= scale;
        f *= scale;
    }
    // Looking east, dir = (1, 0), a point to the east has f = 0 and gives u = 0, v = e: straight
    // up.
    const float u = e * dir.y - f * dir.x, v = e * dir.x + f * dir.y;
    return CompassVec{rect.x0 + (u + 0.5f) * rect.Width(), rect.y0 + (v + 0.5f) * rect.Height()};
}

CompassVec CompassFrameToWorld(const CompassRect& rect, CompassVec centre, CompassVec dir, CompassVec point) {
    const float e = (point.x - rect.x0) / rect.Width() - 0.5f, f = (point.y - rect.y0) / rect.Height() - 0.5f;
    // The transposed turn undoes the one in CompassWorldToFrame as long as dir has unit length; a
    // longer or shorter dir would scale the result.
    return CompassVec{centre.x + COMPASS_SPAN * (dir.y * e + dir.x * f),
                      centre.y + COMPASS_SPAN * (dir.y * f - dir.x * e)};
}

bool CompassIsInside(const CompassRect& rect, CompassVec point) {
    // An empty rectangle contains nothing, and is turned away before its sides are divided by.
    if (!(rect.Width() > 0 && rect.Height() > 0))
        return false;
    const float e = (point.x - rect.x0) / rect.Width() - 0.5f, f = (point.y - rect.y0) / rect.Height() - 0.5f;
    return e * e + f * f < COMPASS_RADIUS * COMPASS_RADIUS;
}

float CompassDistance(CompassVec centre, CompassVec world) {
    const float e = (world.x - centre.x) / COMPASS_SPAN, f = (world.y - centre.y) / COMPASS_SPAN;
    return std::sqrt(e * e + f * f);
}

CompassVec CompassFollowCentre(MathSmoothDamp2State* spring, CompassVec at, bool glide, bool first, float seconds) {
    spring->smoothTime = COMPASS_CENTRE_SMOOTH_SECONDS;
    spring->target[0] = at.x;
    spring->target[1] = at.y;
    // A jump also clears the velocity, so that a later glide starts from rest instead of carrying
    // on an old motion.
    if (!glide || first) {
        spring->value[0] = at.x;
        spring->value[1] = at.y;
        spring->velocity[0] = spring->velocity[1] = 0;
    } else if (seconds > 0) {
        // When gliding with no time passed the spring is not stepped and its last value is
        // returned.
        MathSmoothDamp2(spring, seconds);
    }
    return CompassVec{spring->value[0], spring->value[1]};
}
