// The attribute tooltip: one attribute of an agent explained — its levels,
// what lowering it returns, what raising it costs — or, without a style,
// its name and description. It rebuilds itself on the character client's
// attribute messages. Create parameter: a GmAttribRef {agent, attribute}.
// Game thread.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/text/Text.h"

#include <cstdint>
#include <string>

enum : uint32_t {
    GM_TIP_ATTRIB_STYLE_LEVELS = 0x1000,
    GM_TIP_ATTRIB_STYLE_LOWER  = 0x2000,
    GM_TIP_ATTRIB_STYLE_RAISE  = 0x4000,
    GM_TIP_ATTRIB_CHILD_TEXT   = 0,
};

uint32_t GmTipCharAttribProc(const FrameMsgHdr* hdr, void* param, void* result);

// What the tooltip's text is built from.
struct GmTipAttribFacts {
    uint32_t name, description;          // text ids
    int32_t  base, current;              // levels (a negative current counts as 0)
    int32_t  lowerPoints, raisePoints;   // points returned by lowering, asked by raising
    int32_t  unspent;
    bool     inGameOutsidePvp;           // a game map outside PvP: lowering says more
};
// The coded text of the tooltip for its styles.
std::wstring GmTipAttribText(uint32_t styles, const GmTipAttribFacts& facts);
