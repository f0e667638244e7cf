// Shading descriptions of materials: the layers kind (compiled into passes on
// demand), the passes kind (records given by the caller) and the programs kind
// (a pixel program, and maybe a vertex program, per pass), the default pass,
// and the DDI flag word completed from the stages when a description is
// registered. Equal descriptions are stored once: the shared table holds no
// reference, a description leaves it with its last reference.
#include "engine/gr/GrInt.h"

#include "base/os/Err.h"

#include <algorithm>
#include <map>

// Turns layers, passes or programs into descriptions that hand the device stage records pass by
// pass, together with a completed flag word. Each creator brings its input into one normal form,
// writes it as a key of 32-bit words and looks that key up in s_shaders. A match replaces the new
// object; otherwise the flags are completed and the object is registered under the key. The layers
// kind builds its records when a pass is asked for, while the other two store them ready made. A
// pass ends with a terminator whose alphaOp is GR_TEXOPS and whose colorOp is the blend with the
// frame.
const DdiStage GR_DEFAULT_PASS[2] = {
    {0x10, 0, 16, 0, -1, -1, -1, DDI_INVALID_ID, DDI_INVALID_ID},
    {0, 0, GR_TEXOPS, 0, -1, -1, -1, DDI_INVALID_ID, DDI_INVALID_ID},
};

namespace {

// The kind is the first word of a key, so descriptions of different kinds cannot match even if the
// remaining words agree.
constexpr uint32_t KIND_LAYERS = 1;
constexpr uint32_t KIND_PASSES = 2;
constexpr uint32_t KIND_PROGRAMS = 3;
// A positive number, so a test for >= 0 does not filter it out.
constexpr int32_t  UNUSED = 0x7fffffff;  // coordinate array and transform of a record without texture
constexpr uint32_t STICKY_BITS = GR_TEXFLAG_STICKY | GR_TEXFLAG_PASS_BREAK;

// Holds plain pointers; the destructor of CIGrShader takes an entry out before its pointer goes
// stale.
std::map<std::vector<uint32_t>, CIGrShader*> s_shaders;

bool IsLoadOp(uint32_t op) { return op <= 2; }
bool KeepsNotTranslucent(uint32_t op) { return op == 1 || op == 2 || op == 4 || op == 5 || op == 7 || op == 8; }
bool IsGeneratedCoord(int32_t texArray) { return texArray == -2 || texArray == -3; }
// Clearing the lowest set bit must leave nothing: 4 passes, 6 leaves 4 and fails, and 0 passes.
uint32_t OneBitAtMost(uint32_t mask) { return (mask & (mask - 1)) == 0; }

// Order dependence of a translucent description: every blend must be the
// same commutative op.
bool SameCommutativeOp(const std::vector<uint32_t>& ops) {
    for (uint32_t op : ops) {
        // Ops 3, 3 pass, while 3, 13 fail although both are allowed alone, because mixing them
        // makes the order matter.
        if (op != ops[0] || (op != 3 && op != 13))
            return false;
    }
    return true;
}

// The four arrays run in parallel, one entry per texture layer, and a record's texLayer is the
// index into them.
class CIGrShaderLayers : public CIGrShader {
public:
    std::vector<uint32_t> m_ops, m_flags;
    std::vector<int32_t>  m_texArray, m_texTransform;

    uint32_t GetPass(uint32_t pass, uint32_t* stageCounts, DdiStage* stages, uint32_t* lastPass) override {
        // The entry for this pass holds the room in stages on entry; the least that can work is
        // one stage and its terminator.
        if (stageCounts[pass] < 2)
            return 0;
        GrStageBuildPass((uint32_t)m_ops.size(), m_ops.data(), m_flags.data(), pass, stageCounts, stages, lastPass);
        // Runs after the pass is built, since the argument bits depend on whether a record is the
        // first of its pass.
        for (uint32_t i = 0; i < stageCounts[pass]; ++i)
            CompleteRecord(&stages[i], i == 0);
        return 1;
    }

    // The arguments, programs, coordinate array and transform of a compiled record.
    void CompleteRecord(DdiStage* r, bool first) const {
        IGrStageCompleteArgs(r, first);
        const bool texture = r->texLayer >= 0;
        if (texture) {
            // The layer number comes from the pass builder, so it is checked against the arrays
            // before it is used as an index.
            ASSERT((size_t)r->texLayer < m_texArray.size());
            ASSERT((size_t)r->texLayer < m_texTransform.size());
            r->texArray = m_texArray[r->texLayer];
            r->transform = m_texTransform[r->texLayer];
        } else {
            r->texArray = UNUSED;
            r->transform = -1;
        }
    }

    // Only adds bits and raises ranges. It must run after the key is made, because the key holds
    // the flag word before completion.
    void CompleteFlags() {
        for (size_t i = 0; i < m_ops.size(); ++i) {
            const uint32_t f = m_flags[i];
            // The range is the highest index plus one, so arrays 0 and 2 give 3. Negative values
            // stand for no stored array and do not count.
            if (m_texArray[i] >= 0)
                m_texArrayRange = std::max(m_texArrayRange, (uint32_t)m_texArray[i] + 1);
            if ((f & GR_TEXFLAG_TRANSFORM) && m_texTransform[i] >= 0)
                m_texTransformRange = std::max(m_texTransformRange, (uint32_t)m_texTransform[i] + 1);
            if (IsGeneratedCoord(m_texArray[i]))
                m_ddiFlags |= DDI_MATERIAL_GENERATED_COORD;
            if (f & GR_TEXFLAG_DXTL)
                m_ddiFlags |= DDI_MATERIAL_DXTL;
            else if (f & (GR_TEXFLAG_ARG_CONST_COLOR | GR_TEXFLAG_ARG_CONST_ALPHA))
                m_ddiFlags |= DDI_MATERIAL_CONSTANT_ARG;
            if (f & (GR_TEXFLAG_ARG_VERTEX_COLOR | GR_TEXFLAG_ARG_VERTEX_ALPHA))
                m_ddiFlags |= DDI_MATERIAL_VERTEX_ARG;
            if (f & GR_TEXFLAG_PASS_BREAK)
                m_ddiFlags |= DDI_MATERIAL_PASS_BREAK;
        }
        const uint32_t firstOp = m_ops.front(), lastOp = m_ops.back();
        // Only the first layer meets what is already in the frame, so its op alone decides this
        // bit.
        if (firstOp != GR_TEXOP_LOAD)
            m_ddiFlags |= DDI_MATERIAL_BLENDED;
        const bool allKeepOpaque = std::all_of(m_flags.begin(), m_flags.end(),
                                               [](uint32_t f) { return (f & GR_TEXFLAG_NOT_TRANSLUCENT) != 0; });
        // Three things must hold: the first op is no load, the last op is neither 1 nor 2, and at
        // least one layer lacks the not-translucent flag. Ops 3, 3 without that flag are
        // translucent but not order dependent; 3, 4 are both.
        if (!IsLoadOp(firstOp) && lastOp != 1 && lastOp != 2 && !allKeepOpaque) {
            m_ddiFlags |= DDI_MATERIAL_TRANSLUCENT;
            if (!SameCommutativeOp(m_ops))
                m_ddiFlags |= DDI_MATERIAL_ORDER_DEPENDENT;
        }
    }
};

// Keeps the records of all passes in one flat array; the counts and first indices cut it into
// passes.
class CIGrShaderPasses : public CIGrShader {
public:
    std::vector<uint32_t> m_passCounts;  // records of each pass, terminator included
    std::vector<uint32_t> m_passFirst;   // index of each pass's first record
    std::vector<DdiStage> m_records;

    uint32_t GetPass(uint32_t pass, uint32_t* stageCounts, DdiStage* stages, uint32_t* lastPass) override {
        // A pass that does not exist or too little room returns 0 and leaves the outputs alone. A
        // pass of two textures needs room for three records.
        if (pass >= m_passCounts.size() || stageCounts[pass] < m_passCounts[pass])
            return 0;
        stageCounts[pass] = m_passCounts[pass];
        std::copy_n(&m_records[m_passFirst[pass]], m_passCounts[pass], stages);
        *lastPass = pass + 1 == m_passCounts.size();
        return 1;
    }

    // The stages of a pass come before its terminator, so notTranslucent carries the verdict of
    // the stages to the blend that uses it and is then cleared for the next pass.
    void CompleteFlags() {
        uint32_t texArrayBits = 0;
        std::vector<uint32_t> blends;
        bool translucent = false, notTranslucent = false, decided = false;
        for (const DdiStage& r : m_records) {
            if (r.texFlags & GR_TEXFLAG_PASS_BREAK)
                m_ddiFlags |= DDI_MATERIAL_PASS_BREAK;
            if (r.alphaOp == GR_TEXOPS) {
                blends.push_back(r.colorOp);
                // A pass with blend 0 settles the question as not translucent, whatever came
                // before or follows: blends 3, 0, 3 end up not translucent, while 3, 3 are
                // translucent.
                if (!decided && r.colorOp == 0) {
                    translucent = false;
                    decided = true;
                } else if (!decided && !(r.colorOp <= 2 || r.colorOp == 16 || r.colorOp == 17 || r.colorOp == 18) &&
                           !notTranslucent) {
                    translucent = true;
                }
                notTranslucent = false;
                continue;
            }
            // A stage whose alphaOp is 16 leaves the verdict of the stage before it standing.
            if (r.alphaOp != 16)
                notTranslucent = (r.texFlags & GR_TEXFLAG_NOT_TRANSLUCENT) != 0;
            // The upper limit keeps the shift within 32 bits and also shuts out UNUSED.
            if (r.texArray >= 0 && r.texArray < 32) {
                texArrayBits |= 1u << r.texArray;
                m_texArrayRange = std::max(m_texArrayRange, (uint32_t)r.texArray + 1);
            }
            if ((r.texFlags & GR_TEXFLAG_TRANSFORM) && r.transform >= 0)
                m_texTransformRange = std::max(m_texTransformRange, (uint32_t)r.transform + 1);
            if (r.colorOp == 23 || r.alphaOp == 23)
                m_ddiFlags |= DDI_MATERIAL_OP_EFFECT;
            if (IsGeneratedCoord(r.texArray))
                m_ddiFlags |= DDI_MATERIAL_GENERATED_COORD;
            // These are the constant bits that IGrStageCompleteArgs sets: 0x4, 0x8, 0x100 and
            // 0x200. The mask below gathers its vertex bits 0x10, 0x20, 0x400 and 0x800.
            if (r.args & 0x30c)
                m_ddiFlags |= DDI_MATERIAL_CONSTANT_ARG;
            if (r.args & 0xc30)
                m_ddiFlags |= DDI_MATERIAL_VERTEX_ARG;
        }
        // Coordinate arrays must be used without gaps: arrays 0 and 1 give range 2 and bits 3,
        // which agree, but 0 and 2 give range 3 and bits 5. The 64-bit one keeps the shift defined
        // at a range of 32.
        ASSERT(((1ull << m_texArrayRange) - 1) == texArrayBits);
        // Blended unless some pass writes with blend 0.
        if (std::find(blends.begin(), blends.end(), 0u) == blends.end())
            m_ddiFlags |= DDI_MATERIAL_BLENDED;
        if (translucent) {
            m_ddiFlags |= DDI_MATERIAL_TRANSLUCENT;
            if (!SameCommutativeOp(blends))
                m_ddiFlags |= DDI_MATERIAL_ORDER_DEPENDENT;
        }
    }
};

// Records of program passes: one per texture, then a terminator naming the
// pass's programs. Holds a reference on every program.
class CIGrShaderPrograms : public CIGrShaderPasses {
public:
    // One entry per use, so a program named in two passes is referenced and released twice.
    std::vector<IGrIdObject*> m_programs;

    ~CIGrShaderPrograms() override {
        for (IGrIdObject* program : m_programs)
            program->Release();
    }

    // ShareRecords calls this through the concrete type, so it runs in place of the one in
    // CIGrShaderPasses.
    void CompleteFlags() {
        // Pass 0 starts at record 0, so its terminator is at its count minus one.
        const uint32_t firstBlend = m_records[m_passCounts[0] - 1].colorOp;
        const bool     translucent = !IsLoadOp(firstBlend);
        for (const DdiStage& r : m_records) {
            if (r.alphaOp == GR_TEXOPS) {
                // Each blend is judged on its own: 3 and 13 add nothing, any other op sets the
                // bit.
                if (translucent && r.colorOp != 3 && r.colorOp != 13)
                    m_ddiFlags |= DDI_MATERIAL_ORDER_DEPENDENT;
                continue;
            }
            // UNUSED has to be excluded by name, since it is not negative and would push the range
            // to 0x80000000.
            if (r.texArray >= 0 && r.texArray != UNUSED)
                m_texArrayRange = std::max(m_texArrayRange, (uint32_t)r.texArray + 1);
            if ((r.texFlags & GR_TEXFLAG_TRANSFORM) && r.transform >= 0)
                m_texTransformRange = std::max(m_texTransformRange, (uint32_t)r.transform + 1);
            if (r.texFlags & GR_TEXFLAG_OP_EFFECT)
                m_ddiFlags |= DDI_MATERIAL_OP_EFFECT;
        }
        if (translucent)
            m_ddiFlags |= DDI_MATERIAL_TRANSLUCENT;
    }
};

template <class T>
void AppendWords(std::vector<uint32_t>& key, const T* words, size_t count) {
    // Reads the elements as raw 32-bit words, so T must be made of such words with no padding;
    // stray bytes would make equal records look different.
    const uint32_t* p = (const uint32_t*)words;
    key.insert(key.end(), p, p + count * sizeof(T) / sizeof(uint32_t));
}

// The shared description of a key, or null; a found one gets a reference.
CIGrShader* FindShared(const std::vector<uint32_t>& key) {
    auto it = s_shaders.find(key);
    if (it == s_shaders.end())
        return nullptr;
    // The lookup passes a reference to its caller, just as Register does for a new description.
    it->second->AddRef();
    return it->second;
}

CIGrShader* Register(CIGrShader* shader, std::vector<uint32_t> key) {
    shader->AcquireId(DDI_ID_SHADER);
    // The object keeps its own copy of the key so the destructor can find the table entry.
    shader->m_key = std::move(key);
    s_shaders[shader->m_key] = shader;
    // This reference is the caller's; the table entry itself counts for nothing.
    shader->AddRef();
    return shader;
}

// The shared description of records of passes: an equal one when there is
// one (the new one deleted), else this one, completed and registered.
template <class T>
CIGrShader* ShareRecords(T* s, uint32_t kind) {
    const uint32_t        passCount = (uint32_t)s->m_passCounts.size();
    // The pass counts are part of the key, as the same records divided differently are another
    // description.
    std::vector<uint32_t> key = {kind, s->m_ddiFlags, passCount};
    AppendWords(key, s->m_passCounts.data(), passCount);
    AppendWords(key, s->m_records.data(), s->m_records.size());
    if (CIGrShader* shared = FindShared(key)) {
        // For programs this also releases the references taken while the records were built; the
        // shared description holds its own.
        delete s;
        return shared;
    }
    // Must wait until the key is built, because it changes m_ddiFlags, and a later equal request
    // would otherwise not find this entry.
    s->CompleteFlags();
    return Register(s, std::move(key));
}

void CheckLayerFlags(uint32_t count, const uint32_t* flags) {
    // The fault is the text of the broken rule and serves directly as the message.
    if (const char* fault = IGrLayerFlagsFault(count, flags))
        ErrAssert(fault, __FILE__, __LINE__);
}

}  // namespace

void IGrStageCompleteArgs(DdiStage* r, bool first) {
    // Rebuilds the argument word from scratch out of texFlags and the position in the pass. It may
    // also change the ops, when a stage has nothing to combine with.
    r->args = 0;
    r->pixelProgram = r->vertexProgram = DDI_INVALID_ID;
    const bool texture = r->texLayer >= 0;
    // A terminator has no arguments; it leaves with a zero word and no programs.
    if (r->alphaOp == GR_TEXOPS)
        return;
    const uint32_t f = r->texFlags;
    if (texture) {
        r->args = 0x1;
        // Only the first stage can bring in a vertex or constant colour next to its texture, and
        // the vertex colour wins when both are flagged. With neither there is nothing to combine
        // with, so the op becomes a plain load. Later textured stages keep 0x1 and their own op.
        if (first && (f & GR_TEXFLAG_ARG_VERTEX_COLOR))
            r->args = 0x401;
        else if (first && (f & (GR_TEXFLAG_ARG_CONST_COLOR | GR_TEXFLAG_DXTL)))
            r->args = 0x101;
        else if (first)
            r->colorOp = GR_TEXOP_LOAD;
    } else if (f & GR_TEXFLAG_ARG_VERTEX_COLOR) {
        r->args = 0x10;
    } else if (f & GR_TEXFLAG_ARG_CONST_COLOR) {
        r->args = 0x4;
    } else {
        // A stage with neither texture nor colour source has no input, so its colour op is
        // switched to 16.
        r->colorOp = 16;
    }
    // Alpha op 16 takes no argument, so the colour bits alone remain.
    if (r->alphaOp == 16)
        return;
    if (texture) {
        // Added to the colour bits already there. A first textured stage with both vertex flags
        // ends at 0x401 | 0x2 | 0x800 = 0xc03.
        r->args |= 0x2;
        if (first && (f & GR_TEXFLAG_ARG_VERTEX_ALPHA))
            r->args |= 0x800;
        else if (first && (f & GR_TEXFLAG_ARG_CONST_ALPHA))
            r->args |= 0x200;
        else if (first)
            r->alphaOp = 0;
    } else if (f & GR_TEXFLAG_ARG_VERTEX_ALPHA) {
        r->args |= 0x20;
    } else if (f & GR_TEXFLAG_ARG_CONST_ALPHA) {
        r->args |= 0x8;
    } else {
        r->alphaOp = 16;
    }
}

// Returns the text of the first rule broken, or null when all hold. It changes nothing, so it can
// run before anything is allocated.
const char* IGrLayerFlagsFault(uint32_t count, const uint32_t* flags) {
// The macro returns from the enclosing function with the expression itself as the string, so
// rewording a rule changes the reported message.
#define GR_LAYER_RULE(expr) \
    if (!(expr))            \
        return #expr;
    bool anyDxtl = false, anyConstant = false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t f = flags[i];
        GR_LAYER_RULE(!(f & GR_TEXFLAG_TEXTURE_IDENTITY) || (f & GR_TEXFLAG_OP_ARG_MASK));
        // Together with the next rule this ties the two choices: an op bit needs a colour or alpha
        // source, and a source needs an op bit.
        GR_LAYER_RULE(!(f & GR_TEXFLAG_OP_ARG_MASK) || (f & GR_TEXFLAG_ARG_COLOR_MASK) || (f & GR_TEXFLAG_ARG_ALPHA_MASK));
        GR_LAYER_RULE(!(f & (GR_TEXFLAG_ARG_COLOR_MASK | GR_TEXFLAG_ARG_ALPHA_MASK)) || (f & GR_TEXFLAG_OP_ARG_MASK));
        GR_LAYER_RULE(OneBitAtMost(f & GR_TEXFLAG_OP_ARG_MASK));
        GR_LAYER_RULE(OneBitAtMost(f & GR_TEXFLAG_ARG_COLOR_MASK));
        GR_LAYER_RULE(OneBitAtMost(f & GR_TEXFLAG_ARG_ALPHA_MASK));
        // A DXTL layer may not choose an op argument, which by the rules above also rules out a
        // source on that layer.
        GR_LAYER_RULE(!(f & GR_TEXFLAG_DXTL) || !(f & GR_TEXFLAG_OP_ARG_MASK));
        anyDxtl = anyDxtl || (f & GR_TEXFLAG_DXTL);
        anyConstant = anyConstant || (f & (GR_TEXFLAG_ARG_CONST_COLOR | GR_TEXFLAG_ARG_CONST_ALPHA));
    }
    // Checked after the loop because the two may sit on different layers: DXTL on layer 0 and a
    // constant on layer 1 is a fault.
    GR_LAYER_RULE(!anyDxtl || !anyConstant);
#undef GR_LAYER_RULE
    return nullptr;
}

CIGrShader::~CIGrShader() {
    auto it = s_shaders.find(m_key);
    // A duplicate deleted before registration has an empty key, which matches no entry as every
    // registered key starts with its kind. The pointer comparison makes sure an object removes
    // only its own entry.
    if (it != s_shaders.end() && it->second == this)
        s_shaders.erase(it);
}

CIGrShader* IGrShaderCreateLayers(uint32_t layerCount, const uint32_t* texOps, const uint32_t* layerFlags,
                                  const int32_t* texArrays, const int32_t* texTransforms, uint32_t ddiFlags) {
    ASSERT(layerCount);
    // Without layerFlags every layer gets zero flags, so the code below needs no null check.
    std::vector<uint32_t> flags(layerCount);
    if (layerFlags)
        std::copy_n(layerFlags, layerCount, flags.begin());
    // Tests the flags as the caller gave them, before the loop below adds or clears bits.
    CheckLayerFlags(layerCount, flags.data());
    CIGrShaderLayers* s = new CIGrShaderLayers;
    s->m_ops.assign(texOps, texOps + layerCount);
    s->m_texArray.assign(layerCount, 0);
    s->m_texTransform.assign(layerCount, 0);
    for (uint32_t i = 0; i < layerCount; ++i) {
        uint32_t f = flags[i];
        // The bit is dropped where the op cannot keep it, so the flag check in CompleteFlags sees
        // only meaningful bits, and descriptions differing just in a pointless bit still share.
        if (!KeepsNotTranslucent(texOps[i]))
            f &= ~GR_TEXFLAG_NOT_TRANSLUCENT;
        const int32_t texArray = texArrays ? texArrays[i] : 0;
        // A negative array always carries the procedural bit, and a stored one never keeps the
        // generated bit, whatever the caller passed.
        f = texArray < 0 ? f | DDI_TEXFLAG_PROCEDURAL_3D : f & ~GR_TEXFLAG_GEN_3D;
        s->m_flags.push_back(f);
        s->m_texArray[i] = texArray;
        // A layer without the transform flag stores -1, so a leftover index from the caller
        // affects neither the key nor the transform range.
        s->m_texTransform[i] = (f & GR_TEXFLAG_TRANSFORM) ? (texTransforms ? texTransforms[i] : 0) : -1;
    }
    s->m_ddiFlags = ddiFlags & DDI_MATERIAL_SHARED_MASK;
    // The four arrays that follow all have layerCount entries, so with the count up front two
    // different inputs cannot run together into one key.
    std::vector<uint32_t> key = {KIND_LAYERS, s->m_ddiFlags, layerCount};
    AppendWords(key, s->m_ops.data(), layerCount);
    AppendWords(key, s->m_flags.data(), layerCount);
    AppendWords(key, s->m_texArray.data(), layerCount);
    AppendWords(key, s->m_texTransform.data(), layerCount);
    if (CIGrShader* shared = FindShared(key)) {
        delete s;
        return shared;
    }
    s->CompleteFlags();
    return Register(s, std::move(key));
}

CIGrShader* IGrShaderCreatePasses(uint32_t passCount, const uint32_t* bufferOps, const uint32_t* stageCounts,
                                  const uint32_t* args, const int32_t* texIndex, const uint32_t* texColorOps,
                                  const uint32_t* texAlphaOps, const uint32_t* texFlags, const int32_t* texArrays,
                                  const int32_t* texTransforms, uint32_t ddiFlags) {
    ASSERT(passCount);
    CIGrShaderPasses* s = new CIGrShaderPasses;
    // Runs on across passes, because the per-texture inputs are flat: with stage counts 2 and 1,
    // the second pass starts at index 2.
    uint32_t k = 0;
    for (uint32_t p = 0; p < passCount; ++p) {
        ASSERT(stageCounts[p]);
        s->m_passFirst.push_back((uint32_t)s->m_records.size());
        s->m_passCounts.push_back(stageCounts[p] + 1);
        // Starts anew for every pass, so sticky bits do not leak into the next one.
        uint32_t sticky = 0;
        for (uint32_t i = 0; i < stageCounts[p]; ++i, ++k) {
            ASSERT(texColorOps[k] < GR_TEXOPS);
            ASSERT(texAlphaOps[k] < GR_TEXOPS);
            DdiStage r{args[k], texColorOps[k], texAlphaOps[k], 0, texIndex[k], 0, -1, DDI_INVALID_ID,
                       DDI_INVALID_ID};
            r.texFlags = (texFlags ? texFlags[k] : 0) | sticky;
            // Once a stage has one of these bits, the later stages of the pass and its terminator
            // carry it too.
            sticky |= r.texFlags & STICKY_BITS;
            r.texArray = texArrays ? texArrays[k] : 0;
            r.texFlags = r.texArray < 0 ? r.texFlags | DDI_TEXFLAG_PROCEDURAL_3D : r.texFlags & ~GR_TEXFLAG_GEN_3D;
            // Otherwise the transform stays at the -1 set above.
            if (texTransforms && (r.texFlags & GR_TEXFLAG_TRANSFORM))
                r.transform = texTransforms[k];
            if (r.colorOp == 23 || r.alphaOp == 23)
                r.texFlags |= GR_TEXFLAG_OP_EFFECT;
            s->m_records.push_back(r);
        }
        uint32_t op = bufferOps[p];
        // Ops 17 to 22 are replaced by 1, 2, 4, 5, 7 and 8, so 20 becomes 5. This happens before
        // the key is made, so both spellings share one description.
        if (op >= 17 && op <= 22) {
            static const uint32_t MAPPED[6] = {1, 2, 4, 5, 7, 8};
            op = MAPPED[op - 17];
        }
        // GR_TEXOPS cannot be mistaken for a stage's alpha op, as the asserts above keep those
        // below it.
        s->m_records.push_back({(uint32_t)UNUSED, op, GR_TEXOPS, sticky, -1, UNUSED, UNUSED, DDI_INVALID_ID,
                                DDI_INVALID_ID});
    }
    s->m_ddiFlags = ddiFlags & DDI_MATERIAL_SHARED_MASK;
    return ShareRecords(s, KIND_PASSES);
}

CIGrShader* IGrShaderCreatePrograms(uint32_t passCount, IGrIdObject* const* pixelPrograms,
                                    IGrIdObject* const* vertexPrograms, const uint32_t* textureCounts,
                                    const uint32_t* frameBlends, const uint32_t* texFlags, const int32_t* texArrays,
                                    const int32_t* texTransforms, uint32_t ddiFlags) {
    ASSERT(passCount);
    CIGrShaderPrograms* s = new CIGrShaderPrograms;
    bool anyVertex = false, vertexArg = false;
    // Counts across all passes: it indexes the flat inputs and also becomes the record's texture
    // layer.
    int32_t texture = 0;
    for (uint32_t p = 0; p < passCount; ++p) {
        s->m_passFirst.push_back((uint32_t)s->m_records.size());
        s->m_passCounts.push_back(textureCounts[p] + 1);
        for (uint32_t i = 0; i < textureCounts[p]; ++i, ++texture) {
            // The argument word 3 is the texture's colour and alpha, 0x1 and 0x2 as in
            // IGrStageCompleteArgs.
            DdiStage r{3, 0, 16, texFlags ? texFlags[texture] : 0, texture, texArrays ? texArrays[texture] : 0, -1,
                       DDI_INVALID_ID, DDI_INVALID_ID};
            if (r.texArray < 0)
                r.texFlags |= DDI_TEXFLAG_PROCEDURAL_3D;
            // A flagged texture without a transform list uses transform 0; an unflagged one keeps
            // -1.
            if (r.texFlags & GR_TEXFLAG_TRANSFORM)
                r.transform = texTransforms ? texTransforms[texture] : 0;
            // A program that reads the lit vertex colour asks for the lights.
            vertexArg = vertexArg || (r.texFlags & (GR_TEXFLAG_ARG_VERTEX_COLOR | GR_TEXFLAG_ARG_VERTEX_ALPHA));
            s->m_records.push_back(r);
        }
        ASSERT(frameBlends[p] < GR_TEXOPS);
        IGrIdObject* pixel = pixelPrograms[p];
        IGrIdObject* vertex = vertexPrograms ? vertexPrograms[p] : nullptr;
        ASSERT(pixel);
        // The program ids become part of the key through this record, so descriptions with
        // different programs stay apart.
        s->m_records.push_back({(uint32_t)UNUSED, frameBlends[p], GR_TEXOPS, 0, -1, UNUSED, UNUSED, pixel->GetId(),
                                vertex ? vertex->GetId() : DDI_INVALID_ID});
        // The references keep the programs alive as long as records name their ids. A pass without
        // a vertex program adds only the pixel one.
        for (IGrIdObject* program : {pixel, vertex}) {
            if (program) {
                program->AddRef();
                s->m_programs.push_back(program);
            }
        }
        anyVertex = anyVertex || vertex;
    }
    // Every converted bit takes part in sharing: a description shared across
    // materials that differ in them would light or tint one of them wrongly.
    s->m_ddiFlags = ddiFlags | DDI_MATERIAL_PROGRAM | (anyVertex ? (uint32_t)DDI_MATERIAL_VERTEX_PROGRAM : 0u) |
                    (vertexArg ? (uint32_t)DDI_MATERIAL_VERTEX_ARG : 0u);
    return ShareRecords(s, KIND_PROGRAMS);
}

const void* DdiMaterialGetBinary(uint32_t shaderId, uint32_t tag, uint32_t* ddiFlags, uint32_t* mapCount,
                                 const uint32_t** map) {
    CIGrShader* shader = static_cast<CIGrShader*>(IGrIdLookup(DDI_ID_SHADER, shaderId));
    // Chunks may be asked for only when DdiMaterialIsBinary gives 1 for the same id.
    ASSERT(shader->IsBinary());
    *ddiFlags = shader->m_ddiFlags;
    return shader->GetBinaryChunk(tag, mapCount, map);
}

uint32_t DdiMaterialIsBinary(uint32_t shaderId) {
    return static_cast<CIGrShader*>(IGrIdLookup(DDI_ID_SHADER, shaderId))->IsBinary() ? 1 : 0;
}
