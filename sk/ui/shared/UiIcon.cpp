// The icon caches: a use-ordered list and a hash table over the same nodes;
// a lookup moves its node to the most recently used end, and a miss in a
// full cache destroys the least recently used node first. Then the icon
// image lists and the skill icons built into them.
#include "sk/ui/shared/UiIcon.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "engine/frame/FrImgList.h"
#include "engine/frame/Frame.h"
#include "sk/composite/Composite.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "sk/const/Const.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/msg/UiMsg.h"

// Hands out item, PvP item, unlock and skill textures from four static caches, and builds skill
// icons into image lists. A cache loads a texture on a miss through its LoadProc and keeps one
// reference of its own, while the getters give the caller another one to close. UiIconAddSkill
// draws from the skill cache and lays cells of the shared overlay list over the picture, so
// UiIconInitOverlays must run first for borders to appear. UiIconShutdown empties all of this
// shared state. A cache needs room for at least one texture, since eviction takes the head of the
// use list.
CUiIconCache::CUiIconCache(uint32_t maxCount, LoadProc load) : m_maxCount(maxCount), m_load(load) {
    ASSERT(maxCount);
}

CUiIconCache::~CUiIconCache() { Clear(); }

// The node carries the links of both containers, so it must leave both before it is deleted. Only
// the cache's own reference is closed; callers holding a duplicate keep their texture.
void CUiIconCache::Destroy(CUiIconNode* node) {
    m_table.Unlink(node);
    m_used.Unlink(node);
    HandleCloseSafe(node->texture);
    delete node;
    --m_count;
}

HGrTexture CUiIconCache::Get(uint32_t id) {
    ASSERT(id);
    CUiIconNode* node = m_table.Find(id);
    if (!node) {
        // Evicting before the insert keeps the count within the maximum: with 54 items cached, a
        // 55th id first drops the one unused for longest.
        if (m_count == m_maxCount)
            Destroy(m_used.Head());
        node          = new CUiIconNode;
        node->key     = id;
        // A failed load is cached as null too. It takes up a slot, and the id is not loaded again
        // until its node is evicted or released.
        node->texture = m_load(id);
        m_table.Add(node, HashKeyGetHash(id));
        ++m_count;
    }
    // Runs for hits and new nodes alike, which keeps the least recently used node at the head,
    // where eviction looks for it.
    m_used.Link(node, LIST_LINK_BEFORE, nullptr);
    return node->texture ? (HGrTexture)HandleDuplicate(node->texture) : nullptr;
}

void CUiIconCache::Release(uint32_t id) {
    if (CUiIconNode* node = m_table.Find(id))
        Destroy(node);
}

void CUiIconCache::Clear() {
    // Fetches the head anew each round because Destroy has freed the previous node.
    while (CUiIconNode* node = m_used.Head())
        Destroy(node);
}

namespace {

constexpr uint32_t SKILL_TEXTURE_FLAGS = 80;
// Accounts of these regions show a skill's alternative icon when it has one.
constexpr uint32_t ICON_ALT_REGION_A = 5, ICON_ALT_REGION_B = 6;

HGrTexture LoadItem(uint32_t itemId) { return CompositeLoadItemUiTexture(itemId); }

// Splits the key that UiIconGetPvpItemTexture builds: 692 gives index 692 % 340 = 12 and variant
// 692 / 340 = 2.
HGrTexture LoadPvpItem(uint32_t key) {
    return CompositeLoadPvpItemUiTexture(ConstItemPvpGetItem(key % UI_ICON_PVP_VARIANT_STRIDE),
                                         key / UI_ICON_PVP_VARIANT_STRIDE);
}

HGrTexture LoadUnlock(uint32_t unlockIndex) { return CompositeLoadUnlockUiTexture(ConstItemPvpGetUnlock(unlockIndex)); }

HGrTexture LoadSkill(uint32_t skill) {
    const uint32_t file = UiSkillGetIconFileId(skill);
    if (!file)
        return nullptr;
    wchar_t name[FILE_ID_MAX_PATH + 1];
    EmbedArchiveFileId(file, 0, name);
    // The buffer has one element more than FILE_ID_MAX_PATH, so the name stays terminated even
    // when the path fills it.
    name[FILE_ID_MAX_PATH] = 0;
    return GrTextureLoad(name, SKILL_TEXTURE_FLAGS);
}

// Separate caches, because the same number can be a key of several kinds.
CUiIconCache s_items(UI_ICON_ITEMS, LoadItem);
CUiIconCache s_pvpItems(UI_ICON_ITEMS, LoadPvpItem);
CUiIconCache s_unlocks(UI_ICON_ITEMS, LoadUnlock);
CUiIconCache s_skills(UI_ICON_SKILLS, LoadSkill);

}  // namespace

HGrTexture UiIconGetItemTexture(uint32_t itemId) {
    ASSERT(itemId);
    return s_items.Get(itemId);
}

HGrTexture UiIconGetPvpItemTexture(uint32_t pvpIndex, uint32_t variant) {
    ASSERT(pvpIndex);
    // The index must stay below the stride: index 340 of variant 0 would share its key with index
    // 0 of variant 1.
    return s_pvpItems.Get(pvpIndex + variant * UI_ICON_PVP_VARIANT_STRIDE);
}

HGrTexture UiIconGetUnlockTexture(uint32_t unlockIndex) {
    ASSERT(unlockIndex);
    return s_unlocks.Get(unlockIndex);
}

// Get asserts a non-zero key, so callers filter out skill 0 first, as UiIconAddSkill does.
HGrTexture UiIconGetSkillTexture(uint32_t skill) { return s_skills.Get(skill); }

// Skill ids come from the server too: one off the table has no icon.
uint32_t UiSkillGetIconFileId(uint32_t skill) {
    if (!skill || skill >= CONST_SKILLS) {
        if (skill)
            LogMsg(2, "Skill icon: skill %u is not in the skill table", skill);
        return 0;
    }
    const ConstSkillData* row    = ConstSkillGetData(skill);
    // The region counts at load time: a skill texture already cached keeps its icon until it
    // leaves the cache.
    const uint32_t        region = GcApiGetAccountRegion();
    if ((region == ICON_ALT_REGION_A || region == ICON_ALT_REGION_B) && row->iconFileIdAlt)
        return row->iconFileIdAlt;
    return row->iconFileId;
}

void UiIconReleaseItem(uint32_t itemId) { s_items.Release(itemId); }

void UiIconReleaseItemNotify(uint32_t itemId) {
    // Released before the broadcast, so a listener that asks for the icon again during it causes a
    // fresh load.
    UiIconReleaseItem(itemId);
    FrameBroadcastMsg(UI_MSG_ITEM_ICON_RELEASED, &itemId, nullptr);
}

namespace {

// The overlays' cells and where each write goes: the picture on the first
// layer, borders on the second, markers blended over them.
enum : uint32_t {
    OVERLAY_BORDER = 0, OVERLAY_EMPTY_BORDER = 1, OVERLAY_ELITE = 2, OVERLAY_MARK_3 = 3, OVERLAY_MARK_4 = 4,
    // 256 / 56 leaves 4 whole columns and 128 / 56 leaves 2 rows, hence 8 cells.
    OVERLAY_CELLS = 8,
};
constexpr uint32_t WRITE_PICTURE = 0, WRITE_BORDER = FRAME_IMAGE_WRITE_LAYER1,
                   WRITE_MARKER = FRAME_IMAGE_WRITE_LAYER1 | FRAME_IMAGE_WRITE_BLEND;
constexpr uint32_t ICON_INSET = 4;
const uint32_t     ICON_DIMS[2] = {UI_ICON_SIDE, UI_ICON_SIDE};
const uint32_t     OVERLAY_ART_DIMS[2] = {256, 128};
// The two forms of a list: {format, op, texture flags} of its layers.
struct ListForm {
    uint32_t format, op, flags, layerFormat, layerOp, layerFlags;
};
constexpr ListForm FORM_BORDERED = {15, 7, 18, 0, 7, 18}, FORM_PLAIN = {21, 0, 0x100000, 0, 7, 0};
// The grey: the colour adjustment's brightness, contrast, hue, saturation
// and value.
constexpr float GREY[5] = {0, 1, 0, 0.25f, 1};

HFrameImageList s_overlaysSkills = nullptr;
HGrTexture      s_emptySlot = nullptr;

void PutOverlay(HFrameImageList list, uint32_t index, uint32_t overlay, uint32_t write) {
    if (s_overlaysSkills)
        FrImgListCopyImage(list, index, s_overlaysSkills, overlay, write);
}

// With inset 4 the picture starts at (4, 4) and is cut to 52 x 52, ending at the cell's edge, as 4
// + 52 = 56. A null texture leaves the image as it is.
void PutTexture(HFrameImageList list, uint32_t index, HGrTexture texture, uint32_t inset) {
    if (!texture)
        return;
    const uint32_t offset[2] = {inset, inset}, rect[4] = {0, 0, UI_ICON_SIDE - inset, UI_ICON_SIDE - inset};
    FrImgListSetImageFromTexture(list, index, offset, texture, rect, 0, WRITE_PICTURE);
}

// Loads the picture on first use and lends it out: s_emptySlot keeps the only reference, so
// callers must not close it. After a failed load the next call tries again.
HGrTexture EmptySlot() {
    if (!s_emptySlot) {
        wchar_t name[FILE_ID_MAX_PATH + 1] = {};
        EmbedArchiveFileId(UI_ICON_ART_EMPTY_SLOT, 0, name);
        s_emptySlot = GrTextureLoad(name, SKILL_TEXTURE_FLAGS);
    }
    return s_emptySlot;
}

}  // namespace

HFrameImageList UiIconFrameCreate(uint32_t flags) {
    const ListForm& f = (flags & UI_ICON_FRAME_BORDERED) ? FORM_BORDERED : FORM_PLAIN;
    HFrameImageList list = FrImgListCreate(f.format, f.op, f.flags, ICON_DIMS);
    // Borders and markers are written with FRAME_IMAGE_WRITE_LAYER1, so the list needs this second
    // layer.
    FrImgListAddLayer(list, f.layerFormat, f.layerOp, f.layerFlags);
    return list;
}

void UiIconInitOverlays() {
    ASSERT(!s_overlaysSkills && "!s_overlaysSkills");
    wchar_t name[FILE_ID_MAX_PATH + 1] = {};
    EmbedArchiveFileId(UI_ICON_ART_OVERLAYS, 0, name);
    s_overlaysSkills = FrImgListCreateFromArt(FORM_BORDERED.format, FORM_BORDERED.op, FORM_BORDERED.flags, ICON_DIMS,
                                              OVERLAY_ART_DIMS, name, OVERLAY_CELLS);
}

void UiIconAddSkill(HFrameImageList list, uint32_t index, uint32_t skill, uint32_t flags) {
    // Replaced by 0 before the row is read below, so ConstSkillGetData never sees an id beyond the
    // table.
    if (skill >= CONST_SKILLS) {
        LogMsg(2, "Skill icon: skill %u is not in the skill table", skill);
        skill = 0;
    }
    // This flag wins over a given skill, whose icon and elite border are then left out.
    if (flags & UI_ICON_EMPTY_SLOT) {
        PutTexture(list, index, EmptySlot(), 0);
        PutOverlay(list, index, OVERLAY_BORDER, WRITE_BORDER);
    } else if (skill) {
        HGrTexture icon = UiIconGetSkillTexture(skill);
        PutTexture(list, index, icon, ICON_INSET);
        // Closes the reference the getter added; the cache still holds its own.
        HandleCloseSafe(icon);
        PutOverlay(list, index, OVERLAY_BORDER, WRITE_BORDER);
        if (ConstSkillGetData(skill)->flags & SKILLFLAG_ELITE)
            PutOverlay(list, index, OVERLAY_ELITE, WRITE_MARKER);
    } else {
        PutOverlay(list, index, OVERLAY_EMPTY_BORDER, WRITE_BORDER);
    }
    // Mark 4 is written before mark 3, so with both flags set mark 3 is blended on top.
    if (flags & UI_ICON_MARK_4)
        PutOverlay(list, index, OVERLAY_MARK_4, WRITE_MARKER);
    if (flags & UI_ICON_MARK_3)
        PutOverlay(list, index, OVERLAY_MARK_3, WRITE_MARKER);
    // Must come last: it reads back the image built so far, adjusts it and writes it over the
    // whole cell. Anything drawn afterwards would keep its full colour.
    if (flags & UI_ICON_GREYED) {
        float      size[2], pos[2];
        HGrTexture image = FrImgListGetTexture(list, index, size, pos);
        if (image) {
            GrTextureAdjustColor(image, GREY[0], GREY[1], GREY[2], GREY[3], GREY[4]);
            PutTexture(list, index, image, 0);
            HandleClose(image);
        }
    }
}

void UiIconShutdown() {
    HandleCloseSafe(s_overlaysSkills);
    // Cleared so that PutOverlay skips its work from now on and UiIconInitOverlays passes its
    // assert when called again.
    s_overlaysSkills = nullptr;
    HandleCloseSafe(s_emptySlot);
    s_emptySlot = nullptr;
    s_items.Clear();
    s_pvpItems.Clear();
    s_unlocks.Clear();
    s_skills.Clear();
}
