// The render window of the device layer.
//
// The window's procedure hands every message to the input queue
// (OsInputPostMsg) and posts WM_QUIT when the window is destroyed; the event
// system's pump turns that into the quit event. A close request is not acted
// on at once: the input queue destroys the window when the game reads the
// request, or at the latest two presented frames later.
//
// The window belongs to the thread that creates it (the game thread): every
// call here is made on that thread.
#pragma once
#include <cstdint>

// Window class name; the crash reporter finds the window by it.
#define DX_WINDOW_CLASS "Corvane_Dx_Window_Class"

enum : uint32_t {
    DX_WINDOW_VISIBLE = 1,   // show the window once created
};

// Creates the render window with a client area of width x height pixels
// (overlapped style). Returns the window handle, or null on failure (logged).
void* DxWindowCreate(const wchar_t* title, uint32_t width, uint32_t height, uint32_t flags);
void  DxWindowDestroy(void* window);

// Once per presented frame: compacts the window's input queue.
void  DxWindowFramePresented(void* window);

// The input-method layer lives with the window: created with it, ended when it
// is destroyed. The engine's IME command {command 0-6, index, candidate}
// (disable, enable, close candidates, select candidate, select candidate page,
// cancel and complete the composition); 0 for an unknown command.
uint32_t DxWindowImeCommand(void* window, uint32_t command, uint32_t index, uint32_t candidate);
// 1 when the game draws the input method's interface (full-screen mode).
void     DxWindowSetImeUiOwner(uint32_t gameDraws);
