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
// The camera overlooking a map point {x, y} from the yaw (radians): eye and
// target.
void GmApiGetOverviewCameraPose(const float point[2], float yaw, float eye[3], float target[3]);
