// The countdown's seconds and text (UiCountdown.h), and the coded text with a
// literal appended to it.
#include "sk/ui/shared/UiCountdown.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {
// Keeps a countdown as a float that rises by the elapsed time, reports when its floor changes so
// that callers redraw only then, and writes it as coded text. A second helper joins a literal to
// coded text.
constexpr TextStringId TEXT_COUNTDOWN = 1130;
}  // namespace

bool CUiCountdown::Advance(float elapsed) {
    int32_t before = Seconds();
    m_value += elapsed;
    // From -2.5, adding 0.4 gives -2.1 and the floor stays -3, so false; a further 0.2 gives -1.9,
    // floor -2, so true.
    return Seconds() != before;
}

int32_t CUiCountdown::Seconds() const { return (int32_t)std::floor(m_value); }

CodedString CUiCountdown::Format() const {
    int32_t  whole = Seconds();
    // Widened before negating because the lowest int32_t has no positive counterpart. -75 gives
    // 75, shown as 01 and 15.
    uint32_t s     = whole < 0 ? (uint32_t)-(int64_t)whole : (uint32_t)whole;
    wchar_t  minutes[6], seconds[3];
    // The remainder keeps minutes to five digits, which with the terminator fill the buffer.
    swprintf(minutes, 6, L"%02i", (int)((s / 60) % 100000));
    swprintf(seconds, 3, L"%02i", (int)(s % 60));
    return TextEncode(TEXT_COUNTDOWN, {TextParam(TEXT_PARAM_STR1, minutes), TextParam(TEXT_PARAM_STR1 + 1, seconds)});
}

CodedString UiTextAppendLiteral(CodedString coded, const wchar_t* literal) {
    // Owns the returned text, so the pointer outlives this call.
    thread_local std::wstring s_joined;
    s_joined.assign(coded);
    s_joined.push_back((wchar_t)CONCAT_LITERAL);
    s_joined.append(literal);
    s_joined.push_back((wchar_t)TERM_INTERMEDIATE);
    if (!TextValidateCoded(s_joined.c_str()))
        return coded;
    return s_joined.c_str();
}
