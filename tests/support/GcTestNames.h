// The names a game module's client gives one by one from *cursor 0 (null
// after the last), as a list.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::wstring> GcTestNames(const wchar_t* (*next)(uint32_t* cursor)) {
    std::vector<std::wstring> names;
    uint32_t                  cursor = 0;
    while (const wchar_t* name = next(&cursor))
        names.push_back(name);
    return names;
}
