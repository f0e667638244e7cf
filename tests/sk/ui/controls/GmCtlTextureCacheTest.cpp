// The interface's texture cache: the least-recently-used order, the trim
// that frees only idle records, reuse after a release, and the conversion.
#include "../UiTestSupport.h"

#include "base/rtl/Handle.h"
#include "sk/ui/controls/GmCtlTextureCache.h"

#include <algorithm>
#include <vector>

namespace {

// Lists the cached ids from the least to the most recently used, cut to the number that the cache
// really wrote.
std::vector<uint32_t> Order(const CGmCtlTextureCache& cache) {
    std::vector<uint32_t> ids(cache.Count());
    ids.resize(cache.OrderForTest(ids.data(), (uint32_t)ids.size()));
    return ids;
}

// Identifies the texture object behind a handle, so two handles can be compared by what they refer
// to. Null gives 0.
uint32_t Serial(HGrTexture texture) { return texture ? GrTestObjectOf(texture)->serial : 0; }

class GmCtlTextureCacheTest : public UiTest {};

}  // namespace

TEST_F(GmCtlTextureCacheTest, OnlyHandedOutTexturesMoveToTheRecentEnd) {
    CGmCtlTextureCache cache;
    for (uint32_t id : {1u, 2u, 3u})
        cache.AddRef(id);
    // Without an output handle a reference only raises the count, and the record keeps its place.
    cache.AddRef(1);
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), Order(cache));
    EXPECT_EQ(2u, cache.ReferenceCount(1));
    HGrTexture texture = nullptr;
    cache.GetTexture(1, &texture);
    EXPECT_EQ((std::vector<uint32_t>{2, 3, 1}), Order(cache));
    HandleClose(texture);
    cache.AddRef(2, &texture);
    EXPECT_EQ((std::vector<uint32_t>{3, 1, 2}), Order(cache));
    HandleClose(texture);
    // Preloading a known id changes neither its place nor its count. An unknown one joins at the
    // recent end with no references.
    cache.Preload(3);
    cache.Preload(4);
    EXPECT_EQ((std::vector<uint32_t>{3, 1, 2, 4}), Order(cache));
    EXPECT_EQ(1u, cache.ReferenceCount(3));
    EXPECT_EQ(0u, cache.ReferenceCount(4));
    // One release for each AddRef above: GetTexture and Preload took none.
    for (uint32_t id : {1u, 1u, 2u, 2u, 3u})
        cache.Release(id);
}

TEST_F(GmCtlTextureCacheTest, TrimFreesTheLeastRecentIdleRecordsOnly) {
    // left is the larger of the referenced count and the limit of 100, but never more than the
    // records there are.
    struct {
        uint32_t records, referenced, left;
    } cases[] = {{150, 60, 100}, {150, 120, 120}, {90, 0, 90}, {101, 0, 100}, {150, 150, 150}};
    for (const auto& c : cases) {
        // Ids 1..records in that order; the referenced ones spread evenly.
        CGmCtlTextureCache    cache;
        std::vector<uint32_t> idle;
        for (uint32_t id = 1; id <= c.records; ++id) {
            cache.Preload(id);
            // The integer quotient steps up exactly referenced times over the run. With 60 of 150
            // it does so at ids 3, 5, 8, 10 and so on.
            if (id * c.referenced / c.records != (id - 1) * c.referenced / c.records)
                cache.AddRef(id);
            else
                idle.push_back(id);
        }
        cache.Trim(100);
        EXPECT_EQ(c.left, cache.Count()) << c.records << " " << c.referenced;
        // Every referenced record and the most recent idle ones are left.
        std::vector<uint32_t> left;
        // For 150 records with 60 referenced, 100 - 60 = 40 idle ones survive, the last 40 of the
        // idle list. Walking the ids upwards gives the cache's own order, since they were loaded
        // that way.
        for (uint32_t id = 1; id <= c.records; ++id)
            if (cache.ReferenceCount(id) ||
                std::find(idle.end() - (c.left - c.referenced), idle.end(), id) != idle.end())
                left.push_back(id);
        EXPECT_EQ(left, Order(cache)) << c.records << " " << c.referenced;
        for (uint32_t id = 1; id <= c.records; ++id)
            if (cache.ReferenceCount(id))
                cache.Release(id);
    }
}

TEST_F(GmCtlTextureCacheTest, AReleasedTextureStaysAndIsReused) {
    CGmCtlTextureCache cache;
    HGrTexture         first = nullptr, again = nullptr;
    cache.AddRef(7, &first);
    // The count falls to 0, but the record stays until a trim.
    cache.Release(7);
    EXPECT_EQ(1u, cache.Count());
    cache.AddRef(7, &again);
    EXPECT_EQ(Serial(first), Serial(again)) << "the same texture object, not a second load";
    cache.Release(7);
    HandleClose(first);
    HandleClose(again);
    // A limit of 0 frees each idle record, so the release before it is needed.
    cache.Trim(0);
    EXPECT_EQ(0u, cache.Count());
}

TEST_F(GmCtlTextureCacheTest, AConversionMakesLaterTexturesIntoItsFormat) {
    CGmCtlTextureCache cache;
    // Texture 1 is loaded before the conversion is set, so it keeps its format even though its
    // handle is fetched later.
    cache.Preload(1);
    const CGmCtlTextureCache::Conversion dxt = {GR_PIXEL_DXT1, 64, 64};
    cache.SetConversion(&dxt);
    HGrTexture plain = nullptr, converted = nullptr;
    cache.AddRef(1, &plain);
    cache.AddRef(2, &converted);
    ASSERT_TRUE(plain && converted);
    EXPECT_EQ((uint32_t)GR_PIXEL_ARGB8888, GrTestObjectOf(plain)->format);
    EXPECT_EQ((uint32_t)GR_PIXEL_DXT1, GrTestObjectOf(converted)->format);
    EXPECT_EQ(64u, GrTestObjectOf(converted)->dims[0]);
    EXPECT_EQ(64u, GrTestObjectOf(converted)->dims[1]);
    HandleClose(plain);
    HandleClose(converted);
    cache.Release(1);
    cache.Release(2);
    // dxt is declared after the cache and so dies first; null ends the conversion before that.
    cache.SetConversion(nullptr);
}
