// Device-side ids: one id manager per id type, the typed lookups, and per
// device the record of which objects it created resources for and which
// textures it used this frame.
//
// A device record holds one bit set per id type (bit i: the device created
// its resource for id i) and the touched-texture set. Bit sets are arrays of
// 32-bit words that only grow; clearing the touched set keeps its word count.
#include "engine/gr/GrInt.h"

#include "base/rtl/Log.h"

// Each id type has its own manager, so an id is unique only within its type: number 5 can be in
// use for two types at once. The device records split their created sets by type for the same
// reason.
static TIdMgrLocked<IGrIdObject> s_idMgrs[DDI_IDS];

// touchedNew counts the touched bits that went from clear to set since the last clear, so a
// texture touched twice in a frame adds one.
struct GrIdDeviceRecord {
    TArray<uint32_t> created[DDI_IDS];
    TArray<uint32_t> touched;
    uint32_t         touchedNew;
};

// Game-thread state, for the whole run: records indexed by device id
// (records are kept after their device is gone; only their sets are freed).
static struct {
    TArray<GrIdDeviceRecord> records;
    // Goes true with the first DdiIdMarkCreated of the type and stays true, even past
    // IGrIdFreeDevice. It lets IGrIdRelease and IGrIdTextureModified return without walking the
    // records when no device ever created that type.
    bool                     typeCreated[DDI_IDS];
} s_ids;

TIdMgrLocked<IGrIdObject>& IGrIdGetMgr(uint32_t type) {
    ASSERT(type < DDI_IDS);
    return s_idMgrs[type];
}

// A type of DDI_IDS or above builds an object without an id, which can take one later through
// AcquireId. m_id and m_type are set and reset as a pair; the destructor asserts that they agree.
IGrIdObject::IGrIdObject(uint32_t type) : m_id(DDI_INVALID_ID), m_type(DDI_IDS) {
    if (type < DDI_IDS)
        AcquireId(type);
}

IGrIdObject::~IGrIdObject() {
    ASSERT((m_id != DDI_INVALID_ID) == (m_type < DDI_IDS));
    if (m_id != DDI_INVALID_ID)
        ReleaseId();
}

void IGrIdObject::AcquireId(uint32_t type) {
    ASSERT(m_id == DDI_INVALID_ID);
    ASSERT(m_type == DDI_IDS);
    m_id = IGrIdGetMgr(type).Add(this);
    m_type = type;
}

void IGrIdObject::ReleaseId() {
    ASSERT(m_id != DDI_INVALID_ID);
    ASSERT(m_type < DDI_IDS);
    // The device bits are cleared and the release commands queued before the manager drops the id.
    // In the other order, a new object given the same number could find the old object's bits
    // still set.
    IGrIdRelease(m_type, m_id);
    s_idMgrs[m_type].Remove(m_id);
    m_id = DDI_INVALID_ID;
    m_type = DDI_IDS;
}

IGrIdObject* IGrIdLookup(uint32_t type, uint32_t id) {
    IGrIdObject* ptr = IGrIdGetMgr(type).Lookup(id);
    if (!ptr)
        LogMsg(2, "Dereferenced id object of type %u is null.\n", type);
    ASSERT(ptr);
    ASSERT(ptr->m_type == type);
    return ptr;
}

IGrIdObject* IGrIdObjectFromHandle(const void* handle, uint32_t accessKey, uint32_t type) {
    if (!handle)
        return nullptr;
    IGrIdObject* ptr = static_cast<IGrIdObject*>(HandleGetObject(handle, accessKey));
    ASSERT(ptr);
    if (ptr->m_type != type)
        LogMsg(2, "Unexpected type on id object.  Expected %u, got %u.\n", type, ptr->m_type);
    ASSERT(ptr->m_type == type);
    return ptr;
}

// Looks up without growing. Null means that nothing was ever recorded for the device, which the
// callers take as nothing to do.
static GrIdDeviceRecord* GrIdRecord(uint32_t deviceId) {
    return deviceId < s_ids.records.Count() ? &s_ids.records[deviceId] : nullptr;
}

// Also makes the records below deviceId, so the first use of device 3 creates entries 0 to 3. The
// pointer goes into the array and may not outlive the next growth.
static GrIdDeviceRecord* GrIdRecordGrow(uint32_t deviceId) {
    if (deviceId >= s_ids.records.Count()) {
        uint32_t old = s_ids.records.Count();
        s_ids.records.New(deviceId + 1 - old);
        for (uint32_t i = old; i <= deviceId; ++i)
            s_ids.records[i].touchedNew = 0;
    }
    return &s_ids.records[deviceId];
}

// Grows a bit set to hold bit; new words are zero.
static void GrIdBitsGrow(TArray<uint32_t>* bits, uint32_t bit) {
    // Bit 70 needs 70 / 32 + 1 = 3 words and sits in word 2 as bit 6.
    uint32_t words = bit / 32 + 1;
    if (bits->Count() < words) {
        uint32_t old = bits->Count();
        bits->New(words - old);
        bits->Zero(old, words - old);
    }
}

// A bit past the end of the set reads as clear, so testing an id never needs growth.
static bool GrIdBitTest(const TArray<uint32_t>& bits, uint32_t bit) {
    return bit / 32 < bits.Count() && (bits[bit / 32] & (1u << (bit % 32)));
}

void DdiIdMarkCreated(uint32_t deviceId, uint32_t type, uint32_t id) {
    ASSERT(type < DDI_IDS);
    GrIdDeviceRecord* record = GrIdRecordGrow(deviceId);
    GrIdBitsGrow(&record->created[type], id);
    s_ids.typeCreated[type] = true;
    record->created[type][id / 32] |= 1u << (id % 32);
}

void IGrIdRelease(uint32_t type, uint32_t id) {
    ASSERT(type < DDI_IDS);
    if (!s_ids.typeCreated[type])
        return;
    // Runs from the last record down to 1; entry 0 gets no command.
    for (uint32_t d = s_ids.records.Count(); d-- > 1;) {
        TArray<uint32_t>& bits = s_ids.records[d].created[type];
        if (!GrIdBitTest(bits, id))
            continue;
        // With the bit cleared, a device gets one release command for each resource it recorded.
        bits[id / 32] &= ~(1u << (id % 32));
        DdiCmdReleaseId* cmd = (DdiCmdReleaseId*)IGrDeviceAllocCommandById(d, 0, DdiCmdSize(sizeof(DdiCmdReleaseId)));
        cmd->hdr.type = DDI_CMD_RELEASE_ID;
        cmd->idType = type;
        cmd->id = id;
    }
}

void IGrIdTextureModified(uint32_t textureId, const uint32_t rect[4]) {
    if (!s_ids.typeCreated[DDI_ID_TEXTURE])
        return;
    for (uint32_t d = s_ids.records.Count(); d-- > 1;) {
        // Devices that hold no resource for the texture have no copy to refresh. The created bit
        // stays set here.
        if (!GrIdBitTest(s_ids.records[d].created[DDI_ID_TEXTURE], textureId))
            continue;
        DdiCmdTextureRegion* cmd =
            (DdiCmdTextureRegion*)IGrDeviceAllocCommandById(d, 1, DdiCmdSize(sizeof(DdiCmdTextureRegion)));
        cmd->hdr.type = DDI_CMD_TEXTURE_REGION;
        cmd->textureId = textureId;
        for (uint32_t i = 0; i < 4; ++i)
            cmd->rect[i] = rect[i];
    }
}

void IGrIdTouchTextures(uint32_t deviceId, uint32_t count, const uint32_t* textureIds, uint32_t mask,
                        int32_t depth) {
    ASSERT(depth >= 0);
    GrIdDeviceRecord* record = GrIdRecordGrow(deviceId);
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t id = textureIds[k];
        if (id == DDI_INVALID_ID)
            continue;
        // Below 32 entries, bit k of the mask says whether textureIds[k] counts; from 32 entries
        // on, the mask is not consulted.
        if (count < 32 && !(mask & (1u << (k % 32))))
            continue;
        // Must come before the reference to the word is taken, since growing may move the array.
        GrIdBitsGrow(&record->touched, id);
        uint32_t& word = record->touched[id / 32];
        uint32_t  bit = 1u << (id % 32);
        if (!(word & bit))
            ++record->touchedNew;
        word |= bit;
    }
}

void IGrIdQueueTouched(uint32_t deviceId) {
    GrIdDeviceRecord* record = GrIdRecord(deviceId);
    if (!record || !record->touched.Count())
        return;
    // The whole set is sent, zero words included. Since the set never shrinks between frames, the
    // command has the size of the highest id touched so far, not of this frame's use.
    uint32_t words = record->touched.Count();
    DdiCmdTouchedTextures* cmd =
        (DdiCmdTouchedTextures*)IGrDeviceAllocCommandById(deviceId, 1, DdiCmdTouchedSize(words));
    cmd->hdr.type = DDI_CMD_TOUCHED_TEXTURES;
    cmd->words = words;
    memcpy(DdiCmdTouchedBits(cmd), record->touched.Ptr(), words * sizeof(uint32_t));
}

void IGrIdClearTouched(uint32_t deviceId) {
    GrIdDeviceRecord* record = GrIdRecord(deviceId);
    if (!record)
        return;
    record->touched.Zero(0, record->touched.Count());
    record->touchedNew = 0;
}

void IGrIdFreeDevice(uint32_t deviceId) {
    GrIdDeviceRecord* record = GrIdRecord(deviceId);
    if (!record)
        return;
    // With the sets empty, GrIdBitTest fails for this device, so later releases and texture
    // changes queue nothing to it. The record itself stays and fills again if the id is reused.
    for (TArray<uint32_t>& bits : record->created)
        bits.SetCount(0);
    record->touched.SetCount(0);
    record->touchedNew = 0;
}
