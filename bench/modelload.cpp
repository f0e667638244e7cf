// Models from the archive: a 300-vertex prop and a 20,000-vertex model, both
// skinned and animated, each written 64 times into a fresh archive as run-time
// model files and as glTF binary files holding the same mesh (positions,
// normals, texture coordinates, triangle list), skin (two bones a vertex) and
// animation keys (translation, rotation and scale of every bone). The model
// loader opens its files (geometry and skeleton data); tinygltf loads the
// glTF files from the same archive; each drops a model before it loads the
// next, and both are timed in the same run. Figures are models per second; the ratio is ours over the
// reference (targets: >= 2 for the prop, >= 1 for the large model). The
// archive read alone is shown too: both loaders pay it, so it bounds the
// ratio.
#include "BenchGoal.h"
#include "base/rtl/File.h"
#include "base/rtl/Prop.h"
#include "base/services/Riff.h"
#include "engine/gr/grfvf/GrFvf.h"
#include "engine/model/ModelLoad.h"
#include "engine/model/mdlfvf/MdlFvf.h"

#include "BenchTime.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef SK_REF_GLTF
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
#endif

namespace {

// A shape uses 2 * COPIES consecutive ids: the prop has 0x1000 to 0x103f for model files and
// 0x1040 to 0x107f for glTF. The next shape starts at 0x2000, so more than 2048 copies would run
// into its ids.
constexpr uint32_t COPIES = 64;
// Written to the skeleton as a 16-bit count, so it has to stay below 65536.
constexpr uint32_t KEYS = 30;  // keys of every channel
constexpr uint32_t ROUNDS = 5;

// The grid may hold at most 65536 vertices because both files store 16-bit indices. At least two
// bones are needed for the pair g and g + 1 to be two different bones.
struct Shape {
    const char* name;
    uint32_t    columns, rows;  // vertex grid
    uint32_t    bones;
    uint32_t    firstId;        // file ids: model files, then glTF files
};

// The mesh, skin and keys both files hold.
struct BenchMesh {
    // Both writers read from this one source, which keeps their contents comparable. Key arrays
    // are flat, bone after bone: key k of bone b starts at (b * KEYS + k) * width, where width is
    // 3 for translations and scales and 4 for rotations.
    std::vector<float>    positions, normals, uvs;  // 3, 3, 2 a vertex
    std::vector<uint16_t> indices;
    std::vector<uint32_t> vertexGroup;              // group of each vertex: bones g and g + 1
    uint32_t              bones = 0;
    std::vector<float>    times;                    // seconds
    std::vector<float>    translations, rotations, scales;  // per bone, KEYS each
};

BenchMesh MakeMesh(const Shape& s) {
    BenchMesh m;
    m.bones = s.bones;
    for (uint32_t y = 0; y < s.rows; ++y)
        for (uint32_t x = 0; x < s.columns; ++x) {
            float fx = (float)x, fy = (float)y;
            // The height cycles through five steps from 0 to 0.4, so the surface is not flat; x =
            // 1, y = 0 gives 7 % 5 = 2 and a height of 0.2.
            m.positions.insert(m.positions.end(), {fx, fy, 0.1f * (float)((x * 7 + y * 3) % 5)});
            m.normals.insert(m.normals.end(), {0.0f, 0.0f, 1.0f});
            m.uvs.insert(m.uvs.end(), {fx / (float)s.columns, fy / (float)s.rows});
            // Splits the rows into equal bands, one group each. The multiplication comes first so
            // that the integer division keeps the band: with 20 rows and 4 bones, row 7 gives 28 /
            // 20 = 1.
            m.vertexGroup.push_back((y * s.bones / s.rows) % s.bones);
        }
    // One cell less than vertices in each direction, so the prop gets 14 * 19 * 6 = 1596 indices
    // and the large model 99 * 199 * 6 = 118206.
    for (uint32_t y = 0; y + 1 < s.rows; ++y)
        for (uint32_t x = 0; x + 1 < s.columns; ++x) {
            uint16_t a = (uint16_t)(y * s.columns + x), b = (uint16_t)(a + 1), c = (uint16_t)(a + s.columns),
                     d = (uint16_t)(c + 1);
            m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
        }
    for (uint32_t k = 0; k < KEYS; ++k) m.times.push_back((float)k / 30.0f);
    for (uint32_t b = 0; b < s.bones; ++b)
        for (uint32_t k = 0; k < KEYS; ++k) {
            // Only the translation changes from key to key and from bone to bone; rotations stay
            // at the identity quaternion (x, y, z, w) and scales at one.
            float t = (float)k * 0.1f + (float)b;
            m.translations.insert(m.translations.end(), {t, 0.0f, 1.0f});
            m.rotations.insert(m.rotations.end(), {0.0f, 0.0f, 0.0f, 1.0f});
            m.scales.insert(m.scales.end(), {1.0f, 1.0f, 1.0f});
        }
    return m;
}

// Appends the value's bytes as they lie in memory, so the argument's type decides the width of the
// field in the file. That is why callers cast their constants, and why T has to be a plain type
// without pointers.
template <class T>
void Put(std::vector<uint8_t>* b, const T& v) {
    const uint8_t* p = (const uint8_t*)&v;
    b->insert(b->end(), p, p + sizeof(T));
}

// Writes the elements only, without a count; the header written earlier has to carry it. An empty
// vector adds nothing.
template <class T>
void PutAll(std::vector<uint8_t>* b, const std::vector<T>& v) {
    const uint8_t* p = (const uint8_t*)v.data();
    b->insert(b->end(), p, p + v.size() * sizeof(T));
}

// The run-time model file: one layered material, one geoset of the mesh whose
// groups are bone pairs, and a skeleton of one transform a bone with its keys
// and one sequence.
std::vector<uint8_t> ModelFileBytes(const BenchMesh& m) {
    // Builds the geometry and skeleton chunks as byte vectors first and wraps them in the
    // container at the end. Records follow each other without tags, so the order of the Put calls
    // is the file layout, and each count in a header has to match what is written after it.
    const uint32_t V = (uint32_t)m.vertexGroup.size(), I = (uint32_t)m.indices.size();
    std::vector<uint8_t> geo;
    ModelGeometryHeader h = {};
    h.version = MODEL_FILE_VERSION;
    h.sectionFlags = MODEL_GEO_SECT_GEOSETS;
    h.layeredMtlCount = 1;
    h.layeredShaderCount = 1;
    h.geosetCount = 1;
    Put(&geo, h);
    ModelLayeredMtlRecord mtl = {0, 0, 0, 0, 1};
    Put(&geo, mtl);
    // Separate calls keep the fields at 2, 1, 4, 1 and 1 bytes, 9 in all, without the padding a
    // struct could bring in.
    Put(&geo, (uint16_t)0x0001);  // texture flags, array code, hash, operation, path
    Put(&geo, (int8_t)0);
    Put(&geo, (uint32_t)0);
    Put(&geo, (uint8_t)1);
    Put(&geo, (uint8_t)0);
    // These flags have to name exactly what the vertex loop below writes, in its order: three
    // floats, a 32-bit group, three floats and two floats, 36 bytes a vertex.
    const uint32_t mdlFvf = MDL_FVF_POSITION | MDL_FVF_GROUP | MDL_FVF_NORMAL | MDL_FVF_TEXCOORD0;
    ModelGeosetHeader gs = {};
    // The three counts describe the same indices, so the index array is written only once.
    gs.indexCount[0] = gs.indexCount[1] = gs.indexCount[2] = I;  // one list for every detail level
    gs.vertexCount = V;
    gs.fvf = mdlFvf;
    gs.groupCount = m.bones;
    // Has to equal the sum of the group sizes written after the vertices, which is two for each of
    // the groups.
    gs.groupTransformTotal = 2 * m.bones;
    Put(&geo, gs);
    PutAll(&geo, m.indices);
    for (uint32_t v = 0; v < V; ++v) {
        for (uint32_t k = 0; k < 3; ++k) Put(&geo, m.positions[3 * v + k]);
        Put(&geo, m.vertexGroup[v]);
        for (uint32_t k = 0; k < 3; ++k) Put(&geo, m.normals[3 * v + k]);
        for (uint32_t k = 0; k < 2; ++k) Put(&geo, m.uvs[2 * v + k]);
    }
    // All group sizes come first, then all members. The last pair wraps round: four bones give
    // (0,1), (1,2), (2,3) and (3,0).
    for (uint32_t g = 0; g < m.bones; ++g) Put(&geo, (uint32_t)2);
    for (uint32_t g = 0; g < m.bones; ++g) {
        Put(&geo, g);
        Put(&geo, (g + 1) % m.bones);
    }

    std::vector<uint8_t> skel;
    ModelSkeletonHeader s = {};
    s.version = MODEL_FILE_VERSION;
    s.sequenceCount = 1;
    s.transformCount = m.bones;
    Put(&skel, s);
    for (uint32_t b = 0; b < m.bones; ++b) {
        // The test keeps the unsigned b - 1 from wrapping to 0xffffffff for the first bone. Four
        // bones get the values 0, 0, 1 and 2.
        ModelTransformHead t = {{0.0f, 0.0f, 0.0f}, b ? b - 1 : 0};
        Put(&skel, t);
    }
    for (uint32_t b = 0; b < m.bones; ++b) {
        // The three key counts of a bone come before its channels. Each channel is then all its
        // times followed by all its values, which makes 6 + 360 + 1200 = 1566 bytes a bone.
        for (uint32_t k = 0; k < 3; ++k) Put(&skel, (uint16_t)KEYS);
        const std::vector<float>* values[3] = {&m.translations, &m.rotations, &m.scales};
        const uint32_t widths[3] = {3, 4, 3};
        for (uint32_t c = 0; c < 3; ++c) {
            // The times are repeated for each channel of each bone, whereas the glTF file stores
            // them once. The cast drops any fraction of a unit.
            for (float t : m.times) Put(&skel, (uint32_t)(t * MODEL_TIME_UNITS));
            // The offset counts floats, not bytes: the rotations of bone 2 start at 2 * 30 * 4 =
            // 240 and cover 120 floats, 480 bytes.
            const float* first = values[c]->data() + b * KEYS * widths[c];
            skel.insert(skel.end(), (const uint8_t*)first, (const uint8_t*)(first + KEYS * widths[c]));
        }
    }
    // The last key's time goes through the same conversion as the key times above, so the value
    // written here equals the last one stored there.
    ModelSequenceRecord seq = {0, 1, 0, (uint32_t)(m.times.back() * MODEL_TIME_UNITS), 0, 0, 0, 1.0f};
    Put(&skel, seq);

    HRiff riff = RiffCreate(MODEL_RIFF_TYPE);
    std::vector<uint8_t> paths;
    // A 32-bit path count, then the path in 16-bit units with a closing zero: 4 + 16 + 2 = 22
    // bytes. The casts fix the unit size whatever the width of wchar_t.
    Put(&paths, (uint32_t)1);
    for (wchar_t ch : std::wstring(L"prop.tex")) Put(&paths, (uint16_t)ch);
    Put(&paths, (uint16_t)0);
    // The table only points at the three vectors, so they have to be complete by now and stay
    // alive through the loop.
    const std::pair<uint32_t, const std::vector<uint8_t>*> chunks[] = {
        {MODEL_CHUNK_TEXTURE_PATHS, &paths}, {MODEL_CHUNK_GEOMETRY, &geo}, {MODEL_CHUNK_SKELETON, &skel}};
    for (const auto& c : chunks) {
        TArray<uint8_t>* buffer = RiffChunkBeginWrite(riff, c.first);
        buffer->Append(c.second->data(), (uint32_t)c.second->size());
        RiffChunkEndWrite(riff, c.first);
    }
    TArray<uint8_t> out;
    // The bytes are taken out before the container is closed, then copied into a standard vector
    // for the caller.
    RiffSerialize(riff, &out);
    HandleClose(riff);
    return std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count());
}

#ifdef SK_REF_GLTF
// The same mesh, skin and keys as a glTF binary file.
std::vector<uint8_t> GltfBytes(const BenchMesh& m) {
    using namespace tinygltf;
    const uint32_t V = (uint32_t)m.vertexGroup.size();
    Model model;
    Buffer buffer;
    // Appends a block to the single binary buffer and returns the index of its view. The offset is
    // read before the bytes go in, and the zero padding, not counted in byteLength, keeps the next
    // block on a 4-byte boundary: a block of 6 bytes would get 2 more. A target of 0 marks data
    // that is neither vertices nor indices.
    auto view = [&](const void* data, size_t bytes, int target) {
        BufferView v;
        v.buffer = 0;
        v.byteOffset = buffer.data.size();
        v.byteLength = bytes;
        v.target = target;
        buffer.data.insert(buffer.data.end(), (const uint8_t*)data, (const uint8_t*)data + bytes);
        while (buffer.data.size() % 4) buffer.data.push_back(0);
        model.bufferViews.push_back(v);
        return (int)model.bufferViews.size() - 1;
    };
    // Describes how a view is read and returns the accessor's index. Calls are nested as
    // accessor(view(...)), so the view exists before the accessor that refers to it.
    auto accessor = [&](int bufferView, int componentType, size_t count, int type) {
        Accessor a;
        a.bufferView = bufferView;
        a.componentType = componentType;
        a.count = count;
        a.type = type;
        model.accessors.push_back(a);
        return (int)model.accessors.size() - 1;
    };
    std::vector<uint16_t> joints;
    std::vector<float>    weights;
    for (uint32_t v = 0; v < V; ++v) {
        uint16_t g = (uint16_t)m.vertexGroup[v];
        // glTF has four influences a vertex, so the pair from the model file's groups fills two
        // and the others get weight 0. The weights add up to 1, as the format asks.
        joints.insert(joints.end(), {g, (uint16_t)((g + 1) % m.bones), 0, 0});
        weights.insert(weights.end(), {0.5f, 0.5f, 0.0f, 0.0f});
    }
    std::vector<float> inverseBind;
    for (uint32_t b = 0; b < m.bones; ++b)
        inverseBind.insert(inverseBind.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});

    Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    prim.attributes["POSITION"] = accessor(view(m.positions.data(), m.positions.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                                           TINYGLTF_COMPONENT_TYPE_FLOAT, V, TINYGLTF_TYPE_VEC3);
    // back() is the position accessor only while no other accessor has been added since, so the
    // bounds have to follow directly after it.
    model.accessors.back().minValues = {0, 0, 0};
    model.accessors.back().maxValues = {1000, 1000, 1};
    prim.attributes["NORMAL"] = accessor(view(m.normals.data(), m.normals.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                                         TINYGLTF_COMPONENT_TYPE_FLOAT, V, TINYGLTF_TYPE_VEC3);
    prim.attributes["TEXCOORD_0"] = accessor(view(m.uvs.data(), m.uvs.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                                             TINYGLTF_COMPONENT_TYPE_FLOAT, V, TINYGLTF_TYPE_VEC2);
    prim.attributes["JOINTS_0"] = accessor(view(joints.data(), joints.size() * 2, TINYGLTF_TARGET_ARRAY_BUFFER),
                                           TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, V, TINYGLTF_TYPE_VEC4);
    prim.attributes["WEIGHTS_0"] = accessor(view(weights.data(), weights.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                                            TINYGLTF_COMPONENT_TYPE_FLOAT, V, TINYGLTF_TYPE_VEC4);
    prim.indices = accessor(view(m.indices.data(), m.indices.size() * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                            TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, m.indices.size(), TINYGLTF_TYPE_SCALAR);
    tinygltf::Mesh mesh;
    mesh.primitives.push_back(prim);
    model.meshes.push_back(mesh);

    Skin skin;
    skin.inverseBindMatrices = accessor(view(inverseBind.data(), inverseBind.size() * 4, 0),
                                        TINYGLTF_COMPONENT_TYPE_FLOAT, m.bones, TINYGLTF_TYPE_MAT4);
    // Joints are pushed first, so that node index, joint index and bone number are the same. The
    // skin and the animation channels below rely on this.
    for (uint32_t b = 0; b < m.bones; ++b) {
        Node joint;
        joint.name = "bone" + std::to_string(b);
        // Links the bones into one chain, and the last bone has no child.
        if (b + 1 < m.bones) joint.children.push_back((int)b + 1);
        model.nodes.push_back(joint);
        skin.joints.push_back((int)b);
    }
    model.skins.push_back(skin);
    Node holder;
    holder.name = "mesh";
    holder.mesh = 0;
    holder.skin = 0;
    // The node that holds the mesh gets the index m.bones, right after the joints.
    model.nodes.push_back(holder);

    Animation anim;
    // One time accessor serves as input to every sampler. Its smallest and largest time are set
    // straight after, since glTF requires them on animation input.
    int times = accessor(view(m.times.data(), m.times.size() * 4, 0), TINYGLTF_COMPONENT_TYPE_FLOAT, KEYS,
                         TINYGLTF_TYPE_SCALAR);
    model.accessors.back().minValues = {m.times.front()};
    model.accessors.back().maxValues = {m.times.back()};
    const std::vector<float>* values[3] = {&m.translations, &m.rotations, &m.scales};
    const char* paths[3] = {"translation", "rotation", "scale"};
    const int types[3] = {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4, TINYGLTF_TYPE_VEC3};
    const uint32_t widths[3] = {3, 4, 3};
    for (uint32_t b = 0; b < m.bones; ++b)
        for (uint32_t c = 0; c < 3; ++c) {
            AnimationSampler sampler;
            sampler.input = times;
            // Each channel of each bone gets its own view of KEYS entries cut from the flat
            // arrays, so the large model has 32 * 3 = 96 samplers.
            sampler.output = accessor(view(values[c]->data() + b * KEYS * widths[c], KEYS * widths[c] * 4, 0),
                                      TINYGLTF_COMPONENT_TYPE_FLOAT, KEYS, types[c]);
            sampler.interpolation = "LINEAR";
            anim.samplers.push_back(sampler);
            AnimationChannel channel;
            // Refers to the sampler just pushed, so the push has to come first.
            channel.sampler = (int)anim.samplers.size() - 1;
            channel.target_node = (int)b;
            channel.target_path = paths[c];
            anim.channels.push_back(channel);
        }
    model.animations.push_back(anim);
    // The buffer is copied into the model here, so this has to come after the last view() call;
    // bytes appended later would be missing from the file.
    model.buffers.push_back(buffer);
    Scene scene;
    // The scene roots are the first joint, which reaches the other joints through their children,
    // and the mesh node.
    scene.nodes = {0, (int)m.bones};
    model.scenes.push_back(scene);
    model.defaultScene = 0;
    model.asset.version = "2.0";

    std::ostringstream out;
    TinyGLTF writer;
    // The two flags turn pretty printing off and binary output on, which puts the JSON and the
    // buffer into one file.
    writer.WriteGltfSceneToStream(&model, out, false, true);
    const std::string bytes = out.str();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
#endif

void Write(HArchive archive, uint32_t id, uint32_t stream, const std::vector<uint8_t>& bytes) {
    uint32_t error = 0;
    HFile    out = FileOpenStream(archive, id, stream, FILE_OPEN_READ | FILE_OPEN_WRITE, &error);
    FileWrite(out, bytes.data(), (uint32_t)bytes.size());
    HandleClose(out);
}

// Turns an archive id into the path text that ModelFileOpen takes. The raw reads and the glTF
// loader open their files by number instead.
std::wstring Path(uint32_t id) {
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(id, 0, path);
    return path;
}

}  // namespace

int main() {
    // The grids give 15 * 20 = 300 and 100 * 200 = 20,000 vertices. The order has to match the
    // targets below, since both arrays are read with the same index.
    const Shape shapes[] = {{"prop, 300 vertices", 15, 20, 4, 0x1000},
                            {"model, 20,000 vertices", 100, 200, 32, 0x2000}};
    const double targets[] = {2.0, 1.0};

    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    // The process id in the directory name keeps runs at the same time from sharing an archive.
    std::string  narrow = std::string(tmp) + "sk-bench-modelload-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(narrow.c_str(), nullptr);
    std::wstring path = std::wstring(narrow.begin(), narrow.end()) + L"\\Bench.arc";
    {
        // The inner scope ends the writing phase: this handle is closed before the same file is
        // opened again for reading only.
        uint32_t error = 0;
        HArchive archive = ArchiveOpen(path.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
        if (!archive) {
            printf("modelload: no archive (error %u)\n", error);
            BenchFail("no archive");
            return BenchGoalSummary();
        }
        for (const Shape& s : shapes) {
            const BenchMesh m = MakeMesh(s);
            const std::vector<uint8_t> ours = ModelFileBytes(m);
#ifdef SK_REF_GLTF
            const std::vector<uint8_t> glb = GltfBytes(m);
            printf("modelload: %s: %u bytes as a model file, %u as glTF binary\n", s.name, (uint32_t)ours.size(),
                   (uint32_t)glb.size());
#endif
            for (uint32_t i = 0; i < COPIES; ++i) {
                // The copies have equal bytes but different ids, so every load in a run opens
                // another file. Model files go into the run-time stream, glTF files into stream 0.
                Write(archive, s.firstId + i, MODEL_STREAM_RUNTIME, ours);
#ifdef SK_REF_GLTF
                Write(archive, s.firstId + COPIES + i, 0, glb);
#endif
            }
        }
        HandleClose(archive);
    }

    uint32_t error = 0;
    HArchive archive = ArchiveOpen(path.c_str(), FILE_OPEN_READ, &error, nullptr);
    // Later opens pass a null archive or a path with an id and depend on this default. The join
    // makes sure it is set before any of them, and before this thread gets its property context.
    std::thread([archive] { ArchiveSetDefault(archive); }).join();
    PropContextSet(PropContextCreate(PROP_FLAG_INTERACTIVE));

    for (uint32_t k = 0; k < 2; ++k) {
        const Shape& s = shapes[k];
        std::vector<std::wstring> paths;
        // Built ahead of the timing, so that formatting the paths is not charged to the model
        // loader.
        for (uint32_t i = 0; i < COPIES; ++i) paths.push_back(Path(s.firstId + i));
        uint32_t loaded = 0, parsed = 0;
        std::string firstError;
        // Each loader drops a model before it loads the next.
        auto ours = [&] {
            // Reset on each run, so the check after the rounds sees the count of the last run and
            // not a sum over all of them.
            loaded = 0;
            for (const std::wstring& p : paths) {
                ModelGeometryData* g = nullptr;
                ModelSkeletonData* sk = nullptr;
                ModelFileOpen(p.c_str(), &g, &sk, nullptr);
                loaded += (g->loaded && sk->loaded) ? 1 : 0;
                // Without this the next run could find its models still in the cache and would
                // time lookups instead of loads. The loaded flags are read before it, and its cost
                // is part of the measured time.
                ModelDataCacheClear();
            }
        };
        // The archive read that both loaders start with, for reading the ratio.
        auto readAlone = [&](uint32_t first, uint32_t stream) {
            // The id and stream are captured by value because they are parameters of a call that
            // has returned by the time the lambda runs; error belongs to main and outlives it.
            return [&error, first, stream] {
                for (uint32_t i = 0; i < COPIES; ++i) {
                    HFile file = FileOpenStream(nullptr, first + i, stream, FILE_OPEN_READ, &error);
                    uint32_t bytes = 0;
                    const void* data = FileLock(file, &bytes);
                    FileUnlock(file, data);
                    HandleClose(file);
                }
            };
        };
        auto readOurs = readAlone(s.firstId, MODEL_STREAM_RUNTIME);
#ifdef SK_REF_GLTF
        auto readRef = readAlone(s.firstId + COPIES, 0);
        auto ref = [&] {
            parsed = 0;
            for (uint32_t i = 0; i < COPIES; ++i) {
                HFile file = FileOpenStream(nullptr, s.firstId + COPIES + i, 0, FILE_OPEN_READ, &error);
                uint32_t bytes = 0;
                const void* data = FileLock(file, &bytes);
                // Model and loader live for one pass of the loop, so freeing the parsed model is
                // timed, as the cache clearing is on the other side. The file stays locked until
                // parsing has finished with its bytes.
                tinygltf::Model model;
                tinygltf::TinyGLTF loader;
                std::string err, warn;
                if (loader.LoadBinaryFromMemory(&model, &err, &warn, (const unsigned char*)data, bytes))
                    ++parsed;
                else if (firstError.empty())
                    firstError = err;
                FileUnlock(file, data);
                HandleClose(file);
            }
        };
#endif
        // Best of a few rounds, the loaders taking turns, so that both meet
        // the same load of the machine.
        double rate[4] = {};
        for (uint32_t round = 0; round < ROUNDS; ++round) {
            // One run loads COPIES files, so the rate is scaled from runs to files: 10 runs a
            // second are 640 models a second. The best round is kept.
            rate[0] = std::max(rate[0], Rate(ours, 0.25) * COPIES);
            rate[1] = std::max(rate[1], Rate(readOurs, 0.25) * COPIES);
#ifdef SK_REF_GLTF
            rate[2] = std::max(rate[2], Rate(ref, 0.25) * COPIES);
            rate[3] = std::max(rate[3], Rate(readRef, 0.25) * COPIES);
#endif
        }
        printf("modelload: %s\n", s.name);
        if (loaded != COPIES) {
            printf("  only %u of %u model files loaded\n", loaded, COPIES);
            BenchFail("model files not loaded");
        }
        printf("  %-40s %10.1f models/s\n", "model loader, geometry and skeleton", rate[0]);
        printf("  %-40s %10.1f files/s\n", "(archive read alone, model file)", rate[1]);
#ifdef SK_REF_GLTF
        if (parsed != COPIES) {
            printf("  only %u of %u glTF files loaded: %s\n", parsed, COPIES, firstError.c_str());
            BenchFail("glTF files not loaded");
        }
        printf("  %-40s %10.1f models/s\n", "tinygltf, glTF binary", rate[2]);
        printf("  %-40s %10.1f files/s\n", "(archive read alone, glTF file)", rate[3]);
        printf("  ");
        // Both rates are in models per second, so ours goes on top: 600 against 200 gives 3, over
        // the prop's target of 2.
        BenchRatio(rate[0] / rate[2], targets[k]);
        printf("\n");
#else
        (void)targets;
        BenchFail("tinygltf or the JSON header not installed (libtinygltf-dev, nlohmann-json3-dev)");
#endif
    }
    std::thread([archive] { HandleClose(archive); }).join();  // the default archive ends outside the context
    return BenchGoalSummary();
}
