// The text context (property-context slot 6), the thread buffers and the
// encoding calls that build coded strings.
#include "engine/text/TextPrivate.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Str.h"

#include <cstring>

// --- Context ------------------------------------------------------------------

static void* TextContextCreate() {
    TextContext* context = new TextContext();
    context->m_spanArray.Resize(16, 0);
    return context;
}

static void TextContextDestroy(void* value) {
    TextContext* context = (TextContext*)value;
    // The decode state is released through the function stored beside it; without that function
    // the pointer is left alone.
    if (context->decode && context->decodeDestroy)
        context->decodeDestroy(context->decode);
    // A thread buffer sits in one of these two lists at a time: TakeBuffer moves it to the handed
    // list and TextRecycleBuffers moves it back, so the two loops delete it once. Coded strings
    // that point into these buffers end with the context.
    for (CTextBuffer* buffer : context->handedList)
        delete buffer;
    for (CTextBuffer* buffer : context->freeList)
        delete buffer;
    delete context;
}

// The initialisers of these statics exist to make the two registration calls at program start; the
// returned values are not read.
[[maybe_unused]] static uint32_t s_textCreateSlot = PropRegisterCreateProc(PROP_SLOT_TEXT, TextContextCreate);
[[maybe_unused]] static uint32_t s_textDestroySlot = PropRegisterDestroyProc(PROP_SLOT_TEXT, TextContextDestroy);

TextContext* TextGetContext() {
    TextContext* context = (TextContext*)PropGetValue(PROP_SLOT_TEXT);
    ASSERT(context);
    return context;
}

// The count may go from zero to a value once, and later calls must repeat it. The bit table is
// kept by pointer, so it must outlive its use here, and it needs one bit for each id below count.
void TextSetStringCount(uint32_t count, const uint8_t* securityBits) {
    TextContext* context = TextGetContext();
    ASSERT(!context->strCount || (context->strCount == count));
    context->strCount = count;
    context->securityBits = securityBits;
}

// --- Caller buffers -------------------------------------------------------------

CTextBuffer* TextBufferCreate() { return new CTextBuffer; }
void TextBufferDestroy(CTextBuffer* buffer) { delete buffer; }
const TextWord* TextBufferData(const CTextBuffer* buffer) {
    ASSERT(buffer);
    return buffer->Ptr();
}

// --- Thread buffers ---------------------------------------------------------------

static CTextBuffer* TakeBuffer(TextContext* context) {
    // Takes the front of the free list, or makes a new buffer, and enters it in the handed list.
    // There it stays until TextRecycleBuffers, so a coded string returned from it must be used or
    // copied before then.
    CTextBuffer* buffer;
    if (context->freeList.Count()) {
        ASSERT(context->m_freeCount);
        buffer = context->freeList[0];
        context->freeList.RemoveAt(0);
        --context->m_freeCount;
    } else {
        // Room for a string and a few parameters, so that encoding into a
        // new buffer seldom grows it.
        buffer = new CTextBuffer;
        buffer->Reserve(TEXT_BUFFER_START_WORDS);
    }
    context->handedList.Add(buffer);
    ++context->handedCount;
    // Recycling leaves the old words in place, so they are cleared here; TextJoin would otherwise
    // join the new segment to the old string.
    buffer->Empty();
    return buffer;
}

CTextBuffer* TextTakeBuffer() { return TakeBuffer(TextGetContext()); }

void TextRecycleBuffers() {
    TextContext* context = TextGetContext();
    // Handed buffers go behind those already free. The front of the list therefore holds the
    // buffers unused for longest, which are the ones TakeBuffer reuses and the trimming below
    // deletes first.
    context->freeList.Append(context->handedList.Ptr(), context->handedList.Count());
    context->handedList.Trim(0);
    context->m_freeCount += context->handedCount;
    context->handedCount = 0;
    // The first free buffers beyond the kept number are destroyed, in one
    // move of the survivors to the front.
    if (context->m_freeCount > TEXT_BUFFERS_KEPT) {
        uint32_t extra = context->m_freeCount - TEXT_BUFFERS_KEPT;
        ASSERT(extra <= context->freeList.Count());
        CTextBuffer** free = context->freeList.Ptr();
        for (uint32_t i = 0; i < extra; ++i)
            delete free[i];
        uint32_t kept = context->freeList.Count() - extra;
        // Source and destination overlap when more buffers survive than were deleted, hence
        // memmove.
        memmove(free, free + extra, kept * sizeof(*free));
        // The tail still repeats pointers that were moved to the front; cutting it off keeps them
        // from being deleted twice.
        context->freeList.Trim(kept);
        context->m_freeCount = TEXT_BUFFERS_KEPT;
    }
}

// --- Values -----------------------------------------------------------------------

void TextWriteValue(CTextBuffer* buffer, uint64_t value) {
    // Eight digits are enough for a 64-bit value as long as TEXT_DIGIT_BASE is at least 256.
    TextWord digits[8];
    uint32_t count = 0;
    // Digits come out lowest first and are written highest first. TEXT_DIGIT_BASE + 2 gives the
    // digits 2 and 1, written as WORD_VALUE_BASE + 1 with WORD_BIT_MORE, then WORD_VALUE_BASE + 2.
    // The loop tests at its end so that zero still yields one digit.
    do {
        digits[count++] = (TextWord)(value % TEXT_DIGIT_BASE + WORD_VALUE_BASE);
        value /= TEXT_DIGIT_BASE;
    } while (value);
    while (count > 1)
        buffer->Add((TextWord)(digits[--count] | WORD_BIT_MORE));
    buffer->Add(digits[0]);
}

const TextWord* TextReadValue(const TextWord* data, uint64_t* value) {
    // Undoes TextWriteValue: for the digits 1 and 2 the sum is 1 * TEXT_DIGIT_BASE after the first
    // word and TEXT_DIGIT_BASE + 2 after the second. No length is passed, so the run must end in a
    // word without WORD_BIT_MORE.
    uint64_t acc = 0;
    for (;; ++data) {
        uint32_t w = *data;
        ASSERT((w & ~WORD_BIT_MORE) >= WORD_VALUE_BASE);
        if (!(w & WORD_BIT_MORE)) {
            *value = acc + w - WORD_VALUE_BASE;
            return data + 1;
        }
        acc = (acc + (w & ~WORD_BIT_MORE) - WORD_VALUE_BASE) * TEXT_DIGIT_BASE;
    }
}

const TextWord* TextSkipValue(const TextWord* data) {
    while (*data & WORD_BIT_MORE)
        ++data;
    return data + 1;
}

// --- Encoding ---------------------------------------------------------------------

static void TextCheckCoded(CodedString codedString) {
    ASSERT(codedString);
    ASSERT(codedString[0]);
    // The range given to the parser includes the final 0, and the parser must get exactly to its
    // end; stopping earlier means that the words are not one complete coded string.
    ASSERT(CParser::Validate(codedString, codedString + StrLen(codedString) + 1, true) ==
           codedString + StrLen(codedString) + 1);
}

// Step 1: the buffer's final 0 becomes a joiner (or goes, when it is all).
static void TextJoin(CTextBuffer* buffer) {
    // A new or emptied buffer has not even a final 0, so there is nothing to join and no top word
    // to look at.
    if (!buffer->Count())
        return;
    ASSERT(*buffer->Top() == TERM_FINAL);
    if (buffer->Count() == 1)
        buffer->Pop();
    else
        *buffer->Top() = CONCAT_CODED;
}

static void TextWriteParams(CTextBuffer* buffer, TextParams params) {
    for (const TextParam& param : params) {
        // An end marker closes the list early; parameters behind it are ignored.
        if (param.kind == TEXT_PARAM_END)
            break;
        ASSERT(param.kind <= TEXT_PARAM_ID3);
        buffer->Add((TextWord)(WORD_VALUE_BASE + param.kind));
        if (IsParamLiteral(WORD_VALUE_BASE + param.kind)) {
            const TextWord* string = param.text;
            ASSERT(string);
            for (; *string; ++string) {
                // The three characters '[', '\' and ']' have adjacent codes, so one range test
                // finds them. The text a[b] is stored as a\[b\], which keeps the fix-up pass from
                // taking the brackets for a tag; that pass drops the backslashes again.
                if (*string >= L'[' && *string <= L']')
                    buffer->Add(L'\\');
                buffer->Add(*string);
            }
            buffer->Add(TERM_INTERMEDIATE);
        } else if (IsParamSegment(WORD_VALUE_BASE + param.kind)) {
            const TextWord* string = param.text;
            ASSERT(string);
            TextCheckCoded(string);
            // The nested string is copied without its final 0, which would end the outer string
            // too; TERM_INTERMEDIATE closes it instead.
            buffer->Append(string, StrLen(string));
            buffer->Add(TERM_INTERMEDIATE);
        } else {
            // A number needs no terminator, since its last digit is the one without WORD_BIT_MORE.
            TextWriteValue(buffer, param.number);
        }
    }
}

// context: the thread's text context (null without one), for the check's dump.
static CodedString TextClose(CTextBuffer* m_buffer, TextContext* context) {
    // The buffer must end in a finished segment: a joiner on top would promise a segment that was
    // not written. The result points into the buffer and holds until the buffer is next changed or
    // deleted.
    ASSERT(m_buffer->Count());
    ASSERT(*m_buffer->Top() != TERM_FINAL);
    ASSERT(*m_buffer->Top() != CONCAT_CODED);
    ASSERT(*m_buffer->Top() != CONCAT_LITERAL);
    m_buffer->Add(TERM_FINAL);
    ASSERT(CParser::Validate(m_buffer->Ptr(), m_buffer->Term(), true, context) == m_buffer->Term());
    return m_buffer->Ptr();
}

static bool TextIsEnciphered(const TextContext* context, TextStringId id) {
    // One bit per id, lowest bit first: id 10 is bit 2 of byte 1. Without a table, or for an id at
    // or past the count, the answer is no.
    return context->securityBits && id < context->strCount && (context->securityBits[id / 8] >> (id % 8) & 1);
}

static CodedString TextEncodeSegment(CTextBuffer* buffer, TextStringId id, TextParams params,
                                     TextContext* context) {
    TextJoin(buffer);
    if (TextIsEnciphered(context, id)) {
        LogMsg(2, "Text: Encoding encrypted string (%u). Check this string's security field.", id);
        // String 0 takes the place of the enciphered one, and the parameters are still written
        // behind it.
        id = 0;
    }
    TextWriteValue(buffer, id);
    TextWriteParams(buffer, params);
    return TextClose(buffer, context);
}

static void TextCheckExisting(const CTextBuffer* buffer) {
    if (buffer->Count()) {
        const TextWord* existing = buffer->Ptr();
        const TextWord* existingTerm = buffer->Term();
        // A lone final 0 is accepted as an empty string, which TextJoin removes.
        ASSERT(!existing[0] || (CParser::Validate(existing, existingTerm, true) == existingTerm));
    }
}

// coded must not point into buffer: TextJoin overwrites the final 0 that StrLen looks for, and
// appending may move the storage.
static CodedString TextAppendWords(CTextBuffer* buffer, CodedString coded) {
    TextCheckCoded(coded);
    TextJoin(buffer);
    buffer->Append(coded, StrLen(coded));
    // PropGetValue is used because TextGetContext asserts that a context exists, while appending
    // coded words to a caller's buffer can do without one.
    return TextClose(buffer, (TextContext*)PropGetValue(PROP_SLOT_TEXT));
}

static CTextBuffer* TextCopyExisting(CodedString existing) {
    ASSERT(existing);
    CTextBuffer* buffer = TextTakeBuffer();
    // The final 0 is copied as well, because TextJoin expects it on top and turns it into the
    // joiner.
    buffer->Append(existing, StrLen(existing) + 1);
    TextCheckExisting(buffer);
    return buffer;
}

CodedString TextEncodeId(TextStringId id) { return TextEncode(id, {}); }

CodedString TextEncode(TextStringId id, TextParams params) {
    TextContext* context = TextGetContext();
    return TextEncodeSegment(TakeBuffer(context), id, params, context);
}

CodedString TextEncodeCoded(CodedString base, TextParams params) {
    TextCheckCoded(base);
    ASSERT(TextIsValueWord(base[0]));
    CTextBuffer* buffer = TextTakeBuffer();
    const TextWord* data = TextSkipValue(base);
    // A word with WORD_BIT_MORE here begins a second value belonging to the id, not a parameter
    // kind, so it is kept with the id. The parameters and further segments of base are not copied;
    // params replace them.
    if (*data & WORD_BIT_MORE)
        data = TextSkipValue(data);
    buffer->Append(base, (uint32_t)(data - base));
    TextWriteParams(buffer, params);
    return TextClose(buffer, (TextContext*)PropGetValue(PROP_SLOT_TEXT));
}

CodedString TextEncodeAppendId(CodedString existing, TextStringId id) { return TextEncodeAppend(existing, id, {}); }

CodedString TextEncodeAppend(CodedString existing, TextStringId id, TextParams params) {
    // The existing string is copied to a fresh thread buffer first, so the caller's words stay
    // unchanged.
    return TextEncodeSegment(TextCopyExisting(existing), id, params, TextGetContext());
}

CodedString TextAppendCoded(CodedString existing, CodedString coded) {
    return TextAppendWords(TextCopyExisting(existing), coded);
}

CodedString TextBufferEncodeId(CTextBuffer* buffer, TextStringId id) { return TextBufferEncode(buffer, id, {}); }

CodedString TextBufferEncode(CTextBuffer* buffer, TextStringId id, TextParams params) {
    ASSERT(buffer);
    // Strings returned earlier from this buffer are lost here, so no parameter text may point into
    // it.
    buffer->Empty();
    return TextEncodeSegment(buffer, id, params, TextGetContext());
}

CodedString TextBufferAppendId(CTextBuffer* buffer, TextStringId id) { return TextBufferAppend(buffer, id, {}); }

CodedString TextBufferAppend(CTextBuffer* buffer, TextStringId id, TextParams params) {
    ASSERT(buffer);
    TextCheckExisting(buffer);
    return TextEncodeSegment(buffer, id, params, TextGetContext());
}

CodedString TextBufferAppendCoded(CTextBuffer* buffer, CodedString coded) {
    ASSERT(buffer);
    TextCheckExisting(buffer);
    return TextAppendWords(buffer, coded);
}
