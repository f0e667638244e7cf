// The icon caches: a use-ordered list and a hash table over the same nodes;
// a lookup moves its node to the most recently used end, and a miss in a
// full cache destroys the least recently used node first.
#include "sk/ui/shared/UiIcon.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "engine/frame/Frame.h"
#include "sk/composite/Composite.h"
#include "base/rtl/Log.h"
#include "sk/const/Const.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/msg/UiMsg.h"

CUiIconCache::CUiIconCache(uint32_t maxCount, LoadProc load) : m_maxCount(maxCount), m_load(load) {
    ASSERT(maxCount);
}

CUiIconCache::~CUiIconCache() { Clear(); }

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
        if (m_count == m_maxCount)
            Destroy(m_used.Head());
        node          = new CUiIconNode;
        node->key     = id;
        node->texture = m_load(id);
        m_table.Add(node, HashKeyGetHash(id));
        ++m_count;
    }
    m_used.Link(node, LIST_LINK_BEFORE, nullptr);
    return node->texture ? (HGrTexture)HandleDuplicate(node->texture) : nullptr;
}

void CUiIconCache::Release(uint32_t id) {
    if (CUiIconNode* node = m_table.Find(id))
        Destroy(node);
}

void CUiIconCache::Clear() {
    while (CUiIconNode* node = m_used.Head())
        Destroy(node);
}

namespace {

constexpr uint32_t SKILL_TEXTURE_FLAGS = 80;
// Accounts of these regions show a skill's alternative icon when it has one.
constexpr uint32_t ICON_ALT_REGION_A = 5, ICON_ALT_REGION_B = 6;

HGrTexture LoadItem(uint32_t itemId) { return CompositeLoadItemUiTexture(itemId); }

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
    name[FILE_ID_MAX_PATH] = 0;
    return GrTextureLoad(name, SKILL_TEXTURE_FLAGS);
}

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
    return s_pvpItems.Get(pvpIndex + variant * UI_ICON_PVP_VARIANT_STRIDE);
}

HGrTexture UiIconGetUnlockTexture(uint32_t unlockIndex) {
    ASSERT(unlockIndex);
    return s_unlocks.Get(unlockIndex);
}

HGrTexture UiIconGetSkillTexture(uint32_t skill) { return s_skills.Get(skill); }

// Skill ids come from the server too: one off the table has no icon.
uint32_t UiSkillGetIconFileId(uint32_t skill) {
    if (!skill || skill >= CONST_SKILLS) {
        if (skill)
            LogMsg(2, "Skill icon: skill %u is not in the skill table", skill);
        return 0;
    }
    const ConstSkillData* row    = ConstSkillGetData(skill);
    const uint32_t        region = GcApiGetAccountRegion();
    if ((region == ICON_ALT_REGION_A || region == ICON_ALT_REGION_B) && row->iconFileIdAlt)
        return row->iconFileIdAlt;
    return row->iconFileId;
}

void UiIconReleaseItem(uint32_t itemId) { s_items.Release(itemId); }

void UiIconReleaseItemNotify(uint32_t itemId) {
    UiIconReleaseItem(itemId);
    FrameBroadcastMsg(UI_MSG_ITEM_ICON_RELEASED, &itemId, nullptr);
}

void UiIconShutdown() {
    s_items.Clear();
    s_pvpItems.Clear();
    s_unlocks.Clear();
    s_skills.Clear();
}
