// Item, PvP item, unlock and skill icons: textures kept in four bounded
// caches, the least recently used one going first; and the 56 x 56 icon
// image lists icon controls draw from, with skill icons built into them
// under the standard borders and markers. Game thread.
#pragma once
#include "base/rtl/Hash.h"
#include "base/rtl/List.h"
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"

#include <cstdint>

struct CUiIconNode {
    uint32_t                 key;
    HGrTexture               texture;  // owned
    THashLink<CUiIconNode>   hashLink;
    TLink<CUiIconNode>       listLink;
    bool operator==(uint32_t other) const { return key == other; }
};

// A cache of at most maxCount textures by a non-zero 32-bit key.
class CUiIconCache {
public:
    typedef HGrTexture (*LoadProc)(uint32_t key);
    CUiIconCache(uint32_t maxCount, LoadProc load);
    ~CUiIconCache();
    CUiIconCache(const CUiIconCache&) = delete;
    CUiIconCache& operator=(const CUiIconCache&) = delete;

    // The texture of a key (loaded on a miss; may be null when the load
    // fails), with one more reference for the caller.
    HGrTexture Get(uint32_t id);
    // Drops the key's texture (nothing when it is not cached).
    void       Release(uint32_t id);
    void       Clear();
    uint32_t   Count() const { return m_count; }
    bool       Contains(uint32_t id) const { return m_table.Find(id) != nullptr; }

private:
    void Destroy(CUiIconNode* node);

    uint32_t                              m_maxCount;
    uint32_t                              m_count = 0;
    TList<CUiIconNode>                    m_used{LIST_OFFSET(CUiIconNode, listLink)};  // least recent first
    THashTable<CUiIconNode, uint32_t>     m_table{HASH_OFFSET(CUiIconNode, hashLink), 8};
    LoadProc                              m_load;
};

constexpr uint32_t UI_ICON_ITEMS  = 54;
constexpr uint32_t UI_ICON_SKILLS = 64;
// The PvP cache's key: index + variant * UI_ICON_PVP_VARIANT_STRIDE.
constexpr uint32_t UI_ICON_PVP_VARIANT_STRIDE = 340;

// The cached textures with one more reference for the caller (ids non-zero).
HGrTexture UiIconGetItemTexture(uint32_t itemId);
HGrTexture UiIconGetPvpItemTexture(uint32_t pvpIndex, uint32_t variant);
HGrTexture UiIconGetUnlockTexture(uint32_t unlockIndex);
HGrTexture UiIconGetSkillTexture(uint32_t skill);
// The icon file of a skill (its alternative icon for accounts of regions 5
// and 6 when it has one).
uint32_t UiSkillGetIconFileId(uint32_t skill);
// Drops an item's icon; the Notify form also broadcasts
// UI_MSG_ITEM_ICON_RELEASED with the id so that item slots drop it too.
void UiIconReleaseItem(uint32_t itemId);
void UiIconReleaseItemNotify(uint32_t itemId);
// Drops every icon of the four caches, the overlays and the empty-slot
// picture.
void UiIconShutdown();

// --- Icon image lists ---------------------------------------------------------------

constexpr uint32_t UI_ICON_SIDE = 56;
// The overlays (56 x 56 cells of a 256 x 128 art file): 0 the icon border,
// 1 the empty slot's border, 2 the elite border, 3 and 4 the markers of
// UI_ICON_MARK_3 and UI_ICON_MARK_4; and the empty slot's picture.
constexpr uint32_t UI_ICON_ART_OVERLAYS   = 104946;
constexpr uint32_t UI_ICON_ART_EMPTY_SLOT = 122685;
// UiIconAddSkill's flags.
enum : uint32_t {
    UI_ICON_GREYED     = 0x01,   // the finished icon at a quarter of its saturation
    UI_ICON_EMPTY_SLOT = 0x04,   // the empty slot's picture instead of a skill
    UI_ICON_MARK_3     = 0x08,
    UI_ICON_MARK_4     = 0x10,
};
// UiIconFrameCreate's flag: the bordered form.
constexpr uint32_t UI_ICON_FRAME_BORDERED = 0x1;

// A new list of 56 x 56 images with a second layer for the borders; the
// caller closes it.
HFrameImageList UiIconFrameCreate(uint32_t flags);
// Makes the overlays (once: asserted); character creation and the game view
// call it.
void UiIconInitOverlays();
// Builds a skill's icon (skill 0 or off the table: the empty border) into
// image index of list: the picture at (0, 0) or the skill's icon at (4, 4),
// then the borders and markers over it on the second layer, then the grey.
// Without overlays the borders are left out.
void UiIconAddSkill(HFrameImageList list, uint32_t index, uint32_t skill, uint32_t flags);
