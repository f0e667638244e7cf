// What the party client's files share: the broadcast, the state the
// requests check and change, and the refusal. Game thread.
#pragma once
#include <cstdint>

void PartyCliBroadcast(uint32_t msgId, void* param);
// The own party's members: players, heroes, henchmen and the fourth count.
uint32_t PartyCliOwnMemberCount();
// Sets or clears a party flag bit (PARTY_CLI_FLAG_*).
void PartyCliSetFlagBit(uint32_t bit, bool set);
// A start confirmation was sent and waits for the server's answer (474 and
// 477 end the wait, as does a new own party).
void PartyCliSetConfirmSent(bool sent);
bool PartyCliIsConfirmSent();
// Broadcasts UI_MSG_PARTY_ERROR {code, the text id's coded text} and shows
// the text; answers false for the request that was refused.
bool PartyCliRefuse(uint32_t code, uint32_t textId);
// The first party the client holds players of that is not the own party
// (0: none).
uint32_t PartyCliFirstOtherParty();
// Sends a request record (the code first, then 4-byte slots) where the
// requests go.
void PartyCliSend(const void* record, uint32_t bytes);
