// The Game frame (root child 2): which screen is shown. The screens are its
// children with fixed codes; the UI state is derived from which of them
// exist (a child being destroyed does not count) and is never stored.
// Game thread.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/msg/UiState.h"

#include <cstdint>

enum UiGameControl : uint32_t {
    CONTROL_LOADING         = 0,
    CONTROL_ACCOUNT_CREATE  = 1,
    CONTROL_ACCOUNT_EDIT    = 2,
    CONTROL_CHAR_CREATE     = 3,
    CONTROL_STORE           = 4,
    CONTROL_PREGAME         = 5,
    CONTROL_GAME_VIEW       = 6,
    CONTROL_SKILL_OFFER     = 7,
    CONTROL_CREATE_WAIT     = 8,
    CONTROL_RECONNECT       = 9,
    CONTROL_RECONNECT_LOGIN = 10,
    CONTROL_NOTICE          = 11,
    CONTROL_QUESTION        = 12,
    CONTROL_PLAY_WAIT       = 13,
    CONTROL_ACCOUNT_BOX     = 14,
    CONTROL_SCREEN_BOX      = 15,
    CONTROL_PLAY_ERROR      = 16,
    CONTROL_ERROR_BOX       = 17,
};

// Record of UI_MSG_PRELOAD_SKILL_ICONS: skill icon files to load into the
// skill icons' cache ahead of use (count ids, none 0).
struct UiPreloadSkillIcons {
    uint32_t        count;
    const uint32_t* fileIds;
};
// Record of UI_MSG_MAP_LOAD: the map to load behind the loading screen and
// where the camera first looks; *result (when given) tells whether a map was
// made.
struct UiMapLoad {
    const wchar_t* fileName;
    uint32_t       mapId;
    uint32_t       music;       // 0: the map's music state
    float          start[2];    // start point x, y
    float          yaw;         // radians
    uint32_t       connectFlags;  // bit 0: the loading screen stays until a cinematic starts
    uint32_t*      result;
};

// A travel request. Kinds: 0 to the target id, 1 to a mission, 2 back, 3 none.
struct UiTravelRequest {
    uint8_t  target[16];
    uint32_t district;
    int32_t  language;   // -1 any
    uint32_t mission;    // 877 none
    int32_t  territory;  // -3 any
    uint32_t kind;
};

uint32_t UiGameProc(const FrameMsgHdr* hdr, void* param, void* result);

// Travel records with the defaults (district 0, language -1, mission 877,
// territory -3).
UiTravelRequest UiTravelToTarget(const uint8_t target[16]);
UiTravelRequest UiTravelToMission(uint32_t mission);
UiTravelRequest UiTravelToDistrict(uint32_t mission, int32_t territory, int32_t language, uint32_t district);
UiTravelRequest UiTravelNone();

// What playing a character starts from.
struct UiPlaySource {
    uint32_t mission;        // 877: none asked
    uint8_t  target[16];     // zero: none
    bool     resetMap;       // the resetmap switch
    bool     hasLocation;    // the character's saved location
    uint8_t  locationTarget[16];
    uint32_t locationMission;
    int32_t  preferredTerritory, preferredLanguage;
    bool     regionsCompatible;  // the account region and that territory
};
// The first rule that matches; a mission of 877 or above, or one whose client
// data type is 21, becomes mission 0.
UiTravelRequest UiChoosePlayTravel(const UiPlaySource& source, uint32_t (*missionDataType)(uint32_t mission));

// Screen operations (frame: the Game frame).
void UiShowLogin(uint32_t frame);
void UiShowCharacterSelect(uint32_t frame);
void UiLogout(uint32_t frame);
// Hides the pre-game screen and opens account edit with the styles.
void UiShowAccountEdit(uint32_t frame, uint32_t styles);
void UiPlay(uint32_t frame, uint32_t mission, const uint8_t target[16], uint32_t status, uint32_t summaryBytes,
            const void* summary);
void UiTravel(uint32_t frame, const UiTravelRequest& request, uint32_t flag);
void UiCreateGameView(uint32_t frame);
void UiOnGameLeft(uint32_t frame, uint32_t code);
// Leaves the game: the character's summary goes up (unless a character is
// being created), the player composite and the map go.
void UiGameTeardown();
// Uploads the controlled character's summary to the login server; with
// mission 877 its location is the current mission and map.
void UiUploadCharSummary(uint32_t mission, uint32_t value);
void UiEnableScreens(uint32_t frame, uint32_t enabled);
