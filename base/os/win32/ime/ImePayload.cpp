// Payload records of the input-method messages (layouts in ImeInput.h) and the
// small helpers both back ends share.
#include "base/os/win32/ime/ImePrivate.h"

#include "base/os/Err.h"
#include "base/os/Mem.h"

#include <cstring>

static void PutWord(uint8_t* at, uint32_t value) {
    memcpy(at, &value, 4);
}

void* ImeBuildComposition(const ImeEditState& edit) {
    uint32_t chars = edit.text.Count() ? edit.text.Count() : 1;
    uint32_t runs = edit.runCount < IME_MAX_RUNS ? edit.runCount : IME_MAX_RUNS;
    uint32_t textBytes = chars * 2;
    uint32_t runBytes = runs * (uint32_t)sizeof(ImeRun);
    uint8_t* block = (uint8_t*)MEMALLOC(32 + textBytes + runBytes, 0);
    uint32_t head[8] = {edit.compStart, edit.compEnd, edit.caret, edit.composing,
                        edit.blockCaret, runs, textBytes, runBytes};
    memcpy(block, head, sizeof(head));
    uint8_t* text = block + 32;
    for (uint32_t i = 0; i < chars; ++i) {
        uint16_t ch = i < edit.text.Count() ? (uint16_t)edit.text[i] : 0;
        memcpy(text + 2 * i, &ch, 2);
    }
    memcpy(text + textBytes, edit.runs, runBytes);
    return block;
}

void* ImeBuildCandidates(const ImeCandidateView& view) {
    uint8_t* block = (uint8_t*)MEMALLOC(IME_CAND_BYTES, 0);
    memset(block, 0, IME_CAND_BYTES);
    uint32_t n = view.strings_n < IME_CAND_STRINGS ? view.strings_n : IME_CAND_STRINGS;
    uint8_t* out = block + IME_CAND_HEAD;
    for (uint32_t i = 0; i < n; ++i) {
        const wchar_t* s = view.strings[i];
        uint32_t kept = 0;
        for (; s && *s && kept < IME_MAX_STRING; ++s) {
            if ((uint32_t)*s <= 32)
                continue;
            uint16_t ch = (uint16_t)*s;
            memcpy(out, &ch, 2);
            out += 2;
            ++kept;
        }
        out += 2;  // terminator (zero-filled)
    }
    uint32_t head[8] = {view.vertical, view.count, view.secondFlag, view.selection,
                        view.first, view.pageSize, n, (uint32_t)(out - block - IME_CAND_HEAD)};
    memcpy(block, head, sizeof(head));
    return block;
}

void* ImeBuildReading(uint32_t horizontal, const wchar_t* chars, uint32_t count, uint32_t error) {
    uint8_t* block = (uint8_t*)MEMALLOC(16 + 4 * (size_t)count, 0);
    PutWord(block, horizontal);
    PutWord(block + 4, count);
    PutWord(block + 8, error);
    PutWord(block + 12, count * 4);
    for (uint32_t i = 0; i < count; ++i)
        PutWord(block + 16 + 4 * i, (uint16_t)chars[i]);
    return block;
}

uint32_t ImeTextSplice(TArray<wchar_t>& text, uint32_t start, uint32_t end, const wchar_t* chars, uint32_t count) {
    if (!text.Count())
        text.Add(0);
    uint32_t length = text.Count() - 1;
    if (start > length)
        start = length;
    if (end > length)
        end = length;
    if (end < start)
        end = start;
    uint32_t tail = text.Count() - end;  // terminator included
    uint32_t newCount = start + count + tail;
    if (newCount > text.Count()) {
        uint32_t old = text.Count();
        text.Resize(newCount, newCount);
        text.Move(start + count, end, old - end);
    } else {
        text.Move(start + count, end, tail);
        text.Trim(newCount);
    }
    if (count)
        memcpy(text.Ptr() + start, chars, count * sizeof(wchar_t));
    return start;
}

uint32_t ImeMapAttribute(uint32_t attribute) {
    return attribute <= 5 ? attribute : 6;
}

void ImePost(uint32_t message, uintptr_t wParam, intptr_t lParam, void* data) {
    OsInputRawMsg raw{s_ime.window, message, wParam, lParam, data};
    OsInputAppend(&raw);
}

void ImePostInput(const OsInputMsg& msg) {
    ImePost(IME_MSG_INPUT, 0, 0, MemAllocCopy(&msg, sizeof(msg), 0, __FILE__, __LINE__));
}
