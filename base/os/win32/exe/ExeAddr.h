// IPv4 socket addresses and asynchronous host-name lookups.
//
// An address is the 16-byte IPv4 socket address of the socket layer: family
// AF_INET, port and address in network byte order, 8 zero bytes. Lookups hand
// their results out as 24-byte records (the address followed by 8 zero bytes).
//
// Lookups never block the caller: ExeAddrLookup returns at once, and the
// lookup procedure is called exactly once per lookup, later, on the
// "ExeLookup" thread, with every IPv4 address of the name (count 0 and no
// records when the name did not resolve, the request failed, was cancelled or
// the thread ended first). Lookups may be started and cancelled on any thread.
#pragma once
#include <cstddef>
#include <cstdint>

struct ExeSockAddr {
    uint16_t family;    // AF_INET
    uint16_t port;      // network order
    uint32_t addr;      // network order
    uint8_t  zero[8];
};
static_assert(sizeof(ExeSockAddr) == 16, "socket address is 16 bytes");

struct ExeAddrRecord {
    ExeSockAddr addr;
    uint8_t     zero[8];
};
static_assert(sizeof(ExeAddrRecord) == 24, "address record is 24 bytes");

enum : uint32_t {
    EXE_ADDR_FORMAT_HOST      = 0,  // dotted address
    EXE_ADDR_FORMAT_HOST_PORT = 1,  // dotted address, ':' and the port
};

// Called once per lookup on the "ExeLookup" thread. `name` is the text passed
// to ExeAddrLookup; `addresses` is null when `count` is 0 and lives only for
// the duration of the call.
typedef void (*ExeAddrLookupProc)(uintptr_t value, const wchar_t* name, uint32_t count,
                                  const ExeAddrRecord* addresses);

// Starts a lookup of `name` (a host name, optionally followed by ':' and a
// port; a missing or zero port gives `defaultPort`). Stores the lookup's
// cancel id (odd, never 0) in `cancelId` when it is not null.
void ExeAddrLookup(uint32_t* cancelId, ExeAddrLookupProc lookupProc, const wchar_t* name,
                   uint16_t defaultPort, uintptr_t value);
// Cancels the pending lookups of `lookupProc`; with a non-zero `cancelId`
// only that one. Each cancelled lookup still gets its one call, with count 0.
void ExeAddrCancelLookup(ExeAddrLookupProc lookupProc, uint32_t cancelId);
// Ends the lookup thread (platform exit): pending lookups complete as failed.
void ExeAddrShutdown(uint32_t waitMs);

// Parses a numeric address "a.b.c.d[:port]" (up to four numbers, each below
// 256, in decimal, octal with a leading 0 or hexadecimal with 0x; missing
// trailing numbers are 0). Leading white space is skipped. Returns 1, or 0
// for text that does not parse, the address 0.0.0.0 or a port outside
// 1..65535 (`address` is then zeroed or partly filled).
uint32_t ExeAddrFromString(ExeSockAddr* address, const wchar_t* text, uint16_t defaultPort);
// Writes the address as text (EXE_ADDR_FORMAT_...); the text is cut to fit
// and always terminated when dstChars > 0. Returns its length.
uint32_t ExeAddrToString(const ExeSockAddr* address, wchar_t* dst, uint32_t dstChars, uint32_t format);
// Orders by the stored address word, then by the stored port word: -1, 1 or
// the difference of the port words.
int      ExeAddrCompare(const ExeSockAddr* a, const ExeSockAddr* b);
bool     ExeAddrEqualHost(const ExeSockAddr* a, const ExeSockAddr* b);
uint16_t ExeAddrGetPort(const ExeSockAddr* address);            // host order
void     ExeAddrSetPort(uint16_t port, ExeSockAddr* address);   // stored in network order

// Splits "host[:port]" at the first ':' into `host` (cut to hostChars - 1)
// and the port, read like the standard library's unsigned conversion with
// base 0 (decimal, 0x hexadecimal, leading-0 octal). Without a ':' the result
// is `defaultPort`; with one it is the number as read (0 for no digits, and
// possibly above 65535: the caller decides).
uint32_t ExeAddrSplitHostPort(const char* text, char* host, size_t hostChars, uint32_t defaultPort);
