// Agent sounds: hit sounds, target bits, the crowd and footsteps.
#include "AvTestSupport.h"
#include "sk/agentview/AvModules.h"
#include "sk/agentview/AvSound.h"
#include "sk/agentview/AvTrigger.h"
#include "base/rtl/File.h"
#include "base/rtl/Rand.h"

#include <string>
#include <vector>

namespace {

// Checks which sound files the agent sound functions ask for, and with which flags, position and
// script values, without playing anything. CRecordingPlayer puts its own function table in place
// of the real player and appends one Played for each sound started; later script calls find their
// entry through the returned handle. The fixture installs the player before it starts the trigger
// and sound modules, and a test adds sounds to a fake model or sets the player's quality before it
// triggers a sound. Expected files are written as file ids, which FileOf turns into names.
struct Played {
    std::wstring file;
    uint32_t     flags;
    MathVec3     position;
    float        distanceScale;
    std::vector<std::pair<uint32_t, int32_t>> script;
};

struct CRecordingPlayer {
    std::vector<Played> played;
    int32_t             quality = 2;
    uint32_t            closes = 0;
    static inline CRecordingPlayer* s_current = nullptr;

    // The table is static because the sound module is handed its address and goes on calling
    // through it after Install has returned. It reaches the recorder through s_current, so the
    // last one installed receives the calls.
    void Install() {
        s_current = this;
        static const AvSoundPlayer player = {
            [](const wchar_t* file, uint32_t flags, const MathVec3& p, float scale) {
                s_current->played.push_back({ file, flags, p, scale, {} });
                // The handle is the entry's place counted from 1, so the first sound does not look
                // like a null handle; the script function subtracts 1 again. Clearing played
                // restarts the count, so a handle from before must not be scripted afterwards.
                return (HSound)(uintptr_t)s_current->played.size();
            },
            [](HSound sound, uint32_t key, int32_t value) {
                s_current->played.at((uintptr_t)sound - 1).script.push_back({ key, value });
            },
            [](HSound) { ++s_current->closes; },
            [] { return s_current->quality; },
        };
        AvSoundSetPlayerForTest(&player);
    }
};

std::wstring FileOf(uint32_t fileId) {
    wchar_t name[FILE_ID_MAX_PATH + 1] = {};
    EmbedArchiveFileId(fileId, 0, name);
    return name;
}

class AvSoundTest : public CAvTest {
protected:
    void SetUp() override {
        CAvTest::SetUp();
        m_player.Install();
        AvTriggerStartup();
        AvSoundStartup();
        // A fixed seed makes the random choices the same on each run, so the tests that count
        // outcomes cannot fail by chance now and then.
        RandSeed(7, 11);
        m_model = m_models.Add(CFakeModels::Model{});
    }
    void TearDown() override {
        AvSoundShutdown();
        AvTriggerShutdown();
        AvSoundSetPlayerForTest(nullptr);
        CAvTest::TearDown();
    }
    // The position and the distance scale of 0.5 are fixed, so a test can look for 0.5 in what was
    // played. own marks the player's own hit, which shows up as 0x2000 in the flags.
    void Hit(uint32_t kind, uint32_t bits, bool own = false) {
        AvSoundPlayHit(m_model, kind, bits, { 1, 2, 3 }, 0.5f, false, false, own);
    }
    uint32_t CountOf(uint32_t fileId) const {
        uint32_t n = 0;
        for (const Played& p : m_player.played)
            n += p.file == FileOf(fileId);
        return n;
    }
    CRecordingPlayer m_player;
    HModel           m_model = nullptr;
};

TEST_F(AvSoundTest, HitSoundsComeFromTheTableTheDefaultsOrTheModel) {
    struct Case {
        uint32_t    kind, bit, fileId;
        const char* why;
    } cases[] = {
        { 1, 1, 79815, "first row, first column" },
        { 1, 512, 79839, "last column repeats the seventh" },
        { 4, 16, 175272, "middle of the table" },
        { 7, 256, 175320, "last row" },
        { 8, 4, 111858, "kind 8 has only its default" },
        { 14, 1, 111860, "the last default" },
        { 0, 2, 78970, "kind 0 without model sounds takes kind 3's" },
    };
    for (const Case& c : cases) {
        m_player.played.clear();
        Hit(c.kind, c.bit, c.kind == 4);
        ASSERT_EQ(1u, m_player.played.size()) << c.why;
        EXPECT_EQ(FileOf(c.fileId), m_player.played[0].file) << c.why;
        EXPECT_EQ(c.kind == 4 ? 0x2001u : 0x1u, m_player.played[0].flags) << c.why;
        EXPECT_EQ(0.5f, m_player.played[0].distanceScale) << c.why;
    }
    // Kinds 1..7 without a default, past the table, or with a bit past it: silence.
    for (uint32_t kind : { 3u, 15u, 1000u }) {
        m_player.played.clear();
        // Kind 3 fails on its bit, since 1024 is one past the last column, 512. Kinds 15 and 1000
        // get a valid bit and fail on the kind, as 14 has the last default.
        Hit(kind, kind == 3 ? 1024u : 1u);
        EXPECT_TRUE(m_player.played.empty()) << kind;
    }
}

TEST_F(AvSoundTest, KindZeroAsksTheModelsKeysInOrder) {
    CFakeModels::Model& m = m_models.models[m_model];
    struct Case {
        std::vector<uint32_t> keys;
        const wchar_t*        expected;
    } cases[] = {
        { { 0x301369ce, 0x314ac299, 0x371374d6 }, L"first" },
        { { 0x314ac299, 0x371374d6 }, L"second" },
        { { 0x371374d6 }, L"generic" },
    };
    const wchar_t* names[] = { L"first", L"second", L"generic" };
    for (const Case& c : cases) {
        m.sounds.clear();
        // Names each file after its key, so the name that is played tells which key was asked
        // first. The first case offers three keys at once and must still give the first.
        for (uint32_t key : c.keys)
            m.sounds[key] = { key == 0x301369ce ? names[0] : key == 0x314ac299 ? names[1] : names[2] };
        m_player.played.clear();
        Hit(0, 1);
        ASSERT_EQ(1u, m_player.played.size());
        EXPECT_EQ(c.expected, m_player.played[0].file);
    }
    // played still holds the one sound from the last round, so a count of 1 below means that
    // nothing was added.
    Hit(0, 0);
    EXPECT_EQ(1u, m_player.played.size()) << "no target bits: no sound, no assertion";
}

TEST_F(AvSoundTest, OneOfSeveralTargetBitsIsChosenEvenly) {
    uint32_t first = 0, third = 0;
    for (int i = 0; i < 600; ++i) {
        m_player.played.clear();
        // 0x5 sets bits 0 and 2, the first and third columns. An even choice gives about 300 of
        // 600 each with a standard deviation near 12, so the limit of 240 lies almost five
        // deviations away.
        Hit(1, 0x5);
        ASSERT_EQ(1u, m_player.played.size());
        first += m_player.played[0].file == FileOf(79815);
        third += m_player.played[0].file == FileOf(79822);
    }
    EXPECT_EQ(600u, first + third);
    EXPECT_GT(first, 240u);
    EXPECT_GT(third, 240u);
}

TEST_F(AvSoundTest, ManyHitsInAShortTimeBringTheCrowdAndAPauseForgetsThem) {
    // Fifteen hits 0.4 s apart cover 6 s and stay one short of the 16 that can bring the crowd.
    for (int i = 0; i < 15; ++i) {
        Hit(2, 1);
        AvTriggerUpdate(0.4f);
    }
    EXPECT_EQ(0u, CountOf(78952)) << "below 16 hits no crowd";
    for (int i = 0; i < 120; ++i)
        Hit(2, 1);
    // 120 hits at one in six should give about 20; the limits of 5 and 45 leave room for the
    // random choice.
    uint32_t crowd = CountOf(78952);
    EXPECT_GT(crowd, 5u);
    EXPECT_LT(crowd, 45u) << "about one in six";
    for (const Played& p : m_player.played) {
        if (p.file == FileOf(78952)) {
            EXPECT_EQ(0x41u, p.flags);
            EXPECT_EQ(0.5f, p.distanceScale);
        }
    }

    // The window slides: slots older than four 1.5-second slots leave.
    AvTriggerUpdate(7.0f);
    // The total is read after a new hit, so that hit is part of it: after the long pause below it
    // is 1 and not 0.
    Hit(2, 1);
    EXPECT_LT(AvSoundGetHitTotal(), 135u);
    AvTriggerUpdate(12.0f);
    Hit(2, 1);
    EXPECT_EQ(1u, AvSoundGetHitTotal()) << "after 12 s the count starts again";
    m_player.played.clear();
    Hit(5, 1);
    EXPECT_EQ(0u, CountOf(205545));
}

TEST_F(AvSoundTest, FootstepKeysByClassProfessionAndFoot) {
    EXPECT_EQ(AvSoundFootstepKey(3, 2, 0), AvSoundFootstepKey(3, 0, 0)) << "profession 0 counts as 2";
    EXPECT_EQ(AvSoundFootstepKey(2, 5, 1), AvSoundFootstepKey(12, 5, 1)) << "class 12 repeats class 2";
    EXPECT_NE(AvSoundFootstepKey(3, 2, 0), AvSoundFootstepKey(3, 2, 1));
    EXPECT_NE(AvSoundFootstepKey(3, 2, 0), AvSoundFootstepKey(3, 3, 0));
    for (uint32_t cls : { 0u, 13u, 1000u })
        EXPECT_EQ(0u, AvSoundFootstepKey(cls, 1, 0)) << cls;
    EXPECT_EQ(0u, AvSoundFootstepKey(1, 11, 0));

    m_models.models[m_model].sounds[AvSoundFootstepKey(1, 2, 1)] = { L"step" };
    // The step is stored under profession 2 and asked for with 0, so it plays only if both give
    // the same key. The next call, with 13, must add nothing.
    AvSoundFootstep(m_model, 1, 0, 1, { 0, 0, 0 }, true);
    AvSoundFootstep(m_model, 1, 0, 13, { 0, 0, 0 }, true);
    ASSERT_EQ(1u, m_player.played.size());
    EXPECT_EQ(L"step", m_player.played[0].file);
    EXPECT_EQ(0x2041u, m_player.played[0].flags);
}

TEST_F(AvSoundTest, FootstepExtrasByQualityLayerAndStateBit) {
    // A fileId of 0 means silence is expected. Quality 0 plays nothing, 1 plays the own
    // character's steps but not those of others, and 2 plays both. Layer 2 and bit 0x1 have no
    // sound at any rate here, and two bits together still give a single sound.
    struct Case {
        int32_t  quality;
        bool     own;
        uint32_t layer, bits, fileId;
    } cases[] = {
        { 2, false, 1, 0x20 | 0x40, 230128 }, { 2, false, 0, 0x2 | 0x200, 230040 }, { 3, true, 0, 0x40, 230073 },
        { 1, true, 1, 0x200, 230095 },        { 1, false, 1, 0x20, 0 },             { 0, true, 1, 0x20, 0 },
        { 2, true, 2, 0x20, 0 },              { 2, true, 1, 0x1, 0 },
    };
    for (const Case& c : cases) {
        m_player.played.clear();
        // The player reads quality at the time of the call, so it can change between cases without
        // a new Install.
        m_player.quality = c.quality;
        AvSoundFootstepExtras(c.layer, c.bits, { 0, 0, 0 }, c.own);
        if (!c.fileId) {
            EXPECT_TRUE(m_player.played.empty()) << c.quality << " " << c.layer << " " << c.bits;
        } else {
            ASSERT_EQ(1u, m_player.played.size());
            EXPECT_EQ(FileOf(c.fileId), m_player.played[0].file);
            EXPECT_EQ(c.own ? 0x2041u : 0x41u, m_player.played[0].flags);
        }
    }
}

TEST_F(AvSoundTest, WhooshScriptedAndModelKeySounds) {
    AvSoundWhoosh(1.0f, { 0, 0, 0 }, { 100, 0, -10 }, false);
    AvSoundWhoosh(0.25f, { 0, 0, 0 }, { 10, 0, 0 }, true);
    AvSoundPlayScripted(5, 0x90, -3, { 0, 0, 0 }, false);
    ASSERT_EQ(3u, m_player.played.size());
    EXPECT_EQ(FileOf(301114), m_player.played[0].file);
    // The sound sits nine tenths of the way from the first point to the second: 0.9 * 100 is 90
    // and 0.9 * -10 is -9.
    EXPECT_FLOAT_EQ(90.0f, m_player.played[0].position.x);
    EXPECT_FLOAT_EQ(-9.0f, m_player.played[0].position.z);
    EXPECT_EQ(0xf604410cu, m_player.played[0].script.at(0).first);
    EXPECT_EQ(780, m_player.played[0].script.at(0).second);
    EXPECT_EQ(100, m_player.played[1].script.at(0).second) << "at least 100 ms";
    EXPECT_EQ(0x2001u, m_player.played[1].flags);
    // The order of the pairs counts. The bits 0x90 are sent last, as 7, the index of their highest
    // set bit (0x80).
    std::vector<std::pair<uint32_t, int32_t>> script = { { 0x590ba63d, 5 }, { 0x590bc47e, -3 }, { 0x590bc668, 7 } };
    EXPECT_EQ(script, m_player.played[2].script);
    // The whoosh and scripted functions close their handles themselves, one for each of the three
    // sounds.
    EXPECT_EQ(3u, m_player.closes);

    m_models.models[m_model].sounds[0x300f0aa8] = { L"impact" };
    EXPECT_EQ(nullptr, AvSoundPlayModelKey(nullptr, 0, { 0, 0, 0 }, false));
    EXPECT_EQ(nullptr, AvSoundPlayModelKey(m_model, 6, { 0, 0, 0 }, false));
    EXPECT_NE(nullptr, AvSoundPlayModelKey(m_model, 0, { 0, 0, 0 }, false));
    EXPECT_EQ(L"impact", m_player.played.back().file);
}

TEST_F(AvSoundTest, HitKindOfDamageTypes) {
    // The index is the damage type and the value the hit kind; types without a kind of their own
    // get 3.
    const uint32_t expected[] = { 3, 3, 3, 9, 12, 13, 8, 10, 14, 3, 3, 11, 3, 10, 3 };
    for (uint32_t type = 0; type < 15; ++type)
        EXPECT_EQ(expected[type], AvSoundHitKindOf(type)) << type;
}

}  // namespace
