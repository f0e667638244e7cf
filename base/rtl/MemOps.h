// Plain memory operations with fixed semantics. Pure; any thread.
#pragma once
#include <cstddef>
#include <cstdint>

// MemAlloc without flags, and MemFree (null allowed).
void* MemAllocPlain(size_t bytes);
void  MemFreePlain(void* block);
// -1, 0 or 1 by the first differing byte taken as unsigned.
int   MemCmp(const void* a, const void* b, size_t bytes);
void  MemCopy(void* dst, const void* src, size_t bytes);
void  MemMove(void* dst, const void* src, size_t bytes);
void  MemSet(void* dst, int value, size_t bytes);
void  MemZero(void* dst, size_t bytes);
// MemZero that the compiler may not drop as a dead store: for secrets about
// to go out of scope or be freed.
void  MemWipe(void* dst, size_t bytes);
