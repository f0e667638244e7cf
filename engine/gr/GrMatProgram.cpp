// Material programs: the bytes of a pixel or vertex program and the names of
// its constants, named to the devices by an id of type 8 (pixel) or 9
// (vertex). Equal programs (same kind, bytes and constant names) are one
// object, and equal constant-name lists are stored once. The shared tables hold no reference:
// an object leaves its table with its last reference.
#include "engine/gr/GrInt.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace {

// A list of constant names, shared by the programs that name the same ones.
struct GrProgramConstants {
    // Must not change once pointers is filled: adding, removing or reassigning a name could move
    // the characters those pointers refer to.
    std::vector<std::string> names;
    std::vector<const char*> pointers;  // into names, for the devices
    // Counts program objects, not handles: two handles to one program still make one use.
    uint32_t                 users = 0;
};

// Each entry holds the names twice, as key and inside the list. The unique_ptr keeps a list at a
// fixed address while the map changes, so programs can store plain pointers to it.
std::map<std::vector<std::string>, std::unique_ptr<GrProgramConstants>> s_constantLists;

// Returns the list for these names with one more use counted; each call needs one
// ConstantsRelease. A count of 0 gives the shared empty list, not null.
GrProgramConstants* ConstantsAcquire(uint32_t count, const char* const* constants) {
    std::vector<std::string> names;
    // A null name is stored as "", so a null and an empty name lead to the same list.
    for (uint32_t i = 0; i < count; ++i)
        names.emplace_back(constants[i] ? constants[i] : "");
    // The lookup inserts an empty slot for unknown names and copies them as its key, which is why
    // names can still be moved into the list below.
    std::unique_ptr<GrProgramConstants>& slot = s_constantLists[names];
    if (!slot) {
        slot.reset(new GrProgramConstants);
        // The move comes before the c_str() calls, because the pointers have to refer to the
        // strings in their final place.
        slot->names = std::move(names);
        for (const std::string& name : slot->names)
            slot->pointers.push_back(name.c_str());
    }
    ++slot->users;
    return slot.get();
}

void ConstantsRelease(GrProgramConstants* list) {
    if (--list->users)
        return;
    auto it = s_constantLists.find(list->names);
    // Erasing the entry deletes the list, so the caller must not touch it afterwards.
    if (it != s_constantLists.end() && it->second.get() == list)
        s_constantLists.erase(it);
}

// Orders programs by kind, then bytes, then names. The key owns copies, so the caller's data may
// go away after creation.
struct ProgramKey {
    uint32_t                 kind;
    std::vector<uint8_t>     bytes;
    std::vector<std::string> names;
    bool operator<(const ProgramKey& o) const {
        return std::tie(kind, bytes, names) < std::tie(o.kind, o.bytes, o.names);
    }
};

}  // namespace

class CIGrMaterialProgram : public IGrIdObject {
public:
    CIGrMaterialProgram() : IGrIdObject(DDI_IDS) {}
    ~CIGrMaterialProgram() override;

    // Kind, bytes and constants together rebuild the table key in the destructor. Changing one
    // after creation would make the program's entry impossible to find.
    uint32_t             m_kind = GR_PROGRAM_PIXEL;
    std::vector<uint8_t> m_bytes;
    // Holds one counted use of the list. The destructor reads through it, so it has to be set
    // before the program can be destroyed.
    GrProgramConstants*  m_constants = nullptr;
};

static std::map<ProgramKey, CIGrMaterialProgram*> s_programs;

CIGrMaterialProgram::~CIGrMaterialProgram() {
    auto it = s_programs.find(ProgramKey{m_kind, m_bytes, m_constants->names});
    if (it != s_programs.end() && it->second == this)
        s_programs.erase(it);
    // Released last, since the key built above reads the names from this list, which may be
    // deleted here.
    ConstantsRelease(m_constants);
}

// Finds or builds the program and wraps it in a new handle, even when an equal program already
// exists. The data must not be empty; constants may be null when constantCount is 0.
HGrMaterialProgram GrMaterialProgramCreate(uint32_t kind, uint32_t bytes, const void* data, uint32_t constantCount,
                                           const char* const* constants) {
    ASSERT(PropIsInteractive());
    ASSERT(bytes);
    ASSERT(data);
    ASSERT(!constantCount || constants);
    ASSERT(kind == GR_PROGRAM_PIXEL || kind == GR_PROGRAM_VERTEX);
    ProgramKey key{kind, std::vector<uint8_t>((const uint8_t*)data, (const uint8_t*)data + bytes), {}};
    // Has to convert names just as ConstantsAcquire does, because the destructor looks the program
    // up by the names in that list.
    for (uint32_t i = 0; i < constantCount; ++i)
        key.names.emplace_back(constants[i] ? constants[i] : "");
    CIGrMaterialProgram* program;
    auto                 it = s_programs.find(key);
    if (it != s_programs.end()) {
        program = it->second;
    } else {
        program = new CIGrMaterialProgram;
        program->m_kind = kind;
        program->m_bytes = key.bytes;
        program->m_constants = ConstantsAcquire(constantCount, constants);
        program->AcquireId(kind == GR_PROGRAM_PIXEL ? DDI_ID_PIXEL_PROGRAM : DDI_ID_VERTEX_PROGRAM);
        // The key is moved away only here, after its bytes have been copied into the program.
        s_programs[std::move(key)] = program;
    }
    return (HGrMaterialProgram)HandleCreate(program, "HGrMaterialProgram", HandleKey("grmp"), nullptr, nullptr);
}

// Yields null for a null handle, a handle without an object or one made under another key. The key
// test has to precede the cast, as it is what shows the object to be a material program.
IGrIdObject* IGrMaterialProgramFromHandle(HGrMaterialProgram handle, uint32_t kind) {
    const HandleRec* rec = (const HandleRec*)handle;
    if (!rec || !rec->object || rec->accessKey != HandleKey("grmp"))
        return nullptr;
    CIGrMaterialProgram* program = static_cast<CIGrMaterialProgram*>(rec->object);
    if (program->m_kind != kind) {
        LogMsg(2, "Material program of kind %u given where kind %u is wanted", program->m_kind, kind);
        return nullptr;
    }
    return program;
}

// The id must belong to an existing program of the given type. The results point into the
// program's own storage, so they last only as long as it does. Without constants, *constants is
// null.
static void DdiMaterialGetProgram(uint32_t type, uint32_t programId, uint32_t* bytes, const void** data,
                                  uint32_t* constantCount, const char* const** constants) {
    CIGrMaterialProgram* program = static_cast<CIGrMaterialProgram*>(IGrIdLookup(type, programId));
    *bytes = (uint32_t)program->m_bytes.size();
    *data = program->m_bytes.data();
    *constantCount = (uint32_t)program->m_constants->pointers.size();
    *constants = *constantCount ? program->m_constants->pointers.data() : nullptr;
}

void DdiMaterialGetPixelProgram(uint32_t programId, uint32_t* bytes, const void** data, uint32_t* constantCount,
                                const char* const** constants) {
    DdiMaterialGetProgram(DDI_ID_PIXEL_PROGRAM, programId, bytes, data, constantCount, constants);
}

void DdiMaterialGetVertexProgram(uint32_t programId, uint32_t* bytes, const void** data, uint32_t* constantCount,
                                 const char* const** constants) {
    DdiMaterialGetProgram(DDI_ID_VERTEX_PROGRAM, programId, bytes, data, constantCount, constants);
}
