// The screenshot key end to end: Sk.exe played into the loopback world;
// PrintScreen writes "Screens/sk001.jpg" in the user data folder (the
// player's documents, then the product's name) from the frame it draws. The
// file is decoded through the system's picture library and compared with the
// screen grabbed as the key goes down: block by block, by the blocks' mean
// colours, with room for the JPEG's loss and for what moves meanwhile (the
// clock, the hidden cursor, the scene's sparks).
#include <gtest/gtest.h>
#include "TestWait.h"
#include "ClientScreen.h"
#include "ClientServers.h"
#include "ClientText.h"

#include <windows.h>
#include <shlobj.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Ascii(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text)
        out.push_back(c < 0x80 ? (char)c : '?');
    return out;
}

// The user data folder's screenshots: the player's documents, then the
// product's name.
std::wstring ScreensFolder() {
    wchar_t documents[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents)))
        return std::wstring();
    return std::wstring(documents) + L"\\Skarnhold\\Screens";
}

// Removes the screenshots earlier runs left there, so the next is number 1.
void ClearScreens(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE           find = FindFirstFileW((folder + L"\\sk*.*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do
        DeleteFileW((folder + L"\\" + found.cFileName).c_str());
    while (FindNextFileW(find, &found));
    FindClose(find);
}

// A picture file decoded through the system's picture library (from
// System32): 32-bit pixels, rows from the top; empty when it cannot.
Grab DecodePicture(const std::wstring& path) {
    struct StartupInput {
        UINT32 version;
        void*  debugCallback;
        BOOL   suppressBackgroundThread;
        BOOL   suppressExternalCodecs;
    };
    struct LockedBits {
        UINT      width, height;
        INT       stride;
        INT       format;
        void*     scan0;
        UINT_PTR  reserved;
    };
    struct Area {
        INT x, y, width, height;
    };
    typedef int(WINAPI * StartupProc)(ULONG_PTR*, const StartupInput*, void*);
    typedef void(WINAPI * ShutdownProc)(ULONG_PTR);
    typedef int(WINAPI * LoadProc)(const wchar_t*, void**);
    typedef int(WINAPI * SizeProc)(void*, UINT*);
    typedef int(WINAPI * LockProc)(void*, const Area*, UINT, INT, LockedBits*);
    typedef int(WINAPI * UnlockProc)(void*, LockedBits*);
    typedef int(WINAPI * DisposeProc)(void*);
    constexpr UINT LOCK_READ = 1;
    constexpr INT  FORMAT_32BPP_ARGB = 0x26200A;

    Grab    picture;
    HMODULE gdip = LoadLibraryExW(L"gdiplus.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!gdip)
        return picture;
    StartupProc  startup = (StartupProc)(void*)GetProcAddress(gdip, "GdiplusStartup");
    ShutdownProc shutdown = (ShutdownProc)(void*)GetProcAddress(gdip, "GdiplusShutdown");
    LoadProc     load = (LoadProc)(void*)GetProcAddress(gdip, "GdipCreateBitmapFromFile");
    SizeProc     width = (SizeProc)(void*)GetProcAddress(gdip, "GdipGetImageWidth");
    SizeProc     height = (SizeProc)(void*)GetProcAddress(gdip, "GdipGetImageHeight");
    LockProc     lock = (LockProc)(void*)GetProcAddress(gdip, "GdipBitmapLockBits");
    UnlockProc   unlock = (UnlockProc)(void*)GetProcAddress(gdip, "GdipBitmapUnlockBits");
    DisposeProc  dispose = (DisposeProc)(void*)GetProcAddress(gdip, "GdipDisposeImage");
    ULONG_PTR    token = 0;
    StartupInput input = {1, nullptr, FALSE, FALSE};
    if (startup && shutdown && load && width && height && lock && unlock && dispose &&
        startup(&token, &input, nullptr) == 0) {
        void* bitmap = nullptr;
        UINT  w = 0, h = 0;
        if (load(path.c_str(), &bitmap) == 0 && bitmap) {
            width(bitmap, &w);
            height(bitmap, &h);
            Area       all = {0, 0, (INT)w, (INT)h};
            LockedBits bits = {};
            if (w && h && lock(bitmap, &all, LOCK_READ, FORMAT_32BPP_ARGB, &bits) == 0) {
                picture.width = (int32_t)w;
                picture.height = (int32_t)h;
                for (UINT y = 0; y < h; ++y) {
                    const uint32_t* row = (const uint32_t*)((const uint8_t*)bits.scan0 + (intptr_t)bits.stride * y);
                    picture.pixels.insert(picture.pixels.end(), row, row + w);
                }
                unlock(bitmap, &bits);
            }
            dispose(bitmap);
        }
        shutdown(token);
    }
    FreeLibrary(gdip);
    return picture;
}

// The mean colour (r, g, b) of a block of a picture at (x, y) in it.
struct Mean {
    int32_t r, g, b;
};
constexpr int32_t BLOCK = 32;
Mean BlockMean(const Grab& g, int32_t left, int32_t top) {
    int64_t r = 0, gr = 0, b = 0;
    for (int32_t y = top; y < top + BLOCK; ++y)
        for (int32_t x = left; x < left + BLOCK; ++x) {
            uint32_t p = g.At(x, y);
            r += (p >> 16) & 0xFF;
            gr += (p >> 8) & 0xFF;
            b += p & 0xFF;
        }
    const int64_t n = BLOCK * BLOCK;
    return Mean{(int32_t)(r / n), (int32_t)(gr / n), (int32_t)(b / n)};
}
bool Close(Mean a, Mean b) {
    return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12;
}

// The share of blocks of a's client area (at origin ao) whose mean colour is
// close to b's (at bo), over a width x height frame.
double MatchingShare(const Grab& a, POINT ao, const Grab& b, POINT bo, int32_t width = 0, int32_t height = 0) {
    if (!width) {
        width = a.width - ao.x;
        height = a.height - ao.y;
    }
    uint32_t blocks = 0, close = 0;
    for (int32_t y = 0; y + BLOCK <= height; y += BLOCK)
        for (int32_t x = 0; x + BLOCK <= width; x += BLOCK) {
            ++blocks;
            close += Close(BlockMean(a, ao.x + x, ao.y + y), BlockMean(b, bo.x + x, bo.y + y));
        }
    return blocks ? (double)close / blocks : 0;
}

// Plays into the world, waits for the frame to settle and presses
// PrintScreen: the screen grabbed as the key went down (the window's client
// area at origin) and the decoded file.
struct Shot {
    Grab  screen, picture;
    POINT origin = {0, 0};
    RECT  client = {0, 0, 0, 0};
    std::wstring folder;
};
void TakeAShot(CProductInTheWorld& game, const char* name, Shot* out) {
    out->folder = ScreensFolder();
    ASSERT_FALSE(out->folder.empty());
    ClearScreens(out->folder);
    ASSERT_TRUE(game.Start(name));
    HWND window = game.Window();
    GetClientRect(window, &out->client);

    // The world's loading screen fades out after the join: the key is
    // pressed once three looks half a second apart show the same frame
    // (the first look comes at once, so two in a row are not enough).
    Grab before = GrabScreen();
    int  same = 0;
    ASSERT_TRUE(TestWaitFor(
        [&] {
            Grab now = GrabScreen();
            same = MatchingShare(before, ClientOrigin(window), now, ClientOrigin(window)) >= 0.95 ? same + 1 : 0;
            before = now;
            return same >= 3;
        },
        LONG_WAIT, std::chrono::milliseconds(500)))
        << "the world's frame never settled";

    // The key as a player's: the screen as it stands is grabbed once the
    // key is handled, before the shot's frame is drawn and read back.
    const std::wstring shot = out->folder + L"\\sk001.jpg";
    SetForegroundWindow(window);
    SendKey(VK_SNAPSHOT, false);
    out->screen = GrabScreen();
    out->origin = ClientOrigin(window);
    ASSERT_TRUE(TestWaitFor([&] { return GetFileAttributesW(shot.c_str()) != INVALID_FILE_ATTRIBUTES; }, LONG_WAIT))
        << "no " << Ascii(shot) << "; " << game.Dev().Transcript();
    // The file is whole once the product has closed it.
    ASSERT_TRUE(TestWaitFor([&] { return !(out->picture = DecodePicture(shot)).pixels.empty(); }, LONG_WAIT))
        << "the system's picture library cannot read " << Ascii(shot);
}

}  // namespace

TEST(ClientScreenshot, PrintScreenWritesTheFrameAsAJpegFile) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    Shot shot;
    TakeAShot(game, "client-screenshot", &shot);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(shot.client.right, shot.picture.width);
    EXPECT_EQ(shot.client.bottom, shot.picture.height);
    // The blocks differ among themselves: not a blank frame.
    Grab blank = shot.picture;
    std::fill(blank.pixels.begin(), blank.pixels.end(), shot.picture.pixels[0]);
    EXPECT_LE(MatchingShare(shot.picture, POINT{0, 0}, blank, POINT{0, 0}), 0.8);
    // Only the one file.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((shot.folder + L"\\sk002.jpg").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((shot.folder + L"\\sk001.bmp").c_str()));
}

// The file holds the frame on the screen, block by block. The shot raises
// the map's detail (reflections, terrain, shadows, textures), so water and
// ground blocks may differ from the screen's; a frame of another screen (the
// loading screen, the character select) matches almost none.
TEST(ClientScreenshot, TheFileHoldsTheFrameOnTheScreen) {
    CProductInTheWorld game;
    if (!game.Built())
        GTEST_SKIP() << "Sk.exe or SkDevServer.exe is not built";
    Shot shot;
    TakeAShot(game, "client-screenshot-frame", &shot);
    if (HasFatalFailure())
        return;
    EXPECT_GE(MatchingShare(shot.screen, shot.origin, shot.picture, POINT{0, 0}, shot.client.right, shot.client.bottom),
              0.85);
}
