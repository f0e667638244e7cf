// The district chooser: a drop list that shows one district of a map and
// offers the others of its territory and language, the other languages of
// the territory, the home or the international district and, through a
// selection dialog (child 1), any district the account may enter.
//
// In selection mode a choice is reported to the parent (notify
// UICTLDISTRICT_NOTIFY_CHOSEN with a UiDistrict); with
// UICTLDISTRICT_STYLE_TRAVEL a choice is confirmed and then asked for with
// UI_MSG_TRAVEL_TO_DISTRICT. While a count request, a confirmation, the
// dialog or a travel is pending the list is disabled. Counts come from the
// interface's district counts (UiDistrictCounts.h). Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// A district: mission (877 none), territory (0..6, -2 international, 7
// none), language (0..10, 18 none), instance (the district number; 0 any,
// -1 none).
struct UiDistrict {
    int32_t mission, territory, language, instance;
};
static_assert(sizeof(UiDistrict) == 16, "four words");
constexpr UiDistrict UI_DISTRICT_NONE = {877, 7, 18, -1};
inline bool UiDistrictEqual(const UiDistrict& a, const UiDistrict& b) {
    return a.mission == b.mission && a.territory == b.territory && a.language == b.language && a.instance == b.instance;
}

enum : uint32_t {
    UICTLDISTRICT_STYLE_FILL_WIDTH = 0x1000,  // as wide as the room it is given
    UICTLDISTRICT_STYLE_TRAVEL     = 0x2000,  // a choice travels after a confirmation
};
// Class message: the current district (parameter: const UiDistrict*).
constexpr uint32_t UICTLDISTRICT_MSG_SET_CURRENT = 70;
// Notification to the parent in selection mode: param const UiDistrict*.
constexpr uint32_t UICTLDISTRICT_NOTIFY_CHOSEN = 6;
// Children of the chooser.
enum : uint32_t {
    UICTLDISTRICT_CHILD_LIST    = 0,
    UICTLDISTRICT_CHILD_DIALOG  = 1,
    UICTLDISTRICT_CHILD_CONFIRM = 2,
};

// Entry words of the chooser's list: territory << 24 | language << 16 |
// kind << 12 | number, territory and language as signed bytes.
enum : uint32_t {
    UICTLDISTRICT_ENTRY_DISTRICT        = 0,  // territory and language, no number
    UICTLDISTRICT_ENTRY_DISTRICT_DIALOG = 1,  // territory and language; opens the dialog
    UICTLDISTRICT_ENTRY_OTHER           = 2,  // opens the dialog
    UICTLDISTRICT_ENTRY_INSTANCE        = 3,  // territory, language and number
    UICTLDISTRICT_ENTRY_NONE            = 4,  // nothing selected
};
constexpr uint32_t UICTLDISTRICT_ENTRY_OTHER_WORD = 0x07122000;
constexpr uint32_t UICTLDISTRICT_NUMBER_MAX       = 0xFFF;
struct UiCtlDistrictEntry {
    int32_t  territory, language;
    uint32_t kind, number;
};
uint32_t           UiCtlDistrictEntryEncode(const UiCtlDistrictEntry& entry);
UiCtlDistrictEntry UiCtlDistrictEntryDecode(uint32_t word);

// District regions (the dialog's first column; 6 none) of a territory, and
// the language that names a territory in lists.
constexpr uint32_t UICTLDISTRICT_REGIONS = 6;
uint32_t UiCtlDistrictRegionOf(int32_t territory);
int32_t  UiCtlDistrictShownLanguage(int32_t territory, int32_t language);

// The chooser and its selection dialog.
uint32_t UiCtlDistrictProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t UiCtlDistrictSelectProc(const FrameMsgHdr* hdr, void* param, void* result);
// Children of the selection dialog and its notifications to the chooser.
enum : uint32_t {
    UICTLDISTRICTSELECT_CHILD_ACCEPT  = 0,
    UICTLDISTRICTSELECT_CHILD_CANCEL  = 1,
    UICTLDISTRICTSELECT_CHILD_NUMBERS = 2,
    UICTLDISTRICTSELECT_CHILD_LANGUAGES = 3,
    UICTLDISTRICTSELECT_CHILD_REGIONS = 4,
};
enum : uint32_t {
    UICTLDISTRICTSELECT_NOTIFY_ACCEPTED = 70,  // param const UiDistrict*
    UICTLDISTRICTSELECT_NOTIFY_CANCELLED = 71,
    UICTLDISTRICTSELECT_NOTIFY_CHANGED  = 72,  // param const UiDistrict*
};
