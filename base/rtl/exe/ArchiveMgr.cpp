// The archive manager: tables, free space, commit, loading and repair.
#include "base/rtl/exe/ArchiveMgr.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

// Ends the bucket lists, the unused-node list and the per-entry id lists. Zero could not serve
// there because node 0 is a usable node, while stream chains in the MFT do end with 0.
constexpr uint32_t NONE        = 0xFFFFFFFF;
constexpr uint32_t REPAIR_STEP = 1 << 20; // repair reads and progress steps
constexpr uint32_t HASH_EXTRA  = 512;     // buckets: largest power of two <= slots + 512
constexpr uint32_t NODE_BLOCK  = 512;

// The states form a ring: ArchiveMgrCommit goes from READY to TABLES, and ArchiveMgrNotify goes on
// to HEADER and back to READY. From TABLES on, m_header in memory already names the new MFT, so
// writing the header too early would publish tables whose flush has not been reported.
enum : uint32_t {
    STATE_READY  = 0, // no commit in flight
    STATE_TABLES = 1, // directory and MFT written, first flush issued
    STATE_HEADER = 2, // header written, second flush and barrier issued
};

// In the free sets and the waiting lists both fields are multiples of the block size.
// RebuildFreeSpace also uses this type for used extents, there with their exact, unrounded size.
struct FreeExtent {
    uint64_t offset;
    uint64_t size; // 64-bit so that any gap fits
};
// Orders by size first, so that lower_bound finds the smallest extent that fits. The offset breaks
// ties, which keeps equal-sized extents apart in the set and makes the lowest one win.
struct BySize {
    bool operator()(const FreeExtent& a, const FreeExtent& b) const {
        return a.size != b.size ? a.size < b.size : a.offset < b.offset;
    }
};
// Orders by position, so that the neighbours of a released extent are next to each other in the
// set and can be merged.
struct ByOffset {
    bool operator()(const FreeExtent& a, const FreeExtent& b) const {
        return a.offset != b.offset ? a.offset < b.offset : a.size < b.size;
    }
};

// A node of the file-id index: one per directory slot in use.
struct IndexNode {
    uint32_t prevInMft; // NONE at the head of its entry's list
    uint32_t nextInMft;
    uint32_t nextInBucket;
    uint32_t fileId;
    uint32_t slot;
    uint32_t mftIndex;
};

// The ids naming one MFT entry.
struct MftRef {
    uint32_t head = NONE;
    uint32_t refCount = 0;
};

bool IsUsed(const MftEntry& e) { return (e.flags & FLAG_ENTRY_USED) != 0; }
bool IsFirst(const MftEntry& e) { return (e.flags & (FLAG_ENTRY_USED | FLAG_FIRST_STREAM)) == (FLAG_ENTRY_USED | FLAG_FIRST_STREAM); }
bool IsFixedLocation(uint32_t index) { return index == INDEX_HEADER; }
// Serial comparison of commit counters.
bool IsNewer(uint32_t a, uint32_t b) { return (int32_t)(a - b) > 0; }
// Comparing with n / 2 keeps p from overflowing for large n. For n = 1000 the loop doubles 256,
// since 256 <= 500, and stops at 512. Both 0 and 1 give 1.
uint32_t PowerOfTwoAtMost(uint32_t n) {
    uint32_t p = 1;
    while (p <= n / 2)
        p *= 2;
    return p;
}

// Sets count elements, all value.
template <class T>
void Fill(TArray<T>* array, uint32_t count, const T& value) {
    array->SetCount(count);
    for (T& element : *array)
        element = value;
}

// Grows to count elements, the new ones value.
template <class T>
void GrowTo(TArray<T>* array, uint32_t count, const T& value) {
    uint32_t old = array->Count();
    if (count <= old)
        return;
    T* added = array->New(count - old);
    for (uint32_t i = 0; i < count - old; ++i)
        added[i] = value;
}

} // namespace

// All state of one open archive. A change edits m_entryArray and m_directory in memory and writes
// stream data to fresh space; a commit then writes both tables to fresh space and finally the
// header that names them. Extents given up on the way pass from m_pending through m_release into
// the free sets.
struct ArchiveMgr {
    ArchiveMgrCallbacks m_cb;
    bool                m_writable;
    // The size given at creation. Allocation does not update it as the file grows, so it is a
    // bound for loading and repair only, not for extents written later.
    uint64_t            m_fileSize;

    ArchiveHeader         m_header;
    TArray<MftEntry>      m_entryArray;
    // Indexes of unused entries inside m_entryArray. Each stays below the array's count, because
    // the array shrinks only by a last entry that was in use and is not put on this list.
    TArray<uint32_t>      m_freeIndexes;

    // Directory and file-id index.
    TArray<DirEntry>       m_directory;
    // Unused slots inside m_directory, kept by the same rule as m_freeIndexes: a last slot that
    // becomes free is popped and not listed.
    TArray<uint32_t>       m_freeSlots;
    TArray<IndexNode>      m_nodes;
    uint32_t               m_hashUnusedList = NONE;
    TArray<uint32_t>       m_buckets;
    TArray<MftRef>         m_mftArray;

    // Free space.
    uint32_t                      m_blockSize = ARCHIVE_BLOCK_SIZE;
    // The block-aligned end of all extents in use or waiting for release. No free extent touches
    // it: ReleaseExtent lowers this mark instead of keeping free space at the tail.
    uint64_t                      m_endOfData = 0;
    // m_bySize and m_byOffset hold the same extents and must change together, through FreeInsert
    // and FreeErase. Two free extents never adjoin, since ReleaseExtent merges neighbours.
    std::set<FreeExtent, BySize>   m_bySize;
    std::set<FreeExtent, ByOffset> m_byOffset;
    TArray<FreeExtent>             m_pending; // freed since the last commit began
    TArray<FreeExtent>             m_release; // freed by the commit in flight

    // Commit state.
    bool     m_dirty = false;
    uint32_t m_writeState = STATE_READY;
    bool     m_autoCommit = true;

    // First-stream entry of every stream entry, from the last table load.
    TArray<uint32_t> m_owner;
    // The last table load dropped entries or ids that the tables on disk
    // still hold: a writable archive commits the cleaned tables at once, so
    // that no later cut of the file leaves the disk's tables naming bytes
    // beyond its end.
    bool m_cleanedAtLoad = false;
};

//============================================================================
// Small helpers
//============================================================================
static MftDescriptor GetDescriptor(const ArchiveMgr* mgr) {
    MftDescriptor d;
    memcpy(&d, &mgr->m_entryArray[INDEX_DESCRIPTOR], sizeof(d));
    return d;
}

static void SetDescriptor(ArchiveMgr* mgr, const MftDescriptor& d) {
    memcpy(&mgr->m_entryArray[INDEX_DESCRIPTOR], &d, sizeof(d));
}

// The mask works because the block size is a power of two: with 512, 1000 becomes 1511 and is cut
// to 1024. The mask is widened before it is inverted; a 32-bit mask would clear the upper half of
// the offset.
static uint64_t RoundUp(const ArchiveMgr* mgr, uint64_t value) {
    return (value + mgr->m_blockSize - 1) & ~(uint64_t)(mgr->m_blockSize - 1);
}

static bool IsMultiple(const ArchiveMgr* mgr, uint64_t value) {
    return !(value & (mgr->m_blockSize - 1));
}

// Subtracting, not adding, keeps huge values from wrapping round. In a file of 1000 bytes, offset
// 900 with 200 bytes fails because only 100 are left.
static bool WithinFile(const ArchiveMgr* mgr, uint64_t offset, uint64_t bytes) {
    return offset <= mgr->m_fileSize && bytes <= mgr->m_fileSize - offset;
}

// The CRC is stored in the MFT's own entry, which ArchiveMgrCommit fills in after computing it.
// The skipped range has to cover what changes there, or the table would not match its CRC when
// loaded.
static uint32_t ComputeMftCrc(const TArray<MftEntry>& entries) {
    const uint8_t* bytes = (const uint8_t*)entries.Ptr();
    uint32_t total = (uint32_t)(entries.Count() * sizeof(MftEntry));
    uint32_t crc = CrcCompute(0, bytes, MFT_CRC_SKIP_START);
    return CrcCompute(crc, bytes + MFT_CRC_SKIP_END, total - MFT_CRC_SKIP_END);
}

// Writes the part of the header that starts at mftOffset and leaves the first part on disk
// untouched. headerCrc is not recomputed here, so the bytes it covers must not include any that
// this write changes.
static void WriteHeaderHalf(ArchiveMgr* mgr) {
    mgr->m_cb.writeAsync(mgr->m_cb.user, ARCHIVE_HEADER_HALF, &mgr->m_header.mftOffset, ARCHIVE_HEADER_HALF);
}

static void Progress(ArchiveMgr* mgr, uint32_t numerator, uint32_t denominator) {
    if (mgr->m_cb.progress)
        mgr->m_cb.progress(numerator, denominator);
}

//============================================================================
// Free space
//============================================================================
static void FreeInsert(ArchiveMgr* mgr, const FreeExtent& x) {
    mgr->m_bySize.insert(x);
    mgr->m_byOffset.insert(x);
}

static void FreeErase(ArchiveMgr* mgr, const FreeExtent& x) {
    mgr->m_bySize.erase(x);
    mgr->m_byOffset.erase(x);
}

// Puts a freed extent back into free space (at a commit's barrier or at load).
static void ReleaseExtent(ArchiveMgr* mgr, FreeExtent x) {
    uint64_t end = x.offset + x.size;
    if (end < mgr->m_endOfData) {
        ASSERT(x.size == RoundUp(mgr, x.size));
        // The first free extent at or after x; the one before it is the only candidate for a merge
        // on the left.
        auto next = mgr->m_byOffset.lower_bound(FreeExtent{x.offset, 0});
        if (next != mgr->m_byOffset.begin()) {
            FreeExtent f1 = *std::prev(next);
            ASSERT(f1.offset + f1.size <= x.offset);
            if (f1.offset + f1.size == x.offset) {
                FreeErase(mgr, f1);
                x.offset = f1.offset;
                x.size += f1.size;
            }
        }
        // end was taken before the merge on the left and is still right, as that merge moves only
        // the start.
        next = mgr->m_byOffset.lower_bound(FreeExtent{end, 0});
        if (next != mgr->m_byOffset.end()) {
            FreeExtent f2 = *next;
            ASSERT(end <= f2.offset);
            if (f2.offset == end) {
                FreeErase(mgr, f2);
                x.size += f2.size;
            }
        }
        // Nothing may lie inside the released range.
        auto inside = mgr->m_byOffset.lower_bound(FreeExtent{x.offset, 0});
        ASSERT(inside == mgr->m_byOffset.end() || inside->offset >= x.offset + x.size);
        FreeInsert(mgr, x);
        return;
    }
    ASSERT(x.offset <= mgr->m_endOfData);
    mgr->m_endOfData = x.offset;
    // The lowered mark may now touch the last free extent, which must go as well to keep free
    // space off the tail. One step is enough, because the extent before it cannot adjoin it.
    if (!mgr->m_byOffset.empty()) {
        FreeExtent last = *mgr->m_byOffset.rbegin();
        if (last.offset + last.size == mgr->m_endOfData) {
            FreeErase(mgr, last);
            mgr->m_endOfData = last.offset;
        }
    }
}

static void ReleaseList(ArchiveMgr* mgr, TArray<FreeExtent>* list) {
    for (const FreeExtent& x : *list)
        ReleaseExtent(mgr, x);
    list->SetCount(0);
}

// Gives an entry new space of size bytes; its old extent waits for the next
// commit to complete. Returns the new offset.
static uint64_t AllocEntry(ArchiveMgr* mgr, uint32_t index, uint32_t size, uint32_t extraBytes, uint32_t crc) {
    ASSERT(index && index < mgr->m_entryArray.Count());
    ASSERT(extraBytes <= size);
    MftEntry& entry = mgr->m_entryArray[index];
    ASSERT(IsUsed(entry));
    ASSERT(!IsFixedLocation(index) || !crc);
    // The old extent is not reused yet because the tables on disk still name it. If the new tables
    // do not get there, the old ones still find their data.
    if (entry.size)
        mgr->m_pending.Add(FreeExtent{entry.offset, RoundUp(mgr, entry.size)});

    uint64_t offset = 0;
    if (size) {
        uint64_t n = RoundUp(mgr, size);
        // Best fit, lowest offset first. With free sizes 512, 1024 and 4096, a request for 700
        // bytes is rounded to 1024 and takes the second whole; if that were gone, 4096 would be
        // split and leave 3072.
        auto fit = mgr->m_bySize.lower_bound(FreeExtent{0, n});
        if (fit != mgr->m_bySize.end()) {
            FreeExtent found = *fit;
            FreeErase(mgr, found);
            if (found.size > n) {
                FreeExtent rest{found.offset + n, found.size - n};
                ASSERT(rest.size == RoundUp(mgr, rest.size));
                FreeInsert(mgr, rest);
            }
            offset = found.offset;
        } else {
            // No free extent is large enough, so the data area grows by whole blocks. The mark
            // stays block-aligned for the next allocation.
            offset = mgr->m_endOfData;
            mgr->m_endOfData += n;
        }
    }
    entry.offset = offset;
    entry.size = size;
    entry.extraBytes = (uint16_t)extraBytes;
    entry.crc = crc;
    ASSERT(!IsFixedLocation(index) || !entry.offset);
    return offset;
}

static void ResetFreeSpace(ArchiveMgr* mgr) {
    mgr->m_bySize.clear();
    mgr->m_byOffset.clear();
    mgr->m_pending.SetCount(0);
    mgr->m_release.SetCount(0);
    mgr->m_endOfData = 0;
}

// Rebuilds free space from the entries: every gap between extents is free.
// Fails when two extents overlap or one ends beyond the file.
static bool RebuildFreeSpace(ArchiveMgr* mgr) {
    ResetFreeSpace(mgr);
    std::vector<FreeExtent> used;
    for (const MftEntry& e : mgr->m_entryArray) {
        if (e.size)
            used.push_back(FreeExtent{e.offset, e.size});
    }
    std::sort(used.begin(), used.end(), ByOffset());
    TArray<FreeExtent> gaps;
    uint64_t end = 0;
    for (const FreeExtent& u : used) {
        // end is already rounded up, so an extent that starts in the last, partly used block of
        // its predecessor counts as an overlap.
        if (u.offset < end || !WithinFile(mgr, u.offset, u.size))
            return false;
        uint64_t gap = u.offset - end;
        ASSERT(!(gap & (mgr->m_blockSize - 1)));
        if (gap)
            gaps.Add(FreeExtent{end, gap});
        end = RoundUp(mgr, u.offset + u.size);
    }
    // The mark must be set before the gaps are released. ReleaseExtent compares with it, and with
    // the 0 left by ResetFreeSpace its check on the extent's offset could fail.
    mgr->m_endOfData = end;
    ReleaseList(mgr, &gaps);
    return true;
}

//============================================================================
// MFT entries
//============================================================================
static uint32_t TakeNewEntry(ArchiveMgr* mgr, uint32_t firstIndex, uint32_t stream) {
    if (firstIndex) {
        ASSERT(firstIndex >= INDEX_FIRST_FILE);
        ASSERT(firstIndex < mgr->m_entryArray.Count());
        ASSERT(IsUsed(mgr->m_entryArray[firstIndex]));
        ASSERT(mgr->m_entryArray[firstIndex].flags & FLAG_FIRST_STREAM);
        for (uint32_t i = firstIndex; i; i = mgr->m_entryArray[i].nextStream)
            ASSERT(mgr->m_entryArray[i].stream != stream);
    }
    uint32_t index;
    if (mgr->m_freeIndexes.Count()) {
        index = *mgr->m_freeIndexes.Top();
        mgr->m_freeIndexes.Pop();
    } else {
        index = (uint32_t)mgr->m_entryArray.Count();
        mgr->m_entryArray.Add(MftEntry());
    }
    // Taken only now, since Add may have moved the array.
    MftEntry& entry = mgr->m_entryArray[index];
    entry = MftEntry();
    entry.flags = firstIndex ? FLAG_ENTRY_USED : (FLAG_ENTRY_USED | FLAG_FIRST_STREAM);
    entry.stream = (uint8_t)stream;
    if (firstIndex) {
        MftEntry& first = mgr->m_entryArray[firstIndex];
        // Links the entry directly behind the first one, which keeps the first index, named by the
        // directory, unchanged. A chain 4, 6 that gains entry 9 becomes 4, 9, 6.
        entry.nextStream = first.nextStream;
        first.nextStream = index;
    }
    return index;
}

// Does not touch the chain or the ids that lead to the entry; the callers free whole files. Only
// the entry itself is popped when it is last, so free entries before it stay in the array and in
// m_freeIndexes.
static void FreeEntry(ArchiveMgr* mgr, uint32_t index) {
    MftEntry& entry = mgr->m_entryArray[index];
    if (entry.size)
        mgr->m_pending.Add(FreeExtent{entry.offset, RoundUp(mgr, entry.size)});
    entry = MftEntry();
    if (index + 1 == mgr->m_entryArray.Count())
        mgr->m_entryArray.Pop();
    else
        mgr->m_freeIndexes.Add(index);
}

static void FreeFileEntries(ArchiveMgr* mgr, uint32_t firstIndex) {
    for (uint32_t index = firstIndex; index;) {
        // Read first, because FreeEntry clears the entry and may remove it from the array.
        uint32_t next = mgr->m_entryArray[index].nextStream;
        FreeEntry(mgr, index);
        index = next;
    }
}

// Returns 0 when the stream is absent, which cannot be mistaken for an entry because files start
// at INDEX_FIRST_FILE. Chains must be free of loops; CheckChains proves that at load.
static uint32_t FindInChain(const ArchiveMgr* mgr, uint32_t firstIndex, uint32_t stream) {
    for (uint32_t i = firstIndex; i; i = mgr->m_entryArray[i].nextStream) {
        if (mgr->m_entryArray[i].stream == stream)
            return i;
    }
    return 0;
}

//============================================================================
// File-id index
//============================================================================
static void ResetIndex(ArchiveMgr* mgr) {
    mgr->m_directory.SetCount(0);
    mgr->m_freeSlots.SetCount(0);
    mgr->m_nodes.SetCount(0);
    mgr->m_hashUnusedList = NONE;
    Fill(&mgr->m_buckets, PowerOfTwoAtMost(HASH_EXTRA), NONE);
    mgr->m_mftArray.SetCount(0);
}

// The bucket count is a power of two, so the mask equals a modulo: id 1000 with 512 buckets goes
// to bucket 488. Changing the count requires relinking all nodes, as EnsureFreeNode does.
static uint32_t Bucket(const ArchiveMgr* mgr, uint32_t fileId) {
    return fileId & (uint32_t)(mgr->m_buckets.Count() - 1);
}

static uint32_t FindNode(const ArchiveMgr* mgr, uint32_t fileId) {
    for (uint32_t n = mgr->m_buckets[Bucket(mgr, fileId)]; n != NONE; n = mgr->m_nodes[n].nextInBucket) {
        if (mgr->m_nodes[n].fileId == fileId)
            return n;
    }
    return NONE;
}

// Makes sure a free node waits; grows the node pool and rehashes to the
// bucket count of the current slot count when it does not.
static void EnsureFreeNode(ArchiveMgr* mgr) {
    if (mgr->m_hashUnusedList != NONE)
        return;
    uint32_t slots = (uint32_t)mgr->m_directory.Count();
    uint32_t buckets = PowerOfTwoAtMost(slots + HASH_EXTRA);
    if (buckets != mgr->m_buckets.Count()) {
        TArray<uint32_t> old;
        old.Assign(mgr->m_buckets.Ptr(), mgr->m_buckets.Count());
        Fill(&mgr->m_buckets, buckets, NONE);
        for (uint32_t head : old) {
            // Nodes keep their numbers and only nextInBucket is rewritten, so the per-entry id
            // lists stay valid across a rehash. The next node is saved before its link is
            // overwritten.
            for (uint32_t n = head; n != NONE;) {
                uint32_t next = mgr->m_nodes[n].nextInBucket;
                uint32_t b = Bucket(mgr, mgr->m_nodes[n].fileId);
                mgr->m_nodes[n].nextInBucket = mgr->m_buckets[b];
                mgr->m_buckets[b] = n;
                n = next;
            }
        }
    }
    // Rounds up to whole blocks of nodes. With no slots there are 512 buckets, and 512 + 256
    // rounds up to 1024 nodes; with 1024 slots and 1024 buckets the pool grows to 1536. If the
    // formula asks for no more than there is, one block is added.
    uint32_t want = (std::max(slots, buckets) + 256 + NODE_BLOCK - 1) / NODE_BLOCK * NODE_BLOCK;
    uint32_t have = (uint32_t)mgr->m_nodes.Count();
    if (want <= have)
        want = have + NODE_BLOCK;
    mgr->m_nodes.New(want - have);
    // Runs downwards so that the lowest new node ends up on top of the unused list and is taken
    // first.
    for (uint32_t n = want; n-- > have;) {
        mgr->m_nodes[n].nextInBucket = mgr->m_hashUnusedList;
        mgr->m_hashUnusedList = n;
    }
}

// Links a node for the id stored in a directory slot.
static void IndexSlot(ArchiveMgr* mgr, uint32_t slot) {
    const DirEntry& d = mgr->m_directory[slot];
    EnsureFreeNode(mgr);
    uint32_t n = mgr->m_hashUnusedList;
    IndexNode& node = mgr->m_nodes[n];
    // Takes the node off the unused list before nextInBucket is given its other use as the bucket
    // link.
    mgr->m_hashUnusedList = node.nextInBucket;
    node.fileId = d.fileId;
    node.slot = slot;
    node.mftIndex = d.mftIndex;
    uint32_t b = Bucket(mgr, d.fileId);
    node.nextInBucket = mgr->m_buckets[b];
    mgr->m_buckets[b] = n;
    if (d.mftIndex >= mgr->m_mftArray.Count())
        GrowTo(&mgr->m_mftArray, d.mftIndex + 1, MftRef());
    MftRef& ref = mgr->m_mftArray[d.mftIndex];
    node.prevInMft = NONE;
    node.nextInMft = ref.head;
    if (ref.head != NONE)
        mgr->m_nodes[ref.head].prevInMft = n;
    ref.head = n;
    ++ref.refCount;
}

static void AddFileId(ArchiveMgr* mgr, uint32_t fileId, uint32_t mftIndex) {
    for (uint32_t n = mgr->m_buckets[Bucket(mgr, fileId)]; n != NONE; n = mgr->m_nodes[n].nextInBucket)
        ASSERT(mgr->m_nodes[n].fileId != fileId);
    // Called before the directory grows, so a rehash is sized by the slot count without the new
    // id. IndexSlot then finds a node waiting and does not resize.
    EnsureFreeNode(mgr);
    uint32_t slot;
    if (mgr->m_freeSlots.Count()) {
        slot = *mgr->m_freeSlots.Top();
        mgr->m_freeSlots.Pop();
    } else {
        slot = (uint32_t)mgr->m_directory.Count();
        mgr->m_directory.Add(DirEntry());
    }
    mgr->m_directory[slot] = DirEntry{fileId, mftIndex};
    IndexSlot(mgr, slot);
}

static void FreeSlot(ArchiveMgr* mgr, uint32_t slot) {
    mgr->m_directory[slot] = DirEntry{FILE_ID_UNUSED, 0};
    if (slot + 1 == mgr->m_directory.Count())
        mgr->m_directory.Pop();
    else
        mgr->m_freeSlots.Add(slot);
}

// Removes an id from the index and the directory; gives the number of ids
// still naming its entry.
static uint32_t UnlinkNode(ArchiveMgr* mgr, uint32_t n) {
    // A copy, because returning the node to the unused list overwrites its bucket link and the old
    // links are still needed below.
    IndexNode node = mgr->m_nodes[n];
    // Walks the links, not the nodes, so that removing the first node of a bucket needs no special
    // case.
    uint32_t* link = &mgr->m_buckets[Bucket(mgr, node.fileId)];
    while (*link != n) {
        ASSERT(*link != NONE);
        link = &mgr->m_nodes[*link].nextInBucket;
    }
    *link = node.nextInBucket;
    mgr->m_nodes[n].nextInBucket = mgr->m_hashUnusedList;
    mgr->m_hashUnusedList = n;
    FreeSlot(mgr, node.slot);

    MftRef& ref = mgr->m_mftArray[node.mftIndex];
    ASSERT(ref.refCount);
    ASSERT((ref.head == n) == (node.prevInMft == NONE));
    if (node.prevInMft == NONE)
        ref.head = node.nextInMft;
    else
        mgr->m_nodes[node.prevInMft].nextInMft = node.nextInMft;
    if (node.nextInMft != NONE)
        mgr->m_nodes[node.nextInMft].prevInMft = node.prevInMft;
    return --ref.refCount;
}

// Removes an id; frees the file's entries when no other id names them.
static void RemoveNode(ArchiveMgr* mgr, uint32_t n) {
    uint32_t mftIndex = mgr->m_nodes[n].mftIndex;
    if (!UnlinkNode(mgr, n))
        FreeFileEntries(mgr, mftIndex);
}

// Removes every id naming an entry (and so frees its file).
static void RemoveAllIds(ArchiveMgr* mgr, uint32_t mftIndex) {
    while (mftIndex < mgr->m_mftArray.Count() && mgr->m_mftArray[mftIndex].head != NONE)
        RemoveNode(mgr, mgr->m_mftArray[mftIndex].head);
}

//============================================================================
// Commit
//============================================================================
static void BeginModification(ArchiveMgr* mgr) {
    ASSERT(!mgr->m_dirty);
    ASSERT(mgr->m_writable);
    mgr->m_dirty = true;
    // With a commit in flight the flag is already set. Writing the header here would also name the
    // new MFT before its flush is reported.
    if (mgr->m_writeState != STATE_READY)
        return;
    ASSERT(!(mgr->m_header.flags & HEADER_FLAG_MODIFYING));
    mgr->m_header.flags |= HEADER_FLAG_MODIFYING;
    WriteHeaderHalf(mgr);
}

static void CommitIfIdle(ArchiveMgr* mgr) {
    if (mgr->m_writeState == STATE_READY && mgr->m_autoCommit)
        ArchiveMgrCommit(mgr);
}

// Needs changes to commit and no commit in flight. It only issues the table writes and the first
// flush; the archive is idle again after ArchiveMgrNotify has seen the flush and then the barrier.
void ArchiveMgrCommit(ArchiveMgr* mgr) {
    ASSERT(mgr);
    ASSERT(mgr->m_dirty);
    ASSERT(mgr->m_writeState == STATE_READY);
    ASSERT(mgr->m_header.flags & HEADER_FLAG_MODIFYING);
    mgr->m_dirty = false;
    ASSERT(!mgr->m_release.Count());
    // Taken before the tables get new space, so the old directory and MFT extents go to m_pending
    // and wait for the next commit. They therefore outlast this one, and the previous MFT stays in
    // the file a while longer.
    mgr->m_release.Assign(mgr->m_pending.Ptr(), mgr->m_pending.Count());
    mgr->m_pending.SetCount(0);

    uint32_t dirBytes = (uint32_t)(mgr->m_directory.Count() * sizeof(DirEntry));
    uint32_t dirCrc = CrcCompute(0, mgr->m_directory.Ptr(), dirBytes);
    // Must come before the MFT is summed and written, as the directory's new place, size and CRC
    // are part of the MFT.
    uint64_t dirOffset = AllocEntry(mgr, INDEX_DIRECTORY, dirBytes, 0, dirCrc);
    if (dirBytes)
        mgr->m_cb.writeAsync(mgr->m_cb.user, dirOffset, mgr->m_directory.Ptr(), dirBytes);

    MftDescriptor d = GetDescriptor(mgr);
    ASSERT(d.signature == MFT_SIGNATURE);
    // Steps over 0 when it wraps. IsNewer compares by signed difference, so 1 still counts as
    // newer than 0xFFFFFFFF: the difference is 2.
    d.counter = d.counter == 0xFFFFFFFF ? 1 : d.counter + 1;
    d.entryCount = (uint32_t)mgr->m_entryArray.Count();
    SetDescriptor(mgr, d);

    uint32_t mftBytes = d.entryCount * (uint32_t)sizeof(MftEntry);
    // Computed after the descriptor and directory entry are final but before the MFT's own entry
    // changes. No entry may be added between here and the write, or entryCount and mftBytes would
    // be wrong.
    uint32_t mftCrc = ComputeMftCrc(mgr->m_entryArray);
    uint64_t mftOffset = AllocEntry(mgr, INDEX_MFT, mftBytes, 0, mftCrc);
    ASSERT(mftBytes);
    mgr->m_cb.writeAsync(mgr->m_cb.user, mftOffset, mgr->m_entryArray.Ptr(), mftBytes);

    // Changed in memory only. ArchiveMgrNotify writes it once the flush is reported, so the header
    // on disk does not name a table that may not be there yet.
    mgr->m_header.mftOffset = mftOffset;
    mgr->m_header.mftBytes = mftBytes;
    mgr->m_writeState = STATE_TABLES;
    mgr->m_cb.flush(mgr->m_cb.user);
}

// Drives the commit forward. A code that does not belong to the current state is ignored; the
// second flush, for instance, changes nothing, because only the barrier ends STATE_HEADER.
void ArchiveMgrNotify(ArchiveMgr* mgr, uint32_t code) {
    ASSERT(mgr);
    if (mgr->m_writeState == STATE_TABLES && code == ARCHIVE_NOTIFY_FLUSH) {
        WriteHeaderHalf(mgr);
        mgr->m_writeState = STATE_HEADER;
        mgr->m_cb.flush(mgr->m_cb.user);
        mgr->m_cb.barrier(mgr->m_cb.user);
    } else if (mgr->m_writeState == STATE_HEADER && code == ARCHIVE_NOTIFY_BARRIER) {
        // From here on the header on disk names the new tables, so the space that only older
        // tables name may be reused. The list must be empty before the next commit, which asserts
        // it.
        ReleaseList(mgr, &mgr->m_release);
        mgr->m_writeState = STATE_READY;
        if (!mgr->m_dirty) {
            // Only an archive without newer changes loses the flag. If changes arrived meanwhile,
            // it stays set and either the next commit follows at once or, with automatic commits
            // off, the changes wait.
            mgr->m_header.flags &= ~HEADER_FLAG_MODIFYING;
            WriteHeaderHalf(mgr);
        } else if (mgr->m_autoCommit) {
            ArchiveMgrCommit(mgr);
        }
    }
}

// Commits waiting changes when idle, whichever value is passed, so switching off also closes the
// batch so far. During a commit in flight only the setting changes, and ArchiveMgrNotify acts on
// it at the barrier.
void ArchiveMgrSetAutoCommit(ArchiveMgr* mgr, bool on) {
    ASSERT(mgr);
    mgr->m_autoCommit = on;
    if (mgr->m_dirty && mgr->m_writeState == STATE_READY)
        ArchiveMgrCommit(mgr);
}

// The next load then checks every stream's CRC, even if the tables are sound.
void ArchiveMgrRequestCheck(ArchiveMgr* mgr) {
    ASSERT(mgr);
    ASSERT(mgr->m_writable);
    mgr->m_header.flags |= HEADER_FLAG_CHECK;
    // While a commit is in flight the flag goes out with a later header write of that commit, or
    // of the one that follows it.
    if (mgr->m_writeState == STATE_READY)
        WriteHeaderHalf(mgr);
}

//============================================================================
// Streams and files
//============================================================================
uint32_t ArchiveMgrFindStream(ArchiveMgr* mgr, uint32_t fileId, uint32_t stream, uint32_t* index) {
    ASSERT(mgr);
    ASSERT(fileId != FILE_ID_UNUSED);
    uint32_t n = FindNode(mgr, fileId);
    *index = n == NONE ? 0 : FindInChain(mgr, mgr->m_nodes[n].mftIndex, stream);
    return *index != 0;
}

uint32_t ArchiveMgrGetStream(ArchiveMgr* mgr, uint32_t fileId, uint32_t stream, uint32_t* index,
                             uint32_t* size, uint32_t* extraBytes) {
    *size = 0;
    *extraBytes = 0;
    if (!ArchiveMgrFindStream(mgr, fileId, stream, index))
        return 0;
    const MftEntry& e = mgr->m_entryArray[*index];
    *size = e.size;
    *extraBytes = e.extraBytes;
    return 1;
}

// The buffer must hold the stream's full size. The CRC handed out is the recorded one; nothing is
// compared here, since the read may not have finished on return.
uint32_t ArchiveMgrReadStream(ArchiveMgr* mgr, uint32_t index, void* buffer, uint32_t* crc) {
    ASSERT(mgr);
    ASSERT(index >= INDEX_FIRST_FILE && index < mgr->m_entryArray.Count());
    const MftEntry& e = mgr->m_entryArray[index];
    ASSERT(IsUsed(e));
    *crc = e.crc;
    return mgr->m_cb.readAsync(mgr->m_cb.user, e.offset, buffer, e.size);
}

// Creates the file or the stream as needed, or replaces the stream's contents. Every id linked to
// the same entry sees the change. The data goes to new space, so the old contents stay in place
// until a commit releases them.
uint32_t ArchiveMgrWriteStream(ArchiveMgr* mgr, uint32_t fileId, uint32_t stream, const void* bytes,
                               uint32_t size, uint32_t extraBytes) {
    ASSERT(mgr);
    ASSERT(fileId != FILE_ID_UNUSED);
    ASSERT(stream <= 0xFF);
    ASSERT(bytes || !size);
    if (!mgr->m_dirty)
        BeginModification(mgr);
    uint32_t n = FindNode(mgr, fileId);
    uint32_t first;
    if (n == NONE) {
        // The new file's first entry already carries this stream number, so the search below finds
        // it and no second entry is made.
        first = TakeNewEntry(mgr, 0, stream);
        AddFileId(mgr, fileId, first);
    } else {
        first = mgr->m_nodes[n].mftIndex;
    }
    uint32_t index = FindInChain(mgr, first, stream);
    if (!index)
        index = TakeNewEntry(mgr, first, stream);
    uint64_t offset = AllocEntry(mgr, index, size, extraBytes, CrcCompute(0, bytes, size));
    if (size)
        mgr->m_cb.writeAsync(mgr->m_cb.user, offset, bytes, size);
    // With a commit in flight or automatic commits off the change stays in memory, and many writes
    // end up in one commit.
    CommitIfIdle(mgr);
    return index;
}

// Removes one id. The streams go only when no other id names them. An unknown id returns 0 and
// leaves the archive unmodified.
uint32_t ArchiveMgrDeleteFile(ArchiveMgr* mgr, uint32_t fileId) {
    ASSERT(mgr);
    ASSERT(fileId != FILE_ID_UNUSED);
    uint32_t n = FindNode(mgr, fileId);
    if (n == NONE)
        return 0;
    RemoveNode(mgr, n);
    if (!mgr->m_dirty)
        BeginModification(mgr);
    CommitIfIdle(mgr);
    return 1;
}

// Makes both ids name the same MFT entry without copying data. Linking an id to itself succeeds
// and changes nothing.
uint32_t ArchiveMgrLinkFile(ArchiveMgr* mgr, uint32_t linkFileId, uint32_t existingFileId) {
    ASSERT(mgr);
    ASSERT(linkFileId != FILE_ID_UNUSED);
    ASSERT(existingFileId != FILE_ID_UNUSED);
    uint32_t existing = FindNode(mgr, existingFileId);
    if (existing == NONE)
        return 0;
    if (linkFileId == existingFileId)
        return 1;
    uint32_t mftIndex = mgr->m_nodes[existing].mftIndex;
    uint32_t old = FindNode(mgr, linkFileId);
    // The id must be gone before it is added again, as AddFileId asserts that it is new. If it
    // already named the same entry, existingFileId still counts as a reference and the file is
    // kept.
    if (old != NONE)
        RemoveNode(mgr, old);
    AddFileId(mgr, linkFileId, mftIndex);
    if (!mgr->m_dirty)
        BeginModification(mgr);
    CommitIfIdle(mgr);
    return 1;
}

// Covers every id that shares the file's entry. For ids 5, 9 and 20 on one entry, any of them
// gives 5 and 20; an unknown id gives zeros and returns 0.
uint32_t ArchiveMgrGetIdRange(ArchiveMgr* mgr, uint32_t fileId, uint32_t* lowest, uint32_t* highest) {
    ASSERT(mgr);
    ASSERT(fileId != FILE_ID_UNUSED);
    *lowest = *highest = 0;
    uint32_t n = FindNode(mgr, fileId);
    if (n == NONE)
        return 0;
    *lowest = *highest = fileId;
    for (uint32_t m = mgr->m_mftArray[mgr->m_nodes[n].mftIndex].head; m != NONE; m = mgr->m_nodes[m].nextInMft) {
        *lowest = std::min(*lowest, mgr->m_nodes[m].fileId);
        *highest = std::max(*highest, mgr->m_nodes[m].fileId);
    }
    return 1;
}

// Adds one record per stream, with files in bucket order and not sorted by id. The records are
// appended, so what the array already holds stays.
void ArchiveMgrListFiles(ArchiveMgr* mgr, TArray<ArcFileRec>* files) {
    ASSERT(mgr);
    ASSERT(files);
    struct Group {
        uint32_t lowest, highest, mftIndex;
    };
    std::vector<Group> groups;
    for (uint32_t head : mgr->m_buckets) {
        for (uint32_t n = head; n != NONE; n = mgr->m_nodes[n].nextInBucket) {
            Group g{0xFFFFFFFF, 0, mgr->m_nodes[n].mftIndex};
            for (uint32_t m = mgr->m_mftArray[g.mftIndex].head; m != NONE; m = mgr->m_nodes[m].nextInMft) {
                g.lowest = std::min(g.lowest, mgr->m_nodes[m].fileId);
                g.highest = std::max(g.highest, mgr->m_nodes[m].fileId);
            }
            // Every id of a file comes by once, but only the highest adds the group, so a linked
            // file is listed once. With ids 5 and 9, node 5 is passed over and node 9 adds the
            // group.
            if (g.highest == mgr->m_nodes[n].fileId)
                groups.push_back(g);
        }
    }
    files->Reserve(65536);
    for (const Group& g : groups) {
        for (uint32_t i = g.mftIndex; i; i = mgr->m_entryArray[i].nextStream) {
            const MftEntry& e = mgr->m_entryArray[i];
            ArcFileRec rec = {};
            rec.offset = e.offset;
            rec.bytes = e.size + e.extraBytes;
            rec.stream = e.stream;
            rec.lowestFileId = g.lowest;
            rec.highestFileId = g.highest;
            files->Add(rec);
        }
    }
}

//============================================================================
// Loading
//============================================================================
static bool ReadHeader(ArchiveMgr* mgr) {
    if (mgr->m_fileSize < ARCHIVE_HEADER_BYTES)
        return false;
    ArchiveHeader h;
    mgr->m_cb.readSync(mgr->m_cb.user, 0, &h, sizeof(h));
    // The block size must be a power of two, because RoundUp and IsMultiple use it as a mask: 512
    // & 511 is 0, but 768 & 767 is 512 and is refused.
    bool valid = h.magic == ARCHIVE_MAGIC && h.headerSize >= ARCHIVE_HEADER_BYTES && h.blockSize &&
                 !(h.blockSize & (h.blockSize - 1)) && h.blockSize <= ARCHIVE_MAX_BLOCK_SIZE &&
                 h.headerCrc == CrcCompute(0, &h, ARCHIVE_HEADER_CRC_BYTES);
    if (!valid)
        return false;
    mgr->m_header = h;
    mgr->m_blockSize = h.blockSize;
    return true;
}

// Checks that every chain from a used entry stays in range and never loops.
// Each entry is walked once: a walk stops at an entry an earlier walk has
// already proved.
static bool CheckChains(const TArray<MftEntry>& entries) {
    uint32_t count = (uint32_t)entries.Count();
    std::vector<uint32_t> walk(count, 0);
    for (uint32_t i = INDEX_FIRST_FILE; i < count; ++i) {
        if (!IsUsed(entries[i]) || walk[i])
            continue;
        for (uint32_t e = i;;) {
            // The mark is the number of the walk. Meeting the same mark again means a loop, as in
            // 5, 6, 5; an older mark means the rest is proved. Walk numbers start at
            // INDEX_FIRST_FILE, so 0 stays free for unvisited entries.
            walk[e] = i;
            uint32_t next = entries[e].nextStream;
            if (!next)
                break;
            if (next < INDEX_FIRST_FILE || next >= count || walk[next] == i)
                return false;
            if (walk[next])
                break;
            e = next;
        }
    }
    return true;
}

// Finds the file of every stream entry. A chain that runs into a free entry,
// another file's first stream, an entry another chain owns or a repeated
// stream number makes its file unusable, and so does the other file it runs
// into; such files and entries no chain reaches are cleared. The table's
// invariants exclude both, so only a damaged or foreign writer causes them.
static void CheckOwnership(ArchiveMgr* mgr) {
    TArray<MftEntry>& entries = mgr->m_entryArray;
    uint32_t count = (uint32_t)entries.Count();
    Fill(&mgr->m_owner, count, 0u);
    std::vector<uint8_t> bad(count, 0);
    for (uint32_t f = INDEX_FIRST_FILE; f < count; ++f) {
        if (!IsFirst(entries[f]))
            continue;
        // One bit for each of the 256 stream numbers: stream 70 is bit 6 of word 2.
        uint32_t seen[8] = {};
        seen[entries[f].stream >> 5] |= 1u << (entries[f].stream & 31);
        for (uint32_t e = entries[f].nextStream; e; e = entries[e].nextStream) {
            // The file the chain runs into: the entry itself when it starts a file, otherwise the
            // file whose chain claimed it earlier, or 0.
            uint32_t other = IsFirst(entries[e]) ? e : mgr->m_owner[e];
            uint32_t bit = 1u << (entries[e].stream & 31);
            if (!IsUsed(entries[e]) || other || (seen[entries[e].stream >> 5] & bit)) {
                bad[f] = 1;
                if (other)
                    bad[other] = 1;
                break;
            }
            seen[entries[e].stream >> 5] |= bit;
            mgr->m_owner[e] = f;
        }
    }
    // A second pass, because a later chain can still spoil an earlier file. It goes by m_owner and
    // bad, not by the first entry, so clearing that entry first does not hide the rest of its
    // file.
    for (uint32_t i = INDEX_FIRST_FILE; i < count; ++i) {
        if (!IsUsed(entries[i]))
            continue;
        uint32_t file = IsFirst(entries[i]) ? i : mgr->m_owner[i];
        if (file && !bad[file])
            continue;
        if (i == file)
            LogMsg(2, "Entry %u has a broken stream chain", i);
        else if (!file)
            LogMsg(2, "Entry %u belongs to no file", i);
        entries[i] = MftEntry();
        mgr->m_owner[i] = 0;
        mgr->m_cleanedAtLoad = true;
    }
}

// Loads the MFT at offset (size bytes) and rebuilds free space from it.
static bool LoadMft(ArchiveMgr* mgr, uint64_t offset, uint64_t size, uint32_t* counter) {
    if (size % sizeof(MftEntry) || size < MFT_MIN_BYTES || size > 0xFFFFFFFF || !WithinFile(mgr, offset, size))
        return false;
    uint32_t count = (uint32_t)(size / sizeof(MftEntry));
    mgr->m_freeIndexes.SetCount(0);
    mgr->m_cleanedAtLoad = false;
    ResetFreeSpace(mgr);
    TArray<MftEntry>& entries = mgr->m_entryArray;
    Fill(&entries, (uint32_t)INDEX_FIRST_FILE, MftEntry());
    // Reads just the fixed entries first. During a repair scan many candidates may be false, and
    // they are refused here before the rest is allocated and read.
    mgr->m_cb.readSync(mgr->m_cb.user, offset, entries.Ptr(), MFT_MIN_BYTES);

    MftDescriptor d = GetDescriptor(mgr);
    if (d.signature != MFT_SIGNATURE || d.zero || d.entryCount != count)
        return false;
    for (uint32_t i = INDEX_HEADER; i <= INDEX_MFT; ++i) {
        const MftEntry& e = entries[i];
        if (e.extraBytes || e.flags != (FLAG_ENTRY_USED | FLAG_FIRST_STREAM) || e.stream || e.nextStream)
            return false;
    }
    // The table must name the very place it was read from, so a copy of an MFT at another offset
    // is refused even if its CRC is right.
    if (entries[INDEX_HEADER].offset || entries[INDEX_HEADER].size != ARCHIVE_HEADER_BYTES ||
        entries[INDEX_MFT].offset != offset || entries[INDEX_MFT].size != size)
        return false;
    if (size > MFT_MIN_BYTES) {
        GrowTo(&entries, count, MftEntry());
        mgr->m_cb.readSync(mgr->m_cb.user, offset + MFT_MIN_BYTES, entries.Ptr() + INDEX_FIRST_FILE,
                           (uint32_t)size - MFT_MIN_BYTES);
    }
    if (ComputeMftCrc(entries) != entries[INDEX_MFT].crc)
        return false;
    for (const MftEntry& e : entries) {
        if (e.size && (!IsMultiple(mgr, e.offset) || !WithinFile(mgr, e.offset, e.size)))
            return false;
    }
    if (!CheckChains(entries))
        return false;
    // Runs before the free lists are built, so that entries cleared here become free indexes and
    // their extents become gaps.
    CheckOwnership(mgr);
    for (uint32_t i = INDEX_FIRST_FILE; i < count; ++i) {
        if (!IsUsed(entries[i]))
            mgr->m_freeIndexes.Add(i);
    }
    *counter = d.counter;
    return RebuildFreeSpace(mgr);
}

static bool HasFiles(const ArchiveMgr* mgr) {
    for (size_t i = INDEX_FIRST_FILE; i < mgr->m_entryArray.Count(); ++i) {
        if (IsUsed(mgr->m_entryArray[i]))
            return true;
    }
    return false;
}

static void LogNotInMft(uint32_t mftIndex) {
    LogMsg(2, "Entry %u exists in directory but not mft", mftIndex);
}

// Loads the directory of the loaded MFT and matches it with the MFT.
static bool LoadDirectory(ArchiveMgr* mgr) {
    ResetIndex(mgr);
    // Without files there is nothing for ids to name, so the directory stays empty and is not read
    // at all.
    if (!HasFiles(mgr))
        return true;
    const MftEntry& e = mgr->m_entryArray[INDEX_DIRECTORY];
    if (!e.size || e.extraBytes || e.size % sizeof(DirEntry))
        return false;
    uint32_t slots = e.size / (uint32_t)sizeof(DirEntry);
    mgr->m_directory.SetCount(slots);
    mgr->m_cb.readSync(mgr->m_cb.user, e.offset, mgr->m_directory.Ptr(), e.size);
    if (CrcCompute(0, mgr->m_directory.Ptr(), e.size) != e.crc)
        return false;

    // The MFT bounds the index arrays: an id naming an entry beyond it is
    // dropped like any other id without a first-stream entry.
    uint32_t count = (uint32_t)mgr->m_entryArray.Count();
    // Sized for the whole table up front, so that the pass below can look at every index even
    // after the entry array has shrunk.
    Fill(&mgr->m_mftArray, count, MftRef());
    std::vector<uint32_t> outside;
    for (uint32_t slot = 0; slot < slots; ++slot) {
        DirEntry& d = mgr->m_directory[slot];
        if (d.fileId == FILE_ID_UNUSED) {
            d.mftIndex = 0;
            mgr->m_freeSlots.Add(slot);
        } else if (d.mftIndex < INDEX_FIRST_FILE || d.mftIndex >= count) {
            outside.push_back(d.mftIndex);
            d = DirEntry{FILE_ID_UNUSED, 0};
            mgr->m_freeSlots.Add(slot);
        } else {
            // An id in two slots would make the lookup ambiguous, so the whole directory is
            // refused.
            if (FindNode(mgr, d.fileId) != NONE)
                return false;
            IndexSlot(mgr, slot);
        }
    }
    std::sort(outside.begin(), outside.end());
    outside.erase(std::unique(outside.begin(), outside.end()), outside.end());
    if (!outside.empty())
        mgr->m_cleanedAtLoad = true;

    // Reconcile in ascending entry order, over every entry the MFT had: a
    // freed chain may end in the last entry, which then leaves the array
    // while ids may still name it.
    auto out = outside.begin();
    for (; out != outside.end() && *out < INDEX_FIRST_FILE; ++out)
        LogNotInMft(*out);
    // Ids outside the table are logged before and after this pass, which keeps the messages in
    // ascending order of entry.
    for (uint32_t i = INDEX_FIRST_FILE; i < count; ++i) {
        bool first = i < mgr->m_entryArray.Count() && IsFirst(mgr->m_entryArray[i]);
        bool named = mgr->m_mftArray[i].refCount != 0;
        if (named && !first) {
            // The entry is no file: only the ids naming it go.
            LogNotInMft(i);
            // Not RemoveNode: when the last id went, it would free the entry, which may be a
            // stream in another file's chain.
            while (mgr->m_mftArray[i].head != NONE)
                UnlinkNode(mgr, mgr->m_mftArray[i].head);
            mgr->m_cleanedAtLoad = true;
        } else if (first && !named) {
            LogMsg(2, "Entry %u exists in mft but not directory", i);
            // No id leads to this file, so it could neither be read nor deleted. Its space goes to
            // m_pending and becomes free with a commit.
            FreeFileEntries(mgr, i);
            mgr->m_cleanedAtLoad = true;
        }
    }
    for (; out != outside.end(); ++out)
        LogNotInMft(*out);
    return true;
}

static bool LoadTables(ArchiveMgr* mgr, uint64_t offset, uint64_t size, uint32_t* counter) {
    return LoadMft(mgr, offset, size, counter) && LoadDirectory(mgr);
}

// Drops the file a bad stream belongs to, with every id naming it.
static void DropFileOf(ArchiveMgr* mgr, uint32_t index) {
    uint32_t first = IsFirst(mgr->m_entryArray[index]) ? index : mgr->m_owner[index];
    ASSERT(first && IsFirst(mgr->m_entryArray[first]));
    if (first < mgr->m_mftArray.Count() && mgr->m_mftArray[first].refCount)
        RemoveAllIds(mgr, first);
    else
        FreeFileEntries(mgr, first);
}

// Reads in pieces and carries the CRC along, so the buffer needs only REPAIR_STEP bytes; a stream
// of 2.5 steps takes three reads. An empty stream or one outside the file gives 0.
static uint32_t StreamCrc(ArchiveMgr* mgr, const MftEntry& e, std::vector<uint8_t>* buffer) {
    if (!e.size || !WithinFile(mgr, e.offset, e.size))
        return 0;
    uint32_t crc = 0;
    for (uint32_t done = 0; done < e.size;) {
        uint32_t piece = std::min(e.size - done, REPAIR_STEP);
        mgr->m_cb.readSync(mgr->m_cb.user, e.offset + done, buffer->data(), piece);
        crc = CrcCompute(crc, buffer->data(), piece);
        done += piece;
    }
    return crc;
}

// With tables loaded, only the streams are checked. Otherwise the file is first scanned for the
// newest MFT that loads completely together with its directory.
static bool Repair(ArchiveMgr* mgr, bool tablesLoaded) {
    LogMsg(1, "Repairing corrupt archive");
    // Ensures that each window starts on a block boundary, so that stepping by blocks inside the
    // windows meets every place where an MFT can begin.
    ASSERT(!(REPAIR_STEP % mgr->m_blockSize));
    std::vector<uint8_t> buffer(REPAIR_STEP);
    uint32_t steps = (uint32_t)((mgr->m_fileSize + REPAIR_STEP - 1) / REPAIR_STEP);
    uint32_t scanSteps = tablesLoaded ? 0 : steps;
    uint32_t fileSteps = std::max(steps, 10u);
    uint32_t denominator = scanSteps + fileSteps;
    uint32_t numerator = 0;

    if (!tablesLoaded) {
        bool found = false;
        bool loadedIsBest = false;
        uint64_t bestOffset = 0, bestSize = 0;
        uint32_t bestCounter = 0;
        for (uint64_t window = 0; window < mgr->m_fileSize; window += REPAIR_STEP) {
            Progress(mgr, numerator, denominator);
            ASSERT(numerator < scanSteps);
            ++numerator;
            uint32_t bytes = (uint32_t)std::min<uint64_t>(REPAIR_STEP, mgr->m_fileSize - window);
            mgr->m_cb.readSync(mgr->m_cb.user, window, buffer.data(), bytes);
            for (uint32_t pos = 0; pos + sizeof(MftDescriptor) <= bytes; pos += mgr->m_blockSize) {
                MftDescriptor d;
                memcpy(&d, buffer.data() + pos, sizeof(d));
                if (d.signature != MFT_SIGNATURE || d.zero || d.entryCount < INDEX_FIRST_FILE)
                    continue;
                uint64_t size = (uint64_t)d.entryCount * sizeof(MftEntry);
                uint32_t counter = 0;
                bool loaded = LoadTables(mgr, window + pos, size, &counter);
                // Cleared even if the load failed, since any attempt replaces the tables in
                // memory. The best candidate is loaded again after the scan unless it was the last
                // one tried.
                loadedIsBest = false;
                if (loaded && (!found || IsNewer(counter, bestCounter))) {
                    found = loadedIsBest = true;
                    bestOffset = window + pos;
                    bestSize = size;
                    bestCounter = counter;
                }
            }
        }
        ASSERT(numerator == scanSteps);
        if (!found)
            return false;
        if (!loadedIsBest) {
            uint32_t counter;
            bool result = LoadTables(mgr, bestOffset, bestSize, &counter);
            ASSERT(result);
        }
        mgr->m_header.mftOffset = bestOffset;
        mgr->m_header.mftBytes = (uint32_t)bestSize;
    }

    uint32_t count = (uint32_t)mgr->m_entryArray.Count();
    uint32_t done = 0;
    for (uint32_t i = INDEX_FIRST_FILE; i < mgr->m_entryArray.Count(); ++i) {
        // Spreads the progress steps evenly over the entries, whatever the two counts are. With
        // 100 entries and 10 steps, six steps have been reported when i reaches 50. count is the
        // number at the start, as dropped files can shorten the array.
        while (done < fileSteps && (uint64_t)i * 65536 / count >= (uint64_t)done * 65536 / fileSteps) {
            Progress(mgr, numerator, denominator);
            ASSERT(numerator < scanSteps + fileSteps);
            ++numerator;
            ++done;
        }
        const MftEntry e = mgr->m_entryArray[i];
        if (!IsUsed(e))
            continue;
        uint32_t crc = StreamCrc(mgr, e, &buffer);
        // A recorded CRC of 0 is not compared. Entries of a dropped file that come later in the
        // loop are unused by then and are skipped.
        if ((e.crc && crc != e.crc) || e.extraBytes > e.size)
            DropFileOf(mgr, i);
    }
    ASSERT(numerator <= denominator);
    Progress(mgr, denominator, denominator);
    // Puts the repaired tables on disk and gets the check flag out of the header. A read-only
    // archive uses them in memory only.
    if (mgr->m_writable) {
        BeginModification(mgr);
        ArchiveMgrCommit(mgr);
    }
    return true;
}

static bool ArchiveMgrLoad(ArchiveMgr* mgr) {
    if (!ReadHeader(mgr)) {
        mgr->m_blockSize = ARCHIVE_BLOCK_SIZE;
        return false;
    }
    const ArchiveHeader& h = mgr->m_header;
    // Evaluated before the flags are cleared in the next line. HEADER_FLAG_MODIFYING alone does
    // not cause a check: if the tables the header names load in full, they are used.
    bool needCheck = !WithinFile(mgr, h.mftOffset, h.mftBytes) || (h.flags & HEADER_FLAG_CHECK);
    mgr->m_header.flags &= ~(HEADER_FLAG_MODIFYING | HEADER_FLAG_CHECK);
    uint32_t counter;
    bool loaded = h.mftBytes && LoadTables(mgr, h.mftOffset, h.mftBytes, &counter);
    if (loaded && !needCheck) {
        if (mgr->m_cleanedAtLoad && mgr->m_writable) {
            BeginModification(mgr);
            ArchiveMgrCommit(mgr);
        }
        return true;
    }
    // Reached either with no usable tables, which means a scan, or with good tables and a
    // requested check, which skips it.
    return Repair(mgr, loaded);
}

//============================================================================
// Lifecycle
//============================================================================
static void InitNew(ArchiveMgr* mgr) {
    mgr->m_blockSize = ARCHIVE_BLOCK_SIZE;
    mgr->m_freeIndexes.SetCount(0);
    Fill(&mgr->m_entryArray, (uint32_t)INDEX_FIRST_FILE, MftEntry());
    MftDescriptor d = {};
    d.signature = MFT_SIGNATURE;
    d.entryCount = INDEX_FIRST_FILE;
    SetDescriptor(mgr, d);
    for (uint32_t i : {INDEX_HEADER, INDEX_MFT, INDEX_DIRECTORY})
        mgr->m_entryArray[i].flags = FLAG_ENTRY_USED | FLAG_FIRST_STREAM;
    // No entry has a size yet, so this only resets free space and puts the end of data at 0. The
    // header, allocated first, therefore lands at offset 0.
    bool result = RebuildFreeSpace(mgr);
    ASSERT(result);

    ArchiveHeader& h = mgr->m_header;
    h = ArchiveHeader();
    h.magic = ARCHIVE_MAGIC;
    h.headerSize = ARCHIVE_HEADER_BYTES;
    h.blockSize = ARCHIVE_BLOCK_SIZE;
    h.headerCrc = CrcCompute(0, &h, ARCHIVE_HEADER_CRC_BYTES);
    // Set after headerCrc has been computed, and needed by ArchiveMgrCommit, which asserts it.
    h.flags = HEADER_FLAG_MODIFYING;
    uint64_t offset = AllocEntry(mgr, INDEX_HEADER, ARCHIVE_HEADER_BYTES, 0, 0);
    ASSERT(!offset);
    mgr->m_cb.writeSync(mgr->m_cb.user, 0, &h, ARCHIVE_HEADER_BYTES);

    ResetIndex(mgr);
    // Set directly instead of through BeginModification, because the header just written already
    // carries the modifying flag.
    mgr->m_dirty = true;
    ASSERT(mgr->m_writeState == STATE_READY);
    ArchiveMgrCommit(mgr);
}

// Returns null for a read-only file that cannot be loaded and for any file with a valid header but
// no recoverable tables. A writable file without a valid header is started anew as an empty
// archive, whatever it held. The new archive's first commit, like one after repair, is still in
// flight on return.
ArchiveMgr* ArchiveMgrCreate(uint64_t fileSize, bool writable, const ArchiveMgrCallbacks& callbacks) {
    ASSERT(callbacks.readSync && callbacks.readAsync);
    ASSERT(!writable || (callbacks.flush && callbacks.barrier && callbacks.writeAsync && callbacks.writeSync));
    ArchiveMgr* mgr = new ArchiveMgr;
    mgr->m_cb = callbacks;
    mgr->m_writable = writable;
    mgr->m_fileSize = fileSize;
    mgr->m_header = ArchiveHeader();
    ResetIndex(mgr);
    if (ArchiveMgrLoad(mgr))
        return mgr;
    // A file with a sound header is an archive, whatever became of its
    // tables: it is never replaced by a new one.
    if (!writable || mgr->m_header.magic == ARCHIVE_MAGIC) {
        if (mgr->m_header.magic == ARCHIVE_MAGIC)
            LogMsg(1, "Archive tables could not be loaded or found");
        delete mgr;
        return nullptr;
    }
    ResetFreeSpace(mgr);
    InitNew(mgr);
    return mgr;
}

// Neither commits nor waits. Callers that want their changes on disk must first bring the archive
// to not dirty and STATE_READY.
void ArchiveMgrDestroy(ArchiveMgr* mgr, uint64_t* endOfData) {
    ASSERT(mgr);
    if (endOfData)
        *endOfData = mgr->m_endOfData;
    delete mgr;
}

//============================================================================
// Inspection
//============================================================================
uint64_t ArchiveMgrGetEndOfData(const ArchiveMgr* mgr) { return mgr->m_endOfData; }
uint32_t ArchiveMgrGetCounter(const ArchiveMgr* mgr) { return GetDescriptor(mgr).counter; }
// The copy in memory, which during STATE_TABLES is ahead of the header on disk.
const ArchiveHeader& ArchiveMgrGetHeader(const ArchiveMgr* mgr) { return mgr->m_header; }
uint32_t ArchiveMgrGetEntryCount(const ArchiveMgr* mgr) { return (uint32_t)mgr->m_entryArray.Count(); }
// The reference is good only until the next change to the archive, which may move or shrink the
// array.
const MftEntry& ArchiveMgrGetEntry(const ArchiveMgr* mgr, uint32_t index) {
    ASSERT(index < mgr->m_entryArray.Count());
    return mgr->m_entryArray[index];
}
bool ArchiveMgrIsDirty(const ArchiveMgr* mgr) { return mgr->m_dirty; }
uint32_t ArchiveMgrGetWriteState(const ArchiveMgr* mgr) { return mgr->m_writeState; }
// Lists free extents as offset and size, in ascending offset. Space still waiting in m_pending or
// m_release is not included, nor is anything from the end of data on.
void ArchiveMgrGetFreeExtents(const ArchiveMgr* mgr, std::vector<std::pair<uint64_t, uint64_t>>* extents) {
    extents->clear();
    for (const FreeExtent& x : mgr->m_byOffset)
        extents->push_back({x.offset, x.size});
}
