// Graphics core: the calls the frame system makes.
//
// Models are handles, closed with HandleClose. Every call runs on the game
// thread.
#pragma once
#include "base/rtl/Handle.h"

#include <cstdint>

HANDLE_DECLARE(HGrModel);

// Sets the alpha of every submodel of the model.
void GrModelSetAlpha(HGrModel model, uint8_t alpha);
