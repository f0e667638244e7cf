// Shared state and helpers of the input-method layer (ImeInput, ImeLegacy,
// ImePayload, Ctf). Game thread only.
#pragma once
#include "base/os/win32/ime/ImeInput.h"
#include "base/os/win32/OsInput.h"
#include "base/rtl/Array.h"

#include <windows.h>
#include <imm.h>

// Private window messages posted to the OS input queue.
enum : uint32_t {
    IME_MSG_READING          = 0x8002,
    IME_MSG_CHAR             = 0x8003,
    IME_MSG_INPUT            = 0x8004,
    IME_MSG_COMPOSITION      = 0x8005,
    IME_MSG_CANDIDATE_CHANGE = 0x8006,
    IME_MSG_CANDIDATE_OPEN   = 0x8007,
    IME_MSG_CANDIDATE_CLOSE  = 0x8008,
    IME_MSG_TSF_READING      = 0x8009,
    IME_MSG_READING_CLOSE    = 0x800A,
};

enum : uint32_t {
    IME_MAX_STRING       = 255,   // composition, result and candidate strings
    IME_MAX_RUNS         = 256,
    IME_CAND_STRINGS     = 10,
    IME_CAND_HEAD        = 32,
    IME_CAND_BYTES       = IME_CAND_HEAD + IME_CAND_STRINGS * 256 * 2,
    IME_NO_SELECTION     = 0xFFFFFFFFu,
};
static_assert(IME_CAND_BYTES == 5152, "candidate payload");

struct ImeRun {
    uint32_t start;
    uint32_t end;
    uint32_t attribute;
};
static_assert(sizeof(ImeRun) == 12, "run record");

// The layer's copy of the focused edit control.
struct ImeEditState {
    uint32_t compStart = 0;
    uint32_t compEnd = 0;
    uint32_t caret = 0;
    uint32_t composing = 0;
    uint32_t blockCaret = 0;
    uint32_t runCount = 0;
    TArray<wchar_t> text;         // with its terminator
    ImeRun   runs[IME_MAX_RUNS];
};

// Operating-system entry points the layer uses. The default table calls the
// system (imm32.dll loaded from the system folder); tests install fakes. A
// null entry makes the operation that needs it do nothing.
struct ImeSystem {
    HKL  (WINAPI* GetKeyboardLayout)(DWORD thread);
    SHORT (WINAPI* GetKeyState)(int key);
    // imm32.dll
    HIMC (WINAPI* ImmGetContext)(HWND);
    BOOL (WINAPI* ImmReleaseContext)(HWND, HIMC);
    HIMC (WINAPI* ImmAssociateContext)(HWND, HIMC);
    HIMC (WINAPI* ImmCreateContext)();
    BOOL (WINAPI* ImmDestroyContext)(HIMC);
    BOOL (WINAPI* ImmGetConversionStatus)(HIMC, DWORD*, DWORD*);
    BOOL (WINAPI* ImmGetOpenStatus)(HIMC);
    LONG (WINAPI* ImmGetCompositionStringW)(HIMC, DWORD, void*, DWORD);
    DWORD (WINAPI* ImmGetCandidateListW)(HIMC, DWORD, CANDIDATELIST*, DWORD);
    // ANSI forms (systems without the wide ones): converted with the input
    // method's code page.
    LONG (WINAPI* ImmGetCompositionStringA)(HIMC, DWORD, void*, DWORD);
    DWORD (WINAPI* ImmGetCandidateListA)(HIMC, DWORD, CANDIDATELIST*, DWORD);
    UINT (WINAPI* ImmGetIMEFileNameA)(HKL, char*, UINT);
    UINT (WINAPI* ImmGetVirtualKey)(HWND);
    BOOL (WINAPI* ImmNotifyIME)(HIMC, DWORD, DWORD, DWORD);
    BOOL (WINAPI* ImmDisableTextFrameService)(DWORD);
    BOOL (WINAPI* CtfImmRestoreToolbarWnd)(DWORD);
    DWORD (WINAPI* CtfImmHideToolbarWnd)();
    // The input method's own file (one loaded at a time).
    void* (*LoadImeFile)(const char* name);
    void* (*GetImeProc)(void* module, const char* name);
    void  (*FreeImeFile)(void* module);
    // File version of the named input method file: false when it has no
    // readable version resource (or one larger than 8192 bytes).
    bool  (*ReadImeVersion)(const char* name, uint32_t* versionMs, uint32_t* versionLs);
};

// Entry points of a legacy input method file.
typedef UINT (WINAPI* ImeGetReadingStringFn)(HIMC, UINT, LPWSTR, PINT, BOOL*, PUINT);
typedef BOOL (WINAPI* ImeShowReadingWindowFn)(HIMC, BOOL);

struct ImeIdResult {
    uint32_t id;        // (major << 24) | (minor << 16) | language id
    uint32_t idLs;      // low 32 bits of the file version
    uint32_t type;      // device number or the file prefix's type
};

// Module state (ImeInitialize .. ImeShutdown).
struct ImeState {
    bool tsfAvailable = false;
    bool tsfMode = false;
    bool enabled = false;
    bool candidatesOpen = false;
    bool immLoaded = false;
    bool ansi = false;          // the ANSI composition and candidate functions are used
    HKL  layout = nullptr;
    uint32_t lang = IME_LANG_NONE;
    uint32_t vertical = 0;
    uint32_t secondFlag = 1;
    uint32_t codePage = 0;
    uint8_t  leadByte[256] = {};
    HWND window = nullptr;
    HIMC defaultContext = nullptr;
    HIMC ownContext = nullptr;
    ImeEditState* edit = nullptr;
    // Language bar hidden at load; its state is restored on leaving.
    DWORD toolbarState = 0;
    bool  toolbarHidden = false;
    // Legacy input method file.
    void* imeFile = nullptr;
    ImeGetReadingStringFn getReadingString = nullptr;
    ImeShowReadingWindowFn showReadingWindow = nullptr;
    // ImeGetId cache.
    HKL   idLayout = nullptr;
    bool  idCached = false;
    bool  idAnswer = false;
    ImeIdResult idResult{};
};

extern ImeState  s_ime;
extern ImeSystem s_sys;

// Installs a system table (tests) or the real one (null).
void ImeSetSystem(const ImeSystem* sys);

// Payload builders (ImePayload.cpp). Every result is a MemAlloc block.
void* ImeBuildComposition(const ImeEditState& edit);
struct ImeCandidateView {
    uint32_t vertical;
    uint32_t count;          // candidates in the whole list
    uint32_t secondFlag;
    uint32_t selection;
    uint32_t first;          // index of the first string shown
    uint32_t pageSize;
    const wchar_t* const* strings;  // the shown strings
    uint32_t strings_n;
};
void* ImeBuildCandidates(const ImeCandidateView& view);
// Reading string: `count` characters; error is the first character at or
// after the reported position, or IME_NO_SELECTION.
void* ImeBuildReading(uint32_t horizontal, const wchar_t* chars, uint32_t count, uint32_t error);
// Replaces text[start, end) of a zero-terminated text array with `count`
// characters; positions beyond the text are clamped to it. Returns the start
// actually used.
uint32_t ImeTextSplice(TArray<wchar_t>& text, uint32_t start, uint32_t end, const wchar_t* chars, uint32_t count);
// Maps an input method attribute to the payload's 0..6.
uint32_t ImeMapAttribute(uint32_t attribute);
// Posts a record to the OS input queue.
void ImePost(uint32_t message, uintptr_t wParam, intptr_t lParam, void* data);
// Posts a complete OS input message as IME_MSG_INPUT.
void ImePostInput(const OsInputMsg& msg);

// IMM back end helpers used by the hooks.
uint32_t ImeFilterMessage(OsInputRawMsg* raw);
uint32_t ImeTranslateMessage(const OsInputRawMsg* raw, OsInputMsg* osMsg);
uint32_t ImeTranslatePrivateMessage(const OsInputRawMsg* raw, OsInputMsg* osMsg);
uint32_t ImePeekMessage();
int32_t  ImeGetMessage(void* msg, uint32_t* swallow);
// Whether (Ctrl, Shift, virtual key) is a key the pump swallows.
bool     ImeIsSwallowedKey(bool ctrl, bool shift, uint32_t vk);
// Converts `n` ANSI bytes in the input method's code page to at most
// `maxChars` UTF-16 characters (a lead byte and its trail byte make one);
// charAt[i] (n + 1 entries, optional) receives the character index of byte i.
uint32_t ImeAnsiToWide(const char* bytes, uint32_t n, wchar_t* out, uint32_t maxChars, uint16_t* charAt);
// Candidate payload of a candidate list (IMM layout) under the current state.
void*    ImeCandidatesFromList(const CANDIDATELIST* list, uint32_t bytes);

// Legacy Chinese input methods (ImeLegacy.cpp).
void     ImeLoadReadingFunctions(HKL layout);
void     ImeUnloadReadingFunctions();
bool     ImeGetId(ImeIdResult* result);
void     ImeForgetId();
void*    ImeUpdateReading();
uint32_t ImeOnPrivateNotify(OsInputRawMsg* raw);
bool     ImeFilterChsChar(HWND window, uint32_t ch);
uint32_t ImeGetChtIndicator();
uint32_t ImeGetChsIndicator();
uint32_t ImeDeviceNumber(HKL layout);
