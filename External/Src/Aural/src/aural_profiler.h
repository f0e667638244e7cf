// The profiling server (init flag 0x20): a non-blocking TCP listener on the
// loopback address through which a tool subscribes to the mixer's CPU
// figures and to snapshots of the DSP graph. Everything runs inside
// System::update on the caller's thread, at most every 50 ms.
//
// Unit identifiers on the wire are opaque numbers handed out per unit, not
// object addresses; a packet announcing a size outside 12..16384 bytes drops
// its client; a packet that arrives in pieces is kept across polls.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "External/Src/Aural/src/aural.h"
#include "External/Src/Aural/win32/src/aural_os_net.h"

namespace Aural {

class SystemI;
class DSPI;
struct OsCriticalSection;

#pragma pack(push, 1)
struct ProfilerPacketHeader {
    uint32_t size;       // header included
    uint32_t timestamp;  // ms since the server started
    uint8_t  type;
    uint8_t  subtype;
    uint16_t reserved;
};
struct ProfilerSubscribePacket {
    ProfilerPacketHeader header;
    uint8_t              type;
    uint8_t              subtype;
    uint32_t             interval;  // ms; 0 cancels
};
struct ProfilerCpuPacket {
    ProfilerPacketHeader header;
    float                mixer;
    float                stream;
    float                update;
};
struct ProfilerDspRecord {
    uint32_t id;
    char     name[32];
    int32_t  inputs;
    uint8_t  active;
    int32_t  treeLevel;
};
#pragma pack(pop)
static_assert(sizeof(ProfilerPacketHeader) == 12, "packet header is 12 bytes");
static_assert(sizeof(ProfilerSubscribePacket) == 18, "subscription is 18 bytes");
static_assert(sizeof(ProfilerCpuPacket) == 24, "CPU packet is 24 bytes");
static_assert(sizeof(ProfilerDspRecord) == 45, "graph record is 45 bytes");

enum {
    PROFILER_PACKET_SUBSCRIBE = 0,
    PROFILER_PACKET_DSP       = 1,
    PROFILER_PACKET_CPU       = 3,
};

const unsigned short kProfilerDefaultPort  = 9264;
const unsigned int   kProfilerPollMs       = 50;
const unsigned int   kProfilerBufferStep   = 16384;
const unsigned int   kProfilerMaxPacket    = 16384;  // largest packet a tool may send
const int            kProfilerSubscriptions = 32;

struct ProfilerClient {
    struct Subscription {
        uint8_t  type     = 255;  // 255: free
        uint8_t  subtype  = 0;
        uint32_t interval = 0;
        uint32_t lastSent = 0;
    };
    bool                 dead   = false;
    OsSocket             socket = kOsNoSocket;
    std::vector<uint8_t> send;  // capacity = send.size()
    unsigned int         readPosition  = 0;
    unsigned int         writePosition = 0;
    std::vector<uint8_t> incoming;  // a packet still arriving
    unsigned int         received = 0;
    unsigned int         packetsRead = 0;  // whole packets taken in
    Subscription         subscriptions[kProfilerSubscriptions];
};

class ProfilerModule {
public:
    virtual ~ProfilerModule() {}
    virtual AURAL_RESULT init() = 0;
    virtual AURAL_RESULT update(SystemI* system, unsigned int elapsed) = 0;
};

class Profiler {
public:
    // Does nothing when the server exists. Port 0 means 9264.
    static AURAL_RESULT create(unsigned short port);
    static AURAL_RESULT createDspModule();
    static AURAL_RESULT createCpuModule();
    // Act only while at most one system is initialised (the one closing).
    static AURAL_RESULT releaseCpuModule();
    static AURAL_RESULT releaseDspModule();
    static AURAL_RESULT release();
    // 77 without a server; otherwise the poll.
    static AURAL_RESULT update(SystemI* system, unsigned int elapsed);
    static Profiler*    instance();
    // Timestamps come from this clock; tests step their own.
    static void setClock(unsigned int (*now)());

    // Stamps and queues the packet on every client subscribed to its kind.
    AURAL_RESULT sendPacket(ProfilerPacketHeader* packet);

    std::vector<ProfilerClient*> mClients;
    OsSocket                     mListening = kOsNoSocket;
    unsigned short               mPort      = 0;

private:
    AURAL_RESULT poll(SystemI* system, unsigned int elapsed);
    AURAL_RESULT queue(ProfilerClient* client, ProfilerClient::Subscription* subscription,
                       const ProfilerPacketHeader* packet);
    AURAL_RESULT flush(ProfilerClient* client);
    void         readPackets(ProfilerClient* client);
    void         apply(ProfilerClient* client, const ProfilerSubscribePacket& packet);
    void         releaseClient(ProfilerClient* client);
    unsigned int now() const;

    std::vector<ProfilerModule*> mModules;
    ProfilerModule*              mCpuModule = nullptr;
    ProfilerModule*              mDspModule = nullptr;
    OsCriticalSection*           mLock      = nullptr;
    unsigned int                 mPollTime  = kProfilerPollMs;
    unsigned int                 mStartTime = 0;
};

// The graph walk: depth first from the system's DSP head, inputs in order; a
// unit reached along several paths has a record for each, its inputs only
// under the first.
class ProfilerDspModule : public ProfilerModule {
public:
    AURAL_RESULT init() override;
    AURAL_RESULT update(SystemI* system, unsigned int elapsed) override;

    std::vector<DSPI*>                          mStack;
    std::vector<ProfilerDspRecord>              mRecords;
    std::vector<uint8_t>                        mPacket;
    std::unordered_map<const DSPI*, uint32_t>   mIds;
    uint32_t                                    mNextId = 1;
};

class ProfilerCpuModule : public ProfilerModule {
public:
    AURAL_RESULT init() override { return AURAL_RESULT_OK; }
    AURAL_RESULT update(SystemI* system, unsigned int elapsed) override;
};

}  // namespace Aural
