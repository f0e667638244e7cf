// The wrapper object: the library loaded by full path from the program's
// folder and bound by ordinal, its error handler, the agent shape and the
// mesh; and the three questions the map puts to it.
#include "engine/map/navengine/PeApi.h"
#include "base/os/win32/OsModule.h"
#include "base/rtl/Log.h"
#include "engine/map/navengine/PeSlots.h"

#include <cmath>

namespace {

// The error handler the library reports through: its table of operations
// comes first, as the library expects of every object.
struct PeErrorHandler {
    void* const* slots;
};

void PE_METHOD HandlerDestroy(PeErrorHandler* handler, int32_t deleteFlag) {
    if (deleteFlag)
        delete handler;
}

int32_t PE_METHOD HandlerReport(PeErrorHandler*, const char* type, const char* description, void*) {
    LogMsg(2, L"Path error (%S): %S", type ? type : "", description ? description : "");
    return 0;
}

void* const s_handlerSlots[PE_HANDLER_SLOTS] = {(void*)HandlerDestroy, (void*)HandlerReport};

// The convex agent shape, six vertices.
const int32_t s_shape[12] = {0, 10, 10, 3, 10, -3, 0, -10, -10, -3, -10, 3};

constexpr int32_t PE_PROBE_Z = 50000;

int32_t Nearest(float v) { return MathFloatToInt(v); }

}  // namespace

struct PeObject {
    PeLibObject*    main;
    PeLibObject*    mesh;
    PeLibObject*    shape;
    PeErrorHandler* handler;
    HOsModule       module;
    PeEntryProc     entry;

    PeObject() : main(nullptr), mesh(nullptr), shape(nullptr), handler(nullptr), module(nullptr), entry(nullptr) {
        module = OsModuleLoad(L"NavEngine.dll");
        if (!module)
            return;
        entry = (PeEntryProc)OsModuleGetOrdinal(module, PE_ENTRY_ORDINAL);
        if (!entry) {
            OsModuleFree(module);
            module = nullptr;
            return;
        }
        handler = new PeErrorHandler{s_handlerSlots};
        main = entry((PeLibObject*)handler);
        if (main)
            shape = PeSlot<PeCreateShapeProc>(main, PE_MAIN_CREATE_SHAPE)(main, 6, s_shape);
    }

    ~PeObject() {
        if (main)
            PeSlot<PeVoidProc>(main, PE_MAIN_RELEASE_ALL)(main);
        if (handler)
            HandlerDestroy(handler, 1);
        OsModuleFree(module);
    }

    bool LoadMesh(uint32_t bytes, const void* data) {
        if (mesh) {
            PeSlot<PeVoidProc>(main, PE_MAIN_RELEASE_ALL)(main);
            mesh = nullptr;
        }
        if (!bytes || !main)
            return true;
        mesh = PeSlot<PeLoadMeshProc>(main, PE_MAIN_LOAD_MESH)(main, "tok", (const char*)data, bytes, nullptr);
        if (!mesh)
            return false;
        PeSlot<PePrepareProc>(mesh, PE_MESH_PREPARE_A)(mesh, shape, nullptr);
        PeSlot<PePrepareProc>(mesh, PE_MESH_PREPARE_B)(mesh, shape, nullptr);
        return true;
    }

    PePosition Position(int32_t x, int32_t y) {
        const int32_t xyz[3] = {x, y, PE_PROBE_Z};
        PePosition    position = {0, 0, -1};
        PeSlot<PePositionProc>(mesh, PE_MESH_POSITION)(mesh, &position, xyz);
        return position;
    }

    static void Destroy(PeLibObject* object) { PeSlot<PeDestroyProc>(object, PE_OBJECT_DESTROY)(object, 1); }
};

PeObject* PeCreate() { return new PeObject(); }

PeObject* PeLoad(uint32_t bytes, const void* data) {
    ASSERT(data || !bytes);
    PeObject* pe = new PeObject();
    if (!pe->LoadMesh(bytes, data)) {
        delete pe;
        return nullptr;
    }
    return pe;
}

void PeDestroy(PeObject* pe) { delete pe; }

bool PeHasMesh(const PeObject* pe) { return pe && pe->mesh; }

bool PeQueryAltitude(PeObject* pe, const MathVec2& point, float* altitude) {
    ASSERT(PeHasMesh(pe));
    *altitude = 0;
    PePosition p = pe->Position(Nearest(point.x), Nearest(point.y));
    if (p.cell == -1)
        return false;
    *altitude = (float)-PeSlot<PeHeightProc>(pe->mesh, PE_MESH_HEIGHT)(pe->mesh, &p);
    return true;
}

uint32_t PeFindPath(PeObject* pe, const MathVec2& start, const MathVec2& goal, bool smooth, uint32_t capacity,
                    uint32_t* count, PathPoint* points) {
    ASSERT(PeHasMesh(pe));
    *count = 0;
    PePosition from = pe->Position(Nearest(start.x), Nearest(start.y));
    PePosition to = pe->Position(Nearest(goal.x), Nearest(goal.y));
    if (from.cell == -1 || to.cell == -1)
        return 0;
    PeLibObject* path = PeSlot<PeFindPathProc>(pe->mesh, PE_MESH_FIND_PATH)(pe->mesh, pe->shape, nullptr, &from, &to);
    if (!path)
        return 0;
    if (smooth) {
        PeLibObject* smoothed = PeSlot<PeSmoothPathProc>(pe->mesh, PE_MESH_SMOOTH_PATH)(
            pe->mesh, pe->shape, path, nullptr, nullptr, nullptr, 20, 0.3f, 0.4f);
        if (smoothed) {
            PeObject::Destroy(path);
            path = smoothed;
        }
    }
    uint32_t          n = PeSlot<PeCountProc>(path, PE_PATH_COUNT)(path);
    const PePosition* positions = PeSlot<PePositionsProc>(path, PE_PATH_POSITIONS)(path);
    n = n < capacity ? n : capacity;
    for (uint32_t i = 0; i < n; ++i)
        points[i] = {(float)positions[i].x, (float)positions[i].y, 0, nullptr};
    PeObject::Destroy(path);
    *count = n;
    return n;
}

namespace {

// True when the point lies beyond the edge (the mesh is on its left).
bool FarSide(int32_t x, int32_t y, const int32_t edge[4]) {
    double ex = (double)edge[2] - edge[0], ey = (double)edge[3] - edge[1];
    return ((double)x - edge[0]) * ey - ((double)y - edge[1]) * ex > 0;
}

// One unit back towards the mesh's side of the edge.
void StepBack(const int32_t edge[4], double* x, double* y) {
    double ex = (double)edge[2] - edge[0], ey = (double)edge[3] - edge[1];
    if (fabs(ex) < fabs(ey))
        *x += ey < 1 ? 1 : -1;
    else
        *y += ex < 0 ? -1 : 1;
}

}  // namespace

uint32_t PeWalkDirection(PeObject* pe, const MathVec2& start, const MathVec2& movement, bool singleLeg,
                         uint32_t capacity, uint32_t* count, PathPoint* points) {
    ASSERT(PeHasMesh(pe));
    *count = 0;
    PePosition p = pe->Position(Nearest(start.x), Nearest(start.y));
    if (p.cell == -1)
        return 0;
    double vx = movement.x, vy = movement.y;
    for (uint32_t leg = 0; leg < 2; ++leg) {
        int32_t tx = Nearest((float)p.x + (float)vx), ty = Nearest((float)p.y + (float)vy);
        int32_t cell = -1;
        PeLibObject* hit =
            PeSlot<PeCollisionProc>(pe->mesh, PE_MESH_COLLISION)(pe->mesh, pe->shape, nullptr, &p, tx, ty, &cell);
        if (!hit) {
            if (*count < capacity)
                points[(*count)++] = {(float)tx, (float)ty, 0, nullptr};
            break;
        }
        int32_t edge[4] = {};
        PeSlot<PeEdgeProc>(hit, PE_COLLISION_EDGE)(hit, edge);
        PeObject::Destroy(hit);
        double ex = (double)edge[2] - edge[0], ey = (double)edge[3] - edge[1];
        double mx = (double)tx - p.x, my = (double)ty - p.y;
        double cx = p.x, cy = p.y;
        double denominator = ex * my - ey * mx;
        if (denominator != 0) {
            // Where the line from p along m meets the edge's line.
            double s = (((double)edge[0] - p.x) * ey - ((double)edge[1] - p.y) * ex) / -denominator;
            cx = trunc(p.x + s * mx);
            cy = trunc(p.y + s * my);
        }
        if (FarSide((int32_t)cx, (int32_t)cy, edge))
            StepBack(edge, &cx, &cy);
        if (*count < capacity)
            points[(*count)++] = {(float)cx, (float)cy, 0, nullptr};
        if (singleLeg)
            break;
        p = pe->Position((int32_t)cx, (int32_t)cy);
        double scale = (float)((ey * vy + ex * vx) / (ex * ex + ey * ey));
        vx = (float)(ex * scale);
        vy = (float)(ey * scale);
        if (FarSide(Nearest((float)vx) + p.x, Nearest((float)vy) + p.y, edge))
            StepBack(edge, &vx, &vy);
    }
    return *count;
}
