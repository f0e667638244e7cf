// The frame tests' input events and text layer stand-in (FrameInputSupport.h).
#include "FrameInputSupport.h"

#include "engine/text/Text.h"

#include <map>

// Hands made-up events straight to FrameInputOnEvent and stands in for the text layer's decode
// calls. TextDecode answers inside the call or queues the request until DecodePump, so a test
// chooses when a result arrives, and TextDecodeCancel removes queued requests. Queue, mode and
// texts are static and last until changed, so one test's settings reach the next.
void InputSend(uint32_t eventId, const void* payload, uint32_t bytes) {
    uint32_t stop = 0;
    EventMsg msg  = {0, eventId, bytes, &stop, nullptr};
    FrameInputOnEvent(&msg, payload);
}

void InputKey(uint32_t eventId, uint32_t key, uint32_t repeat, uint32_t modifiers) {
    EventKeyPayload payload = {key, repeat, modifiers};
    InputSend(eventId, &payload, sizeof(payload));
}

void InputMouse(uint32_t eventId, uint32_t button, float x, float y, uint32_t buttons, uint32_t modifiers) {
    EventMousePayload payload = {button, 0, x / 1024, y / 768, buttons, modifiers};
    InputSend(eventId, &payload, sizeof(payload));
}

void InputPlace(uint32_t frameId, float x, float y, float w, float h) {
    FrameSetRect(frameId, {x, y}, {w, h});
    FrameRectLayoutPass();
}

// --- Text layer stand-in --------------------------------------------------------------

namespace {
struct Pending {
    TextDecodeResultFunc func;
    uintptr_t            param;
    std::wstring         text;
};
std::vector<Pending> s_pending;
DecodeMode           s_mode = DECODE_AT_PUMP;
std::map<wchar_t, std::wstring> s_texts;
}  // namespace

void DecodeSetText(wchar_t code, const wchar_t* text) {
    if (text)
        s_texts[code] = text;
    else
        s_texts.erase(code);
}

void DecodeSetMode(DecodeMode mode) { s_mode = mode; }

int DecodePending() { return (int)s_pending.size(); }

int DecodePump() {
    std::vector<Pending> now;
    // Swapped out first, so a callback may ask for another decode without disturbing the loop;
    // that request waits for the next pump.
    now.swap(s_pending);
    for (const Pending& p : now)
        p.func(p.param, p.text.c_str());
    return (int)now.size();
}

TextDecodeRequest* TextDecode(CodedString coded, TextDecodeResultFunc func, uintptr_t param) {
    EXPECT_GE(coded[0], 0x100);
    auto own = s_texts.find(coded[0]);
    // {0x105, 0} gives "text 5" unless DecodeSetText set a text for it.
    std::wstring text = own != s_texts.end() ? own->second : L"text " + std::to_wstring(coded[0] - 0x100);
    if (s_mode == DECODE_IN_CALL) {
        func(param, text.c_str());
        // Already answered, so there is no request to return.
        return nullptr;
    }
    s_pending.push_back({func, param, text});
    return (TextDecodeRequest*)&s_pending.back();
}

void TextDecodeCancel(TextDecodeResultFunc func, uintptr_t param) {
    // Runs backwards so that an erase does not shift entries still to be checked.
    for (size_t i = s_pending.size(); i-- > 0;) {
        if (s_pending[i].func == func && s_pending[i].param == param)
            s_pending.erase(s_pending.begin() + (long)i);
    }
}
