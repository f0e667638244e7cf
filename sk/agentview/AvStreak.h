// Streaks: fading ribbons that a moving model leaves behind (a swung weapon,
// a flying projectile). A streak samples two link points of its source model
// every frame, adds ribbon segments at a fixed rate for its emission time and
// fades every segment at its class's rate; faded segments are reused before
// the ribbon grows. Game thread.
#pragma once
#include "sk/agentview/AvModel.h"

#include <cstdint>

constexpr uint32_t STREAK_CLASSES = 12;
constexpr uint32_t STREAK_LINK_KEY = 0x5D820664;
constexpr uint32_t STREAK_FLAG_DETACHED = 1;
// Durations come from the server; longer ones are cut to this.
constexpr float    STREAK_MAX_DURATION = 59.9f;

struct AvStreakVertex {
    float    x, y, z;
    uint32_t color;  // only the alpha byte changes
    float    u, v;
};
static_assert(sizeof(AvStreakVertex) == 24, "vertex format 265");

struct AvStreak;
typedef AvStreak* HStreak;

// None for class 0, a source without both link points, a duration of 0 or
// less, a class of STREAK_CLASSES or more (logged), and always with
// STREAK_FLAG_DETACHED (the streak lives on by itself). Otherwise a handle
// the caller closes; closing it does not stop the streak.
HStreak AvStreakCreate(uint32_t streakClass, HModel sourceModel, float duration, uint32_t flags);
void    AvStreakClose(HStreak streak);
// Updates every streak; finished ones leave. True when the render list grew.
bool    AvStreakUpdate(float elapsedSeconds, TArray<HGrModel>* renderList);
// AvStreakShutdown (AvModules.h) releases them all.

// Six vertices a segment slot.
const TArray<AvStreakVertex>& AvStreakGetVertices(HStreak streak);
uint32_t AvStreakGetCreated(HStreak streak);
bool     AvStreakIsListed(HStreak streak);

// The graphics behind the streaks; tests run without.
struct AvStreakGraphics {
    // Makes the vertex set and model of a class's look; null when none.
    void* (*open)(uint32_t textureFileId, const int8_t hsv[3]);
    void (*upload)(void* graphics, const AvStreakVertex* vertices, uint32_t count, const MathVec3& min,
                   const MathVec3& max);
    HGrModel (*model)(void* graphics);
    void (*close)(void* graphics);
};
void AvStreakSetGraphicsForTest(const AvStreakGraphics* graphics);
