// The channel registry and the validation of protocol tables.
//
// Tables are registered from static initialisers of many files, in whatever
// order the linker gives them. The registry therefore keeps only data that is
// zero before any initialiser runs (the list head, the lock's storage and its
// flag); the lock is made by an initialiser of its own, and registrations that
// run before it do so unlocked (there is one thread then).
#include "net/msg/MsgPrivate.h"
#include "base/os/CritSect.h"
#include "base/os/Err.h"

// Process state: from the first registration to the end of the process.
static MsgChannel* s_channels;   // zero before any initialiser runs
static CCritSect   s_lock;
static bool        s_lockReady;

// The constructor raises the flag only once the lock exists, so a CRegistryHold never enters a
// lock that has not been initialised.
static struct MsgRegistryLifetime {
    MsgRegistryLifetime() {
        CritSectInit(&s_lock);
        s_lockReady = true;
    }
    // Drops the registry's own reference to each channel. One that a connection still holds
    // outlives this and goes with its last MsgChannelRelease. The flag falls before the lock is
    // destroyed, so later holds run unlocked instead of entering a dead lock.
    ~MsgRegistryLifetime() {
        CritSectEnter(&s_lock);
        while (MsgChannel* channel = s_channels) {
            // The next link is read before Release, which may free the channel.
            s_channels = channel->next;
            channel->Release();
        }
        CritSectLeave(&s_lock);
        s_lockReady = false;
        CritSectDestroy(&s_lock);
    }
} s_registryLifetime;

namespace {
// Scoped hold on the registry lock that does nothing while the lock is not ready.
class CRegistryHold {
public:
    CRegistryHold() : m_held(s_lockReady) {
        if (m_held)
            CritSectEnter(&s_lock);
    }
    ~CRegistryHold() {
        if (m_held)
            CritSectLeave(&s_lock);
    }
    CRegistryHold(const CRegistryHold&) = delete;
    CRegistryHold& operator=(const CRegistryHold&) = delete;
private:
    // The flag as it was on entry. The destructor goes by this copy, so it leaves the lock exactly
    // when the constructor entered it.
    bool m_held;
};
}  // namespace

// A null owner is the client's end: it sends small fields (512 bytes) and receives large ones
// (4096). With an owner the two directions swap. MsgConnSend asks with a null owner when it
// recomputes a record's size.
uint32_t MsgChannelMaxFieldBytes(int32_t channelId, const void* owner, bool send) {
    if (channelId & 0x80)
        return MSG_FIELD_MAX_RECV_BYTES;
    bool small = send ? owner == nullptr : owner != nullptr;
    return small ? MSG_FIELD_MAX_SEND_BYTES : MSG_FIELD_MAX_RECV_BYTES;
}

// Adds up slot widths, starting with 4 bytes for the code. Fields after a repeat word are counted
// once and multiplied at the end. For example, u32, repeat of 3, u8, u16 gives 4 + 4 + 4 = 12
// bytes up to the group, 8 bytes per item, and 12 + 3 * 8 = 36 in all.
uint32_t MsgChannelCalcMsgBytes(const MsgField* cmds, uint32_t count, uint32_t maxFieldBytes) {
    ASSERT(cmds);
    ASSERT(count);
    uint32_t size = sizeof(uint32_t);
    // Non-zero only between a count word and the block word that must follow it.
    uint32_t lastFieldMaxVarBytes = 0;
    // Also serves as the flag that a group has begun: size is at least 8 by then, so 0 can only
    // mean no group.
    uint32_t structCmdStartBytes = 0;
    uint32_t structMaxCount = 0;
    for (uint32_t i = 1; i < count; ++i) {
        uint32_t cmd = cmds[i];
        uint32_t n = MSG_FIELD_COUNT_GET(cmd);
        uint32_t type = MSG_FIELD_TYPE_GET(cmd);
        if (type == MSG_FIELD_VAR_COUNT) {
            ASSERT(!lastFieldMaxVarBytes);
            uint32_t shift = MSG_FIELD_INDEX_GET(cmd);
            uint32_t currFieldMaxVarBytes = n < (1u << 24) ? n << shift : 0;
            ASSERT(currFieldMaxVarBytes && (currFieldMaxVarBytes <= maxFieldBytes));
            // Only the count's own slot is added here; the block word adds the array's. With n =
            // 16 and shift 2 that is 4 bytes now and 64 then.
            size += sizeof(uint32_t);
            lastFieldMaxVarBytes = currFieldMaxVarBytes;
            // Skips the check below the switch, which would otherwise reject the pending array
            // before its block word is read.
            continue;
        }
        switch (type) {
            case MSG_FIELD_DWORD:
            case MSG_FIELD_DWORD_B:
                size += 4;
                break;
            case MSG_FIELD_DWORD2:
                size += 8;
                break;
            case MSG_FIELD_DWORD3:
                size += 12;
                break;
            case MSG_FIELD_INT:
            // Takes 1 to 4 bytes on the wire but a whole u32 slot in the record.
            case MSG_FIELD_INT_B: {
                uint32_t cmdBytes = n;
                ASSERT(cmdBytes && (cmdBytes <= maxFieldBytes));
                ASSERT(cmdBytes <= sizeof(uint32_t));
                size += 4;
                break;
            }
            case MSG_FIELD_BLOCK:
            case MSG_FIELD_BLOCK_B: {
                uint32_t cmdBytes = n;
                ASSERT(cmdBytes && (cmdBytes <= maxFieldBytes));
                size += cmdBytes;
                break;
            }
            case MSG_FIELD_VAR_BLOCK:
            case MSG_FIELD_VAR_BLOCK_B:
                ASSERT(lastFieldMaxVarBytes && (lastFieldMaxVarBytes <= maxFieldBytes));
                size += lastFieldMaxVarBytes;
                lastFieldMaxVarBytes = 0;
                break;
            case MSG_FIELD_STRING: {
                uint32_t strChars = n;
                ASSERT(strChars && (strChars <= maxFieldBytes / sizeof(wchar_t)));
                // With two-byte units the count must be even, which makes the slot a multiple of 4
                // bytes.
                ASSERT(!(strChars & (sizeof(uint32_t) / sizeof(wchar_t) - 1)));
                ASSERT(1 << MSG_FIELD_INDEX_GET(cmd) == sizeof(wchar_t));
                size += strChars * 2;
                break;
            }
            case MSG_FIELD_STRUCT:
                // One group per message: a second repeat word, nested or following, fails here.
                ASSERT(!structCmdStartBytes);
                structMaxCount = n;
                ASSERT(structMaxCount && (structMaxCount <= MSG_FIELD_MAX_STRUCT_COUNT));
                size += 4;
                structCmdStartBytes = size;
                break;
            default:
                ErrAssert("No valid case for switch variable 'cmds[i]'", __FILE__, __LINE__);
        }
        // Fails when a count word was followed by anything but its block.
        ASSERT(!lastFieldMaxVarBytes);
        // Keeps the sums far from wrapping whatever the table holds.
        ASSERT(size <= 16 * MSG_MAX_BUFFER_SIZE);
    }
    // Catches a list that ends in a count word, since that path leaves the loop body early.
    ASSERT(!lastFieldMaxVarBytes);
    if (!structCmdStartBytes)
        return size;
    uint32_t structItemBytes = size - structCmdStartBytes;
    // A repeat word with no fields after it is refused.
    ASSERT(structItemBytes);
    return structCmdStartBytes + structMaxCount * structItemBytes;
}

static MsgChannel* FindChannel(int32_t channelId, const void* owner) {
    for (MsgChannel* channel = s_channels; channel; channel = channel->next)
        if (channel->id == channelId && channel->owner == owner)
            return channel;
    return nullptr;
}

template <class Row>
static uint32_t LargestCode(const Row* rows, uint32_t count) {
    uint32_t largest = 0;
    for (uint32_t i = 0; i < count; ++i) {
        ASSERT(rows[i].fields);
        // The code travels as a u16 and indexes the row array, so this also caps the array at
        // 65536 rows.
        ASSERT(rows[i].fields[0] <= 0xFFFF);
        if (rows[i].fields[0] > largest)
            largest = rows[i].fields[0];
    }
    return largest;
}

// Rows are indexed directly by code: a largest code of 10 needs 11 rows. The gaps are filled with
// empty rows, whose count of 0 marks a code as unregistered.
template <class Row>
static void GrowRows(TArray<Row>* rows, uint32_t largestCode) {
    uint32_t old = rows->Count();
    if (largestCode + 1 <= old)
        return;
    rows->Resize(largestCode + 1, largestCode + 1);
    for (uint32_t i = old; i <= largestCode; ++i)
        (*rows)[i] = Row();
}

// These overloads let RegisterRows serve both row types; here the second argument only selects the
// array by its type.
static TArray<MsgSendDef>* RowsOf(MsgChannel* channel, const MsgSendDef*) { return &channel->m_sendMsgs; }
static TArray<MsgRecvDef>* RowsOf(MsgChannel* channel, const MsgRecvDef*) { return &channel->m_recvMsgs; }
static void CheckRow(const MsgSendDef*) {}
// The parser calls dispatch without testing it, so a receive row must have a handler.
static void CheckRow(const MsgRecvDef* src) { ASSERT(src->dispatch); }
static bool IsSend(const MsgSendDef*) { return true; }
static bool IsSend(const MsgRecvDef*) { return false; }

template <class Row>
static void RegisterRows(MsgChannel* channel, const Row* msgs, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        ASSERT(msgs[i].count);
        CheckRow(&msgs[i]);
    }
    TArray<Row>* rows = RowsOf(channel, msgs);
    GrowRows(rows, LargestCode(msgs, count));
    bool     send = IsSend(msgs);
    uint32_t maxFieldBytes = MsgChannelMaxFieldBytes(channel->id, channel->owner, send);
    for (uint32_t i = 0; i < count; ++i) {
        // The row is copied but its fields pointer still refers to the caller's list, which must
        // live as long as the channel.
        Row* dst = &(*rows)[msgs[i].fields[0]];
        ASSERT(!dst->count);
        uint32_t bytes = MsgChannelCalcMsgBytes(msgs[i].fields, msgs[i].count, maxFieldBytes);
        ASSERT(bytes <= MSG_MAX_BUFFER_SIZE);
        *dst = msgs[i];
        // The parser writes fields into the receive record without checking its size, so this
        // maximum has to cover the largest row.
        if (!send && bytes > channel->maxRecvBytes)
            channel->maxRecvBytes = bytes;
    }
}

void MsgChannelRegisterProtocol(int32_t channelId, const void* owner, const MsgSendDef* sendMsgs,
                                uint32_t sendCount, const MsgRecvDef* recvMsgs, uint32_t recvCount) {
    CRegistryHold hold;
    MsgChannel* channel = FindChannel(channelId, owner);
    if (!channel) {
        channel = new MsgChannel;
        channel->id = channelId;
        channel->owner = owner;
        channel->maxRecvBytes = 0;
        channel->next = s_channels;
        // This reference belongs to the registry itself.
        channel->AddRef();
        s_channels = channel;
    }
    // Only the registry may hold the channel now. Connections keep pointers to rows while parsing,
    // and growing the arrays could move those rows.
    ASSERT(channel->GetRefCount() == 1);
    if (sendCount)
        RegisterRows(channel, sendMsgs, sendCount);
    if (recvCount)
        RegisterRows(channel, recvMsgs, recvCount);
}

void MsgChannelUnregisterProtocol(int32_t channelId, const void* owner) {
    CRegistryHold hold;
    // Walking the links rather than the channels lets the head and later entries be unlinked the
    // same way. Without a match nothing happens.
    for (MsgChannel** link = &s_channels; *link; link = &(*link)->next) {
        MsgChannel* channel = *link;
        if (channel->id == channelId && channel->owner == owner) {
            *link = channel->next;
            channel->Release();
            return;
        }
    }
}

MsgChannel* MsgChannelAcquire(int32_t channelId, const void* owner, uint32_t* maxRecvBytes) {
    // Finding the channel and adding the reference happen under one hold, so an unregistration
    // cannot release it in between.
    CRegistryHold hold;
    MsgChannel* channel = FindChannel(channelId, owner);
    if (channel)
        channel->AddRef();
    if (maxRecvBytes)
        *maxRecvBytes = channel ? channel->maxRecvBytes : 0;
    return channel;
}

void MsgChannelRelease(MsgChannel* channel) {
    // The last reference may go here, after the channel has already left the registry.
    CRegistryHold hold;
    channel->Release();
}

const MsgSendDef* MsgChannelGetSendMsg(const MsgChannel* channel, uint32_t messageId) {
    // The first check covers codes past the array, the second the gaps inside it. The returned
    // pointer is into the channel's array, so it is good only while the channel is held.
    ASSERT(messageId < channel->m_sendMsgs.Count());
    const MsgSendDef* sendMsg = &channel->m_sendMsgs[messageId];
    ASSERT(sendMsg->count);
    return sendMsg;
}

const MsgRecvDef* MsgChannelGetRecvMsg(const MsgChannel* channel, uint32_t messageId) {
    return MsgChannelRecvRow(channel, messageId);
}
