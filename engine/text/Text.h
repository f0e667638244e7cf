// The coded-string text layer.
//
// Game text travels as a coded string: a zero-terminated array of 16-bit
// words that names strings of the per-language string files by id and
// carries the parameters to put into them. The same format is sent and
// received by the servers, so it is a wire format as well as an in-memory one.
//
// Words: 0 ends the whole string, 1 ends a literal run or a nested string, 2
// joins a further coded segment, 3 opens a literal segment, 4-9 are never
// valid, 10 and up are characters (only inside literal runs). A value is
// written in base 0x7f00, most significant digit first, each digit + 0x100,
// with 0x8000 set on every word but the last (32511 is 0x7fff, 32512 is
// 0x8101 0x0100). A coded segment is the string id as a value, an optional
// 64-bit key value (present when the word after the id has the top bit set)
// and parameters 0x100 + kind: kinds 1-6 and 13-15 carry a value, 7-9
// literal text ended by 1, 10-12 a nested coded string ended by 1.
//
// Encoding results live in thread buffers of the current property context's
// text context; they stay valid until that thread's next TextRecycleBuffers
// (the user interface calls it once a frame). Every result and every coded
// string handed in is validated in asserting mode: malformed input to the
// encoding calls is a programming error. Coded strings that come from servers
// must pass TextValidateCoded before anything else reads them.
//
// No locks: each thread works on its own text context.
#pragma once
#include <cstdint>
#include <initializer_list>

static_assert(sizeof(wchar_t) == 2, "coded strings are 16-bit words");

typedef wchar_t        TextWord;
typedef const TextWord* CodedString;
typedef uint32_t       TextStringId;

// Language slots of the string files; also the "any language" / "no language" value.
constexpr uint32_t LANGUAGES = 18;

enum : TextWord {
    TERM_FINAL        = 0x0000,
    TERM_INTERMEDIATE = 0x0001,
    CONCAT_CODED      = 0x0002,
    CONCAT_LITERAL    = 0x0003,
    STRING_CHAR_FIRST = 0x000a,
    WORD_VALUE_BASE   = 0x0100,
    WORD_BIT_MORE     = 0x8000,
};

// Parameter kinds (TextParamKind). Kind 0 ends a parameter list.
enum : uint32_t {
    TEXT_PARAM_END   = 0,
    TEXT_PARAM_NUM1  = 1,   // 1-6: numbers, "%num1%".."%num6%"
    TEXT_PARAM_NUM6  = 6,
    TEXT_PARAM_STR1  = 7,   // 7-9: literal text, "%str1%".."%str3%"
    TEXT_PARAM_STR3  = 9,
    TEXT_PARAM_CODED1 = 10, // 10-12: nested coded strings, shown as 7-9
    TEXT_PARAM_CODED3 = 12,
    TEXT_PARAM_ID1   = 13,  // 13-15: ids for TextSubstitute
    TEXT_PARAM_ID3   = 15,
};

// One parameter: a number for kinds 1-6 and 13-15, a zero-terminated text for
// 7-9, a coded string for 10-12 (neither may be null).
struct TextParam {
    uint32_t        kind;
    uint32_t        number;
    const TextWord* text;
    TextParam(uint32_t k, uint32_t n) : kind(k), number(n), text(nullptr) {}
    TextParam(uint32_t k, int n) : kind(k), number((uint32_t)n), text(nullptr) {}
    TextParam(uint32_t k, const TextWord* t) : kind(k), number(0), text(t) {}
};
typedef std::initializer_list<TextParam> TextParams;

// A growable word array that callers may own (grows by 128 words).
class CTextBuffer;
CTextBuffer* TextBufferCreate();
void         TextBufferDestroy(CTextBuffer* buffer);
// The buffer's words (null while it has never held any).
const TextWord* TextBufferData(const CTextBuffer* buffer);

// --- Start-up (game thread) -------------------------------------------------

// Once before any text is encoded: the number of string ids and the bit array
// of enciphered strings (bit id % 8 of byte id / 8; the caller keeps it). A
// second call must give the same count.
void TextSetStringCount(uint32_t count, const uint8_t* securityBits);

// --- Encoding into thread buffers --------------------------------------------

CodedString TextEncodeId(TextStringId id);
CodedString TextEncode(TextStringId id, TextParams params);
// The base's string id and key value with new parameters; the base's own
// parameters and further segments are dropped.
CodedString TextEncodeCoded(CodedString base, TextParams params);
// A copy of existing (may be empty) with a new segment joined to it.
CodedString TextEncodeAppendId(CodedString existing, TextStringId id);
CodedString TextEncodeAppend(CodedString existing, TextStringId id, TextParams params);
CodedString TextAppendCoded(CodedString existing, CodedString coded);
// Returns the thread buffers handed out since the last call to the pool; at
// most 16 buffers are kept.
void        TextRecycleBuffers();

// --- Encoding into a caller's buffer -----------------------------------------

CodedString TextBufferEncodeId(CTextBuffer* buffer, TextStringId id);
CodedString TextBufferEncode(CTextBuffer* buffer, TextStringId id, TextParams params);
CodedString TextBufferAppendId(CTextBuffer* buffer, TextStringId id);
CodedString TextBufferAppend(CTextBuffer* buffer, TextStringId id, TextParams params);
CodedString TextBufferAppendCoded(CTextBuffer* buffer, CodedString coded);

// --- Validation and substitution ---------------------------------------------

// 1 when coded begins with a string id and is a whole valid coded string; 0
// otherwise. Never asserts: the test for coded strings from servers.
uint32_t TextValidateCoded(CodedString coded);
// The coded string itself when TextValidateCoded accepts it; null for null,
// empty or malformed text. Never asserts.
CodedString TextReadable(CodedString coded);

// Returns a coded string or null for the id value of a parameter.
typedef CodedString (*TextSubstituteFunc)(uint32_t value);
// A copy of coded in a thread buffer in which every numeric parameter of a
// kind in [firstKind, lastKind] becomes kind 10 + (k - firstKind) holding what
// func returns, or an empty literal of kind 7 + (k - firstKind) when it
// returns null. An invalid result gives the coded string of id 0.
CodedString TextSubstitute(CodedString coded, uint32_t firstKind, uint32_t lastKind, TextSubstituteFunc func);

// --- Decoding (game thread) ------------------------------------------------------

// Receives the decoded text of a coded string with the parameter its request
// was started with. Called on the game thread; the text lives for the call.
typedef void (*TextDecodeResultFunc)(uintptr_t param, const wchar_t* text);
struct TextDecodeRequest;

// Starts decoding a valid coded string (it must begin with a string id) in
// the text layer of the current property context; resultFunc is called once
// when the text is ready, possibly before TextDecode returns. Returns the
// pending request.
TextDecodeRequest* TextDecode(CodedString codedString, TextDecodeResultFunc resultFunc, uintptr_t param);
// Cancels every pending request started with exactly this pair; none of them
// is called back afterwards. Nothing happens when there is none.
void               TextDecodeCancel(TextDecodeResultFunc resultFunc, uintptr_t param);

// Advances the string cache by ms milliseconds: strings unused for a minute
// are evicted, string files waited on are read and ready strings are served
// to their requests. Called on every update tick, then TextRecycleBuffers.
void               TextUpdate(uint32_t ms);

// Called with the archive file id of a string file that is not yet present;
// it must not call back into the text layer. The text layer polls the file.
typedef void (*TextDownloadFunc)(uint32_t fileId);
// Once, before the language files: the download function and how many
// consecutive string ids each string file holds.
void               TextSetDownloadFunc(TextDownloadFunc func, uint32_t stringsPerFile);
// Once per language: its string files, file k holding the records of ids
// k * stringsPerFile up to (k + 1) * stringsPerFile. Paths are copied.
void               TextSetLanguageFiles(uint32_t language, uint32_t fileCount, const wchar_t* const* paths);
uint32_t           TextGetLanguage();
void               TextSetLanguage(uint32_t language);
// Nonzero selects feminine forms for the player's character in later requests.
void               TextSetPlayerFeminine(uint32_t feminine);

// String file record header; the packed characters follow.
#pragma pack(push, 1)
struct StringHeader {
    uint16_t bytes;          // the whole record, header included
    uint16_t base;           // character of code 32
    uint8_t  bitsPerChar;    // 1-16; base 0 with 16 is plain UTF-16
    uint8_t  reserved;
};
#pragma pack(pop)
static_assert(sizeof(StringHeader) == 6, "string record header");
