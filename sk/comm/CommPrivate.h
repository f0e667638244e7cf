// What the chat's message rows share with its client.
#pragma once
#include <cstdint>

// A whisper came from this player (name as the server spells it).
void CommOnWhisperFrom(const wchar_t* name);
