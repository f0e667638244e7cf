// Tooltip frames for FrameSetTooltip: a plain tip showing a fixed coded text,
// and a live tip whose text comes from a content object that can rebuild it
// while the tip is open. Both are game tooltip controls. Game thread.
#pragma once
#include "base/rtl/Array.h"
#include "engine/frame/Frame.h"

#include <cstdint>

// Width limits of a tip by its frame style (else 400).
enum : uint32_t {
    UI_TIP_STYLE_NARROW = 4096,  // 200 wide at most
    UI_TIP_STYLE_WIDE   = 8192,  // 600
};

// The text of a live tip. Derived contents live with the windows that use them.
class CUiTipContent {
public:
    virtual ~CUiTipContent() {}
    // The coded text to show.
    virtual const wchar_t* GetText() = 0;
    // Non-zero when a message the tip received means the text must be rebuilt;
    // it sees the messages without a handler slot of the controller base, its
    // subscriptions among them.
    virtual uint32_t FilterMsg(const FrameMsgHdr* hdr, void* param, void* result) = 0;
    // The UI message ids the tip should receive.
    virtual void GetSubscriptions(TArray<uint32_t>* msgIds) = 0;
};

struct UiTipCreateParam;
typedef CUiTipContent* (*UiTipContentFactory)(const UiTipCreateParam* param);
// The live tip's create parameter; callers may extend it with data of their
// own after the factory (FrameSetTooltip copies paramSize bytes).
struct UiTipCreateParam {
    UiTipContentFactory factory;
};

// Create parameter: the coded text (FrameSetTooltip copies it).
uint32_t UiTipPlainProc(const FrameMsgHdr* hdr, void* param, void* result);
// Create parameter: a UiTipCreateParam (or a record that begins with one).
uint32_t UiTipProc(const FrameMsgHdr* hdr, void* param, void* result);
