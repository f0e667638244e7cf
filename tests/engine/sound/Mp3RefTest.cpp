// Streams from an encoder decoded by both kernel paths and compared with the
// reference decoder's PCM (fixtures made at build time, see
// make-mp3-fixtures.py): equal sample counts, at most 2 steps apart, RMS of the
// difference at most 0.6 steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Mp3TestUtil.h"

namespace {

// Reads a list of stream names with rate and channel count, decodes each named .mp3 whole and
// compares it sample by sample with the .pcm of the same name. The suite runs the whole list once
// per kernel mask; the fixture hands that mask to Mp3CpuAllow before the body runs.
struct Fixture {
    std::string name;
    int         rate;
    int         channels;
};

std::vector<Fixture> ListFixtures() {
    std::vector<Fixture> list;
    std::vector<uint8_t> text = Mp3ReadFile("mp3/list.txt");
    std::string          all(text.begin(), text.end());
    size_t               at = 0;
    while (at < all.size()) {
        size_t end = all.find('\n', at);
        // A last line without a newline ends at the end of the text; at then becomes size + 1 and
        // the loop stops.
        if (end == std::string::npos)
            end = all.size();
        char name[64];
        int  rate, channels;
        // The width 63 leaves room for the terminator in name. A line that does not yield all
        // three fields is skipped.
        if (sscanf(all.substr(at, end - at).c_str(), "%63s %d %d", name, &rate, &channels) == 3)
            list.push_back({name, rate, channels});
        at = end + 1;
    }
    return list;
}

class Mp3Reference : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override { Mp3CpuAllow(GetParam()); }
    // The mask outlives the test, so all paths are allowed again for the tests that follow.
    void TearDown() override { Mp3CpuAllow(~0u); }
};

TEST_P(Mp3Reference, MatchesReferenceDecoder) {
    std::vector<Fixture> fixtures = ListFixtures();
    // Mp3ReadFile gives an empty vector for a file it cannot open, so without this check a missing
    // list would pass with nothing compared.
    ASSERT_GE(fixtures.size(), 10u) << "fixtures missing: mp3/list.txt";
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        std::vector<uint8_t> mp3 = Mp3ReadFile(("mp3/" + f.name + ".mp3").c_str());
        std::vector<uint8_t> ref = Mp3ReadFile(("mp3/" + f.name + ".pcm").c_str());
        ASSERT_FALSE(mp3.empty());
        Mp3WaveFormat        fmt;
        std::vector<int16_t> pcm = Mp3DecodeAll(mp3, &fmt);
        EXPECT_EQ((uint32_t)f.rate, fmt.samplesPerSec);
        EXPECT_EQ((uint16_t)f.channels, fmt.channels);
        // Bytes become 16-bit samples here. It must be an ASSERT, because the loop below indexes r
        // by the length of pcm.
        ASSERT_EQ(ref.size() / 2, pcm.size());
        const int16_t* r      = (const int16_t*)ref.data();
        int            maxErr = 0;
        double         sq     = 0;
        for (size_t i = 0; i < pcm.size(); ++i) {
            const int d = std::abs(pcm[i] - r[i]);
            maxErr      = d > maxErr ? d : maxErr;
            sq += (double)d * d;
        }
        const double rms = pcm.empty() ? 0 : std::sqrt(sq / pcm.size());
        EXPECT_LE(maxErr, 2);
        EXPECT_LE(rms, 0.6);
        printf("%-10s %s max %d rms %.3f\n", f.name.c_str(), GetParam() ? "sse  " : "plain", maxErr, rms);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Mp3Reference, ::testing::Values(0u, (uint32_t)MP3_CPU_SSE | MP3_CPU_MMX),
                         [](const ::testing::TestParamInfo<uint32_t>& p) {
                             return std::string(p.param ? "Sse" : "Plain");
                         });

}  // namespace
