// The message of the day's rules: which announcements apply to a player.
//
// Announcements come from three sources, in this order: the sections of the
// message-of-the-day file (archive file 10, a text profile the login server
// sends; the section "ChatFilter" belongs to the chat filter), the yearly
// events compiled into the program, and the two weekly rotations. A file
// section applies when every token of its "exact" list and, if it has a
// "partial" list, one of those match the player's mask: the language bit
// (1 << text language) and the territory bit (0x10000 << territory). A
// section with a token that is no keyword is skipped with one log line.
//
// Yearly windows are compared in file time, both ends exclusive. The file's
// bytes are outside input: tokens are cut at ACTMOTD_TOKEN_MAX characters.
// Game thread only.
#pragma once
#include "base/services/Profile.h"
#include "engine/frame/Frame.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t ACTMOTD_TEXT_NONE      = 100298;  // the entry shows its literal text
constexpr uint32_t ACTMOTD_TOKEN_MAX      = 255;
constexpr uint32_t ACTMOTD_YEARLY_ENTRIES = 14;

// An announcement entry of the panel's list answers 1 while it is open.
constexpr uint32_t ACTMOTD_ENTRY_MSG_IS_EXPANDED = FRAME_MSG_EX;  // out u32

// What one entry of the panel shows.
struct ActMotdItem {
    std::wstring header, body;  // literal texts, used when the text id is ACTMOTD_TEXT_NONE
    uint32_t     headerText = ACTMOTD_TEXT_NONE;
    uint32_t     bodyText   = ACTMOTD_TEXT_NONE;
    bool         first      = false;  // the first entry starts open
};

// The player's mask; a territory of -1 counts as 0.
uint32_t ActMotdMask(int32_t territory, uint32_t textLanguage);
// Ors the bits of a blank- or tab-separated token list (null: none) into
// *mask; false at the first token that is no keyword (logged).
bool ActMotdParseTokens(const wchar_t* list, uint32_t* mask);
bool ActMotdApplies(uint32_t exact, uint32_t partial, uint32_t mask);

// Appends the file's announcements that apply to mask, in section order.
void ActMotdAddFromProfile(HProfile profile, uint32_t mask, std::vector<ActMotdItem>* items);
// Appends the yearly announcements whose window holds now (a UTC file time).
void ActMotdAddYearly(uint64_t now, std::vector<ActMotdItem>* items);
// Appends the announcements of the two rotation values (one each, when the
// value has one).
void ActMotdAddWeekly(uint32_t rotationA, uint32_t rotationB, std::vector<ActMotdItem>* items);
// Every source, first-entry flag set on the first: the file when profile is
// not null, the year by now, the rotations by the game clock's minute.
std::vector<ActMotdItem> ActMotdCollect(HProfile profile, uint32_t mask, uint64_t now, uint32_t minutes);
