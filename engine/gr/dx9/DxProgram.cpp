// Programs of program materials: the core's pixel programs (id type 8) and
// vertex programs (id type 9) made into Direct3D shaders on their first use
// and kept until their id is released.
//
// The bytes are checked before Direct3D sees them: whole 32-bit tokens, at
// most DX_MAX_PROGRAM_BYTES, a version token of the program's kind (pixel
// 0xffffxxyy, vertex 0xfffexxyy) that the adapter supports, and the end token
// 0x0000ffff last. A program that fails the checks or that the device refuses
// is logged once per id and its pass is drawn with the default pass.
#include "engine/gr/dx9/DxInt.h"

#include "base/rtl/Log.h"

#include <cstdio>
#include <cstring>

constexpr uint32_t DX_MAX_PROGRAM_ID = 1u << 20;
constexpr uint32_t DX_MAX_PROGRAM_BYTES = 1u << 20;
constexpr uint32_t DX_END_TOKEN = 0x0000ffff;

// Why the bytes cannot be a program of the kind, or null when they can.
static const char* DxProgramCheck(const void* data, uint32_t bytes, uint32_t type, uint32_t supported) {
    if (!data || bytes < 8 || bytes % 4 || bytes > DX_MAX_PROGRAM_BYTES)
        return "size";
    uint32_t version, last;
    memcpy(&version, data, 4);
    memcpy(&last, (const uint8_t*)data + bytes - 4, 4);
    const uint32_t kind = type == DDI_ID_PIXEL_PROGRAM ? 0xffff0000u : 0xfffe0000u;
    if ((version & 0xffff0000u) != kind)
        return "version token";
    if ((version & 0xffff) > (supported & 0xffff))
        return "version above the adapter's";
    if (last != DX_END_TOKEN)
        return "end token";
    return nullptr;
}

IUnknown* DxProgramCreate(DxContext* ctx, bool pixel, const void* data, uint32_t bytes, const char* what) {
    const uint32_t type = pixel ? DDI_ID_PIXEL_PROGRAM : DDI_ID_VERTEX_PROGRAM;
    const uint32_t supported = pixel ? ctx->caps.PixelShaderVersion : ctx->caps.VertexShaderVersion;
    if (const char* why = DxProgramCheck(data, bytes, type, supported)) {
        LogMsg(2, "Dx: %s program %s of %u bytes refused (%s)", pixel ? "pixel" : "vertex", what, bytes, why);
        return nullptr;
    }
    // Whole tokens, aligned: the bytes may sit anywhere in an image.
    std::vector<DWORD> tokens(bytes / 4);
    memcpy(tokens.data(), data, bytes);
    IUnknown* shader = nullptr;
    HRESULT   hr = pixel ? DxCountMade(ctx)->CreatePixelShader(tokens.data(), (IDirect3DPixelShader9**)&shader)
                         : DxCountMade(ctx)->CreateVertexShader(tokens.data(), (IDirect3DVertexShader9**)&shader);
    if (FAILED(hr)) {
        DxLogFailure(pixel ? "IDirect3DDevice9::CreatePixelShader" : "IDirect3DDevice9::CreateVertexShader", hr);
        return nullptr;
    }
    return shader;
}

static IUnknown* DxProgramMake(DxContext* ctx, uint32_t type, uint32_t id, std::vector<DxConstSlot>* slots) {
    const bool  pixel = type == DDI_ID_PIXEL_PROGRAM;
    auto        fetch = pixel ? ctx->cb.materialGetPixelProgram : ctx->cb.materialGetVertexProgram;
    if (!fetch)
        return nullptr;
    uint32_t           bytes = 0, constantCount = 0;
    const void*        data = nullptr;
    const char* const* constants = nullptr;
    fetch(id, &bytes, &data, &constantCount, &constants);
    char what[24];
    snprintf(what, sizeof(what), "id %u", id);
    if (!DxConstantsFromNames(ctx, constantCount, constants, slots)) {
        LogMsg(2, "Dx: %s program %s with %u constant names refused", pixel ? "pixel" : "vertex", what,
               constantCount);
        return nullptr;
    }
    return DxProgramCreate(ctx, pixel, data, bytes, what);
}

// The shader of a program id, made on its first use; null when it cannot be.
static DxProgram* DxProgramGet(DxContext* ctx, uint32_t type, uint32_t id) {
    if (id == DDI_INVALID_ID || id >= DX_MAX_PROGRAM_ID)
        return nullptr;
    std::vector<DxProgram>& programs = type == DDI_ID_PIXEL_PROGRAM ? ctx->pixelPrograms : ctx->vertexPrograms;
    if (id >= programs.size())
        programs.resize((size_t)id + 1);
    DxProgram& p = programs[id];
    if (!p.fetched) {
        p.shader = DxProgramMake(ctx, type, id, &p.constants);
        p.fetched = true;
        // Announced even when refused: its release lets a new program take the id.
        if (ctx->cb.idMarkCreated)
            ctx->cb.idMarkCreated(ctx->deviceId, type, id);
    }
    return p.shader ? &p : nullptr;
}

bool DxProgramBind(DxContext* ctx, const DdiStage& terminator, const DdiCmdBatchDraw* draw) {
    DxProgram* pixel = DxProgramGet(ctx, DDI_ID_PIXEL_PROGRAM, terminator.pixelProgram);
    DxProgram* vertex = nullptr;
    if (terminator.vertexProgram != DDI_INVALID_ID)
        vertex = DxProgramGet(ctx, DDI_ID_VERTEX_PROGRAM, terminator.vertexProgram);
    if (!pixel || (terminator.vertexProgram != DDI_INVALID_ID && !vertex))
        return false;
    DxCountState(ctx)->SetPixelShader((IDirect3DPixelShader9*)pixel->shader);
    DxCountState(ctx)->SetVertexShader(vertex ? (IDirect3DVertexShader9*)vertex->shader : nullptr);
    DxConstantsBind(ctx, pixel->constants, draw, false, true);
    if (vertex)
        DxConstantsBind(ctx, vertex->constants, draw, true, false);
    return true;
}

void DxProgramUnbind(DxContext* ctx) {
    DxCountState(ctx)->SetPixelShader(nullptr);
    DxCountState(ctx)->SetVertexShader(nullptr);
}

void DxProgramRelease(DxContext* ctx, uint32_t type, uint32_t id) {
    std::vector<DxProgram>& programs = type == DDI_ID_PIXEL_PROGRAM ? ctx->pixelPrograms : ctx->vertexPrograms;
    if (id >= programs.size())
        return;
    if (programs[id].shader)
        programs[id].shader->Release();
    programs[id] = DxProgram{};
}

void DxProgramReleaseAll(DxContext* ctx) {
    for (uint32_t type : {(uint32_t)DDI_ID_PIXEL_PROGRAM, (uint32_t)DDI_ID_VERTEX_PROGRAM}) {
        std::vector<DxProgram>& programs = type == DDI_ID_PIXEL_PROGRAM ? ctx->pixelPrograms : ctx->vertexPrograms;
        for (uint32_t id = 0; id < programs.size(); ++id)
            DxProgramRelease(ctx, type, id);
        programs.clear();
    }
}
