// The party module's messages on the game-server channel (0): 27 messages the client sends (codes
// 159-185) and 52 it receives (codes 439-491), registered before main. The party client reads the
// rows its header names (sk/party/cli/PartyCli.h); the others are accepted as they are.
#include "sk/net/cli/GcCatalogue.h"
#include "sk/party/cli/PartyCli.h"

// Client to server.
static const MsgField s_send159[] = { 159 };
// The first element of a row is the message's own code and the rest are its fields in order, so a
// row like this one sends nothing beyond the code.
static const MsgField s_send160[] = { 160 };
static const MsgField s_send161[] = { 161 };
static const MsgField s_send162[] = { 162, MSG_U8 };
static const MsgField s_send163[] = { 163, MSG_U16 };
static const MsgField s_send164[] = { 164, MSG_U16 };
static const MsgField s_send165[] = { 165, MSG_U16 };
static const MsgField s_send166[] = { 166, MSG_U16 };
static const MsgField s_send167[] = { 167, MSG_U16 };
// The text limit of 20 is the one that the name in rows 452 and 482 also carries.
static const MsgField s_send168[] = { 168, MSG_STR(20) };
static const MsgField s_send169[] = { 169 };
static const MsgField s_send170[] = { 170 };
// Field order is part of the message: here the byte comes before the text, and swapping the two
// would change what is sent even though the row would still compile.
static const MsgField s_send171[] = { 171, MSG_U8, MSG_STR(64) };
static const MsgField s_send172[] = { 172, MSG_U8 };
static const MsgField s_send173[] = { 173, MSG_U16, MSG_U32, MSG_U8 };
static const MsgField s_send174[] = { 174 };
static const MsgField s_send175[] = { 175, MSG_U16 };
static const MsgField s_send176[] = { 176, MSG_U16 };
static const MsgField s_send177[] = { 177, MSG_U8, MSG_STR(32), MSG_U16 };
static const MsgField s_send178[] = { 178 };
static const MsgField s_send179[] = { 179, MSG_U16 };
static const MsgField s_send180[] = { 180, MSG_U16 };
static const MsgField s_send181[] = { 181, MSG_U8 };
static const MsgField s_send182[] = { 182, MSG_U8 };
// This is the one row in the table with a MSG_BLK field; its 16 sits between the code and the
// closing byte.
static const MsgField s_send183[] = { 183, MSG_BLK(16), MSG_U8 };
// The 16-bit and 8-bit fields alternate here, so a sender has to fill five values in exactly this
// order: U16, U8, U16, U8, U8.
static const MsgField s_send184[] = { 184, MSG_U16, MSG_U8, MSG_U16, MSG_U8, MSG_U8 };
static const MsgField s_send185[] = { 185, MSG_U8 };

// An entry names its row twice, once as the pointer and once for MSG_ROW_WORDS, and both must be
// the same array; a copied entry with one name left unchanged would pair a row with another row's
// length. The entries run from 159 to 185 without a gap, which gives the 27 messages.
static const MsgSendDef s_send[] = {
    { s_send159, MSG_ROW_WORDS(s_send159) },
    { s_send160, MSG_ROW_WORDS(s_send160) },
    { s_send161, MSG_ROW_WORDS(s_send161) },
    { s_send162, MSG_ROW_WORDS(s_send162) },
    { s_send163, MSG_ROW_WORDS(s_send163) },
    { s_send164, MSG_ROW_WORDS(s_send164) },
    { s_send165, MSG_ROW_WORDS(s_send165) },
    { s_send166, MSG_ROW_WORDS(s_send166) },
    { s_send167, MSG_ROW_WORDS(s_send167) },
    { s_send168, MSG_ROW_WORDS(s_send168) },
    { s_send169, MSG_ROW_WORDS(s_send169) },
    { s_send170, MSG_ROW_WORDS(s_send170) },
    { s_send171, MSG_ROW_WORDS(s_send171) },
    { s_send172, MSG_ROW_WORDS(s_send172) },
    { s_send173, MSG_ROW_WORDS(s_send173) },
    { s_send174, MSG_ROW_WORDS(s_send174) },
    { s_send175, MSG_ROW_WORDS(s_send175) },
    { s_send176, MSG_ROW_WORDS(s_send176) },
    { s_send177, MSG_ROW_WORDS(s_send177) },
    { s_send178, MSG_ROW_WORDS(s_send178) },
    { s_send179, MSG_ROW_WORDS(s_send179) },
    { s_send180, MSG_ROW_WORDS(s_send180) },
    { s_send181, MSG_ROW_WORDS(s_send181) },
    { s_send182, MSG_ROW_WORDS(s_send182) },
    { s_send183, MSG_ROW_WORDS(s_send183) },
    { s_send184, MSG_ROW_WORDS(s_send184) },
    { s_send185, MSG_ROW_WORDS(s_send185) },
};

// Server to client.
static const MsgField s_recv439[] = { 439, MSG_U16, MSG_U8 };
// BattleListed reads the id, the type, the name, the count and the tournament from here in this
// order. It finds the numbers behind the name by arithmetic on PARTY_CLI_BATTLE_NAME_CHARS, so the
// text limit of this row and that constant have to change together.
static const MsgField s_recv440[] = { 440, MSG_U8, MSG_U8, MSG_STR(32), MSG_U32, MSG_U8, MSG_U32 };
// There is no payload because the message concerns the whole battle list: the dispatcher empties
// it.
static const MsgField s_recv441[] = { 441 };
// The fields are the same as those of 440, but this row is registered with MsgDispatchAccept, so
// it never reaches the battle list.
static const MsgField s_recv442[] = { 442, MSG_U8, MSG_U8, MSG_STR(32), MSG_U32, MSG_U8, MSG_U32 };
static const MsgField s_recv443[] = { 443 };
static const MsgField s_recv444[] = { 444, MSG_U8 };
static const MsgField s_recv445[] = { 445, MSG_U8 };
static const MsgField s_recv446[] = { 446 };
static const MsgField s_recv447[] = { 447 };
// The order is refusal code, kind, text. ServerError picks the broadcast by the kind, where 8
// means a battle.
static const MsgField s_recv448[] = { 448, MSG_U16, MSG_U8, MSG_STR(122) };
static const MsgField s_recv449[] = { 449, MSG_U8 };
static const MsgField s_recv450[] = { 450, MSG_U32 };
static const MsgField s_recv451[] = { 451, MSG_U8 };
// Joined reads the party, the player id and the name; it does not look at the two closing bytes.
static const MsgField s_recv452[] = { 452, MSG_U16, MSG_U16, MSG_STR(20), MSG_U8, MSG_U8 };
static const MsgField s_recv453[] = { 453, MSG_U16, MSG_U16 };
static const MsgField s_recv454[] = { 454, MSG_U16 };
// HeroJoined takes the first four fields, the party and the three words of the hero's entry. The
// closing byte is not read there.
static const MsgField s_recv455[] = { 455, MSG_U16, MSG_U16, MSG_U16, MSG_U8, MSG_U8 };
static const MsgField s_recv456[] = { 456, MSG_U16, MSG_U16, MSG_U16 };
static const MsgField s_recv457[] = { 457, MSG_U16 };
static const MsgField s_recv458[] = { 458, MSG_U16 };
// Rows 459 to 462 share one shape, a party id. What tells them apart is the code itself, which the
// dispatcher turns into a reason from 0 to 3.
static const MsgField s_recv459[] = { 459, MSG_U16 };
static const MsgField s_recv460[] = { 460, MSG_U16 };
static const MsgField s_recv461[] = { 461, MSG_U16 };
static const MsgField s_recv462[] = { 462, MSG_U16 };
// A nonzero byte raises the membership lock by one and zero lowers it by one, so this is a step of
// a counter and not the lock's state.
static const MsgField s_recv463[] = { 463, MSG_U8 };
static const MsgField s_recv464[] = { 464, MSG_U16, MSG_U16, MSG_U8 };
static const MsgField s_recv465[] = { 465, MSG_U16, MSG_U16 };
static const MsgField s_recv466[] = { 466, MSG_U16, MSG_U16 };
static const MsgField s_recv467[] = { 467, MSG_U16, MSG_U16 };
static const MsgField s_recv468[] = { 468, MSG_U16, MSG_U16 };
static const MsgField s_recv469[] = { 469, MSG_U16, MSG_U16 };
// Unlike 466 and 467, where the code says whether the flag is set or cleared, this message carries
// the new state in its third field.
static const MsgField s_recv470[] = { 470, MSG_U16, MSG_U16, MSG_U8 };
static const MsgField s_recv471[] = { 471, MSG_U16 };
static const MsgField s_recv472[] = { 472, MSG_U16 };
static const MsgField s_recv473[] = { 473, MSG_STR(122) };
static const MsgField s_recv474[] = { 474 };
static const MsgField s_recv475[] = { 475, MSG_U8 };
// ReadyOffered reads this as a count, room for 16 ids of 16 bits (8 words), a second count, and
// then groups of three words. The ids therefore start at word 1, the second count is word 9 and
// the first group is words 10 to 12. Changing the 16 of the array would move everything behind it
// and break READY_OPTIONS_WORD.
static const MsgField s_recv476[] = { 476, MSG_ARR(16, 1), MSG_REP(16), MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv477[] = { 477 };
static const MsgField s_recv478[] = { 478, MSG_U8, MSG_U8, MSG_STR(122) };
static const MsgField s_recv479[] = { 479, MSG_U16, MSG_U8 };
static const MsgField s_recv480[] = { 480, MSG_U16, MSG_U16 };
static const MsgField s_recv481[] = { 481, MSG_U16, MSG_U16 };
// Rows 482 to 485 are passed on whole by PartyCliDispatch to PartyCliSearchDispatch, so their
// field order matters there and not in the party lists.
static const MsgField s_recv482[] = {
    482, MSG_U16, MSG_U16, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_STR(32), MSG_STR(20), MSG_U8, MSG_U8,
    MSG_U8, MSG_U32,
};
static const MsgField s_recv483[] = { 483, MSG_U16 };
static const MsgField s_recv484[] = { 484, MSG_U16 };
static const MsgField s_recv485[] = { 485, MSG_U16, MSG_U8, MSG_U8 };
// Code 486 has no row. The codes 439 to 491 span 53 numbers, which leaves 52 rows.
static const MsgField s_recv487[] = { 487, MSG_U16, MSG_U8, MSG_U8 };
static const MsgField s_recv488[] = { 488, MSG_U8 };
static const MsgField s_recv489[] = { 489, MSG_STR(122) };
static const MsgField s_recv490[] = { 490, MSG_U8 };
static const MsgField s_recv491[] = { 491, MSG_U8 };

// The third column decides whether a message has any effect on the party client. The 38 rows with
// PartyCliDispatch match the codes its switch handles, and the other 14 are accepted without being
// read. To start using one of those, change its handler here and add a case there: with the
// handler alone, the message would end in the switch's default branch.
static const MsgRecvDef s_recv[] = {
    { s_recv439, MSG_ROW_WORDS(s_recv439), PartyCliDispatch },
    { s_recv440, MSG_ROW_WORDS(s_recv440), PartyCliDispatch },
    { s_recv441, MSG_ROW_WORDS(s_recv441), PartyCliDispatch },
    { s_recv442, MSG_ROW_WORDS(s_recv442), MsgDispatchAccept },
    { s_recv443, MSG_ROW_WORDS(s_recv443), MsgDispatchAccept },
    { s_recv444, MSG_ROW_WORDS(s_recv444), PartyCliDispatch },
    { s_recv445, MSG_ROW_WORDS(s_recv445), MsgDispatchAccept },
    { s_recv446, MSG_ROW_WORDS(s_recv446), PartyCliDispatch },
    { s_recv447, MSG_ROW_WORDS(s_recv447), MsgDispatchAccept },
    { s_recv448, MSG_ROW_WORDS(s_recv448), PartyCliDispatch },
    { s_recv449, MSG_ROW_WORDS(s_recv449), PartyCliDispatch },
    { s_recv450, MSG_ROW_WORDS(s_recv450), MsgDispatchAccept },
    { s_recv451, MSG_ROW_WORDS(s_recv451), PartyCliDispatch },
    { s_recv452, MSG_ROW_WORDS(s_recv452), PartyCliDispatch },
    { s_recv453, MSG_ROW_WORDS(s_recv453), PartyCliDispatch },
    { s_recv454, MSG_ROW_WORDS(s_recv454), PartyCliDispatch },
    { s_recv455, MSG_ROW_WORDS(s_recv455), PartyCliDispatch },
    { s_recv456, MSG_ROW_WORDS(s_recv456), PartyCliDispatch },
    { s_recv457, MSG_ROW_WORDS(s_recv457), PartyCliDispatch },
    { s_recv458, MSG_ROW_WORDS(s_recv458), PartyCliDispatch },
    { s_recv459, MSG_ROW_WORDS(s_recv459), PartyCliDispatch },
    { s_recv460, MSG_ROW_WORDS(s_recv460), PartyCliDispatch },
    { s_recv461, MSG_ROW_WORDS(s_recv461), PartyCliDispatch },
    { s_recv462, MSG_ROW_WORDS(s_recv462), PartyCliDispatch },
    { s_recv463, MSG_ROW_WORDS(s_recv463), PartyCliDispatch },
    { s_recv464, MSG_ROW_WORDS(s_recv464), PartyCliDispatch },
    { s_recv465, MSG_ROW_WORDS(s_recv465), PartyCliDispatch },
    { s_recv466, MSG_ROW_WORDS(s_recv466), PartyCliDispatch },
    { s_recv467, MSG_ROW_WORDS(s_recv467), PartyCliDispatch },
    { s_recv468, MSG_ROW_WORDS(s_recv468), PartyCliDispatch },
    { s_recv469, MSG_ROW_WORDS(s_recv469), PartyCliDispatch },
    { s_recv470, MSG_ROW_WORDS(s_recv470), PartyCliDispatch },
    { s_recv471, MSG_ROW_WORDS(s_recv471), PartyCliDispatch },
    { s_recv472, MSG_ROW_WORDS(s_recv472), MsgDispatchAccept },
    { s_recv473, MSG_ROW_WORDS(s_recv473), MsgDispatchAccept },
    { s_recv474, MSG_ROW_WORDS(s_recv474), PartyCliDispatch },
    { s_recv475, MSG_ROW_WORDS(s_recv475), PartyCliDispatch },
    { s_recv476, MSG_ROW_WORDS(s_recv476), PartyCliDispatch },
    { s_recv477, MSG_ROW_WORDS(s_recv477), PartyCliDispatch },
    { s_recv478, MSG_ROW_WORDS(s_recv478), MsgDispatchAccept },
    { s_recv479, MSG_ROW_WORDS(s_recv479), PartyCliDispatch },
    { s_recv480, MSG_ROW_WORDS(s_recv480), PartyCliDispatch },
    { s_recv481, MSG_ROW_WORDS(s_recv481), MsgDispatchAccept },
    { s_recv482, MSG_ROW_WORDS(s_recv482), PartyCliDispatch },
    { s_recv483, MSG_ROW_WORDS(s_recv483), PartyCliDispatch },
    { s_recv484, MSG_ROW_WORDS(s_recv484), PartyCliDispatch },
    { s_recv485, MSG_ROW_WORDS(s_recv485), PartyCliDispatch },
    { s_recv487, MSG_ROW_WORDS(s_recv487), MsgDispatchAccept },
    { s_recv488, MSG_ROW_WORDS(s_recv488), MsgDispatchAccept },
    { s_recv489, MSG_ROW_WORDS(s_recv489), MsgDispatchAccept },
    { s_recv490, MSG_ROW_WORDS(s_recv490), MsgDispatchAccept },
    { s_recv491, MSG_ROW_WORDS(s_recv491), MsgDispatchAccept },
};

// The row counts are taken from the arrays themselves, so a row added to a table is registered
// without another number to update.
const GcCatalogue GC_PARTY_MSG_CATALOGUE = { "Party", s_send, GC_ROWS(s_send), s_recv, GC_ROWS(s_recv) };
// The variable exists so that its initialiser runs the registration during static initialisation.
// It stands below the catalogue and the tables, which have static storage, so the address handed
// over stays valid for the whole run.
[[maybe_unused]] static const bool s_registered = GcCatalogueRegister(&GC_PARTY_MSG_CATALOGUE);
