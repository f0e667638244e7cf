// The columns the tournament parties list's header and rows share: what
// only the files of the parties page use.
#pragma once
#include "engine/controls/CtlLayout.h"

#include <cstdint>

struct AtnColumn {
    uint32_t code;
    float    width;
};
// Into the open row: the left column and a 2-unit gap, then the right
// columns from the right edge inwards, each followed by a 2-unit gap.
void AtnPushColumns(Ui::CLayout* layout, AtnColumn left, const AtnColumn (&right)[3]);
