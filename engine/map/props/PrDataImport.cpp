// The reader of the bloated "Props" chunk: a table of steps, each on the
// byte cursor; the first that fails rejects the chunk.
#include "engine/map/props/PrPrivate.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/map/services/MsChunk.h"

using namespace IProps;

namespace {

// Builds a MapProps from the bytes of a bloated chunk. PropsImport sets up an ImportState, then
// RunSteps drives the s_steps functions over one ByteReader, each leaving the cursor where the
// next begins. ReadProps has to run before ReadIds and ReadTextures, because both look props up in
// the propArray it fills. A refusal part way leaves a half-filled collection, which PropsImport
// destroys before it returns null.
constexpr uint32_t TAG_PROPS = 0, TAG_POINTS = 1, TAG_LAYERS = 2, TAG_PORTALS = 3, TAG_IDS = 4, TAG_TEXTURES = 6;

struct ImportState {
    uint32_t         stage;  // first field: read by MsChunkReadEnd
    MapProps*        props;
    const wchar_t*   names;
    TArray<uint32_t> nameIndex;
    bool             keep;
};

typedef bool (*ImportStep)(ImportState* s, ByteReader* c);

bool ReadHeader(ImportState*, ByteReader* c) {
    uint32_t magic = 0;
    uint8_t  version = 0;
    if (!c->Read(&magic) || !c->Read(&version))
        return false;
    return magic == PROPS_MAGIC && (version == PROPS_VERSION || version == PROPS_VERSION_NEWER);
}

bool ReadProps(ImportState* s, ByteReader* c) {
    uint16_t count = 0;
    if (!MsChunkRead(MAP_STAGE_BLOATED, c, TAG_PROPS, nullptr) || !c->Read(&count))
        return false;
    s->props->propArray.Reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // This one test covers the four unchecked reads below: 2 + 44 + 1 + 1 = 48 bytes.
        if (!c->Fits(PR_BLOATED_RECORD))
            return false;
        uint16_t nameIndex = 0;
        float    v[11];
        uint8_t  flags = 0, n = 0;
        c->Read(&nameIndex);
        c->Read(&v);
        c->Read(&flags);
        c->Read(&n);
        const wchar_t* name = NameAt(s->names, s->nameIndex, nameIndex);
        if (!name)
            return false;
        // The record holds up in v[3..5] and forward in v[6..8], but PropAdd takes forward first,
        // hence the crossed order.
        Prop* prop = PropAdd(s->props, name, {v[0], v[1], v[2]}, {v[6], v[7], v[8]}, {v[3], v[4], v[5]}, v[9],
                             v[10], flags);
        if (!n)
            continue;
        if (!c->Fits((uint64_t)n * sizeof(MathVec2)))
            return false;
        prop->outlineCount = n;
        // Taken before New grows the array, so props with 4 and 3 points start at 0 and 4. An
        // index stays good when later growth moves the array.
        prop->outlineFirst = s->props->outline.Count();
        MathVec2* points = s->props->outline.New(n);
        c->Copy(points, n * sizeof(MathVec2));
    }
    return true;
}

template <class T>
bool ReadArray(ImportState* s, ByteReader* c, uint32_t tag, TArray<T>* out) {
    uint32_t count = 0;
    if (!MsChunkRead(MAP_STAGE_BLOATED, c, tag, nullptr) || !c->Read(&count))
        return false;
    const uint8_t* at;
    // The size is worked out in 64 bits: 0x10000000 points of 24 bytes are 0x180000000 bytes,
    // which 32 bits would cut to 0x80000000.
    if (!c->Take((uint64_t)count * sizeof(T), &at))
        return false;
    // Take has passed the bytes either way; otherwise the next step would start inside this array.
    if (s->keep)
        out->Assign((const T*)at, count);
    return true;
}

bool ReadPoints(ImportState* s, ByteReader* c) { return ReadArray(s, c, TAG_POINTS, &s->props->collisionPoints); }
bool ReadLayers(ImportState* s, ByteReader* c) { return ReadArray(s, c, TAG_LAYERS, &s->props->layerProps); }
bool ReadPortals(ImportState* s, ByteReader* c) { return ReadArray(s, c, TAG_PORTALS, &s->props->portalPoints); }

bool ReadIds(ImportState* s, ByteReader* c) {
    uint16_t count = 0;
    if (!MsChunkRead(MAP_STAGE_BLOATED, c, TAG_IDS, nullptr) || !c->Read(&count))
        return false;
    if (!count)
        return true;
    if (!c->Fits((uint64_t)count * 4))
        return false;
    MapProps* props = s->props;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t pair[2] = {};
        c->Read(&pair);
        if (pair[1] >= props->propArray.Count()) {
            LogMsg(2, "Props: identifier %u names prop %u of %u", pair[0], pair[1], props->propArray.Count());
            return false;
        }
        IdEntry* entry = new IdEntry;
        entry->id = pair[0];
        entry->propIndex = pair[1];
        props->idEntries.Add(entry);
        props->ids.Add(entry, HashKeyGetHash(entry->id));
        Prop* prop = props->propArray[pair[1]];
        // When two identifiers name the same prop, both stay in ids, but the prop points at the
        // later one.
        prop->idEntry = entry;
        if (!(prop->flags & PROP_FLAG_NO_ID_FLAG))
            prop->flags |= PROP_FLAG_HAS_ID;
    }
    return true;
}

bool ReadTextures(ImportState* s, ByteReader* c) {
    uint64_t back = c->pos;
    uint8_t  zero = 0;
    uint16_t count = 0;
    if (!MsChunkRead(MAP_STAGE_BLOATED, c, TAG_TEXTURES, nullptr)) {
        // The table is optional, and the failed read may have moved the cursor; going back gives
        // ReadEnd the same bytes.
        c->Seek(back);
        return true;
    }
    if (!c->Read(&zero) || zero || !c->Read(&count) || !c->Fits((uint64_t)count * 4))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t pair[2] = {};
        c->Read(&pair);
        if (pair[0] >= s->props->propArray.Count())
            return false;
        Prop*          prop = s->props->propArray[pair[0]];
        const wchar_t* name = NameAt(s->names, s->nameIndex, pair[1]);
        // The prop owns its copy of the name. A prop listed twice ends with the last pair's name,
        // and a name NameAt cannot find clears it without refusing the chunk.
        MemFree(prop->textureName);
        prop->textureName = name ? StrDup(name) : nullptr;
    }
    return true;
}

bool ReadEnd(ImportState* s, ByteReader* c) { return MsChunkReadEnd(s, c); }

// The order is that of the sub-chunks in the data, and the place in the table is the step number
// RunSteps logs: a bad portal list is refused at step 4.
const ImportStep s_steps[] = {ReadHeader, ReadProps, ReadPoints, ReadLayers, ReadPortals, ReadIds, ReadTextures,
                              ReadEnd};

}  // namespace

MapProps* PropsImport(const float rect[4], uint32_t bytes, const void* data, const wchar_t* names, bool keep) {
    ASSERT(bytes && "dataBytes");
    ASSERT(data && "data");
    ImportState s;
    s.stage = MAP_STAGE_BLOATED;
    s.names = names;
    s.keep = keep;
    NameIndexBuild(names, &s.nameIndex);
    s.props = PropsCreate(rect);
    ByteReader c(data, bytes);
    if (RunSteps(s_steps, &s, &c, "bloated"))
        return s.props;
    PropsDestroy(s.props);
    return nullptr;
}
