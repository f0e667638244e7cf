// Digest, cipher and modular exponentiation speed beside libgcrypt, measured
// in the same run and printed as ratios (ours / reference; above 1 is faster).
#include "base/crypt/CptPriv.h"
#include "base/crypt/Crypt.h"
#include "base/services/BigNum.h"
#include "BenchTime.h"

#include <gcrypt.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

static void Row(const char* what, const char* unit, double scale, double ours, double ref) {
    printf("%-17s ours %10.1f %-6s reference %10.1f %-6s ratio %.2f\n", what, ours * scale, unit, ref * scale, unit,
           ours / ref);
}

static std::vector<uint8_t> Bytes(size_t n, uint32_t seed) {
    std::vector<uint8_t> v(n);
    for (auto& b : v) {
        seed = seed * 1664525 + 1013904223;
        b    = (uint8_t)(seed >> 24);
    }
    return v;
}

static gcry_mpi_t ToMpi(const CBigNum& n) {
    uint32_t bytes;
    const uint8_t* p = (const uint8_t*)n.GetData(&bytes);
    std::vector<uint8_t> be(p, p + bytes);
    std::reverse(be.begin(), be.end());
    gcry_mpi_t m = nullptr;
    gcry_mpi_scan(&m, GCRYMPI_FMT_USG, be.data(), be.size(), nullptr);
    return m;
}

static CBigNum RandomNum(uint32_t bits, uint32_t seed) {
    std::vector<uint8_t> b = Bytes(bits / 8, seed);
    b.back() |= 0x80;
    b[0] |= 1;
    return CBigNum((uint32_t)b.size(), b.data());
}

static void BenchPowMod(const char* what, uint32_t bits, uint32_t exponentBits) {
    CBigNum m = RandomNum(bits, bits), b = RandomNum(bits - 8, bits + 1), e = RandomNum(exponentBits, bits + 2);
    gcry_mpi_t gm = ToMpi(m), gb = ToMpi(b), ge = ToMpi(e), gr = gcry_mpi_new(bits);
    CBigNum r;
    double ours = Rate([&] { r.PowMod(b, e, m); });
    double ref  = Rate([&] { gcry_mpi_powm(gr, gb, ge, gm); });
    Row(what, "ops/s", 1, ours, ref);
    gcry_mpi_release(gm);
    gcry_mpi_release(gb);
    gcry_mpi_release(ge);
    gcry_mpi_release(gr);
}

int main() {
    gcry_check_version(nullptr);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    const size_t MB = 1 << 20;
    std::vector<uint8_t> data = Bytes(4 * MB, 1), out(data.size());
    uint8_t digest[64];

    // The digests run on the processor's SHA extensions when it has them; the
    // portable rows show the code used elsewhere.
    double ours = 0, ref = 0;
    for (bool extensions : {true, false}) {
        if (extensions && !ShaNiAvailable())
            continue;
        ShaNiAllow(extensions);
        ours = Rate([&] { CryptHash(CRYPT_ALG_SHA1, digest, (uint32_t)data.size(), data.data()); });
        ref  = Rate([&] { gcry_md_hash_buffer(GCRY_MD_SHA1, digest, data.data(), data.size()); });
        Row(extensions ? "SHA-1" : "SHA-1 portable", "MB/s", 4, ours, ref);
        ours = Rate([&] { CryptHash(CRYPT_ALG_SHA256, digest, (uint32_t)data.size(), data.data()); });
        ref  = Rate([&] { gcry_md_hash_buffer(GCRY_MD_SHA256, digest, data.data(), data.size()); });
        Row(extensions ? "SHA-256" : "SHA-256 portable", "MB/s", 4, ours, ref);
    }
    ShaNiAllow(true);

    const uint8_t key[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    Rc4State st;
    Rc4Schedule(&st, sizeof(key), key);
    gcry_cipher_hd_t h;
    gcry_cipher_open(&h, GCRY_CIPHER_ARCFOUR, GCRY_CIPHER_MODE_STREAM, 0);
    gcry_cipher_setkey(h, key, sizeof(key));
    ours = Rate([&] { Rc4Process(&st, out.data(), (uint32_t)data.size(), data.data()); });
    ref  = Rate([&] { gcry_cipher_encrypt(h, out.data(), out.size(), data.data(), data.size()); });
    gcry_cipher_close(h);
    Row("RC4", "MB/s", 4, ours, ref);

    BenchPowMod("PowMod 512", 512, 512);
    BenchPowMod("PowMod 2048", 2048, 2048);
    return 0;
}
