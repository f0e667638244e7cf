// A counting semaphore of the sound library, with an optional name under
// which several processes share one count.
//
// The count is a kernel semaphore's: every release wakes as many waiters as
// it adds to the count, and a waiter never sleeps while a count is free.
// Errors set the thread's last error to ERROR_INVALID_PARAMETER.
#pragma once

class MeteredSection {
public:
    // Null when maximum <= 0, initial < 0, initial > maximum, the name is
    // longer than 128 characters or an object cannot be made. A named section
    // that exists already keeps its own count and maximum.
    static MeteredSection* create(long initialCount, long maximumCount, const char* name);
    // Takes one count: 0 (WAIT_OBJECT_0), or 258 (WAIT_TIMEOUT) once
    // `timeoutMs` passed (0xFFFFFFFF waits without limit).
    static unsigned long enter(MeteredSection* section, unsigned long timeoutMs);
    // Adds `count`; false when it is negative or the count would pass the
    // maximum, the count unchanged. *previous receives the count before.
    static bool leave(MeteredSection* section, long count, long* previous);
    // Null does nothing.
    static void close(MeteredSection* section);

    static const int kMaxNameLength = 128;

private:
    MeteredSection() = default;

    void* mSemaphore = nullptr;
};
