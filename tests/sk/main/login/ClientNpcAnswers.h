// The loopback NPC on the screen of Sk.exe, for the end-to-end tests that
// talk to it: addressing it by its keys, and its dialogue's answer buttons.
#pragma once
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"
#include "TestWait.h"

#include <windows.h>
#include <algorithm>
#include <cstdlib>
#include <vector>

// The answer buttons' border (tools/make-dev-archive.py, NPC_ANSWER_BORDER).
inline bool AnswerBorder(uint32_t pixel) {
    int32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return std::abs(r - 40) <= 12 && std::abs(g - 160) <= 12 && std::abs(b - 200) <= 12;
}

// The answer buttons, top first: runs of border rows (client pixels), each
// the span of one button. A button is at least 16 rows high and 100 wide,
// and its frame's top edge is a whole row of border; the buttons stand in one
// column. Other art of a like colour (the compass's water, say) is none of
// these.
struct Span {
    int32_t top, bottom, left, right;
};
inline std::vector<Span> AnswerButtons(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    Grab              g = GrabScreen();
    POINT             o = ClientOrigin(window);
    std::vector<Span> spans;
    Span              open = {-1, -1, 0, 0};
    bool              edged = false;   // the open span's first row is a line
    for (int32_t y = 0; y < client.bottom; ++y) {
        int32_t left = -1, right = -1, count = 0;
        for (int32_t x = 0; x < client.right; ++x)
            if (AnswerBorder(g.At(o.x + x, o.y + y))) {
                left = left < 0 ? x : left;
                right = x;
                ++count;
            }
        if (count >= 2) {
            if (open.top < 0) {
                open = {y, y, left, right};
                edged = right - left >= 100 && count * 10 >= (right - left + 1) * 8;
            }
            open.bottom = y;
            open.left = std::min(open.left, left);
            open.right = std::max(open.right, right);
        } else if (open.top >= 0) {
            if (edged && open.bottom - open.top >= 16 && open.right - open.left >= 100)
                spans.push_back(open);
            open.top = -1;
        }
    }
    // The column most buttons share.
    std::vector<Span> best;
    for (const Span& s : spans) {
        std::vector<Span> column;
        for (const Span& t : spans)
            if (std::abs(t.left - s.left) <= 8)
                column.push_back(t);
        if (column.size() > best.size())
            best = column;
    }
    return best;
}

// The nearest NPC (V), then the interaction with the target (space), until
// the server hears it: keys pressed before the game view holds the keyboard
// are lost, so they are pressed again. The transcript line that says so, -1
// when the long wait went unheard.
// heard: the server's line that says the character was addressed.
inline int32_t AddressTheNearest(HWND window, CDevServers& dev, int32_t joined, const char* heard) {
    SetForegroundWindow(window);
    int32_t addressed = -1;
    TestWaitFor([&] {
        SendKey('V', false);
        SettleProduct(window);
        SendKey(VK_SPACE, false);
        addressed = dev.WaitLine(heard, (size_t)joined, std::chrono::seconds(5));
        return addressed >= 0;
    }, LONG_WAIT);
    return addressed;
}
inline int32_t AddressTheNpc(HWND window, CDevServers& dev, int32_t joined) {
    return AddressTheNearest(window, dev, joined, "the NPC is addressed");
}
