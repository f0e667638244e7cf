// A stand-in for the outside path-finding library, loaded by the wrapper's
// tests as "NavEngine.dll" (export ordinal 1). Its "tok" mesh is a list of
// walkable rectangles with heights: {u32 count, count x {i32 x0, y0, x1, y1,
// f32 height}}. A position's cell is the first rectangle holding it (edges
// included); routes run from rectangle to rectangle through the midpoints of
// shared edges (breadth first); smoothing copies the route; a collision is
// the side of a rectangle where the straight move leaves the rectangles.
// Every object is a table of operations in the wrapper's slot order.
#include "engine/map/navengine/PeSlots.h"

#include <cstring>
#include <vector>

namespace {

// MainLoadMesh copies these records straight out of the mesh bytes, so field order and size are
// the data format: four 4-byte integers and a float, 20 bytes without padding. Two rectangles make
// a mesh of 4 + 2 * 20 = 44 bytes. Cell matches only where x0 <= x1 and y0 <= y1.
struct Rect {
    int32_t x0, y0, x1, y1;
    float   height;
};

// Objects: the table pointer first, as the wrapper expects.
struct Main;
struct Mesh;
struct Path;
struct Collision;

// The table pointer has to stay at offset 0, so no type derived from this may gain a virtual
// function.
struct Object {
    void* const* slots;
};

void PE_METHOD Ignore(Object*) {}

struct Path : Object {
    std::vector<PePosition> points;
};
// Paths are made with new in this module, so the caller gives them back through this slot instead
// of freeing them. A zero flag leaves the path alive.
void PE_METHOD PathDestroy(Path* path, int32_t deleteFlag) {
    if (deleteFlag)
        delete path;
}
uint32_t PE_METHOD PathCount(Path* path) { return (uint32_t)path->points.size(); }
// The array belongs to the path and ends with it; PathCount gives its length.
const PePosition* PE_METHOD PathPositions(Path* path) { return path->points.data(); }
// The index is the interface: destroy at 0, count at 2, positions at 5.
void* s_pathSlots[6] = {(void*)PathDestroy, (void*)Ignore, (void*)PathCount,
                        (void*)Ignore,      (void*)Ignore, (void*)PathPositions};

struct Collision : Object {
    int32_t edge[4];
};
void PE_METHOD CollisionDestroy(Collision* c, int32_t deleteFlag) {
    if (deleteFlag)
        delete c;
}
void PE_METHOD CollisionEdge(Collision* c, int32_t* out) { memcpy(out, c->edge, sizeof(c->edge)); }
void* s_collisionSlots[3] = {(void*)CollisionDestroy, (void*)Ignore, (void*)CollisionEdge};

struct Mesh : Object {
    std::vector<Rect> rects;
    // Takes doubles because MeshCollision asks about fractional points. On a shared edge the
    // lowest index wins: with {0,0,10,10} and {10,0,20,10}, the point (10,5) is in cell 0. Outside
    // all rectangles the result is -1.
    int32_t Cell(double x, double y) const {
        for (size_t i = 0; i < rects.size(); ++i) {
            const Rect& r = rects[i];
            if (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1)
                return (int32_t)i;
        }
        return -1;
    }
};

PePosition* PE_METHOD MeshPosition(Mesh* mesh, PePosition* out, const int32_t* xyz) {
    *out = {xyz[0], xyz[1], mesh->Cell(xyz[0], xyz[1])};
    return out;
}
// The height comes from the position's stored cell, not from its coordinates; a cell outside the
// list gives 0.
double PE_METHOD MeshHeight(Mesh* mesh, const PePosition* p) {
    return p->cell >= 0 && p->cell < (int32_t)mesh->rects.size() ? mesh->rects[p->cell].height : 0;
}
void PE_METHOD MeshPrepare(Mesh*, Object*, void*) {}

// The sides of a rectangle counter-clockwise: the mesh lies on their left.
void Side(const Rect& r, int side, int32_t out[4]) {
    const int32_t sides[4][4] = {
        {r.x0, r.y0, r.x1, r.y0}, {r.x1, r.y0, r.x1, r.y1}, {r.x1, r.y1, r.x0, r.y1}, {r.x0, r.y1, r.x0, r.y0}};
    memcpy(out, sides[side], sizeof(sides[side]));
}

// Follows the straight move from rectangle to rectangle. Reaching the target returns null and its
// cell in cellOut; leaving the mesh returns a new Collision, which the caller destroys, and leaves
// cellOut unwritten. The start cell is looked up afresh, from->cell is not used.
Object* PE_METHOD MeshCollision(Mesh* mesh, Object*, void*, const PePosition* from, int32_t tx, int32_t ty,
                                int32_t* cellOut) {
    double  x = from->x, y = from->y;
    int32_t cell = mesh->Cell(x, y);
    for (int steps = 0; cell >= 0 && steps < 64; ++steps) {
        const Rect& r = mesh->rects[cell];
        if (tx >= r.x0 && tx <= r.x1 && ty >= r.y0 && ty <= r.y1) {
            *cellOut = cell;
            return nullptr;
        }
        // Where the move leaves this rectangle, and by which side.
        double dx = tx - x, dy = ty - y, best = 2;
        int    side = -1;
        // Each limit is the fraction of the remaining move at which that side is met, in the order
        // Side numbers them. A side the move does not head for gets 2, which can never beat the
        // starting best. From (5,5) to (25,10) in {0,0,10,10}: right 5/20 = 0.25, top 5/5 = 1, so
        // the move leaves by side 1 at (10,6.25).
        const double limits[4] = {dy < 0 ? (r.y0 - y) / dy : 2, dx > 0 ? (r.x1 - x) / dx : 2,
                                  dy > 0 ? (r.y1 - y) / dy : 2, dx < 0 ? (r.x0 - x) / dx : 2};
        for (int s = 0; s < 4; ++s) {
            if (limits[s] >= 0 && limits[s] < best) {
                best = limits[s];
                side = s;
            }
        }
        if (side < 0)
            break;
        x += best * dx, y += best * dy;
        int32_t next = -1;
        for (size_t i = 0; i < mesh->rects.size() && next < 0; ++i) {
            const Rect& n = mesh->rects[i];
            // The crossing point lies on the edge of both rectangles, where Cell would name the
            // lower index. Asking a millionth of the move further on finds the one being entered.
            if ((int32_t)i != cell && mesh->Cell(x + dx * 1e-6, y + dy * 1e-6) == (int32_t)i && x >= n.x0 &&
                x <= n.x1 && y >= n.y0 && y <= n.y1)
                next = (int32_t)i;
        }
        if (next < 0) {
            Collision* c = new Collision();
            c->slots = s_collisionSlots;
            // The whole side of the rectangle being left is reported, not the point where the move
            // hits it.
            Side(r, side, c->edge);
            return c;
        }
        cell = next;
    }
    *cellOut = cell;
    return nullptr;
}

// The midpoint of the edge two rectangles share, when they share one.
bool Shared(const Rect& a, const Rect& b, PePosition* mid) {
    // Only rectangles whose edges have the same coordinate connect, and only over a stretch longer
    // than zero, so touching corners do not count. {0,0,10,10} and {10,4,20,20} share y 4 to 10,
    // midpoint (10,7). The cell is left 0 for the caller to set.
    if (a.x1 == b.x0 || a.x0 == b.x1) {
        int32_t x = a.x1 == b.x0 ? a.x1 : a.x0;
        int32_t lo = a.y0 > b.y0 ? a.y0 : b.y0, hi = a.y1 < b.y1 ? a.y1 : b.y1;
        *mid = {x, (lo + hi) / 2, 0};
        return hi > lo;
    }
    if (a.y1 == b.y0 || a.y0 == b.y1) {
        int32_t y = a.y1 == b.y0 ? a.y1 : a.y0;
        int32_t lo = a.x0 > b.x0 ? a.x0 : b.x0, hi = a.x1 < b.x1 ? a.x1 : b.x1;
        *mid = {(lo + hi) / 2, y, 0};
        return hi > lo;
    }
    return false;
}

// Finds the route through the fewest rectangles, which need not be the shortest in distance. Null
// means a position without a valid cell or no connection.
Object* PE_METHOD MeshFindPath(Mesh* mesh, Object*, void*, const PePosition* start, const PePosition* goal) {
    size_t n = mesh->rects.size();
    if (start->cell < 0 || goal->cell < 0 || (size_t)start->cell >= n || (size_t)goal->cell >= n)
        return nullptr;
    // Doubles as the visited mark: -2 not reached, -1 the start, otherwise the rectangle it was
    // reached from.
    std::vector<int32_t> parent(n, -2);
    std::vector<int32_t> queue = {start->cell};
    parent[start->cell] = -1;
    // Walks by index because push_back may move the queue's storage.
    for (size_t head = 0; head < queue.size(); ++head) {
        int32_t cell = queue[head];
        for (size_t i = 0; i < n; ++i) {
            PePosition mid;
            if (parent[i] == -2 && Shared(mesh->rects[cell], mesh->rects[i], &mid)) {
                parent[i] = cell;
                queue.push_back((int32_t)i);
            }
        }
    }
    if (parent[goal->cell] == -2)
        return nullptr;
    Path* path = new Path();
    path->slots = s_pathSlots;
    path->points.push_back(*goal);
    // Goes back from the goal, putting each midpoint in front and giving it the cell being
    // entered. Through cells 0, 1, 2 the path is start, midpoint with cell 1, midpoint with cell
    // 2, goal; within one cell it is just start and goal.
    for (int32_t cell = goal->cell; parent[cell] >= 0; cell = parent[cell]) {
        PePosition mid;
        Shared(mesh->rects[parent[cell]], mesh->rects[cell], &mid);
        mid.cell = cell;
        path->points.insert(path->points.begin(), mid);
    }
    path->points.insert(path->points.begin(), *start);
    return path;
}

// The result is a separate object, so both paths have to be destroyed.
Object* PE_METHOD MeshSmoothPath(Mesh*, Object*, Path* path, void*, void*, void*, int32_t, float, float) {
    Path* copy = new Path();
    copy->slots = s_pathSlots;
    copy->points = path->points;
    return copy;
}

void* s_meshSlots[71];

struct Main : Object {
    PeLibObject*       handler;
    std::vector<Mesh*> meshes;
    std::vector<int32_t*> shapes;
};

// Despite the return type there is no slot table here: the block holds the count, then count x,y
// pairs.
Object* PE_METHOD MainCreateShape(Main* main, int32_t count, const int32_t* coords) {
    int32_t* shape = new int32_t[2 * count + 1];
    shape[0] = count;
    memcpy(shape + 1, coords, sizeof(int32_t) * 2 * count);
    main->shapes.push_back(shape);
    return (Object*)shape;
}

void Report(Main* main, const char* type, const char* text) {
    PeSlot<PeReportProc>(main->handler, PE_HANDLER_REPORT)(main->handler, type, text, nullptr);
}

Object* PE_METHOD MainLoadMesh(Main* main, const char* format, const char* bytes, uint32_t count, void*) {
    uint32_t rects = 0;
    // The order matters: the rectangle count may be read only once four bytes are known to be
    // there, and the size must then match exactly. A count of 0 is accepted and gives a mesh where
    // every Cell is -1.
    if (strcmp(format, "tok") || count < 4 || (memcpy(&rects, bytes, 4), count != 4 + rects * sizeof(Rect))) {
        Report(main, "mesh", "not a mesh of walkable rectangles");
        return nullptr;
    }
    Mesh* mesh = new Mesh();
    mesh->slots = s_meshSlots;
    mesh->rects.resize(rects);
    memcpy(mesh->rects.data(), bytes + 4, rects * sizeof(Rect));
    main->meshes.push_back(mesh);
    return mesh;
}

// Mesh pointers handed out earlier end here. Paths and collisions hold their own copies and stay
// usable.
void PE_METHOD MainReleaseAll(Main* main) {
    for (Mesh* mesh : main->meshes)
        delete mesh;
    main->meshes.clear();
}

void* s_mainSlots[19];
Main  s_main;

// Ignore goes into all slots first, so the real operations must be set after it.
void FillSlots() {
    for (void*& slot : s_mainSlots)
        slot = (void*)Ignore;
    s_mainSlots[PE_MAIN_CREATE_SHAPE] = (void*)MainCreateShape;
    s_mainSlots[PE_MAIN_LOAD_MESH] = (void*)MainLoadMesh;
    s_mainSlots[PE_MAIN_RELEASE_ALL] = (void*)MainReleaseAll;
    for (void*& slot : s_meshSlots)
        slot = (void*)Ignore;
    s_meshSlots[PE_MESH_POSITION] = (void*)MeshPosition;
    s_meshSlots[PE_MESH_HEIGHT] = (void*)MeshHeight;
    s_meshSlots[PE_MESH_PREPARE_A] = (void*)MeshPrepare;
    s_meshSlots[PE_MESH_PREPARE_B] = (void*)MeshPrepare;
    s_meshSlots[PE_MESH_COLLISION] = (void*)MeshCollision;
    s_meshSlots[PE_MESH_FIND_PATH] = (void*)MeshFindPath;
    s_meshSlots[PE_MESH_SMOOTH_PATH] = (void*)MeshSmoothPath;
}

}  // namespace

// Each call returns the same static object with the new handler; meshes already loaded stay. The
// handler has to be usable whenever a load may fail, as Report calls through it.
extern "C" __declspec(dllexport) PeLibObject* NavEngineEntry(PeLibObject* handler) {
    FillSlots();
    s_main.slots = s_mainSlots;
    s_main.handler = handler;
    return (PeLibObject*)&s_main;
}
