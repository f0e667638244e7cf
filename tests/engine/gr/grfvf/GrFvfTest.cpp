// Vertex formats: the fast paths against the general one, sizes, packed vectors
// and tangent frames.
#include "engine/gr/grfvf/GrFvfInt.h"
#include "engine/gr/GrInt.h"
#include "TestChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Tests conversion between vertex formats, where the format word says which components a vertex
// holds. One test pairs the table of expected fast paths with the converter registry, runs each
// path and the general one on the same random vertices, and compares bytes. The other tests use
// small vertices with results worked out by hand: sizes, packed vectors, matrix choice by group
// word, missing components, texture set transforms and depths. The child tests at the end break
// preconditions on purpose, and the last test names them together with the assertion each must
// fail.
struct FvfTriple {
    // The low bits name components in the order they are stored: 0x1 position, 0x2 group word, 0x4
    // normal, 0x8 colour, 0x10 tangent, 0x20 bitangent, 0x40 a frame packed into three words. The
    // bits from 0x100 up are texture sets of two floats. So 0x107 is 12 + 4 + 12 + 8 = 36 bytes.
    GrFvf    source, dest;
    // 1 when the path moves vertices through matrices. In the table a grouped source going to an
    // ungrouped format has 1, since dropping the group word loses the choice of matrix, and a
    // grouped destination has 0.
    uint32_t transform;
};

// The fast paths in registration order.
const FvfTriple FAST_PATHS[] = {
    {0x5, 0x1, 0},     {0x1, 0x5, 0},     {0x7, 0x5, 1},     {0x105, 0x101, 0}, {0x101, 0x105, 0},
    {0x105, 0x105, 1}, {0x103, 0x101, 1}, {0x107, 0x105, 1}, {0x305, 0x301, 0}, {0x301, 0x305, 0},
    {0x305, 0x305, 1}, {0x307, 0x305, 1}, {0x705, 0x701, 0}, {0x701, 0x705, 0}, {0x705, 0x705, 1},
    {0x707, 0x705, 1}, {0xF05, 0xF01, 0}, {0xF01, 0xF05, 0}, {0xF05, 0xF05, 1}, {0xF07, 0xF05, 1},
    {0x105, 0x5, 0},   {0x305, 0x5, 0},   {0x705, 0x5, 0},   {0xF05, 0x5, 0},   {0x107, 0x5, 1},
    {0x307, 0x5, 1},   {0x707, 0x5, 1},   {0xF07, 0x5, 1},   {0x105, 0x705, 0}, {0x305, 0x705, 0},
    {0x305, 0x105, 0}, {0x105, 0x705, 1}, {0x305, 0x705, 1}, {0x305, 0x105, 1}, {0x135, 0x141, 0},
    {0x335, 0x341, 0}, {0x337, 0x341, 1}, {0x337, 0x343, 0}, {0x735, 0x741, 0}, {0x737, 0x741, 1},
    {0x737, 0x743, 0}, {0xF37, 0xF41, 1}, {0xF37, 0xF43, 0}, {0xF35, 0xF41, 0},
};

// Vertices whose floats are random in -2..2 (vectors of any length, so that
// packing meets values outside -1..1 too) and whose group words are random
// 32-bit values: only their low byte may select a matrix.
std::vector<uint8_t> RandomVertices(std::mt19937& rng, GrFvf fvf, uint32_t count) {
    // The same seed gives the same vertices only while the number and order of draws stay as they
    // are, so a new draw here changes the input of every later table row.
    uint32_t size = GrFvfGetVertexSize(fvf);
    std::vector<uint8_t> bytes((size_t)size * count);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* v = &bytes[(size_t)i * size];
        for (uint32_t offset = 0; offset + 4 <= size; offset += 4) {
            float f = value(rng);
            memcpy(v + offset, &f, 4);
        }
        // The group word follows the 12 bytes of position, so it overwrites a float written by the
        // loop above.
        if (fvf & GR_FVF_GROUP) {
            uint32_t group = rng();
            memcpy(v + 12, &group, 4);
        }
        if (fvf & GR_FVF_DIFFUSE) {
            uint32_t colour = rng();
            // Position, group and normal are the components stored before the colour, so the size
            // of the format cut down to those three bits is the colour's offset: 28 for 0x10F, 24
            // for 0x10D.
            memcpy(v + GrFvfGetVertexSize(fvf & 7), &colour, 4);
        }
    }
    return bytes;
}

// The callers need 256 matrices, because the low byte of a random group word can be anything from
// 0 to 255.
std::vector<GrMatrix> RandomMatrices(std::mt19937& rng, uint32_t count) {
    std::vector<GrMatrix> matrices(count);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    for (GrMatrix& m : matrices) {
        for (auto& row : m.m) {
            for (float& f : row)
                f = value(rng);
        }
        // The flags state which parts of the matrix matter. Random values fill all of them, so
        // every kind is declared; with a flag left out, code that goes by the flags could skip
        // terms that are not zero.
        m.flags = GR_MATRIX_ROTATION | GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE | GR_MATRIX_SHEAR;
    }
    return matrices;
}

// Writes the floats one after another from p, which must have room for four bytes each. Copying by
// memcpy keeps byte buffers free of alignment and aliasing trouble.
void SetFloats(uint8_t* p, std::initializer_list<float> values) {
    for (float f : values) {
        memcpy(p, &f, 4);
        p += 4;
    }
}

std::vector<float> Floats(const uint8_t* p, uint32_t count) {
    std::vector<float> out(count);
    memcpy(out.data(), p, 4 * (size_t)count);
    return out;
}

// A fast path that would drop group words without transforming.
class CFvfMisuse final : public IGrFvfConverter {
public:
    // The arguments are destination, source and transform, so this claims 0x3 to 0x1 without a
    // transform, which the converter's assertion forbids.
    CFvfMisuse() : IGrFvfConverter(0x1, 0x3, 0) {}
    void Convert(void*, const void*, const void*, uint32_t, const GrMatrix*) override {}
};

uint32_t Word(const uint8_t* p) {
    uint32_t w;
    memcpy(&w, p, 4);
    return w;
}

}  // namespace

// The table and the registry are walked in step, so a converter that is added, removed or
// registered in another order must be changed in the table too.
TEST(GrFvf, EachFastPathWritesTheBytesOfTheGeneralPath) {
    const GrFvfConverterTable& registry = IGrFvfGetRegistry();
    const IGrFvfConverter* entry = registry.Head();
    std::mt19937 rng(39);
    std::vector<GrMatrix> matrices = RandomMatrices(rng, 256);
    for (const FvfTriple& row : FAST_PATHS) {
        SCOPED_TRACE(testing::Message() << std::hex << "0x" << row.source << " -> 0x" << row.dest << " t"
                                        << row.transform);
        ASSERT_TRUE(entry) << "registered in table order";
        EXPECT_EQ(row.dest, entry->m_destFvf);
        EXPECT_EQ(row.source, entry->m_sourceFvf);
        EXPECT_EQ(row.transform, entry->m_transform);
        entry = registry.Next(entry);
        // Without a registered converter the comparison below could pass by setting the general
        // path against itself.
        ASSERT_TRUE(IGrFvfFindConverter(row.dest, row.source, row.transform));

        // The run covers vertices 3 to 63 of the destination, and the buffer holds 65, so vertices
        // 0 to 2 and 64 must keep their 0xCD.
        const uint32_t count = 61, first = 3, size = GrFvfGetVertexSize(row.dest);
        std::vector<uint8_t> source = RandomVertices(rng, row.source, count);
        // Destinations with a vertex of guard on both sides of the run.
        std::vector<uint8_t> fast((size_t)size * (count + first + 1), 0xCD), general = fast;
        ConvertFvf(fast.data(), first, row.dest, source.data(), row.source, count, matrices.data(),
                   row.transform != 0);
        // The general path takes the address of the first vertex to write, while ConvertFvf takes
        // the buffer and an index. For a 32-byte destination both start at byte 96.
        IGrFvfConvertGeneric(&general[(size_t)size * first], row.dest, source.data(), row.source, count,
                             matrices.data(), row.transform != 0);
        size_t differs = std::mismatch(general.begin(), general.end(), fast.begin()).first - general.begin();
        EXPECT_EQ(general.size(), differs) << "first differing byte";
        // Both paths overrunning in the same way would still compare equal, so the bytes just
        // before and just after the run are checked on their own.
        EXPECT_EQ(0xCDu, fast[(size_t)size * first - 1]);
        EXPECT_EQ(0xCDu, fast[(size_t)size * (first + count)]);
    }
    // The entry must be null after the last row; otherwise the registry holds a converter that the
    // table does not cover.
    EXPECT_FALSE(entry) << "44 fast paths";
}

// Size and count read the texture bits differently: the size adds 8 bytes for each bit set, the
// count is the position of the highest one. 0x401 therefore has size 12 + 8 = 20 but count 3, and
// 0x8001 has the same size with count 8.
TEST(GrFvf, SizesCountsAndBuiltFormats) {
    struct {
        GrFvf    fvf;
        uint32_t size, texCount;
    } const sizes[] = {
        {0x0, 0, 0},      {0x1, 12, 0},     {0x7, 28, 0},      {0xF, 32, 0},   {0x7F, 68, 0},
        {0x105, 32, 1},   {0x337, 68, 2},   {0xF37, 84, 4},    {0xF43, 60, 4}, {0xFF7F, 132, 8},
        {0x8001, 20, 8},  {0x401, 20, 3},   {0x141, 32, 1},    {0x80, 0, 0},
    };
    for (const auto& c : sizes) {
        EXPECT_EQ(c.size, GrFvfGetVertexSize(c.fvf)) << std::hex << c.fvf;
        EXPECT_EQ(c.size, GrFvfSizeOf(c.fvf)) << std::hex << c.fvf;
        EXPECT_EQ(c.texCount, GR_FVF_TEXCOORD_COUNT(c.fvf)) << std::hex << c.fvf;
    }
    // A group word is added only for more than one group: a count of 1 gives 0x305, a count of 3
    // gives 0x307. Any nonzero withNormal adds the normal, as the 7 shows.
    struct {
        uint32_t withNormal, texCount, groupCount;
        GrFvf    fvf;
        uint32_t size;
    } const builds[] = {
        {1, 2, 1, 0x305, 40}, {1, 2, 3, 0x307, 44}, {0, 0, 0, 0x1, 12}, {7, 8, 2, 0xFF07, 92}, {0, 1, 256, 0x103, 24},
    };
    for (const auto& c : builds) {
        GrFvf    fvf = 0;
        uint32_t size = 0;
        GrFvfBuild(c.withNormal, c.texCount, c.groupCount, &fvf, &size);
        EXPECT_EQ(c.fvf, fvf);
        EXPECT_EQ(c.size, size);
    }
}

// x goes to bits 16 to 23, y to 8 to 15 and z to the low byte, with the top byte zero. The
// expected bytes agree with (c + 1) * 127.5 rounded to nearest: 0 gives 0x80, 0.5 gives 191.25 and
// so 0xBF, -0.75 gives 31.875 and so 0x20.
TEST(GrFvf, PackedVectors) {
    struct {
        GrVec3   v;
        uint32_t packed;
    } const cases[] = {
        {{0, 0, 1}, 0x008080FF},  {{1, 0, 0}, 0x00FF8080}, {{0, 0, 0}, 0x00808080},
        {{-1, -1, -1}, 0},        {{1, 1, 1}, 0x00FFFFFF}, {{0, -1, 0.5f}, 0x008000BF},
        {{-0.5f, 1, -0.75f}, 0x0040FF20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.packed, GrFvfPackVector(c.v)) << c.v.x << " " << c.v.y << " " << c.v.z;
}

TEST(GrFvf, ACountOfZeroWritesNothingOnEitherPath) {
    GrMatrix m = {};
    const uint8_t source[132] = {};
    // Only the first of these rows is in the fast path table. Starting at vertex 1 leaves room in
    // the 64 bytes for one whole vertex of each destination, so a stray write would show.
    for (const FvfTriple& row : {FvfTriple{0x107, 0x105, 1}, FvfTriple{0x10F, 0x109, 1}, FvfTriple{0x5, 0x5, 0}}) {
        uint8_t dest[64];
        memset(dest, 0xCD, sizeof(dest));
        ConvertFvf(dest, 1, row.dest, source, row.source, 0, &m, row.transform != 0);
        for (uint8_t b : dest)
            ASSERT_EQ(0xCD, b) << std::hex << row.source;
    }
}

// A grouped source keeps its group words when converted to itself; into the
// same format without groups every vertex moves through transforms[low byte
// of its group word], even without a transform request.
TEST(GrFvf, GroupWordsAreCopiedOrSelectTheirMatrixByTheLowByte) {
    std::vector<GrMatrix> matrices(256);
    for (uint32_t i = 0; i < 256; ++i) {
        GrMatrixSetIdentity(&matrices[i]);
        matrices[i].m[0][3] = (float)i;     // x moves by the group number
        matrices[i].m[1][0] = 1.0f;         // y gains x (directions too)
        // The term in m[1][0] lies off the diagonal, so the flags must declare it or it may be
        // left out.
        matrices[i].flags |= GR_MATRIX_SHEAR;
    }
    uint8_t source[2][40];
    // The low bytes are 5 and 2; the higher bits are set to show that they are ignored.
    const uint32_t groups[2] = {0x105, 0xFFFFFF02};
    for (int i = 0; i < 2; ++i) {
        SetFloats(source[i], {1, 2, 3});
        memcpy(source[i] + 12, &groups[i], 4);
        SetFloats(source[i] + 16, {0.5f, 0, 0});
        uint32_t colour = 0xFF102030u + i;
        memcpy(source[i] + 28, &colour, 4);
        SetFloats(source[i] + 32, {0.25f, 0.75f});
    }
    // 0x10F: position, group, normal, colour, one texture set (no fast path).
    uint8_t same[2][40];
    // No matrices are passed, so this copy must not read any.
    ConvertFvf(same, 0, 0x10F, source, 0x10F, 2, nullptr, false);
    EXPECT_EQ(0, memcmp(same, source, sizeof(source)));

    uint8_t moved[2][36];
    ConvertFvf(moved, 0, 0x10D, source, 0x10F, 2, matrices.data(), false);
    // Position (1, 2, 3) becomes x = 1 + 5, y = 2 + 1 and z = 3. The normal (0.5, 0, 0) also gains
    // x in y but takes no translation, which gives (0.5, 0.5, 0).
    EXPECT_EQ((std::vector<float>{6, 3, 3, 0.5f, 0.5f, 0}), Floats(moved[0], 6)) << "transforms[5]";
    EXPECT_EQ((std::vector<float>{3, 3, 3, 0.5f, 0.5f, 0}), Floats(moved[1], 6)) << "transforms[2]";
    EXPECT_EQ(0xFF102031u, Word(moved[1] + 24)) << "colours are never transformed";
    EXPECT_EQ((std::vector<float>{0.25f, 0.75f}), Floats(moved[1] + 28, 2));
}

// The expected words are raw bits, so a negative zero would fail; 0x41100000 is the 9 of texture
// set 0. In the second case the source has a normal and a tangent, yet all three packed words are
// zero, not 0x00808080, because the frame needs the bitangent as well.
TEST(GrFvf, ComponentsTheSourceLacksAreZero) {
    uint8_t source[56];
    SetFloats(source, {1, 2, 3, 0, 0, 1, 1, 0, 0, 9, 9});  // position, normal, tangent, texture set 0
    const GrMatrix* none = nullptr;
    struct {
        GrFvf       dest, source;
        const char* what;
        std::vector<uint32_t> expect;  // words of the destination vertex
    } const cases[] = {
        {0x30D, 0x115, "colour and second texture set",
         {0x3F800000, 0x40000000, 0x40400000, 0, 0, 0x3F800000, 0, 0x41100000, 0x41100000, 0, 0}},
        {0x141, 0x115, "tangent frame without a bitangent", {0x3F800000, 0x40000000, 0x40400000, 0, 0, 0, 0x41100000,
                                                               0x41100000}},
        {0x123, 0x115, "group word and bitangent",
         {0x3F800000, 0x40000000, 0x40400000, 0, 0, 0, 0, 0x41100000, 0x41100000}},
    };
    for (const auto& c : cases) {
        uint8_t dest[64];
        memset(dest, 0xCD, sizeof(dest));
        ConvertFvf(dest, 0, c.dest, source, c.source, 1, none, false);
        ASSERT_EQ(c.expect.size() * 4, GrFvfGetVertexSize(c.dest)) << c.what;
        for (size_t i = 0; i < c.expect.size(); ++i)
            EXPECT_EQ(c.expect[i], Word(dest + 4 * i)) << c.what << " word " << i;
    }
}

TEST(GrFvf, TangentFramesArePackedFromTransformedVectors) {
    // A quarter turn about z: x -> y, y -> -x.
    GrMatrix turn = {{{0, -1, 0, 5}, {1, 0, 0, 6}, {0, 0, 1, 7}}, GR_MATRIX_ROTATION};
    uint8_t source[2][48];
    for (auto& v : source)
        SetFloats(v, {1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0});  // position, normal, tangent, bitangent (0x35 + 0)
    uint8_t dest[2][24];
    // The source has no group word, so both vertices use the one matrix given. Position (1, 0, 0)
    // turns to (0, 1, 0) and then moves by (5, 6, 7) to (5, 7, 7); the three directions only turn
    // before they are packed.
    ConvertFvf(dest, 0, 0x41, source, 0x35, 2, &turn, true);
    EXPECT_EQ((std::vector<float>{5, 7, 7}), Floats(dest[1], 3));
    EXPECT_EQ(0x008080FFu, Word(dest[1] + 12)) << "normal (0, 0, 1)";
    EXPECT_EQ(0x0080FF80u, Word(dest[1] + 16)) << "tangent (0, 1, 0)";
    EXPECT_EQ(0x00008080u, Word(dest[1] + 20)) << "bitangent (-1, 0, 0)";
}

// The sevens stand in entries the flags or the two-component input rule out, so reading one spoils
// the result: using the full first row in the translation case would give 7 * 2 + 7 * 4 + 0.5 =
// 42.5 instead of 2.5. The rotation case gives u = -4 + 1 = -3 and v = 2.
TEST(GrFvf, TextureSetTransforms) {
    const GrFvf fvf = 0x30D;  // position, normal, colour, two sets: set 1 at byte 36
    uint8_t vertices[3][44];
    for (int i = 0; i < 3; ++i)
        SetFloats(vertices[i], {0, 0, 0, 0, 0, 0, 0, 9, 9, 2, 4});
    struct {
        GrMatrix    m;
        float       u, v;
        const char* what;
    } const cases[] = {
        {{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, 0}, 2, 4, "identity"},
        {{{{7, 7, 7, 0.5f}, {7, 7, 7, -1}, {0, 0, 1, 0}}, 0}, 2.5f, 3, "translation only"},
        {{{{3, 7, 7, 1}, {7, 0.5f, 7, 1}, {0, 0, 1, 0}}, GR_MATRIX_SCALE}, 7, 3, "scale"},
        {{{{0, -1, 7, 1}, {1, 0, 7, 0}, {0, 0, 1, 0}}, GR_MATRIX_ROTATION}, -3, 2, "rotation"},
    };
    for (const auto& c : cases) {
        uint8_t copy[3][44];
        memcpy(copy, vertices, sizeof(copy));
        // Vertices 1 and 2 are transformed in place, so vertex 0 must stay whole and vertex 1 must
        // keep the 36 bytes before set 1.
        GrFvfTransformTexCoords(copy, 1, fvf, 1, 2, &c.m);
        EXPECT_EQ(0, memcmp(copy[0], vertices[0], 44)) << c.what << ": before first";
        EXPECT_EQ(0, memcmp(copy[1], vertices[1], 36)) << c.what << ": other components";
        EXPECT_EQ((std::vector<float>{c.u, c.v}), Floats(copy[2] + 36, 2)) << c.what;
    }
}

// The device reaches both through the callback table.
TEST(GrFvf, DepthsUseTheWholeGroupWord) {
    // Group word 0x105 is 261, so there must be 262 planes. Vertex 0 gets 2 * 5 + 1 = 11; choosing
    // by the low byte would pick plane 5, which is all zero, and give 0.
    std::vector<float> planes(4 * 262, 0.0f);
    planes[0] = 1.0f;                        // plane 0: x
    planes[4 * 261 + 2] = 2.0f;              // plane 261: 2z + 1
    planes[4 * 261 + 3] = 1.0f;
    uint8_t grouped[2][16];
    const uint32_t groups[2] = {0x105, 0};
    for (int i = 0; i < 2; ++i) {
        SetFloats(grouped[i], {3, 4, 5});
        memcpy(grouped[i] + 12, &groups[i], 4);
    }
    float depths[2];
    g_grDdiCallbacks.computeVertexDepths(depths, grouped, 0x3, 2, (const float(*)[4])planes.data());
    EXPECT_EQ(11.0f, depths[0]);
    EXPECT_EQ(3.0f, depths[1]);
    uint8_t plain[24];
    SetFloats(plain, {-2, 0, 9, 1, 1, 1});
    // Without a group word the vertex is measured against plane 0.
    g_grDdiCallbacks.computeVertexDepths(depths, plain, 0x5, 1, (const float(*)[4])planes.data());
    EXPECT_EQ(-2.0f, depths[0]);
}

TEST(GrFvf, DeviceConversionMovesGroupedVerticesIntoUngroupedFormats) {
    std::vector<GrMatrix> matrices(3);
    for (GrMatrix& m : matrices)
        GrMatrixSetIdentity(&m);
    matrices[2].m[2][3] = 10.0f;
    uint8_t source[2][16];
    // The low byte of 0x100 is 0. Taken whole it would index far past the three matrices, so this
    // call differs from the depth callback, which needs the whole word.
    const uint32_t groups[2] = {2, 0x100};
    for (int i = 0; i < 2; ++i) {
        SetFloats(source[i], {1, 2, 3});
        memcpy(source[i] + 12, &groups[i], 4);
    }
    uint8_t dest[2][12];
    g_grDdiCallbacks.convertVertices(dest, 0x1, source, 0x3, 2, matrices.data());
    EXPECT_EQ((std::vector<float>{1, 2, 13}), Floats(dest[0], 3));
    EXPECT_EQ((std::vector<float>{1, 2, 3}), Floats(dest[1], 3)) << "group 0x100 uses transforms[0]";
}

// The DISABLED_ prefix keeps these tests out of ordinary runs, where a failed assertion would be
// an error. This one asks for a transform into 0x7, which still has a group word.
TEST(GrFvfChild, DISABLED_TransformIntoGroupedDestination) {
    GrMatrix m = {};
    uint8_t buffer[64] = {};
    ConvertFvf(buffer, 0, 0x7, buffer, 0x5, 1, &m, true);
}
// Format 0x301 has sets 0 and 1, so set 2 is the first one out of range.
TEST(GrFvfChild, DISABLED_TextureSetPastTheCount) {
    GrMatrix m = {{{1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}}, 0};
    uint8_t buffer[64] = {};
    GrFvfTransformTexCoords(buffer, 0, 0x301, 2, 1, &m);
}
// A static inside the test body is constructed only when the test runs; at namespace scope it
// would be constructed at the start of every run.
TEST(GrFvfChild, DISABLED_UngroupingFastPathWithoutTransform) { static CFvfMisuse s_misuse; }

TEST(GrFvf, MisuseFailsItsAssertion) {
    // The texts repeat the asserted conditions, so rewording an assertion means changing its entry
    // here as well.
    static const TestAssertCase cases[] = {
        {"GrFvfChild.DISABLED_TransformIntoGroupedDestination", "!transform || !(destFvf & GR_FVF_GROUP)"},
        {"GrFvfChild.DISABLED_TextureSetPastTheCount", "texCoord < GR_FVF_TEXCOORD_COUNT(destFvf)"},
        {"GrFvfChild.DISABLED_UngroupingFastPathWithoutTransform",
         "transform || (destFvf & GR_FVF_GROUP) || !(sourceFvf & GR_FVF_GROUP)"},
    };
    TestExpectAssertions(cases);
}
