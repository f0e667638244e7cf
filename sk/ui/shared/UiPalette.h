// The interface's text colours (ARGB), which the controls, dialogs and
// screens share: plain text, disabled text, and the warm highlight of
// labels, hovered and selected entries.
#pragma once
#include <cstdint>

constexpr uint32_t UI_COLOR_TEXT           = 0xFFF0F0F0;
constexpr uint32_t UI_COLOR_TEXT_DISABLED  = 0xFFA0A0A0;
constexpr uint32_t UI_COLOR_TEXT_HIGHLIGHT = 0xFFFFEAB8;
