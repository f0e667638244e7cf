// Draw batches: geosets in device buffers, geometry objects written per
// draw, material passes turned into texture stages and frame-buffer blends,
// lights, fog and clip planes.
//
// A batch is read whole first: each draw takes the description and texture
// set in force where it stands, then the draws of one reorder key are
// regrouped by description and texture set (keeping their order otherwise)
// and drawn pass by pass.
#include "engine/gr/dx9/DxInt.h"

#include "base/rtl/Log.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

// Ids index the geoset and pass vectors directly, so this bound also caps how far one id can grow
// them: at most 1,048,576 records.
constexpr uint32_t DX_MAX_ID = 1u << 20;
// Bounds the loop in DxPassesGet and sizes the count array handed to the core, which is indexed by
// pass number.
constexpr uint32_t DX_MAX_PASSES = 16;
constexpr uint32_t DX_MAX_VERTICES = 0x10000;    // 16-bit indices
// 3,145,728 indices, or 1,048,576 triangles; at two bytes each that is 6 MiB, so byte counts stay
// well inside 32 bits.
constexpr uint32_t DX_MAX_INDICES = 0x300000;
// Negative moves a pass nearer to the eye. On a 24-bit depth buffer 4e-6 of the range is about 67
// steps, enough to cover a rounding difference between two ways of transforming the same vertex.
constexpr float    DX_PASS_DEPTH_BIAS = -4e-6f;  // of the depth range

// ---------------------------------------------------------------------------
// The state shadow: a draw states its whole pass, the device hears only the
// values that changed since the draw before.

// Whether the value is news to the device; it is known from then on.
template <class T>
static bool DxShadowTake(bool* known, T* held, T value) {
    // The held value alone cannot tell "never sent" from "sent and equal", so the known flag is
    // tested first; without it a first value that matches the fresh shadow would be swallowed.
    if (*known && *held == value)
        return false;
    *known = true;
    *held = value;
    return true;
}

void DxSetRenderState(DxContext* ctx, D3DRENDERSTATETYPE state, DWORD value) {
    DxStateShadow& s = ctx->shadow;
    // The range test stands before the lookup, so a state number past the table is not used as an
    // index; it goes to the device on every call.
    if ((uint32_t)state < DxStateShadow::RENDER_STATES && !DxShadowTake(&s.renderKnown[state], &s.render[state], value))
        return;
    DxCountState(ctx)->SetRenderState(state, value);
}

// The same for a state of a stage's table; a stage or state outside it is
// always news.
template <size_t N>
static bool DxStageTake(bool (&known)[DX_MAX_STAGES][N], DWORD (&held)[DX_MAX_STAGES][N], DWORD stage, uint32_t state,
                        DWORD value) {
    // The order of the tests matters: stage and state are proved in range before either indexes
    // the tables.
    return stage >= DX_MAX_STAGES || state >= N || DxShadowTake(&known[stage][state], &held[stage][state], value);
}

void DxSetStageState(DxContext* ctx, DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) {
    if (DxStageTake(ctx->shadow.stageKnown, ctx->shadow.stage, stage, (uint32_t)state, value))
        DxCountState(ctx)->SetTextureStageState(stage, state, value);
}

void DxSetSamplerState(DxContext* ctx, DWORD stage, D3DSAMPLERSTATETYPE state, DWORD value) {
    if (DxStageTake(ctx->shadow.samplerKnown, ctx->shadow.sampler, stage, (uint32_t)state, value))
        DxCountState(ctx)->SetSamplerState(stage, state, value);
}

// The device holds a reference to a bound texture, so the pointer of the one
// bound cannot come back as another texture's while it is bound.
void DxSetTexture(DxContext* ctx, DWORD stage, IDirect3DBaseTexture9* texture) {
    DxStateShadow& s = ctx->shadow;
    // A null texture is a value like any other here: unbinding is sent once, then held back until
    // something else is bound.
    if (stage < DX_MAX_STAGES && !DxShadowTake(&s.textureKnown[stage], &s.texture[stage], texture))
        return;
    DxCountState(ctx)->SetTexture(stage, texture);
}

// Must run whenever device states may have changed by any way other than the setters above, for
// instance when the device falls back to its defaults. A stale entry would hold back a call the
// device needs.
void DxForgetStates(DxContext* ctx) { ctx->shadow = DxStateShadow{}; }

// ---------------------------------------------------------------------------
// Vertex formats

static uint32_t DxFvfSize(uint32_t fvf) {
    // Adds up the bytes of one packed vertex. Position, normal, diffuse and one texture set give
    // 12 + 12 + 4 + 8 = 36. The result is used both as stride and to size scratch memory, so it
    // has to agree with the layout the core writes.
    uint32_t size = 0;
    size += (fvf & GR_FVF_POSITION) ? 12 : 0;
    size += (fvf & GR_FVF_GROUP) ? 4 : 0;
    size += (fvf & GR_FVF_NORMAL) ? 12 : 0;
    size += (fvf & GR_FVF_DIFFUSE) ? 4 : 0;
    size += (fvf & GR_FVF_TANGENT) ? 12 : 0;
    size += (fvf & GR_FVF_BITANGENT) ? 12 : 0;
    size += (fvf & GR_FVF_TANGENT_FRAME) ? 12 : 0;
    for (uint32_t k = 0; k < 8; ++k)
        size += (fvf & (GR_FVF_TEXCOORD0 << k)) ? 8 : 0;
    return size;
}

// The format Direct3D can draw: position, normal, colour and a run of
// texture sets from set 0; for vertex programs the tangent and bitangent too.
static uint32_t DxFvfDrawable(uint32_t fvf, bool frame = false) {
    // Counting stops at the first gap: a format with sets 0, 1 and 3 yields 2, and set 3 is
    // dropped. The caller must then convert the vertices, because the stride has changed.
    uint32_t sets = 0;
    while (sets < 8 && (fvf & (GR_FVF_TEXCOORD0 << sets)))
        ++sets;
    // The group index is left out on purpose of the kept bits: it picks a matrix during conversion
    // and has no place in a vertex the device reads.
    const uint32_t kept = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE |
                          (frame ? (uint32_t)(GR_FVF_TANGENT | GR_FVF_BITANGENT) : 0u);
    return (fvf & kept) | GR_FVF_TEXCOORDS(sets);
}

// The declaration of a drawable format with a tangent or bitangent, which no
// fixed format can name; made once per format.
static IDirect3DVertexDeclaration9* DxDeclaration(DxContext* ctx, uint32_t fvf) {
    // A linear search over the formats seen so far. A null found here is a remembered failure,
    // which DxDrawOne answers by skipping the draw.
    for (const auto& known : ctx->declarations) {
        if (known.first == fvf)
            return known.second;
    }
    // Five fixed elements, eight texture sets and the end mark make at most 14 entries, so 16 hold
    // every case.
    D3DVERTEXELEMENT9 elements[16] = {};
    uint32_t          n = 0;
    WORD              offset = 0;
    // Appends an element if the format has its bit and moves the running offset on. The calls
    // below must therefore follow the order of the fields in memory: with all five fixed fields
    // present they land at 0, 12, 24, 28 and 40, and texture set 0 at 52.
    auto add = [&](uint32_t bit, BYTE type, BYTE usage, BYTE index, WORD bytes) {
        if (!(fvf & bit))
            return;
        elements[n++] = {0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index};
        offset = (WORD)(offset + bytes);
    };
    add(GR_FVF_POSITION, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
    add(GR_FVF_NORMAL, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
    add(GR_FVF_DIFFUSE, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4);
    add(GR_FVF_TANGENT, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT, 0, 12);
    add(GR_FVF_BITANGENT, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL, 0, 12);
    for (uint32_t k = 0; k < 8; ++k)
        add(GR_FVF_TEXCOORD0 << k, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, (BYTE)k, 8);
    elements[n] = D3DDECL_END();
    IDirect3DVertexDeclaration9* declaration = nullptr;
    HRESULT hr = DxCountMade(ctx)->CreateVertexDeclaration(elements, &declaration);
    if (FAILED(hr))
        DxLogFailure("IDirect3DDevice9::CreateVertexDeclaration", hr);
    // Stored even when creation failed and the pointer is null, so that a format the device
    // refuses is tried and logged once instead of on each draw. DxDrawReleaseAll releases the
    // others.
    ctx->declarations.emplace_back(fvf, declaration);
    return declaration;
}

// Expects a format already cut down by DxFvfDrawable and without tangent or bitangent, since those
// have no fixed-format code and go through DxDeclaration. Two texture sets put 2 in the count
// field, 0x200; each set is two floats by default.
static DWORD DxFvfToD3d(uint32_t fvf) {
    DWORD d3d = D3DFVF_XYZ;
    if (fvf & GR_FVF_NORMAL)
        d3d |= D3DFVF_NORMAL;
    if (fvf & GR_FVF_DIFFUSE)
        d3d |= D3DFVF_DIFFUSE;
    uint32_t sets = 0;
    while (sets < 8 && (fvf & (GR_FVF_TEXCOORD0 << sets)))
        ++sets;
    return d3d | (sets << D3DFVF_TEXCOUNT_SHIFT);
}

// ---------------------------------------------------------------------------
// Geosets

static bool DxIndicesValid(const uint16_t* indices, uint32_t count, uint32_t vertexCount) {
    // A null pointer passes when there is nothing to read, as with a geoset drawn without indices.
    if (count && !indices)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        // One index past the end would make the device fetch beyond the vertices. With 4 vertices,
        // 3 is accepted and 4 refuses the whole list.
        if (indices[i] >= vertexCount)
            return false;
    }
    return true;
}

static void DxGeosetDrop(DxGeoset* g) {
    // Releases whatever buffers exist and then resets the record. That also clears the valid and
    // refused marks, so the next DxGeosetGet for the id asks the core afresh.
    if (g->vb)
        g->vb->Release();
    if (g->ib)
        g->ib->Release();
    *g = DxGeoset{};
}

static bool DxGeosetFill(DxContext* ctx, DxGeoset* g, const void* vertices, uint32_t sourceFvf,
                         const uint16_t* indices) {
    // The managed pool keeps a system copy, so these buffers outlive a device reset. The size
    // cannot overflow: at most 65,536 vertices of at most 92 bytes, about 6 million. A buffer made
    // before a later step fails stays in the record, and the caller drops it.
    HRESULT hr = DxCountMade(ctx)->CreateVertexBuffer(g->vertexCount * g->stride, D3DUSAGE_WRITEONLY, 0,
                                                      D3DPOOL_MANAGED, &g->vb,
                                         nullptr);
    void*   dest = nullptr;
    // The result is carried from step to step, so the lock is tried only on a buffer that was made
    // and a single test below covers both calls.
    if (SUCCEEDED(hr))
        hr = g->vb->Lock(0, 0, &dest, 0);
    if (FAILED(hr)) {
        DxLogFailure("IDirect3DVertexBuffer9::Lock", hr);
        return false;
    }
    // Equal formats mean equal layouts and a plain copy will do. Otherwise the core repacks the
    // fields; no matrices are passed because grouped geosets do not come here.
    if (sourceFvf == g->fvf)
        memcpy(dest, vertices, (size_t)g->vertexCount * g->stride);
    else
        ctx->cb.convertVertices(dest, g->fvf, vertices, sourceFvf, g->vertexCount, nullptr);
    g->vb->Unlock();
    ++ctx->frame.bufferUploads;
    ctx->frame.bufferBytes += g->vertexCount * g->stride;
    // Without indices no index buffer is made, and DxDrawMesh takes the vertices three by three in
    // order.
    if (!g->indexCount)
        return true;
    hr = DxCountMade(ctx)->CreateIndexBuffer(g->indexCount * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                             &g->ib,
                                nullptr);
    if (SUCCEEDED(hr))
        hr = g->ib->Lock(0, 0, &dest, 0);
    if (FAILED(hr)) {
        DxLogFailure("IDirect3DIndexBuffer9::Lock", hr);
        return false;
    }
    memcpy(dest, indices, (size_t)g->indexCount * 2);
    g->ib->Unlock();
    ++ctx->frame.bufferUploads;
    ctx->frame.bufferBytes += g->indexCount * 2;
    return true;
}

// Holds the record of an id and marks it created, so that the core's release
// of the id comes here.
static DxGeoset* DxGeosetKeep(DxContext* ctx, uint32_t id, const DxGeoset& g) {
    // Growing the vector may move every record, so a pointer from an earlier DxGeosetGet does not
    // outlast a call for another id. The copy takes over the buffer references: the caller's
    // record must not be dropped as well.
    if (id >= ctx->geosets.size())
        ctx->geosets.resize((size_t)id + 1);
    ctx->geosets[id] = g;
    if (ctx->cb.idMarkCreated)
        ctx->cb.idMarkCreated(ctx->deviceId, DDI_ID_GEOSET, id);
    return &ctx->geosets[id];
}

static DxGeoset* DxGeosetGet(DxContext* ctx, uint32_t id) {
    // Id 0 stands for no geoset; the upper bound keeps a stray id from growing the vector without
    // limit.
    if (id == 0 || id >= DX_MAX_ID)
        return nullptr;
    // A refused geoset answers null at once, without asking the core or logging again. An id whose
    // buffers could not be made has neither mark and is tried again on the next draw.
    if (id < ctx->geosets.size() && (ctx->geosets[id].valid || ctx->geosets[id].refused))
        return ctx->geosets[id].valid ? &ctx->geosets[id] : nullptr;
    const DdiCallbacks& cb = ctx->cb;
    if (!cb.geosetGetIndices || !cb.geosetGetVertices || !cb.convertVertices)
        return nullptr;
    uint32_t        indexCount = 0, usedVertices = 0, vertexCount = 0, fvf = 0;
    const uint16_t* indices = nullptr;
    const void*     vertices = nullptr;
    cb.geosetGetIndices(id, &indexCount, &indices, &usedVertices);
    cb.geosetGetVertices(id, &vertexCount, &vertices, &fvf);
    // The checks run from cheap to dear: the index list is walked only once the counts are known
    // to be within bounds and the vertices are there.
    if (!(fvf & GR_FVF_POSITION) || !vertices || !vertexCount || vertexCount > DX_MAX_VERTICES ||
        indexCount > DX_MAX_INDICES || !DxIndicesValid(indices, indexCount, vertexCount)) {
        LogMsg(2, "Dx: geoset %u (%u vertices, %u indices, format %#x) refused", id, vertexCount, indexCount, fvf);
        // The refusal is kept as a record and the id marked created, so a release of the id wipes
        // it and new contents get another chance.
        DxGeoset refused;
        refused.refused = true;
        DxGeosetKeep(ctx, id, refused);
        return nullptr;
    }
    DxGeoset g;
    g.fvf = DxFvfDrawable(fvf);
    g.stride = DxFvfSize(g.fvf);
    g.vertexCount = vertexCount;
    g.indexCount = indexCount;
    // A grouped geoset gets no buffers, since its vertices depend on the matrices of the model
    // being drawn. The record then serves as proof that the geoset was checked, with its counts
    // and drawable format.
    g.grouped = (fvf & GR_FVF_GROUP) != 0;
    if (!g.grouped && !DxGeosetFill(ctx, &g, vertices, fvf, indices)) {
        DxGeosetDrop(&g);
        return nullptr;
    }
    g.valid = true;
    return DxGeosetKeep(ctx, id, g);
}

// Empties the slot but leaves the vector's length alone; an id beyond the vector was not loaded
// and needs nothing.
void DxDrawReleaseGeoset(DxContext* ctx, uint32_t id) {
    if (id < ctx->geosets.size())
        DxGeosetDrop(&ctx->geosets[id]);
}

// ---------------------------------------------------------------------------
// Material passes

static const DdiStage DX_DEFAULT_PASS[2] = {
    {0x10, 0, 16, 0, -1, -1, -1, DDI_INVALID_ID, DDI_INVALID_ID},
    {0, 0, DDI_TEXOPS, 0, -1, -1, -1, DDI_INVALID_ID, DDI_INVALID_ID},
};

// Replaces any passes gathered so far by a single one: a stage that shows the vertex colour, and
// the end record, known by its alpha op of DDI_TEXOPS, whose colour op 0 overwrites the frame
// buffer.
static void DxPassesDefault(DxPasses* p) {
    p->passes.assign(1, std::vector<DdiStage>(DX_DEFAULT_PASS, DX_DEFAULT_PASS + 2));
}

DxChunkPass::~DxChunkPass() {
    // Either program may be missing when building the pass stopped halfway. Passes are held by
    // unique_ptr, so clearing or replacing a DxPasses record ends here.
    if (pixel)
        pixel->Release();
    if (vertex)
        vertex->Release();
}

constexpr uint32_t DX_CHUNK_TAG = 0x53395844;  // "DX9S"
constexpr uint32_t DX_RECORD_PIXEL = 0x31485350, DX_RECORD_VERTEX = 0x31485356;  // "PSH1", "VSH1"
constexpr uint32_t DX_RECORD_CONSTANTS = 0x54534E43, DX_RECORD_BLEND = 0x444E4C42;  // "CNST", "BLND"

static uint32_t DxReadU32(const uint8_t* p) {
    // Copied byte by byte because the data need not lie on a four-byte address. On a little-endian
    // machine the bytes C, N, S, T read as 0x54534E43, which is how the tags above compare.
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

// The registers of a "CNST" record's names; false when a name runs past
// the record or there are too many.
static bool DxChunkConstants(DxContext* ctx, const uint8_t* names, uint32_t bytes, std::vector<DxConstSlot>* slots) {
    // Names lie end to end, each closed by a zero byte. For "tint" and "fog" in 9 bytes, pos goes
    // 0, 5, 9 and the loop ends. The search is limited to the bytes left, so an unclosed name is
    // found out before it is used as a string.
    for (uint32_t pos = 0; pos < bytes;) {
        const uint8_t* end = (const uint8_t*)memchr(names + pos, 0, bytes - pos);
        if (!end || !DxConstantsAddName(ctx, (const char*)names + pos, slots))
            return false;
        pos = (uint32_t)(end - names) + 1;
    }
    return true;
}

// The pass of a binary description's device chunk; null when it has none it
// can draw (a chunk it cannot read is logged).
static std::unique_ptr<DxChunkPass> DxChunkRead(DxContext* ctx, uint32_t id) {
    const DdiCallbacks& cb = ctx->cb;
    // Each callback is tested before it is used; a description that is not binary ends here and
    // keeps to its layer passes.
    if (!cb.materialIsBinary || !cb.materialGetBinary || !cb.materialIsBinary(id))
        return nullptr;
    uint32_t        ddiFlags = 0, mapCount = 0;
    const uint32_t* map = nullptr;
    const uint8_t*  chunk = (const uint8_t*)cb.materialGetBinary(id, DX_CHUNK_TAG, &ddiFlags, &mapCount, &map);
    if (!chunk)
        return nullptr;
    // The size stands at offset 4 and counts the payload from offset 8 on, without those first
    // eight bytes.
    const uint32_t size = DxReadU32(chunk + 4);
    const uint8_t* payload = chunk + 8;
    const uint8_t* programs[2] = {};
    uint32_t       programBytes[2] = {};
    auto           pass = std::make_unique<DxChunkPass>();
    const char*    fault = nullptr;
    // pos stays at or below size, because each step is checked against what is left before it is
    // added; the unsigned difference therefore cannot wrap. Fewer than 8 bytes cannot hold a
    // record's tag and length, and they end the walk without a fault.
    for (uint32_t pos = 0; !fault && size - pos >= 8;) {
        const uint32_t tag = DxReadU32(payload + pos), bytes = DxReadU32(payload + pos + 4);
        const uint8_t* data = payload + pos + 8;
        // Compared with the bytes left instead of adding to pos, as a huge length would wrap the
        // sum and slip through.
        if (bytes > size - pos - 8) {
            fault = "a record runs past the chunk";
            break;
        }
        if (tag == DX_RECORD_PIXEL || tag == DX_RECORD_VERTEX) {
            // Slot 0 is the pixel program and slot 1 the vertex program. A later record of the
            // same tag replaces the earlier one; nothing is created until the whole chunk has been
            // read.
            const uint32_t k = tag == DX_RECORD_PIXEL ? 0 : 1;
            programs[k] = data;
            programBytes[k] = bytes;
        } else if (tag == DX_RECORD_CONSTANTS) {
            // A second constants record starts over instead of adding to the first.
            pass->constants.clear();
            if (!DxChunkConstants(ctx, data, bytes, &pass->constants))
                fault = "constant names";
        } else if (tag == DX_RECORD_BLEND && bytes >= 4) {
            pass->frameOp = DxReadU32(data);
        }
        // Records are padded to four bytes: a length of 5 steps 8. For a length within 3 of the
        // 32-bit limit the rounding would wrap to a tiny step, so it is used as it is.
        const uint32_t step = bytes + 3 < bytes ? bytes : (bytes + 3) & ~3u;
        // The last record may come without its padding: 5 bytes of data with exactly 5 left are
        // accepted, and the walk simply ends.
        if (step > size - pos - 8)
            break;
        pos += 8 + step;
    }
    // A readable chunk with no pixel program is no error; the caller gets null and uses the
    // default pass, and nothing is logged.
    if (!fault && !programs[0])
        return nullptr;
    char what[32];
    snprintf(what, sizeof(what), "of description %u", id);
    if (!fault) {
        pass->pixel = DxProgramCreate(ctx, true, programs[0], programBytes[0], what);
        if (programs[1])
            pass->vertex = DxProgramCreate(ctx, false, programs[1], programBytes[1], what);
        // The pixel program is required, the vertex program only if the chunk brought one. When
        // one of the two fails, returning null destroys the pass and its destructor releases the
        // other.
        if (!pass->pixel || (programs[1] && !pass->vertex))
            fault = "program refused";
    }
    if (fault) {
        LogMsg(2, "Dx: the device chunk %s cannot be drawn (%s)", what, fault);
        return nullptr;
    }
    return pass;
}

// Passes of a description: asked one by one, each offered a whole set of
// stages; a description that cannot give one gets the default pass. A binary
// description without a layer table is drawn from its device chunk.
static DxPasses* DxPassesGet(DxContext* ctx, uint32_t id) {
    // One shared fallback for ids that cannot be looked up. Callers get a pointer to it, so they
    // must treat it as read-only.
    static DxPasses s_default;
    if (!s_default.valid) {
        DxPassesDefault(&s_default);
        s_default.valid = true;
    }
    if (id == 0 || id >= DX_MAX_ID || !ctx->cb.materialGetPass)
        return &s_default;
    // Asked once per id and kept until DxDrawReleasePasses. The pointer holds until the vector
    // grows for another id or this id is released.
    if (id < ctx->passes.size() && ctx->passes[id].valid)
        return &ctx->passes[id];
    DxPasses p;
    uint32_t stageCounts[DX_MAX_PASSES] = {};
    for (uint32_t pass = 0; pass < DX_MAX_PASSES; ++pass) {
        // One more than the stages, to leave room for the end record that closes each pass.
        const uint32_t offer = DX_MAX_STAGES + 1;
        DdiStage       records[offer];
        uint32_t       last = 0;
        stageCounts[pass] = offer;
        uint32_t answer = ctx->cb.materialGetPass(id, pass, stageCounts, records, &p.ddiFlags, &last);
        // The device chunk is looked at only when the core has no first pass at all. p.passes then
        // stays empty, and DxDrawOne must test the chunk before it goes through the passes.
        if (!answer && pass == 0 && (p.chunk = DxChunkRead(ctx, id)))
            break;
        uint32_t count = stageCounts[pass];
        // The order guards the array: the count is known to be between 1 and the offer before the
        // last record is read. That record must be the end record, told by an alpha op of
        // DDI_TEXOPS.
        if (!answer || !count || count > offer || records[count - 1].alphaOp != DDI_TEXOPS) {
            if (answer)
                LogMsg(2, "Dx: description %u pass %u of %u records refused", id, pass, count);
            // Discards earlier passes too, even good ones: a description is drawn in full or by
            // the default, not in part.
            DxPassesDefault(&p);
            break;
        }
        // The end record is stored with its stages because it carries the frame-buffer op and the
        // program ids of the pass. A stored pass is thus never empty, which DxApplyStages and
        // DxDrawOne rely on.
        p.passes.emplace_back(records, records + count);
        if (last)
            break;
    }
    p.valid = true;
    if (id >= ctx->passes.size())
        ctx->passes.resize((size_t)id + 1);
    // Stored only when complete. Marking the id created lets the core call back on release, where
    // the slot is emptied.
    ctx->passes[id] = std::move(p);
    if (ctx->cb.idMarkCreated)
        ctx->cb.idMarkCreated(ctx->deviceId, DDI_ID_SHADER, id);
    return &ctx->passes[id];
}

void DxDrawReleasePasses(DxContext* ctx, uint32_t id) {
    // Assigning an empty record frees the chunk's programs and clears the valid mark, so the next
    // use asks the core again.
    if (id < ctx->passes.size())
        ctx->passes[id] = DxPasses{};
}

void DxDrawReleaseAll(DxContext* ctx) {
    // Geoset records are plain copies that do not release their buffers by themselves, so each is
    // dropped before the vector is cleared. The passes need no such loop: their destructors
    // release the programs.
    for (DxGeoset& g : ctx->geosets)
        DxGeosetDrop(&g);
    ctx->geosets.clear();
    ctx->passes.clear();
    for (const auto& known : ctx->declarations) {
        // Null entries stand for formats whose declaration could not be made.
        if (known.second)
            known.second->Release();
    }
    ctx->declarations.clear();
}

// ---------------------------------------------------------------------------
// Texture stages

struct DxOpArgs {
    // arg0 matters only to the three-operand ops, LERP and MULTIPLYADD; for the others it is
    // filled with a harmless value.
    D3DTEXTUREOP op;
    DWORD        arg0, arg1, arg2;
};

// The stage form of a texture op over S (arg1) and D (arg2).
static DxOpArgs DxStageOp(uint32_t op, DWORD s, DWORD d) {
    // A spreads an argument's alpha over all channels, C takes one minus it. The device computes
    // LERP as arg0 * arg1 + (1 - arg0) * arg2 and MULTIPLYADD as arg0 + arg1 * arg2, which
    // explains the operand order in the cases below.
    const DWORD A = D3DTA_ALPHAREPLICATE, C = D3DTA_COMPLEMENT;
    switch (op) {
    case 0: return {D3DTOP_SELECTARG1, s, s, d};
    case 1:
    case 2:
    // S * Sa + D * (1 - Sa). With S 0.8, D 0.4 and Sa 0.25: 0.2 + 0.3 = 0.5. Ops 1 and 2 share it
    // here; what sets them apart is the alpha test in DxDrawSetFrameOp.
    case 7: return {D3DTOP_LERP, s | A, s, d};
    case 3: return {D3DTOP_ADD, s, s, d};
    // D + S * Sa: what is there already, plus the source weighted by its alpha.
    case 4: return {D3DTOP_MULTIPLYADD, d, s, s | A};
    // S + D * (1 - Sa), the complement bit supplying the one minus.
    case 5: return {D3DTOP_MULTIPLYADD, s, d, s | A | C};
    // S + D - S * D, which cannot pass 1: 0.5 and 0.5 give 0.75 where a plain add would reach 1.
    case 6: return {D3DTOP_ADDSMOOTH, s, s, d};
    case 8: return {D3DTOP_LERP, s | A, d, s};
    case 9: return {D3DTOP_SUBTRACT, s, s, d};
    // Op 7 with S and D exchanged: a high source alpha keeps D.
    case 10: return {D3DTOP_SUBTRACT, s, d, s};
    case 11: return {D3DTOP_MODULATE, s, s, d | A};
    // The device subtracts arg2 from arg1, so D - S needs the operands swapped against case 9.
    case 12: return {D3DTOP_MODULATE, s, d, s | A};
    case 13: return {D3DTOP_MODULATE, s, s, d};
    case 14: return {D3DTOP_MODULATE2X, s, s, d};
    case 15: return {D3DTOP_MODULATE, s, d, s | A | C};
    case 17:
    case 18:
    // Weighted by the alpha of D: D * Da + S * (1 - Da). Case 21 is the same with S and D
    // exchanged.
    case 22: return {D3DTOP_LERP, d | A, d, s};
    case 19: return {D3DTOP_MULTIPLYADD, d, s, d | A | C};
    case 20: return {D3DTOP_MULTIPLYADD, s, d, d | A};
    case 21: return {D3DTOP_LERP, d | A, s, d};
    case 23: return {D3DTOP_BUMPENVMAP, s, D3DTA_TEXTURE, d};
    default: return {D3DTOP_SELECTARG1, d, d, d};  // 16: keep
    }
}

static DWORD DxArg(uint32_t args, uint32_t texture, uint32_t constant, uint32_t vertex, uint32_t complement) {
    // The first matching bit wins, in the order texture, constant, vertex; with none the argument
    // is the result of the stage before. A mask of 0 cannot match, which is how a caller rules a
    // source out.
    DWORD arg = (args & texture)    ? D3DTA_TEXTURE
                : (args & constant) ? D3DTA_TFACTOR
                : (args & vertex)   ? D3DTA_DIFFUSE
                                    : D3DTA_CURRENT;
    return arg | ((args & complement) ? D3DTA_COMPLEMENT : 0);
}

static void DxSetStageOps(DxContext* ctx, uint32_t stage, const DdiStage& rec) {
    // D is given no texture bit, so it comes from the constant, the vertex colour or the previous
    // stage. Args 0x1 makes the colour source the texture, while the alpha source, whose bit is
    // 0x2, stays with the previous stage.
    DWORD cs = DxArg(rec.args, 0x1, 0x4, 0x10, 0x40), cd = DxArg(rec.args, 0, 0x100, 0x400, 0x1000);
    DWORD as = DxArg(rec.args, 0x2, 0x8, 0x20, 0x80), ad = DxArg(rec.args, 0, 0x200, 0x800, 0x2000);
    DxOpArgs color = DxStageOp(rec.colorOp, cs, cd);
    // Op 23 perturbs texture coordinates and has no alpha form, so alpha is passed through with op
    // 16.
    DxOpArgs alpha = DxStageOp(rec.alphaOp == 23 ? 16 : rec.alphaOp, as, ad);
    DxSetStageState(ctx, stage, D3DTSS_COLOROP, color.op);
    DxSetStageState(ctx, stage, D3DTSS_COLORARG0, color.arg0);
    DxSetStageState(ctx, stage, D3DTSS_COLORARG1, color.arg1);
    DxSetStageState(ctx, stage, D3DTSS_COLORARG2, color.arg2);
    DxSetStageState(ctx, stage, D3DTSS_ALPHAOP, alpha.op);
    DxSetStageState(ctx, stage, D3DTSS_ALPHAARG0, alpha.arg0);
    DxSetStageState(ctx, stage, D3DTSS_ALPHAARG1, alpha.arg1);
    DxSetStageState(ctx, stage, D3DTSS_ALPHAARG2, alpha.arg2);
}

static void DxSetSampler(DxContext* ctx, uint32_t stage, uint32_t flags) {
    DxSetSamplerState(ctx, stage, D3DSAMP_ADDRESSU, (flags & 0x80) ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP);
    DxSetSamplerState(ctx, stage, D3DSAMP_ADDRESSV, (flags & 0x100) ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP);
    // Anisotropic filtering is asked for by the record or by the metric, but needs the adapter's
    // support in either case.
    bool  aniso = ((flags & 0x20000) || ctx->metrics[GR_METRIC_FILTER] >= 2) &&
                 (ctx->caps.TextureFilterCaps & D3DPTFILTERCAPS_MINFANISOTROPIC) && ctx->caps.MaxAnisotropy > 1;
    // The point flag outranks anisotropy, and linear is what remains.
    DWORD filter = (flags & 0x2000) ? (DWORD)D3DTEXF_POINT : aniso ? (DWORD)D3DTEXF_ANISOTROPIC : (DWORD)D3DTEXF_LINEAR;
    DxSetSamplerState(ctx, stage, D3DSAMP_MINFILTER, filter);
    // The capability checked above covers minification only, so magnification falls back to linear
    // when the minification filter is anisotropic.
    DxSetSamplerState(ctx, stage, D3DSAMP_MAGFILTER, filter == D3DTEXF_ANISOTROPIC ? (DWORD)D3DTEXF_LINEAR : filter);
    // At most 4: an adapter that offers 16 is held to 4, one that offers 2 gets 2.
    if (aniso)
        DxSetSamplerState(ctx, stage, D3DSAMP_MAXANISOTROPY, ctx->caps.MaxAnisotropy < 4 ? ctx->caps.MaxAnisotropy : 4);
    bool  trilinear = ctx->metrics[GR_METRIC_TRILINEAR] || ctx->metrics[GR_METRIC_FILTER] >= 1;
    // The record's flag for no mip levels outranks the metrics; otherwise they choose between
    // blending two levels and snapping to the nearest.
    DWORD mip = (flags & 0x10000) ? (DWORD)D3DTEXF_NONE : trilinear ? (DWORD)D3DTEXF_LINEAR : (DWORD)D3DTEXF_POINT;
    DxSetSamplerState(ctx, stage, D3DSAMP_MIPFILTER, mip);
    // Positive picks smaller, softer levels and negative sharper ones; if both flags are set,
    // 0x4000 wins.
    float bias = (flags & 0x4000) ? 0.5f : (flags & 0x8000) ? -0.5f : 0.0f;
    DWORD biasBits;
    // The device takes this state as a DWORD holding the bits of a float; a cast would convert 0.5
    // to 0.
    memcpy(&biasBits, &bias, 4);
    DxSetSamplerState(ctx, stage, D3DSAMP_MIPMAPLODBIAS, biasBits);
    // The largest level the sampler may use, held to 4. A value of 2 makes a 256-texel texture
    // start at its 64-texel level.
    uint32_t skip = ctx->metrics[GR_METRIC_TEXTURE_LOD] < 4 ? ctx->metrics[GR_METRIC_TEXTURE_LOD] : 4;
    DxSetSamplerState(ctx, stage, D3DSAMP_MAXMIPLEVEL, skip);
}

void DxDrawApplySamplers(DxContext* ctx) {
    // Gives each stage what a record without flags would get under the current metrics: wrapped,
    // with no bias. DxApplyStages still sets the samplers of the stages a pass uses.
    for (uint32_t stage = 0; stage < DX_MAX_STAGES; ++stage)
        DxSetSampler(ctx, stage, 0);
}

static DWORD DxCoordIndex(int32_t texArray, uint32_t stage) {
    // Negative values ask the device to generate coordinates from the camera-space vertex, with
    // the stage's own number in the low bits. 0 to 7 pick a set of the vertex, and any other
    // value, such as -4 or 9, falls back to set 0.
    switch (texArray) {
    case -1: return D3DTSS_TCI_CAMERASPACEPOSITION | stage;
    case -2: return D3DTSS_TCI_CAMERASPACENORMAL | stage;
    case -3: return D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR | stage;
    default: return texArray >= 0 && texArray < 8 ? (DWORD)texArray : 0;
    }
}

static void DxSetStageTransform(DxContext* ctx, uint32_t stage, const DdiStage& rec, uint32_t modelId, bool cube) {
    const float*      matrix = nullptr;
    if (rec.transform >= 0 && ctx->cb.modelGetTextureMatrices) {
        uint32_t slot = (uint32_t)rec.transform, is3d = (rec.texFlags & 0x1000) ? 1 : 0;
        // A callback that has no matrix leaves the pointer null, which is handled like a record
        // without a transform.
        ctx->cb.modelGetTextureMatrices(modelId, 1, &slot, &is3d, &matrix);
    }
    if (!matrix && cube && (rec.texArray == -2 || rec.texArray == -3)) {
        // Camera-space directions turned back into the world's: the view's
        // rotation, transposed.
        float world[16] = {};
        // Reads ctx->view, so DxSetTransforms must have run for this draw. For a pure rotation the
        // transpose is the inverse.
        for (uint32_t r = 0; r < 3; ++r) {
            for (uint32_t c = 0; c < 3; ++c)
                world[r * 4 + c] = ctx->view[c * 4 + r];
        }
        world[15] = 1;
        DxCountState(ctx)->SetTransform((D3DTRANSFORMSTATETYPE)(D3DTS_TEXTURE0 + stage), (const D3DMATRIX*)world);
        DxSetStageState(ctx, stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
        return;
    }
    if (!matrix) {
        // Has to be stated, not skipped: the stage would otherwise go on using the matrix an
        // earlier draw left there.
        DxSetStageState(ctx, stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        return;
    }
    if (rec.texArray == -1) {
        // Camera-space positions under a projective transform (depth mixed
        // into u or v) are divided by its third output: a picture of the
        // screen laid over the draw.
        uint32_t     slot = (uint32_t)rec.transform, full = 1;
        const float* projective = nullptr;
        // Asked again for the full matrix, since the form requested first may lack the third row
        // that decides the case. Elements 8 and 9 are that row's share in u and v: non-zero means
        // that depth shifts the coordinates.
        ctx->cb.modelGetTextureMatrices(modelId, 1, &slot, &full, &projective);
        if (projective && (projective[8] != 0 || projective[9] != 0)) {
            DxCountState(ctx)->SetTransform((D3DTRANSFORMSTATETYPE)(D3DTS_TEXTURE0 + stage),
                                            (const D3DMATRIX*)projective);
            DxSetStageState(ctx, stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
            return;
        }
        // The matrix is fetched anew instead of trusting the first pointer, because the call in
        // between may have reused the memory behind it.
        uint32_t is3d = (rec.texFlags & 0x1000) ? 1 : 0;
        ctx->cb.modelGetTextureMatrices(modelId, 1, &slot, &is3d, &matrix);
    }
    DxCountState(ctx)->SetTransform((D3DTRANSFORMSTATETYPE)(D3DTS_TEXTURE0 + stage), (const D3DMATRIX*)matrix);
    DxSetStageState(ctx, stage, D3DTSS_TEXTURETRANSFORMFLAGS,
                    (rec.texFlags & 0x1000) ? D3DTTFF_COUNT3 : D3DTTFF_COUNT2);
}

struct DxTextureSet {
    // A view of ids owned by the core. Where ids is null, count must be 0, as DxApplyStages checks
    // an index against count alone.
    uint32_t        count = 0;
    const uint32_t* ids = nullptr;
};

static void DxApplyStages(DxContext* ctx, const std::vector<DdiStage>& pass, const DxTextureSet& set,
                          uint32_t modelId) {
    uint32_t limit = std::min<uint32_t>(ctx->caps.MaxTextureBlendStages, DX_MAX_STAGES);
    // The end record is not a stage, hence the minus one; an empty pass would wrap to a huge
    // number. Stages beyond the adapter's limit are dropped from the end.
    uint32_t stages = (uint32_t)pass.size() - 1;
    if (stages > limit)
        stages = limit;
    for (uint32_t stage = 0; stage < stages; ++stage) {
        const DdiStage& rec = pass[stage];
        DxTexture*      tex = nullptr;
        // A layer of -1 or beyond the set binds no texture. That still has to be told to the
        // device, or the stage would keep the texture of an earlier draw.
        if (rec.texLayer >= 0 && (uint32_t)rec.texLayer < set.count)
            tex = DxTextureGet(ctx, set.ids[rec.texLayer]);
        DxSetTexture(ctx, stage, tex ? tex->Base() : nullptr);
        DxSetStageOps(ctx, stage, rec);
        DxSetStageState(ctx, stage, D3DTSS_TEXCOORDINDEX, DxCoordIndex(rec.texArray, stage));
        DxSetStageTransform(ctx, stage, rec, modelId, tex && tex->cube);
        DxSetSampler(ctx, stage, rec.texFlags);
    }
    // A pass made of its end record alone still needs a defined stage 0: the vertex colour with no
    // texture.
    if (!stages) {
        DxSetTexture(ctx, 0, nullptr);
        DxSetStageOps(ctx, 0, DX_DEFAULT_PASS[0]);
        stages = 1;
    }
    // The device stops at the first disabled stage, so one switch-off hides whatever earlier draws
    // left in the stages after it. With all stages in use there is nothing to close.
    if (stages < DX_MAX_STAGES) {
        DxSetStageState(ctx, stages, D3DTSS_COLOROP, D3DTOP_DISABLE);
        DxSetStageState(ctx, stages, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }
}

void DxDrawSetFrameOp(DxContext* ctx, uint32_t op) {
    struct Blend {
        D3DBLEND    src, dest;
        D3DBLENDOP  blendOp;
    };
    // Factors for source * src + dest * dest, indexed by op. Op 7 is S * Sa + D * (1 - Sa); op 14
    // adds S * D to itself for twice the product; op 9 is S - D and op 10 D - S.
    static const Blend blends[DDI_TEXOPS] = {
        {D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD},                   // 0
        {D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD},                   // 1
        {D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD},                   // 2
        {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD},                    // 3
        {D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD},               // 4
        {D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},            // 5
        {D3DBLEND_INVDESTCOLOR, D3DBLEND_ONE, D3DBLENDOP_ADD},           // 6
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},       // 7
        {D3DBLEND_INVSRCALPHA, D3DBLEND_SRCALPHA, D3DBLENDOP_ADD},       // 8
        {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_SUBTRACT},               // 9
        {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT},            // 10
        {D3DBLEND_DESTALPHA, D3DBLEND_ZERO, D3DBLENDOP_ADD},             // 11
        {D3DBLEND_ZERO, D3DBLEND_SRCALPHA, D3DBLENDOP_ADD},              // 12
        {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD},             // 13
        {D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD},         // 14
        {D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},           // 15
        {D3DBLEND_ZERO, D3DBLEND_ONE, D3DBLENDOP_ADD},                   // 16
        {D3DBLEND_INVDESTALPHA, D3DBLEND_DESTALPHA, D3DBLENDOP_ADD},     // 17
        {D3DBLEND_INVDESTALPHA, D3DBLEND_DESTALPHA, D3DBLENDOP_ADD},     // 18
        {D3DBLEND_INVDESTALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD},           // 19
        {D3DBLEND_ONE, D3DBLEND_DESTALPHA, D3DBLENDOP_ADD},              // 20
        {D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA, D3DBLENDOP_ADD},     // 21
        {D3DBLEND_INVDESTALPHA, D3DBLEND_DESTALPHA, D3DBLENDOP_ADD},     // 22
        {D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD},                   // 23
    };
    // An op outside the table overwrites like op 0; the test also keeps the index within bounds.
    if (op >= DDI_TEXOPS)
        op = 0;
    // These ops replace the pixel instead of mixing with it, so blending is off and they are the
    // ones that write depth.
    bool load = op <= 2 || op == 23;
    DxSetRenderState(ctx, D3DRS_ALPHABLENDENABLE, load ? FALSE : TRUE);
    DxSetRenderState(ctx, D3DRS_SRCBLEND, blends[op].src);
    DxSetRenderState(ctx, D3DRS_DESTBLEND, blends[op].dest);
    DxSetRenderState(ctx, D3DRS_BLENDOP, blends[op].blendOp);
    // Op 1 keeps alpha from 128 up, so 127 is dropped; op 2 drops only alpha 0. The reference and
    // the comparison below complete the pair.
    DxSetRenderState(ctx, D3DRS_ALPHATESTENABLE, (op == 1 || op == 2) ? TRUE : FALSE);
    DxSetRenderState(ctx, D3DRS_ALPHAREF, op == 1 ? 0x80 : 0);
    DxSetRenderState(ctx, D3DRS_ALPHAFUNC, op == 1 ? D3DCMP_GREATEREQUAL : D3DCMP_GREATER);
    // A blended pass leaves depth alone so that it does not hide what is drawn behind it later. A
    // caller that wants another depth-write setting must set it after this call.
    DxSetRenderState(ctx, D3DRS_ZWRITEENABLE, load ? TRUE : FALSE);
}

// ---------------------------------------------------------------------------
// Fog, clip planes, lights

static DWORD DxFloatBits(float f) {
    DWORD bits;
    memcpy(&bits, &f, 4);
    return bits;
}

void DxDrawApplyFog(DxContext* ctx) {
    // An end at or before its start means that the effect is off.
    bool  fog = ctx->fogEnd > ctx->fogStart;
    bool  haze = ctx->hazeEnd > ctx->hazeStart;
    float start = fog ? ctx->fogStart : ctx->hazeStart;
    float end = fog ? ctx->fogEnd : ctx->hazeEnd;
    if (fog && haze) {
        // With both on, the earlier start and the earlier end are taken: fog 100 to 500 and haze
        // 50 to 300 give 50 to 300. The floor on the end keeps a minimum span between them.
        start = std::min(ctx->fogStart, ctx->hazeStart);
        end = std::max(std::min(ctx->fogEnd, ctx->hazeEnd), start + 1e-3f);
    }
    DxSetRenderState(ctx, D3DRS_FOGENABLE, (fog || haze) ? TRUE : FALSE);
    // With fog disabled the remaining fog states have no effect, so they are left as they are.
    if (!fog && !haze)
        return;
    DxSetRenderState(ctx, D3DRS_FOGCOLOR, ctx->fogColor);
    DxSetRenderState(ctx, D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    DxSetRenderState(ctx, D3DRS_FOGSTART, DxFloatBits(start));
    DxSetRenderState(ctx, D3DRS_FOGEND, DxFloatBits(end));
}

void DxDrawApplyClipPlanes(DxContext* ctx) {
    // Planes past the adapter's limit are dropped. Three planes give the mask 7; none gives 0,
    // which turns off planes enabled earlier.
    uint32_t count = std::min<uint32_t>(ctx->clipCount, ctx->caps.MaxUserClipPlanes);
    DWORD    mask = 0;
    for (uint32_t i = 0; i < count; ++i) {
        DxCountState(ctx)->SetClipPlane(i, ctx->clipPlanes[i]);
        mask |= 1u << i;
    }
    DxSetRenderState(ctx, D3DRS_CLIPPLANEENABLE, mask);
}

static D3DCOLORVALUE DxColor(const float c[3]) {
    return D3DCOLORVALUE{c[0], c[1], c[2], 1.0f};
}

// The lights of a draw's mask that the adapter can show at once:
// directional ones first, then omni ones, each in slot order.
static uint32_t DxApplyLights(DxContext* ctx, uint32_t mask, uint32_t* enabled) {
    // An adapter that reports 0 active lights is taken to allow 8, and 8 is also the ceiling.
    uint32_t limit = std::min<uint32_t>(ctx->caps.MaxActiveLights ? ctx->caps.MaxActiveLights : 8, 8);
    uint32_t used = 0;
    mask &= ctx->lightValid;
    for (uint32_t type = 0; type < 2; ++type) {
        // Two rounds over the slots put directional lights, type 0, ahead of omni lights, type 1,
        // when the limit cuts some off. A light of another type is matched by neither round.
        for (uint32_t slot = 0; slot < DDI_LIGHT_SLOTS && used < limit; ++slot) {
            const DdiLight& l = ctx->lights[slot];
            if (!(mask & (1u << slot)) || l.type != type)
                continue;
            D3DLIGHT9 light{};
            light.Type = type ? D3DLIGHT_POINT : D3DLIGHT_DIRECTIONAL;
            light.Diffuse = DxColor(l.color);
            light.Ambient = DxColor(l.color2);
            if (type) {
                light.Position = D3DVECTOR{l.vec[0], l.vec[1], l.vec[2]};
                // An infinite, undefined or non-positive distance means a light without an end: it
                // gets the greatest range Direct3D 9 accepts and no falloff.
                bool bounded = std::isfinite(l.farDist) && l.farDist > 0;
                light.Range = bounded ? std::min(l.farDist, sqrtf(FLT_MAX)) : sqrtf(FLT_MAX);
                light.Attenuation0 = 1;
                // Brightness at distance d is 1 / (1 + 8 d² / r²): a third at half the range and a
                // ninth at the range itself. For r = 10 the factor is 0.08.
                light.Attenuation2 = bounded ? 8.0f / (light.Range * light.Range) : 0;
            } else {
                light.Direction = D3DVECTOR{l.vec[0], l.vec[1], l.vec[2]};
            }
            // Lights are packed into device indices from 0, so the index is not the slot number:
            // slots 2 and 5 become lights 0 and 1. The light is described before it is enabled.
            DxCountState(ctx)->SetLight(used, &light);
            DxCountState(ctx)->LightEnable(used, TRUE);
            ++used;
        }
    }
    // Turns off what an earlier draw left on: after five lights, a draw with two disables 2, 3 and
    // 4. The count is then kept for the next draw of the batch.
    for (uint32_t i = used; i < *enabled; ++i)
        DxCountState(ctx)->LightEnable(i, FALSE);
    *enabled = used;
    return used;
}

// ---------------------------------------------------------------------------
// Material constants

void DxDrawResetConstants(DxContext* ctx) {
    const D3DCAPS9& caps = ctx->caps;
    // Vertex constants count from shader version 1.1 up; without it the bank is empty and
    // DxBindConstants leaves it out.
    ctx->vsConstants = caps.VertexShaderVersion >= D3DVS_VERSION(1, 1) ? caps.MaxVertexShaderConst : 0;
    // The major version sits in bits 8 to 15, so 0xFFFF0300 gives 3. The register count is derived
    // from it here.
    uint32_t ps = (caps.PixelShaderVersion >> 8) & 0xff;
    ctx->psConstants = ps >= 3 ? 224 : ps == 2 ? 32 : ps == 1 ? 8 : 0;
    // After a reset nothing is known of the registers: the next draw sets them all.
    ctx->constantsBound = std::max(ctx->vsConstants, ctx->psConstants);
}

// Entries a draw can be bound with: an address that holds count entries, in
// ascending id order.
static bool DxConstantsValid(const DdiCmdBatchDraw* draw) {
    uint32_t                count = draw->matConstCount;
    const DdiMatConstEntry* entries = draw->matConsts;
    if (!count)
        return true;
    uintptr_t at = (uintptr_t)entries;
    // Tests the pointer by arithmetic alone: present, aligned, and with the whole array below the
    // end of the address space. The product is taken in 64 bits so that a large count cannot wrap.
    if (!entries || at % alignof(DdiMatConstEntry) ||
        (uint64_t)count * sizeof(DdiMatConstEntry) > (uint64_t)(UINTPTR_MAX - at))
        return false;
    for (uint32_t i = 1; i < count; ++i) {
        // Equal ids are refused as well. DxBindConstants depends on this order: it takes the last
        // entry's id as the highest and stops at the first id it cannot bind.
        if (entries[i].id <= entries[i - 1].id)
            return false;
    }
    return true;
}

// Register N takes constant id N: the draw's entry, else the device's value,
// else zero.
static void DxBindConstants(DxContext* ctx, const DdiCmdBatchDraw* draw) {
    uint32_t registers = std::max(ctx->vsConstants, ctx->psConstants);
    uint32_t tableCount = 0;
    const float* table = ctx->cb.deviceGetMatConsts ? ctx->cb.deviceGetMatConsts(ctx->deviceId, &tableCount) : nullptr;
    if (!table)
        tableCount = 0;
    const DdiMatConstEntry* entries = draw->matConsts;
    uint32_t                entryCount = draw->matConstCount;
    uint64_t                wanted = tableCount;
    // Widened to 64 bits because an id of 0xFFFFFFFF plus one would wrap to 0.
    if (entryCount)
        wanted = std::max<uint64_t>(wanted, (uint64_t)entries[entryCount - 1].id + 1);
    // Logged once, as the same material would repeat it on each draw; the constants that do fit
    // are still bound.
    if (wanted > registers) {
        if (!ctx->constantsLogged) {
            LogMsg(2, "Dx: material constants from id %u on have no shader register; not bound", registers);
            ctx->constantsLogged = true;
        }
        wanted = registers;
    }
    uint32_t used = (uint32_t)wanted;
    // Also covers the registers the last draw filled. If that draw used 10 and this one 4, ten are
    // written, 4 to 9 as zeros, so no value leaks from one draw into the next.
    uint32_t count = std::max(used, ctx->constantsBound);
    if (!count)
        return;
    // Everything starts at zero; the device's table and then the draw's entries are laid over it,
    // and that order gives the draw the last word.
    ctx->constants.assign((size_t)count * 4, 0.0f);
    float* values = ctx->constants.data();
    if (table)
        memcpy(values, table, (size_t)std::min(tableCount, used) * 4 * sizeof(float));
    for (uint32_t i = 0; i < entryCount && entries[i].id < used; ++i)
        memcpy(values + (size_t)entries[i].id * 4, entries[i].value, sizeof(entries[i].value));
    HRESULT hr = S_OK;
    // Each bank takes as many registers as it has. An empty bank is passed over, and so is the
    // pixel bank if the vertex call failed.
    if (uint32_t vs = std::min(count, ctx->vsConstants))
        hr = DxCountState(ctx)->SetVertexShaderConstantF(0, values, vs);
    if (uint32_t ps = std::min(count, ctx->psConstants); ps && SUCCEEDED(hr))
        hr = DxCountState(ctx)->SetPixelShaderConstantF(0, values, ps);
    if (FAILED(hr))
        DxLogFailure("IDirect3DDevice9::SetShaderConstantF", hr);
    ctx->constantsBound = used;
}

// ---------------------------------------------------------------------------
// Draws

struct DxDrawItem {
    // A draw with the description and texture set that were in force where it stood, so that
    // sorting cannot part them. The draw pointer leads into the batch, which must stay in place
    // until the last item is drawn.
    uint32_t               shaderId;
    uint32_t               ddiFlags;  // of the description's command 25
    uint32_t               textureSetId;
    const DdiCmdBatchDraw* draw;
};

struct DxDrawState {
    // Carried from draw to draw within a batch: the ambient colour from its head, and how many
    // device lights may still be on.
    uint32_t ambient;
    uint32_t lightsEnabled;
};

static void DxIdentity(float m[16]) {
    static const float id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    memcpy(m, id, sizeof(id));
}

// View, projection and the model's first world matrix.
static void DxSetTransforms(DxContext* ctx, const DdiCmdBatchDraw* draw, bool worldIdentity) {
    float view[16], projection[16], eye[3], world[16];
    // Identity is what each matrix stays at when its callback is missing.
    DxIdentity(view);
    DxIdentity(projection);
    DxIdentity(world);
    if (ctx->cb.transformStateGet)
        ctx->cb.transformStateGet(draw->stateId, view, projection, eye);
    // Vertices already in world space must not be moved a second time, so their world matrix stays
    // identity.
    if (!worldIdentity && ctx->cb.modelGetSubmodelMatrices) {
        uint32_t     count = 0;
        const float* matrices = nullptr;
        ctx->cb.modelGetSubmodelMatrices(draw->modelId, draw->submodel, &count, &matrices);
        if (count && matrices)
            memcpy(world, matrices, sizeof(world));
    }
    // Kept in the context for later steps of the same draw; DxSetStageTransform reads the view to
    // turn cube map directions.
    memcpy(ctx->view, view, sizeof(view));
    memcpy(ctx->projection, projection, sizeof(projection));
    memcpy(ctx->world, world, sizeof(world));
    memcpy(ctx->eye, eye, sizeof(eye));
    DxCountState(ctx)->SetTransform(D3DTS_VIEW, (const D3DMATRIX*)view);
    DxCountState(ctx)->SetTransform(D3DTS_PROJECTION, (const D3DMATRIX*)projection);
    DxCountState(ctx)->SetTransform(D3DTS_WORLD, (const D3DMATRIX*)world);
}

// Geometry to draw: a device buffer or vertices in memory.
struct DxMesh {
    // Either geoset is set and the device buffers are drawn, or vertices points at memory. That
    // memory is the context's scratch space, so a mesh is good only until the next one is built.
    uint32_t        fvf = 0;
    uint32_t        stride = 0;
    uint32_t        vertexCount = 0;
    uint32_t        indexCount = 0;
    const void*     vertices = nullptr;  // null: the geoset's buffers
    const uint16_t* indices = nullptr;
    DxGeoset*       geoset = nullptr;
    bool            worldIdentity = false;
};

static const GrMatrix* DxGroupMatrices(DxContext* ctx, const DdiCmdBatchDraw* draw) {
    const GrMatrix* groups = nullptr;
    if (ctx->cb.modelGetSubmodelMatrix)
        ctx->cb.modelGetSubmodelMatrix(draw->modelId, draw->submodel, &groups);
    return groups;
}

static bool DxMeshFromGeoset(DxContext* ctx, const DdiCmdBatchDraw* draw, DxMesh* mesh) {
    // A valid record also proves that the core's geoset callbacks exist, since DxGeosetGet tests
    // them before it makes one; they are called below without another test.
    DxGeoset* g = DxGeosetGet(ctx, draw->geometryId);
    if (!g)
        return false;
    mesh->fvf = g->fvf;
    mesh->stride = g->stride;
    mesh->vertexCount = g->vertexCount;
    mesh->indexCount = g->indexCount;
    if (!g->grouped) {
        mesh->geoset = g;
        return true;
    }
    // Grouped vertices go through their groups' matrices on every draw.
    const GrMatrix* groups = DxGroupMatrices(ctx, draw);
    uint32_t        indexCount = 0, used = 0, vertexCount = 0, fvf = 0;
    const uint16_t* indices = nullptr;
    const void*     vertices = nullptr;
    ctx->cb.geosetGetIndices(draw->geometryId, &indexCount, &indices, &used);
    ctx->cb.geosetGetVertices(draw->geometryId, &vertexCount, &vertices, &fvf);
    // The indices were checked against the recorded vertex count, so a geoset that now reports
    // other counts is not drawn.
    if (!groups || vertexCount != g->vertexCount || indexCount != g->indexCount || !vertices)
        return false;
    ctx->scratch.resize((size_t)vertexCount * g->stride);
    ctx->cb.convertVertices(ctx->scratch.data(), g->fvf, vertices, fvf, vertexCount, groups);
    mesh->vertices = ctx->scratch.data();
    mesh->indices = indices;
    // The group matrices have already placed the vertices, so no world matrix may follow.
    mesh->worldIdentity = true;
    return true;
}

static bool DxMeshFromGeometry(DxContext* ctx, const DdiCmdBatchDraw* draw, DxMesh* mesh, bool frame) {
    const DdiCallbacks& cb = ctx->cb;
    if (!cb.geometryGetFvf || !cb.geometryGetIndexCount || !cb.geometryGetVertexCount || !cb.geometryOutputVertices ||
        !cb.convertVertices)
        return false;
    uint32_t id = draw->geometryId;
    uint32_t fvf = cb.geometryGetFvf(id);
    uint32_t indexCount = cb.geometryGetIndexCount(id), vertexCount = cb.geometryGetVertexCount(id);
    if (!(fvf & GR_FVF_POSITION) || !vertexCount || vertexCount > DX_MAX_VERTICES || indexCount > DX_MAX_INDICES)
        return false;
    uint32_t size = DxFvfSize(fvf);
    // One block holds the vertices in their source format and then the indices, rounded up to an
    // even address. The two spare bytes cover that rounding and keep the block from being empty.
    ctx->scratch.resize((size_t)vertexCount * size + (size_t)indexCount * 2 + 2);
    uint8_t*  vertices = ctx->scratch.data();
    uint16_t* indices = (uint16_t*)(vertices + (((size_t)vertexCount * size + 1) & ~(size_t)1));
    uint32_t  transformed = 0;
    cb.geometryOutputVertices(vertexCount, vertices, fvf, indexCount, indexCount ? indices : nullptr, id,
                              draw->stateId, DxGroupMatrices(ctx, draw), &transformed, 0);
    // Checked after the core has written them, as they are made anew for each draw.
    if (!DxIndicesValid(indices, indexCount, vertexCount))
        return false;
    mesh->fvf = DxFvfDrawable(fvf, frame);
    mesh->stride = DxFvfSize(mesh->fvf);
    mesh->vertexCount = vertexCount;
    mesh->indexCount = indexCount;
    mesh->indices = indices;
    // The core reports whether it has already applied the model's matrices; DxSetTransforms then
    // leaves the world at identity.
    mesh->worldIdentity = transformed != 0;
    mesh->vertices = vertices;
    // Needed if the device cannot read the layout as it is: a group index, a gap in the texture
    // sets, or tangents that this draw does not use.
    if (mesh->fvf != fvf || (fvf & GR_FVF_GROUP)) {
        const GrMatrix* groups = (fvf & GR_FVF_GROUP) ? DxGroupMatrices(ctx, draw) : nullptr;
        // Without matrices the grouped vertices cannot be placed, so the draw is skipped.
        if ((fvf & GR_FVF_GROUP) && !groups)
            return false;
        // A second buffer, because the source still lies in the first; the indices stay there too,
        // so that one must not be resized now.
        ctx->scratch2.resize((size_t)vertexCount * mesh->stride);
        cb.convertVertices(ctx->scratch2.data(), mesh->fvf, vertices, fvf, vertexCount, groups);
        mesh->vertices = ctx->scratch2.data();
        mesh->worldIdentity = mesh->worldIdentity || groups;
    }
    return true;
}

static void DxDrawMesh(DxContext* ctx, const DxMesh& mesh) {
    // Incomplete triangles at the end are left out: 7 indices draw 2. Fewer than 3 draw nothing.
    uint32_t          triangles = mesh.indexCount ? mesh.indexCount / 3 : mesh.vertexCount / 3;
    if (!triangles)
        return;
    HRESULT hr;
    if (mesh.geoset) {
        // Set on each buffered draw, because the calls that draw from memory below leave the
        // device without a stream and index buffer.
        DxCountState(ctx)->SetStreamSource(0, mesh.geoset->vb, 0, mesh.stride);
        if (mesh.indexCount) {
            DxCountState(ctx)->SetIndices(mesh.geoset->ib);
            hr = DxCountDraw(ctx)->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, mesh.vertexCount, 0, triangles);
        } else {
            hr = DxCountDraw(ctx)->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
        }
    } else if (mesh.indexCount) {
        // Vertices drawn from memory travel to the device on each draw, so their bytes are counted
        // here and not as buffer uploads.
        ctx->frame.drawnBytes += mesh.vertexCount * mesh.stride + mesh.indexCount * 2;
        hr = DxCountDraw(ctx)->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, mesh.vertexCount, triangles, mesh.indices,
                                         D3DFMT_INDEX16, mesh.vertices, mesh.stride);
    } else {
        ctx->frame.drawnBytes += mesh.vertexCount * mesh.stride;
        hr = DxCountDraw(ctx)->DrawPrimitiveUP(D3DPT_TRIANGLELIST, triangles, mesh.vertices, mesh.stride);
    }
    if (FAILED(hr))
        DxLogFailure("IDirect3DDevice9::DrawPrimitive", hr);
}

// A screen pass of a device chunk: its shaders, every texture of the set on
// the sampler of its index, no depth, fog or clip planes.
static void DxDrawChunk(DxContext* ctx, const DxChunkPass& chunk, const DxTextureSet& set,
                        const DdiCmdBatchDraw* draw, const DxMesh& mesh) {
    DxConstantsBind(ctx, chunk.constants, draw, true, true);
    const uint32_t        samplers = std::min<uint32_t>(set.count, DX_MAX_STAGES);
    // One record per texture and one to close the pass, the shape DxApplyStages expects.
    std::vector<DdiStage> stages(samplers + 1);
    // Texture i goes to stage i, clamped both ways and without mip levels.
    for (uint32_t i = 0; i < samplers; ++i)
        stages[i] = {0x1, 0, 16, 0x80 | 0x100 | 0x10000, (int32_t)i, (int32_t)i, -1, DDI_INVALID_ID, DDI_INVALID_ID};
    stages[samplers] = {0, chunk.frameOp, DDI_TEXOPS, 0, -1, -1, -1, DDI_INVALID_ID, DDI_INVALID_ID};
    DxApplyStages(ctx, stages, set, draw->modelId);
    DxCountState(ctx)->SetPixelShader((IDirect3DPixelShader9*)chunk.pixel);
    DxCountState(ctx)->SetVertexShader((IDirect3DVertexShader9*)chunk.vertex);
    // Must come before the depth states below: it sets depth writing itself and would turn it back
    // on for an op that overwrites.
    DxDrawSetFrameOp(ctx, chunk.frameOp);
    DxSetRenderState(ctx, D3DRS_ZENABLE, D3DZB_FALSE);
    DxSetRenderState(ctx, D3DRS_ZWRITEENABLE, FALSE);
    DxSetRenderState(ctx, D3DRS_FOGENABLE, FALSE);
    DxSetRenderState(ctx, D3DRS_CLIPPLANEENABLE, 0);
    DxDrawMesh(ctx, mesh);
    DxProgramUnbind(ctx);
    // Other draws do not state the depth test, fog or clip planes, so these are put back here.
    // Depth writing needs no such care, as each pass sets it through DxDrawSetFrameOp.
    DxSetRenderState(ctx, D3DRS_ZENABLE, D3DZB_TRUE);
    DxDrawApplyFog(ctx);
    DxDrawApplyClipPlanes(ctx);
}

static uint32_t DxDrawOne(DxContext* ctx, const DxDrawItem& item, DxDrawState* state) {
    const DdiCmdBatchDraw* draw = item.draw;
    DxMesh                 mesh;
    bool ok = draw->hdr.type == DDI_CMD_BATCH_DRAW_GEOSET ? DxMeshFromGeoset(ctx, draw, &mesh)
                                                           : DxMeshFromGeometry(ctx, draw, &mesh,
                                                                                (item.ddiFlags & DX_MATERIAL_VERTEX_PROGRAM) != 0);
    // The geometry is built before anything is sent, so a draw without usable geometry leaves the
    // device untouched.
    if (!ok)
        return DX_RESULT_SKIPPED;
    if (!DxBeginScene(ctx))
        return DDI_RESULT_REFUSED;
    // Comes ahead of the passes, whose texture transforms use the view stored here.
    DxSetTransforms(ctx, draw, mesh.worldIdentity);
    DxBindConstants(ctx, draw);
    ctx->constantsNamed = false;
    if (mesh.fvf & (GR_FVF_TANGENT | GR_FVF_BITANGENT)) {
        IDirect3DVertexDeclaration9* declaration = DxDeclaration(ctx, mesh.fvf);
        if (!declaration)
            return DX_RESULT_SKIPPED;
        DxCountState(ctx)->SetVertexDeclaration(declaration);
    } else {
        DxCountState(ctx)->SetFVF(DxFvfToD3d(mesh.fvf));
    }
    // The draw's colour reaches the stages as the constant argument that DxArg selects.
    DxSetRenderState(ctx, D3DRS_TEXTUREFACTOR, draw->color);
    // Lighting needs normals. A description with the vertex-argument flag is lit even when the
    // light mask is empty, and then shows the ambient colour alone.
    bool lit = (mesh.fvf & GR_FVF_NORMAL) && (draw->lightMask || (item.ddiFlags & DX_MATERIAL_VERTEX_ARG));
    if (lit)
        DxApplyLights(ctx, draw->lightMask, &state->lightsEnabled);
    DxSetRenderState(ctx, D3DRS_LIGHTING, lit ? TRUE : FALSE);
    if (lit) {
        D3DMATERIAL9 material{};
        // White, so that the lights' colours come through unchanged when the vertices have no
        // colour of their own to act as the material.
        material.Diffuse = material.Ambient = D3DCOLORVALUE{1, 1, 1, 1};
        DxCountState(ctx)->SetMaterial(&material);
        DxSetRenderState(ctx, D3DRS_AMBIENT, state->ambient);
        D3DMATERIALCOLORSOURCE source = (mesh.fvf & GR_FVF_DIFFUSE) ? D3DMCS_COLOR1 : D3DMCS_MATERIAL;
        DxSetRenderState(ctx, D3DRS_DIFFUSEMATERIALSOURCE, source);
        DxSetRenderState(ctx, D3DRS_AMBIENTMATERIALSOURCE, source);
    }
    DxTextureSet set;
    if (item.textureSetId != DDI_INVALID_ID && ctx->cb.materialGetTextureIds)
        ctx->cb.materialGetTextureIds(item.textureSetId, &set.count, &set.ids);
    // Keeps count and ids in step, so that a set without an id list counts as empty.
    if (!set.ids)
        set.count = 0;
    const DxPasses* passes = DxPassesGet(ctx, item.shaderId);
    // Tested first because a description drawn from its chunk has no passes to loop over.
    if (passes->chunk) {
        DxDrawChunk(ctx, *passes->chunk, set, draw, mesh);
        return DDI_RESULT_OK;
    }
    bool firstVertexProgram = false;
    for (const std::vector<DdiStage>& pass : passes->passes) {
        const bool program = pass.back().pixelProgram != DDI_INVALID_ID;
        // A pass before this one set registers by name, over those numbered by id; the latter are
        // written again before this pass uses them.
        if (ctx->constantsNamed) {
            DxBindConstants(ctx, draw);
            ctx->constantsNamed = false;
        }
        // If the programs cannot be bound, this pass alone falls back to plain vertex colour that
        // overwrites the frame; the passes after it are drawn as usual.
        if (program && !DxProgramBind(ctx, pass.back(), draw)) {
            static const std::vector<DdiStage> s_defaultPass(DX_DEFAULT_PASS, DX_DEFAULT_PASS + 2);
            DxApplyStages(ctx, s_defaultPass, set, draw->modelId);
            DxDrawSetFrameOp(ctx, 0);
            DxDrawMesh(ctx, mesh);
            continue;
        }
        DxApplyStages(ctx, pass, set, draw->modelId);
        DxDrawSetFrameOp(ctx, pass.back().colorOp);
        // A pass whose vertices come another way than the first pass's
        // (a vertex program or the fixed transform) may land a rounding
        // behind the depth that pass wrote: it is drawn a hair nearer.
        const bool vertexProgram = program && pass.back().vertexProgram != DDI_INVALID_ID;
        // The first pass lays down the depth the others are measured against. If its program could
        // not be bound the flag stays false, which fits, as the fallback used the fixed transform.
        if (&pass == &passes->passes.front())
            firstVertexProgram = vertexProgram;
        const bool biased = vertexProgram != firstVertexProgram;
        if (biased)
            DxSetRenderState(ctx, D3DRS_DEPTHBIAS, DxFloatBits(DX_PASS_DEPTH_BIAS));
        DxDrawMesh(ctx, mesh);
        // Put back at once, because no other draw states the bias.
        if (biased)
            DxSetRenderState(ctx, D3DRS_DEPTHBIAS, 0);
        if (program)
            DxProgramUnbind(ctx);
    }
    return DDI_RESULT_OK;
}

uint32_t DxDrawBatch(DxContext* ctx, const uint8_t* batch, uint32_t bytes) {
    // The batch must hold at least its head; commands start after the size the head gives. Nothing
    // is drawn until the walk is over, so a batch that breaks off midway draws nothing at all.
    const DdiCmdBatch* head = (const DdiCmdBatch*)batch;
    std::vector<DxDrawItem> items;
    uint32_t shaderId = DDI_INVALID_ID, shaderFlags = 0, textureSetId = DDI_INVALID_ID;
    uint32_t result = DDI_RESULT_OK;
    bool     refused = false;
    for (uint32_t offset = head->hdr.bytes; offset < bytes;) {
        uint32_t remaining = bytes - offset;
        DdiCmd   sub;
        if (remaining < sizeof(sub))
            return DDI_RESULT_UNKNOWN_TYPE;
        // The common header is copied out first: its type and size decide whether the rest may be
        // read as a larger structure.
        memcpy(&sub, batch + offset, sizeof(sub));
        uint32_t need = sub.type == DDI_CMD_BATCH_SHADER                                        ? sizeof(DdiCmdBatchShader)
                        : sub.type == DDI_CMD_BATCH_TEXTURE_SET                                 ? sizeof(DdiCmdBatchTextureSet)
                        : sub.type == DDI_CMD_BATCH_DRAW_GEOMETRY || sub.type == DDI_CMD_BATCH_DRAW_GEOSET ? sizeof(DdiCmdBatchDraw)
                                                                                                : sizeof(DdiCmd);
        // The size must cover the structure of its type and stay within the batch. As the least is
        // a whole header, each step moves forward and a size of 0 cannot loop for ever.
        if (sub.bytes < need || sub.bytes > remaining) {
            LogMsg(2, "Dx: batch command %u of %u bytes stops the batch", sub.type, sub.bytes);
            return DDI_RESULT_UNKNOWN_TYPE;
        }
        const uint8_t* p = batch + offset;
        switch (sub.type) {
        case DDI_CMD_BATCH_SHADER:
            // Takes effect for the draws that follow, up to the next command of this type.
            shaderId = ((const DdiCmdBatchShader*)p)->shaderId;
            shaderFlags = ((const DdiCmdBatchShader*)p)->ddiFlags;
            break;
        case DDI_CMD_BATCH_TEXTURE_SET: textureSetId = ((const DdiCmdBatchTextureSet*)p)->textureSetId; break;
        case DDI_CMD_BATCH_DRAW_GEOMETRY:
        case DDI_CMD_BATCH_DRAW_GEOSET: {
            const DdiCmdBatchDraw* draw = (const DdiCmdBatchDraw*)p;
            if (DxConstantsValid(draw)) {
                items.push_back({shaderId, shaderFlags, textureSetId, draw});
                break;
            }
            LogMsg(2, "Dx: draw of model %u submodel %u refused: %u material constants at %p", draw->modelId,
                   draw->submodel, draw->matConstCount, (const void*)draw->matConsts);
            // Remembered for the result; the other draws of the batch still go ahead.
            refused = true;
            break;
        }
        // A command of unknown type is stepped over by its size. The draws around it are done, and
        // the caller learns of it from the result.
        default: result = DDI_RESULT_UNKNOWN_TYPE; break;
        }
        offset += sub.bytes;
    }
    // Draws of one reorder key may change places: fewer state changes.
    for (size_t first = 0; first < items.size();) {
        size_t last = first + 1;
        // Only neighbours with an equal key form a run: keys 1, 1, 2, 1 make three runs, and no
        // draw crosses from one into another.
        while (last < items.size() && items[last].draw->reorderKey == items[first].draw->reorderKey)
            ++last;
        std::stable_sort(items.begin() + first, items.begin() + last, [](const DxDrawItem& a, const DxDrawItem& b) {
            // By description first, then by texture set: (5,2), (3,9), (5,1) become (3,9), (5,1),
            // (5,2). The sort is stable, so draws equal in both keep their order.
            return a.shaderId != b.shaderId ? a.shaderId < b.shaderId : a.textureSetId < b.textureSetId;
        });
        first = last;
    }
    // 8 is the most lights DxApplyLights ever enables; starting there makes the first lit draw
    // turn off any that an earlier batch left on.
    DxDrawState state{head->ambientColor, 8};
    for (const DxDrawItem& item : items) {
        uint32_t one = DxDrawOne(ctx, item, &state);
        // Skipped draws do not count, and an unknown command outranks the result of any draw;
        // otherwise the latest result stands.
        if (one != DX_RESULT_SKIPPED && result != DDI_RESULT_UNKNOWN_TYPE)
            result = one;
    }
    return refused && result != DDI_RESULT_UNKNOWN_TYPE ? (uint32_t)DDI_RESULT_REFUSED : result;
}
