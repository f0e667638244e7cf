// What the game view tells the player as it comes up: the party markers of
// the other players in an outpost, the guild's texts and the heroes that
// want attention, on the chat. Game thread.
#pragma once
#include "sk/ui/game/api/GmApi.h"

#include <cstdint>

// Chat channels of the reports.
constexpr uint32_t GM_REPORT_GUILD_CHANNEL = 10;
constexpr uint32_t GM_REPORT_HERO_CHANNEL  = 11;

// The coded name of the key bound to an action (128..297) in the stored key
// table (the bindings the game view registers, the default table until the
// player changes it); the action's own name when no key is bound to it.
const wchar_t* GmViewGetActionKeyName(uint32_t action);

// A hero with more than 9 free attribute points, and more than half of its
// attribute total, is named on the hero channel with its points and the key
// of the hero's attribute page. Its name is the pool's name when given (a
// hero of the pool), else its agent's. Nothing for agent 0 or an agent
// whose attributes have not arrived.
void GmViewReportHeroAttributes(uint32_t agent, const wchar_t* poolName);
// The kind-16 hero's hint (text 82876 with 82779) on the channel, in a
// mission whose flags have 0x40000; nothing for any other hero or mission.
void GmViewReportHeroHint(uint32_t heroKind, uint32_t missionFlags, uint32_t channel);

// The current mission's client data row (null for none); its flag word:
// GmViewGetMissionFlags (GmApi.h).
const uint32_t* GmViewGetMissionRow();

// The view's creation steps: the outpost's party markers (the other players'
// characters in the agent view, in an outpost, mapKind 0, whose mission row
// is not of kind 1, region type 13 or 19, nor flagged 0x80010), the guild texts (outposts, mapKind 0: 2, 0, 1, on the
// guild channel) and the hero reports of the pool (the attribute points in
// any map; in an explorable map, mapKind 1, a hero without skills or without
// a weapon; the kind-16 hero's hint with mission flag 0x40000; all on the
// hero channel).
void GmViewCreatePartyMarkers(uint32_t view, uint32_t mapKind, const uint32_t* missionRow, bool observing);
void GmViewShowGuildTexts(uint32_t mapKind);
void GmViewReportHeroes(uint32_t mapKind, uint32_t missionFlags);
