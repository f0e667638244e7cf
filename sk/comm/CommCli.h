// Chat and notices shown in the chat window. Game thread.
#pragma once
#include <cstdint>

// Shows a coded message in a chat channel.
void CommCliShowMessage(uint32_t channel, const wchar_t* coded);
