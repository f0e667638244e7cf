// Labels of the text-bearing controls.
#include "engine/controls/CtlLabel.h"

// Keeps a coded string and its decoded text in one buffer; decodedStart is -1 while no text is
// ready, 0 for a plain text, and otherwise the offset of the decoded part.
uint32_t CtlTextLength(const wchar_t* text) {
    uint32_t n = 0;
    while (text[n])
        ++n;
    return n;
}

const wchar_t* CtlLabel::Decoded() const {
    return decodedStart >= 0 && (uint32_t)decodedStart < text.Count() ? text.Ptr() + decodedStart : nullptr;
}

const wchar_t* CtlLabel::Coded() const { return decodedStart != 0 && text.Count() ? text.Ptr() : nullptr; }

void CtlLabel::SetCoded(uint32_t frameId, const wchar_t* coded) {
    text.Trim(0);
    text.Append(coded, CtlTextLength(coded) + 1);
    decodedStart = -1;
    FrameTextDecode(frameId, text.Ptr(), ++decodeKey);
}

void CtlLabel::SetPlain(uint32_t frameId, const wchar_t* plain) {
    FrameTextDecodeCancelAll(frameId);
    text.Trim(0);
    text.Append(plain, CtlTextLength(plain) + 1);
    decodedStart = 0;
}

bool CtlLabel::TextReady(const FrameTextReadyMsg* ready) {
    // SetCoded raises decodeKey each time, so the answer to an earlier decode no longer matches
    // and is dropped.
    if (decodedStart >= 0 || ready->key != decodeKey)
        return false;
    decodedStart = (int32_t)text.Count();
    text.Append(ready->text, CtlTextLength(ready->text) + 1);
    return true;
}

bool CtlLabel::LanguageChanged(uint32_t frameId) {
    const wchar_t* coded = Coded();
    if (!coded)
        return false;
    // SetCoded empties text before it appends, so it cannot be given a pointer into that same
    // buffer.
    TArray<wchar_t> copy;
    copy.Append(coded, CtlTextLength(coded) + 1);
    SetCoded(frameId, copy.Ptr());
    return true;
}
