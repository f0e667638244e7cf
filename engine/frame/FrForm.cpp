// Forms as the placement sees them. No form is loaded yet, so no frame has a
// form control and every answer here is 0: sizes come from the position
// record, the frame's own answers to message 52, the anchors and the default
// size.
#include "engine/frame/FrPrivate.h"

bool FrameFormHasControl(const Frame*) { return false; }

FrameSize FrameFormGetDefaultSize(const Frame*) { return {0, 0}; }

FrameSize FrameFormGetControlSize(const Frame*, FrameSize) { return {0, 0}; }

FrameSize FrameFormGetDesignSize(const Frame*) { return {0, 0}; }

FramePoint FrameFormPlace(const Frame*, FramePoint, FrameSize, FrameSize) { return {0, 0}; }
