// Id cache: a set of nonzero 32-bit ids with constant-time membership tests,
// filled in batches and emptied as a whole. Open addressing with linear
// probing from the home slot (id AND mask); the load stays below two thirds.
// One thread at a time.
#pragma once
#include "base/rtl/Array.h"

#include <cstdint>

class CIdCache {
public:
    CIdCache() : m_count(0), m_mask(0) {}

    // Adds count nonzero ids; ids already present are stored once.
    void AddArray(uint32_t count, const uint32_t ids[]);
    int  Contains(uint32_t id) const;
    // Sizes an empty cache for count ids; does nothing on a non-empty one.
    void Reserve(uint32_t count);
    // Empties the cache, keeping its slots.
    void Clear();
    // 1 when stored, 0 when already present. The table must have a free slot.
    int  Insert(uint32_t id);

    uint32_t Count() const { return m_count; }
    uint32_t SlotCount() const { return m_slots.Count(); }
    // The id in a slot (0 for an empty one); for tests and debugging.
    uint32_t SlotAt(uint32_t index) const { return m_slots[index]; }

private:
    void SizeFor(uint32_t count);

    uint32_t         m_count;
    uint32_t         m_mask;
    TArray<uint32_t> m_slots;
};
#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(CIdCache) == 24, "CIdCache");
#endif
