// Named material constants: the registers a program (or a device chunk)
// names, bound per draw from the draw's transforms, the draw's entries or
// the device's values.
#include "engine/gr/dx9/DxInt.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns constant names into register slots once and fills those registers for each draw.
// DxConstantsAddName looks a name up in the built-in table and otherwise registers it through the
// device callback for an id. DxConstantsBind then walks the slots, where the index is the register
// number, and gets each value from DxBuiltinValue or DxConstantValue. The context's matrices,
// lights and fog must be up to date before binding, since they are read at that moment.
enum : uint8_t {
    BUILTIN_NONE,
    BUILTIN_WORLD_VIEW_PROJ,
    BUILTIN_VIEW_PROJ,
    BUILTIN_WORLD,
    BUILTIN_VIEW,
    BUILTIN_CAMERA,
    BUILTIN_ZHOT,
    BUILTIN_LIGHT_DIR0,
    BUILTIN_HAZE_PARAMS,
};

// A whole matrix has span 4 but takes a single slot, so the names after it need three empty ones
// between: a name following grWorldViewProj at register 0 belongs at index 4. Otherwise the later
// slot overwrites part of the matrix.
struct DxBuiltinName {
    const char* name;
    uint8_t     builtin;
    uint8_t     part;  // first column
    uint8_t     span;  // registers
};

const DxBuiltinName DX_BUILTINS[] = {
    {"grWorldViewProj", BUILTIN_WORLD_VIEW_PROJ, 0, 4},
    {"grWorldViewProjT0", BUILTIN_WORLD_VIEW_PROJ, 0, 1},
    {"grWorldViewProjT1", BUILTIN_WORLD_VIEW_PROJ, 1, 1},
    {"grWorldViewProjT2", BUILTIN_WORLD_VIEW_PROJ, 2, 1},
    {"grWorldViewProjT3", BUILTIN_WORLD_VIEW_PROJ, 3, 1},
    {"grViewProj", BUILTIN_VIEW_PROJ, 0, 4},
    {"grViewProjT0", BUILTIN_VIEW_PROJ, 0, 1},
    {"grViewProjT1", BUILTIN_VIEW_PROJ, 1, 1},
    {"grViewProjT2", BUILTIN_VIEW_PROJ, 2, 1},
    {"grViewProjT3", BUILTIN_VIEW_PROJ, 3, 1},
    {"grWorld", BUILTIN_WORLD, 0, 4},
    {"grWorldT0", BUILTIN_WORLD, 0, 1},
    {"grWorldT1", BUILTIN_WORLD, 1, 1},
    {"grWorldT2", BUILTIN_WORLD, 2, 1},
    {"grView", BUILTIN_VIEW, 0, 4},
    {"grCamera", BUILTIN_CAMERA, 0, 1},
    {"grZhot", BUILTIN_ZHOT, 0, 1},
    {"grLightDirDir0", BUILTIN_LIGHT_DIR0, 0, 1},
    {"grHazeParams", BUILTIN_HAZE_PARAMS, 0, 1},
};

// out = a x b, 4 x 4 in device form.
void DxMul(const float a[16], const float b[16], float out[16]) {
    // out must not be a or b, whose elements are still read after the first ones are written. With
    // row vectors, a is applied first.
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) {
            float sum = 0;
            for (uint32_t k = 0; k < 4; ++k)
                sum += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = sum;
        }
}

// Device matrices multiply row vectors, so one output component is the dot product of the position
// with one column, which fits one register.
void DxColumn(const float m[16], uint32_t column, float out[4]) {
    for (uint32_t r = 0; r < 4; ++r)
        out[r] = m[r * 4 + column];
}

// The matrices of the draw in hand, made once per binding.
struct DxDrawMatrices {
    // Lives for one DxConstantsBind call, so the products follow the context's matrices from draw
    // to draw.
    bool  made = false;
    float worldViewProj[16], viewProj[16];
};

void DxBuiltinValue(DxContext* ctx, const DxConstSlot& slot, const DdiCmdBatchDraw* draw, DxDrawMatrices* m,
                    float out[4]) {
    if ((slot.builtin == BUILTIN_WORLD_VIEW_PROJ || slot.builtin == BUILTIN_VIEW_PROJ) && !m->made) {
        DxMul(ctx->view, ctx->projection, m->viewProj);
        DxMul(ctx->world, m->viewProj, m->worldViewProj);
        m->made = true;
    }
    // Zeros are the answer when no light qualifies, and they fill the components a case leaves
    // alone.
    memset(out, 0, 4 * sizeof(float));
    switch (slot.builtin) {
    case BUILTIN_WORLD_VIEW_PROJ: DxColumn(m->worldViewProj, slot.part, out); break;
    case BUILTIN_VIEW_PROJ: DxColumn(m->viewProj, slot.part, out); break;
    case BUILTIN_WORLD: DxColumn(ctx->world, slot.part, out); break;
    case BUILTIN_VIEW: DxColumn(ctx->view, slot.part, out); break;
    case BUILTIN_CAMERA:
        memcpy(out, ctx->eye, 3 * sizeof(float));
        out[3] = 1;
        break;
    case BUILTIN_ZHOT:
        out[1] = 0.5f;
        out[2] = 1;
        out[3] = 2;
        break;
    case BUILTIN_LIGHT_DIR0: {
        const uint32_t mask = draw->lightMask & ctx->lightValid;
        for (uint32_t s = 0; s < DDI_LIGHT_SLOTS; ++s) {
            // Takes the lowest slot that the draw uses, that is valid and whose type is 0: with
            // mask 6 and another type in slot 1, slot 2 is used.
            if ((mask & (1u << s)) && ctx->lights[s].type == 0) {
                memcpy(out, ctx->lights[s].vec, 3 * sizeof(float));
                break;
            }
        }
        break;
    }
    case BUILTIN_HAZE_PARAMS: {
        float start = ctx->hazeStart, end = ctx->hazeEnd;
        // An empty haze range falls back to the fog range. A range of 100 to 300 gives (100, 300,
        // 0.005, 0); if both are empty the result is (0, 0, 0, 1) and no division takes place.
        if (!(end > start)) {
            start = ctx->fogStart;
            end = ctx->fogEnd;
        }
        if (end > start) {
            out[0] = start;
            out[1] = end;
            out[2] = 1.0f / (end - start);
        } else {
            out[3] = 1;
        }
        break;
    }
    default: break;
    }
}

}  // namespace

bool DxConstantsAddName(DxContext* ctx, const char* name, std::vector<DxConstSlot>* slots) {
    const size_t reg = slots->size();
    if (reg >= DX_MAX_NAMED_REGISTERS)
        return false;
    slots->emplace_back();
    // An empty name still uses up a register, which keeps later names at their places; binding
    // leaves that register alone.
    if (!name || !*name)
        return true;
    for (const DxBuiltinName& b : DX_BUILTINS) {
        if (strcmp(b.name, name))
            continue;
        DxConstSlot& s = slots->back();
        s.builtin = b.builtin;
        s.part = b.part;
        s.span = b.span;
        return true;
    }
    (*slots)[reg].id = ctx->cb.matConstRegister ? ctx->cb.matConstRegister(name, 1) : DDI_INVALID_ID;
    return true;
}

// On failure the slots added before the failing name remain in the list.
bool DxConstantsFromNames(DxContext* ctx, uint32_t count, const char* const* names, std::vector<DxConstSlot>* slots) {
    slots->clear();
    if (count && !names)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!DxConstantsAddName(ctx, names[i], slots))
            return false;
    }
    return true;
}

void DxConstantValue(DxContext* ctx, const DdiCmdBatchDraw* draw, uint32_t id, float out[4]) {
    memset(out, 0, 4 * sizeof(float));
    // The draw's own entries win over the device's table, and an id found in neither gives zeros.
    for (uint32_t i = 0; i < draw->matConstCount; ++i) {
        if (draw->matConsts[i].id == id) {
            memcpy(out, draw->matConsts[i].value, 4 * sizeof(float));
            return;
        }
    }
    uint32_t     tableCount = 0;
    const float* table = ctx->cb.deviceGetMatConsts ? ctx->cb.deviceGetMatConsts(ctx->deviceId, &tableCount) : nullptr;
    if (table && id < tableCount)
        memcpy(out, table + (size_t)id * 4, 4 * sizeof(float));
}

void DxConstantsBind(DxContext* ctx, const std::vector<DxConstSlot>& slots, const DdiCmdBatchDraw* draw, bool vertex,
                     bool pixel) {
    DxDrawMatrices    matrices;
    for (uint32_t reg = 0; reg < slots.size(); ++reg) {
        const DxConstSlot& slot = slots[reg];
        if (slot.id == DDI_INVALID_ID && slot.builtin == BUILTIN_NONE)
            continue;
        for (uint32_t k = 0; k < slot.span; ++k) {
            const uint32_t r = reg + k;
            float          value[4];
            if (slot.builtin != BUILTIN_NONE) {
                DxConstSlot column = slot;
                // Steps through the matrix columns: part 0 with span 4 sends columns 0 to 3 to
                // consecutive registers.
                column.part = (uint8_t)(slot.part + k);
                DxBuiltinValue(ctx, column, draw, &matrices, value);
            } else {
                DxConstantValue(ctx, draw, slot.id, value);
            }
            // The limit is tested for each register, so a matrix that straddles the end is bound
            // in part.
            if (vertex && r < ctx->vsConstants)
                DxCountState(ctx)->SetVertexShaderConstantF(r, value, 1);
            if (pixel && r < ctx->psConstants)
                DxCountState(ctx)->SetPixelShaderConstantF(r, value, 1);
            // A high-water mark that also counts registers skipped by the limits above.
            ctx->constantsBound = std::max(ctx->constantsBound, r + 1);
        }
    }
    ctx->constantsNamed = true;
}
