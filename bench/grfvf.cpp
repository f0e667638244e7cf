// Vertex conversion through group transforms: ConvertFvf on 65,536 vertices
// for four frequent conversions (grouped position, normal and texture sets
// into ungrouped ones; grouped tangent-space vertices into packed tangent
// frames), with 1 and with 256 groups, beside the same work written with glm
// (mat4x3 per group, mat3 for directions, the same packing) in the same run.
// The ratio is our time over glm's (target: at most 1.25).
#include "BenchGoal.h"
#include "engine/gr/grfvf/GrFvf.h"
#include "BenchTime.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#ifdef SK_REF_GLM
#include <glm/glm.hpp>
#endif

namespace {

// Converts the same random vertices with ConvertFvf and with a glm version, for each pair of
// formats in CASES and for 1 and 256 groups. MakeVertices and MakeMatrices draw from one generator
// in a fixed order, so the data is the same on every run. The matrices are made once and copied
// into glm's layout, so both sides transform with equal values, and every vertex names its matrix
// by a group index. After timing, the two output buffers are compared.
constexpr uint32_t VERTICES = 65536;

// texSets and frame restate what the two format codes hold and choose the glm version to run, so
// they must be changed together with the codes.
struct Case {
    const char* name;
    GrFvf       source, dest;
    uint32_t    texSets;
    bool        frame;
};

const Case CASES[] = {
    {"0x107 -> 0x105 (P G N UV1)", 0x107, 0x105, 1, false},
    {"0x307 -> 0x305 (P G N UV2)", 0x307, 0x305, 2, false},
    {"0x337 -> 0x341 (P G N T B UV2, frame)", 0x337, 0x341, 2, true},
    {"0xF37 -> 0xF41 (P G N T B UV4, frame)", 0xF37, 0xF41, 4, true},
};

// Fills every 4-byte field with a float from -1 to 1, then overwrites the group. All source
// formats here start with a 12-byte position followed by the group index.
std::vector<uint8_t> MakeVertices(const Case& c, uint32_t groups, std::mt19937& rng) {
    uint32_t size = GrFvfGetVertexSize(c.source);
    std::vector<uint8_t> bytes((size_t)size * VERTICES);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (uint32_t i = 0; i < VERTICES; ++i) {
        uint8_t* v = &bytes[(size_t)i * size];
        for (uint32_t offset = 0; offset < size; offset += 4) {
            float f = value(rng);
            memcpy(v + offset, &f, 4);
        }
        // With one group this is always 0, so every vertex uses the first matrix.
        uint32_t group = rng() % groups;
        memcpy(v + 12, &group, 4);
    }
    return bytes;
}

// Makes all 256 matrices even for the single-group runs, so that any index masked with 0xFF is
// valid.
std::vector<GrMatrix> MakeMatrices(std::mt19937& rng) {
    std::vector<GrMatrix> matrices(256);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (GrMatrix& m : matrices) {
        for (auto& row : m.m) {
            for (float& f : row)
                f = value(rng);
        }
        m.flags = GR_MATRIX_ROTATION | GR_MATRIX_SCALE;
    }
    return matrices;
}

#ifdef SK_REF_GLM
// The same conversion written with glm types: source and destination
// vertices as structs of glm vectors, one mat4x3 per group.
template <uint32_t SETS, bool FRAME>
struct GlmConvert {
    // Must match the engine's vertex byte for byte, because Run casts the raw buffer to it: 12 + 4
    // + 12 bytes, then 8 per texture set.
    struct SourcePlain {
        glm::vec3 p;
        uint32_t  group;
        glm::vec3 n;
        glm::vec2 uv[SETS];
    };
    struct Dest {
        glm::vec3 p;
        glm::vec3 n;
        glm::vec2 uv[SETS];
    };
    struct DestFrame {
        glm::vec3  p;
        glm::uvec3 frame;
        glm::vec2  uv[SETS];
    };

    // Packs three components from -1 to 1 into a byte each, x highest. Scaling and adding 1.5 puts
    // a value between 1 and 2, where the exponent is constant and the top 8 mantissa bits are the
    // result: -1 gives 0, 0 gives 128 and 1 gives 255. The factor is just under one half, as 2.0
    // itself would change the exponent and give 0.
    static uint32_t Pack(const glm::vec3& v) {
        glm::uvec3 b = (glm::floatBitsToUint(v * (1048575.0f / 2097152.0f) + 1.5f) >> 15u) & 0xFFu;
        return (b.x << 16) | (b.y << 8) | b.z;
    }

    static void Run(void* dest, const void* source, const glm::mat4x3* matrices) {
        if constexpr (FRAME) {
            struct In {
                glm::vec3 p;
                uint32_t  group;
                glm::vec3 n, t, b;
                glm::vec2 uv[SETS];
            };
            // 52 bytes are the position, group, normal and two tangent vectors; padding in the
            // struct would stop the build here instead of shifting every field.
            static_assert(sizeof(In) == 52 + 8 * SETS, "source layout");
            static_assert(sizeof(DestFrame) == 24 + 8 * SETS, "destination layout");
            const In*  in = (const In*)source;
            DestFrame* out = (DestFrame*)dest;
            for (uint32_t i = 0; i < VERTICES; ++i) {
                const glm::mat4x3& m = matrices[in[i].group & 0xFF];
                // Directions use only the 3 x 3 part, without the translation; positions get it
                // through the 1.0 in the fourth component.
                glm::mat3 r(m);
                out[i].p = m * glm::vec4(in[i].p, 1.0f);
                out[i].frame = glm::uvec3(Pack(r * in[i].n), Pack(r * in[i].t), Pack(r * in[i].b));
                for (uint32_t k = 0; k < SETS; ++k)
                    out[i].uv[k] = in[i].uv[k];
            }
        } else {
            static_assert(sizeof(SourcePlain) == 28 + 8 * SETS && sizeof(Dest) == 24 + 8 * SETS, "layouts");
            const SourcePlain* in = (const SourcePlain*)source;
            Dest*              out = (Dest*)dest;
            for (uint32_t i = 0; i < VERTICES; ++i) {
                const glm::mat4x3& m = matrices[in[i].group & 0xFF];
                out[i].p = m * glm::vec4(in[i].p, 1.0f);
                out[i].n = glm::mat3(m) * in[i].n;
                for (uint32_t k = 0; k < SETS; ++k)
                    out[i].uv[k] = in[i].uv[k];
            }
        }
    }
};

// Turns the run-time case into one of the compiled versions. Cases without a frame have one or two
// sets, cases with one have two or four; any other number needs a branch of its own, or it would
// run with the wrong vertex layout.
void GlmRun(const Case& c, void* dest, const void* source, const glm::mat4x3* matrices) {
    if (!c.frame && c.texSets == 1)
        GlmConvert<1, false>::Run(dest, source, matrices);
    else if (!c.frame)
        GlmConvert<2, false>::Run(dest, source, matrices);
    else if (c.texSets == 2)
        GlmConvert<2, true>::Run(dest, source, matrices);
    else
        GlmConvert<4, true>::Run(dest, source, matrices);
}
#endif

}  // namespace

int main() {
    std::mt19937 rng(1234);
    std::vector<GrMatrix> matrices = MakeMatrices(rng);
#ifdef SK_REF_GLM
    std::vector<glm::mat4x3> glmMatrices(256);
    for (uint32_t g = 0; g < 256; ++g) {
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 4; ++col)
                glmMatrices[g][col][r] = matrices[g].m[r][col];
        }
    }
#else
    BenchFail("glm not found (libglm-dev)");
#endif
    printf("grfvf: %u vertices a call; million vertices per second\n", VERTICES);
    for (const Case& c : CASES) {
        for (uint32_t groups : {1u, 256u}) {
            // Made anew for each run and read by both sides, so the two outputs can be compared.
            std::vector<uint8_t> source = MakeVertices(c, groups, rng);
            std::vector<uint8_t> ours((size_t)GrFvfGetVertexSize(c.dest) * VERTICES);
            double oursRate = Rate([&] {
                ConvertFvf(ours.data(), 0, c.dest, source.data(), c.source, VERTICES, matrices.data(), true);
            });
            printf("  %-40s %3u groups  ours %8.1f", c.name, groups, oursRate * VERTICES / 1e6);
#ifdef SK_REF_GLM
            std::vector<uint8_t> ref(ours.size());
            double refRate = Rate([&] { GlmRun(c, ref.data(), source.data(), glmMatrices.data()); });
            printf("  glm %8.1f  time ", refRate * VERTICES / 1e6);
            // Rates are the inverse of times, so glm's rate over ours is our time over glm's: 100
            // calls per second against our 80 gives 1.25, just at the limit.
            BenchRatio(refRate / oursRate, 1.25, BENCH_AT_MOST);
            // Compares every byte, so a difference in the last bit of one float is enough for the
            // note. The note does not fail the run.
            printf("%s", ref == ours ? "" : "  [outputs differ]");
#endif
            printf("\n");
        }
    }
    return BenchGoalSummary();
}
