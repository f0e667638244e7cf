// What the score summary and the score boxes share: their text children.
#pragma once
#include <cstdint>

constexpr uint32_t SCORE_TEXT_FORMAT = 8;   // class message 75 of every text child

// Child `code` of `parent` as a text (SCORE_TEXT_FORMAT), made when missing
// (`*created` then true); 0 when it cannot be made.
uint32_t ScoreTextChild(uint32_t parent, uint32_t code, uint32_t styles, bool* created);
void     ScoreDestroyChild(uint32_t parent, uint32_t code);
