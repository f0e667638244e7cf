// Input events for the frame tests: key, character, mouse and input-method
// events handed to the frame system as the event dispatch would, and a text
// layer stand-in that answers decodes inside the call or at the next pump.
#pragma once
#include "FrameTestSupport.h"

#include <string>
#include <vector>

void InputSend(uint32_t eventId, const void* payload, uint32_t bytes);
void InputKey(uint32_t eventId, uint32_t key, uint32_t repeat = 0, uint32_t modifiers = 0);
// A mouse event at (x, y) in interface units (the root is 1024 x 768).
void InputMouse(uint32_t eventId, uint32_t button, float x, float y, uint32_t buttons, uint32_t modifiers = 0);
// Places a frame with its bottom-left corner at (x, y) and lays out.
void InputPlace(uint32_t frameId, float x, float y, float w, float h);

// Text layer stand-in: a coded string {0x100 + n, 0} decodes to "text n".
enum DecodeMode { DECODE_AT_PUMP, DECODE_IN_CALL };
void DecodeSetMode(DecodeMode mode);
// The coded string {code, 0} decodes to text instead (null: back to "text n").
void DecodeSetText(wchar_t code, const wchar_t* text);
// Answers every pending request; returns how many were answered.
int  DecodePump();
int  DecodePending();
