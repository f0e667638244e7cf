// The character messages on the game-server channel (0): the rows of the
// 85 messages the client sends and the 203 it receives, code first, fields
// in wire order ("point": two floats sent as u32x2); each receive row names
// its own handler (CharMsgRecv.h).
#include "sk/char/CharMsgRecv.h"
#include "sk/net/cli/GcCatalogue.h"


// Client to server.
static const MsgField s_send14[] = { 14, MSG_U32, MSG_U32, MSG_U32 };
// Codes 14, 15, 33 and 43 all have the same three U32 fields, so the layout doesn't identify a
// message; the first element does. The number in the array's name means nothing to the compiler. A
// row copied with its old code would still compile and describe the wrong message.
static const MsgField s_send15[] = { 15, MSG_U32, MSG_U32, MSG_U32 };
// Each array has its own limit of 16 and its own count. The second argument, 2, is the one the
// skill handlers match with 4-byte elements: receive row 212 is MSG_ARR(128, 2) and its handler
// calls r.Arr(128, 4, &count). So each array here holds at most 16 * 4 = 64 bytes.
static const MsgField s_send16[] = { 16, MSG_U32, MSG_ARR(16, 2), MSG_ARR(16, 2) };
// Code 17 has no row, so from here on a row's place in s_send is no longer its code minus 14: 16
// stands at index 2 and 18 at index 3.
static const MsgField s_send18[] = { 18, MSG_U32 };
static const MsgField s_send19[] = { 19, MSG_U32 };
// A message without fields still has a one-element array, because the code itself is an element.
// 46, 52, 95 and 96 have the same form.
static const MsgField s_send20[] = { 20 };
static const MsgField s_send22[] = { 22, MSG_U32, MSG_U8 };
static const MsgField s_send23[] = { 23, MSG_U32, MSG_U32 };
static const MsgField s_send24[] = { 24, MSG_U32, MSG_U32 };
static const MsgField s_send25[] = { 25, MSG_U32 };
static const MsgField s_send27[] = { 27, MSG_U32 };
static const MsgField s_send28[] = { 28, MSG_U32, MSG_U32 };
// The point is one field that fills two words, between two single words. Moving it would leave the
// total at 4 + 8 + 4 = 16 bytes of values, so a check on size alone would not show that the order
// had changed.
static const MsgField s_send30[] = { 30, MSG_U32, MSG_U32X2_TAG(1), MSG_U32 };
// Here the point comes first, with no U32 before it as there is in 30. 68, 77 and 78 repeat this
// point and U32 pair under other codes.
static const MsgField s_send31[] = { 31, MSG_U32X2_TAG(1), MSG_U32 };
static const MsgField s_send32[] = { 32, MSG_U32, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_send33[] = { 33, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_send35[] = { 35, MSG_U16 };
static const MsgField s_send36[] = { 36, MSG_U16 };
static const MsgField s_send37[] = { 37, MSG_U8 };
static const MsgField s_send38[] = { 38, MSG_U32, MSG_U32 };
static const MsgField s_send39[] = { 39, MSG_U32, MSG_U32 };
// The U8 comes before the U32 here, while 22, 44, 50, 63, 69, 71 and 87 have them the other way
// round. Code that fills one of these messages can't be reused for the other kind just because the
// fields are of the same types.
static const MsgField s_send40[] = { 40, MSG_U8, MSG_U32 };
static const MsgField s_send42[] = { 42, MSG_U32, MSG_U32 };
static const MsgField s_send43[] = { 43, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_send44[] = { 44, MSG_U32, MSG_U8 };
static const MsgField s_send45[] = { 45, MSG_U32, MSG_U32, MSG_U32, MSG_U8 };
static const MsgField s_send46[] = { 46 };
static const MsgField s_send47[] = { 47, MSG_U32 };
static const MsgField s_send48[] = { 48, MSG_U32 };
// The array comes last, after the fixed U32. Its count can vary from message to message, so a
// field added behind it would have no fixed place and could be found only by reading the array
// first.
static const MsgField s_send49[] = { 49, MSG_U32, MSG_ARR(16, 2) };
static const MsgField s_send50[] = { 50, MSG_U32, MSG_U8 };
static const MsgField s_send52[] = { 52 };
static const MsgField s_send53[] = { 53, MSG_U32 };
static const MsgField s_send54[] = { 54, MSG_U32 };
static const MsgField s_send55[] = { 55, MSG_U32, MSG_U32 };
static const MsgField s_send56[] = { 56, MSG_U8 };
static const MsgField s_send57[] = { 57, MSG_U32 };
// At most four elements fit this array, as in 61 and 64, against 16 in 49. The limit belongs to
// the row, so it has to be looked up for each message and not carried over from a similar one.
static const MsgField s_send58[] = { 58, MSG_U32, MSG_U8, MSG_ARR(4, 2) };
static const MsgField s_send59[] = { 59, MSG_U32, MSG_U8, MSG_U32 };
// The two strings have different limits, 32 and then 6, and receive row 96 has the same pair in
// the same order. If they were swapped, a text of 20 would be over the limit of the field it
// landed in.
static const MsgField s_send60[] = { 60, MSG_U32, MSG_STR(32), MSG_STR(6) };
static const MsgField s_send61[] = { 61, MSG_U32, MSG_ARR(4, 2) };
// The U16 is the seventh of eight fields, after one U32 and five U8 fields and before a last U8.
// One U8 added or dropped ahead of it would move both fields that follow, so this row and the code
// that fills it have to change together.
static const MsgField s_send62[] = { 62, MSG_U32, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U16, MSG_U8 };
static const MsgField s_send63[] = { 63, MSG_U32, MSG_U8 };
static const MsgField s_send64[] = { 64, MSG_U32, MSG_ARR(4, 2) };
static const MsgField s_send65[] = { 65, MSG_U32 };
static const MsgField s_send66[] = { 66, MSG_U32 };
// The point and U32 pair of 68 occurs here twice in a row. The two halves have the same types, so
// exchanging them gives a well-formed message with the opposite meaning, which nothing in the row
// can catch.
static const MsgField s_send67[] = { 67, MSG_U32X2_TAG(1), MSG_U32, MSG_U32X2_TAG(1), MSG_U32 };
static const MsgField s_send68[] = { 68, MSG_U32X2_TAG(1), MSG_U32 };
static const MsgField s_send69[] = { 69, MSG_U32, MSG_U8 };
static const MsgField s_send70[] = { 70, MSG_U32, MSG_U32 };
static const MsgField s_send71[] = { 71, MSG_U32, MSG_U8 };
static const MsgField s_send72[] = { 72, MSG_U32 };
static const MsgField s_send73[] = { 73, MSG_U8 };
static const MsgField s_send74[] = { 74, MSG_U32 };
// The second argument is 0, not the 2 that goes with 4-byte elements in the skill handlers, so the
// limit of 256 must not be multiplied by 4. Receive row 182 has the same single field, and the two
// limits are best changed together.
static const MsgField s_send75[] = { 75, MSG_ARR(256, 0) };
// These are the same fields as in 45: three U32 and a U8.
static const MsgField s_send76[] = { 76, MSG_U32, MSG_U32, MSG_U32, MSG_U8 };
static const MsgField s_send77[] = { 77, MSG_U32X2_TAG(1), MSG_U32 };
static const MsgField s_send78[] = { 78, MSG_U32X2_TAG(1), MSG_U32 };
static const MsgField s_send79[] = { 79, MSG_U32 };
// After the leading U8 come two groups of the same form, each a U32 followed by an array of up to
// 16. The arrays can differ in length, so where the second group starts depends on the count of
// the first.
static const MsgField s_send80[] = { 80, MSG_U8, MSG_U32, MSG_ARR(16, 2), MSG_U32, MSG_ARR(16, 2) };
static const MsgField s_send81[] = { 81, MSG_U8 };
// This is the layout of 80 with one more U8 in front. The extra byte shifts everything behind it,
// so a body built for 80 can't be sent under this code.
static const MsgField s_send82[] = { 82, MSG_U8, MSG_U8, MSG_U32, MSG_ARR(16, 2), MSG_U32, MSG_ARR(16, 2) };
// This is the layout of 80 with a second array added to each group, which makes 1 + 3 + 3 = 7
// fields. In each group the two arrays have the same limit of 16 but different second arguments, 2
// and 0. The row gives each array its own limit and does not tie their counts together.
static const MsgField s_send83[] = { 83, MSG_U8, MSG_U32, MSG_ARR(16, 2), MSG_ARR(16, 0), MSG_U32, MSG_ARR(16, 2), MSG_ARR(16, 0) };
// The limit of 122 is also that of the long strings in receive rows 93, 128, 159, 166 and 198.
static const MsgField s_send84[] = { 84, MSG_U8, MSG_STR(122) };
static const MsgField s_send85[] = { 85, MSG_U8, MSG_U16, MSG_U8 };
// These are the fields of 85 with a U32 put in front; the U8, U16, U8 tail is the same in both, so
// a change to that tail probably concerns both rows.
static const MsgField s_send86[] = { 86, MSG_U32, MSG_U8, MSG_U16, MSG_U8 };
static const MsgField s_send87[] = { 87, MSG_U32, MSG_U8 };
static const MsgField s_send88[] = { 88, MSG_U32, MSG_U32 };
static const MsgField s_send89[] = { 89, MSG_U32 };
// Five U8 fields in a row follow the two U32 fields. Neighbours of the same type can be swapped
// without any error, so the order in the code that fills this message has to be checked by hand
// against the meaning of each byte.
static const MsgField s_send90[] = { 90, MSG_U32, MSG_U32, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8 };
static const MsgField s_send91[] = { 91, MSG_U32 };
static const MsgField s_send92[] = { 92, MSG_U16, MSG_U32 };
static const MsgField s_send93[] = { 93, MSG_U32, MSG_U32 };
static const MsgField s_send94[] = { 94, MSG_U32 };
static const MsgField s_send95[] = { 95 };
static const MsgField s_send96[] = { 96 };
static const MsgField s_send97[] = { 97, MSG_U32 };
static const MsgField s_send98[] = { 98, MSG_U32, MSG_U32, MSG_U32, MSG_U32 };
// Receive row 87 has this same layout, a U32 and an array of up to eight. The directions have
// separate field arrays, so changing the limit here leaves the other one as it is.
static const MsgField s_send99[] = { 99, MSG_U32, MSG_ARR(8, 2) };
static const MsgField s_send100[] = { 100, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32 };
// Four U32 fields, as in 32 and 98, while 100 just above has five.
static const MsgField s_send101[] = { 101, MSG_U32, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_send102[] = { 102, MSG_U8, MSG_U8 };
static const MsgField s_send103[] = { 103, MSG_STR(32) };
static const MsgField s_send104[] = { 104, MSG_STR(32), MSG_U8 };
// The codes jump here from 104 to 199. The fields are those of 104, a string and a U8. Receive
// code 199 is an unrelated message with a U8 and a U32: the two directions number their messages
// separately, so a code means something only together with its direction.
static const MsgField s_send199[] = { 199, MSG_STR(32), MSG_U8 };

// Each row names its field array twice, as a pointer and as the argument of MSG_ROW_WORDS, and
// both must be the same array. A pointer carries no length, so a wrong second name goes unnoticed:
// s_send20 has one element, and the count of s_send19 would claim two. Rows are found by code, not
// by position: codes 14 to 104 without 17, 21, 26, 29, 34, 41 and 51 fill indexes 0 to 83, and 199
// is at 84. A field array left out of this table compiles but never reaches the catalogue.
static const MsgSendDef s_send[] = {
    { s_send14, MSG_ROW_WORDS(s_send14) },
    { s_send15, MSG_ROW_WORDS(s_send15) },
    { s_send16, MSG_ROW_WORDS(s_send16) },
    { s_send18, MSG_ROW_WORDS(s_send18) },
    { s_send19, MSG_ROW_WORDS(s_send19) },
    { s_send20, MSG_ROW_WORDS(s_send20) },
    { s_send22, MSG_ROW_WORDS(s_send22) },
    { s_send23, MSG_ROW_WORDS(s_send23) },
    { s_send24, MSG_ROW_WORDS(s_send24) },
    { s_send25, MSG_ROW_WORDS(s_send25) },
    { s_send27, MSG_ROW_WORDS(s_send27) },
    { s_send28, MSG_ROW_WORDS(s_send28) },
    { s_send30, MSG_ROW_WORDS(s_send30) },
    { s_send31, MSG_ROW_WORDS(s_send31) },
    { s_send32, MSG_ROW_WORDS(s_send32) },
    { s_send33, MSG_ROW_WORDS(s_send33) },
    { s_send35, MSG_ROW_WORDS(s_send35) },
    { s_send36, MSG_ROW_WORDS(s_send36) },
    { s_send37, MSG_ROW_WORDS(s_send37) },
    { s_send38, MSG_ROW_WORDS(s_send38) },
    { s_send39, MSG_ROW_WORDS(s_send39) },
    { s_send40, MSG_ROW_WORDS(s_send40) },
    { s_send42, MSG_ROW_WORDS(s_send42) },
    { s_send43, MSG_ROW_WORDS(s_send43) },
    { s_send44, MSG_ROW_WORDS(s_send44) },
    { s_send45, MSG_ROW_WORDS(s_send45) },
    { s_send46, MSG_ROW_WORDS(s_send46) },
    { s_send47, MSG_ROW_WORDS(s_send47) },
    { s_send48, MSG_ROW_WORDS(s_send48) },
    { s_send49, MSG_ROW_WORDS(s_send49) },
    { s_send50, MSG_ROW_WORDS(s_send50) },
    { s_send52, MSG_ROW_WORDS(s_send52) },
    { s_send53, MSG_ROW_WORDS(s_send53) },
    { s_send54, MSG_ROW_WORDS(s_send54) },
    { s_send55, MSG_ROW_WORDS(s_send55) },
    { s_send56, MSG_ROW_WORDS(s_send56) },
    { s_send57, MSG_ROW_WORDS(s_send57) },
    { s_send58, MSG_ROW_WORDS(s_send58) },
    { s_send59, MSG_ROW_WORDS(s_send59) },
    { s_send60, MSG_ROW_WORDS(s_send60) },
    { s_send61, MSG_ROW_WORDS(s_send61) },
    { s_send62, MSG_ROW_WORDS(s_send62) },
    { s_send63, MSG_ROW_WORDS(s_send63) },
    { s_send64, MSG_ROW_WORDS(s_send64) },
    { s_send65, MSG_ROW_WORDS(s_send65) },
    { s_send66, MSG_ROW_WORDS(s_send66) },
    { s_send67, MSG_ROW_WORDS(s_send67) },
    { s_send68, MSG_ROW_WORDS(s_send68) },
    { s_send69, MSG_ROW_WORDS(s_send69) },
    { s_send70, MSG_ROW_WORDS(s_send70) },
    { s_send71, MSG_ROW_WORDS(s_send71) },
    { s_send72, MSG_ROW_WORDS(s_send72) },
    { s_send73, MSG_ROW_WORDS(s_send73) },
    { s_send74, MSG_ROW_WORDS(s_send74) },
    { s_send75, MSG_ROW_WORDS(s_send75) },
    { s_send76, MSG_ROW_WORDS(s_send76) },
    { s_send77, MSG_ROW_WORDS(s_send77) },
    { s_send78, MSG_ROW_WORDS(s_send78) },
    { s_send79, MSG_ROW_WORDS(s_send79) },
    { s_send80, MSG_ROW_WORDS(s_send80) },
    { s_send81, MSG_ROW_WORDS(s_send81) },
    { s_send82, MSG_ROW_WORDS(s_send82) },
    { s_send83, MSG_ROW_WORDS(s_send83) },
    { s_send84, MSG_ROW_WORDS(s_send84) },
    { s_send85, MSG_ROW_WORDS(s_send85) },
    { s_send86, MSG_ROW_WORDS(s_send86) },
    { s_send87, MSG_ROW_WORDS(s_send87) },
    { s_send88, MSG_ROW_WORDS(s_send88) },
    { s_send89, MSG_ROW_WORDS(s_send89) },
    { s_send90, MSG_ROW_WORDS(s_send90) },
    { s_send91, MSG_ROW_WORDS(s_send91) },
    { s_send92, MSG_ROW_WORDS(s_send92) },
    { s_send93, MSG_ROW_WORDS(s_send93) },
    { s_send94, MSG_ROW_WORDS(s_send94) },
    { s_send95, MSG_ROW_WORDS(s_send95) },
    { s_send96, MSG_ROW_WORDS(s_send96) },
    { s_send97, MSG_ROW_WORDS(s_send97) },
    { s_send98, MSG_ROW_WORDS(s_send98) },
    { s_send99, MSG_ROW_WORDS(s_send99) },
    { s_send100, MSG_ROW_WORDS(s_send100) },
    { s_send101, MSG_ROW_WORDS(s_send101) },
    { s_send102, MSG_ROW_WORDS(s_send102) },
    { s_send103, MSG_ROW_WORDS(s_send103) },
    { s_send104, MSG_ROW_WORDS(s_send104) },
    { s_send199, MSG_ROW_WORDS(s_send199) },
};

// Server to client.
static const MsgField s_recv49[] = { 49, MSG_STR(32), MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32 };
// 49 carries this string and the six U32 fields of 51 in one message, while 50 and 51 carry each
// part alone. If the string limit or the number of values changes, 49 has to follow.
static const MsgField s_recv50[] = { 50, MSG_STR(32) };
static const MsgField s_recv51[] = { 51, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv52[] = { 52, MSG_STR(64) };
static const MsgField s_recv53[] = { 53, MSG_U16, MSG_U32 };
static const MsgField s_recv54[] = { 54, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv55[] = { 55, MSG_U32, MSG_U32 };
static const MsgField s_recv56[] = { 56, MSG_U32, MSG_U8, MSG_U8 };
static const MsgField s_recv57[] = { 57, MSG_U32, MSG_U8 };
static const MsgField s_recv58[] = { 58, MSG_U32, MSG_U8 };
// At 4 bytes an element, the longest array here is 48 * 4 = 192 bytes. 60 has the same leading U32
// but three single U8 fields in place of the array.
static const MsgField s_recv59[] = { 59, MSG_U32, MSG_ARR(48, 2) };
static const MsgField s_recv60[] = { 60, MSG_U32, MSG_U8, MSG_U8, MSG_U8 };
// The two strings have limits of 8 and 128, and a U8 and a U32 follow them. Those last two fields
// have no fixed offset if the strings vary in length, so the handler has to read the strings first
// even if it wanted only the numbers.
static const MsgField s_recv61[] = { 61, MSG_STR(8), MSG_STR(128), MSG_U8, MSG_U32 };
static const MsgField s_recv62[] = { 62, MSG_U32 };
static const MsgField s_recv63[] = { 63, MSG_U32, MSG_U32, MSG_U16, MSG_U32, MSG_U32 };
static const MsgField s_recv64[] = { 64, MSG_U32, MSG_U32 };
static const MsgField s_recv65[] = { 65, MSG_U32, MSG_U32, MSG_U16, MSG_U32, MSG_U32 };
// The U16 is the second field here, but the third in 63 and 65. All three rows have four U32 and
// one U16, so the set of types is equal and only the order differs; reading this message in the
// order of 65 would split the values at the wrong places.
static const MsgField s_recv66[] = { 66, MSG_U32, MSG_U16, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv67[] = { 67, MSG_U32, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv68[] = { 68, MSG_U32, MSG_U32 };
static const MsgField s_recv69[] = { 69, MSG_U32, MSG_U32 };
static const MsgField s_recv70[] = { 70, MSG_U32, MSG_U32, MSG_U32 };
// 70 begins with two U32 fields as well but ends with a third, where this row ends with a point.
// It is therefore one word longer.
static const MsgField s_recv71[] = { 71, MSG_U32, MSG_U32, MSG_U32X2_TAG(1) };
static const MsgField s_recv72[] = { 72, MSG_U32, MSG_U8 };
// This row joins two shorter ones. Its first three fields, U32, point and U16, are the whole of
// 77, 81 and 83. Its other fields, a U32, three strings of up to 8 and a U16, are what 80 carries
// after its own leading U32. The three strings have equal limits, so their order is all that tells
// them apart.
static const MsgField s_recv73[] = { 73, MSG_U32, MSG_U32X2_TAG(1), MSG_U16, MSG_U32, MSG_STR(8), MSG_STR(8), MSG_STR(8), MSG_U16 };
static const MsgField s_recv74[] = { 74, MSG_U32 };
static const MsgField s_recv75[] = { 75, MSG_ARR(64, 2) };
static const MsgField s_recv76[] = { 76, MSG_U32, MSG_STR(128), MSG_STR(128) };
static const MsgField s_recv77[] = { 77, MSG_U32, MSG_U32X2_TAG(1), MSG_U16 };
// Code 79 has no row. 78 is at index 29 of s_recv and 80 at index 30, so after this row the index
// is no longer the code minus 49.
static const MsgField s_recv78[] = { 78, MSG_U32, MSG_U32, MSG_U32 };
// The point and the first U16 of 73 are absent here, so the second U32 follows the first directly.
// The one U16 left is the last field, behind the strings.
static const MsgField s_recv80[] = { 80, MSG_U32, MSG_U32, MSG_STR(8), MSG_STR(8), MSG_STR(8), MSG_U16 };
static const MsgField s_recv81[] = { 81, MSG_U32, MSG_U32X2_TAG(1), MSG_U16 };
static const MsgField s_recv82[] = { 82, MSG_U32 };
static const MsgField s_recv83[] = { 83, MSG_U32, MSG_U32X2_TAG(1), MSG_U16 };
static const MsgField s_recv84[] = { 84, MSG_U32, MSG_STR(128) };
// Code 85 has no row, which moves the index of this and the later rows down by one more. The
// fields go from a run of U32 to two U8 and end with a string, the one part whose length can vary.
static const MsgField s_recv86[] = { 86, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U8, MSG_U8, MSG_STR(8) };
static const MsgField s_recv87[] = { 87, MSG_U32, MSG_ARR(8, 2) };
static const MsgField s_recv88[] = { 88, MSG_U32, MSG_STR(32) };
// A single U8 stands in the middle of the U32 fields, as the fourth field. The values behind it
// are therefore not on a 4-byte boundary if the message is packed, which is a reason to read them
// through the reader and not by casting the buffer to a struct.
static const MsgField s_recv89[] = { 89, MSG_U32, MSG_U32, MSG_U32, MSG_U8, MSG_U32, MSG_U32, MSG_STR(32) };
static const MsgField s_recv90[] = { 90, MSG_U32 };
static const MsgField s_recv91[] = { 91, MSG_U32 };
static const MsgField s_recv92[] = { 92, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv93[] = { 93, MSG_STR(122) };
static const MsgField s_recv94[] = { 94, MSG_U16, MSG_U8 };
static const MsgField s_recv95[] = { 95, MSG_U32, MSG_U8, MSG_STR(8) };
static const MsgField s_recv96[] = { 96, MSG_U8, MSG_STR(32), MSG_STR(6) };
static const MsgField s_recv97[] = { 97, MSG_U16, MSG_U8 };
static const MsgField s_recv98[] = { 98, MSG_U32, MSG_U32 };
static const MsgField s_recv99[] = { 99, MSG_U32, MSG_U32 };
// The handler reads this as agent, hot key and flag, with r.U32() for all three, so the reader
// returns the two U8 fields widened to 32 bits. A U8 can say up to 255, so the handler compares
// the hot key with CHAR_SKILL_HOTKEYS after r.Done() and logs and drops one outside the bar before
// HotKeySetFlag can see it.
static const MsgField s_recv100[] = { 100, MSG_U32, MSG_U8, MSG_U8 };
// There is no hot key index in this message, as there is in 100: it has just a U32 and a U8, and
// the handler passes the reader straight on with HotKeySetFlags.
static const MsgField s_recv101[] = { 101, MSG_U32, MSG_U8 };
static const MsgField s_recv102[] = { 102, MSG_U32, MSG_U32X2_TAG(1) };
static const MsgField s_recv103[] = { 103, MSG_U32X2_TAG(1) };
// U32, U16, U32 is the form used again by 211, 227, 228, 229, 231 and 232. In 229, whose handler
// names its values, they are agent, skill and copy.
static const MsgField s_recv104[] = { 104, MSG_U32, MSG_U16, MSG_U32 };
static const MsgField s_recv105[] = { 105, MSG_U32 };
static const MsgField s_recv106[] = { 106, MSG_U32 };
static const MsgField s_recv107[] = { 107, MSG_U8, MSG_U32 };
static const MsgField s_recv108[] = { 108, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv109[] = { 109, MSG_U32, MSG_U32, MSG_U32 };
// All the fields are U32, so neither the types nor the size would show that two of them had been
// swapped. The order in this row and the order of reads in the handler are the only record of
// which is which.
static const MsgField s_recv110[] = { 110, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv111[] = { 111, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv112[] = { 112, MSG_U8 };
static const MsgField s_recv113[] = { 113, MSG_U32 };
static const MsgField s_recv114[] = { 114, MSG_U16, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv115[] = { 115, MSG_U16, MSG_U8, MSG_U8, MSG_U8, MSG_U32, MSG_U32, MSG_U8, MSG_U8 };
// The first eight fields are exactly those of 115. A run of U32 fields and a string of up to 32
// come after them. A change to the shared front part has to be made in both rows, or one of the
// two handlers will read its values from the wrong places.
static const MsgField s_recv116[] = { 116, MSG_U16, MSG_U8, MSG_U8, MSG_U8, MSG_U32, MSG_U32, MSG_U8, MSG_U8, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_STR(32) };
static const MsgField s_recv117[] = { 117, MSG_U32 };
static const MsgField s_recv118[] = { 118, MSG_U16 };
static const MsgField s_recv119[] = { 119, MSG_U16 };
// This is the one row in either direction that uses MSG_REP, here with 32. It stands after the
// first U8 and before the other five fields, and that position is part of the layout: a field
// moved across it would be on the other side of the marker.
static const MsgField s_recv120[] = { 120, MSG_U8, MSG_REP(32), MSG_U16, MSG_U8, MSG_U32, MSG_U32, MSG_U8 };
static const MsgField s_recv121[] = { 121, MSG_U16, MSG_U32 };
static const MsgField s_recv122[] = { 122, MSG_U32, MSG_STR(8), MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv123[] = { 123, MSG_U32 };
static const MsgField s_recv124[] = { 124, MSG_U32 };
static const MsgField s_recv125[] = { 125, MSG_U32 };
static const MsgField s_recv126[] = { 126, MSG_U8, MSG_STR(128), MSG_U32, MSG_U32 };
static const MsgField s_recv128[] = { 128, MSG_STR(122) };
static const MsgField s_recv129[] = { 129, MSG_U32 };
// The row carries two values but the handler broadcasts three words. The third is not from the
// server: it is 1 if SkillIsKnown(skill) is true at that moment and 0 if not. For agent 7 and a
// known skill 300 the words are 7, 300, 1. A later change to the known skills does not alter what
// was sent.
static const MsgField s_recv130[] = { 130, MSG_U32, MSG_U16 };
static const MsgField s_recv131[] = { 131, MSG_U32, MSG_U8, MSG_U32 };
static const MsgField s_recv132[] = { 132, MSG_ARR(16, 2) };
static const MsgField s_recv133[] = { 133, MSG_U8 };
static const MsgField s_recv134[] = { 134, MSG_U8 };
// After the leading U8 the widths fall: a run of U32, then of U16, then of U8. A field inserted in
// the wrong run shifts every later value, and within a run nothing but position tells the fields
// apart.
static const MsgField s_recv135[] = { 135, MSG_U8, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U16, MSG_U16, MSG_U16, MSG_U16, MSG_U16, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8 };
static const MsgField s_recv136[] = { 136, MSG_U8 };
// The three-word field is used in this row alone. With the point after it, there are 3 + 2 = 5
// words behind the U8, but just three reads for the handler to make, one for each field.
static const MsgField s_recv137[] = { 137, MSG_U8, MSG_U32X3_TAG(1), MSG_U32X2_TAG(1) };
static const MsgField s_recv138[] = { 138, MSG_ARR(64, 2) };
static const MsgField s_recv139[] = { 139, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv140[] = { 140, MSG_U32, MSG_U32 };
static const MsgField s_recv141[] = { 141, MSG_U32, MSG_U32X2_TAG(1), MSG_U8, MSG_U32, MSG_U32, MSG_STR(8) };
static const MsgField s_recv142[] = { 142, MSG_U32, MSG_U8 };
static const MsgField s_recv143[] = { 143, MSG_U32 };
static const MsgField s_recv144[] = { 144, MSG_U32, MSG_U8 };
static const MsgField s_recv145[] = { 145, MSG_U32, MSG_U32 };
// The last two fields, a U32 and an array of up to 16, are those of send row 49, and here a U16
// comes before them. If the limit is raised on one side only, the longer arrays no longer fit the
// other.
static const MsgField s_recv146[] = { 146, MSG_U16, MSG_U32, MSG_ARR(16, 2) };
static const MsgField s_recv147[] = { 147, MSG_U32, MSG_U32 };
static const MsgField s_recv148[] = { 148, MSG_U32, MSG_U32 };
// Five arrays follow one another, each with a limit of 32 and a count of its own, up to 5 * 32 =
// 160 elements in all. An empty array still has to be read in its turn: skipping it would give
// every later array the data of its neighbour.
static const MsgField s_recv149[] = { 149, MSG_ARR(32, 2), MSG_ARR(32, 2), MSG_ARR(32, 2), MSG_ARR(32, 2), MSG_ARR(32, 2) };
static const MsgField s_recv150[] = { 150, MSG_U16, MSG_U32 };
static const MsgField s_recv151[] = { 151, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv152[] = { 152, MSG_U8, MSG_STR(128) };
static const MsgField s_recv153[] = { 153, MSG_U8, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv154[] = { 154, MSG_U16, MSG_U8 };
static const MsgField s_recv155[] = { 155, MSG_U32, MSG_U32 };
static const MsgField s_recv156[] = { 156, MSG_U32, MSG_STR(32) };
static const MsgField s_recv157[] = { 157, MSG_U32, MSG_U32 };
static const MsgField s_recv158[] = { 158, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv159[] = { 159, MSG_U32, MSG_STR(32), MSG_U8, MSG_STR(122) };
// 163 has the same three U32 fields but a different handler. A row records widths, not how the
// bits are to be understood, so any conversion has to be done by the handler or by what it calls.
// 161 and 164 are alike in the same way, with four fields each.
static const MsgField s_recv160[] = { 160, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv161[] = { 161, MSG_U32, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv162[] = { 162, MSG_U32X2_TAG(1), MSG_U32, MSG_U16, MSG_U8, MSG_U8 };
static const MsgField s_recv163[] = { 163, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv164[] = { 164, MSG_U32, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv165[] = { 165, MSG_U32, MSG_U32X2_TAG(1), MSG_U32, MSG_U32, MSG_U32, MSG_U8 };
static const MsgField s_recv166[] = { 166, MSG_U32, MSG_STR(122) };
static const MsgField s_recv167[] = { 167, MSG_U32, MSG_U8, MSG_U8 };
static const MsgField s_recv168[] = { 168, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv169[] = { 169, MSG_U32X2_TAG(1), MSG_U32 };
static const MsgField s_recv170[] = { 170, MSG_U32, MSG_U32 };
static const MsgField s_recv171[] = { 171, MSG_U32, MSG_U32, MSG_U32 };
// With no fields, the arrival of the message is all it tells. 185, 187, 213 and 214 have the same
// form.
static const MsgField s_recv172[] = { 172 };
static const MsgField s_recv173[] = { 173, MSG_U32, MSG_U8 };
static const MsgField s_recv174[] = { 174, MSG_U32, MSG_U8 };
static const MsgField s_recv175[] = { 175, MSG_U32, MSG_U32 };
static const MsgField s_recv176[] = { 176, MSG_STR(32) };
static const MsgField s_recv177[] = { 177, MSG_U16, MSG_U8 };
static const MsgField s_recv178[] = { 178, MSG_U16, MSG_U16 };
static const MsgField s_recv179[] = { 179, MSG_U32, MSG_U32, MSG_STR(32), MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv180[] = { 180, MSG_U32 };
static const MsgField s_recv181[] = { 181, MSG_U32, MSG_STR(32) };
static const MsgField s_recv182[] = { 182, MSG_ARR(256, 0) };
static const MsgField s_recv183[] = { 183, MSG_U32, MSG_U32 };
static const MsgField s_recv184[] = { 184, MSG_U32, MSG_U8, MSG_U8, MSG_U8 };
static const MsgField s_recv185[] = { 185 };
static const MsgField s_recv186[] = { 186, MSG_STR(128), MSG_U32 };
static const MsgField s_recv187[] = { 187 };
static const MsgField s_recv188[] = { 188, MSG_U32, MSG_U32, MSG_STR(128) };
static const MsgField s_recv189[] = { 189, MSG_U32 };
static const MsgField s_recv190[] = { 190, MSG_U32, MSG_STR(128) };
static const MsgField s_recv191[] = { 191, MSG_U32 };
static const MsgField s_recv192[] = { 192, MSG_ARR(64, 2) };
// Three U32 fields come before the two strings, so the numbers can be read without knowing the
// length of either text. The strings share the limit of 128 and are told apart by order.
static const MsgField s_recv193[] = { 193, MSG_U32, MSG_U32, MSG_U32, MSG_STR(128), MSG_STR(128) };
static const MsgField s_recv194[] = { 194, MSG_U32, MSG_U32 };
static const MsgField s_recv195[] = { 195, MSG_U32, MSG_U32 };
static const MsgField s_recv196[] = { 196, MSG_U8, MSG_U32 };
static const MsgField s_recv197[] = { 197, MSG_U32 };
static const MsgField s_recv198[] = { 198, MSG_U8, MSG_STR(122) };
static const MsgField s_recv199[] = { 199, MSG_U8, MSG_U32 };
static const MsgField s_recv200[] = { 200, MSG_U8, MSG_U32, MSG_ARR(16, 2) };
static const MsgField s_recv201[] = { 201, MSG_U8, MSG_U32, MSG_U32 };
static const MsgField s_recv202[] = { 202, MSG_U8, MSG_U8 };
static const MsgField s_recv203[] = { 203, MSG_U8, MSG_U32 };
static const MsgField s_recv204[] = { 204, MSG_U8 };
static const MsgField s_recv205[] = { 205, MSG_U8 };
static const MsgField s_recv206[] = { 206, MSG_U8, MSG_U32, MSG_U8, MSG_U8 };
static const MsgField s_recv207[] = { 207, MSG_U32, MSG_U32 };
static const MsgField s_recv208[] = { 208, MSG_U32, MSG_U32 };
static const MsgField s_recv209[] = { 209, MSG_U32 };
// Unlike 208, which has two U32 fields, this message has a U16 in second place and two U32 fields
// after it. 211 stops one field earlier. All of them go through CharMsgPass to skill functions of
// their own.
static const MsgField s_recv210[] = { 210, MSG_U32, MSG_U16, MSG_U32, MSG_U32 };
static const MsgField s_recv211[] = { 211, MSG_U32, MSG_U16, MSG_U32 };
// The limit of 128 stands twice, here and in the handler's r.Arr(128, 4, &count), and the two must
// stay equal. A full array is 128 * 4 = 512 bytes. The handler makes no exception for a count of
// 0: if r.Done() holds, OtherSkillBitsSetAll is called with whatever count arrived.
static const MsgField s_recv212[] = { 212, MSG_ARR(128, 2) };
static const MsgField s_recv213[] = { 213 };
// Though there is nothing to read, the handler still asks r.Done() before it broadcasts, and it
// passes a null pointer as the data. Receivers of UI_MSG_SKILL_CAPTURE_END must not expect
// anything behind that pointer.
static const MsgField s_recv214[] = { 214 };
// The fields are read as target, source and copy of the source. SkillReplace runs before the
// broadcast, so the replacement has been asked for by the time the interface hears of it. The
// target travels as the pointer value itself: 300 arrives as (void*)300, to be cast back to a
// number and never followed.
static const MsgField s_recv215[] = { 215, MSG_U16, MSG_U16, MSG_U32 };
static const MsgField s_recv216[] = { 216, MSG_ARR(8, 2) };
static const MsgField s_recv217[] = { 217, MSG_ARR(4, 2) };
// The wire order is agent, hot key, skill, copy, with the hot key in the U8 and the skill in the
// U16. As with 100, the handler drops a hot key that is not below CHAR_SKILL_HOTKEYS, and it does
// so after the whole record has been read.
static const MsgField s_recv218[] = { 218, MSG_U32, MSG_U8, MSG_U16, MSG_U32 };
// The arrays are skills and copies, each with its own count. HotKeyLoad gets the skill count only,
// so the handler first puts the copies in a zeroed buffer of CHAR_SKILL_HOTKEYS words: with 8
// skills and 3 copies, 12 bytes are copied and the other skills get copy 0. The limit of 8 and
// CHAR_SKILL_HOTKEYS, which bounds both reads and the buffer, have to agree. The last U8 can be
// read only after both arrays.
static const MsgField s_recv219[] = { 219, MSG_U32, MSG_ARR(8, 2), MSG_ARR(8, 2), MSG_U8 };
// The same form as 212, with the same limit of 128 in the row and in the handler, but the words go
// to SkillKnownSetAll. Mixing up the two handlers would compile and read without error while
// filling the wrong set.
static const MsgField s_recv220[] = { 220, MSG_ARR(128, 2) };
static const MsgField s_recv221[] = { 221, MSG_U16, MSG_U32 };
// The fields are the same as in 221; what differs is the function behind them, SkillCopiesAdd
// there and SkillCopiesSet here. An add depends on each message being applied once, while a set
// can be repeated with the same result.
static const MsgField s_recv222[] = { 222, MSG_U16, MSG_U32 };
static const MsgField s_recv223[] = { 223, MSG_U16 };
// The handler reads agent and then seed, and stores the preferences before it broadcasts, so a
// listener that looks them up finds the new values. The two broadcasts differ in what they hand
// over: the first is given the address of the seed, the second the agent number itself as the
// pointer value.
static const MsgField s_recv224[] = { 224, MSG_U32, MSG_U32 };
static const MsgField s_recv225[] = { 225, MSG_U8, MSG_ARR(16, 2) };
static const MsgField s_recv226[] = { 226, MSG_U8 };
static const MsgField s_recv227[] = { 227, MSG_U32, MSG_U16, MSG_U32 };
// This row has its own handler although both 227 and 228 end in PendingRemove with the same three
// fields. A change to the layout or the function for one code has to be repeated for the other, or
// the two stop meaning the same.
static const MsgField s_recv228[] = { 228, MSG_U32, MSG_U16, MSG_U32 };
// The record is read in full before the handler decides, since r.Done() is tested ahead of the
// agent. A message about the controlled agent is then ignored without a log line, and one about
// another agent goes on to PendingAdd.
static const MsgField s_recv229[] = { 229, MSG_U32, MSG_U16, MSG_U32 };
static const MsgField s_recv230[] = { 230, MSG_U32, MSG_U16, MSG_U32, MSG_U32 };
static const MsgField s_recv231[] = { 231, MSG_U32, MSG_U16, MSG_U32 };
static const MsgField s_recv232[] = { 232, MSG_U32, MSG_U16, MSG_U32 };
// The first three fields are the same in 230 to 233. After them 231 and 232 have nothing, 230 has
// one more U32 and this row has two.
static const MsgField s_recv233[] = { 233, MSG_U32, MSG_U16, MSG_U32, MSG_U32, MSG_U32 };
static const MsgField s_recv234[] = { 234, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32 };
// 235 to 238 have the same single U32, and the number at the end of each handler's name is the
// code minus 235: 236 goes to CharMsgOnStatValue1, 238 to CharMsgOnStatValue3. A slip in that
// pairing would compile and put a value in the wrong place.
static const MsgField s_recv235[] = { 235, MSG_U32 };
static const MsgField s_recv236[] = { 236, MSG_U32 };
static const MsgField s_recv237[] = { 237, MSG_U32 };
static const MsgField s_recv238[] = { 238, MSG_U32 };
static const MsgField s_recv239[] = { 239, MSG_U32, MSG_U32 };
static const MsgField s_recv240[] = { 240, MSG_U32, MSG_U32 };
static const MsgField s_recv241[] = { 241, MSG_U32, MSG_U32 };
// The same two U32 fields as 241, with a handler of its own in s_recv.
static const MsgField s_recv242[] = { 242, MSG_U32, MSG_U32 };
static const MsgField s_recv243[] = { 243, MSG_U32 };
static const MsgField s_recv244[] = { 244, MSG_U32, MSG_U32, MSG_U32, MSG_STR(8) };
static const MsgField s_recv245[] = { 245, MSG_U16, MSG_U32 };
static const MsgField s_recv246[] = { 246, MSG_U32, MSG_U32 };
// The strings are at the end, behind a run of U32 fields, and have the same limit of 8. 244 is
// built the same way with three U32 fields and one string.
static const MsgField s_recv247[] = { 247, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_STR(8), MSG_STR(8) };
static const MsgField s_recv248[] = { 248, MSG_U32, MSG_U32 };
static const MsgField s_recv249[] = { 249, MSG_U32 };
static const MsgField s_recv250[] = { 250, MSG_ARR(16, 2) };
static const MsgField s_recv251[] = { 251, MSG_ARR(32, 2) };
// Unlike 251, which is one array of up to 32 elements, this message has three fixed fields. 149
// and 150 form a similar pair of arrays and fixed fields.
static const MsgField s_recv252[] = { 252, MSG_U16, MSG_U32, MSG_U32 };
static const MsgField s_recv253[] = { 253, MSG_U32, MSG_U32 };
// The same fields as send rows 104 and 199: a string of up to 32 and a U8.
static const MsgField s_recv254[] = { 254, MSG_STR(32), MSG_U8 };

// The handler is a template argument of CharMsgRow, so a name that doesn't exist or has an
// unsuitable type stops the build. A handler of the right type on the wrong row does not: it would
// read that row's fields as its own. Codes 49 to 254 are 206 numbers, less 79, 85 and 127, which
// gives the 203 rows. A new message needs its field array, its row here and its handler, and the
// order of reads in the handler must follow the array.
static const MsgRecvDef s_recv[] = {
    { s_recv49, MSG_ROW_WORDS(s_recv49), CharMsgRow<CharMsgOnAcctNameData> },
    { s_recv50, MSG_ROW_WORDS(s_recv50), CharMsgRow<CharMsgOnAcctNameSetName> },
    { s_recv51, MSG_ROW_WORDS(s_recv51), CharMsgRow<CharMsgOnAcctNameSetValues> },
    { s_recv52, MSG_ROW_WORDS(s_recv52), CharMsgRow<CharMsgOnAcctNameNotice> },
    { s_recv53, MSG_ROW_WORDS(s_recv53), CharMsgRow<CharMsgOnPartyValue> },
    { s_recv54, MSG_ROW_WORDS(s_recv54), CharMsgRow<CharMsgOnViewValuePair> },
    { s_recv55, MSG_ROW_WORDS(s_recv55), CharMsgRow<CharMsgOnAttribModAck> },
    { s_recv56, MSG_ROW_WORDS(s_recv56), CharMsgRow<CharMsgOnAttribStateCreate> },
    { s_recv57, MSG_ROW_WORDS(s_recv57), CharMsgRow<CharMsgOnAttribPointsAvail> },
    { s_recv58, MSG_ROW_WORDS(s_recv58), CharMsgRow<CharMsgOnAttribPointsTotal> },
    { s_recv59, MSG_ROW_WORDS(s_recv59), CharMsgRow<CharMsgOnAttribSetAll> },
    { s_recv60, MSG_ROW_WORDS(s_recv60), CharMsgRow<CharMsgOnAttribSet> },
    { s_recv61, MSG_ROW_WORDS(s_recv61), CharMsgRow<CharMsgOnShowLabel> },
    { s_recv62, MSG_ROW_WORDS(s_recv62), CharMsgRow<CharMsgOnAgentRemoved> },
    { s_recv63, MSG_ROW_WORDS(s_recv63), CharMsgRow<CharMsgOnBuffSourceAdd> },
    { s_recv64, MSG_ROW_WORDS(s_recv64), CharMsgRow<CharMsgOnBuffSourceRemove> },
    { s_recv65, MSG_ROW_WORDS(s_recv65), CharMsgRow<CharMsgOnBuffTargetAdd> },
    { s_recv66, MSG_ROW_WORDS(s_recv66), CharMsgRow<CharMsgOnBuffTargetAddTimed> },
    { s_recv67, MSG_ROW_WORDS(s_recv67), CharMsgRow<CharMsgOnBuffTargetExtendTimed> },
    { s_recv68, MSG_ROW_WORDS(s_recv68), CharMsgRow<CharMsgOnBuffTargetRemove> },
    { s_recv69, MSG_ROW_WORDS(s_recv69), CharMsgRow<CharMsgOnCameraJitter> },
    { s_recv70, MSG_ROW_WORDS(s_recv70), CharMsgRow<CharMsgOnCameraJitterFromAgent> },
    { s_recv71, MSG_ROW_WORDS(s_recv71), CharMsgRow<CharMsgOnCameraJitterAt> },
    { s_recv72, MSG_ROW_WORDS(s_recv72), CharMsgRow<CharMsgOnViewApplyValue> },
    { s_recv73, MSG_ROW_WORDS(s_recv73), CharMsgRow<CharMsgOnChallengeSet> },
    { s_recv74, MSG_ROW_WORDS(s_recv74), CharMsgRow<CharMsgOnChallengeDone> },
    { s_recv75, MSG_ROW_WORDS(s_recv75), CharMsgRow<CharMsgOnChallengeDoneBits> },
    { s_recv76, MSG_ROW_WORDS(s_recv76), CharMsgRow<CharMsgOnChallengeDescription> },
    { s_recv77, MSG_ROW_WORDS(s_recv77), CharMsgRow<CharMsgOnChallengeMark> },
    { s_recv78, MSG_ROW_WORDS(s_recv78), CharMsgRow<CharMsgOnCompletionNotice1> },
    { s_recv80, MSG_ROW_WORDS(s_recv80), CharMsgRow<CharMsgOnChallengeAdd> },
    { s_recv81, MSG_ROW_WORDS(s_recv81), CharMsgRow<CharMsgOnChallengeMove> },
    { s_recv82, MSG_ROW_WORDS(s_recv82), CharMsgRow<CharMsgOnChallengeRemove> },
    { s_recv83, MSG_ROW_WORDS(s_recv83), CharMsgRow<CharMsgOnChallengeActivate> },
    { s_recv84, MSG_ROW_WORDS(s_recv84), CharMsgRow<CharMsgOnChallengeDescription2> },
    { s_recv86, MSG_ROW_WORDS(s_recv86), CharMsgRow<CharMsgOnMonsterSet> },
    { s_recv87, MSG_ROW_WORDS(s_recv87), CharMsgRow<CharMsgOnMonsterComposites> },
    { s_recv88, MSG_ROW_WORDS(s_recv88), CharMsgRow<CharMsgOnPlayerName> },
    { s_recv89, MSG_ROW_WORDS(s_recv89), CharMsgRow<CharMsgOnPlayerSet> },
    { s_recv90, MSG_ROW_WORDS(s_recv90), CharMsgRow<CharMsgOnPlayerClear> },
    { s_recv91, MSG_ROW_WORDS(s_recv91), CharMsgRow<CharMsgOnClientFlags> },
    { s_recv92, MSG_ROW_WORDS(s_recv92), CharMsgRow<CharMsgOnControlledEffect> },
    { s_recv93, MSG_ROW_WORDS(s_recv93), CharMsgRow<CharMsgOnCodedTextPiece> },
    { s_recv94, MSG_ROW_WORDS(s_recv94), CharMsgRow<CharMsgOnCodedTextMessage> },
    { s_recv95, MSG_ROW_WORDS(s_recv95), CharMsgRow<CharMsgOnCodedTextSpeech> },
    { s_recv96, MSG_ROW_WORDS(s_recv96), CharMsgRow<CharMsgOnCodedTextFrom> },
    { s_recv97, MSG_ROW_WORDS(s_recv97), CharMsgRow<CharMsgOnCodedTextPlayer> },
    { s_recv98, MSG_ROW_WORDS(s_recv98), CharMsgRow<CharMsgOnCompanionAiMode> },
    { s_recv99, MSG_ROW_WORDS(s_recv99), CharMsgRow<CharMsgOnCompanionExtra> },
    { s_recv100, MSG_ROW_WORDS(s_recv100), CharMsgRow<CharMsgOnHotKeyFlag> },
    { s_recv101, MSG_ROW_WORDS(s_recv101), CharMsgRow<CharMsgOnHotKeyFlags> },
    { s_recv102, MSG_ROW_WORDS(s_recv102), CharMsgRow<CharMsgOnCommandMoveToPoint> },
    { s_recv103, MSG_ROW_WORDS(s_recv103), CharMsgRow<CharMsgOnGuidePoint> },
    { s_recv104, MSG_ROW_WORDS(s_recv104), CharMsgRow<CharMsgOnHotKeyActivate> },
    { s_recv105, MSG_ROW_WORDS(s_recv105), CharMsgRow<CharMsgOnHotKeyDeactivate> },
    { s_recv106, MSG_ROW_WORDS(s_recv106), CharMsgRow<CharMsgOnFileId> },
    { s_recv107, MSG_ROW_WORDS(s_recv107), CharMsgRow<CharMsgOnScreenEffect> },
    { s_recv108, MSG_ROW_WORDS(s_recv108), CharMsgRow<CharMsgOnCompletionNotice2> },
    { s_recv109, MSG_ROW_WORDS(s_recv109), CharMsgRow<CharMsgOnEquipmentPair> },
    { s_recv110, MSG_ROW_WORDS(s_recv110), CharMsgRow<CharMsgOnEquipmentAll> },
    { s_recv111, MSG_ROW_WORDS(s_recv111), CharMsgRow<CharMsgOnEquipmentSlot> },
    { s_recv112, MSG_ROW_WORDS(s_recv112), CharMsgRow<CharMsgOnFormation> },
    { s_recv113, MSG_ROW_WORDS(s_recv113), CharMsgRow<CharMsgOnAgentSetAdd> },
    { s_recv114, MSG_ROW_WORDS(s_recv114), CharMsgRow<CharMsgOnHeroActivate> },
    { s_recv115, MSG_ROW_WORDS(s_recv115), CharMsgRow<CharMsgOnHeroData> },
    { s_recv116, MSG_ROW_WORDS(s_recv116), CharMsgRow<CharMsgOnHeroDataWithLook> },
    { s_recv117, MSG_ROW_WORDS(s_recv117), CharMsgRow<CharMsgOnHeroDeactivate> },
    { s_recv118, MSG_ROW_WORDS(s_recv118), CharMsgRow<CharMsgOnHeroDisable> },
    { s_recv119, MSG_ROW_WORDS(s_recv119), CharMsgRow<CharMsgOnHeroEnable> },
    { s_recv120, MSG_ROW_WORDS(s_recv120), CharMsgRow<CharMsgOnHeroList> },
    { s_recv121, MSG_ROW_WORDS(s_recv121), CharMsgRow<CharMsgOnHeroSetValue> },
    { s_recv122, MSG_ROW_WORDS(s_recv122), CharMsgRow<CharMsgOnHint> },
    { s_recv123, MSG_ROW_WORDS(s_recv123), CharMsgRow<CharMsgOnHintRemove> },
    { s_recv124, MSG_ROW_WORDS(s_recv124), CharMsgRow<CharMsgOnBuildParam> },
    { s_recv125, MSG_ROW_WORDS(s_recv125), CharMsgRow<CharMsgOnUnreadValue> },
    { s_recv126, MSG_ROW_WORDS(s_recv126), CharMsgRow<CharMsgOnNpcDialogButton> },
    { s_recv128, MSG_ROW_WORDS(s_recv128), CharMsgRow<CharMsgOnCodedText2Piece> },
    { s_recv129, MSG_ROW_WORDS(s_recv129), CharMsgRow<CharMsgOnCodedText2Message> },
    { s_recv130, MSG_ROW_WORDS(s_recv130), CharMsgRow<CharMsgOnNpcSkillPlace> },
    { s_recv131, MSG_ROW_WORDS(s_recv131), CharMsgRow<CharMsgOnOpenWindow> },
    { s_recv132, MSG_ROW_WORDS(s_recv132), CharMsgRow<CharMsgOnIntList> },
    { s_recv133, MSG_ROW_WORDS(s_recv133), CharMsgRow<CharMsgOnIntListDone> },
    { s_recv134, MSG_ROW_WORDS(s_recv134), CharMsgRow<CharMsgOnIntListPairDone> },
    { s_recv135, MSG_ROW_WORDS(s_recv135), CharMsgRow<CharMsgOnViewMsg135> },
    { s_recv136, MSG_ROW_WORDS(s_recv136), CharMsgRow<CharMsgOnViewMsg136> },
    { s_recv137, MSG_ROW_WORDS(s_recv137), CharMsgRow<CharMsgOnViewMsg137> },
    { s_recv138, MSG_ROW_WORDS(s_recv138), CharMsgRow<CharMsgOnMapInitData> },
    { s_recv139, MSG_ROW_WORDS(s_recv139), CharMsgRow<CharMsgOnMapInitStart> },
    { s_recv140, MSG_ROW_WORDS(s_recv140), CharMsgRow<CharMsgOnMapExplore> },
    { s_recv141, MSG_ROW_WORDS(s_recv141), CharMsgRow<CharMsgOnMarkerSet> },
    { s_recv142, MSG_ROW_WORDS(s_recv142), CharMsgRow<CharMsgOnHenchmanAvailable> },
    { s_recv143, MSG_ROW_WORDS(s_recv143), CharMsgRow<CharMsgOnMarkerRemove> },
    { s_recv144, MSG_ROW_WORDS(s_recv144), CharMsgRow<CharMsgOnMarkerValueA> },
    { s_recv145, MSG_ROW_WORDS(s_recv145), CharMsgRow<CharMsgOnMarkerValueC> },
    { s_recv146, MSG_ROW_WORDS(s_recv146), CharMsgRow<CharMsgOnCompassLine> },
    { s_recv147, MSG_ROW_WORDS(s_recv147), CharMsgRow<CharMsgOnCompassPing> },
    { s_recv148, MSG_ROW_WORDS(s_recv148), CharMsgRow<CharMsgOnAgentValue> },
    { s_recv149, MSG_ROW_WORDS(s_recv149), CharMsgRow<CharMsgOnMissionBits> },
    { s_recv150, MSG_ROW_WORDS(s_recv150), CharMsgRow<CharMsgOnMissionBit> },
    { s_recv151, MSG_ROW_WORDS(s_recv151), CharMsgRow<CharMsgOnCompletionNotice4> },
    { s_recv152, MSG_ROW_WORDS(s_recv152), CharMsgRow<CharMsgOnQuadsDone> },
    { s_recv153, MSG_ROW_WORDS(s_recv153), CharMsgRow<CharMsgOnQuad> },
    { s_recv154, MSG_ROW_WORDS(s_recv154), CharMsgRow<CharMsgOnMissionBitExtra> },
    { s_recv155, MSG_ROW_WORDS(s_recv155), CharMsgRow<CharMsgOnAgentFlags> },
    { s_recv156, MSG_ROW_WORDS(s_recv156), CharMsgRow<CharMsgOnAgentName> },
    { s_recv157, MSG_ROW_WORDS(s_recv157), CharMsgRow<CharMsgOnMorale> },
    { s_recv158, MSG_ROW_WORDS(s_recv158), CharMsgRow<CharMsgOnPoolScales> },
    { s_recv159, MSG_ROW_WORDS(s_recv159), CharMsgRow<CharMsgOnNpcDialogue> },
    { s_recv160, MSG_ROW_WORDS(s_recv160), CharMsgRow<CharMsgOnValue> },
    { s_recv161, MSG_ROW_WORDS(s_recv161), CharMsgRow<CharMsgOnValueFromSource> },
    { s_recv162, MSG_ROW_WORDS(s_recv162), CharMsgRow<CharMsgOnViewQueueEvent> },
    { s_recv163, MSG_ROW_WORDS(s_recv163), CharMsgRow<CharMsgOnValueFloat> },
    { s_recv164, MSG_ROW_WORDS(s_recv164), CharMsgRow<CharMsgOnValueFloatFromSource> },
    { s_recv165, MSG_ROW_WORDS(s_recv165), CharMsgRow<CharMsgOnViewRecord> },
    { s_recv166, MSG_ROW_WORDS(s_recv166), CharMsgRow<CharMsgOnMonolog> },
    { s_recv167, MSG_ROW_WORDS(s_recv167), CharMsgRow<CharMsgOnViewProfessions> },
    { s_recv168, MSG_ROW_WORDS(s_recv168), CharMsgRow<CharMsgOnViewPair> },
    { s_recv169, MSG_ROW_WORDS(s_recv169), CharMsgRow<CharMsgOnSound> },
    { s_recv170, MSG_ROW_WORDS(s_recv170), CharMsgRow<CharMsgOnViewAttachFile> },
    { s_recv171, MSG_ROW_WORDS(s_recv171), CharMsgRow<CharMsgOnDisplayAdd> },
    { s_recv172, MSG_ROW_WORDS(s_recv172), CharMsgRow<CharMsgOnKeyedTextReset> },
    { s_recv173, MSG_ROW_WORDS(s_recv173), CharMsgRow<CharMsgOnObserveAgent> },
    { s_recv174, MSG_ROW_WORDS(s_recv174), CharMsgRow<CharMsgOnObserveMarker> },
    { s_recv175, MSG_ROW_WORDS(s_recv175), CharMsgRow<CharMsgOnAgentMonsterOverride> },
    { s_recv176, MSG_ROW_WORDS(s_recv176), CharMsgRow<CharMsgOnOwnName> },
    { s_recv177, MSG_ROW_WORDS(s_recv177), CharMsgRow<CharMsgOnPlayerGroup> },
    { s_recv178, MSG_ROW_WORDS(s_recv178), CharMsgRow<CharMsgOnPlayerLeader> },
    { s_recv179, MSG_ROW_WORDS(s_recv179), CharMsgRow<CharMsgOnPetAdd> },
    { s_recv180, MSG_ROW_WORDS(s_recv180), CharMsgRow<CharMsgOnPetRemove> },
    { s_recv181, MSG_ROW_WORDS(s_recv181), CharMsgRow<CharMsgOnPetRename> },
    { s_recv182, MSG_ROW_WORDS(s_recv182), CharMsgRow<CharMsgOnPrefCharData> },
    { s_recv183, MSG_ROW_WORDS(s_recv183), CharMsgRow<CharMsgOnProfessionSecondaryBits> },
    { s_recv184, MSG_ROW_WORDS(s_recv184), CharMsgRow<CharMsgOnProfessionSet> },
    { s_recv185, MSG_ROW_WORDS(s_recv185), CharMsgRow<CharMsgOnValueTextNotice> },
    { s_recv186, MSG_ROW_WORDS(s_recv186), CharMsgRow<CharMsgOnValueTextAdd> },
    { s_recv187, MSG_ROW_WORDS(s_recv187), CharMsgRow<CharMsgOnValueTextClear> },
    { s_recv188, MSG_ROW_WORDS(s_recv188), CharMsgRow<CharMsgOnKeyedTextAdd> },
    { s_recv189, MSG_ROW_WORDS(s_recv189), CharMsgRow<CharMsgOnKeyedTextFlag> },
    { s_recv190, MSG_ROW_WORDS(s_recv190), CharMsgRow<CharMsgOnKeyedTextSetText> },
    { s_recv191, MSG_ROW_WORDS(s_recv191), CharMsgRow<CharMsgOnAgentScale> },
    { s_recv192, MSG_ROW_WORDS(s_recv192), CharMsgRow<CharMsgOnScoreValues> },
    { s_recv193, MSG_ROW_WORDS(s_recv193), CharMsgRow<CharMsgOnScoreSummary> },
    { s_recv194, MSG_ROW_WORDS(s_recv194), CharMsgRow<CharMsgOnScoreSetAll> },
    { s_recv195, MSG_ROW_WORDS(s_recv195), CharMsgRow<CharMsgOnScoreAddSlice> },
    { s_recv196, MSG_ROW_WORDS(s_recv196), CharMsgRow<CharMsgOnEvent> },
    { s_recv197, MSG_ROW_WORDS(s_recv197), CharMsgRow<CharMsgOnEventSource> },
    { s_recv198, MSG_ROW_WORDS(s_recv198), CharMsgRow<CharMsgOnEventList> },
    { s_recv199, MSG_ROW_WORDS(s_recv199), CharMsgRow<CharMsgOnTransactionFailed> },
    { s_recv200, MSG_ROW_WORDS(s_recv200), CharMsgRow<CharMsgOnEvent3> },
    { s_recv201, MSG_ROW_WORDS(s_recv201), CharMsgRow<CharMsgOnEvent2> },
    { s_recv202, MSG_ROW_WORDS(s_recv202), CharMsgRow<CharMsgOnEvent1> },
    { s_recv203, MSG_ROW_WORDS(s_recv203), CharMsgRow<CharMsgOnEventListFloat> },
    { s_recv204, MSG_ROW_WORDS(s_recv204), CharMsgRow<CharMsgOnEventPairs> },
    { s_recv205, MSG_ROW_WORDS(s_recv205), CharMsgRow<CharMsgOnTransactionDone> },
    { s_recv206, MSG_ROW_WORDS(s_recv206), CharMsgRow<CharMsgOnEventTyped> },
    { s_recv207, MSG_ROW_WORDS(s_recv207), CharMsgRow<CharMsgOnTransactionItemReplaced> },
    { s_recv208, MSG_ROW_WORDS(s_recv208), CharMsgRow<CharMsgOnAdrenalineGain> },
    { s_recv209, MSG_ROW_WORDS(s_recv209), CharMsgRow<CharMsgOnAdrenalineClear> },
    { s_recv210, MSG_ROW_WORDS(s_recv210), CharMsgRow<CharMsgOnAdrenalineSet> },
    { s_recv211, MSG_ROW_WORDS(s_recv211), CharMsgRow<CharMsgOnAdrenalineSpend> },
    { s_recv212, MSG_ROW_WORDS(s_recv212), CharMsgRow<CharMsgOnOtherSkillBits> },
    { s_recv213, MSG_ROW_WORDS(s_recv213), CharMsgRow<CharMsgOnIntListsDone> },
    { s_recv214, MSG_ROW_WORDS(s_recv214), CharMsgRow<CharMsgOnSkillCaptureEnd> },
    { s_recv215, MSG_ROW_WORDS(s_recv215), CharMsgRow<CharMsgOnSkillReplace> },
    { s_recv216, MSG_ROW_WORDS(s_recv216), CharMsgRow<CharMsgOnIntListShort> },
    { s_recv217, MSG_ROW_WORDS(s_recv217), CharMsgRow<CharMsgOnIntList2Short> },
    { s_recv218, MSG_ROW_WORDS(s_recv218), CharMsgRow<CharMsgOnHotKeySet> },
    { s_recv219, MSG_ROW_WORDS(s_recv219), CharMsgRow<CharMsgOnHotKeyLoad> },
    { s_recv220, MSG_ROW_WORDS(s_recv220), CharMsgRow<CharMsgOnSkillsKnown> },
    { s_recv221, MSG_ROW_WORDS(s_recv221), CharMsgRow<CharMsgOnSkillCopiesAdd> },
    { s_recv222, MSG_ROW_WORDS(s_recv222), CharMsgRow<CharMsgOnSkillCopiesSet> },
    { s_recv223, MSG_ROW_WORDS(s_recv223), CharMsgRow<CharMsgOnSkillRemove> },
    { s_recv224, MSG_ROW_WORDS(s_recv224), CharMsgRow<CharMsgOnSealedDeck> },
    { s_recv225, MSG_ROW_WORDS(s_recv225), CharMsgRow<CharMsgOnIntListSel> },
    { s_recv226, MSG_ROW_WORDS(s_recv226), CharMsgRow<CharMsgOnIntListsDone2> },
    { s_recv227, MSG_ROW_WORDS(s_recv227), CharMsgRow<CharMsgOnPendingRemove> },
    { s_recv228, MSG_ROW_WORDS(s_recv228), CharMsgRow<CharMsgOnPendingRemoveAlt> },
    { s_recv229, MSG_ROW_WORDS(s_recv229), CharMsgRow<CharMsgOnPendingAdd> },
    { s_recv230, MSG_ROW_WORDS(s_recv230), CharMsgRow<CharMsgOnRechargeStart> },
    { s_recv231, MSG_ROW_WORDS(s_recv231), CharMsgRow<CharMsgOnRechargeDone> },
    { s_recv232, MSG_ROW_WORDS(s_recv232), CharMsgRow<CharMsgOnRechargeDisable> },
    { s_recv233, MSG_ROW_WORDS(s_recv233), CharMsgRow<CharMsgOnRechargeSet> },
    { s_recv234, MSG_ROW_WORDS(s_recv234), CharMsgRow<CharMsgOnStats> },
    { s_recv235, MSG_ROW_WORDS(s_recv235), CharMsgRow<CharMsgOnStatValue0> },
    { s_recv236, MSG_ROW_WORDS(s_recv236), CharMsgRow<CharMsgOnStatValue1> },
    { s_recv237, MSG_ROW_WORDS(s_recv237), CharMsgRow<CharMsgOnStatValue2> },
    { s_recv238, MSG_ROW_WORDS(s_recv238), CharMsgRow<CharMsgOnStatValue3> },
    { s_recv239, MSG_ROW_WORDS(s_recv239), CharMsgRow<CharMsgOnStatAdd> },
    { s_recv240, MSG_ROW_WORDS(s_recv240), CharMsgRow<CharMsgOnStatVis> },
    { s_recv241, MSG_ROW_WORDS(s_recv241), CharMsgRow<CharMsgOnConditionFlags> },
    { s_recv242, MSG_ROW_WORDS(s_recv242), CharMsgRow<CharMsgOnConditionFlagsAlt> },
    { s_recv243, MSG_ROW_WORDS(s_recv243), CharMsgRow<CharMsgOnTeamToken> },
    { s_recv244, MSG_ROW_WORDS(s_recv244), CharMsgRow<CharMsgOnTitleTier> },
    { s_recv245, MSG_ROW_WORDS(s_recv245), CharMsgRow<CharMsgOnPlayerValue> },
    { s_recv246, MSG_ROW_WORDS(s_recv246), CharMsgRow<CharMsgOnTitleValue> },
    { s_recv247, MSG_ROW_WORDS(s_recv247), CharMsgRow<CharMsgOnTitle> },
    { s_recv248, MSG_ROW_WORDS(s_recv248), CharMsgRow<CharMsgOnTransactionQuote> },
    { s_recv249, MSG_ROW_WORDS(s_recv249), CharMsgRow<CharMsgOnAgentGone> },
    { s_recv250, MSG_ROW_WORDS(s_recv250), CharMsgRow<CharMsgOnIntList2> },
    { s_recv251, MSG_ROW_WORDS(s_recv251), CharMsgRow<CharMsgOnTitleBits> },
    { s_recv252, MSG_ROW_WORDS(s_recv252), CharMsgRow<CharMsgOnTitleBit> },
    { s_recv253, MSG_ROW_WORDS(s_recv253), CharMsgRow<CharMsgOnServerPair> },
    { s_recv254, MSG_ROW_WORDS(s_recv254), CharMsgRow<CharMsgOnVoteStart> },
};

// The tables are static, so this object is what makes them reachable from outside. The row counts
// are taken here, where s_send and s_recv are still arrays and not plain pointers. Each count must
// stay beside its own table: the tables have different types, but exchanged counts would be
// accepted, and 203 given for the 85 send rows would lead far past the end.
const GcCatalogue GC_CHAR_MSG_CATALOGUE = { "Char", s_send, GC_ROWS(s_send), s_recv, GC_ROWS(s_recv) };
// Initialising this variable is what makes the call, during start-up, with no other code having to
// ask for it. The variable is not read here, hence the attribute against an unused warning. It
// must stay below the catalogue, whose address it passes and which lives as long as the program.
// The order relative to statics in other source files is not fixed by the language, so
// GcCatalogueRegister can't count on those being ready. If this object file sits in a static
// library and nothing refers to it, a linker may leave it out, and the registration with it.
[[maybe_unused]] static const bool s_registered = GcCatalogueRegister(&GC_CHAR_MSG_CATALOGUE);
