// The entropy pool: 20 bytes (five words), process-wide, never reset. Each
// draw folds the caller's bytes, the clocks, two I/O counters and 20 bytes of
// the system's secure random source into the pool, hashes it, and XORs the
// hash over the caller's buffer and back into the pool.
#include "net/gamelib/Gm.h"
#include "base/crypt/Crypt.h"
#include "base/os/Err.h"
#include "base/os/ExeClock.h"
#include "base/os/win32/exe/ExeSys.h"

#include <cstring>

// Process state: zero at start, never reset.
static uint32_t s_pool[5];

static inline uint32_t Rotl1(uint32_t x) { return (x << 1) | (x >> 31); }

void GmRandomBytes(uint32_t bytes, void* buffer) {
    ASSERT(buffer);
    ASSERT(bytes);
    uint8_t* out = (uint8_t*)buffer;
    uint8_t* pool = (uint8_t*)s_pool;
    uint32_t steps = bytes > GM_POOL_BYTES ? bytes : GM_POOL_BYTES;
    for (uint32_t k = 0; k < steps; ++k)
        pool[k % GM_POOL_BYTES] ^= out[k % bytes];

    uint8_t secure[GM_POOL_BYTES];
    CryptRandomFill(secure, sizeof(secure));
    for (uint32_t k = 0; k < GM_POOL_BYTES; ++k)
        pool[k] ^= secure[k];

    uint32_t* w = s_pool;
    w[0] ^= ExeTimeGetMs();
    w[1] ^= Rotl1(w[0]);
    w[2] ^= (uint32_t)ExeTimeGetSystemTime();
    w[3] ^= Rotl1(w[0]);
    w[0] ^= IoGetPerfCounter(5);
    w[1] ^= Rotl1(w[0]);
    w[2] ^= IoGetPerfCounter(4);
    w[3] ^= Rotl1(w[0]);

    uint32_t hash[5];
    CryptHash(CRYPT_ALG_SHA1, hash, GM_POOL_BYTES, s_pool);
    const uint8_t* h = (const uint8_t*)hash;
    for (uint32_t k = 0; k < steps; ++k)
        out[k % bytes] ^= h[k % GM_POOL_BYTES];
    for (int k = 0; k < 5; ++k)
        s_pool[k] ^= hash[k];
    memset(secure, 0, sizeof(secure));
}

void GmRandomDword(void* dword) {
    GmRandomBytes(4, dword);
}
