// Dialog windows drawn in software with GDI, for the time before the 3D
// device exists (the downloader's screens, installation, the install-folder
// chooser).
//
// An owner derives from OsWindow: the pump calls OnIdle when no message
// waits, every window message that translates to an OsInputMsg reaches
// OnInput (the window's timer as OS_INPUT_TIMER), and OnPaint draws into the
// window's pixel buffer: top-down rows of 3-byte pixels in blue, green, red
// order, width pixels per row, filled with the system's button-face colour
// beforehand. Text is drawn (OsWindowDrawText) only inside OnPaint. Client
// sizes are rounded up to multiples of 4. The window class is
// "Corvane_Dialog_Class".
//
// Windows, the pump and painting belong to the one thread that creates them;
// nothing is locked.
#pragma once
#include "base/os/win32/OsInput.h"

#include <cstdint>

class OsWindow {
public:
    virtual void OnIdle() {}
    virtual void OnInput(const OsInputMsg&) {}
    virtual void OnPaint(uint8_t* /*pixels*/, uint32_t /*width*/) {}

    uint32_t m_osWindowIndex = 0;   // the window record (1-based; 0 none)

protected:
    ~OsWindow() = default;
};

struct OsWindowRect {
    int32_t left, top, right, bottom;
};

enum : uint32_t {
    OS_TEXT_CENTER  = 0x1,   // horizontally centred
    OS_TEXT_RIGHT   = 0x2,   // at the right edge
    OS_TEXT_VCENTER = 0x4,   // vertically centred when the font is lower than the rectangle
    OS_TEXT_BOTTOM  = 0x8,   // at the bottom edge
    OS_TEXT_WRAP    = 0x10,  // cut the line to the rectangle's width (at a space)
};

// Creates and shows the window (client area centred on the screen); a
// closable one has the system menu and its close box.
void     OsWindowCreate(OsWindow* owner, const wchar_t* title, uint32_t width, uint32_t height, uint32_t closable);
// Deletes the pixel buffer and the fonts, destroys the window when it is
// open and frees the record. Not during a paint.
void     OsWindowDestroy(OsWindow* owner);
// Closes the window (the record stays); 1 when it was open.
uint32_t OsWindowClose(OsWindow* owner);
// 0 when no window is open; else 1 after calling every OnIdle (when nothing
// waits) and, with wait or a waiting message, handling one message.
uint32_t OsWindowPumpMessages(uint32_t wait);
// Paints the window now: 0 after painting, non-zero when the window is gone.
uint32_t OsWindowRedraw(OsWindow* owner);
// Timer 1 of the window (OS_INPUT_TIMER every ms milliseconds).
void     OsWindowSetTimer(OsWindow* owner, uint32_t ms);
void     OsWindowKillTimer(OsWindow* owner);

// A font of the given height (negative: character height), returns its index.
// Below an absolute height of 21 the face is "MS Shell Dlg".
uint32_t OsWindowCreateFont(OsWindow* owner, int32_t height, uint32_t bold, uint32_t underline);
uint32_t OsWindowGetFontHeight(OsWindow* owner, uint32_t font);
// 0 unless the code page and the user's language are both known; then 1 up
// to height 11, 2 for 12 to 17, 3 from 18.
uint32_t OsWindowGetFontClass(OsWindow* owner, uint32_t font);
// The font's system handle (HFONT); null for a bad index.
void*    OsWindowGetFontHandle(OsWindow* owner, uint32_t font);
// Width of the text in pixels; 0 outside painting or for a bad font index.
uint32_t OsWindowTextWidth(OsWindow* owner, uint32_t font, const char* text);
// Draws text up to its first line feed (OS_TEXT_* flags; color: blue, green,
// red); *next (may be null) is set behind the drawn part, past spaces and one
// line feed, so a paragraph can be drawn line by line. Nothing outside
// painting or for a bad font index (*next is then text).
void     OsWindowDrawText(OsWindow* owner, uint32_t font, const uint8_t color[3], const OsWindowRect* rect,
                          uint32_t flags, const char* text, const char** next);

// The window handle of the current dialog window (the last one created),
// null when none.
void*    OsWindowGetCurrent();
// The owner's window handle; null when closed.
void*    OsWindowGetHandle(OsWindow* owner);
// Centres a window on the screen (starting at 0 when larger than it).
void     OsWindowCenter(void* window);
void     OsWindowMinimize(void* window);
void     OsWindowRestore(void* window);

// Where a line of text is cut for wrapping: at most fit bytes, moved back to
// the last space after the first character unless the system writes without
// spaces (cjk). Returns the length to draw.
uint32_t OsWindowWrapCut(const char* line, uint32_t length, uint32_t fit, uint32_t cjk);
