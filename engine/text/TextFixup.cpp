// Language fix-ups: the last pass of decoding, which turns the bracketed tags
// of string texts into articles, plural endings, particles, digit separators
// and escaped brackets of the request's language.
//
// Three passes over the text: split it into spans (tags in square brackets,
// markup in angle brackets, word characters, everything else), look every tag
// up in the fix-up table by its name's StrHashI and its position, then write
// the spans with each tag replaced. A tag that matches nothing is logged and
// shown as it stands. Languages: 0 English, 1 Korean, 2 French, 3 German, 4
// Italian, 5 Spanish; LANGUAGES in a record matches any.
#include "engine/text/TextPrivate.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"

#include <algorithm>

// LookUpTags may turn a FIXUP span into OTHER when no record matches; the other types stay as
// SplitSpans set them.
enum : uint32_t {
    SPAN_TYPE_FIXUP  = 0,
    SPAN_TYPE_MARKUP = 1,
    SPAN_TYPE_WORD   = 2,
    SPAN_TYPE_OTHER  = 3,
};

// These values are the second number of the table records. The type tells apart records that share
// a hash, and it decides which tags end a search.
enum : uint32_t {
    FIXUP_TYPE_BOUNDARY  = 0,
    FIXUP_TYPE_ESCAPE    = 1,
    FIXUP_TYPE_FEMININE  = 2,
    FIXUP_TYPE_PLURAL    = 3,
    FIXUP_TYPE_MARKER    = 4,
    FIXUP_TYPE_ARTICLE   = 5,
    FIXUP_TYPE_PARTICLE  = 6,
};

// Positions say whether a tag follows a word, so that one name can be an ending in one place and a
// marker in another.
enum : uint32_t {
    FIXUP_POS_AFTER_WORD = 0,
    FIXUP_POS_NOT_AFTER_WORD = 1,
    FIXUP_POS_ANY = 2,
};

// Tag hashes: StrHashI of the tag's name (for a quoted tag, of the name with
// its opening quotation mark).
enum : uint32_t {
    FIXUP_MASCULINE_OVERRIDE = 0x0477e01a,
    FIXUP_M          = 0x0b81b762,
    FIXUP_PROPER     = 0x0c5aefec,
    FIXUP_U          = 0x0ee05402,
    FIXUP_E          = 0x0ee05432,
    FIXUP_KO_GWA     = 0x0f42f2a2,
    FIXUP_EINEM      = 0x16b35bf5,
    FIXUP_PN         = 0x1bffde88,
    FIXUP_PF         = 0x25a194eb,
    FIXUP_DEN        = 0x2bf9bd5e,
    FIXUP_AN         = 0x2d1887e4,
    FIXUP_NOSEP      = 0x2f8de7be,
    FIXUP_S          = 0x33a5eac2,
    FIXUP_UNDERSCORE = 0x37ca9163,
    FIXUP_F          = 0x41cd9892,
    FIXUP_RBRACKET   = 0x45fb21b0,
    FIXUP_KO_EUN     = 0x46e6b73d,
    FIXUP_EN         = 0x47988030,
    FIXUP_UN         = 0x47988080,
    FIXUP_PLUR       = 0x48d633b8,
    FIXUP_A          = 0x5b0236bf,
    FIXUP_EINES      = 0x5eaf9055,
    FIXUP_EL         = 0x66ddf346,
    FIXUP_LBRACKET   = 0x69d5f712,
    FIXUP_HI         = 0x6e0d3f25,
    FIXUP_I          = 0x6f0d9d1d,
    FIXUP_KO_EURO    = 0x733972c1,
    FIXUP_ER         = 0x7754090c,
    FIXUP_ESCAPE_AUTO_DIGIT_SEPARATOR = 0x782d2cf2,
    FIXUP_DER        = 0x7a253792,
    FIXUP_FEMININE_OVERRIDE = 0x7e23dcaa,
    FIXUP_FEMININE_ALT = 0x81ff8db2,
    FIXUP_DES        = 0x820b988d,
    FIXUP_EINEN      = 0x86a175a2,
    FIXUP_NULL       = 0x9439a742,
    FIXUP_N          = 0x9bb7ceb3,
    FIXUP_SING       = 0x9f439ecd,
    FIXUP_LE         = 0x9fafbbcc,
    FIXUP_P          = 0x9ffddb59,
    FIXUP_ES         = 0xaf66ac63,
    FIXUP_EIN        = 0xb3910700,
    FIXUP_THE        = 0xc067241e,
    FIXUP_AL         = 0xcfddb272,
    FIXUP_PM         = 0xd2d31168,
    FIXUP_DEM        = 0xdbefe72d,
    FIXUP_KO_I       = 0xe55cd33a,
    FIXUP_IL         = 0xe7dd7daa,
    FIXUP_PLURAL_ALT = 0xe87b47c7,
    FIXUP_B          = 0xe87b47e7,
    FIXUP_KO_EUL     = 0xf29c088e,
    FIXUP_PLURAL_PL  = 0xf327ad12,
    FIXUP_X          = 0xf86832cc,
};

static_assert(sizeof(TextFixupRecord) == 16, "four words");

constexpr uint32_t ANY = LANGUAGES;
constexpr uint32_t POS1 = FIXUP_POS_NOT_AFTER_WORD;
constexpr uint32_t POS0 = FIXUP_POS_AFTER_WORD;
constexpr uint32_t POSX = FIXUP_POS_ANY;

// Sorted by hash; records of one hash are tried in this order.
static const TextFixupRecord s_fixups[] = {
    {ANY, 4, FIXUP_MASCULINE_OVERRIDE, POS1}, {ANY, 4, FIXUP_M, POS1},     {ANY, 4, FIXUP_PROPER, POS1},
    {ANY, 4, FIXUP_U, POS1},                  {4, 3, FIXUP_E, POS0},       {3, 3, FIXUP_E, POS0},
    {1, 6, FIXUP_KO_GWA, POSX},               {3, 5, FIXUP_EINEM, POSX},   {ANY, 4, FIXUP_PN, POS1},
    {ANY, 4, FIXUP_PF, POS1},                 {3, 5, FIXUP_DEN, POSX},     {0, 5, FIXUP_AN, POSX},
    {ANY, 4, FIXUP_NOSEP, POS1},              {5, 3, FIXUP_S, POS0},       {0, 3, FIXUP_S, POS0},
    {2, 3, FIXUP_S, POS0},                    {3, 3, FIXUP_S, POS0},       {4, 3, FIXUP_UNDERSCORE, POS0},
    {ANY, 4, FIXUP_F, POS1},                  {ANY, 1, FIXUP_RBRACKET, POSX}, {1, 6, FIXUP_KO_EUN, POSX},
    {3, 3, FIXUP_EN, POS0},                   {5, 5, FIXUP_UN, POSX},      {2, 5, FIXUP_UN, POSX},
    {4, 5, FIXUP_UN, POSX},                   {ANY, 4, FIXUP_PLUR, POSX},  {4, 3, FIXUP_A, POS0},
    {3, 5, FIXUP_EINES, POSX},                {5, 5, FIXUP_EL, POSX},      {ANY, 1, FIXUP_LBRACKET, POSX},
    {4, 3, FIXUP_HI, POS0},                   {4, 3, FIXUP_I, POS0},       {1, 6, FIXUP_KO_EURO, POSX},
    {3, 3, FIXUP_ER, POS0},                   {ANY, 1, FIXUP_ESCAPE_AUTO_DIGIT_SEPARATOR, POSX},
    {3, 5, FIXUP_DER, POSX},                  {ANY, 4, FIXUP_FEMININE_OVERRIDE, POS1},
    {ANY, 2, FIXUP_FEMININE_ALT, POS0},       {3, 5, FIXUP_DES, POSX},     {3, 5, FIXUP_EINEN, POSX},
    {ANY, 1, FIXUP_NULL, POSX},               {3, 3, FIXUP_N, POS0},       {ANY, 4, FIXUP_N, POS1},
    {ANY, 4, FIXUP_SING, POSX},               {2, 5, FIXUP_LE, POSX},      {ANY, 4, FIXUP_P, POS1},
    {5, 3, FIXUP_ES, POS0},                   {3, 5, FIXUP_EIN, POSX},     {0, 5, FIXUP_THE, POSX},
    {2, 3, FIXUP_AL, POS0},                   {ANY, 4, FIXUP_PM, POS1},    {3, 5, FIXUP_DEM, POSX},
    {1, 6, FIXUP_KO_I, POSX},                 {4, 5, FIXUP_IL, POSX},      {ANY, 3, FIXUP_PLURAL_ALT, POS0},
    {ANY, 0, FIXUP_B, POSX},                  {1, 6, FIXUP_KO_EUL, POSX},  {ANY, 3, FIXUP_PLURAL_PL, POS0},
    {2, 3, FIXUP_X, POS0},
};
// A record added to the table must be put in hash order, because FindRecord searches by halving,
// and this count must follow.
static_assert(sizeof(s_fixups) / sizeof(s_fixups[0]) == 59, "fix-up records");

const TextFixupRecord* TextFixupTable(uint32_t* count) {
    *count = sizeof(s_fixups) / sizeof(s_fixups[0]);
    return s_fixups;
}

// --- Characters ---------------------------------------------------------------

static bool IsWordChar(uint32_t c) {
    // Codes from 192 upward count as letters, which covers accented Latin letters and Hangul;
    // codes from 128 to 191 do not.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 192;
}

static uint32_t LowerChar(uint32_t c) {
    // In ASCII and Latin-1 the small letter lies 32 above the capital: 0xc9 becomes 0xe9. 0xd7 is
    // the multiplication sign and has no small form. Letters beyond Latin-1 come back unchanged.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xc0 && c <= 0xde && c != 0xd7))
        return c + 32;
    return c;
}

static bool IsVowel(uint32_t c) {
    // Expects a character already passed through LowerChar. Besides the plain vowels the set holds
    // those with a grave accent or a diaeresis; an acute one such as 0xe9 is not in it.
    switch (c) {
        case 'a': case 'e': case 'i': case 'o': case 'u':
        case 0xe0: case 0xe4: case 0xe8: case 0xeb: case 0xec: case 0xef: case 0xf2: case 0xf6: case 0xf9: case 0xfc:
            return true;
        default:
            return false;
    }
}

// --- Splitting and lookup -------------------------------------------------------

static void AddSpan(TArray<TextSpan>* spans, const TextWord* at, uint32_t type) {
    // A new span covers one character. last is inclusive throughout, so the length is last - first
    // + 1 and a span is not empty.
    TextSpan span = {at, at, type, nullptr};
    spans->Add(span);
}

static void SplitSpans(const TextWord* source, TArray<TextSpan>* spans) {
    bool escaped = false;
    bool open = false;  // the last span is a tag or markup still waiting for its closing bracket
    for (const TextWord* p = source; *p; ++p) {
        uint32_t c = *p;
        // Inside an open bracket nothing but the closing one counts, apart from a new '[' in a
        // tag; backslashes have no effect there.
        if (open) {
            TextSpan* span = spans->Top();
            // A second '[' leaves the first tag unclosed and starts another: [a[b] becomes the
            // spans [a and [b]. TagHash and TagQuoted therefore cope with a tag that lacks its
            // ']'.
            if (span->type == SPAN_TYPE_FIXUP && c == '[') {
                AddSpan(spans, p, SPAN_TYPE_FIXUP);
                continue;
            }
            span->last = p;
            if (c == (span->type == SPAN_TYPE_FIXUP ? ']' : '>'))
                open = false;
            continue;
        }
        uint32_t type;
        // These two words leave a pending escape standing, so a backslash, a separator and then
        // '[' still give a plain bracket. WriteText and WritePlain skip the words in the same way.
        if (c == TERM_INTERMEDIATE || c == CONCAT_LITERAL) {
            type = SPAN_TYPE_OTHER;
        } else if (escaped) {
            type = SPAN_TYPE_OTHER;
            escaped = false;
        } else if (c == '\\') {
            type = SPAN_TYPE_OTHER;
            escaped = true;
        } else if (c == '[' || c == '<') {
            AddSpan(spans, p, c == '[' ? SPAN_TYPE_FIXUP : SPAN_TYPE_MARKUP);
            open = true;
            continue;
        } else {
            type = IsWordChar(c) ? SPAN_TYPE_WORD : SPAN_TYPE_OTHER;
        }
        // Neighbouring characters of one type share a span. Tags and markup do not get here, so
        // two adjacent tags stay two spans.
        if (spans->Count() && spans->Top()->type == type)
            spans->Top()->last = p;
        else
            AddSpan(spans, p, type);
    }
}

// The hash of a tag's name: the characters between the brackets, or of a
// quoted tag the name up to and including its first quotation mark.
static uint32_t TagHash(const TextSpan& span) {
    const TextWord* name = span.first + 1;
    // For [s] the name is s. For [x"abc"] it is x" with count 2, so one table record serves
    // whatever text is quoted. An unclosed tag has its name run through the last character of the
    // span.
    const TextWord* end = *span.last == ']' ? span.last : span.last + 1;
    if (name >= end)
        return 0;
    const TextWord* quote = std::find(name, end, (TextWord)'"');
    uint32_t count = quote < end ? (uint32_t)(quote - name) + 1 : (uint32_t)(end - name);
    return StrHashI(name, count);
}

// The text between a quoted tag's quotation marks.
static void TagQuoted(const TextSpan& span, const TextWord** first, const TextWord** last) {
    // For [x"abc"] first ends on a and last on the second quotation mark, giving abc. If the
    // second mark is missing the text runs up to the bracket; if both are missing the range is
    // empty.
    const TextWord* end = *span.last == ']' ? span.last : span.last + 1;
    *first = std::find(span.first, end, (TextWord)'"');
    if (*first < end)
        ++*first;
    *last = std::find(*first, end, (TextWord)'"');
}

static const TextFixupRecord* FindRecord(uint32_t hash, uint32_t language, uint32_t position) {
    const TextFixupRecord* end = s_fixups + sizeof(s_fixups) / sizeof(s_fixups[0]);
    // Goes to the first record of the hash, then tries its neighbours. FIXUP_N shows why: after a
    // word it is a German ending, elsewhere a marker for any language, and after a word in French
    // it matches neither record.
    const TextFixupRecord* record = std::lower_bound(
        s_fixups, end, hash, [](const TextFixupRecord& r, uint32_t h) { return r.fixup < h; });
    for (; record < end && record->fixup == hash; ++record) {
        bool languageMatches = record->language == language || record->language == LANGUAGES || language == LANGUAGES;
        if (languageMatches && (record->position == position || record->position == FIXUP_POS_ANY))
            return record;
    }
    return nullptr;
}

static void LookUpTags(TArray<TextSpan>* spans, const TextWord* source, uint32_t language) {
    // The start of the text counts as not after a word, so a leading marker is recognised.
    uint32_t position = FIXUP_POS_NOT_AFTER_WORD;
    for (TextSpan& span : *spans) {
        if (span.type == SPAN_TYPE_FIXUP) {
            uint32_t hash = TagHash(span);
            span.fixup = FindRecord(hash, language, position);
            // A tag unknown in the request's language gets a second try as English, for strings
            // that still carry English tags. WriteTag then goes by the record's language, not the
            // request's.
            if (!span.fixup && language != 0)
                span.fixup = FindRecord(hash, 0, position);
            if (!span.fixup) {
                wchar_t tag[16];
                // At most 15 characters are copied, leaving room for the closing 0.
                uint32_t n = std::min<uint32_t>(15, (uint32_t)(span.last - span.first) + 1);
                for (uint32_t k = 0; k < n; ++k)
                    tag[k] = span.first[k];
                tag[n] = 0;
                LogMsg(2, L"Invalid text fixup %s hash %u language %u position %u", tag, hash, language, position);
                LogMsg(2, L"in text string \"%s\"", source);
                // As OTHER the tag is written out like ordinary text. From here on a span that is
                // still FIXUP has a record, which WriteTag relies on without testing.
                span.type = SPAN_TYPE_OTHER;
            }
        }
        // A recognised tag leaves the position as it was: in cat[s][s] the second tag still counts
        // as after a word. A tag just turned into OTHER resets it, which is why the type is read
        // again here.
        if (span.type == SPAN_TYPE_WORD)
            position = FIXUP_POS_AFTER_WORD;
        else if (span.type != SPAN_TYPE_FIXUP)
            position = FIXUP_POS_NOT_AFTER_WORD;
    }
}

// --- Searches ---------------------------------------------------------------------

struct FixupPass {
    // The state shared by the writers. The spans point into the source text, which must stay alive
    // and unchanged until the last one is written.
    TArray<TextSpan>* spans;
    CTextBuffer*      dest;
    uint32_t          language;
    uint32_t          feminine;
    uint32_t          skipSpaceSpan;  // the span whose leading space is dropped
};

static const TextFixupRecord* TagOf(const FixupPass& pass, uint32_t index) {
    // Null for text and markup, so callers can walk the spans and skip what is not a tag.
    const TextSpan& span = (*pass.spans)[index];
    return span.type == SPAN_TYPE_FIXUP ? span.fixup : nullptr;
}

static bool IsMarker(const TextFixupRecord* record, uint32_t hash) {
    // The hash alone is not enough: FIXUP_N as a German plural ending must not pass for a gender
    // marker. A null record is accepted.
    return record && record->type == FIXUP_TYPE_MARKER && record->fixup == hash;
}

static bool StopsSearch(const TextFixupRecord* record) {
    // Keeps markers of one noun phrase from acting on the next. The record must not be null.
    return record->type == FIXUP_TYPE_BOUNDARY || record->type == FIXUP_TYPE_ARTICLE;
}

// Walks back from the tag, and the nearest marker that tells a number decides. With [plur], the
// word cat and [s], the search from [s] passes cat, meets [plur] and answers yes. Reaching the
// start or a boundary or article tag means singular.
static bool PluralBehind(const FixupPass& pass, uint32_t index) {
    while (index-- > 0) {
        const TextFixupRecord* record = TagOf(pass, index);
        if (!record)
            continue;
        if (IsMarker(record, FIXUP_PN) || IsMarker(record, FIXUP_PF) || IsMarker(record, FIXUP_PLUR) ||
            IsMarker(record, FIXUP_P) || IsMarker(record, FIXUP_PM))
            return true;
        if (IsMarker(record, FIXUP_SING) || StopsSearch(record))
            return false;
    }
    return false;
}

// The order carries meaning: MarkerGender adds its table index to GENDER_M, FormAhead adds 3 to go
// from singular to plural, and LookAhead takes values from GENDER_PM upward as plural.
enum : uint32_t { GENDER_NONE, GENDER_M, GENDER_F, GENDER_N, GENDER_PM, GENDER_PF, GENDER_PN };

static uint32_t MarkerGender(const TextFixupRecord* record) {
    static const uint32_t s_markers[6] = {FIXUP_M, FIXUP_F, FIXUP_N, FIXUP_PM, FIXUP_PF, FIXUP_PN};
    // The k-th marker of the array must stand for GENDER_M + k, so the array and the enum have to
    // be changed together.
    for (uint32_t k = 0; k < 6; ++k) {
        if (IsMarker(record, s_markers[k]))
            return GENDER_M + k;
    }
    return GENDER_NONE;
}

// What the tags ahead of a tag say, up to a boundary or article tag.
struct Ahead {
    uint32_t gender;     // first gender marker, GENDER_NONE without one
    bool     plural;     // form-ahead's number
    bool     pluralAhead;
    bool     proper;
    bool     noArticle;  // u
};

static Ahead LookAhead(const FixupPass& pass, uint32_t index) {
    Ahead ahead = {GENDER_NONE, false, false, false, false};
    bool numberFound = false;  // plural-ahead ends at its first answer
    bool sawWord = false;      // a word span beginning with a non-digit
    // Collects everything in one walk so that the article writers need not search again. Two
    // notions of plural are kept because they settle conflicts differently: with [sing] followed
    // by [p], pluralAhead stays false while plural ends up true.
    for (uint32_t k = index + 1; k < pass.spans->Count(); ++k) {
        const TextSpan& span = (*pass.spans)[k];
        // A number such as 5 does not count as the noun. FIXUP_PLUR behind 5 thus still affects
        // the article, while one behind a word like sword belongs to something later in the phrase
        // and is ignored here.
        if (span.type == SPAN_TYPE_WORD && !(*span.first >= '0' && *span.first <= '9'))
            sawWord = true;
        const TextFixupRecord* record = TagOf(pass, k);
        if (!record)
            continue;
        if (StopsSearch(record))
            break;
        uint32_t gender = MarkerGender(record);
        // The first gender marker wins; later ones belong to words further on.
        if (!ahead.gender)
            ahead.gender = gender;
        bool plural = gender >= GENDER_PM || IsMarker(record, FIXUP_P);
        if (plural || (IsMarker(record, FIXUP_PLUR) && !sawWord)) {
            // The first answer is final, singular or plural, and later markers leave pluralAhead
            // alone.
            if (!numberFound)
                ahead.pluralAhead = true;
            numberFound = true;
        } else if (IsMarker(record, FIXUP_SING)) {
            numberFound = true;
        }
        // Here the last marker wins. The combined plural gender markers do not set the flag, since
        // their gender value already carries the number and FormAhead takes it from there.
        if (IsMarker(record, FIXUP_P) || (IsMarker(record, FIXUP_PLUR) && !sawWord))
            ahead.plural = true;
        else if (IsMarker(record, FIXUP_SING))
            ahead.plural = false;
        ahead.proper = ahead.proper || IsMarker(record, FIXUP_PROPER);
        ahead.noArticle = ahead.noArticle || IsMarker(record, FIXUP_U);
    }
    return ahead;
}

// gender-ahead: m, f or n.
static uint32_t GenderAhead(const Ahead& ahead) {
    // Drops the number from the gender. Without a marker the answer is neuter, which the French
    // writer uses for its undecided forms such as un(e).
    switch (ahead.gender) {
        case GENDER_M: case GENDER_PM: return GENDER_M;
        case GENDER_F: case GENDER_PF: return GENDER_F;
        default: return GENDER_N;
    }
}

// form-ahead: gender and number together.
static uint32_t FormAhead(const Ahead& ahead) {
    // Without a marker neuter is assumed. A singular gender with plural set moves up by three, M 1
    // to PM 4; one that is already plural must not be moved again.
    uint32_t gender = ahead.gender ? ahead.gender : GENDER_N;
    if (ahead.plural && gender <= GENDER_N)
        gender += GENDER_PM - GENDER_M;
    return gender;
}

static const TextSpan* NextWord(const FixupPass& pass, uint32_t index) {
    // Looks past tags, markup and other characters, and does not stop at a boundary tag. Null
    // means that no word follows.
    for (uint32_t k = index + 1; k < pass.spans->Count(); ++k) {
        if ((*pass.spans)[k].type == SPAN_TYPE_WORD)
            return &(*pass.spans)[k];
    }
    return nullptr;
}

static uint32_t ItalianClass(const FixupPass& pass, uint32_t index) {
    // Sorts the next word by its beginning: 0 ordinary consonant, 1 vowel, h or y, 2 the sounds
    // that take lo and uno, 3 no word. So arco gives 1, spada and zaino give 2, libro gives 0.
    const TextSpan* word = NextWord(pass, index);
    if (!word)
        return 3;
    uint32_t c0 = LowerChar(word->first[0]);
    // A word of one letter has no second character; 0 stands in and counts as not a vowel, so a
    // lone s falls in class 2.
    uint32_t c1 = word->first < word->last ? LowerChar(word->first[1]) : 0;
    if (IsVowel(c0) || c0 == 'h' || c0 == 'y')
        return ((c0 == 'i' || c0 == 0xec || c0 == 0xef) && IsVowel(c1)) ? 2 : 1;
    if ((c0 == 'g' && c1 == 'n') || (c0 == 'p' && (c1 == 'n' || c1 == 's')) || c0 == 'x' || c0 == 'z' ||
        (c0 == 's' && !IsVowel(c1)))
        return 2;
    return 0;
}

static uint32_t KoreanClass(const FixupPass& pass, uint32_t index) {
    // Looks at the last character of the nearest word behind: 0 for a final consonant, 1 for a
    // vowel, 3 when that cannot be told or no word is there.
    while (index-- > 0) {
        const TextSpan& span = (*pass.spans)[index];
        if (span.type != SPAN_TYPE_WORD)
            continue;
        uint32_t c = *span.last;
        // Hangul syllables are laid out in groups of 28 that share their opening and vowel, and
        // the first of a group has no final consonant. 0xac00 leaves remainder 0 and gives 1;
        // 0xac01 leaves 1 and gives 0.
        if (c >= 0xac00 && c <= 0xd7a3)
            return (c - 0xac00) % 28 ? 0 : 1;
        // Digits are judged by how they are read in Korean: 1 is il and ends in a consonant, 2 is
        // i and ends in a vowel.
        switch (c) {
            case '0': case '1': case '3': case '6': case '7': case '8': return 0;
            case '2': case '4': case '5': case '9': return 1;
            default: return 3;
        }
    }
    return 3;
}

static bool DigitSeparatorSuppressed(const FixupPass& pass, uint32_t index) {
    // Walks back over the digits, markup and tags of the same number. Other characters or a
    // boundary tag end it, so a FIXUP_NOSEP marker does not reach past a space to the next number.
    while (index-- > 0) {
        const TextSpan& span = (*pass.spans)[index];
        if (span.type == SPAN_TYPE_OTHER)
            return false;
        const TextFixupRecord* record = TagOf(pass, index);
        if (IsMarker(record, FIXUP_NOSEP))
            return true;
        if (record && record->type == FIXUP_TYPE_BOUNDARY)
            return false;
    }
    return false;
}

static bool FeminineApplies(const FixupPass& pass) {
    // Searches the whole text, also behind the tag being written, and the first override found
    // wins. The request's own flag counts when there is none.
    for (uint32_t k = 0; k < pass.spans->Count(); ++k) {
        const TextFixupRecord* record = TagOf(pass, k);
        if (IsMarker(record, FIXUP_MASCULINE_OVERRIDE))
            return false;
        if (IsMarker(record, FIXUP_FEMININE_OVERRIDE))
            return true;
    }
    return pass.feminine != 0;
}

// --- Output -----------------------------------------------------------------------

static void Write(FixupPass* pass, const wchar_t* text) { pass->dest->Append(text, StrLen(text)); }

// Writes nothing and lets WriteText drop a space at the start of the very next span, so that a
// left-out article leaves no double space. If another tag stands between, the space remains.
static void Omit(FixupPass* pass, uint32_t index) { pass->skipSpaceSpan = index + 1; }

static void RemoveTrailingWord(FixupPass* pass) {
    // Removes output back to the last character that is not part of a word, even if several spans
    // produced it.
    while (pass->dest->Count() && IsWordChar(*pass->dest->Top()))
        pass->dest->Pop();
}

static bool EndsInVowel(const FixupPass& pass) {
    // Tests the output, not the source, so it sees what earlier tags made of the word.
    return pass.dest->Count() && IsVowel(LowerChar(*pass.dest->Top()));
}

static void WriteEnglish(FixupPass* pass, uint32_t index, uint32_t fixup) {
    if (fixup == FIXUP_S) {
        if (PluralBehind(*pass, index))
            Write(pass, L"s");
        return;
    }
    Ahead ahead = LookAhead(*pass, index);
    // Names and words marked u take no article, so this test comes before the choice of article.
    if (ahead.proper || ahead.noArticle)
        return Omit(pass, index);
    if (fixup == FIXUP_THE)
        return Write(pass, L"the");
    const TextSpan* word = NextWord(*pass, index);
    if (!word)
        return Write(pass, L"a(n)");
    uint32_t c = LowerChar(*word->first);
    // An 8 takes "an" because it is read as eight.
    Write(pass, (c == '8' || c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u') ? L"an" : L"a");
}

static void WriteFrench(FixupPass* pass, uint32_t index, uint32_t fixup) {
    if (fixup == FIXUP_S || fixup == FIXUP_X) {
        if (PluralBehind(*pass, index))
            Write(pass, fixup == FIXUP_S ? L"s" : L"x");
        return;
    }
    if (fixup == FIXUP_AL) {
        // cheval -> chevaux: the 'l' goes and "ux" follows the 'a'.
        if (PluralBehind(*pass, index) && pass->dest->Count() && *pass->dest->Top() == 'l') {
            pass->dest->Pop();
            Write(pass, L"ux");
        }
        return;
    }
    Ahead ahead = LookAhead(*pass, index);
    if (ahead.noArticle)
        return Omit(pass, index);
    // With a proper marker the indefinite tag falls through to the definite forms below.
    if (fixup == FIXUP_UN && !ahead.proper) {
        if (ahead.pluralAhead)
            return Write(pass, L"des");
        uint32_t gender = GenderAhead(ahead);
        return Write(pass, gender == GENDER_M ? L"un" : gender == GENDER_F ? L"une" : L"un(e)");
    }
    // Plural is settled before the vowel test, since les is not shortened before a vowel.
    if (ahead.pluralAhead)
        return Write(pass, L"les");
    const TextSpan* word = NextWord(*pass, index);
    uint32_t c = word ? LowerChar(*word->first) : 0;
    if (c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y') {
        Write(pass, L"l'");
        // The elided article must touch its word: l' and arc give l'arc, so the space between them
        // goes.
        return Omit(pass, index);
    }
    uint32_t gender = GenderAhead(ahead);
    Write(pass, gender == GENDER_M ? L"le" : gender == GENDER_F ? L"la" : L"le(la)");
}

static void WriteGerman(FixupPass* pass, uint32_t index, uint32_t fixup) {
    struct Suffix {
        uint32_t       fixup;
        const wchar_t* text;
    };
    static const Suffix s_suffixes[] = {{FIXUP_E, L"e"}, {FIXUP_EN, L"en"}, {FIXUP_ER, L"er"}, {FIXUP_N, L"n"},
                                        {FIXUP_S, L"s"}};
    // Endings are added to the word as it stands. A known ending returns even when the noun is
    // singular, so it does not go on to the article table.
    for (const Suffix& suffix : s_suffixes) {
        if (suffix.fixup == fixup) {
            if (PluralBehind(*pass, index))
                Write(pass, suffix.text);
            return;
        }
    }
    // Definite row, then the indefinite article of the same case.
    struct Article {
        uint32_t       definite, indefinite;
        const wchar_t* plural;
        // The second index is the gender counted from GENDER_M. The tag FIXUP_EINEM with a
        // feminine marker picks row three, forms[1][1], which is einer.
        const wchar_t* forms[2][3];  // definite / indefinite: m, f, n
    };
    static const Article s_articles[] = {
        {FIXUP_DER, FIXUP_EIN, L"die", {{L"der", L"die", L"das"}, {L"ein", L"eine", L"ein"}}},
        {FIXUP_DEN, FIXUP_EINEN, L"die", {{L"den", L"die", L"das"}, {L"einen", L"eine", L"ein"}}},
        {FIXUP_DEM, FIXUP_EINEM, L"den", {{L"dem", L"der", L"dem"}, {L"einem", L"einer", L"einem"}}},
        {FIXUP_DES, FIXUP_EINES, L"der", {{L"des", L"der", L"des"}, {L"eines", L"einer", L"eines"}}},
    };
    for (const Article& article : s_articles) {
        if (fixup != article.definite && fixup != article.indefinite)
            continue;
        Ahead ahead = LookAhead(*pass, index);
        if (ahead.noArticle)
            return Omit(pass, index);
        // A proper marker makes an indefinite tag definite: FIXUP_EIN with a masculine name gives
        // der.
        bool definite = fixup == article.definite || ahead.proper;
        if (ahead.pluralAhead)
            return definite ? Write(pass, article.plural) : Omit(pass, index);
        return Write(pass, article.forms[definite ? 0 : 1][GenderAhead(ahead) - GENDER_M]);
    }
}

static void WriteItalian(FixupPass* pass, uint32_t index, uint32_t fixup) {
    if (fixup != FIXUP_IL && fixup != FIXUP_UN) {
        // In the plural these tags replace the final vowel, so spada loses its a and gains e to
        // become spade. Without a vowel at the end of the output the word is left alone.
        if (!PluralBehind(*pass, index) || !EndsInVowel(*pass))
            return;
        pass->dest->Pop();
        static const struct {
            uint32_t       fixup;
            const wchar_t* text;
        } s_suffixes[] = {{FIXUP_E, L"e"}, {FIXUP_A, L"a"}, {FIXUP_I, L"i"}, {FIXUP_HI, L"hi"}, {FIXUP_UNDERSCORE, L""}};
        for (const auto& suffix : s_suffixes) {
            if (suffix.fixup == fixup)
                Write(pass, suffix.text);
        }
        return;
    }
    Ahead ahead = LookAhead(*pass, index);
    if (ahead.noArticle)
        return Omit(pass, index);
    uint32_t form = FormAhead(ahead);
    uint32_t wordClass = ItalianClass(*pass, index);
    // The article depends on how the next word begins, so without one nothing is written.
    if (wordClass == 3)
        return;
    // In the definite and indefinite forms alike, genders not named, neuter among them, take the
    // last form of their line.
    if (fixup == FIXUP_IL || ahead.proper) {
        switch (wordClass) {
            case 0: return Write(pass, form == GENDER_PF ? L"le" : form == GENDER_F ? L"la" : form == GENDER_PM ? L"i" : L"il");
            case 1:
                // Plurals keep their full article before a vowel; the singular ones shrink to l'
                // and join the word, as in l'arco.
                if (form == GENDER_PF || form == GENDER_PM)
                    return Write(pass, form == GENDER_PF ? L"le" : L"gli");
                Write(pass, L"l'");
                return Omit(pass, index);
            default: return Write(pass, form == GENDER_PF ? L"le" : form == GENDER_F ? L"la" : form == GENDER_PM ? L"gli" : L"lo");
        }
    }
    switch (wordClass) {
        case 0: return Write(pass, form == GENDER_PM ? L"dei" : form == GENDER_F ? L"una" : form == GENDER_PF ? L"delle" : L"un");
        case 1:
            // The apostrophe belongs to the feminine: un'ora is joined, while the masculine un
            // arco keeps its space.
            if (form == GENDER_F) {
                Write(pass, L"un'");
                return Omit(pass, index);
            }
            return Write(pass, form == GENDER_PM ? L"degli" : form == GENDER_PF ? L"delle" : L"un");
        default: return Write(pass, form == GENDER_PF ? L"delle" : form == GENDER_F ? L"una" : form == GENDER_PM ? L"degli" : L"uno");
    }
}

static void WriteSpanish(FixupPass* pass, uint32_t index, uint32_t fixup) {
    if (fixup == FIXUP_S || fixup == FIXUP_ES) {
        if (PluralBehind(*pass, index))
            Write(pass, fixup == FIXUP_S ? L"s" : L"es");
        return;
    }
    Ahead ahead = LookAhead(*pass, index);
    if (ahead.noArticle)
        return Omit(pass, index);
    // The form depends on gender and number alone; the word that follows is not looked at, and
    // neuter takes the masculine singular.
    uint32_t form = FormAhead(ahead);
    if (fixup == FIXUP_UN && !ahead.proper)
        return Write(pass, form == GENDER_PF ? L"unas" : form == GENDER_F ? L"una" : form == GENDER_PM ? L"unos" : L"un");
    Write(pass, form == GENDER_PF ? L"las" : form == GENDER_F ? L"la" : form == GENDER_PM ? L"los" : L"el");
}

static void WriteKorean(FixupPass* pass, uint32_t index, uint32_t fixup) {
    static const struct {
        uint32_t       fixup;
        const wchar_t* forms[3];  // after a final consonant, after a vowel, unknown
    } s_particles[] = {
        {FIXUP_KO_I, {L"\xc774", L"\xac00", L"\xc774(\xac00)"}},
        {FIXUP_KO_EUN, {L"\xc740", L"\xb294", L"\xc740(\xb294)"}},
        {FIXUP_KO_EUL, {L"\xc744", L"\xb97c", L"\xc744(\xb97c)"}},
        {FIXUP_KO_GWA, {L"\xacfc", L"\xc640", L"\xacfc(\xc640)"}},
        {FIXUP_KO_EURO, {L"\xc73c\xb85c", L"\xb85c", L"(\xc73c)\xb85c"}},
    };
    // A word ending in 0xac00 has class 1 and takes the second form. Class 3 takes the third,
    // which shows both possibilities with one in parentheses.
    uint32_t wordClass = KoreanClass(*pass, index);
    for (const auto& particle : s_particles) {
        if (particle.fixup == fixup)
            Write(pass, particle.forms[wordClass == 3 ? 2 : wordClass]);
    }
}

static void WriteQuoted(FixupPass* pass, const TextSpan& span) {
    const TextWord* first;
    const TextWord* last;
    TagQuoted(span, &first, &last);
    // The quoted text is the full replacement, not an ending: the word actor before a tag quoting
    // "actress" is removed and actress written. The text is copied as it is, backslashes included.
    RemoveTrailingWord(pass);
    pass->dest->Append(first, (uint32_t)(last - first));
}

static void WriteTag(FixupPass* pass, uint32_t index) {
    const TextSpan& span = (*pass->spans)[index];
    const TextFixupRecord* record = span.fixup;
    // Tags that work alike in every language are handled by hash first; what remains goes to the
    // writer of one language.
    switch (record->fixup) {
        case FIXUP_LBRACKET: return Write(pass, L"[");
        case FIXUP_RBRACKET: return Write(pass, L"]");
        case FIXUP_NULL: return;
        case FIXUP_ESCAPE_AUTO_DIGIT_SEPARATOR:
            ASSERT(record->type == FIXUP_TYPE_ESCAPE);
            ASSERT(record->fixup == FIXUP_ESCAPE_AUTO_DIGIT_SEPARATOR);
            if (!DigitSeparatorSuppressed(*pass, index))
                Write(pass, (pass->language >= 2 && pass->language <= 5) ? L"." : L",");
            return;
        case FIXUP_FEMININE_ALT:
            if (FeminineApplies(*pass))
                WriteQuoted(pass, span);
            return;
        case FIXUP_PLURAL_ALT:
        case FIXUP_PLURAL_PL:
            if (PluralBehind(*pass, index))
                WriteQuoted(pass, span);
            return;
    }
    // Goes by the record's language, so an English tag found on the second try gets English
    // output. Markers and boundaries belong to no single language and end in the default case,
    // writing nothing; they matter to the searches alone.
    switch (record->language) {
        case 0: return WriteEnglish(pass, index, record->fixup);
        case 1: return WriteKorean(pass, index, record->fixup);
        case 2: return WriteFrench(pass, index, record->fixup);
        case 3: return WriteGerman(pass, index, record->fixup);
        case 4: return WriteItalian(pass, index, record->fixup);
        case 5: return WriteSpanish(pass, index, record->fixup);
        default: return;
    }
}

// Characters of a span that is not a tag: the words 1 and 3 and each
// unescaped '\' are left out. Other characters below 10 go through to the
// decoder, which rejects the whole text.
static void WriteText(FixupPass* pass, uint32_t index, bool* escaped) {
    const TextSpan& span = (*pass->spans)[index];
    const TextWord* p = span.first;
    // At most one space is dropped. A span made of that space alone leaves p past last, and
    // nothing is written.
    if (pass->skipSpaceSpan == index && span.type == SPAN_TYPE_OTHER && *p == ' ')
        ++p;
    for (; p <= span.last; ++p) {
        if (*p == TERM_INTERMEDIATE || *p == CONCAT_LITERAL)
            continue;
        // Markup keeps its backslashes. Elsewhere the character after one is written whatever it
        // is, so two backslashes give one.
        if (!*escaped && *p == '\\' && span.type != SPAN_TYPE_MARKUP) {
            *escaped = true;
            continue;
        }
        *escaped = false;
        pass->dest->Add(*p);
    }
}

// A text without '[' or '<' holds no tag and no markup: every span is a word
// or other characters, written as WriteText writes them, one after another.
static bool WritePlain(const TextWord* source, CTextBuffer* dest) {
    // The whole text is scanned before dest is touched, so a false answer leaves it as it was for
    // the full path.
    const TextWord* end = source;
    for (; *end; ++end)
        if (*end == '[' || *end == '<')
            return false;
    dest->Empty();
    // Characters are dropped but not added, so the source length plus the final 0 is enough.
    // source must not lie in dest, which has just been emptied.
    dest->Reserve((uint32_t)(end - source) + 1);
    bool escaped = false;
    for (const TextWord* p = source; p < end; ++p) {
        if (*p == TERM_INTERMEDIATE || *p == CONCAT_LITERAL)
            continue;
        if (!escaped && *p == '\\') {
            escaped = true;
            continue;
        }
        escaped = false;
        dest->Add(*p);
    }
    dest->Add(0);
    return true;
}

void TextFixup(TextContext* context, const TextWord* source, CTextBuffer* dest, uint32_t language,
               uint32_t feminine) {
    // The span array belongs to the context and is reused from call to call, so TextFixup must not
    // be entered again on one context while it runs.
    ASSERT(!context->m_spanArray.Count());
    if (WritePlain(source, dest))
        return;
    SplitSpans(source, &context->m_spanArray);
    LookUpTags(&context->m_spanArray, source, language);
    // ~0u matches no span, so no space is dropped until Omit names one.
    FixupPass pass = {&context->m_spanArray, dest, language, feminine, ~0u};
    dest->Empty();
    bool escaped = false;
    // Spans must be written in order, because endings and quoted forms change what is already at
    // the end of dest. The searches may look both ways, since the lookup is finished for the whole
    // text.
    for (uint32_t k = 0; k < context->m_spanArray.Count(); ++k) {
        if (context->m_spanArray[k].type == SPAN_TYPE_FIXUP)
            WriteTag(&pass, k);
        else
            WriteText(&pass, k, &escaped);
    }
    dest->Add(0);
    // Leaves the array empty, as the assertion at the start of the next call expects.
    context->m_spanArray.Trim(0);
}
