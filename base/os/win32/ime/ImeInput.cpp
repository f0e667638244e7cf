// The input method manager back end of the input-method layer, the choice of
// back end and the hooks into the OS input road.
//
// imm32.dll is loaded at run time from the system folder by its full path; a
// missing library or entry point makes the operations that need it do nothing.
// The wide composition and candidate functions are used where the system has
// them; elsewhere the ANSI ones, converted with the input method's code page.
#include "base/os/win32/ime/ImePrivate.h"
#include "base/os/win32/ime/Ctf.h"

#include "base/os/win32/OsKeyboard.h"
#include "base/os/win32/OsFile.h"
#include "base/os/Err.h"
#include "base/os/Mem.h"
#include "base/rtl/Log.h"

#include <cstring>
#include <new>

// Window messages are turned into OsInputMsg records here, and commands are sent on to the active
// back end. s_ime.tsfMode selects it: text services through the Ctf functions, or imm32 through
// the entry points in s_sys, whose slots may be null and are tested before use. In the imm32 case
// ImeFilterMessage updates s_ime.edit or hangs a payload on raw->data, and ImeTranslateMessage
// passes the result on. ImeInitialize must come first, ImeAttachWindow then supplies the window,
// and ImeShutdown takes everything down in reverse dependency order.
ImeState  s_ime;
ImeSystem s_sys;

namespace {

HMODULE s_imm32 = nullptr;     // the loaded imm32.dll (real system table only)
bool    s_fakeSystem = false;  // a test table is installed

void* LoadImeFileFromSystem(const char* name) {
    // The name comes from the layout's registration: only a plain file name in
    // the system folder is loaded.
    if (!name || !*name || strpbrk(name, "\\/:"))
        return nullptr;
    wchar_t wide[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, name, -1, wide, MAX_PATH))
        return nullptr;
    return OsLoadSystemLibrary(wide);
}

void* GetImeProcReal(void* module, const char* name) {
    return (void*)GetProcAddress((HMODULE)module, name);
}

void FreeImeFileReal(void* module) {
    FreeLibrary((HMODULE)module);
}

bool ReadImeVersionReal(const char* name, uint32_t* ms, uint32_t* ls) {
    char path[MAX_PATH];
    UINT n = GetSystemDirectoryA(path, MAX_PATH);
    // The sum counts the separator, and the >= leaves room for the terminator: with a 19-character
    // system path the longest accepted name is 239 characters. The name must not be null.
    if (!n || n + 1 + strlen(name) >= MAX_PATH || strpbrk(name, "\\/:"))
        return false;
    path[n] = '\\';
    strcpy(path + n + 1, name);
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &handle);
    // The version data is read into a fixed 8192-byte block, so a larger resource counts as
    // unreadable.
    if (!size || size > 8192)
        return false;
    uint8_t block[8192];
    VS_FIXEDFILEINFO* info = nullptr;
    UINT infoBytes = 0;
    if (!GetFileVersionInfoA(path, 0, size, block) ||
        !VerQueryValueA(block, "\\", (void**)&info, &infoBytes) || infoBytes < sizeof(*info))
        return false;
    *ms = info->dwFileVersionMS;
    *ls = info->dwFileVersionLS;
    return true;
}

// Fills only the entries that don't come from imm32.dll. The Imm slots stay null until LoadImm32
// sets them, which is how callers notice a missing library.
ImeSystem RealSystem() {
    ImeSystem sys{};
    sys.GetKeyboardLayout = GetKeyboardLayout;
    sys.GetKeyState = GetKeyState;
    sys.LoadImeFile = LoadImeFileFromSystem;
    sys.GetImeProc = GetImeProcReal;
    sys.FreeImeFile = FreeImeFileReal;
    sys.ReadImeVersion = ReadImeVersionReal;
    return sys;
}

// Stores null when the entry point doesn't exist, so a slot has to be tested before it is called.
template <class F>
void Entry(F* slot, const char* name) {
    *slot = (F)(void*)GetProcAddress(s_imm32, name);
}

// Loads imm32.dll and its entry points (once).
void LoadImm32() {
    if (s_ime.immLoaded)
        return;
    // Set before the attempt, so a failed load isn't tried again until UnloadImm32 clears the
    // flag.
    s_ime.immLoaded = true;
    // A test table brings its own entries, and nothing may be written over them.
    if (s_fakeSystem)
        return;
    s_imm32 = OsLoadSystemLibrary(L"imm32.dll");
    if (!s_imm32) {
        LogMsg(2, "Ime: imm32.dll not loaded (%lu)", GetLastError());
        return;
    }
    Entry(&s_sys.ImmGetContext, "ImmGetContext");
    Entry(&s_sys.ImmReleaseContext, "ImmReleaseContext");
    Entry(&s_sys.ImmAssociateContext, "ImmAssociateContext");
    Entry(&s_sys.ImmCreateContext, "ImmCreateContext");
    Entry(&s_sys.ImmDestroyContext, "ImmDestroyContext");
    Entry(&s_sys.ImmGetConversionStatus, "ImmGetConversionStatus");
    Entry(&s_sys.ImmGetOpenStatus, "ImmGetOpenStatus");
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Any NT system qualifies, and otherwise any version above 4.0: 4.10 is wide, 4.0 is ANSI. A
    // failed version query also falls back to ANSI.
    bool wide = GetVersionExA(&info) &&
                (info.dwPlatformId == VER_PLATFORM_WIN32_NT || info.dwMajorVersion > 4 ||
                 (info.dwMajorVersion == 4 && info.dwMinorVersion != 0));
#pragma GCC diagnostic pop
    // Only one family of functions is loaded below, so each later choice between the A and W slots
    // must follow this flag.
    s_ime.ansi = !wide;
    if (wide) {
        Entry(&s_sys.ImmGetCompositionStringW, "ImmGetCompositionStringW");
        Entry(&s_sys.ImmGetCandidateListW, "ImmGetCandidateListW");
    } else {
        Entry(&s_sys.ImmGetCompositionStringA, "ImmGetCompositionStringA");
        Entry(&s_sys.ImmGetCandidateListA, "ImmGetCandidateListA");
    }
    Entry(&s_sys.ImmGetIMEFileNameA, "ImmGetIMEFileNameA");
    Entry(&s_sys.ImmGetVirtualKey, "ImmGetVirtualKey");
    Entry(&s_sys.ImmNotifyIME, "ImmNotifyIME");
    Entry(&s_sys.ImmDisableTextFrameService, "ImmDisableTextFrameService");
    Entry(&s_sys.CtfImmRestoreToolbarWnd, "CtfImmRestoreToolbarWnd");
    Entry(&s_sys.CtfImmHideToolbarWnd, "CtfImmHideToolbarWnd");
}

void UnloadImm32() {
    if (!s_ime.immLoaded)
        return;
    s_ime.immLoaded = false;
    if (s_fakeSystem)
        return;
    ImeSystem keep = RealSystem();
    // The table goes back to its imm32-free form before the library is freed, so no slot points
    // into an unloaded module. Contexts must be given back before this, since LeaveImm needs those
    // slots.
    s_sys = keep;
    if (s_imm32)
        FreeLibrary(s_imm32);
    s_imm32 = nullptr;
}

void HideToolbar() {
    if (s_ime.tsfAvailable)
        return;
    if (s_sys.ImmDisableTextFrameService)
        s_sys.ImmDisableTextFrameService(0xFFFFFFFFu);
    if (!s_sys.CtfImmHideToolbarWnd)
        return;
    // Bit 0 of the returned state decides. When set, the state is kept for RestoreToolbar; when
    // clear, the call is undone at once and the toolbar doesn't count as hidden.
    DWORD state = s_sys.CtfImmHideToolbarWnd();
    if (state & 1) {
        s_ime.toolbarState = state;
        s_ime.toolbarHidden = true;
    } else if (s_sys.CtfImmRestoreToolbarWnd) {
        s_sys.CtfImmRestoreToolbarWnd(state);
    }
}

// toolbarHidden stays set, so that ImeOnSetFocus hides the toolbar again after a focus loss has
// restored it.
void RestoreToolbar() {
    if (s_ime.toolbarHidden && s_sys.CtfImmRestoreToolbarWnd)
        s_sys.CtfImmRestoreToolbarWnd(s_ime.toolbarState);
}

HKL CurrentLayout() {
    return s_sys.GetKeyboardLayout ? s_sys.GetKeyboardLayout(0) : nullptr;
}

bool KeyHeld(int vk) {
    // The high bit of GetKeyState means the key is down; the low bit is only the toggle state.
    return s_sys.GetKeyState && (s_sys.GetKeyState(vk) & 0x8000) != 0;
}

// Takes the window's default context away and makes the layer's own one.
void EnterImm() {
    LoadImm32();
    HWND window = s_ime.window;
    if (!window)
        return;
    if (s_sys.ImmAssociateContext) {
        // The call returns the context that was associated before. A default context already held
        // is kept, since a later call could get back null or the layer's own context instead.
        HIMC old = s_sys.ImmAssociateContext(window, nullptr);
        if (!s_ime.defaultContext)
            s_ime.defaultContext = old;
    }
    if (!s_ime.ownContext && s_sys.ImmCreateContext)
        s_ime.ownContext = s_sys.ImmCreateContext();
}

// Gives the window its default context back and drops the own one.
void LeaveImm() {
    if (s_ime.window && s_ime.defaultContext && s_sys.ImmAssociateContext)
        s_sys.ImmAssociateContext(s_ime.window, s_ime.defaultContext);
    s_ime.defaultContext = nullptr;
    if (s_ime.ownContext && s_sys.ImmDestroyContext)
        s_sys.ImmDestroyContext(s_ime.ownContext);
    s_ime.ownContext = nullptr;
}

// Caches what depends on the layout: language class, writing direction, code page and lead-byte
// table. Candidate and composition code reads these cached values instead of asking for the layout
// again.
void SetLanguageFlags(HKL layout) {
    s_ime.layout = layout;
    s_ime.secondFlag = 1;
    s_ime.lang = ImeClassifyLayout((uintptr_t)layout);
    switch (s_ime.lang) {
        case IME_LANG_CHT:
            s_ime.vertical = 1;
            // Only traditional Chinese can clear this flag, and only when the layout's device
            // number is 6.
            s_ime.secondFlag = ImeDeviceNumber(layout) == 6 ? 0 : 1;
            break;
        case IME_LANG_JPN: s_ime.vertical = 1; break;
        case IME_LANG_KOR: s_ime.vertical = 0; break;
        case IME_LANG_CHS: {
            ImeIdResult id;
            // Simplified Chinese is horizontal when ImeGetId succeeds and vertical when it
            // doesn't.
            s_ime.vertical = ImeGetId(&id) ? 0 : 1;
            break;
        }
        default: break;
    }
    char number[12] = {};
    LCID locale = MAKELCID(LOWORD((uintptr_t)layout), SORT_DEFAULT);
    uint32_t codePage = 0;
    // A failed query leaves code page 0, which ImeAnsiToWide replaces with the system's ANSI code
    // page.
    if (GetLocaleInfoA(locale, LOCALE_IDEFAULTANSICODEPAGE, number, 10))
        codePage = (uint32_t)strtoul(number, nullptr, 10);
    // The 256-entry lead-byte table depends on the code page alone, so two layouts sharing one
    // don't rebuild it.
    if (codePage != s_ime.codePage) {
        s_ime.codePage = codePage;
        for (uint32_t b = 0; b < 256; ++b)
            s_ime.leadByte[b] = IsDBCSLeadByteEx(codePage, (BYTE)b) ? 1 : 0;
    }
}

// Status of the input method for the current layout (type 8's third value).
uint32_t OnLanguageChange(HKL layout) {
    HIMC context = s_sys.ImmGetContext && s_ime.window ? s_sys.ImmGetContext(s_ime.window) : nullptr;
    bool open = context && s_sys.ImmGetOpenStatus && s_sys.ImmGetOpenStatus(context);
    DWORD conversion = 0, sentence = 0;
    if (context && s_sys.ImmGetConversionStatus)
        s_sys.ImmGetConversionStatus(context, &conversion, &sentence);
    // The flags are refreshed before s_ime.lang is read below, otherwise the open test would use
    // the previous layout's language.
    if (layout != s_ime.layout)
        SetLanguageFlags(layout);
    uint32_t lang = s_ime.lang;
    // For Korean and Chinese an open input method outside native mode counts as closed. Japanese
    // isn't tested this way and stays open.
    if (open && !(conversion & IME_CMODE_NATIVE) &&
        (lang == IME_LANG_KOR || lang == IME_LANG_CHT || lang == IME_LANG_CHS))
        open = false;
    if (context && s_sys.ImmReleaseContext)
        s_sys.ImmReleaseContext(s_ime.window, context);
    if (!open)
        return 0;
    uint32_t indicator = lang == IME_LANG_CHT ? ImeGetChtIndicator()
                       : lang == IME_LANG_CHS ? ImeGetChsIndicator() : 0;
    // Bit 0 means open and the indicator starts at bit 16: indicator 3 gives 0x00030001. Languages
    // without an indicator give plain 1.
    return 1 | (indicator << 16);
}

void StatusMessage(HKL layout, OsInputMsg* osMsg) {
    // Runs first because it also updates s_ime.lang, which is sent as value4.
    uint32_t status = OnLanguageChange(layout);
    *osMsg = OsInputMsg{};
    osMsg->type = OS_INPUT_IME_STATUS;
    osMsg->value3 = status;
    osMsg->value4 = s_ime.lang;
}

// A double-byte character takes two bytes, so the ANSI buffers are twice as long as the wide ones.
enum : uint32_t { ANSI_MAX_BYTES = 2 * IME_MAX_STRING };

// CompPart calls its slot without a test, so this has to be true before CompPart is used.
bool HasCompFunctions() {
    return s_ime.ansi ? s_sys.ImmGetCompositionStringA != nullptr : s_sys.ImmGetCompositionStringW != nullptr;
}

LONG CompPart(HIMC context, DWORD part, void* buffer, DWORD bytes) {
    return s_ime.ansi ? s_sys.ImmGetCompositionStringA(context, part, buffer, bytes)
                      : s_sys.ImmGetCompositionStringW(context, part, buffer, bytes);
}

// Reads a composition-string part (up to 255 characters); its length.
// charAt (ANSI only, ANSI_MAX_BYTES + 1 entries) maps byte to character indexes.
uint32_t ReadCompString(HIMC context, DWORD part, wchar_t* buffer, uint16_t* charAt = nullptr) {
    // ANSI text is read as bytes and converted afterwards. On either path the buffer gets no
    // terminator, so callers work with the returned length.
    if (s_ime.ansi) {
        char bytes[ANSI_MAX_BYTES];
        LONG got = CompPart(context, part, bytes, sizeof(bytes));
        // The system reports errors as negative values; these become length 0, the same as an
        // empty string.
        uint32_t n = got > 0 ? ((uint32_t)got < ANSI_MAX_BYTES ? (uint32_t)got : ANSI_MAX_BYTES) : 0;
        return ImeAnsiToWide(bytes, n, buffer, IME_MAX_STRING, charAt);
    }
    LONG bytes = CompPart(context, part, buffer, IME_MAX_STRING * sizeof(wchar_t));
    if (bytes <= 0)
        return 0;
    uint32_t n = (uint32_t)bytes / sizeof(wchar_t);
    return n < IME_MAX_STRING ? n : IME_MAX_STRING;
}

// Position reported by the input method in characters (bytes in ANSI).
uint32_t CharIndex(LONG value, const uint16_t* charAt) {
    if (value <= 0)
        return 0;
    if (!s_ime.ansi)
        return (uint32_t)value;
    return charAt[(uint32_t)value < ANSI_MAX_BYTES ? (uint32_t)value : ANSI_MAX_BYTES];
}

// Turns clause boundaries into runs of text positions with a mapped attribute. UpdateComposition
// must already have set e.compStart to the new start, because the runs are shifted by it at the
// end.
void UpdateClauses(HIMC context, uint32_t length, const uint16_t* charAt) {
    ImeEditState& e = *s_ime.edit;
    uint8_t attrs[ANSI_MAX_BYTES] = {};
    DWORD clauses[IME_MAX_RUNS] = {};
    LONG attrBytes = CompPart(context, GCS_COMPATTR, attrs, s_ime.ansi ? (DWORD)ANSI_MAX_BYTES : (DWORD)IME_MAX_STRING);
    LONG clauseBytes = CompPart(context, GCS_COMPCLAUSE, clauses, sizeof(clauses));
    uint32_t nAttrs = attrBytes > 0 ? (uint32_t)attrBytes : 0;
    // The system returns a size in bytes and each boundary is a DWORD, hence the division by 4.
    uint32_t nClauses = clauseBytes > 0 ? (uint32_t)clauseBytes / 4 : 0;
    if (nClauses > IME_MAX_RUNS)
        nClauses = IME_MAX_RUNS;
    if (s_ime.ansi) {
        // Byte attributes and byte clause positions to characters: a lead
        // byte and its trail byte count as one character.
        uint32_t n = 0;
        // Compacts in place, which works because n never passes b. An attribute is kept only where
        // the character index changes, so charAt 0, 1, 1, 2 keeps bytes 0, 1 and 3.
        for (uint32_t b = 0; b < nAttrs && b < ANSI_MAX_BYTES; ++b)
            if (!b || charAt[b] != charAt[b - 1])
                attrs[n++] = attrs[b];
        nAttrs = n;
        for (uint32_t i = 0; i < nClauses; ++i)
            clauses[i] = CharIndex((LONG)(clauses[i] < (DWORD)ANSI_MAX_BYTES ? clauses[i] : (DWORD)ANSI_MAX_BYTES), charAt);
    }
    e.runCount = 0;
    if (nClauses < 1)
        return;
    // Each pair of neighbouring boundaries makes a run: 0, 2, 5 with length 5 gives 0 to 2 and 2
    // to 5. Starts beyond the text end the loop, while empty or reversed pairs are skipped.
    for (uint32_t i = 0; i + 1 < nClauses && e.runCount < IME_MAX_RUNS; ++i) {
        uint32_t c = clauses[i], d = clauses[i + 1];
        if (c >= length)
            break;
        if (d > length)
            d = length;
        if (d <= c)
            continue;
        // A clause takes the attribute of its first character, or 0 when the attribute data is
        // shorter than the text.
        uint32_t attribute = c < nAttrs ? attrs[c] : 0;
        e.runs[e.runCount++] = ImeRun{c, d, ImeMapAttribute(attribute)};
    }
    // When the final boundary lies before the end of the text, the rest becomes one more run with
    // value 0. With boundaries 0, 2, 5 and length 5 there is no rest.
    uint32_t last = clauses[nClauses - 1];
    if (last < length && e.runCount < IME_MAX_RUNS)
        e.runs[e.runCount++] = ImeRun{last, length, 0};
    for (uint32_t i = 0; i < e.runCount; ++i) {
        e.runs[i].start += e.compStart;
        e.runs[i].end += e.compStart;
    }
}

// Applies a WM_IME_COMPOSITION to the edit state; the flags come from the message's lParam and say
// which strings are present. The message for the game is built later from that state by
// ImeTranslateMessage.
void UpdateComposition(uintptr_t flags) {
    ImeEditState* e = s_ime.edit;
    if (!e || !(flags & (GCS_RESULTSTR | GCS_COMPSTR)) || !s_sys.ImmGetContext || !HasCompFunctions())
        return;
    HIMC context = s_sys.ImmGetContext(s_ime.window);
    if (!context)
        return;
    wchar_t buffer[IME_MAX_STRING];
    // One message can carry both strings, so the result is committed first and the new composition
    // starts behind it. A result of two characters placed at 4 moves compStart, compEnd and caret
    // to 6.
    if (flags & GCS_RESULTSTR) {
        uint32_t n = ReadCompString(context, GCS_RESULTSTR, buffer);
        uint32_t start = ImeTextSplice(e->text, e->compStart, e->compEnd, buffer, n);
        e->compStart = e->compEnd = e->caret = start + n;
        e->composing = 0;
    }
    if (flags & GCS_COMPSTR) {
        ImeIdResult id;
        // Traditional Chinese without a known id shows its composition string as a reading: it is
        // posted as a separate message and the edit text stays untouched.
        if (s_ime.lang == IME_LANG_CHT && !ImeGetId(&id)) {
            uint32_t n = ReadCompString(context, GCS_COMPSTR, buffer);
            ImePost(IME_MSG_READING, 0, 0, ImeBuildReading(1, buffer, n, IME_NO_SELECTION));
        } else {
            uint16_t charAt[ANSI_MAX_BYTES + 1] = {};
            uint32_t n = ReadCompString(context, GCS_COMPSTR, buffer, charAt);
            // The cursor position is the return value itself, so no buffer is passed. In ANSI mode
            // it counts bytes and goes through CharIndex.
            LONG cursor = CompPart(context, GCS_CURSORPOS, nullptr, 0);
            uint32_t start = ImeTextSplice(e->text, e->compStart, e->compEnd, buffer, n);
            uint32_t at = CharIndex(cursor, charAt);
            e->compStart = start;
            // The caret is kept inside the composition even when the reported cursor lies behind
            // the text.
            e->caret = start + (at < n ? at : n);
            e->blockCaret = s_ime.lang == IME_LANG_KOR ? 1 : 0;
            e->compEnd = start + n;
            e->composing = 1;
            if (s_ime.lang == IME_LANG_JPN)
                UpdateClauses(context, n, charAt);
        }
    }
    if (s_sys.ImmReleaseContext)
        s_sys.ImmReleaseContext(s_ime.window, context);
}

// A wide copy of an ANSI candidate list; null when the list is malformed.
CANDIDATELIST* WideCandidateList(const CANDIDATELIST* list, uint32_t bytes, uint32_t* outBytes) {
    uint32_t size = list->dwSize < bytes ? list->dwSize : bytes;
    uint32_t headBytes = (uint32_t)offsetof(CANDIDATELIST, dwOffset);
    if (size < headBytes)
        return nullptr;
    // No more entries are read than the offset table can hold within the list's size.
    uint32_t count = list->dwCount < (size - headBytes) / 4 ? list->dwCount : (size - headBytes) / 4;
    // The 24-byte head plus 4 bytes per entry is always even: 3 entries put the first string at
    // 36. ImeCandidatesFromList refuses odd offsets, so this evenness matters.
    uint32_t wideHead = headBytes + 4 * count;
    uint32_t total = wideHead + 2 * (size + count);
    CANDIDATELIST* wide = (CANDIDATELIST*)MEMALLOC(total, MEM_FLAG_ZERO);
    memcpy(wide, list, headBytes);
    uint32_t at = wideHead;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = list->dwOffset[i];
        wide->dwOffset[i] = at;
        if (offset < headBytes || offset >= size)
            continue;
        const char* s = (const char*)list + offset;
        uint32_t n = 0;
        // Stops at the terminator or at the end of the list, whichever comes first.
        while (offset + n < size && s[n])
            ++n;
        wchar_t* out = (wchar_t*)((uint8_t*)wide + at);
        uint32_t chars = ImeAnsiToWide(s, n, out, n, nullptr);
        out[chars] = 0;
        at += 2 * (chars + 1);
    }
    wide->dwSize = at;
    wide->dwCount = count;
    *outBytes = at;
    return wide;
}

// Returns 1 on every path. A failure shows only as raw->data left unset, and WithPayload then
// drops the message.
uint32_t UpdateCandidates(OsInputRawMsg* raw) {
    auto getList = s_ime.ansi ? s_sys.ImmGetCandidateListA : s_sys.ImmGetCandidateListW;
    if (!s_sys.ImmGetContext || !getList)
        return 1;
    HIMC context = s_sys.ImmGetContext(s_ime.window);
    if (!context)
        return 1;
    // The first call asks for the size only. Sizes too small for the structure, or of 1 MB and
    // more, are ignored.
    DWORD bytes = getList(context, 0, nullptr, 0);
    if (bytes >= sizeof(CANDIDATELIST) && bytes < 0x100000) {
        CANDIDATELIST* list = (CANDIDATELIST*)MEMALLOC(bytes, MEM_FLAG_ZERO);
        DWORD got = getList(context, 0, list, bytes);
        // The list can change between the two calls, so the second size is checked against the
        // buffer as well.
        if (got >= sizeof(CANDIDATELIST) && got <= bytes) {
            uint32_t wideBytes = got;
            CANDIDATELIST* wide = s_ime.ansi ? WideCandidateList(list, got, &wideBytes) : list;
            if (wide)
                raw->data = ImeCandidatesFromList(wide, wideBytes);
            // In wide mode both names refer to the same block, which is freed once below; only a
            // converted copy is freed here.
            if (wide != list)
                MemFree(wide);
        }
        MemFree(list);
    }
    if (s_sys.ImmReleaseContext)
        s_sys.ImmReleaseContext(s_ime.window, context);
    return 1;
}

uint32_t FilterNotify(OsInputRawMsg* raw) {
    switch (raw->wParam) {
        case IMN_CLOSESTATUSWINDOW: case IMN_OPENSTATUSWINDOW:
        case IMN_SETCONVERSIONMODE: case IMN_SETOPENSTATUS:
            return 0;
        case IMN_OPENCANDIDATE: case IMN_CHANGECANDIDATE:
            // lParam is a bit mask of candidate lists. Only the value 1, list 0 alone, is handled,
            // and that is the list UpdateCandidates reads.
            if (raw->lParam != 1)
                return 0;
            s_ime.candidatesOpen = true;
            return UpdateCandidates(raw);
        case IMN_CLOSECANDIDATE: {
            if (raw->lParam != 1)
                return 0;
            s_ime.candidatesOpen = false;
            ImeIdResult id;
            if (s_ime.lang == IME_LANG_CHS) {
                ImeGetId(&id);
                return id.type == 16 ? 0 : 1;
            }
            return 1;
        }
        case IMN_PRIVATE: return ImeOnPrivateNotify(raw);
        default: return 1;
    }
}

void SwitchBackEnd(HKL layout) {
    // Input method layouts have 0xE in their top four bits: 0xE0010411 goes to the input method
    // manager, 0x04110411 to text services.
    if ((uintptr_t)layout < 0xE0000000u) {
        if (s_ime.tsfMode)
            return;
        // The contexts go back first, because LeaveImm still needs the imm32 entries that
        // UnloadImm32 clears.
        LeaveImm();
        ImeUnloadReadingFunctions();
        UnloadImm32();
        s_ime.tsfMode = true;
        // The enabled state belongs to the layer, not to one back end, so it is applied again
        // after each change.
        if (s_ime.enabled)
            CtfEnable();
        else
            CtfDisable();
        return;
    }
    if (s_ime.tsfMode)
        CtfDisable();
    s_ime.tsfMode = false;
    EnterImm();
    // EnterImm leaves the window without a context; the own one is attached only if input is
    // enabled at this point.
    if (s_sys.ImmAssociateContext && s_ime.window)
        s_sys.ImmAssociateContext(s_ime.window, s_ime.enabled ? s_ime.ownContext : nullptr);
}

// Payload-carrying message into *osMsg; false (and nothing) without payload.
bool WithPayload(const OsInputRawMsg* raw, uint32_t type, OsInputMsg* osMsg) {
    if (!raw->data)
        return false;
    osMsg->type = type;
    osMsg->data = raw->data;
    return true;
}

// The initialisers are positional and must stay in the order of the members of OsInputImeHooks.
const OsInputImeHooks s_hooks = {
    ImeFilterMessage, ImeTranslateMessage, ImeTranslatePrivateMessage, ImePeekMessage, ImeGetMessage,
    ImeOnSetFocus, ImeOnKillFocus,
};

// Both modifiers must match exactly, which is why Ctrl+F10 and Ctrl+Shift+F10 each have a row.
struct SwallowRow { bool ctrl; bool shift; uint8_t vk; };
const SwallowRow s_swallow[] = {
    {true, false, VK_BACK}, {true, false, '8'}, {true, false, 'Y'}, {true, false, VK_SPACE},
    {true, false, VK_DELETE}, {false, false, VK_APPS}, {false, false, VK_F2}, {false, false, VK_F3},
    {false, false, VK_F4}, {false, false, VK_F5}, {false, true, VK_F6}, {true, false, VK_F7},
    {false, true, VK_F7}, {false, true, VK_F8}, {true, false, VK_F9}, {true, false, VK_F10},
    {true, true, VK_F10}, {true, false, VK_F11}, {true, false, VK_F12},
};
static_assert(sizeof(s_swallow) / sizeof(s_swallow[0]) == 19, "19 swallowed keys");

}  // namespace

void ImeSetSystem(const ImeSystem* sys) {
    // Must run before s_fakeSystem changes, because that flag tells UnloadImm32 whether there is a
    // real library to free.
    UnloadImm32();
    s_fakeSystem = sys != nullptr;
    s_sys = sys ? *sys : RealSystem();
}

// Converts one character at a time, so that charAt can record which character each byte belongs
// to. charAt needs n + 1 entries, and out gets no terminator.
uint32_t ImeAnsiToWide(const char* bytes, uint32_t n, wchar_t* out, uint32_t maxChars, uint16_t* charAt) {
    uint32_t chars = 0, b = 0;
    while (b < n && chars < maxChars) {
        // leadByte comes from SetLanguageFlags. In code page 932 the bytes 41 82 A0 42 take widths
        // 1, 2, 1, giving 3 characters. A lead byte at the very end has no partner and counts as a
        // single byte.
        uint32_t width = s_ime.leadByte[(uint8_t)bytes[b]] && b + 1 < n ? 2 : 1;
        if (charAt)
            for (uint32_t k = 0; k < width; ++k)
                charAt[b + k] = (uint16_t)chars;
        wchar_t wc = 0;
        // An unconvertible character becomes a question mark rather than vanishing, so the
        // character indexes stay in step.
        if (MultiByteToWideChar(s_ime.codePage ? s_ime.codePage : CP_ACP, 0, bytes + b, (int)width, &wc, 1) != 1)
            wc = L'?';
        out[chars++] = wc;
        b += width;
    }
    // Also covers position n, so that a cursor behind the last byte maps to the character count,
    // and bytes left over once maxChars is reached.
    if (charAt)
        for (; b <= n; ++b)
            charAt[b] = (uint16_t)chars;
    return chars;
}

// Only the low word counts, so a full layout handle and a bare language id both work. 0xE0010411
// has primary language 0x11 and is Japanese; 0x0404 has sublanguage 1 and is traditional Chinese,
// 0x0804 has 2 and is simplified, and 0x0C04 has 3 and gives none.
uint32_t ImeClassifyLayout(uintptr_t layout) {
    uint32_t langId = (uint32_t)(layout & 0xFFFF);
    switch (PRIMARYLANGID(langId)) {
        case 0x04:
            switch (SUBLANGID(langId)) {
                case 1: return IME_LANG_CHT;
                case 2: return IME_LANG_CHS;
                default: return IME_LANG_NONE;
            }
        case 0x11: return IME_LANG_JPN;
        case 0x12: return IME_LANG_KOR;
        default: return IME_LANG_NONE;
    }
}

void* ImeCandidatesFromList(const CANDIDATELIST* list, uint32_t bytes) {
    // Offsets and counts come from the input method: every string is read
    // only inside the list's own size.
    uint32_t size = list->dwSize < bytes ? list->dwSize : bytes;
    uint32_t headBytes = (uint32_t)offsetof(CANDIDATELIST, dwOffset);
    uint32_t count = list->dwCount;
    if (size < headBytes || count > (size - headBytes) / 4)
        count = size < headBytes ? 0 : (size - headBytes) / 4;
    // Gives null for an offset inside the head, behind the end or odd, and for a string with no
    // terminator before the end of the list.
    auto stringAt = [&](uint32_t i) -> const wchar_t* {
        uint32_t offset = list->dwOffset[i];
        if (offset < headBytes || offset >= size || (offset & 1))
            return nullptr;
        const wchar_t* s = (const wchar_t*)((const uint8_t*)list + offset);
        uint32_t room = (size - offset) / 2;
        for (uint32_t k = 0; k < room; ++k)
            if (!s[k])
                return s;
        return nullptr;
    };
    uint32_t selection = list->dwSelection;
    uint32_t pageSize = list->dwPageSize < (DWORD)IME_CAND_STRINGS ? (uint32_t)list->dwPageSize : (uint32_t)IME_CAND_STRINGS;
    uint32_t first = list->dwPageStart;
    ImeIdResult id{};
    bool known = (s_ime.lang == IME_LANG_CHT || s_ime.lang == IME_LANG_CHS) && ImeGetId(&id);
    // Japanese lists whose selection isn't the page start get the page recomputed: selection 13
    // with page size 9 gives 13 - 4 = 9. Page size 0 avoids the division and shows no strings.
    if (s_ime.lang == IME_LANG_JPN && selection != first)
        first = pageSize ? selection - selection % pageSize : count;
    // The type is looked at even when ImeGetId reports failure, so type 4 is paged this way too.
    if (s_ime.lang == IME_LANG_CHS && (known || id.type == 4)) {
        // Pages whose strings add up to at most 9 characters.
        uint32_t pageStart = 0, chars = 0, shown = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const wchar_t* s = stringAt(i);
            uint32_t len = s ? (uint32_t)wcslen(s) : 0;
            // With lengths 4, 4, 3, 2 and selection 2, the third string would make 11, so a page
            // starts at 2 and ends up with two strings. The i > pageStart test lets a string
            // longer than 9 have a page to itself.
            if (i > pageStart && chars + len > 9) {
                // The page holding the selection is complete here, so pageStart and shown already
                // describe it.
                if (selection < i)
                    break;
                pageStart = i;
                chars = 0;
            }
            chars += len;
            shown = i + 1 - pageStart;
        }
        first = pageStart;
        pageSize = shown < IME_CAND_STRINGS ? shown : IME_CAND_STRINGS;
    }
    const wchar_t* strings[IME_CAND_STRINGS];
    uint32_t n = 0;
    for (uint32_t i = first; i < count && n < pageSize; ++i) {
        const wchar_t* s = stringAt(i);
        strings[n++] = s ? s : L"";
    }
    // Korean never reports a selection, and Chinese does so only when the input method was
    // identified.
    bool noSelection = s_ime.lang == IME_LANG_KOR ||
                       ((s_ime.lang == IME_LANG_CHT || s_ime.lang == IME_LANG_CHS) && !known);
    ImeCandidateView view{s_ime.vertical, list->dwCount, s_ime.secondFlag,
                          noSelection ? IME_NO_SELECTION : selection, first, pageSize, strings, n};
    // The strings still point into the list, so the caller may free it only after this returns.
    return ImeBuildCandidates(view);
}

void ImeInitialize() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    bool nt6 = GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 6;
#pragma GCC diagnostic pop
    // A test table installed with ImeSetSystem survives initialisation; otherwise the table starts
    // without imm32 entries.
    if (!s_fakeSystem)
        s_sys = RealSystem();
    s_ime = ImeState{};
    if (nt6 && CtfInitialize()) {
        s_ime.tsfAvailable = true;
        s_ime.tsfMode = (uintptr_t)CurrentLayout() < 0x20000000u;
    }
    if (!s_ime.tsfMode) {
        // The toolbar and reading functions below work through imm32 entries, so the library is
        // loaded first.
        LoadImm32();
        HideToolbar();
        ImeLoadReadingFunctions(CurrentLayout());
    }
    // Placement new into the layer's own heap; ImeShutdown has to match it with an explicit
    // destructor call and MemFree.
    s_ime.edit = new (MEMALLOC(sizeof(ImeEditState), 0)) ImeEditState;
    // The text always ends with a zero element, also when it is empty, and ImeSetText restores it
    // after each replacement.
    s_ime.edit->text.Add(0);
    // The hooks go in last, so that no message arrives before the edit state exists.
    OsInputSetImeHooks(&s_hooks);
}

void ImeAttachWindow(void* window) {
    // Stored first, because EnterImm takes the window from s_ime.
    s_ime.window = (HWND)window;
    if (s_ime.tsfAvailable)
        CtfAttachWindow(window);
    if (!s_ime.tsfMode)
        EnterImm();
}

void ImeShutdown(void* window) {
    // A non-null edit marks the layer as initialised, so a second call does nothing. A window
    // other than the attached one is ignored as well.
    if (!s_ime.edit || (s_ime.window && s_ime.window != (HWND)window))
        return;
    // The hooks come out first, so no message reaches the state being torn down. LeaveImm and
    // RestoreToolbar both need imm32 entries and therefore run before UnloadImm32.
    OsInputSetImeHooks(nullptr);
    LeaveImm();
    if (s_ime.tsfAvailable)
        CtfShutdown();
    if (s_ime.edit) {
        s_ime.edit->~ImeEditState();
        MemFree(s_ime.edit);
    }
    s_ime.edit = nullptr;
    RestoreToolbar();
    ImeUnloadReadingFunctions();
    UnloadImm32();
    s_ime = ImeState{};
}

// Returns 1 for a known command and 0 for an unknown one; whether the input method carried it out
// isn't reported.
uint32_t ImeCommand(void* window, uint32_t command, uint32_t index, uint32_t candidate) {
    switch (command) {
        case IME_CMD_DISABLE: ImeDisable(window); return 1;
        case IME_CMD_ENABLE: ImeEnable(window); return 1;
        case IME_CMD_CLOSE_CANDIDATES: ImeCloseCandidates(window, index); return 1;
        case IME_CMD_SELECT_CANDIDATE: ImeSelectCandidate(window, index, candidate); return 1;
        case IME_CMD_SELECT_CANDIDATE_PAGE: ImeSelectCandidatePage(window, index, candidate); return 1;
        case IME_CMD_CANCEL_COMPOSITION: ImeCancelComposition(window); return 1;
        case IME_CMD_COMPLETE_COMPOSITION: ImeCompleteComposition(window); return 1;
        default: return 0;
    }
}

// Acts on the layer's own context, so nothing happens until EnterImm has created one.
static void Notify(DWORD action, DWORD index, DWORD value) {
    if (s_ime.ownContext && s_sys.ImmNotifyIME)
        s_sys.ImmNotifyIME(s_ime.ownContext, action, index, value);
}

void ImeEnable(void* window) {
    // Recorded even if nothing can be attached now, since SwitchBackEnd and ImeOnSetFocus apply
    // the flag later.
    s_ime.enabled = true;
    if (s_ime.tsfMode)
        CtfEnable();
    else if (s_sys.ImmAssociateContext && window)
        s_sys.ImmAssociateContext((HWND)window, s_ime.ownContext);
}

// Associating a null context detaches the input method from the window while the own context lives
// on for the next ImeEnable.
void ImeDisable(void* window) {
    s_ime.enabled = false;
    if (s_ime.tsfMode)
        CtfDisable();
    else if (s_sys.ImmAssociateContext && window)
        s_sys.ImmAssociateContext((HWND)window, nullptr);
}

void ImeCloseCandidates(void*, uint32_t index) {
    if (s_ime.tsfMode)
        CtfCancelCandidates();
    else
        Notify(NI_CLOSECANDIDATE, index, 0);
}

void ImeSelectCandidate(void*, uint32_t index, uint32_t candidate) {
    if (s_ime.tsfMode)
        CtfSelectCandidate(candidate);
    else
        Notify(NI_SELECTCANDIDATESTR, index, candidate);
}

void ImeSelectCandidatePage(void*, uint32_t index, uint32_t candidate) {
    if (s_ime.tsfMode)
        return;
    // Selects the candidate and then makes it the first one of its page, so both notifications
    // carry the same candidate number.
    Notify(NI_SELECTCANDIDATESTR, index, candidate);
    Notify(NI_SETCANDIDATE_PAGESTART, index, candidate);
}

// Text services have a single way to end a composition, so there cancelling and completing make
// the same call; the two differ only for imm32.
void ImeCancelComposition(void*) {
    if (s_ime.tsfMode)
        CtfEndComposition();
    else
        Notify(NI_COMPOSITIONSTR, CPS_CANCEL, 0);
}

void ImeCompleteComposition(void*) {
    if (s_ime.tsfMode)
        CtfEndComposition();
    else
        Notify(NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
}

// Has an effect only in text services mode; a call made under imm32 isn't remembered for a later
// switch.
void ImeSetUiOwner(uint32_t gameDraws) {
    if (s_ime.tsfMode)
        CtfSetUiOwner(gameDraws);
}

void ImeOnSetFocus(void*) {
    if (s_ime.tsfMode) {
        if (s_ime.enabled)
            CtfEnable();
        else
            CtfDisable();
    } else if (s_ime.toolbarHidden && s_sys.CtfImmHideToolbarWnd) {
        // Hides the toolbar again after ImeOnKillFocus restored it. The returned state is dropped,
        // so the one saved by HideToolbar remains the state to restore.
        s_sys.CtfImmHideToolbarWnd();
    }
}

void ImeOnKillFocus(void*) {
    if (!s_ime.tsfMode)
        RestoreToolbar();
}

void ImeSetText(const wchar_t* text, uint32_t count) {
    if (s_ime.tsfMode) {
        CtfSetText(text, count);
        return;
    }
    if (!s_ime.edit)
        return;
    TArray<wchar_t>& t = s_ime.edit->text;
    t.Trim(0);
    // With count 0 the text pointer isn't read on this path.
    if (count)
        t.Append(text, count);
    t.Add(0);
}

void ImeSetSelection(uint32_t caret, uint32_t start, uint32_t end) {
    if (s_ime.tsfMode) {
        CtfSetSelection(caret, start, end);
        return;
    }
    if (!s_ime.edit)
        return;
    // The start and end set here are the range that the next UpdateComposition replaces, so they
    // must be positions in the text given to ImeSetText.
    s_ime.edit->caret = caret;
    s_ime.edit->compStart = start;
    s_ime.edit->compEnd = end;
}

void ImeSetTextExtent(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (s_ime.tsfMode)
        CtfSetTextExtent(left, top, right, bottom);
}

void ImePageDown() { OsKeyboardSendKey(OS_VK_PAGE_DOWN, true); }

void ImePageUp() { OsKeyboardSendKey(OS_VK_PAGE_UP, true); }

uint32_t ImeFilterMessage(OsInputRawMsg* raw) {
    if (s_ime.tsfMode)
        return 0;
    switch (raw->message) {
        case WM_CHAR:
            // The character is posted again as a private message, while the filter result stays 0
            // as for other characters.
            if (s_ime.lang == IME_LANG_CHS && ImeFilterChsChar((HWND)raw->window, (uint32_t)raw->wParam))
                ImePost(IME_MSG_CHAR, raw->wParam, raw->lParam, nullptr);
            return 0;
        case WM_IME_COMPOSITION:
            UpdateComposition((uintptr_t)raw->lParam);
            return 1;
        case WM_INPUTLANGCHANGE: case WM_IME_STARTCOMPOSITION: case WM_IME_ENDCOMPOSITION:
            return 1;
        case WM_IME_NOTIFY:
            return FilterNotify(raw);
        case WM_IME_SETCONTEXT:
            return (GetWindowLongA((HWND)raw->window, GWL_STYLE) & WS_POPUP) ? 1 : 0;
        default:
            return 0;
    }
}

uint32_t ImeTranslateMessage(const OsInputRawMsg* raw, OsInputMsg* osMsg) {
    ASSERT(osMsg);
    *osMsg = OsInputMsg{};
    // Switching comes before everything else, because the tests that follow depend on the new back
    // end.
    if (s_ime.tsfAvailable && raw->message == WM_INPUTLANGCHANGE) {
        SwitchBackEnd((HKL)raw->lParam);
        if (s_ime.tsfMode)
            return 0;
    }
    if (s_ime.tsfMode || !s_ime.edit) {
        // Nobody will take the payload on this path, so it is freed here, as in the default case
        // below.
        MemFree(raw->data);
        return 0;
    }
    ImeEditState& e = *s_ime.edit;
    switch (raw->message) {
        case WM_INPUTLANGCHANGE: {
            HKL layout = (HKL)raw->lParam;
            ImeLoadReadingFunctions(layout);
            if (s_ime.showReadingWindow && s_sys.ImmGetContext) {
                HIMC context = s_sys.ImmGetContext(s_ime.window);
                if (context) {
                    s_ime.showReadingWindow(context, FALSE);
                    if (s_sys.ImmReleaseContext)
                        s_sys.ImmReleaseContext(s_ime.window, context);
                }
            }
            StatusMessage(layout, osMsg);
            return 1;
        }
        case WM_IME_ENDCOMPOSITION:
            // The range collapses to its end and the text stays in place. This happens before
            // ImeBuildComposition, so the message already describes the finished state.
            e.compStart = e.compEnd;
            e.caret = e.composing = e.blockCaret = e.runCount = 0;
            osMsg->type = OS_INPUT_IME_COMPOSITION;
            osMsg->data = ImeBuildComposition(e);
            return 1;
        case WM_IME_COMPOSITION:
            // The edit state was brought up to date by UpdateComposition in the filter step; here
            // it is only packed.
            osMsg->type = OS_INPUT_IME_COMPOSITION;
            osMsg->data = ImeBuildComposition(e);
            return 1;
        case WM_IME_SETCONTEXT:
            // wParam is zero when the window loses its input context; status is sent only on
            // activation.
            if (!raw->wParam)
                return 0;
            StatusMessage(CurrentLayout(), osMsg);
            return 1;
        case WM_IME_NOTIFY:
            switch (raw->wParam) {
                case IMN_OPENCANDIDATE: return WithPayload(raw, OS_INPUT_IME_CANDIDATE_OPEN, osMsg);
                case IMN_CHANGECANDIDATE: return WithPayload(raw, OS_INPUT_IME_CANDIDATE_CHANGE, osMsg);
                case IMN_CLOSECANDIDATE: osMsg->type = OS_INPUT_IME_CANDIDATE_CLOSE; return 1;
                case IMN_SETCONVERSIONMODE: case IMN_SETOPENSTATUS:
                    StatusMessage(CurrentLayout(), osMsg);
                    return 1;
                case IMN_PRIVATE: return WithPayload(raw, OS_INPUT_IME_READING, osMsg);
                default: return 0;
            }
        case IME_MSG_READING: return WithPayload(raw, OS_INPUT_IME_READING, osMsg);
        default:
            MemFree(raw->data);
            return 0;
    }
}

// Doesn't look at tsfMode, so a message queued before a change of back end is still delivered.
uint32_t ImeTranslatePrivateMessage(const OsInputRawMsg* raw, OsInputMsg* osMsg) {
    ASSERT(osMsg);
    *osMsg = OsInputMsg{};
    switch (raw->message) {
        case IME_MSG_INPUT:
            if (!raw->data)
                return 0;
            // The payload is itself a complete OsInputMsg. It is copied out and its container
            // freed, and a data pointer inside it travels on with the copy.
            memcpy(osMsg, raw->data, sizeof(*osMsg));
            MemFree(raw->data);
            return 1;
        case IME_MSG_COMPOSITION: return WithPayload(raw, OS_INPUT_IME_COMPOSITION, osMsg);
        case IME_MSG_CANDIDATE_CHANGE: return WithPayload(raw, OS_INPUT_IME_CANDIDATE_CHANGE, osMsg);
        case IME_MSG_CANDIDATE_OPEN: return WithPayload(raw, OS_INPUT_IME_CANDIDATE_OPEN, osMsg);
        case IME_MSG_CANDIDATE_CLOSE: osMsg->type = OS_INPUT_IME_CANDIDATE_CLOSE; return 1;
        case IME_MSG_TSF_READING: return WithPayload(raw, OS_INPUT_IME_READING, osMsg);
        case IME_MSG_READING_CLOSE: osMsg->type = OS_INPUT_IME_READING_CLOSE; return 1;
        default: return 0;
    }
}

uint32_t ImePeekMessage() {
    if (s_ime.tsfMode)
        return CtfPeekMessage();
    MSG msg;
    // PM_NOREMOVE leaves the message in the queue for ImeGetMessage to fetch.
    return PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) ? 1 : 0;
}

bool ImeIsSwallowedKey(bool ctrl, bool shift, uint32_t vk) {
    for (const SwallowRow& row : s_swallow)
        if (row.ctrl == ctrl && row.shift == shift && row.vk == vk)
            return true;
    return false;
}

// Returns what the message call returned: positive for a message, 0 for quit, negative for an
// error. The message is inspected only when positive, as it isn't filled in after an error.
int32_t ImeGetMessage(void* msgOut, uint32_t* swallow) {
    MSG* msg = (MSG*)msgOut;
    *swallow = 0;
    if (s_ime.tsfMode) {
        int32_t got = CtfGetMessage(msg);
        if (got > 0 && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN))
            *swallow = CtfKeyDown(msg);
        else if (got > 0 && (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP))
            *swallow = CtfKeyUp(msg);
        return got;
    }
    int32_t got = GetMessageA(msg, nullptr, 0, 0);
    // VK_PROCESSKEY means the input method has already taken the key, and ImmGetVirtualKey gives
    // back the original one. Ctrl+Space arrives this way, matches a row of s_swallow and sets
    // *swallow to 1.
    if (got > 0 && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) &&
        msg->wParam == VK_PROCESSKEY && s_sys.ImmGetVirtualKey) {
        uint32_t vk = s_sys.ImmGetVirtualKey(msg->hwnd);
        if (ImeIsSwallowedKey(KeyHeld(VK_CONTROL), KeyHeld(VK_SHIFT), vk))
            *swallow = 1;
    }
    return got;
}
