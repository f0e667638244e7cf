// Critically damped springs.
#include "sk/ui/UiSpring.h"

namespace {

// The damping factor of one step, from omega = 2 / smooth time.
inline float DampFactor(float omega, float dt) {
    float x = omega * dt;
    return 1.0f / (1.0f + x + 0.5f * x * x + 0.16666667f * x * x * x);
}

inline void Step(float omega, float k, float dt, float* value, float target, float* velocity) {
    float diff = *value - target;
    float temp = (*velocity + omega * diff) * dt;
    *value     = target + (diff + temp) * k;
    *velocity  = (*velocity - omega * temp) * k;
}

}  // namespace

void MathSmoothDamp1(MathSmoothDamp1State* state, float dt) {
    float omega = 2.0f / state->smoothTime;
    Step(omega, DampFactor(omega, dt), dt, &state->value, state->target, &state->velocity);
}

void MathSmoothDamp2(MathSmoothDamp2State* state, float dt) {
    float omega = 2.0f / state->smoothTime;
    float k     = DampFactor(omega, dt);
    for (int i = 0; i < 2; ++i)
        Step(omega, k, dt, &state->value[i], state->target[i], &state->velocity[i]);
}
