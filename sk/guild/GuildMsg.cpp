// The guild module's messages on the game-server channel (0): 13 messages the client sends (codes
// 186-198) and 31 it receives (codes 281-311), registered before main. The guild client reads every received row
// (sk/guild/GuildCli.h says how).
#include "sk/guild/GuildCli.h"
#include "sk/net/cli/GcCatalogue.h"

// Client to server.
static const MsgField s_send186[] = { 186, MSG_U32, MSG_STR(20) };
static const MsgField s_send187[] = { 187, MSG_U32, MSG_STR(20) };
// The string is 32 wide, so it holds a guild name (GUILD_CLI_GUILD_NAME_CHARS) as well as a
// 20-wide player name. The byte follows the string here but precedes it in 198, so the two records
// differ in layout.
static const MsgField s_send188[] = { 188, MSG_U32, MSG_STR(32), MSG_U8 };
// The block and the byte match the key and type that identify an invitation in 294 and 295. The
// index the caller passes is local to the client's list and has no field here.
static const MsgField s_send189[] = { 189, MSG_U32, MSG_BLK(16), MSG_U8 };
static const MsgField s_send190[] = { 190, MSG_U32, MSG_BLK(16), MSG_U8 };
static const MsgField s_send191[] = { 191, MSG_U32, MSG_STR(20) };
static const MsgField s_send192[] = { 192, MSG_U32, MSG_U16 };
static const MsgField s_send193[] = { 193, MSG_U32, MSG_STR(20) };
static const MsgField s_send194[] = { 194, MSG_U32 };
static const MsgField s_send195[] = { 195, MSG_U32 };
static const MsgField s_send196[] = { 196, MSG_U32, MSG_STR(20) };
// 256 equals GUILD_CLI_MOTD_CHARS and the text width of 306; change the three together.
static const MsgField s_send197[] = { 197, MSG_U32, MSG_STR(256) };
static const MsgField s_send198[] = { 198, MSG_U32, MSG_U8, MSG_STR(32) };

// Both columns of an entry must name the same row, since the length is taken from the array named
// in the second.
static const MsgSendDef s_send[] = {
    { s_send186, MSG_ROW_WORDS(s_send186) },
    { s_send187, MSG_ROW_WORDS(s_send187) },
    { s_send188, MSG_ROW_WORDS(s_send188) },
    { s_send189, MSG_ROW_WORDS(s_send189) },
    { s_send190, MSG_ROW_WORDS(s_send190) },
    { s_send191, MSG_ROW_WORDS(s_send191) },
    { s_send192, MSG_ROW_WORDS(s_send192) },
    { s_send193, MSG_ROW_WORDS(s_send193) },
    { s_send194, MSG_ROW_WORDS(s_send194) },
    { s_send195, MSG_ROW_WORDS(s_send195) },
    { s_send196, MSG_ROW_WORDS(s_send196) },
    { s_send197, MSG_ROW_WORDS(s_send197) },
    { s_send198, MSG_ROW_WORDS(s_send198) },
};

// Server to client.
static const MsgField s_recv281[] = { 281, MSG_U16, MSG_BLK(16), MSG_U8, MSG_U32 };
static const MsgField s_recv282[] = { 282, MSG_BLK(16) };
static const MsgField s_recv283[] = { 283, MSG_U16, MSG_BLK(16), MSG_U8 };
static const MsgField s_recv284[] = { 284 };
// The thirteen fields are mission, faction, state, points, name, tag, five cape bytes, emblem and
// overlay. The layout is the same for state 0, although the fields after the state are then not
// read.
static const MsgField s_recv285[] = {
    285, MSG_U16, MSG_U8, MSG_U8, MSG_U32, MSG_STR(32), MSG_STR(6), MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8,
    MSG_U16, MSG_U8,
};
// Points come before the faction here; 293 has them the other way round.
static const MsgField s_recv286[] = { 286, MSG_U32, MSG_U8 };
static const MsgField s_recv287[] = { 287 };
static const MsgField s_recv288[] = { 288, MSG_U8 };
static const MsgField s_recv289[] = { 289, MSG_U16, MSG_U32 };
static const MsgField s_recv290[] = { 290, MSG_U32, MSG_STR(64) };
static const MsgField s_recv291[] = {
    291, MSG_U16, MSG_BLK(16), MSG_STR(32), MSG_STR(6), MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8,
    MSG_U16, MSG_U8, MSG_U8, MSG_U32, MSG_U8,
};
// Not an extension of 291: the territory byte stands before the emblem here and after the overlay
// there, and flags and standing are swapped too.
static const MsgField s_recv292[] = {
    292, MSG_U16, MSG_BLK(16), MSG_STR(32), MSG_STR(6), MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8,
    MSG_U8, MSG_U16, MSG_U8, MSG_U8, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U8,
};
static const MsgField s_recv293[] = { 293, MSG_U16, MSG_U8, MSG_U32 };
// The widths differ from GuildCliInvite: the tag is 6 here and 5 there, the inviter 20 here and 32
// there. The fields therefore need bounded copies one by one, not a copy of the whole record.
static const MsgField s_recv294[] = {
    294, MSG_BLK(16), MSG_STR(32), MSG_STR(6), MSG_STR(20), MSG_U32, MSG_U32, MSG_U8,
};
static const MsgField s_recv295[] = { 295, MSG_BLK(16), MSG_U8 };
// The territory is a u32 here but a single byte in 291 and 292.
static const MsgField s_recv296[] = { 296, MSG_U16, MSG_U32 };
static const MsgField s_recv297[] = { 297, MSG_U16, MSG_U8 };
// After the four texts come minutes offline, date, status, the reserved word and the rank byte.
// GuildCliMember orders its fields differently and has timeReceived between minutes and date, so
// this record cannot be laid over it.
static const MsgField s_recv298[] = {
    298, MSG_STR(20), MSG_STR(20), MSG_STR(20), MSG_STR(64), MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U8,
};
static const MsgField s_recv299[] = { 299, MSG_STR(20) };
static const MsgField s_recv300[] = { 300, MSG_STR(20) };
static const MsgField s_recv301[] = { 301, MSG_STR(20) };
static const MsgField s_recv302[] = { 302, MSG_U32, MSG_STR(64) };
static const MsgField s_recv303[] = { 303, MSG_U32, MSG_U32 };
static const MsgField s_recv304[] = { 304, MSG_U8 };
static const MsgField s_recv305[] = { 305, MSG_U16 };
static const MsgField s_recv306[] = { 306, MSG_STR(256), MSG_STR(20) };
// The mission is a u32 here and a u16 in 285; GUILD_CLI_NO_MISSION (877) fits either.
static const MsgField s_recv307[] = { 307, MSG_U16, MSG_U32 };
static const MsgField s_recv308[] = { 308 };
// The code is one byte, a range that also holds the results the client answers by itself (17 and
// 25).
static const MsgField s_recv309[] = { 309, MSG_U32, MSG_U8 };
static const MsgField s_recv310[] = { 310, MSG_U32 };
static const MsgField s_recv311[] = { 311 };

// All the rows share one handler, which has to tell them apart by the code at the start of the
// record. A new message needs its row, an entry here and its own handling in GuildCliDispatch.
static const MsgRecvDef s_recv[] = {
    { s_recv281, MSG_ROW_WORDS(s_recv281), GuildCliDispatch },
    { s_recv282, MSG_ROW_WORDS(s_recv282), GuildCliDispatch },
    { s_recv283, MSG_ROW_WORDS(s_recv283), GuildCliDispatch },
    { s_recv284, MSG_ROW_WORDS(s_recv284), GuildCliDispatch },
    { s_recv285, MSG_ROW_WORDS(s_recv285), GuildCliDispatch },
    { s_recv286, MSG_ROW_WORDS(s_recv286), GuildCliDispatch },
    { s_recv287, MSG_ROW_WORDS(s_recv287), GuildCliDispatch },
    { s_recv288, MSG_ROW_WORDS(s_recv288), GuildCliDispatch },
    { s_recv289, MSG_ROW_WORDS(s_recv289), GuildCliDispatch },
    { s_recv290, MSG_ROW_WORDS(s_recv290), GuildCliDispatch },
    { s_recv291, MSG_ROW_WORDS(s_recv291), GuildCliDispatch },
    { s_recv292, MSG_ROW_WORDS(s_recv292), GuildCliDispatch },
    { s_recv293, MSG_ROW_WORDS(s_recv293), GuildCliDispatch },
    { s_recv294, MSG_ROW_WORDS(s_recv294), GuildCliDispatch },
    { s_recv295, MSG_ROW_WORDS(s_recv295), GuildCliDispatch },
    { s_recv296, MSG_ROW_WORDS(s_recv296), GuildCliDispatch },
    { s_recv297, MSG_ROW_WORDS(s_recv297), GuildCliDispatch },
    { s_recv298, MSG_ROW_WORDS(s_recv298), GuildCliDispatch },
    { s_recv299, MSG_ROW_WORDS(s_recv299), GuildCliDispatch },
    { s_recv300, MSG_ROW_WORDS(s_recv300), GuildCliDispatch },
    { s_recv301, MSG_ROW_WORDS(s_recv301), GuildCliDispatch },
    { s_recv302, MSG_ROW_WORDS(s_recv302), GuildCliDispatch },
    { s_recv303, MSG_ROW_WORDS(s_recv303), GuildCliDispatch },
    { s_recv304, MSG_ROW_WORDS(s_recv304), GuildCliDispatch },
    { s_recv305, MSG_ROW_WORDS(s_recv305), GuildCliDispatch },
    { s_recv306, MSG_ROW_WORDS(s_recv306), GuildCliDispatch },
    { s_recv307, MSG_ROW_WORDS(s_recv307), GuildCliDispatch },
    { s_recv308, MSG_ROW_WORDS(s_recv308), GuildCliDispatch },
    { s_recv309, MSG_ROW_WORDS(s_recv309), GuildCliDispatch },
    { s_recv310, MSG_ROW_WORDS(s_recv310), GuildCliDispatch },
    { s_recv311, MSG_ROW_WORDS(s_recv311), GuildCliDispatch },
};

const GcCatalogue GC_GUILD_MSG_CATALOGUE = { "Guild", s_send, GC_ROWS(s_send), s_recv, GC_ROWS(s_recv) };
// The bool exists for its initialiser: the call runs during static initialisation, after the
// catalogue defined above it. The language fixes no such order between source files, so nothing
// may rely on this module registering before or after another.
[[maybe_unused]] static const bool s_registered = GcCatalogueRegister(&GC_GUILD_MSG_CATALOGUE);
