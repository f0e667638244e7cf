// The gold amount dialog ("GmGoldSplit"): asks for an amount of gold to drop,
// deposit or withdraw with a gold edit, a Max button and OK and Cancel. Its
// style picks the edit's maximum: 0x1000 what may go into the storage,
// 0x2000 what may come out of it, else the character's gold. OK notifies the
// parent 6 with the amount (param) and ends the dialog; Cancel ends it
// without a word; it also ends when its maximum falls below the minimum.
// The owner adds the dialog class (UiCtlDlgProc). Game thread.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/text/Text.h"

#include <cstdint>

struct GmGoldSplitCreate {
    CodedString prompt;
    CodedString okLabel;
};

enum : uint32_t {
    GM_GOLD_SPLIT_STYLE_DEPOSIT  = 0x1000,
    GM_GOLD_SPLIT_STYLE_WITHDRAW = 0x2000,
    GM_GOLD_SPLIT_NOTIFY_OK      = 6,
    GM_GOLD_SPLIT_CHILD_PROMPT   = 0,
    GM_GOLD_SPLIT_CHILD_EDIT     = 1,
    GM_GOLD_SPLIT_CHILD_MAX      = 2,
    GM_GOLD_SPLIT_CHILD_OK       = 3,
    GM_GOLD_SPLIT_CHILD_CANCEL   = 4,
};

uint32_t GmGoldSplitProc(const FrameMsgHdr* hdr, void* param, void* result);
