// The item module's messages on the game-server channel (0): 34 messages the client sends (codes
// 107-141) and 56 it receives (codes 312-369), registered before main. The item client reads the
// inventory rows and the item refresh (ItemCli.h); the others are accepted as they are.
#include "sk/item/cli/ItemCli.h"
#include "sk/net/cli/GcCatalogue.h"

// Client to server.
static const MsgField s_send107[] = { 107, MSG_U32 };
// The number that opens a row is the message's code, not a field; the payload starts with the
// second element. Here that is two u32 and a byte.
static const MsgField s_send108[] = { 108, MSG_U32, MSG_U32, MSG_U8 };
static const MsgField s_send109[] = { 109, MSG_U32, MSG_U8, MSG_U16, MSG_U8 };
static const MsgField s_send110[] = { 110, MSG_U16 };
static const MsgField s_send111[] = { 111, MSG_U32 };
static const MsgField s_send112[] = { 112, MSG_U32, MSG_ARR(4, 2) };
static const MsgField s_send113[] = { 113, MSG_U32, MSG_U8 };
// 114 to 117 have the same payload of two u32, as has 130. Only the code tells them apart, so a
// record built under the wrong code would still fit its row.
static const MsgField s_send114[] = { 114, MSG_U32, MSG_U32 };
static const MsgField s_send115[] = { 115, MSG_U32, MSG_U32 };
static const MsgField s_send116[] = { 116, MSG_U32, MSG_U32 };
static const MsgField s_send117[] = { 117, MSG_U32, MSG_U32 };
static const MsgField s_send118[] = { 118, MSG_U32 };
static const MsgField s_send119[] = { 119, MSG_U8, MSG_REP(6), MSG_U8, MSG_U32 };
// Same payload as 131: a u32, a u16 and a byte.
static const MsgField s_send120[] = { 120, MSG_U32, MSG_U16, MSG_U8 };
static const MsgField s_send121[] = { 121, MSG_U16 };
static const MsgField s_send122[] = { 122, MSG_U8, MSG_U8 };
static const MsgField s_send123[] = { 123, MSG_U32, MSG_U32, MSG_U16, MSG_U8 };
// The codes jump from 123 to 125 here, so from this row on a message's place in s_send is no
// longer its code minus 107.
static const MsgField s_send125[] = { 125, MSG_U16, MSG_U32, MSG_U32 };
// 126 to 128 carry no payload, as do 135 and 136. The row still holds its code, so its array is
// never empty.
static const MsgField s_send126[] = { 126 };
static const MsgField s_send127[] = { 127 };
static const MsgField s_send128[] = { 128 };
static const MsgField s_send129[] = { 129, MSG_U8 };
static const MsgField s_send130[] = { 130, MSG_U32, MSG_U32 };
static const MsgField s_send131[] = { 131, MSG_U32, MSG_U16, MSG_U8 };
static const MsgField s_send132[] = { 132, MSG_U32 };
static const MsgField s_send133[] = { 133, MSG_U8, MSG_U32 };
// Differs from 133 only in the width of the first field, a u16 here and a byte there.
static const MsgField s_send134[] = { 134, MSG_U16, MSG_U32 };
static const MsgField s_send135[] = { 135 };
static const MsgField s_send136[] = { 136 };
static const MsgField s_send137[] = { 137, MSG_U8 };
static const MsgField s_send138[] = { 138, MSG_U8, MSG_U8 };
static const MsgField s_send139[] = { 139, MSG_U16 };
static const MsgField s_send140[] = { 140, MSG_U16, MSG_U16, MSG_ARR(4, 1), MSG_U8, MSG_U8, MSG_U8 };
static const MsgField s_send141[] = { 141, MSG_U8, MSG_U8, MSG_U8 };

// The table is dense although the codes are not: 123 is at index 16 and 125 at index 17, while 125
// - 107 is 18. Look a message up by the code in its row, not by its position.
static const MsgSendDef s_send[] = {
    { s_send107, MSG_ROW_WORDS(s_send107) },
    { s_send108, MSG_ROW_WORDS(s_send108) },
    { s_send109, MSG_ROW_WORDS(s_send109) },
    { s_send110, MSG_ROW_WORDS(s_send110) },
    { s_send111, MSG_ROW_WORDS(s_send111) },
    { s_send112, MSG_ROW_WORDS(s_send112) },
    { s_send113, MSG_ROW_WORDS(s_send113) },
    { s_send114, MSG_ROW_WORDS(s_send114) },
    { s_send115, MSG_ROW_WORDS(s_send115) },
    { s_send116, MSG_ROW_WORDS(s_send116) },
    { s_send117, MSG_ROW_WORDS(s_send117) },
    { s_send118, MSG_ROW_WORDS(s_send118) },
    { s_send119, MSG_ROW_WORDS(s_send119) },
    { s_send120, MSG_ROW_WORDS(s_send120) },
    { s_send121, MSG_ROW_WORDS(s_send121) },
    { s_send122, MSG_ROW_WORDS(s_send122) },
    { s_send123, MSG_ROW_WORDS(s_send123) },
    { s_send125, MSG_ROW_WORDS(s_send125) },
    { s_send126, MSG_ROW_WORDS(s_send126) },
    { s_send127, MSG_ROW_WORDS(s_send127) },
    { s_send128, MSG_ROW_WORDS(s_send128) },
    { s_send129, MSG_ROW_WORDS(s_send129) },
    { s_send130, MSG_ROW_WORDS(s_send130) },
    { s_send131, MSG_ROW_WORDS(s_send131) },
    { s_send132, MSG_ROW_WORDS(s_send132) },
    { s_send133, MSG_ROW_WORDS(s_send133) },
    { s_send134, MSG_ROW_WORDS(s_send134) },
    { s_send135, MSG_ROW_WORDS(s_send135) },
    { s_send136, MSG_ROW_WORDS(s_send136) },
    { s_send137, MSG_ROW_WORDS(s_send137) },
    { s_send138, MSG_ROW_WORDS(s_send138) },
    { s_send139, MSG_ROW_WORDS(s_send139) },
    { s_send140, MSG_ROW_WORDS(s_send140) },
    { s_send141, MSG_ROW_WORDS(s_send141) },
};

// Server to client.
static const MsgField s_recv312[] = { 312, MSG_U32, MSG_U16, MSG_U32 };
// The one row handled by ItemCliDispatchRefresh; the others go to ItemCliDispatchRow or
// MsgDispatchAccept.
static const MsgField s_recv313[] = { 313, MSG_U32 };
static const MsgField s_recv314[] = { 314, MSG_U32, MSG_U32 };
// A u32 and a byte, then four separate strings of 8, each a field of its own.
static const MsgField s_recv315[] = { 315, MSG_U32, MSG_U8, MSG_STR(8), MSG_STR(8), MSG_STR(8), MSG_STR(8) };
static const MsgField s_recv316[] = { 316, MSG_U32, MSG_U32 };
static const MsgField s_recv317[] = { 317, MSG_U32, MSG_STR(32) };
static const MsgField s_recv318[] = { 318, MSG_U32, MSG_U32 };
static const MsgField s_recv319[] = { 319, MSG_U8, MSG_U32 };
static const MsgField s_recv320[] = { 320, MSG_U32, MSG_U16, MSG_U8 };
// 321, 334 and 343 share this layout, yet only 343 goes to the item client. An equal layout says
// nothing about how a message is handled.
static const MsgField s_recv321[] = { 321, MSG_U16, MSG_U32, MSG_U16, MSG_U8 };
static const MsgField s_recv322[] = { 322, MSG_U16, MSG_U8, MSG_U8, MSG_U16, MSG_U8, MSG_U32 };
// Laid out exactly like 324, but 323 is merely accepted while 324 is read by the item client.
// Swapping their handlers in s_recv would still compile, so check the code and not the shape when
// editing there.
static const MsgField s_recv323[] = { 323, MSG_U16, MSG_U32 };
static const MsgField s_recv324[] = { 324, MSG_U16, MSG_U32 };
static const MsgField s_recv325[] = { 325, MSG_U16 };
// Shares its two u16 with 337 and 364, of which neither reaches the item client.
static const MsgField s_recv326[] = { 326, MSG_U16, MSG_U16 };
static const MsgField s_recv327[] = { 327, MSG_U16, MSG_U8 };
static const MsgField s_recv328[] = { 328, MSG_U16 };
static const MsgField s_recv329[] = { 329, MSG_U16, MSG_U8, MSG_U16, MSG_U8, MSG_U32 };
static const MsgField s_recv330[] = { 330, MSG_U16, MSG_U8, MSG_U32, MSG_U32 };
static const MsgField s_recv331[] = { 331, MSG_U16, MSG_U8 };
static const MsgField s_recv332[] = { 332, MSG_U16, MSG_U16, MSG_U8 };
// 333 is not used: 332 is at index 20 of s_recv and this row at 21, one less than 334 - 312.
static const MsgField s_recv334[] = { 334, MSG_U16, MSG_U32, MSG_U16, MSG_U8 };
static const MsgField s_recv335[] = { 335, MSG_U16, MSG_U8, MSG_U8 };
static const MsgField s_recv336[] = { 336, MSG_U16, MSG_U32 };
static const MsgField s_recv337[] = { 337, MSG_U16, MSG_U16 };
static const MsgField s_recv338[] = { 338, MSG_U16, MSG_U32 };
static const MsgField s_recv339[] = { 339, MSG_U16, MSG_U32 };
static const MsgField s_recv340[] = { 340, MSG_U16, MSG_U32 };
static const MsgField s_recv341[] = { 341, MSG_U16, MSG_U32, MSG_U32 };
// 342 is skipped as well, which makes the offset two from here on: this row is at index 29, while
// 343 - 312 is 31.
static const MsgField s_recv343[] = { 343, MSG_U16, MSG_U32, MSG_U16, MSG_U8 };
static const MsgField s_recv344[] = { 344, MSG_U32, MSG_U8, MSG_U8 };
// 345 and 353 are the two rows with a payload of two u32 that the item client reads; 314, 316, 318
// and 351 have the same payload and are only accepted.
static const MsgField s_recv345[] = { 345, MSG_U32, MSG_U32 };
static const MsgField s_recv346[] = { 346, MSG_U32 };
static const MsgField s_recv347[] = { 347, MSG_U32, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv348[] = { 348, MSG_U8, MSG_U8 };
static const MsgField s_recv349[] = { 349, MSG_U32, MSG_U16 };
static const MsgField s_recv350[] = { 350, MSG_U32, MSG_U8 };
static const MsgField s_recv351[] = { 351, MSG_U32, MSG_U32 };
static const MsgField s_recv352[] = {
    352, MSG_U16, MSG_REP(7), MSG_U8, MSG_U16, MSG_U8, MSG_U16, MSG_U16, MSG_U16, MSG_U16,
};
static const MsgField s_recv353[] = { 353, MSG_U32, MSG_U32 };
// 354 and 355 have the same nine fields and the same handler, so ItemCliDispatchRow can
// distinguish them by nothing but the code. A layout change to one does not carry over to the
// other.
static const MsgField s_recv354[] = {
    354, MSG_U32, MSG_U32, MSG_U8, MSG_U8, MSG_U16, MSG_U16, MSG_U8, MSG_U32, MSG_U32,
};
static const MsgField s_recv355[] = {
    355, MSG_U32, MSG_U32, MSG_U8, MSG_U8, MSG_U16, MSG_U16, MSG_U8, MSG_U32, MSG_U32,
};
// After its first u32 this row has the same five fields that end 357 and 358: two u32, the text,
// the repeat field and a last u32.
static const MsgField s_recv356[] = { 356, MSG_U32, MSG_U32, MSG_U32, MSG_STR(64), MSG_REP(64), MSG_U32 };
// Fourteen fields: the first nine are those of 354, the last five those of 356 without its leading
// u32. If either part changes in 354 or 356, compare this row and 358 too.
static const MsgField s_recv357[] = {
    357, MSG_U32, MSG_U32, MSG_U8, MSG_U8, MSG_U16, MSG_U16, MSG_U8, MSG_U32, MSG_U32, MSG_U32, MSG_U32,
    MSG_STR(64), MSG_REP(64), MSG_U32,
};
// Identical to 357 apart from the code. Both are only accepted, although 354 to 356, which contain
// the same groups of fields, are read by the item client.
static const MsgField s_recv358[] = {
    358, MSG_U32, MSG_U32, MSG_U8, MSG_U8, MSG_U16, MSG_U16, MSG_U8, MSG_U32, MSG_U32, MSG_U32, MSG_U32,
    MSG_STR(64), MSG_REP(64), MSG_U32,
};
// Same layout as 366, and both go to ItemCliDispatchRow.
static const MsgField s_recv359[] = { 359, MSG_U16, MSG_U32, MSG_ARR(3, 2) };
// 360 to 362 carry a code alone, as do 367 and 368; their arrival is all they tell.
static const MsgField s_recv360[] = { 360 };
static const MsgField s_recv361[] = { 361 };
static const MsgField s_recv362[] = { 362 };
static const MsgField s_recv363[] = { 363, MSG_U8 };
static const MsgField s_recv364[] = { 364, MSG_U16, MSG_U16 };
static const MsgField s_recv365[] = { 365, MSG_U8, MSG_U32 };
static const MsgField s_recv366[] = { 366, MSG_U16, MSG_U32, MSG_ARR(3, 2) };
static const MsgField s_recv367[] = { 367 };
static const MsgField s_recv368[] = { 368 };
static const MsgField s_recv369[] = { 369, MSG_U8 };

// The third column decides what a message does: 21 rows go to ItemCliDispatchRow, one to
// ItemCliDispatchRefresh and 34 to MsgDispatchAccept. To have the item client read an accepted
// message, change its entry here and handle its code in ItemCliDispatchRow; the layout is already
// described above. Positions are not codes, because 333 and 342 have no row.
static const MsgRecvDef s_recv[] = {
    { s_recv312, MSG_ROW_WORDS(s_recv312), ItemCliDispatchRow },
    { s_recv313, MSG_ROW_WORDS(s_recv313), ItemCliDispatchRefresh },
    { s_recv314, MSG_ROW_WORDS(s_recv314), MsgDispatchAccept },
    { s_recv315, MSG_ROW_WORDS(s_recv315), MsgDispatchAccept },
    { s_recv316, MSG_ROW_WORDS(s_recv316), MsgDispatchAccept },
    { s_recv317, MSG_ROW_WORDS(s_recv317), ItemCliDispatchRow },
    { s_recv318, MSG_ROW_WORDS(s_recv318), MsgDispatchAccept },
    { s_recv319, MSG_ROW_WORDS(s_recv319), MsgDispatchAccept },
    { s_recv320, MSG_ROW_WORDS(s_recv320), MsgDispatchAccept },
    { s_recv321, MSG_ROW_WORDS(s_recv321), MsgDispatchAccept },
    { s_recv322, MSG_ROW_WORDS(s_recv322), ItemCliDispatchRow },
    { s_recv323, MSG_ROW_WORDS(s_recv323), MsgDispatchAccept },
    { s_recv324, MSG_ROW_WORDS(s_recv324), ItemCliDispatchRow },
    { s_recv325, MSG_ROW_WORDS(s_recv325), ItemCliDispatchRow },
    { s_recv326, MSG_ROW_WORDS(s_recv326), ItemCliDispatchRow },
    { s_recv327, MSG_ROW_WORDS(s_recv327), ItemCliDispatchRow },
    { s_recv328, MSG_ROW_WORDS(s_recv328), ItemCliDispatchRow },
    { s_recv329, MSG_ROW_WORDS(s_recv329), MsgDispatchAccept },
    { s_recv330, MSG_ROW_WORDS(s_recv330), ItemCliDispatchRow },
    { s_recv331, MSG_ROW_WORDS(s_recv331), ItemCliDispatchRow },
    { s_recv332, MSG_ROW_WORDS(s_recv332), MsgDispatchAccept },
    { s_recv334, MSG_ROW_WORDS(s_recv334), MsgDispatchAccept },
    { s_recv335, MSG_ROW_WORDS(s_recv335), MsgDispatchAccept },
    { s_recv336, MSG_ROW_WORDS(s_recv336), MsgDispatchAccept },
    { s_recv337, MSG_ROW_WORDS(s_recv337), MsgDispatchAccept },
    { s_recv338, MSG_ROW_WORDS(s_recv338), MsgDispatchAccept },
    { s_recv339, MSG_ROW_WORDS(s_recv339), MsgDispatchAccept },
    { s_recv340, MSG_ROW_WORDS(s_recv340), MsgDispatchAccept },
    { s_recv341, MSG_ROW_WORDS(s_recv341), ItemCliDispatchRow },
    { s_recv343, MSG_ROW_WORDS(s_recv343), ItemCliDispatchRow },
    { s_recv344, MSG_ROW_WORDS(s_recv344), MsgDispatchAccept },
    { s_recv345, MSG_ROW_WORDS(s_recv345), ItemCliDispatchRow },
    { s_recv346, MSG_ROW_WORDS(s_recv346), ItemCliDispatchRow },
    { s_recv347, MSG_ROW_WORDS(s_recv347), MsgDispatchAccept },
    { s_recv348, MSG_ROW_WORDS(s_recv348), MsgDispatchAccept },
    { s_recv349, MSG_ROW_WORDS(s_recv349), MsgDispatchAccept },
    { s_recv350, MSG_ROW_WORDS(s_recv350), MsgDispatchAccept },
    { s_recv351, MSG_ROW_WORDS(s_recv351), MsgDispatchAccept },
    { s_recv352, MSG_ROW_WORDS(s_recv352), ItemCliDispatchRow },
    { s_recv353, MSG_ROW_WORDS(s_recv353), ItemCliDispatchRow },
    { s_recv354, MSG_ROW_WORDS(s_recv354), ItemCliDispatchRow },
    { s_recv355, MSG_ROW_WORDS(s_recv355), ItemCliDispatchRow },
    { s_recv356, MSG_ROW_WORDS(s_recv356), ItemCliDispatchRow },
    { s_recv357, MSG_ROW_WORDS(s_recv357), MsgDispatchAccept },
    { s_recv358, MSG_ROW_WORDS(s_recv358), MsgDispatchAccept },
    { s_recv359, MSG_ROW_WORDS(s_recv359), ItemCliDispatchRow },
    { s_recv360, MSG_ROW_WORDS(s_recv360), MsgDispatchAccept },
    { s_recv361, MSG_ROW_WORDS(s_recv361), MsgDispatchAccept },
    { s_recv362, MSG_ROW_WORDS(s_recv362), MsgDispatchAccept },
    { s_recv363, MSG_ROW_WORDS(s_recv363), MsgDispatchAccept },
    { s_recv364, MSG_ROW_WORDS(s_recv364), MsgDispatchAccept },
    { s_recv365, MSG_ROW_WORDS(s_recv365), MsgDispatchAccept },
    { s_recv366, MSG_ROW_WORDS(s_recv366), ItemCliDispatchRow },
    { s_recv367, MSG_ROW_WORDS(s_recv367), MsgDispatchAccept },
    { s_recv368, MSG_ROW_WORDS(s_recv368), MsgDispatchAccept },
    { s_recv369, MSG_ROW_WORDS(s_recv369), MsgDispatchAccept },
};

// s_send, s_recv and s_registered are also the names used in the guild module's source. Being
// static they belong to one source file each, so this catalogue points at the item tables. They
// have static storage, so the pointers kept here stay valid for the whole run.
const GcCatalogue GC_ITEM_MSG_CATALOGUE = { "Item", s_send, GC_ROWS(s_send), s_recv, GC_ROWS(s_recv) };
// Registration is a side effect of initialising this bool, which nothing reads; maybe_unused
// silences the warning for that. Removing the line would leave the tables compiled but this
// catalogue unregistered. If the module is put in a static library, its object file must still be
// linked in, or the initialiser does not run.
[[maybe_unused]] static const bool s_registered = GcCatalogueRegister(&GC_ITEM_MSG_CATALOGUE);
