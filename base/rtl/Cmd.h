// Command-line parser: turns a command line into typed values by a table of
// switch and argument definitions supplied by its user.
//
// Syntax: switches start with '-' or '/'; names may be abbreviated only where
// a whole name stands at the start of the text, and boolean switches combine
// ("-ab"); a value follows '=' or ':', is attached ("-n5") or is the next
// token; booleans take '+' or '-'. Other tokens fill the positional rows
// (required rows first), then go to the extra-argument callback. "@file"
// reads more of the line from a UTF-16 file with a byte-order mark; response
// files may include others down to CMD_RESPONSE_DEPTH levels.
//
// Errors go to the optional error callback with a code and a message;
// CmdParse then returns 0. A parser is used by one thread at a time.
#pragma once
#include <cstdint>

typedef struct HCmdParser_* HCmdParser;

enum : uint32_t {
    // bits 0-7: kind
    CMD_KIND_SWITCH   = 0,
    CMD_KIND_OPTIONAL = 1, // optional positional argument
    CMD_KIND_REQUIRED = 2, // required positional argument
    CMD_KIND_MASK     = 0xFF,
    // bits 8-15: argument type
    CMD_TYPE_BOOL     = 0x000,
    CMD_TYPE_FLOAT    = 0x100,
    CMD_TYPE_INT      = 0x200,
    CMD_TYPE_STRING   = 0x300,
    CMD_TYPE_UNSIGNED = 0x400,
    CMD_TYPE_MASK     = 0xFF00,
    CMD_FLAG_DEFAULT_ON     = 1u << 17, // boolean default
    CMD_FLAG_CASE_SENSITIVE = 1u << 24, // name compared with case
};

enum CmdError : uint32_t {
    CMD_ERROR_INVALID_ARGUMENT, // "Invalid argument: %s"
    CMD_ERROR_INVALID_FILE,     // "Invalid file: %s"
    CMD_ERROR_INVALID_VALUE,    // "Argument %s invalid value: %s"
    CMD_ERROR_TOO_FEW,          // "Too few arguments"
    CMD_ERROR_TOO_MANY,         // "Too many arguments: %s"
    CMD_ERRORS
};

// Response files nested deeper than this are refused with CMD_ERROR_INVALID_FILE.
constexpr uint32_t CMD_RESPONSE_DEPTH = 8;

// One definition row (12 bytes in the 32-bit build).
struct CmdDef {
    uint32_t       flags;
    const wchar_t* name; // switches only
    uint32_t       id;
};
#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(CmdDef) == 12, "CmdDef");
#endif

// Answers non-zero when it took the token.
typedef int (*CmdExtraProc)(const wchar_t* token, void* userData);
typedef void (*CmdErrorProc)(const wchar_t* message, uint32_t errorCode, const wchar_t* argument,
                             const wchar_t* value, void* userData);

// The table must outlive the parser (names are not copied). Close with HandleClose.
HCmdParser CmdParserCreate(const CmdDef defs[], uint32_t count);

// Parses a command line (null: the process's, without the program name).
// Later values replace earlier ones. 1 when the whole line was accepted and
// every required positional argument was given; else 0.
int CmdParse(HCmdParser parser, CmdExtraProc extraProc, CmdErrorProc errorProc, const wchar_t* cmdLine,
             void* userData);

// Values by row id (asserts "arg" for an unknown id). Strings stay owned by
// the parser until it is closed or the value replaced; never null.
const wchar_t* CmdGetString(HCmdParser parser, uint32_t id);
uint32_t       CmdGetBool(HCmdParser parser, uint32_t id);
int32_t        CmdGetInt(HCmdParser parser, uint32_t id);
uint32_t       CmdGetUnsigned(HCmdParser parser, uint32_t id);
float          CmdGetFloat(HCmdParser parser, uint32_t id);
// 1 once the command line set the row's value.
uint32_t       CmdIsPresent(HCmdParser parser, uint32_t id);
