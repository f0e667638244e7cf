// Named material constants: a table from name (case-sensitive) to a dense id
// and the number of shader registers the constant takes. Constants are never
// unregistered; ids count from 0 in registration order.
#include "engine/gr/GrInt.h"

#include "base/rtl/Hash.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"

struct GrMatConstKey {
    const char* name;
    uint32_t    GetHash() const { return StrHash(name); }
};

struct GrMatConst {
    THashLink<GrMatConst> m_hashLink;
    uint32_t              id;
    uint32_t              registers;
    char*                 name;

    bool operator==(const GrMatConstKey& key) const { return !StrCmp(name, key.name); }
};

// Game-thread state for the whole run.
static struct {
    THashTable<GrMatConst, GrMatConstKey> table{HASH_OFFSET(GrMatConst, m_hashLink)};
    TArray<GrMatConst*>                   byId;
} s_matConsts;

uint32_t GrMatConstRegister(const char* name, uint32_t registers) {
    ASSERT(name);
    GrMatConstKey key{name};
    if (GrMatConst* found = s_matConsts.table.Find(key)) {
        if (found->registers != registers) {
            LogMsg(2, "Constant %s already specified as %u registers not %u.", name, found->registers, registers);
            if (registers < found->registers)
                found->registers = registers;
        }
        return found->id;
    }
    GrMatConst* entry = new GrMatConst;
    entry->id = s_matConsts.byId.Add(entry);
    entry->registers = registers;
    entry->name = StrDup(name);
    s_matConsts.table.Add(entry, key.GetHash());
    return entry->id;
}

uint32_t GrMatConstGetId(const char* name) {
    return GrMatConstRegister(name, 1);
}

const char* DdiMatConstGetName(uint32_t id) {
    return id < s_matConsts.byId.Count() ? s_matConsts.byId[id]->name : "";
}
