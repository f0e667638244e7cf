// Reverb objects: property clamps, presence over distance, the blend sums,
// and the system's entry points and 3D reverb update on a recording reverb
// unit type.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "External/Src/Aural/src/aural_dspi.h"
#include "External/Src/Aural/src/aural_geometry.h"
#include "External/Src/Aural/src/aural_pluginfactory.h"
#include "External/Src/Aural/src/aural_reverbi.h"
#include "AuralTestSystem.h"

using namespace Aural;
using namespace AuralTest;

namespace {

// Each case starts from kReverbPropertiesOff, changes a field or two, stores the result with
// setProperties and judges what getProperties reads back, so a clamp counts only if the stored
// value carries it. Instance 2 is used rather than 0, which also shows that both calls honour the
// instance number in the struct.
TEST(AuralReverbProperties, SetClampsEveryRangedField) {
    // The lambdas capture nothing, which is what lets them convert to these plain function
    // pointers. The NaN case needs its own row: a NaN fails every ordered comparison, so a clamp
    // that only replaces values found to be too low or too high would keep it, while the row
    // expects 0.1. Pans and flags have no range and must come back as given.
    struct Case {
        const char* name;
        void (*set)(ReverbProperties*);
        bool (*check)(const ReverbProperties&);
    } cases[] = {
        {"room 500", [](ReverbProperties* p) { p->room = 500; }, [](const ReverbProperties& p) { return p.room == 0; }},
        {"decay 30", [](ReverbProperties* p) { p->decayTime = 30; },
         [](const ReverbProperties& p) { return p.decayTime == 20.0f; }},
        {"environment -2", [](ReverbProperties* p) { p->environment = -2; },
         [](const ReverbProperties& p) { return p.environment == -1; }},
        {"environment 26", [](ReverbProperties* p) { p->environment = 26; },
         [](const ReverbProperties& p) { return p.environment == 25; }},
        {"reflections 5000", [](ReverbProperties* p) { p->reflections = 5000; },
         [](const ReverbProperties& p) { return p.reflections == 1000; }},
        {"reverb -20000", [](ReverbProperties* p) { p->reverb = -20000; },
         [](const ReverbProperties& p) { return p.reverb == -10000; }},
        {"HF reference 100", [](ReverbProperties* p) { p->hfReference = 100; },
         [](const ReverbProperties& p) { return p.hfReference == 1000.0f; }},
        {"decay not a number", [](ReverbProperties* p) { p->decayTime = NAN; },
         [](const ReverbProperties& p) { return p.decayTime == 0.1f; }},
        {"pans and flags kept", [](ReverbProperties* p) { p->reverbPan[1] = 55.0f; p->flags = 0x12345; },
         [](const ReverbProperties& p) { return p.reverbPan[1] == 55.0f && p.flags == 0x12345u; }},
    };
    for (const Case& c : cases) {
        ReverbI reverb;
        // No system is passed, so the properties are stored and read back without any reverb unit
        // behind them.
        ASSERT_EQ(AURAL_RESULT_OK, reverb.init(nullptr, true, REVERB_MODE_OWN));
        ReverbProperties p = kReverbPropertiesOff;
        p.instance         = 2;
        c.set(&p);
        ASSERT_EQ(AURAL_RESULT_OK, reverb.setProperties(&p));
        ReverbProperties got = {};
        // getProperties takes the instance from the struct it fills, so this must be set before
        // the call.
        got.instance         = 2;
        ASSERT_EQ(AURAL_RESULT_OK, reverb.getProperties(&got));
        EXPECT_TRUE(c.check(got)) << c.name;
        // The reverb is a local, released with false; the one that createReverb3D makes further
        // down is released with true.
        reverb.release(false);
    }
}

TEST(AuralReverbProperties, InstanceAndChannelChecks) {
    ReverbI reverb;
    ASSERT_EQ(AURAL_RESULT_OK, reverb.init(nullptr, true, REVERB_MODE_OWN));
    ReverbProperties p = kReverbPropertiesOff;
    // Both neighbours of the valid numbers, one below 0 and one past the end, are refused by all
    // three calls.
    for (int instance : {-1, 4}) {
        p.instance = instance;
        EXPECT_EQ(AURAL_RESULT_REVERB_INSTANCE, reverb.setProperties(&p));
        EXPECT_EQ(AURAL_RESULT_REVERB_INSTANCE, reverb.getProperties(&p));
        EXPECT_EQ(AURAL_RESULT_REVERB_INSTANCE, reverb.createInstance(instance));
    }
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, reverb.getProperties(nullptr));
    // Instance 0 passes the range check and then fails for want of a system. The loop above got
    // the instance error from the same reverb, so the range is checked before the system.
    EXPECT_EQ(AURAL_RESULT_INITIALIZATION, reverb.createInstance(0));  // no system
    float presence = 0;
    EXPECT_EQ(AURAL_RESULT_REVERB_INSTANCE, reverb.getChannelPresence(1, 0, &presence));  // no table
    reverb.release(false);
}

// The weight falls in a straight line from 1 at the minimum to 0 at the maximum: at distance 20 in
// 10..30 it is (30 - 20) / 20 = 0.5. The gain falls faster, to 10^-1.5 or about 0.032 at that
// point, which is -30 dB. With minimum and maximum equal the line would divide by zero, and an
// inactive reverb reports 1 and 1 even beyond its maximum.
TEST(AuralReverbPresence, GainAndWeightOverTheDistanceRange) {
    struct Case {
        bool  active;
        float min, max, distance;
        float gain, weight;
    } cases[] = {
        {true, 10, 30, 10, 1, 1},                        // at the minimum
        {true, 10, 30, 20, powf(10, -1.5f), 0.5f},       // halfway
        {true, 10, 30, 30, 0, 0},                        // at the maximum
        {true, 10, 30, 100, 0, 0},
        {true, 10, 10, 10, 1, 1},                        // no range, inside
        {false, 10, 30, 100, 1, 1},
    };
    for (const Case& c : cases) {
        ReverbI reverb;
        ASSERT_EQ(AURAL_RESULT_OK, reverb.init(nullptr, c.active, REVERB_MODE_BLENDED));
        const AURAL_VECTOR at = {1, 2, 3};
        ASSERT_EQ(AURAL_RESULT_OK, reverb.set3DAttributes(&at, c.min, c.max));
        // The point is moved along y alone, so its distance from the reverb is exactly c.distance.
        const AURAL_VECTOR point = {1, 2 + c.distance, 3};
        // Neither result can be -1, so a value left unwritten fails the checks.
        float gain = -1, weight = -1;
        ASSERT_EQ(AURAL_RESULT_OK, reverb.getPresence(&point, &gain, &weight));
        EXPECT_NEAR(c.gain, gain, 1e-6) << c.distance;
        EXPECT_NEAR(c.weight, weight, 1e-6) << c.distance;
        reverb.release(false);
    }
}

// Worked for the room: exp(-1000 / 500) = 0.1353 and exp(-3000 / 500) = 0.0025, half of each gives
// 0.0689, and 500 * ln(0.0689) = -1337.5. Adding 0.5 and truncating towards zero gives -1336. The
// decay is 0.5 * 1 + 0.5 * 3 = 2, and the reference is the root of 1000 * 4000, which is 2000
// where a plain average would be 2500.
TEST(AuralReverbBlend, MillibelsBlendInEnergyLinearFieldsAverageReferencesGeometric) {
    ReverbProperties a = kReverbPropertiesOff, b = kReverbPropertiesOff;
    a.room = -1000, b.room = -3000;
    a.decayTime = 1.0f, b.decayTime = 3.0f;
    a.hfReference = 1000.0f, b.hfReference = 4000.0f;
    // The accumulate calls add to what is there, so a sum has to start zeroed.
    ReverbBlendSum sum = {};
    ReverbBlendAccumulate(&sum, &a, 0.5f);
    ReverbBlendAccumulate(&sum, &b, 0.5f);
    // Left uninitialised on purpose of the check on environment below: the conversion has to write
    // that field itself.
    ReverbProperties out;
    ReverbBlendToProperties(&out, &sum, 1.0f);
    EXPECT_EQ(-1336, out.room);
    EXPECT_FLOAT_EQ(2.0f, out.decayTime);
    EXPECT_NEAR(2000.0f, out.hfReference, 0.5f);
    EXPECT_EQ(0, out.environment);   // every other field zeroed
    // Ambient-only adds the room alone; an empty sum gives -10000.
    ReverbBlendSum ambient = {};
    ReverbBlendAccumulateAmbient(&ambient, &a, 1.0f);
    ReverbBlendToProperties(&out, &ambient, 1.0f);
    EXPECT_EQ(-999, out.room);  // truncation after + 0.5 rounds -999.5 towards zero
    // Only the room was accumulated, so the roomHF sum is still 0. Its logarithm would be minus
    // infinity, and the floor of -10000 takes its place.
    EXPECT_EQ(-10000, out.roomHF);
}

// A reverb unit type that records its parameters.
struct Sent {
    DSPI* unit;
    int   index;
    float value;
};
// A global, because the parameter callback is a plain function with no fixture to reach. It
// outlives each test, so SetUp clears it.
std::vector<Sent> gSent;

// Installed as the unit's setParameter callback, so gSent holds the calls in the order they were
// made. The order matters to the test that expects the dry level first.
AURAL_RESULT RecordParameter(DSPState* state, int index, float value) {
    gSent.push_back({state->instance, index, value});
    return AURAL_RESULT_OK;
}

// The length counts frames, so the copy covers length * inChannels floats.
AURAL_RESULT PassThrough(DSPState*, float* in, float* out, unsigned int length, int inChannels, int) {
    memcpy(out, in, length * inChannels * sizeof(float));
    return AURAL_RESULT_OK;
}

// Builds a system with no reverb unit type left in its plugin factory. A test that needs one calls
// registerRecordingReverb() itself, which lets the others see what happens without it.
class AuralReverbSystem : public ::testing::Test {
protected:
    void SetUp() override {
        gSent.clear();
        mSystem = MakeTestSystem(TestSystemSetup());
        ASSERT_TRUE(mSystem && mSystem->mPluginFactory);
        // Whatever reverb type is registered gives way to the recording one.
        PluginFactory* factory = mSystem->mPluginFactory;
        // The index moves on only when an entry is kept. After an unregister the next entry is
        // expected at the same index, and stepping past it would miss a second reverb type
        // standing right behind the first. The loop ends when getDSP refuses the index.
        for (int i = 0;;) {
            DSPDescription* d = nullptr;
            if (factory->getDSP(i, &d) != AURAL_RESULT_OK)
                break;
            if (d->type == 18) {
                ASSERT_EQ(AURAL_RESULT_OK, factory->unregister(PLUGIN_TYPE_DSP, i));
            } else {
                ++i;
            }
        }
    }
    void TearDown() override {
        // TearDown runs even after a failed ASSERT in SetUp, when there may be no system to
        // release.
        if (mSystem) {
            EXPECT_EQ(AURAL_RESULT_OK, mSystem->release());
        }
    }
    void registerRecordingReverb() {
        // Static, because the description holds a pointer to this table and the table has to
        // outlive the call. The range is wide enough for every value the tests expect to be sent,
        // from -10000 up.
        static DspParameterDesc params[15];
        for (DspParameterDesc& p : params) {
            p.min = -10000;
            p.max = 20000;
        }
        DSPDescription d = DSPDescription();
        strcpy(d.name, "Recording Reverb");
        d.version       = 0x00010100;
        d.read          = PassThrough;
        d.numParameters = 15;
        d.paramDesc     = params;
        d.setParameter  = RecordParameter;
        d.type          = 18;
        ASSERT_EQ(AURAL_RESULT_OK, mSystem->mPluginFactory->registerDSP(&d, nullptr, nullptr));
    }
    // Places a blended reverb on the x axis with a range of 10 to 30. At 20 or -20 from a listener
    // at the origin its weight is 0.5. The checks are EXPECTs because ASSERT can't be used in a
    // function that returns a value.
    ReverbI* blended(int room, float distance) {
        ReverbI* r = nullptr;
        EXPECT_EQ(AURAL_RESULT_OK, mSystem->createReverb3D(REVERB_MODE_BLENDED, &r));
        const AURAL_VECTOR at = {distance, 0, 0};
        EXPECT_EQ(AURAL_RESULT_OK, r->set3DAttributes(&at, 10, 30));
        ReverbProperties p = kReverbPropertiesOff;
        // kReverbPropertiesOff carries environment -1, which means switched off; 0 makes the
        // reverb count.
        p.environment      = 0;
        p.room             = room;
        EXPECT_EQ(AURAL_RESULT_OK, r->setProperties(&p));
        return r;
    }
    int ambientRoom() {
        ReverbProperties p = {};
        EXPECT_EQ(AURAL_RESULT_OK, mSystem->getReverbAmbientProperties(&p));
        return p.room;
    }
    SystemI* mSystem = nullptr;
};

TEST_F(AuralReverbSystem, InstanceGetsItsUnitOnlyWhenSwitchedOnOrForced) {
    ReverbProperties p = kReverbPropertiesOff;
    p.instance         = 1;
    EXPECT_EQ(AURAL_RESULT_OK, mSystem->setReverbProperties(&p));  // environment -1: stays off
    EXPECT_EQ(nullptr, mSystem->mReverbGlobal->mInstance[1].dsp);
    p.environment = 3;
    // Switching the instance on is what asks for a unit, so the missing type shows here and not in
    // the call above.
    EXPECT_EQ(AURAL_RESULT_PLUGIN_MISSING, mSystem->setReverbProperties(&p));
    registerRecordingReverb();
    // Counted before and after: the new unit must appear as exactly one more input of the target
    // channel group.
    int inputsBefore = 0;
    mSystem->mChannelGroupTarget->getNumInputs(&inputsBefore, true);
    p.room      = -1000;
    p.decayTime = 2.5f;
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->setReverbProperties(&p));
    DSPI* unit = mSystem->mReverbGlobal->mInstance[1].dsp;
    ASSERT_NE(nullptr, unit);
    EXPECT_TRUE(unit->mFlags & DSP_FLAG_ACTIVE);
    int inputs = 0;
    mSystem->mChannelGroupTarget->getNumInputs(&inputs, true);
    EXPECT_EQ(inputsBefore + 1, inputs);
    // Dry level off first, then only the fields that changed, by index.
    ASSERT_EQ(3u, gSent.size());
    EXPECT_EQ(0, gSent[0].index);
    EXPECT_EQ(-10000.0f, gSent[0].value);
    EXPECT_EQ(1, gSent[1].index);
    EXPECT_EQ(-1000.0f, gSent[1].value);
    EXPECT_EQ(4, gSent[2].index);
    EXPECT_EQ(2.5f, gSent[2].value);
    ReverbProperties got = {};
    got.instance         = 1;
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->getReverbProperties(&got));
    EXPECT_EQ(-1000, got.room);
    p.instance = 4;
    EXPECT_EQ(AURAL_RESULT_REVERB_INSTANCE, mSystem->setReverbProperties(&p));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mSystem->setReverbProperties(nullptr));
}

// The same rooms and weights as in the blend test above, now reached through positions and
// update(), so the same -1336 is expected. The ambient properties hold the result only after an
// update.
TEST_F(AuralReverbSystem, UpdateBlendsTwoHalfWeightReverbsIntoTheAmbientReverb) {
    registerRecordingReverb();
    blended(-1000, 20);  // halfway: weight 0.5
    ReverbI* second = blended(-3000, -20);
    EXPECT_EQ(2, mSystem->countBlendedReverbs());
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->update());
    EXPECT_EQ(-1336, ambientRoom());
    ASSERT_NE(nullptr, mSystem->mReverb3D->mInstance[0].dsp);
    // With one left the switched-off default fills the other half with its
    // room forced to -10000.
    second->release(true);
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->update());
    // In numbers: 0.5 * exp(-2) = 0.0677, the -10000 half adds next to nothing, 500 * ln(0.0677) =
    // -1346.6, and adding 0.5 and truncating gives -1346.
    EXPECT_EQ((int)truncf(logf(0.5f * expf(-2.0f) + 0.5f * expf(-20.0f)) * 500.0f + 0.5f), ambientRoom());
}

// No recording type is registered here, so the level is worked out even with no reverb unit type
// available. At distance 20 the presence gain is 10^-1.5, about 0.0316.
TEST_F(AuralReverbSystem, OwnUnitReverbLevelFollowsPresenceAndOcclusionWithTheFlagClear) {
    ReverbI* own = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->createReverb3D(REVERB_MODE_OWN, &own));
    const AURAL_VECTOR at = {20, 0, 0};
    ASSERT_EQ(AURAL_RESULT_OK, own->set3DAttributes(&at, 10, 30));
    // With the flag set, update() could write the ambient properties, and the last check relies on
    // their staying as they were.
    ASSERT_FALSE(mSystem->mReverbFlag);
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->update());
    EXPECT_NEAR(powf(10, -1.5f), own->mLevel, 1e-6);
    // A wall between the listener and the reverb halves what reaches it.
    Geometry* wall = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->mGeometry.createGeometry(1, 4, &wall));
    // A square in the plane x = 5, from -1 to 1 in y and z, so the line from the origin to the
    // reverb at x = 20 passes through its middle.
    const AURAL_VECTOR v[4] = {{5, -1, -1}, {5, 1, -1}, {5, 1, 1}, {5, -1, 1}};
    // The first two numbers are separate occlusions, and only the 0.5 shows in the reverb's level:
    // 0.0316 * (1 - 0.5) = 0.0158.
    ASSERT_EQ(AURAL_RESULT_OK, wall->addPolygon(0.0f, 0.5f, false, 4, v, nullptr));
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->update());
    EXPECT_NEAR(0.5f * powf(10, -1.5f), own->mLevel, 1e-6);
    EXPECT_EQ(-10000, ambientRoom());  // untouched without the flag
}

}  // namespace
