// Occlusion by level geometry.
//
// A geometry object is a set of polygons with a position and an orientation;
// each polygon removes a fraction of the direct sound and of the reverb send.
// The system's geometry manager keeps a tree of geometry objects, each object
// a tree of its polygons, and multiplies two transmission values by every
// polygon a segment from the listener to a sound passes through.
//
// GeometryTree works on integer keys: an element's bounding box is quantised
// to a power-of-two size class and a cell position, internal nodes split
// cells one axis at a time, and elements larger than a cell stay in a list at
// the node that covers them (sorted by ascending size). Internal nodes never
// come from the allocator: every element brings one spare node that its owner
// gives to the tree's free list once, so an insertion cannot fail.
//
// Polygons are crossed from their back side only (negative to positive side
// of the normal), unless they are double-sided. Geometry objects are made
// only inside the library (GeometryMgr::createGeometry): no public call
// creates or edits them.
#pragma once
#include <cstdint>

#include "External/Src/Aural/src/aural.h"

namespace Aural {

class GeometryMgr;

enum : uint32_t {
    GEOMNODE_AXIS_MASK  = 0x3,
    GEOMNODE_ELEMENT    = 0x4,
    GEOMNODE_BOUNDS     = 0x8,
    GEOMNODE_LISTED     = 0x10,  // member of a node's element list
    GEOMNODE_FREE       = 0x20,  // on the free list
    GEOMNODE_INSERTED   = 0x40,
    GEOMNODE_SPARE_GIVEN = 0x400,  // on an element's spare node
};

struct GeometryTreeNode {
    float             bounds[6];  // min x, max x, min y, max y, min z, max z
    uint32_t          flags;
    uint32_t          size;       // size class (elements) or split bit (internal nodes)
    uint32_t          key[3];
    GeometryTreeNode* parent;     // for a list member: the previous entry
    GeometryTreeNode* child[2];   // child 0 holds the half with the split bit set
    GeometryTreeNode* next;       // first entry of the node's list, or the next entry / free node
    void*             owner;      // the polygon or geometry object of an element
};

// Continue (true) or stop the walk (false).
typedef bool (*GEOMETRY_SEGMENT_CALLBACK)(GeometryTreeNode* element, void* context);

class GeometryTree {
public:
    // Keys cover origin ± worldSize on every axis.
    explicit GeometryTree(float worldSize = 10000.0f);

    // The element's bounds must be set. Nothing when already inserted.
    void insert(GeometryTreeNode* element);
    // Nothing when not inserted.
    void remove(GeometryTreeNode* element);
    // After the element's bounds changed: inside its cell only the bounds up
    // the tree are refreshed, otherwise it is removed and inserted again.
    void update(GeometryTreeNode* element);
    // Root bounds with those of the root's list; six zeros for an empty tree.
    void getBounds(float out[6]) const;
    // True when the walk finished, false when a callback stopped it.
    bool testSegment(GEOMETRY_SEGMENT_CALLBACK callback, void* context, const AURAL_VECTOR* from,
                     const AURAL_VECTOR* to) const;
    // A spare internal node; the tree keeps it until the tree is dropped.
    void giveSpare(GeometryTreeNode* node);

    GeometryTreeNode* root() const { return mRoot; }

private:
    void quantise(GeometryTreeNode* element) const;
    void place(GeometryTreeNode* element, GeometryTreeNode* start);
    void joinList(GeometryTreeNode* node, GeometryTreeNode* element);
    void replaceInParent(GeometryTreeNode* old, GeometryTreeNode* with);
    void placeList(GeometryTreeNode* first, GeometryTreeNode* start);
    void refreshBounds(GeometryTreeNode* node);
    GeometryTreeNode* takeSpare();
    bool walk(const GeometryTreeNode* node, GEOMETRY_SEGMENT_CALLBACK callback, void* context, AURAL_VECTOR a,
              AURAL_VECTOR b) const;

    GeometryTreeNode* mRoot = nullptr;
    float             mOrigin[3] = {0, 0, 0};
    float             mScale;
    GeometryTreeNode* mFree = nullptr;
};

enum : uint8_t {
    GEOMPOLY_DOUBLE_SIDED = 0x1,
    GEOMPOLY_DEGENERATE   = 0x2,
};

struct GeometryPolygon {
    GeometryTreeNode  node;   // first: the element in the object's tree
    GeometryTreeNode  spare;
    float             planeDistance;
    AURAL_VECTOR      normal;
    float             directOcclusion;
    float             reverbOcclusion;
    uint16_t          numVertices;
    uint8_t           flags;
    bool              changed;
    AURAL_VECTOR*     vertices;  // local space
    GeometryPolygon*  nextChanged;
};

// What a segment test carries through the trees.
struct GeometryTest {
    AURAL_VECTOR from, to;
    float        direct;  // transmission
    float        reverb;
};

class Geometry {
public:
    // Polygon vertices are in local space; 0.0..1.0 occlusions.
    AURAL_RESULT addPolygon(float directOcclusion, float reverbOcclusion, bool doubleSided, int numVertices,
                            const AURAL_VECTOR* vertices, int* index);
    AURAL_RESULT setPolygonVertex(int index, int vertex, const AURAL_VECTOR* value);
    AURAL_RESULT setPosition(const AURAL_VECTOR* position);
    // Local to world: the images of the local x, y and z axes (columns of M).
    AURAL_RESULT setRotation(const AURAL_VECTOR* xAxis, const AURAL_VECTOR* yAxis, const AURAL_VECTOR* zAxis);
    AURAL_RESULT setActive(bool active);
    void         release();

    // Brings polygons, bounds and the place in the manager's tree up to date.
    void flush();
    // Multiplies the record's transmissions by what the polygons let
    // through; false when the walk stopped (both below 0.05).
    bool testSegment(GeometryTest* test);
    void getWorldBounds(float out[6]) const;

    GeometryMgr*      mManager;
    GeometryPolygon*  mChanged;
    GeometryPolygon*  mPolygons;
    int               mNumPolygons;
    int               mMaxPolygons;
    AURAL_VECTOR*     mVertices;
    int               mNumVertices;
    int               mMaxVertices;
    float             mLocalBounds[6];
    bool              mActive;
    bool              mQueued;
    AURAL_VECTOR      mPosition;
    float             mMatrix[3][4];   // rows, local to world
    float             mInverse[3][4];
    GeometryTreeNode  mNode;           // in the manager's tree
    GeometryTreeNode  mSpare;
    GeometryTree      mTree;
    Geometry*         mNextQueued;
    Geometry*         mNextAll;

private:
    void markChanged(GeometryPolygon* polygon);
    void queue();
};

}  // namespace Aural
