// Cube textures: six faces with their generated levels, as the device reads
// them face by face.
#include "GrTestDdi.h"

#include "base/os/win32/exe/Mem.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GrTexCube, FacesGetTheirLevelsAndReachTheDeviceByFace) {
    GrTestSetUp();
    uint32_t       start = IGrTextureCubeCount();
    const uint32_t dims[2] = {8, 8};
    ImgCube        faces = ImgMemAllocCube(GR_FORMAT_DXT1, Coord2u{8, 8}, 1);
    for (uint32_t f = 0; f < 6; ++f) {
        // Face f: a solid grey in every block, darkest on face 0.
        for (uint32_t b = 0; b < 4; ++b) {
            uint16_t c = (uint16_t)(((5 * f) << 11) | ((10 * f) << 5) | (5 * f));
            uint8_t* block = faces[f][0] + 8 * b;
            memcpy(block, &c, 2);
            memcpy(block + 2, &c, 2);
            memset(block + 4, 0, 4);
        }
    }
    HGrTextureCube cube = GrTextureCubeCreate(faces, GR_FORMAT_DXT1, dims, 1, 0);
    MemFree(faces);
    EXPECT_EQ(start + 1, IGrTextureCubeCount());
    CIGrTexture2dData* data = IGrTextureFromHandle((HGrTexture)cube)->m_data;
    EXPECT_EQ((uint32_t)DDI_TEXTURE_CUBE, data->GetTextureType());
    uint32_t size[2], levels, flags;
    data->GetBits(size, &levels, &flags);
    EXPECT_EQ(4u, levels) << "8 x 8 down to 1 x 1";
    EXPECT_EQ(8u, size[0]);
    // Face 5 level 3 (1 x 1) and face 0 level 0 as the device converts them.
    uint32_t pixel = 0, first[64], fifth[64];
    DdiTextureCubeBlt(data->GetId(), 5, &pixel, GR_FORMAT_ARGB8888, 4, 3);
    DdiTextureCubeBlt(data->GetId(), 0, first, GR_FORMAT_ARGB8888, 32, 0);
    DdiTextureCubeBlt(data->GetId(), 5, fifth, GR_FORMAT_ARGB8888, 32, 0);
    EXPECT_EQ(0xff000000u, first[0]);
    EXPECT_NE(first[0], fifth[0]);
    EXPECT_NEAR((int)(fifth[63] & 0xff), (int)(pixel & 0xff), 8) << "generated from face 5";
    EXPECT_EQ(0xffu, pixel >> 24);
    HandleClose(cube);
    EXPECT_EQ(start, IGrTextureCubeCount());

    const uint32_t red = 0xffff0000;
    HGrTextureCube solid = GrTextureCubeCreateColor(&red, 0);
    data = IGrTextureFromHandle((HGrTexture)solid)->m_data;
    uint32_t texels[16];
    DdiTextureCubeBlt(data->GetId(), 3, texels, GR_FORMAT_ARGB8888, 16, 0);
    EXPECT_EQ(0xffff0000u, texels[0]);
    EXPECT_EQ(0xffff0000u, texels[15]);
    HandleClose(solid);
}
