// The one place that knows how the path-finding library is called: the
// position of every operation in its objects' tables of operations, their
// arguments and calling conventions, and the table of the error handler it
// calls back. Every library object starts with a pointer to its table; an
// operation is called with the object first. On the 32-bit product the
// library's operations take the object in ECX (thiscall); the entry point
// with ordinal 1 is a plain C function.
#pragma once
#include <cstdint>

#if defined(__i386__)
#define PE_METHOD __attribute__((thiscall))
#else
#define PE_METHOD
#endif

// A position of the mesh: cell -1 is off the mesh.
struct PePosition {
    int32_t x, y, cell;
};
static_assert(sizeof(PePosition) == 12, "library position");

// An object of the library: its table of operations first.
struct PeLibObject {
    void* const* slots;
};

enum : uint32_t {
    PE_ENTRY_ORDINAL = 1,
    // Main interface.
    PE_MAIN_CREATE_SHAPE = 8,   // (int32 vertexCount, const int32* coords) -> shape
    PE_MAIN_LOAD_MESH    = 9,   // (const char* format, const char* bytes, uint32 count, void* 0) -> mesh or null
    PE_MAIN_RELEASE_ALL  = 18,  // ()
    // Mesh.
    PE_MESH_POSITION     = 18,  // (PePosition* out, const int32* xyz) -> out
    PE_MESH_HEIGHT       = 30,  // (const PePosition*) -> double
    PE_MESH_PREPARE_A    = 44,  // (shape, void* 0): collision
    PE_MESH_PREPARE_B    = 45,  // (shape, void* 0): path search
    PE_MESH_COLLISION    = 63,  // (shape, void* 0, const PePosition*, int32 x, int32 y, int32* cell) -> collision or null
    PE_MESH_FIND_PATH    = 66,  // (shape, void* 0, const PePosition* start, const PePosition* goal) -> path or null
    PE_MESH_SMOOTH_PATH  = 70,  // (shape, path, void* 0, void* 0, void* 0, int32 20, float 0.3, float 0.4) -> path
    // Collision and path objects.
    PE_OBJECT_DESTROY    = 0,   // (int32 deleteFlag)
    PE_COLLISION_EDGE    = 2,   // (int32 out[4])
    PE_PATH_COUNT        = 2,   // () -> uint32
    PE_PATH_POSITIONS    = 5,   // () -> const PePosition*
    // The error handler's table.
    PE_HANDLER_DESTROY   = 0,   // (int32 deleteFlag)
    PE_HANDLER_REPORT    = 1,   // (const char* type, const char* description, void* unused) -> int32
    PE_HANDLER_SLOTS     = 2,
};

typedef PeLibObject* (*PeEntryProc)(PeLibObject* handler);

typedef PeLibObject*(PE_METHOD* PeCreateShapeProc)(PeLibObject*, int32_t, const int32_t*);
typedef PeLibObject*(PE_METHOD* PeLoadMeshProc)(PeLibObject*, const char*, const char*, uint32_t, void*);
typedef void(PE_METHOD* PeVoidProc)(PeLibObject*);
typedef PePosition*(PE_METHOD* PePositionProc)(PeLibObject*, PePosition*, const int32_t*);
typedef double(PE_METHOD* PeHeightProc)(PeLibObject*, const PePosition*);
typedef void(PE_METHOD* PePrepareProc)(PeLibObject*, PeLibObject*, void*);
typedef PeLibObject*(PE_METHOD* PeCollisionProc)(PeLibObject*, PeLibObject*, void*, const PePosition*, int32_t,
                                                 int32_t, int32_t*);
typedef PeLibObject*(PE_METHOD* PeFindPathProc)(PeLibObject*, PeLibObject*, void*, const PePosition*,
                                                const PePosition*);
typedef PeLibObject*(PE_METHOD* PeSmoothPathProc)(PeLibObject*, PeLibObject*, PeLibObject*, void*, void*, void*,
                                                  int32_t, float, float);
typedef void(PE_METHOD* PeDestroyProc)(PeLibObject*, int32_t);
typedef void(PE_METHOD* PeEdgeProc)(PeLibObject*, int32_t*);
typedef uint32_t(PE_METHOD* PeCountProc)(PeLibObject*);
typedef const PePosition*(PE_METHOD* PePositionsProc)(PeLibObject*);
typedef int32_t(PE_METHOD* PeReportProc)(PeLibObject*, const char*, const char*, void*);

// The operation at the slot of the object's table, as the type F.
template <class F>
inline F PeSlot(const PeLibObject* object, uint32_t slot) {
    return (F)object->slots[slot];
}
