// Secure random bytes from the operating system, through the C run-time's
// rand_s, which draws on the system's cryptographic generator.
#define _CRT_RAND_S
#include <cstdlib>

#include "base/crypt/Crypt.h"
#include "base/os/Err.h"

#include <cstring>

void CryptRandomFill(void* buffer, uint32_t bytes) {
    ASSERT(buffer || !bytes);
    uint8_t* out = (uint8_t*)buffer;
    while (bytes) {
        unsigned int value = 0;
        errno_t      err   = rand_s(&value);
        ASSERT(!err);
        uint32_t take = bytes < sizeof(value) ? bytes : (uint32_t)sizeof(value);
        memcpy(out, &value, take);
        out += take;
        bytes -= take;
    }
}
