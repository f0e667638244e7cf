// Name and chat text checks.
#include "net/gamelib/GmName.h"

#include "base/os/Err.h"
#include "base/services/NameChars.h"

namespace {

// Character classes of the name checks, one bit each.
enum : uint32_t {
    CLASS_OTHER     = 0x001,
    CLASS_SPACE     = 0x002,
    CLASS_LOWER     = 0x004,
    CLASS_UPPER     = 0x008,
    CLASS_DIGIT     = 0x010,
    CLASS_HANGUL    = 0x020,
    CLASS_IDEOGRAPH = 0x040,
    CLASS_KANA      = 0x080,
    CLASS_DOT       = 0x100,  // katakana middle dot
    CLASS_LONG      = 0x200,  // prolonged sound mark
    // Added to a character's real class bit instead of replacing it, so the next character can
    // still be judged by what stands before it.
    CLASS_MISPLACED = 0x400,
    CLASS_ALL       = 0x3ff,
    CLASSES         = 10,
};
// What a class may follow in a mode: a mask of classes, or one of these.
constexpr uint32_t HASH     = 0x80000000;  // always written as '#'
// A zero mask would match no predecessor, so it can't be confused with a real rule. Classify turns
// such characters into CLASS_OTHER before the mask is used.
constexpr uint32_t NO_CLASS = 0;           // such characters are CLASS_OTHER
constexpr uint32_t WIDE     = CLASS_IDEOGRAPH | CLASS_KANA | CLASS_DOT | CLASS_LONG;

// Options of a kind.
enum : uint32_t {
    OPTION_ONE_WORD    = 1,  // English names need not have two words
    OPTION_ANY_CASE    = 2,  // letters of either case anywhere
    OPTION_WIDE_SINGLE = 4,  // wide characters count once
};

struct Mode {
    // Each mask holds the classes allowed directly before a character. 0x03 for upper case means
    // after CLASS_OTHER or CLASS_SPACE, so in "McDonald" the D after a lower-case c is refused.
    uint32_t after[CLASSES];  // by class bit index
    uint32_t upperAnyCase;    // what an upper-case letter may follow with OPTION_ANY_CASE
    // Tested against the flags StrIdeographFlags returns. With 0 no ideograph passes, and each
    // becomes CLASS_OTHER.
    uint8_t  ideographFlag;   // ideographs accepted in names of the mode
    uint32_t forced;          // rules every rule set must hold
};
// Rows follow the NAME_MODE values and columns the class bit order, so neither can be reordered
// alone. In the Japanese row 0xc0 lets the long mark follow an ideograph or kana, while 0x0fc
// keeps the middle dot from opening a name or following another dot.
const Mode s_modes[NAME_MODES] = {
    {{HASH, HASH, 0x4d, 0x03, HASH, NO_CLASS, CLASS_ALL, NO_CLASS, NO_CLASS, NO_CLASS}, 0x4f, 0x40,
     NAME_RULE_FLAGS_CHS_FORCE},
    {{HASH, HASH, 0x4d, 0x03, HASH, NO_CLASS, CLASS_ALL, NO_CLASS, NO_CLASS, NO_CLASS}, 0x4f, 0x10,
     NAME_RULE_FLAGS_CHT_FORCE},
    {{HASH, CLASS_ALL & ~CLASS_SPACE, 0x0d, 0x03, HASH, NO_CLASS, NO_CLASS, NO_CLASS, NO_CLASS, NO_CLASS}, 0x0f, 0,
     NAME_RULE_FLAGS_ENGLISH_FORCE},
    {{HASH, HASH, 0xcd, 0x03, HASH, NO_CLASS, CLASS_ALL, CLASS_ALL, 0x0fc, 0xc0}, 0xcf, 0x04,
     NAME_RULE_FLAGS_JPN_FORCE},
    {{HASH, CLASS_ALL & ~CLASS_SPACE, 0x3d, 0x03, CLASS_ALL, CLASS_ALL, NO_CLASS, NO_CLASS, NO_CLASS, NO_CLASS}, 0x2f,
     0, 0},
};

struct Kind {
    uint32_t rules[NAME_MODES];
    uint32_t minimum[NAME_MODES];
    uint32_t maximum[NAME_MODES];
    uint32_t options;
};
// Rows are the kinds, columns the modes. Rule set 0x17 has neither the digit nor the space bit, so
// Korean names of the first two kinds may contain both; 0x73 refuses both but asks for no native
// character. Each set must contain its mode's forced bits, which Validate asserts.
const Kind s_kinds[NAME_CREATOR_TYPES] = {
    {{0x77, 0x77, 0x3b, 0x77, 0x17}, {4, 3, 3, 4, 3}, {16, 16, 19, 16, 19}, 0},
    {{0x77, 0x77, 0x3b, 0x77, 0x17}, {4, 3, 3, 4, 3}, {16, 16, 31, 16, 31}, 0},
    {{0x73, 0x73, 0x73, 0x73, 0x73}, {2, 2, 2, 2, 2}, {4, 4, 4, 4, 4}, OPTION_ANY_CASE | OPTION_WIDE_SINGLE},
};

constexpr uint32_t REGIONS = 7;
struct ModeList {
    uint32_t count;
    uint32_t modes[2];
};
// Where count is 1 the second slot is zero-filled, which is also the value of NAME_MODE_CHS.
// Readers must therefore stop at count.
const ModeList s_regionModes[REGIONS] = {
    {1, {2}}, {2, {4, 2}}, {1, {2}}, {2, {1, 2}}, {2, {3, 2}}, {2, {0, 2}}, {2, {0, 2}},
};
const ModeList s_regionNativeModes[REGIONS] = {
    {1, {2}}, {1, {4}}, {1, {2}}, {1, {1}}, {1, {3}}, {1, {0}}, {1, {0}},
};

// Gives the position of the highest set bit, so 0x40 becomes 6. Pass a class before
// CLASS_MISPLACED is added: that bit would give 10, one past the end of Mode::after.
uint32_t ClassIndex(uint32_t cls) {
    uint32_t index = 0;
    while (cls > 1) {
        cls >>= 1;
        ++index;
    }
    return index;
}

uint32_t Classify(wchar_t c, const Mode& mode) {
    uint32_t cls = CLASS_OTHER;
    if (c == L' ')
        cls = CLASS_SPACE;
    else if (c >= L'a' && c <= L'z')
        cls = CLASS_LOWER;
    else if (c >= L'A' && c <= L'Z')
        cls = CLASS_UPPER;
    else if (c >= L'0' && c <= L'9')
        cls = CLASS_DIGIT;
    else if (c >= 0xAC00 && c <= 0xD7A3)
        cls = CLASS_HANGUL;
    else if (c >= IDEOGRAPH_FIRST && c <= IDEOGRAPH_LAST)
        cls = (StrIdeographFlags(c) & mode.ideographFlag) ? CLASS_IDEOGRAPH : CLASS_OTHER;
    else if (c == 0x30FB)
        cls = CLASS_DOT;
    else if (c == 0x30FC)
        cls = CLASS_LONG;
    else if ((c >= 0x3041 && c <= 0x3094) || (c >= 0x30A1 && c <= 0x30FA))
        cls = CLASS_KANA;
    // A class the mode has no use for is folded into CLASS_OTHER, so Hangul in an English name is
    // reported as a foreign character and counts one unit.
    return mode.after[ClassIndex(cls)] == NO_CLASS ? CLASS_OTHER : cls;
}

// Wide characters take two units of the length limits unless the kind counts them once. The test
// is a mask, so a misplaced wide character still counts two.
uint32_t Units(uint32_t cls, uint32_t options) { return ((cls & WIDE) && !(options & OPTION_WIDE_SINGLE)) ? 2 : 1; }

// Works in two passes: the loop marks characters by class and predecessor and gathers the classes
// in seen, then the checks after it turn seen and the length into failure bits. A '#' in dest and
// a bit in failedRuleFlags are set separately, so a new rule usually needs both.
void Validate(uint32_t kindIndex, wchar_t* dest, const wchar_t* src, uint32_t cchMaxDst, uint32_t modeIndex,
              uint32_t* failedRuleFlags, uint32_t* vacantEnglishCount) {
    ASSERT(dest);
    ASSERT(src);
    ASSERT(failedRuleFlags);
    ASSERT(vacantEnglishCount);
    if (modeIndex >= NAME_MODES)
        ErrAssert("(unsigned)nameMode < NAME_MODES", __FILE__, __LINE__);
    if (cchMaxDst <= 1)
        ErrAssert("1 < maxDstChars", __FILE__, __LINE__);
    const Mode& mode    = s_modes[modeIndex];
    const Kind& kind    = s_kinds[kindIndex];
    uint32_t    rules   = kind.rules[modeIndex];
    uint32_t    minimum = kind.minimum[modeIndex], maximum = kind.maximum[modeIndex];
    uint32_t    options = kind.options;
    if (maximum <= 1)
        ErrAssert("1 < maxValidChars", __FILE__, __LINE__);
    if ((rules & mode.forced) != mode.forced || (modeIndex == NAME_MODE_KOREAN && !(rules & NAME_RULE_FLAGS_KOREAN_ANY)))
        ErrAssert("ruleFlags", __FILE__, __LINE__);
    bool english = modeIndex == NAME_MODE_ENGLISH, korean = modeIndex == NAME_MODE_KOREAN;

    // vacant starts at the maximum and loses one per copied character, or two for a wide one,
    // stopping at 0. Refused characters use up room too. With a maximum of 16, five ideographs
    // leave 6.
    uint32_t vacant = maximum, wide = 0, seen = 0, n = 0;
    // The start of a name acts like the position after a space, which makes a first lower-case
    // letter or a leading space misplaced. With OPTION_ANY_CASE it acts like the position after
    // CLASS_OTHER, which lower-case letters accept.
    uint32_t prev   = (options & OPTION_ANY_CASE) ? CLASS_OTHER : CLASS_SPACE;
    for (; src[n] && n + 1 < cchMaxDst; ++n) {
        wchar_t  c     = src[n];
        uint32_t cls   = Classify(c, mode);
        uint32_t after = mode.after[ClassIndex(cls)];
        if (options & OPTION_ANY_CASE) {
            if (cls == CLASS_UPPER)
                after = mode.upperAnyCase;
            else if (cls == CLASS_LOWER)
                after |= CLASS_SPACE;
        }
        wchar_t out = c;
        // The class stays unmarked here, so a digit in an English name leads to the digit failure
        // below and not also to the foreign-character one.
        if (after == HASH) {
            out = L'#';
        } else {
            // A digit in an English name is already refused itself. Treating it as CLASS_OTHER
            // spares the letter after it: "Ab3c" becomes "Ab#c", not "Ab##".
            uint32_t placed = english && (prev & CLASS_DIGIT) ? CLASS_OTHER : prev;
            if (!(after & placed)) {
                out = L'#';
                cls |= CLASS_MISPLACED;
            } else if ((cls == CLASS_SPACE && (rules & NAME_RULE_FLAG_NO_SPACES)) ||
                       (cls == CLASS_DIGIT && korean && (rules & NAME_RULE_FLAG_NO_DIGITS))) {
                out = L'#';
            }
        }
        dest[n] = out;
        if (vacant)
            --vacant;
        if (Units(cls, options) == 2) {
            ++wide;
            if (vacant)
                --vacant;
        }
        // prev keeps the real class even after a refusal, so one error doesn't spread. "anna"
        // becomes "#nna", because the second letter still follows a lower-case one.
        seen |= cls;
        prev = cls;
    }
    dest[n]          = 0;
    // True when dest ran out before src did. This counts as too long even if the copied part is
    // within the maximum, in which case no character is marked for it.
    bool     filled  = src[n] != 0;
    uint32_t units   = n + wide;
    uint32_t failed  = 0;
    // Looks at the last copied character in src, because dest may already hold '#' there. A hit is
    // reported as a character out of place, not as a space failure.
    auto markFinal = [&](uint32_t classes) {
        if (n && (Classify(src[n - 1], mode) & classes)) {
            dest[n - 1] = L'#';
            failed |= NAME_RULE_FLAG_NO_FOREIGN_CHARS;
        }
    };
    if (units < minimum)
        failed |= NAME_RULE_FLAG_MINIMUM_CHARS;
    if (n == 0) {
        // An empty name gets this bit besides the minimum one, and the per-mode checks are
        // skipped.
        failed |= english ? NAME_RULE_FLAG_TWO_WORDS : NAME_RULE_FLAG_NATIVE_CHARS;
    } else {
        if (units > maximum)
            failed |= NAME_RULE_FLAG_MAXIMUM_CHARS;
        if (seen & (CLASS_OTHER | CLASS_MISPLACED))
            failed |= NAME_RULE_FLAG_NO_FOREIGN_CHARS;
        bool native = (rules & NAME_RULE_FLAG_NATIVE_CHARS) != 0;
        // With the no-spaces rule any space fails, without it a final one;
        // true when spaces are allowed.
        auto spaceRules = [&]() {
            if (rules & NAME_RULE_FLAG_NO_SPACES) {
                if (seen & CLASS_SPACE)
                    failed |= NAME_RULE_FLAG_NO_SPACES;
                return false;
            }
            markFinal(CLASS_SPACE);
            return true;
        };
        switch (modeIndex) {
        case NAME_MODE_ENGLISH:
            if (seen & CLASS_DIGIT)
                failed |= NAME_RULE_FLAG_NO_DIGITS;
            // A single space anywhere in seen counts as a second word, so "Anna " fails for its
            // final space and not for the word count. When the rules forbid spaces, spaceRules
            // returns false and two words are not demanded.
            if (spaceRules() && !(seen & CLASS_SPACE) && !(options & OPTION_ONE_WORD))
                failed |= NAME_RULE_FLAG_TWO_WORDS;
            break;
        case NAME_MODE_CHS:
        case NAME_MODE_CHT:
            if (seen & CLASS_DIGIT)
                failed |= NAME_RULE_FLAG_NO_DIGITS;
            if (seen & CLASS_SPACE)
                failed |= NAME_RULE_FLAG_NO_SPACES;
            if (native && !(seen & CLASS_IDEOGRAPH))
                failed |= NAME_RULE_FLAG_NATIVE_CHARS;
            break;
        case NAME_MODE_JPN:
            if (seen & CLASS_DIGIT)
                failed |= NAME_RULE_FLAG_NO_DIGITS;
            markFinal(CLASS_SPACE | CLASS_DOT);
            if (native && !(seen & (CLASS_IDEOGRAPH | CLASS_KANA)))
                failed |= NAME_RULE_FLAG_NATIVE_CHARS;
            if (seen & CLASS_SPACE)
                failed |= NAME_RULE_FLAG_NO_SPACES;
            break;
        default:
            if ((rules & NAME_RULE_FLAG_NO_DIGITS) && (seen & CLASS_DIGIT))
                failed |= NAME_RULE_FLAG_NO_DIGITS;
            spaceRules();
            if (native && !(seen & CLASS_HANGUL))
                failed |= NAME_RULE_FLAG_NATIVE_CHARS;
            break;
        }
    }
    if (filled)
        failed |= NAME_RULE_FLAG_MAXIMUM_CHARS;
    if (failed & NAME_RULE_FLAG_MAXIMUM_CHARS) {
        // Mark from the end back to where the excess begins.
        for (uint32_t j = n; j-- > 0 && units > maximum;) {
            // Units are recomputed from src, since a '#' in dest would count one even where a wide
            // character stood. With a maximum of 16, nine ideographs make 18 units; marking the
            // last brings them to 16 and the loop stops.
            units -= Units(Classify(src[j], mode), options);
            dest[j] = L'#';
        }
    }
    *failedRuleFlags    = failed;
    *vacantEnglishCount = vacant;
}

void Limits(uint32_t kind, uint32_t mode, uint32_t* cchMin, uint32_t* cchMax) {
    if (!cchMin)
        ErrAssert("cchMin", __FILE__, __LINE__);
    if (!cchMax)
        ErrAssert("cchMax", __FILE__, __LINE__);
    *cchMin = mode < NAME_MODES ? s_kinds[kind].minimum[mode] : 0;
    *cchMax = mode < NAME_MODES ? s_kinds[kind].maximum[mode] : 0;
}

// The returned pointer refers to a static table, so the caller neither frees it nor outlives it.
const uint32_t* Modes(const ModeList* lists, uint32_t region, uint32_t* count) {
    if (!count)
        ErrAssert("nameModeCount", __FILE__, __LINE__);
    const ModeList& list = lists[region < REGIONS ? region : 0];
    *count               = list.count;
    return list.modes;
}

// Covers ASCII white space, tab through carriage return included. Other Unicode spaces count as
// parts of a word.
bool IsWhite(wchar_t c) { return c == L' ' || (c >= 0x09 && c <= 0x0D); }

// The chat levels: allowed character ranges (bit i: range i) and the
// ideograph flags accepted.
const uint32_t s_chatRanges[GM_CHAT_LEVELS] = {0x0001e, 0x17c76, 0x0001e, 0x16a76, 0x1e9fe, 0x16856, 0x16856, 0x1ffff};
// Ideographs are judged by this table and not by bit 11 of s_chatRanges. One flag in common is
// enough; an ideograph without flags is refused even at the last level.
const uint8_t  s_chatIdeographs[GM_CHAT_LEVELS] = {0, 0x03, 0, 0x10, 0x0c, 0xc0, 0xc0, 0xff};
constexpr int  RANGE_CONTROL   = 0;
constexpr int  RANGE_IDEOGRAPH = 11;

}  // namespace

// Rewrites the buffer in place. write never passes read, because the space put before a word takes
// the place of white space already skipped. "  jOHN   smITH " becomes "John Smith" with 9 letters
// counted. The text is rewritten even when the result is too short.
uint32_t GmNameNormalize(wchar_t* name) {
    ASSERT(name);
    uint32_t read = 0, write = 0, letters = 0;
    while (name[read]) {
        while (IsWhite(name[read]))
            ++read;
        if (!name[read])
            break;
        if (write)
            name[write++] = L' ';
        name[write++] = StrCharToUpperAscii(name[read++]);
        ++letters;
        while (name[read] && !IsWhite(name[read])) {
            name[write++] = StrCharToLowerAscii(name[read++]);
            ++letters;
        }
    }
    name[write] = 0;
    return letters < 2 ? GM_NAME_TOO_SHORT : 0;
}

uint32_t GmNameGetRules(uint32_t mode) { return mode < NAME_MODES ? s_kinds[0].rules[mode] : 0; }
// The mode can be ignored because the third kind has the same rule set in all five modes.
uint32_t GmNameGetShortRules(uint32_t) { return s_kinds[2].rules[0]; }

const uint32_t* GmNameGetModes(uint32_t region, uint32_t* count) { return Modes(s_regionModes, region, count); }
const uint32_t* GmNameGetNativeModes(uint32_t region, uint32_t* count) {
    return Modes(s_regionNativeModes, region, count);
}

void GmNameGetLimits(uint32_t mode, uint32_t* cchMin, uint32_t* cchMax) { Limits(0, mode, cchMin, cchMax); }
void GmNameGetLongLimits(uint32_t mode, uint32_t* cchMin, uint32_t* cchMax) { Limits(1, mode, cchMin, cchMax); }
void GmNameGetShortLimits(uint32_t mode, uint32_t* cchMin, uint32_t* cchMax) { Limits(2, mode, cchMin, cchMax); }

void GmNameValidate(wchar_t* dest, const wchar_t* src, uint32_t cchMaxDst, uint32_t mode, uint32_t* failedRuleFlags,
                    uint32_t* vacantEnglishCount) {
    Validate(0, dest, src, cchMaxDst, mode, failedRuleFlags, vacantEnglishCount);
}

void GmNameValidateLong(wchar_t* dest, const wchar_t* src, uint32_t cchMaxDst, uint32_t mode,
                        uint32_t* failedRuleFlags, uint32_t* vacantEnglishCount) {
    Validate(1, dest, src, cchMaxDst, mode, failedRuleFlags, vacantEnglishCount);
}

void GmNameValidateShort(wchar_t* dest, const wchar_t* src, uint32_t cchMaxDst, uint32_t mode,
                         uint32_t* failedRuleFlags, uint32_t* vacantEnglishCount) {
    Validate(2, dest, src, cchMaxDst, mode, failedRuleFlags, vacantEnglishCount);
}

uint32_t GmChatTextValidate(wchar_t* dest, const wchar_t* text, uint32_t cchMaxDst, uint32_t level,
                            bool unrestricted, uint32_t* failureFlags) {
    ASSERT(dest);
    ASSERT(text);
    ASSERT(cchMaxDst);
    ASSERT(failureFlags);
    if (unrestricted)
        level = GM_CHAT_LEVELS - 1;
    else if (level >= GM_CHAT_LEVELS)
        level = 0;
    uint32_t allowed = s_chatRanges[level];
    uint8_t  ideographs = s_chatIdeographs[level];
    uint32_t failed = 0, n = 0;
    // Runs of one character need a single range lookup. Zero is a usable start value because the
    // loop ends at a zero character and never compares one.
    wchar_t  cachedChar  = 0;
    int      cachedRange = RANGE_CONTROL;
    for (; text[n] && n + 1 < cchMaxDst; ++n) {
        wchar_t c = text[n];
        if (c != cachedChar) {
            cachedChar  = c;
            cachedRange = StrFindCharRange(c);
        }
        bool ok;
        // Must come before the mask test: a negative range can't be used as a shift count, and the
        // last level's mask has bit 0 set although control characters are refused at every level.
        if (cachedRange < 0 || cachedRange == RANGE_CONTROL) {
            ok = false;
            failed |= GM_CHAT_FAIL_CONTROL;
        } else {
            ok = cachedRange == RANGE_IDEOGRAPH ? (StrIdeographFlags(c) & ideographs) != 0
                                                : (allowed & (1u << cachedRange)) != 0;
            if (!ok)
                failed |= GM_CHAT_FAIL_FOREIGN;
        }
        dest[n] = ok ? c : L'#';
    }
    dest[n] = 0;
    // Text left over means dest was full. With cchMaxDst 4, "hello" is cut to "hel" and fails,
    // while a text of three characters fits.
    if (text[n])
        failed |= GM_CHAT_FAIL_TOO_LONG;
    *failureFlags = failed;
    return failed ? GM_CHAT_TEXT_ERROR : 0;
}
