// Pose evaluation: a skeleton of 60 transforms, each with position,
// rotation and scale tracks of 8 keys, posed on the world stack into its
// world matrices: one sequence, two sequences blended, and an override
// channel on every transform; beside the same parent · T · R · S · T(−pivot)
// chain built from the same keys with glm (glm::slerp for the rotations) in
// the same run. The ratio is our poses per second over glm's (goal: at
// least 1).
#include "engine/model/ModelObject.h"
#include "engine/model/ModelAnim.h"
#include "BenchGoal.h"
#include "BenchTime.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#ifdef SK_REF_GLM
#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#endif

namespace {

constexpr uint32_t BONES = 60, KEYS = 8, CHAIN = 10;
constexpr uint32_t SPAN = 100000;  // one second of keys

struct Bone {
    float pivot[3];
    uint32_t flags;
    uint32_t times[KEYS];
    float pos[KEYS][3], rot[KEYS][4], scale[KEYS][3];
    uint32_t parent;  // for the reference
};

template <class T>
void Put(std::vector<uint8_t>* b, const T& v) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
    b->insert(b->end(), p, p + sizeof(T));
}

// A root and chains of ten under it; rising key times, unit quaternions in
// one hemisphere.
std::vector<Bone> MakeBones(std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Bone> bones(BONES);
    uint32_t depth = 0;
    for (uint32_t i = 0; i < BONES; ++i) {
        Bone& b = bones[i];
        const bool chainStart = i > 0 && (i - 1) % CHAIN == 0;
        const uint32_t pop = i == 0 ? 0 : chainStart && i > 1 ? CHAIN : 0;
        b.flags = pop;
        depth = depth + 1 - pop;
        b.parent = i == 0 ? ~0u : chainStart ? 0 : i - 1;
        for (float& c : b.pivot) c = u(rng);
        for (uint32_t k = 0; k < KEYS; ++k) {
            b.times[k] = k * SPAN / (KEYS - 1);
            for (int c = 0; c < 3; ++c) b.pos[k][c] = u(rng), b.scale[k][c] = 1.0f + 0.2f * u(rng);
            float q[4] = {0.3f * u(rng), 0.3f * u(rng), 0.3f * u(rng), 1.0f};
            const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            for (int c = 0; c < 4; ++c) b.rot[k][c] = q[c] / n;
        }
    }
    (void)depth;
    return bones;
}

uint32_t FinalDepth(const std::vector<Bone>& bones) {
    int32_t depth = 0;
    for (const Bone& b : bones) depth += 1 - static_cast<int32_t>(b.flags);
    return static_cast<uint32_t>(depth);
}

// A run-time skeleton chunk of the bones with two sequences and deformers
// over every bone.
std::vector<uint8_t> SkeletonChunk(const std::vector<Bone>& bones) {
    ModelSkeletonHeader h = {};
    h.version = MODEL_FILE_VERSION;
    h.sequenceCount = 2;
    h.transformCount = BONES;
    h.chunkFlags = FinalDepth(bones);
    h.transformListCount = 1;
    std::vector<uint8_t> b;
    Put(&b, h);
    for (const Bone& bone : bones) {
        Put(&b, bone.pivot);
        Put(&b, bone.flags);
    }
    for (const Bone& bone : bones) {
        const uint16_t counts[3] = {KEYS, KEYS, KEYS};
        Put(&b, counts);
        Put(&b, bone.times);
        Put(&b, bone.pos);
        Put(&b, bone.times);
        Put(&b, bone.rot);
        Put(&b, bone.times);
        Put(&b, bone.scale);
    }
    for (uint32_t id = 1; id <= 2; ++id) {
        ModelSequenceRecord r = {0, id, 0, SPAN, 0, 0, 0, 1.0f};
        Put(&b, r);
    }
    const uint32_t list[4] = {0, 2, 0, BONES};
    Put(&b, list);
    for (uint32_t i = 1; i <= BONES; ++i) Put(&b, i);
    return b;
}

#ifdef SK_REF_GLM
template <int N>
uint32_t Find(const uint32_t (&times)[N], int32_t t, float* f) {
    uint32_t i;
    *f = ModelKeyFind(times, N, t, &i);
    return i;
}

glm::vec3 Lerp3(const float (*v)[3], uint32_t i, float f) {
    return glm::mix(glm::vec3(v[i][0], v[i][1], v[i][2]), glm::vec3(v[i + 1][0], v[i + 1][1], v[i + 1][2]), f);
}

glm::quat Slerp(const float (*v)[4], uint32_t i, float f) {
    return glm::slerp(glm::quat(v[i][3], v[i][0], v[i][1], v[i][2]),
                      glm::quat(v[i + 1][3], v[i + 1][0], v[i + 1][1], v[i + 1][2]), f);
}

// The reference pose: every bone's world matrix from its parent's.
void GlmPose(const std::vector<Bone>& bones, int32_t t1, int32_t t2, float w, std::vector<glm::mat4>* world) {
    const glm::mat4 placement(1.0f);
    for (uint32_t i = 0; i < BONES; ++i) {
        const Bone& b = bones[i];
        float f;
        const uint32_t k1 = Find(b.times, t1, &f);
        glm::vec3 pos = Lerp3(b.pos, k1, f), scale = Lerp3(b.scale, k1, f);
        glm::quat rot = Slerp(b.rot, k1, f);
        if (w != 0.0f) {
            float f2;
            const uint32_t k2 = Find(b.times, t2, &f2);
            pos = glm::mix(pos, Lerp3(b.pos, k2, f2), w);
            scale = glm::mix(scale, Lerp3(b.scale, k2, f2), w);
            rot = glm::slerp(rot, Slerp(b.rot, k2, f2), w);
        }
        const glm::vec3 pivot(b.pivot[0], b.pivot[1], b.pivot[2]);
        const glm::mat4& parent = b.parent == ~0u ? placement : (*world)[b.parent];
        (*world)[i] = glm::translate(glm::scale(glm::translate(parent, pivot + pos) * glm::mat4_cast(rot), scale),
                                     -pivot);
    }
}
#endif

}  // namespace

int main() {
    std::mt19937 rng(7);
    const std::vector<Bone> bones = MakeBones(rng);
    const std::vector<uint8_t> chunk = SkeletonChunk(bones);
    ModelSkeletonData skel;
    if (ModelSkeletonParse(chunk.data(), static_cast<uint32_t>(chunk.size()), &skel)) {
        BenchFail("the skeleton did not load");
        return BenchGoalSummary();
    }
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    CModel model(nullptr, &skel, origin, 0);
    const ModelLoadedSequence* first = &skel.sequences[0];
    const ModelLoadedSequence* second = &skel.sequences[1];
    printf("modelpose: %u transforms, %u keys a track; poses per second\n", BONES, KEYS);

    struct Case {
        const char* name;
        float w;
        bool override;
    } const cases[] = {{"single", 0.0f, false}, {"blended", 0.5f, false}, {"override", 0.0f, true}};
    int32_t t = 0;
    for (const Case& c : cases) {
        model.m_seq = {MODEL_SEQ_CUT, 0, first};
        model.m_blendSeq = {MODEL_SEQ_CUT, 0, second};
        model.m_channels.clear();
        if (c.override) model.AddSequenceDeformers(second, 0, 0.5f, 0);
        const double ours = Rate([&] {
            t = (t + 1237) % SPAN;
            model.m_seq.time = t;
            model.m_blendSeq.time = SPAN - t;
            for (ModelOverrideChannel& o : model.m_channels) o.channel.time = SPAN - t;
            GrTransformPush(GR_TRANSFORM_WORLD);
            GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
            model.EvaluatePose(c.w);
            GrTransformPop(GR_TRANSFORM_WORLD, 1);
        });
        printf("  %-9s ours %9.0f", c.name, ours);
#ifdef SK_REF_GLM
        std::vector<glm::mat4> world(BONES);
        const float w = c.override ? 0.5f : c.w;
        const double ref = Rate([&] {
            t = (t + 1237) % SPAN;
            GlmPose(bones, t, SPAN - t, w, &world);
        });
        printf("  glm %9.0f  ", ref);
        BenchRatio(ours / ref, 1.0);
#else
        BenchFail("glm not found (libglm-dev)");
#endif
        printf("\n");
    }
    model.m_skel = nullptr;  // the skeleton is this program's
    return BenchGoalSummary();
}
