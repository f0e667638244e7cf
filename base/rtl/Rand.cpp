// The context random generator (slot 0) and CRandom.
#include "base/rtl/Rand.h"
#include "base/rtl/Prop.h"
#include "base/os/Err.h"

// The Rand functions advance a pair of multiply-with-carry states held in slot 0 of the current
// property context; this static pair serves threads that have no context. CRandom keeps a single
// state of its own and needs no context. Both replace a zero state by a default, because zero
// would repeat for ever.
RandGenerator s_randDefaultGenerator = {RAND_DEFAULT_Z, RAND_DEFAULT_W, RAND_DEFAULT_Z, RAND_DEFAULT_W};

static void* RandContextCreate() {
    RandGenerator* generator = (RandGenerator*)MemAlloc(sizeof(RandGenerator), 0, __FILE__, __LINE__);
    *generator = RandGenerator{RAND_DEFAULT_Z, RAND_DEFAULT_W, RAND_DEFAULT_Z, RAND_DEFAULT_W};
    return generator;
}

static void RandContextDestroy(void* value) {
    // The default context's slot 0 points at the static generator, which did not come from the
    // heap.
    if (value != &s_randDefaultGenerator)
        MemFree(value);
}

static uint32_t s_randCreateSlot = PropRegisterCreateProc(PROP_SLOT_RANDOM, RandContextCreate);
static uint32_t s_randDestroySlot = PropRegisterDestroyProc(PROP_SLOT_RANDOM, RandContextDestroy);

static RandGenerator* RandGetContext() {
    RandGenerator* context = (RandGenerator*)PropGetValue(PROP_SLOT_RANDOM);
    ASSERT(context);
    return context;
}

uint32_t RandGetUnsigned() {
    RandGenerator* context = RandGetContext();
    // The low half is multiplied and the high half added as carry: state 0x00010002 gives 36969 *
    // 2 + 1 = 73939.
    uint32_t w = 36969 * (context->stateW & 0xFFFF) + (context->stateW >> 16);
    if (!w)
        w = RAND_DEFAULT_W;
    uint32_t z = 18000 * (context->stateZ & 0xFFFF) + (context->stateZ >> 16);
    if (!z)
        z = RAND_DEFAULT_Z;
    context->stateW = w;
    context->stateZ = z;
    return z + ((w & 0xFFFF) << 16);
}

uint32_t RandGetRange(uint32_t min, uint32_t max) {
    RandGetContext();
    if (max == min)
        return min;
    // max is exclusive: 10 and 13 give 10 to 12.
    return min + RandGetUnsigned() % (max - min);
}

float RandGetFloat() {
    // The factor is the float just below 1 times 2^-32, so 0xFFFFFFFF (which
    // rounds to 2^32 as a float) still gives a value below 1.
    float value = (float)RandGetUnsigned();
    return (float)((double)value * 0x1.fffffep-33);
}

float RandGetFloatRange(float min, float max) {
    return min + RandGetFloat() * (max - min);
}

void RandSeed(uint32_t z, uint32_t w) {
    RandGenerator* context = RandGetContext();
    context->seedZ = context->stateZ = z ? z : RAND_DEFAULT_Z;
    context->seedW = context->stateW = w ? w : RAND_DEFAULT_W;
}

void CRandom::Seed(uint32_t seed) {
    m_seed = m_state = seed ? seed : DEFAULT_SEED;
}

uint32_t CRandom::Next() {
    uint32_t s = m_state;
    // Reduces 48271 * s by 2^31 - 1 in wrapping arithmetic, which can leave a negative result with
    // bit 31 set: s = 44488 gives -3399, then 2147480249 once the bit is cleared.
    uint32_t t = 48271u * s - (s / 44488u) * 0x7FFFFFFFu;
    // Clearing bit 31 adds 2^31 rather than 2^31 - 1: stored sequences rely on it.
    t &= 0x7FFFFFFF;
    if (!t)
        t = DEFAULT_SEED;
    m_state = t;
    return t;
}

float CRandom::NextFloat() {
    return (float)Next() * (1.0f / 2147483648.0f);
}

uint32_t CRandom::NextRange(uint32_t min, uint32_t max) {
    // max is inclusive. The full range 0 to 0xFFFFFFFF wraps span to 0, which must not reach the
    // modulo.
    uint32_t span = max - min + 1;
    uint32_t value = Next();
    return span ? min + value % span : min + value;
}
