// Action points and the agent view's log lines.
#include "sk/agentview/AvCharAnim.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/text/Text.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Process state: the scratch array of link points, empty between calls.
TArray<MathVec3> s_actionPoints;

const TextStringId AV_LOG_NAMED_STRING = 1864;

// Receives the decoded text from TextDecode; the log level travels through the decoder as its
// context value, hence the pointer-sized parameter.
void LogDecoded(uintptr_t level, const wchar_t* text) {
    LogMsg((uint32_t)level, "%ls", text);
}

}  // namespace

bool AvGetActionPoint(HModel model, uint32_t key, MathVec3* point) {
    return AvGetActionPoints(model, key, 1, point);
}

bool AvGetActionPoints(HModel model, uint32_t key, uint32_t count, MathVec3* points) {
    // The scratch array is shared, so a nested call, or an earlier one that left points behind,
    // would mix two models' points.
    ASSERT(!s_actionPoints.Count());
    AvModel().getLinkPoints(model, key, &s_actionPoints);
    bool enough = s_actionPoints.Count() >= count;
    // All requested slots are written. With count 2 and one point found, the second becomes the
    // origin and the result is false.
    for (uint32_t i = 0; i < count; ++i)
        points[i] = i < s_actionPoints.Count() ? s_actionPoints[i] : MathVec3{ 0.0f, 0.0f, 0.0f };
    s_actionPoints.Trim(0);
    return enough;
}

void AvFreeActionPoints() {
    s_actionPoints.SetCount(0);
}

void AvLog(uint32_t level, const char* format, ...) {
    char    text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    LogMsg(level, "%s", text);
}

void AvLogNamed(uint32_t level, const wchar_t* codedName, const char* format, ...) {
    char    text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    wchar_t wide[256];
    size_t  i = 0;
    // Each byte becomes one wide character without code page conversion, and bytes below
    // STRING_CHAR_FIRST, such as line breaks, become spaces. The bound keeps the last element for
    // the terminator.
    for (; text[i] && i + 1 < 256; ++i)
        wide[i] = (uint8_t)text[i] < STRING_CHAR_FIRST ? L' ' : (wchar_t)(uint8_t)text[i];
    wide[i] = 0;
    CodedString coded = TextEncode(AV_LOG_NAMED_STRING, { TextParam(TEXT_PARAM_CODED1, codedName),
                                                          TextParam(TEXT_PARAM_STR1, wide) });
    TextDecode(coded, LogDecoded, level);
}
