// Hash keys for the hash tables: byte strings and integer keys.
//
// HASH_BYTE_TABLE is fixed for good: the dictionary coder's match finder uses
// the same table, and hashes made from it may be stored. Never edit an entry.
// String keys use StrHash and StrHashI (Str.h). All functions are pure.
#pragma once
#include <cstdint>

extern const uint32_t HASH_BYTE_TABLE[256];

// Hash of count bytes in address order.
uint32_t HashKeyFromBytes(const void* bytes, uint32_t count);
// HashKeyFromBytes over the value's bytes, least significant first.
uint32_t HashKeyU32(uint32_t value);
uint32_t HashKeyU64(uint64_t value);
