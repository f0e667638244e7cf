// What the product's end-to-end tests read and type: the development
// archive's text as the engine draws it, compared as ink masks with the
// screen at a place of the window, and keys and clicks sent into the window
// the way a player's take (SendInput with the window in front).
#pragma once
#include "ClientScreen.h"
#include "TestChild.h"
#include "TestWait.h"

#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Prop.h"
#include "engine/gr/Gr.h"

#include <windows.h>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

inline std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// --- Screen -----------------------------------------------------------------------------

// Ink: the light text on the scene's dark clear colour.
inline bool Ink(uint32_t pixel) {
    uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return (r * 3 + g * 6 + b) / 10 >= 128;
}

// An ink mask of a text as the engine draws it: rows from the top.
struct Mask {
    uint32_t          width = 0, height = 0;
    std::vector<bool> ink;
    uint32_t          inked = 0;
};

// The development archive's fonts: every font file holds the same glyphs of
// characters 33 to 126 in a 12 x 14 cell (tools/make-dev-archive.py); the text
// styles of the login screen draw them unscaled and without effects.
class CExpectedText {
public:
    explicit CExpectedText(const std::wstring& archivePath) : m_folder(Widen(TestTempDir("client-login-font"))) {
        uint32_t error = 0;
        HArchive archive = ArchiveOpen(archivePath.c_str(), FILE_OPEN_READ, &error, nullptr);
        if (!archive)
            return;
        HFile file = FileOpenStream(archive, 270000, 0, FILE_OPEN_READ, &error);
        if (file) {
            uint32_t    bytes = 0;
            const void* data = FileLock(file, &bytes);
            std::wstring path = m_folder + L"\\font0.fnt";
            HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            DWORD written = 0;
            if (out != INVALID_HANDLE_VALUE && data && WriteFile(out, data, bytes, &written, nullptr) && written == bytes)
                m_fontFile = path;
            if (out != INVALID_HANDLE_VALUE)
                CloseHandle(out);
            if (data)
                FileUnlock(file, data);
            HandleClose(file);
        }
        HandleClose(archive);
    }
    bool Ready() const { return !m_fontFile.empty(); }

    // The text's looks: its mask as drawn at a whole pixel, then as sampled
    // half a pixel off to the right, down, and both (where a control centres
    // its text on a half pixel). Drawn on a thread of its own that has the
    // interactive property context the graphics fonts ask for.
    std::vector<Mask> Draw(const std::wstring& text) const {
        uint32_t             dims[2] = {0, 0};
        std::vector<uint8_t> coverage;
        std::thread worker([&] {
            PropContext* context = PropContextCreate(PROP_FLAG_INTERACTIVE);
            PropContextSet(context);
            const uint32_t cell[2] = {12, 14};
            HGrFont font = GrFontCreate(false, cell);
            GrFontSetRange(font, 0x21, 0x7F, m_fontFile.c_str());
            GrFontRasterize(font, text.c_str(), (uint32_t)text.size(), 0, dims, nullptr);
            coverage.resize((size_t)dims[0] * dims[1]);
            GrFontRasterize(font, text.c_str(), (uint32_t)text.size(), 0, dims, coverage.data());
            HandleClose(font);
            PropContextSet(nullptr);
            PropContextDestroy(context);
        });
        worker.join();
        auto at = [&](int32_t x, int32_t y) -> uint32_t {
            return x >= 0 && y >= 0 && x < (int32_t)dims[0] && y < (int32_t)dims[1] ? coverage[(size_t)y * dims[0] + x]
                                                                                    : 0;
        };
        std::vector<Mask> looks;
        for (int32_t shift : {0, 1, 2, 3}) {
            const int32_t sx = shift & 1, sy = shift >> 1;
            Mask m;
            m.width = dims[0] + sx;
            m.height = dims[1] + sy;
            for (int32_t y = 0; y < (int32_t)m.height; ++y) {
                for (int32_t x = 0; x < (int32_t)m.width; ++x) {
                    uint32_t sum = at(x, y) + at(x - sx, y) + at(x, y - sy) + at(x - sx, y - sy);
                    bool ink = sum >= 4 * 128;
                    m.ink.push_back(ink);
                    m.inked += ink;
                }
            }
            looks.push_back(m);
        }
        return looks;
    }

private:
    std::wstring m_folder;
    std::wstring m_fontFile;
};

// Where a text should be: a rectangle of the window's client area (pixels,
// from its top-left).
struct Place {
    int32_t x, y, width, height;
};
// The place of a text for the window's client size, which may change while
// the program comes up.
using Placer = std::function<Place(const RECT& client)>;
// The info card of the character select (top right, 256 x 160, form "UiCharSelect").
inline Place InfoCard(const RECT& c) { return Place{(int32_t)c.right - 272, 56, 256, 160}; }

// The share of the text's ink that differs from the screen at the best look
// and offset inside the place (grown by margin); 1 when it does not fit.
// Outside its ink a look expects background. best (may be null): the
// client position of that look's top-left.
// Whether a pixel of the screen is the text's ink.
using InkTest = bool (*)(uint32_t pixel);
// Pale ink on a dark panel (a tooltip look): its own looser match.
inline bool TextPaleInk(uint32_t pixel) {
    uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return (r * 3 + g * 6 + b) / 10 >= 160;
}
constexpr double TEXT_PALE_MATCH = 0.06;

// enough (0..1) bounds the search for callers that only ask whether the
// text matches: a position stops counting once it differs in more than that
// share, so an empty band is searched in a fraction of the time; a result
// above enough then only says "no match" (it is not the best share).
inline double Mismatch(const Grab& g, POINT origin, Place p, const std::vector<Mask>& looks, int32_t margin,
                       InkTest isInk = Ink, POINT* best = nullptr, double enough = 1.0) {
    // The screen's ink over the place and its margin, read once.
    const int32_t left = p.x - margin, top = p.y - margin;
    const int32_t width = p.width + 2 * margin, height = p.height + 2 * margin;
    std::vector<uint8_t> ink((size_t)width * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            ink[(size_t)y * width + x] = isInk(g.At(origin.x + left + x, origin.y + top + y));
    // A position stops counting once it is no better than the best so far.
    uint32_t bestWrong = looks.empty() ? 0 : looks[0].inked;
    if (enough < 1.0)
        bestWrong = std::min(bestWrong, (uint32_t)(enough * bestWrong + 1e-9) + 1);
    for (const Mask& m : looks) {
        if (!m.inked)
            continue;
        for (int32_t y = 0; y + (int32_t)m.height <= height && bestWrong; ++y) {
            for (int32_t x = 0; x + (int32_t)m.width <= width && bestWrong; ++x) {
                uint32_t wrong = 0;
                for (uint32_t row = 0; row < m.height && wrong < bestWrong; ++row) {
                    const uint8_t* screen = &ink[(size_t)(y + row) * width + x];
                    const size_t   at = (size_t)row * m.width;
                    for (uint32_t col = 0; col < m.width && wrong < bestWrong; ++col)
                        wrong += (screen[col] != 0) != m.ink[at + col];
                }
                if (best && wrong < bestWrong)
                    *best = POINT{left + x, top + y};
                bestWrong = std::min(bestWrong, wrong);
            }
        }
    }
    return looks.empty() || !looks[0].inked ? 1.0 : std::min(1.0, (double)bestWrong / looks[0].inked);
}

// A text matches when at most this share of its ink differs. The labels and
// names are drawn pixel for pixel as here (no difference at all); a text one
// letter off differs in 5 % ("Passward") or more.
inline constexpr double MATCH = 0.02;
inline constexpr int32_t MARGIN = 24;

// --- Input ------------------------------------------------------------------------------

inline POINT ClientOrigin(HWND window) {
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return origin;
}


// Waits until the product's window thread has run its message loop `rounds`
// times since the call: a message sent to its window is answered only from
// there, and the input queued before it is read in the same loop. So the
// input sent before is handled, and the frames in between drawn, however
// busy the machine (the time-out is the tests' generous one).
inline void SettleProduct(HWND window, int rounds = 6) {
    for (int i = 0; i < rounds && window; ++i) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, TEST_WAIT_MS, &result);
    }
}

inline void SendKey(WORD vk, bool shift) {
    std::vector<INPUT> inputs;
    auto add = [&](WORD key, DWORD flags) {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = key;
        in.ki.wScan = (WORD)MapVirtualKeyW(key, 0);
        in.ki.dwFlags = flags;
        inputs.push_back(in);
    };
    if (shift)
        add(VK_SHIFT, 0);
    add(vk, 0);
    add(vk, KEYEVENTF_KEYUP);
    if (shift)
        add(VK_SHIFT, KEYEVENTF_KEYUP);
    SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT));
    SettleProduct(GetForegroundWindow(), 1);
}

// The arrow keys are extended keys: without the flag they arrive as the
// keypad's.
inline void SendArrow(WORD vk) {
    INPUT in[2] = {};
    for (INPUT& i : in) {
        i.type       = INPUT_KEYBOARD;
        i.ki.wVk     = vk;
        i.ki.wScan   = (WORD)MapVirtualKeyW(vk, 0);
        i.ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
    }
    in[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
    SettleProduct(GetForegroundWindow(), 1);
}

// Letters, digits, '@', '.' and spaces as a US keyboard types them.
inline void Type(const std::wstring& text) {
    for (wchar_t c : text) {
        if (c >= L'a' && c <= L'z')
            SendKey((WORD)(L'A' + (c - L'a')), false);
        else if (c >= L'A' && c <= L'Z')
            SendKey((WORD)c, true);
        else if (c >= L'0' && c <= L'9')
            SendKey((WORD)c, false);
        else if (c == L'@')
            SendKey('2', true);
        else if (c == L'.')
            SendKey(VK_OEM_PERIOD, false);
        else if (c == L' ')
            SendKey(VK_SPACE, false);
    }
}

// A left click at a point of the window's client area; with twice, the
// second press follows at once, as a double click.
inline void Click(HWND window, POINT at, bool twice = false) {
    POINT screen = ClientOrigin(window);
    int32_t width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT in[5] = {};
    for (INPUT& i : in)
        i.type = INPUT_MOUSE;
    in[0].mi.dx = (LONG)(((screen.x + at.x) * 65536 + width / 2) / width);
    in[0].mi.dy = (LONG)(((screen.y + at.y) * 65536 + height / 2) / height);
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].mi.dwFlags = in[3].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags = in[4].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &in[0], sizeof(INPUT));
    // The pointer's move is handled and the hover it gives drawn before the
    // press.
    SettleProduct(window);
    SendInput(twice ? 4 : 2, &in[1], sizeof(INPUT));
    SettleProduct(window, 1);
}

// Waits until every text matches at its place; the mismatches of the last try.
inline bool WaitForTexts(HWND window, const CExpectedText& fonts, const std::vector<std::pair<std::wstring, Placer>>& texts,
                  uint32_t ms, std::vector<double>* last, double match = MATCH, InkTest isInk = Ink) {
    std::vector<std::vector<Mask>> masks;
    for (const auto& t : texts)
        masks.push_back(fonts.Draw(t.first));
    // A screen grab is costly: the wait looks every 250 ms (callers give 15-60 s).
    // A look only asks whether each text matches, so a place without it is
    // given up quickly: a full search of a wide band takes seconds on a busy
    // machine, longer than a text that shows for a few seconds stays. After
    // a failed wait one full look gives the mismatches for the message.
    auto look = [&](double enough) {
        RECT client;
        GetClientRect(window, &client);
        Grab g = GrabScreen();
        last->clear();
        bool all = true;
        for (size_t i = 0; i < texts.size(); ++i) {
            last->push_back(
                Mismatch(g, ClientOrigin(window), texts[i].second(client), masks[i], MARGIN, isInk, nullptr, enough));
            all = all && last->back() <= match;
        }
        return all;
    };
    if (TestWaitFor([&] { return look(match); }, std::chrono::milliseconds(ms), std::chrono::milliseconds(250)))
        return true;
    return look(1.0);
}

// The text's mismatch on the screen now.
inline double MismatchNow(HWND window, const CExpectedText& fonts, const std::wstring& text, const Placer& place,
                          InkTest isInk = Ink) {
    RECT client;
    GetClientRect(window, &client);
    return Mismatch(GrabScreen(), ClientOrigin(window), place(client), fonts.Draw(text), MARGIN, isInk);
}
