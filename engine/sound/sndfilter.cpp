// The level filter (sndfilter.h): the ring of loudness entries that the
// decode thread feeds and the game thread reads.
#include "engine/sound/sndfilter.h"

#include "engine/sound/SndPrivate.h"

#include "base/os/Mem.h"

#include <cmath>

namespace {

// Feed condenses 16-bit samples into one smoothed loudness entry per window and writes it at
// m_writeIndex. GetLevel returns the entry at m_readIndex, then moves that index on by m_readStep.
// Init sets the ring and the window length and so has to come before Feed. Filters can be chained
// through m_next; SetReadStep and the Chain methods act on this filter and those after it.
constexpr uint32_t FILTER_READ_START = 200;
constexpr float    FILTER_STEP_MIN   = -0.00004f;
constexpr float    FILTER_STEP_MAX   = 0.00009f;
constexpr float    FILTER_LEVEL_MAX  = 0.4f;

}  // namespace

SndLevelFilter* SndFilterCreate(uint32_t type) {
    if (type != 0) {
        ASSERT(0);
        return nullptr;
    }
    SndLevelFilter* filter = new SndLevelFilter();
    filter->m_readIndex    = FILTER_READ_START;
    return filter;
}

SndLevelFilter::~SndLevelFilter() { MemFree(m_ring); }

void SndLevelFilter::AddRef() { __atomic_add_fetch(&m_refCount, 1, __ATOMIC_ACQ_REL); }

void SndLevelFilter::Release() {
    // The subtraction returns the count before it, so exactly one caller sees 1 and deletes, even
    // when two threads release at once.
    int32_t prevCount = __atomic_fetch_sub(&m_refCount, 1, __ATOMIC_ACQ_REL);
    ASSERT(prevCount);
    if (prevCount == 1)
        delete this;
}

void SndLevelFilter::Init(const SndWaveFormat* format, uint32_t size) {
    ASSERT(format);
    m_format   = *format;
    m_ringSize = size;
    m_readStep = SndReadClock();
    Reset();
    MemFree(m_ring);
    m_ring         = size ? (float*)MemAlloc(size * sizeof(float), MEM_FLAG_ZERO, __FILE__, __LINE__) : nullptr;
    m_writeIndex   = 0;
    // The number of 16-bit values per ring entry: at 44100 samples per second it is 44.
    m_windowLength = format->samplesPerSec / 1000;
}

// The read index starts at 200 whatever the ring's size: a smaller ring reads
// it wrapped.
void SndLevelFilter::Reset() { m_readIndex = FILTER_READ_START; }

void SndLevelFilter::ResetChain() {
    for (SndLevelFilter* f = this; f; f = f->m_next)
        f->Reset();
}

void SndLevelFilter::SetReadStep(uint32_t entries) {
    for (SndLevelFilter* f = this; f; f = f->m_next)
        f->m_readStep = entries;
}

// Whole 16-bit samples only: an odd last byte is not read.
void SndLevelFilter::Feed(const void* samples, uint32_t bytes) {
    const int16_t* s     = (const int16_t*)samples;
    uint32_t       count = bytes / 2;
    for (uint32_t i = 0; i < count; ++i) {
        // Tested before the sample is added, so a window that fills at the end of one call is
        // written at the start of the next. The partial window carries over between calls.
        if (m_windowCount == m_windowLength) {
            float target = m_windowPeak / 32768.0f * 0.9f;
            // The level follows its target through a velocity whose change per entry is limited,
            // so it glides. From rest with a peak of 32768 the target is 0.9, c is cut to 0.00009,
            // and the first two levels are 0.00009 and 0.00027.
            float c      = target - m_level - m_velocity;
            if (c < FILTER_STEP_MIN)
                c = FILTER_STEP_MIN;
            if (c > FILTER_STEP_MAX)
                c = FILTER_STEP_MAX;
            m_velocity += c;
            m_level += m_velocity;
            if (m_level < 0.0f) {
                // Clearing the velocity at either limit lets the level turn back without first
                // working off the speed it had built up.
                m_level    = 0.0f;
                m_velocity = 0.0f;
            } else if (m_level > FILTER_LEVEL_MAX) {
                m_level    = FILTER_LEVEL_MAX;
                m_velocity = 0.0f;
            }
            if (m_ring && m_ringSize) {
                m_ring[m_writeIndex % m_ringSize] = m_level;
                m_writeIndex                      = (m_writeIndex + 1) % m_ringSize;
            }
            m_windowCount = 0;
            m_windowPeak  = 0.0f;
        }
        float a = std::fabs((float)s[i]);
        if (a > m_windowPeak)
            m_windowPeak = a;
        ++m_windowCount;
    }
    m_hasData = 1;
}

void SndLevelFilter::FeedChain(const void* samples, uint32_t bytes) {
    for (SndLevelFilter* f = this; f; f = f->m_next)
        f->Feed(samples, bytes);
}

void SndLevelFilter::GetLevel(float* level) {
    ASSERT(level);
    if (!m_readStep || !m_hasData || !m_ring || !m_ringSize) {
        *level = m_level;
        return;
    }
    m_readIndex %= m_ringSize;
    // The reader has caught up with the writer, so there is no entry to return and the level reads
    // as 0.
    if (m_readIndex == m_writeIndex) {
        *level = 0.0f;
        return;
    }
    *level = m_ring[m_readIndex];
    // The step stops at the write index, so a slow feed cannot make the reader pass it. With a
    // step of 16 and enough entries, index 200 moves to 216.
    for (uint32_t i = 0; i < m_readStep && m_readIndex != m_writeIndex; ++i)
        m_readIndex = (m_readIndex + 1) % m_ringSize;
}
