// The mouse cursor as the render tick and the mouse part drive it: shown or
// hidden, moved, following the mouse focus and the non-client elements,
// updated and drawn after the frames. No cursor model is built yet; the show
// state is kept.
#include "engine/frame/FrPrivate.h"

// Game thread: hidden while the mouse is captured or by request.
static struct {
    uint32_t captured;
    uint32_t shown = 1;
} s_cursor;

void FrameCursorOnCapture(uint32_t captured) { s_cursor.captured = captured; }

void FrameCursorShow(uint32_t show) { s_cursor.shown = show; }

void FrameCursorUpdate(float) {}

void FrameCursorRender(float) {}

void FrameCursorRecreateModel() {}

void FrameCursorSetPosition(const EventMousePayload&) {}

void FrameCursorFollowFocus(Frame*) {}

void FrameCursorSetNcCursor(uint32_t) {}

void FrameCursorOnDragEnd() {}
