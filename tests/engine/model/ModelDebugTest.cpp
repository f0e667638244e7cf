// Debug overlays: complexity colours, convex volume faces, path walls and
// ribbons, cylinder heights, and the overlays a model gets.
#include "ModelFixture.h"

#include "engine/model/ModelDebug.h"
#include "engine/model/ModelLoad.h"
#include "engine/model/ModelObject.h"
#include "engine/model/ModelMtl.h"
#include "engine/gr/img/Img.h"
#include "engine/gr/grmodel/GrModel.h"
#include "engine/gr/grmodel/GrModelInt.h"
#include "tests/engine/gr/GrTestDdi.h"
#include "tests/engine/gr/GrTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using grfix::PseudoPath;
using grfix::WriteStream;

// The last test writes both the runtime and the collision stream under this id, and expects each
// overlay's tag to be the id with 0xD0000000 set, 0xD0006401.
constexpr uint32_t FILE_DEBUG = 0x6401;

// The cube |x|, |y|, |z| <= 1.
const std::vector<ModelCollisionPlane> CUBE = {{{1, 0, 0, -1}}, {{-1, 0, 0, -1}}, {{0, 1, 0, -1}},
                                               {{0, -1, 0, -1}}, {{0, 0, 1, -1}}, {{0, 0, -1, -1}}};

// Flags 0 start or continue a path, 0x2 closes it and 0x1 marks a point standing alone; kind picks
// the list and the wall heights. The two remaining fields stay zero.
ModelCollisionPoint Point(uint8_t flags, uint8_t kind, float x, float y, float z) {
    return {0, flags, kind, 0, {x, y, z}};
}

}  // namespace

TEST(ModelDebug, ComplexityColoursRunFromWhiteThroughGreenAndYellowToRed) {
    // The colour blends over three spans of five parts each. One part is a fifth of the way from
    // white to green, so red and blue are 255 - 51 = 0xCC; 7 parts put red at 2/5 of 255 = 0x66;
    // 12 parts leave green at 3/5, 0x99. From 15 on the colour stays red.
    struct Case {
        uint32_t parts, colour;
    } cases[] = {{0, 0xFFFFFFFF}, {1, 0xFFCCFFCC}, {5, 0xFF00FF00}, {7, 0xFF66FF00},
                 {10, 0xFFFFFF00}, {12, 0xFFFF9900}, {15, 0xFFFF0000}, {40, 0xFFFF0000}};
    for (const Case& c : cases) EXPECT_EQ(c.colour, ModelDebugComplexityColor(c.parts)) << c.parts;
}

TEST(ModelDebug, VolumeFacesAreClippedByTheOtherPlanes) {
    std::vector<ModelDebugPoint> positions, normals;
    std::vector<uint16_t> indices;
    // The planes' normals point outwards, so a point is inside where ax + by + cz + d <= 0. Each
    // of the six faces comes out as a quad: four corners of its own and two triangles.
    ModelDebugVolumeFaces(CUBE.data(), 6, &positions, &normals, &indices);
    EXPECT_EQ(6u * 4u, positions.size());
    EXPECT_EQ(6u * 6u, indices.size());
    for (const ModelDebugPoint& p : positions) {
        // The largest coordinate being about 1 puts the corner on the cube's surface; an unclipped
        // face would reach further out.
        EXPECT_NEAR(1.0f, std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}), 1e-2f);
        EXPECT_LE(std::fabs(p.x), 1.01f);
    }
    // Two planes that leave nothing between them add no face.
    const ModelCollisionPlane apart[] = {{{1, 0, 0, 1}}, {{-1, 0, 0, 1}}};  // x <= -1 and x >= 1
    // Emptied so that no index left from the cube can reach the check below.
    positions.clear(), normals.clear(), indices.clear();
    ModelDebugVolumeFaces(apart, 2, &positions, &normals, &indices);
    EXPECT_TRUE(indices.empty());
    // Clipping keeps the front side and adds the crossing points.
    std::vector<ModelDebugPoint> square = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    // Here the side with a positive plane value is kept, the opposite of the volume planes above.
    const float half[4] = {1, 0, 0, 0};  // x >= 0
    ModelDebugClipPolygon(&square, half);
    // The two corners at x = -1 go and two crossings at x = 0 come in, so the count is 4 again. An
    // unclipped square would also have four points, hence the check of x as well.
    ASSERT_EQ(4u, square.size());
    for (const ModelDebugPoint& p : square) EXPECT_GE(p.x, 0.0f);
    EXPECT_EQ(0x60CF6060u, ModelDebugVolumeColor(12));
    EXPECT_EQ(0x60FFFF00u, ModelDebugVolumeColor(4));
    // Zero gives an opaque colour, while the two values above give translucent ones with alpha
    // 0x60.
    EXPECT_EQ(0xFF000000u, ModelDebugVolumeColor(0));
}

TEST(ModelDebug, PathWalksMakeWallsRibbonsAndSquaresAndStopAtTheEnd) {
    const ModelCollisionPoint path[] = {Point(0, 0, 0, 0, 0), Point(0x2, 0, 10, 0, 5),  // one segment, kind 0
                                        Point(0x1, 3, 7, 7, 7),                          // a single point
                                        Point(0, 2, 0, 0, 0)};  // a start with nothing after it
    std::vector<ModelDebugPoint> kind0, other, squares;
    // Upright walls: the quad for kind 0 reaches 100 below and 100 above its segment, so corner 0
    // is at 0 - 100 and corner 2, at the far end, at 5 + 100. The lone point adds nothing in this
    // mode.
    ModelDebugPathQuads(path, 4, false, &kind0, &other, &squares);
    ASSERT_EQ(4u, kind0.size());
    EXPECT_TRUE(other.empty());
    EXPECT_TRUE(squares.empty());
    EXPECT_EQ(-100.0f, kind0[0].z);
    EXPECT_EQ(105.0f, kind0[2].z);
    kind0.clear();
    // Flat mode: the same segment becomes a ribbon and the lone point a square. The unfinished
    // path in the last entry must add no quad, nor lead the walk past the fourth point.
    ModelDebugPathQuads(path, 4, true, &kind0, &other, &squares);
    ASSERT_EQ(4u, kind0.size());
    EXPECT_NEAR(10.0f, kind0[0].y, 1e-4f);  // half-width 10 across the x direction
    ASSERT_EQ(4u, squares.size());
    // The square reaches 20 out from the point at x = 7.
    EXPECT_EQ(27.0f, squares[2].x);
    // A segment of another kind: walls 25 under and none above.
    const ModelCollisionPoint low[] = {Point(0, 1, 0, 0, 0), Point(0x2, 1, 0, 10, 0)};
    other.clear();
    ModelDebugPathQuads(low, 2, false, &kind0, &other, &squares);
    ASSERT_EQ(4u, other.size());
    EXPECT_EQ(-25.0f, other[0].z);
    EXPECT_EQ(0.0f, other[1].z);
}

TEST(ModelDebug, MipLevelsOfDxtImagesAreRecolouredBlockByBlock) {
    // An 8 x 8 image: levels 8, 4, 2, 1; only levels 0 and 1 hold whole blocks.
    struct Case {
        uint32_t format;
        uint16_t c0, c1;        // level 1's block before
        uint16_t want0, want1;  // and after
    } cases[] = {
        {GR_FORMAT_DXT1, 0x1234, 0x0001, 0xF800, 0xF000},  // opaque block: greater first
        {GR_FORMAT_DXT1, 0x0001, 0x1234, 0xF000, 0xF800},  // transparent block keeps its mode
        {GR_FORMAT_DXT5, 0x0001, 0x1234, 0xF800, 0xF000},  // colour half: greater first
    };
    for (const Case& k : cases) {
        // A DXT1 block starts with its two end colours; a DXT5 block has eight bytes of alpha
        // before them.
        const uint32_t blockBytes = k.format == GR_FORMAT_DXT1 ? 8 : 16, colourAt = k.format == GR_FORMAT_DXT1 ? 0 : 8;
        // Each level has its own fill byte, so a write to the wrong level shows up in the
        // comparisons. Levels 2 and 3 are smaller than a block but still take up one.
        std::vector<uint8_t> level0(4 * blockBytes, 0x55), level1(blockBytes, 0x66), level2(blockBytes, 0x77),
            level3(blockBytes, 0x88);
        memcpy(level1.data() + colourAt, &k.c0, 2);
        memcpy(level1.data() + colourAt + 2, &k.c1, 2);
        const std::vector<uint8_t> before0 = level0, before1 = level1, before2 = level2;
        uint8_t* levels[4] = {level0.data(), level1.data(), level2.data(), level3.data()};
        // The result counts the levels walked, 8, 4, 2 and 1, including those left unchanged.
        EXPECT_EQ(4u, MdlTexRecolorMipLevels(k.format, levels, 8, 8));
        EXPECT_EQ(before0, level0);
        EXPECT_EQ(before2, level2);
        uint16_t c0, c1;
        memcpy(&c0, level1.data() + colourAt, 2);
        memcpy(&c1, level1.data() + colourAt + 2, 2);
        EXPECT_EQ(k.want0, c0) << k.format;
        EXPECT_EQ(k.want1, c1) << k.format;
        // For DXT1 this range is empty, as the colours come first.
        EXPECT_TRUE(std::equal(level1.begin(), level1.begin() + colourAt, before1.begin()));  // alpha half
        // The texel indices after the two colours must survive, so the image's pattern stays
        // visible in the level's colour.
        EXPECT_TRUE(std::equal(level1.begin() + colourAt + 4, level1.end(), before1.begin() + colourAt + 4));
    }
    // A 32 x 32 DXT1 image: level 2 green, level 3 blue (equal colours
    // before: the smaller first); a 16 x 4 one stops at 4 x 1.
    std::vector<uint8_t> l0(64 * 8), l1(16 * 8), l2(4 * 8), l3(8), l4(8), l5(8);
    uint8_t* levels[6] = {l0.data(), l1.data(), l2.data(), l3.data(), l4.data(), l5.data()};
    EXPECT_EQ(6u, MdlTexRecolorMipLevels(GR_FORMAT_DXT1, levels, 32, 32));
    uint16_t c;
    // The last of level 2's four blocks, which shows that the recolouring goes past the first one.
    memcpy(&c, l2.data() + 3 * 8, 2);
    EXPECT_EQ(0x07D0, c);
    memcpy(&c, l3.data(), 2);
    EXPECT_EQ(0x001E, c);
    // The sides halve together, 16 x 4, 8 x 2, 4 x 1, and the walk ends once one of them reaches
    // 1.
    EXPECT_EQ(3u, MdlTexRecolorMipLevels(GR_FORMAT_DXT1, levels, 16, 4));
}

TEST(ModelDebug, NormalLinesAndWeightColours) {
    // Position, normal, tangent (format 0x15): two lines per vertex.
    const float vertex[9] = {1, 2, 3, 0, 0, 1, 1, 0, 0};
    std::vector<uint8_t> out;
    std::vector<uint16_t> indices;
    // Each line is two copies of the whole vertex, the second moved 4 units, so one vertex gives
    // four. The indices repeat each line's end, which makes it a triangle without area: (0, 1, 1)
    // and (2, 3, 3).
    ModelDebugNormalLines(0x15, reinterpret_cast<const uint8_t*>(vertex), 1, &out, &indices);
    ASSERT_EQ(4u * sizeof(vertex), out.size());
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 1, 2, 3, 3}), indices);
    const float* f = reinterpret_cast<const float*>(out.data());
    EXPECT_EQ(0, memcmp(f, vertex, sizeof(vertex)));
    EXPECT_EQ(7.0f, f[9 + 2]);   // moved along the normal
    EXPECT_EQ(5.0f, f[27 + 0]);  // moved along the tangent
    // Positions only: the line points down.
    out.clear();
    indices.clear();
    ModelDebugNormalLines(0x1, reinterpret_cast<const uint8_t*>(vertex), 1, &out, &indices);
    ASSERT_EQ(24u, out.size());
    // Without a normal the end moves along -z: 3 - 4 = -1.
    EXPECT_EQ(-1.0f, reinterpret_cast<const float*>(out.data())[5]);
    out.clear();
    indices.clear();
    ModelDebugNormalLines(0x4, reinterpret_cast<const uint8_t*>(vertex), 1, &out, &indices);
    EXPECT_TRUE(indices.empty());  // no positions

    // One, two and three influences have their own colours; 0 and 4 share the blue.
    const uint32_t colours[] = {0xFF0000FFu, 0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (uint32_t n = 0; n < 5; ++n) EXPECT_EQ(colours[n], ModelDebugWeightColor(n)) << n;
    // Grouped vertices: the group's influence count; a group past the table counts none.
    const uint32_t groups[2] = {1, 3};
    struct {
        float    pos[3];
        uint32_t group;
    } grouped[2] = {{{1, 2, 3}, 1}, {{4, 5, 6}, 7}};
    std::vector<ModelDebugWeightVertex> weights;
    // The vertex stores an index into the table, not a count: group 1 finds 3 influences and so
    // green, while group 7 is past the two entries, counts as 0 and gives blue.
    ModelDebugWeightVertices(0x3, reinterpret_cast<const uint8_t*>(grouped), 2, groups, 2, &weights);
    ASSERT_EQ(2u, weights.size());
    EXPECT_EQ(0xFF00FF00u, weights[0].colour);
    EXPECT_EQ(3.0f, weights[0].pos[2]);
    EXPECT_EQ(0xFF0000FFu, weights[1].colour);
}

TEST(ModelDebug, CylinderHeights) {
    // Heights change sign and come back lower first. A bottom on the other side of zero from the
    // top counts as zero: (100, -5) gives -100 to 0, and (-30, 20) gives 0 to 30.
    struct Case {
        float top, bottom, from, to;
    } cases[] = {{100, 20, -100, -20}, {100, 0, -100, 0}, {100, -5, -100, 0}, {-30, 20, 0, 30}};
    for (const Case& c : cases) {
        float h[2];
        ModelDebugCylinderHeights(c.top, c.bottom, h);
        EXPECT_EQ(c.from, h[0]) << c.top << " " << c.bottom;
        EXPECT_EQ(c.to, h[1]) << c.top << " " << c.bottom;
    }
}

TEST(ModelDebug, OverlaysOfAModel) {
    grfix::TestArchive();
    GrTestScene scene;
    scene.Open();
    FixtureGeometry g;
    g.collisionLayers = {3};
    FixtureSkeleton s;
    s.cylinders = {{0, 10.0f}};
    s.soundList = {{0x10000, 0, {5, 6, 7}}};  // past the sequences: an emitter
    WriteStream(FILE_DEBUG, MODEL_STREAM_RUNTIME,
                FixtureModelFile({{MODEL_CHUNK_TEXTURE_PATHS, FixtureStringList({L"quad.tex"})},
                                  {MODEL_CHUNK_GEOMETRY, FixtureGeometryChunk(g)},
                                  {MODEL_CHUNK_SOUND_FILES, FixtureStringList({L"a.wav"})},
                                  {MODEL_CHUNK_SKELETON, FixtureSkeletonChunk(s)}}));
    FixtureCollision c;
    c.volumes = {{0, CUBE}, {3, CUBE}};
    c.points = {Point(0, 0, 0, 0, 0), Point(0x2, 0, 10, 0, 0)};
    WriteStream(FILE_DEBUG, MODEL_STREAM_COLLISION, FixtureCollisionFile(c));
    const float at[3] = {0, 0, 0};
    HModel h = ModelCreate(PseudoPath(FILE_DEBUG).c_str(), at, 0, nullptr);
    // A plain pointer into the model, used only until the handle is closed below.
    CModel* m = ModelFromHandle(h);
    struct Case {
        uint32_t type, submodels;
    } cases[] = {{MODEL_DEBUG_OVERLAY_VOLUMES, 2}, {MODEL_DEBUG_OVERLAY_LAYERS, 2},
                 {MODEL_DEBUG_OVERLAY_COLLISION, 4}, {MODEL_DEBUG_OVERLAY_FLAT_PATHS, 1},
                 {MODEL_DEBUG_OVERLAY_CYLINDER_1, 1}, {MODEL_DEBUG_OVERLAY_LIGHT, 0},
                 {MODEL_DEBUG_OVERLAY_SOUNDS, 2}, {MODEL_DEBUG_OVERLAY_NORMALS, 1},
                 {MODEL_DEBUG_OVERLAY_WEIGHTS, 1}};
    // One model takes all the types in turn, so each call must also replace the overlay before it.
    // The light case, which has nothing to show, proves that the cylinder's overlay is gone.
    for (const Case& k : cases) {
        ModelSetDebugOverlay(h, k.type);
        EXPECT_EQ(k.type, ModelGetDebugOverlay(h));  // stored even when nothing shows
        if (!k.submodels) {
            EXPECT_EQ(nullptr, m->m_grEffectModel) << k.type;
            continue;
        }
        ASSERT_TRUE(m->m_grEffectModel) << k.type;
        CIGrModel* overlay = IGrModelFromHandle(m->m_grEffectModel);
        EXPECT_EQ(k.submodels, overlay->m_submodel.size()) << k.type;
        EXPECT_EQ((FILE_DEBUG | 0xD0000000u), IGrModelGetTag(overlay)) << k.type;
        // Only these two overlays redraw the model's own geoset, and the flag must be clear for
        // the types before them.
        const bool mirror = k.type == MODEL_DEBUG_OVERLAY_NORMALS || k.type == MODEL_DEBUG_OVERLAY_WEIGHTS;
        EXPECT_EQ(mirror, (m->m_flags & MODEL_FLAG_EFFECT_TRANSFORM) != 0) << k.type;
        if (mirror) {  // the geoset drawn as its lines or weights
            EXPECT_NE(IGrModelGetSubmodelGeometry(IGrModelFromHandle(m->m_grModel), 0),
                      IGrModelGetSubmodelGeometry(overlay, 0));
        }
    }
    ModelSetDebugOverlay(h, MODEL_DEBUG_OVERLAY_NONE);
    EXPECT_EQ(nullptr, m->m_grEffectModel);

    // Flat materials painted white for one geoset (1 part); mode 3 is none.
    EXPECT_EQ(0u, ModelSetDebugMaterialMode(h, 3));
    EXPECT_EQ(1u, ModelSetDebugMaterialMode(h, 2));
    EXPECT_EQ(2u, m->m_debugMtlMode);
    EXPECT_NE(0u, m->m_flags & MODEL_FLAG_EFFECT_COLOUR);
    // The colour that ModelDebugComplexityColor gives for one part.
    EXPECT_EQ(0xFFCCFFCCu, IGrModelGetSubmodelItem(IGrModelFromHandle(m->m_grModel), 0)->color);
    // The mip view: the texture cannot be read, so its layer shows white.
    EXPECT_EQ(1u, ModelSetDebugMaterialMode(h, 1));
    EXPECT_EQ(1u, m->m_debugMtlMode);
    // The list still gets a texture for the unreadable file, so the entry is not null.
    EXPECT_EQ(1u, m->m_geom->mipViewTexs.size());
    EXPECT_NE(nullptr, m->m_geom->mipViewTexs[0]);
    // Mode 0 is accepted and returns 1, unlike the refused mode 3, which returns 0.
    EXPECT_EQ(1u, ModelSetDebugMaterialMode(h, 0));
    EXPECT_EQ(0u, m->m_debugMtlMode);
    // The model goes first, then the data it no longer holds and the cache, and the scene they
    // were made in closes last.
    HandleClose(h);
    ModelDestroyUnusedData();
    ModelDataCacheClear();
    scene.Close();
}
