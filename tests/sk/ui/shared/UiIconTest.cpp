// Icon caches: bounded, least recently used first out, a lookup refreshes,
// releases free a place, and every texture is closed.
#include "UiSharedFakes.h"

#include "base/rtl/Handle.h"

#include "sk/const/Const.h"
#include "engine/frame/FrImgList.h"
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

// A skill's icon in an image list: the picture on the first layer (the
// skill's icon 4 in, the empty slot's picture from the corner), the borders
// on the second, the markers blended over them, and the grey written back
// over the whole image last.
TEST_F(UiIconTest, ASkillIconIsItsPictureUnderItsBorderAndMarkers) {
    ASSERT_TRUE(ConstSkillGetData(45)->flags & SKILLFLAG_ELITE);
    ASSERT_FALSE(ConstSkillGetData(1)->flags & SKILLFLAG_ELITE);
    UiIconInitOverlays();
    HFrameImageList list = UiIconFrameCreate(UI_ICON_FRAME_BORDERED);
    const uint32_t  index = FrImgListAllocImage(list);
    uint32_t        pos[2];
    const uint32_t  layer0 = GrTestObjectOf(FrImgListGetPageTexture(list, index, 0, pos))->serial;
    const uint32_t  layer1 = GrTestObjectOf(FrImgListGetPageTexture(list, index, 1, pos))->serial;
    // The grey's saturation, then each write into the list's pages as
    // "<layer> (x,y) <width>x<height> <blend>".
    auto writes = [&] {
        Lines out;
        for (const std::string& call : SharedTakeCalls())
            if (!call.compare(0, 21, "GrTextureAdjustColor "))
                out.push_back("grey " + call.substr(21));
        for (const std::string& line : g_grTestBlts) {
            uint32_t dst = 0, x = 0, y = 0, r[4] = {}, blend = 0;
            char     src[16] = {};
            if (sscanf(line.c_str(), "%u<-%15s (%u,%u) [%u,%u,%u,%u] %u", &dst, src, &x, &y, &r[0], &r[1], &r[2], &r[3],
                       &blend) != 9)
                continue;
            if (dst != layer0 && dst != layer1)
                continue;   // the list composing a texture of the image
            const std::string layer = dst == layer0 ? "0" : "1";
            out.push_back(layer + " (" + std::to_string(x - pos[0]) + "," + std::to_string(y - pos[1]) + ") " +
                          std::to_string(r[2] - r[0]) + "x" + std::to_string(r[3] - r[1]) + " " + std::to_string(blend));
        }
        g_grTestBlts.clear();
        return out;
    };
    const struct {
        uint32_t    skill, flags;
        Lines       writes;
        const char* what;
    } cases[] = {
        {1, 0, {"0 (4,4) 52x52 0", "1 (0,0) 56x56 0"}, "a skill: its icon under the border"},
        {45, UI_ICON_MARK_3, {"0 (4,4) 52x52 0", "1 (0,0) 56x56 0", "1 (0,0) 56x56 1", "1 (0,0) 56x56 1"},
         "an elite skill with a marker"},
        {0, UI_ICON_MARK_4 | UI_ICON_MARK_3, {"1 (0,0) 56x56 0", "1 (0,0) 56x56 1", "1 (0,0) 56x56 1"},
         "no skill: the empty border and both markers"},
        {CONST_SKILLS + 1, 0, {"1 (0,0) 56x56 0"}, "a skill off the table: the empty border"},
        {1, UI_ICON_EMPTY_SLOT, {"0 (0,0) 56x56 0", "1 (0,0) 56x56 0"}, "the empty slot's picture"},
        {1, UI_ICON_GREYED, {"grey 0.25", "0 (4,4) 52x52 0", "1 (0,0) 56x56 0", "0 (0,0) 56x56 0"},
         "greyed: a quarter of the saturation, written back"},
    };
    for (const auto& c : cases) {
        g_grTestBlts.clear();
        SharedTakeCalls();
        UiIconAddSkill(list, index, c.skill, c.flags);
        EXPECT_EQ(c.writes, writes()) << c.what;
    }
    HandleClose(list);
    UiIconShutdown();
}
