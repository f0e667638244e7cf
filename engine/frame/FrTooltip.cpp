// Tooltips as the mouse part sees them: the frame under the mouse whose tip is
// the active one. No tip is shown yet; the frame's id is kept.
#include "engine/frame/FrPrivate.h"

// Game thread.
static uint32_t s_activeId;

void FrameTooltipSetActive(Frame* frame) { s_activeId = frame ? frame->msg.id : 0; }
