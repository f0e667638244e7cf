// The switch table and its three stores. The base library's parser reads the
// command line by the table; this module only moves its results.
#include "sk/param/Param.h"
#include "base/os/Err.h"
#include "base/rtl/Cmd.h"
#include "base/rtl/Handle.h"
#include "base/rtl/MemOps.h"
#include "base/rtl/Str.h"

// Works on true arrays only; given a pointer it would yield a wrong count.
#define arrsize(a) (sizeof(a) / sizeof((a)[0]))

// Results are fetched by id, so the order of rows is free, but each id must lie in the range of
// its type's store. PARAM_SWITCHES must equal the number of rows, including the two of a
// development build: a row too many does not compile, while one too few leaves a zeroed entry that
// ParamParseLine still visits.
static const CmdDef s_params[PARAM_SWITCHES] = {
    {CMD_TYPE_STRING, L"authsrv", PARAM_AUTHSRV},
    {CMD_TYPE_BOOL, L"bmp", PARAM_BMP},
    {CMD_TYPE_STRING, L"character", PARAM_CHARACTER},
    {CMD_TYPE_BOOL, L"diag", PARAM_DIAG},
    {CMD_TYPE_BOOL, L"dsound", PARAM_DSOUND},
    {CMD_TYPE_BOOL, L"dx8", PARAM_DX8},
    {CMD_TYPE_STRING, L"email", PARAM_EMAIL},
    {CMD_TYPE_BOOL, L"exit", PARAM_EXIT},
    {CMD_TYPE_UNSIGNED, L"fps", PARAM_FPS},
    {CMD_TYPE_BOOL, L"fqdn", PARAM_FQDN},
    {CMD_TYPE_BOOL, L"lodfull", PARAM_LODFULL},
    {CMD_TYPE_BOOL, L"image", PARAM_IMAGE},
    {CMD_TYPE_STRING, L"map", PARAM_MAP},
    {CMD_TYPE_BOOL, L"mce", PARAM_MCE},
    {CMD_TYPE_BOOL, L"mute", PARAM_MUTE},
    {CMD_TYPE_BOOL, L"newauth", PARAM_NEWAUTH},
    {CMD_TYPE_BOOL, L"oldauth", PARAM_OLDAUTH},
    {CMD_TYPE_BOOL, L"oldfov", PARAM_OLDFOV},
    {CMD_TYPE_STRING, L"password", PARAM_PASSWORD},
    {CMD_TYPE_BOOL, L"perf", PARAM_PERF},
    {CMD_TYPE_UNSIGNED, L"port", PARAM_PORT},
    {CMD_TYPE_STRING, L"portal", PARAM_PORTAL},
    {CMD_TYPE_STRING, L"portaldll", PARAM_PORTALDLL},
    {CMD_TYPE_BOOL, L"repair", PARAM_REPAIR},
    {CMD_TYPE_BOOL, L"resetmap", PARAM_RESETMAP},
    {CMD_TYPE_BOOL, L"nofqdn", PARAM_NOFQDN},
    {CMD_TYPE_BOOL, L"noshaders", PARAM_NOSHADERS},
    {CMD_TYPE_BOOL, L"nosound", PARAM_NOSOUND},
    {CMD_TYPE_BOOL, L"noui", PARAM_NOUI},
    {CMD_TYPE_BOOL, L"sndasio", PARAM_SNDASIO},
    {CMD_TYPE_BOOL, L"sndfastbuf", PARAM_SNDFASTBUF},
    {CMD_TYPE_BOOL, L"sndwinmm", PARAM_SNDWINMM},
    {CMD_TYPE_BOOL, L"uninstall", PARAM_UNINSTALL},
    {CMD_TYPE_BOOL, L"update", PARAM_UPDATE},
    {CMD_TYPE_BOOL, L"windowed", PARAM_WINDOWED},
    {CMD_TYPE_BOOL, L"prefresetlocal", PARAM_PREFRESETLOCAL},
#if SK_DEVELOPMENT_BUILD
    {CMD_TYPE_BOOL, L"benchreport", PARAM_BENCHREPORT},
    {CMD_TYPE_STRING, L"filesrv", PARAM_FILESRV},
#endif
};

// Process state: filled once on the main thread before the game starts.
static uint32_t s_flags[PARAM_FLAGS];
static wchar_t  s_strings[PARAM_STRINGS][PARAM_STRING_CHARS];
static uint32_t s_values[PARAM_VALUES];
// Read by ParamParse alone; ParamParseLine sets it but parses whatever its value.
static uint32_t s_parsed;

void ParamParseLine(const wchar_t* commandLine) {
    s_parsed = 1;
    // All three stores are cleared first, so a second parse leaves nothing behind from the one
    // before.
    MemWipe(s_flags, sizeof(s_flags));
    MemWipe(s_strings, sizeof(s_strings));
    MemWipe(s_values, sizeof(s_values));
    HCmdParser parser = CmdParserCreate(s_params, PARAM_SWITCHES);
    ASSERT(parser);
    CmdParse(parser, nullptr, nullptr, commandLine, nullptr);
    for (const CmdDef* ptr = s_params; ptr < s_params + PARAM_SWITCHES; ++ptr) {
        // The type selects the store, and the id less that store's first id is the index into it.
        uint32_t type = ptr->flags & CMD_TYPE_MASK;
        switch (type) {
            case CMD_TYPE_BOOL:
                ASSERT(ptr->id - PARAM_FLAG_FIRST < arrsize(s_flags));
                s_flags[ptr->id - PARAM_FLAG_FIRST] = CmdGetBool(parser, ptr->id);
                break;
            case CMD_TYPE_STRING: {
                ASSERT(ptr->id - PARAM_STRING_FIRST < arrsize(s_strings));
                // The parser's copy of the text goes with the parser; the
                // password's is wiped first so it does not linger on the heap.
                wchar_t* text = (wchar_t*)CmdGetString(parser, ptr->id);
                // Copied before the wipe below, since text points at the parser's own buffer.
                StrCopy(s_strings[ptr->id - PARAM_STRING_FIRST], text, PARAM_STRING_CHARS);
                if (ptr->id == PARAM_PASSWORD && text[0])
                    MemWipe(text, StrLen(text) * sizeof(wchar_t));
                break;
            }
            case CMD_TYPE_UNSIGNED:
                ASSERT(ptr->id - PARAM_VALUE_FIRST < arrsize(s_values));
                s_values[ptr->id - PARAM_VALUE_FIRST] = CmdGetUnsigned(parser, ptr->id);
                break;
            default:
                ErrAssert("No valid case for switch variable 'ptr->flags & CMD_TYPE_MASK'", __FILE__, __LINE__);
        }
    }
    // The parser's texts end here, which is why the stores hold copies and not pointers.
    HandleClose(parser);
}

// Does nothing once any line has been parsed, so values changed by the setters or given through
// ParamParseLine are kept.
void ParamParse() {
    if (s_parsed)
        return;
    ParamParseLine(nullptr);
}

// One comparison covers both ends of the range: an id just below PARAM_FLAG_FIRST wraps to a huge
// number and fails like one that is too high. The result is a bool, so after a failed check the
// accessors can return their fallback instead of indexing outside the store.
#define PARAM_CHECK_FLAG(flag) \
    ((flag) - PARAM_FLAG_FIRST < (sizeof(s_flags) / sizeof((s_flags)[0])) \
         ? true \
         : (ErrAssert("flag - PARAM_FLAG_FIRST < (sizeof(s_flags) / sizeof((s_flags)[0]))", __FILE__, __LINE__), false))
// Divides by the size of a whole row, so it counts strings and not characters.
#define PARAM_CHECK_STRING(string) \
    ((string) - PARAM_STRING_FIRST < (sizeof(s_strings) / sizeof((s_strings)[0])) \
         ? true \
         : (ErrAssert("string - PARAM_STRING_FIRST < (sizeof(s_strings) / sizeof((s_strings)[0]))", __FILE__, \
                      __LINE__), \
            false))
#define PARAM_CHECK_VALUE(value) \
    ((value) - PARAM_VALUE_FIRST < (sizeof(s_values) / sizeof((s_values)[0])) \
         ? true \
         : (ErrAssert("value - PARAM_VALUE_FIRST < (sizeof(s_values) / sizeof((s_values)[0]))", __FILE__, __LINE__), \
            false))

uint32_t ParamGetFlag(uint32_t id) {
    return PARAM_CHECK_FLAG(id) ? s_flags[id - PARAM_FLAG_FIRST] : 0;
}

// Gives a pointer into the store, never null; a bad id gives an empty text. The pointer stays
// valid, but the text behind it changes with ParamSetString, ParamWipeString or a new parse.
const wchar_t* ParamGetString(uint32_t id) {
    return PARAM_CHECK_STRING(id) ? s_strings[id - PARAM_STRING_FIRST] : L"";
}

uint32_t ParamGetValue(uint32_t id) {
    return PARAM_CHECK_VALUE(id) ? s_values[id - PARAM_VALUE_FIRST] : 0;
}

// The value is stored as given, not reduced to 0 or 1. Returns 0 and changes nothing for a bad id.
int ParamSetFlag(uint32_t id, uint32_t value) {
    if (!PARAM_CHECK_FLAG(id))
        return 0;
    s_flags[id - PARAM_FLAG_FIRST] = value;
    return 1;
}

int ParamSetString(uint32_t id, const wchar_t* text) {
    if (!PARAM_CHECK_STRING(id))
        return 0;
    // Null is stored as an empty text, so readers need no null check.
    StrCopy(s_strings[id - PARAM_STRING_FIRST], text ? text : L"", PARAM_STRING_CHARS);
    return 1;
}

// Clears the whole row and not just up to the terminating zero, so the tail of a longer text
// stored earlier goes too. ParamGetString then gives an empty text for this id.
void ParamWipeString(uint32_t id) {
    if (PARAM_CHECK_STRING(id))
        MemWipe(s_strings[id - PARAM_STRING_FIRST], sizeof(s_strings[0]));
}
