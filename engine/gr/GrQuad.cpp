// Simple models: a textured quad, and the vertex writers of the cloth
// simulation (one explicit list).
#include "engine/gr/GrColorInt.h"

#include <cstring>

// --- Quads -------------------------------------------------------------------

HGrGeoset GrBuildQuadGeoset(const float rect[4], float z, uint32_t mode) {
    // The pairs follow the corner order of xy below: the corner (rect[0], rect[1]) comes first,
    // then y changes before x. Mode 1 runs 0..1 with v falling as y rises; every other mode spans
    // -1..1 with both axes rising together.
    static const float UV_MODE1[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    static const float UV_OTHER[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    const float (*uv)[2] = mode == 1 ? UV_MODE1 : UV_OTHER;
    const float xy[4][2] = {{rect[0], rect[1]}, {rect[0], rect[3]}, {rect[2], rect[1]}, {rect[2], rect[3]}};
    float       vertices[4][8];
    for (uint32_t i = 0; i < 4; ++i) {
        // Eight floats per vertex: position, a normal along -z, and one coordinate pair.
        const float v[8] = {xy[i][0], xy[i][1], z, 0, 0, -1, uv[i][0], uv[i][1]};
        memcpy(vertices[i], v, sizeof(v));
    }
    // Both triangles share the edge from 1 to 2 and turn the same way, so they face the same side.
    static const uint16_t INDICES[6] = {0, 1, 2, 2, 1, 3};
    return GrGeosetCreate(4, 0x105, vertices, 6, INDICES, 0);
}

HGrModel GrBuildQuadModel(const float rect[4], float z, uint32_t mode, HGrMaterial material) {
    HGrGeoset geoset = GrBuildQuadGeoset(rect, z, mode);
    HGrModel  model = GrModelCreate(1, &geoset, &material);
    // The local geoset handle has done its work, and the caller gets only the model to close.
    HandleClose(geoset);
    return model;
}

// --- Cloth vertex writers ----------------------------------------------------

namespace {

// Position, normal (negated for the back side) and n coordinate pairs per vertex.
template <uint32_t SETS, bool BACK>
void WriteClothVertices(float* dest, const float* positions, const float* normals, const float* texCoords,
                        uint32_t count) {
    // Writes 6 + 2 * SETS floats per vertex, so dest needs room for 10 * count floats with two
    // sets. All the pairs of one vertex lie together in texCoords.
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t k = 0; k < 3; ++k)
            *dest++ = positions[3 * i + k];
        for (uint32_t k = 0; k < 3; ++k)
            *dest++ = BACK ? -normals[3 * i + k] : normals[3 * i + k];
        for (uint32_t k = 0; k < 2 * SETS; ++k)
            *dest++ = texCoords[2 * SETS * i + k];
    }
}

// The first two fields must agree with the template arguments, because the lookup below goes by
// them alone.
const GrClothWriter CLOTH_WRITERS[] = {
    {1, 0, WriteClothVertices<1, false>}, {2, 0, WriteClothVertices<2, false>},
    {3, 0, WriteClothVertices<3, false>}, {4, 0, WriteClothVertices<4, false>},
    {1, 1, WriteClothVertices<1, true>},  {2, 1, WriteClothVertices<2, true>},
    {3, 1, WriteClothVertices<3, true>},  {4, 1, WriteClothVertices<4, true>},
};
static_assert(sizeof(CLOTH_WRITERS) / sizeof(CLOTH_WRITERS[0]) == 8, "eight writers");

}  // namespace

const GrClothWriter* GrClothFindWriter(uint32_t texSets, uint32_t backSide) {
    for (const GrClothWriter& w : CLOTH_WRITERS) {
        if (w.texSets == texSets && w.backSide == backSide)
            return &w;
    }
    // Set counts outside 1 to 4 and side values other than 0 and 1 end here, so the caller must be
    // ready for null.
    return nullptr;
}
