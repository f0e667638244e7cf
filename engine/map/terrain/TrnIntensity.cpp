// Light intensity per terrain vertex from the heights around it and the sun.
//
// The whole-terrain pass runs a row at a time in vector registers (AVX2 when
// the processor has it, else SSE2; both give the bytes of the one-vertex rule
// for finite heights, which the decoded heights always are) and splits the
// block rows over a few threads when the terrain is large; every vertex is
// computed on its own, so the split changes no byte and one thread does the
// same work alone.
//
// Beside the height decode (IntensityOverlap) the light step takes slices of
// eight vertex rows on worker threads as soon as the chunk rows of heights
// they read are decoded, while the caller's thread goes on decoding and then
// with the records before the intensities; what no worker has taken by then
// the caller computes with them, and with one thread it computes everything
// itself. The decoding thread
// only publishes how far it is, with no lock and no wake-up (waking the
// waiting workers each chunk row slowed its decode by a third); a worker
// whose slice is not decoded yet yields until it is (a timed wait of 100 us
// slept far longer and the workers fell behind). Once the caller knows the
// intensities' final place, the slices not yet taken are computed there and
// the ones in the workers' buffer are moved there by whoever is free; plain
// copies the caller hands over meanwhile are done by the free workers too. A
// decode that fails stops the workers after their current slice and nothing
// is kept.
#include "engine/map/terrain/TrnTerrain.h"
#include "base/rtl/MathRecip.h"
#include "engine/map/terrain/TrnCodec.h"

#include <cmath>
#include <cstring>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <emmintrin.h>
#include <immintrin.h>

#define TRN_NS IntensitySse2
#define TRN_W 4
#include "engine/map/terrain/TrnIntensityRow.inl"
#undef TRN_NS
#undef TRN_W

#pragma GCC push_options
#pragma GCC target("avx2")
#define TRN_NS IntensityAvx2
#define TRN_W 8
#define TRN_AVX2
#include "engine/map/terrain/TrnIntensityRow.inl"
#undef TRN_NS
#undef TRN_W
#undef TRN_AVX2
#pragma GCC pop_options

namespace ITerrain {

static MathVec3 Sub(const MathVec3& a, const MathVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// v scaled twice by the table reciprocal square root of its squared length.
static MathVec3 FastUnit(const MathVec3& v) {
    float s = v.x * v.x + v.y * v.y + v.z * v.z;
    MathRecipSqrt(&s);
    MathVec3 once = {v.x * s, v.y * s, v.z * s};
    s = once.x * once.x + once.y * once.y + once.z * once.z;
    MathRecipSqrt(&s);
    return {once.x * s, once.y * s, once.z * s};
}

static MathVec3 TriangleNormal(const MathVec3& p, const MathVec3& q, const MathVec3& r) {
    MathVec3 a = Sub(r, q), b = Sub(p, q);
    return FastUnit({a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x});
}

// h: the vertex and its neighbours up, left, right, down.
static uint8_t VertexIntensity(float h, float up, float left, float right, float down, const MathVec3& light) {
    MathVec3 a = {0, -96, up}, b = {-96, 0, left}, c = {0, 0, h}, d = {96, 0, right}, e = {0, 96, down};
    MathVec3 n1 = TriangleNormal(a, c, b), n2 = TriangleNormal(a, d, c), n3 = TriangleNormal(b, c, e),
             n4 = TriangleNormal(c, d, e);
    MathVec3 n = FastUnit({n1.x + n2.x + n3.x + n4.x, n1.y + n2.y + n3.y + n4.y, n1.z + n2.z + n3.z + n4.z});
    float    dot = n.x * light.x + n.z * light.z;
    dot = dot < 0 ? 0 : dot > 1 ? 1 : dot;
    float f = (1 - dot) * (1 - dot);
    return (uint8_t)MathFloatToUnsigned(255 * (1 - f * f));
}

}  // namespace ITerrain

using namespace ITerrain;

namespace {

typedef void (*IntensityRowFn)(const float* above, const float* row, const float* below, uint32_t count, float lx,
                               float lz, uint8_t* out);

IntensityRowFn IntensityRowPick() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? IntensityAvx2::IntensityRow : IntensitySse2::IntensityRow;
}

// Process-wide: the row function for this processor and the tests' settings.
struct {
    IntensityRowFn rowFn = IntensityRowPick();
    bool           wide = true;
    uint32_t       threads = 0;
} s_intensity;

struct IntensityJob {
    Dims           dims;
    float          lx, lz;
    const float*   heights;
    uint8_t*       out;
    IntensityRowFn rowFn;
};

// Vertex rows [first, last) of the terrain; rows is the caller's room for
// three rows of heights, kept from one call to the next.
void IntensityRows(const IntensityJob& job, uint32_t first, uint32_t last, std::vector<float>& rows) {
    const uint32_t blocksX = job.dims.x / 32, width = job.dims.x;
    // Three rows of heights in row order, each with its end neighbours.
    rows.resize(3 * (width + 2));
    float*             above = rows.data() + 1;
    float*             row = above + width + 2;
    float*             below = row + width + 2;
    auto               load = [&](uint32_t y, float* to) {
        for (uint32_t x = 0; x < width; x += 32)
            memcpy(to + x, job.heights + ((size_t)(y / 32) * blocksX + x / 32) * 1024 + (y % 32) * 32, 32 * 4);
        to[-1] = to[0];
        to[width] = to[width - 1];
    };
    uint32_t y = first;
    load(y, row);
    load(y ? y - 1 : y, above);
    for (; y < last; ++y) {
        load(y + 1 < job.dims.y ? y + 1 : y, below);
        uint8_t* outRow = job.out + (size_t)(y / 32) * blocksX * 1024 + (y % 32) * 32;
        job.rowFn(above, row, below, width, job.lx, job.lz, outRow);
        float* spare = above;
        above = row, row = below, below = spare;
    }
}

void IntensityBlockRows(const IntensityJob& job, uint32_t first, uint32_t last) {
    std::vector<float> rows;
    IntensityRows(job, first * 32, last * 32, rows);
}

IntensityRowFn IntensityRowChoice() { return s_intensity.wide ? s_intensity.rowFn : IntensitySse2::IntensityRow; }

// Threads worth using for a terrain: at most twelve, about 1M vertices each
// (a block row of a wide terrain is about 1 ms), at most one a block row, or
// as the tests set. Beside the decode the workers must keep pace with it:
// the light step is about three times the decode's work.
uint32_t IntensityThreads(Dims dims) {
    uint32_t threads = std::thread::hardware_concurrency();
    threads = threads > 12 ? 12 : threads ? threads : 1;
    uint32_t worth = (uint32_t)(((uint64_t)dims.x * dims.y + (1u << 20) - 1) >> 20);
    threads = worth < threads ? worth : threads;
    threads = s_intensity.threads ? s_intensity.threads : threads;
    uint32_t blockRows = dims.y / 32;
    return blockRows < threads ? blockRows : threads;
}

}  // namespace

void TerrainComputeIntensity(Dims dims, const MathVec3& lightDir, const float* heights, TArray<uint8_t>* output) {
    ASSERT(lightDir.y == 0);
    IntensityJob job = {dims, lightDir.x, lightDir.z, heights, output->New(dims.x * dims.y), IntensityRowChoice()};
    uint32_t     blockRows = dims.y / 32;
    // A thread that cannot start leaves its rows to this one.
    uint32_t threads = IntensityThreads(dims);
    std::vector<std::thread> workers;
    for (uint32_t t = 1; t < threads; ++t) {
        uint32_t first = blockRows * t / threads, last = blockRows * (t + 1) / threads;
        try {
            workers.emplace_back([&job, first, last] { IntensityBlockRows(job, first, last); });
        } catch (...) {
            IntensityBlockRows(job, first, last);
        }
    }
    IntensityBlockRows(job, 0, blockRows / threads);
    for (std::thread& w : workers)
        w.join();
}

namespace ITerrain {

constexpr uint32_t OVERLAP_SLICE = 8;  // vertex rows a worker takes at a time
constexpr uint32_t COPY_PIECES = 512;  // pieces of the copies handed over
constexpr size_t   COPY_PIECE = 256 << 10;

struct IntensityOverlap::State {
    IntensityJob             job;  // job.out: the scratch buffer
    uint32_t                 slices;
    std::mutex               mutex;
    std::atomic<uint32_t>    ready{0};  // chunk rows decoded
    uint32_t                 next = 0;   // next slice to take
    std::atomic<bool>        stop{false};
    uint8_t*                 out = nullptr;    // the final place, once known
    uint32_t                 firstOut = ~0u;   // slices from here on go straight to out
    std::atomic<bool>        placed{false};    // out and firstOut are set
    std::unique_ptr<std::atomic<bool>[]> done;  // a slice below firstOut is in scratch
    std::atomic<uint32_t>    moveNext{0};       // next scratch slice to move
    uint32_t                 seats = 0;    // workers still wanted for the job
    uint32_t                 running = 0;  // workers not yet done with the job
    std::condition_variable  idle;         // running fell to 0
    bool                     alone = false;  // no worker was asked to start
    // Copies handed over, in pieces taken one at a time: the caller fills
    // pieces below copyCount (under the mutex); copyNext is the next to take.
    struct Piece {
        uint8_t*       to;
        const uint8_t* from;
        size_t         bytes;
    };
    Piece                 pieces[COPY_PIECES];
    std::atomic<uint32_t> copyCount{0}, copyNext{0};
    std::atomic<bool>     sealed{false};  // Finish has begun: no more copies come
    // Set when the decode leaves coefficients: the heights to transform, a
    // chunk row at a time, each taken once.
    float*                               heights = nullptr;
    std::atomic<uint32_t>                transformNext{0};
    std::unique_ptr<std::atomic<bool>[]> transformed;

    // Chunk rows a slice reads: its own and the one of the row below it.
    uint32_t Needs(uint32_t slice) const {
        uint32_t below = (slice + 1) * OVERLAP_SLICE;  // the row below the slice's last
        uint32_t rows = job.dims.y / 32;
        return below / 32 + 1 < rows ? below / 32 + 1 : rows;
    }
    // Takes and computes slices until none is left or the decode failed;
    // then, once the final place is known, moves slices from scratch there.
    // Waiting is by yielding: a timed wait slept far longer than asked, and
    // waking the waiters took the decoding thread's time.
    void Work() {
        std::vector<float> rows;
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex);
            if (stop)
                return;
            if (next >= slices)
                break;
            uint32_t slice = next++;
            bool         scratch = slice < firstOut;
            IntensityJob to = job;
            if (!scratch)
                to.out = out;
            lock.unlock();
            while (!SliceReady(slice)) {
                if (stop.load(std::memory_order_relaxed))
                    return;
                if (!TakeTransform())
                    std::this_thread::yield();
            }
            uint32_t last = (slice + 1) * OVERLAP_SLICE;
            IntensityRows(to, slice * OVERLAP_SLICE, last < job.dims.y ? last : job.dims.y, rows);
            if (scratch)
                done[slice].store(true, std::memory_order_release);
        }
        // Then copies as they come and, once the final place is known, the
        // moves, until Finish has begun and nothing is left (no copy comes
        // after that).
        for (;;) {
            if (stop.load(std::memory_order_relaxed))
                return;
            if (TakeTransform() || TakeCopy())
                continue;
            if (placed.load(std::memory_order_acquire)) {
                if (MoveOne())
                    continue;
                if (sealed.load(std::memory_order_acquire) && !TakeCopy())
                    return;
            }
            std::this_thread::yield();
        }
    }
    // The chunk rows a slice reads are final: decoded and, when the decode
    // leaves coefficients, transformed.
    bool SliceReady(uint32_t slice) const {
        uint32_t needs = Needs(slice);
        if (ready.load(std::memory_order_acquire) < needs)
            return false;
        if (!heights)
            return true;
        uint32_t first = slice * OVERLAP_SLICE;
        for (uint32_t r = (first ? first - 1 : 0) / 32; r < needs; ++r)
            if (!transformed[r].load(std::memory_order_acquire))
                return false;
        return true;
    }
    // One decoded chunk row's coefficients turned into heights; false when
    // none is waiting.
    bool TakeTransform() {
        if (!heights)
            return false;
        uint32_t r = transformNext.load(std::memory_order_relaxed);
        do {
            if (r >= ready.load(std::memory_order_acquire))
                return false;
        } while (!transformNext.compare_exchange_weak(r, r + 1, std::memory_order_relaxed));
        uint32_t rowChunks = job.dims.x / 32;
        HeightTransformChunks(heights + (size_t)r * rowChunks * 1024, rowChunks);
        transformed[r].store(true, std::memory_order_release);
        return true;
    }
    // One piece of the copies handed over; false when none is waiting.
    bool TakeCopy() {
        uint32_t i = copyNext.load(std::memory_order_relaxed);
        do {
            if (i >= copyCount.load(std::memory_order_acquire))
                return false;
        } while (!copyNext.compare_exchange_weak(i, i + 1, std::memory_order_relaxed));
        memcpy(pieces[i].to, pieces[i].from, pieces[i].bytes);
        return true;
    }
    // One slice computed into scratch moved to the final place, each once by
    // whoever takes it (a slice still being computed is waited for); false
    // when none is left.
    bool MoveOne() {
        const uint32_t blocksX = job.dims.x / 32;
        if (moveNext.load(std::memory_order_relaxed) >= firstOut)
            return false;
        uint32_t slice = moveNext.fetch_add(1, std::memory_order_relaxed);
        if (slice >= firstOut)
            return false;
        while (!done[slice].load(std::memory_order_acquire))
            std::this_thread::yield();
        uint32_t y = slice * OVERLAP_SLICE, last = y + OVERLAP_SLICE;
        uint32_t rows = (last < job.dims.y ? last : job.dims.y) - y;
        size_t   at = (size_t)(y / 32) * blocksX * 1024 + (y % 32) * 32;
        for (uint32_t x = 0; x < blocksX; ++x, at += 1024)
            memcpy(out + at, job.out + at, rows * 32);
        return true;
    }
    // A pool worker that wakes for the job works on it if a seat is left.
    void Join() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!seats || stop)
                return;
            --seats, ++running;
        }
        Work();
        std::lock_guard<std::mutex> lock(mutex);
        if (!--running)
            idle.notify_all();
    }
    // No worker joins any more; waits until none touches the job.
    void Close() {
        std::unique_lock<std::mutex> lock(mutex);
        seats = 0;
        while (running)
            idle.wait(lock);
    }
};

// Workers kept from one job to the next, asleep in between: starting a
// thread took about a millisecond of the decoding thread's time (several on
// a busy machine) and a thread's exit disturbed the steps after the job. Each
// job wakes them all; those that find no seat left sleep again. The pool
// lives as long as the process.
struct OverlapPool {
    std::mutex                               mutex;
    std::condition_variable                  wake;
    std::shared_ptr<IntensityOverlap::State> job;
    uint64_t                                 generation = 0;
    uint32_t                                 threads = 0;  // started or starting

    static OverlapPool& Get() {
        static OverlapPool* pool = new OverlapPool;  // never destroyed: workers wait on it
        return *pool;
    }
    void Serve() {
        uint64_t                     seen = 0;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            while (generation == seen)
                wake.wait(lock);
            seen = generation;
            std::shared_ptr<IntensityOverlap::State> current = job;
            lock.unlock();
            if (current)
                current->Join();
            current.reset();
            lock.lock();
        }
    }
    // Starts one thread that starts `more` after it and then serves; false if
    // it cannot start (the count is given back).
    bool Start(uint32_t more) {
        try {
            std::thread([this, more] {
                for (uint32_t i = 0; i < more; ++i)
                    if (!Start(0)) {  // gives back its own count
                        std::lock_guard<std::mutex> lock(mutex);
                        threads -= more - i - 1;
                        break;
                    }
                Serve();
            }).detach();
            return true;
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex);
            threads -= 1 + more;
            return false;
        }
    }
    // The job for `workers` threads: the pool grows to them (the caller
    // starts one and that one the rest) and wakes them.
    void Post(const std::shared_ptr<IntensityOverlap::State>& state, uint32_t workers) {
        uint32_t more = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            job = state;
            ++generation;
            if (threads < workers)
                more = workers - threads, threads = workers;
        }
        wake.notify_all();
        if (more)
            Start(more - 1);
    }
    // Lets go of the job once it is closed.
    void Drop(const IntensityOverlap::State* state) {
        std::lock_guard<std::mutex> lock(mutex);
        if (job.get() == state)
            job.reset();
    }
};

IntensityOverlap::IntensityOverlap(Dims dims, const MathVec3& lightDir, float* heights, uint8_t* scratch)
    : m_state(new State) {
    ASSERT(lightDir.y == 0);
    State& s = *m_state;
    s.job = {dims, lightDir.x, lightDir.z, heights, scratch, IntensityRowChoice()};
    s.slices = (dims.y + OVERLAP_SLICE - 1) / OVERLAP_SLICE;
    s.done.reset(new std::atomic<bool>[s.slices]);
    for (uint32_t i = 0; i < s.slices; ++i)
        s.done[i].store(false, std::memory_order_relaxed);
    // The caller decodes: one worker fewer than the light step's threads,
    // from the pool; a thread that cannot start leaves its slices to the
    // others, and a seat no worker takes leaves them to this thread.
    uint32_t threads = IntensityThreads(dims);
    if (threads < 2) {
        s.alone = true;
        return;
    }
    // With workers the decode leaves each sub-block's coefficients and they
    // (or this thread, later) transform them: the decoding thread only
    // parses.
    uint32_t chunkRows = dims.y / 32;
    s.transformed.reset(new std::atomic<bool>[chunkRows]);
    for (uint32_t i = 0; i < chunkRows; ++i)
        s.transformed[i].store(false, std::memory_order_relaxed);
    s.heights = heights;
    s.seats = threads - 1;
    OverlapPool::Get().Post(m_state, threads - 1);
}

bool IntensityOverlap::Coefficients() const { return m_state->heights != nullptr; }

IntensityOverlap::~IntensityOverlap() {
    m_state->stop = true;
    m_state->Close();
    if (!m_state->alone)
        OverlapPool::Get().Drop(m_state.get());
}

void IntensityOverlap::RowsDecoded(uint32_t chunkRows) { m_state->ready.store(chunkRows, std::memory_order_release); }

void IntensityOverlap::DecodeDone() { m_state->ready.store(m_state->job.dims.y / 32, std::memory_order_release); }

void IntensityOverlap::Copy(uint8_t* to, const uint8_t* from, size_t bytes) {
    State&   s = *m_state;
    size_t   piece = bytes / (COPY_PIECES / 4) > COPY_PIECE ? bytes / (COPY_PIECES / 4) + 1 : COPY_PIECE;
    uint32_t n = (uint32_t)((bytes + piece - 1) / piece);
    std::lock_guard<std::mutex> lock(s.mutex);
    uint32_t first = s.copyCount.load(std::memory_order_relaxed);
    if (s.alone || n > COPY_PIECES - first) {
        memcpy(to, from, bytes);
        return;
    }
    for (uint32_t i = 0; i < n; ++i) {
        size_t at = i * piece;
        s.pieces[first + i] = {to + at, from + at, bytes - at < piece ? bytes - at : piece};
    }
    s.copyCount.store(first + n, std::memory_order_release);
}

void IntensityOverlap::Place(uint8_t* out) {
    DecodeDone();
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->out = out;
        m_state->firstOut = m_state->next;
    }
    m_state->placed.store(true, std::memory_order_release);
}

void IntensityOverlap::Finish() {
    ASSERT(m_state->placed);
    m_state->sealed.store(true, std::memory_order_release);
    m_state->Work();
    m_state->Close();
}

}  // namespace ITerrain

void TerrainIntensityConfigForTest(bool wide, uint32_t threads) {
    s_intensity.wide = wide;
    s_intensity.threads = threads;
}

void TerrainUpdateIntensity(Terrain* terrain, const Rect& rect) {
    Dims              dims = terrain->dims;
    CTileMap<float>&  heights = terrain->mapMgr.heightMap;
    float             angle = terrain->tex.SunElevation();
    MathVec3          light = {cosf(angle), 0, sinf(angle)};
    uint32_t          x1 = rect.x1 < dims.x + 1 ? rect.x1 : dims.x + 1;
    uint32_t          y1 = rect.y1 < dims.y + 1 ? rect.y1 : dims.y + 1;
    for (uint32_t y = rect.y0; y < y1; ++y) {
        for (uint32_t x = rect.x0; x < x1; ++x) {
            float h = heights.At(x, y);
            float up = y ? heights.At(x, y - 1) : h;
            float left = x ? heights.At(x - 1, y) : h;
            float right = x < dims.x ? heights.At(x + 1, y) : h;
            float down = y < dims.y ? heights.At(x, y + 1) : h;
            terrain->mapMgr.intensityMap.At(x, y) = VertexIntensity(h, up, left, right, down, light);
        }
    }
}
