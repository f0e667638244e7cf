// Level filter: follows the loudness of a sound's decoded 16-bit samples so
// that the game can read a level that moves with the playing sound.
//
// The decode thread feeds it (Feed) as it decodes; the game thread reads it
// (GetLevel) and sets its read step. Every millisecond window of samples
// closes into one level entry of a ring; a reading walks the ring by the read
// step (entries per reading). The ring and its indices are not locked: a
// reading may see an entry being written. Reference counts are interlocked;
// the last Release frees the filter.
#pragma once
#include "engine/sound/SndDevice.h"

#include <cstdint>

class SndLevelFilter {
public:
    virtual ~SndLevelFilter();
    // The format of the fed data and the ring's length in entries.
    virtual void Init(const SndWaveFormat* format, uint32_t size);
    virtual void GetLevel(float* level);
    virtual void Feed(const void* samples, uint32_t bytes);
    virtual void Reset();

    void AddRef();
    void Release();
    // The chain forms: every filter of the chain.
    void FeedChain(const void* samples, uint32_t bytes);
    void ResetChain();
    void SetReadStep(uint32_t entries);

    int32_t         m_refCount     = 1;
    SndWaveFormat   m_format       = {};
    uint32_t        m_ringSize     = 0;
    uint32_t        m_readStep     = 0;
    SndLevelFilter* m_next         = nullptr;
    float*          m_ring         = nullptr;
    uint32_t        m_readIndex    = 0;
    uint32_t        m_writeIndex   = 0;
    uint32_t        m_windowLength = 0;
    uint32_t        m_windowCount  = 0;
    float           m_windowPeak   = 0.0f;
    float           m_level        = 0.0f;
    float           m_velocity     = 0.0f;
    int32_t         m_hasData      = 0;
};

// Type 0 gives a new filter (one reference); any other type asserts "0".
SndLevelFilter* SndFilterCreate(uint32_t type);
