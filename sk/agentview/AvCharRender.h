// Character rendering and the bar over a character's head: when the bar is
// drawn, when its geometry is rebuilt, and the geometry itself. Game thread.
#pragma once
#include "sk/agentview/AvModel.h"

#include <cstdint>

// Vertex format 769: a position and two texture-coordinate sets.
struct AvCharBarVertex {
    float x, y, z;
    float u0, v0, u1, v1;
};
static_assert(sizeof(AvCharBarVertex) == 28, "vertex format 769");

constexpr uint32_t AV_CHAR_BAR_VERTICES = 16;
constexpr float    AV_CHAR_BAR_HALF_LENGTH = 13.5f;
constexpr float    AV_CHAR_BAR_HALF_WIDTH = 1.5f;
constexpr float    AV_CHAR_BAR_REBUILD_STEP = 0.005f;
constexpr float    AV_CHAR_BAR_MIN_DISTANCE = 100.0f;
constexpr float    AV_CHAR_BAR_MAX_DISTANCE = 3000.0f;
constexpr float    AV_CHAR_BAR_LIFT = 16.0f;
constexpr float    AV_CHAR_POINTER_LIFT = 29.0f;
constexpr float    AV_CHAR_BAR_HIGHLIGHT_SCALE = 2.25f;
constexpr float    AV_CHAR_POINTER_SCALE = 1.5f;
constexpr float    AV_CHAR_POINTER_BOB = 2.5f;

// Four quads along the bar (second coordinate -13.5..13.5, third
// -1.5..1.5, first 0): left cap [0, c], filled middle [c, f - c], right cap
// [f - c, f] and the empty part [f, 1], with c = min(f / 2, 1/63). Each quad
// is four vertices: (start, -w), (start, +w), (end, -w), (end, +w).
void AvCharBarBuild(float fill, bool highlight, AvCharBarVertex vertices[AV_CHAR_BAR_VERTICES]);
// Whether a new fill replaces the old one: a step of at least 0.005, or
// reaching exactly 0.
bool AvCharBarNeedsRebuild(float oldFill, float newFill);

// The graphics behind the bars; create may give null (no device, no art):
// no bar is drawn but its state is kept.
struct AvCharBarGraphics {
    void*    (*create)(uint32_t color);
    void     (*upload)(void* bar, const AvCharBarVertex* vertices, uint32_t count);
    void     (*setColor)(void* bar, uint32_t color);
    // Placed facing the camera's horizontal direction, with the scale; the
    // pointer too when pointer is true. Appends the models to the list,
    // borrowed: they stay the bar's, as the models a character's model
    // appends stay its own.
    void     (*draw)(void* bar, const MathVec3& position, const MathVec2& facing, float scale, bool pointer,
                     const MathVec3& pointerPosition, TArray<HGrModel>* models);
    void     (*close)(void* bar);
};
// Null restores the graphics layer's (AvCharBarGr.cpp: textures 9093 and
// 9095 of the archive, on an interactive context with a device).
void AvCharBarSetGraphics(const AvCharBarGraphics* graphics);
const AvCharBarGraphics* AvCharBarGraphicsLayer();
// Closes the shared material and pointer (the character views' shut-down).
void AvCharBarGraphicsShutdown();
// The bobbing clock of the selection pointer, in radians within [0, 2 pi).
float AvCharBarBobClock();
void  AvCharBarAdvanceClock(float elapsedSeconds);

// The shadow distance: 2500 with shadow preference 4, else 1500.
float AvCharShadowDistanceMax(uint32_t shadowPref);
