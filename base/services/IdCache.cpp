// Id cache: open addressing with linear probing, rebuilt at twice the needed
// size whenever a batch would take the load to two thirds.
#include "base/services/IdCache.h"

void CIdCache::SizeFor(uint32_t count) {
    uint32_t slots = 0;
    if (count) {
        ASSERT(count <= 0x40000000u);
        slots = 1;
        while (slots < 2 * count)
            slots <<= 1;
    }
    m_slots.SetCount(slots);
    if (slots)
        m_slots.Zero(0, slots);
    m_mask  = slots ? slots - 1 : 0;
    m_count = 0;
}

int CIdCache::Insert(uint32_t id) {
    ASSERT(id);
    ASSERT(m_slots.Count());
    uint32_t start = id & m_mask, index = start;
    uint32_t* slots = m_slots.Ptr();
    while (slots[index]) {
        if (slots[index] == id)
            return 0;
        index = (index + 1) & m_mask;
        ASSERT(index != start);
    }
    slots[index] = id;
    return 1;
}

void CIdCache::AddArray(uint32_t count, const uint32_t ids[]) {
    if (!count)
        return;
    ASSERT(ids);
    if ((uint64_t)(m_count + count) * 3 < (uint64_t)m_slots.Count() * 2) {
        for (uint32_t k = 0; k < count; ++k)
            m_count += Insert(ids[k]);
        return;
    }
    TArray<uint32_t> all;
    all.Reserve(m_count + count);
    for (uint32_t slot : m_slots)
        if (slot)
            all.Add(slot);
    all.Append(ids, count);
    SizeFor(all.Count());
    uint32_t stored = 0;
    for (uint32_t id : all)
        stored += Insert(id);
    m_count = stored;
}

int CIdCache::Contains(uint32_t id) const {
    if (!m_count)
        return 0;
    const uint32_t* slots = m_slots.Ptr();
    uint32_t start = id & m_mask, index = start;
    do {
        if (!slots[index])
            return 0;
        if (slots[index] == id)
            return 1;
        index = (index + 1) & m_mask;
    } while (index != start);
    return 0;
}

void CIdCache::Reserve(uint32_t count) {
    if (!m_count)
        SizeFor(count);
}

void CIdCache::Clear() {
    m_count = 0;
    if (m_slots.Count())
        m_slots.Zero(0, m_slots.Count());
}
