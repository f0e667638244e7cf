// The card carousel's geometry and motion, free of frames and devices: the
// layout of the curved track for a frame size, where each card sits on it,
// the Catmull-Rom walk along the track, the staggered fade-in, edge
// scrolling and its limit, scrolling a chosen card into view, the arrow-key
// walk over enabled cards and the body's glow picture. Nothing here
// allocates; the carousel control keeps the state and calls these per frame.
#pragma once
#include "base/rtl/MathSmoothDamp.h"

#include <cstdint>

struct CardSelectParams {
    float    cardWidth;
    float    cardHeight;
    float    endDepth;           // track depth at both ends
    float    middleFactor;       // track depth factor at the middle
    float    titleScaleDivisor;
    uint32_t visibleCards;       // card places on the track, at least 2
};
static_assert(sizeof(CardSelectParams) == 24, "create parameter is six words");

struct CardTrackPoint {
    float p[3];
};

constexpr float    CARD_SELECT_EYE_Z          = -1.3032253f;
constexpr float    CARD_SELECT_WIDE_FOV       = 1.3089970f;  // 75 degrees
constexpr float    CARD_SELECT_SETTLED        = 0.001f;
constexpr float    CARD_SELECT_EDGE           = 0.75f;
constexpr uint32_t CARD_GLOW_SIZE             = 32;

// View width and horizontal field of view for a frame of w x h pixels
// (a frame with no size yet counts as square), and the visibleCards - 1
// points of the half-ellipse track.
struct CardSelectLayout {
    float viewWidth;
    float fov;
};
CardSelectLayout CardSelectLayOut(const CardSelectParams& params, float frameWidth, float frameHeight,
                                  CardTrackPoint* track);

// The frustum rectangle at depth 100: {-d, -d / aspect, d, d / aspect}.
void CardSelectFrustum(float fov, float frameWidth, float frameHeight, float rect[4]);

// The face rectangle {x0, y0, x1, y1} in pixels when it stands at the middle
// of the track (z = middle factor): its titles are laid out in that box.
// Both 0 while the frame has no size.
void CardSelectTitlePixels(float fov, float frameWidth, float frameHeight, const CardSelectParams& params,
                           const float faceRect[4], float pixels[2]);
// Track position of card i of a row of count cards; 0..1 is on screen.
float CardSelectTrackPos(int32_t index, uint32_t count, uint32_t visibleCards, float scrollOffset);

// Position and tangent at t (0..1) over the track points.
void CardSelectTrackEval(const CardTrackPoint* track, uint32_t pointCount, float t, float pos[3], float tangent[3]);

// Whether card i of count has started fading in at this fade clock.
bool CardSelectFadeStarted(float fadeClock, uint32_t index, uint32_t count);

// Edge scrolling by the mouse x (-1..1) once the spring has settled, then the
// scroll limit; both move value and target together.
void CardSelectEdgeScroll(MathSmoothDamp1State* scroll, bool mouseOver, float mouseX, uint32_t visibleCards,
                          float dt);
void CardSelectLimitScroll(MathSmoothDamp1State* scroll, uint32_t count, uint32_t visibleCards);

// The scroll target that brings the selected card inward (unchanged when it
// is well on screen).
float CardSelectScrollIntoView(float offset, uint32_t selected, uint32_t count, uint32_t visibleCards);

// The next enabled card stepping by +1 (right) or -1 (left) from `from`
// (-1: none selected), wrapping, at most one full pass; -1 when none.
int32_t CardSelectStep(const bool* enabled, uint32_t count, int32_t from, int32_t step);

// The card's frame on the track: its tangent as x axis, up as y, their
// cross product as z, the track point as origin, stood up from lying flat
// by the fade value (0 flat, 1 upright) and scaled. Rows: m[r][0..2] linear,
// m[r][3] translation.
void CardSelectCardFrame(const float pos[3], const float tangent[3], float fade, float scale, float m[3][4]);

// The mouse ray through (mouseX, mouseY) in the frame's -1..1 coordinates,
// from the eye: the view looks from (0, 0, CARD_SELECT_EYE_Z) along +z.
void CardSelectMouseRay(float fov, float frameWidth, float frameHeight, float mouseX, float mouseY, float origin[3],
                        float dir[3]);

// Whether the ray meets the card's face (the rectangle {x0, y0, x1, y1} at
// depth z in the card's frame m), within the tolerance, in front of it.
bool CardSelectRayHitsFace(const float m[3][4], const float rect[4], float z, const float origin[3],
                           const float dir[3], float tolerance);

// The body's 32 x 32 ARGB glow: grey rising toward the centre, opaque.
void CardSelectGlowPixels(uint32_t pixels[CARD_GLOW_SIZE * CARD_GLOW_SIZE]);

// The shared body mesh: a bevelled tile in four corner groups (0 top left,
// 1 top right, 2 bottom left, 3 bottom right), moved apart to fit a card.
struct CardBodyVertex {
    float    pos[3];
    uint32_t group;
    float    normal[3];
    float    uv[2];
};
static_assert(sizeof(CardBodyVertex) == 36, "vertex format: position, group, normal, one texture set");

constexpr uint32_t CARD_BODY_VERTEX_COUNT = 184;
extern const CardBodyVertex CARD_BODY_MESH[CARD_BODY_VERTEX_COUNT];
extern const uint16_t       CARD_BODY_INDICES[];
extern const uint32_t       CARD_BODY_INDEX_COUNT;
