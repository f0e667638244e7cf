// What the product's end-to-end tests share: the folder of the test program
// (where Sk.exe and the development archive are built) and a grab of the
// screen. Under wine the screen device context reads the X server's
// framebuffer, where the product's frames are presented.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

inline std::wstring OwnFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring own = path;
    return own.substr(0, own.find_last_of(L'\\') + 1);
}

// A grab of the screen: 32-bit pixels, rows from the top.
struct Grab {
    int32_t               width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < width && y < height ? pixels[(size_t)y * width + x] : 0;
    }
};

inline Grab GrabScreen() {
    Grab    g;
    HDC     screen = GetDC(nullptr);
    g.width = GetDeviceCaps(screen, HORZRES);
    g.height = GetDeviceCaps(screen, VERTRES);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = g.width;
    info.bmiHeader.biHeight = -g.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void*   bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC     memory = CreateCompatibleDC(screen);
    if (dib && bits) {
        HGDIOBJ old = SelectObject(memory, dib);
        BitBlt(memory, 0, 0, g.width, g.height, screen, 0, 0, SRCCOPY);
        GdiFlush();
        g.pixels.assign((const uint32_t*)bits, (const uint32_t*)bits + (size_t)g.width * g.height);
        SelectObject(memory, old);
    }
    DeleteDC(memory);
    if (dib)
        DeleteObject(dib);
    ReleaseDC(nullptr, screen);
    return g;
}
