// The card carousel's geometry and motion (see UiCardSelectMath.h).
#include "sk/ui/cards/UiCardSelectMath.h"
#include "base/rtl/Math.h"

#include <cassert>
#include <cmath>


// Turns a carousel's parameters and scroll offset into card places, card matrices and mouse hits.
// The layout yields the field of view and the track points; a card's index and the scroll offset
// give its track position, which must lie in 0..1 before the track may be evaluated there. The
// resulting point and tangent become the card's matrix, and the hit test inverts that matrix to
// meet the mouse ray. Ray and title sizes rest on the same frustum, so they need the field of view
// laid out for the same frame size.
CardSelectLayout CardSelectLayOut(const CardSelectParams& params, float frameWidth, float frameHeight,
                                  CardTrackPoint* track) {
    assert(params.visibleCards >= 2 && "m_params.visibleCards >= 2");
    // A frame that has no size yet is laid out as a square rather than
    // dividing by zero.
    float a = (frameWidth > 0.0f && frameHeight > 0.0f) ? frameWidth / frameHeight : 1.0f;
    // The height that must stay visible is the card plus a fifth: a 0.6 card needs 0.72. At an
    // aspect of 1.78 a view 2 wide is 1.125 high, so the fixed wide view is enough; past an aspect
    // of about 2.78 the second branch widens the view instead.
    float b = params.cardHeight * 1.2f;
    CardSelectLayout out;
    if (2.0f / a > b) {
        out.viewWidth = 2.0f;
        out.fov       = CARD_SELECT_WIDE_FOV;
    } else {
        out.viewWidth = a * b;
        // 0.3836635 is 0.5 / 1.3032253, half the inverse of the eye's distance from z = 0, so the
        // view is exactly viewWidth across at z = 0. At a width of 2 this gives 75 degrees, so the
        // two branches meet without a jump.
        out.fov       = 2.0f * std::atan(a * b * 0.3836635f);
    }
    // The track's ends lie half a card beyond the view's half width: a 0.6 card in a view 2 wide
    // gives x from -1.3 to 1.3.
    float    e = 0.5f * params.cardWidth + 0.5f * out.viewWidth;
    float    f = e * (params.middleFactor - params.endDepth);
    // The caller's array must hold visibleCards - 1 points. Four places give three, at angles 0,
    // pi / 2 and pi.
    uint32_t n = params.visibleCards - 1;
    for (uint32_t k = 0; k < n; ++k) {
        // Two places leave a single point, at the left end.
        float g       = n > 1 ? float(k) / float(n - 1) * MATH_PI : 0.0f;
        track[k].p[0] = -e * std::cos(g);
        track[k].p[1] = 0.0f;
        track[k].p[2] = f * std::sin(g) + params.endDepth;
    }
    return out;
}

void CardSelectFrustum(float fov, float frameWidth, float frameHeight, float rect[4]) {
    float aspect = (frameWidth != 0.0f && frameHeight != 0.0f) ? frameWidth / frameHeight : 1.0f;
    float d      = 100.0f * std::tan(fov * 0.5f);
    rect[0]      = -d;
    rect[1]      = -d / aspect;
    rect[2]      = d;
    rect[3]      = d / aspect;
}

void CardSelectTitlePixels(float fov, float frameWidth, float frameHeight, const CardSelectParams& params,
                           const float faceRect[4], float pixels[2]) {
    pixels[0] = pixels[1] = 0.0f;
    float rect[4];
    CardSelectFrustum(fov, frameWidth, frameHeight, rect);
    const float distance = params.middleFactor - CARD_SELECT_EYE_Z;
    if (distance <= 0.0f || rect[2] <= 0.0f || rect[3] <= 0.0f || params.titleScaleDivisor == 0.0f)
        return;
    // At the distance the frustum is rect x distance / 100 across.
    const float ndcX = (faceRect[2] - faceRect[0]) * 100.0f / (distance * rect[2]);
    const float ndcY = (faceRect[3] - faceRect[1]) * 100.0f / (distance * rect[3]);
    pixels[0]        = ndcX * 0.5f * frameWidth / params.titleScaleDivisor;
    pixels[1]        = ndcY * 0.5f * frameHeight / params.titleScaleDivisor;
}

// The row is centred on 0.5 when the offset is 0. Two cards on four places have a step of 1/3 and
// sit at 1/3 and 2/3. visibleCards must be at least 2, or the step divides by zero.
float CardSelectTrackPos(int32_t index, uint32_t count, uint32_t visibleCards, float scrollOffset) {
    float step = 1.0f / float(visibleCards - 1);
    return 0.5f - 0.5f * (float(count) - 1.0f) * step + float(index) * step + scrollOffset;
}

void CardSelectTrackEval(const CardTrackPoint* track, uint32_t pointCount, float t, float pos[3], float tangent[3]) {
    assert(t >= 0.0f && t <= 1.0f);
    assert(pointCount > 0);
    float    b  = t * float(pointCount - 1);
    uint32_t i0 = uint32_t(std::floor(b));
    uint32_t i1 = uint32_t(std::ceil(b));
    assert(i0 < pointCount);
    assert(i1 < pointCount);
    // The outer control points are clamped at the ends of the track by repeating the end point.
    // With three points and t = 1/3, b is 0.667, so the segment runs from point 0 to 1 with
    // neighbours 0 and 2.
    uint32_t       im = i0 > 0 ? i0 - 1 : 0;
    uint32_t       ip = i1 + 1 < pointCount ? i1 + 1 : i1;
    const float*   p0 = track[im].p;
    const float*   p1 = track[i0].p;
    const float*   p2 = track[i1].p;
    const float*   p3 = track[ip].p;
    float          u  = b - float(i0);
    for (int c = 0; c < 3; ++c) {
        float A    = 0.5f * (-p0[c] + 3.0f * p1[c] - 3.0f * p2[c] + p3[c]);
        float B    = p0[c] - 2.5f * p1[c] + 2.0f * p2[c] - 0.5f * p3[c];
        float C    = 0.5f * (p2[c] - p0[c]);
        float D    = p1[c];
        pos[c]     = ((A * u + B) * u + C) * u + D;
        // This is the derivative over the segment's own u and is not normalised. At t = 0 the
        // first three control points coincide and it is zero, which CardSelectCardFrame has to
        // handle.
        tangent[c] = (3.0f * A * u + 2.0f * B) * u + C;
    }
}

bool CardSelectFadeStarted(float fadeClock, uint32_t index, uint32_t count) {
    if (index == 0 || count < 2)
        return true;
    // The starts are spread over the first 0.5 of the clock: of five cards, card 2 starts after
    // 0.25 and the last after 0.5. The early return above also keeps count - 1 from being zero
    // here.
    return fadeClock - 0.5f * float(index) / float(count - 1) > 0.0f;
}

void CardSelectEdgeScroll(MathSmoothDamp1State* scroll, bool mouseOver, float mouseX, uint32_t visibleCards,
                          float dt) {
    // While the spring still travels, for instance towards a chosen card, the mouse must not
    // disturb it.
    if (!mouseOver || std::fabs(scroll->value - scroll->target) > CARD_SELECT_SETTLED)
        return;
    float move = 0.0f;
    if (mouseX < -CARD_SELECT_EDGE) {
        // The speed grows with the square of the depth into the edge zone: g is 0 at 0.75 and 1 at
        // the frame's border, where four places give 2 x dt. The left edge moves the row right,
        // bringing earlier cards in.
        float g = (-CARD_SELECT_EDGE - mouseX) * 4.0f;
        move    = g * g * 8.0f / float(visibleCards) * dt;
    } else if (mouseX > CARD_SELECT_EDGE) {
        float g = (mouseX - CARD_SELECT_EDGE) * 4.0f;
        move    = -(g * g * 8.0f / float(visibleCards) * dt);
    }
    // Value and target shift by the same amount, so the spring stays settled and the next frame
    // can scroll again.
    scroll->value += move;
    scroll->target += move;
}

void CardSelectLimitScroll(MathSmoothDamp1State* scroll, uint32_t count, uint32_t visibleCards) {
    float n = float(count);
    float v = float(visibleCards);
    // At the limit the first or last card stands one and a half steps inside its end of the track.
    // Ten cards on four places give L = (4.5 - 2 + 2) / 3 = 1.5, which takes card 0 from -1 to
    // 0.5.
    float L = (0.5f * (n - 1.0f) - 0.5f * v + 2.0f) / (v - 1.0f);
    if (L < 0.0f || n <= v - 2.0f) {
        scroll->value  = 0.0f;
        scroll->target = 0.0f;
        return;
    }
    if (scroll->value > L)
        scroll->value = L;
    if (scroll->value < -L)
        scroll->value = -L;
    if (scroll->target > L)
        scroll->target = L;
    if (scroll->target < -L)
        scroll->target = -L;
}

float CardSelectScrollIntoView(float offset, uint32_t selected, uint32_t count, uint32_t visibleCards) {
    // Stays -1 when no card is on the track; the right-hand case then clamps its anchor, and the
    // left-hand case lines up with card 0.
    int32_t first = -1;
    for (uint32_t i = 0; i < count; ++i) {
        float t = CardSelectTrackPos(int32_t(i), count, visibleCards, offset);
        if (t >= 0.0f && t <= 1.0f) {
            first = int32_t(i);
            break;
        }
    }
    float ts = CardSelectTrackPos(int32_t(selected), count, visibleCards, offset);
    if (ts > 0.9f) {
        // With fewer than four places the card to line up with would lie
        // before the first one; line up with the first instead.
        int32_t anchor = int32_t(visibleCards) + first - 3;
        if (anchor < 0)
            anchor = 0;
        // Shifts the row so that the selected card lands where the anchor is now. Nine cards on
        // five places at offset 0 put card 6 at 1; first is 2, the anchor is 4 at 0.5, and the new
        // offset is -0.5. The result is not limited here.
        return offset - (ts - CardSelectTrackPos(anchor, count, visibleCards, offset));
    }
    if (ts < 0.1f)
        return offset - (ts - CardSelectTrackPos(first + 1, count, visibleCards, offset));
    return offset;
}

int32_t CardSelectStep(const bool* enabled, uint32_t count, int32_t from, int32_t step) {
    if (count == 0)
        return -1;
    int32_t n = int32_t(count);
    int32_t i = from;
    // Starts one step before the end to be tried first, so with nothing selected a step right
    // tries card 0 first and a step left the last card.
    if (i < 0 || i >= n)
        i = step > 0 ? n - 1 : 0;
    for (int32_t k = 0; k < n; ++k) {
        // Adding n keeps the remainder non-negative when stepping left from 0. The last try is the
        // starting card itself, so a sole enabled card is returned again.
        i = ((i + step) % n + n) % n;
        if (enabled[i])
            return i;
    }
    return -1;
}

void CardSelectGlowPixels(uint32_t pixels[CARD_GLOW_SIZE * CARD_GLOW_SIZE]) {
    for (uint32_t j = 0; j < CARD_GLOW_SIZE; ++j) {
        for (uint32_t i = 0; i < CARD_GLOW_SIZE; ++i) {
            float    x     = (float(i) / 32.0f - 0.5f) * 2.0f;
            float    y     = (float(j) / 32.0f - 0.5f) * 2.0f;
            float    k     = 1.0f - std::sqrt(x * x + y * y);
            // Without the clamp the square below would brighten the corners again: at (0, 0) k is
            // -0.41, which would give 34. The peak is 200 at texel (16, 16), so the value fits one
            // byte.
            if (k < 0.0f)
                k = 0.0f;
            uint32_t value = uint32_t(std::floor(k * k * 200.0f));
            pixels[j * CARD_GLOW_SIZE + i] = 0xFF000000u | (value << 16) | (value << 8) | value;
        }
    }
}

void CardSelectCardFrame(const float pos[3], const float tangent[3], float fade, float scale, float m[3][4]) {
    float t[3]  = {tangent[0], tangent[1], tangent[2]};
    float len2  = t[0] * t[0] + t[1] * t[1] + t[2] * t[2];
    // A zero tangent, as at the very start of the track, falls back to the x axis so that the card
    // faces straight along the view.
    if (len2 < 1e-8f) {
        t[0] = 1.0f;
        t[1] = t[2] = 0.0f;
    } else {
        float r = 1.0f / std::sqrt(len2);
        t[0] *= r;
        t[1] *= r;
        t[2] *= r;
    }
    // N = T x (0, 1, 0), U = N x T.
    float n[3] = {-t[2], 0.0f, t[0]};
    float nl   = std::sqrt(n[0] * n[0] + n[2] * n[2]);
    // A tangent pointing straight up or down has no horizontal normal; +z is taken.
    if (nl < 1e-6f) {
        n[0] = 0.0f;
        n[2] = 1.0f;
    } else {
        n[0] /= nl;
        n[2] /= nl;
    }
    float u[3] = {n[1] * t[2] - n[2] * t[1], n[2] * t[0] - n[0] * t[2], n[0] * t[1] - n[1] * t[0]};
    // Columns: x axis T, y axis U, z axis N; then the rotation about x.
    float a = fade * (MATH_PI * 0.5f) - MATH_PI * 0.5f;
    float c = std::cos(a), s = std::sin(a);
    for (uint32_t r = 0; r < 3; ++r) {
        // (T, U, N) * Rx(a): y' = U c + N s, z' = -U s + N c.
        m[r][0] = t[r] * scale;
        m[r][1] = (u[r] * c + n[r] * s) * scale;
        m[r][2] = (-u[r] * s + n[r] * c) * scale;
        m[r][3] = pos[r];
    }
}

void CardSelectMouseRay(float fov, float frameWidth, float frameHeight, float mouseX, float mouseY, float origin[3],
                        float dir[3]) {
    float rect[4];
    CardSelectFrustum(fov, frameWidth, frameHeight, rect);
    origin[0] = 0.0f;
    origin[1] = 0.0f;
    origin[2] = CARD_SELECT_EYE_Z;
    // Dividing the depth-100 rectangle by 100 gives the slope per unit of depth; at 75 degrees
    // mouseX = 1 leans 0.767 sideways.
    float d[3] = {mouseX * rect[2] / 100.0f, mouseY * rect[3] / 100.0f, 1.0f};
    float r    = 1.0f / std::sqrt(d[0] * d[0] + d[1] * d[1] + 1.0f);
    dir[0]     = d[0] * r;
    dir[1]     = d[1] * r;
    dir[2]     = d[2] * r;
}

bool CardSelectRayHitsFace(const float m[3][4], const float rect[4], float z, const float origin[3],
                           const float dir[3], float tolerance) {
    // Into the card's frame: solve m * p = q for the start and the direction.
    float a = m[0][0], b = m[0][1], c = m[0][2];
    float d = m[1][0], e = m[1][1], f = m[1][2];
    float g = m[2][0], h = m[2][1], k = m[2][2];
    float det = a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
    // The determinant is the cube of the card's scale, so a card shrunk to nearly nothing cannot
    // be hit.
    if (std::fabs(det) < 1e-12f)
        return false;
    float inv[3][3] = {{(e * k - f * h) / det, (c * h - b * k) / det, (b * f - c * e) / det},
                       {(f * g - d * k) / det, (a * k - c * g) / det, (c * d - a * f) / det},
                       {(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det}};
    float q[3] = {origin[0] - m[0][3], origin[1] - m[1][3], origin[2] - m[2][3]};
    float o[3], v[3];
    for (uint32_t r = 0; r < 3; ++r) {
        o[r] = inv[r][0] * q[0] + inv[r][1] * q[1] + inv[r][2] * q[2];
        v[r] = inv[r][0] * dir[0] + inv[r][1] * dir[1] + inv[r][2] * dir[2];
    }
    // A ray parallel to the face never meets its plane. The sign of v[2] is not tested, so a hit
    // counts from either side.
    if (std::fabs(v[2]) < 1e-9f)
        return false;
    float s = (z - o[2]) / v[2];
    if (s < 0.0f)
        return false;
    float x = o[0] + s * v[0], y = o[1] + s * v[1];
    // The tolerance is a world distance; the frame's scale is near 1.
    return x >= rect[0] - tolerance && x <= rect[2] + tolerance && y >= rect[1] - tolerance &&
           y <= rect[3] + tolerance;
}
