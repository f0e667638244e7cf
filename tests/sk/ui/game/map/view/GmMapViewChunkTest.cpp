// The world map view's chunks on the graphics core over the recording
// device layer: a fake archive whose reads finish when the test says, the
// view's clock advanced by the test's frames, and both answers of the device
// to the chunks' two-stage material.
#include "GrTestDdi.h"
#include "GrTestFiles.h"

#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "sk/ui/game/map/GmMapView.h"
#include "sk/ui/game/map/GmMapViewInt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

// --- The chunk cache on a fake archive ---------------------------------------------------------

// A DDS file of one DXT1 level, side x side.
std::vector<uint8_t> DdsImage(uint32_t side) {
    // DXT1 packs each block of 4 x 4 pixels into 8 bytes, half a byte per pixel, so side must be a
    // multiple of 4. For 512 that makes 131072 bytes after the 128 bytes of magic and header. The
    // blocks stay zero, since the tests look at the loading and not at the picture.
    std::vector<uint8_t> file(128 + side * side / 2, 0);
    const uint32_t head[] = {0x20534444, 124, 0x81007, side, side, side * side / 2, 0, 1};
    memcpy(file.data(), head, sizeof head);
    // The pixel format block begins at byte 76 of the file and is 32 bytes long, which puts the
    // caps word at byte 108.
    const uint32_t format[] = {32, 0x4, 0x31545844};   // DXT1
    memcpy(file.data() + 76, format, sizeof format);
    const uint32_t caps = 0x1000;
    memcpy(file.data() + 108, &caps, 4);
    return file;
}

// Stands in for the archive and keeps a log of what the cache asks of it. A File is allocated when
// it is opened and deleted when it is closed, and `open` lists the ones in between. Each file must
// be closed once, while the archive that opened it is still current, because the close looks it up
// in that list.
struct FakeArchive {
    struct File {
        uint32_t             x, y;
        bool                 ready = false;
        std::vector<uint8_t> bytes;
    };
    std::map<uint64_t, std::vector<uint8_t>> images;   // by chunk; missing ones fail to open
    std::vector<File*>                       open;
    std::vector<std::pair<uint32_t, uint32_t>> opened, loaded;
    uint32_t                                 closes = 0, validations = 0, verdict = 1;

    // The callbacks capture nothing, so they reach the running test's archive through this
    // pointer.
    static FakeArchive*& Current() {
        static FakeArchive* s_current;
        return s_current;
    }
    // The cast comes before the shift, so y fills the upper 32 bits and x the lower: (1, 0) gives
    // 1 and (0, 1) gives 0x100000000.
    static uint64_t Key(uint32_t x, uint32_t y) { return (uint64_t)y << 32 | x; }
    // Only files open at this moment become ready. One opened later starts unready and needs
    // another call.
    void            FinishReads() {
        for (File* f : open)
            f->ready = true;
    }
};

// The entries are matched by position: open, ask whether the read is done, get the bytes, give the
// bytes back, close, and validate the material.
const GmMapViewIo FAKE_IO = {
    [](uint32_t, uint32_t x, uint32_t y) -> void* {
        FakeArchive* a = FakeArchive::Current();
        // Recorded before the lookup, so an attempt at a missing chunk counts as opened too.
        a->opened.push_back({x, y});
        auto it = a->images.find(FakeArchive::Key(x, y));
        if (it == a->images.end())
            return nullptr;
        FakeArchive::File* f = new FakeArchive::File{x, y, false, it->second};
        a->open.push_back(f);
        return f;
    },
    [](void* file) { return ((FakeArchive::File*)file)->ready; },
    [](void* file, uint32_t* bytes) -> const void* {
        FakeArchive::File* f = (FakeArchive::File*)file;
        FakeArchive::Current()->loaded.push_back({f->x, f->y});
        *bytes = (uint32_t)f->bytes.size();
        // The pointer leads into the file's own copy of the bytes and holds until the close
        // deletes it, which is why the callback for giving the bytes back has nothing to do.
        return f->bytes.data();
    },
    [](void*, const void*) {},
    [](void* file) {
        FakeArchive* a = FakeArchive::Current();
        a->open.erase(std::find(a->open.begin(), a->open.end(), (FakeArchive::File*)file));
        delete (FakeArchive::File*)file;
        ++a->closes;
    },
    [](HGrMaterial) {
        ++FakeArchive::Current()->validations;
        return FakeArchive::Current()->verdict;
    },
};

// World 1 of the constant tables: 2 x 2 chunks.
constexpr uint32_t WORLD = 1;

class GmMapViewChunkTest : public ::testing::Test {
protected:
    void SetUp() override {
        grfix::TestArchive();   // the art the view loads is missing there: drawn transparent
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
        TimeSetRealTime(0x01d9000000000000ull, 1000);
        for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
            GrTransformLoadIdentity(t);
        m_device = GrDeviceCreate(0, 0, nullptr);
        // The archive is made current before the callbacks are installed, and TearDown removes the
        // callbacks before it clears the pointer, so no callback can meet a null archive.
        FakeArchive::Current() = &m_archive;
        GmMapViewSetIoForTest(&FAKE_IO);
        for (uint32_t y = 0; y < 2; ++y)
            for (uint32_t x = 0; x < 2; ++x)
                m_archive.images[FakeArchive::Key(x, y)] = DdsImage(512);
    }
    void TearDown() override {
        GmMapViewSetIoForTest(nullptr);
        FakeArchive::Current() = nullptr;
        HandleClose(m_device);
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    // As a member it exists before SetUp creates the device and is still there when TearDown
    // closes it.
    GrTestDdi    m_ddi;
    PropContext* m_context = nullptr;
    HGrDevice    m_device = nullptr;
    FakeArchive  m_archive;
};

TEST_F(GmMapViewChunkTest, TheFirstPassLoadsAtOnceThenOneChunkAFrame) {
    CGmMapView view(WORLD, 0);
    // A view of 100 x 100 units at the grid's corner asks for 2 x 2 chunks.
    view.SetViewRect({10, 10, 110, 110});
    // FinishReads has not been called, so these four loads can only come from a first request that
    // does not ask whether the reads are done.
    EXPECT_EQ(4u, m_archive.loaded.size()) << "the first request waits for its reads";
    EXPECT_EQ(4u, m_archive.closes);
    EXPECT_EQ(1u, m_archive.validations) << "the material is checked once";

    // Chunks requested later wait for their reads and come one a frame.
    CGmMapChunkCache cache(WORLD);
    for (uint32_t k = 0; k < 3; ++k)
        cache.Add(k % 2, k / 2, 0);
    // Drops the view's four loads from the log, so the counts below belong to the second cache
    // alone.
    m_archive.loaded.clear();
    cache.Update(0.016f);
    EXPECT_TRUE(m_archive.loaded.empty()) << "no read has finished";
    m_archive.FinishReads();
    for (uint32_t frame = 1; frame <= 3; ++frame) {
        cache.Update(0.016f);
        EXPECT_EQ(frame, m_archive.loaded.size()) << "one texture a frame";
    }
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}, {1, 0}, {0, 1}}), m_archive.loaded)
        << "in request order";
    EXPECT_EQ(0u, cache.PendingCount());
}

TEST_F(GmMapViewChunkTest, ANewChunkFadesInOverAQuarterSecondAndGoesTenSecondsOutOfView) {
    CGmMapChunkCache cache(WORLD);
    GmMapChunk*      chunk = cache.Add(0, 0, 0);
    m_archive.FinishReads();
    // A step of zero lets the texture load without using up fade time, so the fade can be read at
    // its full 0.25 s. It then falls to 0.15 and 0.05, and the third step stops at 0 instead of
    // going to -0.05.
    cache.Update(0.0f);
    ASSERT_TRUE(chunk->model);
    EXPECT_FLOAT_EQ(GM_MAP_CHUNK_FADE, chunk->fade);
    cache.Update(0.1f);
    EXPECT_FLOAT_EQ(0.15f, chunk->fade);
    cache.Update(0.1f);
    cache.Update(0.1f);
    EXPECT_EQ(0.0f, chunk->fade) << "faded in";

    // Purge takes a point in time, not a step. The limit is inclusive: an age of exactly 10 s is
    // enough to go. After that `chunk` is no longer in the cache and must not be used.
    cache.Purge(9.99);
    EXPECT_TRUE(cache.Find(0, 0)) << "used at 0: kept until 10 s";
    cache.Purge(10.0);
    EXPECT_FALSE(cache.Find(0, 0));
    EXPECT_EQ(0u, cache.Count());
}

TEST_F(GmMapViewChunkTest, TheViewKeepsWhatItSeesAndReleasesTheRestAfterTenSeconds) {
    CGmMapView view(WORLD, 0);
    view.SetViewRect({10, 10, 110, 110});
    ASSERT_EQ(4u, m_archive.opened.size());
    // Far off the grid for 9.9 s: nothing is asked again.
    view.SetViewRect({5000, 5000, 5100, 5100});
    for (int k = 0; k < 99; ++k)
        view.Update(0.1f);
    view.SetViewRect({10, 10, 110, 110});
    // Seeing the chunks again renews them. The count of ten seconds starts over when the view next
    // leaves, otherwise they would go after the first few frames of the second absence.
    view.Update(0.0f);
    EXPECT_EQ(4u, m_archive.opened.size()) << "still cached";
    view.SetViewRect({5000, 5000, 5100, 5100});
    // 101 steps make 10.1 s, one step over the limit, so small rounding errors in the summed clock
    // cannot decide the result.
    for (int k = 0; k < 101; ++k)
        view.Update(0.1f);
    view.SetViewRect({10, 10, 110, 110});
    EXPECT_EQ(8u, m_archive.opened.size()) << "released after 10 s, opened again";
    EXPECT_EQ(4u, m_archive.open.size()) << "and this time the reads are waited for frame by frame";
}

TEST_F(GmMapViewChunkTest, AnImageNot512SquareOrUndecodableCountsAsMissing) {
    m_archive.images[FakeArchive::Key(0, 0)] = DdsImage(256);
    m_archive.images[FakeArchive::Key(1, 0)] = {1, 2, 3};
    CGmMapChunkCache cache(WORLD);
    GmMapChunk*      small = cache.Add(0, 0, 0);
    GmMapChunk*      junk = cache.Add(1, 0, 0);
    m_archive.FinishReads();
    cache.Update(0.016f);
    // One file is taken per frame, so the second update is needed to reach the three-byte file.
    cache.Update(0.016f);
    EXPECT_EQ(2u, m_archive.loaded.size());
    EXPECT_FALSE(small->model);
    EXPECT_FALSE(junk->model);
    EXPECT_FALSE(small->file) << "finished without a file";
    EXPECT_EQ(GM_MAP_MATERIAL_UNCHECKED, cache.MaterialFlags()) << "no material was made to check";
    m_archive.images.erase(FakeArchive::Key(0, 1));
    GmMapChunk* absent = cache.Add(0, 1, 0);
    // An open that fails leaves nothing to wait for: the chunk stays in the cache without a file
    // and does not count as pending.
    EXPECT_FALSE(absent->file);
    EXPECT_EQ(0u, cache.PendingCount());
}

TEST_F(GmMapViewChunkTest, ARefusedMaterialMeansNoChunksWhileTheViewStillDraws) {
    struct Case {
        uint32_t verdict, flags;
        bool     model;
    };
    for (const Case& c : {Case{1, GM_MAP_MATERIAL_VALID, true}, Case{0, GM_MAP_MATERIAL_REFUSED, false}}) {
        // The cache and the view of the previous round are already destroyed here, so neither can
        // close a file that the fresh archive does not list.
        m_archive = FakeArchive{};
        for (uint32_t y = 0; y < 2; ++y)
            for (uint32_t x = 0; x < 2; ++x)
                m_archive.images[FakeArchive::Key(x, y)] = DdsImage(512);
        m_archive.verdict = c.verdict;
        CGmMapChunkCache cache(WORLD);
        GmMapChunk*      first = cache.Add(0, 0, 0);
        GmMapChunk*      second = cache.Add(1, 0, 0);
        // Passing true loads without waiting for FinishReads. The first call succeeds under both
        // verdicts, because the refusal is only learnt during it; success therefore does not
        // promise a model, and the model is checked separately.
        EXPECT_TRUE(cache.LoadChunk(first, true));
        EXPECT_EQ(c.flags, cache.MaterialFlags());
        EXPECT_EQ(c.model, first->model != nullptr);
        EXPECT_EQ(c.model, cache.LoadChunk(second, true)) << "a refused device gets no more chunks";
        EXPECT_EQ(1u, m_archive.validations) << "validated once";

        m_archive.opened.clear();
        CGmMapView view(WORLD, 0);
        view.SetViewRect({10, 10, 110, 110});
        view.SetRenderRect({0, 0, 1024, 1024});
        view.SetTransparency(1);
        view.SetZoomAmount(0.5f);
        view.Update(0.016f);
        // Cleared after the update and flushed before the types are read, so the recorded commands
        // are those of this one Render.
        m_ddi.Clear();
        view.Render();
        GrDeviceFlush(nullptr);
        GrDeviceEndFrame(nullptr);
        std::vector<uint32_t> types = m_ddi.Types();
        EXPECT_GT(std::count(types.begin(), types.end(), (uint32_t)DDI_CMD_BATCH_DRAW_GEOSET), 0)
            << "the parchment and satellite pictures draw either way";
        if (!c.verdict) {
            view.SetViewRect({600, 600, 700, 700});
            view.Update(0.016f);
            // The one file is the chunk during whose load the view learnt of the refusal. Moving
            // to another part of the grid must not open more.
            EXPECT_EQ(1u, m_archive.opened.size()) << "after the refusal no other chunk is opened";
        }
    }
}

}  // namespace
