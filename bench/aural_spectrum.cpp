// The software channels' spectrum: microseconds per getSpectrum of 1024 and
// 16384 values read from a stereo history ring of 16384 frames (channel 0,
// the read crossing the ring's end, Hanning window), beside, when
// tools/build-fftw-ref.sh has built it, FFTW's single-precision real
// transform doing the same work in the same run: the same frames gathered
// from the same ring, the same window (its table made once, outside the
// timing, as a planned caller would), magnitudes scaled and clamped alike.
// Both results are checked to agree before anything is timed. Ratio =
// reference time / our time (above 1 is faster); goal >= 0.15.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "BenchGoal.h"
#include "BenchTime.h"
#include "External/Src/Aural/src/aural_dsp_fft.h"

#if defined(SK_REF_FFTW)
#include <fftw3.h>
#endif

using namespace Aural;

static const unsigned int kRing     = 16384;  // frames of history
static const unsigned int kChannels = 2;
static const unsigned int kEnd      = 5000;  // the frame after the newest one
static const double       kGoal     = 0.15;

// Two tones and a little noise on each channel, loud enough to fill a few bins.
static std::vector<float> MakeHistory() {
    std::vector<float>                    ring((size_t)kRing * kChannels);
    std::mt19937                          random(7);
    std::uniform_real_distribution<float> noise(-0.02f, 0.02f);
    for (unsigned int f = 0; f < kRing; ++f) {
        double t = f / 44100.0;
        for (unsigned int c = 0; c < kChannels; ++c)
            ring[(size_t)f * kChannels + c] = (float)(0.3 * std::sin(6.283185307179586 * (330.0 + 50 * c) * t) +
                                                      0.2 * std::sin(6.283185307179586 * 2093.0 * t)) +
                                              noise(random);
    }
    return ring;
}

#if defined(SK_REF_FFTW)
// FFTW doing what getSpectrum does: a plan made once, then per call the
// gather from the ring, the window, the transform and the scaled magnitudes.
class FftwSpectrum {
public:
    explicit FftwSpectrum(unsigned int length) : m_length(length), m_window(length) {
        m_in   = fftwf_alloc_real(length);
        m_out  = fftwf_alloc_complex(length / 2 + 1);
        m_plan = fftwf_plan_dft_r2c_1d((int)length, m_in, m_out, FFTW_MEASURE);
        for (unsigned int i = 0; i < length; ++i)
            m_window[i] = (float)(0.5 * (1.0 - std::cos(6.283185307179586 * i / length)));
    }
    ~FftwSpectrum() {
        fftwf_destroy_plan(m_plan);
        fftwf_free(m_out);
        fftwf_free(m_in);
    }
    bool Planned() const { return m_plan != nullptr; }

    void Run(const float* ring, unsigned int start, float* magnitudes) {
        float        scale = 2.5f / (float)m_length;
        unsigned int frame = start;
        for (unsigned int i = 0; i < m_length; ++i) {
            m_in[i] = ring[(size_t)frame * kChannels] * m_window[i];
            if (++frame >= kRing)
                frame = 0;
        }
        fftwf_execute(m_plan);
        for (unsigned int k = 0; k < m_length / 2; ++k) {
            float m       = std::sqrt(m_out[k][0] * m_out[k][0] + m_out[k][1] * m_out[k][1]) * scale;
            magnitudes[k] = m > 1.0f ? 1.0f : m;
        }
    }

private:
    unsigned int       m_length;
    std::vector<float> m_window;
    float*             m_in   = nullptr;
    fftwf_complex*     m_out  = nullptr;
    fftwf_plan         m_plan = nullptr;
};
#endif

int main() {
    std::vector<float>      ring = MakeHistory();
    std::unique_ptr<DSPFFT> fft(new DSPFFT());
    printf("stereo history of %u frames, channel 0, Hanning window; us per spectrum "
           "(ratio = FFTW time / ours)\n",
           kRing);
    printf("%-8s %10s %10s %12s\n", "N", "ours", "fftwf", "max diff");
    for (unsigned int n : {1024u, 16384u}) {
        unsigned int       start = (kEnd + kRing - n) % kRing;
        std::vector<float> ours(n / 2);
        auto               runOurs = [&] {
            fft->getSpectrum(ring.data(), start, kRing, ours.data(), (int)n, 0, (int)kChannels,
                                           DSP_FFT_WINDOW_HANNING);
        };
        runOurs();
#if defined(SK_REF_FFTW)
        FftwSpectrum reference(n);
        if (!reference.Planned()) {
            BenchFail("FFTW makes no plan");
            continue;
        }
        std::vector<float> theirs(n / 2);
        auto               runReference = [&] { reference.Run(ring.data(), start, theirs.data()); };
        runReference();
        float diff = 0, peak = 0;
        for (unsigned int k = 0; k < n / 2; ++k) {
            diff = std::max(diff, std::fabs(ours[k] - theirs[k]));
            peak = std::max(peak, theirs[k]);
        }
        if (diff > 2e-3f || peak < 0.05f) {
            printf("N %u: the spectra differ by %g (peak %g)\n", n, diff, peak);
            BenchFail("the spectra do not agree");
            continue;
        }
        double oursRate, refRate;
        RatePair(runOurs, runReference, &oursRate, &refRate);
        printf("%-8u %10.2f %10.2f %12.2e  ", n, 1e6 / oursRate, 1e6 / refRate, diff);
        BenchRatio(oursRate / refRate, kGoal);
        printf("\n");
#else
        printf("%-8u %10.2f\n", n, 1e6 / Rate(runOurs));
#endif
    }
#if defined(SK_REF_FFTW)
    fftwf_cleanup();
#else
    BenchFail("the FFTW reference is not built (tools/build-fftw-ref.sh)");
#endif
    return BenchGoalSummary();
}
