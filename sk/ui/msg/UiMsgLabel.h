// The record of UI_MSG_SHOW_LABEL: a floating label the server announces.
// The character client sends it; the game view hands it to GmLabelCreate
// (sk/ui/game/GmLabel.h). The texts live for the broadcast only.
#pragma once
#include <cstdint>

struct UiMsgShowLabel {
    const wchar_t* mainText;       // coded, or null
    const wchar_t* subText;        // coded, or null: shown above the main text
    uint32_t       subTextLarge;   // non-zero: the sub text in the larger style
    float          seconds;        // the hold time; 0 or less: the default 4 s
    uint32_t       color;          // the texts' colour (0: the style's own)
};
