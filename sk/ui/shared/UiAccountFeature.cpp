// The account unlock types' features, counts and names.
#include "sk/ui/shared/UiAccountFeature.h"

#include "sk/account/AccountCli.h"
#include "sk/const/ConstText.h"

namespace {

// One table ties each unlock type to one or two account features. Finding a type scans the table
// for the feature, while counts and names index it by type after a range check, so a type past the
// end never reaches the table.
constexpr uint32_t NO_FEATURE = 0xFFFFFFFFu;
constexpr uint32_t NO_TEXT    = 100298;

struct TypeFeatures {
    uint32_t first, second;
};
// The row index is the type, so the order matters: feature 44 is found in row 3 and gives type 3.
constexpr TypeFeatures s_types[ACCOUNT_UNLOCK_TYPES] = {
    {5, NO_FEATURE}, {36, NO_FEATURE}, {4, NO_FEATURE}, {2, 44}, {3, 45},
};

}  // namespace

uint32_t UiAccountFeatureToUnlockType(uint32_t feature) {
    for (uint32_t type = 0; type < ACCOUNT_UNLOCK_TYPES; ++type)
        if (s_types[type].first == feature || s_types[type].second == feature)
            return type;
    return UNLOCK_TYPE_NONE;
}

uint32_t UiAccountFeatureGetAvailable(uint32_t type) {
    if (type >= ACCOUNT_UNLOCK_TYPES)
        return 0;
    uint32_t count = AccountCliFeatureGetAvailable(s_types[type].first);
    // Types 0 to 2 have no second feature, and the marker must not be passed on as a feature
    // number.
    if (s_types[type].second != NO_FEATURE)
        count += AccountCliFeatureGetAvailable(s_types[type].second);
    return count;
}

uint32_t UiAccountFeatureGetNameId(uint32_t type) {
    return type < ACCOUNT_UNLOCK_TYPES ? ConstAccountFeatureText(s_types[type].first) : NO_TEXT;
}

uint32_t UiAccountFeatureGetMax(uint32_t type) { return UiAccountFeatureGetNameId(type); }
