// The receive side of the character messages: one handler per row of the
// receive table (CharMsgTables.cpp), in files by topic as the character
// client's own files are split. A handler reads its row's fields in table
// order with the bounded reader, asks Done() and only then calls the
// client's update operations (some call two) or broadcasts to the windows.
// CharMsgRow<handler> is the row's dispatch procedure: it refuses a record
// without a character context and checks the reader against the row's size.
//
// Game thread only.
#pragma once
#include "sk/char/CharMsgPrivate.h"
#include "sk/char/CharCliModules.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <tuple>
#include <type_traits>

// Wraps handlers of one signature into plain functions that a receive table can hold, and gives
// the handler files small helpers to read, pass on and broadcast a record. CharMsgRow carries the
// handler as a template argument and calls CharMsgRun, which gives the handler a reader for that
// record. The state the helpers share is that reader's position: each read moves it on, so the
// order of the calls is the order of the fields. CharMsgPass goes one step further and takes the
// field list from the parameter types of the operation it calls, so that operation's signature
// doubles as the row's layout.
typedef void (*CharMsgHandler)(CCharReader& r);

// Runs the handler on the record with a reader bounded by its row's size.
uint32_t CharMsgRun(const void* record, CharMsgHandler handler);

// The handler is a template argument and not a runtime one, so each handler yields its own
// function with the same signature (record, unused pointer). A table can then store these
// functions side by side without a separate handler column. The handler must be a function known
// at compile time; a lambda with captures or a pointer held in a variable will not do.
template <CharMsgHandler Handler>
uint32_t CharMsgRow(const void* record, void*) {
    // The second parameter has no name because nothing here needs it; the result of CharMsgRun
    // goes back to the caller unchanged.
    return CharMsgRun(record, Handler);
}

// --- Shared by the handler files -----------------------------------------------------------

// A point field: two floats; plane and extra 0.
inline CharClient::Point CharMsgReadPoint(CCharReader& r) {
    // All four members are set first because the record carries just the two floats of a point.
    // Reading a point therefore moves the reader on by 8 bytes, not by the size of Point.
    CharClient::Point p{0.0f, 0.0f, 0, 0};
    // Separate statements fix the order, x before y. Swapping them would go unnoticed by Done(),
    // since both fields take 4 bytes and the total stays the same.
    p.x = r.F32();
    p.y = r.F32();
    // Done() is not asked here because the caller usually has fields left to read.
    // OnChallengePoint reads an id (4 bytes), a point (8) and a mission (4), which with the code
    // makes a row of 20 bytes, and asks Done() after the last. Until then the point may hold the
    // zeros of a failed read and must not be acted on.
    return p;
}

// The cast only drops the const to fit the parameter of CharBroadcast. The quest handlers pass the
// address of a local message, so that pointer is good only until this call returns.
inline void CharMsgBroadcast(uint32_t msgId, const void* record) { CharBroadcast(msgId, (void*)record); }

// Broadcasts a record of at most 16 words (floats given as their bits).
void CharMsgBroadcastWords(uint32_t msgId, std::initializer_list<uint32_t> words);

// One field of a row handed on as it came: a word, a float, or a text of
// Chars characters.
template <class Field, uint32_t Chars>
Field CharMsgReadField(CCharReader& r) {
    // The type must match exactly: a parameter of type wchar_t* without const is not taken for a
    // text and ends in the last branch, where it does not compile. Branches that do not match are
    // discarded, so a word field never instantiates the text read with a size of 0.
    if constexpr (std::is_same<Field, const wchar_t*>::value) {
        // CharMsgPass defaults Chars to 0, so an operation with a text parameter has to be passed
        // with a size, as in CharMsgPass<8>(r, CharCliOnChallengeAdd). Forgetting it stops the
        // build here and not at run time.
        static_assert(Chars > 0, "a text field needs its size");
        // One Chars serves every text of the operation. A row whose texts differ in size needs a
        // handler of its own that calls Str with each size.
        return r.Str(Chars);
    } else if constexpr (std::is_same<Field, float>::value) {
        // A float and a word both take 4 bytes, so Done() cannot tell when an operation declares
        // one where the row holds the other. Changing a parameter between float and uint32_t
        // changes how the same bits are read, without any error.
        return r.F32();
    } else {
        // The condition depends on Field, so it is checked only for the types really used.
        // Narrower or signed types such as bool, uint16_t or int are refused, which keeps each
        // scalar parameter equal to one 4-byte slot of the record.
        static_assert(std::is_same<Field, uint32_t>::value, "a word, a float or a text");
        return r.U32();
    }
}

// A row of words, floats and texts of Chars characters (or of no field)
// handed to an operation as it came, the fields in order (a braced list
// reads them left to right).
template <uint32_t Chars = 0, class... Fields>
void CharMsgPass(CCharReader& r, void (*op)(Fields...)) {
    // The braces matter: with parentheses the reads could run in any order and fields would change
    // places. For an operation taking (uint32_t, float) the word is read at offset 4, just behind
    // the code, and the float at offset 8, so the row must be 12 bytes. With no parameters nothing
    // is read, and Done() then accepts only a row that consists of its code.
    std::tuple<Fields...> fields{CharMsgReadField<Fields, Chars>(r)...};
    // The fields are all read before this question, so the operation never runs on a partly read
    // record or on the zeros of a failed read. Texts are handed on as the pointers that Str
    // returned; no copy is made here.
    if (r.Done())
        std::apply(op, fields);
}

// Gives the bits of a float as a word, for records made of words such as those of
// CharMsgBroadcastWords. No conversion takes place: 1.0f becomes 0x3F800000, where a cast to
// uint32_t would give 1.
inline uint32_t CharMsgBits(float f) {
    uint32_t v;
    // Copying the bytes is the defined way to look at a float as an integer; reading it through a
    // uint32_t pointer would break the aliasing rules of the language.
    memcpy(&v, &f, 4);
    return v;
}

// --- CharMsgAttrib.cpp: attributes and professions -----------------------------------------

void CharMsgOnAttribModAck(CCharReader& r);               // 55
void CharMsgOnAttribStateCreate(CCharReader& r);          // 56
void CharMsgOnAttribPointsAvail(CCharReader& r);          // 57
void CharMsgOnAttribPointsTotal(CCharReader& r);          // 58
void CharMsgOnAttribSetAll(CCharReader& r);               // 59
void CharMsgOnAttribSet(CCharReader& r);                  // 60
void CharMsgOnProfessionSecondaryBits(CCharReader& r);    // 183
void CharMsgOnProfessionSet(CCharReader& r);              // 184

// --- CharMsgBuff.cpp: buffs ---------------------------------------------------------------------

void CharMsgOnBuffSourceAdd(CCharReader& r);              // 63
void CharMsgOnBuffSourceRemove(CCharReader& r);           // 64
void CharMsgOnBuffTargetAdd(CCharReader& r);              // 65
void CharMsgOnBuffTargetAddTimed(CCharReader& r);         // 66
void CharMsgOnBuffTargetExtendTimed(CCharReader& r);      // 67
void CharMsgOnBuffTargetRemove(CCharReader& r);           // 68

// --- CharMsgHero.cpp: heroes, pets and morale ---------------------------------------------------

void CharMsgOnCompanionAiMode(CCharReader& r);            // 98
void CharMsgOnCompanionExtra(CCharReader& r);             // 99
void CharMsgOnCommandMoveToPoint(CCharReader& r);         // 102
void CharMsgOnHeroActivate(CCharReader& r);               // 114
void CharMsgOnHeroData(CCharReader& r);                   // 115
void CharMsgOnHeroDataWithLook(CCharReader& r);           // 116
void CharMsgOnHeroDeactivate(CCharReader& r);             // 117
void CharMsgOnHeroDisable(CCharReader& r);                // 118
void CharMsgOnHeroEnable(CCharReader& r);                 // 119
void CharMsgOnHeroList(CCharReader& r);                   // 120
void CharMsgOnHeroSetValue(CCharReader& r);               // 121
void CharMsgOnHenchmanAvailable(CCharReader& r);          // 142
void CharMsgOnMorale(CCharReader& r);                     // 157
void CharMsgOnPetAdd(CCharReader& r);                     // 179
void CharMsgOnPetRemove(CCharReader& r);                  // 180
void CharMsgOnPetRename(CCharReader& r);                  // 181

// --- CharMsgSkill.cpp: skill bars and the skill inventory ---------------------------------------

void CharMsgOnHotKeyFlag(CCharReader& r);                 // 100
void CharMsgOnHotKeyFlags(CCharReader& r);                // 101
void CharMsgOnHotKeyActivate(CCharReader& r);             // 104
void CharMsgOnHotKeyDeactivate(CCharReader& r);           // 105
void CharMsgOnNpcSkillPlace(CCharReader& r);              // 130
void CharMsgOnAdrenalineGain(CCharReader& r);             // 208
void CharMsgOnAdrenalineClear(CCharReader& r);            // 209
void CharMsgOnAdrenalineSet(CCharReader& r);              // 210
void CharMsgOnAdrenalineSpend(CCharReader& r);            // 211
void CharMsgOnOtherSkillBits(CCharReader& r);             // 212
void CharMsgOnSkillCaptureEnd(CCharReader& r);            // 214
void CharMsgOnSkillReplace(CCharReader& r);               // 215
void CharMsgOnHotKeySet(CCharReader& r);                  // 218
void CharMsgOnHotKeyLoad(CCharReader& r);                 // 219
void CharMsgOnSkillsKnown(CCharReader& r);                // 220
void CharMsgOnSkillCopiesAdd(CCharReader& r);             // 221
void CharMsgOnSkillCopiesSet(CCharReader& r);             // 222
void CharMsgOnSkillRemove(CCharReader& r);                // 223
void CharMsgOnSealedDeck(CCharReader& r);                 // 224
void CharMsgOnPendingRemove(CCharReader& r);              // 227
void CharMsgOnPendingRemoveAlt(CCharReader& r);           // 228
void CharMsgOnPendingAdd(CCharReader& r);                 // 229
void CharMsgOnRechargeStart(CCharReader& r);              // 230
void CharMsgOnRechargeDone(CCharReader& r);               // 231
void CharMsgOnRechargeDisable(CCharReader& r);            // 232
void CharMsgOnRechargeSet(CCharReader& r);                // 233

// --- CharMsgQuest.cpp: challenges, completion notices and hints ---------------------------------

void CharMsgOnChallengeSet(CCharReader& r);               // 73
// Goes through CharMsgPass without a text size, so its fields are whatever words and floats
// CharCliOnChallengeDone declares.
void CharMsgOnChallengeDone(CCharReader& r);              // 74
// Reads a counted array of at most 64 words and hands on its length in bytes, not in words: a
// count of 3 arrives as 12. The length comes first and the data second, the reverse of the usual
// order.
void CharMsgOnChallengeDoneBits(CCharReader& r);          // 75
// Passes its fields on with texts of 128 units. Row 84 has the same form but ends in a separate
// operation.
void CharMsgOnChallengeDescription(CCharReader& r);       // 76
// Shares its reading code with rows 81 and 83; the three differ only in the operation that
// receives id, point and mission. A change to the layout of one means splitting them.
void CharMsgOnChallengeMark(CCharReader& r);              // 77
// The three numbers become one reward as soon as one of them is not 0: {0, 0, 5} sends a count of
// 1 and the reward, {0, 0, 0} a count of 0 and a null pointer. Row 108 does the same under another
// window message.
void CharMsgOnCompletionNotice1(CCharReader& r);          // 78
void CharMsgOnChallengeAdd(CCharReader& r);               // 80
void CharMsgOnChallengeMove(CCharReader& r);              // 81
void CharMsgOnChallengeRemove(CCharReader& r);            // 82
void CharMsgOnChallengeActivate(CCharReader& r);          // 83
void CharMsgOnChallengeDescription2(CCharReader& r);      // 84
void CharMsgOnCompletionNotice2(CCharReader& r);          // 108
// The checks run in order: first Done(), then the bit that marks client hint ids, then the text.
// The time is worked out in 64 bits so that it cannot wrap before it is capped. 5 seconds give
// 5500 ms and 0 seconds still give 500; from 4294967 seconds on, the sum passes the 32-bit limit
// and 4294967295 is used.
void CharMsgOnHint(CCharReader& r);                       // 122
// Broadcasts the hint id as a record of a single word, so no message struct is needed.
void CharMsgOnHintRemove(CCharReader& r);                 // 123
// Unlike rows 78 and 108, the first of the three numbers does not bring up the reward by itself:
// {7, 0, 0} sends none, while {7, 0, 1} sends one holding all three. The held and gained flags go
// out in either case.
void CharMsgOnCompletionNotice4(CCharReader& r);          // 151
void CharMsgOnQuadsDone(CCharReader& r);                  // 152
void CharMsgOnQuad(CCharReader& r);                       // 153

// --- CharMsgMap.cpp: exploration, markers, the compass, mission bits and sounds -----------------

void CharMsgOnGuidePoint(CCharReader& r);                 // 103
void CharMsgOnMapInitData(CCharReader& r);                // 138
void CharMsgOnMapInitStart(CCharReader& r);               // 139
void CharMsgOnMapExplore(CCharReader& r);                 // 140
void CharMsgOnMarkerSet(CCharReader& r);                  // 141
void CharMsgOnMarkerRemove(CCharReader& r);               // 143
void CharMsgOnMarkerValueA(CCharReader& r);               // 144
void CharMsgOnMarkerValueC(CCharReader& r);               // 145
void CharMsgOnCompassLine(CCharReader& r);                // 146
void CharMsgOnCompassPing(CCharReader& r);                // 147
void CharMsgOnMissionBits(CCharReader& r);                // 149
void CharMsgOnMissionBit(CCharReader& r);                 // 150
void CharMsgOnMissionBitExtra(CCharReader& r);            // 154
void CharMsgOnSound(CCharReader& r);                      // 169

// --- CharMsgAgent.cpp: agents, monsters, players and the agent view ----------------------------

void CharMsgOnViewValuePair(CCharReader& r);              // 54
void CharMsgOnAgentRemoved(CCharReader& r);               // 62
void CharMsgOnViewApplyValue(CCharReader& r);             // 72
void CharMsgOnMonsterSet(CCharReader& r);                 // 86
void CharMsgOnMonsterComposites(CCharReader& r);          // 87
void CharMsgOnPlayerName(CCharReader& r);                 // 88
void CharMsgOnPlayerSet(CCharReader& r);                  // 89
void CharMsgOnPlayerClear(CCharReader& r);                // 90
void CharMsgOnControlledEffect(CCharReader& r);           // 92
void CharMsgOnEquipmentPair(CCharReader& r);              // 109
void CharMsgOnEquipmentAll(CCharReader& r);               // 110
void CharMsgOnEquipmentSlot(CCharReader& r);              // 111
void CharMsgOnFormation(CCharReader& r);                  // 112
void CharMsgOnAgentSetAdd(CCharReader& r);                // 113
void CharMsgOnViewMsg135(CCharReader& r);                 // 135
void CharMsgOnViewMsg136(CCharReader& r);                 // 136
void CharMsgOnViewMsg137(CCharReader& r);                 // 137
void CharMsgOnAgentValue(CCharReader& r);                 // 148
void CharMsgOnAgentFlags(CCharReader& r);                 // 155
void CharMsgOnAgentName(CCharReader& r);                  // 156
void CharMsgOnViewQueueEvent(CCharReader& r);             // 162
void CharMsgOnViewRecord(CCharReader& r);                 // 165
void CharMsgOnViewProfessions(CCharReader& r);            // 167
void CharMsgOnViewPair(CCharReader& r);                   // 168
void CharMsgOnViewAttachFile(CCharReader& r);             // 170
void CharMsgOnDisplayAdd(CCharReader& r);                 // 171
void CharMsgOnObserveAgent(CCharReader& r);               // 173
void CharMsgOnObserveMarker(CCharReader& r);              // 174
void CharMsgOnAgentMonsterOverride(CCharReader& r);       // 175
void CharMsgOnOwnName(CCharReader& r);                    // 176
void CharMsgOnPlayerGroup(CCharReader& r);                // 177
void CharMsgOnPlayerLeader(CCharReader& r);               // 178
void CharMsgOnAgentScale(CCharReader& r);                 // 191
void CharMsgOnPlayerValue(CCharReader& r);                // 245
void CharMsgOnAgentGone(CCharReader& r);                  // 249

// --- CharMsgText.cpp: names, coded texts, spoken lines, labels and votes ------------------------

void CharMsgOnAcctNameData(CCharReader& r);               // 49
void CharMsgOnAcctNameSetName(CCharReader& r);            // 50
void CharMsgOnAcctNameSetValues(CCharReader& r);          // 51
void CharMsgOnAcctNameNotice(CCharReader& r);             // 52
void CharMsgOnShowLabel(CCharReader& r);                  // 61
void CharMsgOnCodedTextPiece(CCharReader& r);             // 93
void CharMsgOnCodedTextMessage(CCharReader& r);           // 94
void CharMsgOnCodedTextSpeech(CCharReader& r);            // 95
void CharMsgOnCodedTextFrom(CCharReader& r);              // 96
void CharMsgOnCodedTextPlayer(CCharReader& r);            // 97
void CharMsgOnNpcDialogButton(CCharReader& r);            // 126
void CharMsgOnCodedText2Piece(CCharReader& r);            // 128
void CharMsgOnCodedText2Message(CCharReader& r);          // 129
void CharMsgOnNpcDialogue(CCharReader& r);                // 159
void CharMsgOnMonolog(CCharReader& r);                    // 166
void CharMsgOnKeyedTextReset(CCharReader& r);             // 172
void CharMsgOnValueTextNotice(CCharReader& r);            // 185
void CharMsgOnValueTextAdd(CCharReader& r);               // 186
void CharMsgOnValueTextClear(CCharReader& r);             // 187
void CharMsgOnKeyedTextAdd(CCharReader& r);               // 188
void CharMsgOnKeyedTextFlag(CCharReader& r);              // 189
void CharMsgOnKeyedTextSetText(CCharReader& r);           // 190
void CharMsgOnVoteStart(CCharReader& r);                  // 254

// --- CharMsgValue.cpp: agent values, conditions, statistics, titles and scores ------------------

void CharMsgOnPoolScales(CCharReader& r);                 // 158
void CharMsgOnValue(CCharReader& r);                      // 160
void CharMsgOnValueFromSource(CCharReader& r);            // 161
void CharMsgOnValueFloat(CCharReader& r);                 // 163
void CharMsgOnValueFloatFromSource(CCharReader& r);       // 164
void CharMsgOnScoreValues(CCharReader& r);                // 192
void CharMsgOnScoreSummary(CCharReader& r);               // 193
void CharMsgOnScoreSetAll(CCharReader& r);                // 194
void CharMsgOnScoreAddSlice(CCharReader& r);              // 195
void CharMsgOnStats(CCharReader& r);                      // 234
void CharMsgOnStatValue0(CCharReader& r);                 // 235
void CharMsgOnStatValue1(CCharReader& r);                 // 236
void CharMsgOnStatValue2(CCharReader& r);                 // 237
void CharMsgOnStatValue3(CCharReader& r);                 // 238
void CharMsgOnStatAdd(CCharReader& r);                    // 239
void CharMsgOnStatVis(CCharReader& r);                    // 240
void CharMsgOnConditionFlags(CCharReader& r);             // 241
void CharMsgOnConditionFlagsAlt(CCharReader& r);          // 242
void CharMsgOnTeamToken(CCharReader& r);                  // 243
void CharMsgOnTitleTier(CCharReader& r);                  // 244
void CharMsgOnTitleValue(CCharReader& r);                 // 246
void CharMsgOnTitle(CCharReader& r);                      // 247
void CharMsgOnTitleBits(CCharReader& r);                  // 251
void CharMsgOnTitleBit(CCharReader& r);                   // 252
void CharMsgOnServerPair(CCharReader& r);                 // 253

// --- CharMsgVendor.cpp: NPC events, the accumulated lists and transactions ----------------------

void CharMsgOnIntList(CCharReader& r);                    // 132
void CharMsgOnIntListDone(CCharReader& r);                // 133
void CharMsgOnIntListPairDone(CCharReader& r);            // 134
void CharMsgOnEvent(CCharReader& r);                      // 196
void CharMsgOnEventSource(CCharReader& r);                // 197
void CharMsgOnEventList(CCharReader& r);                  // 198
void CharMsgOnTransactionFailed(CCharReader& r);          // 199
void CharMsgOnEvent3(CCharReader& r);                     // 200
void CharMsgOnEvent2(CCharReader& r);                     // 201
void CharMsgOnEvent1(CCharReader& r);                     // 202
void CharMsgOnEventListFloat(CCharReader& r);             // 203
void CharMsgOnEventPairs(CCharReader& r);                 // 204
void CharMsgOnTransactionDone(CCharReader& r);            // 205
void CharMsgOnEventTyped(CCharReader& r);                 // 206
void CharMsgOnTransactionItemReplaced(CCharReader& r);    // 207
void CharMsgOnIntListsDone(CCharReader& r);               // 213
void CharMsgOnIntListShort(CCharReader& r);               // 216
void CharMsgOnIntList2Short(CCharReader& r);              // 217
void CharMsgOnIntListSel(CCharReader& r);                 // 225
void CharMsgOnIntListsDone2(CCharReader& r);              // 226
void CharMsgOnTransactionQuote(CCharReader& r);           // 248
void CharMsgOnIntList2(CCharReader& r);                   // 250

// --- CharMsgNotice.cpp: the camera, screen effects, windows to open and session values ----------

void CharMsgOnPartyValue(CCharReader& r);                 // 53
void CharMsgOnCameraJitter(CCharReader& r);               // 69
void CharMsgOnCameraJitterFromAgent(CCharReader& r);      // 70
void CharMsgOnCameraJitterAt(CCharReader& r);             // 71
void CharMsgOnClientFlags(CCharReader& r);                // 91
void CharMsgOnFileId(CCharReader& r);                     // 106
void CharMsgOnScreenEffect(CCharReader& r);               // 107
void CharMsgOnBuildParam(CCharReader& r);                 // 124
void CharMsgOnUnreadValue(CCharReader& r);                // 125
void CharMsgOnOpenWindow(CCharReader& r);                 // 131
void CharMsgOnPrefCharData(CCharReader& r);               // 182
