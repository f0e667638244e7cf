// The bounded byte reader: every reader of stored or received bytes (map
// chunks, model files, sound data, message records) reads through it.
//
// Rules:
// - The caller owns the bytes. A reader only points into them: it never
//   writes, copies or frees them, allocates nothing, and must not outlive
//   them. Null data reads as no bytes.
// - Sizes, counts and positions are 64-bit on both pointer sizes, so a count
//   times a record size from a file (two 32-bit values) cannot wrap, and a
//   size near 2^64 fits nothing rather than wrapping the position.
// - A read fits when its bytes lie between the position and the end. A read
//   that does not fit fails: it moves nothing, hands out zeros (a zero value,
//   zero bytes, a null pointer, an empty failed sub-reader) and sets the
//   reader's failure. The failure is sticky: every later read fails the same
//   way, reads of zero bytes too, so a series of reads may be checked once,
//   at its end, with Ok().
// - ReadAt reads at an offset without moving: for formats of offsets and
//   links. It fails nothing, and reads nothing once the reader has failed.
// - Sub hands out a reader over the next bytes and steps past them: the
//   sub-reader fails on its own and never reads past its range; its failure
//   does not touch the outer reader.
// - Values are stored little-endian and read as the host holds them (x86).
// - The fields may be looked at (pos is the offset of the next byte); only the
//   methods move them. Any thread, one reader per thread.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

struct ByteReader {
    const uint8_t* data = nullptr;
    uint64_t       size = 0;
    uint64_t       pos = 0;
    bool           failed = false;

    ByteReader() = default;
    ByteReader(const void* bytes, uint64_t count)
        : data(static_cast<const uint8_t*>(bytes)), size(bytes ? count : 0) {}

    // No read has failed.
    bool Ok() const { return !failed; }
    // Bytes after the position; 0 once failed.
    uint64_t Left() const { return failed ? 0 : size - pos; }
    bool AtEnd() const { return pos == size; }
    // The next byte's address (the end's after the last byte), and the end's.
    const uint8_t* Here() const { return data + pos; }
    const uint8_t* End() const { return data + size; }
    // Whether n bytes, or count records of recordBytes, would fit now.
    bool Fits(uint64_t n) const { return !failed && n <= size - pos; }
    bool FitsArray(uint64_t count, uint64_t recordBytes) const {
        return !failed && (recordBytes ? count <= (size - pos) / recordBytes : true);
    }
    // Sets the failure from a check of the caller's (a bad value read); false.
    bool Fail() {
        failed = true;
        return false;
    }

    // Steps past n bytes.
    bool Skip(uint64_t n) {
        if (!Fits(n))
            return Fail();
        pos += n;
        return true;
    }
    // Steps to an address from Here() to End() that a codec reading a pointer
    // stopped at; one before Here() or past End() fails.
    bool SkipTo(const uint8_t* at) { return Skip(static_cast<uint64_t>(at - Here())); }
    // The address (or the offset from data) of the next n bytes, stepped past.
    bool Take(uint64_t n, const uint8_t** at) {
        if (!Fits(n)) {
            *at = nullptr;
            return Fail();
        }
        *at = data + pos;
        pos += n;
        return true;
    }
    bool TakeOffset(uint64_t n, uint64_t* offset) {
        if (!Fits(n)) {
            *offset = 0;
            return Fail();
        }
        *offset = pos;
        pos += n;
        return true;
    }
    // Take's address alone: null when the bytes do not fit (and for no bytes
    // of null data).
    const uint8_t* Take(uint64_t n) {
        const uint8_t* at;
        Take(n, &at);
        return at;
    }
    // count records of recordBytes: Take of their product, checked without
    // multiplying.
    bool TakeArray(uint64_t count, uint64_t recordBytes, const uint8_t** at) {
        if (!FitsArray(count, recordBytes)) {
            *at = nullptr;
            return Fail();
        }
        return Take(count * recordBytes, at);
    }
    const uint8_t* TakeArray(uint64_t count, uint64_t recordBytes) {
        const uint8_t* at;
        TakeArray(count, recordBytes, &at);
        return at;
    }
    // n bytes copied to out.
    bool Copy(void* out, uint64_t n) {
        if (!Fits(n)) {
            if (n && n <= SIZE_MAX)
                memset(out, 0, static_cast<size_t>(n));
            return Fail();
        }
        if (n)
            memcpy(out, data + pos, static_cast<size_t>(n));
        pos += n;
        return true;
    }
    // One value or record of a type that copies as bytes.
    template <class T>
    bool Read(T* value) {
        static_assert(std::is_trivially_copyable<T>::value, "a record read as bytes");
        if (!Fits(sizeof(T))) {
            memset(static_cast<void*>(value), 0, sizeof(T));
            return Fail();
        }
        memcpy(static_cast<void*>(value), data + pos, sizeof(T));
        pos += sizeof(T);
        return true;
    }
    // One value at an offset from data, whatever the position: it moves
    // nothing and fails nothing. False (and a zero value) when the value does
    // not lie before the end, or once the reader has failed.
    template <class T>
    bool ReadAt(uint64_t offset, T* value) const {
        static_assert(std::is_trivially_copyable<T>::value, "a record read as bytes");
        if (failed || offset > size || sizeof(T) > size - offset) {
            memset(static_cast<void*>(value), 0, sizeof(T));
            return false;
        }
        memcpy(static_cast<void*>(value), data + offset, sizeof(T));
        return true;
    }
    // Read's value, zero when it fails.
    template <class T>
    T Get() {
        T value;
        Read(&value);
        return value;
    }
    // A reader over the next n bytes, stepped past.
    bool Sub(uint64_t n, ByteReader* sub) {
        if (!Fits(n)) {
            *sub = ByteReader();
            sub->failed = true;
            return Fail();
        }
        *sub = ByteReader(data + pos, n);
        pos += n;
        return true;
    }
    // Moves to an offset from data, at most the end.
    bool Seek(uint64_t offset) {
        if (failed || offset > size)
            return Fail();
        pos = offset;
        return true;
    }
};
