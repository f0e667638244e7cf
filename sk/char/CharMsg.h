// The character module's half of the game-server protocol: the senders of
// the client-to-server character messages (one function per message, named
// by what it asks) and the registration of both tables on the game-server
// channel. Senders validate only the limits they state; whether there is a
// living controlled character and a map of the right kind is the callers'
// business (the request operations of the character client). Records go
// to the session's game-server connection (CharCliSession::msgSend).
//
// Game thread only.
#pragma once
#include "sk/char/CharCliSeams.h"

#include <cstdint>

// 70: facing report (angle, fraction).
void CharMsgSendFacing(float angle, float fraction);
// 14 and 15: lower or raise one attribute rank; 16: set several attributes
// (count cut to 16).
void CharMsgSendAttribDecrease(uint32_t agent, uint32_t sequence, uint32_t attrib);
void CharMsgSendAttribIncrease(uint32_t agent, uint32_t sequence, uint32_t attrib);
void CharMsgSendAttribSetMany(uint32_t agent, uint32_t count, const uint32_t* attribs, const uint32_t* values);
// 98 set one hot key; 99 the whole bar (count cut to 8); 100 swap two filled
// keys; 101 move a skill to an empty key; 32 and 33 use a key's skill.
void CharMsgSendHotKeySet(uint32_t agent, uint32_t hotKey, uint32_t skill, uint32_t copy);
void CharMsgSendHotKeySetAll(uint32_t agent, uint32_t count, const uint32_t* skills);
void CharMsgSendHotKeySwap(uint32_t agent, uint32_t skill1, uint32_t copy1, uint32_t skill2, uint32_t copy2);
void CharMsgSendHotKeyMove(uint32_t agent, uint32_t skill, uint32_t copy, uint32_t hotKey);
void CharMsgSendHotKeyUse(uint32_t agent, uint32_t skill, uint32_t copy, uint32_t target);
void CharMsgSendHotKeyUseNoTarget(uint32_t agent, uint32_t skill, uint32_t copy);

// The other client messages, by code (fields in table order; "point" is
// two floats, a plane a u32).
void CharMsgSendQuestRequest(uint32_t challenge);                       // 18
void CharMsgSendQuestChallengeRequest(uint32_t challenge);              // 19
void CharMsgSendQuestClearActive();                                     // 20
void CharMsgSendQuestSetActive(uint32_t challenge, uint32_t noPoint);   // 22
void CharMsgSendAgentAiMode(uint32_t agent, uint32_t mode);             // 23
void CharMsgSendCommandAgentTarget(uint32_t agent, uint32_t target);    // 24
void CharMsgSendCommandAgent(uint32_t agent);                           // 25
void CharMsgSendHotKeyRequest(uint32_t agent, uint32_t hotKey);         // 28
void CharMsgSendMarkerClick(uint32_t marker);                           // 73
void CharMsgSendTeleport(float x, float y, uint32_t plane);             // 78
void CharMsgSendCompassAgentPoint(uint32_t agent, float x, float y, uint32_t value);  // 30
void CharMsgSendCompassPoint(float x, float y, uint32_t value);         // 31
void CharMsgSendHeroAdd(uint32_t hero);                                 // 35
void CharMsgSendHeroKick(uint32_t hero);                                // 36
void CharMsgSendByte37(uint32_t value);                                 // 37
void CharMsgSendAgentValue(uint32_t code, uint32_t agent, uint32_t value);  // 38, 39, 42, 55, 88, 93
void CharMsgSendAgentInteract(uint32_t kind, uint32_t agent);           // 40
void CharMsgSendWeaponBarRequest(uint32_t agent, uint32_t a, uint32_t b);   // 43
void CharMsgSendAgentByte(uint32_t code, uint32_t agent, uint32_t value);   // 44, 63, 69, 71, 87
void CharMsgSendSkillUse(uint32_t code, uint32_t target, uint32_t skill, uint32_t copy, uint32_t extra);  // 45, 76
void CharMsgSendNoFields(uint32_t code);                                // 20, 46, 52, 95, 96
void CharMsgSendValue(uint32_t code, uint32_t value);                   // 18, 19, 25, 47, 53, 54, 57, 65,
                                                                        // 66, 72, 74, 79, 89, 91, 94, 97
// 49: at most 16 knots, each (y << 16) | x.
void CharMsgSendCompassDraw(uint32_t value, uint32_t count, const uint16_t (*knots)[2]);
void CharMsgSendGameRequest50(uint32_t a, uint32_t b);                  // 50
void CharMsgSendByte(uint32_t code, uint32_t value);                    // 37, 56, 73, 81
void CharMsgSendGuildServiceBuy(uint32_t a, uint32_t b, uint32_t count, const uint32_t* items);   // 58 (<= 4)
void CharMsgSendGuildAdjustFaction(uint32_t a, uint32_t b, uint32_t c); // 59
void CharMsgSendGuildRegister(uint32_t a, const wchar_t* name, const wchar_t* tag);   // 60
void CharMsgSendGuildTabard(uint32_t a, const uint32_t words[7]);      // 62
void CharMsgSendMoveInDirection(const CharClient::Point& position, float dx, float dy, uint32_t code);  // 67
void CharMsgSendPoint(uint32_t code, const CharClient::Point& point);  // 68, 77, 78
void CharMsgSendPrefUpload(uint32_t bytes, const void* data);          // 75 (<= 256 bytes)
// 80 without quantities, 83 with them (a missing list is sent as all 1).
void CharMsgSendTransact(uint32_t kind, uint32_t a, uint32_t giveCount, const uint32_t* give,
                         const uint32_t* giveQuantities, uint32_t b, uint32_t recvCount, const uint32_t* recv,
                         const uint32_t* recvQuantities);
void CharMsgSendTraderQuote(uint32_t a, uint32_t flag, uint32_t b, uint32_t giveCount, const uint32_t* give,
                            uint32_t c, uint32_t recvCount, const uint32_t* recv);   // 82
void CharMsgSendAccountNameChange(uint32_t a, const wchar_t* name);     // 84
void CharMsgSendItemHelper(uint32_t a, uint32_t b, uint32_t c);        // 85
void CharMsgSendItemHelperAgent(uint32_t agent, uint32_t a, uint32_t b, uint32_t c);   // 86
void CharMsgSendHeroLook(uint32_t hero, uint32_t look);                // 92
void CharMsgSendCharCreateRequest(uint32_t a, uint32_t b);             // 102
void CharMsgSendVote(const wchar_t* name, uint32_t vote);              // 199
