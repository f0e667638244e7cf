// Pieces of the matrix-card dialog that stand on their own: the grid cell of
// a challenge and the keypad's layout.
#pragma once
#include <cstdint>

constexpr uint32_t MATRIX_ROW_COUNT    = 9;
constexpr uint32_t MATRIX_COLUMN_COUNT = 9;
constexpr uint32_t ACT_KEYPAD_DIGITS   = 10;
constexpr uint32_t ACT_KEYPAD_CLEAR    = 10;  // the clear key's child code
// The keypad's notifications: a digit key (param: the digit) and the clear key.
constexpr uint32_t ACT_KEYPAD_NOTIFY_DIGIT = 6;
constexpr uint32_t ACT_KEYPAD_NOTIFY_CLEAR = 7;

// Challenge cell n (0..80) is row n / 9 + 1, column n mod 9 + 1 of the grid,
// whose row 0 and column 0 hold the labels. False for any other n.
bool ActMatrixCellOf(uint32_t n, uint32_t* row, uint32_t* column);

// A uniform random permutation: place[digit] is the place of that digit key.
void ActKeypadShuffle(uint32_t place[ACT_KEYPAD_DIGITS]);

struct ActKeypadRect {
    float x, y, width, height;
};
// The rectangle of place p (0..9; 10: the clear key) in a keypad of that
// height, for the given font height.
ActKeypadRect ActKeypadPlaceRect(uint32_t place, float height, float fontHeight);
