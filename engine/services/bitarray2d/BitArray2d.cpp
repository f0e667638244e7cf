// The 2D bit array's chain of rows.
#include "engine/services/bitarray2d/BitArray2d.h"
#include "base/os/Err.h"

namespace {

// Widens words to at least count words, the new ones zero.
void Widen(TArray<uint32_t>* words, uint32_t count) {
    const uint32_t had = words->Count();
    // Rows never shrink: one that is already wide enough keeps its words and its width.
    if (had >= count) return;
    words->Resize(count, count);
    // Clearing starts at the old count, so bits already set survive the widening.
    words->Zero(had, count - had);
}

}  // namespace

CBitArray2d::~CBitArray2d() {
    // The first row is a member and goes with the object; only the rows linked after it are
    // deleted.
    Row* row = m_first.next;
    while (row) {
        Row* next = row->next;
        delete row;
        row = next;
    }
}

const CBitArray2d::Row* CBitArray2d::RowAt(uint32_t k) const {
    const Row* row = &m_first;
    // The walk stops at the end of the chain, so a k that is too large reaches the assertion with
    // null.
    for (uint32_t i = 0; i < k && row; ++i) row = row->next;
    ASSERT(row && "array");
    return row;
}

TArray<uint32_t>& CBitArray2d::GetRow(uint32_t k) {
    return const_cast<Row*>(RowAt(k))->words;
}

const TArray<uint32_t>& CBitArray2d::GetRow(uint32_t k) const {
    return RowAt(k)->words;
}

uint32_t CBitArray2d::RowCount() const {
    uint32_t count = 1;
    for (const Row* row = m_first.next; row; row = row->next) ++count;
    return count;
}

void CBitArray2d::EnsureRows(uint32_t n) {
    const uint32_t width = m_first.words.Count();
    Row* last = &m_first;
    // Takes n links from the first row: n = 0 adds nothing.
    for (uint32_t k = 0; k < n; ++k) {
        if (!last->next) {
            last->next = new Row;
            Widen(&last->next->words, width);
        }
        last = last->next;
    }
}

void CBitArray2d::EnsureWidth(uint32_t n) {
    // n + 1 would wrap to 0 at the largest value.
    ASSERT(n < UINT32_MAX);
    for (Row* row = &m_first; row; row = row->next) Widen(&row->words, n + 1);
}
