// Software-drawn dialog windows: window records, painting through a DIB
// section, fonts and text, and the message pump.
#include "base/os/win32/OsWindow.h"
#include "base/os/win32/OsFile.h"
#include "base/os/OsString.h"
#include "base/os/win32/OsSysInfo.h"
#include "base/os/Err.h"
#include "base/rtl/Array.h"

#include <windows.h>
#include <cstdlib>
#include <cstring>

namespace {

// A font of one window. Its position in the window's array is the number callers hold, so entries
// are appended and never removed singly. The handle may be the system's stock GUI font, which
// OsWindowDestroy must leave alone.
struct WindowFont {
    HFONT    font;
    uint32_t height;   // absolute
};

// One open window (a record stays until OsWindowDestroy).
struct WindowRecord {
    // Made by the first paint and kept for later ones, as the size of a window's record does not
    // change.
    HBITMAP            dib;
    // Memory that belongs to dib and is gone once the bitmap is deleted.
    uint8_t*           pixels;
    TArray<WindowFont> fonts;
    HDC                memDc;     // only while painting
    OsWindow*          owner;
    uint32_t           width;     // multiples of 4
    uint32_t           height;
    // Null before creation has returned and after the window was closed, while the record itself
    // stays in use.
    HWND               window;
    bool               used;
};

// Process-wide (the dialog thread): the records, their free indices and the
// current dialog window.
struct {
    // Records are allocated singly, so pointers to them stay valid when the array grows. Indices
    // handed out are one-based, which leaves 0 to mean no window.
    TArray<WindowRecord*> records;
    TArray<uint32_t>      freeIndices;
    HWND                  current;
    bool                  classRegistered;
} s_windows;

const wchar_t WINDOW_CLASS[]      = L"Corvane_Dialog_Class";
const char    WINDOW_CLASS_ANSI[] = "Corvane_Dialog_Class";

// The owner must have an open record. Comparing the record's owner catches an index whose slot has
// since gone to another window.
WindowRecord* RecordOf(OsWindow* owner) {
    ASSERT(owner);
    uint32_t index = owner->m_osWindowIndex;
    ASSERT(index && index <= s_windows.records.Count());
    WindowRecord* record = s_windows.records[index - 1];
    ASSERT(record->used && record->owner == owner);
    return record;
}

// Returns null for messages that arrive before WM_CREATE has stored the index, and for a record
// already given back, so WindowProc has to test the result.
WindowRecord* RecordOfWindow(HWND window) {
    uintptr_t index = (uintptr_t)GetWindowLongPtrW(window, GWLP_USERDATA);
    if (!index || index > s_windows.records.Count())
        return nullptr;
    WindowRecord* record = s_windows.records[(uint32_t)index - 1];
    return record->used ? record : nullptr;
}

// Clears the bitmap to the dialog color, lets the owner draw into it and copies the result to the
// window in one step, so half-drawn content never shows. A set memDc marks a paint in progress and
// stops a nested one, for example when OnPaint asks for a redraw.
void Paint(WindowRecord* record, HDC windowDc) {
    if (record->memDc)
        return;   // a paint of this window is in progress
    HDC memDc = CreateCompatibleDC(windowDc);
    if (!memDc)
        return;
    if (!record->dib) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize        = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth       = (LONG)record->width;
        info.bmiHeader.biHeight      = -(LONG)record->height;   // top-down rows
        info.bmiHeader.biPlanes      = 1;
        info.bmiHeader.biBitCount    = 24;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        record->dib    = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        record->pixels = (uint8_t*)bits;
        if (!record->dib) {
            DeleteDC(memDc);
            return;
        }
    }
    DWORD    face  = GetSysColor(COLOR_BTNFACE);
    // A 24-bit bitmap stores blue first, the reverse of the order in a system color value.
    uint8_t  bgr[3] = {GetBValue(face), GetGValue(face), GetRValue(face)};
    uint8_t* p     = record->pixels;
    // The fill can run straight through the rows because the width is a multiple of 4: 304 pixels
    // take 912 bytes, already a multiple of 4, so no row has padding.
    for (uint32_t k = 0, n = record->width * record->height; k < n; ++k, p += 3)
        memcpy(p, bgr, 3);
    GdiFlush();
    HGDIOBJ old   = SelectObject(memDc, record->dib);
    // From here until it is cleared below, text can be measured and drawn; the text functions do
    // nothing without a memDc.
    record->memDc = memDc;
    record->owner->OnPaint(record->pixels, record->width);
    // GDI may still hold text queued by OnPaint; flushing completes it in the bitmap.
    GdiFlush();
    BitBlt(windowDc, 0, 0, (int)record->width, (int)record->height, memDc, 0, 0, SRCCOPY);
    // The bitmap must leave the device context, since DeleteObject fails on one that is still
    // selected.
    SelectObject(memDc, old);
    record->memDc = nullptr;
    DeleteDC(memDc);
}

// Handles what the window itself needs, then offers the message to the input translation and
// passes the result to the owner. Most messages go on to the system's default handling even when
// they gave input; painting, the Alt menu and closing end here.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        const CREATESTRUCTW* create = (const CREATESTRUCTW*)lParam;
        // The creation parameter is the one-based record index. Storing it before the lookup below
        // lets even this message find its record.
        SetWindowLongPtrW(window, GWLP_USERDATA, (LONG_PTR)create->lpCreateParams);
        s_windows.current = window;
    }
    WindowRecord* record = RecordOfWindow(window);
    switch (message) {
        // Runs for every way the window can go away. It just detaches the window; the record,
        // bitmap and fonts stay until OsWindowDestroy.
        case WM_DESTROY:
            if (record)
                record->window = nullptr;
            if (s_windows.current == window)
                s_windows.current = nullptr;
            break;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC         dc = BeginPaint(window, &paint);
            if (record && dc)
                Paint(record, dc);
            // Needed even when nothing was drawn: BeginPaint and EndPaint mark the area as valid,
            // and without them the system would keep sending WM_PAINT.
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ACTIVATEAPP:
            // The whole process drops to idle priority while another program is in front and
            // returns to normal when activated.
            SetPriorityClass(GetCurrentProcess(), wParam ? NORMAL_PRIORITY_CLASS : IDLE_PRIORITY_CLASS);
            break;
        case WM_SYSCOMMAND:
            // The system uses the low four bits of wParam itself, so they are masked off before
            // the comparison.
            if ((wParam & 0xFFF0) == SC_KEYMENU)
                return 0;   // Alt does not open the system menu
            break;
        // With the mouse captured, the button release reaches this window even when the pointer
        // has left it.
        case WM_LBUTTONDOWN: SetCapture(window); break;
        case WM_LBUTTONUP:   ReleaseCapture(); break;
        default: break;
    }
    OsInputRawMsg raw{window, message, wParam, lParam, nullptr};
    OsInputMsg    input;
    if (OsInputTranslate(&raw, &input) && record && record->owner)
        record->owner->OnInput(input);
    if (message == WM_CLOSE)
        return 0;   // the translation has destroyed the window
    // The default procedure must match the form in which the class was registered, or texts such
    // as the title would be misread.
    if (!IsWindowUnicode(window))
        return DefWindowProcA(window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

// The class in the form the system offers (ANSI on the Windows 95 family).
void RegisterWindowClass() {
    if (s_windows.classRegistered)
        return;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // The program's own icon with resource number 1 comes first, a system icon if it has none.
    HICON     icon     = LoadIconW(instance, MAKEINTRESOURCEW(1));
    if (!icon)
        icon = LoadIconW(nullptr, (LPCWSTR)IDI_WINLOGO);
    HCURSOR cursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    ATOM    atom;
    if (OsIsAnsiOnly()) {
        WNDCLASSA wc     = {};
        wc.lpfnWndProc   = WindowProc;
        wc.hInstance     = instance;
        wc.hCursor       = cursor;
        wc.hIcon         = icon;
        wc.lpszClassName = WINDOW_CLASS_ANSI;
        atom             = RegisterClassA(&wc);
    } else {
        WNDCLASSW wc     = {};
        wc.lpfnWndProc   = WindowProc;
        wc.hInstance     = instance;
        wc.hCursor       = cursor;
        wc.hIcon         = icon;
        wc.lpszClassName = WINDOW_CLASS;
        atom             = RegisterClassW(&wc);
    }
    // A class that already exists is as good as a new one. GetLastError is read just when
    // registration failed, as its value means nothing after success.
    s_windows.classRegistered = atom != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Null for a font number the window does not have; callers then return 0 or draw nothing. A
// missing record still fails the assertion in RecordOf.
WindowRecord* FontOwner(OsWindow* owner, uint32_t font) {
    WindowRecord* record = RecordOf(owner);
    return font < record->fonts.Count() ? record : nullptr;
}

// Code page and language must agree: 932 with language 8 counts, 932 with any other language does
// not. The answer decides whether wrapped text may break between any two characters.
bool IsCjkSystem() {
    uint32_t codePage = GetACP(), language = OsGetSystemLanguage();
    return (codePage == 932 && language == 8) || (codePage == 949 && language == 1) ||
           (codePage == 950 && language == 6) || (codePage == 936 && language == 7);
}

}  // namespace

// The record is filled and its index stored in the owner before the window is created, because
// creation sends messages to WindowProc at once. If creation fails, the record stays in use
// without a window and still needs OsWindowDestroy.
void OsWindowCreate(OsWindow* owner, const wchar_t* title, uint32_t width, uint32_t height, uint32_t closable) {
    ASSERT(owner);
    ASSERT(title);
    uint32_t index;
    if (s_windows.freeIndices.Count()) {
        index = s_windows.freeIndices[s_windows.freeIndices.Count() - 1];
        s_windows.freeIndices.SetCount(s_windows.freeIndices.Count() - 1);
    } else {
        s_windows.records.Add(new WindowRecord);
        // The count after adding is the one-based index of the new record.
        index = s_windows.records.Count();
    }
    WindowRecord* record = s_windows.records[index - 1];
    record->dib    = nullptr;
    record->pixels = nullptr;
    record->fonts.SetCount(0);
    record->memDc  = nullptr;
    record->owner  = owner;
    // Rounds up to a multiple of 4: 301 becomes 304 and 300 stays. Paint relies on this for rows
    // without padding.
    record->width  = (width + 3) & ~3u;
    record->height = (height + 3) & ~3u;
    record->window = nullptr;
    record->used   = true;
    owner->m_osWindowIndex = index;

    RECT rect;
    // Centers the drawing area, not the frame: a width of 400 on a 1024-pixel screen starts at
    // 312. AdjustWindowRect then grows the rectangle outward by caption and border, so the inside
    // keeps the requested size.
    rect.left   = (GetSystemMetrics(SM_CXSCREEN) - (int)record->width) >> 1;
    rect.top    = (GetSystemMetrics(SM_CYSCREEN) - (int)record->height) >> 1;
    rect.right  = rect.left + (int)record->width;
    rect.bottom = rect.top + (int)record->height;
    DWORD style = WS_VISIBLE | WS_CAPTION | WS_MINIMIZEBOX | (closable ? WS_SYSMENU : 0);
    AdjustWindowRect(&rect, style, FALSE);
    RegisterWindowClass();
    HWND window;
    if (OsIsAnsiOnly()) {
        char narrow[256];
        OsStrToNarrow(narrow, title, sizeof(narrow));
        window = CreateWindowExA(0, WINDOW_CLASS_ANSI, narrow, style, rect.left, rect.top, rect.right - rect.left,
                                 rect.bottom - rect.top, nullptr, nullptr, GetModuleHandleW(nullptr),
                                 (void*)(uintptr_t)index);
    } else {
        window = CreateWindowExW(0, WINDOW_CLASS, title, style, rect.left, rect.top, rect.right - rect.left,
                                 rect.bottom - rect.top, nullptr, nullptr, GetModuleHandleW(nullptr),
                                 (void*)(uintptr_t)index);
    }
    record->window = window;
}

// Returns 1 when it closed the window and 0 when it was already gone. The owner's record lives on,
// so OsWindowDestroy must still follow.
uint32_t OsWindowClose(OsWindow* owner) {
    WindowRecord* record = RecordOf(owner);
    if (!record->window)
        return 0;
    DestroyWindow(record->window);
    record->window = nullptr;
    return 1;
}

void OsWindowDestroy(OsWindow* owner) {
    WindowRecord* record = RecordOf(owner);
    // Not allowed from within OnPaint: the bitmap and fonts may be selected in the device context
    // at that time.
    ASSERT(!record->memDc);
    if (record->dib)
        DeleteObject(record->dib);
    for (uint32_t k = record->fonts.Count(); k-- > 0;)
        if (record->fonts[k].font != (HFONT)GetStockObject(DEFAULT_GUI_FONT))
            DeleteObject(record->fonts[k].font);
    record->fonts.SetCount(0);
    // The window goes while the record is still in use, so WindowProc can find it when WM_DESTROY
    // arrives inside this call.
    if (record->window)
        DestroyWindow(record->window);
    record->used  = false;
    record->owner = nullptr;
    s_windows.freeIndices.Add(owner->m_osWindowIndex);
    owner->m_osWindowIndex = 0;
    // Storage is released once no window is left. Until then free slots stay in place, because
    // other owners hold indices into the array: with two records, destroying one merely leaves a
    // slot to reuse, destroying the second deletes both.
    if (s_windows.freeIndices.Count() == s_windows.records.Count()) {
        for (uint32_t k = 0; k < s_windows.records.Count(); ++k)
            delete s_windows.records[k];
        s_windows.records.SetCount(0);
        s_windows.freeIndices.SetCount(0);
    }
}

// Handles at most one message per call and returns 0 once no window is open, so a caller can loop
// on the result. With an empty queue the open windows get OnIdle; then it returns at once, or
// blocks for the next message if wait is set.
uint32_t OsWindowPumpMessages(uint32_t wait) {
    bool open = false;
    for (uint32_t k = 0; k < s_windows.records.Count() && !open; ++k)
        open = s_windows.records[k]->used && s_windows.records[k]->window;
    if (!open)
        return 0;
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        // Count and window are read afresh on each turn, since OnIdle may open or close windows.
        for (uint32_t k = 0; k < s_windows.records.Count(); ++k) {
            WindowRecord* record = s_windows.records[k];
            if (record->used && record->window)
                record->owner->OnIdle();
        }
        if (!wait)
            return 1;
    }
    // A quit message gives 0 and an error gives -1; neither is dispatched.
    if (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 1;
}

// Paints at once instead of waiting for WM_PAINT. Here 0 means done and 1 means there was no
// window or device context. From within OnPaint it draws nothing and still returns 0.
uint32_t OsWindowRedraw(OsWindow* owner) {
    WindowRecord* record = RecordOf(owner);
    if (!record->window)
        return 1;
    HDC dc = GetDC(record->window);
    if (!dc)
        return 1;
    Paint(record, dc);
    ReleaseDC(record->window, dc);
    return 0;
}

void OsWindowSetTimer(OsWindow* owner, uint32_t ms) {
    WindowRecord* record = RecordOf(owner);
    // Each window has a single timer, number 1, so setting it again replaces the interval. Without
    // a callback its ticks arrive in WindowProc as WM_TIMER.
    if (record->window)
        SetTimer(record->window, 1, ms, nullptr);
}

void OsWindowKillTimer(OsWindow* owner) {
    WindowRecord* record = RecordOf(owner);
    if (record->window)
        KillTimer(record->window, 1);
}

// The sign of height goes to GDI unchanged, where a negative value means character height and a
// positive one cell height; the record keeps the absolute value for layout. The returned number
// starts at 0 for each window and holds until OsWindowDestroy.
uint32_t OsWindowCreateFont(OsWindow* owner, int32_t height, uint32_t bold, uint32_t underline) {
    WindowRecord* record   = RecordOf(owner);
    uint32_t      absolute = (uint32_t)std::abs(height);
    int           weight   = bold ? FW_BOLD : FW_NORMAL;
    HFONT         font;
    if (OsIsAnsiOnly()) {
        LOGFONTA logFont = {};
        // Starts from the system's GUI font and changes just height, weight and underline, so face
        // and character set fit the system.
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont);
        logFont.lfHeight    = height;
        logFont.lfWeight    = weight;
        logFont.lfUnderline = underline ? 1 : 0;
        font = CreateFontIndirectA(&logFont);
        if (!font)
            font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    } else {
        // Heights below 21 use the dialog face. Larger ones name no face, so GDI picks a TrueType
        // font of the swiss family.
        font = CreateFontA(height, 0, 0, 0, weight, FALSE, underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                           absolute < 21 ? "MS Shell Dlg" : nullptr);
    }
    record->fonts.Add(WindowFont{font, absolute});
    return record->fonts.Count() - 1;
}

uint32_t OsWindowGetFontHeight(OsWindow* owner, uint32_t font) {
    WindowRecord* record = FontOwner(owner, font);
    return record ? record->fonts[font].height : 0;
}

// With a known code page class and a non-zero language, heights up to 11 give 1, 12 to 17 give 2
// and 18 or more give 3. An unknown font has height 0 and so falls into class 1.
uint32_t OsWindowGetFontClass(OsWindow* owner, uint32_t font) {
    uint32_t height = OsWindowGetFontHeight(owner, font);
    if (!OsGetCodePageRegion() || !OsGetSystemLanguage())
        return 0;
    return height <= 11 ? 1 : height <= 17 ? 2 : 3;
}

void* OsWindowGetFontHandle(OsWindow* owner, uint32_t font) {
    WindowRecord* record = FontOwner(owner, font);
    return record ? record->fonts[font].font : nullptr;
}

// Works during OnPaint and returns 0 at other times. The whole text is measured as one line, line
// feeds included.
uint32_t OsWindowTextWidth(OsWindow* owner, uint32_t font, const char* text) {
    ASSERT(text);
    WindowRecord* record = FontOwner(owner, font);
    if (!record || !record->memDc)
        return 0;
    HGDIOBJ old  = SelectObject(record->memDc, record->fonts[font].font);
    SIZE    size = {};
    GetTextExtentPoint32A(record->memDc, text, (int)strlen(text), &size);
    SelectObject(record->memDc, old);
    return (uint32_t)size.cx;
}

// Returns how many bytes of the line to draw when fit bytes have room. In "hello big world" with
// fit 11 the cut falls inside "world", so the search goes back to the space at 9 and "hello big"
// is drawn.
uint32_t OsWindowWrapCut(const char* line, uint32_t length, uint32_t fit, uint32_t cjk) {
    ASSERT(line || !length);
    if (fit >= length)
        return length;
    // Whole characters only.
    const char* p = line;
    // CharNextA steps over double-byte characters as a unit; one that would straddle the limit is
    // left for the next line.
    while (p < line + fit) {
        const char* q = CharNextA(p);
        if (q == p || q > line + fit)
            break;
        p = q;
    }
    uint32_t cut = (uint32_t)(p - line);
    if (cjk)
        return cut;
    // Looking at line[cut] itself keeps a word that ends exactly at the limit; the index is valid
    // because cut is less than length here. A space at position 0 is not taken, as it would give
    // an empty line. Without a usable space the word is split at cut.
    for (uint32_t k = cut; k >= 1; --k)
        if (line[k] == ' ')
            return k;
    return cut;
}

// Draws one line per call and reports in next where the following one starts, so a caller prints a
// paragraph by moving its rectangle down and passing next back in. next is set to text first, so a
// call that cannot draw reports no progress.
void OsWindowDrawText(OsWindow* owner, uint32_t font, const uint8_t color[3], const OsWindowRect* rect,
                      uint32_t flags, const char* text, const char** next) {
    ASSERT(color);
    ASSERT(rect);
    ASSERT(text);
    if (next)
        *next = text;
    WindowRecord* record = FontOwner(owner, font);
    if (!record || !record->memDc)
        return;
    HDC         dc      = record->memDc;
    HGDIOBJ     old     = SelectObject(dc, record->fonts[font].font);
    const char* lineEnd = strchr(text, '\n');
    uint32_t    length  = lineEnd ? (uint32_t)(lineEnd - text) : (uint32_t)strlen(text);
    if (flags & OS_TEXT_WRAP) {
        int  fit  = 0;
        SIZE size = {};
        int  max  = rect->right - rect->left;
        // The measurement uses the font selected above. If it fails, the whole line is taken to
        // fit.
        if (!GetTextExtentExPointA(dc, text, (int)length, max > 0 ? max : 0, &fit, nullptr, &size))
            fit = (int)length;
        length = OsWindowWrapCut(text, length, (uint32_t)(fit > 0 ? fit : 0), IsCjkSystem());
    }
    UINT align = TA_LEFT;
    int  x     = rect->left;
    // GDI places the text relative to x, so x is the right edge, the middle or the left edge to
    // match the alignment. Right wins when both right and center are set.
    if (flags & OS_TEXT_RIGHT) {
        align = TA_RIGHT;
        x     = rect->right;
    } else if (flags & OS_TEXT_CENTER) {
        align = TA_CENTER;
        x     = (rect->left + rect->right) / 2;
    }
    int y    = rect->top;
    int rows = rect->bottom - rect->top;
    if (flags & OS_TEXT_BOTTOM) {
        align |= TA_BOTTOM;
        y = rect->bottom;
    } else {
        align |= TA_TOP;
        // In a rectangle from 10 to 50, a font of height 12 starts at 10 + (40 - 12) / 2 = 24.
        // Text as tall as the rectangle or taller starts at its top.
        if ((flags & OS_TEXT_VCENTER) && (int)record->fonts[font].height < rows)
            y = rect->top + (rows - (int)record->fonts[font].height) / 2;
    }
    SetTextAlign(dc, align);
    SetBkMode(dc, TRANSPARENT);
    // The color comes blue first, like the bitmap's pixels, so {0, 0, 255} is red.
    SetTextColor(dc, RGB(color[2], color[1], color[0]));
    RECT clip = {rect->left, rect->top, rect->right, rect->bottom};
    // Wrapped lines were already cut to the width and are drawn unclipped; others are clipped to
    // the rectangle.
    ExtTextOutA(dc, x, y, (flags & OS_TEXT_WRAP) ? 0 : ETO_CLIPPED, &clip, text, length, nullptr);
    SelectObject(dc, old);
    if (next) {
        // The spaces at the break are dropped, then at most one line feed. Of two line feeds in a
        // row the second remains, so the next call yields an empty line.
        const char* p = text + length;
        while (*p == ' ')
            ++p;
        if (*p == '\n')
            ++p;
        *next = p;
    }
}

void* OsWindowGetCurrent() { return s_windows.current; }

void* OsWindowGetHandle(OsWindow* owner) { return RecordOf(owner)->window; }

void OsWindowCenter(void* window) {
    RECT rect;
    if (!window || !GetWindowRect((HWND)window, &rect))
        return;
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    // Negative positions become 0, so a window larger than the screen keeps its top left corner
    // visible: 900 wide on 800 would start at -50.
    SetWindowPos((HWND)window, nullptr, x < 0 ? 0 : x, y < 0 ? 0 : y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void OsWindowMinimize(void* window) {
    // The handle is not tied to a record, so it is checked for a window that no longer exists.
    if (window && IsWindow((HWND)window) && !IsIconic((HWND)window))
        ShowWindow((HWND)window, SW_MINIMIZE);
}

void OsWindowRestore(void* window) {
    if (window && IsWindow((HWND)window))
        ShowWindow((HWND)window, SW_RESTORE);
}
