// Load progress: a stack of ranges of the caller's 0..1, reported through a
// callback. Each step pushes its share of the current range and pops it when
// done; the pop reports the range's end.
#pragma once
#include "base/rtl/Array.h"

#include <cstdint>

typedef void (*MsProgressProc)(uintptr_t user, float fraction);

struct MsProgressRange {
    float start;
    float end;
};

class MsProgress {
public:
    MsProgress() { Init(nullptr, 0); }
    MsProgress(MsProgressProc callback, uintptr_t user) { Init(callback, user); }

    void Init(MsProgressProc callback, uintptr_t user);
    // A sub-range of cost (0..1) times the top range, starting at the base.
    void Push(float cost);
    // Ends the top range: the value moves to its end and is reported.
    void Pop();
    // Moves the value back to the start of the top range and reports it.
    void Rewind();

    float Value() const { return m_value; }
    float LastReported() const { return m_lastReported; }
    uint32_t Depth() const { return m_tasks.Count(); }

private:
    MsProgressProc           m_callback;
    uintptr_t                m_user;
    float                    m_value;
    float                    m_base;
    float                    m_lastReported;
    TArray<MsProgressRange>  m_tasks;
};
