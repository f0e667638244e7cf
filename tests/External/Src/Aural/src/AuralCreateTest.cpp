// Sound creation through the file layer and the tag, WAV and raw codecs, on
// the fixtures tools/make-aural-fixtures.py writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "AuralSubSoundCodec.h"
#include "AuralTestSystem.h"
#include "TestWait.h"
#include "External/Src/Aural/src/aural_codec.h"
#include "External/Src/Aural/src/aural_file.h"
#include "External/Src/Aural/src/aural_metadata.h"
#include "External/Src/Aural/src/aural_pluginfactory.h"
#include "External/Src/Aural/src/aural_sample_software.h"

using namespace Aural;
using namespace AuralTest;

namespace {

// Creates sounds from fixture files, byte vectors, raw PCM and caller callbacks, then holds the
// format, length, tags, sync points and memory use against known values. Each test has one system
// from SetUp, and a sound has to be released before TearDown releases that system. fromFile and
// fromMemory add the software mode and hand the result code back, so one path serves both accepted
// and refused input. PutLe32 and PutChunk build the generated WAVs, while CountedFile feeds one
// through callbacks and measures the reading. SubSounds extends the fixture with a registered test
// codec, whose registration has to come before the sounds made with it.
class Create : public testing::Test {
protected:
    void SetUp() override { mSystem = MakeTestSystem(TestSystemSetup()); }
    void TearDown() override { EXPECT_EQ(AURAL_RESULT_OK, mSystem->release()); }

    AURAL_RESULT fromFile(const char* name, SoundI** sound, unsigned int mode = 0) {
        std::string path = std::string("aural/") + name;
        // No record is passed, so the format has to come from the file itself.
        return mSystem->createSound(path.c_str(), mode | AURAL_MODE_SOFTWARE, nullptr, sound);
    }
    AURAL_RESULT fromMemory(const std::vector<uint8_t>& data, SoundI** sound, unsigned int mode = 0) {
        // Zeroed first, so fields not set here ask for nothing. The size has to be that of the
        // record: RecordsAndModesRefusedUpFront shows a wrong one refused.
        AURAL_CREATESOUNDEXINFO info = {};
        info.size                    = sizeof(info);
        info.length                  = (unsigned int)data.size();
        return mSystem->createSound((const char*)data.data(), mode | AURAL_MODE_OPEN_MEMORY | AURAL_MODE_SOFTWARE,
                                    &info, sound);
    }
    // Copies a sample's whole data. The lock starts at 0 and spans the full length, so the range
    // does not wrap and the first pointer covers it; the copy is made before unlock ends the
    // access.
    std::vector<uint8_t> bytesOf(SoundI* sound) {
        unsigned int bytes = 0;
        sound->getLength(&bytes, AURAL_TIMEUNIT_PCMBYTES);
        void *       p1 = nullptr, *p2 = nullptr;
        unsigned int l1 = 0, l2 = 0;
        EXPECT_EQ(AURAL_RESULT_OK, sound->lock(0, bytes, &p1, &p2, &l1, &l2));
        std::vector<uint8_t> out((uint8_t*)p1, (uint8_t*)p1 + l1);
        sound->unlock(p1, p2, l1, l2);
        return out;
    }

    SystemI* mSystem = nullptr;
};

TEST_F(Create, WavFilesAndTheirVariants) {
    struct Case {
        const char*  file;
        AURAL_RESULT result;
        int          format, channels;
        unsigned int length;
    } cases[] = {
        {"pcm16_stereo.wav", AURAL_RESULT_OK, AURAL_FORMAT_PCM16, 2, 1000},
        {"pcm8_mono.wav", AURAL_RESULT_OK, AURAL_FORMAT_PCM8, 1, 100},
        {"odd_chunk.wav", AURAL_RESULT_OK, AURAL_FORMAT_PCM16, 1, 50},
        {"float32.wav", AURAL_RESULT_OK, AURAL_FORMAT_PCMFLOAT, 1, 256},
        {"pcm24.wav", AURAL_RESULT_OK, AURAL_FORMAT_PCM24, 1, 64},
        {"extensible6.wav", AURAL_RESULT_OK, AURAL_FORMAT_PCM16, 6, 40},
        {"extensible2.wav", AURAL_RESULT_OK, AURAL_FORMAT_PCM16, 2, 40},
        {"mpeg.wav", AURAL_RESULT_FORMAT, 0, 0, 0},
        // Records that describe no data are refused instead of dividing by zero.
        {"zero_channels.wav", AURAL_RESULT_FORMAT, 0, 0, 0},
        {"zero_bits.wav", AURAL_RESULT_FORMAT, 0, 0, 0},
        // A cue count larger than its chunk is bounded by the chunk.
        {"huge_cue.wav", AURAL_RESULT_OK, AURAL_FORMAT_PCM16, 1, 20},
        {"no_such_file.wav", AURAL_RESULT_FILE_NOT_FOUND, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SoundI* sound = nullptr;
        // The assertion stops the test on a wrong code, because the checks below go through the
        // sound pointer.
        ASSERT_EQ(c.result, fromFile(c.file, &sound)) << c.file;
        if (c.result != AURAL_RESULT_OK) {
            EXPECT_EQ(nullptr, sound);
            continue;
        }
        int format = 0, channels = 0, type = 0;
        sound->getFormat(&type, &format, &channels, nullptr);
        EXPECT_EQ(c.format, format) << c.file;
        EXPECT_EQ(c.channels, channels) << c.file;
        // Length counts samples per channel, not bytes: the stereo file's 1000 are 4000 bytes of
        // 16-bit data.
        EXPECT_EQ(c.length, sound->mLength) << c.file;
        EXPECT_EQ(CODEC_TYPE_WAV, type);
        char name[64];
        sound->getName(name, sizeof(name));
        // The name is the file's alone, without the directory that fromFile puts in front.
        EXPECT_STREQ(c.file, name);
        EXPECT_EQ(AURAL_RESULT_OK, sound->release(true));
    }
}

TEST_F(Create, WavDataLoopsCuesAndPositions) {
    SoundI* sound = nullptr;
    // Open-only leaves the data unread, so readData below starts at the first sample and the codec
    // can be inspected.
    ASSERT_EQ(AURAL_RESULT_OK, fromFile("pcm8_mono.wav", &sound, AURAL_MODE_OPEN_ONLY));
    // 8-bit data reads back signed and cannot be used in place.
    EXPECT_EQ(AURAL_RESULT_MEMORY_CANT_POINT, sound->mCodec->mDescription.canPoint(&sound->mCodec->mState));
    uint8_t      first[4];
    unsigned int got = 0;
    ASSERT_EQ(AURAL_RESULT_OK, sound->readData(first, 4, &got));
    // A WAV stores 8-bit samples unsigned around 128, and reading takes 128 off each: 0x80 becomes
    // 0x00, 0x00 becomes 0x80 and 0xFF becomes 0x7F.
    EXPECT_EQ(0x00, first[0]);
    EXPECT_EQ(0x80, first[1]);
    EXPECT_EQ(0x7F, first[2]);
    sound->release(true);

    ASSERT_EQ(AURAL_RESULT_OK, fromFile("pcm16_stereo.wav", &sound, AURAL_MODE_OPEN_ONLY));
    // The RIFF header takes 12 bytes, the format chunk 8 + 16 and the data chunk's header 8, which
    // makes 44.
    EXPECT_EQ(44u, sound->mCodec->mDataOffset);
    CodecWaveFormat w;
    sound->mCodec->getWaveFormat(0, &w);
    EXPECT_EQ(4u, w.blockAlign);
    // Sample 999 at 4 bytes each is byte 3996 of the data, and the file stands 44 further on, past
    // the headers.
    ASSERT_EQ(AURAL_RESULT_OK, sound->mCodec->setPosition(0, 999, AURAL_TIMEUNIT_PCM));
    unsigned int at = 0;
    sound->mCodec->mState.file->tell(&at);
    EXPECT_EQ(44u + 3996u, at);
    unsigned int raw = 0;
    // The position comes back beside an unsupported result, counted from the start of the data and
    // not of the file.
    EXPECT_EQ(AURAL_RESULT_UNSUPPORTED, sound->mCodec->getPosition(&raw, AURAL_TIMEUNIT_RAWBYTES));
    EXPECT_EQ(3996u, raw);
    sound->release(true);

    ASSERT_EQ(AURAL_RESULT_OK, fromFile("smpl_loop.wav", &sound));
    EXPECT_EQ(100u, sound->mLoopStart);
    // The loop's end is inclusive: samples 100 to 200 are 101 samples.
    EXPECT_EQ(101u, sound->mLoopLength);
    // No loop mode was asked for; the loop in the file switched it on.
    EXPECT_TRUE(sound->mMode & AURAL_MODE_LOOP_NORMAL);
    sound->release(true);

    ASSERT_EQ(AURAL_RESULT_OK, fromFile("cue_labl.wav", &sound));
    ASSERT_EQ(2, sound->mNumSyncPoints);
    char         name[300];
    unsigned int offset = 0;
    SyncPoint*   point  = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, sound->getSyncPoint(0, &point));
    sound->getSyncPointInfo(point, name, sizeof(name), &offset, AURAL_TIMEUNIT_PCM);
    EXPECT_STREQ("first", name);
    EXPECT_EQ(10u, offset);
    ASSERT_EQ(AURAL_RESULT_OK, sound->getSyncPoint(1, &point));
    sound->getSyncPointInfo(point, name, sizeof(name), &offset, AURAL_TIMEUNIT_PCM);
    EXPECT_STREQ("second", name);
    EXPECT_EQ(300u, offset);
    sound->release(true);

    // A label longer than the name field is cut.
    ASSERT_EQ(AURAL_RESULT_OK, fromFile("long_label.wav", &sound));
    ASSERT_EQ(AURAL_RESULT_OK, sound->getSyncPoint(0, &point));
    sound->getSyncPointInfo(point, name, sizeof(name), &offset, AURAL_TIMEUNIT_PCM);
    // The caller's buffer has room for 300, so the cut at 255 characters comes from the stored
    // name and not from the copy.
    EXPECT_EQ(255u, strlen(name));
    sound->release(true);
}

TEST_F(Create, CompressedWavThroughTheCompressionManager) {
    for (const char* file : {"ima_adpcm.wav", "ms_adpcm.wav"}) {
        SoundI* sound = nullptr;
        ASSERT_EQ(AURAL_RESULT_OK, fromFile(file, &sound)) << file;
        int format = 0;
        sound->getFormat(nullptr, &format, nullptr, nullptr);
        EXPECT_EQ(AURAL_FORMAT_PCM16, format);
        // The tolerance allows for coded blocks: the decoded length depends on how whole blocks
        // are filled, so it need not equal the length of the source exactly.
        EXPECT_NEAR(5512.0, (double)sound->mLength, 600.0) << file;
        std::vector<uint8_t> data = bytesOf(sound);
        int                  peak = 0;
        // Skips the first 2000 bytes, where the decoder is still settling, and puts each 16-bit
        // sample together low byte first. The size check keeps i + 1 inside short data.
        for (size_t i = 2000; i + 1 < data.size() && i < 8000; i += 2) {
            int v = (int16_t)(data[i] | data[i + 1] << 8);
            peak  = v > peak ? v : peak;
        }
        EXPECT_GT(peak, 12000) << file;  // a sine of half scale
        EXPECT_LT(peak, 20000) << file;
        sound->release(true);
    }
}

// Every field of a compressed record is held against its block before the
// compression manager sees it: its codecs divide by the block and samples per
// block and decode as many samples as the record declares.
TEST_F(Create, CompressedRecordsThatDoNotFitTheirBlockAreRefused) {
    // The whole files are mono. In 256 bytes an MS ADPCM block has a 7-byte header holding 2
    // samples and two samples in each other byte: 2 + 249 * 2 = 500, times four is 2000. An IMA
    // block has a 4-byte header holding 1 sample: 1 + 252 * 2 = 505, times four is 2020.
    struct {
        const char*  file;
        AURAL_RESULT result;
        unsigned int length;  // of the whole ones: four blocks of 256 bytes
    } cases[] = {
        {"ms_adpcm_whole.wav", AURAL_RESULT_OK, 2000},
        {"ima_adpcm_whole.wav", AURAL_RESULT_OK, 2020},
        {"ms_adpcm_align0.wav", AURAL_RESULT_FORMAT, 0},
        {"ms_adpcm_per_block0.wav", AURAL_RESULT_FORMAT, 0},
        {"ms_adpcm_per_block_past.wav", AURAL_RESULT_FORMAT, 0},
        {"ms_adpcm_no_coefficients.wav", AURAL_RESULT_FORMAT, 0},
        {"ms_adpcm_cut_coefficients.wav", AURAL_RESULT_FORMAT, 0},
        {"ms_adpcm_short_block.wav", AURAL_RESULT_FORMAT, 0},
        {"ima_adpcm_align0.wav", AURAL_RESULT_FORMAT, 0},
        {"ima_adpcm_per_block0.wav", AURAL_RESULT_FORMAT, 0},
        {"ima_adpcm_per_block_past.wav", AURAL_RESULT_FORMAT, 0},
        {"ima_adpcm_bits0.wav", AURAL_RESULT_FORMAT, 0},
        {"ima_adpcm_no_channels.wav", AURAL_RESULT_FORMAT, 0},
        {"ima_adpcm_huge_rate.wav", AURAL_RESULT_FORMAT, 0},
        {"gsm_align0.wav", AURAL_RESULT_FORMAT, 0},
    };
    for (const auto& c : cases) {
        // Each file goes through both kinds of creation, since a sample and a stream must refuse
        // the same records.
        for (unsigned int mode : {0u, (unsigned int)AURAL_MODE_CREATE_STREAM}) {
            SoundI* sound = nullptr;
            ASSERT_EQ(c.result, fromFile(c.file, &sound, mode)) << c.file << " mode " << mode;
            if (c.result != AURAL_RESULT_OK) {
                EXPECT_EQ(nullptr, sound);
                continue;
            }
            EXPECT_EQ(c.length, sound->mLength) << c.file;
            // A stream does not hold the whole sound, so the data are compared for samples alone:
            // two bytes for each decoded sample.
            if (!mode) {
                EXPECT_EQ(std::vector<uint8_t>(c.length * 2, 0), bytesOf(sound)) << c.file;  // silence
            }
            sound->release(true);
        }
    }
}

// A rate above what any channel plays is refused before a stream's ring is
// sized by it: the pool's peak stays within a few megabytes of its use.
TEST_F(Create, ARateAboveTheMixersIsRefusedBeforeItSizesAnything) {
    for (unsigned int mode : {0u, (unsigned int)AURAL_MODE_CREATE_STREAM}) {
        // The limit is what is in use now plus 8 MB, enough for ordinary creation but not for a
        // ring sized by the file's rate.
        int     cap   = gGlobal->memPool->bytesInUse() + (8 << 20);
        int     peak  = gGlobal->memPool->peakBytes();
        SoundI* sound = nullptr;
        EXPECT_EQ(AURAL_RESULT_FORMAT, fromFile("huge_rate.wav", &sound, mode)) << mode;
        EXPECT_EQ(nullptr, sound);
        // An earlier test may already have pushed the peak past the cap. In that case the larger
        // value is the limit, and the check is that this creation did not raise it.
        EXPECT_LE(gGlobal->memPool->peakBytes(), peak > cap ? peak : cap) << mode;
    }
}

// Writes the low byte first whatever the host's order. A word can carry two 16-bit fields:
// 0x00010001 comes out as 01 00 01 00.
void PutLe32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out->push_back((uint8_t)(v >> (8 * i)));
}

// The identifier must have four characters. The size written is the body's own, without the
// padding: a body of 7 bytes says 7 and takes 8, which keeps the next chunk at an even offset.
void PutChunk(std::vector<uint8_t>* out, const char* id, const std::vector<uint8_t>& body) {
    out->insert(out->end(), id, id + 4);
    PutLe32(out, (uint32_t)body.size());
    out->insert(out->end(), body.begin(), body.end());
    if (body.size() & 1)
        out->push_back(0);
}

// 65536 cue points out of order, each named by a label; the labels come in
// the opposite order of the cues. Point i of cue identifier i + 1 sits at
// sample (i * 7919) mod 65536 and is named "c<identifier>".
std::vector<uint8_t> ManyCues() {
    const uint32_t       count = 65536;
    std::vector<uint8_t> format, cues, labels = {'a', 'd', 't', 'l'}, data(2 * count, 0), wav;
    // The four words are the 16-byte PCM format record, two of them packing a pair of 16-bit
    // fields: mono, 44100 Hz, 2 bytes per sample. That is why the data are 2 * count bytes.
    for (uint32_t v : {0x00010001u, 44100u, 88200u, 0x00100002u})
        PutLe32(&format, v);
    PutLe32(&cues, count);
    // Each cue is a record of six words with the identifier first and the sample position last. As
    // 7919 is odd it shares no factor with 65536, so the positions cover 0 to 65535 once each. For
    // i = 9, 71271 mod 65536 puts cue 10 at sample 5735.
    for (uint32_t i = 0; i < count; ++i)
        for (uint32_t v : {i + 1, 0u, 0x61746164u, 0u, 0u, (i * 7919u) % count})
            PutLe32(&cues, v);
    // Counts down from 65536 to 1, so a label never arrives in the order in which its cue was
    // listed.
    for (uint32_t i = count; i > 0; --i) {
        std::vector<uint8_t> label;
        PutLe32(&label, i);
        std::string name = "c" + std::to_string(i);
        label.insert(label.end(), name.begin(), name.end() + 1);
        PutChunk(&labels, "labl", label);
    }
    // The chunks are gathered in the body first because PutChunk writes the size ahead of the
    // contents, and the RIFF size has to cover them together.
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    PutChunk(&body, "fmt ", format);
    PutChunk(&body, "cue ", cues);
    PutChunk(&body, "LIST", labels);
    PutChunk(&body, "data", data);
    PutChunk(&wav, "RIFF", body);
    return wav;
}

// Cue points become sync points in order and numbered in one pass each, and
// every label finds its cue without a walk over all of them: a file of 65536
// named cues loads in the time of a few passes over them.
TEST_F(Create, ManyCuePointsAreSortedNamedAndNumberedInOnePass) {
    std::vector<uint8_t> wav   = ManyCues();
    SoundI*              sound = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, fromMemory(wav, &sound));
    ASSERT_EQ(65536, sound->mNumSyncPoints);
    // The inverse of the layout in ManyCues: for a sample position, the identifier of the cue
    // there. Entry 5735 holds 10.
    std::vector<int> identifierAt(65536);
    for (uint32_t i = 0; i < 65536; ++i)
        identifierAt[(i * 7919u) % 65536] = (int)i + 1;
    int index = 0;
    // The list is a ring through a head node in the sound, so the walk ends on returning to the
    // head and not at a null. Each node leads to its point through owner.
    for (LinkedListNode* node = sound->mSyncPoints.next; node != &sound->mSyncPoints; node = node->next, ++index) {
        const SyncPoint* point = (const SyncPoint*)node->owner;
        ASSERT_EQ(index, point->index);
        // Every sample has exactly one cue, so in sorted order the point's offset equals its
        // index.
        ASSERT_EQ((unsigned int)index, point->offset);
        ASSERT_NE(nullptr, point->name) << index;
        ASSERT_EQ("c" + std::to_string(identifierAt[index]), point->name);
    }
    // The walk has to meet as many nodes as mNumSyncPoints claims.
    EXPECT_EQ(65536, index);
    sound->release(true);
}

// A caller's file over a block of memory that counts the bytes it delivers.
struct CountedFile {
    // The callbacks ignore the handle and work on these statics, so one file can be open at a
    // time. sData has to be set before createSound, and the vector must outlive the sound.
    static const std::vector<uint8_t>* sData;
    static size_t                      sAt;
    static uint64_t                    sDelivered;

    static AURAL_RESULT open(const char*, int, unsigned int* size, void** handle, void**) {
        *size       = (unsigned int)sData->size();
        *handle     = (void*)sData;
        // Opening starts the count afresh, so sDelivered covers the reads since the last open.
        sAt         = 0;
        sDelivered  = 0;
        return AURAL_RESULT_OK;
    }
    static AURAL_RESULT close(void*, void*) { return AURAL_RESULT_OK; }
    static AURAL_RESULT read(void*, void* buffer, unsigned int bytes, unsigned int* got, void*) {
        // Copies what is left when less remains than was asked for. The position never passes the
        // end, because seek clamps it and read adds no more than the rest, so the subtraction
        // cannot wrap.
        size_t n = std::min((size_t)bytes, sData->size() - sAt);
        memcpy(buffer, sData->data() + sAt, n);
        sAt += n;
        sDelivered += n;
        *got = (unsigned int)n;
        // A short read delivers its bytes and reports the end of the file as well; at the very end
        // that is 0 bytes.
        return n == bytes ? AURAL_RESULT_OK : AURAL_RESULT_FILE_EOF;
    }
    static AURAL_RESULT seek(void*, unsigned int position, void*) {
        // A seek past the end succeeds and stops at the end, so the next read returns nothing with
        // an end-of-file result.
        sAt = std::min((size_t)position, sData->size());
        return AURAL_RESULT_OK;
    }
    static void into(AURAL_CREATESOUNDEXINFO* info) {
        info->userOpen  = open;
        info->userClose = close;
        info->userRead  = read;
        info->userSeek  = seek;
    }
};
const std::vector<uint8_t>* CountedFile::sData      = nullptr;
size_t                      CountedFile::sAt        = 0;
uint64_t                    CountedFile::sDelivered = 0;

// A short WAV followed by `count` appended tags of 160 bytes, each ending in
// a footer; each header declares a tag of about 2 MB, and every byte that
// follows it parses as frames of its own.
std::vector<uint8_t> AppendedTagChain(int count) {
    // The RIFF size is 4 for the form name, 24 for the format chunk and 16 for a data chunk of 8
    // bytes: 44. The tags come after it and are not counted.
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F', 36 + 8, 0, 0, 0, 'W', 'A', 'V', 'E'};
    std::vector<uint8_t> format;
    for (uint32_t v : {0x00010001u, 8000u, 16000u, 0x00100002u})
        PutLe32(&format, v);
    PutChunk(&file, "fmt ", format);
    PutChunk(&file, "data", std::vector<uint8_t>(8, 0));
    for (int i = 0; i < count; ++i) {
        // Tag sizes carry 7 bits in each byte. The header's 0x78 in the second place is 120 *
        // 16384 = 1966080 bytes.
        const uint8_t header[10] = {'I', 'D', '3', 4, 0, 0, 0, 0x78, 0, 0};
        // The footer gives the true size, 1 * 128 + 12 = 140, so a tag is 10 + 140 + 10 = 160
        // bytes.
        const uint8_t footer[10] = {'3', 'D', 'I', 4, 0, 0, 0, 0, 1, 140 - 128};
        file.insert(file.end(), header, header + 10);
        file.insert(file.end(), 140, 0);
        file.insert(file.end(), footer, footer + 10);
    }
    return file;
}

// Each appended tag's frames are read within the tag, so the scan reads the
// file a bounded number of times however long the chain.
TEST_F(Create, AppendedTagsAreReadWithinThemselves) {
    std::vector<uint8_t> file = AppendedTagChain(2000);
    CountedFile::sData        = &file;
    AURAL_CREATESOUNDEXINFO info = {};
    info.size                    = sizeof(info);
    CountedFile::into(&info);
    SoundI* sound = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->createSound("chain", AURAL_MODE_SOFTWARE, &info, &sound));
    // The 8 data bytes are 4 mono 16-bit samples; the tags behind them add nothing to the length.
    EXPECT_EQ(4u, sound->mLength);
    // The file has 52 + 2000 * 160 = 320052 bytes, so about 2.6 MB may be read. Reading from each
    // tag to the end of the file, as the headers invite, would come to some 320 MB.
    EXPECT_LE(CountedFile::sDelivered, 8 * (uint64_t)file.size());
    sound->release(true);
}

TEST_F(Create, TagsLeadingTheDataReachTheChosenCodec) {
    std::vector<uint8_t> tagged = ReadFile("aural/tagged.bin");
    ASSERT_FALSE(tagged.empty());
    SoundI* sound = nullptr;
    // Open-only keeps the codec and its file at hand, for the region check below.
    ASSERT_EQ(AURAL_RESULT_OK, fromMemory(tagged, &sound, AURAL_MODE_OPEN_ONLY));
    int type = 0;
    sound->getFormat(&type, nullptr, nullptr, nullptr);
    EXPECT_EQ(CODEC_TYPE_WAV, type);
    EXPECT_EQ(64u, sound->mLength);
    // The WAV begins 1010 bytes in, behind the leading tag, and the file's region starts there for
    // the chosen codec.
    EXPECT_EQ(1010u, sound->mCodec->mState.file->mRegionStart);
    int count = 0;
    sound->getNumTags(&count, nullptr);
    EXPECT_EQ(8, count);  // TIT2, and TITLE ARTIST ALBUM YEAR COMMENT TRACK GENRE
    TagInfo tag;
    ASSERT_EQ(AURAL_RESULT_OK, sound->getTag("TIT2", 0, &tag));
    EXPECT_STREQ("Tonal", (const char*)tag.data);
    ASSERT_EQ(AURAL_RESULT_OK, sound->getTag("TRACK", 0, &tag));
    EXPECT_STREQ("7", (const char*)tag.data);
    ASSERT_EQ(AURAL_RESULT_OK, sound->getTag("GENRE", 0, &tag));
    EXPECT_STREQ("13", (const char*)tag.data);
    char name[32];
    sound->getName(name, sizeof(name));
    EXPECT_STREQ("Song", name);  // the title tag names a sound of memory
    sound->release(true);
    // Ignoring tags leaves the WAV unseen behind its tag.
    EXPECT_EQ(AURAL_RESULT_FORMAT, fromMemory(tagged, &sound, AURAL_MODE_IGNORE_TAGS));
}

TEST_F(Create, TheGamesRoadMakesOneSoftwareSampleEach) {
    std::vector<int16_t> pcm(2000);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = (int16_t)(i * 31);
    // Two-dimensional and world-relative 3D sounds, each with and without a loop.
    const unsigned int modes[] = {
        AURAL_MODE_2D | AURAL_MODE_LOOP_OFF,
        AURAL_MODE_2D | AURAL_MODE_LOOP_NORMAL,
        AURAL_MODE_3D_WORLD_RELATIVE | AURAL_MODE_LOOP_OFF,
        AURAL_MODE_3D_WORLD_RELATIVE | AURAL_MODE_LOOP_NORMAL,
    };
    for (unsigned int mode : modes) {
        SoundI* sound = MakeRawSound(mSystem, pcm.data(), 4000, 1, 22050, AURAL_FORMAT_PCM16, mode);
        ASSERT_NE(nullptr, sound);
        EXPECT_EQ(0, ((Sample*)sound)->mNumParts);
        EXPECT_EQ(CODEC_TYPE_RAW, sound->mType);
        EXPECT_EQ(2000u, sound->mLength);
        // A world-relative request must also set the general 3D bit, and a 2D sound must not have
        // it.
        EXPECT_EQ((mode & AURAL_MODE_3D_WORLD_RELATIVE) != 0, (sound->mMode & AURAL_MODE_3D) != 0);
        // The 16-bit input is held byte for byte; 2000 samples are the 4000 bytes passed in.
        EXPECT_EQ(0, memcmp(((SampleSoftware*)sound)->data(), pcm.data(), 4000));
        char name[16];
        sound->getName(name, sizeof(name));
        EXPECT_STREQ("", name);  // from memory, no tags
        EXPECT_EQ(AURAL_RESULT_OK, sound->release(true));
    }
}

TEST_F(Create, RecordsAndModesRefusedUpFront) {
    int16_t                 pcm[8] = {};
    AURAL_CREATESOUNDEXINFO info   = {};
    // Not the size of the record, so creation is refused before the other fields matter.
    info.size                      = 100;
    SoundI* sound                  = nullptr;
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mSystem->createSound((const char*)pcm, AURAL_MODE_OPEN_MEMORY, &info, &sound));
    info.size             = sizeof(info);
    info.length           = sizeof(pcm);
    info.format           = AURAL_FORMAT_PCM16;
    info.defaultFrequency = 8000;
    // With raw data the record is the sole description of the format, so no channels at all is a
    // bad parameter.
    info.numChannels      = 0;
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM,
              mSystem->createSound((const char*)pcm, AURAL_MODE_OPEN_MEMORY | AURAL_MODE_OPEN_RAW, &info, &sound));
    info.numChannels = 8;  // above the six input channels the mixer takes
    EXPECT_EQ(AURAL_RESULT_TOO_MANY_CHANNELS,
              mSystem->createSound((const char*)pcm, AURAL_MODE_OPEN_MEMORY | AURAL_MODE_OPEN_RAW | AURAL_MODE_SOFTWARE,
                                   &info, &sound));
    EXPECT_EQ(nullptr, sound);
    // A null name is refused without the open-user mode; with that mode and a record it is
    // accepted, as the next test shows.
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mSystem->createSound(nullptr, 0, nullptr, &sound));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, mSystem->createSound("x.wav", 0, nullptr, nullptr));
    EXPECT_TRUE(SystemNameIsNet("HTTP://host/a.mp3", false));
    EXPECT_TRUE(SystemNameIsNet("mms:\\\\host", false));
    // The scheme is matched in either case and with slashes of either kind, but two are needed.
    // With one slash the name is an ordinary path, which is why creation below reports a file that
    // was not found.
    EXPECT_FALSE(SystemNameIsNet("http:/x.wav", false));
    // The same test on 16-bit characters: the flag tells the function how to read the pointer.
    const uint16_t wide[] = {'H', 't', 'T', 'p', 'S', ':', '/', '/', 'a', 0};
    EXPECT_TRUE(SystemNameIsNet((const char*)wide, true));
    EXPECT_EQ(AURAL_RESULT_FILE_NOT_FOUND, mSystem->createSound("http:/x.wav", AURAL_MODE_SOFTWARE, nullptr, &sound));
    unsigned int block = 0, ring = 0;
    // The ring is a whole number of blocks: a size of 100 grows to a block of 300, and 1000 has
    // room for three, so 900. With 512, 600 has room for one, and the ring is raised to two
    // blocks.
    SystemStreamRing(100, 1000, &block, &ring);
    EXPECT_EQ(300u, block);
    EXPECT_EQ(900u, ring);
    SystemStreamRing(512, 600, &block, &ring);
    EXPECT_EQ(1024u, ring);  // not more than one block: two

    sound = MakeRawSound(mSystem, pcm, sizeof(pcm), 1, 8000, AURAL_FORMAT_PCM16,
                         AURAL_MODE_2D | AURAL_MODE_LOW_MEMORY);
    char name[16];
    sound->getName(name, sizeof(name));
    // A low-memory sound gives this literal text as its name, unlike the empty string of an
    // ordinary untagged sound from memory.
    EXPECT_STREQ("(null)", name);
    sound->release(true);
}

TEST_F(Create, OpenUserSoundsTakeTheRecordAndAreWrittenLater) {
    // 44100 bytes in 2 channels of 2 bytes are 11025 samples, half a second at 22050 Hz.
    AURAL_CREATESOUNDEXINFO info  = PcmRecord(44100, 2, 22050, AURAL_FORMAT_PCM16);
    SoundI*                 sound = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->createSound(nullptr, AURAL_MODE_OPEN_USER | AURAL_MODE_SOFTWARE, &info, &sound));
    EXPECT_EQ(CODEC_TYPE_USER, sound->mType);
    EXPECT_EQ(11025u, sound->mLength);
    std::vector<uint8_t> data = bytesOf(sound);
    ASSERT_EQ(44100u, data.size());
    EXPECT_EQ(std::vector<uint8_t>(44100, 0), data);  // the reader left the fresh memory as it was
    sound->release(true);
    // A record with no format is a bad parameter, while a known format that a user sound cannot
    // take is a format error.
    const int formats[][2] = {{0, AURAL_RESULT_INVALID_PARAM}, {AURAL_FORMAT_ADPCM_14_8, AURAL_RESULT_FORMAT}};
    for (const auto& f : formats) {
        info.format = f[0];
        EXPECT_EQ(f[1], mSystem->createSound(nullptr, AURAL_MODE_OPEN_USER | AURAL_MODE_SOFTWARE, &info, &sound));
    }
}

// Creation with the three sub-sounds of the test codec, registered as `type`.
class SubSounds : public Create {
protected:
    void SetUp() override {
        // The base makes the system first, since registerCodec reaches the plug-in factory through
        // it.
        Create::SetUp();
        mData = SentenceCodec::File();
        sPositions.clear();
    }
    // The pool's use from now on is checked by released().
    void registerCodec(int type, CODEC_OPENCALLBACK open = SentenceCodec::open) {
        CodecDescription d = SentenceCodec::Description(type);
        d.open             = open;
        int kind = 0, index = 0;
        ASSERT_EQ(AURAL_RESULT_OK, mSystem->mPluginFactory->registerCodec(&d, &kind, &index));
        // Measured after registration, whose memory stays until the system goes; counting it would
        // make released() fail.
        mBefore = gGlobal->memPool->bytesInUse();
    }
    // Whether the pool holds what it held when the codec was registered.
    bool released() const { return gGlobal->memPool->bytesInUse() == mBefore; }
    AURAL_RESULT create(unsigned int mode, SoundI** sound, int count = 0, const std::vector<int>& include = {}) {
        AURAL_CREATESOUNDEXINFO info = {};
        info.size                    = sizeof(info);
        info.length                  = (unsigned int)mData.size();
        info.numSubSounds            = count;
        // An empty list is passed as null, which includes every sub-sound. The record's field is
        // not const, hence the cast.
        info.inclusionList           = include.empty() ? nullptr : const_cast<int*>(include.data());
        info.inclusionListNum        = (int)include.size();
        info.pcmSetPosCallback       = KeepPosition;
        return mSystem->createSound((const char*)mData.data(), mode | AURAL_MODE_OPEN_MEMORY | AURAL_MODE_SOFTWARE,
                                    &info, sound);
    }
    static AURAL_RESULT KeepPosition(Sound* sound, int subSound, unsigned int, AURAL_TIMEUNIT) {
        // Runs on whichever thread creates the sound; the tests that read the list create theirs
        // on the calling thread.
        sPositions.push_back({(SoundI*)sound, subSound});
        return AURAL_RESULT_OK;
    }
    // Sub-sound i is a sample of its own holding the codec's data.
    static ::testing::AssertionResult Holds(SoundI* parent, int i) {
        // A sub-sound that was left out is answered with success and a null pointer, so the result
        // and the pointer are both checked. Streams are turned away before the cast to a software
        // sample below.
        SoundI* sub = nullptr;
        if (parent->getSubSound(i, &sub) != AURAL_RESULT_OK || !sub || sub->isStream())
            return ::testing::AssertionFailure() << "no sample for sub-sound " << i;
        if (sub->mParent != parent || sub->mSubSoundIndex != i || sub->mLength != SentenceCodec::kLengths[i])
            return ::testing::AssertionFailure() << "sub-sound " << i << " is not the parent's " << i;
        // Each sample is compared with the codec's formula for this sub-sound, so data read from a
        // neighbour's position would show at once.
        const int16_t* data = (const int16_t*)((SampleSoftware*)sub)->data();
        for (unsigned int j = 0; j < sub->mLength; ++j)
            if (data[j] != SentenceCodec::Sample(i, j))
                return ::testing::AssertionFailure() << "sub-sound " << i << " sample " << j << " is " << data[j];
        return ::testing::AssertionSuccess();
    }

    // Static because the callback is a plain function; SetUp clears it between tests.
    static inline std::vector<std::pair<SoundI*, int>> sPositions;
    int                                                 mBefore = 0;
    std::vector<uint8_t>                                mData;
};

TEST_F(SubSounds, EachBecomesASampleOfOneParent) {
    registerCodec(77);
    SoundI* sound = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, create(AURAL_MODE_2D, &sound));
    EXPECT_FALSE(sound->isStream());
    EXPECT_EQ(3, sound->mNumSubSounds);
    EXPECT_EQ(3, sound->mNumFilledSubSounds);
    // The parent holds no data itself; the samples belong to its sub-sounds.
    EXPECT_EQ(nullptr, sound->sampleData());
    EXPECT_EQ(nullptr, sound->mCodec->mState.file);  // the data are in memory
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Holds(sound, i));
    // The parent's position callback heard of each sub-sound in turn.
    ASSERT_EQ(3u, sPositions.size());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::make_pair(sound, i), sPositions[i]);
    EXPECT_EQ(AURAL_RESULT_OK, sound->release(true));
    // One release of the parent has to free the sub-sounds, the codec and the list as well.
    EXPECT_TRUE(released());
    // The parent plays them as a sentence.
    ASSERT_EQ(AURAL_RESULT_OK, create(AURAL_MODE_2D, &sound));
    // A null list with count 0 puts the sub-sounds one after another, and the parent's length
    // becomes the sentence's, 1000 samples.
    ASSERT_EQ(AURAL_RESULT_OK, sound->setSubSoundSentence(nullptr, 0));
    EXPECT_EQ(1000u, sound->mLength);
    Channel* channel = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->playSound(AURAL_CHANNEL_FREE, sound, false, &channel));
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->update());
    EXPECT_EQ(AURAL_RESULT_OK, sound->release(true));
}

TEST_F(SubSounds, TheRecordChoosesWhichAndHowMany) {
    registerCodec(77);
    SoundI* sound = nullptr;
    // The order in the inclusion list does not matter: each sub-sound keeps the codec's own index.
    ASSERT_EQ(AURAL_RESULT_OK, create(AURAL_MODE_2D, &sound, 0, {2, 0}));
    EXPECT_EQ(2, sound->mNumFilledSubSounds);
    EXPECT_TRUE(Holds(sound, 0));
    EXPECT_TRUE(Holds(sound, 2));
    SoundI* second = nullptr;
    // The slot left out still exists, so asking for it succeeds and gives null, not an error.
    ASSERT_EQ(AURAL_RESULT_OK, sound->getSubSound(1, &second));
    EXPECT_EQ(nullptr, second);
    sound->release(true);
    // Two of three, or a fourth the codec does not describe.
    ASSERT_EQ(AURAL_RESULT_OK, create(AURAL_MODE_2D, &sound, 2));
    EXPECT_EQ(2, sound->mNumSubSounds);
    EXPECT_TRUE(Holds(sound, 1));
    sound->release(true);
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, create(AURAL_MODE_2D, &sound, 4));
    // The pointer still named the released sound, so the failed creation wrote the null itself.
    EXPECT_EQ(nullptr, sound);
    EXPECT_TRUE(released());
}

// Non-blocking, the caller's object is the parent the loader fills.
TEST_F(SubSounds, ANonBlockingParentIsFilledOnTheLoader) {
    registerCodec(77);
    SoundI* sound = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, create(AURAL_MODE_2D | AURAL_NONBLOCKING, &sound));
    ASSERT_NE(nullptr, sound);
    int state = -1;
    // Waits for the end of loading and not for ready, so a failed load ends the wait too and is
    // reported by the state check.
    ASSERT_TRUE(TestWaitFor([&] {
        sound->getOpenState(&state, nullptr, nullptr);
        return state != AURAL_OPENSTATE_LOADING;
    }));
    ASSERT_EQ(AURAL_OPENSTATE_READY, state);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Holds(sound, i));
    sound->release(true);
    // A fourth sub-sound fails on the loader and leaves the object empty.
    ASSERT_EQ(AURAL_RESULT_OK, create(AURAL_MODE_2D | AURAL_NONBLOCKING, &sound, 4));
    AURAL_RESULT why = AURAL_RESULT_OK;
    ASSERT_TRUE(TestWaitFor([&] {
        why = sound->getOpenState(&state, nullptr, nullptr);
        return state != AURAL_OPENSTATE_LOADING;
    }));
    EXPECT_EQ(AURAL_OPENSTATE_ERROR, state);
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, why);
    // A failed load leaves no sub-sounds and no codec behind, but the caller still has the object
    // and must release it.
    EXPECT_EQ(0, sound->mNumSubSounds);
    EXPECT_EQ(nullptr, sound->mCodec);
    sound->release(true);
}

// A codec of type 15 makes one empty sound that keeps the codec and its file.
TEST_F(SubSounds, AContainerCodecMakesOneEmptySound) {
    registerCodec(CODEC_TYPE_CONTAINER);
    // A container ends the same way in either mode: asking for a stream still gives a plain empty
    // sound.
    for (unsigned int mode : {(unsigned int)AURAL_MODE_2D, (unsigned int)AURAL_MODE_CREATE_STREAM}) {
        SoundI* sound = nullptr;
        ASSERT_EQ(AURAL_RESULT_OK, create(mode, &sound)) << mode;
        EXPECT_FALSE(sound->isStream());
        EXPECT_EQ(nullptr, sound->sampleData());
        EXPECT_EQ(CODEC_TYPE_CONTAINER, sound->mType);
        // The sound is the container and not one of its sub-sounds, so it has no index.
        EXPECT_EQ(-1, sound->mSubSoundIndex);
        EXPECT_EQ(3, sound->mNumSubSounds);
        // Three sub-sounds are described but none is made, which is also why the position callback
        // was never called.
        EXPECT_EQ(0, sound->mNumFilledSubSounds);
        EXPECT_TRUE(sPositions.empty());
        File* file = sound->mCodec->mState.file;
        ASSERT_NE(nullptr, file);
        EXPECT_EQ((void*)file->mBuffer, file->mBufferMemory);  // the file's own memory
        float mn = 0, mx = 0;
        sound->get3DMinMaxDistance(&mn, &mx);
        EXPECT_EQ(1.0f, mn);
        EXPECT_EQ(10000.0f, mx);
        // Filled beforehand, so the empty string shows that getName wrote to it.
        char name[8] = "x";
        sound->getName(name, sizeof(name));
        EXPECT_STREQ("", name);
        EXPECT_EQ(AURAL_RESULT_OK, sound->release(true));
        EXPECT_TRUE(released()) << mode;
        sPositions.clear();
    }
}

// While a stream is made, its file reads into a block lent for the creation
// (32-byte aligned, not the file's); the made stream's file has memory of its
// own, double-buffered or, for a user sound, a copy of the block.
struct LentBuffer {
    static inline bool sLent = false;
    static AURAL_RESULT open(CodecState* state, unsigned int mode, AURAL_CREATESOUNDEXINFO* exInfo) {
        File* file = state->file;
        // Looked at inside the codec's open call, since the loan ends with the creation. A buffer
        // without mBufferMemory is one that the file does not own.
        sLent = file->mBuffer && (uintptr_t)file->mBuffer % 32 == 0 && !file->mBufferMemory;
        return SentenceCodec::open(state, mode, exInfo);
    }
};

TEST_F(SubSounds, AStreamsFileReadsIntoALentBlockWhileItIsMade) {
    registerCodec(77, LentBuffer::open);
    SoundI* sound = nullptr;
    File*   file  = nullptr;
    // The growth left after the first pass is remembered, and the second pass may add nothing to
    // it. Without this the file thread's memory would look like a leak.
    int     kept  = 0;  // what the file thread the first stream started holds
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(AURAL_RESULT_OK, create(AURAL_MODE_2D | AURAL_MODE_CREATE_STREAM, &sound));
        EXPECT_TRUE(LentBuffer::sLent);
        file = sound->mCodec->mState.file;
        // Once creation is over the buffer is the file's own, so nothing points at the lent block
        // any more.
        EXPECT_EQ((void*)file->mBuffer, file->mBufferMemory);
        // Double-buffered: two blocks.
        EXPECT_EQ(2 * file->mBlockSize, file->mBufferSize);
        sound->release(true);
        if (pass == 0)
            kept = gGlobal->memPool->bytesInUse() - mBefore;
    }
    // Moves the baseline up once, so released() still works for the checks that follow.
    mBefore += kept;
    EXPECT_TRUE(released());
    // A sample's file is not lent one.
    ASSERT_EQ(AURAL_RESULT_OK, create(AURAL_MODE_2D | AURAL_MODE_OPEN_ONLY, &sound));
    // The codec's open call ran again and overwrote the flag that the stream passes had left set.
    EXPECT_FALSE(LentBuffer::sLent);
    sound->release(true);
    // A user stream's file is never double-buffered: it keeps a copy.
    AURAL_CREATESOUNDEXINFO info = PcmRecord(8000, 1, 8000, AURAL_FORMAT_PCM16);
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->createSound(nullptr, AURAL_MODE_OPEN_USER | AURAL_MODE_CREATE_STREAM |
                                                                 AURAL_MODE_SOFTWARE, &info, &sound));
    file = sound->mCodec->mState.file;
    ASSERT_NE(nullptr, file);
    EXPECT_NE(nullptr, file->mBufferMemory);
    EXPECT_EQ((void*)file->mBuffer, file->mBufferMemory);
    // One block and not two, which sets it apart from the double-buffered stream above.
    EXPECT_EQ(file->mBlockSize, file->mBufferSize);
    sound->release(true);
    EXPECT_TRUE(released());
}

// WAVs cut at every byte and flipped at seeded bits give a result code,
// never a read past their data.
TEST_F(Create, DamagedWavsEndInACode) {
    for (const char* file : {"cue_labl.wav", "smpl_loop.wav", "tagged.bin", "ima_adpcm.wav", "ms_adpcm.wav"}) {
        std::vector<uint8_t> whole = ReadFile(std::string("aural/") + file);
        ASSERT_FALSE(whole.empty()) << file;
        // The compressed file's decoder is slow to start: every 41st cut.
        bool   compressed = strstr(file, "adpcm") != nullptr;
        size_t step       = compressed ? 41 : 1;
        for (size_t cut = 0; cut < whole.size(); cut += step) {
            std::vector<uint8_t> part(whole.begin(), whole.begin() + (ptrdiff_t)cut);
            SoundI*              sound = nullptr;
            // The cut at 0 leaves an empty vector, which has no data to hand to the library.
            if (part.empty())
                continue;
            // Either outcome is accepted, since some cuts still leave a usable sound. A sound that
            // was made is released, and a failure must leave the pointer null.
            AURAL_RESULT result = fromMemory(part, &sound);
            if (result == AURAL_RESULT_OK)
                sound->release(true);
            else
                EXPECT_EQ(nullptr, sound);
        }
        // The seed is fixed and set again for each file, so a failing flip can be repeated.
        std::mt19937 random(1234);
        for (int i = 0; i < (compressed ? 40 : 200); ++i) {
            std::vector<uint8_t> flipped = whole;
            // Between 1 and 4 bits are flipped, in turn with i. Two flips may meet on the same bit
            // and cancel out, which does no harm here.
            for (int k = 0; k < 1 + i % 4; ++k)
                flipped[random() % flipped.size()] ^= (uint8_t)(1u << (random() % 8));
            SoundI*      sound  = nullptr;
            AURAL_RESULT result = fromMemory(flipped, &sound);
            if (result == AURAL_RESULT_OK)
                sound->release(true);
        }
    }
}

}  // namespace
