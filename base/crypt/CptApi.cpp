// The crypt module's public operations: algorithm dispatch over the digest
// and cipher code.
#include "base/crypt/Crypt.h"
#include "base/crypt/CptPriv.h"
#include "base/os/Err.h"

#include <cstring>

// Hashes buffers and runs RC4 by picking an algorithm from its number and passing the work to the
// digest and cipher code. Hashing keeps no state between calls. For encryption, a derived or raw
// key is scheduled into a reference object and handed out as a handle, and processing looks that
// object up again under the same access key. The keystream position lives in the object, so the
// order of processing calls on one key matters.
static const uint32_t CRYPT_ACCESS_KEY = HandleKey("cryp");

// The RC4 key object behind an HCryptKey.
class CCryptRc4Key : public CRefObject {
public:
    // Each call continues the keystream where the last one stopped: 10 bytes and then 20 give the
    // same result as 30 at once.
    virtual void Process(uint8_t* output, uint32_t bytes, const uint8_t* input) {
        Rc4Process(&m_state, output, bytes, input);
    }
    Rc4State m_state;
};
#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(CCryptRc4Key) == 272, "reference object, i, j, S");
#endif

void CryptHash(uint32_t algorithm, void* digest, uint32_t bytes, const void* buffer) {
    CryptHashBuffers(algorithm, digest, 1, &bytes, &buffer);
}

// Hashes the buffers as one joined message; a count of 0 gives the digest of the empty message.
void CryptHashBuffers(uint32_t algorithm, void* digest, uint32_t count, const uint32_t bytes[],
                      const void* const buffers[]) {
    ASSERT(digest);
    switch (algorithm) {
        // One buffer goes through in a single run of the block function.
        case CRYPT_ALG_SHA1: {
            uint32_t words[5];
            if (count == 1) {
                ShaDigest(words, buffers[0], bytes[0]);
            } else {
                ShsInfo shsInfo;
                ShaInit(&shsInfo, words);
                for (uint32_t k = 0; k < count; ++k)
                    ShaUpdate(&shsInfo, words, buffers[k], bytes[k]);
                ShaFinal(&shsInfo, words);
            }
            // The words are copied in memory order, low byte first on x86: 0x67452301 comes out as
            // 01 23 45 67.
            memcpy(digest, words, sizeof(words));
            break;
        }
        case CRYPT_ALG_SHA256: {
            if (count == 1) {
                Sha256Digest((uint8_t*)digest, buffers[0], bytes[0]);
                break;
            }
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

HCryptKey CryptKeyCreate(uint32_t algorithm, uint32_t bytes, const void* data) {
    switch (algorithm) {
        case CRYPT_ALG_RC4: {
            ASSERT(bytes);
            ASSERT(data);
            CCryptRc4Key* key = new CCryptRc4Key;
            Rc4Schedule(&key->m_state, bytes, data);
            return (HCryptKey)HandleCreate(key, "HCryptKey", CRYPT_ACCESS_KEY, nullptr, nullptr);
        }
        default:
            ASSERT_NO_CASE(algorithm);
    }
}

void CryptProcess(HCryptKey key, TArray<uint8_t>* output, uint32_t bytes, const void* input) {
    CCryptRc4Key* ptr = (CCryptRc4Key*)HandleGetObject(key, CRYPT_ACCESS_KEY);
    ASSERT(ptr);
    ASSERT(output);
    ASSERT(input || !bytes);
    // The input may live in the output array: keep it where it is while sizing.
    const uint8_t* in = (const uint8_t*)input;
    // Testing against the allocated size also catches input lying past the current count.
    if (bytes && output->Ptr() && in >= output->Ptr() && in < output->Ptr() + output->AllocCount()) {
        uint32_t offset = (uint32_t)(in - output->Ptr());
        // Sizing must cover the input's end: offset 4 with 10 bytes needs 14, while a larger count
        // stays.
        output->Resize(offset + bytes, output->Count() > offset + bytes ? output->Count() : offset + bytes);
        in = output->Ptr() + offset;
        // Output starts at or before the input, so the forward pass reads each byte before
        // overwriting it.
        ptr->Process(output->Ptr(), bytes, in);
        output->Trim(bytes);
        return;
    }
    output->Resize(bytes, bytes);
    ptr->Process(output->Ptr(), bytes, in);
}
