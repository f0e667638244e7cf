// Import of the Bloated "Path" chunk: planes with their trapezoids, query
// nodes and portals, the prop layers of the planes and the obstacle grid.
// Stored indices become pointers once; every index is checked against its
// array first, and a bad one rejects the chunk with one log line.
#include "engine/map/path/PathData.h"
#include "base/rtl/Log.h"
#include "engine/map/services/MsChunk.h"
#include "engine/map/services/MsProgress.h"

#include <cstring>

namespace IPath {

namespace {

// The pairing table of one import: portals keyed by (plane << 16 | link id).
struct PairEntry {
    // The portal's own plane and link id. A partner is looked up with its target plane in the
    // upper half instead.
    uint32_t             key;
    THashLink<PairEntry> link;
    Portal*              portal;
    bool operator==(uint32_t other) const { return key == other; }
};

// What the read steps hand on to each other. The two counters run on across planes, while vertices
// holds just the plane being read.
struct ImportState {
    uint32_t                        stage;
    CStaticData*                    data;
    MsProgress*                     progress;
    THashTable<PairEntry, uint32_t> pairs;
    // Owns the entries. The table merely links them, and as separate allocations they keep their
    // addresses while this list grows.
    TArray<PairEntry*>              pairEntries;
    uint32_t                        nodeCounter;
    uint32_t                        trapezoidCounter;
    TArray<SeedPoint>               vertices;

    ImportState() : pairs(HASH_OFFSET(PairEntry, link)) {}
    ~ImportState() {
        for (PairEntry* entry : pairEntries)
            delete entry;
    }
};

// Returns false so that a reader can log and fail in one statement.
bool Reject(const char* what, uint32_t plane, uint32_t index) {
    LogMsg(2, "Path: plane %u: bad %s %u", plane, what, index);
    return false;
}

// A body of exactly count records of size bytes.
bool SizedSub(uint32_t stage, ByteReader* outer, uint32_t tag, uint32_t count, uint32_t size, ByteReader* body) {
    // The product is taken in 64 bits, so a large count cannot wrap round to a matching size. The
    // exact match is also why the record loops below don't test their single reads.
    return MsChunkReadBody(stage, outer, tag, body) && body->size == (uint64_t)count * size;
}

// Rounds up to a multiple of 16, so every array in the block starts at an aligned offset: 0 stays
// 0, 16 stays 16 and 17 becomes 32.
size_t AlignUp(size_t n) { return (n + 15) & ~(size_t)15; }

// Lays the plane's arrays out in one block.
void AllocatePlane(PathMap* plane, const StoredCounts& c) {
    // The order of the sizes must match the order in which the pointers are handed out below.
    size_t sizes[7] = {
        AlignUp((size_t)c.seeds * sizeof(SeedPoint)),       AlignUp((size_t)c.trapezoids * sizeof(Trapezoid)),
        AlignUp((size_t)c.xNodes * sizeof(XNode)),          AlignUp((size_t)c.yNodes * sizeof(YNode)),
        AlignUp((size_t)c.sinkNodes * sizeof(SinkNode)),    AlignUp((size_t)c.trapezoidRefs * sizeof(Trapezoid*)),
        AlignUp((size_t)c.portals * sizeof(Portal)),
    };
    // The extra 16 bytes keep the request above zero for a plane whose counts are all zero.
    size_t total = 16;
    for (size_t s : sizes)
        total += s;
    uint8_t* block = (uint8_t*)MEMALLOC(total, MEM_FLAG_ZERO);
    plane->block = block;
    plane->seeds = (SeedPoint*)block, block += sizes[0];
    plane->trapezoids = (Trapezoid*)block, block += sizes[1];
    plane->xNodes = (XNode*)block, block += sizes[2];
    plane->yNodes = (YNode*)block, block += sizes[3];
    plane->sinkNodes = (SinkNode*)block, block += sizes[4];
    plane->trapezoidRefs = (Trapezoid**)block, block += sizes[5];
    plane->portals = (Portal*)block;
    plane->seedCount = c.seeds;
    plane->trapezoidCount = c.trapezoids;
    plane->xNodeCount = c.xNodes;
    plane->yNodeCount = c.yNodes;
    plane->sinkNodeCount = c.sinkNodes;
    plane->trapezoidRefCount = c.trapezoidRefs;
    plane->portalCount = c.portals;
}

// The counts come first because they size the block. The later readers fill arrays that already
// exist, which lets them form pointers to elements not read yet.
bool ReadCounts(ImportState* s, ByteReader* outer, uint32_t p, PathMap* plane) {
    ByteReader   body;
    StoredCounts c;
    if (!MsChunkReadBody(s->stage, outer, 0, &body) || !body.Read(&c))
        return false;
    // Every element must have its stored record in what is left of the planes.
    uint64_t need = (uint64_t)c.seeds * 8 + (uint64_t)c.vertices * 8 + (uint64_t)c.trapezoids * 44 +
                    (uint64_t)c.xNodes * 16 + (uint64_t)c.yNodes * 12 + (uint64_t)c.sinkNodes * 4 +
                    (uint64_t)c.trapezoidRefs * 4 + (uint64_t)c.portals * 9;
    // Checked before anything is allocated, so damaged counts cannot ask for more memory than the
    // data could justify. Four vertices, one trapezoid and one sink node need 32 + 44 + 4 = 80
    // bytes.
    if (need > outer->Left())
        return Reject("counts", p, 0);
    // Vertices stay out of the plane's block: the X and Y nodes copy their coordinates, and the
    // list is emptied when the plane is done.
    s->vertices.SetCount(c.vertices);
    AllocatePlane(plane, c);
    return true;
}

// Serves both the seeds and the vertices, which share one record of two floats, so the body is
// copied as it stands.
bool ReadPoints(ImportState* s, ByteReader* outer, uint32_t tag, uint32_t count, SeedPoint* points) {
    ByteReader body;
    if (!SizedSub(s->stage, outer, tag, count, 8, &body))
        return false;
    return body.Copy(points, (uint64_t)count * 8);
}

bool TrapezoidAt(const PathMap& plane, uint32_t index, Trapezoid** out) {
    // No neighbour is a valid answer and becomes null. It has to be caught before the range test,
    // which would refuse it.
    if (index == NO_INDEX) {
        *out = nullptr;
        return true;
    }
    if (index >= plane.trapezoidCount)
        return false;
    *out = &plane.trapezoids[index];
    return true;
}

bool ReadTrapezoids(ImportState* s, ByteReader* outer, uint32_t p, PathMap* plane) {
    ByteReader body;
    if (!SizedSub(s->stage, outer, 2, plane->trapezoidCount, 44, &body))
        return false;
    for (uint32_t i = 0; i < plane->trapezoidCount; ++i) {
        StoredTrapezoid st = {};
        body.Read(&st);
        Trapezoid* t = &plane->trapezoids[i];
        // Not reset between planes. If plane 0 has 5 trapezoids, the first one of plane 1 gets
        // serial 5, so a serial names one trapezoid of the whole map.
        t->serial = s->trapezoidCounter++;
        for (uint32_t k = 0; k < 2; ++k) {
            // A neighbour may lie further on in the array. Its address is already fixed, so the
            // link can be made before its record is read.
            if (!TrapezoidAt(*plane, st.above[k], &t->above[k]) || !TrapezoidAt(*plane, st.below[k], &t->below[k]))
                return Reject("neighbour of trapezoid", p, i);
        }
        // Portals stay indices here, but they are checked against the count now because the portal
        // array is filled last.
        bool leftOk = st.portalLeft == PATH_NO_PORTAL || st.portalLeft < plane->portalCount;
        bool rightOk = st.portalRight == PATH_NO_PORTAL || st.portalRight < plane->portalCount;
        if (!leftOk || !rightOk)
            return Reject("portal of trapezoid", p, i);
        t->portalLeft = st.portalLeft;
        t->portalRight = st.portalRight;
        t->topY = st.topY, t->bottomY = st.bottomY;
        t->topLeft = st.topLeft, t->topRight = st.topRight;
        t->bottomLeft = st.bottomLeft, t->bottomRight = st.bottomRight;
    }
    return true;
}

// A stored node index as a pointer; false for an index past its array.
bool NodeAt(const PathMap& plane, uint32_t index, QueryNode** out) {
    *out = nullptr;
    // Has to come first, since the value also lies in the sink range. An absent child passes as
    // null.
    if (index == NO_INDEX)
        return true;
    // The ranges are tested from the top and the bottom, leaving Y nodes for the last branch.
    // Index 0x40000003 is Y node 3, and 0x80000000 is sink node 0.
    if (index >= FIRST_SINK_NODE_INDEX) {
        if (index - FIRST_SINK_NODE_INDEX >= plane.sinkNodeCount)
            return false;
        *out = &plane.sinkNodes[index - FIRST_SINK_NODE_INDEX];
    } else if (index < FIRST_Y_NODE_INDEX) {
        if (index - FIRST_X_NODE_INDEX >= plane.xNodeCount)
            return false;
        *out = &plane.xNodes[index - FIRST_X_NODE_INDEX];
    } else {
        if (index - FIRST_Y_NODE_INDEX >= plane.yNodeCount)
            return false;
        *out = &plane.yNodes[index - FIRST_Y_NODE_INDEX];
    }
    return true;
}

bool ReadRoot(ImportState* s, ByteReader* outer, uint32_t p, PathMap* plane) {
    ByteReader body;
    uint8_t    type;
    if (!SizedSub(s->stage, outer, 3, 1, 1, &body) || !body.Read(&type))
        return false;
    uint32_t counts[3] = {plane->xNodeCount, plane->yNodeCount, plane->sinkNodeCount};
    // The type is tested before it indexes counts. An empty array of that type is refused too,
    // because its node 0 would not exist.
    if (type > SINK_NODE || !counts[type])
        return Reject("root type", p, type);
    // The conversion to the base pointer happens here for each array, and the root is then simply
    // the first element.
    QueryNode* roots[3] = {plane->xNodes, plane->yNodes, plane->sinkNodes};
    plane->root = roots[type];
    return true;
}

// Vertices have no "none" value, so an index past the list fails. The coordinates are copied
// because the list is reused by the next plane.
bool VertexAt(const ImportState& s, uint32_t index, SeedPoint* out) {
    if (index >= s.vertices.Count())
        return false;
    *out = s.vertices[index];
    return true;
}

bool ReadXNodes(ImportState* s, ByteReader* outer, uint32_t p, PathMap* plane) {
    ByteReader body;
    if (!SizedSub(s->stage, outer, 4, plane->xNodeCount, 16, &body))
        return false;
    for (uint32_t i = 0; i < plane->xNodeCount; ++i) {
        StoredXNode sn = {};
        body.Read(&sn);
        XNode*    n = &plane->xNodes[i];
        SeedPoint a, b;
        if (!VertexAt(*s, sn.vertex[0], &a) || !VertexAt(*s, sn.vertex[1], &b))
            return Reject("vertex of X node", p, i);
        // Children may be Y or sink nodes whose records come later. NodeAt only needs the counts
        // and the array addresses, both set by AllocatePlane.
        if (!NodeAt(*plane, sn.child[0], &n->child[0]) || !NodeAt(*plane, sn.child[1], &n->child[1]))
            return Reject("child of X node", p, i);
        n->type = X_NODE;
        // Incremented before use, so serials start at 1 and 0 is never given out. Within a plane
        // the X nodes are numbered first, then the Y nodes, then the sinks.
        n->serial = ++s->nodeCounter;
        n->x = a.x, n->y = a.y;
        // The second vertex is kept as an offset from the first: (10, 50) and (14, 20) give dx 4
        // and dy -30.
        n->dx = b.x - a.x, n->dy = b.y - a.y;
    }
    return true;
}

bool ReadYNodes(ImportState* s, ByteReader* outer, uint32_t p, PathMap* plane) {
    ByteReader body;
    if (!SizedSub(s->stage, outer, 5, plane->yNodeCount, 12, &body))
        return false;
    for (uint32_t i = 0; i < plane->yNodeCount; ++i) {
        StoredYNode sn = {};
        body.Read(&sn);
        YNode*    n = &plane->yNodes[i];
        SeedPoint v;
        // A Y node needs just one vertex, the point that parts above from below.
        if (!VertexAt(*s, sn.vertex, &v))
            return Reject("vertex of Y node", p, i);
        if (!NodeAt(*plane, sn.child[0], &n->child[0]) || !NodeAt(*plane, sn.child[1], &n->child[1]))
            return Reject("child of Y node", p, i);
        n->type = Y_NODE;
        n->serial = ++s->nodeCounter;
        n->x = v.x, n->y = v.y;
    }
    return true;
}

bool ReadSinks(ImportState* s, ByteReader* outer, uint32_t p, PathMap* plane) {
    ByteReader body;
    if (!SizedSub(s->stage, outer, 6, plane->sinkNodeCount, 4, &body))
        return false;
    for (uint32_t i = 0; i < plane->sinkNodeCount; ++i) {
        uint32_t  index = 0;
        body.Read(&index);
        SinkNode* n = &plane->sinkNodes[i];
        // Unlike a neighbour link, a sink must lead to a trapezoid, so the "none" index fails this
        // test as well.
        if (index >= plane->trapezoidCount)
            return Reject("trapezoid of sink node", p, i);
        n->type = SINK_NODE;
        n->serial = ++s->nodeCounter;
        n->trapezoid = &plane->trapezoids[index];
    }
    return true;
}

// Fills the list that the portals cut their runs from. An entry may name any trapezoid of this
// plane, but not "none".
bool ReadRefs(ImportState* s, ByteReader* outer, uint32_t p, PathMap* plane) {
    ByteReader body;
    if (!SizedSub(s->stage, outer, 10, plane->trapezoidRefCount, 4, &body))
        return false;
    for (uint32_t i = 0; i < plane->trapezoidRefCount; ++i) {
        uint32_t index = 0;
        body.Read(&index);
        if (index >= plane->trapezoidCount)
            return Reject("trapezoid reference", p, i);
        plane->trapezoidRefs[i] = &plane->trapezoids[index];
    }
    return true;
}

bool ReadPortals(ImportState* s, ByteReader* outer, uint32_t p, PathMap* plane) {
    ByteReader body;
    if (!SizedSub(s->stage, outer, 9, plane->portalCount, 9, &body))
        return false;
    // The map already has its full size while the planes are read, so a portal may name a target
    // plane that comes later.
    uint32_t planeCount = s->data->map.Count();
    for (uint32_t i = 0; i < plane->portalCount; ++i) {
        StoredPortal sp = {};
        body.Read(&sp);
        Portal* portal = &plane->portals[i];
        // The sum is formed in 32 bits, so two 16-bit values cannot wrap. With 10 references,
        // first 8 and count 2 pass, while first 9 and count 2 fail.
        if (sp.trapezoidCount >= PORTAL_MAX_TRAPEZOIDS || (uint32_t)sp.first + sp.trapezoidCount > plane->trapezoidRefCount)
            return Reject("trapezoid run of portal", p, i);
        if (sp.targetPlane >= planeCount)
            return Reject("target plane of portal", p, i);
        portal->plane = (uint16_t)p;
        portal->targetPlane = sp.targetPlane;
        portal->flags = sp.flags;
        portal->trapezoidCount = sp.trapezoidCount;
        portal->trapezoids = plane->trapezoidRefs + sp.first;
        portal->pair = nullptr;
        // Whichever side is read second makes the pair. A portal of plane 0 to plane 2 with link 5
        // looks for 0x20005, finds nothing and is added as 0x00005. The portal of plane 2 back to
        // plane 0 then looks for 0x00005 and sets both pointers.
        if (PairEntry* found = s->pairs.Find((uint32_t)sp.targetPlane << 16 | sp.link)) {
            // A pair has two sides, so a third portal that reaches an already paired one rejects
            // the chunk.
            if (found->portal->pair)
                return Reject("pairing of portal", p, i);
            portal->pair = found->portal;
            found->portal->pair = portal;
        }
        // Added after the lookup, so a portal cannot find itself as its partner.
        PairEntry* entry = new PairEntry();
        // ReadPlanes limits the count to 0x10000, so p is at most 0xFFFF and the shift loses no
        // bits.
        entry->key = p << 16 | sp.link;
        entry->portal = portal;
        s->pairEntries.Add(entry);
        s->pairs.Add(entry, HashKeyU32(entry->key));
    }
    return true;
}

bool ReadPlane(ImportState* s, ByteReader* outer, uint32_t p) {
    PathMap* plane = &s->data->map[p];
    // The calls follow the order of the stored sub-chunks, as they all read on from the same
    // reader, and the chain stops at the first failure. Counts must precede everything, and
    // vertices must precede the X and Y nodes.
    bool ok = ReadCounts(s, outer, p, plane) && ReadPoints(s, outer, 11, plane->seedCount, plane->seeds) &&
              ReadPoints(s, outer, 1, s->vertices.Count(), s->vertices.Ptr()) && ReadTrapezoids(s, outer, p, plane) &&
              ReadRoot(s, outer, p, plane) && ReadXNodes(s, outer, p, plane) && ReadYNodes(s, outer, p, plane) &&
              ReadSinks(s, outer, p, plane) && ReadRefs(s, outer, p, plane) && ReadPortals(s, outer, p, plane);
    s->vertices.SetCount(0);
    return ok;
}

// The smallest stored plane: ten sub-chunk headers and the counts.
constexpr uint32_t MIN_PLANE_BYTES = 10 * 5 + 32;

bool ReadPlanes(ImportState* s, ByteReader* chunk) {
    ByteReader body;
    uint32_t   count;
    if (!MsChunkReadBody(s->stage, chunk, 8, &body) || !body.Read(&count))
        return false;
    // The upper limit keeps plane indices within 16 bits, which the portals and the pairing keys
    // rely on. The second test bounds the allocation by the data: 820 bytes after the count allow
    // at most 10 planes, at 82 bytes each.
    if (count > 0x10000 || count > body.Left() / MIN_PLANE_BYTES)
        return Reject("plane count", 0, count);
    // Sized once for all planes, so the plane pointers taken while reading stay valid. Zeroing
    // leaves a plane that was not reached with null arrays and zero counts.
    s->data->map.SetCount(count);
    s->data->map.Zero(0, count);
    for (uint32_t p = 0; p < count; ++p) {
        if (!ReadPlane(s, &body, p))
            return false;
    }
    // The counter has passed every plane by now, so the serials in use are 0 up to this total
    // minus one.
    s->data->trapezoidTotal = s->trapezoidCounter;
    return true;
}

bool ReadPlaneProps(ImportState* s, ByteReader* chunk) {
    ByteReader body;
    uint16_t   count;
    if (!MsChunkReadBody(s->stage, chunk, 12, &body) || !body.Read(&count))
        return false;
    CStaticData* data = s->data;
    // Needs the planes to be read already, because the entries are written into the map by plane
    // index.
    if (count > data->map.Count())
        return Reject("prop count", 0, count);
    if (!body.FitsArray(count, 2))
        return false;
    TArray<uint16_t> props;
    props.SetCount(count);
    body.Copy(props.Ptr(), (uint64_t)count * 2);
    // Plane 0 is the ground and belongs to no prop, so it is marked as such and gets no entry in
    // propLayers.
    if (data->map.Count()) {
        data->map[0].propIndex = 0xFFFFFFFF;
        data->map[0].layer = 0xFFFFFFFF;
    }
    data->propLayers.SetAlloc(count ? count - 1 : 0, 0);
    // A plane's layer counts the planes of the same prop straight before it
    // (plane 0 has none): the run so far, one step a plane.
    uint32_t layer = 0;
    for (uint32_t i = 1; i < count; ++i) {
        // props[0] belongs to the ground, so the comparison starts at plane 2. Props 0, 7, 7, 7, 9
        // give planes 1 to 4 the layers 0, 1, 2, 0.
        layer = i >= 2 && props[i - 1] == props[i] ? layer + 1 : 0;
        data->map[i].propIndex = props[i];
        data->map[i].layer = layer;
        PropLayer entry = {};
        // Prop 7 on layer 2 gets the key 0x70002, which leads from a prop and layer back to the
        // plane.
        entry.key = (uint32_t)props[i] << 16 | layer;
        entry.plane = i;
        data->propLayers.Add(entry);
    }
    // The array is sized once: the table's links stay where they are.
    for (PropLayer& entry : data->propLayers)
        data->propLayerTable.Add(&entry, HashKeyU32(entry.key));
    return true;
}

bool ReadObstacles(ImportState* s, ByteReader* chunk) {
    ByteReader body;
    uint16_t   across, down, count;
    if (!MsChunkReadBody(s->stage, chunk, 13, &body) || !body.Read(&across) || !body.Read(&down) || !body.Read(&count))
        return false;
    ObstacleGrid* grid = &s->data->obstacles;
    // Widened before multiplying. Even 65535 by 65535 cells fit in 32 bits.
    uint32_t      cells = (uint32_t)across * down;
    // One test covers both arrays, so the raw copies below need no further bounds check.
    if (!body.Fits((uint64_t)cells * 3 + (uint64_t)count * 12))
        return false;
    grid->across = across;
    grid->down = down;
    // Sized before the cells are filled, because each cell keeps a pointer into this array, which
    // must not move afterwards.
    grid->obstacles.SetCount(count);
    grid->cells.SetCount(cells);
    const uint8_t* cellBytes = body.Here();
    // The obstacles are stored behind the cells, so their start depends on the cell count: a 4 by
    // 4 grid puts them 48 bytes in.
    memcpy(grid->obstacles.Ptr(), cellBytes + (size_t)cells * 3, (size_t)count * 12);
    for (uint32_t i = 0; i < cells; ++i) {
        StoredCell sc;
        // Copied out because the 3-byte records are packed and most do not start on an even
        // boundary a direct read could count on.
        memcpy(&sc, cellBytes + (size_t)i * 3, 3);
        // An empty cell may have first equal to count, since its pointer is then one past the end
        // and covers nothing.
        if ((uint32_t)sc.first + sc.count > count)
            return Reject("obstacle run of cell", 0, i);
        grid->cells[i].count = sc.count;
        grid->cells[i].first = grid->obstacles.Ptr() + sc.first;
    }
    return true;
}

// The checksum is read to get to the flag behind it and is not kept. Any nonzero flag counts as a
// mismatch.
bool ReadChecksum(ImportState* s, ByteReader* chunk) {
    ByteReader body;
    uint32_t   checksum;
    uint8_t    flag;
    if (!MsChunkReadBody(s->stage, chunk, 14, &body) || !body.Read(&checksum) || !body.Read(&flag))
        return false;
    s->data->mismatch = flag != 0;
    return true;
}

// The header is three plain words read directly from the chunk, not a tagged sub-chunk like the
// parts after it. The fast-save sequence is refused before magic and version are compared.
bool ReadHeader(ImportState*, ByteReader* chunk) {
    uint32_t header[3];
    if (!chunk->Read(&header))
        return false;
    if (header[2] == PATH_SEQUENCE_FAST_SAVE)
        return Reject("sequence", 0, header[2]);
    return header[0] == PATH_MAGIC && header[1] == PATH_VERSION;
}

// The stored start points are stepped over, not loaded, but the call is needed to bring the reader
// to the planes.
bool SkipStarts(ImportState* s, ByteReader* chunk) { return MsChunkSkip(s->stage, chunk); }

// The body is not used. The closing sub-chunk just has to be there, which shows the steps before
// it ended where they should.
bool ReadEnd(ImportState* s, ByteReader* chunk) {
    ByteReader body;
    return MsChunkReadBody(s->stage, chunk, MS_CHUNK_END_TAG, &body);
}

// One step of the import: its reader and the part of the progress it accounts for.
struct ImportStep {
    bool (*read)(ImportState*, ByteReader*);
    float share;
};

// The table is the chunk's layout, so its order cannot change: the steps share one reader, and
// ReadPlaneProps also needs the map that ReadPlanes sized. The shares add up to 1.
const ImportStep s_importSteps[] = {
    {ReadHeader, 0}, {SkipStarts, 0}, {ReadPlanes, 0.9f}, {ReadPlaneProps, 0.1f},
    {ReadObstacles, 0}, {ReadChecksum, 0}, {ReadEnd, 0},
};

}  // namespace

}  // namespace IPath

using namespace IPath;

// Returns null when any step fails. On success the new path object is built over the static data
// filled here.
IPath::Path* PathImport(const uint32_t guid[4], uint32_t bytes, const void* data, MsProgress* progress) {
    ASSERT(data || !bytes);
    CStaticData* staticData = new CStaticData();
    memcpy(staticData->guid, guid, 16);
    // Lives for this call only. Its pairing entries go with it, while the portals' pair pointers
    // remain, as they point into the planes' own blocks.
    ImportState state;
    state.stage = MAP_STAGE_BLOATED;
    state.data = staticData;
    state.progress = progress;
    state.nodeCounter = 0;
    state.trapezoidCounter = 0;
    ByteReader chunk(data, bytes);
    bool  ok = data != nullptr;
    for (const ImportStep& step : s_importSteps) {
        if (!ok)
            break;
        if (progress)
            progress->Push(step.share);
        // Each step continues where the last one left the reader. Push and Pop stay matched on
        // failure too, since the loop tests ok at its top.
        ok = step.read(&state, &chunk);
        if (progress)
            progress->Pop();
    }
    if (!ok) {
        // Nothing else holds the half-filled data yet, so it is deleted here directly.
        delete staticData;
        return nullptr;
    }
    return NewPath(staticData);
}
