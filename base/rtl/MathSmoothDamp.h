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

void MathSmoothDamp1(MathSmoothDamp1State* state, float dt);
// Both components with one omega and one damping factor.
void MathSmoothDamp2(MathSmoothDamp2State* state, float dt);
