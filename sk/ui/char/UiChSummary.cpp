// The character summary: reset state, the short forms of a fresh character,
// and the codec for everything else.
#include "sk/ui/char/UiChSummary.h"

#include "base/os/Err.h"
#include "sk/char/CharData.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"

#include <cstring>

namespace {
constexpr uint32_t APPEARANCE_SLOT_PRIMARY = 3;
}  // namespace

void CCharSummary::Reset() {
    m_fields          = CharSummaryFields{};
    m_fields.chapter  = 1;
    m_fields.mapValue = CHAR_SUMMARY_MAP_VALUE_RESET;
}

bool CCharSummary::Unpack(uint32_t bytes, const uint8_t* data, uint32_t* needsUpgrade) {
    ASSERT(needsUpgrade);
    *needsUpgrade = 0;
    if (data && (bytes == 8 || (bytes == 1 && data[0] == 0))) {
        uint32_t appearance = 0;
        // Of the eight bytes the first four are used, copied with memcpy because data need not be
        // aligned for a 32-bit read. The one-byte form leaves the appearance at 0.
        if (bytes == 8)
            memcpy(&appearance, data, 4);
        m_fields.appearance = appearance;
        // Fields not set here, such as the level and the items, keep what the object held; a newly
        // made one has its reset values there.
        m_fields.map        = 0;
        m_fields.mapValue   = CHAR_SUMMARY_MAP_VALUE_RESET;
        memset(m_fields.locationInstance, 0, sizeof(m_fields.locationInstance));
        return true;
    }
    if (CharSummaryUnpack(bytes, data, &m_fields, needsUpgrade))
        return true;
    // The codec was given m_fields itself, so anything a failed read left in it is dropped.
    Reset();
    return false;
}

bool CCharSummary::Set(uint32_t isPvp, bool useLocation, uint32_t map, uint32_t mapValue,
                       const uint32_t locationInstance[4], uint32_t appearance, uint32_t chapter, uint32_t itemCount,
                       const uint32_t* compositeIds, const uint32_t* colors, const uint32_t* thirds,
                       uint32_t secondaryProfession, uint32_t level, uint32_t flag) {
    // A PvP character is stored with chapter 0 instead of 1; other chapter values pass unchanged.
    if (isPvp && chapter == 1)
        chapter = 0;
    if (itemCount > CHAR_SUMMARY_MAX_ITEMS)
        itemCount = CHAR_SUMMARY_MAX_ITEMS;
    // The bound is tested first, so the client data is looked up just for maps below MISSION_NONE.
    // A map at or above it has no flags to forbid the location, which is then taken.
    bool takeLocation =
        useLocation && (map >= MISSION_NONE || !(ConstMissionGetClientData(map)[MISSION_CLIENT_DATA_FLAGS] &
                                                 CLIENT_DATA_FLAG_NO_LOCATION));
    // Starting from a copy keeps what this call does not set, such as a location not taken, equal
    // in the comparison below.
    CharSummaryFields next = m_fields;
    next.isPvp             = isPvp;
    next.appearance        = appearance;
    next.chapter           = chapter;
    next.level             = level;
    next.secondaryProfession = secondaryProfession;
    next.flag              = flag;
    next.itemCount         = itemCount;
    // The places past the new count are cleared too; leftovers of a longer list would make equal
    // summaries compare as different.
    memset(next.items, 0, sizeof(next.items));
    for (uint32_t i = 0; i < itemCount; ++i)
        next.items[i] = {compositeIds[i], colors[i], thirds ? thirds[i] : 0};
    if (takeLocation) {
        next.map      = map;
        next.mapValue = mapValue;
        memcpy(next.locationInstance, locationInstance, sizeof(next.locationInstance));
    }
    if (!memcmp(&next, &m_fields, sizeof(next)))
        return false;
    m_fields = next;
    return true;
}

uint32_t CCharSummary::Pack(uint8_t out[CHAR_SUMMARY_MAX_BYTES]) const { return CharSummaryPack(m_fields, out); }

bool CCharSummary::GetItem(uint32_t index, uint32_t* compositeId, uint32_t* color, uint32_t* third) const {
    ASSERT(compositeId);
    ASSERT(color);
    if (index >= m_fields.itemCount) {
        *compositeId = *color = 0;
        if (third)
            *third = 0;
        return false;
    }
    *compositeId = m_fields.items[index].compositeId;
    *color       = m_fields.items[index].color;
    // third is optional, unlike the two pointers asserted above.
    if (third)
        *third = m_fields.items[index].third;
    return true;
}

uint32_t CCharSummary::GetPrimaryProfession() const {
    return CharDataAppearanceUnpack(APPEARANCE_SLOT_PRIMARY, m_fields.appearance);
}

bool CCharSummary::HasLocationInstance() const {
    const uint32_t* w = m_fields.locationInstance;
    return w[0] || w[1] || w[2] || w[3];
}
