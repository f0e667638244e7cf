// Password digests, the password length rule, the all-access masks and the
// district region and language tables.
#include "net/gamelib/Gm.h"
#include "base/crypt/Crypt.h"
#include "base/os/Err.h"

#include <cstring>

static constexpr uint32_t PASSWORD_CHARS = 100;
static constexpr uint32_t ACCOUNT_CHARS  = 63;

void GmHashAccountPassword(const wchar_t* accountName, const wchar_t* password, uint8_t digest[GM_DIGEST_BYTES]) {
    ASSERT(accountName);
    ASSERT(password);
    ASSERT(digest);
    uint8_t  buffer[2 * (PASSWORD_CHARS + ACCOUNT_CHARS)];
    uint32_t n = 0;
    for (uint32_t k = 0; k < PASSWORD_CHARS && password[k]; ++k, ++n) {
        buffer[2 * n] = (uint8_t)password[k];
        buffer[2 * n + 1] = (uint8_t)((uint32_t)password[k] >> 8);
    }
    for (uint32_t k = 0; k < ACCOUNT_CHARS && accountName[k]; ++k, ++n) {
        uint32_t c = (uint32_t)accountName[k];
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        buffer[2 * n] = (uint8_t)c;
        buffer[2 * n + 1] = (uint8_t)(c >> 8);
    }
    CryptHash(CRYPT_ALG_SHA1, digest, 2 * n, buffer);
    memset(buffer, 0, sizeof(buffer));
}

void GmHashWithChallenge(uint32_t a, uint32_t b, const uint8_t digest[GM_DIGEST_BYTES],
                         uint8_t out[GM_DIGEST_BYTES]) {
    uint8_t buffer[8 + GM_DIGEST_BYTES];
    memcpy(buffer, &a, 4);
    memcpy(buffer + 4, &b, 4);
    memcpy(buffer + 8, digest, GM_DIGEST_BYTES);
    CryptHash(CRYPT_ALG_SHA1, out, sizeof(buffer), buffer);
}

uint32_t GmPasswordIsLongEnough(const wchar_t* password) {
    ASSERT(password);
    uint32_t n = 0;
    while (n <= 6 && password[n])
        ++n;
    return n > 6;
}

void GmAccountApplyAllAccess(uint64_t* contentMask, uint64_t* unlockMask, uint32_t accountValue) {
    if (!(*contentMask & (1ull << 62)))
        return;
    if (accountValue == 10 || accountValue == 12) {
        *contentMask |= 0x2d;
        return;
    }
    *contentMask |= 0x3f;
    *unlockMask |= 0x20000ull | (1ull << 32);
}

static const uint32_t s_regionGroups[GM_DISTRICT_REGIONS] = { 0, 0, 0, 0, 0, 6, 7 };
static const uint32_t s_region2Languages[] = { 0, 2, 3, 4, 5, 9, 10 };
static const uint32_t s_defaultLanguages[] = { 0 };

uint32_t GmRegionsAreCompatible(int32_t a, int32_t b) {
    if (a < 0 || a >= (int32_t)GM_DISTRICT_REGIONS)
        return 0;
    if (b == GM_REGION_ANY)
        return a != 5 && a != 6;
    if (b < 0 || b >= (int32_t)GM_DISTRICT_REGIONS)
        return 0;
    return s_regionGroups[a] == s_regionGroups[b];
}

uint32_t GmDistrictLanguageIsValid(int32_t region, uint32_t language) {
    if (region != 2)
        return 0;
    for (uint32_t l : s_region2Languages)
        if (l == language)
            return language;
    return 0;
}

const uint32_t* GmDistrictGetLanguages(int32_t region, uint32_t* count) {
    ASSERT(count);
    if (region == 2) {
        *count = sizeof(s_region2Languages) / sizeof(s_region2Languages[0]);
        return s_region2Languages;
    }
    *count = 1;
    return s_defaultLanguages;
}
