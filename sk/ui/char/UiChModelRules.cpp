// The character figure's rules that need no model: its reference heights
// by body scale and the colour row of its starter items.
#include "base/rtl/Rand.h"
#include "sk/const/Const.h"
#include "sk/ui/shared/UiCharModel.h"

float UiCharModelBodyScaleFactor(int32_t bodyScale) { return 1.0f + CHAR_MODEL_BODY_SCALE_STEP * (float)bodyScale; }

void UiCharModelReferenceHeights(float measured, float animationScale, float refHeights[2]) {
    const float unscaled = animationScale > 0.0f ? measured / animationScale : measured;
    refHeights[0]        = unscaled * UiCharModelBodyScaleFactor(CHAR_MODEL_BODY_SCALE_MIN);
    refHeights[1]        = unscaled * UiCharModelBodyScaleFactor(CHAR_MODEL_BODY_SCALE_MAX);
}

uint32_t UiCharModelStarterRow(uint32_t row) { return row < ITEM_COLORS ? row : RandGetRange(0, ITEM_COLORS - 1); }
