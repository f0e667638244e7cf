// Combining, the geometry side: every geoset of every piece cut into runs of
// vertices of one group, seam vertices welded (one position, normal and set
// of bones per seam key pair; one vertex where material and texture
// coordinates agree too), and each set's vertices and three detail levels
// of indices made into one grouped geoset.
#include "engine/model/mdlcombine/MdlCombineInt.h"
#include "engine/model/mdlfvf/MdlFvf.h"
#include "engine/gr/grgeo/GrGeo.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"

#include <algorithm>

namespace MdlCombine {

namespace {

// Byte offsets in a vertex: the position fills bytes 0 to 11, the group word 12 to 15 and the
// normal 16 to 27. The welding code copies 12 bytes at each end of the group word and leaves the
// word itself alone.
constexpr uint32_t GROUP_WORD_AT = 12;  // after the position
constexpr uint32_t NORMAL_AT     = 16;  // after the group word

// Goes back to the piece's own bytes on each call. srcGeoset counts within the given set's
// geosets, so the set must be the one the copy vertex was made for. The pointer leads into the
// piece's chunk, not into copyVerts, and so outlives growth of that table.
const uint8_t* SourceVertex(const ComboSet& set, const CopyVertex& cv) {
    const ComboGeoset& geoset = set.geosets[cv.srcGeoset];
    const GeosetView   v      = ViewGeoset(geoset.part, geoset.at);
    return geoset.part->chunk.data() + v.vertices + cv.srcIndex * set.vertexSize;
}

// Sets without texture coordinates match at once, so there a seam key pair yields a single vertex
// per set.
bool SameTexCoords(const ComboSet& set, const uint8_t* a, const uint8_t* b) {
    return !set.texCoordSets || MdlFvfTexCoordsMatch(set.fvf, set.vertexSize, a, b);
}

// Hands out an index rather than a pointer, because copyVerts grows with each call and may move
// its elements.
uint32_t NewCopyVertex(Combiner* c, uint32_t count, uint32_t srcIndex, uint32_t srcGeoset) {
    CopyVertex cv;
    cv.vertexCount = count;
    cv.srcIndex    = srcIndex;
    cv.srcGeoset   = srcGeoset;
    c->copyVerts.push_back(cv);
    return static_cast<uint32_t>(c->copyVerts.size() - 1);
}

// The order of verts is the order in which WriteVertices lays the vertices out. The flag is what
// gets the group a number and a place in the final geoset.
void AddToGroup(GroupData* g, uint32_t copyVertex) {
    g->verts.push_back(copyVertex);
    g->flags |= GROUP_DRAWN;
}

// A seam vertex of a geoset: joins its seam key pair's vertex, merging into
// a written vertex of the same set with the same texture coordinates.
void AddSeamVertex(Combiner* c, uint32_t setIndex, uint32_t geosetIndex, uint32_t vertex, uint32_t key1, uint32_t key2,
                   GroupData* g) {
    ComboSet&      set     = c->table.sets[setIndex];
    const uint32_t cvIndex = NewCopyVertex(c, 1, vertex, geosetIndex);
    const uint8_t* src     = SourceVertex(set, c->copyVerts[cvIndex]);
    // Both keys go into one 64-bit value, key1 in the high half, so the pairs (1, 2) and (2, 1)
    // stay apart.
    const uint64_t key     = uint64_t(key1) << 32 | key2;
    auto           at      = c->seamTable.find(key);
    uint32_t       svIndex;
    uint32_t       found = NONE;
    if (at == c->seamTable.end()) {
        svIndex = static_cast<uint32_t>(c->seamVerts.size());
        SeamVertex sv;
        sv.key1 = key1;
        sv.key2 = key2;
        // The first vertex met with a key pair decides the position and normal for all later ones,
        // whichever piece or set they come from.
        memcpy(sv.position, src, 12);
        memcpy(sv.normal, src + NORMAL_AT, 12);
        c->seamVerts.push_back(std::move(sv));
        c->seamTable.emplace(key, svIndex);
    } else {
        svIndex = at->second;
        for (uint32_t cmd : c->seamVerts[svIndex].cmds) {
            const SeamCopyCmd& cc = c->seamCmds[cmd];
            // Compared with the lead's source bytes. Commands of other sets are passed over, since
            // a vertex can be shared only within one set; those sets keep their own vertex with
            // the same welded position.
            if (cc.set == setIndex && SameTexCoords(set, SourceVertex(set, c->copyVerts[cc.lead]), src)) {
                found = cmd;
                break;
            }
        }
    }
    // Taken only now, since the push_back above may have moved the seam vertices. The group is
    // recorded before the merge test so that the bones of a merged vertex count towards the union
    // too.
    SeamVertex& sv = c->seamVerts[svIndex];
    sv.groups.push_back(g);
    if (found != NONE) {
        // A merged copy vertex joins no group and is never written. It waits here until
        // WriteVertices points its source index at the lead's output vertex.
        c->seamCmds[found].verts.push_back(cvIndex);
        return;
    }
    SeamCopyCmd cmd;
    cmd.lead  = cvIndex;
    cmd.group = g;
    cmd.set   = setIndex;
    sv.cmds.push_back(static_cast<uint32_t>(c->seamCmds.size()));
    c->seamCmds.push_back(std::move(cmd));
    // Only a lead carries seamVert; WriteVertices uses it to tell welded vertices from plain runs.
    c->copyVerts[cvIndex].seamVert = svIndex;
    AddToGroup(g, cvIndex);
}

void MarkGroupDrawn(Combiner* c, const GroupData* g) {
    for (uint32_t i = 0; i < g->count; ++i)
        c->remap[g->transforms[i]].use = BONE_DRAWN;
}

}  // namespace

// Runs over every set before any seam is united, because UniteSeamGroups asks which bones plain
// vertices use and needs the marks of all sets. Group pointers are stored in the seam records, so
// the groups must stay at their addresses until WriteVertices drops those records.
void BuildCopyVertices(Combiner* c) {
    for (uint32_t si = 0; si < c->table.sets.size(); ++si) {
        ComboSet& set = c->table.sets[si];
        for (uint32_t s = 0; s < set.geosets.size(); ++s) {
            ComboGeoset&     geoset = set.geosets[s];
            const GeosetView v      = ViewGeoset(geoset.part, geoset.at);
            const uint8_t*   chunk  = geoset.part->chunk.data();
            const uint32_t   count  = v.head.vertexCount;
            geoset.copyMap.assign(count, 0);
            auto groupWord = [&](uint32_t vertex) {
                return Read<uint32_t>(chunk, v.vertices + vertex * set.vertexSize + GROUP_WORD_AT);
            };
            uint32_t seam = 0, vertex = 0;
            while (vertex < count) {
                const uint32_t word     = groupWord(vertex);
                GroupData*     g        = set.geosets[s].groupRemap[word];
                // A seam record is 12 bytes: vertex index, key1, key2. Records must ascend by
                // vertex index, as only the next one is looked at. With none left, count stands in
                // and limits nothing.
                const uint32_t nextSeam = seam < v.head.seamCount ? Read<uint32_t>(chunk, v.seams + 12 * seam) : count;
                if (vertex == nextSeam) {
                    const uint32_t key1 = Read<uint32_t>(chunk, v.seams + 12 * seam + 4);
                    const uint32_t key2 = Read<uint32_t>(chunk, v.seams + 12 * seam + 8);
                    AddSeamVertex(c, si, s, vertex, key1, key2, g);
                    ++seam;
                    ++vertex;
                    continue;
                }
                // Done for plain runs only. Bones reached just through seam vertices get no mark
                // here, which lets UniteSeamGroups leave them out of the union.
                MarkGroupDrawn(c, g);
                uint32_t end = vertex + 1;
                // A run ends at the next seam vertex or where the group word changes. Six vertices
                // with words 0 0 0 0 5 5 and a seam at 3 give the run 0 to 2, seam vertex 3 and
                // the run 4 to 5.
                while (end < nextSeam && end < count && groupWord(end) == word)
                    ++end;
                AddToGroup(g, NewCopyVertex(c, end - vertex, vertex, s));
                vertex = end;
            }
            ASSERT(vertex == count && "srcVertexIndex == geoHdr.vertexCount");
            ASSERT(seam == v.head.seamCount && "seamTerm==currSeamVert");
        }
    }
}

// Gives every vertex of a seam the same bones, so that the copies in different sets move together.
// Groups {3} and {3, 7} become {3, 7}, or just {3} while bone 7 is BONE_UNUSED. Must run before
// NumberGroups, since it can empty groups and bring others into use.
void UniteSeamGroups(Combiner* c) {
    for (SeamVertex& sv : c->seamVerts) {
        uint32_t              collected[MAX_TRANSFORM_IDS];
        uint32_t              n = 0;
        std::vector<uint32_t> left;
        for (const GroupData* g : sv.groups) {
            for (uint32_t i = 0; i < g->count; ++i) {
                const uint32_t t = g->transforms[i];
                if (c->remap[t].use == BONE_UNUSED || std::find(collected, collected + n, t) != collected + n ||
                    std::find(left.begin(), left.end(), t) != left.end())
                    continue;
                if (n < MAX_TRANSFORM_IDS) {
                    collected[n++] = t;
                } else {
                    LogMsg(2, "too many seam groups for combine");
                    // Remembered only so that a bone past the limit is logged once per seam; it
                    // takes no part in the union.
                    left.push_back(t);
                }
            }
        }
        // No bone of this seam is in use yet. The leads stay in their own groups and all bones of
        // those groups are marked, which seams later in the list then see as used.
        if (!n) {
            for (const GroupData* g : sv.groups)
                MarkGroupDrawn(c, g);
            continue;
        }
        for (uint32_t cmdIndex : sv.cmds) {
            SeamCopyCmd& cmd    = c->seamCmds[cmdIndex];
            // Groups belong to a set, so the union is looked up separately in the set of each
            // command.
            GroupData*   union_ = FindGroup(&c->table.sets[cmd.set], n, collected);
            if (union_ == cmd.group)
                continue;
            std::vector<uint32_t>& old = cmd.group->verts;
            // Only the lead moves, as merged vertices are in no group list. A group left empty
            // loses its flag, or it would still be given a number.
            old.erase(std::find(old.begin(), old.end(), cmd.lead));
            if (old.empty())
                cmd.group->flags &= ~GROUP_DRAWN;
            AddToGroup(union_, cmd.lead);
            cmd.group = union_;
        }
    }
}

// Numbers run without gaps over the flagged groups: flags set, clear, set give 0, none, 1.
// WriteGeosets walks the groups in the same order with the same test, so a number is also the
// index into its group counts.
void NumberGroups(Combiner* c) {
    bool warned = false;
    for (ComboSet& set : c->table.sets) {
        uint32_t number = 0;
        for (GroupData& g : set.groups) {
            if (!g.flags)
                continue;
            g.number = number++;
            if (g.number > 255 && !warned) {
                LogMsg(2, "Too many groups for '%S'", ModelFileIdText(c->skeleton->name.c_str()).c_str());
                warned = true;
            }
        }
    }
}

void WriteVertices(Combiner* c) {
    for (ComboSet& set : c->table.sets) {
        const uint32_t size = set.vertexSize;
        // vertexTotal serves as an upper bound here; merged seam vertices take no room, and the
        // resize after the loop cuts the rest off.
        set.verts.assign(size_t(set.vertexTotal) * size, 0);
        size_t   dst     = 0;
        uint32_t running = 0;
        for (GroupData& g : set.groups) {
            for (uint32_t cvIndex : g.verts) {
                const CopyVertex& cv     = c->copyVerts[cvIndex];
                const uint8_t*    src    = SourceVertex(set, cv);
                ComboGeoset&      geoset = set.geosets[cv.srcGeoset];
                ASSERT(dst + size_t(cv.vertexCount) * size <= set.verts.size() && "dstVert <= combo.verts.Term()");
                for (uint32_t k = 0; k < cv.vertexCount; ++k) {
                    uint8_t* out = set.verts.data() + dst + size_t(k) * size;
                    memcpy(out, src + size_t(k) * size, size);
                    // The piece's group word means nothing in the combined geoset and is replaced
                    // by the new number.
                    Write(out, GROUP_WORD_AT, g.number);
                    // A run of 3 from source index 10, written when running is 40, maps 10, 11 and
                    // 12 to 40, 41 and 42.
                    geoset.copyMap[cv.srcIndex + k] = running + k;
                }
                if (cv.seamVert != NONE) {
                    ASSERT(cv.vertexCount == 1 && "1==cv->vertexCount");
                    SeamVertex& sv  = c->seamVerts[cv.seamVert];
                    uint8_t*    out = set.verts.data() + dst;
                    // Overwrites what was just copied from the source; texture coordinates and the
                    // new group number stay the vertex's own.
                    memcpy(out, sv.position, 12);
                    memcpy(out + NORMAL_AT, sv.normal, 12);
                    for (uint32_t cmdIndex : sv.cmds) {
                        SeamCopyCmd& cmd = c->seamCmds[cmdIndex];
                        if (cmd.lead != cvIndex)
                            continue;
                        for (uint32_t merged : cmd.verts) {
                            const CopyVertex& scv = c->copyVerts[merged];
                            ASSERT(scv.vertexCount == 1 && "1==scv->vertexCount");
                            ASSERT(scv.seamVert == NONE && "!scv->seamVert");
                            // Triangles of the merged vertex now refer to the lead's output
                            // vertex, possibly from another geoset of the set.
                            set.geosets[scv.srcGeoset].copyMap[scv.srcIndex] = running;
                        }
                        cmd.verts.clear();
                    }
                }
                running += cv.vertexCount;
                dst += size_t(cv.vertexCount) * size;
            }
        }
        set.verts.resize(dst);
    }
    c->seamVerts.clear();
    c->seamTable.clear();
    c->seamCmds.clear();
}

// Needs the copyMap filled by WriteVertices. Geosets are appended in set order and index order is
// kept, so triangles stay whole. A level without indices leaves its list empty.
void WriteIndices(Combiner* c) {
    for (ComboSet& set : c->table.sets) {
        for (uint32_t level = 0; level < 3; ++level) {
            if (!set.indexCounts[level])
                continue;
            std::vector<uint16_t>& tris = set.tris[level];
            tris.resize(set.indexCounts[level]);
            size_t pos = 0;
            for (const ComboGeoset& geoset : set.geosets) {
                const GeosetView v     = ViewGeoset(geoset.part, geoset.at);
                const uint8_t*   chunk = geoset.part->chunk.data();
                const uint32_t   n     = v.head.indexCount[level];
                ASSERT(pos + n <= tris.size() && "indexCount>=combo.indexCounts[detailIndex]");
                for (uint32_t i = 0; i < n; ++i)
                    tris[pos++] = static_cast<uint16_t>(geoset.copyMap[Read<uint16_t>(chunk, v.lists[level] + 2 * i)]);
            }
            ASSERT(pos == tris.size() && "dstTriPtr==combo.tris[detailIndex].Term()");
        }
    }
}

void WriteGeosets(Combiner* c) {
    ModelGeometryData*     dest = c->dest;
    // Sets that hold only cloths or clouds get no geoset, so positions in this list, not in the
    // table, number the geosets.
    std::vector<ComboSet*> drawn;
    for (ComboSet& set : c->table.sets) {
        if (set.vertexTotal)
            drawn.push_back(&set);
        else
            ASSERT((!set.cloths.empty() || !set.clouds.empty()) && "combo.cloths.Count() || combo.clouds.Count()");
    }
    const uint32_t g = static_cast<uint32_t>(drawn.size());
    for (const ComboSet* set : drawn) {
        ModelGeosetHeader head = {};
        head.material          = static_cast<uint16_t>(set->number);
        // Stored as an offset into the chunk, which may still move as it grows.
        dest->geosets.push_back(static_cast<uint32_t>(c->chunk.size()));
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&head);
        c->chunk.insert(c->chunk.end(), p, p + sizeof(head));
    }
    // Grouped by detail level, g entries each. With g = 2, the second geoset has its levels at 1,
    // 3 and 5.
    dest->lodGeosets.assign(3 * size_t(g), nullptr);
    for (uint32_t k = 0; k < g; ++k) {
        ComboSet&             set = *drawn[k];
        std::vector<uint32_t> groupCounts, transforms;
        for (const GroupData& group : set.groups) {
            if (!group.flags)
                continue;
            groupCounts.push_back(group.count);
            for (uint32_t i = 0; i < group.count; ++i) {
                // Groups still name bones by their old transform numbers; the remap must already
                // hold the surviving matrix for each bone of a drawn group.
                const uint32_t matrix = c->remap[group.transforms[i]].transform;
                ASSERT(matrix != NONE && "(unsigned)-1!=transformRemap[group->transforms[i]].transform");
                transforms.push_back(matrix);
            }
        }
        ASSERT(!groupCounts.empty() && "groupCounts.Count()");
        ASSERT(!transforms.empty() && "transforms.Count()");
        const uint32_t               vertices = static_cast<uint32_t>(set.verts.size() / set.vertexSize);
        const std::vector<uint16_t>* tris     = set.tris;
        HGrGeoset                    full =
            GrGeosetCreateGrouped(vertices, set.fvf, set.verts.data(), static_cast<uint32_t>(tris[0].size()),
                                  tris[0].data(), static_cast<uint32_t>(groupCounts.size()), groupCounts.data(),
                                  static_cast<uint32_t>(transforms.size()), transforms.data(), 0);
        // Levels are compared by index count alone. Counts 300, 300, 120 make the middle level a
        // duplicate handle of the full one and build only the low level anew. Each slot gets a
        // handle of its own.
        HGrGeoset middle =
            tris[1].size() == tris[0].size()
                ? reinterpret_cast<HGrGeoset>(HandleDuplicate(full))
                : GrGeosetCopyWithIndices(full, static_cast<uint32_t>(tris[1].size()), tris[1].data(), 0);
        HGrGeoset low               = tris[2].size() == tris[1].size()
                                          ? reinterpret_cast<HGrGeoset>(HandleDuplicate(middle))
                                          : GrGeosetCopyWithIndices(full, static_cast<uint32_t>(tris[2].size()), tris[2].data(), 0);
        dest->lodGeosets[k]         = full;
        dest->lodGeosets[g + k]     = middle;
        dest->lodGeosets[2 * g + k] = low;
    }
    dest->header.geosetCount = g;
    if (g)
        dest->header.sectionFlags |= MODEL_GEO_SECT_GEOSETS;
}

}  // namespace MdlCombine
