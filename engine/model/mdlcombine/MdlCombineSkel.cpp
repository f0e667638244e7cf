// Combining, the skeleton side: vertex groups and the transforms they use,
// the action points (link points plus cloud emitters), the matrix-stack
// program of the surviving transforms, the visibility track lists, and the
// clouds and cloths of the combined geometry.
#include "engine/model/mdlcombine/MdlCombineInt.h"
#include "base/os/Err.h"

#include <algorithm>
#include <unordered_set>

namespace MdlCombine {

namespace {

// Growing the vector can move its storage, so callers keep offsets taken from size() before the
// append and fetch data() again afterwards. The source must not lie inside the same vector.
void Append(std::vector<uint8_t>* chunk, const void* data, size_t bytes) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    chunk->insert(chunk->end(), p, p + bytes);
}

void AppendU32(std::vector<uint8_t>* chunk, uint32_t value) { Append(chunk, &value, 4); }

// Byte 19 of the cloth header counts texture coordinate sets; each one adds 8 bytes to a vertex of
// the record.
uint32_t ClothTexSets(const uint8_t* chunk, uint32_t at) { return chunk[at + 19]; }

}  // namespace

// Run-time cloth record: the offset of its colliders, and its whole size.
uint32_t ClothCollidersAt(const uint8_t* chunk, uint32_t at) {
    const uint32_t sets = Read<uint32_t>(chunk, at), transforms = Read<uint32_t>(chunk, at + 4);
    const uint32_t V = Read<uint16_t>(chunk, at + 20), I = Read<uint32_t>(chunk, at + 22);
    const uint32_t L          = Read<uint32_t>(chunk, at + 26);
    // The set index list has two forms: with bit 0x40 it has one entry per vertex, otherwise its
    // length is the separate count L.
    const uint32_t setIndices = (chunk[at + 12] & 0x40) ? V : L;
    // The colliders follow the header, the per-set transform counts, the transform lists, the set
    // indices, the vertices and the 16-bit indices. With 2 sets, 3 transforms, V = 4, L = 6, I =
    // 6, one texture set and bit 0x40 clear, they start 44 + 80 + 12 = 136 bytes past the header;
    // with the bit set, 128 bytes.
    return at + MODEL_CLOTH_HEAD_BYTES + 4 * (sets + transforms + setIndices) + V * (12 + 8 * ClothTexSets(chunk, at)) +
           2 * I;
}

// Sums the tail behind the colliders and adds it to their relative offset. Without bit 0x2, each
// of the V - V1 vertices adds an 18-byte transition, so V1 must not exceed V: the subtraction is
// unsigned. V = 10 and V1 = 8 give 36 bytes.
uint32_t ClothRecordBytes(const uint8_t* chunk, uint32_t at) {
    const uint32_t K = Read<uint32_t>(chunk, at + 30), soft = Read<uint16_t>(chunk, at + 34);
    const uint32_t E0 = Read<uint16_t>(chunk, at + 36), E1 = Read<uint16_t>(chunk, at + 38);
    const uint32_t V = Read<uint16_t>(chunk, at + 20), V1 = Read<uint16_t>(chunk, at + 40);
    const uint32_t I1          = Read<uint32_t>(chunk, at + 42);
    const uint32_t transitions = (chunk[at + 12] & 0x2) ? 0 : V - V1;
    return ClothCollidersAt(chunk, at) - at + CLOTH_COLLIDER_BYTES * K + 4 * soft + 8 * (E0 + E1) + 2 * I1 +
           18 * transitions;
}

// Returns the set's group for these transforms, creating it on first use. The list is sorted
// first, so {5, 2} and {2, 5} give one group; repeated numbers are not removed. The count must fit
// MAX_TRANSFORM_IDS.
GroupData* FindGroup(ComboSet* set, uint32_t count, const uint32_t* transforms) {
    ASSERT(count <= MAX_TRANSFORM_IDS && "transformCount <= MAX_TRANSFORM_IDS");
    uint32_t sorted[MAX_TRANSFORM_IDS];
    std::copy(transforms, transforms + count, sorted);
    std::sort(sorted, sorted + count);
    // The hash runs over the sorted list: {2, 5} goes 2, rotated to 16, xor 5 gives 21, rotated to
    // 168. An empty list hashes to 0.
    uint32_t h = 0;
    for (uint32_t i = 0; i < count; ++i)
        h = Rotl3(h ^ sorted[i]);
    // Different lists can share a hash, so the count and the numbers decide the match.
    auto range = set->groupTable.equal_range(h);
    for (auto it = range.first; it != range.second; ++it) {
        GroupData* g = it->second;
        if (g->count == count && std::equal(sorted, sorted + count, g->transforms))
            return g;
    }
    // The deque keeps its elements in place as it grows at the end, so the pointers held in
    // groupTable and in each groupRemap stay valid while further groups are added.
    set->groups.emplace_back();
    GroupData* g = &set->groups.back();
    g->hash      = h;
    g->count     = count;
    std::copy(sorted, sorted + count, g->transforms);
    set->groupTable.emplace(h, g);
    // Only a new group adds its count, so the sum is the total length of the set's distinct
    // transform lists.
    set->transformSum += count;
    return g;
}

// Creates the groups of cloths and geosets and marks the transforms that cloths and clouds need a
// matrix for. It must run before RemapTransforms, which hands out matrix numbers by these marks.
// Cloth groups come first in a set's creation order, then those of its geosets.
void MarkTransforms(Combiner* c) {
    for (ComboSet& set : c->table.sets) {
        for (const ComboCloth& cloth : set.cloths) {
            const uint8_t* chunk = cloth.part->chunk.data();
            const uint32_t sets = Read<uint32_t>(chunk, cloth.at), total = Read<uint32_t>(chunk, cloth.at + 4);
            // The per-set counts stand together, followed by the transform lists back to back. For
            // counts {2, 1} the second list starts 8 bytes after the first.
            uint32_t       list = cloth.at + MODEL_CLOTH_HEAD_BYTES + 4 * sets, transCount = 0;
            for (uint32_t k = 0; k < sets; ++k) {
                const uint32_t n = Read<uint32_t>(chunk, cloth.at + MODEL_CLOTH_HEAD_BYTES + 4 * k);
                uint32_t       numbers[MAX_TRANSFORM_IDS];
                for (uint32_t i = 0; i < n; ++i) {
                    numbers[i]               = Read<uint32_t>(chunk, list + 4 * i);
                    c->remap[numbers[i]].use = BONE_DRAWN;
                }
                FindGroup(&set, n, numbers)->flags |= GROUP_CLOTH;
                list += 4 * n;
                transCount += n;
            }
            ASSERT(transCount == total && "transCount==cloth.transCount");
            // Each collider record begins with the one transform it follows. That transform gets a
            // single-entry group, shared with a cloth set or geoset group of the same single
            // transform if there is one.
            const uint32_t colliders = ClothCollidersAt(chunk, cloth.at), K = Read<uint32_t>(chunk, cloth.at + 30);
            for (uint32_t k = 0; k < K; ++k) {
                const uint32_t t = Read<uint32_t>(chunk, colliders + CLOTH_COLLIDER_BYTES * k);
                c->remap[t].use  = BONE_DRAWN;
                FindGroup(&set, 1, &t)->flags |= GROUP_CLOTH;
            }
        }
        // For geosets this step only finds the groups and fills groupRemap, so that source group g
        // leads to entry g; equal source groups lead to the same GroupData. It changes neither the
        // use of their transforms nor their flags.
        for (ComboGeoset& geoset : set.geosets) {
            const GeosetView v     = ViewGeoset(geoset.part, geoset.at);
            const uint8_t*   chunk = geoset.part->chunk.data();
            uint32_t         at    = v.transforms;
            for (uint32_t g = 0; g < v.head.groupCount; ++g) {
                const uint32_t n = Read<uint32_t>(chunk, v.groupCounts + 4 * g);
                uint32_t       numbers[MAX_TRANSFORM_IDS];
                for (uint32_t i = 0; i < n; ++i)
                    numbers[i] = Read<uint32_t>(chunk, at + 4 * i);
                geoset.groupRemap.push_back(FindGroup(&set, n, numbers));
                at += 4 * n;
            }
            ASSERT(at == v.seams && "transforms==transTerm");
            ASSERT(geoset.groupRemap.size() == v.head.groupCount && "currGroupRemap==termGroupRemap");
        }
        // Every transform number but "none" is a transform, 0 included.
        for (const ModelCloudRecord& cloud : set.clouds)
            if (cloud.transform != MODEL_NO_TRANSFORM)
                c->remap[cloud.transform].use = BONE_DRAWN;
    }
}

// Joins the skeleton's points and the emitters of all sets into one list ordered by transform, and
// records where each went. It must run before RemapTransforms, which relies on the use and point
// counts set here, and before RewriteSkeleton replaces the skeleton's own points.
void MergeActionPoints(Combiner* c) {
    struct Point {
        ModelActionPointRecord rec;
        uint32_t               tag;        // emitter number, or NONE
        uint32_t               skelIndex;  // the skeleton's point number, or NONE
    };
    std::vector<Point>       points;
    const ModelSkeletonData* s        = c->skeleton;
    // With the blit filter the skeleton's points are left out and skelPointMap stays NONE
    // throughout; emitters are still merged.
    const bool               filtered = c->table.geometryFlags & MODEL_GEOMETRY_FLAG_BLIT_FILTER;
    if (!filtered)
        for (uint32_t i = 0; i < s->actionPoints.size(); ++i)
            points.push_back({Read<ModelActionPointRecord>(s->chunk.data(), s->actionPoints[i]), NONE, i});
    // Emitters are numbered across the sets in table order. WriteClouds counts them in the same
    // order to look up emitterActPtMap, so the two loops must stay in step.
    uint32_t emitters = 0;
    for (const ComboSet& set : c->table.sets)
        for (const ModelEmitterRecord& e : set.emitters) {
            ModelActionPointRecord rec = {0, {e.position[0], e.position[1], e.position[2]}, e.transform, 0};
            points.push_back({rec, emitters++, NONE});
        }
    for (const Point& p : points) {
        // A transform that carries a point must survive even if nothing is drawn with it.
        // BONE_KEPT only replaces BONE_UNUSED, so a drawn transform keeps its matrix.
        TransformRemap& r = c->remap[p.rec.transform];
        if (r.use == BONE_UNUSED)
            r.use = BONE_KEPT;
        ++r.actionPtCount;
    }
    // Sorting makes the points of one transform a contiguous run, as long as the count stored in
    // its head. Being stable, it leaves skeleton points ahead of emitters there. Skeleton points
    // on transforms 4 and 1 plus an emitter on 1 end as point 1, emitter, point 0: skelPointMap is
    // {2, 0} and emitterActPtMap {1}.
    std::stable_sort(points.begin(), points.end(),
                     [](const Point& a, const Point& b) { return a.rec.transform < b.rec.transform; });
    c->emitterActPtMap.assign(emitters, NONE);
    c->skelPointMap.assign(s->actionPoints.size(), NONE);
    uint32_t tagged = 0;
    for (uint32_t i = 0; i < points.size(); ++i) {
        c->actionPoints.push_back(points[i].rec);
        if (points[i].tag != NONE) {
            c->emitterActPtMap[points[i].tag] = i;
            ++tagged;
        }
        if (points[i].skelIndex != NONE)
            c->skelPointMap[points[i].skelIndex] = i;
    }
    ASSERT(tagged == emitters && "j==emitterActionPointCount");
}

// Turns parent links into a push and pop program over the surviving transforms, and numbers them
// and their matrices. Returns null on success, else the reason; on failure the remap may be half
// rewritten, while the totals and chunk flags in the Combiner are not set.
const char* RemapTransforms(Combiner* c) {
    const ModelSkeletonData* s = c->skeleton;
    const uint32_t           n = static_cast<uint32_t>(c->remap.size());
    // Walking backwards meets children before parents, so one pass carries survival up the whole
    // chain. Parents are numbered from 1 with 0 for none: parent 3 means index 2, and a parent
    // number above i would name the transform itself or a later one.
    for (uint32_t i = n; i-- > 0;) {
        const uint32_t parent = s->transforms[i].head.flags & 0xFF;
        if (parent > i)
            return "a parent after its child";
        if (c->remap[i].use != BONE_UNUSED) {
            if (parent && c->remap[parent - 1].use == BONE_UNUSED)
                c->remap[parent - 1].use = BONE_KEPT;
        } else {
            c->remap[i].transform = NONE;
        }
    }
    // Holds the old 1-based numbers of the current branch, root first, because the source's parent
    // fields use those numbers.
    std::vector<uint32_t> stack;
    uint32_t              matrices = 0, transforms = 0;
    for (uint32_t i = 0; i < n; ++i) {
        TransformRemap& r = c->remap[i];
        if (r.use == BONE_UNUSED) {
            r.newIndex = r.transform = NONE;
            continue;
        }
        uint32_t noMatrix = 0;
        // A drawn transform takes the next matrix number. A kept one has a place in the program
        // for its children or points, but no matrix, and its head says so.
        switch (r.use) {
        case BONE_DRAWN: r.transform = matrices++; break;
        case BONE_KEPT:
            r.transform = NONE;
            noMatrix    = MODEL_TRANSFORM_FLAG_NO_SLOT;
            break;
        default: ASSERT(!"No valid case for switch variable 'BoneFlags'");
        }
        // New numbers rise in the old order, so action points sorted by old transform number are
        // in order by the new one too.
        r.newIndex                       = transforms++;
        const ModelTransformHead& src    = s->transforms[i].head;
        const uint32_t            parent = src.flags & 0xFF;
        size_t                    keep   = 0;
        if (parent) {
            // The parent survived and was pushed earlier, but another branch may have popped it.
            // With 2 and 3 both children of 1, and then 4 a child of 2, transform 3 has already
            // popped 2, so 4 cannot be expressed.
            auto at = std::find(stack.rbegin(), stack.rend(), parent);
            if (at == stack.rend())
                return "a parent the transform stack has already left";
            keep = stack.size() - static_cast<size_t>(at - stack.rbegin());
        }
        // For the stack {1, 2, 5} and parent 2, keep is 2 and one entry is popped. A root keeps
        // nothing and pops the whole stack.
        const size_t pops = stack.size() - keep;
        if (pops > MDLEXP_GEOANIMFLAG_POPCOUNTMASK)
            return "a pop count above 255";
        if (r.actionPtCount > MAX_ACTION_POINTS)
            return "more than 30 action points on one transform";
        stack.resize(keep);
        r.head       = src;
        // The low byte, which held the parent, now holds the pop count. Of the source flags only
        // the top two bits are carried over; the point count is the merged one, emitters included.
        r.head.flags = (src.flags & 0xC0000000u) | noMatrix | static_cast<uint32_t>(pops) |
                       (r.actionPtCount << MODEL_TRANSFORM_POINTS_SHIFT);
        stack.push_back(i + 1);
    }
    if (stack.size() > MDLEXP_CHUNKFLAG_LASTPOPCOUNTMASK)
        return "a transform stack deeper than 255";
    // One remap serves skeletons of the lineage as well, and RewriteSkeleton indexes their
    // transforms by it, so the counts have to agree.
    for (const ModelSkeletonData* member : s->lineage)
        if (!member || member->transforms.size() != n)
            return "a partial skeleton of another transform count";
    // Entries still on the stack after the last transform are recorded as the final pop count.
    c->chunkFlags = (s->header.chunkFlags & ~MDLEXP_CHUNKFLAG_LASTPOPCOUNTMASK) | static_cast<uint32_t>(stack.size());
    c->transformsInUse = transforms;
    c->matrices        = matrices;
    return nullptr;
}

// Applies the finished remap to one skeleton: the heads come from the remap, the keys from the
// skeleton itself. Run it once per skeleton, since a second pass would map numbers that are
// already new.
void RewriteSkeleton(Combiner* c, ModelSkeletonData* s) {
    std::vector<ModelKeyedEntry<ModelTransformHead>> transforms;
    for (uint32_t i = 0; i < c->remap.size(); ++i)
        if (c->remap[i].use != BONE_UNUSED)
            transforms.push_back({c->remap[i].head, s->transforms[i].keys});
    ASSERT(transforms.size() == c->transformsInUse && "animCount==dstAnimCount");
    s->transforms            = std::move(transforms);
    s->header.transformCount = c->transformsInUse;
    // Transform lists name transforms from 1; a dropped one becomes 0.
    uint8_t* chunk = s->chunk.data();
    for (uint32_t at : s->transformLists) {
        const uint32_t count = Read<uint32_t>(chunk, at + 12);
        for (uint32_t k = 0; k < count; ++k) {
            const uint32_t t      = Read<uint32_t>(chunk, at + 16 + 4 * k);
            // A dropped transform has newIndex NONE, and adding 1 wraps it to 0. Old number 7
            // whose newIndex is 4 becomes 5; a number out of range also becomes 0.
            const uint32_t mapped = t >= 1 && t <= c->remap.size() ? c->remap[t - 1].newIndex + 1 : 0;
            Write(chunk, at + 16 + 4 * k, mapped);
        }
    }
    // Only the call's main skeleton takes the merged points and the new chunk flags; for others
    // the work ends with the transforms and their lists.
    if (s != c->skeleton)
        return;
    s->header.chunkFlags = c->chunkFlags;
    // The merged action points follow the skeleton's own records.
    s->actionPoints.clear();
    // Just the offsets and keys are dropped; the old records stay in the chunk and the new ones
    // are appended behind them.
    s->actionPointKeys.clear();
    for (const ModelActionPointRecord& rec : c->actionPoints) {
        ModelActionPointRecord r = rec;
        // MergeActionPoints left no transform with a point unused, so newIndex is a real number
        // here.
        r.transform              = c->remap[rec.transform].newIndex;
        s->actionPoints.push_back(static_cast<uint32_t>(s->chunk.size()));
        s->actionPointKeys.push_back(r.key);
        Append(&s->chunk, &r, sizeof(r));
    }
    s->header.actionPointCount = static_cast<uint32_t>(c->actionPoints.size());
}

// Builds one list per visibility track, holding pairs of kind and number for what the track shows
// or hides. It reads the skeleton's points by their old positions through skelPointMap, so it must
// run before RewriteSkeleton replaces them.
void WriteVisLists(Combiner* c) {
    const ModelSkeletonData*                                s      = c->skeleton;
    const uint32_t                                          tracks = static_cast<uint32_t>(s->visTracks.size());
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> lists(tracks);
    if (!(c->table.geometryFlags & MODEL_GEOMETRY_FLAG_BLIT_FILTER)) {
        for (uint32_t i = 0; i < s->actionPoints.size(); ++i) {
            const ModelActionPointRecord r = Read<ModelActionPointRecord>(s->chunk.data(), s->actionPoints[i]);
            ASSERT(!r.visTrack || r.visTrack - 1 < tracks);
            // The entry names the point where the merge put it.
            if (r.key && r.visTrack)
                lists[r.visTrack - 1].push_back({3, c->skelPointMap[i]});
        }
    }
    // These are running numbers in the combined geometry, so sets without a track advance them
    // too. If the first set has vertices, two clouds and no track, and the second has vertices,
    // one cloud and track 1, that track gets {0, 1} and {2, 2}.
    uint32_t geoset = 0, cloth = 0, cloud = 0;
    for (const ComboSet& set : c->table.sets) {
        if (set.visTrack) {
            auto& list = lists[set.visTrack - 1];
            if (set.vertexTotal)
                list.push_back({0, geoset});
            for (uint32_t k = 0; k < set.cloths.size(); ++k)
                list.push_back({4, cloth + k});
            for (uint32_t k = 0; k < set.clouds.size(); ++k)
                list.push_back({2, cloud + k});
        }
        geoset += set.vertexTotal ? 1 : 0;
        cloth += static_cast<uint32_t>(set.cloths.size());
        cloud += static_cast<uint32_t>(set.clouds.size());
    }
    ModelGeometryData* dest = c->dest;
    // A track without entries still writes a zero count, so list k keeps belonging to track k + 1.
    // Two entries take 4 + 16 = 20 bytes.
    for (const auto& list : lists) {
        dest->visLists.push_back(static_cast<uint32_t>(c->chunk.size()));
        AppendU32(&c->chunk, static_cast<uint32_t>(list.size()));
        for (const auto& entry : list) {
            AppendU32(&c->chunk, entry.first);
            AppendU32(&c->chunk, entry.second);
        }
    }
    dest->header.visListCount = tracks;
    if (tracks)
        dest->header.sectionFlags |= MODEL_GEO_SECT_VISLISTS;
}

// Keeps the texture animations that a combined material refers to, so the layered shaders and UV
// animations of the destination must be filled in first. Hash 0 means no animation and is not
// collected.
void FilterTexAnims(Combiner* c) {
    std::unordered_set<uint32_t> used, kept;
    for (const ModelLayeredShader& sh : c->dest->layeredShaders)
        if (sh.texTransformHash)
            used.insert(sh.texTransformHash);
    for (const ModelBinaryUvAnim& uv : c->dest->binaryUvAnims)
        if (uv.hash)
            used.insert(uv.hash);
    ModelSkeletonData*                             s = c->skeleton;
    std::vector<ModelKeyedEntry<ModelTexAnimHead>> anims;
    for (const auto& anim : s->texAnims) {
        const uint32_t hash = anim.head.transformHash;
        // The first animation of a used hash is kept and later duplicates are dropped; the order
        // stays as it was.
        if (used.count(hash) && kept.insert(hash).second)
            anims.push_back(anim);
    }
    s->texAnims            = std::move(anims);
    s->header.texAnimCount = static_cast<uint32_t>(s->texAnims.size());
}

// Writes cloud records, then emitters, planes, drags and types, each as one block. It needs the
// set numbers, the matrix numbers from RemapTransforms and the point numbers from
// MergeActionPoints.
void WriteClouds(Combiner* c) {
    uint32_t C = 0, E = 0, F = 0;
    for (const ComboSet& set : c->table.sets) {
        C += static_cast<uint32_t>(set.clouds.size());
        E += static_cast<uint32_t>(set.emitters.size());
        F += static_cast<uint32_t>(set.obPlanes.size());
    }
    ModelGeometryData*   dest = c->dest;
    ModelGeometryHeader& h    = dest->header;
    h.cloudCount = h.emitterCount = h.planeCount = h.emitterBytes = 0;
    // A plane costs 24 bytes: 16 for the plane itself, 4 for its drag and 4 for its type. With
    // nothing to write, the counts stay 0 and the section flag is not set.
    const uint32_t bytes = C * sizeof(ModelCloudRecord) + E * sizeof(ModelEmitterRecord) + F * 24;
    if (!bytes)
        return;
    struct Emitter {
        uint32_t           key;
        uint32_t           cloud;
        ModelEmitterRecord rec;
    };
    std::vector<Emitter>             emitters;
    std::vector<ModelCollisionPlane> planes;
    std::vector<float>               drags;
    std::vector<uint32_t>            types;
    uint32_t                         cloud = 0, emitter = 0;
    for (const ComboSet& set : c->table.sets) {
        for (ModelCloudRecord r : set.clouds) {
            // MarkTransforms marked these transforms as drawn, so each has a matrix number.
            if (r.transform != MODEL_NO_TRANSFORM)
                r.transform = c->remap[r.transform].transform;
            r.material = set.number;
            dest->clouds.push_back(static_cast<uint32_t>(c->chunk.size()));
            Append(&c->chunk, &r, sizeof(r));
        }
        for (uint32_t k = 0; k < set.emitters.size(); ++k) {
            ModelEmitterRecord r = set.emitters[k];
            r.actionPoint        = c->emitterActPtMap[emitter++];
            // emitterCloud counts within the set; adding the clouds of earlier sets makes it
            // global, so cloud 1 of a set that follows 3 clouds is cloud 4. The emitters are held
            // back until all clouds are written, which keeps both blocks contiguous.
            emitters.push_back({r.actionPoint, cloud + set.emitterCloud[k], r});
        }
        // Planes, drags and types are matched by position, so the three lists must grow by the
        // same number for each set.
        ASSERT(set.obPlanes.size() == set.obDrags.size() && "combo.obPlanes.Count()==combo.obDrags.Count()");
        ASSERT(set.obDrags.size() == set.obTypes.size() && "combo.obDrags.Count()==combo.obTypes.Count()");
        planes.insert(planes.end(), set.obPlanes.begin(), set.obPlanes.end());
        drags.insert(drags.end(), set.obDrags.begin(), set.obDrags.end());
        types.insert(types.end(), set.obTypes.begin(), set.obTypes.end());
        cloud += static_cast<uint32_t>(set.clouds.size());
    }
    ASSERT(emitter == c->emitterActPtMap.size() && "j==emitterActPtMap.Count()");
    // Emitters in action point order, by the whole action point number.
    std::stable_sort(emitters.begin(), emitters.end(),
                     [](const Emitter& a, const Emitter& b) { return a.key < b.key; });
    dest->emitterOffset = static_cast<uint32_t>(c->chunk.size());
    // The rank is an emitter's place among those of its own cloud in the sorted order: emitters of
    // clouds 0, 1, 0 get ranks 0, 0, 1.
    std::vector<uint32_t> ranks(C, 0);
    for (const Emitter& e : emitters) {
        Append(&c->chunk, &e.rec, sizeof(e.rec));
        dest->emitterCloud.push_back(e.cloud);
        dest->emitterRank.push_back(ranks[e.cloud]++);
    }
    const uint32_t planesAt = static_cast<uint32_t>(c->chunk.size());
    // Only plane offsets are listed. The drags begin at planesAt + 16 * F and the types at
    // planesAt + 20 * F, in the same order.
    for (uint32_t k = 0; k < F; ++k)
        dest->planes.push_back(planesAt + 16 * k);
    Append(&c->chunk, planes.data(), 16 * planes.size());
    Append(&c->chunk, drags.data(), 4 * drags.size());
    Append(&c->chunk, types.data(), 4 * types.size());
    h.cloudCount   = C;
    h.emitterCount = E;
    h.planeCount   = F;
    h.emitterBytes = bytes;
    h.sectionFlags |= MODEL_GEO_SECT_EMITTERS;
}

// Copies each cloth record whole and patches its transforms and material number in place, so its
// size and layout do not change. It needs the matrix numbers from RemapTransforms and the final
// set numbers.
void WriteCloths(Combiner* c) {
    ModelGeometryData* dest = c->dest;
    for (const ComboSet& set : c->table.sets) {
        for (const ComboCloth& cloth : set.cloths) {
            const uint32_t at = static_cast<uint32_t>(c->chunk.size());
            Append(&c->chunk, cloth.part->chunk.data() + cloth.at, cloth.bytes);
            // Taken after the append, which may have moved the storage.
            uint8_t*       chunk = c->chunk.data();
            const uint32_t sets = Read<uint32_t>(chunk, at), total = Read<uint32_t>(chunk, at + 4);
            const uint32_t list = at + MODEL_CLOTH_HEAD_BYTES + 4 * sets;
            // The lists of all cloth sets lie back to back, so one loop over the total covers
            // them. Each old transform number becomes a matrix number, which exists because
            // MarkTransforms marked it as drawn.
            for (uint32_t k = 0; k < total; ++k)
                Write(chunk, list + 4 * k, c->remap[Read<uint32_t>(chunk, list + 4 * k)].transform);
            Write(chunk, at + 8, set.number);
            const uint32_t colliders = ClothCollidersAt(chunk, at), K = Read<uint32_t>(chunk, at + 30);
            for (uint32_t k = 0; k < K; ++k) {
                const uint32_t word = colliders + CLOTH_COLLIDER_BYTES * k;
                Write(chunk, word, c->remap[Read<uint32_t>(chunk, word)].transform);
            }
            dest->cloths.push_back(at);
        }
    }
    if (!dest->cloths.empty())
        dest->header.sectionFlags |= MODEL_GEO_SECT_CLOTHS;
}

}  // namespace MdlCombine
