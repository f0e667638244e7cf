// Waiting in tests for what another thread does.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

// Polls condition every millisecond; false when limit passed first.
inline bool TestWaitFor(const std::function<bool()>& condition,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
