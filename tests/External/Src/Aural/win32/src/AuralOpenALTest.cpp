// The OpenAL output on the project's stand-in library (bin/openal/openal32.dll,
// found through the folders added to the library search): device enumeration,
// the init and start sequences, the mix ring's position, unlock and restart,
// the listener update, the driver caps by EAX level, the EAX environment of
// each level, and init failures that leave nothing open.
#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/src/aural_output.h"
#include "External/Src/Aural/src/aural_reverbi.h"
#include "External/Src/Aural/src/aural_systemi.h"
#include "External/Src/Aural/win32/src/aural_openal.h"
#include "External/Src/Aural/win32/src/aural_output_openal.h"
#include "support/openalstandin/OpenAlStandIn.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Aural;

constexpr int OUTPUT_OPENAL = 8;

// Cuts the running program's full path after its last separator, so the result ends in one and
// callers append a name directly. Without any separator, npos + 1 wraps to 0 and the result is
// empty.
std::string Folder() {
    char  path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    return s.substr(0, s.find_last_of("\\/") + 1);
}

class AuralOpenAL : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string folder = Folder() + "openal";
        std::wstring wide(folder.begin(), folder.end());
        // AddDllDirectory takes a wide, absolute path, which the module's own path provides. The
        // folder counts only for loads that use the search flags, such as the one below.
        ASSERT_NE(nullptr, AddDllDirectory(wide.c_str()));
        s_module = LoadLibraryExA("openal32.dll", nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
        ASSERT_NE(nullptr, s_module);
        auto get = (AlStandInStateProc)(void*)GetProcAddress(s_module, "AlStandInGetState");
        ASSERT_NE(nullptr, get) << "the library found is not the stand-in";
        s_state = get();
    }
    // Clears the call log, the counters and the failure switches, then describes four devices: two
    // usable 1.1 ones, one that refuses to open and one of version 2.0. Whatever a test sets in
    // s_state beforehand is lost, so extensions and limits have to be written after this call.
    void SetUp() override {
        ASSERT_NE(nullptr, s_state);
        memset(s_state, 0, sizeof(*s_state));
        s_state->sourceState = 0x1012;  // playing
        Device(0, "Stand-in One", 1, 1);
        Device(1, "Stand-in Broken", 1, 1)->failOpen = true;
        Device(2, "Stand-in Three", 1, 1);
        Device(3, "Stand-in Two Point Oh", 2, 0);
        s_state->deviceCount = 4;
        OutputOpenALResetForTest();
    }
    // Some tests call this themselves to check what a release leaves behind, and the framework
    // calls it once more afterwards. Clearing handle makes the second call do nothing. output and
    // d are not cleared, so they may be used again only after another Create.
    void TearDown() override {
        if (handle)
            handle->release();
        handle = nullptr;
    }
    // Returns the record so that the caller can set further switches on it, as SetUp does with
    // failOpen. The other fields keep the zeros of the memset.
    AlStandInDevice* Device(int i, const char* name, int major, int minor) {
        AlStandInDevice& d = s_state->devices[i];
        strcpy(d.name, name);
        d.major = major;
        d.minor = minor;
        return &d;
    }
    // Selects the output without initialising the system, which is enough for listing devices and
    // asking for caps. The cast to SystemI reaches the output object, whose description table and
    // state the tests then call directly, past the public interface.
    void Create() {
        ASSERT_EQ(AURAL_RESULT_OK, System_Create(&handle));
        ASSERT_EQ(AURAL_RESULT_OK, handle->setOutput(OUTPUT_OPENAL));
        output = ((SystemI*)handle)->mOutput;
        d = &output->mDescription;
    }
    // A system of C = 2, N = 4, L = 1024 on the first device; the timer feed
    // is stopped again so that the test drives the ring itself.
    AURAL_RESULT Open(bool keepFeed = false) {
        Create();
        // Gives a ring of 4 x 1024 = 4096 frames. In 16-bit stereo one block is 1024 x 2 x 2 =
        // 4096 bytes and the whole ring 16384 bytes. The checks are EXPECT because an ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_EQ(AURAL_RESULT_OK, handle->setDSPBufferSize(1024, 4));
        AURAL_RESULT result = handle->init(8, 0, nullptr);
        if (result == AURAL_RESULT_OK && !keepFeed) {
            EXPECT_EQ(AURAL_RESULT_OK, d->stop(&output->mState));
        }
        return result;
    }
    // Matches by the start of the logged text, so "alListener" finds both the 3f and the fv calls,
    // and arguments can be added to narrow the match. Passing an earlier callCount as from limits
    // the search to the calls made since then.
    std::vector<std::string> Calls(const char* prefix, int from = 0) const {
        std::vector<std::string> found;
        for (int i = from; i < s_state->callCount; ++i)
            if (strncmp(s_state->calls[i], prefix, strlen(prefix)) == 0)
                found.push_back(s_state->calls[i]);
        return found;
    }

    static HMODULE           s_module;
    static AlStandInState*   s_state;
    System*                  handle = nullptr;
    Output*                  output = nullptr;
    const OutputDescription* d = nullptr;
};

HMODULE         AuralOpenAL::s_module = nullptr;
AlStandInState* AuralOpenAL::s_state = nullptr;

// Listed drivers are numbered without gaps: the devices at 0 and 2 become drivers 0 and 1, and
// index 2 is already out of range. Version 2.0 is left out although its major number is the higher
// one.
TEST_F(AuralOpenAL, DevicesThatOpenAndReportAtLeast11AreListed) {
    Create();
    int count = 0;
    ASSERT_EQ(AURAL_RESULT_OK, handle->getNumDrivers(&count));
    EXPECT_EQ(2, count) << "the broken second and the 2.0 fourth are left out";
    char name[64];
    ASSERT_EQ(AURAL_RESULT_OK, d->getDriverName(&output->mState, 0, name, sizeof(name)));
    EXPECT_STREQ("Stand-in One", name);
    // Six bytes hold five characters and the terminator, so a short buffer gets a cut but
    // terminated name.
    ASSERT_EQ(AURAL_RESULT_OK, d->getDriverName(&output->mState, 1, name, 6));
    EXPECT_STREQ("Stand", name);
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, d->getDriverName(&output->mState, 2, name, sizeof(name)));
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, d->getNumDrivers(&output->mState, nullptr));
    // Listing has to open devices to ask for their version; each one must be closed again by the
    // time the count is returned.
    EXPECT_EQ(0, s_state->openDevices);
    EXPECT_EQ(0, s_state->openContexts);
}

TEST_F(AuralOpenAL, InitMakesTheSourcesAndStartQueuesEveryMixBlock) {
    ASSERT_EQ(AURAL_RESULT_OK, Open(true));
    EXPECT_EQ(1u, Calls("alSpeedOfSound 340").size());
    // Eight voices without EAX: eight sources with four mono blocks of 2 x L.
    EXPECT_EQ(8u, Calls("alGenSources").size());
    // The format and size in the logged text separate the two kinds of block. A mono block is 1024
    // frames x 2 bytes = 2048, and 8 sources x 4 blocks make 32. A stereo mix block is 1024 x 2 x
    // 2 = 4096 bytes, one for each of the 4 ring blocks.
    int mono = 0, mix = 0;
    for (const std::string& c : Calls("alBufferData")) {
        mono += c.find(" 0x1101 2048 44100") != std::string::npos;
        mix += c.find(" 0x1103 4096 44100") != std::string::npos;
    }
    EXPECT_EQ(32, mono);
    EXPECT_EQ(4, mix) << "start fills the N blocks in the stereo format";
    // The mix source is the seventh: sources - C hardware channels come first.
    EXPECT_EQ(4u, Calls("alSourceQueueBuffers 7 1").size());
    EXPECT_EQ(1u, Calls("alSourcePlay 7").size());
    EXPECT_EQ(1u, Calls("alSourcei 7 0x1007 0").size());
    EXPECT_EQ(0u, Calls("EAX").size()) << "no EAX on this device";
    int rate = 0, format = 0;
    ASSERT_EQ(AURAL_RESULT_OK, ((SystemI*)handle)->getSoftwareFormat(&rate, &format, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(44100, rate);
    EXPECT_EQ(2, format);
    // Released here rather than by the framework, so that the closing calls can still be checked.
    TearDown();
    EXPECT_EQ(0, s_state->openDevices);
    EXPECT_EQ(0, s_state->openContexts);
    EXPECT_EQ(8u, Calls("alDeleteSources").size());
}

// Positions are in frames, lock offsets and lengths in bytes. The position is the head plus 1024
// for each processed block, modulo 4096: 3 blocks give 3072, while 4 give 4096 and wrap to 0. With
// all 4 processed the queue has run dry, which is when the source has to be played again.
TEST_F(AuralOpenAL, ThePositionFollowsTheProcessedBlocksAndAStarvedSourceRestarts) {
    ASSERT_EQ(AURAL_RESULT_OK, Open());
    struct {
        int          processed;
        unsigned int position;
        bool         restart;
    } cases[] = {{0, 0, false}, {3, 3072, false}, {4, 0, true}, {1, 1024, false}};
    for (const auto& c : cases) {
        s_state->processed = c.processed;
        int          before = s_state->callCount;
        // Starts at a value no case expects, so a call that leaves it unwritten fails even where
        // the answer is 0.
        unsigned int position = 99;
        ASSERT_EQ(AURAL_RESULT_OK, d->getPosition(&output->mState, &position));
        EXPECT_EQ(c.position, position) << c.processed << " processed";
        EXPECT_EQ(c.restart, !Calls("alSourcePlay 7", before).empty()) << c.processed << " processed";
    }
    // Two blocks handed back: the head moves by 2 L and the source, stopped,
    // plays again.
    void *       p1 = nullptr, *p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    // Byte 4096 is the start of block 1 and 8192 bytes cover blocks 1 and 2. The range ends at
    // 12288, inside the 16384-byte ring, so it comes back in one piece and the second pointer is
    // null.
    ASSERT_EQ(AURAL_RESULT_OK, d->lock(&output->mState, 4096, 8192, &p1, &p2, &l1, &l2));
    EXPECT_EQ(8192u, l1);
    EXPECT_EQ(nullptr, p2);
    s_state->sourceState = 0x1014;  // stopped
    int before = s_state->callCount;
    ASSERT_EQ(AURAL_RESULT_OK, d->unlock(&output->mState, p1, p2, l1, l2));
    // 8192 bytes are two blocks, and each is taken off the queue, refilled and queued again. The
    // name 9000 in the fill and in the queue call shows that it is the same buffer.
    EXPECT_EQ(2u, Calls("alSourceUnqueueBuffers 7 1", before).size());
    EXPECT_EQ(2u, Calls("alBufferData 9000 0x1103 4096 44100", before).size());
    EXPECT_EQ(2u, Calls("alSourceQueueBuffers 7 1 9000", before).size());
    EXPECT_EQ(1u, Calls("alSourcePlay 7", before).size());
    s_state->processed = 3;
    unsigned int position = 0;
    ASSERT_EQ(AURAL_RESULT_OK, d->getPosition(&output->mState, &position));
    // The head now stands at 2048 and three processed blocks add 3072: 5120 modulo 4096 is 1024.
    EXPECT_EQ((2048u + 3072u) % 4096u, position);
}

TEST_F(AuralOpenAL, UpdateWritesTheListenerOnlyWhenSomethingChanged) {
    ASSERT_EQ(AURAL_RESULT_OK, Open());
    int before = s_state->callCount;
    ASSERT_EQ(AURAL_RESULT_OK, handle->update());
    // Negating a z of zero gives minus zero, which is printed as "-0". Either spelling is
    // accepted, and the sum of 1 still demands exactly one write of the position.
    EXPECT_EQ(1u, Calls("alListener3f 0x1004 0 0 -0", before).size() + Calls("alListener3f 0x1004 0 0 0", before).size());
    EXPECT_EQ(1u, Calls("alListenerfv 0x100f 0 0 -1 0 1 -0", before).size()) << "forward and up, z negated";
    EXPECT_EQ(8u, Calls("alSourcef", before).size()) << "the roll-off factor on every source";
    EXPECT_EQ(1u, Calls("alDopplerFactor 1", before).size());
    before = s_state->callCount;
    ASSERT_EQ(AURAL_RESULT_OK, handle->update());
    EXPECT_EQ(0u, Calls("alListener", before).size()) << "nothing changed, nothing written";
    AURAL_VECTOR at = {1, 2, 3}, still = {0, 0, 0};
    ASSERT_EQ(AURAL_RESULT_OK, handle->set3DListenerAttributes(0, &at, &still, nullptr, nullptr));
    before = s_state->callCount;
    ASSERT_EQ(AURAL_RESULT_OK, handle->update());
    // Only z changes sign on the way to OpenAL: (1, 2, 3) is written as (1, 2, -3).
    EXPECT_EQ(1u, Calls("alListener3f 0x1004 1 2 -3", before).size());
}

// Each level has its own bit on top of the common 0x11: 0x100 for EAX 2, 0x200 for 3, 0x400 for 4
// and 0x800 for 5. Where several levels are reported the highest one decides, as the first and
// third rows show. The speaker mode is expected to differ from its starting -1 only at level 5.
// The extensions change between queries on one system, so they must be read afresh by each query.
TEST_F(AuralOpenAL, DriverCapsFollowTheEaxLevel) {
    struct {
        const char* extensions;
        int32_t     config;
        int         caps, voices, speakerMode;
    } cases[] = {{"EAX5.0 EAX4.0 ", 3, 0x800 | 0x11, 128, 5}, {"EAX5.0 ", 9, 0x800 | 0x11, 128, 2},
                 {"EAX4.0 EAX2.0 ", 0, 0x400 | 0x11, 64, -1}, {"EAX3.0 ", 0, 0x200 | 0x11, 64, -1},
                 {"EAX2.0 ", 0, 0x100 | 0x11, 32, -1},         {"", 0, 0x11, 8, -1}};
    Create();
    for (const auto& c : cases) {
        strcpy(s_state->extensions, c.extensions);
        s_state->speakerConfig = c.config;
        int caps = 0, minRate = 0, maxRate = 0, mode = -1, n2 = 0, n3 = 0, total = 0;
        ASSERT_EQ(AURAL_RESULT_OK,
                  d->getDriverCapsEx2(&output->mState, 0, &caps, &minRate, &maxRate, &mode, &n2, &n3, &total));
        EXPECT_EQ(c.caps, caps) << c.extensions;
        EXPECT_EQ(c.voices, total) << c.extensions;
        EXPECT_EQ(c.voices, n3) << c.extensions;
        EXPECT_EQ(c.speakerMode, mode) << c.extensions;
        EXPECT_EQ(44100, minRate);
    }
    EXPECT_EQ(0, s_state->openDevices);
}

// The environment by EAX level: the mix sources' sends off once, each FX
// slot prepared once (the system's init sets every instance), then the
// environment record (index -1 sent as 0).
TEST_F(AuralOpenAL, TheReverbEnvironmentIsSetByEaxLevel) {
    struct {
        const char* extensions;
        int         instance;
        uint32_t    muteProperty;
        int         prepared;  // FX slots prepared (the system's init sets every instance)
        uint32_t    size;      // of the environment record
        uint32_t    slotWord;  // first word of the set's GUID
    } cases[] = {{"EAX5.0 ", 0, 7, 4, 112, 0x91f9590f}, {"EAX5.0 ", 3, 7, 4, 112, 0xe2eb0eaa},
                 {"EAX4.0 ", 3, 7, 2, 112, 0xc4d79f1e}, {"EAX4.0 ", 1, 7, 2, 112, 0x1d433b88},
                 {"EAX3.0 ", 2, 7, 0, 112, 0xa8fa6882}, {"EAX2.0 ", 0, 4, 0, 56, 0x0306a6a8}};
    for (const auto& c : cases) {
        // Every row needs an empty log and unprepared slots. The extensions are written after
        // this, since it clears them, and before Open, since init already works by the level.
        SetUp();
        strcpy(s_state->extensions, c.extensions);
        ASSERT_EQ(AURAL_RESULT_OK, Open()) << c.extensions;
        ReverbProperties p = kReverbPropertiesOff;
        p.instance = c.instance;
        p.environment = -1;
        p.flags = 0x1234;
        ASSERT_EQ(AURAL_RESULT_OK, d->setReverbProperties(&output->mState, &p)) << c.extensions << c.instance;
        // The log goes back to SetUp, so both counts include what init did. Two muted sends in
        // total, one for each mix source, prove that the explicit call below init did not mute
        // them again.
        int mutes = 0, prepared = 0;
        for (int i = 0; i < s_state->eaxSetCount; ++i) {
            const AlStandInEaxSet& set = s_state->eaxSets[i];
            // The size is tested before the data is read as a 32-bit value; a property number
            // alone would not single out these writes.
            mutes += set.property == c.muteProperty && set.size == 4 && *(int32_t*)set.data == -10000;
            if (set.property == 0x10001) {
                ++prepared;
                // Character 3 is the level digit, '5' in "EAX5.0 ". Rows that expect no prepared
                // slot should not get here.
                EXPECT_EQ(c.extensions[3] == '5' ? 36u : 28u, set.size);
            }
        }
        EXPECT_EQ(2, mutes) << c.extensions << " instance " << c.instance;
        EXPECT_EQ(c.prepared, prepared) << c.extensions << " instance " << c.instance;
        const AlStandInEaxSet& last = s_state->eaxSets[s_state->eaxSetCount - 1];
        EXPECT_EQ(1u, last.property);
        EXPECT_EQ(c.size, last.size);
        EXPECT_EQ(c.slotWord, *(uint32_t*)last.guid) << c.extensions << " instance " << c.instance;
        // The 112-byte record starts with the environment, whereas the 56-byte one of EAX 2 holds
        // it at byte 36. The flags are the last four bytes of both, at offset 108 or 52.
        uint32_t environment = c.size == 112 ? *(uint32_t*)last.data : *(uint32_t*)(last.data + 36);
        EXPECT_EQ(0u, environment) << "-1 is sent as 0";
        EXPECT_EQ(0x34u, *(uint32_t*)(last.data + c.size - 4)) << "the flags' low byte";
        int before = s_state->eaxSetCount;
        ASSERT_EQ(AURAL_RESULT_OK, d->setReverbProperties(&output->mState, &p));
        EXPECT_EQ(before + 1, s_state->eaxSetCount) << "again: only the environment";
        TearDown();
    }
}

TEST_F(AuralOpenAL, EnvironmentErrorsHaveTheirResults) {
    strcpy(s_state->extensions, "EAX5.0 ");
    ASSERT_EQ(AURAL_RESULT_OK, Open());
    ReverbProperties p = kReverbPropertiesOff;
    EXPECT_EQ(AURAL_RESULT_INVALID_PARAM, d->setReverbProperties(&output->mState, nullptr));
    // Init has already prepared the slots, and a prepared slot is not prepared again. Without this
    // reset the lock set below would not be noticed.
    OutputOpenALResetForTest();  // the slots are prepared again
    s_state->slotLocked = 1;     // locked with no reverb in it
    EXPECT_EQ(AURAL_RESULT_REVERB_INSTANCE, d->setReverbProperties(&output->mState, &p));
    s_state->slotLocked = 0;
    // Property 1 is the environment record itself, so the failure comes from that write and not
    // from preparing the slot. The lock is lifted first because it would otherwise give its own
    // result.
    s_state->failEaxProperty = 1;
    EXPECT_EQ(AURAL_RESULT_OUTPUT_DRIVER_CALL, d->setReverbProperties(&output->mState, &p));
}

TEST_F(AuralOpenAL, AFailedInitLeavesNothingOpen) {
    struct {
        int maxSources;
        int result;
    } cases[] = {{1, AURAL_RESULT_OUTPUT_INIT}};  // one source for a stereo mix
    for (const auto& c : cases) {
        // The zero left by SetUp sets no limit, as the eight sources of the other tests show. A
        // limit of 1 lets the first source succeed and the second fail, so init has to undo a
        // half-finished start.
        s_state->maxSources = c.maxSources;
        EXPECT_EQ(c.result, Open()) << c.maxSources << " sources";
        EXPECT_EQ(0, s_state->openDevices);
        EXPECT_EQ(0, s_state->openContexts);
        // Releases the failed system before the next Open overwrites handle.
        TearDown();
    }
    s_state->deviceCount = 0;
    EXPECT_EQ(AURAL_RESULT_OUTPUT_INIT, Open()) << "no device";
}

// A system that only listed the devices and was released lets the library
// go, so the next binding loads the library asked for.
TEST_F(AuralOpenAL, ALibraryWithoutTheEntryPointsIsRefused) {
    Create();
    int count = 0;
    ASSERT_EQ(AURAL_RESULT_OK, handle->getNumDrivers(&count));
    // Releasing the system is what gives up the binding made by the listing above; OpenALLoad is
    // tried only after that.
    TearDown();
    OpenALEntries table;
    EXPECT_FALSE(OpenALLoad(nullptr, nullptr));
    EXPECT_FALSE(OpenALLoad("no-such-library.dll", &table));
    // This library does load, unlike the one before it, so the refusal comes from the missing
    // entry points.
    std::string other = Folder() + "asio\\AsioStandIn.dll";
    EXPECT_FALSE(OpenALLoad(other.c_str(), &table)) << "a library without the names";
}

}  // namespace
