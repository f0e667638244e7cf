// Random numbers.
//
// The context generator lives in slot 0 of every property context (and of the
// default context): a multiply-with-carry pair, so each simulation draws its
// own reproducible sequence. It takes no lock; a thread without a context of
// its own shares the default one. Every Rand call asserts "context" when the
// current context has no generator.
//
// CRandom is a small Park-Miller style generator that modules embed where they
// want a sequence of their own.
#pragma once
#include <cstdint>

struct RandGenerator {
    uint32_t seedZ;
    uint32_t seedW;
    uint32_t stateZ;
    uint32_t stateW;
};
static_assert(sizeof(RandGenerator) == 16, "generator is four words");

constexpr uint32_t RAND_DEFAULT_Z = 0x1F123BB5;
constexpr uint32_t RAND_DEFAULT_W = 0x159A55E5;

// The default context's generator.
extern RandGenerator s_randDefaultGenerator;

uint32_t RandGetUnsigned();
// min + (next mod (max - min)): max itself is never returned. An empty range
// (max == min) gives min.
uint32_t RandGetRange(uint32_t min, uint32_t max);
// [0, 1)
float    RandGetFloat();
float    RandGetFloatRange(float min, float max);
// 0 stands for the default seed of that half.
void     RandSeed(uint32_t z, uint32_t w);

class CRandom {
public:
    static constexpr uint32_t DEFAULT_SEED = 123459876;

    CRandom() : m_seed(DEFAULT_SEED), m_state(DEFAULT_SEED) {}
    explicit CRandom(uint32_t seed) { Seed(seed); }

    // 0 stands for DEFAULT_SEED.
    void     Seed(uint32_t seed);
    uint32_t Next();
    // [0, 1)
    float    NextFloat();
    // min + (next mod (max - min + 1)): max included; the full range 0..0xFFFFFFFF works.
    uint32_t NextRange(uint32_t min, uint32_t max);
    uint32_t GetSeed() const { return m_seed; }

private:
    uint32_t m_seed;
    uint32_t m_state;
};
