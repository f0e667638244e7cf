// Digest, cipher and modular exponentiation speed beside libgcrypt, measured
// in the same run and printed as ratios (ours / reference; above 1 is faster).
// The digests run on the processor's SHA extensions where both sides have
// them; the portable rows run in a second process of this program with the
// hardware paths of both sides switched off (libgcrypt takes that only before
// it starts up), and their figures are printed and counted here. Beside the
// 4 MB messages, where both sides run their block loops at the processor's
// latency for one chain of rounds, rows of 64-byte messages measure the work
// of each call.
#include "base/crypt/CptPriv.h"
#include "base/crypt/Crypt.h"
#include "base/services/BigNum.h"
#include "BenchGoal.h"
#include "BenchTime.h"

#include <gcrypt.h>
#include <windows.h>

#include <cstring>
#include <string>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

static void Row(const char* what, const char* unit, double scale, double ours, double ref, double goal) {
    printf("%-17s ours %10.1f %-6s reference %10.1f %-6s ", what, ours * scale, unit, ref * scale, unit);
    BenchRatio(ours / ref, goal);
    printf("\n");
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

static void BenchPowMod(const char* what, uint32_t bits, uint32_t exponentBits, double goal) {
    CBigNum m = RandomNum(bits, bits), b = RandomNum(bits - 8, bits + 1), e = RandomNum(exponentBits, bits + 2);
    gcry_mpi_t gm = ToMpi(m), gb = ToMpi(b), ge = ToMpi(e), gr = gcry_mpi_new(bits);
    CBigNum r;
    double ours, ref;
    RatePair([&] { r.PowMod(b, e, m); }, [&] { gcry_mpi_powm(gr, gb, ge, gm); }, &ours, &ref);
    Row(what, "ops/s", 1, ours, ref, goal);
    gcry_mpi_release(gm);
    gcry_mpi_release(gb);
    gcry_mpi_release(ge);
    gcry_mpi_release(gr);
}

// Short messages, where the work of each call (the padded last block, the
// context and the digest) weighs as much as the blocks: a thousand 64-byte
// messages at successive offsets per run, one call each side.
static void BenchShortMessages(uint32_t ours, int reference, const char* what, const std::vector<uint8_t>& data) {
    const uint32_t shortBytes = 64, messages = 1000;
    uint8_t digest[64];
    double oursRate, refRate;
    RatePair(
        [&] {
            for (uint32_t k = 0; k < messages; ++k)
                CryptHash(ours, digest, shortBytes, data.data() + k);
        },
        [&] {
            for (uint32_t k = 0; k < messages; ++k)
                gcry_md_hash_buffer(reference, digest, data.data() + k, shortBytes);
        },
        &oursRate, &refRate);
    Row(what, "kmsg/s", messages / 1000.0, oursRate, refRate, 1.0);
}

static void BenchDigests(bool portable) {
    const size_t MB = 1 << 20;
    std::vector<uint8_t> data = Bytes(4 * MB, 1);
    uint8_t digest[64];
    double ours, ref;
    RatePair([&] { CryptHash(CRYPT_ALG_SHA1, digest, (uint32_t)data.size(), data.data()); },
             [&] { gcry_md_hash_buffer(GCRY_MD_SHA1, digest, data.data(), data.size()); }, &ours, &ref);
    Row(portable ? "SHA-1 portable" : "SHA-1", "MB/s", 4, ours, ref, 1.0);
    RatePair([&] { CryptHash(CRYPT_ALG_SHA256, digest, (uint32_t)data.size(), data.data()); },
             [&] { gcry_md_hash_buffer(GCRY_MD_SHA256, digest, data.data(), data.size()); }, &ours, &ref);
    Row(portable ? "SHA-256 portable" : "SHA-256", "MB/s", 4, ours, ref, 1.0);

    BenchShortMessages(CRYPT_ALG_SHA1, GCRY_MD_SHA1, portable ? "SHA-1 64B port." : "SHA-1 64B", data);
    BenchShortMessages(CRYPT_ALG_SHA256, GCRY_MD_SHA256, portable ? "SHA-256 64B port." : "SHA-256 64B", data);
}

// Runs this program again with the argument "portable" and passes its rows
// on, counting its goals with ours.
static void RunPortableChild() {
    char exe[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string command = "\"" + std::string(exe, n < MAX_PATH ? n : 0) + "\" portable";
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    PROCESS_INFORMATION pi = {};
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        BenchFail("portable rows: no pipe");
        return;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    si.hStdOutput = si.hStdError = writeEnd;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        BenchFail("portable rows: the second process did not start");
        return;
    }
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) && got)
        text.append(buffer, got);
    CloseHandle(readEnd);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    bool counted = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        unsigned met = 0, shortOf = 0;
        char tail = 0;
        if (sscanf(line.c_str(), "%u met, %u short%c", &met, &shortOf, &tail) == 2) {
            BenchGoals().met += met;
            BenchGoals().shortOf += shortOf;
            counted = true;
        } else {
            printf("%s\n", line.c_str());
        }
    }
    if (code != 0 || !counted)
        BenchFail("portable rows: the second process failed");
}

int main(int argc, char** argv) {
    bool portable = argc > 1 && strcmp(argv[1], "portable") == 0;
    if (portable) {
        // libgcrypt's hardware paths: SHA extensions and the vector code.
        gcry_control(GCRYCTL_DISABLE_HWF, "intel-shaext", nullptr);
        gcry_control(GCRYCTL_DISABLE_HWF, "intel-ssse3", nullptr);
        gcry_control(GCRYCTL_DISABLE_HWF, "intel-avx", nullptr);
        gcry_control(GCRYCTL_DISABLE_HWF, "intel-avx2", nullptr);
        gcry_control(GCRYCTL_DISABLE_HWF, "intel-bmi2", nullptr);
        gcry_control(GCRYCTL_DISABLE_HWF, "intel-avx512", nullptr);
    }
    gcry_check_version(nullptr);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    if (portable) {
        ShaNiAllow(false);
        BenchDigests(true);
        return BenchGoalSummary();
    }
    BenchDigests(false);
    if (ShaNiAvailable())
        RunPortableChild();
    else
        printf("(no SHA extensions on this processor: the rows above are the portable code)\n");

    const size_t MB = 1 << 20;
    std::vector<uint8_t> data = Bytes(4 * MB, 1), out(data.size());
    const uint8_t key[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    Rc4State st;
    Rc4Schedule(&st, sizeof(key), key);
    gcry_cipher_hd_t h;
    gcry_cipher_open(&h, GCRY_CIPHER_ARCFOUR, GCRY_CIPHER_MODE_STREAM, 0);
    gcry_cipher_setkey(h, key, sizeof(key));
    double ours, ref;
    RatePair([&] { Rc4Process(&st, out.data(), (uint32_t)data.size(), data.data()); },
             [&] { gcry_cipher_encrypt(h, out.data(), out.size(), data.data(), data.size()); }, &ours, &ref);
    gcry_cipher_close(h);
    Row("RC4", "MB/s", 4, ours, ref, 1.0);

    BenchPowMod("PowMod 512", 512, 512, 0.6);
    BenchPowMod("PowMod 2048", 2048, 2048, 0.6);
    return BenchGoalSummary();
}
