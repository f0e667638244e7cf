// Assertions and the fatal path.
//
// The program throws no exceptions of its own: every precondition and invariant
// is an assertion, and a failed one ends the process through one fatal path that
// writes a crash report. ErrAssert never returns; the process exits with code 1.
// Assertions are for our own invariants: bytes from files, the network and the
// command line are checked with ordinary code and answered with error values.
#pragma once

// Reports a failed check and ends the process with exit code 1. A null file
// stands for the crash reporter's own source. Safe on every thread.
[[noreturn]] void ErrAssert(const char* expression, const char* file, int line);

#define ASSERT(expr) ((expr) ? (void)0 : ErrAssert(#expr, __FILE__, __LINE__))
// A switch without a matching case fails an assertion that names the variable.
#define ASSERT_NO_CASE(var) ErrAssert("No valid case for switch variable '" #var "'", __FILE__, __LINE__)
