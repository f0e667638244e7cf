// Animation: key search, quaternion blend, channel advance with its events,
// blend weights, sequences by id and deformer channels.
#include "ModelFixture.h"

#include "engine/model/Model.h"
#include "engine/model/ModelObject.h"
#include "engine/model/ModelAnim.h"
#include "tests/engine/gr/GrTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using grfix::PseudoPath;
using grfix::WriteStream;

constexpr uint32_t FILE_LOOP = 0x5501, FILE_SEQS = 0x5502, FILE_CHILD = 0x5503, FILE_NONE = 0x5504;
// SetUp gives these keys to the two action points of FILE_SEQS, and the child models are later
// linked by them. Both children come from the same file, so the key alone accounts for any
// difference in how they follow the parent.
constexpr uint32_t KEY_KEEP = 0x8EBF, KEY_OTHER = 7;

// The index is the left key of the span used for blending, so it stops at n - 2, while the key
// index can reach the last key. For {0, 100, 200} at 150 the span starts at key 1 and the fraction
// is (150 - 100) / 100 = 0.5. At 999 the span is still 1 with the fraction held at 1, but the key
// index is 2.
TEST(ModelKeys, FindAndIndex) {
    const int32_t two[2] = {0, 100}, three[3] = {0, 100, 200};
    struct Case {
        const int32_t* times;
        uint32_t n;
        int32_t  t;
        uint32_t index;
        float    fraction;
        uint32_t keyIndex;
    } const cases[] = {
        {two, 2, 100, 0, 1.0f, 1},  {two, 2, -5, 0, 0.0f, 0},   {two, 2, 25, 0, 0.25f, 0},
        {three, 3, 100, 1, 0.0f, 1}, {three, 3, 150, 1, 0.5f, 1}, {three, 3, 999, 1, 1.0f, 2},
    };
    for (const Case& c : cases) {
        // A start value outside the expected results, so that an index left unwritten shows up.
        uint32_t index = 99;
        EXPECT_EQ(c.fraction, ModelKeyFind(c.times, c.n, c.t, &index)) << c.n << "@" << c.t;
        EXPECT_EQ(c.index, index) << c.n << "@" << c.t;
        EXPECT_EQ(c.keyIndex, ModelKeyIndex(c.times, c.n, c.t)) << c.n << "@" << c.t;
    }
    // Tracks that break the rules read nothing outside their keys.
    const int32_t same[2] = {50, 50};
    uint32_t index = 99;
    // Two equal times make a span of length 0, which must not be divided by; the next call has no
    // right-hand key at all. Both answer 0.
    EXPECT_EQ(0.0f, ModelKeyFind(same, 2, 50, &index));
    EXPECT_EQ(0.0f, ModelKeyFind(two, 1, 50, &index));
    EXPECT_EQ(0u, index);
}

TEST(ModelKeys, QuaternionBlend) {
    // Opposite signs stand for the same rotation. Mixed halfway without the negation, these two
    // would cancel to the zero quaternion.
    const float a[4] = {0, 0, 0, 1}, b[4] = {0, 0, 0, -1};
    float q[4];
    ModelQuatBlend(a, b, 0.5f, q);  // the second is negated first
    EXPECT_FLOAT_EQ(1.0f, q[3]);
    // Inside 0.9..1.1 the Newton steps land within a part in a thousand of
    // the root; outside, the root itself.
    const float h = std::sqrt(0.5f);
    // A quarter turn about z. Halfway to it is 45 degrees, whose z part is the sine of half that
    // angle, pi / 8.
    const float z90[4] = {0, 0, h, h};
    ModelQuatBlend(a, z90, 0.5f, q);
    const float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    EXPECT_NEAR(1.0f, len, 1e-3f);
    EXPECT_NEAR(std::sin(3.14159265f / 8), q[2], 2e-3f);
    // The plain mix is (0.5, 0, 0, 0.5) with length about 0.707, well outside the Newton range, so
    // the tolerance here can be far tighter than above.
    const float x180[4] = {1, 0, 0, 0};
    ModelQuatBlend(a, x180, 0.5f, q);
    EXPECT_NEAR(h, q[0], 1e-6f);
    EXPECT_NEAR(h, q[3], 1e-6f);

    float rows[3][4];
    const float p[3] = {1, 2, 3};
    // The signs of the two off-diagonal terms fix the sense of the turn; swapped, they would be
    // the inverse rotation. The position fills the fourth column, so p[2] lands in rows[2][3].
    ModelQuatToRows(z90, p, rows);
    EXPECT_NEAR(0.0f, rows[0][0], 1e-6f);
    EXPECT_NEAR(1.0f, rows[0][1], 1e-6f);
    EXPECT_NEAR(-1.0f, rows[1][0], 1e-6f);
    EXPECT_EQ(3.0f, rows[2][3]);
}

TEST(ModelKeys, SecondsTruncateTowardZero) {
    // A second is 100000 units. 0.4 of a unit becomes 0, and -1.5 becomes -1, where rounding down
    // would give -2.
    EXPECT_EQ(0, ModelSecondsToUnit(0.000004f));
    EXPECT_EQ(-1, ModelSecondsToUnit(-0.000015f));
    float values[2] = {0.25f, -2.0f};
    // The conversion is done in place: the floats' storage holds integers afterwards, so the bits
    // are copied out rather than read as floats.
    ModelSecondsToUnits(values, 2);
    int32_t units[2];
    memcpy(units, values, sizeof(units));
    EXPECT_EQ(25000, units[0]);
    EXPECT_EQ(-200000, units[1]);
}

class ModelAnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        grfix::TestArchive();
        // A loop (0, 1000, loop start 200) with sound events at 100, 300,
        // 500 and 950 (their offset x tells them apart), and a loop of no
        // length; sequences 0.25 s and 0.2 s long; sequences by id.
        FixtureSkeleton loop;
        loop.sequenceList = {{100, 0, 1000, 200}, {101, 0, 1000, 1000}, {102, 0, 25000}, {103, 0, 20000}};
        // The time is stored twice, as the event's time and as its x offset, because Fired can
        // only tell the events apart by the offset.
        for (int16_t t : {100, 300, 500, 950}) loop.soundList.push_back({0, 0, {t, 0, 0}, t});
        Write(FILE_LOOP, loop);
        FixtureSkeleton seqs;
        // Id 20 appears twice on purpose, and its sequences start well above 0, so tests can tell
        // a sequence's own start from time 0.
        seqs.sequenceList = {{10, 0, 50000}, {20, 100000, 200000}, {20, 300000, 400000}, {30, 0, 60000}};
        seqs.actionPoints = 2;
        seqs.actionPointKeys = {KEY_KEEP, KEY_OTHER};
        FixtureBone root;
        root.flags = 2 << MODEL_TRANSFORM_POINTS_SHIFT;
        FixtureBone second = root;
        second.flags = 0;
        seqs.bones = {root, second, second};
        // No bone pops before it is placed, so each hangs under the one before, and the final pop
        // must be 3 to unwind the chain. A count that does not match makes the build refuse the
        // file.
        seqs.chunkFlags = 3;
        // Bones are numbered from 1 here but from 0 in the model's channels: {2, 3} comes out as
        // bones 1 and 2.
        seqs.deformers = {{20, 1, {2, 3}}, {30, 0, {1}}};
        Write(FILE_SEQS, seqs);
        FixtureSkeleton child;
        child.sequenceList = {{10, 0, 50000}, {20, 0, 80000}};
        Write(FILE_CHILD, child);
        FixtureSkeleton none;
        none.sequences = 0;
        Write(FILE_NONE, none);
        ModelResetClockForTest();
    }
    // The handles are closed first so that the models' data is unused when it is destroyed. The
    // fallbacks belong to no single model, so they would otherwise carry over into the next test.
    void TearDown() override {
        for (HModel m : m_models) HandleClose(m);
        ModelClearSequenceFallbacksForTest();
        ModelDestroyUnusedData();
        ModelDataCacheClear();
    }
    static void Write(uint32_t file, const FixtureSkeleton& skel) {
        WriteStream(file, MODEL_STREAM_RUNTIME,
                    FixtureModelFile({{MODEL_CHUNK_TEXTURE_PATHS, FixtureStringList({L"quad.tex"})},
                                      {MODEL_CHUNK_SOUND_FILES, FixtureStringList({L"a.wav"})},
                                      {MODEL_CHUNK_GEOMETRY, FixtureGeometryChunk(FixtureGeometry{})},
                                      {MODEL_CHUNK_SKELETON, FixtureSkeletonChunk(skel)}}));
    }
    // The handle stays in m_models, which closes it in TearDown; the returned pointer is good only
    // until then. Tests reach the newest model's handle through m_models.back().
    CModel* Make(uint32_t file) {
        const float at[3] = {0.0f, 0.0f, 0.0f};
        m_models.push_back(ModelCreate(PseudoPath(file).c_str(), at, 0, nullptr));
        return ModelFromHandle(m_models.back());
    }
    // The sound events fired since the last call, by their times.
    static std::vector<int> Fired(CModel* m) {
        std::vector<int> times;
        for (const ModelSound& s : m->m_eventSounds) {
            times.push_back(static_cast<int>(s.offset[0]));
            // Each event holds a sound handle, which is closed here before the list is emptied.
            HandleCloseSafe(s.sound);
        }
        m->m_eventSounds.clear();
        return times;
    }
    std::vector<HModel> m_models;
};

TEST_F(ModelAnimTest, ChannelsLoopPlayOnceAndFireTheEventsTheyPass) {
    CModel* m = Make(FILE_LOOP);
    const ModelLoadedSequence* loop = &m->m_skel->sequences[0];
    // A loop carries what is left past its end on from the loop start: 900 + 350 is 250 past 1000,
    // so the time becomes 200 + 250 = 450. On the way it passes 950 and then 300, but not 100,
    // which lies before the loop start. Playing once stops at 1000 instead. The result is 0 only
    // for a channel already at its end; a held one answers 1 though its time stays.
    struct Case {
        const char* name;
        const ModelLoadedSequence* seq;
        uint32_t flags;
        int32_t  from, units, to;
        uint32_t moved;
        std::vector<int> fired;
    } const cases[] = {
        {"inside", loop, 0, 0, 400, 400, 1, {100, 300}},
        {"past the end", loop, 0, 900, 350, 450, 1, {950, 300}},
        {"exactly at the end wraps to the loop start", loop, 0, 900, 100, 200, 1, {950}},
        {"a loop of no length plays once", &m->m_skel->sequences[1], 0, 900, 350, 1000, 1, {}},
        {"play once", loop, MODEL_SEQ_ONCE, 400, 1000, 1000, 1, {500, 950}},
        {"play once at its end", loop, MODEL_SEQ_ONCE, 1000, 50, 1000, 0, {}},
        {"held", loop, MODEL_SEQ_HOLD, 300, 50, 300, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelSeqChannel channel{c.flags, c.from, c.seq};
        EXPECT_EQ(c.moved, m->AdvanceChannel(&channel, c.units));
        EXPECT_EQ(c.to, channel.time);
        EXPECT_EQ(c.fired, Fired(m));
    }
}

TEST_F(ModelAnimTest, SeamSmoothingAndTimedBlendWeights) {
    CModel* m = Make(FILE_LOOP);
    ModelPlaySequence(m_models.back(), 102, MODEL_SEQ_CUT);
    // With no flags the channel is a plain loop, as in the channel cases above; the time is then
    // set so that the advance lands on 3000.
    m->m_seq.flags = 0;
    m->m_seq.time = 3000 - 100;
    EXPECT_NEAR(0.35f, m->AdvanceAnimation(100), 1e-6f);
    EXPECT_EQ(25000, m->m_blendSeq.time);  // mixed with the loop's end
    ModelPlaySequence(m_models.back(), 103, MODEL_SEQ_CUT);
    m->m_seq.flags = 0;
    // This sequence is 20000 units long and gets no smoothing, even this close to its start.
    EXPECT_EQ(0.0f, m->AdvanceAnimation(100));

    ModelPlaySequence(m_models.back(), 100, MODEL_SEQ_CUT);
    ModelBlendSequenceIndex(m_models.back(), 2, 0.0f, 0.01f, 0.002f, 0.003f, 0.8f);
    EXPECT_EQ(200, m->m_rampIn);
    m->m_blendTime = 1000;  // 0.01 s is a hair below 1000 units as a float
    // The ramps are 200 units in and 300 out, with a peak of 0.8. After 100 units the weight is
    // 0.8 * 100 / 200 = 0.4; at 500 it is full; at 850, with 150 left, it is 0.8 * 150 / 300 =
    // 0.4; at 1000 the blend is over and its flag is cleared.
    const float want[] = {0.4f, 0.8f, 0.4f, 0.0f};
    const int32_t steps[] = {100, 400, 350, 150};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(want[i], m->AdvanceAnimation(steps[i]), 1e-5f) << i;
    EXPECT_EQ(0u, m->m_flags & MODEL_FLAG_TIMED_BLEND);
}

TEST_F(ModelAnimTest, SequencesByIdCrossFadeAndPassToChildren) {
    CModel* m = Make(FILE_SEQS);
    HModel h = m_models.back();
    // Each pair is a wanted id and its substitute. 40 is played as 30, at index 3. The substitute
    // for 50 is missing too, and 99 has no pair, so both end at sequence 0.
    const uint32_t pairs[2][2] = {{40, 30}, {50, 60}};
    ModelSetSequenceFallbacks(2, pairs);
    struct Case {
        uint32_t id, index;
    } const ids[] = {{20, 1}, {10, 0}, {40, 3}, {50, 0}, {99, 0}};
    for (const Case& c : ids) {
        ModelPlaySequence(h, c.id, MODEL_SEQ_CUT);
        EXPECT_EQ(&m->m_skel->sequences[c.index], m->m_seq.seq) << c.id;
    }
    uint32_t count, start;
    ModelGetSequenceRange(h, 20, &count, &start);
    EXPECT_EQ(2u, count);
    EXPECT_EQ(1u, start);
    // A missing id gives an empty range that starts past the four sequences.
    ModelGetSequenceRange(h, 1000, &count, &start);
    EXPECT_EQ(0u, count);
    EXPECT_EQ(4u, start);

    // A play cross-fades from the playing sequence for 20000 units; a second
    // play while that fade is above half leaves the fading channel alone.
    ModelPlaySequence(h, 10, MODEL_SEQ_CUT);
    m->m_seq.time = 1234;
    ModelPlaySequence(h, 20, 0);
    EXPECT_EQ(20000, m->m_blendTime);
    EXPECT_EQ(1234, m->m_blendSeq.time);
    EXPECT_EQ(100000, m->m_seq.time);
    m->AdvanceAnimation(5000);
    // 15000 of the 20000 units are left, more than half, so sequence 10 goes on fading out and 20
    // is dropped without a fade of its own.
    ModelPlaySequence(h, 30, 0);
    EXPECT_EQ(&m->m_skel->sequences[0], m->m_blendSeq.seq);
    EXPECT_EQ(&m->m_skel->sequences[3], m->m_seq.seq);
    // 0x10 keeps the time of the sequence playing; 0x2 ends the fade.
    m->m_seq.time = 777;
    ModelPlaySequence(h, 30, MODEL_SEQ_KEEP_TIME);
    EXPECT_EQ(777, m->m_seq.time);
    ModelPlaySequence(h, 30, MODEL_SEQ_CUT);
    EXPECT_EQ(0, m->m_seq.time);
    EXPECT_EQ(0, m->m_blendTime);
    // A blend during a blend is ignored.
    ModelBlendSequenceIndex(h, 0, 0.0f, 1.0f, 0.1f, 0.1f, 1.0f);
    ModelBlendSequenceIndex(h, 1, 0.0f, 1.0f, 0.1f, 0.1f, 1.0f);
    EXPECT_EQ(&m->m_skel->sequences[0], m->m_blendSeq.seq);

    // Children follow their parent's sequence; the one at key 0x8EBF keeps
    // its time when the parent plays the id it already plays.
    CModel* kept = Make(FILE_CHILD);
    CModel* other = Make(FILE_CHILD);
    // m_models[0] is the parent, so 1 and 2 are the children in the order they were made.
    ModelLink(h, KEY_KEEP, m_models[1], 0);
    ModelLink(h, KEY_OTHER, m_models[2], 0);
    // This first play puts both children on id 20, so that the play below is a repeat for them.
    // Their own sequence 20 starts at 0, which is where a restarted child must land.
    ModelPlaySequence(h, 20, MODEL_SEQ_CUT);
    EXPECT_EQ(20u, kept->m_seq.seq->id);
    kept->m_seq.time = 500;
    other->m_seq.time = 500;
    ModelPlaySequence(h, 20, MODEL_SEQ_CUT);
    EXPECT_EQ(500, kept->m_seq.time);
    EXPECT_EQ(0, other->m_seq.time);
}

TEST_F(ModelAnimTest, QueriesAnswerForSequenceZeroOrZeros) {
    CModel* m = Make(FILE_SEQS);
    ModelSequenceInfo info;
    ModelQuerySequence(m_models.back(), 1, &info);
    EXPECT_EQ(20u, info.id);
    // Sequence 1 runs from 100000 to 200000, which is one second.
    EXPECT_FLOAT_EQ(1.0f, info.seconds);
    LogLines log;
    ModelQuerySequence(m_models.back(), 9, &info);
    EXPECT_EQ(10u, info.id);
    EXPECT_EQ(1u, log.Read().size());
    TArray<uint32_t> ids;
    ModelGetSequenceIds(m_models.back(), &ids);
    // The repeated id 20 is counted twice.
    EXPECT_EQ(4u, ids.Count());
    (void)m;
    // A model whose file has no sequences has no sequence 0 to fall back on, so the answer is
    // zeros.
    Make(FILE_NONE);
    ModelQuerySequence(m_models.back(), 0, &info);
    EXPECT_EQ(0u, info.id);
    EXPECT_EQ(0.0f, info.seconds);
}

TEST_F(ModelAnimTest, DeformerChannels) {
    CModel* m = Make(FILE_SEQS);
    HModel h = m_models.back();
    // Sequence 20 has no deformers of part 0: those of the next higher part.
    ModelAddSequenceChannels(h, 20, 0.5f, 0);
    ASSERT_EQ(2u, m->m_channels.size());
    EXPECT_EQ(1u, m->m_channels[0].bone);
    EXPECT_EQ(2u, m->m_channels[1].bone);
    EXPECT_EQ(100000, m->m_channels[0].channel.time);
    // The weight of 2 is limited to 1, and the new channel for bone 0 goes in front, moving those
    // of sequence 20 to places 1 and 2.
    ModelAddSequenceChannels(h, 30, 2.0f, 0);
    ASSERT_EQ(3u, m->m_channels.size());
    EXPECT_EQ(0u, m->m_channels[0].bone);  // sorted by transform
    EXPECT_EQ(1.0f, m->m_channels[0].weight);

    // Times outside the sequence are held to its ends: 1.5 gives 200000 here, and -1 further down
    // gives 100000.
    ModelSetSequenceChannelTime(h, 20, 1.5f);
    EXPECT_EQ(200000, m->m_channels[1].channel.time);
    ModelAddSequenceChannels(h, 20, 0.9f, MODEL_SEQ_KEEP_TIME);  // keeps time and weight
    EXPECT_EQ(200000, m->m_channels[1].channel.time);
    EXPECT_EQ(0.5f, m->m_channels[1].weight);
    // Adding channels that exist restarts them in place, so the count stays at 3.
    ModelAddSequenceChannels(h, 20, 0.9f, 0);
    EXPECT_EQ(100000, m->m_channels[1].channel.time);
    ModelSetSequenceChannelTime(h, 20, -1.0f);
    EXPECT_EQ(100000, m->m_channels[2].channel.time);
    EXPECT_EQ(3u, m->m_channels.size());

    // Sequence 10 has no channels, so nothing is removed.
    ModelRemoveSequenceChannels(h, 10);
    EXPECT_EQ(3u, m->m_channels.size());
    ModelRemoveSequenceChannels(h, 20);
    ASSERT_EQ(1u, m->m_channels.size());
    EXPECT_EQ(0u, m->m_channels[0].bone);
    LogLines log;
    // Sequence 10 has no deformers in any part, which is logged once.
    ModelAddSequenceChannels(h, 10, 1.0f, 0);
    EXPECT_EQ(1u, log.Read().size());
}

}  // namespace
