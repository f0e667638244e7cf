// The game view's free functions: camera settings, text display times, the
// value-preference choice tables and item type texts.
#include "sk/ui/game/api/GmApi.h"
#include "base/os/Err.h"
#include "sk/ui/game/GmCam.h"
#include "sk/ui/game/GmContext.h"
#include "sk/ui/game/GmStartMenu.h"
#include "sk/ui/game/AtnContext.h"

#include <cwchar>

void GmApiSetCameraFov(float degrees) {
    GmCamSetFov(degrees);
}

void GmApiSetCameraRotationSpeed(float factor) {
    GmCamSetRotationSpeed(factor);
}

void GmApiGetOverviewCameraPose(const float point[2], float yaw, float eye[3], float target[3]) {
    MathVec3 e, t;
    GmCamPoseForPoint(MathVec2{point[0], point[1]}, yaw, &e, &t);
    eye[0] = e.x, eye[1] = e.y, eye[2] = e.z;
    target[0] = t.x, target[1] = t.y, target[2] = t.z;
}

float GmApiGetMapZoom() {
    const GmContext* context = GmContextFind();
    return context ? context->worldMapZoom : 1.0f;
}

void GmApiSetMapZoom(float zoom) {
    if (GmContext* context = GmContextFind())
        context->worldMapZoom = zoom;
}

uint32_t GmApiGetBattleGuideType() {
    const GmContext* context = GmContextFind();
    return context ? context->battleGuideKind : GM_BATTLE_GUIDE_NONE;
}

void GmApiSetBattleGuideType(uint32_t type) {
    if (GmContext* context = GmContextFind())
        context->battleGuideKind = type;
}

static std::wstring* BattleGuideName(uint32_t regionType) {
    GmContext* context = GmContextFind();
    if (!context)
        return nullptr;
    return regionType == 4 ? &context->battleGuideName4 : regionType == 15 ? &context->battleGuideName15 : nullptr;
}

const wchar_t* GmApiGetBattleGuideName(uint32_t regionType) {
    const std::wstring* name = BattleGuideName(regionType);
    return name ? name->c_str() : L"";
}

void GmApiSetBattleGuideName(uint32_t regionType, const wchar_t* name) {
    if (std::wstring* stored = BattleGuideName(regionType))
        *stored = name ? name : L"";
}

uint32_t GmApiGetPartySearchTab() {
    const GmContext* context = GmContextFind();
    return context ? context->partySearchTab : 0;
}

void GmApiSetPartySearchTab(uint32_t list) {
    if (GmContext* context = GmContextFind())
        context->partySearchTab = list;
}

bool GmApiIsStartMenuItemAvailable(uint32_t item) { return GmStartMenuIsItemAvailable(item); }

float GmApiGetTextDisplayTime(const wchar_t* text) {
    ASSERT(text && "text");
    return 1.0f + 0.075f * (float)wcslen(text);
}

void GmApiGetValuePrefChoices(uint32_t pref, const uint32_t (**table)[2], uint32_t* count) {
    static const uint32_t rarity[][2] = {{2, 2}, {0, 0}, {1, 1}};
    static const uint32_t sort[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 7}, {4, 3}, {5, 4}, {6, 5}, {7, 6}};
    static const uint32_t view[][2] = {{2, 2}, {0, 0}, {1, 1}};
    *table = nullptr;
    *count = 0;
    switch (pref) {
    case 16:
        *table = rarity, *count = 3;
        break;
    case 17:
        *table = sort, *count = 8;
        break;
    case 18:
        *table = view, *count = 3;
        break;
    case 0:
        AutoTournPartySortGetMapping(pref, table, count);
        break;
    default:
        break;
    }
}

uint32_t GmItemGetTypeTextId(uint32_t type, uint32_t flags) {
    // {types, text with flag 0x10000, text with 0x100000 alone}; without
    // either flag only the first row has a text.
    static const struct {
        uint32_t type, unique, plain;
    } rows[] = {
        {2, 8624, 8636},   {5, 8625, 8637},   {12, GM_ITEM_NO_TEXT, 39659}, {15, 8626, 8638},
        {22, GM_ITEM_NO_TEXT, 39660}, {24, GM_ITEM_NO_TEXT, 39661}, {26, 8627, 8639}, {27, 8628, 8640},
        {32, 21694, 21697}, {35, 39535, 39539}, {36, 39536, 39540},
    };
    if (flags & 0x4000000)
        return 39906;
    bool unique = (flags & 0x10000) != 0, marked = (flags & 0x100000) != 0;
    switch (type) {
    case 0: case 4: case 7: case 13: case 16: case 19:
        return unique ? 53717 : 8629;
    default:
        break;
    }
    for (const auto& row : rows) {
        if (row.type != type)
            continue;
        // Types 12, 22 and 24 name themselves only when marked, unique or not.
        if (row.unique == GM_ITEM_NO_TEXT)
            return marked ? row.plain : GM_ITEM_NO_TEXT;
        return unique ? row.unique : marked ? row.plain : GM_ITEM_NO_TEXT;
    }
    return GM_ITEM_NO_TEXT;
}
