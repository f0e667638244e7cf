// The coded-string parser: validation, the walks that decoding needs
// (ready ids, key values, putting a string in), placeholder formatting and
// the substitution of id parameters.
//
// Only Validate reads unchecked words; every other walk runs on strings that
// passed it, so they read without bounds and keep their assertions for our
// own invariants.
#include "engine/text/TextPrivate.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Str.h"

// --- Dump data --------------------------------------------------------------

void TextLogWords(const TextWord* start, const TextWord* end) {
    // Eight groups of four hex digits and a space, plus the terminator, make 41 characters. The
    // limit of 6 passed below is one group and its terminator, which the next group overwrites.
    wchar_t line[8 * 5 + 1];
    uint32_t used = 0;
    for (const TextWord* word = start; word < end; ++word) {
        StrPrintf(line + used * 5, 6, L"%04x ", (uint32_t)*word);
        if (++used == 8) {
            LogMsg(2, L"%s", line);
            used = 0;
        }
    }
    // Writes out a last row of fewer than eight words: ten words give a row of eight and a row of
    // two.
    if (used)
        LogMsg(2, L"%s", line);
}

// Records the string being walked for the dump; walks do not nest. A thread
// without a text context walks without dump data.
class CParserScope {
public:
    // Both pointers must be null on entry, so starting a second walk on the same context before
    // the first scope closes trips these assertions. With a null context the scope does nothing.
    CParserScope(const TextWord* data, const TextWord* term, TextContext* context) {
        m_context = context;
        if (!m_context)
            return;
        ASSERT(!m_context->parserDebugDataStart);
        ASSERT(!m_context->parserDebugDataTerm);
        ASSERT(data);
        ASSERT(term);
        m_context->parserDebugDataStart = data;
        m_context->parserDebugDataTerm = term;
    }
    ~CParserScope() {
        if (!m_context)
            return;
        ASSERT(m_context->parserDebugDataStart);
        ASSERT(m_context->parserDebugDataTerm);
        m_context->parserDebugDataStart = nullptr;
        m_context->parserDebugDataTerm = nullptr;
        // The constructor does not set this; Resolve does, after opening its scope. Clearing it
        // here keeps a later walk's dump from showing an old substitute string.
        m_context->parserSubstituteText = nullptr;
    }

private:
    TextContext* m_context;
};

// With asserting off, a failed check is an ordinary answer and gives null without logging. With it
// on, the words of the current walk are dumped first, then the assertion is raised with the line
// of the check that failed.
static const TextWord* TextParserFail(bool asserting, const char* condition, int line) {
    if (!asserting)
        return nullptr;
    TextContext* context = (TextContext*)PropGetValue(PROP_SLOT_TEXT);
    if (context && context->parserDebugDataStart) {
        LogMsg(2, "Text parser data string:");
        TextLogWords(context->parserDebugDataStart, context->parserDebugDataTerm);
        LogMsg(2, "%s", "");
        if (context->parserSubstituteText) {
            LogMsg(2, "Text parser substitute string %u:", context->parserSubstituteId);
            const TextWord* text = context->parserSubstituteText;
            TextLogWords(text, text + StrLen(text));
            LogMsg(2, "%s", "");
        }
    }
    ErrAssert(condition, __FILE__, line);
}

// Can be used only where a variable named asserting is in scope and the function can return a
// TextWord pointer. The condition's own text becomes the assertion message.
#define PARSER_CHECK(cond)                                    \
    do {                                                      \
        if (!(cond))                                          \
            return TextParserFail(asserting, #cond, __LINE__); \
    } while (0)

// --- Validation --------------------------------------------------------------

static const TextWord* ValidateLiteral(const TextWord* data, const TextWord* term, bool asserting) {
    // Starts after the joiner and returns the word after the terminator. An empty literal passes.
    // The bound is tested before every read, so a literal that runs off the end fails at term.
    for (;;) {
        PARSER_CHECK(data < term);
        PARSER_CHECK((*data == TERM_INTERMEDIATE) || (*data >= STRING_CHAR_FIRST));
        if (*data++ == TERM_INTERMEDIATE)
            return data;
    }
}

// WORD_BIT_MORE on a word says that another word of the same value follows. The base test ignores
// that bit, so continued words and the last word obey the same lower limit. The returned pointer
// may equal term, so callers must test it before reading.
static const TextWord* ValidateValue(const TextWord* data, const TextWord* term, bool asserting) {
    for (;;) {
        PARSER_CHECK(data < term);
        PARSER_CHECK((*data & ~WORD_BIT_MORE) >= WORD_VALUE_BASE);
        if (!(*data++ & WORD_BIT_MORE))
            return data;
    }
}

// Checks a run of segments up to the list's terminator. The outermost list has depth 0 and every
// parameter that holds a list adds one. Null means failure; otherwise the result is the word after
// the list.
static const TextWord* ValidateList(const TextWord* data, const TextWord* term, bool asserting, uint32_t depth) {
    for (;;) {
        PARSER_CHECK(data < term);
        if (*data == TERM_INTERMEDIATE) {
            // An intermediate terminator cannot be the last word of the data, because a string has
            // to end with TERM_FINAL.
            PARSER_CHECK(data + 1 < term);
            return data + 1;
        }
        if (*data == TERM_FINAL) {
            // TERM_FINAL is accepted only as the very last word. If it closes a nested list, the
            // term returned here makes the enclosing parameter loop fail its data < term check, so
            // nested lists must end with TERM_INTERMEDIATE.
            PARSER_CHECK(data + 1 == term);
            return term;
        }
        if (*data == CONCAT_LITERAL) {
            if (!(data = ValidateLiteral(data + 1, term, asserting)))
                return nullptr;
            continue;
        }
        if (*data == CONCAT_CODED)
            ++data;
        if (!(data = ValidateValue(data, term, asserting)))
            return nullptr;
        // A word with WORD_BIT_MORE right after the string id starts the optional key. The id's
        // own last word has that bit clear, which is how the two values are told apart; a key
        // therefore takes at least two words.
        if (data < term && (*data & WORD_BIT_MORE) && !(data = ValidateValue(data, term, asserting)))
            return nullptr;
        PARSER_CHECK(data <= term);
        for (;;) {
            PARSER_CHECK(data < term);
            uint32_t word = *data;
            if (word <= CONCAT_LITERAL)
                break;
            if (IsParamSegment(word)) {
                // Tested before recursing, so the data cannot drive this function, or the later
                // recursive walks over the same string, deeper than TEXT_NEST_MAX.
                PARSER_CHECK(depth < TEXT_NEST_MAX);
                data = ValidateList(data + 1, term, asserting, depth + 1);
            } else {
                PARSER_CHECK(IsParam(*data));
                if (IsParamLiteral(word)) {
                    data = ValidateLiteral(data + 1, term, asserting);
                } else {
                    PARSER_CHECK(IsParamNumeric(*data));
                    data = ValidateValue(data + 1, term, asserting);
                }
            }
            // One test serves all three parameter forms above, since each of them hands back null
            // on failure.
            if (!data)
                return nullptr;
        }
        // 1 and 0 end the list at the top of the loop; 2 and 3 go on.
    }
}

static TextContext* ThreadContext() { return (TextContext*)PropGetValue(PROP_SLOT_TEXT); }

const TextWord* CParser::Validate(const TextWord* start, const TextWord* end, bool asserting) {
    return Validate(start, end, asserting, ThreadContext());
}

const TextWord* CParser::Validate(const TextWord* start, const TextWord* end, bool asserting,
                                  TextContext* context) {
    // The scope stays open until the walk returns, so a failing check can still dump the words.
    // Success is a result equal to end, not merely non-null: an outer list closed by
    // TERM_INTERMEDIATE returns an earlier pointer.
    CParserScope scope(start, end, context);
    return ValidateList(start, end, asserting, 0);
}

// Gives 1 only if the walk consumes everything up to and including the terminating zero. Null, an
// empty string and a string that opens with a joiner give 0 before the walk, although ValidateList
// by itself would let a list start with a joiner.
uint32_t TextValidateCoded(CodedString coded) {
    if (!coded || !TextIsValueWord(coded[0]))
        return 0;
    const TextWord* end = coded + StrLen(coded) + 1;
    return CParser::Validate(coded, end, false) == end;
}

// Hands back the same pointer, not a copy, so the result lives as long as the argument does.
CodedString TextReadable(CodedString coded) { return TextValidateCoded(coded) ? coded : nullptr; }

// --- Walks over valid strings ------------------------------------------------

static const TextWord* SkipLiteral(const TextWord* data) {
    while (*data++ != TERM_INTERMEDIATE) {
    }
    return data;
}

// One element of a valid list, read by its head.
enum : uint32_t { ITEM_END, ITEM_LITERAL, ITEM_CODED };
// For terminators and literals, ReadItem leaves id and key unset, so test kind before using them.
struct ListItem {
    uint32_t        kind;
    const TextWord* start;  // its first word (the joiner of a joined segment)
    uint64_t        id;     // coded segments: string id and key value (0 without one)
    uint64_t        key;
};

// Reads the element at data. Returns the word after a list's terminator, after
// a literal segment, or a coded segment's first parameter word.
static const TextWord* ReadItem(const TextWord* data, ListItem* item) {
    item->start = data;
    uint32_t word = *data;
    if (word == TERM_INTERMEDIATE || word == TERM_FINAL) {
        item->kind = ITEM_END;
        return data + 1;
    }
    if (word == CONCAT_LITERAL) {
        item->kind = ITEM_LITERAL;
        return SkipLiteral(data + 1);
    }
    item->kind = ITEM_CODED;
    if (word == CONCAT_CODED)
        ++data;
    data = TextReadValue(data, &item->id);
    item->key = 0;
    // Uses the same rule as ValidateList to spot a key. Reading this word needs no bound, as a
    // valid segment is followed by at least a terminator.
    if (*data & WORD_BIT_MORE)
        data = TextReadValue(data, &item->key);
    return data;
}

static const TextWord* SkipList(const TextWord* data);

// The word after one parameter that starts at data.
static const TextWord* SkipParam(const TextWord* data) {
    // The head word decides the form; what is neither a list nor a literal is taken as numeric,
    // which validation has already ensured. Calls SkipList for nested lists, and SkipList calls
    // back here.
    uint32_t word = *data++;
    if (IsParamSegment(word))
        return SkipList(data);
    if (IsParamLiteral(word))
        return SkipLiteral(data);
    return TextSkipValue(data);
}

// Calls visit(item, params) for every coded segment of a list; visit returns
// the word after the segment's parameters. Returns the word after the list.
template <class Visit>
static const TextWord* ForEachCoded(const TextWord* data, Visit visit) {
    // Literal segments are stepped over without a call. The visitor must consume all of the
    // segment's parameters: if it stopped early, the next ReadItem would take a parameter head for
    // a string id.
    for (;;) {
        ListItem item;
        data = ReadItem(data, &item);
        if (item.kind == ITEM_END)
            return data;
        if (item.kind == ITEM_CODED)
            data = visit(item, data);
    }
}

// The word after a list's closing terminator.
static const TextWord* SkipList(const TextWord* data) {
    return ForEachCoded(data, [](const ListItem&, const TextWord* params) {
        while (*params > CONCAT_LITERAL)
            params = SkipParam(params);
        return params;
    });
}

static void CopyWords(CTextBuffer* dest, const TextWord* first, const TextWord* end) {
    dest->Append(first, (uint32_t)(end - first));
}

// A null enclosing marks the outermost list, which has no segment above it to hold back.
static const TextWord* CollectList(const TextWord* data, TArray<uint32_t>* ids, bool* enclosing);

// Walks a segment's parameters; *flag is cleared when one holds a coded segment.
static const TextWord* CollectParams(const TextWord* data, TArray<uint32_t>* ids, bool* flag) {
    while (*data > CONCAT_LITERAL) {
        if (IsParamSegment(*data))
            data = CollectList(data + 1, ids, flag);
        else
            data = SkipParam(data);
    }
    return data;
}

static const TextWord* CollectList(const TextWord* data, TArray<uint32_t>* ids, bool* enclosing) {
    return ForEachCoded(data, [=](const ListItem& item, const TextWord* params) {
        if (enclosing)
            *enclosing = false;
        // Starts true for each segment and is cleared by any coded segment inside its parameters.
        // If A has a parameter list holding B, B is added and A is not; if that list holds just
        // literals, A is added. An id that occurs twice is added twice.
        bool flag = true;
        params = CollectParams(params, ids, &flag);
        if (flag)
            ids->Add((uint32_t)item.id);
        return params;
    });
}

void CParser::CollectReady(const TextWord* coded, TArray<uint32_t>* ids) {
    CollectReady(coded, ids, ThreadContext());
}

// Adds to ids without emptying it first, so earlier entries stay in front.
void CParser::CollectReady(const TextWord* coded, TArray<uint32_t>* ids, TextContext* context) {
    CParserScope scope(coded, coded + StrLen(coded) + 1, context);
    CollectList(coded, ids, nullptr);
}

static const TextWord* FindKeyList(const TextWord* data, uint32_t id, uint64_t* key) {
    return ForEachCoded(data, [=](const ListItem& item, const TextWord* params) {
        // The walk goes on after a match, so the last occurrence in reading order decides, and a
        // segment's parameters are searched after the segment itself.
        if ((uint32_t)item.id == id)
            *key = item.key;
        while (*params > CONCAT_LITERAL) {
            if (IsParamSegment(*params))
                params = FindKeyList(params + 1, id, key);
            else
                params = SkipParam(params);
        }
        return params;
    });
}

uint64_t CParser::FindKey(const TextWord* coded, uint32_t id) { return FindKey(coded, id, ThreadContext()); }

uint64_t CParser::FindKey(const TextWord* coded, uint32_t id, TextContext* context) {
    CParserScope scope(coded, coded + StrLen(coded) + 1, context);
    // Stays 0 if the id does not occur, so the caller cannot tell that from a segment without a
    // key.
    uint64_t key = 0;
    FindKeyList(coded, id, &key);
    return key;
}

// --- Putting a string in --------------------------------------------------------

struct ResolveState {
    // These members stay the same through the whole recursion; what grows is the buffer and the
    // array that dest and ids point to. The array receives segments that have just become ready.
    uint32_t          id;
    const TextWord*   text;
    CTextBuffer*      dest;
    TArray<uint32_t>* ids;
};

// Rewrites one list; *anyReplaced is set when a coded segment of it was put
// in, *allReplaced cleared when one was not.
static const TextWord* ResolveList(const TextWord* data, ResolveState* state, bool* anyReplaced, bool* allReplaced) {
    CTextBuffer* dest = state->dest;
    for (;;) {
        ListItem item;
        const TextWord* params = ReadItem(data, &item);
        if (item.kind != ITEM_CODED) {
            // Literals and the terminator pass through unchanged, and the terminator also ends
            // this level of the recursion.
            CopyWords(dest, data, params);
            if (item.kind == ITEM_END)
                return params;
            data = params;
            continue;
        }
        // CollectParams is called here just for the flag and for the end of the parameters. It
        // also adds ids as it goes, so the array is cut back to this mark, which keeps the ones
        // reported earlier.
        uint32_t mark = state->ids->Count();
        bool nestedFree = true;
        const TextWord* end = CollectParams(params, state->ids, &nestedFree);
        state->ids->Trim(mark);

        // A matching segment that still has a coded segment in its parameters must wait, because
        // TextFormat can copy only literal text out of a parameter list.
        if ((uint32_t)item.id == state->id && nestedFree) {
            *anyReplaced = true;
            // The whole segment, with its joiner, id, key and parameters, is replaced by a literal
            // segment: CONCAT_LITERAL, the formatted text, TERM_INTERMEDIATE.
            dest->Add(CONCAT_LITERAL);
            TextFormat(state->text, params, dest);
            dest->Add(TERM_INTERMEDIATE);
            data = end;
            continue;
        }
        *allReplaced = false;
        // Copies the joiner, id and key as they stand; the parameters follow one by one, so that
        // nested lists can be rewritten.
        CopyWords(dest, data, params);
        bool any = false;
        bool all = true;
        for (data = params; *data > CONCAT_LITERAL;) {
            if (IsParamSegment(*data)) {
                dest->Add(*data);
                data = ResolveList(data + 1, state, &any, &all);
            } else {
                const TextWord* next = SkipParam(data);
                CopyWords(dest, data, next);
                data = next;
            }
        }
        // Reports the segment once its last coded parameter has been put in. If A holds B and C,
        // putting in B leaves all false and A is not reported; a later call that puts in C reports
        // it. Without any, a segment this call did not change would be reported again.
        if (any && all)
            state->ids->Add((uint32_t)item.id);
    }
}

void CParser::Resolve(const TextWord* source, uint32_t id, const TextWord* text, CTextBuffer* dest,
                      TArray<uint32_t>* ids) {
    Resolve(source, id, text, dest, ids, ThreadContext());
}

void CParser::Resolve(const TextWord* source, uint32_t id, const TextWord* text, CTextBuffer* dest,
                      TArray<uint32_t>* ids, TextContext* context) {
    CParserScope scope(source, source + StrLen(source) + 1, context);
    // Must come after the scope is opened, so that the scope's destructor clears the text again on
    // return.
    if (context) {
        context->parserSubstituteId = id;
        context->parserSubstituteText = text;
    }
    ResolveState state = {id, text, dest, ids};
    bool any = false;
    bool all = true;
    // dest is emptied before the walk reads source, so neither source nor text may lie in that
    // buffer. ids, by contrast, is added to.
    dest->Empty();
    ResolveList(source, &state, &any, &all);
}

// --- Formatting -------------------------------------------------------------------

// Placeholder names: "num1%".."num6%" stand for kinds 1-6, "str1%".."str3%" for 7-9.
struct PlaceholderHashes {
    uint32_t hashes[9];
    PlaceholderHashes() {
        static const wchar_t* const s_names[9] = {L"num1%", L"num2%", L"num3%", L"num4%", L"num5%",
                                                  L"num6%", L"str1%", L"str2%", L"str3%"};
        for (uint32_t i = 0; i < 9; ++i)
            hashes[i] = StrHashI(s_names[i]);
    }
};

static uint32_t TextPlaceholderKind(const TextWord* name) {
    static const PlaceholderHashes s_placeholders;  // made once, on first use by any thread
    // Five characters cover a name with its closing percent sign: for "%num1%" the caller passes a
    // pointer to "num1%", the same five characters the table was hashed from.
    uint32_t hash = StrHashI(name, 5);
    for (uint32_t i = 0; i < 9; ++i) {
        if (s_placeholders.hashes[i] == hash)
            return i + 1;
    }
    return 0;
}

// Writes the digits with a "[sep]" mark between groups of three, then a mark for one or many.
// 1234567 has seven digits; six remain after the first and three after the fourth, giving
// "1[sep]234[sep]567[plur]". Zero gives "0[plur]".
static void TextFormatNumber(uint32_t value, CTextBuffer* dest) {
    wchar_t digits[16];
    uint32_t count = (uint32_t)StrPrintf(digits, 16, L"%u", value);
    for (uint32_t i = 0; i < count; ++i) {
        dest->Add(digits[i]);
        uint32_t after = count - 1 - i;
        if (after && after % 3 == 0)
            dest->Append(L"[sep]", 5);
    }
    if (value == 1)
        dest->Append(L"[sing]", 6);
    else
        dest->Append(L"[plur]", 6);
}

// Writes the first parameter that answers to kind and stops; if there is none, nothing is written.
static void TextFormatParam(const TextWord* params, uint32_t kind, CTextBuffer* dest) {
    while (*params > CONCAT_LITERAL) {
        uint32_t paramKind = *params - WORD_VALUE_BASE;
        // A coded parameter answers to the placeholder kind three below its own, so the same
        // "%str1%" style of name serves plain and coded strings.
        uint32_t shown = (paramKind >= TEXT_PARAM_CODED1 && paramKind <= TEXT_PARAM_CODED3) ? paramKind - 3 : paramKind;
        if (shown != kind) {
            params = SkipParam(params);
            continue;
        }
        const TextWord* data = params + 1;
        if (IsParamNumeric(*params)) {
            uint64_t value;
            TextReadValue(data, &value);
            TextFormatNumber((uint32_t)value, dest);
        } else if (IsParamLiteral(*params)) {
            for (; *data != TERM_INTERMEDIATE; ++data)
                dest->Add(*data);
        } else {
            // By now the list may hold literal segments only, which ResolveList makes sure of
            // before it formats. Their characters are joined without joiners or terminators, and
            // the outer terminator ends the loop.
            while (*data != TERM_INTERMEDIATE) {
                ASSERT(*data == CONCAT_LITERAL);
                for (++data; *data != TERM_INTERMEDIATE; ++data)
                    dest->Add(*data);
                ++data;
            }
        }
        return;
    }
}

// params must point at a segment's first parameter word. "50%% of %num1%" with the number 3 gives
// "50% of 3[plur]": the double sign becomes one, and the name is replaced by its parameter.
void TextFormat(const TextWord* text, const TextWord* params, CTextBuffer* dest) {
    while (*text) {
        if (*text != L'%') {
            dest->Add(*text++);
            continue;
        }
        ++text;
        if (*text == L'%') {
            dest->Add(L'%');
            ++text;
            continue;
        }
        uint32_t kind = TextPlaceholderKind(text);
        const TextWord* close = text;
        while (*close && *close != L'%')
            ++close;
        // A percent sign with no partner ends the output here; what was written before it stays.
        if (!*close)
            return;
        text = close + 1;
        // An unknown name gives kind 0 and is dropped together with its percent signs.
        if (kind)
            TextFormatParam(params, kind, dest);
    }
}

// --- Substitution -------------------------------------------------------------------

struct SubstituteState {
    // Both ends of the range are included. Numeric parameters outside it are copied unchanged.
    uint32_t           firstKind;
    uint32_t           lastKind;
    TextSubstituteFunc func;
    CTextBuffer*       dest;
};

static const TextWord* SubstituteList(const TextWord* data, SubstituteState* state) {
    CTextBuffer* dest = state->dest;
    for (;;) {
        ListItem item;
        const TextWord* params = ReadItem(data, &item);
        CopyWords(dest, data, params);
        data = params;
        if (item.kind == ITEM_END)
            return data;
        // Literal segments have been copied whole above and skip this loop. For a coded segment it
        // runs until a terminator or joiner.
        while (item.kind == ITEM_CODED && *data > CONCAT_LITERAL) {
            uint32_t kind = *data - WORD_VALUE_BASE;
            if (IsParamSegment(*data)) {
                dest->Add(*data);
                data = SubstituteList(data + 1, state);
            } else if (IsParamNumeric(*data) && kind >= state->firstKind && kind <= state->lastKind) {
                uint64_t value;
                data = TextReadValue(data + 1, &value);
                CodedString coded = state->func((uint32_t)value);
                if (coded) {
                    // Keeps the parameter's place in the range: firstKind becomes
                    // TEXT_PARAM_CODED1, firstKind + 1 the kind after it.
                    dest->Add((TextWord)(WORD_VALUE_BASE + TEXT_PARAM_CODED1 + (kind - state->firstKind)));
                    // The length leaves out the string's final zero, which would end the whole
                    // result early; the TERM_INTERMEDIATE added below closes the nested list
                    // instead. The inserted words go straight to dest, so ids inside them are not
                    // substituted in turn.
                    dest->Append(coded, StrLen(coded));
                } else {
                    // With no string for the id, the parameter becomes an empty literal: this head
                    // followed directly by the terminator.
                    dest->Add((TextWord)(WORD_VALUE_BASE + TEXT_PARAM_STR1 + (kind - state->firstKind)));
                }
                dest->Add(TERM_INTERMEDIATE);
            } else {
                const TextWord* next = SkipParam(data);
                CopyWords(dest, data, next);
                data = next;
            }
        }
    }
}

CodedString TextSubstitute(CodedString coded, uint32_t firstKind, uint32_t lastKind, TextSubstituteFunc func) {
    ASSERT(coded);
    ASSERT(func);
    const TextWord* term = coded + StrLen(coded) + 1;
    ASSERT(CParser::Validate(coded, term, true) == term);
    CTextBuffer* buffer = TextTakeBuffer();
    SubstituteState state = {firstKind, lastKind, func, buffer};
    SubstituteList(coded, &state);
    // The strings from func were not checked one by one, and putting them in can also push the
    // nesting past TEXT_NEST_MAX, so the finished result is validated as a whole, without
    // asserting.
    if (CParser::Validate(buffer->Ptr(), buffer->Term(), false) != buffer->Term()) {
        buffer->Empty();
        // The fallback is a minimal coded string: id 0 with no key and no parameters, so callers
        // still get a string they can walk.
        TextWriteValue(buffer, 0);
        buffer->Add(TERM_FINAL);
    }
    // Points into the buffer taken above, so it holds good only until that buffer is written
    // again.
    return buffer->Ptr();
}
