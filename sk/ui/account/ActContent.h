// The account content list ("ActEdContent", class "Content"): the campaigns
// in a major list, upgrades, bonus items and bought products in a minor
// list, chosen from compiled-in tables by the account state the login reply
// delivered. The rules are pure functions over the tables so that tests give
// their own rows.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>
#include <vector>

// A row of the content table: twelve words.
struct ActContentRow {
    uint32_t regionMask;             // bit r: shown for home region r; 0 any
    uint32_t kindMask;               // bit k: shown for account kind k; 0 any
    uint32_t contentLow, contentHigh;  // both 0: no condition, else a common bit
    uint32_t unlockLow, unlockHigh;    // the same rule against the unlock flags
    uint32_t ownedLow, ownedHigh;      // owned when the unlock flags share a bit
    uint32_t chapter;                // the chapter whose name is the parameter (0 none)
    uint32_t text, ownedText;        // ownedText 100298: no text
    uint32_t reserved;
};
static_assert(sizeof(ActContentRow) == 48, "twelve words");

struct ActProductRow {
    uint32_t product;  // 1..134
    uint32_t text;     // 0: not listed
    uint32_t showCount;
};

// What the account holds, as the login reply sent it.
struct ActAccountState {
    uint32_t region, kind;
    uint64_t content, unlock;
    uint32_t (*productCount)(uint32_t product);
};

struct ActContentLine {
    uint32_t text;
    uint32_t chapter;  // its name is the line's parameter (0 none)
    uint32_t number;   // a count (0 none)
    uint32_t nested;   // a text shown inside this one (0 none)
};

constexpr uint32_t ACT_TEXT_NONE = 100298;
constexpr uint64_t ACT_CONTENT_TIMED = 0x40000000ull << 32;

// Appends a group's lines; true when it added a line that is not owned.
bool ActContentWalk(const ActContentRow* rows, uint32_t count, const ActAccountState& account,
                    std::vector<ActContentLine>* lines);
// Fills both lists as the list is created (without the timed content).
void ActContentFill(const ActAccountState& account, std::vector<ActContentLine>* major,
                    std::vector<ActContentLine>* minor);
// The same over given tables (groups 1, 0, 3 and the products).
void ActContentFillFrom(const ActContentRow* group1, uint32_t count1, const ActContentRow* group0, uint32_t count0,
                        const ActContentRow* group3, uint32_t count3, const ActProductRow* products,
                        uint32_t productCount, const ActAccountState& account, std::vector<ActContentLine>* major,
                        std::vector<ActContentLine>* minor);
// The no-campaign line for the account.
uint32_t ActContentNoCampaignText(const ActAccountState& account);

uint32_t ActEdContentProc(const FrameMsgHdr* hdr, void* param, void* result);
// The notification the list sends when its link asks for the store.
constexpr uint32_t ACTCONTENT_NOTIFY_LINK = FRAME_NOTIFY_EX;
