// The mission module's messages on the game-server channel (0): 15 messages the client sends (codes
// 142-157) and 67 it receives (codes 371-438), registered before main. The instance (414), map-load
// (425), progress (421, 422), team party (435), tournament (374-381), observable game (411) and feat
// (386, 404, 432, 433) rows go to the mission client's handler, and so do the match displays' rows (388,
// 390-392, 427-430); every other received message is accepted as it is.
#include "sk/mission/MissionMsg.h"
#include "sk/net/cli/GcCatalogue.h"

// Null from program start, before any initialiser runs, so a row that comes before
// MissionMsgSetHandler is called is simply accepted.
static MsgDispatchProc s_handler;

// There is one slot: a second call replaces the first handler, and null returns the routed rows to
// plain acceptance.
void MissionMsgSetHandler(MsgDispatchProc handler) { s_handler = handler; }

// Stands between the constant table and the handler, which is set at run time. The table can name
// this function at registration, and the current handler is looked up anew for each row. The
// handler's result is passed back unchanged; with no handler the result is 1.
static uint32_t MissionMsgOnRow(const void* record, void* param) {
    return s_handler ? s_handler(record, param) : 1;
}

// Client to server.
static const MsgField s_send142[] = { 142 };
// A layout starts with the message's own code, followed by its fields in order. A message without
// fields, such as this one, is the code alone.
static const MsgField s_send143[] = { 143 };
static const MsgField s_send144[] = { 144 };
static const MsgField s_send145[] = { 145, MSG_STR(20), MSG_BLK(8) };
static const MsgField s_send146[] = { 146 };
// MissionCliFeatRequest fills a record of three 32-bit words in this order: the code, the feat
// class, the category. Changing the fields here means changing that record too.
static const MsgField s_send147[] = { 147, MSG_U16, MSG_U8 };
static const MsgField s_send148[] = { 148, MSG_U32 };
static const MsgField s_send150[] = { 150 };
static const MsgField s_send151[] = { 151, MSG_BLK(16) };
static const MsgField s_send152[] = { 152, MSG_U8, MSG_U8 };
static const MsgField s_send153[] = { 153, MSG_ARR(112, 0) };
static const MsgField s_send154[] = { 154, MSG_U16 };
static const MsgField s_send155[] = { 155, MSG_U8 };
static const MsgField s_send156[] = { 156, MSG_U8 };
static const MsgField s_send157[] = { 157, MSG_U32, MSG_U16, MSG_U8 };

// Each line pairs a layout with its length, taken from the same array, so a field added to a
// layout needs no change here. A new layout does need its own line, or it never reaches the
// catalogue. There is no 149, so a row's position cannot be worked out from its code.
static const MsgSendDef s_send[] = {
    { s_send142, MSG_ROW_WORDS(s_send142) },
    { s_send143, MSG_ROW_WORDS(s_send143) },
    { s_send144, MSG_ROW_WORDS(s_send144) },
    { s_send145, MSG_ROW_WORDS(s_send145) },
    { s_send146, MSG_ROW_WORDS(s_send146) },
    { s_send147, MSG_ROW_WORDS(s_send147) },
    { s_send148, MSG_ROW_WORDS(s_send148) },
    { s_send150, MSG_ROW_WORDS(s_send150) },
    { s_send151, MSG_ROW_WORDS(s_send151) },
    { s_send152, MSG_ROW_WORDS(s_send152) },
    { s_send153, MSG_ROW_WORDS(s_send153) },
    { s_send154, MSG_ROW_WORDS(s_send154) },
    { s_send155, MSG_ROW_WORDS(s_send155) },
    { s_send156, MSG_ROW_WORDS(s_send156) },
    { s_send157, MSG_ROW_WORDS(s_send157) },
};

// Server to client.
static const MsgField s_recv371[] = { 371, MSG_U8 };
static const MsgField s_recv372[] = { 372 };
static const MsgField s_recv373[] = { 373 };
// Has the same fields in the same order as 377. A handler that reads both with one set of field
// numbers depends on the two staying alike.
static const MsgField s_recv374[] = {
    374, MSG_U32, MSG_U8, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U8, MSG_U8, MSG_U8,
    MSG_U8, MSG_U8, MSG_U16, MSG_U16, MSG_U16, MSG_U16, MSG_U16, MSG_U32, MSG_U8, MSG_U8, MSG_U32, MSG_U8,
};
static const MsgField s_recv375[] = { 375, MSG_U32 };
static const MsgField s_recv376[] = { 376, MSG_U32 };
static const MsgField s_recv377[] = {
    377, MSG_U32, MSG_U8, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U8, MSG_U8, MSG_U8,
    MSG_U8, MSG_U8, MSG_U16, MSG_U16, MSG_U16, MSG_U16, MSG_U16, MSG_U32, MSG_U8, MSG_U8, MSG_U32, MSG_U8,
};
// Same fields as 380; only the code tells the two apart.
static const MsgField s_recv378[] = { 378, MSG_U32, MSG_U16, MSG_U8, MSG_STR(64) };
static const MsgField s_recv379[] = { 379, MSG_U32, MSG_U16 };
static const MsgField s_recv380[] = { 380, MSG_U32, MSG_U16, MSG_U8, MSG_STR(64) };
static const MsgField s_recv381[] = {
    381, MSG_U16, MSG_STR(64), MSG_STR(6), MSG_U16, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U16, MSG_U16, MSG_U8,
    MSG_U8, MSG_U8, MSG_U8, MSG_U16, MSG_U16, MSG_U32, MSG_U32, MSG_U32, MSG_U8,
};
static const MsgField s_recv382[] = { 382, MSG_U32, MSG_U16, MSG_U8 };
static const MsgField s_recv383[] = { 383, MSG_U8 };
static const MsgField s_recv384[] = { 384 };
static const MsgField s_recv385[] = { 385, MSG_U8, MSG_U8, MSG_U8, MSG_U8 };
// Holds a name and nothing else, neither list key nor entry position. MissionFeats.cpp therefore
// adds it to the last entry received, and a 386 that comes before any 433 makes it drop the list.
static const MsgField s_recv386[] = { 386, MSG_STR(20) };
// Has no fields, so its arrival is the whole message, yet it still goes to the handler. The codes
// skip 387.
static const MsgField s_recv388[] = { 388 };
static const MsgField s_recv389[] = { 389, MSG_U32 };
// Starts with the same two fields as 392 and adds two numbers after them.
static const MsgField s_recv390[] = { 390, MSG_STR(122), MSG_U8, MSG_U32, MSG_U32 };
static const MsgField s_recv391[] = { 391, MSG_U32 };
static const MsgField s_recv392[] = { 392, MSG_STR(122), MSG_U8 };
static const MsgField s_recv393[] = { 393, MSG_STR(128), MSG_U32 };
static const MsgField s_recv394[] = { 394, MSG_STR(128), MSG_STR(256) };
static const MsgField s_recv395[] = { 395, MSG_STR(128), MSG_U32 };
// This row and 397 are also routed to the handler, as their lines in s_recv show.
static const MsgField s_recv396[] = { 396, MSG_U32 };
static const MsgField s_recv397[] = { 397, MSG_BLK(16), MSG_STR(20), MSG_U16, MSG_ARR(1024, 0) };
static const MsgField s_recv398[] = { 398 };
static const MsgField s_recv399[] = { 399 };
static const MsgField s_recv400[] = { 400, MSG_U32 };
static const MsgField s_recv401[] = { 401, MSG_U8 };
static const MsgField s_recv402[] = { 402, MSG_U16 };
static const MsgField s_recv403[] = { 403 };
// Read by MissionFeatsOnRow as word 0 the feat class, word 1 the category and word 2 the number of
// entries announced. Field numbers there start after the code, so inserting a field here shifts
// what that function reads.
static const MsgField s_recv404[] = { 404, MSG_U16, MSG_U16, MSG_U32 };
static const MsgField s_recv405[] = { 405, MSG_U8, MSG_U32 };
static const MsgField s_recv406[] = { 406, MSG_U16 };
static const MsgField s_recv407[] = {
    407, MSG_U16, MSG_U8, MSG_U8, MSG_U8, MSG_U32, MSG_STR(64), MSG_REP(8), MSG_STR(20),
};
static const MsgField s_recv408[] = { 408, MSG_U16, MSG_U8 };
static const MsgField s_recv409[] = { 409, MSG_U8 };
// Its fields come again in the same order at the end of 425, except that 425 has a 20-character
// text before the last block.
static const MsgField s_recv410[] = { 410, MSG_U32, MSG_U32X2_TAG(1), MSG_U16, MSG_U8, MSG_U8, MSG_BLK(8) };
static const MsgField s_recv411[] = { 411, MSG_ARR(1024, 0) };
static const MsgField s_recv412[] = { 412, MSG_U8, MSG_U16, MSG_U32 };
static const MsgField s_recv413[] = { 413, MSG_U8 };
// These six fields also open 425, so the start of both rows can be read with the same field
// numbers. A change to one layout alone would break that.
static const MsgField s_recv414[] = { 414, MSG_U32_TAG(5), MSG_U16, MSG_U8, MSG_U32, MSG_U8, MSG_U8 };
static const MsgField s_recv415[] = { 415, MSG_U32 };
static const MsgField s_recv416[] = { 416, MSG_U16 };
static const MsgField s_recv417[] = { 417, MSG_STR(122) };
static const MsgField s_recv418[] = {
    418, MSG_U32, MSG_U16, MSG_U16, MSG_U8, MSG_U8, MSG_U8, MSG_REP(2), MSG_U8, MSG_U8, MSG_U8, MSG_U8,
    MSG_U8, MSG_U8, MSG_U8, MSG_U16, MSG_U8, MSG_STR(48),
};
static const MsgField s_recv419[] = { 419 };
static const MsgField s_recv420[] = { 420, MSG_REP(16), MSG_U16, MSG_U32 };
// Begins like 424, with a byte and two texts, then adds a byte and four numbers. Only this one of
// the two goes to the handler; 424 is just accepted.
static const MsgField s_recv421[] = {
    421, MSG_U8, MSG_STR(122), MSG_STR(122), MSG_U8, MSG_U32, MSG_U32, MSG_U32, MSG_U32,
};
static const MsgField s_recv422[] = { 422, MSG_U8 };
static const MsgField s_recv423[] = { 423, MSG_U8, MSG_U8, MSG_U32, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv424[] = { 424, MSG_U8, MSG_STR(122), MSG_STR(122) };
static const MsgField s_recv425[] = {
    425, MSG_U32_TAG(5), MSG_U16, MSG_U8, MSG_U32, MSG_U8, MSG_U8, MSG_U32, MSG_U32X2_TAG(1), MSG_U16, MSG_U8,
    MSG_U8, MSG_STR(20), MSG_BLK(8),
};
static const MsgField s_recv426[] = { 426, MSG_BLK(24), MSG_U32, MSG_U8, MSG_U16, MSG_U8, MSG_U32 };
static const MsgField s_recv427[] = {
    427, MSG_U8, MSG_U8, MSG_U32, MSG_STR(122), MSG_U32, MSG_STR(122), MSG_U32, MSG_U8, MSG_U8,
};
static const MsgField s_recv428[] = { 428, MSG_U8 };
// Same layout as 430, and both go to the handler, which has to look at the code to tell them
// apart.
static const MsgField s_recv429[] = { 429, MSG_U8, MSG_U32 };
static const MsgField s_recv430[] = { 430, MSG_U8, MSG_U32 };
static const MsgField s_recv431[] = { 431, MSG_U8 };
// The single number is the list key, class << 8 | category, whereas 404 sends the two apart. A
// list opened by 404 with class 1 and category 4 is closed only by 260 (0x104); another value
// makes MissionFeats.cpp drop the list.
static const MsgField s_recv432[] = { 432, MSG_U32 };
// OnEntry reads word 0 as the position, word 1 as the score, word 2 as flags of which it uses bit
// 0, and field 3 as the name. The two middle numbers have the same type, so swapping them would go
// unnoticed by the compiler.
static const MsgField s_recv433[] = { 433, MSG_U16, MSG_U32, MSG_U32, MSG_STR(20) };
// Close to 433 in code and fields, but not part of a feat list: it is accepted without reaching
// the handler.
static const MsgField s_recv434[] = { 434, MSG_U16, MSG_U32, MSG_U8, MSG_U8, MSG_U8, MSG_STR(20) };
static const MsgField s_recv435[] = {
    435, MSG_U16, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U16, MSG_U8, MSG_U32, MSG_U32, MSG_STR(32),
    MSG_STR(6),
};
static const MsgField s_recv436[] = { 436, MSG_STR(122) };
static const MsgField s_recv437[] = { 437, MSG_U32 };
static const MsgField s_recv438[] = { 438, MSG_U16, MSG_U8, MSG_U32 };

// The third column decides what becomes of a message: MsgDispatchAccept takes it without telling
// the mission client, MissionMsgOnRow passes it on. To start handling a message, change its entry
// here and teach the handler its code. As in s_send, the length must be taken from the layout on
// the same line, since a mismatched pair would still compile.
static const MsgRecvDef s_recv[] = {
    { s_recv371, MSG_ROW_WORDS(s_recv371), MsgDispatchAccept },
    { s_recv372, MSG_ROW_WORDS(s_recv372), MsgDispatchAccept },
    { s_recv373, MSG_ROW_WORDS(s_recv373), MsgDispatchAccept },
    { s_recv374, MSG_ROW_WORDS(s_recv374), MissionMsgOnRow },
    { s_recv375, MSG_ROW_WORDS(s_recv375), MissionMsgOnRow },
    { s_recv376, MSG_ROW_WORDS(s_recv376), MissionMsgOnRow },
    { s_recv377, MSG_ROW_WORDS(s_recv377), MissionMsgOnRow },
    { s_recv378, MSG_ROW_WORDS(s_recv378), MissionMsgOnRow },
    { s_recv379, MSG_ROW_WORDS(s_recv379), MissionMsgOnRow },
    { s_recv380, MSG_ROW_WORDS(s_recv380), MissionMsgOnRow },
    { s_recv381, MSG_ROW_WORDS(s_recv381), MissionMsgOnRow },
    { s_recv382, MSG_ROW_WORDS(s_recv382), MsgDispatchAccept },
    { s_recv383, MSG_ROW_WORDS(s_recv383), MsgDispatchAccept },
    { s_recv384, MSG_ROW_WORDS(s_recv384), MsgDispatchAccept },
    { s_recv385, MSG_ROW_WORDS(s_recv385), MsgDispatchAccept },
    { s_recv386, MSG_ROW_WORDS(s_recv386), MissionMsgOnRow },
    { s_recv388, MSG_ROW_WORDS(s_recv388), MissionMsgOnRow },
    { s_recv389, MSG_ROW_WORDS(s_recv389), MsgDispatchAccept },
    { s_recv390, MSG_ROW_WORDS(s_recv390), MissionMsgOnRow },
    { s_recv391, MSG_ROW_WORDS(s_recv391), MissionMsgOnRow },
    { s_recv392, MSG_ROW_WORDS(s_recv392), MissionMsgOnRow },
    { s_recv393, MSG_ROW_WORDS(s_recv393), MsgDispatchAccept },
    { s_recv394, MSG_ROW_WORDS(s_recv394), MsgDispatchAccept },
    { s_recv395, MSG_ROW_WORDS(s_recv395), MsgDispatchAccept },
    { s_recv396, MSG_ROW_WORDS(s_recv396), MissionMsgOnRow },
    { s_recv397, MSG_ROW_WORDS(s_recv397), MissionMsgOnRow },
    { s_recv398, MSG_ROW_WORDS(s_recv398), MsgDispatchAccept },
    { s_recv399, MSG_ROW_WORDS(s_recv399), MsgDispatchAccept },
    { s_recv400, MSG_ROW_WORDS(s_recv400), MsgDispatchAccept },
    { s_recv401, MSG_ROW_WORDS(s_recv401), MsgDispatchAccept },
    { s_recv402, MSG_ROW_WORDS(s_recv402), MsgDispatchAccept },
    { s_recv403, MSG_ROW_WORDS(s_recv403), MsgDispatchAccept },
    { s_recv404, MSG_ROW_WORDS(s_recv404), MissionMsgOnRow },
    { s_recv405, MSG_ROW_WORDS(s_recv405), MsgDispatchAccept },
    { s_recv406, MSG_ROW_WORDS(s_recv406), MsgDispatchAccept },
    { s_recv407, MSG_ROW_WORDS(s_recv407), MsgDispatchAccept },
    { s_recv408, MSG_ROW_WORDS(s_recv408), MsgDispatchAccept },
    { s_recv409, MSG_ROW_WORDS(s_recv409), MsgDispatchAccept },
    { s_recv410, MSG_ROW_WORDS(s_recv410), MsgDispatchAccept },
    { s_recv411, MSG_ROW_WORDS(s_recv411), MissionMsgOnRow },
    { s_recv412, MSG_ROW_WORDS(s_recv412), MsgDispatchAccept },
    { s_recv413, MSG_ROW_WORDS(s_recv413), MsgDispatchAccept },
    { s_recv414, MSG_ROW_WORDS(s_recv414), MissionMsgOnRow },
    { s_recv415, MSG_ROW_WORDS(s_recv415), MsgDispatchAccept },
    { s_recv416, MSG_ROW_WORDS(s_recv416), MsgDispatchAccept },
    { s_recv417, MSG_ROW_WORDS(s_recv417), MsgDispatchAccept },
    { s_recv418, MSG_ROW_WORDS(s_recv418), MsgDispatchAccept },
    { s_recv419, MSG_ROW_WORDS(s_recv419), MsgDispatchAccept },
    { s_recv420, MSG_ROW_WORDS(s_recv420), MsgDispatchAccept },
    { s_recv421, MSG_ROW_WORDS(s_recv421), MissionMsgOnRow },
    { s_recv422, MSG_ROW_WORDS(s_recv422), MissionMsgOnRow },
    { s_recv423, MSG_ROW_WORDS(s_recv423), MsgDispatchAccept },
    { s_recv424, MSG_ROW_WORDS(s_recv424), MsgDispatchAccept },
    { s_recv425, MSG_ROW_WORDS(s_recv425), MissionMsgOnRow },
    { s_recv426, MSG_ROW_WORDS(s_recv426), MsgDispatchAccept },
    { s_recv427, MSG_ROW_WORDS(s_recv427), MissionMsgOnRow },
    { s_recv428, MSG_ROW_WORDS(s_recv428), MissionMsgOnRow },
    { s_recv429, MSG_ROW_WORDS(s_recv429), MissionMsgOnRow },
    { s_recv430, MSG_ROW_WORDS(s_recv430), MissionMsgOnRow },
    { s_recv431, MSG_ROW_WORDS(s_recv431), MsgDispatchAccept },
    { s_recv432, MSG_ROW_WORDS(s_recv432), MissionMsgOnRow },
    { s_recv433, MSG_ROW_WORDS(s_recv433), MissionMsgOnRow },
    { s_recv434, MSG_ROW_WORDS(s_recv434), MsgDispatchAccept },
    { s_recv435, MSG_ROW_WORDS(s_recv435), MissionMsgOnRow },
    { s_recv436, MSG_ROW_WORDS(s_recv436), MsgDispatchAccept },
    { s_recv437, MSG_ROW_WORDS(s_recv437), MsgDispatchAccept },
    { s_recv438, MSG_ROW_WORDS(s_recv438), MsgDispatchAccept },
};

// The row counts come from the arrays themselves, so adding a line to either table is enough. The
// catalogue points at the tables rather than holding them, which is why they are static and last
// for the whole run.
const GcCatalogue GC_MISSION_MSG_CATALOGUE = { "Mission", s_send, GC_ROWS(s_send), s_recv, GC_ROWS(s_recv) };
// The flag exists for its initialiser, which registers the catalogue as a side effect; nothing
// here reads the value, hence maybe_unused. It has to stay below the catalogue and the tables,
// because initialisation within a file runs from top to bottom. The order between files is not
// fixed, so initialisers elsewhere must not count on these messages being registered already.
[[maybe_unused]] static const bool s_registered = GcCatalogueRegister(&GC_MISSION_MSG_CATALOGUE);
