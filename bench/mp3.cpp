// Layer III decoding speed in real-time multiples (seconds of audio per
// second of the decoding thread's processor time) on five-minute streams,
// plain and SSE paths, beside the reference library's generic and default decoders (tools/build-mpg123-ref.sh,
// run by make bench). The ratio compares the best kernels of each: our SSE
// path over the reference's default decoder (goal >= 0.7); the plain path and
// the generic decoder show their figures. Each timed run decodes its stream
// kPasses times over, on both sides alike, so that even the fastest run lasts
// well over half a second of the 10 ms ticks of the thread clock under wine.
#include "engine/sound/mp3/mp3api.h"
#include "tests/engine/sound/Mp3TestUtil.h"
#include "BenchGoal.h"
#include "BenchTime.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#if defined(SK_HAVE_REF_MPG123)
#include <mpg123.h>
#endif

// Processor time of this thread (both decoders run on it), so that other
// work on a busy machine does not count.
static double CpuSeconds() {
    FILETIME c, e, k, u;
    GetThreadTimes(GetCurrentThread(), &c, &e, &k, &u);
    const uint64_t user = (uint64_t)u.dwHighDateTime << 32 | u.dwLowDateTime;
    const uint64_t kern = (uint64_t)k.dwHighDateTime << 32 | k.dwLowDateTime;
    return (double)(user + kern) * 1e-7;
}

static std::vector<uint8_t> ReadBeside(const char* name) {
    char  path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string p(path, n < MAX_PATH ? n : 0);
    p = p.substr(0, p.find_last_of('\\') + 1) + "mp3\\" + name + ".mp3";
    return Mp3ReadFile(p.c_str());
}

static const int kPasses = 4;

// Decodes the whole stream kPasses times; returns seconds of decoding per
// pass and sets the audio length.
static double DecodeOurs(const std::vector<uint8_t>& data, double* audioSeconds) {
    Mp3WaveFormat fmt   = {};
    uint64_t      bytes = 0;
    const double  start = CpuSeconds();
    for (int pass = 0; pass < kPasses; ++pass)
        Mp3DecodeEach(data, &fmt, [&](const uint8_t*, uint32_t n) { bytes += n; });
    const double took = (CpuSeconds() - start) / kPasses;
    *audioSeconds     = fmt.avgBytesPerSec ? (double)bytes / kPasses / fmt.avgBytesPerSec : 0;
    return took;
}

#if defined(SK_HAVE_REF_MPG123)
static double DecodeReference(const std::vector<uint8_t>& data, const char* decoder) {
    double took = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
        int            err = 0;
        mpg123_handle* mh  = mpg123_new(decoder, &err);
        if (!mh)
            return 0;
        mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        mpg123_open_feed(mh);
        std::vector<uint8_t> out(1 << 16);
        double               start = CpuSeconds();
        size_t               done  = 0;
        int                  rc    = mpg123_decode(mh, data.data(), data.size(), out.data(), out.size(), &done);
        while (rc != MPG123_ERR && rc != MPG123_NEED_MORE)
            rc = mpg123_decode(mh, nullptr, 0, out.data(), out.size(), &done);
        took += CpuSeconds() - start;
        mpg123_delete(mh);
    }
    return took / kPasses;
}
#endif

int main() {
    Mp3Startup();
#if defined(SK_HAVE_REF_MPG123)
    mpg123_init();
#else
    BenchFail("reference decoder not built (tools/build-mpg123-ref.sh, run by make bench)");
#endif
    for (const char* name : {"joint128", "stereo320", "lsf64"}) {
        std::vector<uint8_t> data = ReadBeside(name);
        if (data.empty()) {
            BenchFail((std::string(name) + ": stream missing (make bench makes it)").c_str());
            continue;
        }
        // The best of two runs of each, in turns.
        double audio = 0, plain = 1e30, sse = 1e30;
#if defined(SK_HAVE_REF_MPG123)
        double generic = 1e30, best = 1e30;
#endif
        for (int run = 0; run < 2; ++run) {
            Mp3CpuAllow(0);
            plain = std::min(plain, DecodeOurs(data, &audio));
            Mp3CpuAllow(~0u);
            sse = std::min(sse, DecodeOurs(data, &audio));
#if defined(SK_HAVE_REF_MPG123)
            generic = std::min(generic, DecodeReference(data, "generic"));
            best    = std::min(best, DecodeReference(data, nullptr));
#endif
        }
        printf("%-10s %5.0f s audio  plain %7.1fx  sse %7.1fx", name, audio, audio / plain, audio / sse);
#if defined(SK_HAVE_REF_MPG123)
        if (generic <= 0 || best <= 0) {
            printf("\n");
            BenchFail("reference decoder did not start");
            continue;
        }
        printf("  reference generic %7.1fx default %7.1fx  sse / default ", audio / generic, audio / best);
        BenchRatio(best / sse, 0.7);
#endif
        printf("\n");
    }
    return BenchGoalSummary();
}
