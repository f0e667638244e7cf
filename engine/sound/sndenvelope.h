// Envelopes: a value that follows keys {value, time} over the life of a sound.
//
// Keys are in ascending time from the start of the sound. Step(dt) advances
// the envelope's clock by dt ms and returns the value there, interpolated
// between the two keys around it (the int form truncates). Before the first
// key's time the first value holds; past the last key the last value holds.
// Two keys at the same time make a jump: the later key wins.
#pragma once
#include "base/rtl/Array.h"
#include "base/os/Err.h"

#include <cstdint>

template <class T>
struct SndEnvelopeKey {
    T        value;
    uint32_t time;  // ms from the start
};

template <class T>
class SndEnvelope {
public:
    TArray<SndEnvelopeKey<T>> m_keys;
    uint32_t                  m_index   = 0;  // current key
    uint32_t                  m_elapsed = 0;  // ms since the start

    void AddKey(T value, uint32_t time) { m_keys.Add(SndEnvelopeKey<T>{value, time}); }
    bool AtLastKey() const { return m_index + 1 >= m_keys.Count(); }

    T Step(uint32_t dt) {
        ASSERT(m_keys.Count());
        m_elapsed += dt;
        if (m_elapsed < m_keys[0].time)
            return m_keys[0].value;
        while (m_index + 1 < m_keys.Count()) {
            const SndEnvelopeKey<T>& a = m_keys[m_index];
            const SndEnvelopeKey<T>& b = m_keys[m_index + 1];
            if (m_elapsed < b.time) {
                float span = (float)(b.time - a.time);
                float t    = (float)(m_elapsed - a.time) / span;
                return (T)((float)a.value + ((float)b.value - (float)a.value) * t);
            }
            ++m_index;
        }
        return m_keys[m_keys.Count() - 1].value;
    }
};
