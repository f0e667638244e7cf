// What the agent text's own files share: the controller every agent text
// frame's class derives from (background box, hit test, mouse), the world it
// reads and the avoid table.
#pragma once
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/agenttext/AgentText.h"
#include "sk/ui/game/agenttext/AtCore.h"

#include <cstdint>

// The class message AtTextOf sends: the agent text writes itself to the
// AtText* its parameter points to.
constexpr uint32_t AT_MSG_GET_TEXT = 0x7fffffe0;

// The base of every agent text's controller, made and freed with its frame.
// A press on a text that takes the mouse (flag 0x10) selects its agent, the
// mouse over it holds the hover on it, and a hit test passes through a text
// that does not; every message from FRAME_MSG_EX up that a class leaves to
// ClassMsg stops there with 0. A class with messages of its own hides
// ClassMsg and ends with AtText::ClassMsg.
struct AtText : CUiCtl {
    void        OnMouseDown(void* record) override;
    void        OnMouseFocus(void* record) override;
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer);

    // This tick's anchor, rectangle, position and size; false when the text
    // hides. By default the rectangle is the measured box plus 3 units and
    // the frame fills it.
    virtual bool Place();
    // The size the rectangle is made of (before the 3 units of margin).
    virtual FrameSize MeasureBox();

    uint32_t    agent = 0;
    uint32_t    frame = 0;
    uint32_t    flags = 0;
    AtAvoidNode node = {};    // rect and position of this tick; links while avoiding
    MathVec2    anchor = {0, 0};
    MathVec2    offset = {0, 0};
    FrameSize   size = {0, 0};    // the frame's size of this tick
    float       scale = 1.0f;
    bool        avoider = false;
    bool        shown = false;    // the frame is shown (the anchor is on screen)
    bool        ready = true;     // may show (a bubble waits for its text)
};

const AtWorld& AtGetWorld();

// The agent text of a frame (null for 0, a frame no longer live or one that
// is no agent text).
AtText* AtTextOf(uint32_t frame);
// Takes the text on its frame (at its creation); avoiders also into the table.
void    AtTextAttach(uint32_t frame, AtText* text, bool avoider);
// Takes an avoider out of the table on its frame's destruction.
void    AtTextDetach(AtText* text);

// Anchor of this tick (flags 0x20 / 0x40 pick the height): false, with the
// frame hidden, when the agent is gone or off screen; shows it again.
bool AtTextAnchor(AtText* text);
// The rectangle of width x height around anchor + offset, kept inside the
// view; the frame's position is its lower-left corner.
void AtTextPlaceRect(AtText* text, float width, float height);
// Moves the frame to its position of this tick, at its size.
void AtTextMove(AtText* text, FrameSize size);

// The background box over the rectangle on the layer.
void AtTextDrawBackground(uint32_t frame, const FrameRect& rect, bool dark, uint32_t layer);

// The squared distance from the camera to the agent (0 when unknown).
float AtCameraDistanceSquared(uint32_t agent);

// The archive path of an art file.
void AtArtPath(uint32_t fileId, wchar_t* path);
