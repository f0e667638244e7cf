// What the game windows' tests share: the web addresses the windows asked
// the interface root to open, the modules the windows read that keep none
// of it yet, and the character client with a controlled character on a recording world and
// session, whose sent records the tests read.
#pragma once
#include "tests/support/GcTestRecord.h"

#include <cstdint>
#include <string>
#include <vector>

// Every address the windows asked the interface root to open
// (UI_MSG_LAUNCH_URL), while a listener made by GmTestListenForUrls lives.
std::vector<std::string>& GmTestLaunchedUrls();
uint32_t                  GmTestListenForUrls();

// The promotion window's neighbours: the account's current promotion row
// (10 none) and the time texts, "%str1%" with "s N" for an elapsed time, "hm N"
// for hours and minutes and "date N" for a date (N: seconds since 1601).
struct GmTestPromotionModules {
    uint32_t accountPromotion = 10;
};
GmTestPromotionModules& GmTestPromotion();
// Whether the mission is a chapter 5 mission (MissionCliIsChapterFive).
bool& GmTestChapterFive();

// The HUD window of a later screen (GmHud.h) is an empty frame here.

// The texts of the message boxes the windows opened (UiMsgBoxCreate's
// stand-in), oldest first.
std::vector<std::wstring>& GmTestBoxTexts();

// What the inventory window reads of modules that keep none of it yet
// (GmInventory.h): the agent the posse roster has chosen.
struct GmTestInventoryModules {
    uint32_t rosterAgent = 0;
};
GmTestInventoryModules& GmTestInventory();

// For its lifetime: the character client's world and session, made before
// the property context (whose character context registers its agents with
// the world); between Enter and Leave, inside the property context, the
// player's controlled character (player 1, agent 10), alive; and the records
// the character client sends.
class GmTestControlled {
public:
    GmTestControlled();
    ~GmTestControlled();
    void Enter();
    void Leave();
    void SetDead(bool dead);
    // The controlled character's skill bar as the server loads it (hot keys
    // 0.. in order, 0 an empty key).
    void SetBar(const std::vector<uint32_t>& skills);
    // The codes of the records sent, and the whole records of one code.
    std::vector<uint32_t>     Codes() const;
    std::vector<GcTestRecord> SentOf(uint32_t code) const;
    void                      Clear();

    static constexpr uint32_t PLAYER = 1, AGENT = 10;
};
