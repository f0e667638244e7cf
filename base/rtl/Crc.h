// CRC-32 (reflected polynomial 0xEDB88320, the one of IEEE 802.3 and zlib).
#pragma once
#include <cstdint>

// The CRC of bytes continued from seed: seed 0 gives the standard CRC-32, and
// passing a previous result continues it over the next bytes, so a
// concatenation can be checked piece by piece. 0 bytes return the seed. data
// may be null only with 0 bytes. Safe on every thread.
uint32_t CrcCompute(uint32_t seed, const void* data, uint32_t bytes);

// Whether CrcCompute may use the processor's carry-less multiplication
// (PCLMULQDQ) where it has it; the result is the same either way. For tests
// and benchmarks of the portable code; not for use while other threads
// compute CRCs.
void CrcAllowCarryless(bool allow);
