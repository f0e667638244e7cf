// Command-line switches of the game client.
//
// The process command line is parsed once, at the start of the client
// start-up on the main thread, into three stores addressed by switch id:
// flags (ids 0..38), strings (39..50, at most 259 characters each) and
// numbers (51..54). Ids without a switch read 0 or empty. Parsing stops
// quietly at the first word that is neither a known switch nor a response
// file; nothing on the command line is reported or can fail an assertion.
// Afterwards the stores are read-only, except for the network client's
// forcing of fqdn and the wiping of the password once the game holds it.
#pragma once
#include <cstdint>

enum ParamId : uint32_t {
    PARAM_FLAG_FIRST     = 0,
    PARAM_BMP            = 1,
    PARAM_DIAG           = 3,
    PARAM_DSOUND         = 4,
    PARAM_IMAGE          = 5,
    PARAM_DX8            = 6,
    PARAM_NOFQDN         = 8,
    PARAM_FQDN           = 9,
    PARAM_LODFULL        = 12,
    PARAM_MUTE           = 15,
    PARAM_NOSHADERS      = 18,
    PARAM_NOSOUND        = 19,
    PARAM_NOUI           = 20,
    PARAM_OLDFOV         = 21,
    PARAM_PERF           = 22,
    PARAM_OLDAUTH        = 23,
    PARAM_MCE            = 25,
    PARAM_REPAIR         = 26,
    PARAM_RESETMAP       = 27,
    PARAM_SNDASIO        = 28,
    PARAM_SNDFASTBUF     = 29,
    PARAM_SNDWINMM       = 30,
    PARAM_BENCHREPORT    = 31,
    PARAM_UNINSTALL      = 33,
    PARAM_UPDATE         = 34,
    PARAM_NEWAUTH        = 35,
    PARAM_WINDOWED       = 36,
    PARAM_PREFRESETLOCAL = 37,
    PARAM_EXIT           = 38,
    PARAM_STRING_FIRST   = 39,
    PARAM_AUTHSRV        = 40,
    PARAM_CHARACTER      = 41,
    PARAM_EMAIL          = 42,
    PARAM_MAP            = 43,
    PARAM_PASSWORD       = 45,
    PARAM_PORTALDLL      = 48,
    PARAM_PORTAL         = 49,
    PARAM_FILESRV        = 50,  // the development build's only
    PARAM_VALUE_FIRST    = 51,
    PARAM_PORT           = 51,
    PARAM_FPS            = 53,
};

constexpr uint32_t PARAM_FLAGS        = 39;
constexpr uint32_t PARAM_STRINGS      = 12;
constexpr uint32_t PARAM_VALUES       = 4;
constexpr uint32_t PARAM_STRING_CHARS = 260;   // terminator included

// The development build (SK_DEVELOPMENT_BUILD, the configuration of `make
// run` and `make test`) has two switches more, which a release has not:
// "benchreport" (flag 31) makes the program write what the client benchmark
// measures to its standard output (sk/main/MainBench.cpp), and "filesrv"
// (string 50, "host[:port]") names the file server the start-up download
// reaches in place of the file servers' names (the development servers' on
// loopback). Elsewhere either word stops the parse like any unknown one and
// the flag reads 0, the string empty.
#if SK_DEVELOPMENT_BUILD
constexpr uint32_t PARAM_DEVELOPMENT_SWITCHES = 2;
#else
constexpr uint32_t PARAM_DEVELOPMENT_SWITCHES = 0;
#endif
constexpr uint32_t PARAM_SWITCHES = 36 + PARAM_DEVELOPMENT_SWITCHES;

// Parses the process command line; only the first call (of this or
// ParamParseLine) does anything.
void ParamParse();
// Parses the given command line (without the program name) into emptied
// stores and marks the switches parsed; for tests and tools.
void ParamParseLine(const wchar_t* commandLine);

// Bad ids fail an assertion (then 0, empty or 0 is returned).
uint32_t       ParamGetFlag(uint32_t id);
// Never null for a valid id.
const wchar_t* ParamGetString(uint32_t id);
uint32_t       ParamGetValue(uint32_t id);
// Overwrite one entry (the string cut to 259 characters); 1, or 0 for a bad id.
int ParamSetFlag(uint32_t id, uint32_t value);
int ParamSetString(uint32_t id, const wchar_t* text);
// Overwrites a string entry with zeros (used for the password once the game
// context holds its copy).
void ParamWipeString(uint32_t id);
