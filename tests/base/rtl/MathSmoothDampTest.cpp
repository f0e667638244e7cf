// Critically damped springs and the pair interpolation.
#include "base/rtl/MathSmoothDamp.h"

#include <gtest/gtest.h>

TEST(MathSmoothDamp, StepsMatchHandWorkedValues) {
    struct {
        float smoothTime, value, target, velocity, dt;
        float wantValue, wantVelocity;
    } cases[] = {
        {1.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.25f, 0.75f},     // omega 2, x 1, k 0.375
        {2.0f, 10.0f, 0.0f, 0.0f, 1.0f, 7.5f, -3.75f},    // omega 1, x 1
        {1.0f, 5.0f, 5.0f, 0.0f, 0.25f, 5.0f, 0.0f},      // at rest on the target
        {1.0f, 3.0f, 7.0f, 2.0f, 0.0f, 3.0f, 2.0f},       // no time, no change
        {1.0f, 0.0f, 0.0f, 4.0f, 0.5f, 0.75f, 0.0f},      // temp 2: 2 x 0.375, (4 - 2 x 2) x 0.375
    };
    for (const auto& c : cases) {
        MathSmoothDamp1State one = {c.smoothTime, c.value, c.target, c.velocity};
        MathSmoothDamp1(&one, c.dt);
        EXPECT_NEAR(c.wantValue, one.value, 1e-5f);
        EXPECT_NEAR(c.wantVelocity, one.velocity, 1e-5f);
        MathSmoothDamp2State two = {c.smoothTime, {c.value, c.target}, {c.target, c.value}, {c.velocity, 0.0f}};
        MathSmoothDamp2(&two, c.dt);
        EXPECT_FLOAT_EQ(one.value, two.value[0]) << "the first component steps as the single spring";
        // This spring runs the other way, from the target back to the value and from rest. In the
        // first row it ends at 0.75 where the forward one ends at 0.25, so a component that read
        // its neighbour's target would show.
        MathSmoothDamp1State mirror = {c.smoothTime, c.target, c.value, 0.0f};
        MathSmoothDamp1(&mirror, c.dt);
        EXPECT_FLOAT_EQ(mirror.value, two.value[1]) << "the second component has its own target";
        MathSmoothDamp3State three = {c.smoothTime, {c.target, c.value, c.value}, {c.value, c.target, c.target},
                                      {0.0f, c.velocity, c.velocity}};
        MathSmoothDamp3(&three, c.dt);
        EXPECT_FLOAT_EQ(mirror.value, three.value[0]);
        EXPECT_FLOAT_EQ(one.value, three.value[2]) << "the third component steps as the single spring";
    }
}

TEST(MathSmoothDamp, GlidesWithoutOvershootFromRest) {
    MathSmoothDamp1State s = {1.0f, 100.0f, 250.0f, 0.0f};
    float last = s.value;
    // 600 frames of 1/60 s are ten seconds, or ten smooth times, which leaves far less than 0.01
    // of the starting distance of 150.
    for (int frame = 0; frame < 600; ++frame) {
        MathSmoothDamp1(&s, 1.0f / 60.0f);
        ASSERT_GE(s.value, last);
        ASSERT_LE(s.value, 250.0f);
        last = s.value;
    }
    EXPECT_NEAR(250.0f, s.value, 0.01f);
}

TEST(MathSmoothDamp, LerpOfPairs) {
    const float a[2] = {1.0f, -2.0f}, b[2] = {3.0f, 2.0f};
    float out[2];
    // A quarter of the way: 1 + 0.25 x 2 = 1.5 and -2 + 0.25 x 4 = -1.
    MathLerp2f(out, a, b, 0.25f);
    EXPECT_FLOAT_EQ(1.5f, out[0]);
    EXPECT_FLOAT_EQ(-1.0f, out[1]);
}
