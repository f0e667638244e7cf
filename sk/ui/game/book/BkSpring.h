// The critically damped spring the book animates with: moves a value
// towards its target over dt seconds with a time constant.
#pragma once

inline void BkSpringStep(float* value, float* velocity, float target, float smoothTime, float dt) {
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    const float e = 1 / (1 + x + 0.5f * x * x + 0.16666667f * x * x * x);
    const float d = *value - target;
    const float t = (*velocity + omega * d) * dt;
    *value = target + (d + t) * e;
    *velocity = (*velocity - omega * t) * e;
}
