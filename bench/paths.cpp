// Paths: routes per second over a generated maze of about 10^4 trapezoids
// (the maze's walls built into a plane by the path builder, then imported),
// beside a reference over the same maze in the same run: Boost.Graph's A*
// (boost/graph/astar_search.hpp from libboost-dev, header-only) with a plain
// funnel pulling the corridor of shared sides into corner points. Two rows:
// the reference's graph of the maze's cells (about half as many pieces as
// our trapezoids), and its graph of our own trapezoids (the same pieces ours
// searches). Both sides answer the same routes between the same points; the
// reference gets its graphs built before the timing, as ours gets its
// imported trapezoid map. The lengths of both sides' routes are compared so
// that a broken reference cannot pass, and a digest of our routes' points is
// printed.
#include "BenchGoal.h"
#include "BenchTime.h"
#include "engine/map/path/PathBuild.h"
#include "engine/map/path/PathData.h"
#include "engine/map/services/MsChunk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if SK_REF_BOOST_GRAPH
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#endif

using namespace IPath::IBuild;

namespace {

uint32_t           N = 72;       // cells across and down (about 10^4 trapezoids)
constexpr double   CELL = 100;   // units
constexpr uint32_t ROUTES = 64;  // routes per run

uint32_t s_state = 20240611;
uint32_t Next(uint32_t n) {
    s_state = s_state * 1664525u + 1013904223u;
    return (s_state >> 8) % n;
}

// A perfect maze by a depth-first walk: open[c] bit 0 the wall to the east
// of cell c is open, bit 1 the wall to the north.
std::vector<uint8_t> Maze() {
    std::vector<uint8_t>  open(N * N, 0), seen(N * N, 0);
    std::vector<uint32_t> stack = {0};
    seen[0] = 1;
    while (!stack.empty()) {
        uint32_t c = stack.back(), x = c % N, y = c / N;
        uint32_t options[4], count = 0;
        if (x + 1 < N && !seen[c + 1]) options[count++] = c + 1;
        if (x > 0 && !seen[c - 1]) options[count++] = c - 1;
        if (y + 1 < N && !seen[c + N]) options[count++] = c + N;
        if (y > 0 && !seen[c - N]) options[count++] = c - N;
        if (!count) {
            stack.pop_back();
            continue;
        }
        uint32_t n = options[Next(count)];
        if (n == c + 1) open[c] |= 1;
        if (n == c - 1) open[n] |= 1;
        if (n == c + N) open[c] |= 2;
        if (n == c - N) open[n] |= 2;
        seen[n] = 1;
        stack.push_back(n);
    }
    return open;
}

// The corners of the cells, moved off the grid lines a little (the border
// stays straight), so that no two walls are collinear.
std::vector<IPath::Vec2d> s_corners;
IPath::Vec2d Corner(uint32_t x, uint32_t y) { return s_corners[y * (N + 1) + x]; }

void Wall(BuildInput* in, IPath::Vec2d a, IPath::Vec2d b) {
    if (b.y > a.y || (b.y == a.y && b.x > a.x))
        std::swap(a, b);
    in->segments.Add({{a, b, {b.x - a.x, b.y - a.y}, NO_TAG}, 0});
}

std::vector<uint8_t> s_open;  // the maze's open walls, kept for the reference

IPath::Path* BuildMaze() {
    std::vector<uint8_t> open = Maze();
    s_open = open;
    BuildInput           in;
    s_corners.clear();
    for (uint32_t y = 0; y <= N; ++y)
        for (uint32_t x = 0; x <= N; ++x) {
            bool border = x == 0 || y == 0 || x == N || y == N;
            s_corners.push_back({x * CELL + (border ? 0 : Next(41) - 20.0), y * CELL + (border ? 0 : Next(41) - 20.0)});
        }
    Wall(&in, Corner(0, 0), Corner(N, 0));
    Wall(&in, Corner(0, 0), Corner(0, N));
    Wall(&in, Corner(N, 0), Corner(N, N));
    Wall(&in, Corner(0, N), Corner(N, N));
    for (uint32_t c = 0; c < N * N; ++c) {
        uint32_t x = c % N, y = c / N;
        if (!(open[c] & 1) && x + 1 < N)
            Wall(&in, Corner(x + 1, y), Corner(x + 1, y + 1));
        if (!(open[c] & 2) && y + 1 < N)
            Wall(&in, Corner(x, y + 1), Corner(x + 1, y + 1));
    }
    in.seeds.Add({CELL / 2, CELL / 2, 0});
    TArray<uint8_t> planes, chunk;
    if (!PathBuildPlanes(MAP_STAGE_BLOATED, 1, in, nullptr, &planes))
        return nullptr;
    for (uint32_t v : {PATH_MAGIC, PATH_VERSION, 1u})
        chunk.Append((const uint8_t*)&v, 4);
    auto sub = [&](uint32_t tag, const uint8_t* body, uint32_t bytes) {
        MsChunkWrite(MAP_STAGE_BLOATED, tag, bytes, nullptr, &chunk);
        chunk.Append(body, bytes);
    };
    const uint8_t zero[6] = {}, props[4] = {1, 0, 0, 0};
    sub(7, zero, 2);
    sub(8, planes.Ptr(), planes.Count());
    sub(12, props, 4);
    sub(13, zero, 6);
    sub(14, zero, 5);
    sub(255, zero, 0);
    const uint32_t guid[4] = {1, 2, 3, 4};
    return PathImport(guid, chunk.Count(), chunk.Ptr(), nullptr);
}

#if SK_REF_BOOST_GRAPH
// The reference: a graph of convex pieces of the maze's floor (the maze's
// cells, or the trapezoids of our imported map) with an edge wherever two
// pieces share a side, weighted by the distance of their centres, built
// once before the timing with a grid of the pieces for finding a point's
// piece. A route locates both pieces, runs the graph library's A* from the
// start's piece to the goal's (the distance from a piece's centre to the goal
// its estimate) and pulls the corridor of shared sides tight with a plain
// funnel. Like ours it returns the corners and the goal, not the start, and
// at most maxCount points.
struct Point2 {
    float x, y;
};
struct Piece {
    Point2 corner[4];  // counter-clockwise
};
struct Opening {
    uint32_t a, b;
    Point2   left, right;  // as seen walking from a to b
};

class CReference {
public:
    struct EdgeData {
        float    weight;
        uint32_t from;
        Point2   left, right;  // as seen walking from `from`
    };
    typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property, EdgeData> Graph;
    typedef boost::graph_traits<Graph>::vertex_descriptor Vertex;

    CReference(const std::vector<Piece>& pieces, const std::vector<Opening>& openings)
        : m_pieces(pieces), m_graph(pieces.size()), m_centre(pieces.size()), m_pred(pieces.size()),
          m_dist(pieces.size()), m_cost(pieces.size()), m_color(pieces.size()), m_grid(N * N) {
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Point2* c = pieces[i].corner;
            m_centre[i] = {(c[0].x + c[1].x + c[2].x + c[3].x) / 4, (c[0].y + c[1].y + c[2].y + c[3].y) / 4};
            float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
            for (int k = 1; k < 4; ++k) {
                x0 = std::min(x0, c[k].x), x1 = std::max(x1, c[k].x);
                y0 = std::min(y0, c[k].y), y1 = std::max(y1, c[k].y);
            }
            for (int y = Square(y0); y <= Square(y1); ++y)
                for (int x = Square(x0); x <= Square(x1); ++x)
                    m_grid[y * N + x].push_back((uint32_t)i);
        }
        for (const Opening& o : openings) {
            float dx = m_centre[o.a].x - m_centre[o.b].x, dy = m_centre[o.a].y - m_centre[o.b].y;
            boost::add_edge(o.a, o.b, EdgeData{std::sqrt(dx * dx + dy * dy), o.a, o.left, o.right}, m_graph);
        }
    }

    uint32_t Route(Point2 start, Point2 goal, uint32_t maxCount, Point2* out) {
        int s = Locate(start), g = Locate(goal);
        if (s < 0 || g < 0)
            return 0;
        if (s == g) {
            out[0] = goal;
            return 1;
        }
        Estimate estimate(&m_centre, goal);
        Visitor  visitor((Vertex)g);
        bool     found = false;
        try {
            boost::astar_search(m_graph, (Vertex)s, estimate,
                                boost::visitor(visitor)
                                    .weight_map(boost::get(&EdgeData::weight, m_graph))
                                    .predecessor_map(&m_pred[0])
                                    .distance_map(&m_dist[0])
                                    .rank_map(&m_cost[0])
                                    .color_map(&m_color[0]));
        } catch (Found) {
            found = true;
        }
        if (!found)
            return 0;
        m_corridor.clear();
        for (Vertex v = (Vertex)g; v != (Vertex)s; v = m_pred[v])
            m_corridor.push_back((uint32_t)v);
        m_corridor.push_back((uint32_t)s);
        return Funnel(start, goal, maxCount, out);
    }

private:
    struct Found {};
    struct Visitor : boost::default_astar_visitor {
        explicit Visitor(Vertex goal) : goal(goal) {}
        void examine_vertex(Vertex v, const Graph&) {
            if (v == goal)
                throw Found();
        }
        Vertex goal;
    };
    struct Estimate : boost::astar_heuristic<Graph, float> {
        Estimate(const std::vector<Point2>* centre, Point2 goal) : centre(centre), goal(goal) {}
        float operator()(Vertex v) const {
            float dx = (*centre)[v].x - goal.x, dy = (*centre)[v].y - goal.y;
            return std::sqrt(dx * dx + dy * dy);
        }
        const std::vector<Point2>* centre;
        Point2                     goal;
    };

    // Twice the signed area of a, b, c: above 0 when c lies left of a -> b.
    static float Area(Point2 a, Point2 b, Point2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }
    static bool  Same(Point2 a, Point2 b) { return a.x == b.x && a.y == b.y; }
    static int   Square(float v) {
        int i = (int)std::floor(v / CELL);
        return i < 0 ? 0 : (i >= (int)N ? (int)N - 1 : i);
    }

    // The piece holding p, -1 outside every piece.
    int Locate(Point2 p) const {
        for (uint32_t i : m_grid[Square(p.y) * N + Square(p.x)]) {
            const Point2* q = m_pieces[i].corner;
            if (Area(q[0], q[1], p) >= 0 && Area(q[1], q[2], p) >= 0 && Area(q[2], q[3], p) >= 0 &&
                Area(q[3], q[0], p) >= 0)
                return (int)i;
        }
        return -1;
    }

    // The side shared by the corridor's pieces a and b, left and right as
    // seen walking from a to b.
    void Side(uint32_t a, uint32_t b, Point2* left, Point2* right) const {
        const EdgeData& e = m_graph[boost::edge(a, b, m_graph).first];
        *left = e.from == a ? e.left : e.right;
        *right = e.from == a ? e.right : e.left;
    }

    uint32_t Funnel(Point2 start, Point2 goal, uint32_t maxCount, Point2* out) {
        m_left.clear();
        m_right.clear();
        m_left.push_back(start);
        m_right.push_back(start);
        for (size_t i = m_corridor.size() - 1; i > 0; --i) {
            Point2 l, r;
            Side(m_corridor[i], m_corridor[i - 1], &l, &r);
            m_left.push_back(l);
            m_right.push_back(r);
        }
        m_left.push_back(goal);
        m_right.push_back(goal);
        uint32_t count = 0;
        // A corner in line with the two before it (an opening's end that the
        // straight line only touches) moves the last corner on instead of
        // adding one: in line when the turn's sine is below 1e-4.
        auto emit = [&](Point2 p) {
            if (count && Same(out[count - 1], p))
                return;
            Point2 from = count >= 2 ? out[count - 2] : start, last = count ? out[count - 1] : start;
            float  ax = last.x - from.x, ay = last.y - from.y, bx = p.x - last.x, by = p.y - last.y;
            float  cross = ax * by - ay * bx, dot = ax * bx + ay * by;
            if (count && dot > 0 && cross * cross <= 1e-8f * (ax * ax + ay * ay) * (bx * bx + by * by))
                out[count - 1] = p;
            else if (count < maxCount)
                out[count++] = p;
        };
        Point2 apex = start, left = start, right = start;
        size_t apexAt = 0, leftAt = 0, rightAt = 0, n = m_left.size();
        for (size_t i = 1; i < n && count < maxCount; ++i) {
            Point2 l = m_left[i], r = m_right[i];
            if (Area(apex, right, r) >= 0) {
                if (Same(apex, right) || Area(apex, left, r) < 0) {
                    right = r, rightAt = i;
                } else {
                    emit(left);
                    apex = right = left, apexAt = rightAt = i = leftAt;
                    continue;
                }
            }
            if (Area(apex, left, l) <= 0) {
                if (Same(apex, left) || Area(apex, right, l) > 0) {
                    left = l, leftAt = i;
                } else {
                    emit(right);
                    apex = left = right, apexAt = leftAt = i = rightAt;
                    continue;
                }
            }
        }
        (void)apexAt;
        emit(goal);
        return count;
    }

    std::vector<Piece>                     m_pieces;
    Graph                                  m_graph;
    std::vector<Point2>                    m_centre;
    std::vector<Vertex>                    m_pred;
    std::vector<float>                     m_dist, m_cost;
    std::vector<boost::default_color_type> m_color;
    std::vector<std::vector<uint32_t>>     m_grid;  // pieces by grid square of the maze
    std::vector<uint32_t>                  m_corridor;
    std::vector<Point2>                    m_left, m_right;
};

Point2 At(uint32_t x, uint32_t y) {
    IPath::Vec2d p = Corner(x, y);
    return {(float)p.x, (float)p.y};
}

// The maze's cells, an opening wherever a wall is open.
void CellGraph(std::vector<Piece>* pieces, std::vector<Opening>* openings) {
    for (uint32_t c = 0; c < N * N; ++c) {
        uint32_t x = c % N, y = c / N;
        pieces->push_back({{At(x, y), At(x + 1, y), At(x + 1, y + 1), At(x, y + 1)}});
        if ((s_open[c] & 1) && x + 1 < N)
            openings->push_back({c, c + 1, At(x + 1, y + 1), At(x + 1, y)});
        if ((s_open[c] & 2) && y + 1 < N)
            openings->push_back({c, c + N, At(x, y + 1), At(x + 1, y + 1)});
    }
}

// The trapezoids of our imported map, an opening along each shared top. A
// piece of no height (kept beside a horizontal wall, where it joins the
// pieces below and above only through the wall's gap) is one opening: the
// pieces below it open into those above it where both shared tops overlap,
// so the funnel never meets two openings on one line.
void TrapezoidGraph(const IPath::Path* path, std::vector<Piece>* pieces, std::vector<Opening>* openings) {
    const IPath::PathMap& map = path->staticData->map[0];
    auto flat = [](const IPath::Trapezoid* t) { return t->topY == t->bottomY; };
    auto open = [&](uint32_t from, const IPath::Trapezoid* to, float l, float r, float y) {
        if (l < r)
            openings->push_back({from, (uint32_t)(to - map.trapezoids), {l, y}, {r, y}});
    };
    for (uint32_t i = 0; i < map.trapezoidCount; ++i) {
        const IPath::Trapezoid& t = map.trapezoids[i];
        pieces->push_back({{{t.bottomLeft, t.bottomY}, {t.bottomRight, t.bottomY}, {t.topRight, t.topY},
                            {t.topLeft, t.topY}}});
        if (flat(&t))
            continue;
        for (int k = 0; k < 2; ++k) {
            const IPath::Trapezoid* n = t.above[k];
            if (!n || (k == 1 && n == t.above[0]))
                continue;
            float l = std::max(t.topLeft, n->bottomLeft), r = std::min(t.topRight, n->bottomRight);
            if (!flat(n)) {
                open(i, n, l, r, t.topY);
                continue;
            }
            for (int j = 0; j < 2; ++j) {
                const IPath::Trapezoid* m = n->above[j];
                if (m && !(j == 1 && m == n->above[0]) && !flat(m))
                    open(i, m, std::max(l, std::max(n->topLeft, m->bottomLeft)),
                         std::min(r, std::min(n->topRight, m->bottomRight)), t.topY);
            }
        }
    }
}
#endif

template <class P>
double RouteLength(float x, float y, const P* points, uint32_t count) {
    double length = 0;
    for (uint32_t i = 0; i < count; ++i) {
        length += std::sqrt((double)(points[i].x - x) * (points[i].x - x) + (double)(points[i].y - y) * (points[i].y - y));
        x = points[i].x, y = points[i].y;
    }
    return length;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1)
        N = (uint32_t)atoi(argv[1]);
    double       start = Seconds();
    IPath::Path* path = BuildMaze();
    double       built = Seconds() - start;
    if (!path) {
        BenchFail("the maze did not build");
        return BenchGoalSummary();
    }
    printf("maze %ux%u cells: %u trapezoids, built in %.2f s\n", N, N, path->staticData->map[0].trapezoidCount,
           built);
    fflush(stdout);
    std::vector<PathPoint> ends;
    for (uint32_t i = 0; i < 2 * ROUTES; ++i)
        ends.push_back({(float)((Next(N) + 0.5) * CELL), (float)((Next(N) + 0.5) * CELL), 0, nullptr});
    uint64_t  points = 0;
    PathPoint out[512];
    auto      routes = [&] {
        points = 0;
        for (uint32_t i = 0; i < ROUTES; ++i) {
            uint32_t count = 0;
            PathFind(path, ends[2 * i], ends[2 * i + 1], 1e9f, 512, &count, out);
            points += count;
        }
    };
#if SK_REF_BOOST_GRAPH
    // Two graphs for the reference: the maze's cells, and our own trapezoids
    // (the same pieces ours searches).
    auto compare = [&](const char* what, CReference& reference) {
        uint64_t   refPoints = 0;
        Point2     refOut[512];
        auto       refRoutes = [&] {
            refPoints = 0;
            for (uint32_t i = 0; i < ROUTES; ++i) {
                const PathPoint &a = ends[2 * i], &b = ends[2 * i + 1];
                refPoints += reference.Route({a.x, a.y}, {b.x, b.y}, 512, refOut);
            }
        };
        // The same routes from both: a route is whole when its last point is
        // the goal (ours stops after 3000 funnel steps, the reference at 512
        // points); every route whole on both sides must have lengths within
        // 1%, and the reference must finish every route ours finishes.
        double   length = 0, refLength = 0;
        uint32_t whole = 0, differ = 0, refShort = 0, digest = 2166136261u;
        for (uint32_t i = 0; i < ROUTES; ++i) {
            const PathPoint &a = ends[2 * i], &b = ends[2 * i + 1];
            uint32_t         count = 0;
            PathFind(path, a, b, 1e9f, 512, &count, out);
            for (uint32_t k = 0; k < count; ++k)
                for (float v : {out[k].x, out[k].y})
                    for (uint32_t bits = IPath::FloatBits(v), j = 0; j < 4; ++j)
                        digest = (digest ^ ((bits >> (8 * j)) & 0xFF)) * 16777619u;
            uint32_t refCount = reference.Route({a.x, a.y}, {b.x, b.y}, 512, refOut);
            bool     oursWhole = count && out[count - 1].x == b.x && out[count - 1].y == b.y;
            bool     refWhole = refCount && refOut[refCount - 1].x == b.x && refOut[refCount - 1].y == b.y;
            if (!oursWhole)
                continue;
            if (!refWhole) {
                ++refShort;
                continue;
            }
            double l = RouteLength(a.x, a.y, out, count), r = RouteLength(a.x, a.y, refOut, refCount);
            differ += std::fabs(l - r) > 0.01 * (l > r ? l : r);
            length += l, refLength += r;
            ++whole;
        }
        double rate = 0, refRate = 0;
        RatePair(routes, refRoutes, &rate, &refRate);
        printf("routes per second, reference over %s: ours %.0f (%.1f points each), reference %.0f (%.1f points "
               "each): ",
               what, rate * ROUTES, (double)points / ROUTES, refRate * ROUTES, (double)refPoints / ROUTES);
        BenchRatio(rate / refRate, 1.0);
        printf("\n  %u routes whole on both sides, mean length ours %.0f, reference %.0f; our points' digest %08x\n",
               whole, whole ? length / whole : 0, whole ? refLength / whole : 0, digest);
        if (!whole || differ || refShort) {
            char text[160];
            snprintf(text, sizeof(text), "reference over %s: %u of %u routes differ in length by more than 1%%, %u not whole",
                     what, differ, whole, refShort);
            BenchFail(text);
        }
    };
    std::vector<Piece>   pieces;
    std::vector<Opening> openings;
    CellGraph(&pieces, &openings);
    CReference cells(pieces, openings);
    compare("the maze's cells", cells);
    pieces.clear();
    openings.clear();
    TrapezoidGraph(path, &pieces, &openings);
    CReference trapezoids(pieces, openings);
    compare("our trapezoids", trapezoids);
#else
    double rate = Rate(routes);
    printf("routes per second: %.0f (%.1f points each)\n", rate * ROUTES, (double)points / ROUTES);
    BenchFail("reference: the graph library's headers (libboost-dev) are not installed");
#endif
    PathDestroy(path);
    return BenchGoalSummary();
}
