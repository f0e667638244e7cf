// The render window: its class, its procedure and the per-frame compaction of
// its input queue.
#include "engine/gr/dx9/DxWindow.h"

#include "base/os/win32/OsInput.h"
#include "base/os/win32/ime/ImeInput.h"
#include "base/rtl/Log.h"

#include <windows.h>

// Creates the render window, routes its messages to the input queue and ties the input-method
// layer to its lifetime. The ANSI or the wide system calls are chosen by one test, used both for
// registering the class and for creating the window. Creation registers the class on first use,
// then opens the window and attaches the input-method layer; the window procedure shuts that layer
// down on WM_DESTROY, whichever path destroyed the window.
static bool UseAnsi() {
    // The high bit is set on the Windows 95 family, where the wide window calls are largely
    // unimplemented.
    return (GetVersion() & 0x80000000u) != 0;
}

// The queue sees each message first, and destruction is handled before the eaten test, so the
// shutdown and the quit message happen even if the queue claims WM_DESTROY.
static LRESULT CALLBACK DxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    uint32_t eaten = OsInputPostMsg(window, message, wParam, lParam);
    if (message == WM_DESTROY) {
        ImeShutdown(window);
        PostQuitMessage(0);
    }
    // The input queue destroys the window when the request is read.
    if (message == WM_CLOSE || eaten)
        return 0;
    // The default procedure must match the character set the window's class was registered with,
    // or text such as the title is misread.
    return IsWindowUnicode(window) ? DefWindowProcW(window, message, wParam, lParam)
                                   : DefWindowProcA(window, message, wParam, lParam);
}

// Registers once per process. A failure isn't remembered, so the next window tries again.
static bool RegisterDxClass() {
    static bool s_registered = false;
    if (s_registered)
        return true;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HCURSOR cursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    ATOM atom;
    if (UseAnsi()) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = DxWindowProc;
        wc.hInstance = instance;
        wc.hCursor = cursor;
        wc.lpszClassName = DX_WINDOW_CLASS;
        atom = RegisterClassExA(&wc);
    } else {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = DxWindowProc;
        wc.hInstance = instance;
        wc.hCursor = cursor;
        wc.lpszClassName = L"" DX_WINDOW_CLASS;
        atom = RegisterClassExW(&wc);
    }
    // A class that already exists under this name counts as success.
    if (!atom && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        LogMsg(2, "DxWindow: RegisterClassEx failed (%#lx)", GetLastError());
        return false;
    }
    s_registered = true;
    return true;
}

void* DxWindowCreate(const wchar_t* title, uint32_t width, uint32_t height, uint32_t flags) {
    if (!RegisterDxClass())
        return nullptr;
    DWORD style = WS_OVERLAPPEDWINDOW;
    // The requested size is the client area. AdjustWindowRect grows the rectangle outward by the
    // frame and title bar, making left and top negative, hence the differences passed as width and
    // height below.
    RECT rect{0, 0, (LONG)width, (LONG)height};
    AdjustWindowRect(&rect, style, FALSE);
    HWND window;
    if (UseAnsi()) {
        char narrow[260];
        WideCharToMultiByte(CP_ACP, 0, title ? title : L"", -1, narrow, sizeof(narrow), nullptr, nullptr);
        // The conversion doesn't terminate a title that fills the buffer, so the last byte is set
        // by hand.
        narrow[sizeof(narrow) - 1] = 0;
        window = CreateWindowExA(0, DX_WINDOW_CLASS, narrow, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                 rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    } else {
        window = CreateWindowExW(0, L"" DX_WINDOW_CLASS, title ? title : L"", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                 rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    }
    if (!window) {
        LogMsg(2, "DxWindow: CreateWindowEx failed (%#lx)", GetLastError());
        return nullptr;
    }
    // Attaching needs the window handle, so this follows creation, and it comes before the window
    // is shown.
    ImeInitialize();
    ImeAttachWindow(window);
    if (flags & DX_WINDOW_VISIBLE)
        ShowWindow(window, SW_SHOW);
    return window;
}

void DxWindowDestroy(void* window) {
    // The input queue may have destroyed the window already after a close request, so the handle
    // is tested first.
    if (window && IsWindow((HWND)window))
        DestroyWindow((HWND)window);
}

void DxWindowFramePresented(void* window) {
    OsInputCompact(window);
}

uint32_t DxWindowImeCommand(void* window, uint32_t command, uint32_t index, uint32_t candidate) {
    return ImeCommand(window, command, index, candidate);
}

void DxWindowSetImeUiOwner(uint32_t gameDraws) {
    ImeSetUiOwner(gameDraws);
}
