// Critically damped springs.
#include "base/rtl/MathSmoothDamp.h"

namespace {

// The damping factor of one step, from omega = 2 / smooth time.
inline float DampFactor(float omega, float dt) {
    float x = omega * dt;
    // The divisor is the series of e^x up to the cubic term, so the factor approximates e^-x. With
    // smooth time 0.5 and dt 0.1, omega is 4, x is 0.4 and the factor is 1 / 1.49067, about 0.671.
    return 1.0f / (1.0f + x + 0.5f * x * x + 0.16666667f * x * x * x);
}

inline void Step(float omega, float k, float dt, float* value, float target, float* velocity) {
    float diff = *value - target;
    // Taken before either write below, because it needs the old velocity.
    float temp = (*velocity + omega * diff) * dt;
    *value     = target + (diff + temp) * k;
    *velocity  = (*velocity - omega * temp) * k;
}

// Every component with one omega and one damping factor.
template <int N, class State>
void StepAll(State* state, float dt) {
    float omega = 2.0f / state->smoothTime;
    float k     = DampFactor(omega, dt);
    for (int i = 0; i < N; ++i)
        Step(omega, k, dt, &state->value[i], state->target[i], &state->velocity[i]);
}

}  // namespace

void MathSmoothDamp1(MathSmoothDamp1State* state, float dt) {
    // smoothTime must not be zero: omega would be infinite and the value would turn into NaN.
    float omega = 2.0f / state->smoothTime;
    Step(omega, DampFactor(omega, dt), dt, &state->value, state->target, &state->velocity);
}

void MathSmoothDamp2(MathSmoothDamp2State* state, float dt) {
    StepAll<2>(state, dt);
}

void MathSmoothDamp3(MathSmoothDamp3State* state, float dt) {
    StepAll<3>(state, dt);
}

void MathLerp2f(float out[2], const float a[2], const float b[2], float t) {
    for (int i = 0; i < 2; ++i)
        out[i] = a[i] + (b[i] - a[i]) * t;
}
