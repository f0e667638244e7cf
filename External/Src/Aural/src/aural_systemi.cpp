// System creation, release and handle validation. The system's own work is
// not built yet: those operations answer AURAL_RESULT_UNSUPPORTED.
#include "External/Src/Aural/src/aural_systemi.h"

#include <new>

#include "External/Src/Aural/src/aural_memory.h"

namespace Aural {

static const char kSrc[] = "External/Src/Aural/src/aural_systemi";

static LinkedListNode* SystemListHead() {
    return &gGlobal->systemHead->mNode;
}

AURAL_RESULT System_Create(System** system) {
    if (!system)
        return AURAL_RESULT_INVALID_PARAM;
    void*    memory = gGlobal->memPool->calloc(sizeof(SystemI), kSrc, __LINE__, 0);
    SystemI* created = memory ? new (memory) SystemI() : nullptr;
    *system          = (System*)created;
    if (!created)
        return AURAL_RESULT_MEMORY;

    bool            taken[SystemI::kMaxSystems + 1] = {};
    LinkedListNode* head                            = SystemListHead();
    for (LinkedListNode* node = head->next; node != head; node = node->next) {
        int index = ((SystemI*)node->owner)->mIndex;
        if (index >= 1 && index <= SystemI::kMaxSystems)
            taken[index] = true;
    }
    int index = 1;
    while (index <= SystemI::kMaxSystems && taken[index])
        ++index;
    if (index > SystemI::kMaxSystems) {
        created->~SystemI();
        gGlobal->memPool->free(created, kSrc, __LINE__, 0);
        *system = nullptr;
        return AURAL_RESULT_MEMORY;
    }
    created->mIndex = index;
    created->mNode.addAfter(head);
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::validate(System* system, SystemI** systemI) {
    if (!system)
        return AURAL_RESULT_INVALID_HANDLE;
    if (!systemI)
        return AURAL_RESULT_INVALID_PARAM;
    LinkedListNode* head = SystemListHead();
    for (LinkedListNode* node = head->next; node != head; node = node->next) {
        if ((System*)node->owner == system) {
            *systemI = (SystemI*)node->owner;
            return AURAL_RESULT_OK;
        }
    }
    return AURAL_RESULT_INVALID_HANDLE;
}

AURAL_RESULT SystemI::getInstance(int index, SystemI** systemI) {
    LinkedListNode* head = SystemListHead();
    for (LinkedListNode* node = head->next; node != head; node = node->next) {
        SystemI* system = (SystemI*)node->owner;
        if (system->mIndex == index) {
            *systemI = system;
            return AURAL_RESULT_OK;
        }
    }
    return AURAL_RESULT_INVALID_PARAM;
}

AURAL_RESULT SystemI::release() {
    mNode.removeNode();
    this->~SystemI();
    gGlobal->memPool->free(this, kSrc, __LINE__, 0);
    return AURAL_RESULT_OK;
}

AURAL_RESULT SystemI::setOutput(AURAL_OUTPUTTYPE) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT SystemI::getNumDrivers(int*) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT SystemI::getDriverInfo(int, char*, int, AURAL_GUID*) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT SystemI::getDriverCaps(int, AURAL_CAPS*, int*, int*, AURAL_SPEAKERMODE*) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT SystemI::getDriver(int*) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT SystemI::setSoftwareChannels(int) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT SystemI::setDSPBufferSize(unsigned int, int) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT SystemI::setSpeakerMode(AURAL_SPEAKERMODE) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT SystemI::init(int, AURAL_INITFLAGS, void*) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT SystemI::update() {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT SystemI::set3DSettings(float, float, float) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT SystemI::set3DListenerAttributes(int, const AURAL_VECTOR*, const AURAL_VECTOR*, const AURAL_VECTOR*,
                                              const AURAL_VECTOR*) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT SystemI::getHardwareChannels(int*, int*, int*) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT SystemI::createSound(const char*, AURAL_MODE, AURAL_CREATESOUNDEXINFO*, SoundI**) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT SystemI::playSound(AURAL_CHANNELINDEX, SoundI*, bool, Channel**) {
    return AURAL_RESULT_UNSUPPORTED;
}

AURAL_RESULT SystemI::getChannel(int, Channel**) {
    return AURAL_RESULT_UNSUPPORTED;
}

}  // namespace Aural

namespace Aural {

AURAL_RESULT SystemI::stopSound(SoundI* sound) {
    return sound ? AURAL_RESULT_OK : AURAL_RESULT_INVALID_PARAM;
}

AURAL_RESULT GeometryMgr::lineTestAll(const AURAL_VECTOR*, const AURAL_VECTOR*, float* direct, float* reverb) {
    changed = changed;
    if (direct)
        *direct = 0.0f;
    if (reverb)
        *reverb = 0.0f;
    return AURAL_RESULT_OK;
}

}  // namespace Aural
