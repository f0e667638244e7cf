// What the text layer's own files share: the text context (slot 6 of the
// property context), the word buffer, value reading and writing, the parser's
// walks and the language fix-up pass.
#pragma once
#include "base/rtl/Array.h"
#include "engine/text/Text.h"

#include <cstdint>

// Deepest nesting of coded-string parameters the parser accepts. Coded strings
// from servers are walked recursively, so their depth is bounded before any
// walk sees them.
constexpr uint32_t TEXT_NEST_MAX = 64;
constexpr uint32_t TEXT_BUFFERS_KEPT = 16;
constexpr uint32_t TEXT_BUFFER_START_WORDS = 64;
constexpr uint32_t TEXT_DIGIT_BASE = 0x7f00;

class CTextBuffer : public TArray<TextWord> {
public:
    CTextBuffer() { m_chunk = 128; }
    // Empties the buffer and keeps its capacity.
    void Empty() { this->Trim(0); }
    const TextWord* Term() const { return this->Ptr() + this->Count(); }
};

// One span of the fix-up pass.
struct TextFixupRecord;
struct TextSpan {
    const TextWord*        first;
    const TextWord*        last;
    uint32_t               type;
    const TextFixupRecord* fixup;
};

struct TextContext {
    // Thread buffers: handed out since the last recycle, and free.
    uint32_t               handedCount;
    TArray<CTextBuffer*>   handedList;
    uint32_t               m_freeCount;
    TArray<CTextBuffer*>   freeList;
    // Parser dump data: the coded string being walked and, during a resolve
    // walk, the string being put in.
    const TextWord*        parserDebugDataStart;
    const TextWord*        parserDebugDataTerm;
    uint32_t               parserSubstituteId;
    const TextWord*        parserSubstituteText;
    // Fix-up spans (empty between passes).
    TArray<TextSpan>       m_spanArray;
    uint32_t               feminine;
    uint32_t               language;
    uint32_t               strCount;
    const uint8_t*         securityBits;
    // The decoder's string cache and requests (made on first use) and how to
    // free them with the context.
    struct TextDecodeData* decode;
    void                 (*decodeDestroy)(struct TextDecodeData* data);
};

// The current property context's text context (created with it).
TextContext* TextGetContext();
// Test seam: string files of the current text context still being read.
uint32_t     TextFilesLoadingForTest();
// Test seam: what the current text context still has on its way: string
// files being read or not yet tried, and strings read but not yet served. A
// string file that is not there (no language's download brings it in a test)
// does not count once it was tried.
uint32_t     TextReadsPendingForTest();

// A fresh, empty thread buffer of the current text context.
CTextBuffer* TextTakeBuffer();
// Logs words as "%04x ", eight to a line.
void         TextLogWords(const TextWord* start, const TextWord* end);

// --- Values -----------------------------------------------------------------

inline bool TextIsValueWord(uint32_t w) { return (w & ~(uint32_t)WORD_BIT_MORE) >= WORD_VALUE_BASE; }
inline bool IsParam(uint32_t w) { return w >= 0x101 && w <= 0x10f; }
inline bool IsParamNumeric(uint32_t w) { return (w >= 0x101 && w <= 0x106) || (w >= 0x10d && w <= 0x10f); }
inline bool IsParamSegment(uint32_t w) { return w >= 0x10a && w <= 0x10c; }
inline bool IsParamLiteral(uint32_t w) { return w >= 0x107 && w <= 0x109; }

// Appends value in the digit encoding.
void            TextWriteValue(CTextBuffer* buffer, uint64_t value);
// Reads a value whose words were validated; returns the word after it.
const TextWord* TextReadValue(const TextWord* data, uint64_t* value);
// Skips a value's words; returns the word after it.
const TextWord* TextSkipValue(const TextWord* data);

// --- Parser -----------------------------------------------------------------

class CParser {
public:
    // Pointer just past the terminator that closes the list walked from start;
    // end for a whole valid coded string. Non-asserting mode gives null for
    // any violation; asserting mode logs the dump and fails an assertion.
    static const TextWord* Validate(const TextWord* start, const TextWord* end, bool asserting);
    // Appends the ids of ready (innermost) coded segments of a valid list.
    static void            CollectReady(const TextWord* coded, TArray<uint32_t>* ids);
    // The key value of the last coded segment that names id (0 without one).
    static uint64_t        FindKey(const TextWord* coded, uint32_t id);
    // Rewrites source into dest with text (formatted with each segment's
    // parameters) in place of every ready segment naming id; appends the ids
    // of segments that became ready.
    static void            Resolve(const TextWord* source, uint32_t id, const TextWord* text, CTextBuffer* dest,
                                   TArray<uint32_t>* ids);
    // The same walks for a caller that holds the thread's text context (null:
    // walk without dump data), so that a walk does not look it up again.
    static const TextWord* Validate(const TextWord* start, const TextWord* end, bool asserting,
                                    TextContext* context);
    static void            CollectReady(const TextWord* coded, TArray<uint32_t>* ids, TextContext* context);
    static uint64_t        FindKey(const TextWord* coded, uint32_t id, TextContext* context);
    static void            Resolve(const TextWord* source, uint32_t id, const TextWord* text, CTextBuffer* dest,
                                   TArray<uint32_t>* ids, TextContext* context);
};

// Writes text with its placeholders filled from the parameters that start at
// params (the words after a segment's id and key).
void TextFormat(const TextWord* text, const TextWord* params, CTextBuffer* dest);

// --- Fix-ups ----------------------------------------------------------------

// Runs the language fix-ups over source (literal segments only, ended by 0)
// into dest (emptied first), ended by 0.
void TextFixup(TextContext* context, const TextWord* source, CTextBuffer* dest, uint32_t language,
               uint32_t feminine);
// The fix-up records (language, type, tag hash, position), sorted by hash.
struct TextFixupRecord {
    uint32_t language;
    uint32_t type;
    uint32_t fixup;
    uint32_t position;
};
const TextFixupRecord* TextFixupTable(uint32_t* count);

// --- Decoding ---------------------------------------------------------------

// Unpacks a string record's data bytes (after the header, deciphered) into
// out, ended by 0.
void TextUnpackRecord(const StringHeader& header, const uint8_t* data, uint32_t bytes, CTextBuffer* out);
