// The ASIO output on the project's stand-in driver (bin/asio/AsioStandIn.dll),
// registered in the test prefix as five drivers: the registry's list and its
// names, a failed load that reloads the driver current before, init on
// drivers that cannot be used, the mix converted into each output channel's
// sample type inside the buffer switch, recording from the input channels,
// and a switch that arrives after close.
#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_format.h"
#include "External/Src/Aural/src/aural_output.h"
#include "External/Src/Aural/src/aural_soundi.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/win32/src/asio/asiolist.h"
#include "External/Src/Aural/win32/src/aural_output_asio.h"
#include "support/asiostandin/AsioStandInRegistry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Aural;

constexpr int OUTPUT_ASIO = 10;

// Too long for a 32-byte name buffer, which holds 31 characters and the terminator. The listing
// test expects it cut, and the init test expects a driver with this name not to be found.
const char kLongName[] = "A stand-in driver with a forty-char name";  // 40 characters
static_assert(sizeof(kLongName) == 41, "the long name has 40 characters");

// One registry entry. longPath is looked at first and registers the deep copy; otherwise
// fileExists chooses between the real DLL and a file name that does not exist.
struct Registered {
    const char* subkey;
    const char* classId;
    const char* description;  // null: the subkey names it
    bool        fileExists;
    bool        longPath;
};
// In registry order; the missing file is not listed. The first is the one
// tools/asio-standin.sh registers for the product.
const Registered kDrivers[] = {
    {"1 first", "{5A3C0001-0000-4000-8000-00000000A510}", "Skarnhold stand-in ASIO", true, false},
    {"2 second", "{5A3C0002-0000-4000-8000-00000000A510}", nullptr, true, false},
    {"3 long", "{5A3C0003-0000-4000-8000-00000000A510}", kLongName, true, false},
    {"4 refusing", "{5A3C0004-0000-4000-8000-00000000A510}", "Refusing", true, false},
    {"5 missing", "{5A3C0005-0000-4000-8000-00000000A510}", "Missing file", false, false},
    {"6 deep", "{5A3C0006-0000-4000-8000-00000000A510}", "Deep path", true, true},
};

std::string Folder() {
    return AsioStandInFolder();
}

// The deep copy of the stand-in: a path of more than 128 characters.
std::string DeepCopy(const std::string& dll) {
    std::string folder = Folder() + "asio";
    for (int i = 0; i < 4; ++i) {
        // Each level adds 48 characters, 192 over the four, so the path passes 128 wherever the
        // base folder is. CreateDirectoryA makes one level at a time, and its failure on a folder
        // left by an earlier run does not matter.
        folder += "\\a-folder-name-long-enough-to-pass-the-old-limit";
        CreateDirectoryA(folder.c_str(), nullptr);
    }
    std::string copy = folder + "\\AsioStandIn.dll";
    CopyFileA(dll.c_str(), copy.c_str(), FALSE);
    return copy;
}

// CLSIDFromString takes wide text; 64 characters leave room for the 38 of a braced class id and
// its terminator.
CLSID ClassId(const char* text) {
    wchar_t wide[64];
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 64);
    CLSID id = {};
    CLSIDFromString(wide, &id);
    return id;
}

class AuralAsio : public ::testing::Test {
protected:
    // Every test writes the same keys, so tests of other shards may share them.
    static void SetUpTestSuite() {
        std::string dll = AsioStandInPath();
        // Made before the registration, which has to point at a file that exists.
        std::string deep = DeepCopy(dll);
        ASSERT_GT(deep.size(), 128u);
        for (const Registered& r : kDrivers)
            ASSERT_TRUE(AsioStandInRegister(r.subkey, r.classId, r.description,
                                            r.longPath     ? deep
                                            : r.fileExists ? dll
                                                           : Folder() + "asio\\NoSuchDriver.dll"));
        // Loaded by the test as well, and kept loaded, so that s_state stays valid while systems
        // load and drop the driver.
        s_module = LoadLibraryA(dll.c_str());
        ASSERT_NE(nullptr, s_module);
        auto get = (AsioStandInStateProc)(void*)GetProcAddress(s_module, "AsioStandInGetState");
        ASSERT_NE(nullptr, get);
        s_state = get();
    }

    void SetUp() override {
        ASSERT_NE(nullptr, s_state);
        AsioStandInState& s = *s_state;
        // Clears counters, callbacks and failure switches, so nothing set by one test reaches the
        // next.
        memset(&s, 0, sizeof(s));
        // The first driver calls itself something other than its registry description, so a test
        // that reads the description back shows that the name came from the registry.
        const char* names[] = {"Stand-in A", "2 second", kLongName, "Refusing"};
        for (int i = 0; i < 4; ++i) {
            AsioStandInClass& c = s.classes[i];
            c.classId = ClassId(kDrivers[i].classId);
            strcpy(c.name, names[i]);
            c.version = 7;
            // Channel records list the inputs first: 0 and 1 are inputs, and output k is record k
            // + 2. The types array uses the same numbering.
            c.inputs = 2;
            c.outputs = 8;
            c.minimum = 64;
            c.maximum = 1024;
            c.preferred = 256;
            c.granularity = 64;
            c.rate = 48000.0;
            for (int k = 0; k < kAsioStandInChannels; ++k)
                c.types[k] = ASIO_TYPE_FLOAT32_LSB;
        }
        // The fourth class is registered properly but refuses to create its object.
        s.classes[3].refuseCreate = true;
        s.classCount = 4;
    }
    void TearDown() override {
        // The tests with case tables also call this between cases to close one system before
        // opening the next. Clearing the handle makes the fixture's own call afterwards harmless.
        if (handle)
            handle->release();
        handle = nullptr;
    }
    AsioStandInClass& First() { return s_state->classes[0]; }

    // A system on the ASIO output of `speakers` mix channels, on driver `driver`.
    AURAL_RESULT Open(int driver, AURAL_SPEAKERMODE speakers = AURAL_SPEAKERMODE_STEREO) {
        EXPECT_EQ(AURAL_RESULT_OK, System_Create(&handle));
        EXPECT_EQ(AURAL_RESULT_OK, handle->setOutput(OUTPUT_ASIO));
        EXPECT_EQ(AURAL_RESULT_OK, handle->setSpeakerMode(speakers));
        ((SystemI*)handle)->mDriver = driver;
        // The result of init goes back to the caller, since some tests expect it to fail. The
        // system then still exists and has to be released by TearDown.
        return handle->init(8, 0, nullptr);
    }
    // A constant 16-bit mono sound of value 8192 playing in a loop, in the centre.
    void PlayConstant() {
        // 8192 is a quarter of the 16-bit full scale. A constant signal lets any frame of a mixed
        // block be compared with the same frame of another output.
        constant.assign(4800, 8192);
        AURAL_CREATESOUNDEXINFO info;
        memset(&info, 0, sizeof(info));
        info.size = (int)sizeof(info);
        info.length = (unsigned int)constant.size() * 2;
        info.numChannels = 1;
        info.defaultFrequency = 48000;
        info.format = AURAL_FORMAT_PCM16;
        Sound*   sound = nullptr;
        Channel* channel = nullptr;
        ASSERT_EQ(AURAL_RESULT_OK, handle->createSound((const char*)constant.data(),
                                                       AURAL_MODE_OPEN_MEMORY | AURAL_MODE_OPEN_RAW |
                                                           AURAL_MODE_SOFTWARE | AURAL_MODE_2D |
                                                           AURAL_MODE_LOOP_NORMAL,
                                                       &info, &sound));
        ASSERT_EQ(AURAL_RESULT_OK, handle->playSound(AURAL_CHANNEL_FREE, sound, false, &channel));
    }
    // The buffer switch the driver would make, on half h, twice over so that
    // the channel is mixing.
    void Switch(long half) {
        // The callbacks are known only once a system has been opened. The call runs on the test's
        // own thread, so the mix is finished when it returns.
        ASSERT_NE(nullptr, s_state->callbacks);
        s_state->callbacks->bufferSwitch(half, 0);
    }
    // Takes the record number, not the output number: Half(2, 1) is the second half of output 0.
    uint8_t* Half(int record, int half) { return s_state->halves[record][half]; }

    static HMODULE           s_module;
    static AsioStandInState* s_state;
    System*                  handle = nullptr;
    std::vector<int16_t>     constant;
};

HMODULE           AuralAsio::s_module = nullptr;
AsioStandInState* AuralAsio::s_state = nullptr;

TEST_F(AuralAsio, DriversAreListedInRegistryOrderWithNamesCutToSize) {
    // The list is read from a system that has not been initialised.
    ASSERT_EQ(AURAL_RESULT_OK, System_Create(&handle));
    ASSERT_EQ(AURAL_RESULT_OK, handle->setOutput(OUTPUT_ASIO));
    int count = 0;
    ASSERT_EQ(AURAL_RESULT_OK, handle->getNumDrivers(&count));
    // Ids count only the listed drivers: with the fifth entry left out, the sixth has id 4.
    EXPECT_EQ(5, count) << "the driver whose server file is missing is left out; the deep path is kept";
    Output* output = ((SystemI*)handle)->mOutput;
    const OutputDescription& d = output->mDescription;
    // The size includes the terminator. In 32 bytes the long name keeps 28 characters and gets
    // three dots; in 41 it fits whole. "Refusing" fits in 9 bytes, but 8 leave only "Refu...".
    struct {
        int         id, size;
        const char* name;
    } cases[] = {{0, 32, "Skarnhold stand-in ASIO"}, {1, 32, "2 second"}, {2, 32, "A stand-in driver with a for..."},
                 {2, 41, kLongName},     {3, 9, "Refusing"},  {3, 8, "Refu..."}, {4, 32, "Deep path"}};
    for (const auto& c : cases) {
        char name[64];
        // Filled with a visible character, so a missing terminator would fail the comparison.
        memset(name, 'x', sizeof(name));
        EXPECT_EQ(AURAL_RESULT_OK, d.getDriverName(&output->mState, c.id, name, c.size));
        EXPECT_STREQ(c.name, name) << c.id << " in " << c.size;
    }
    char untouched[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(AURAL_RESULT_OK, d.getDriverName(&output->mState, 0, untouched, 0));
    EXPECT_EQ('x', untouched[0]) << "length 0 writes nothing";
    int caps = 12345;
    EXPECT_EQ(AURAL_RESULT_OK, d.getDriverCaps(&output->mState, 0, &caps));
    // The call succeeds without writing the caller's value.
    EXPECT_EQ(12345, caps);
    int records = 0;
    EXPECT_EQ(AURAL_RESULT_OK, d.recordGetNumDrivers(&output->mState, &records));
    // Recording offers a single driver however many are listed for output, so id 1 is refused and
    // id 0 has the first driver's name.
    EXPECT_EQ(1, records);
    char name[32];
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, d.recordGetDriverInfo(&output->mState, 1, name, 32, nullptr));
    EXPECT_EQ(AURAL_RESULT_OK, d.recordGetDriverInfo(&output->mState, 0, name, 32, nullptr));
    EXPECT_STREQ("Skarnhold stand-in ASIO", name);
}

TEST_F(AuralAsio, DriversThatCannotBeUsedGiveTheInitError) {
    // Each case opens a fresh system on the given driver. The two flags make the first driver fail
    // at its own init or at buffer creation, which give different results. Driver -1 is accepted
    // and opens normally.
    struct {
        int  driver;
        bool failInit, refuseBuffers;
        int  result;
    } cases[] = {{2, false, false, AURAL_RESULT_OUTPUT_INIT},  // its name is never found at size 32
                 {3, false, false, AURAL_RESULT_OUTPUT_INIT},  // the class is not handed out
                 {0, true, false, AURAL_RESULT_OUTPUT_INIT},
                 {0, false, true, AURAL_RESULT_OUTPUT_CREATE_BUFFER},
                 {-1, false, false, AURAL_RESULT_OK}};
    for (const auto& c : cases) {
        // Both switches are written for every case because SetUp ran only once, before the loop.
        First().failInit = c.failInit;
        First().createBuffersResult = c.refuseBuffers ? -997 : 0;
        EXPECT_EQ(c.result, Open(c.driver)) << "driver " << c.driver;
        TearDown();
    }
}

TEST_F(AuralAsio, AFailedLoadReloadsTheDriverCurrentBefore) {
    // The driver list is tested on its own, without a system.
    AsioDriverList list;
    ASSERT_EQ(5, list.count());
    char name[32];
    EXPECT_FALSE(list.currentName(name));
    ASSERT_TRUE(list.load("2 second"));
    // Trying to load another driver gives up the current one, so after the failure the list has to
    // load "2 second" again by name.
    EXPECT_FALSE(list.load("Refusing"));
    ASSERT_TRUE(list.currentName(name));
    EXPECT_STREQ("2 second", name);
    EXPECT_FALSE(list.load("No such driver"));
    EXPECT_TRUE(list.currentName(name)) << "a name not in the list changes nothing";
    // When the driver current before cannot be opened again either, none stays.
    s_state->classes[1].refuseCreate = true;
    EXPECT_FALSE(list.load("Refusing"));
    EXPECT_FALSE(list.currentName(name));
    EXPECT_EQ(nullptr, list.current());
    EXPECT_EQ(kAsioListNullPointer, list.name(0, nullptr, 32));
    EXPECT_EQ(kAsioListNoDriver, list.name(9, name, 32));
    AsioDriver* driver = nullptr;
    // Opening by index is separate from load and still works after the failed one. Zero is
    // success, and an index already open is refused instead of creating a second object.
    ASSERT_EQ(0, list.open(0, &driver));
    EXPECT_EQ(kAsioListAlreadyOpen, list.open(0, &driver));
}

// With a stereo mix and eight outputs, outputs 0 and 1 carry the mix in
// their sample types and outputs 2-7 are left alone.
TEST_F(AuralAsio, TheMixReachesEachOutputInItsSampleType) {
    // A case is one of three kinds: converted samples of the given width, zeros written in place
    // of the mix, or a buffer not touched at all.
    struct {
        int  type;
        int  bytes;  // 0: left alone
        bool zero;
    } cases[] = {{ASIO_TYPE_INT16, 2, false},      {ASIO_TYPE_INT24, 3, false},     {ASIO_TYPE_INT32, 4, false},
                 {ASIO_TYPE_FLOAT32, 4, false},    {ASIO_TYPE_FLOAT64, 8, false},   {ASIO_TYPE_INT16_LSB, 2, false},
                 {ASIO_TYPE_INT24_LSB, 3, false},  {ASIO_TYPE_INT32_LSB, 4, false}, {ASIO_TYPE_FLOAT32_LSB, 4, false},
                 {ASIO_TYPE_FLOAT64_LSB, 8, false}, {ASIO_TYPE_INT32_16, 4, true},  {ASIO_TYPE_INT32_24, 4, true},
                 {ASIO_TYPE_INT32_LSB16, 4, true}, {ASIO_TYPE_INT32_LSB24, 4, true}, {5, 0, false}, {12, 0, false}};
    const int n = 256;
    for (const auto& c : cases) {
        // Output 0 stays float as the reference while output 1 takes the type under test. The
        // sound is in the centre, so both carry the same level.
        First().types[2] = ASIO_TYPE_FLOAT32_LSB;  // output 0: the reference
        First().types[3] = c.type;                 // output 1
        // The counters are cleared for each case, since every pass through the loop opens the
        // driver again.
        s_state->inits = 0;
        s_state->outputReadies = 0;
        ASSERT_EQ(AURAL_RESULT_OK, Open(0)) << "type " << c.type;
        EXPECT_EQ(1, s_state->inits);
        // Buffers are created for all channels of the driver, 2 inputs and 8 outputs, not just for
        // the two that carry the mix.
        EXPECT_EQ(10, s_state->createdCount);
        EXPECT_EQ(n, s_state->createdSize) << "the preferred size is the block";
        PlayConstant();
        // Filled after opening, so that a buffer never written (0xAB) can be told from one written
        // with zeros.
        for (int r = 0; r < 10; ++r)
            memset(s_state->halves[r], 0xAB, sizeof(s_state->halves[r]));
        // The halves go 0, 1, 0, 1, so half 1 holds the newest block, and its last frame is the
        // latest sample mixed.
        for (int i = 0; i < 4; ++i)
            Switch(i & 1);
        float reference = ((float*)Half(2, 1))[n - 1];
        ASSERT_GT(reference, 0.05f) << "the constant is mixed";
        const uint8_t* out = Half(3, 1);
        double         got = 0;
        switch (c.bytes) {
        case 2: got = ((int16_t*)out)[n - 1] / 32768.0; break;
        // The three bytes are placed in the upper 24 bits of a 32-bit integer, so the sign comes
        // out right, and are then scaled by 2^31 like a 32-bit sample.
        case 3: got = (int32_t)((out[3 * (n - 1)] << 8) | (out[3 * (n - 1) + 1] << 16) |
                                ((uint32_t)out[3 * (n - 1) + 2] << 24)) / 2147483648.0; break;
        case 4: got = c.type == ASIO_TYPE_FLOAT32 || c.type == ASIO_TYPE_FLOAT32_LSB ? ((float*)out)[n - 1]
                                                                                   : ((int32_t*)out)[n - 1] / 2147483648.0;
                break;
        case 8: got = ((double*)out)[n - 1]; break;
        default: got = 0;
        }
        if (c.bytes == 0)
            EXPECT_EQ(0xAB, out[0]) << "type " << c.type << " is left alone";
        else if (c.zero)
            EXPECT_EQ(0.0, got) << "type " << c.type;
        else
            EXPECT_NEAR(reference, got, 1.0 / 16384) << "type " << c.type;
        for (int r = 4; r < 10; ++r)
            EXPECT_EQ(0xAB, Half(r, 1)[0]) << "output " << r - 2 << " is left alone";
        EXPECT_EQ(0xAB, Half(0, 1)[0]) << "inputs are not written";
        // The loop above makes four switches, so a count of five also needs one from the opening.
        EXPECT_GE(s_state->outputReadies, 5) << "output ready after every switch";
        TearDown();
    }
}

TEST_F(AuralAsio, ANonLoopingRecordingStopsByItselfAfterTwoSwitches) {
    // The two inputs differ in sample type, so the recording has to convert each channel by its
    // own type before interleaving.
    First().types[0] = ASIO_TYPE_INT32_LSB;
    First().types[1] = ASIO_TYPE_INT16_LSB;
    ASSERT_EQ(AURAL_RESULT_OK, Open(0));
    Output* output = ((SystemI*)handle)->mOutput;
    const OutputDescription& d = output->mDescription;
    AURAL_CREATESOUNDEXINFO info;
    memset(&info, 0, sizeof(info));
    info.size = (int)sizeof(info);
    // One second of stereo float. The target is much longer than the two halves, so it is not the
    // target's length that ends the recording below.
    info.length = 48000 * 2 * 4;
    info.numChannels = 2;
    info.defaultFrequency = 48000;
    info.format = AURAL_FORMAT_PCMFLOAT;
    Sound* target = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, handle->createSound(nullptr,
                                                   AURAL_MODE_SOFTWARE | AURAL_MODE_2D | AURAL_MODE_OPEN_USER |
                                                       AURAL_MODE_LOOP_OFF,
                                                   &info, &target));
    void *       p1 = nullptr, *p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    EXPECT_EQ(AURAL_RESULT_INTERNAL, d.recordLock(&output->mState, 0, 16, &p1, &p2, &l1, &l2))
        << "no target sound yet";
    ASSERT_EQ(AURAL_RESULT_OK, handle->recordStart(0, target, false));
    const int n = 256;
    // The values are binary fractions: 0x40000000 is 0.5 of the 32-bit scale and 8192 is 0.25 of
    // the 16-bit scale. The signs are swapped in the second half to tell the halves apart.
    for (int h = 0; h < 2; ++h)
        for (int j = 0; j < n; ++j) {
            ((int32_t*)Half(0, h))[j] = h == 0 ? 0x40000000 : -0x40000000;
            ((int16_t*)Half(1, h))[j] = (int16_t)(h == 0 ? -8192 : 8192);
        }
    bool recording = false;
    Switch(0);
    EXPECT_EQ(AURAL_RESULT_OK, handle->isRecording(&recording));
    EXPECT_TRUE(recording);
    int position = 0;
    EXPECT_EQ(AURAL_RESULT_OK, d.recordGetPosition(&output->mState, &position));
    // The position is in frames: one switch records one block of 256.
    EXPECT_EQ(n, position);
    Switch(1);
    EXPECT_EQ(AURAL_RESULT_OK, handle->isRecording(&recording));
    EXPECT_FALSE(recording) << "the ring of two halves is full";
    // A stereo float frame takes 8 bytes, so the two halves of 256 frames make a ring of 4096
    // bytes, returned in one piece.
    ASSERT_EQ(AURAL_RESULT_OK, d.recordLock(&output->mState, 0, 2 * n * 8, &p1, &p2, &l1, &l2));
    ASSERT_EQ((unsigned int)(2 * n * 8), l1);
    const float* ring = (const float*)p1;
    EXPECT_FLOAT_EQ(0.5f, ring[0]);
    EXPECT_FLOAT_EQ(-0.25f, ring[1]);
    // Frame n starts at float 2 * n because the two channels are interleaved.
    EXPECT_FLOAT_EQ(-0.5f, ring[2 * n]);
    EXPECT_FLOAT_EQ(0.25f, ring[2 * n + 1]);
    // Offset 4096 is the end of the ring, so even a 4-byte lock there is refused.
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, d.recordLock(&output->mState, 2 * n * 8, 4, &p1, &p2, &l1, &l2));
    EXPECT_EQ(AURAL_RESULT_OK, target->release());
}

// Close clears the output the callbacks work on: a late switch does nothing.
TEST_F(AuralAsio, ASwitchAfterCloseDoesNothing) {
    ASSERT_EQ(AURAL_RESULT_OK, Open(0));
    EXPECT_EQ(1, s_state->starts);
    // Copied while the driver is open, so the function can still be called after closing, when the
    // driver's own pointer may no longer be usable.
    AsioCallbacks callbacks = *s_state->callbacks;
    // A switch on the open output raises the count, which gives the unchanged count after close
    // its meaning.
    callbacks.bufferSwitch(0, 0);
    int readies = s_state->outputReadies;
    EXPECT_GT(readies, 0);
    // Closes the system in the middle of the test. The handle is null afterwards, so the fixture's
    // own call does nothing.
    TearDown();
    EXPECT_EQ(1, s_state->disposes);
    EXPECT_EQ(s_state->creates, s_state->releases) << "every driver object was released";
    callbacks.bufferSwitch(1, 0);
    EXPECT_EQ(readies, s_state->outputReadies);
}

TEST(AuralAsioMessage, SelectorsAreAnswered) {
    // Selector 1 asks whether the selector given as value is supported, so {1, 3, 1} says yes for
    // 3 and {1, 4, 0} no for 4. Selector 2 asks for the host's ASIO version and is answered with
    // 2. An unknown selector such as 99 gets 0.
    struct {
        long selector, value, answer;
    } cases[] = {{1, 2, 1}, {1, 3, 1}, {1, 4, 0}, {1, 5, 1}, {1, 9, 1}, {1, 10, 0}, {1, 1, 0},
                 {2, 0, 2}, {3, 0, 1}, {4, 0, 0}, {5, 0, 1}, {7, 0, 1}, {8, 0, 0}, {99, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.answer, OutputASIOMessageForTest(c.selector, c.value)) << c.selector << "/" << c.value;
}

}  // namespace
