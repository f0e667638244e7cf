// The crypt module's public operations: algorithm dispatch over the digest
// and cipher code.
#include "base/crypt/Crypt.h"
#include "base/crypt/CptPriv.h"
#include "base/os/win32/exe/Err.h"

#include <cstring>

void CryptHash(uint32_t algorithm, void* digest, uint32_t bytes, const void* buffer) {
    CryptHashBuffers(algorithm, digest, 1, &bytes, &buffer);
}

void CryptHashBuffers(uint32_t algorithm, void* digest, uint32_t count, const uint32_t bytes[],
                      const void* const buffers[]) {
    ASSERT(digest);
    switch (algorithm) {
        case CRYPT_ALG_SHA1: {
            ShsInfo  shsInfo;
            uint32_t words[5];
            ShaInit(&shsInfo, words);
            for (uint32_t k = 0; k < count; ++k)
                ShaUpdate(&shsInfo, words, buffers[k], bytes[k]);
            ShaFinal(&shsInfo, words);
            memcpy(digest, words, sizeof(words));
            break;
        }
        case CRYPT_ALG_SHA256: {
            Sha256Info info;
            Sha256Init(&info);
            for (uint32_t k = 0; k < count; ++k)
                Sha256Update(&info, buffers[k], bytes[k]);
            Sha256Final(&info, (uint8_t*)digest);
            break;
        }
        default:
            ASSERT_NO_CASE(algorithm);
    }
}

void CryptDeriveKey(uint32_t algorithm, uint32_t bytes, const void* seed, TArray<uint8_t>* output) {
    switch (algorithm) {
        case CRYPT_ALG_RC4:
            ASSERT(output);
            output->Resize(CRYPT_RC4_DERIVED_KEY_BYTES, CRYPT_RC4_DERIVED_KEY_BYTES);
            CryptDeriveKeyBytes(bytes, (const uint8_t*)seed, output->Ptr());
            break;
        default:
            ASSERT_NO_CASE(algorithm);
    }
}
