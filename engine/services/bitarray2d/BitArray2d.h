// A growable two-dimensional array of bits: a chain of rows of 32-bit words,
// all rows as wide as the first. The first row is part of the object; the
// others are allocated as the chain grows and freed with the object.
//
// Users lay their bits out themselves; the engine agents keep a 2-bit value
// per pair (i, j) in row i >> 4, word j, bits 2 (i & 15) and 2 (i & 15) + 1.
// The array grows to whatever its callers ask for: they bound the rows and
// widths they ask for (ids from outside are checked against what exists
// first). A row past the chain is an assertion. Game thread only.
#pragma once
#include "base/rtl/Array.h"

#include <cstdint>

class CBitArray2d {
public:
    CBitArray2d() = default;
    ~CBitArray2d();
    CBitArray2d(const CBitArray2d&) = delete;
    CBitArray2d& operator=(const CBitArray2d&) = delete;

    // The words of row k, following k links (assertion "array" when the
    // chain is shorter).
    TArray<uint32_t>&       GetRow(uint32_t k);
    const TArray<uint32_t>& GetRow(uint32_t k) const;
    // Rows in the chain (at least 1: the first row).
    uint32_t RowCount() const;
    // Appends rows until row n exists, each as wide as the first and zero.
    void EnsureRows(uint32_t n);
    // Every row gets at least n + 1 words; the new words are zero.
    void EnsureWidth(uint32_t n);

private:
    struct Row {
        TArray<uint32_t> words;
        Row*             next = nullptr;
    };
    const Row* RowAt(uint32_t k) const;

    Row m_first;
};
