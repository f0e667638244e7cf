// The interned texture names of the environment records: one process-wide
// table of wide strings, found case-insensitively, each entry counted.
#include "engine/map/environment/EnvPrivate.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"

#include <cwchar>
#include <cwctype>

namespace {

struct NameEntry {
    // Allocated apart from the vector, so pointers handed out stay valid when the table grows or
    // its entries move.
    wchar_t* text;
    uint32_t refs;
};
std::vector<NameEntry> s_names;

bool SameName(const wchar_t* a, const wchar_t* b) {
    for (; *a && *b; ++a, ++b)
        if (towlower(*a) != towlower(*b))
            return false;
    // The loop stops at the first terminator, so only names of equal length match: "sky" against
    // "skybox" compares 0 with 'b' and fails.
    return *a == *b;
}

// The result points into the vector and holds only until an entry is added or removed. By pointer,
// only the table's own copy matches, not equal text elsewhere.
NameEntry* Find(const wchar_t* name, bool byPointer) {
    for (NameEntry& entry : s_names)
        if (byPointer ? entry.text == name : SameName(entry.text, name))
            return &entry;
    return nullptr;
}

}  // namespace

const wchar_t* EnvNameIntern(const wchar_t* name) {
    if (!name || !*name)
        return nullptr;
    if (NameEntry* entry = Find(name, false)) {
        ++entry->refs;
        // The first spelling stays: "Sun" and then "SUN" give the same pointer, with refs at 2.
        return entry->text;
    }
    size_t   chars = wcslen(name) + 1;
    wchar_t* text = new wchar_t[chars];
    wmemcpy(text, name, chars);
    s_names.push_back({text, 1});
    return text;
}

void EnvNameAddRef(const wchar_t* name) {
    if (!name)
        return;
    NameEntry* entry = Find(name, true);
    ASSERT(entry);
    ++entry->refs;
}

void EnvNameRelease(const wchar_t* name) {
    if (!name)
        return;
    NameEntry* entry = Find(name, true);
    ASSERT(entry && entry->refs);
    if (--entry->refs)
        return;
    // The last entry fills the gap, so table order is not kept; if this entry is the last, it is
    // copied onto itself and popped.
    delete[] entry->text;
    *entry = s_names.back();
    s_names.pop_back();
}

uint32_t EnvNameCountForTest() { return (uint32_t)s_names.size(); }

// The names of a parameter part, in one list for the reference steps.
static void Names(EnvParams* p, const wchar_t** out[8]) {
    out[0] = &p->clouds.texture;
    out[1] = &p->name;
    out[2] = &p->sky.textures[0];
    out[3] = &p->sky.textures[1];
    out[4] = &p->sky.textures[2];
    out[5] = &p->sky.sunTexture;
    out[6] = &p->water.texture1;
    out[7] = &p->water.texture2;
}

void EnvParamsAddRefs(const EnvParams& params) {
    const wchar_t** names[8];
    // The cast only lets both reference steps share one list; the names are just read here.
    Names((EnvParams*)&params, names);
    for (const wchar_t** name : names)
        EnvNameAddRef(*name);
}

void EnvParamsRelease(EnvParams* params) {
    const wchar_t** names[8];
    Names(params, names);
    for (const wchar_t** name : names) {
        // The pointer is cleared after its release, so releasing the same parameters again does
        // nothing.
        EnvNameRelease(*name);
        *name = nullptr;
    }
}
