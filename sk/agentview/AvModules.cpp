// The agent-view modules that come with their own views: nothing to do yet;
// the tables of the game, composites and sounds; the ground overlays on the
// map's.
#include "sk/agentview/AvModules.h"
#include "base/rtl/Handle.h"

namespace {

// Gives the agent view its way to the game, the composites and the sounds through three tables of
// function pointers, and passes ground overlay calls on to the map. Setting the game or sound
// table to null brings back a built-in default, so AvGame and AvSounds have a table to return at
// any time. The composite table has no default, so users of AvComposites must test for null. The
// setters keep the pointer without copying, so a table must outlive its use here.
constexpr uint32_t CHAR_LEVEL_UNKNOWN_WORD = 255;

// The entries are matched to the members of AvGameProcs by position, so a member added or moved
// there must be added or moved here too.
const AvGameProcs s_noGame = {
    [] { return 0u; },
    [] { return 2u; },
    [] { return 877u; },
    [](uint32_t) -> const uint32_t* { return nullptr; },
    [] { return false; },
    [](uint32_t) { return 0u; },
    [](uint32_t) { return 1u; },
    [](uint32_t) { return CHAR_LEVEL_UNKNOWN_WORD; },
    [] { return 0u; },
    [](uint32_t, uint32_t) { return 0u; },
    [](uint32_t) { return 0u; },
};
const AvGameProcs* s_game = &s_noGame;
const AvCompositeProcs* s_composites = nullptr;

const AvSoundProcs s_soundLayer = {
    [](const wchar_t* fileName, uint32_t flags, const MathVec3& p) {
        return SndPlay3d(fileName, flags, { p.x, p.y, p.z }, 1.0f);
    },
    SndIsPlaying,
    [](HSound sound, const MathVec3& p) { SndSetPosition(sound, { p.x, p.y, p.z }); },
    SndGetLevel,
    [](HSound sound) { SndStop(sound, 0); },
    [](HSound sound) { return (HSound)HandleDuplicate(sound); },
    [](HSound sound) { HandleCloseSafe(sound); },
};
const AvSoundProcs* s_sounds = &s_soundLayer;

}  // namespace

void AvSetGameProcs(const AvGameProcs* procs) {
    s_game = procs ? procs : &s_noGame;
}

const AvGameProcs& AvGame() {
    return *s_game;
}

void AvSetCompositeProcs(const AvCompositeProcs* procs) {
    s_composites = procs;
}

const AvCompositeProcs* AvComposites() {
    return s_composites;
}

void AvSetSoundProcs(const AvSoundProcs* procs) {
    s_sounds = procs ? procs : &s_soundLayer;
}

const AvSoundProcs& AvSounds() {
    return *s_sounds;
}

void AvOverlayPlace(HMapOverlay overlay, const AgentPoint& point, const MathVec2& facing) {
    if (overlay)
        MapOverlayUpdate(overlay, PathPoint{ point.x, point.y, point.plane, nullptr }, facing.y, facing.x);
}
void AvOverlayClose(HMapOverlay overlay) {
    HandleCloseSafe(overlay);
}
void AvOverlaySetScale(HMapOverlay overlay, float scale) {
    // Zero, negative and NaN scales are ignored and leave the overlay as it was; larger ones are
    // capped, so 2.5 is sent as 1 and 0.4 unchanged.
    if (overlay && scale > 0.0f)
        MapOverlaySetScale(overlay, scale < 1.0f ? scale : 1.0f);
}
void AvOverlaySetAlpha(HMapOverlay overlay, uint8_t alpha) {
    if (overlay)
        MapOverlaySetAlpha(overlay, alpha);
}
void AvOverlayShow(HMapOverlay overlay, bool show) {
    if (overlay)
        show ? MapOverlayShow(overlay) : MapOverlayHide(overlay);
}


