// The client benchmark's reference (bench/client.cpp): the least a Direct3D 9
// program does to show frames. It opens a window of the given client size,
// makes a device on it with the present parameters the client's device layer
// uses (windowed, discard, one back buffer, a 24-bit depth buffer, no wait
// for the vertical retrace) and presents the given number of frames cleared
// to a colour, as fast as it can. After each present it writes the line the
// client's report writes, with the performance counter when the present
// returned (the first one at once, the rest when it ends):
//
//   skbench frame <ticks> <ticks per second>
//
// Usage: ClearWindow WIDTH HEIGHT FRAMES. Exit code 0, or 1 when the window
// or the device could not be made.
#include <windows.h>
#include <d3d9.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_CLOSE) {
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

static HWND MakeWindow(int width, int height) {
    WNDCLASSW wc     = {};
    wc.lpfnWndProc   = WindowProc;
    wc.hInstance     = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"BenchClearWindow";
    wc.hCursor       = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassW(&wc);
    RECT area = {0, 0, width, height};
    AdjustWindowRect(&area, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowW(wc.lpszClassName, L"Clear", WS_OVERLAPPEDWINDOW, 0, 0, area.right - area.left,
                                area.bottom - area.top, nullptr, nullptr, wc.hInstance, nullptr);
    if (window)
        ShowWindow(window, SW_SHOW);
    return window;
}

int main(int argc, char** argv) {
    int      width = argc > 1 ? atoi(argv[1]) : 0, height = argc > 2 ? atoi(argv[2]) : 0;
    uint32_t frames = argc > 3 ? (uint32_t)strtoul(argv[3], nullptr, 10) : 0;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || !frames || frames > 1000000) {
        fprintf(stderr, "usage: ClearWindow WIDTH HEIGHT FRAMES\n");
        return 1;
    }
    HWND        window = MakeWindow(width, height);
    IDirect3D9* d3d    = window ? Direct3DCreate9(D3D_SDK_VERSION) : nullptr;
    if (!d3d)
        return 1;
    D3DDISPLAYMODE display = {};
    d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &display);
    D3DPRESENT_PARAMETERS pp  = {};
    pp.Windowed               = TRUE;
    pp.hDeviceWindow          = window;
    pp.SwapEffect             = D3DSWAPEFFECT_DISCARD;
    pp.BackBufferCount        = 1;
    pp.BackBufferWidth        = (UINT)width;
    pp.BackBufferHeight       = (UINT)height;
    pp.BackBufferFormat       = display.Format;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    pp.PresentationInterval   = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* dev     = nullptr;
    if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                 D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE, &pp, &dev))) {
        d3d->Release();
        return 1;
    }
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::string lines;
    for (uint32_t frame = 0; frame < frames; ++frame) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(16, 24, 40), 1.0f, 0);
        dev->BeginScene();
        dev->EndScene();
        dev->Present(nullptr, nullptr, nullptr, nullptr);
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        char line[96];
        snprintf(line, sizeof(line), "skbench frame %" PRIu64 " %" PRIu64 "\n", (uint64_t)now.QuadPart,
                 (uint64_t)frequency.QuadPart);
        lines += line;
        if (!frame) {
            fputs(lines.c_str(), stdout);
            fflush(stdout);
            lines.clear();
        }
    }
    fputs(lines.c_str(), stdout);
    fflush(stdout);
    dev->Release();
    d3d->Release();
    DestroyWindow(window);
    return 0;
}
