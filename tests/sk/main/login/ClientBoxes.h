// Boxes of colour on the screen of Sk.exe, for the end-to-end tests that
// find what the development archive draws in flat colours: the trash, the
// items' icon, and the connected runs of such pixels.
#pragma once
#include "ClientScreen.h"
#include "ClientText.h"

#include <windows.h>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

inline bool Near(uint32_t pixel, int32_t r, int32_t g, int32_t b, int32_t tolerance) {
    int32_t dr = (int32_t)((pixel >> 16) & 0xFF) - r, dg = (int32_t)((pixel >> 8) & 0xFF) - g,
            db = (int32_t)(pixel & 0xFF) - b;
    return std::abs(dr) <= tolerance && std::abs(dg) <= tolerance && std::abs(db) <= tolerance;
}
// The trash's dark fill and the items' icon (tools/make-dev-archive.py:
// inventory_art, the chest plate's interface texture).
inline bool TrashFill(uint32_t pixel) { return Near(pixel, 60, 30, 26, 8); }
inline bool ItemIcon(uint32_t pixel) { return Near(pixel, 120, 130, 150, 8); }

// A box of client pixels.
struct Box {
    int32_t left, top, right, bottom;   // inclusive
    int32_t Width() const { return right - left + 1; }
    int32_t Height() const { return bottom - top + 1; }
    POINT   Middle() const { return POINT{(left + right) / 2, (top + bottom) / 2}; }
};

// The connected runs of matching pixels inside the area (client pixels), at
// least minSide wide and high.
inline std::vector<Box> FindBoxes(HWND window, const Box& area, bool (*match)(uint32_t), int32_t minSide) {
    Grab             g = GrabScreen();
    POINT            o = ClientOrigin(window);
    const int32_t    w = area.Width(), h = area.Height();
    std::vector<int> seen((size_t)w * h, 0);
    std::vector<Box> boxes;
    auto             at = [&](int32_t x, int32_t y) { return match(g.At(o.x + area.left + x, o.y + area.top + y)); };
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (seen[(size_t)y * w + x] || !at(x, y))
                continue;
            Box                              box = {x, y, x, y};
            std::vector<std::pair<int, int>> stack = {{x, y}};
            seen[(size_t)y * w + x] = 1;
            while (!stack.empty()) {
                auto [px, py] = stack.back();
                stack.pop_back();
                box = {std::min(box.left, px), std::min(box.top, py), std::max(box.right, px),
                       std::max(box.bottom, py)};
                const int next[4][2] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
                for (const auto& n : next)
                    if (n[0] >= 0 && n[1] >= 0 && n[0] < w && n[1] < h && !seen[(size_t)n[1] * w + n[0]] &&
                        at(n[0], n[1])) {
                        seen[(size_t)n[1] * w + n[0]] = 1;
                        stack.push_back({n[0], n[1]});
                    }
            }
            if (box.Width() >= minSide && box.Height() >= minSide)
                boxes.push_back({box.left + area.left, box.top + area.top, box.right + area.left,
                                 box.bottom + area.top});
        }
    return boxes;
}

inline Box ClientBox(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    return Box{0, 0, (int32_t)client.right - 1, (int32_t)client.bottom - 1};
}
