// Solid colours as one DXT block, quads and the cloth vertex writers.
#include "GrGeoTestSupport.h"

#include "engine/gr/GrColorInt.h"
#include "engine/gr/grgeo/GrGeo.h"

#include <cstring>

// Checks what a single colour turns into: a compressed block, a texture and a solid material, and
// then the vertex layouts of a quad and of the cloth writers. Alpha decides the first part: opaque
// and fully clear colours fit DXT1, partly transparent ones need DXT5. The texture is compared
// with the block made directly from the same colour, and the solid material with materials built
// by hand over such a texture.
TEST(GrColor, BlocksAndTexturesOfOneColour) {
    GrTestSetUp();
    struct {
        uint32_t color, format;
    } cases[] = {{0xffff0000, GR_FORMAT_DXT1}, {0x80ff0000, GR_FORMAT_DXT5}, {0x00123456, GR_FORMAT_DXT1}};
    for (const auto& c : cases) {
        uint8_t  block[16];
        uint32_t format;
        GrTextureMakeColorBlock(&c.color, &format, block);
        EXPECT_EQ(c.format, format) << std::hex << c.color;
        HGrTexture         texture = GrTextureCreateColor(&c.color);
        CIGrTexture2dData* data = IGrTextureFromHandle(texture)->m_data;
        EXPECT_EQ(c.format, (uint32_t)data->m_format);
        EXPECT_EQ(3u, data->m_levels);
        // A DXT1 block has 8 bytes and a DXT5 block 16, so the rest of the buffer is not compared
        // for DXT1.
        EXPECT_EQ(0, memcmp(block, data->m_bits[2], format == GR_FORMAT_DXT1 ? 8 : 16)) << "every level the block";
        HandleClose(texture);
    }
    uint8_t  block[16];
    uint32_t format;
    const uint32_t half = 0x80ff0000, clear = 0x00ffffff;
    GrTextureMakeColorBlock(&half, &format, block);
    // A DXT5 block opens with its two alpha end points, and both hold the colour's alpha.
    EXPECT_EQ(0x80, block[0]);
    EXPECT_EQ(0x80, block[1]);
    GrTextureMakeColorBlock(&clear, &format, block);
    // In DXT1, equal end points select the mode where index 3 is transparent, and bytes of all
    // ones set every texel to index 3.
    EXPECT_EQ(std::vector<uint8_t>(8, 0xff), std::vector<uint8_t>(block, block + 8));
}

// A solid material draws its layer with op 0 when opaque and op 7 when
// translucent: its shader is the one a material of that op gets.
TEST(GrColor, SolidMaterialsLoadOpaqueAndBlendTranslucentColours) {
    GrTestSetUp();
    auto shaderOf = [](HGrMaterial material) {
        uint32_t shaderId = 0, ddiFlags, textureSet, flags, sortOrder;
        IGrMaterialGetDdi(IGrMaterialFromHandle(material), &shaderId, &ddiFlags, &textureSet, &flags, &sortOrder);
        return shaderId;
    };
    struct {
        uint32_t color, op, otherOp;
    } cases[] = {{0xff204060, GR_TEXOP_LOAD, 7}, {0x80204060, 7, GR_TEXOP_LOAD}, {0x01204060, 7, GR_TEXOP_LOAD}};
    for (const auto& c : cases) {
        HGrMaterial solid = GrMaterialCreateSolid(&c.color);
        ASSERT_NE(nullptr, solid);
        HGrTexture  texture = GrTextureCreateColor(&c.color);
        HGrMaterial same = GrMaterialCreate(1, &texture, &c.op, nullptr, nullptr, nullptr, 0, 0);
        // The contrast case: without it the test would also pass if both ops led to the same
        // shader.
        HGrMaterial other = GrMaterialCreate(1, &texture, &c.otherOp, nullptr, nullptr, nullptr, 0, 0);
        EXPECT_EQ(shaderOf(same), shaderOf(solid)) << std::hex << c.color;
        EXPECT_NE(shaderOf(other), shaderOf(solid)) << std::hex << c.color;
        HandleClose(other);
        HandleClose(same);
        HandleClose(texture);
        HandleClose(solid);
    }
}

TEST(GrColor, QuadCoordinatesAndClothWriters) {
    GrTestSetUp();
    const float rect[4] = {1, 2, 3, 4};
    HGrGeoset   quad = GrBuildQuadGeoset(rect, 5, 1);
    const float* v = (const float*)IGrGeosetGetVertices(reinterpret_cast<IGrGeoset*>(IGrGeometryFromHandle(quad)));
    // Eight floats a vertex: position, normal, texture coordinates. The v coordinate falls as y
    // rises, so the low corner has v = 1 and the high one v = 0.
    const float first[8] = {1, 2, 5, 0, 0, -1, 0, 1}, last[8] = {3, 4, 5, 0, 0, -1, 1, 0};
    EXPECT_EQ(0, memcmp(first, v, sizeof(first)));
    // The fourth vertex starts at float 3 x 8 = 24. The pointer leads into the geoset, so the
    // comparison comes before the close.
    EXPECT_EQ(0, memcmp(last, v + 24, sizeof(last)));
    HandleClose(quad);

    for (uint32_t sets = 1; sets <= 4; ++sets)
        for (uint32_t back = 0; back < 2; ++back)
            ASSERT_NE(nullptr, GrClothFindWriter(sets, back));
    EXPECT_EQ(nullptr, GrClothFindWriter(5, 0));
    const float pos[3] = {1, 2, 3}, normal[3] = {0, 1, 0}, uv[2] = {0.25f, 0.75f};
    float       out[8];
    // The second argument of the lookup picks the back side, whose writer turns the normal round:
    // (0, 1, 0) becomes (0, -1, 0).
    GrClothFindWriter(1, 1)->write(out, pos, normal, uv, 1);
    const float want[8] = {1, 2, 3, 0, -1, 0, 0.25f, 0.75f};
    // Negating 0 gives -0.0, which differs from 0 in its bits, so the values are compared as
    // floats and not with memcmp.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(want[i], out[i] == 0 ? 0.0f : out[i]) << i;
}
