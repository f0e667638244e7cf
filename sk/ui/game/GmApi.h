// The game view's context and the camera settings the interface start-up
// hands it. Game thread.
#pragma once

// The game view's context: made with the interface context, cleared when
// another account logs in, freed at shutdown.
void GmContextCreate();
void GmContextDestroy();
void GmContextReset();

// Field of view in degrees; rotation speed as a factor (1 = normal).
void GmApiSetCameraFov(float degrees);
void GmApiSetCameraRotationSpeed(float factor);
