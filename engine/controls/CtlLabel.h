// What the text-bearing controls share: a label that is either a plain text
// or a coded string followed, once decoded, by its text.
#pragma once
#include "engine/controls/Ctl.h"

struct CtlLabel {
    TArray<wchar_t> text;           // the coded string then its decoded text, or the plain text
    int32_t         decodedStart = -1;
    uint32_t        decodeKey = 0;  // the key of the decode the label waits for

    // The decoded or plain text; null while a coded string is being decoded.
    const wchar_t* Decoded() const;
    // The coded string, or null for a plain text or none.
    const wchar_t* Coded() const;
    // Stores a coded string and starts decoding it for frameId.
    void SetCoded(uint32_t frameId, const wchar_t* coded);
    // Stores a plain text; a decode under way is cancelled.
    void SetPlain(uint32_t frameId, const wchar_t* plain);
    // Message 54: true when the text was this label's and was appended.
    bool TextReady(const FrameTextReadyMsg* ready);
    // Message 64: true when a coded label is being decoded again.
    bool LanguageChanged(uint32_t frameId);
};

uint32_t CtlTextLength(const wchar_t* text);
