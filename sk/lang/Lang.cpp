// Language ids, the offered order and the name texts.
#include "sk/lang/Lang.h"
#include "base/os/win32/OsSysInfo.h"
#include "base/os/Err.h"

// Maps language ids to name texts through constant tables that share one slot index, and keeps an
// offered order in s_order with one language moved to the front. LangOrderBuild fills that order
// during static initialization; the ordered getters and the audio fallback then only read it,
// while the name lookups go through LangFind and do not depend on it.
#define arrsize(a) (sizeof(a) / sizeof((a)[0]))

constexpr uint32_t LANG_NO_TEXT = 100298;

static const uint32_t s_langEnumLUT[LANG_COUNT] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17};
static const uint32_t s_langNameText[LANG_COUNT] = {2563, 2564, 2565, 2566, 2567, 2568,
                                                    2569, 2570, 57795, 44179, 58781, 2572};
static const uint32_t s_langNativeNameText[LANG_COUNT] = {57796, 57797, 57798, 57799, 57800, 57801,
                                                          57802, 57803, 57804, 57805, 58782, 57806};

// Process lifetime: filled once before main (and by tests), read-only after.
static struct {
    uint32_t systemLanguage;
    uint32_t ids[LANG_COUNT];
    uint32_t names[LANG_COUNT];
} s_order;

// Slot and id agree up to 10 but part at the last slot: id 17 gives 11, while id 11 is unknown and
// gives LANG_COUNT (12), which callers must test before indexing a table.
static uint32_t LangFind(uint32_t id) {
    for (uint32_t k = 0; k < LANG_COUNT; ++k) {
        if (s_langEnumLUT[k] == id)
            return k;
    }
    return LANG_COUNT;
}

void LangOrderBuild(uint32_t systemLanguage) {
    uint32_t found = LangFind(systemLanguage);
    // An unknown system language puts slot 0 first, yet s_order.systemLanguage keeps the id as
    // given. For 3 the ids become 3, 0, 1, 2, 4 and so on up to 17.
    uint32_t first = found < LANG_COUNT ? found : 0;
    s_order.systemLanguage = systemLanguage;
    s_order.ids[0] = s_langEnumLUT[first];
    s_order.names[0] = s_langNameText[first];
    uint32_t count = 1;
    for (uint32_t k = 0; k < LANG_COUNT; ++k) {
        if (k == first)
            continue;
        s_order.ids[count] = s_langEnumLUT[k];
        s_order.names[count] = s_langNameText[k];
        ++count;
    }
}

[[maybe_unused]] static const bool s_orderBuilt = (LangOrderBuild(OsGetSystemLanguage()), true);

uint32_t LangGetCount() { return LANG_COUNT; }

uint32_t LangGetOrdered(uint32_t index) {
    ASSERT(index < arrsize(s_langEnumLUT));
    return s_order.ids[index];
}

uint32_t LangGetOrderedNameText(uint32_t index) {
    ASSERT(index < arrsize(s_langEnumLUT));
    return s_order.names[index];
}

uint32_t LangGetSystemLanguage() { return s_order.systemLanguage; }

bool LangIsValidForText(uint32_t id) { return id != LANG_CHINESE_SIMPLIFIED; }

bool LangIsValidForAudio(uint32_t id) { return id < 6 || id == LANG_CHINESE_SIMPLIFIED; }

// With system language 3, id 8 gives 3; with system language 10 it gives 0, as neither 8 nor 10
// passes the audio test.
uint32_t LangValidateAudio(uint32_t id) {
    if (LangIsValidForAudio(id))
        return id;
    if (LangIsValidForAudio(s_order.systemLanguage))
        return s_order.systemLanguage;
    return LANG_ENGLISH;
}

uint32_t LangGetNameText(uint32_t id) {
    uint32_t k = LangFind(id);
    return k < LANG_COUNT ? s_langNameText[k] : LANG_NO_TEXT;
}

uint32_t LangGetNativeNameText(uint32_t id) {
    uint32_t k = LangFind(id);
    return k < LANG_COUNT ? s_langNativeNameText[k] : LANG_NO_TEXT;
}
