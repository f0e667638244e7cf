// The "Shore" chunk reader: every count, record and point list is checked
// against the chunk's end before it is read.
#include "engine/map/shore/ShrPrivate.h"
#include "base/rtl/Log.h"
#include "engine/map/services/MsChunk.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Turns a map's chunk into a shore, or into null with one logged reason. The import creates the
// empty shore first and then works through header, chains and end record in stored order on one
// byte reader; the first failing step gives its reason as text and stops the rest. Chains that
// passed already belong to the shore, so destroying it cleans up a partial read.
constexpr uint32_t SHORE_MAGIC = 0x53484F52;
constexpr uint32_t SHORE_VERSION = 3;
constexpr uint32_t CHAIN_HEAD_BYTES = 20, POINT_BYTES = 8;

// The names of the packed list, in order.
std::vector<const wchar_t*> NameList(const wchar_t* names) {
    std::vector<const wchar_t*> list;
    // A null list gives no names, which makes any chain fail the index test later. The pointers
    // lead into the caller's buffer and serve only during the import.
    for (const wchar_t* p = names; p && *p; p += wcslen(p) + 1)
        list.push_back(p);
    return list;
}

// Why a chain record is refused, or null.
const char* ReadChain(ByteReader* r, const std::vector<const wchar_t*>& names, ShoreChain* chain) {
    if (!r->Fits(CHAIN_HEAD_BYTES))
        return "a chain record runs past the chunk";
    uint32_t flags = r->Get<uint32_t>();
    chain->depth = r->Get<float>();
    chain->opacity = r->Get<float>();
    chain->frequency = r->Get<float>();
    uint32_t count = r->Get<uint32_t>();
    chain->loop = flags & 1;
    // Written as a positive test so that NaN, which fails both comparisons, is refused as well.
    if (!(chain->opacity >= 0 && chain->opacity <= 1))
        return "a chain's opacity lies outside 0..1";
    // The strips' vertices are made of the depth and the points: a value
    // that is not a number would reach the bounds of the strips' models.
    if (!std::isfinite(chain->depth) || !std::isfinite(chain->frequency))
        return "a chain's depth or frequency is not a finite number";
    if (!count)
        return "a chain has no points";
    // The product is taken in 64 bits: 0x20000000 points would wrap to 0 bytes in 32. The 4 covers
    // the texture index, and testing before the resize keeps a false count from allocating.
    if (!r->Fits((uint64_t)count * POINT_BYTES + 4))
        return "a chain's points run past the chunk";
    chain->points.resize(count);
    for (MathVec2& p : chain->points) {
        p.x = r->Get<float>();
        p.y = r->Get<float>();
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return "a chain's point is not a finite number";
    }
    uint32_t index = r->Get<uint32_t>();
    if (index >= names.size())
        return "a chain names a texture past the name list";
    chain->texture = names[index];
    // There is a first point, since a count of 0 was refused above.
    chain->bounds[0] = chain->bounds[2] = chain->points[0].x;
    chain->bounds[1] = chain->bounds[3] = chain->points[0].y;
    for (const MathVec2& p : chain->points) {
        chain->bounds[0] = std::min(chain->bounds[0], p.x), chain->bounds[2] = std::max(chain->bounds[2], p.x);
        chain->bounds[1] = std::min(chain->bounds[1], p.y), chain->bounds[3] = std::max(chain->bounds[3], p.y);
    }
    return nullptr;
}

const char* ReadChains(ByteReader* r, const std::vector<const wchar_t*>& names, MapShore* shore) {
    if (!r->Fits(4))
        return "the chain count runs past the chunk";
    uint32_t count = r->Get<uint32_t>();
    // The count itself is not bounded; one too large fails at the first record that no longer
    // fits.
    for (uint32_t i = 0; i < count; ++i) {
        ShoreChain* chain = new ShoreChain{};
        if (const char* why = ReadChain(r, names, chain)) {
            delete chain;
            return why;
        }
        shore->chains.push_back(chain);
    }
    return nullptr;
}

}  // namespace

MapShore* ShoreImport(const float rect[4], uint32_t bytes, const void* data, const wchar_t* names) {
    ASSERT(!bytes || data);
    std::vector<const wchar_t*> list = NameList(names);
    MapShore*                   shore = ShoreCreate(rect);
    ByteReader                  r(data, bytes);
    const char*                 why = nullptr;
    if (!MsChunkReadHeader(&r, SHORE_MAGIC, SHORE_VERSION))
        why = "a wrong header";
    else if (!(why = ReadChains(&r, list, shore))) {
        uint32_t length = 0;
        // The record must carry length 0; bytes behind it are not looked at.
        if (!MsChunkRead(MAP_STAGE_BLOATED, &r, MS_CHUNK_END_TAG, &length) || length)
            why = "no end record";
    }
    if (!why)
        return shore;
    LogMsg(2, "Shore chunk rejected: %s", why);
    ShoreDestroy(shore);
    return nullptr;
}
