// The profiling server seen from a tool on the loopback address: accepting,
// subscriptions (split across reads, cancelled, a 33rd), CPU packets at the
// asked interval on a stepped clock, the graph walk and packet limits.
#include <winsock2.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AuralTestSystem.h"
#include "External/Src/Aural/src/aural_dspi.h"
#include "External/Src/Aural/src/aural_profiler.h"
#include "External/Src/Aural/src/aural_string.h"
#include "TestWait.h"

using namespace Aural;
using namespace AuralTest;

namespace {

// Time in milliseconds as the profiler sees it. It moves only when a test or poll() changes it, so
// packet timestamps are exact.
unsigned int gNow = 0;
unsigned int TestClock() {
    return gNow;
}

class AuralProfiler : public testing::Test {
protected:
    void SetUp() override {
        gNow = 0;
        // Installed before the server is created, so that it starts on the stepped clock at 0.
        Profiler::setClock(TestClock);
        mSystem = MakeTestSystem(TestSystemSetup());
        // Another program may hold a port: take the first free one.
        AURAL_RESULT result = AURAL_RESULT_NET_SOCKET;
        // The result starts as an error so that the loop runs at least once. The increment also
        // follows a successful create: success on 39264 leaves mPort at 39265, which the decrement
        // below takes back.
        for (mPort = 39264; mPort < 39300 && result != AURAL_RESULT_OK; ++mPort)
            result = Profiler::create(mPort);
        --mPort;
        ASSERT_EQ(AURAL_RESULT_OK, result);
        ASSERT_EQ(AURAL_RESULT_OK, Profiler::createDspModule());
        ASSERT_EQ(AURAL_RESULT_OK, Profiler::createCpuModule());
    }
    void TearDown() override {
        if (mClient != INVALID_SOCKET)
            closesocket(mClient);
        // Taken down in the reverse order of SetUp: modules, server, clock, and the system last.
        Profiler::releaseCpuModule();
        Profiler::releaseDspModule();
        Profiler::release();
        Profiler::setClock(nullptr);
        mSystem->release();
    }
    void connectTool() {
        mClient = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to     = {};
        to.sin_family      = AF_INET;
        to.sin_port        = htons(mPort);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Connecting succeeds as soon as the listening socket queues the connection. The server
        // takes it in only during an update, hence the polling below.
        ASSERT_EQ(0, connect(mClient, (sockaddr*)&to, sizeof(to)));
        // Bounds each recv, so a packet that doesn't come fails the test instead of hanging it.
        DWORD limit = TEST_WAIT_MS;
        setsockopt(mClient, SOL_SOCKET, SO_RCVTIMEO, (const char*)&limit, sizeof(limit));
        // Accepted at a poll once the connection is pending.
        ASSERT_TRUE(TestWaitFor([&] {
            poll(0);
            return !Profiler::instance()->mClients.empty();
        }));
    }
    // One poll at the stepped clock.
    void poll(unsigned int step) {
        // A step of 0 lets the server do its socket work without time passing, so wait loops can
        // poll as often as they like without making a packet due.
        gNow += step;
        ASSERT_EQ(AURAL_RESULT_OK, Profiler::update(mSystem, kProfilerPollMs));
    }
    void sendBytes(const void* data, size_t size) {
        ASSERT_EQ((int)size, send(mClient, (const char*)data, (int)size, 0));
    }
    void subscribe(uint8_t type, uint32_t interval) {
        ProfilerSubscribePacket packet = {};
        packet.header.size             = sizeof(packet);
        packet.type                    = type;
        packet.interval                = interval;
        sendBytes(&packet, sizeof(packet));
        // Counts whole packets only; pollUntilRead compares this with the server's own count. Code
        // that sends bytes directly must keep it up itself.
        ++mSent;
    }
    // Polls until the server has taken in this many packets from the tool.
    void pollUntilRead() {
        // Needs a connected tool, as it looks at client 0. Both counts run from the start of the
        // connection, so it waits for everything sent so far, not just the last packet.
        ASSERT_TRUE(TestWaitFor([&] {
            poll(0);
            return Profiler::instance()->mClients[0]->packetsRead >= mSent;
        }));
    }
    bool receive(void* data, size_t size) {
        size_t done = 0;
        while (done < size) {
            // TCP may hand over a packet in pieces, so reading goes on until the full size is
            // there. 0 means the server closed the connection, a negative value an error or the
            // timeout.
            int n = recv(mClient, (char*)data + done, (int)(size - done), 0);
            if (n <= 0)
                return false;
            done += (size_t)n;
        }
        return true;
    }
    std::vector<uint8_t> packet() {
        ProfilerPacketHeader header = {};
        // The size in the header includes the header itself. A smaller value is refused, as the
        // subtraction for the rest would wrap round. An empty vector stands for failure.
        if (!receive(&header, sizeof(header)) || header.size < sizeof(header))
            return {};
        std::vector<uint8_t> all(header.size);
        memcpy(all.data(), &header, sizeof(header));
        if (!receive(all.data() + sizeof(header), header.size - sizeof(header)))
            return {};
        return all;
    }
    static ProfilerPacketHeader headerOf(const std::vector<uint8_t>& p) {
        ProfilerPacketHeader header = {};
        // A packet too short for a header gives an all-zero one.
        if (p.size() >= sizeof(header))
            memcpy(&header, p.data(), sizeof(header));
        return header;
    }

    SystemI*       mSystem = nullptr;
    unsigned short mPort   = 0;
    SOCKET         mClient = INVALID_SOCKET;
    unsigned int   mSent   = 0;  // whole packets sent by the tool
};

TEST_F(AuralProfiler, ListensOnTheLoopbackAddressOnly) {
    sockaddr_in at  = {};
    int         len = sizeof(at);
    // Asks the socket itself what it is bound to; address and port come back in network byte
    // order.
    ASSERT_EQ(0, getsockname((SOCKET)Profiler::instance()->mListening, (sockaddr*)&at, &len));
    EXPECT_EQ(htonl(INADDR_LOOPBACK), at.sin_addr.s_addr);
    EXPECT_EQ(htons(mPort), at.sin_port);
}

TEST_F(AuralProfiler, CpuPacketsComeAtTheSubscribedIntervalUntilCancelled) {
    connectTool();
    for (int i = 0; i < 10; ++i)
        poll(50);  // not subscribed: nothing is queued
    // 500 ms have passed by now, so anything sent without a subscription would have moved the
    // write position.
    EXPECT_EQ(0u, Profiler::instance()->mClients[0]->writePosition);

    // The subscription arrives in two pieces, one poll apart.
    gNow = 0;
    ProfilerSubscribePacket sub = {};
    sub.header.size             = sizeof(sub);
    sub.type                    = PROFILER_PACKET_CPU;
    sub.interval                = 1000;
    sendBytes(&sub, 7);
    // Waiting for exactly 7 received bytes makes sure the server read the first piece alone; sent
    // back to back, the two could arrive joined.
    ASSERT_TRUE(TestWaitFor([&] {
        poll(0);
        return Profiler::instance()->mClients[0]->received == 7;
    }));
    sendBytes((const char*)&sub + 7, sizeof(sub) - 7);
    // Counted by hand because the pieces went round subscribe().
    ++mSent;
    pollUntilRead();
    ASSERT_EQ(PROFILER_PACKET_CPU, Profiler::instance()->mClients[0]->subscriptions[0].type);

    for (int i = 0; i < 62; ++i)
        poll(50);  // to 3100 ms
    std::vector<unsigned int> stamps;
    for (int i = 0; i < 3; ++i) {
        std::vector<uint8_t> p = packet();
        ASSERT_EQ(sizeof(ProfilerCpuPacket), p.size());
        ASSERT_EQ(PROFILER_PACKET_CPU, headerOf(p).type);
        stamps.push_back(headerOf(p).timestamp);
        if (i == 1) {
            // The interval 0 cancels here because the CPU type is already subscribed. For the
            // graph type, not yet subscribed, the same 0 starts a subscription.
            subscribe(PROFILER_PACKET_CPU, 0);  // cancel, then ask for graphs
            pollUntilRead();
            subscribe(PROFILER_PACKET_DSP, 0);
            pollUntilRead();
            break;
        }
    }
    // A packet goes out at the first poll more than 1000 ms after the last one: at 1000 the
    // difference is only equal, so 1050, then 2100. The third would be due at 3150, past the 3100
    // reached here.
    EXPECT_EQ((std::vector<unsigned int>{1050, 2100}), stamps);
    // Moves the clock to 3150, just when the next CPU packet would have been due without the
    // cancel.
    poll(50);
    // The first packet after the cancel is a graph: no CPU packet came between.
    std::vector<uint8_t> next = packet();
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(PROFILER_PACKET_DSP, headerOf(next).type);
}

TEST_F(AuralProfiler, AThirtyThirdSubscriptionIsIgnored) {
    connectTool();
    // Types 10 to 41 are 32 different ones, which fills the table.
    for (int type = 10; type < 42; ++type)
        subscribe((uint8_t)type, 500);
    subscribe(PROFILER_PACKET_CPU, 500);
    pollUntilRead();
    int used = 0;
    // Type 255 marks a free slot.
    for (const ProfilerClient::Subscription& s : Profiler::instance()->mClients[0]->subscriptions)
        used += s.type != 255;
    EXPECT_EQ(32, used);
    // The extra subscription must not have pushed out an earlier one either.
    for (const ProfilerClient::Subscription& s : Profiler::instance()->mClients[0]->subscriptions)
        EXPECT_NE(PROFILER_PACKET_CPU, s.type);
}

TEST_F(AuralProfiler, APacketSizeOutsideTheLimitsDropsTheTool) {
    // 5 is less than the header itself, 16385 one more than 16 KB. Each size needs a new
    // connection, since the server drops the tool each time.
    for (uint32_t size : {5u, 16385u, 100000u}) {
        connectTool();
        ProfilerPacketHeader header = {};
        header.size                 = size;
        sendBytes(&header, sizeof(header));
        ASSERT_TRUE(TestWaitFor([&] {
            poll(0);
            return Profiler::instance()->mClients.empty();
        })) << size;
        char byte = 0;
        // recv gives 0 only for an orderly close; a timeout would give an error instead.
        EXPECT_EQ(0, recv(mClient, &byte, 1, 0)) << size;  // closed by the server
        closesocket(mClient);
        // Keeps TearDown from closing the same socket again.
        mClient = INVALID_SOCKET;
    }
}

DSPI* Unit(SystemI* system, const char* name) {
    DSPDescription description = DSPDescription();
    StrCopy(description.name, name);
    DSPI* unit = nullptr;
    EXPECT_EQ(AURAL_RESULT_OK, system->createDSP(&description, &unit));
    return unit;
}

TEST_F(AuralProfiler, TheGraphIsWalkedDepthFirstWithASharedUnitPerPath) {
    DSPI* head = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, mSystem->getDSPHead(&head));
    DSPI* a      = Unit(mSystem, "walk A");
    DSPI* b      = Unit(mSystem, "walk B");
    DSPI* shared = Unit(mSystem, "walk shared");
    DSPI* below  = Unit(mSystem, "walk below");
    // Only A is made active, so only its entry in the walk may carry the "+".
    a->setActive(true);
    // Builds a diamond: head takes A and B, both take the shared unit, and that takes the one
    // below.
    ASSERT_EQ(AURAL_RESULT_OK, head->addInputInternal(a, true, nullptr, true, nullptr));
    ASSERT_EQ(AURAL_RESULT_OK, head->addInputInternal(b, true, nullptr, true, nullptr));
    ASSERT_EQ(AURAL_RESULT_OK, a->addInputInternal(shared, true, nullptr, true, nullptr));
    ASSERT_EQ(AURAL_RESULT_OK, b->addInputInternal(shared, true, nullptr, true, nullptr));
    ASSERT_EQ(AURAL_RESULT_OK, shared->addInputInternal(below, true, nullptr, true, nullptr));

    connectTool();
    subscribe(PROFILER_PACKET_DSP, 0);
    pollUntilRead();
    poll(50);
    std::vector<uint8_t> p = packet();
    ASSERT_GE(p.size(), sizeof(ProfilerPacketHeader));
    // The packet is a 12-byte header followed by packed records of 45 bytes each.
    ASSERT_EQ(0u, (p.size() - 12) % 45);
    size_t n = (p.size() - 12) / 45;
    std::vector<ProfilerDspRecord> records(n);
    memcpy(records.data(), p.data() + 12, n * 45);
    // The head plus five visits: A, shared, below, B and shared again.
    ASSERT_GE(n, 6u);
    EXPECT_EQ(head->mNumInputs, records[0].inputs);

    std::vector<std::string> walk;
    uint32_t                 sharedId[2] = {0, 0};
    int                      shares      = 0;
    for (const ProfilerDspRecord& r : records) {
        std::string name(r.name);
        // Skips the head and other units the system made for itself.
        if (name.compare(0, 5, "walk ") != 0)
            continue;
        // An entry is the name, "+" if active, and the number of inputs: "A+1" is A, active, with
        // one input.
        walk.push_back(name.substr(5) + (r.active ? "+" : "") + std::to_string(r.inputs));
        if (name == "walk shared" && shares < 2)
            sharedId[shares++] = r.id;
        for (const DSPI* unit : {a, b, shared, below})
            EXPECT_NE((uint32_t)(uintptr_t)unit, r.id);  // no addresses on the wire
    }
    // The shared unit is listed under both parents, but its inputs are followed only the first
    // time: "below" appears once, while the second "shared1" still reports one input.
    EXPECT_EQ((std::vector<std::string>{"A+1", "shared1", "below0", "B1", "shared1"}), walk);
    // The equal, non-zero id is how a tool can tell that both entries are one unit.
    EXPECT_EQ(sharedId[0], sharedId[1]);
    EXPECT_NE(0u, sharedId[0]);
}

TEST(AuralProfilerSystem, InitWithProfilingStartsTheServerAndCloseEndsIt) {
    System* handle = nullptr;
    ASSERT_EQ(AURAL_RESULT_OK, System_Create(&handle));
    SystemI* system      = (SystemI*)handle;
    // Must be set before init, which starts the server on it. 39301 lies outside the ports the
    // fixture tries, 39264 to 39299.
    system->mProfilePort = 39301;
    ASSERT_EQ(AURAL_RESULT_OK, system->setOutput(AURAL_OUTPUTTYPE_NOSOUND_NRT));
    ASSERT_EQ(AURAL_RESULT_OK, system->init(16, 0x20, nullptr));
    ASSERT_NE(nullptr, Profiler::instance());
    EXPECT_EQ(39301, Profiler::instance()->mPort);
    EXPECT_EQ(AURAL_RESULT_OK, system->update());
    EXPECT_EQ(AURAL_RESULT_OK, system->release());
    EXPECT_EQ(nullptr, Profiler::instance());
}

}  // namespace
