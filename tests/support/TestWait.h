// Waiting in tests for what another thread does.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

// Polls condition every millisecond; false when it still fails on a look
// begun after the limit passed. The
// default limit is generous: a loaded machine running every test at once can
// take seconds for what normally takes milliseconds, and a passing wait ends
// as soon as the condition holds.
constexpr uint32_t TEST_WAIT_MS = 30000;
constexpr std::chrono::milliseconds TEST_WAIT{TEST_WAIT_MS};

// A condition that is costly to test (a screen grab) is polled less often:
// every interval, still ending as soon as it holds.
inline bool TestWaitFor(const std::function<bool()>& condition,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(TEST_WAIT_MS),
                        std::chrono::milliseconds interval = std::chrono::milliseconds(1)) {
    // The condition is looked at once more after the limit passed: a look
    // that starts before the limit may take longer than the limit itself
    // (a screen search on a busy machine) and see the state of its start.
    auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const bool late = std::chrono::steady_clock::now() > end;
        if (condition())
            return true;
        if (late)
            return false;
        std::this_thread::sleep_for(interval);
    }
}
