// Combining: the order of the steps, gathering the pieces, merging their
// materials and paths, and writing the material tables.
#include "engine/model/mdlcombine/MdlCombineInt.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "base/rtl/Path.h"
#include "base/rtl/Str.h"

#include <cmath>

namespace MdlCombine {

// Builds one geometry out of several pieces made for the same skeleton. MdlCombineGeometry offers
// each piece to GatherPart, which checks it and files its clouds, cloths and geosets under
// material sets in a ComboTable; equal materials from different pieces fall into one set, and
// paths into numbered lists. Once the pieces are in, the steps that work on the Combiner settle
// the transforms and write the vertices, indices and records, while WriteMaterials turns the sets
// into the destination's material tables. Gathering must finish before output, because the counts
// and numbers come from the completed table.
uint32_t PathTable::Add(const std::wstring& path) {
    // Lookup goes by the cache key, but the spelling kept is that of the first path added, so two
    // spellings with one key share a number.
    const std::wstring key = ModelDataCacheKey(path.c_str());
    auto               at  = numbers.find(key);
    if (at != numbers.end())
        return at->second;
    // The number is the path's position in paths, so numbers start at 0 without gaps and both
    // containers have to grow together.
    const uint32_t number = static_cast<uint32_t>(paths.size());
    numbers.emplace(key, number);
    paths.push_back(path);
    return number;
}

// Finds the variable-length sections behind a geoset header. Each offset follows from the counts
// before it, so the sections must be walked in stored order; all results are byte offsets into the
// piece's chunk.
GeosetView ViewGeoset(const ModelGeometryData* part, uint32_t at) {
    GeosetView     v;
    const uint8_t* chunk = part->chunk.data();
    v.head               = Read<ModelGeosetHeader>(chunk, at);
    uint32_t cursor      = at + sizeof(ModelGeosetHeader);
    for (uint32_t level = 0; level < 3; ++level) {
        // A lower level's list is stored only when its count differs.
        if (level && v.head.indexCount[level] == v.head.indexCount[level - 1]) {
            v.lists[level] = v.lists[level - 1];
            continue;
        }
        // Indices take two bytes. With counts 300, 300 and 120, level 1 reuses the list of level
        // 0, level 2 starts 600 bytes after the header, and the vertices start at 840.
        v.lists[level] = cursor;
        cursor += 2 * v.head.indexCount[level];
    }
    v.vertices    = cursor;
    v.groupCounts = v.vertices + v.head.vertexCount * GrFvfGetVertexSize(v.head.fvf);
    v.transforms  = v.groupCounts + 4 * v.head.groupCount;
    v.seams       = v.transforms + 4 * v.head.groupTransformTotal;
    return v;
}

}  // namespace MdlCombine

using namespace MdlCombine;

namespace {

constexpr uint32_t PATH_CHARS         = 260;
constexpr uint32_t TEX_FLAG_TRANSFORM = 0x800;  // GR_TEXFLAG_TRANSFORM

// A piece as gathering reads it: its folder and the visibility track of
// each object (0: none).
struct Part {
    // Borrowed: the sets built from this part keep the same pointer, so the piece must stay alive
    // until the combined geometry is written.
    const ModelGeometryData* g = nullptr;
    std::wstring             folder;
    std::vector<uint32_t>    geosetTrack, cloudTrack, clothTrack;
};

// --- Checking a piece -----------------------------------------------------------------

const char* CheckMaterials(const ModelGeometryData* g) {
    // Guards the later steps, which index by layer and by path number without checks of their own.
    const size_t paths = g->texturePaths.size();
    for (const ModelLayeredMtl& m : g->layeredMtls)
        if (m.shaderCount >= MODEL_MAX_SHADERS)
            return "a material of 16 or more shaders";
    for (const ModelBinaryMtl& m : g->binaryMtls)
        if (m.texCount >= MODEL_MAX_SHADERS)
            return "a material of 16 or more textures";
    for (const ModelLayeredShader& sh : g->layeredShaders) {
        // The low seven bits of the word are the path number and the rest is carried along: 0x83
        // refers to path 3.
        if ((sh.pathIndex & 0x7F) >= paths)
            return "a texture path past its list";
        if (sh.texTransformHash && !(sh.texFlags & TEX_FLAG_TRANSFORM))
            return "an animated layer without its transform";
    }
    for (const ModelBinaryTex& t : g->binaryTexs)
        if ((t.pathIndex & 0x7F) >= paths)
            return "a texture path past its list";
    return nullptr;
}

// The comparison is unsigned, so a marker with a huge value fails too; a caller that allows "no
// transform" has to test for it first.
bool TransformOk(uint32_t t, uint32_t transforms) { return t < transforms; }

const char* CheckGeosets(const ModelGeometryData* g, uint32_t transforms) {
    const uint8_t* chunk = g->chunk.data();
    for (uint32_t at : g->geosets) {
        const GeosetView v   = ViewGeoset(g, at);
        const GrFvf      fvf = v.head.fvf;
        // GatherPart derives the number of texture coordinate sets from the vertex size alone,
        // which presumes this fixed choice of other fields.
        if (!(fvf & GR_FVF_POSITION) || !(fvf & GR_FVF_GROUP) || !(fvf & GR_FVF_NORMAL) || (fvf & GR_FVF_DIFFUSE))
            return "a geoset without position, group or normal, or with colour";
        for (uint32_t k = 0; k < v.head.groupTransformTotal; ++k)
            if (!TransformOk(Read<uint32_t>(chunk, v.transforms + 4 * k), transforms))
                return "a group transform past the skeleton's transforms";
        uint32_t last = 0;
        for (uint32_t k = 0; k < v.head.seamCount; ++k) {
            const uint32_t vertex = Read<uint32_t>(chunk, v.seams + 12 * k);
            // Vertices must rise strictly, so a repeated vertex fails as well. The test on k lets
            // the first record name vertex 0.
            if (k && vertex <= last)
                return "seam records out of vertex order";
            last = vertex;
        }
    }
    return nullptr;
}

const char* CheckClouds(const ModelGeometryData* g, uint32_t transforms) {
    const uint8_t* chunk = g->chunk.data();
    for (uint32_t at : g->clouds) {
        const ModelCloudRecord r = Read<ModelCloudRecord>(chunk, at);
        // Written as a negated comparison so that a NaN scale is refused along with the negative
        // ones.
        if (!(r.scale >= 0.0f))
            return "a negative cloud scale";
        // A cloud may go without a transform; the emitters below may not.
        if (r.transform != MODEL_NO_TRANSFORM && !TransformOk(r.transform, transforms))
            return "a cloud transform past the skeleton's transforms";
    }
    // The emitter count applies only if the header also reports emitter bytes; GatherClouds uses
    // the same rule.
    const uint32_t emitters = g->header.emitterBytes ? g->header.emitterCount : 0;
    for (uint32_t j = 0; j < emitters; ++j)
        if (!TransformOk(Read<uint32_t>(chunk, g->emitterOffset + j * sizeof(ModelEmitterRecord)), transforms))
            return "an emitter transform past the skeleton's transforms";
    return nullptr;
}

const char* CheckCloths(const ModelGeometryData* g, uint32_t transforms) {
    const uint8_t* chunk = g->chunk.data();
    for (uint32_t at : g->cloths) {
        const uint32_t sets = Read<uint32_t>(chunk, at), total = Read<uint32_t>(chunk, at + 4);
        // Sixty-four bits wide, because four transforms for each of very many sets could wrap a
        // 32-bit sum and match the total by accident.
        uint64_t       sum = 0;
        for (uint32_t k = 0; k < sets; ++k) {
            const uint32_t n = Read<uint32_t>(chunk, at + MODEL_CLOTH_HEAD_BYTES + 4 * k);
            if (n < 1 || n > MAX_TRANSFORM_IDS)
                return "a cloth transform set of more than four transforms";
            sum += n;
        }
        // Counts of 2, 4 and 1 need a total of 7. The flat list read next is walked by the total,
        // not set by set, so the two have to agree.
        if (sum != total)
            return "cloth transform counts that do not add up";
        // The transform list follows directly after the per-set counts, four bytes for each set.
        const uint32_t list = at + MODEL_CLOTH_HEAD_BYTES + 4 * sets;
        for (uint32_t k = 0; k < total; ++k)
            if (!TransformOk(Read<uint32_t>(chunk, list + 4 * k), transforms))
                return "a cloth transform past the skeleton's transforms";
        const uint32_t colliders = ClothCollidersAt(chunk, at), K = Read<uint32_t>(chunk, at + 30);
        for (uint32_t k = 0; k < K; ++k)
            if (!TransformOk(Read<uint32_t>(chunk, colliders + CLOTH_COLLIDER_BYTES * k), transforms))
                return "a cloth collider past the skeleton's transforms";
    }
    return nullptr;
}

// Reads the piece's visibility tracks into the objects' track numbers.
const char* ReadTracks(Part* p, uint32_t skeletonTracks) {
    const ModelGeometryData* g = p->g;
    // Objects start on track 0, meaning none, and keep it unless a list below names them.
    p->geosetTrack.assign(g->geosets.size(), 0);
    p->cloudTrack.assign(g->clouds.size(), 0);
    p->clothTrack.assign(g->cloths.size(), 0);
    if (g->visLists.size() > skeletonTracks)
        return "more visibility tracks than the skeleton";
    const uint8_t* chunk = g->chunk.data();
    for (uint32_t t = 0; t < g->visLists.size(); ++t) {
        // A list is a count followed by pairs of type and index, eight bytes for each pair.
        const uint32_t at = g->visLists[t], n = Read<uint32_t>(chunk, at);
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t         type    = Read<uint32_t>(chunk, at + 4 + 8 * k);
            const uint32_t         index   = Read<uint32_t>(chunk, at + 8 + 8 * k);
            std::vector<uint32_t>* objects = nullptr;
            // The type selects which of the part's vectors is filled. The continue for type 3
            // moves on to the next pair of the list, not merely out of the switch.
            switch (type) {
            case 0: objects = &p->geosetTrack; break;
            case 2: objects = &p->cloudTrack; break;
            case 4: objects = &p->clothTrack; break;
            case 3: continue;  // the skeleton's own points are taken instead
            case 1: return "a light on a visibility track";
            default: return "an unknown object on a visibility track";
            }
            // A valid entry stores t + 1, so the first track is kept as 1 and 0 still means none.
            // If two tracks name the same object, the later one wins.
            if (index >= objects->size())
                return "a visibility object past its list";
            (*objects)[index] = t + 1;
        }
    }
    return nullptr;
}

// Returns the text of the first fault, or null for a piece that may be gathered. Lights, lightning
// and streaks are refused outright because a material set has no place to gather them.
const char* CheckPart(Part* p, const ModelSkeletonData* s) {
    const ModelGeometryData* g = p->g;
    if (!g->lights.empty())
        return "lights";
    if (!g->lightnings.empty())
        return "lightning";
    if (!g->streakSystems.empty())
        return "streaks";
    const uint32_t transforms = static_cast<uint32_t>(s->transforms.size());
    // Besides checking, this fills the track numbers that gathering passes to AddMaterial, so it
    // has to run before any object is gathered.
    const char*    fault      = ReadTracks(p, static_cast<uint32_t>(s->visTracks.size()));
    if (!fault)
        fault = CheckMaterials(g);
    if (!fault)
        fault = CheckGeosets(g, transforms);
    if (!fault)
        fault = CheckClouds(g, transforms);
    if (!fault)
        fault = CheckCloths(g, transforms);
    return fault;
}

// --- Materials ------------------------------------------------------------------------

std::wstring InFolder(const Part& p, const std::wstring& path) {
    // Relative paths are resolved before they reach the path table; otherwise the same relative
    // name from two folders would count as one texture.
    if (p.folder.empty() || !PathIsRelative(path.c_str()))
        return path;
    wchar_t full[PATH_CHARS];
    PathJoin(full, p.folder.c_str(), path.c_str(), PATH_CHARS);
    return full;
}

// The combined number of a texture path; every material that samples blit
// slot s uses the path met first for s.
uint32_t ResolvePath(ComboTable* t, const Part& p, uint32_t pathWord, uint32_t slot) {
    // If slot 2 was first met with path A, a later material naming path B for slot 2 receives A's
    // number, and B is not added to the table by that material.
    if (slot < MODEL_NUM_TEX_BLITIDS && t->slotPath[slot] != NONE)
        return t->slotPath[slot];
    const uint32_t number = t->texPaths.Add(InFolder(p, p.g->texturePaths[pathWord & 0x7F]));
    if (slot < MODEL_NUM_TEX_BLITIDS)
        t->slotPath[slot] = number;
    return number;
}

// Applies only under the blit filter flag, and blitPresent is read only then, for slots within the
// blit range.
bool Dropped(const ComboTable& t, uint32_t slot, const HGrTexture* blitPresent) {
    return (t.geometryFlags & MODEL_GEOMETRY_FLAG_BLIT_FILTER) && slot < MODEL_NUM_TEX_BLITIDS && !blitPresent[slot];
}

bool MakeLayered(ComboTable* t, const Part& p, uint32_t index, const HGrTexture* blitPresent, ComboSet* set) {
    const ModelLayeredMtl&    m       = p.g->layeredMtls[index];
    const ModelLayeredShader* shaders = p.g->layeredShaders.data() + m.firstShader;
    // This pass comes before anything is written to the table, so a dropped material leaves no
    // path or used slot behind. One missing texture drops the whole material.
    for (uint32_t i = 0; i < m.shaderCount; ++i)
        if (Dropped(*t, shaders[i].blitSlot & 0x1F, blitPresent))
            return false;
    set->mtlType  = 0;
    set->texCount = m.shaderCount;
    // The hash only narrows the search and leaves the paths out; SameLayered makes the decision.
    // The rotation in each round makes the order of the layers count.
    set->hash     = m.flags;
    for (uint32_t i = 0; i < m.shaderCount; ++i) {
        const uint32_t slot = shaders[i].blitSlot & 0x1F;
        set->shaderHashes.push_back(shaders[i].texTransformHash);
        set->texPathIndex[i] = ResolvePath(t, p, shaders[i].pathIndex, slot);
        set->srcPathWord[i]  = shaders[i].pathIndex;
        if (slot < MODEL_NUM_TEX_BLITIDS)
            t->slotUsed[slot] = true;
        set->hash = Rotl3(set->hash ^ shaders[i].texOp ^ shaders[i].texFlags);
    }
    return true;
}

bool MakeBinary(ComboTable* t, const Part& p, uint32_t index, const HGrTexture* blitPresent, ComboSet* set) {
    const ModelBinaryMtl& m    = p.g->binaryMtls[index];
    const ModelBinaryTex* texs = p.g->binaryTexs.data() + m.firstTex;
    // As for layered materials, the whole material is judged before the table changes.
    for (uint32_t i = 0; i < m.texCount; ++i)
        if (Dropped(*t, texs[i].blitSlot & 0x1F, blitPresent))
            return false;
    set->mtlType  = BINARY_MTL;
    set->texCount = m.texCount;
    // Material files have a number list of their own, apart from the texture paths.
    set->amatPath = t->amatPaths.Add(InFolder(p, p.g->materialFiles[m.amatIndex]));
    set->hash     = set->amatPath;
    for (uint32_t i = 0; i < m.texCount; ++i) {
        const uint32_t slot  = texs[i].blitSlot & 0x1F;
        set->texPathIndex[i] = ResolvePath(t, p, texs[i].pathIndex, slot);
        set->srcPathWord[i]  = texs[i].pathIndex;
        if (slot < MODEL_NUM_TEX_BLITIDS)
            t->slotUsed[slot] = true;
        // Combined path numbers can go into the hash because the same path from two pieces has
        // already been given the same number.
        set->hash = Rotl3(set->hash ^ set->texPathIndex[i]);
    }
    return true;
}

// Compares source records of two pieces, so nothing that depends on a piece's own table positions,
// such as firstShader, is tested for equality.
bool SameLayered(const ComboSet& a, const ComboSet& b) {
    const ModelLayeredMtl& ma = a.part->layeredMtls[a.srcMtl];
    const ModelLayeredMtl& mb = b.part->layeredMtls[b.srcMtl];
    if (ma.flags != mb.flags || ma.flags2 != mb.flags2 || ma.shaderCount != mb.shaderCount ||
        ma.sortOrder != mb.sortOrder || ma.colourTrack != mb.colourTrack || ma.pixelShaderId != mb.pixelShaderId)
        return false;
    for (uint32_t i = 0; i < ma.shaderCount; ++i) {
        const ModelLayeredShader& sa = a.part->layeredShaders[ma.firstShader + i];
        const ModelLayeredShader& sb = b.part->layeredShaders[mb.firstShader + i];
        // The combined number and the full source word must both agree. Two layers that resolve to
        // path 5 but hold the words 1 and 2 in their pieces therefore stay in separate sets.
        if (a.texPathIndex[i] != b.texPathIndex[i] || a.srcPathWord[i] != b.srcPathWord[i] ||
            (sa.blitSlot & 0x1F) != (sb.blitSlot & 0x1F) || sa.texFlags != sb.texFlags ||
            sa.arrayCode != sb.arrayCode || sa.texTransformHash != sb.texTransformHash || sa.texOp != sb.texOp)
            return false;
    }
    return true;
}

// The three counts are compared before the loops, which lets one bound serve both materials.
// Textures, constants and animations have to match in the same order.
bool SameBinary(const ComboSet& a, const ComboSet& b) {
    const ModelBinaryMtl& ma = a.part->binaryMtls[a.srcMtl];
    const ModelBinaryMtl& mb = b.part->binaryMtls[b.srcMtl];
    if (ma.flags != mb.flags || ma.flags2 != mb.flags2 || a.amatPath != b.amatPath ||
        ma.colourTrack != mb.colourTrack || ma.texCount != mb.texCount || ma.uvAnimCount != mb.uvAnimCount ||
        ma.constCount != mb.constCount)
        return false;
    for (uint32_t i = 0; i < ma.texCount; ++i) {
        const ModelBinaryTex& ta = a.part->binaryTexs[ma.firstTex + i];
        const ModelBinaryTex& tb = b.part->binaryTexs[mb.firstTex + i];
        if (a.texPathIndex[i] != b.texPathIndex[i] || a.srcPathWord[i] != b.srcPathWord[i] ||
            (ta.blitSlot & 0x1F) != (tb.blitSlot & 0x1F) || ta.texFlags != tb.texFlags)
            return false;
    }
    for (uint32_t i = 0; i < ma.constCount; ++i) {
        const ModelBinaryConst& ka = a.part->binaryConsts[ma.firstConst + i];
        const ModelBinaryConst& kb = b.part->binaryConsts[mb.firstConst + i];
        if (ka.flags != kb.flags || ka.track != kb.track || ka.name != kb.name)
            return false;
    }
    for (uint32_t i = 0; i < ma.uvAnimCount; ++i) {
        const ModelBinaryUvAnim& ua = a.part->binaryUvAnims[ma.firstUvAnim + i];
        const ModelBinaryUvAnim& ub = b.part->binaryUvAnims[mb.firstUvAnim + i];
        if (ua.hash != ub.hash || ua.flags != ub.flags)
            return false;
    }
    return true;
}

// The kind is tested first because srcMtl indexes a different list for each kind. The track
// belongs to the identity: one material on two visibility tracks makes two sets.
bool SameSet(const ComboSet& a, const ComboSet& b) {
    if (a.mtlType != b.mtlType || a.visTrack != b.visTrack)
        return false;
    return a.mtlType == BINARY_MTL ? SameBinary(a, b) : SameLayered(a, b);
}

// Called once for each new set and never for a match, so the totals are those of the merged
// materials, which WriteMaterials asserts at its end.
void CountSet(ComboTable* t, const ComboSet& set) {
    if (set.mtlType == BINARY_MTL) {
        const ModelBinaryMtl& m = set.part->binaryMtls[set.srcMtl];
        ++t->binaryMtlCount;
        t->binaryTextureCount += m.texCount;
        t->binaryMtlConstCount += m.constCount;
        t->binaryMtlUVAnimCount += m.uvAnimCount;
    } else {
        ++t->layeredMtlCount;
        t->shaderCount += set.texCount;
    }
}

// The set of a piece's material (found or made), or NONE when the blit
// filter drops it.
uint32_t AddMaterial(ComboTable* t, const Part& p, uint32_t material, uint32_t track, const HGrTexture* blitPresent) {
    ComboSet set;
    set.part               = p.g;
    set.visTrack           = track;
    // Objects number materials with the layered ones first and the binary ones after them. With 3
    // layered materials, number 4 is binary material 1.
    const uint32_t layered = p.g->layeredMtlCount;
    set.srcMtl             = material < layered ? material : material - layered;
    const bool made        = material < layered ? MakeLayered(t, p, material, blitPresent, &set)
                                                : MakeBinary(t, p, material - layered, blitPresent, &set);
    if (!made)
        return NONE;
    // Different materials can share a hash, so each candidate is compared in full.
    auto range = t->setTable.equal_range(set.hash);
    for (auto it = range.first; it != range.second; ++it)
        if (SameSet(t->sets[it->second], set))
            return it->second;
    const uint32_t number = static_cast<uint32_t>(t->sets.size());
    // Counting and filing read the set, so both happen before it is moved away. The hash table
    // keeps positions rather than pointers, since sets may reallocate as it grows.
    CountSet(t, set);
    t->setTable.emplace(set.hash, number);
    t->sets.push_back(std::move(set));
    return number;
}

// --- Gathering ---------------------------------------------------------------------------

void GatherClouds(ComboTable* t, const Part& p, const HGrTexture* blitPresent) {
    const ModelGeometryData* g        = p.g;
    const uint8_t*           chunk    = g->chunk.data();
    const uint32_t           emitters = g->header.emitterBytes ? g->header.emitterCount : 0;
    const uint32_t           planes   = g->header.emitterBytes ? g->header.planeCount : 0;
    // The obstacle data begins right behind the last emitter record.
    const uint32_t           planesAt = g->emitterOffset + emitters * static_cast<uint32_t>(sizeof(ModelEmitterRecord));
    uint32_t                 plane    = 0;
    for (uint32_t c = 0; c < g->clouds.size(); ++c) {
        const ModelCloudRecord cloud = Read<ModelCloudRecord>(chunk, g->clouds[c]);
        const uint32_t         index = AddMaterial(t, p, cloud.material, p.cloudTrack[c], blitPresent);
        // A dropped cloud still consumes its run of obstacles.
        const uint32_t first = plane;
        // Runs follow one another in cloud order: plane counts of 2 and 3 give the first cloud
        // obstacles 0 and 1, the second 2 to 4.
        plane += cloud.planeCount;
        if (index == NONE)
            continue;
        // Fetched anew for each cloud, because the next AddMaterial can grow sets and invalidate
        // the reference.
        ComboSet& set = t->sets[index];
        set.clouds.push_back(cloud);
        // The cloud's emitters: those that name it, in rising ordinal.
        for (uint32_t j = 0; j < emitters; ++j)
            if (g->emitterCloud[j] == c) {
                set.emitters.push_back(
                    Read<ModelEmitterRecord>(chunk, g->emitterOffset + j * sizeof(ModelEmitterRecord)));
                // The emitter now names its cloud by position within the set, which may already
                // hold clouds of earlier pieces.
                set.emitterCloud.push_back(static_cast<uint32_t>(set.clouds.size() - 1));
            }
        // Planes, drags and types lie in three separate arrays. With 10 planes, drags start at
        // byte 160 and types at 200, so obstacle 3 is read at 48, 172 and 212. The second bound
        // keeps a run inside the stored planes.
        for (uint32_t k = first; k < plane && k < planes; ++k) {
            set.obPlanes.push_back(Read<ModelCollisionPlane>(chunk, planesAt + 16 * k));
            set.obDrags.push_back(Read<float>(chunk, planesAt + 16 * planes + 4 * k));
            set.obTypes.push_back(Read<uint32_t>(chunk, planesAt + 20 * planes + 4 * k));
        }
    }
}

const char* GatherPart(ComboTable* t, Part* p, const ModelSkeletonData* s, const HGrTexture* blitPresent) {
    const ModelGeometryData* g = p->g;
    // All checks run before the table is touched, yet a clash of vertex formats further down can
    // still fail a piece halfway, so the caller passes a copy of the table.
    if (const char* fault = CheckPart(p, s))
        return fault;
    t->classFlags |= g->header.classFlags;
    // Merged before any material is added, because Dropped reads the flag from the table. A piece
    // with the blit filter flag thus turns the filter on for itself and for the pieces gathered
    // after it.
    t->geometryFlags |= g->geometryFlags;
    GatherClouds(t, *p, blitPresent);
    const uint8_t* chunk = g->chunk.data();
    for (uint32_t k = 0; k < g->cloths.size(); ++k) {
        const uint32_t at    = g->cloths[k];
        // The cloth's material number is at byte 8 of its record.
        const uint32_t index = AddMaterial(t, *p, Read<uint32_t>(chunk, at + 8), p->clothTrack[k], blitPresent);
        if (index != NONE)
            t->sets[index].cloths.push_back({g, at, ClothRecordBytes(chunk, at)});
    }
    for (uint32_t k = 0; k < g->geosets.size(); ++k) {
        const ModelGeosetHeader h     = Read<ModelGeosetHeader>(chunk, g->geosets[k]);
        const uint32_t          index = AddMaterial(t, *p, h.material, p->geosetTrack[k], blitPresent);
        if (index == NONE)
            continue;
        ComboSet& set = t->sets[index];
        // Zero means that no geoset has joined yet, even if clouds or cloths created the set.
        // CheckGeosets demands certain format bits, so a real format is never zero.
        if (!set.fvf) {
            set.fvf          = h.fvf;
            set.vertexSize   = GrFvfGetVertexSize(h.fvf);
            // A vertex of 44 bytes gives (44 - 28) / 8 = 2 sets.
            set.texCoordSets = (set.vertexSize - 28) / 8;
        } else if (set.fvf != h.fvf) {
            return "materials of one kind in two vertex formats";
        }
        ComboGeoset geoset;
        geoset.part = g;
        geoset.at   = g->geosets[k];
        set.geosets.push_back(std::move(geoset));
        // The totals cover all geosets of the set, across pieces, with index counts kept apart by
        // level.
        set.vertexTotal += h.vertexCount;
        for (uint32_t level = 0; level < 3; ++level)
            set.indexCounts[level] += h.indexCount[level];
    }
    return nullptr;
}

// --- Output ------------------------------------------------------------------------------

void NumberSets(ComboTable* t) {
    // Layered sets are numbered before binary ones, in the order WriteMaterials emits them. Sets
    // of kinds layered, binary, layered get 0, 2 and 1.
    uint32_t number = 0;
    for (ComboSet& set : t->sets)
        if (set.mtlType != BINARY_MTL)
            set.number = number++;
    for (ComboSet& set : t->sets)
        if (set.mtlType == BINARY_MTL)
            set.number = number++;
}

void WriteMaterials(const ComboTable& t, ModelGeometryData* dest) {
    for (const ComboSet& set : t.sets) {
        if (set.mtlType == BINARY_MTL)
            continue;
        ModelLayeredMtl m     = set.part->layeredMtls[set.srcMtl];
        // The source position is saved before the copy is pointed at the destination's list; the
        // loop still reads from the piece.
        const uint32_t  first = m.firstShader;
        m.firstShader         = static_cast<uint32_t>(dest->layeredShaders.size());
        m.colourTrackIndex    = 0;
        dest->layeredMtls.push_back(m);
        for (uint32_t i = 0; i < m.shaderCount; ++i) {
            ModelLayeredShader sh = set.part->layeredShaders[first + i];
            sh.blitSlot &= 0x1F;
            // The hash comes from the set instead of the source shader, while the slot is reset to
            // 0.
            sh.texTransformHash = set.shaderHashes[i];
            sh.texTransformSlot = 0;
            // Joins the combined path number with the source word's upper bits: number 5 and
            // source word 0x83 give 0x85.
            sh.pathIndex        = set.texPathIndex[i] | (set.srcPathWord[i] & ~0x7Fu);
            dest->layeredShaders.push_back(sh);
        }
    }
    for (const ComboSet& set : t.sets) {
        if (set.mtlType != BINARY_MTL)
            continue;
        const ModelGeometryData* g   = set.part;
        ModelBinaryMtl           m   = g->binaryMtls[set.srcMtl];
        // An untouched copy, needed because m's first positions now refer to the destination while
        // the loops below still read the piece's lists.
        const ModelBinaryMtl     src = m;
        m.amatIndex                  = set.amatPath;
        m.firstTex                   = static_cast<uint32_t>(dest->binaryTexs.size());
        m.firstConst                 = static_cast<uint32_t>(dest->binaryConsts.size());
        m.firstUvAnim                = static_cast<uint32_t>(dest->binaryUvAnims.size());
        m.colourTrackIndex           = 0;
        dest->binaryMtls.push_back(m);
        for (uint32_t i = 0; i < src.texCount; ++i) {
            ModelBinaryTex tex = g->binaryTexs[src.firstTex + i];
            tex.pathIndex      = set.texPathIndex[i] | (set.srcPathWord[i] & ~0x7Fu);
            tex.blitSlot &= 0x1F;
            dest->binaryTexs.push_back(tex);
        }
        for (uint32_t i = 0; i < src.constCount; ++i) {
            ModelBinaryConst k = g->binaryConsts[src.firstConst + i];
            k.trackIndex       = 0;
            dest->binaryConsts.push_back(k);
        }
        for (uint32_t i = 0; i < src.uvAnimCount; ++i) {
            ModelBinaryUvAnim uv = g->binaryUvAnims[src.firstUvAnim + i];
            uv.slot              = 0;
            dest->binaryUvAnims.push_back(uv);
        }
    }
    // These hold only if the destination's tables were empty on entry and CountSet saw each set
    // exactly once.
    ASSERT(dest->layeredMtls.size() == t.layeredMtlCount && "tbl.layeredMtlCount==mtlIndex");
    ASSERT(dest->layeredShaders.size() == t.shaderCount && "tbl.shaderCount==shaderIndex");
    ASSERT(dest->binaryMtls.size() == t.binaryMtlCount && "tbl.binaryMtlCount==mtlIndex");
    ASSERT(dest->binaryTexs.size() == t.binaryTextureCount && "tbl.binaryTextureCount==texIndex");
    ASSERT(dest->binaryConsts.size() == t.binaryMtlConstCount && "tbl.binaryMtlConstCount==constIndex");
    ASSERT(dest->binaryUvAnims.size() == t.binaryMtlUVAnimCount && "tbl.binaryMtlUVAnimCount==uvAnimIndex");
    dest->layeredMtlCount = t.layeredMtlCount;
    dest->binaryMtlCount  = t.binaryMtlCount;
    // This counts the slots in use and is not the highest slot: slots 0 and 5 give 2.
    uint32_t slots        = 0;
    for (bool used : t.slotUsed)
        slots += used ? 1 : 0;
    dest->header.blitSlots = slots;
}

std::wstring FolderOf(const ModelGeometryData* g) {
    // A name that is empty or an archive file id has no folder, and InFolder then leaves the
    // piece's paths as they are.
    if (g->name.empty() || ExtractArchiveFileId(g->name.c_str(), nullptr))
        return {};
    wchar_t folder[PATH_CHARS];
    PathGetDirectory(folder, g->name.c_str(), PATH_CHARS);
    return folder;
}

}  // namespace

// Unsuitable pieces are skipped, not fatal. Even if no piece is accepted, the remaining steps run
// on an empty table.
bool MdlCombineGeometry(ModelGeometryData* dest, uint32_t count, ModelGeometryData* const* parts,
                        ModelSkeletonData* skeleton, const HGrTexture* blitPresent, uint32_t* partFlags) {
    ASSERT(dest->geosets.empty() && dest->lodGeosets.empty() && dest->cloths.empty() && dest->lightnings.empty());
    Combiner c;
    c.dest                        = dest;
    c.skeleton                    = skeleton;
    c.table.geometryFlags         = dest->geometryFlags;
    const ModelSkeletonHeader& sh = skeleton->header;
    for (uint32_t i = 0; i < count; ++i) {
        // Stays 0 for a skipped or refused piece; an accepted one gets its class flags, which may
        // themselves be 0.
        partFlags[i]               = 0;
        const ModelGeometryData* g = parts[i];
        // Both signatures must equal the skeleton's, since the piece's transform and track numbers
        // are taken as numbers of that skeleton.
        if (!g || !g->loaded || g->header.modelSignature != sh.modelSignature ||
            g->header.visSignature != sh.visSignature)
            continue;
        Part part;
        part.g           = g;
        part.folder      = FolderOf(g);
        // Gathering works on a copy that replaces the real table only on success, so a refused
        // piece leaves no sets, paths or flags behind.
        ComboTable trial = c.table;
        if (const char* fault = GatherPart(&trial, &part, skeleton, blitPresent)) {
            LogMsg(2, "Model: '%S' cannot be combined into '%S': %s", ModelFileIdText(g->name.c_str()).c_str(),
                   ModelFileIdText(skeleton->name.c_str()).c_str(), fault);
            continue;
        }
        c.table      = std::move(trial);
        partFlags[i] = g->header.classFlags;
    }

    // One entry for each transform of the skeleton, sized before the steps that follow.
    c.remap.resize(skeleton->transforms.size());
    MarkTransforms(&c);
    BuildCopyVertices(&c);
    UniteSeamGroups(&c);
    NumberGroups(&c);
    MergeActionPoints(&c);
    // On this failure partFlags is already filled in, and the function returns without marking
    // dest as loaded.
    if (const char* fault = RemapTransforms(&c)) {
        LogMsg(2, "Model: '%S' cannot be combined: %s", ModelFileIdText(skeleton->name.c_str()).c_str(), fault);
        return false;
    }

    ComboTable& t               = c.table;
    dest->header.version        = MODEL_FILE_VERSION;
    dest->header.modelSignature = sh.modelSignature;
    dest->header.visSignature   = sh.visSignature;
    dest->header.classFlags     = t.classFlags;
    dest->geometryFlags         = t.geometryFlags;
    WriteVisLists(&c);
    // The skeleton is changed along with the geometry, and so is each member of its lineage, using
    // the same Combiner state.
    RewriteSkeleton(&c, skeleton);
    for (ModelSkeletonData* member : skeleton->lineage)
        RewriteSkeleton(&c, member);
    dest->texturePaths  = t.texPaths.paths;
    dest->materialFiles = t.amatPaths.paths;
    NumberSets(&t);
    WriteMaterials(t, dest);
    FilterTexAnims(&c);
    WriteVertices(&c);
    WriteIndices(&c);
    WriteGeosets(&c);
    WriteClouds(&c);
    WriteCloths(&c);
    dest->transformCount = c.matrices;
    // Moved out after the last writer, which leaves the Combiner's buffer unusable for further
    // output; dest is marked loaded only once its data is in place.
    dest->chunk          = std::move(c.chunk);
    dest->loaded         = true;
    return true;
}
