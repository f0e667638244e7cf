// The store's colours by store state: the backdrop model of the state and
// the colour (0..255 per component) the backdrop's clear colour drifts to.
#pragma once
#include <cstdint>

struct UiStoreColor {
    uint32_t model;
    float    red, green, blue;
};
constexpr uint32_t UI_STORE_COLORS = 11;
// Rows 0..10; past the table: row 8 (the start page's).
const UiStoreColor& UiStoreColorGet(uint32_t state);
