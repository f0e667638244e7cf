// Text Services Framework client: the second back end of the input-method
// layer (ImeInput.h). It presents the focused edit control to the framework as
// a text store, hides the text services' own candidate and reading windows
// while the game draws them, and posts the same private messages and payloads
// as the input method manager back end. Game thread only.
//
// Every framework call that fails ends the step that needed it quietly. The
// functions below do nothing before CtfInitialize succeeded.
#pragma once
#include <cstdint>

// 1 when the framework's objects could be created; else 0 (nothing is kept).
uint32_t CtfInitialize();
void     CtfAttachWindow(void* window);
void     CtfShutdown();
void     CtfEnable();
void     CtfDisable();
void     CtfCancelCandidates();
void     CtfSelectCandidate(uint32_t candidate);
void     CtfEndComposition();
void     CtfSetText(const wchar_t* text, uint32_t count);
void     CtfSetTextExtent(int32_t left, int32_t top, int32_t right, int32_t bottom);
void     CtfSetSelection(uint32_t caret, uint32_t start, uint32_t end);
// The framework's message pump: peek leaves the message queued.
uint32_t CtfPeekMessage();
int32_t  CtfGetMessage(void* msg);
// 1 when the key was eaten by a text service (neither translate nor dispatch).
uint32_t CtfKeyDown(const void* msg);
uint32_t CtfKeyUp(const void* msg);
void     CtfSetUiOwner(uint32_t gameDraws);
