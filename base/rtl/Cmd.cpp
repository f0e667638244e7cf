// Command-line parser: tokens, switch groups with longest-prefix matching,
// typed values, positional rows and response files.
#include "base/rtl/Cmd.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Array.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Str.h"

#include "base/os/Exe.h"

#include <cstring>

// Turns a table of rows into a parser object behind a handle and fills the rows' values from a
// command line. CmdParseText cuts the text into tokens and passes each one to a switch waiting for
// its value, to CmdParseGroup, to a response file or to CmdParsePositional; values are stored by
// CmdSetValue and errors go through CmdReport. CmdParseState lives for one CmdParse call and is
// shared with nested response files, while the entries belong to the parser and keep their values
// between calls. The getters look entries up by id and yield the defaults for rows that were not
// set.
static const uint32_t CMD_ACCESS_KEY = HandleKey("cmd");
static const wchar_t  UNICODE_BOM    = 0xFEFF;
static const wchar_t  s_separators[]      = L" \"\t\r\n\x1A";
// A hex digit must not directly follow \x1A, or it would become part of the escape.
static const wchar_t  s_groupSeparators[] = L" \"\t\r\n\x1A-/=:+";
static const int32_t  CMD_NOT_WAITING     = -1;

// One row of the table with its current value. The name is borrowed from the caller's table and
// must outlive the parser; the type bits in flags say which union member is in use.
struct CmdEntry {
    uint32_t       flags;
    const wchar_t* name;
    uint32_t       id;
    union {
        uint32_t       u;
        int32_t        i;
        float          f;
        const wchar_t* s;
    } value;
    wchar_t* owned;      // the string value's heap copy
    uint32_t nameLength;
    uint32_t present;    // 1 once the command line set the value
};

class CCmdParser : public CRefObject {
public:
    // Pointers returned by CmdGetString end here, as they point at these copies.
    ~CCmdParser() override {
        for (CmdEntry& e : m_entries)
            MemFree(e.owned);
    }

    TBaseArray<CmdEntry> m_entries;
    TBaseArray<uint32_t> m_idIndex; // entry index by id; 0xFFFFFFFF for none
    // The number of leading entries in m_positional that must be given.
    uint32_t             m_required = 0;
    TBaseArray<uint32_t> m_positional; // required rows first, then optional ones
};

struct CmdParseState {
    CmdExtraProc extraProc;
    CmdErrorProc errorProc;
    void*        userData;
    int32_t      waiting;    // entry waiting for its value, or CMD_NOT_WAITING
    uint32_t     positional; // positional values taken
    uint32_t     depth;      // response-file nesting
    int          result;
};

static uint32_t CmdKind(const CmdEntry& e) { return e.flags & CMD_KIND_MASK; }
static uint32_t CmdType(const CmdEntry& e) { return e.flags & CMD_TYPE_MASK; }

// Clears the result even without a callback. It does not stop the parse by itself: after a bad
// value parsing goes on, so one call may report several errors.
static void CmdReport(CmdParseState* st, uint32_t errorCode, const wchar_t* argument, const wchar_t* value) {
    st->result = 0;
    if (!st->errorProc)
        return;
    const wchar_t* arg = argument ? argument : L"";
    // The 256 covers the fixed wording and the terminator.
    uint32_t chars = StrLen(arg) + (value ? StrLen(value) : 0) + 256;
    wchar_t* message = (wchar_t*)MEMALLOC(chars * sizeof(wchar_t), 0);
    switch (errorCode) {
        case CMD_ERROR_INVALID_ARGUMENT: StrPrintf(message, chars, L"Invalid argument: %s", arg); break;
        case CMD_ERROR_INVALID_FILE:     StrPrintf(message, chars, L"Invalid file: %s", arg); break;
        case CMD_ERROR_INVALID_VALUE:
            StrPrintf(message, chars, L"Argument %s invalid value: %s", arg, value ? value : L"");
            break;
        case CMD_ERROR_TOO_FEW:  StrPrintf(message, chars, L"Too few arguments"); break;
        case CMD_ERROR_TOO_MANY: StrPrintf(message, chars, L"Too many arguments: %s", arg); break;
        default: ASSERT_NO_CASE(errorCode);
    }
    // The callback gets an empty string in place of a null argument, but value may be null. The
    // message is freed right after, so a callback that keeps it must copy it.
    st->errorProc(message, errorCode, arg, value, st->userData);
    MemFree(message);
}

// True when no character is left after the number.
static bool CmdNumberEnds(const wchar_t* end) {
    return end && !*end;
}

// The row counts as present even when its value is bad. For numbers the result of the conversion
// is stored before the check, so 12x is reported and still replaces the default.
static void CmdSetValue(CCmdParser* p, CmdParseState* st, uint32_t index, const wchar_t* text) {
    CmdEntry& e = p->m_entries[index];
    e.present   = 1;
    const wchar_t* label = e.name ? e.name : L"";
    uint32_t argType = CmdType(e);
    switch (argType) {
        case CMD_TYPE_BOOL:
            // A bare switch gives the opposite of the default, not of the current value, so naming
            // it twice has the same effect as once.
            if (!text[0])
                e.value.u = (e.flags & CMD_FLAG_DEFAULT_ON) ? 0 : 1;
            else if (text[0] == L'+' && !text[1])
                e.value.u = 1;
            else if (text[0] == L'-' && !text[1])
                e.value.u = 0;
            else
                CmdReport(st, CMD_ERROR_INVALID_VALUE, label, text);
            break;
        case CMD_TYPE_FLOAT: {
            // Parsed from a narrow copy: a character outside ASCII ends the
            // number like any other stray character.
            uint32_t len = StrLen(text);
            TArray<char> narrow;
            narrow.SetCount(len + 1);
            // Runs to len inclusive so that the terminator is copied too.
            for (uint32_t k = 0; k <= len; ++k)
                narrow[k] = text[k] < 0x80 ? (char)text[k] : '?';
            char* end   = nullptr;
            e.value.f   = StrToFloat(narrow.Ptr(), &end);
            if (!(end && !*end))
                CmdReport(st, CMD_ERROR_INVALID_VALUE, label, text);
            break;
        }
        case CMD_TYPE_INT: {
            wchar_t* end = nullptr;
            e.value.i    = StrToInt(text, &end, 0);
            if (!CmdNumberEnds(end))
                CmdReport(st, CMD_ERROR_INVALID_VALUE, label, text);
            break;
        }
        case CMD_TYPE_UNSIGNED: {
            wchar_t* end = nullptr;
            e.value.u    = StrToUnsigned(text, &end, 0);
            if (!CmdNumberEnds(end))
                CmdReport(st, CMD_ERROR_INVALID_VALUE, label, text);
            break;
        }
        case CMD_TYPE_STRING:
            // A later value replaces an earlier one, which invalidates a pointer got from
            // CmdGetString for this row.
            MemFree(e.owned);
            e.owned   = StrDup(text);
            e.value.s = e.owned;
            break;
        default:
            ASSERT_NO_CASE(argType);
    }
}

static bool CmdNameEq(const CmdEntry& e, const wchar_t* a, const wchar_t* b, uint32_t n) {
    return (e.flags & CMD_FLAG_CASE_SENSITIVE) ? !StrCmp(a, b, n) : !StrCmpI(a, b, n);
}

// Finds the switch whose name (or, after a previous boolean switch, the rest
// of a longer name sharing its start) begins text. Longest wins, a later row
// on ties, a part equal to the whole text at once.
static int32_t CmdFindName(const CCmdParser* p, const wchar_t* text, int32_t prev, uint32_t* consumed) {
    // s is the length of the start shared with the previous switch, tried from its whole name down
    // to 0. With switches nosound and nomusic, the text nosoundmusic first matches nosound; for
    // the remaining music, s = 2 matches nomusic through the shared no.
    uint32_t textLen = StrLen(text);
    uint32_t first   = prev >= 0 ? p->m_entries[(uint32_t)prev].nameLength : 0;
    // Testing before the decrement visits first down to 0 without wrapping the unsigned counter.
    for (uint32_t s = first + 1; s-- > 0;) {
        int32_t  best     = -1;
        uint32_t bestPart = 0;
        for (uint32_t k = 0; k < p->m_entries.Count(); ++k) {
            const CmdEntry& e = p->m_entries[k];
            // Names no longer than s are skipped, so a match consumes at least one character and
            // the caller's loop moves forward.
            if (CmdKind(e) != CMD_KIND_SWITCH || !e.name || e.nameLength <= s)
                continue;
            // prev is used as an index only when s is above 0, which cannot happen when prev is
            // -1.
            if (s && !CmdNameEq(e, e.name, p->m_entries[(uint32_t)prev].name, s))
                continue;
            uint32_t part = e.nameLength - s;
            if (part > textLen || !CmdNameEq(e, e.name + s, text, part))
                continue;
            if (part == textLen) {
                best     = (int32_t)k;
                bestPart = part;
                break;
            }
            if (part >= bestPart) {
                best     = (int32_t)k;
                bestPart = part;
            }
        }
        // The longest shared start with a match wins, even if a smaller s would consume more of
        // the text.
        if (best >= 0) {
            *consumed = bestPart;
            return best;
        }
    }
    return -1;
}

// A token starting with '-' or '/'. False when a piece matched no switch (the
// error has been reported).
static bool CmdParseGroup(CCmdParser* p, CmdParseState* st, const wchar_t* token) {
    const wchar_t*  cursor = token;
    TArray<wchar_t> piece;
    for (;;) {
        piece.SetCount(0);
        if (!StrTokenize(&cursor, &piece, s_groupSeparators))
            return true;
        const wchar_t* text = piece.Ptr();
        // Starts afresh for each piece, so shared starts do not carry across a separator.
        int32_t        e    = -1;
        for (;;) {
            uint32_t consumed = 0;
            e = CmdFindName(p, text, e, &consumed);
            if (e < 0) {
                CmdReport(st, CMD_ERROR_INVALID_ARGUMENT, text, nullptr);
                return false;
            }
            text += consumed;
            // Leaves with e as the last switch of the piece. For a value type, text is now
            // whatever follows its name; for a boolean it is empty.
            if (CmdType(p->m_entries[(uint32_t)e]) != CMD_TYPE_BOOL || !*text)
                break;
            CmdSetValue(p, st, (uint32_t)e, L""); // combined boolean switches
        }
        wchar_t after = *cursor;
        // The rest of the token is the value, group separators included: path=C:/a-b gives C:/a-b.
        // Nothing is left to split, so the group ends.
        if (after == L'=' || after == L':') {
            CmdSetValue(p, st, (uint32_t)e, cursor + 1);
            return true;
        }
        if (CmdType(p->m_entries[(uint32_t)e]) != CMD_TYPE_BOOL) {
            // A value may be attached, as in n5; otherwise the next token supplies it.
            if (*text)
                CmdSetValue(p, st, (uint32_t)e, text);
            else
                st->waiting = e;
        } else {
            // The sign is only looked at, not consumed; the next StrTokenize passes over it as a
            // separator. So -a-b turns a off and then reads b, while -a/b gives a its bare
            // meaning.
            const wchar_t sign[2] = {(after == L'+' || after == L'-') ? after : L'\0', 0};
            CmdSetValue(p, st, (uint32_t)e, sign);
        }
    }
}

// False when the token ended parsing (too many arguments).
static bool CmdParsePositional(CCmdParser* p, CmdParseState* st, const wchar_t* token) {
    // The count lives in the shared state, so values in a response file continue the same
    // sequence. Once the rows run out, extraProc may accept a token by returning nonzero.
    if (st->positional < p->m_positional.Count()) {
        CmdSetValue(p, st, p->m_positional[st->positional++], token);
        return true;
    }
    if (st->extraProc && st->extraProc(token, st->userData))
        return true;
    CmdReport(st, CMD_ERROR_TOO_MANY, token, nullptr);
    return false;
}

static bool CmdParseText(CCmdParser* p, CmdParseState* st, const wchar_t* text);

// Reads a whole stand-alone file as UTF-16 text into an owned, terminated copy; a
// trailing odd byte is dropped.
static bool CmdReadFile(const wchar_t* path, TArray<wchar_t>* text) {
    // Always a real file, even when its name reads as an archive file id.
    uint32_t error = 0;
    HFile    file  = FileOpenStandalone(path, FILE_OPEN_READ, &error);
    if (!file)
        return false;
    uint32_t    bytes = 0;
    const void* data  = FileLock(file, &bytes);
    uint32_t    chars = bytes / (uint32_t)sizeof(wchar_t);
    // One more for the terminator. An empty file thus yields a single 0, which fails the
    // byte-order mark test in the caller.
    text->SetCount(chars + 1);
    if (chars)
        memcpy(text->Ptr(), data, chars * sizeof(wchar_t));
    (*text)[chars] = 0;
    // The text was copied above because the locked data is given back here.
    FileUnlock(file, data);
    HandleClose(file);
    return true;
}

// The text of a response file: UTF-16 after a byte-order mark. A missing,
// unmarked or too deeply nested file ends parsing with CMD_ERROR_INVALID_FILE.
static bool CmdParseResponseFile(CCmdParser* p, CmdParseState* st, const wchar_t* path) {
    // Checked before the file is opened, so a file that names itself ends in an error instead of
    // recursing without end.
    if (st->depth >= CMD_RESPONSE_DEPTH) {
        CmdReport(st, CMD_ERROR_INVALID_FILE, path, nullptr);
        return false;
    }
    TArray<wchar_t> text;
    if (!CmdReadFile(path, &text) || !text.Count() || text[0] != UNICODE_BOM) {
        CmdReport(st, CMD_ERROR_INVALID_FILE, path, nullptr);
        return false;
    }
    ++st->depth;
    // Starts after the byte-order mark. The text may go away on return, since string values are
    // stored as copies.
    bool ok = CmdParseText(p, st, text.Ptr() + 1);
    // The depth counts nesting only, so any number of files may follow one another at the same
    // level.
    --st->depth;
    return ok;
}

static bool CmdParseText(CCmdParser* p, CmdParseState* st, const wchar_t* text) {
    const wchar_t*  cursor = text;
    TArray<wchar_t> token;
    for (;;) {
        token.SetCount(0);
        if (!StrTokenize(&cursor, &token, s_separators))
            return true;
        const wchar_t* t = token.Ptr();
        // Comes before the tests on the first character, so a value may start with '-', '/' or
        // '@'. A switch at the end of a response file takes its value from the token after the
        // file.
        if (st->waiting != CMD_NOT_WAITING) {
            uint32_t index = (uint32_t)st->waiting;
            st->waiting    = CMD_NOT_WAITING;
            CmdSetValue(p, st, index, t);
            continue;
        }
        if (t[0] == L'-' || t[0] == L'/') {
            // When a group fails, its whole token, leading character included, goes on to the
            // positional rows below. The result is already 0, and switches set earlier in the
            // token keep their values.
            if (CmdParseGroup(p, st, t))
                continue;
        } else if (t[0] == L'@') {
            // An error that ends a nested file also ends the text that named it.
            if (!CmdParseResponseFile(p, st, t + 1))
                return false;
            continue;
        }
        if (!CmdParsePositional(p, st, t))
            return false;
    }
}

static CCmdParser* CmdGetParser(HCmdParser parser) {
    CCmdParser* ptr = (CCmdParser*)HandleGetObject(parser, CMD_ACCESS_KEY);
    ASSERT(ptr);
    return ptr;
}

// Ids below the index size are resolved by the index alone, as CmdParserCreate entered every such
// id; larger ones are searched in row order. Both ways give the first row with that id, and an
// unknown id fails the assertion.
static const CmdEntry& CmdFindEntry(CCmdParser* p, uint32_t id) {
    const CmdEntry* arg = nullptr;
    if (id < p->m_idIndex.Count()) {
        uint32_t index = p->m_idIndex[id];
        if (index != 0xFFFFFFFF)
            arg = &p->m_entries[index];
    } else {
        for (const CmdEntry& e : p->m_entries) {
            if (e.id == id) {
                arg = &e;
                break;
            }
        }
    }
    ASSERT(arg);
    return *arg;
}

HCmdParser CmdParserCreate(const CmdDef def[], uint32_t count) {
    ASSERT(def || !count);
    CCmdParser* p = new CCmdParser;
    p->m_entries.SetCount(count);
    uint32_t maxId = 0;
    for (uint32_t loop = 0; loop < count; ++loop) {
        bool flagged = (def[loop].flags & CMD_KIND_MASK) == CMD_KIND_SWITCH;
        // Only switches may have a name.
        ASSERT(flagged || !def[loop].name);
        CmdEntry& e  = p->m_entries[loop];
        e            = CmdEntry();
        e.flags      = def[loop].flags;
        e.name       = def[loop].name;
        e.id         = def[loop].id;
        e.nameLength = e.name ? StrLen(e.name) : 0;
        if (CmdType(e) == CMD_TYPE_BOOL)
            e.value.u = (e.flags & CMD_FLAG_DEFAULT_ON) ? 1 : 0;
        else if (CmdType(e) == CMD_TYPE_STRING)
            e.value.s = L"";
        if (e.id > maxId)
            maxId = e.id;
    }
    // The cap keeps sparse ids from making a huge index. Three rows with ids 1, 2 and 500 get
    // min(501, 6) = 6 slots, and 500 is left to the search. An id of 0xFFFFFFFF wraps the sum to
    // 0, giving an empty index and a search for every id.
    uint32_t indexSize = maxId + 1 < 2 * count ? maxId + 1 : 2 * count;
    p->m_idIndex.SetCount(indexSize);
    for (uint32_t k = 0; k < indexSize; ++k)
        p->m_idIndex[k] = 0xFFFFFFFF;
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t id = p->m_entries[k].id;
        // The first row keeps the slot when an id is repeated.
        if (id < indexSize && p->m_idIndex[id] == 0xFFFFFFFF)
            p->m_idIndex[id] = k;
    }
    // Two passes put the required rows first whatever their order in the table, so comparing the
    // number of values taken with m_required is enough to find a missing one.
    for (uint32_t k = 0; k < count; ++k) {
        if (CmdKind(p->m_entries[k]) == CMD_KIND_REQUIRED) {
            p->m_positional.Add(k);
            ++p->m_required;
        }
    }
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t kind = CmdKind(p->m_entries[k]);
        if (kind != CMD_KIND_SWITCH && kind != CMD_KIND_REQUIRED)
            p->m_positional.Add(k);
    }
    return (HCmdParser)HandleCreate(p, "HCmdParser", CMD_ACCESS_KEY, nullptr, nullptr);
}

// Returns 1, or 0 after any error. Values from an earlier call on the same parser are not reset.
int CmdParse(HCmdParser parser, CmdExtraProc extraProc, CmdErrorProc errorProc, const wchar_t* cmdLine,
             void* userData) {
    CCmdParser*   p  = CmdGetParser(parser);
    CmdParseState st = {extraProc, errorProc, userData, CMD_NOT_WAITING, 0, 0, 1};
    if (!cmdLine) {
        // The process's command line without the program name.
        cmdLine = ExeGetCommandLine();
        TArray<wchar_t> program;
        // Moves cmdLine itself past the program name; the token is thrown away.
        StrTokenize(&cmdLine, &program, s_separators);
        while (*cmdLine == L' ')
            ++cmdLine;
    }
    // Tested only after a parse that reached the end, so a parse that stopped early does not add a
    // second error.
    if (CmdParseText(p, &st, cmdLine) && st.positional < p->m_required)
        CmdReport(&st, CMD_ERROR_TOO_FEW, nullptr, nullptr);
    return st.result;
}

// The pointer belongs to the parser and holds until the row is set again or the parser goes away.
// A row of another type gives an empty string.
const wchar_t* CmdGetString(HCmdParser parser, uint32_t id) {
    const CmdEntry& e = CmdFindEntry(CmdGetParser(parser), id);
    return CmdType(e) == CMD_TYPE_STRING ? e.value.s : L"";
}

// The number getters do not check the row's type and return the shared bits as they are: a float
// row holding 1.0 reads as 0x3F800000 through CmdGetUnsigned.
uint32_t CmdGetBool(HCmdParser parser, uint32_t id) { return CmdFindEntry(CmdGetParser(parser), id).value.u; }
int32_t  CmdGetInt(HCmdParser parser, uint32_t id) { return CmdFindEntry(CmdGetParser(parser), id).value.i; }
uint32_t CmdGetUnsigned(HCmdParser parser, uint32_t id) { return CmdFindEntry(CmdGetParser(parser), id).value.u; }
float    CmdGetFloat(HCmdParser parser, uint32_t id) { return CmdFindEntry(CmdGetParser(parser), id).value.f; }
// Tells a value given on the command line from an equal default.
uint32_t CmdIsPresent(HCmdParser parser, uint32_t id) { return CmdFindEntry(CmdGetParser(parser), id).present; }
