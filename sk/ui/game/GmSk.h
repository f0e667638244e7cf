// Skill texts of the game view. Game thread.
#pragma once
#include "engine/text/Text.h"

#include <cstdint>
#include <string>

// The skill's description with its values over ranks a and b; concise 1: the
// concise form. In a thread text buffer.
CodedString GmSkFormatDescription(uint32_t skill, uint32_t rankA, uint32_t rankB, uint32_t concise);
// One value (rank-0 and rank-15 values) into the caller's buffer, which the
// result points into.
CodedString GmSkFormatValue(std::wstring* buffer, uint32_t low, uint32_t high, uint32_t rankA, uint32_t rankB);
// The text id of the skill's type (1: none), from the skill windows.
uint32_t GmSkGetTypeTextId(uint32_t skill, uint32_t flags);
