// Icon caches: bounded, least recently used first out, a lookup refreshes,
// releases free a place, and every texture is closed.
#include "UiSharedFakes.h"

#include "sk/const/Const.h"
#include "sk/ui/shared/UiIcon.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

class UiIconTest : public UiSharedTest {};

std::vector<uint32_t> s_loads;

HGrTexture CountingLoad(uint32_t key) {
    s_loads.push_back(key);
    const uint32_t dims[2] = {4, 4};
    return GrTextureCreateBlank(0, dims, 1, 0);
}

}  // namespace

TEST_F(UiIconTest, TheLeastRecentlyUsedIconGoesFirstAndALookupRefreshes) {
    s_loads.clear();
    int alive = GrTestObjectsAlive();
    {
        CUiIconCache cache(UI_ICON_ITEMS, CountingLoad);
        for (uint32_t id = 1; id <= 54; ++id)
            HandleClose(cache.Get(id));
        EXPECT_EQ(54u, cache.Count());
        EXPECT_EQ(alive + 54, GrTestObjectsAlive()) << "the caller's references are closed, the cache's stay";
        HandleClose(cache.Get(1));  // 1 is used again: 2 is now the oldest
        EXPECT_EQ(54u, s_loads.size()) << "a hit loads nothing";
        HandleClose(cache.Get(55));
        EXPECT_EQ(54u, cache.Count());
        EXPECT_TRUE(cache.Contains(1));
        EXPECT_FALSE(cache.Contains(2));
        EXPECT_EQ(alive + 54, GrTestObjectsAlive()) << "the evicted texture is closed";

        HGrTexture held = cache.Get(3);
        cache.Release(3);
        EXPECT_EQ(53u, cache.Count());
        EXPECT_EQ(alive + 54, GrTestObjectsAlive()) << "the caller's reference keeps the texture";
        HandleClose(held);
        HandleClose(cache.Get(56));
        EXPECT_TRUE(cache.Contains(4)) << "a released place is filled without an eviction";
        EXPECT_EQ(54u, cache.Count());
        cache.Release(999);
        EXPECT_EQ(54u, cache.Count());
    }
    EXPECT_EQ(alive, GrTestObjectsAlive()) << "every node's texture is closed with the cache";
}

TEST_F(UiIconTest, ReleasingAnItemWithNoticeTellsTheSlots) {
    uint32_t frame = TestCreate(0, "f");
    TestNoteBroadcast(frame, "f", UI_MSG_ITEM_ICON_RELEASED);
    EXPECT_EQ(nullptr, UiIconGetItemTexture(7)) << "no texture without the composites";
    UiIconReleaseItemNotify(7);
    EXPECT_EQ(Lines{"f:" + std::to_string(UI_MSG_ITEM_ICON_RELEASED)}, GrTakeLog({"f:"}));
    UiIconShutdown();
}

// A skill's icon is its row's icon file; a skill off the table (a server's
// id) has none, and no texture either.
TEST_F(UiIconTest, SkillIconsComeFromTheirRowsAndIdsOffTheTableHaveNone) {
    EXPECT_EQ(ConstSkillGetData(1)->iconFileId, UiSkillGetIconFileId(1));
    EXPECT_NE(0u, UiSkillGetIconFileId(1));
    g_sharedFake.region = 5;
    EXPECT_EQ(ConstSkillGetData(1)->iconFileId, UiSkillGetIconFileId(1)) << "no alternative icon in the row";
    g_sharedFake.region = 0;
    EXPECT_EQ(0u, UiSkillGetIconFileId(0));
    EXPECT_EQ(0u, UiSkillGetIconFileId(CONST_SKILLS));
    EXPECT_EQ(nullptr, UiIconGetSkillTexture(CONST_SKILLS + 5));
}
