// Critically damped springs: cameras, cards and fades move by them, advanced
// once per rendered frame by the elapsed seconds. Setting the target alone
// makes a value glide; setting value and target together makes it jump.
#pragma once

struct MathSmoothDamp1State {
    float smoothTime;
    float value;
    float target;
    float velocity;
};
struct MathSmoothDamp2State {
    float smoothTime;
    float value[2];
    float target[2];
    float velocity[2];
};
struct MathSmoothDamp3State {
    float smoothTime;
    float value[3];
    float target[3];
    float velocity[3];
};

void MathSmoothDamp1(MathSmoothDamp1State* state, float dt);
// Every component with one omega and one damping factor.
void MathSmoothDamp2(MathSmoothDamp2State* state, float dt);
void MathSmoothDamp3(MathSmoothDamp3State* state, float dt);

// a + (b - a) x t per component.
void MathLerp2f(float out[2], const float a[2], const float b[2], float t);
