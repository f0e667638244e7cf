// The markup walk: tag and parameter reading, the state rebuilt from the tag
// stack, breaks, images and the floats they leave beside the text.
#include "engine/controls/CtlTextMl.h"
#include "base/rtl/Array.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdarg>
#include <cstring>

using namespace CtlTextMl;

namespace {

// Walks marked-up text once from start to end, reading tags and handing the plain runs between
// them to callbacks that lay them out. Open tags are kept on a stack; opening or closing one only
// marks the state as stale, and it is rebuilt before the next tag or run is handled. Breaks and
// images move or narrow a region inside the layout rectangle, and side images are remembered as
// floats until the text has passed them. State, stack and snapshots are shared statics, so a
// callback that started another walk would destroy the running one.
enum : uint32_t {
    TAG_BR, TAG_BRX, TAG_IMG, TAG_P, TAG_QUOTE, TAG_A, TAG_B, TAG_C, TAG_FONT, TAG_INDENT, TAG_LI, TAG_U, TAG_S,
    TAG_UNKNOWN,
};
// The top two bits give the kind and the rest the tag, so opening bold is 0x40000006 and closing
// bold 0xC0000006. Closing includes the opening bit, so the kind must be masked and compared
// whole. Tags without a closing form have both bits clear.
constexpr uint32_t TAG_OPEN  = 0x40000000;
constexpr uint32_t TAG_CLOSE = 0xC0000000;
constexpr uint32_t TAG_KIND  = 0xC0000000;

struct TagName {
    const wchar_t* name;
    uint32_t       code;
};
// The longest matching name wins ("<brx" before "<br" before "<b").
const TagName s_tagNames[] = {
    {L"<br", TAG_BR},
    {L"<brx", TAG_BRX},
    {L"<img", TAG_IMG},
    {L"<p", TAG_P},
    {L"<quote", TAG_QUOTE},
    {L"<a", TAG_OPEN + TAG_A},           {L"</a", TAG_CLOSE + TAG_A},
    {L"<b", TAG_OPEN + TAG_B},           {L"</b", TAG_CLOSE + TAG_B},
    {L"<c", TAG_OPEN + TAG_C},           {L"</c", TAG_CLOSE + TAG_C},
    {L"<font", TAG_OPEN + TAG_FONT},     {L"</font", TAG_CLOSE + TAG_FONT},
    {L"<indent", TAG_OPEN + TAG_INDENT}, {L"</indent", TAG_CLOSE + TAG_INDENT},
    {L"<li", TAG_OPEN + TAG_LI},         {L"</li", TAG_CLOSE + TAG_LI},
    {L"<u", TAG_OPEN + TAG_U},           {L"</u", TAG_CLOSE + TAG_U},
    {L"<s", TAG_OPEN + TAG_S},           {L"</s", TAG_CLOSE + TAG_S},
};

// The order matches the error messages in ReadValue, which are indexed by kind.
enum ParamKind : uint8_t { KIND_ALIGN, KIND_COORD, KIND_UNSIGNED, KIND_COLOR, KIND_TEXT };
struct ParamName {
    const wchar_t* name;
    ParamKind      kind;
};
// Indexed by parameter bit; searched in this order ("textFlow=" before "text=").
const ParamName s_paramNames[] = {
    {L"halign=", KIND_ALIGN},     {L"artSize=", KIND_COORD},   {L"consumeV=", KIND_UNSIGNED},
    {L"fileId=", KIND_UNSIGNED},  {L"color=", KIND_COLOR},     {L"size=", KIND_COORD},
    {L"hoverColor=", KIND_COLOR}, {L"textFlow=", KIND_UNSIGNED}, {L"viewPos=", KIND_COORD},
    {L"viewSize=", KIND_COORD},   {L"=", KIND_UNSIGNED},       {L"text=", KIND_TEXT},
};
// The index serves as the bit in specified and as the case in ReadValue, so a name can only move
// together with its MARKUP_PARAM bit and its case.
static_assert(std::size(s_paramNames) == 12, "one name per parameter bit");

struct NamedColor {
    const wchar_t* name;
    uint32_t       color;
};
// Compared as whole names without regard to case, unlike tag and parameter names, which match as
// prefixes.
const NamedColor s_namedColors[] = {
    {L"CinName", 0xffffd373},      {L"ItemCommon", 0xffffffff}, {L"ItemEnhance", 0xffa0f5f8},
    {L"ItemUncommon", 0xffb38aec}, {L"ItemRare", 0xffffd24f},   {L"ItemUnique", 0xff00ff00},
    {L"ItemUniquePvp", 0xffed1c24}, {L"ItemDull", 0xffa0a0a0},  {L"ItemBasic", 0xffffffff},
    {L"ItemBonus", 0xffa0f5f8},    {L"ItemAssign", 0xff6cc16d}, {L"ItemCustom", 0xffa0a0a0},
    {L"ItemRestrict", 0xfff67d4d}, {L"ItemSell", 0xffffff00},   {L"Label", 0xffffeab8},
    {L"Quest", 0xff00ff00},        {L"SkillDull", 0xffa0a0a0},  {L"Warning", 0xffed0002},
};
constexpr uint32_t COLOR_NAME_CHARS = 80;  // 79 and the terminator

// The position plus one is the MARKUP_HALIGN value.
const wchar_t* const s_alignNames[] = {L"center", L"left", L"right"};

// Keeps a full copy of the parameters, because the state may be rebuilt from an entry long after
// its tag was read.
struct TagEntry {
    uint32_t  id;
    TagParams params;
};

enum FloatSide : uint32_t { FLOAT_LEFT, FLOAT_RIGHT };
// An image at the left or right edge that still narrows the region beside it.
struct Float {
    uint32_t  textFlow;
    FloatSide side;
    FrameRect rect;
};

struct Bullet {
    HGrMaterial material;
    float       artSize[2], viewPos[2], viewSize[2], offset[2];
};

// One walk at a time (game thread): the state and the tag stack are shared.
// s_applied[i] is the state with the stack's entries 0..i applied, for the
// first s_appliedCount entries; a rebuild applies only the entries above,
// so deep nesting costs one entry a tag rather than the whole stack.
MarkupState      s_state;
TArray<TagEntry> s_stack;
MarkupState      s_applied[MARKUP_MAX_DEPTH];
uint32_t         s_appliedCount;
Bullet           s_bullet;

// region starts as rect and shrinks from the top as lines are finished; floats pull in its sides
// and bottom. pen is an offset from the region's top-left corner, so whoever moves region.top has
// to account for pen[1].
struct Walk {
    const MarkupState* initial;
    float              h0;
    FrameRect          rect;      // the layout rectangle
    FrameRect          region;    // where text goes now
    // Kept apart so that removing a left float can restore the edge to rect.left plus the indent
    // alone.
    float              indentX;   // the indent's share of region.left
    float              pen[2];
    FrameRect          bounds;
    const HGrMaterial* images;
    uint32_t           imageCount;
    FlushProc          flush;
    RunProc            run;
    void*              control;
    TArray<Float>      floats;
    bool               rebuild;
    // Set by the first run that places a character and not cleared during the walk.
    bool               placedText;
    uint32_t           logs;
    bool               verbatim;
    uint32_t           verbatimLeft;
};

bool IsSpace(wchar_t ch) { return ch == ' ' || (ch >= 9 && ch <= 13); }

// Stops at the terminator, which is not white space.
const wchar_t* SkipSpace(const wchar_t* p) {
    while (IsSpace(*p))
        ++p;
    return p;
}

// Past the next white space or '>' (not consumed), or at the terminator.
const wchar_t* SkipToBreak(const wchar_t* p) {
    while (*p && *p != '>' && !IsSpace(*p))
        ++p;
    return p;
}

// The terminator is not a hex digit, so loops that read while this holds cannot run past the end.
bool IsHex(wchar_t ch, uint32_t* digit) {
    if (ch >= '0' && ch <= '9')
        *digit = ch - '0';
    else if (ch >= 'a' && ch <= 'f')
        *digit = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F')
        *digit = ch - 'A' + 10;
    else
        return false;
    return true;
}

wchar_t FoldAscii(wchar_t ch) { return ch >= 'A' && ch <= 'Z' ? ch + ('a' - 'A') : ch; }

// The length of name (ASCII) when text starts with it, case aside; else 0.
// Plain ASCII is compared here; a text with other characters where the name
// stands goes to the full compare, which folds them as the platform does.
uint32_t MatchLength(const wchar_t* text, const wchar_t* name) {
    // A text shorter than the name fails at its terminator, which differs from the name's
    // character, so nothing behind it is read.
    uint32_t length = 0;
    for (; name[length]; ++length) {
        wchar_t ch = text[length];
        if (ch >= 0x80) {
            length = StrLen(name);
            return StrCmpI(text, name, length) ? 0 : length;
        }
        if (FoldAscii(ch) != FoldAscii(name[length]))
            return 0;
    }
    return length;
}

// Any valid rectangle grown into it replaces all four sides, so no separate flag for empty is
// needed.
FrameRect InvertedRect() { return {1e30f, 1e30f, -1e30f, -1e30f}; }
bool      IsValid(const FrameRect& r) { return r.right >= r.left && r.top >= r.bottom; }
// An inverted rectangle means that a run had no extent and is ignored.
void      Grow(FrameRect* bounds, const FrameRect& r) {
    if (!IsValid(r))
        return;
    bounds->left   = std::min(bounds->left, r.left);
    bounds->bottom = std::min(bounds->bottom, r.bottom);
    bounds->right  = std::max(bounds->right, r.right);
    bounds->top    = std::max(bounds->top, r.top);
}

float FontHeight(const Walk& w, int32_t font) { return font == -1 ? w.h0 : FrameGetTextStyleHeight(font); }

// Writes one log line: the message, then the tag from its '<' (at most
// MARKUP_CONTEXT_CHARS characters, up to its '>'). The line is text, never a
// format; numbers are the only formatted arguments.
void Log(Walk* w, const wchar_t* tagStart, const wchar_t* message, uint32_t argCount = 0, uint32_t a = 0,
         uint32_t b = 0, uint32_t c = 0) {
    // The limit is per walk and counts lines that reach this point, whatever the logging call does
    // with them.
    if (w->logs >= MARKUP_MAX_LOGS)
        return;
    ++w->logs;
    wchar_t line[MARKUP_CONTEXT_CHARS];
    if (argCount)
        StrPrintf(line, std::size(line), message, a, b, c);
    else
        StrCopy(line, message, std::size(line));
    uint32_t at = StrLen(line);
    const wchar_t prefix[] = L" Context: \"";
    // Every copy loop leaves one place free for the terminator, so message, prefix and context
    // share the 1024 characters and a long tag is cut.
    for (const wchar_t* q = prefix; *q && at + 1 < std::size(line); ++q)
        line[at++] = *q;
    bool cut = false;
    for (uint32_t i = 0; tagStart[i] && i < MARKUP_CONTEXT_CHARS && at + 1 < std::size(line); ++i) {
        line[at++] = tagStart[i];
        if (tagStart[i] == '>') {
            cut = true;
            break;
        }
    }
    for (const wchar_t* q = L"\"."; !cut && *q && at + 1 < std::size(line); ++q)
        line[at++] = *q;
    line[at] = 0;
    // The line holds characters from the markup, so it goes in as an argument: a percent sign in
    // it has no effect.
    LogMsgOnce(2, __FILE__, __LINE__, L"%s", line);
}

// A colour or style name after '@' or '$': up to a space, '>' or the end.
bool ReadName(const wchar_t*& p, wchar_t (&name)[COLOR_NAME_CHARS]) {
    uint32_t n = 0;
    while (*p && *p != ' ' && *p != '>') {
        // A name of 80 characters or more is refused, not cut. p then stands inside it, and
        // ReadTag skips to the next break.
        if (n + 1 >= COLOR_NAME_CHARS)
            return false;
        name[n++] = *p++;
    }
    name[n] = 0;
    return n != 0;
}

// The one reader of unsigned and colour values; false when invalid.
bool ReadUnsigned(Walk* w, const wchar_t*& p, const wchar_t* tagStart, bool separatorWarning, uint32_t* out) {
    // Accepts four forms: "#" with exactly six hex digits, "@" with a colour name or "$" with a
    // text style name, "0x" with one to eight hex digits, and plain decimal. Colour and integer
    // parameters alike come through here.
    uint32_t digit = 0;
    if (*p == '#') {
        uint32_t value = 0;
        // Reads p[1] to p[6] and stops at the first character that is no hex digit, so a short
        // value never leads past the terminator. "#32F00d" gives 0xff32f00d: this form is always
        // opaque.
        for (uint32_t i = 1; i <= 6; ++i) {
            if (!IsHex(p[i], &digit)) {
                Log(w, tagStart,
                    L"CtlTextMl::ConvertParamUnsigned() ERROR: A non-hex character was found in some text that "
                    L"should be a set of six hex digits. Both upper and lower case letters are accepted. Example "
                    L"of a correct number: \"#32F00d\".");
                p += i;
                return false;
            }
            value = value << 4 | digit;
        }
        p += 7;
        *out = 0xff000000 | value;
        return true;
    }
    if (*p == '@' || *p == '$') {
        bool           style = *p++ == '$';
        wchar_t        name[COLOR_NAME_CHARS];
        if (!ReadName(p, name))
            return false;
        if (style) {
            // Yields the index of a text style, as a font tag needs; -1 means that the name is
            // unknown.
            int32_t index = FrameFindTextStyleTag(name);
            *out          = (uint32_t)index;
            return index != -1;
        }
        for (const NamedColor& named : s_namedColors) {
            if (!StrCmpI(named.name, name)) {
                *out = named.color;
                return true;
            }
        }
        return false;
    }
    // Here the top byte is taken as written: 0x80ff0000 keeps its 0x80, and "0x" without a digit
    // is invalid.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        uint32_t value = 0, count = 0;
        for (p += 2; count < 8 && IsHex(*p, &digit); ++p, ++count)
            value = value << 4 | digit;
        *out = value;
        return count != 0;
    }
    if (*p < '0' || *p > '9')
        return false;
    uint64_t value = 0;
    bool     overflow = false;
    // All digits are consumed even after an overflow, and value is held at 0 from then on so that
    // it cannot wrap around and look valid again. 4294967295 is accepted, 4294967296 is not.
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        overflow |= value > 0xffffffffu;
        if (overflow)
            value = 0;
    }
    // The number before the separator still counts: "1,234" yields 1 with a warning, and the rest
    // is then read as a parameter name.
    if (separatorWarning && (*p == ',' || *p == '.'))
        Log(w, tagStart,
            L"CtlTextMl::ConvertParamUnsigned() WARNING: An unexpected digit separator was found inside of text "
            L"for an unsigned integer. If this is because of a numerical substitution being made during text "
            L"decoding, please use \"[nosep]\" to remove these digit serperators.");
    *out = (uint32_t)value;
    return !overflow;
}

// Reads "(200, 100)" as 200 and 100, with white space allowed around each number. On failure p
// stays where reading stopped and the caller skips ahead.
bool ReadCoordinates(Walk* w, const wchar_t*& p, const wchar_t* tagStart, float pair[2]) {
    if (*p != '(') {
        Log(w, tagStart,
            L"CtlTextMl::ConvertParamCoordinateFloat() ERROR: Coordinates must begin with a left parenthesis. "
            L"Example: \"(200, 100)\"");
        return false;
    }
    ++p;
    for (uint32_t i = 0; i < 2; ++i) {
        p = SkipSpace(p);
        uint32_t value;
        // The separator warning is off, since a comma after the first number is the expected
        // delimiter.
        if (!ReadUnsigned(w, p, tagStart, false, &value)) {
            Log(w, tagStart,
                L"CtlTextMl::ConvertParamCoordinateFloat() ERROR: %u dimensions were expected, but only %u "
                L"dimension(s) could be parsed out.",
                2, 2, i);
            pair[0] = pair[1] = 0;
            return false;
        }
        pair[i] = (float)value;
        p       = SkipSpace(p);
        if (i == 0) {
            if (*p != ',') {
                Log(w, tagStart,
                    L"CtlTextMl::ConvertParamCoordinateFloat() ERROR: A dimension delimeter was expected, but "
                    L"could not be found.");
                return false;
            }
            ++p;
        }
    }
    if (*p == ')') {
        ++p;
        return true;
    }
    // A missing parenthesis is forgiven at the end of the tag; the '>' is left for ReadTag, which
    // needs it to finish.
    if (*p == '>' || !*p)
        return true;
    Log(w, tagStart,
        L"CtlTextMl::ConvertParamCoordinateFloat() ERROR: %u dimensions were expected, but the coordinate's end "
        L"was not found after %u dimensions were parsed out.",
        2, 2, 2);
    return false;
}

// Takes everything up to '>', spaces included, so text= has to be the last parameter: a later one
// would become part of the text.
bool ReadText(const wchar_t*& p, wchar_t (&text)[MARKUP_TEXT_CHARS]) {
    uint32_t n = 0;
    while (*p && *p != '>') {
        if (n + 1 >= MARKUP_TEXT_CHARS)
            return false;
        text[n++] = *p++;
    }
    text[n] = 0;
    return true;
}

bool ReadAlign(const wchar_t*& p, uint32_t* align) {
    for (uint32_t i = 0; i < std::size(s_alignNames); ++i) {
        if (uint32_t length = MatchLength(p, s_alignNames[i])) {
            p += length;
            *align = i + 1;
            return true;
        }
    }
    return false;
}

// Reads one parameter's value into params; logs and answers false when invalid.
bool ReadValue(Walk* w, const wchar_t*& p, const wchar_t* tagStart, uint32_t bit, TagParams* params) {
    // Each case writes its own field. A failed read may leave that field half written, which does
    // no harm as long as readers test the bit that ReadTag sets only on success.
    ParamKind kind = s_paramNames[bit].kind;
    bool      ok   = false;
    switch (bit) {
    case 0: ok = ReadAlign(p, &params->halign); break;
    case 1: ok = ReadCoordinates(w, p, tagStart, params->artSize); break;
    case 2: ok = ReadUnsigned(w, p, tagStart, true, &params->consumeV); break;
    case 3: ok = ReadUnsigned(w, p, tagStart, true, &params->fileId); break;
    case 4: ok = ReadUnsigned(w, p, tagStart, true, &params->color); break;
    case 5: ok = ReadCoordinates(w, p, tagStart, params->size); break;
    case 6: ok = ReadUnsigned(w, p, tagStart, true, &params->hoverColor); break;
    case 7: ok = ReadUnsigned(w, p, tagStart, true, &params->textFlow); break;
    case 8: ok = ReadCoordinates(w, p, tagStart, params->viewPos); break;
    case 9: ok = ReadCoordinates(w, p, tagStart, params->viewSize); break;
    case 10: ok = ReadUnsigned(w, p, tagStart, true, &params->value); break;
    default: ok = ReadText(p, params->text); break;
    }
    if (ok)
        return true;
    static const wchar_t* const s_kindErrors[] = {
        L"CtlTextMl::ConvertParamSeries() ERROR: Unknown alignment name detected.",
        L"CtlTextMl::ConvertParamSeries() ERROR: Invalid coordinate format detected.",
        L"CtlTextMl::ConvertParamSeries() ERROR: Invalid unsigned integer detected.",
        L"CtlTextMl::ConvertParamSeries() ERROR: Invalid color detected.",
        L"CtlTextMl::ConvertParamSeries() ERROR: Invalid text param.",
    };
    Log(w, tagStart, s_kindErrors[kind]);
    return false;
}

// Reads the tag at p ('<') and its parameters, up to and past its '>'.
uint32_t ReadTag(Walk* w, const wchar_t*& p, TagParams* params) {
    // Kept for the log lines, which quote the tag from its '<' while p moves on.
    const wchar_t* tagStart = p;
    uint32_t       code = TAG_UNKNOWN, length = 0;
    // All names are tried and the longest match is kept: for a brx tag the lengths 2, 3 and 4
    // match, and 4 wins.
    for (const TagName& tag : s_tagNames) {
        uint32_t n = MatchLength(p, tag.name);
        if (n > length) {
            length = n;
            code   = tag.code;
        }
    }
    if (!length) {
        Log(w, tagStart, L"CtlTextMl::Markup() ERROR: Invalid tag name detected.");
        // Nothing of an unknown tag is shown. params is left unset, which is fine because ApplyTag
        // does nothing for this code.
        while (*p && *p != '>')
            ++p;
        if (*p)
            ++p;
        return TAG_UNKNOWN;
    }
    p += length;
    // Clears specified above all; the loop below tests it for duplicates.
    memset(params, 0, sizeof(*params));
    for (;;) {
        p = SkipSpace(p);
        if (!*p)
            break;
        if (*p == '>') {
            ++p;
            break;
        }
        uint32_t bit = 0, nameLength = 0;
        // The first match ends the search, so the order of the table decides between names that
        // begin alike.
        for (; bit < std::size(s_paramNames); ++bit) {
            if ((nameLength = MatchLength(p, s_paramNames[bit].name)) != 0)
                break;
        }
        if (!nameLength) {
            Log(w, tagStart, L"CtlTextMl::ConvertParamSeries() ERROR: Invalid parameter name detected.");
            // p stands on neither a space, '>' nor the terminator here, so at least one character
            // is consumed and the loop cannot stall.
            p = SkipToBreak(p);
            continue;
        }
        p += nameLength;
        if (params->specified & (1u << bit)) {
            Log(w, tagStart,
                L"CtlTextMl::ConvertParamSeries() WARNING: Redundant tag parameter found and ignored. Full");
            continue;
        }
        // The bit is set only for a valid value, so later code treats an invalid parameter as one
        // that was not given.
        if (ReadValue(w, p, tagStart, bit, params))
            params->specified |= 1u << bit;
        else
            p = SkipToBreak(p);
    }
    return code;
}

// Adds 30 and turns any sum above 225 into 255: 100 becomes 130, 200 becomes 255. The cap also
// keeps a bright channel from carrying into its neighbour.
uint32_t RaiseChannel(uint32_t color, uint32_t shift) {
    uint32_t c = (color >> shift & 0xff) + 30;
    return (c > 225 ? 255 : c) << shift;
}

// Leaves alpha as it is and brightens the three colour channels separately.
uint32_t HoverOf(uint32_t color) {
    return (color & 0xff000000) | RaiseChannel(color, 16) | RaiseChannel(color, 8) | RaiseChannel(color, 0);
}

// Applies one open tag on top of s_state and never undoes anything; closing works by rebuilding
// from an earlier snapshot instead.
void ApplyEntry(const TagEntry& entry) {
    const TagParams& t = entry.params;
    bool hasValue = (t.specified & MARKUP_PARAM_VALUE) != 0;
    switch (entry.id) {
    case TAG_A:
        s_state.anchorActive = 1;
        s_state.anchorId     = hasValue ? (int32_t)t.value : -1;
        // A link colour also sets a matching hover colour, so an explicit hover colour has to be
        // applied after it.
        if (t.specified & MARKUP_PARAM_COLOR) {
            s_state.linkColor      = t.color;
            s_state.linkHoverColor = HoverOf(t.color);
        }
        if (t.specified & MARKUP_PARAM_HOVER_COLOR)
            s_state.linkHoverColor = t.hoverColor;
        // Cleared when not given, so a nested link does not inherit the text parameter of the
        // outer one.
        StrCopy(s_state.anchorText, (t.specified & MARKUP_PARAM_TEXT) ? t.text : L"", MARKUP_TEXT_CHARS);
        break;
    case TAG_B: s_state.format |= MARKUP_FORMAT_BOLD; break;
    case TAG_U: s_state.format |= MARKUP_FORMAT_UNDERLINE; break;
    case TAG_S: s_state.format |= MARKUP_FORMAT_STRIKE; break;
    case TAG_C: s_state.textColor = hasValue ? t.value : 0xffffffff; break;
    // An unknown style name was rejected while reading, so it arrives without a value and selects
    // the control's own font.
    case TAG_FONT: s_state.font = hasValue ? (int32_t)t.value : -1; break;
    case TAG_INDENT:
    case TAG_LI: ++s_state.indent; break;
    default: break;
    }
}

// A line break of height advance from where the pen stands.
void Break(Walk* w, float advance) {
    // pen[1] is zero or negative and is folded into the region before the pen is reset. With top
    // 100, pen y -24 and advance 12 the new top is 64.
    w->region.top += w->pen[1] - advance;
    w->pen[0] = w->pen[1] = 0;
}

// oldHeight must be measured before the call, while s_state still holds the old font.
void Rebuild(Walk* w, float oldHeight) {
    uint32_t oldIndent = s_state.indent;
    // Starts from the deepest snapshot that is still good. With bold, underline and font open,
    // closing underline leaves one usable snapshot, so only font is applied again, now at index 1.
    s_state            = s_appliedCount ? s_applied[s_appliedCount - 1] : *w->initial;
    for (uint32_t i = s_appliedCount; i < s_stack.Count(); ++i) {
        ApplyEntry(s_stack[i]);
        s_applied[i] = s_state;
    }
    s_appliedCount = s_stack.Count();
    w->rebuild = false;
    // A new font height starts a new line, unless the pen stands at a line's start.
    if (FontHeight(*w, s_state.font) != oldHeight) {
        // A line already begun is ended at the height it was laid out with. At a line's start the
        // zero advance only moves the pen's y into the region.
        if (w->pen[0] != 0)
            Break(w, oldHeight + 2);
        else
            Break(w, 0);
    }
    // Works on the difference, so what floats have added to region.left stays. Going from indent 0
    // to 2 with h0 12 moves the edge 72 to the right, and closing both moves it back.
    float shift = ((float)s_state.indent - (float)oldIndent) * 3 * w->h0;
    w->region.left += shift;
    w->indentX += shift;
}

// Runs before the list item's own indent reaches the region, so region.left is still the edge of
// the surrounding text.
void PlaceBullet(Walk* w, const TagParams& params) {
    if (!w->flush || !s_bullet.material)
        return;
    FrameSize size = {s_bullet.viewSize[0], s_bullet.viewSize[1]};
    if (params.specified & MARKUP_PARAM_SIZE)
        size = {params.size[0], params.size[1]};
    // The 3 * h0 anticipates the indent that the next rebuild adds, and the bullet ends half a
    // font height before the text. With left 0, h0 10, width 8 and no offset it spans 17 to 25,
    // and the text starts at 30.
    FramePoint position = {w->region.left - size.width - w->h0 / 2 + 3 * w->h0 + s_bullet.offset[0],
                           w->region.top - size.height + s_bullet.offset[1]};
    w->flush(s_state, s_bullet.material, position, size, s_bullet.artSize, s_bullet.viewPos, s_bullet.viewSize,
             w->control);
}

// The material an image tag names, with a reference the caller closes; null
// (logged) when it names none.
HGrMaterial ImageMaterial(Walk* w, const TagParams& t, const wchar_t* tagStart) {
    if (t.specified & MARKUP_PARAM_VALUE) {
        // Image numbers start at 0 and are checked against the list of this text; without a list
        // every number is out of range.
        if (t.value >= w->imageCount) {
            Log(w, tagStart,
                L"CtlTextMl::MarkupTagImage() ERROR: The image index of an image tag is %u, but only %u image "
                L"filenames have been specified (max image index = %u).",
                3, t.value, w->imageCount, w->imageCount ? w->imageCount - 1 : 0);
            return nullptr;
        }
        // A file that could not be loaded leaves its slot empty.
        return w->images[t.value] ? (HGrMaterial)HandleDuplicate(w->images[t.value]) : nullptr;
    }
    if (t.specified & MARKUP_PARAM_FILE_ID) {
        wchar_t path[FILE_ID_MAX_PATH];
        // The range is tested first, so an id outside it reaches neither the file lookup nor the
        // path buffer.
        if (t.fileId == 0 || t.fileId > FILE_ID_MAX || !FileExists(nullptr, t.fileId, 0)) {
            Log(w, tagStart,
                L"CtlTextMl::MarkupTagImage() ERROR: The image file specified using file ID %u does not exist in "
                L"this client's archive.",
                1, t.fileId);
            return nullptr;
        }
        EmbedArchiveFileId(t.fileId, 0, path);
        return ImageMaterialCreate(path);
    }
    Log(w, tagStart,
        L"CtlTextMl::MarkupTagImage() ERROR: Either the image index or file ID of an image tag must be specified. "
        L"Examples: \"img=3\" or \"img fileId=1337\".");
    return nullptr;
}

// Places an image at the left, right or centre of the region. Left and right images become floats
// with text beside them, while a centred one pushes the text below it.
void PlaceImage(Walk* w, const TagParams& t, const wchar_t* tagStart, float h) {
    if (!w->flush)
        return;
    if ((t.specified & MARKUP_PARAM_VIEW_SIZE) && !(t.specified & MARKUP_PARAM_ART_SIZE))
        Log(w, tagStart,
            L"CtlTextMl::MarkupTagImage() WARNING: It does not make sense to specify a view size without also "
            L"specifying the artwork size.");
    if ((t.specified & MARKUP_PARAM_VALUE) && (t.specified & MARKUP_PARAM_FILE_ID))
        Log(w, tagStart,
            L"CtlTextMl::MarkupTagImage() WARNING: It does not make sense to specify both an image index and a "
            L"file ID. Only one will be used.");
    // The reference belongs to this function whether it was duplicated from the list or newly
    // created, so every path below has to close it.
    HGrMaterial material = ImageMaterial(w, t, tagStart);
    if (!material)
        return;
    float art[2], viewPos[2] = {0, 0}, viewSize[2];
    bool  ok = (t.specified & MARKUP_PARAM_SIZE) != 0;
    if (!ok) {
        Log(w, tagStart,
            L"CtlTextMl::MarkupTagImage() ERROR: The placement size of an image tag must be specified. Example: "
            L"\"size=(32,32)\"");
    } else {
        // Art and view size fall back to the placement size, so giving only size shows the art one
        // to one.
        for (uint32_t i = 0; i < 2; ++i) {
            art[i]      = (t.specified & MARKUP_PARAM_ART_SIZE) ? t.artSize[i] : t.size[i];
            viewSize[i] = (t.specified & MARKUP_PARAM_VIEW_SIZE) ? t.viewSize[i] : t.size[i];
            if (t.specified & MARKUP_PARAM_VIEW_POS)
                viewPos[i] = t.viewPos[i];
            // Zero is refused as well as missing sizes, because the child callback divides by the
            // art size.
            ok &= t.size[i] > 0 && art[i] > 0 && viewSize[i] > 0;
        }
        if (!ok)
            Log(w, tagStart,
                L"CtlTextMl::MarkupTagImage() ERROR: All size parameters must have dimensions greater than zero.");
    }
    if (!ok) {
        HandleClose(material);
        return;
    }
    // Once text has been placed, the image starts below the current line. Before that there is no
    // line to end.
    if (w->placedText)
        Break(w, h + 2);
    w->pen[0] = w->pen[1] = 0;
    uint32_t  align = (t.specified & MARKUP_PARAM_HALIGN) ? t.halign : MARKUP_HALIGN_LEFT;
    float     width = t.size[0], height = t.size[1], top = w->region.top;
    float     x = align == MARKUP_HALIGN_CENTER  ? (w->region.left + w->region.right) / 2 - width / 2
                  : align == MARKUP_HALIGN_RIGHT ? w->region.right - width
                                                 : w->region.left;
    FrameRect image = {x, top - height, x + width, top};
    w->flush(s_state, material, {image.left, image.bottom}, {width, height}, art, viewPos, viewSize, w->control);
    HandleClose(material);
    Grow(&w->bounds, image);
    // A centred image leaves no usable column, so it is not recorded as a float; the region simply
    // continues below it.
    if (align == MARKUP_HALIGN_CENTER) {
        w->region.top -= height;
        return;
    }
    if (align == MARKUP_HALIGN_LEFT)
        w->region.left += width;
    else
        w->region.right -= width;
    // Limits text to the height of the image, so that a run which does not fit brings the walk to
    // UpdateFloats. A bottom below the layout rectangle is clamped to it.
    w->region.bottom = std::max(w->rect.bottom, image.bottom);
    if ((t.specified & MARKUP_PARAM_CONSUME_V) && t.consumeV)
        w->region.top -= height;
    // Text flows around by default. With 0 the narrowed edge stays as it is after the text has
    // passed the image.
    uint32_t textFlow = (t.specified & MARKUP_PARAM_TEXT_FLOW) ? t.textFlow : 1;
    w->floats.Add({textFlow, align == MARKUP_HALIGN_LEFT ? FLOAT_LEFT : FLOAT_RIGHT, image});
}

// Drops the floats the text has passed, gives their width back and sets the region's bottom anew
// from those that remain.
void UpdateFloats(Walk* w, float h) {
    bool removed = false, flowRemoved = false;
    // Goes backwards, so removing an entry does not shift those still to be visited.
    for (uint32_t i = w->floats.Count(); i--;) {
        const Float f = w->floats[i];
        // This float reaches further down than the region does now, so text still runs beside it.
        if (f.rect.bottom < w->region.bottom)
            continue;
        removed = true;
        if (f.textFlow) {
            flowRemoved = true;
            w->pen[0]   = 0;
            if (f.side == FLOAT_LEFT)
                w->region.left = w->rect.left + w->indentX;
            else
                w->region.right = w->rect.right;
        }
        w->floats.RemoveAt(i);
    }
    if (removed) {
        // Opens the region to the full height first. When width was given back, the line beside
        // the image is ended, since the next one starts at another edge or wraps at another width.
        w->region.bottom = w->rect.bottom;
        if (flowRemoved)
            Break(w, h + 2);
    }
    // The lowest float decides: bottoms at 60 and 40 give 40. With no floats left, the value set
    // above stands.
    for (uint32_t i = 0; i < w->floats.Count(); ++i)
        w->region.bottom = i ? std::min(w->region.bottom, w->floats[i].rect.bottom) : w->floats[i].rect.bottom;
    w->region.bottom = std::max(w->region.bottom, w->rect.bottom);
}

// Opening and closing tags only change the stack here, so h is still the height in force before
// this tag.
void ApplyTag(Walk* w, uint32_t code, const TagParams& params, const wchar_t* tagStart, float h) {
    if ((code & TAG_KIND) == TAG_OPEN) {
        // Also keeps the stack within s_applied, which has MARKUP_MAX_DEPTH entries.
        if (s_stack.Count() >= MARKUP_MAX_DEPTH) {
            Log(w, tagStart, L"CtlTextMl::Markup() ERROR: Tags are nested too deeply; the tag is ignored.");
            return;
        }
        s_stack.Add({code - TAG_OPEN, params});
        w->rebuild = true;
        // The item starts on a new line, and the bullet has to be placed from that line's top, so
        // the break comes first.
        if (code - TAG_OPEN == TAG_LI) {
            Break(w, h);
            PlaceBullet(w, params);
        }
        return;
    }
    if ((code & TAG_KIND) == TAG_CLOSE) {
        // Removes the innermost open tag of this kind, wherever it stands in the stack: closing
        // bold inside a later underline leaves the underline open. Without a match the stack stays
        // as it is.
        for (uint32_t i = s_stack.Count(); i--;) {
            if (s_stack[i].id == code - TAG_CLOSE) {
                s_stack.RemoveAt(i);
                // Snapshots from the removed entry upwards include its effect and can no longer be
                // used; those below it remain valid.
                s_appliedCount = std::min(s_appliedCount, i);
                break;
            }
        }
        w->rebuild = true;
        return;
    }
    switch (code) {
    case TAG_BR: Break(w, h); break;
    case TAG_BRX: Break(w, FrameSnapToPixel(1.5f * h)); break;
    case TAG_P: Break(w, 2 * h); break;
    case TAG_QUOTE:
        w->verbatim     = true;
        // Without a count, everything up to the end of the text is taken literally.
        w->verbatimLeft = (params.specified & MARKUP_PARAM_VALUE) ? params.value : 0xffffffff;
        break;
    case TAG_IMG: PlaceImage(w, params, tagStart, h); break;
    default: break;
    }
}

// The characters of the run at p: to the next '<', or the verbatim count.
uint32_t RunLength(const Walk& w, const wchar_t* p) {
    // In verbatim mode '<' is an ordinary character. Outside it the caller has already handled a
    // '<' at p, so the length is at least 1.
    uint32_t n = 0;
    if (w.verbatim) {
        while (n < w.verbatimLeft && p[n])
            ++n;
        return n;
    }
    while (p[n] && p[n] != '<')
        ++n;
    return n;
}

}  // namespace

void CtlTextMl::Markup(const MarkupState& initial, float h0, const FrameRect& rect, FrameRect* bounds,
                       const wchar_t* text, const HGrMaterial* images, uint32_t imageCount, FlushProc flush,
                       RunProc run, void* control) {
    // flush may be null, but a run callback is required, as it decides how far the walk advances.
    ASSERT(text && run);
    Walk w       = {};
    w.initial    = &initial;
    w.h0         = h0;
    w.rect       = rect;
    w.region     = rect;
    w.bounds     = InvertedRect();
    w.images     = images;
    w.imageCount = imageCount;
    w.flush      = flush;
    w.run        = run;
    w.control    = control;
    s_state      = initial;
    s_stack.Trim(0);
    // Snapshots left by an earlier walk were built on another initial state and must not be
    // reused.
    s_appliedCount = 0;

    const wchar_t* p = text;
    while (*p) {
        // Measured before the rebuild, which compares it with the new font's height, and measured
        // again after it.
        float h = FontHeight(w, s_state.font);
        if (w.rebuild) {
            Rebuild(&w, h);
            h = FontHeight(w, s_state.font);
        }
        if (*p == '<' && !w.verbatim) {
            const wchar_t* tagStart = p;
            TagParams      params;
            uint32_t       code = ReadTag(&w, p, &params);
            ApplyTag(&w, code, params, tagStart, h);
            continue;
        }
        uint32_t n = RunLength(w, p);
        if (!n) {  // a verbatim count of 0
            w.verbatim = false;
            continue;
        }
        float     line = h + 2;
        // Extends the run's rectangle downwards to whole lines, one more than fit completely. A
        // region 100 high with lines of 16 gives span 6.25, so the bottom drops by 12 and the
        // rectangle holds exactly 7 lines.
        float     span = (w.region.top - w.region.bottom) / line;
        float     runBottom = w.region.bottom - (1 - (span - std::floor(span))) * line;
        FrameRect runRect = {w.region.left, runBottom, w.region.right, w.region.top};
        FrameRect runBounds = InvertedRect();
        uint32_t  placed = n;
        w.run(s_state, runRect, w.pen, &runBounds, &placed, p, w.control);
        // Guards against a callback that reports more than it was offered, which would carry p
        // past the end of the run.
        placed = std::min(placed, n);
        w.placedText |= placed != 0;
        // The text has passed the region's bottom when its last line starts at or below it, or
        // when part of the run found no room; floats that end there are then released.
        if ((IsValid(runBounds) && runBounds.bottom + h <= w.region.bottom) || placed < n)
            UpdateFloats(&w, h);
        // The callback leaves the pen on the line that the break ends. Only x is reset; y stays an
        // offset and moves down with region.top.
        if (placed && p[placed - 1] == 10) {
            w.pen[0] = 0;
            w.region.top -= line;
            runBounds.bottom -= line;
        }
        // What was placed counts even when the rest does not fit.
        Grow(&w.bounds, runBounds);
        // A run cut short beside a float goes on in the widened region on the next pass. The walk
        // ends when nothing was placed, which would repeat forever, or when the run already
        // reached the bottom of the layout rectangle.
        if (placed < n && (!placed || runBottom <= rect.bottom))
            break;
        p += placed;
        // The count covers characters actually placed, so a verbatim run split at a float keeps
        // the right remainder.
        if (w.verbatim && (w.verbatimLeft -= placed) == 0)
            w.verbatim = false;
    }
    s_stack.Trim(0);
    if (bounds)
        *bounds = w.bounds;
}

HGrMaterial CtlTextMl::ImageMaterialCreate(const wchar_t* filename) {
    // Null is returned when the texture cannot be loaded; otherwise the caller owns the material
    // and has to close it.
    HGrTexture texture = GrTextureLoad(filename, 48);
    if (!texture)
        return nullptr;
    uint32_t    texOp = 7, layerFlags = 410;
    HGrMaterial material =
        GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, FRAME_MODEL_MATERIAL_FLAGS, 0);
    // Gives back the reference obtained by loading, whether or not a material was created.
    HandleClose(texture);
    return material;
}

void CtlTextMlSetBulletImage(const wchar_t* filename, const float artSize[2], const float viewPos[2],
                             const float viewSize[2], const float offset[2]) {
    HandleCloseSafe(s_bullet.material);
    // Cleared before the early returns, so that a null or unloadable file leaves no bullet instead
    // of a closed handle.
    s_bullet.material = nullptr;
    if (!filename)
        return;
    // The arrays are read only when a filename is given, so they may be null when the bullet is
    // removed. Nothing is invalidated here; a control picks up the new bullet the next time it
    // builds its children.
    for (uint32_t i = 0; i < 2; ++i) {
        s_bullet.artSize[i]  = artSize[i];
        s_bullet.viewPos[i]  = viewPos[i];
        s_bullet.viewSize[i] = viewSize[i];
        s_bullet.offset[i]   = offset[i];
    }
    HGrTexture texture = GrTextureLoad(filename, 48);
    if (!texture)
        return;
    uint32_t texOp = 7, layerFlags = 18;
    s_bullet.material =
        GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, FRAME_MODEL_MATERIAL_FLAGS, 0);
    HandleClose(texture);
}
