// One cloth step: a hanging sheet of 200 vertices (10 across, 20 down, the
// top row locked) held by its 370 grid links, relaxed 31 times a step under
// gravity. Beside it the same sheet as a soft body of the physics reference
// with the same links and iterations, stepped alike. Prints steps per second
// of both and the ratio ours / reference (at least 1 is the goal).
#include "BenchGoal.h"
#include "BenchTime.h"
#include "engine/gr/grcloth/GrCloth.h"
#include "engine/gr/grmodel/GrModel.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Prop.h"

#include <cstdio>
#include <vector>

#ifdef SK_REF_BULLET
#include <BulletSoftBody/btSoftBody.h>
#endif

namespace {

// Builds one grid of points and links and steps it in two solvers, so that both do the same work.
// The sheet lies in the plane y = 0 with its rows going along +z, the way gravity pulls. The
// engine's cloth is made from it and, when SK_REF_BULLET is defined, a Bullet soft body from the
// same arrays. Each solver's step is a closure handed to the timing helper, and the exit code is
// what the goal summary returns.
constexpr uint32_t COLUMNS = 10, ROWS = 20, VERTICES = COLUMNS * ROWS, ITERATIONS = 31;
constexpr float    SPACING = 5.0f, STEP = 1.0f / 30.0f;

// The starting shape for both solvers. Vertex i is r * COLUMNS + c, so row 0 takes indices 0 to 9
// and can be held as a leading run. The links are 20 * 9 across and 19 * 10 down, 370 in all.
struct Sheet {
    std::vector<float>    positions;  // three a vertex
    std::vector<uint16_t> links;      // pairs
    Sheet() {
        for (uint32_t r = 0; r < ROWS; ++r)
            for (uint32_t c = 0; c < COLUMNS; ++c) {
                positions.insert(positions.end(), {c * SPACING, 0.0f, r * SPACING});
                const uint16_t i = (uint16_t)(r * COLUMNS + c);
                // The last column has no right neighbour: without this test vertex 9 would be
                // linked to vertex 10, the start of the next row.
                if (c + 1 < COLUMNS)
                    links.insert(links.end(), {i, (uint16_t)(i + 1)});
                if (r + 1 < ROWS)
                    links.insert(links.end(), {i, (uint16_t)(i + COLUMNS)});
            }
    }
};

}  // namespace

int main() {
    PropContextSet(PropContextCreate(PROP_FLAG_INTERACTIVE));
    const Sheet sheet;
    const uint32_t linkCount = (uint32_t)sheet.links.size() / 2;

    std::vector<float> vertices;
    for (uint32_t v = 0; v < VERTICES; ++v)
        vertices.insert(vertices.end(), {sheet.positions[3 * v], sheet.positions[3 * v + 1],
                                         sheet.positions[3 * v + 2], 0.0f, 0.0f});
    std::vector<uint16_t> triangles;
    for (uint32_t r = 0; r + 1 < ROWS; ++r)
        for (uint32_t c = 0; c + 1 < COLUMNS; ++c) {
            const uint16_t i = (uint16_t)(r * COLUMNS + c);
            // Two triangles for each of the 19 * 9 cells, split along the diagonal from i + 1 to i
            // + COLUMNS. The first cell gives 0, 1, 10 and 1, 11, 10.
            triangles.insert(triangles.end(), {i, (uint16_t)(i + 1), (uint16_t)(i + COLUMNS), (uint16_t)(i + 1),
                                               (uint16_t)(i + COLUMNS + 1), (uint16_t)(i + COLUMNS)});
        }
    HGrCloth cloth = GrClothCreate(1, VERTICES, vertices.data(), (uint32_t)triangles.size(), triangles.data(),
                                   COLUMNS, nullptr, 1, nullptr, 0, nullptr, 0);
    std::vector<float> rest(linkCount, SPACING);
    GrClothSetConstraints(cloth, 0, linkCount, sheet.links.data(), rest.data());
    const uint32_t white = 0xFFFFFFFFu;
    HGrMaterial    material = GrMaterialCreateSolid(&white);
    HGrGeoset      part = reinterpret_cast<HGrGeoset>(cloth);
    HGrModel       model = GrModelCreate(1, &part, &material);
    GrMatrix       identity;
    GrMatrixSetIdentity(&identity);
    GrTransformLoadMatrix(GR_TRANSFORM_WORLD, &identity);
    GrModelSetTransform(model, 0);
    const float gravity[3] = {0.0f, 0.0f, 980.0f};
    auto ours = [&] { GrClothSimulate(cloth, STEP + 0.001f, ITERATIONS, model, 0, gravity, 1.0f); };
    printf("cloth: %u vertices, %u links, %u iterations; steps per second\n", VERTICES, linkCount, ITERATIONS);

#ifdef SK_REF_BULLET
    btSoftBodyWorldInfo info;
    info.m_gravity = btVector3(0, 0, 980);
    info.m_sparsesdf.Initialize();
    std::vector<btVector3> points;
    std::vector<btScalar>  masses(VERTICES, 1);
    for (uint32_t v = 0; v < VERTICES; ++v)
        points.emplace_back(sheet.positions[3 * v], sheet.positions[3 * v + 1], sheet.positions[3 * v + 2]);
    // The body keeps a pointer to info and reads the gravity through it while stepping, so info
    // has to outlive the body.
    btSoftBody* body = new btSoftBody(&info, VERTICES, points.data(), masses.data());
    // appendLink takes the rest length from the distance between the two nodes, 5 here, which
    // matches the rest array given to the cloth.
    for (uint32_t l = 0; l < linkCount; ++l)
        body->appendLink(sheet.links[2 * l], sheet.links[2 * l + 1]);
    // Bullet treats a mass of 0 as immovable, which pins row 0.
    for (uint32_t c = 0; c < COLUMNS; ++c)
        body->setMass(c, 0);
    body->m_cfg.piterations = ITERATIONS;
    // The velocity, drift and cluster passes are off, so the 31 position iterations are the only
    // solver work.
    body->m_cfg.viterations = 0;
    body->m_cfg.diterations = 0;
    body->m_cfg.citerations = 0;
    // The order matters: predictMotion applies gravity and moves the nodes freely, then
    // solveConstraints pulls the links back and derives velocities from the corrected positions.
    // The body is not reset between calls, so each step goes on from the last.
    auto reference = [&] {
        body->predictMotion(STEP);
        body->solveConstraints();
        body->integrateMotion();
    };
    double oursRate = 0, referenceRate = 0;
    RatePair(ours, reference, &oursRate, &referenceRate);
    printf("ours      %10.0f\nreference %10.0f\nsteps ours/reference ", oursRate, referenceRate);
    BenchRatio(oursRate / referenceRate, 1.0);
    printf("\n");
    delete body;
#else
    printf("ours      %10.0f\n", Rate(ours));
    BenchFail("the soft-body reference is not built (tools/build-bullet.sh)");
#endif
    HandleClose(model);
    HandleClose(material);
    HandleClose(cloth);
    return BenchGoalSummary();
}
