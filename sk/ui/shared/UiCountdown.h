// A seconds counter for the countdowns the interface shows: a negative value
// counts up toward 0, its whole seconds are the floor of the value, and its
// text is "minutes:seconds" of the whole seconds left. Game thread only.
#pragma once
#include "engine/text/Text.h"

#include <cstdint>

class CUiCountdown {
public:
    void Set(int32_t seconds) { m_value = (float)seconds; }
    // Adds the elapsed seconds; true when the whole seconds changed.
    bool Advance(float elapsed);
    // The whole seconds: the floor of the value.
    int32_t Seconds() const;
    // Text 1130 with the minutes and the seconds of |Seconds()| as two
    // literal parameters, each written with two digits (a thread buffer).
    CodedString Format() const;

private:
    float m_value = 0;
};

// The coded text followed by a literal segment (valid until the next call on
// the thread); the coded text alone when the literal cannot be carried.
CodedString UiTextAppendLiteral(CodedString coded, const wchar_t* literal);
