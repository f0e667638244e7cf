// Input method editors for the game's own edit controls.
//
// The game draws its edit and candidate-list controls itself, so the system's
// input methods must not draw their composition, candidate and reading windows
// where that can be avoided. This layer reads the input method's state instead
// and hands it to the interface as OS input messages (OsInput.h) that carry a
// heap payload (MemAlloc here, MemFree by the receiver of the input event).
//
// Two back ends: the input method manager (imm32.dll, loaded at run time from
// the system folder) and the Text Services Framework client (Ctf.h). One is
// active at a time; an input-language change can move between them.
//
// Payload layouts (all words u32, little-endian):
//   composition (type 12): start, end, caret, composing, block caret, runs,
//     text bytes (characters x 2, terminator included), run bytes (runs x 12),
//     then the text, then the runs {start, end, attribute}.
//   candidates (types 4, 5): 5152 zero-filled bytes: vertical, count, second
//     candidate flag, selection (0xFFFFFFFF none), first shown, page size,
//     strings, string bytes, then at most 10 zero-terminated strings of at most
//     255 characters, characters of value 32 or below removed.
//   reading (type 9): horizontal, n, error position (0xFFFFFFFF none), n x 4,
//     then n entries {u16 character, u16 0}.
//
// Everything runs on the thread that owns the render window; no locks.
#pragma once
#include <cstdint>

enum : uint32_t {
    IME_LANG_NONE = 0,
    IME_LANG_KOR  = 1,
    IME_LANG_CHT  = 2,
    IME_LANG_CHS  = 3,
    IME_LANG_JPN  = 4,
};

// Engine commands of the render window (the device layer's IME command).
enum : uint32_t {
    IME_CMD_DISABLE              = 0,
    IME_CMD_ENABLE               = 1,
    IME_CMD_CLOSE_CANDIDATES     = 2,   // index
    IME_CMD_SELECT_CANDIDATE     = 3,   // index, candidate
    IME_CMD_SELECT_CANDIDATE_PAGE = 4,  // index, candidate
    IME_CMD_CANCEL_COMPOSITION   = 5,
    IME_CMD_COMPLETE_COMPOSITION = 6,
};

// Lifecycle, driven by the render window.
void ImeInitialize();
void ImeAttachWindow(void* window);
void ImeShutdown(void* window);
// Runs engine command `command` (above); 0 for an unknown command.
uint32_t ImeCommand(void* window, uint32_t command, uint32_t index, uint32_t candidate);
void ImeEnable(void* window);
void ImeDisable(void* window);
void ImeCloseCandidates(void* window, uint32_t index);
void ImeSelectCandidate(void* window, uint32_t index, uint32_t candidate);
void ImeSelectCandidatePage(void* window, uint32_t index, uint32_t candidate);
void ImeCancelComposition(void* window);
void ImeCompleteComposition(void* window);
// 1: the game draws the input method's interface (full-screen); 0: the system.
void ImeSetUiOwner(uint32_t gameDraws);
// Window focus (WM_SETFOCUS / WM_KILLFOCUS of the render window).
void ImeOnSetFocus(void* window);
void ImeOnKillFocus(void* window);

// The focused edit control.
void ImeSetText(const wchar_t* text, uint32_t count);
void ImeSetSelection(uint32_t caret, uint32_t start, uint32_t end);
void ImeSetTextExtent(int32_t left, int32_t top, int32_t right, int32_t bottom);
// The candidate-list control pages with a synthesised key-down.
void ImePageDown();
void ImePageUp();

// Language of a keyboard layout handle (its low word).
uint32_t ImeClassifyLayout(uintptr_t layout);
