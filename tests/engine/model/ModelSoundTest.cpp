// A model's sounds: emitters, event sounds, sound values, offsets and names.
#include "ModelFixture.h"

#include "engine/model/ModelObject.h"
#include "tests/engine/gr/GrTestFiles.h"

#include <gtest/gtest.h>

namespace {

using grfix::PseudoPath;
using grfix::WriteStream;

constexpr uint32_t FILE_SOUNDS = 0x5201, FILE_INNER = 0x5202;
constexpr uint32_t EMITTER = 0x10000;  // the sequence index of sounds of the whole model

// Each test builds its models through Make from one of two files that differ only in their sound
// lists. The handles stay in m_models until TearDown, so the CModel pointers that Make returns are
// valid for the whole test body.
class ModelSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        grfix::TestArchive();
        // An event sound, then two emitters; the second list has an emitter
        // before an event sound, which is no emitter.
        Write(FILE_SOUNDS, {{0, 0, {0, 0, 0}}, {EMITTER, 1, {10, 0, 0}}, {EMITTER, 2, {0, 5, -2}}});
        Write(FILE_INNER, {{EMITTER, 0, {0, 0, 0}}, {0, 1, {0, 0, 0}}, {EMITTER, 2, {0, 0, 0}}});
        ModelSetDataRetain(1);
    }
    void TearDown() override {
        // Models are closed first because data is unused only when no model holds it. Retention is
        // then switched off before the unused data is destroyed and the cache cleared.
        for (HModel m : m_models) HandleClose(m);
        ModelSetDataRetain(0);
        ModelDestroyUnusedData();
        ModelDataCacheClear();
    }
    // Three sound files are listed so that the indices 0 to 2 used in the sound lists are all
    // valid.
    static void Write(uint32_t file, std::vector<FixtureSkeleton::Sound> sounds) {
        FixtureSkeleton skel;
        skel.soundList = std::move(sounds);
        WriteStream(file, MODEL_STREAM_RUNTIME,
                    FixtureModelFile({{MODEL_CHUNK_TEXTURE_PATHS, FixtureStringList({L"quad.tex"})},
                                      {MODEL_CHUNK_SOUND_FILES, FixtureStringList({L"a.wav", L"b.wav", L"c.wav"})},
                                      {MODEL_CHUNK_GEOMETRY, FixtureGeometryChunk(FixtureGeometry{})},
                                      {MODEL_CHUNK_SKELETON, FixtureSkeletonChunk(skel)}}));
    }
    CModel* Make(uint32_t file, uint32_t flags = 0) {
        // The three coordinates differ, so a mixed-up axis shows in the offset test, whose
        // expected world positions include this placement.
        const float at[3] = {1.0f, 2.0f, 3.0f};
        m_models.push_back(ModelCreate(PseudoPath(file).c_str(), at, flags, nullptr));
        return ModelFromHandle(m_models.back());
    }
    std::vector<HModel> m_models;
};

TEST_F(ModelSoundTest, EmittersAreTheTrailingRunOfModelSounds) {
    // The build starts them.
    CModel* m = Make(FILE_SOUNDS);
    m->SetSoundValue(7, 1);
    // Counting back from the end of the list, the run stops at the first event sound. FILE_SOUNDS
    // gives 2 emitters; FILE_INNER gives 1, because the event sound in its middle cuts off the
    // emitter before it.
    ASSERT_EQ(2u, m->m_sounds.size());
    EXPECT_NE(nullptr, m->m_sounds[0].sound);
    // Offset 10 belongs to the second entry of the list and -2 to the third, so index 0 of
    // m_sounds is the first emitter and not the first sound in the file.
    EXPECT_EQ(10.0f, m->m_sounds[0].offset[0]);
    EXPECT_EQ(-2.0f, m->m_sounds[1].offset[2]);
    EXPECT_NE(0u, m->m_flags & MODEL_FLAG_SOUNDS_PLAYING);
    CModel* inner = Make(FILE_INNER);
    EXPECT_EQ(1u, inner->m_sounds.size());
    CModel* quiet = Make(FILE_SOUNDS, MODEL_FLAG_NO_SOUNDS);
    EXPECT_TRUE(quiet->m_sounds.empty());
    EXPECT_EQ(0u, quiet->m_flags & MODEL_FLAG_SOUNDS_PLAYING);
}

TEST_F(ModelSoundTest, EndedEventSoundsAreForgottenWhileEmittersStay) {
    // Without a sound device no sound plays: every position update fails.
    // The emitters the build started are put aside first.
    CModel* m = Make(FILE_SOUNDS);
    // The handles are closed before the list is cleared, as they could not be reached afterwards.
    // The emitters must go because their presence alone would keep the playing flag set and hide
    // the change checked below.
    for (ModelSound& s : m->m_sounds) HandleCloseSafe(s.sound);
    m->m_sounds.clear();
    const int16_t offset[3] = {1, 2, 3};
    m->StartEventSound(1, offset, 1.0f);
    ASSERT_EQ(1u, m->m_eventSounds.size());
    EXPECT_NE(0u, m->m_flags & MODEL_FLAG_SOUNDS_PLAYING);
    // The failed position update drops the event sound. With both lists now empty, the playing
    // flag is cleared too.
    m->RefreshSoundPositions();
    EXPECT_TRUE(m->m_eventSounds.empty());
    EXPECT_EQ(0u, m->m_flags & MODEL_FLAG_SOUNDS_PLAYING);

    // An index past the skeleton's sound files (file data) plays nothing.
    m->StartEventSound(1000, offset, 1.0f);
    EXPECT_TRUE(m->m_eventSounds.empty());

    // This refills m_sounds with the file's two emitters. The same refresh then drops the event
    // sound but leaves the emitters, and so the flag, in place.
    m->StartSoundEmitters();
    m->StartEventSound(0, offset, 1.0f);
    m->RefreshSoundPositions();
    EXPECT_TRUE(m->m_eventSounds.empty());
    EXPECT_EQ(2u, m->m_sounds.size());
    EXPECT_NE(0u, m->m_flags & MODEL_FLAG_SOUNDS_PLAYING);  // emitters are refreshed every pass
}

TEST_F(ModelSoundTest, ScriptValuesStayInKeyOrder) {
    CModel* m = Make(FILE_SOUNDS);
    m->SetSoundValue(9, 1);
    m->SetSoundValue(3, 4);
    m->SetSoundValue(9, 2);
    // The handle function writes to the same list as the method. A value of 0 is stored like any
    // other and does not remove the key, while the second write to key 9 replaced its value
    // instead of adding a pair.
    ModelSetSoundValue(m_models.back(), 5, 0);
    typedef std::vector<std::pair<uint32_t, uint32_t>> Values;
    EXPECT_EQ((Values{{3, 4}, {5, 0}, {9, 2}}), m->m_soundValues);
}

TEST_F(ModelSoundTest, OffsetsFollowThePlacementWithoutScale) {
    CModel* m = Make(FILE_SOUNDS);
    // The scale is set only to show that it is ignored: offset x = 10 from position x = 1 must
    // land at 11, where a scaled one would land at 31.
    m->m_scale = 3.0f;
    struct Case {
        float forward[3];
        bool  oriented;
        float offset[3], world[3];
    } const cases[] = {
        {{0, 1, 0}, true, {10, 5, -2}, {11, 7, 1}},      // the default facing turns nothing
        {{1, 0, 0}, true, {10, 0, 0}, {1, -8, 3}},       // facing +x: model x goes to world -y
        {{1, 0, 0}, true, {0, 5, 0}, {6, 2, 3}},
        {{1, 0, 0}, false, {10, 5, -2}, {11, 7, 1}},     // translation only
    };
    for (const Case& c : cases) {
        memcpy(m->m_forward, c.forward, sizeof(c.forward));
        // The flag decides whether m_forward counts at all. The last case keeps the +x facing but
        // clears the flag, and gets the plain sum (1 + 10, 2 + 5, 3 - 2) = (11, 7, 1).
        m->m_flags = c.oriented ? (m->m_flags | MODEL_FLAG_ORIENTED) : (m->m_flags & ~MODEL_FLAG_ORIENTED);
        float world[3];
        m->PlaceOffset(c.offset, world);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(c.world[k], world[k]) << c.forward[0] << " " << k;
    }
    float rows[3][4];
    const float p[3] = {1, 2, 3}, f[3] = {0, 1, 0}, u[3] = {0, 0, -1};
    // Unlike PlaceOffset, the rows do carry the scale: 2 on the diagonal. The fourth column is the
    // position and stays unscaled, so rows[2][3] is 3 and not 6. Up is (0, 0, -1), yet the z
    // diagonal is +2, so this pair of vectors turns nothing.
    ModelBuildPlacementRows(p, f, u, 2.0f, rows);
    EXPECT_EQ(2.0f, rows[0][0]);
    EXPECT_EQ(2.0f, rows[1][1]);
    EXPECT_EQ(2.0f, rows[2][2]);
    EXPECT_EQ(3.0f, rows[2][3]);
}

TEST(ModelSound, RelativeNamesJoinThePlainSkeletonsFolder) {
    // A pseudo path names a file by its id and has no folder to lend, so the sound's name comes
    // back unchanged, as it does for a skeleton without a folder or a sound with a full path.
    const std::wstring pseudo = PseudoPath(0x5301);
    struct Case {
        std::wstring skeleton, sound, path;
    } const cases[] = {
        {L"models\\hero.mdl", L"step.wav", L"models\\step.wav"},
        {L"hero.mdl", L"step.wav", L"step.wav"},
        {L"models\\hero.mdl", L"c:\\snd\\step.wav", L"c:\\snd\\step.wav"},
        {pseudo, L"step.wav", L"step.wav"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.path, ModelSoundPath(c.skeleton, c.sound)) << c.skeleton;
}

}  // namespace
