// The glyph table: glyph records by 16-bit character.
#include "engine/gr/fnt/Fnt.h"

#include "base/os/Err.h"

// Hashes characters by their low bits into home slots, with collisions chained through entries
// appended behind them. SetCapacity must come before the first Add, which allocates the slots. A
// later Add can move the entries, so pointers from Find or Next do not outlast it.
void CFontGlyphHash::SetCapacity(uint32_t capacity) {
    ASSERT(m_entries.empty());
    // Rounds up to a power of two so that the mask works: 100 gives 128 slots and mask 127.
    uint32_t size = 1;
    while (size < capacity)
        size <<= 1;
    m_mask = size - 1;
}

void CFontGlyphHash::Add(uint32_t ch, const CFontGlyph& glyph) {
    ch &= 0xffff;
    ASSERT(ch);
    if (m_entries.empty())
        m_entries.resize(m_mask + 1, Entry{CFontGlyph{}, 0, 0});
    Entry& home = m_entries[ch & m_mask];
    // The old occupant moves to the end with its chain intact, and the new glyph takes the home
    // slot in front of it.
    if (home.ch) {
        Entry copy = home;
        m_entries.push_back(copy);
        m_entries[ch & m_mask].chain = (uint32_t)m_entries.size() - 1;
    }
    // Looked up again because push_back may have moved the array.
    Entry& slot = m_entries[ch & m_mask];
    slot.glyph = glyph;
    slot.ch = (uint16_t)ch;
}

CFontGlyph* CFontGlyphHash::Find(uint32_t ch) {
    ch &= 0xffff;
    if (!ch || m_entries.empty())
        return nullptr;
    uint32_t index = ch & m_mask;
    for (;;) {
        Entry& entry = m_entries[index];
        if (entry.ch == ch)
            return &entry.glyph;
        // Chain 0 can mean the end because slot 0 is a home slot, never an appended one.
        if (!entry.chain)
            return nullptr;
        index = entry.chain;
    }
}

CFontGlyph* CFontGlyphHash::Next(CFontGlyph* prev, uint32_t* ch) {
    size_t index = 0;
    if (prev) {
        // Records sit at the start of their entries.
        index = (size_t)((Entry*)(void*)prev - m_entries.data()) + 1;
    }
    for (; index < m_entries.size(); ++index) {
        if (m_entries[index].ch) {
            if (ch)
                *ch = m_entries[index].ch;
            return &m_entries[index].glyph;
        }
    }
    return nullptr;
}
