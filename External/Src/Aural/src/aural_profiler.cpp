/*
 * Serves profiling tools over the network with CPU figures and a picture of the DSP graph. One
 * shared profiler exists at a time: create makes it, the module creators add data sources, and
 * update drives it at intervals. Each due poll accepts a connection, lets the modules measure and
 * pass packets to sendPacket, then reads subscriptions and flushes output. Packets are queued per
 * client for matching subscriptions, and bytes the socket cannot take wait for a later poll. A
 * lock guards the client list, and release acts when the last system closes.
 */
#include "External/Src/Aural/src/aural_profiler.h"

#include <cstring>
#include <new>

#include "External/Src/Aural/src/aural_dspi.h"
#include "External/Src/Aural/src/aural_globals.h"
#include "External/Src/Aural/src/aural_os_misc.h"
#include "External/Src/Aural/src/aural_systemi.h"

namespace Aural {

namespace {

// Null means there is no profiler. It is set once create has fully succeeded and cleared at the
// start of release.
Profiler* sProfiler = nullptr;

unsigned int SystemClock() {
    unsigned int ms = 0;
    OsTimeGetMs(&ms);
    return ms;
}

unsigned int (*sClock)() = SystemClock;

// Release calls act only for the last system closing.
bool LastSystem() {
    // With no globals left, the caller also counts as the last system.
    return !gGlobal || gGlobal->initialisedSystems <= 1;
}

// Holds the critical section for a scope, so every return path leaves it. A null lock is accepted
// and does nothing.
class Locked {
public:
    explicit Locked(OsCriticalSection* lock) : mLock(lock) {
        if (mLock)
            OsCriticalSectionEnter(mLock);
    }
    ~Locked() {
        if (mLock)
            OsCriticalSectionLeave(mLock);
    }

private:
    OsCriticalSection* mLock;
};

const int kMaxPacketsPerPoll = 64;  // a busy tool cannot hold the update thread

}  // namespace

Profiler* Profiler::instance() {
    return sProfiler;
}

void Profiler::setClock(unsigned int (*now)()) {
    // Passing null restores the system clock. Packet times are differences from a start time read
    // in create, so a clock should be set before that.
    sClock = now ? now : SystemClock;
}

unsigned int Profiler::now() const {
    return sClock();
}

AURAL_RESULT Profiler::create(unsigned short port) {
    // A second call succeeds without looking at its port; the running profiler keeps the one it
    // has.
    if (sProfiler)
        return AURAL_RESULT_OK;
    Profiler* profiler = new (std::nothrow) Profiler();
    if (!profiler)
        return AURAL_RESULT_MEMORY;
    AURAL_RESULT result = OsNetInit();
    if (result != AURAL_RESULT_OK) {
        delete profiler;
        return result;
    }
    profiler->mPort = port ? port : kProfilerDefaultPort;
    result          = OsNetListen(profiler->mPort, &profiler->mListening, true);
    if (result == AURAL_RESULT_OK)
        result = OsCriticalSectionCreate(&profiler->mLock, false);
    // Failures of the listening socket and of the lock share this path, which also undoes
    // OsNetInit.
    if (result != AURAL_RESULT_OK) {
        OsNetClose(profiler->mListening);
        OsNetShutDown();
        delete profiler;
        return result;
    }
    profiler->mStartTime = profiler->now();
    // Published last, so other calls do not meet a profiler without its socket or lock.
    sProfiler            = profiler;
    return AURAL_RESULT_OK;
}

template <typename Module>
static AURAL_RESULT CreateModule(ProfilerModule** slot, std::vector<ProfilerModule*>* modules) {
    if (*slot)
        return AURAL_RESULT_OK;
    ProfilerModule* module = new (std::nothrow) Module();
    if (!module)
        return AURAL_RESULT_MEMORY;
    // The module enters the list and the slot after init succeeds, so poll does not update one
    // that failed to set up.
    AURAL_RESULT result = module->init();
    if (result != AURAL_RESULT_OK) {
        delete module;
        return result;
    }
    modules->push_back(module);
    *slot = module;
    return AURAL_RESULT_OK;
}

AURAL_RESULT Profiler::createDspModule() {
    return sProfiler ? CreateModule<ProfilerDspModule>(&sProfiler->mDspModule, &sProfiler->mModules)
                     : AURAL_RESULT_UNINITIALIZED;
}

AURAL_RESULT Profiler::createCpuModule() {
    return sProfiler ? CreateModule<ProfilerCpuModule>(&sProfiler->mCpuModule, &sProfiler->mModules)
                     : AURAL_RESULT_UNINITIALIZED;
}

static AURAL_RESULT ReleaseModule(ProfilerModule** slot, std::vector<ProfilerModule*>* modules) {
    // While another system is still open the module stays, and the call reports success.
    if (!*slot || !LastSystem())
        return AURAL_RESULT_OK;
    // The list must lose the pointer before the delete, since poll and release go through every
    // module in it.
    for (size_t i = 0; i < modules->size(); ++i)
        if ((*modules)[i] == *slot) {
            modules->erase(modules->begin() + (long)i);
            break;
        }
    delete *slot;
    *slot = nullptr;
    return AURAL_RESULT_OK;
}

AURAL_RESULT Profiler::releaseCpuModule() {
    return sProfiler ? ReleaseModule(&sProfiler->mCpuModule, &sProfiler->mModules) : AURAL_RESULT_OK;
}

AURAL_RESULT Profiler::releaseDspModule() {
    return sProfiler ? ReleaseModule(&sProfiler->mDspModule, &sProfiler->mModules) : AURAL_RESULT_OK;
}

AURAL_RESULT Profiler::release() {
    if (!sProfiler || !LastSystem())
        return AURAL_RESULT_OK;
    Profiler* profiler = sProfiler;
    // Cleared before the teardown, so the static calls find no profiler while its parts are being
    // destroyed.
    sProfiler          = nullptr;
    OsNetClose(profiler->mListening);
    for (ProfilerClient* client : profiler->mClients)
        profiler->releaseClient(client);
    profiler->mClients.clear();
    for (ProfilerModule* module : profiler->mModules)
        delete module;
    profiler->mModules.clear();
    if (profiler->mLock)
        OsCriticalSectionFree(profiler->mLock);
    // The network layer is shut down after the listening and client sockets are closed.
    OsNetShutDown();
    delete profiler;
    return AURAL_RESULT_OK;
}

AURAL_RESULT Profiler::update(SystemI* system, unsigned int elapsed) {
    return sProfiler ? sProfiler->poll(system, elapsed) : AURAL_RESULT_UNINITIALIZED;
}

void Profiler::releaseClient(ProfilerClient* client) {
    OsNetClose(client->socket);
    delete client;
}

AURAL_RESULT Profiler::poll(SystemI* system, unsigned int elapsed) {
    // Elapsed time adds up until a poll is due. The excess over kProfilerPollMs is dropped, not
    // carried over.
    mPollTime += elapsed;
    if (mPollTime < kProfilerPollMs)
        return AURAL_RESULT_OK;
    mPollTime = 0;

    OsSocket     socket = kOsNoSocket;
    // One connection at most is taken per poll; others wait for the next. A failed accept is not
    // reported, because result is overwritten below.
    AURAL_RESULT result = OsNetAccept(mListening, &socket);
    if (result == AURAL_RESULT_OK && socket != kOsNoSocket) {
        ProfilerClient* client = new (std::nothrow) ProfilerClient();
        if (!client) {
            OsNetClose(socket);
            return AURAL_RESULT_MEMORY;
        }
        client->socket = socket;
        // The send buffer can grow later in queue, but the incoming one stays at this size, which
        // is why readPackets refuses larger packets.
        client->send.assign(kProfilerBufferStep, 0);
        client->incoming.assign(kProfilerMaxPacket, 0);
        Locked locked(mLock);
        mClients.push_back(client);
    }

    // The modules run without the lock held, because they reach sendPacket, which takes it itself.
    for (ProfilerModule* module : mModules) {
        result = module->update(system, 0);
        if (result != AURAL_RESULT_OK)
            return result;
    }

    result = AURAL_RESULT_OK;
    {
        Locked locked(mLock);
        for (ProfilerClient* client : mClients) {
            if (client->dead)
                continue;
            readPackets(client);
            AURAL_RESULT flushed = flush(client);
            // A socket that would block is normal: the rest stays queued. Any other error marks
            // the client dead and ends this round; removing it here would disturb the loop over
            // the list.
            if (flushed != AURAL_RESULT_OK && flushed != AURAL_RESULT_NET_WOULD_BLOCK) {
                client->dead = true;
                result       = flushed;
                break;
            }
        }
    }
    Locked locked(mLock);
    // Erasing moves the next client into slot i, so the index advances only when nothing was
    // removed.
    for (size_t i = 0; i < mClients.size();) {
        if (mClients[i]->dead) {
            releaseClient(mClients[i]);
            mClients.erase(mClients.begin() + (long)i);
        } else {
            ++i;
        }
    }
    return result;
}

// Reads what has arrived without waiting; a packet that is still coming in
// stays in the client's buffer for the next poll.
void Profiler::readPackets(ProfilerClient* client) {
    // A packet with a body takes two rounds, one for its header and one for the rest, so 64 rounds
    // read at most 32 of them.
    for (int packets = 0; packets < kMaxPacketsPerPoll && !client->dead; ++packets) {
        const unsigned int header = sizeof(ProfilerPacketHeader);
        // The target is the header until that is complete, then the whole packet, whose size is in
        // its first four bytes.
        unsigned int       want   = header;
        if (client->received >= header) {
            uint32_t size;
            memcpy(&size, client->incoming.data(), 4);
            want = size;
        }
        if (client->received < want) {
            unsigned int got    = 0;
            // Asking for just the missing bytes keeps the start of the next packet in the socket,
            // so the buffer holds one packet at a time.
            AURAL_RESULT result = OsNetRead(client->socket, client->incoming.data() + client->received,
                                            want - client->received, &got);
            client->received += got;
            if (result == AURAL_RESULT_NET_WOULD_BLOCK)
                return;
            if (result != AURAL_RESULT_OK) {
                client->dead = true;
                return;
            }
        }
        if (client->received == header && want == header) {
            uint32_t size;
            memcpy(&size, client->incoming.data(), 4);
            // The size becomes the next read target, so it must be checked first: anything above
            // kProfilerMaxPacket would write past the incoming buffer. A size equal to the header
            // means no body, and the packet is handled at once.
            if (size < header || size > kProfilerMaxPacket) {
                client->dead = true;
                return;
            }
            if (size > header)
                continue;  // the body next
        }
        ProfilerPacketHeader packet;
        memcpy(&packet, client->incoming.data(), sizeof(packet));
        // Packets of other kinds are read and dropped. The length test keeps a short subscribe
        // packet from being filled out with old bytes in the buffer.
        if (packet.type == PROFILER_PACKET_SUBSCRIBE && packet.subtype == 0 &&
            client->received >= sizeof(ProfilerSubscribePacket)) {
            ProfilerSubscribePacket subscribe;
            memcpy(&subscribe, client->incoming.data(), sizeof(subscribe));
            apply(client, subscribe);
        }
        client->received = 0;
        ++client->packetsRead;
    }
}

// Type 255 marks a free slot. A pair already present is changed in place, or freed by an interval
// of 0, so a type and subtype occupy one slot at most.
void Profiler::apply(ProfilerClient* client, const ProfilerSubscribePacket& packet) {
    ProfilerClient::Subscription* free = nullptr;
    for (ProfilerClient::Subscription& s : client->subscriptions) {
        if (s.type == packet.type && s.subtype == packet.subtype) {
            if (packet.interval == 0)
                s.type = 255;
            else
                s.interval = packet.interval;
            return;
        }
        if (!free && s.type == 255)
            free = &s;
    }
    // When all slots are taken the request is dropped without notice. Type 255 is refused because
    // its slot would still look free.
    if (!free || packet.type == 255)
        return;
    free->type     = packet.type;
    free->subtype  = packet.subtype;
    free->interval = packet.interval;
    // Zero stands for the profiler's start, so with an interval of 100 a first packet stamped 5000
    // is sent at once.
    free->lastSent = 0;
}

// The bytes from readPosition to writePosition are still unsent. The positions return to 0 once
// everything is out, which frees the whole buffer for queue.
AURAL_RESULT Profiler::flush(ProfilerClient* client) {
    while (client->readPosition < client->writePosition) {
        unsigned int piece = client->writePosition - client->readPosition;
        if (piece > kProfilerBufferStep)
            piece = kProfilerBufferStep;
        unsigned int sent   = 0;
        AURAL_RESULT result = OsNetWrite(client->socket, client->send.data() + client->readPosition, piece, &sent);
        // Counted before the result is checked, so bytes that went out ahead of an error or a full
        // socket are not sent twice.
        client->readPosition += sent;
        if (result != AURAL_RESULT_OK)
            return result;
    }
    client->readPosition  = 0;
    client->writePosition = 0;
    return AURAL_RESULT_OK;
}

AURAL_RESULT Profiler::queue(ProfilerClient* client, ProfilerClient::Subscription* subscription,
                             const ProfilerPacketHeader* packet) {
    unsigned int size = packet->size;
    // Grows in whole steps with one added, so a packet of exactly two steps gets three. Bytes
    // already waiting are kept.
    if (size > client->send.size())
        client->send.resize(((size_t)size / kProfilerBufferStep + 1) * kProfilerBufferStep, 0);
    // After a successful flush writePosition is 0 and the buffer holds at least size bytes, so the
    // copy below fits. If the socket is full, the packet is dropped and lastSent stays, leaving
    // the subscription due.
    if ((size_t)client->writePosition + size > client->send.size()) {
        AURAL_RESULT result = flush(client);
        if (result == AURAL_RESULT_NET_WOULD_BLOCK)
            return result;
        if (result != AURAL_RESULT_OK) {
            // The loss of one client is reported as success so that sendPacket goes on to the
            // others; poll removes the client later.
            client->dead = true;
            return AURAL_RESULT_OK;
        }
    }
    subscription->lastSent = packet->timestamp;
    memcpy(client->send.data() + client->writePosition, packet, size);
    client->writePosition += size;
    return AURAL_RESULT_OK;
}

AURAL_RESULT Profiler::sendPacket(ProfilerPacketHeader* packet) {
    Locked locked(mLock);
    // Milliseconds since create. All clients share this stamp, and lastSent is compared with it.
    packet->timestamp = now() - mStartTime;
    for (ProfilerClient* client : mClients) {
        if (client->dead)
            continue;
        for (ProfilerClient::Subscription& s : client->subscriptions) {
            if (s.type != packet->type || s.subtype != packet->subtype)
                continue;
            // The test is strict: with an interval of 500 and a last packet at 1000, a packet at
            // 1500 is skipped and one at 1501 is sent.
            if (s.interval < packet->timestamp - s.lastSent) {
                AURAL_RESULT result = queue(client, &s, packet);
                if (result != AURAL_RESULT_OK)
                    return result;
            }
            break;
        }
    }
    return AURAL_RESULT_OK;
}

AURAL_RESULT ProfilerCpuModule::update(SystemI* system, unsigned int) {
    ProfilerCpuPacket packet = {};
    AURAL_RESULT      result = system->getCPUUsage(&packet.mixer, &packet.stream, &packet.update, nullptr);
    if (result != AURAL_RESULT_OK)
        return result;
    // The size covers the whole packet and queue copies that many bytes from the header's address,
    // so the header must stay the first member. sendPacket fills in the timestamp.
    packet.header.size = sizeof(packet);
    packet.header.type = PROFILER_PACKET_CPU;
    return sProfiler ? sProfiler->sendPacket(&packet.header) : AURAL_RESULT_OK;
}

AURAL_RESULT ProfilerDspModule::init() {
    // Reserved to avoid early reallocations; larger graphs still grow both vectors.
    mStack.reserve(32);
    mRecords.reserve(300);
    return AURAL_RESULT_OK;
}

// Walks the graph depth first with its own stack. A unit reached again gets another record with
// the same number, but its inputs are not walked twice, which also ends the walk on a loop. If A
// has inputs B and C, both fed by D, the records are A, B, D, C, D.
AURAL_RESULT ProfilerDspModule::update(SystemI* system, unsigned int) {
    DSPI*        head   = nullptr;
    AURAL_RESULT result = system->getDSPHead(&head);
    if (result != AURAL_RESULT_OK)
        return result;
    mStack.clear();
    mRecords.clear();
    // Holds the numbers given in this walk. It replaces mIds after a complete walk, so an error on
    // the way keeps the earlier numbers.
    std::unordered_map<const DSPI*, uint32_t> seen;
    if (head)
        mStack.push_back(head);
    while (!mStack.empty()) {
        DSPI* unit = mStack.back();
        mStack.pop_back();
        ProfilerDspRecord record = {};
        auto              again  = seen.find(unit);
        if (again != seen.end()) {
            record.id = again->second;
        } else {
            auto known = mIds.find(unit);
            // A unit seen in the previous walk keeps its number, which lets a tool follow it from
            // packet to packet.
            record.id  = known != mIds.end() ? known->second : mNextId++;
        }
        result = unit->getInfo(record.name, nullptr, nullptr, nullptr, nullptr);
        if (result != AURAL_RESULT_OK)
            return result;
        record.name[sizeof(record.name) - 1] = 0;
        int inputs = 0;
        result     = unit->getNumInputs(&inputs, true);
        if (result != AURAL_RESULT_OK)
            return result;
        record.inputs    = inputs;
        record.active    = (unit->mFlags & DSP_FLAG_ACTIVE) ? 1 : 0;
        record.treeLevel = unit->mTreeLevel;
        mRecords.push_back(record);
        if (again != seen.end())
            continue;
        seen.emplace(unit, record.id);
        // Pushed in reverse so that input 0 is popped and recorded first. A null input is skipped
        // here but still counted in the record.
        for (int i = inputs - 1; i >= 0; --i) {
            DSPI* input = nullptr;
            result      = unit->getInput(i, &input, nullptr, true);
            if (result != AURAL_RESULT_OK)
                return result;
            if (input)
                mStack.push_back(input);
        }
    }
    // Units that left the graph give up their numbers.
    mIds.swap(seen);

    size_t bytes = sizeof(ProfilerPacketHeader) + mRecords.size() * sizeof(ProfilerDspRecord);
    mPacket.assign(bytes, 0);
    ProfilerPacketHeader header = {};
    header.size                 = (uint32_t)bytes;
    header.type                 = PROFILER_PACKET_DSP;
    memcpy(mPacket.data(), &header, sizeof(header));
    // Without a head unit there are no records, and the packet goes out as a header alone.
    if (!mRecords.empty())
        memcpy(mPacket.data() + sizeof(header), mRecords.data(), mRecords.size() * sizeof(ProfilerDspRecord));
    result = sProfiler ? sProfiler->sendPacket((ProfilerPacketHeader*)mPacket.data()) : AURAL_RESULT_OK;
    // A full socket counts as success here, because poll returns at the first module error and
    // would skip reading and flushing.
    return result == AURAL_RESULT_NET_WOULD_BLOCK ? AURAL_RESULT_OK : result;
}

}  // namespace Aural
