// The sound library's codec base: position units, wave formats and block reads,
// tags and metadata, and the plug-in factory's registration.
#include "External/Src/Aural/src/aural_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "External/Src/Aural/src/aural_file.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_memory.h"
#include "External/Src/Aural/src/aural_metadata.h"
#include "External/Src/Aural/src/aural_pluginfactory.h"

using namespace Aural;

namespace {

// A codec over a memory file of 16-bit stereo at 1000 Hz: two sub-sounds,
// positions accepted in PCM bytes only, reads in blocks of 6 bytes.
struct FakeCodec {
    // The codec's callbacks are plain functions, so what they are given is kept in statics, which
    // the fixture and the tests share. Values carry over from one call to the next unless a test
    // or SetUp writes them.
    static CodecWaveFormat sFormats[2];
    static unsigned int    sLastPosition;
    static AURAL_TIMEUNIT  sLastUnit;
    static int             sLastSubSound;

    static AURAL_RESULT read(CodecState* state, void* buffer, unsigned int bytes, unsigned int* got) {
        // Gives at most 6 bytes however many are asked for, so a larger block comes back short and
        // the caller has to go by the count in got.
        return state->fileRead(state->file, buffer, bytes < 6 ? bytes : 6, got);
    }
    static AURAL_RESULT setPosition(CodecState*, int subSound, unsigned int position, AURAL_TIMEUNIT unit) {
        // Accepts whatever arrives and only records it. A refusal that a test sees therefore comes
        // from Codec::setPosition itself, before this callback is reached.
        sLastSubSound = subSound;
        sLastPosition = position;
        sLastUnit     = unit;
        return AURAL_RESULT_OK;
    }
    static CodecDescription description() {
        CodecDescription d = CodecDescription();
        d.name             = "fake";
        // The single unit this codec takes; positions in other units have to be converted to bytes
        // first or refused.
        d.timeUnits        = AURAL_TIMEUNIT_PCMBYTES;
        d.read             = read;
        d.setPosition      = setPosition;
        d.type             = 77;
        return d;
    }
};
CodecWaveFormat FakeCodec::sFormats[2];
unsigned int    FakeCodec::sLastPosition = 0;
AURAL_TIMEUNIT  FakeCodec::sLastUnit     = 0;
// Neither a sub-sound index nor the -1 that means the current one, so a callback that never ran is
// told apart from one that did.
int             FakeCodec::sLastSubSound = -9;

class CodecBase : public testing::Test {
protected:
    void SetUp() override {
        // Built by placement new in the pool's memory, so it must not be deleted; TearDown ends it
        // through release().
        mFactory = new (gGlobal->memPool->calloc(sizeof(PluginFactory), __FILE__, __LINE__)) PluginFactory();
        CodecDescription d = FakeCodec::description();
        ASSERT_EQ(AURAL_RESULT_OK, mFactory->createCodec(&d, &mCodec));
        for (int i = 0; i < 2; ++i) {
            CodecWaveFormat& f = FakeCodec::sFormats[i];
            f                  = CodecWaveFormat();
            f.format           = AURAL_FORMAT_PCM16;
            f.channels         = 2;
            f.frequency        = 1000;
            // The two lengths, 4000 and 4001, differ so that a result shows which sub-sound's
            // format was used.
            f.lengthBytes      = 4000 + i;
            // Two channels of 2 bytes each: one sample of the stereo sound takes 4 bytes.
            f.blockAlign       = 4;
        }
        mCodec->mState.numSubSounds = 2;
        mCodec->mState.waveFormat   = FakeCodec::sFormats;
        for (int i = 0; i < 64; ++i)
            mData.push_back((uint8_t)i);
        mFile = new (gGlobal->memPool->calloc(sizeof(MemoryFile), __FILE__, __LINE__)) MemoryFile();
        ASSERT_EQ(AURAL_RESULT_OK, mFile->open((const char*)mData.data(), (unsigned int)mData.size(), false, nullptr));
        // The file is attached by hand because no open call runs here. FakeCodec::read goes
        // through the state's pointer, so setting mFile alone would leave reads without a file.
        mCodec->mState.file = mFile;
        mCodec->mFile       = mFile;
    }
    void TearDown() override {
        // The codec goes first, while the factory that created it still exists.
        mCodec->release();
        mFactory->release();
    }

    PluginFactory*       mFactory = nullptr;
    Codec*               mCodec   = nullptr;
    MemoryFile*          mFile    = nullptr;
    std::vector<uint8_t> mData;
};

TEST_F(CodecBase, PositionsAreConvertedToAUnitTheCodecAccepts) {
    struct {
        int            subSound;
        unsigned int   position;
        AURAL_TIMEUNIT unit;
        AURAL_RESULT   result;
        int            subSoundSeen;
        unsigned int   positionSeen;
    } cases[] = {
        {1, 10, AURAL_TIMEUNIT_PCM, AURAL_RESULT_OK, 1, 40},        // samples to bytes
        {-1, 500, AURAL_TIMEUNIT_MS, AURAL_RESULT_OK, 1, 2000},     // keeps the current sub-sound
        {0, 8, AURAL_TIMEUNIT_RAWBYTES, AURAL_RESULT_FORMAT, 1, 2000},
        {2, 0, AURAL_TIMEUNIT_PCM, AURAL_RESULT_INVALID_PARAM, 1, 2000},
    };
    // The cases run in order and build on each other. 10 samples of 4 bytes give 40; 500 ms at
    // 1000 Hz are 500 samples, so 2000 bytes, with -1 keeping sub-sound 1 from the case before.
    // The last two are refused, so the recorded values stay 1 and 2000.
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, mCodec->setPosition(c.subSound, c.position, c.unit)) << c.position;
        EXPECT_EQ(c.subSoundSeen, FakeCodec::sLastSubSound);
        EXPECT_EQ(c.positionSeen, FakeCodec::sLastPosition);
    }
    // The refused calls named sub-sounds 0 and 2, and neither changed the current one.
    EXPECT_EQ(1, mCodec->mSubSound);
    unsigned int length = 0;
    EXPECT_EQ(AURAL_RESULT_OK, mCodec->getLength(&length, AURAL_TIMEUNIT_RAWBYTES));
    // The length is that of the current sub-sound, 1, whose format says 4001.
    EXPECT_EQ(4001u, length);
    EXPECT_EQ(AURAL_RESULT_UNSUPPORTED, mCodec->getLength(&length, AURAL_TIMEUNIT_PCM));
    // A unit that is not supported also clears the output, which still held 4001.
    EXPECT_EQ(0u, length);
}

TEST_F(CodecBase, RawBytePositionWithoutCallbackIsReportedBesideTheResult) {
    mCodec->mDataOffset = 4;
    ASSERT_EQ(AURAL_RESULT_OK, mFile->seek(20, 0));
    unsigned int position = 0;
    // The codec has no position callback, so the call returns an error code and still fills in the
    // value: file position 20 less data offset 4 is 16. A caller must not take this code to mean
    // the output was left alone.
    EXPECT_EQ(AURAL_RESULT_UNSUPPORTED, mCodec->getPosition(&position, AURAL_TIMEUNIT_RAWBYTES));
    EXPECT_EQ(16u, position);
}

TEST_F(CodecBase, WaveFormatsAndBlockReads) {
    CodecWaveFormat f;
    EXPECT_EQ(AURAL_RESULT_OK, mCodec->getWaveFormat(1, &f));
    EXPECT_EQ(4001u, f.lengthBytes);
    // Two sub-sounds are declared, so the valid indices are 0 and 1; -1 does not stand for the
    // current one here, unlike in setPosition.
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mCodec->getWaveFormat(2, &f));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mCodec->getWaveFormat(-1, &f));
    mCodec->mState.waveFormat = nullptr;
    // Index 0 is in range, so a lost format table is told apart from a bad argument.
    EXPECT_EQ(AURAL_RESULT_INTERNAL, mCodec->getWaveFormat(0, &f));

    // Block reads: blocks of 16 refilled through a callback that gives 6 at a time.
    ASSERT_EQ(AURAL_RESULT_OK, mCodec->setBlockBuffer(16));
    uint8_t      out[10];
    unsigned int got = 0;
    // The first refill brings bytes 0 to 5 and the second 6 to 11. Ten bytes use the first whole
    // and four of the second, which leaves bytes 10 and 11 in the buffer.
    ASSERT_EQ(AURAL_RESULT_OK, mCodec->read(out, 10, &got));  // blocks of 6 valid bytes, refilled as used
    EXPECT_EQ(10u, got);
    EXPECT_EQ(0, memcmp(out, mData.data(), 10));
    // Takes the two bytes left over and then two of a third refill. A refill that dropped the rest
    // of a block, or counted 16 valid bytes instead of 6, would break the sequence here.
    ASSERT_EQ(AURAL_RESULT_OK, mCodec->read(out, 4, &got));
    EXPECT_EQ(4u, got);
    EXPECT_EQ(0, memcmp(out, &mData[10], 4));
}

TEST_F(CodecBase, TagsCollectInTheCodecList) {
    // Goes through the state's callback, the way a codec that holds only its CodecState adds a
    // tag.
    EXPECT_EQ(AURAL_RESULT_OK, mCodec->mState.tagCallback(&mCodec->mState, TAG_TYPE_ID3V1, "TITLE", "abc", 3,
                                                          TAG_DATA_STRING, 0));
    Metadata other;
    // The unique flag makes this replace the TITLE already in the codec's list when the lists are
    // joined, even though the two tags have different types.
    other.addTag(TAG_TYPE_ID3V2, "TITLE", "xyz", 3, TAG_DATA_STRING, true);
    other.addTag(TAG_TYPE_ID3V2, "ARTIST", "me", 2, TAG_DATA_STRING, false);
    ASSERT_EQ(AURAL_RESULT_OK, mCodec->takeTags(&other));
    int count = 0;
    mCodec->mTags->getNumTags(&count, nullptr);
    EXPECT_EQ(2, count);  // the unique TITLE replaced the first one's data
    TagInfo info;
    ASSERT_EQ(AURAL_RESULT_OK, mCodec->mTags->getTag("TITLE", 0, &info));
    EXPECT_STREQ("xyz", (const char*)info.data);
    // The tags are moved, not copied: the source list is left empty and each tag has one owner.
    EXPECT_TRUE(other.mHead.isEmpty());
}

TEST(PluginFactory, RegistrationOrderAndHandles) {
    PluginFactory* factory = new (gGlobal->memPool->calloc(sizeof(PluginFactory), __FILE__, __LINE__)) PluginFactory();
    // Measured after the factory is allocated, so the growth checked at the end is what the
    // registrations hold.
    int            before  = gGlobal->memPool->bytesInUse();
    CodecDescription codecs[3] = {FakeCodec::description(), FakeCodec::description(), FakeCodec::description()};
    // A distinct type marks the second codec, so it can be recognised after its index changes.
    codecs[1].type             = 20;
    int type = -1, index = -1;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(AURAL_RESULT_OK, factory->registerCodec(&codecs[i], &type, &index));
        EXPECT_EQ(PLUGIN_TYPE_CODEC, type);
        EXPECT_EQ(i, index);
    }
    codecs[1].type = 99;  // the factory kept its own copy
    CodecDescription* found = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, factory->getCodec(1, &found));
    EXPECT_EQ(20, found->type);
    EXPECT_EQ(AURAL_RESULT_PLUGIN_MISSING, factory->getCodec(3, &found));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, factory->getCodec(0, nullptr));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, factory->registerCodec(nullptr, &type, &index));
    // The refused registration wrote -1 itself; the loop had left index at 2.
    EXPECT_EQ(-1, index);

    OutputDescription outputs[3] = {OutputDescription(), OutputDescription(), OutputDescription()};
    for (auto& o : outputs)
        ASSERT_EQ(AURAL_RESULT_OK, factory->registerOutput(&o, nullptr, nullptr));
    // A known kind with an index past its three entries is missing, while an unknown kind is a bad
    // parameter.
    EXPECT_EQ(AURAL_RESULT_PLUGIN_MISSING, factory->unregister(PLUGIN_TYPE_OUTPUT, 5));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, factory->unregister(7, 0));
    EXPECT_EQ(AURAL_RESULT_OK, factory->unregister(PLUGIN_TYPE_CODEC, 0));
    // Removing codec 0 moves the later ones down, so the codec of type 20 is now found at 0. An
    // index kept across an unregister may name another codec.
    ASSERT_EQ(AURAL_RESULT_OK, factory->getCodec(0, &found));
    EXPECT_EQ(20, found->type);
    // A path of 256 characters is refused outright instead of being cut.
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, factory->setPluginPath(std::string(256, 'p').c_str()));
    EXPECT_EQ(AURAL_RESULT_OK, factory->setPluginPath("plugins"));
    EXPECT_STREQ("plugins", factory->mPluginPath);

    Codec* codec = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, factory->createCodec(found, &codec));
    // FakeCodec gives no getWaveFormat callback, so the new codec has the default one filled in.
    EXPECT_EQ(Codec::defaultGetWaveFormat, codec->mDescription.getWaveFormat);
    // The state points back at its codec, which lets a callback given only the state reach the
    // object.
    EXPECT_EQ(&codec->mState, &codec->mState.codec->mState);
    codec->release();
    EXPECT_LT(before, gGlobal->memPool->bytesInUse());
    factory->release();
}

TEST(Metadata, UniqueTagsUpdateInPlace) {
    Metadata list;
    ASSERT_EQ(AURAL_RESULT_OK, list.addTag(TAG_TYPE_ID3V1, "TITLE", "hello", 5, TAG_DATA_STRING, false));
    // Without the unique flag an identical tag is added beside the first, not merged with it.
    ASSERT_EQ(AURAL_RESULT_OK, list.addTag(TAG_TYPE_ID3V1, "TITLE", "hello", 5, TAG_DATA_STRING, false));
    int count = 0, updated = 0;
    list.getNumTags(&count, &updated);
    EXPECT_EQ(2, count);
    TagInfo info;
    ASSERT_EQ(AURAL_RESULT_OK, list.getTag("TITLE", 0, &info));
    // A string is stored with a terminator that its length counts: 5 bytes become 6. The UTF-8 tag
    // further down stays at the 1 byte it was given.
    EXPECT_EQ(6u, info.dataLength);
    EXPECT_EQ(0, ((const char*)info.data)[5]);
    // The index counts among tags of the same name, so 1 is the second TITLE and 2 is past the
    // end.
    EXPECT_EQ(AURAL_RESULT_OK, list.getTag("TITLE", 1, &info));
    EXPECT_EQ(AURAL_RESULT_TAG_NOT_FOUND, list.getTag("TITLE", 2, &info));
    list.clear();

    ASSERT_EQ(AURAL_RESULT_OK, list.addTag(TAG_TYPE_ICECAST, "StreamTitle", "a", 1, TAG_DATA_UTF8, true));
    // A null name with index -1 asks for the next updated tag. Reading it clears the mark, though
    // the info still says updated, so the same call right after finds nothing.
    ASSERT_EQ(AURAL_RESULT_OK, list.getTag(nullptr, -1, &info));
    EXPECT_EQ(1u, info.dataLength);
    EXPECT_EQ(1, info.updated);
    EXPECT_EQ(AURAL_RESULT_TAG_NOT_FOUND, list.getTag(nullptr, -1, &info));
    // The same bytes again: unchanged data, but updated once more.
    ASSERT_EQ(AURAL_RESULT_OK, list.addTag(TAG_TYPE_ICECAST, "StreamTitle", "a", 1, TAG_DATA_UTF8, true));
    list.getNumTags(&count, &updated);
    EXPECT_EQ(1, count);
    EXPECT_EQ(1, updated);
    EXPECT_EQ(AURAL_RESULT_OK, list.getTag(nullptr, -1, &info));
    list.clear();

    // A unique string replaced by a shorter one ends where the new one does
    // (a stream's title changing from "Band - Song" to "Solo").
    ASSERT_EQ(AURAL_RESULT_OK, list.addTag(TAG_TYPE_SHOUTCAST, "ARTIST", "Band of many", 12, TAG_DATA_STRING, true));
    ASSERT_EQ(AURAL_RESULT_OK, list.addTag(TAG_TYPE_SHOUTCAST, "ARTIST", "Solo", 4, TAG_DATA_STRING, true));
    ASSERT_EQ(AURAL_RESULT_OK, list.getTag("ARTIST", 0, &info));
    // The four letters and a terminator; the 13 bytes of the longer value no longer show.
    EXPECT_EQ(5u, info.dataLength);
    EXPECT_STREQ("Solo", (const char*)info.data);
    list.clear();
}

}  // namespace
