// The night fireworks display: launchers around the viewer fire rockets that
// climb for a second leaving smoke trails and burst into rings or spheres of
// coloured stars, and flashes light the sky. One burst particle at a time
// carries a light that follows its colour. Everything is drawn as camera
// facing quads in the four vertex sets of one model.
//
// Positions are relative to the viewer (the origin); z points down. Random
// numbers come from the runtime's rand(). Game thread only; the count of
// live launchers is process-wide.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/Math.h"
#include "engine/gr/Gr.h"
#include "engine/gr/grdyn/GrDyn.h"
#include "engine/sound/Snd.h"

#include <cstdint>
#include <vector>

struct FwParticle {
    MathVec3 position;
    MathVec3 velocity;      // per second
    MathVec3 acceleration;  // per second squared
    float    age, lifetime;
    float    size0, size1;  // quad size at birth and at the end of life
    uint8_t  colour[4];     // B, G, R, A
    uint32_t lit;           // 1: carries the light
    float    fadeIn;        // fraction of the life fading in
    float    hold;          // fraction held at full alpha after the fade-in
};
static_assert(sizeof(FwParticle) == 68, "particle layout");

// Rows: 0 flashes and ring stars, 1 sphere stars, 2 rocket trails, 3 unused.
constexpr uint32_t FW_ROWS = 4;
constexpr uint32_t FW_KINDS = 3;  // flash, ring rocket, sphere rocket
constexpr uint32_t FW_MAX_LAUNCHERS = 20;
constexpr float    FW_LAUNCH_DISTANCE = 14036.0f;

struct Fireworks;

class FwLauncher {
public:
    FwLauncher();
    virtual ~FwLauncher();
    // False when the launcher is done.
    virtual bool Tick(Fireworks* fw, float seconds) = 0;
};

struct Fireworks {
    HGrDynaset               sets[FW_ROWS];
    std::vector<FwLauncher*> launchers;
    HGrLight                 light;
    uint32_t                 lightInUse;
    HGrModel                 model;
    float                    timers[FW_KINDS];
    std::vector<FwParticle>  rows[FW_ROWS];
    HSound                   sound;
    uint32_t                 mode;  // the star colour table
};

// Texture names per row (null: plain white), the looping sound (or null) and
// the colour mode 0 or 1. Graphics are made only with a device.
Fireworks* FireworksCreate(const wchar_t* const textures[FW_ROWS], const wchar_t* sound, uint32_t mode);
// Per frame: launches, particle motion, launcher ticks and the quads facing
// the view direction.
void       FireworksUpdate(Fireworks* fw, float seconds, const MathVec3& focus, const MathVec3& view);
void       FireworksRender(Fireworks* fw, TArray<HGrModel>* models);
void       FireworksDestroy(Fireworks* fw);

// A launcher of a kind at a random launch point (the caller owns it).
FwLauncher* FwLauncherCreate(uint32_t kind);
// A random point on the launch sphere: azimuth in [-pi, 0], elevation in
// [pi/16, 2pi/5], above the viewer.
MathVec3    FwRandomLaunchPoint();
// Appends a particle to a row; with wantLight it takes the light when free.
void        FwAddParticle(Fireworks* fw, uint32_t row, const FwParticle& particle, bool wantLight);
// The alpha factor of a particle at life fraction f.
float       FwAlphaFactor(float f, float fadeIn, float hold);
uint32_t    FwLiveLaunchersForTest();
