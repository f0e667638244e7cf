// The mission client: the account and character the interface plays, play
// and travel requests, and reconnecting to a game. Game thread.
#pragma once
#include <cstdint>

constexpr uint32_t MISSION_NONE = 877;

void           MissionCliStartup();
void           MissionCliShutdown();
// The account name (e-mail) shown and sent with requests; never null.
void           MissionCliSetAccountName(const wchar_t* name);
const wchar_t* MissionCliGetAccountName();
// The character the next play request is for.
void           MissionCliSetCharacter(const uint8_t guid[16], const wchar_t* name);
void           MissionCliPrepareCharCreate(uint32_t pvp);
void           MissionCliResetAccessCache();
// The player id of the player in the current map instance; 0 outside one.
uint32_t       MissionCliGetPlayerId();
void           MissionCliQueryFlags();

// Reconnecting to the game the current character was in.
bool MissionCliCanReconnect(const uint8_t guid[16]);
void MissionCliForgetReconnect();
// False when no request was made.
bool MissionCliReconnect();

// Play and travel.
void     MissionCliCancelPlay();
void     MissionCliRetryPlay();
bool     MissionCliIsInGame();
bool     MissionCliIsLeaving();
// The player observes a match, or is flagged for player-versus-player.
bool     MissionCliIsObserving();
bool     MissionCliIsPvpFlagged();
uint32_t MissionCliGetPlayerMission();
// The place the player is in: the mission of the current map (877 none), the
// district's language (18 none) and number.
uint32_t MissionCliGetMission();
uint32_t MissionCliGetDistrictLanguage();
uint32_t MissionCliGetDistrictInstance();
uint32_t MissionCliGetGameType(uint32_t mission, uint32_t flag);
// The client data type of a mission (21: not a travel destination).
uint32_t MissionCliGetClientDataType(uint32_t mission);
void     MissionCliSendTravelGuid(const uint8_t target[16], uint32_t flag);
void     MissionCliSendTravelMission(uint32_t mission, int32_t territory, uint32_t district, int32_t language,
                                     uint32_t flag);
void     MissionCliSendTravelBack(uint32_t flag);
void     MissionCliRedirectMission(uint32_t gameType, uint32_t mission, int32_t territory, uint32_t district,
                                   int32_t language);
void     MissionCliPlayGameType(uint32_t gameType, const uint8_t target[16]);

// The address of the game server of the current game (all zero for none).
void MissionCliGetGameServerAddress(uint8_t address[24]);
