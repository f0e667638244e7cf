// Layer III decoding speed in real-time multiples (seconds of audio per
// second of decoding) on five-minute streams, plain and SSE paths, beside the
// reference library's generic and default decoders when it was built
// (tools/build-mpg123-ref.sh, run by make bench); ratios ours / reference.
#include "engine/sound/mp3/mp3api.h"
#include "tests/engine/sound/Mp3TestUtil.h"
#include "BenchTime.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#if defined(SK_HAVE_REF_MPG123)
#include <mpg123.h>
#endif

static std::vector<uint8_t> ReadBeside(const char* name) {
    char  path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string p(path, n < MAX_PATH ? n : 0);
    p = p.substr(0, p.find_last_of('\\') + 1) + "mp3\\" + name + ".mp3";
    return Mp3ReadFile(p.c_str());
}

// Decodes the whole stream; returns seconds of decoding and sets the audio length.
static double DecodeOurs(const std::vector<uint8_t>& data, double* audioSeconds) {
    Mp3WaveFormat fmt   = {};
    uint64_t      bytes = 0;
    const double  start = Seconds();
    Mp3DecodeEach(data, &fmt, [&](const uint8_t*, uint32_t n) { bytes += n; });
    const double took = Seconds() - start;
    *audioSeconds     = fmt.avgBytesPerSec ? (double)bytes / fmt.avgBytesPerSec : 0;
    return took;
}

#if defined(SK_HAVE_REF_MPG123)
static double DecodeReference(const std::vector<uint8_t>& data, const char* decoder) {
    int           err = 0;
    mpg123_handle* mh = mpg123_new(decoder, &err);
    if (!mh)
        return 0;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_open_feed(mh);
    std::vector<uint8_t> out(1 << 16);
    double               start = Seconds();
    size_t               done  = 0;
    int                  rc    = mpg123_decode(mh, data.data(), data.size(), out.data(), out.size(), &done);
    while (rc != MPG123_ERR && rc != MPG123_NEED_MORE)
        rc = mpg123_decode(mh, nullptr, 0, out.data(), out.size(), &done);
    const double took = Seconds() - start;
    mpg123_delete(mh);
    return took;
}
#endif

int main() {
    Mp3Startup();
#if defined(SK_HAVE_REF_MPG123)
    mpg123_init();
#endif
    for (const char* name : {"joint128", "stereo320", "lsf64"}) {
        std::vector<uint8_t> data = ReadBeside(name);
        if (data.empty()) {
            printf("%-10s stream missing (make bench makes it)\n", name);
            continue;
        }
        double audio = 0;
        Mp3CpuAllow(0);
        const double plain = DecodeOurs(data, &audio);
        Mp3CpuAllow(~0u);
        const double sse = DecodeOurs(data, &audio);
        printf("%-10s %5.0f s audio  plain %7.1fx  sse %7.1fx", name, audio, audio / plain, audio / sse);
#if defined(SK_HAVE_REF_MPG123)
        const double generic = DecodeReference(data, "generic");
        const double best    = DecodeReference(data, nullptr);
        printf("  reference generic %7.1fx default %7.1fx  ratio plain %.2f sse %.2f", audio / generic, audio / best,
               generic / plain, best / sse);
#endif
        printf("\n");
    }
    return 0;
}
