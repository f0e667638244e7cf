// What every window that draws the world shares about its projection: the
// game view, the pre-game scenes and the loading screen's picture of the map
// all look as far as the same plane.
#pragma once

// The far plane of the world's projection, in world units from the eye.
constexpr float UI_WORLD_FAR_PLANE = 48000.0f;
