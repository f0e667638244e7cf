// Reading a text control back in the window tests.
#pragma once
#include "base/rtl/Array.h"
#include "engine/controls/Ctl.h"

#include <cstdint>
#include <string>

// The coded text a text control holds; empty when it holds none.
inline std::wstring CtlTestCodedText(uint32_t frame) {
    TArray<wchar_t> coded;
    CtlTextGetCodedText(frame, &coded);
    return coded.Count() ? std::wstring(coded.Ptr()) : std::wstring();
}
