// Texture stage compiler: packs the texture layers of a material into passes
// of fixed-function texture stages for a device that accepts a given number of
// stage records per pass.
//
// A run is the longest stretch of layers from a base layer whose ops commute
// (the same groupable op after an optional load), so that they can share one
// pass in any order. Within a run the compiler moves a layer whose op argument
// does not commute to the front (the load then uses its reversed op), gives
// each texture a stage and each op argument its own stage, and ends a pass when
// the records run out or the ops no longer combine.
//
// Every call recompiles from layer 0; only the requested pass is written, and
// never past the record count offered for it. The earlier passes must produce
// exactly the counts the caller already holds for them.
#include "engine/gr/GrInt.h"

#include "base/os/Err.h"

namespace {

constexpr uint32_t OP_NONE = GR_TEXOPS;
constexpr uint32_t STICKY_BITS = GR_TEXFLAG_STICKY | GR_TEXFLAG_PASS_BREAK;
constexpr uint32_t MAX_RUN = 32;  // the layer sets are 32-bit masks

struct OpInfo {
    uint8_t groupable;        // layers with this op combine in any order
    uint8_t groupableNoLoad;  // ... even when the pass does not start with a load
    uint8_t reversed;         // the op with its two operands swapped; OP_NONE for none
};
const OpInfo s_opInfo[GR_TEXOP_FIRST_EFFECT] = {
    {0, 0, 0},  {0, 0, 18}, {0, 0, 17}, {1, 1, 3},  {1, 0, 20}, {0, 0, 19}, {1, 0, 6},  {0, 0, 22},
    {0, 0, 21}, {0, 0, 10}, {0, 0, 9},  {0, 0, 12}, {0, 0, 11}, {1, 1, 13}, {0, 0, 14}, {0, 0, OP_NONE},
};

bool Groupable(uint32_t op) { return op < GR_TEXOP_FIRST_EFFECT && s_opInfo[op].groupable; }
bool GroupableNoLoad(uint32_t op) { return op < GR_TEXOP_FIRST_EFFECT && s_opInfo[op].groupableNoLoad; }
uint32_t ReversedOp(uint32_t op) { return op < GR_TEXOP_FIRST_EFFECT ? s_opInfo[op].reversed : OP_NONE; }
bool IsLoadOp(uint32_t op) { return op <= 2; }

// The op that combines a layer's op argument; OP_NONE without one.
uint32_t OpArgOp(uint32_t flags) {
    if (flags & GR_TEXFLAG_OP_ARG_ADD) return 3;
    if (flags & GR_TEXFLAG_DXTL) return 7;
    if (flags & GR_TEXFLAG_OP_ARG_MODULATE) return 13;
    if (flags & GR_TEXFLAG_MODULATE_2X_ARG) return 14;
    return OP_NONE;
}

uint32_t LowBitIndex(uint32_t mask) { return (uint32_t)__builtin_ctz(mask); }
uint32_t LowBitValue(uint32_t mask) { return mask & (0u - mask); }

struct StageBuild {
    uint32_t        layerCount;
    const uint32_t* ops;
    const uint32_t* flags;
    uint32_t*       stageCounts;
    DdiStage*       stages;

    uint32_t pass, currentPass, currentStage;
    uint32_t base, runLength, breakFlag;
    uint32_t passOp, loadReversedOp, sticky;
    uint32_t lastPass;
    // Layer sets of the run: bit i is layer base + i.
    uint32_t texture, identity, opArg, nonCommutativeColor;

    uint32_t Offer() const { return stageCounts[currentPass]; }
    uint32_t Remaining() const { return texture | opArg; }
    bool     AnySet() const { return (texture | identity | opArg | nonCommutativeColor) != 0; }
    bool     RunReachesEnd() const { return base + runLength == layerCount; }
};

void ScanRun(StageBuild& s) {
    const uint32_t m = s.layerCount - s.base;
    ASSERT(m);
    const uint32_t* ops = s.ops + s.base;
    const uint32_t* flags = s.flags + s.base;
    const uint32_t first = IsLoadOp(ops[0]) ? 1 : 0;
    const uint32_t ref = first < m ? ops[first] : OP_NONE;
    s.texture = s.identity = s.opArg = s.nonCommutativeColor = 0;
    s.runLength = 0;
    s.breakFlag = 0;
    bool seenNonCommutative = false;
    const uint32_t limit = m < MAX_RUN ? m : MAX_RUN;
    for (uint32_t i = 0; i < limit; ++i) {
        if (i > 0 && (flags[i] & GR_TEXFLAG_PASS_BREAK)) {
            s.breakFlag = 1;
            break;
        }
        const uint32_t argOp = OpArgOp(flags[i]);
        bool nonCommutative = false;
        if (argOp != OP_NONE && !(first < m && argOp == ref && Groupable(ref))) {
            if (seenNonCommutative)
                break;
            if (i > 0 && ReversedOp(ops[i]) == OP_NONE)
                break;
            seenNonCommutative = nonCommutative = true;
        }
        if (i > first && !(ops[i] == ref && Groupable(ref) && (first == 1 || GroupableNoLoad(ref))))
            break;
        const uint32_t bit = 1u << i;
        if (flags[i] & GR_TEXFLAG_TEXTURE_IDENTITY) {
            ASSERT(argOp != OP_NONE);
            s.identity |= bit;
        } else {
            s.texture |= bit;
            if (argOp != OP_NONE)
                s.opArg |= bit;
            if (nonCommutative)
                s.nonCommutativeColor |= bit;
        }
        s.runLength = i + 1;
    }
}

// Counts a stage; writes it when it belongs to the requested pass and fits the offer.
void Emit(StageBuild& s, uint32_t colorOp, uint32_t alphaOp, uint32_t layerFlags, int32_t texLayer) {
    if (s.currentPass == s.pass && s.currentStage < s.stageCounts[s.pass]) {
        DdiStage& r = s.stages[s.currentStage];
        r.colorOp = colorOp;
        r.alphaOp = alphaOp;
        r.texFlags = layerFlags | s.sticky;
        r.texLayer = texLayer;
        r.pixelProgram = DDI_INVALID_ID;
    }
    s.sticky |= layerFlags & STICKY_BITS;
    ++s.currentStage;
}

// A first stage from a layer with an op argument, moved to the front.
void StageOpArgFirst(StageBuild& s) {
    const uint32_t candidates = s.texture & s.opArg;
    if (s.currentStage != 0 || !candidates)
        return;
    uint32_t bit;
    if (s.nonCommutativeColor) {
        ASSERT(s.nonCommutativeColor == LowBitValue(s.nonCommutativeColor));
        ASSERT(s.nonCommutativeColor & s.texture);
        bit = s.nonCommutativeColor;
    } else {
        bit = LowBitValue(candidates);
    }
    const uint32_t i = LowBitIndex(bit);
    const uint32_t layer = s.base + i;
    bool reversedHere = false;
    if (i != 0 && IsLoadOp(s.passOp)) {
        const uint32_t r = ReversedOp(s.ops[layer]);
        ASSERT(r != OP_NONE);
        if (r >= GR_TEXOP_FIRST_EFFECT && s.Offer() < 2)
            return;
        s.loadReversedOp = r;
        reversedHere = true;
    }
    const uint32_t colorOp = OpArgOp(s.flags[layer]);
    const bool alpha = (reversedHere && GrTexOpUsesAlpha(s.loadReversedOp)) || GrTexOpUsesAlpha(s.passOp);
    Emit(s, colorOp, alpha ? colorOp : 16, s.flags[layer], (int32_t)layer);
    s.texture &= ~bit;
    s.opArg &= ~bit;
    s.nonCommutativeColor &= ~bit;
}

// The stage of the lowest texture or identity layer.
void StageTexture(StageBuild& s) {
    const uint32_t candidates = (s.texture | s.identity) & ~s.nonCommutativeColor;
    if (s.currentStage + 1 >= s.Offer() || !candidates)
        return;
    const uint32_t bit = LowBitValue(candidates);
    const uint32_t layer = s.base + LowBitIndex(bit);
    uint32_t colorOp, alphaOp;
    if (s.currentStage == 0) {
        colorOp = GR_TEXOP_LOAD;
        alphaOp = GrTexOpUsesAlpha(s.passOp) ? 0 : 16;
    } else {
        const uint32_t op = s.ops[layer];
        ASSERT(IsLoadOp(op) || s.currentStage != 1 || s.loadReversedOp == GR_TEXOP_LOAD);
        colorOp = op == GR_TEXOP_LOAD ? s.loadReversedOp : op;
        alphaOp = 16;
    }
    const bool isTexture = (s.texture & bit) != 0;
    Emit(s, colorOp, alphaOp, s.flags[layer], isTexture ? (int32_t)layer : -1);
    if (isTexture)
        s.texture &= ~bit;
    else
        s.identity &= ~bit;
}

// The stage of an op argument whose texture already has its stage.
void StageOpArg(StageBuild& s) {
    const uint32_t candidates = s.opArg & ~s.nonCommutativeColor;
    if (s.currentStage + 1 >= s.Offer() || (s.texture & ~s.nonCommutativeColor) || !candidates ||
        (s.loadReversedOp != 0 && s.currentStage == 1))
        return;
    const uint32_t bit = LowBitValue(candidates);
    const uint32_t f = s.flags[s.base + LowBitIndex(bit)];
    uint32_t colorOp, alphaOp;
    if (s.currentStage == 0) {
        colorOp = GR_TEXOP_LOAD;
        if (!(f & (GR_TEXFLAG_OP_ARG_ADD | GR_TEXFLAG_DXTL | GR_TEXFLAG_OP_ARG_MODULATE)))
            ASSERT(f & GR_TEXFLAG_MODULATE_2X_ARG);
        s.passOp = OpArgOp(f);
        alphaOp = GrTexOpUsesAlpha(s.passOp) ? 0 : 16;
    } else {
        colorOp = OpArgOp(f);
        alphaOp = 16;
    }
    Emit(s, colorOp, alphaOp, f, -1);
    s.identity &= ~bit;
    s.opArg &= ~bit;
    s.nonCommutativeColor &= ~bit;
}

bool PassEnds(const StageBuild& s) {
    const uint32_t remaining = s.Remaining();
    if (s.currentStage + 1 >= s.Offer())
        return true;
    if (s.nonCommutativeColor && !(remaining & ~s.nonCommutativeColor))
        return true;
    if (!IsLoadOp(s.passOp) && (!GroupableNoLoad(s.passOp) || !remaining))
        return true;
    if (!remaining && (s.RunReachesEnd() || s.breakFlag))
        return true;
    return (s.sticky & GR_TEXFLAG_PASS_BREAK) != 0;
}

// Writes the terminator and moves to the next pass; true when compiling is done.
bool EndPass(StageBuild& s) {
    const uint32_t t = s.currentStage + 1;
    const uint32_t count = s.Offer();
    const bool requested = s.currentPass == s.pass;
    if (requested && s.currentStage < count) {
        DdiStage& r = s.stages[s.currentStage];
        r.colorOp = s.passOp;
        r.alphaOp = GR_TEXOPS;
        r.texFlags = s.sticky & STICKY_BITS;
        r.texLayer = -1;
        r.pixelProgram = DDI_INVALID_ID;
    }
    s.identity &= ~1u;
    ASSERT(requested || t == count);
    ASSERT(t <= count);
    if (requested)
        s.stageCounts[s.pass] = t;
    s.currentStage = 0;
    s.loadReversedOp = 0;
    s.sticky &= ~GR_TEXFLAG_PASS_BREAK;
    s.breakFlag = 0;
    s.passOp = s.ops[s.base + s.runLength - 1];
    s.lastPass = !s.Remaining() && s.RunReachesEnd();
    ++s.currentPass;
    return requested || s.lastPass;
}

}  // namespace

bool GrTexOpUsesAlpha(uint32_t op) {
    if (op >= GR_TEXOP_FIRST_EFFECT)
        return true;
    return s_opInfo[op].reversed >= GR_TEXOP_FIRST_EFFECT || op == 11 || op == 12;
}

void GrStageBuildPass(uint32_t layerCount, const uint32_t* texOps, const uint32_t* layerFlags, uint32_t pass,
                      uint32_t* stageCounts, DdiStage* stages, uint32_t* lastPass) {
    ASSERT(layerCount);
    *lastPass = 0;
    // Fewer than two records cannot hold a stage and its terminator.
    if (stageCounts[pass] < 2)
        return;
    StageBuild s{};
    s.layerCount = layerCount;
    s.ops = texOps;
    s.flags = layerFlags;
    s.stageCounts = stageCounts;
    s.stages = stages;
    s.pass = pass;
    while (s.base < layerCount) {
        ScanRun(s);
        if (s.currentStage == 0)
            s.passOp = s.ops[s.base];
        s.loadReversedOp = 0;
        while (s.AnySet()) {
            const uint32_t before = s.currentStage;
            StageOpArgFirst(s);
            StageTexture(s);
            StageOpArg(s);
            if (PassEnds(s)) {
                if (EndPass(s)) {
                    *lastPass = s.lastPass;
                    return;
                }
            } else {
                ASSERT(s.currentStage != before);
            }
        }
        s.base += s.runLength;
    }
}
