// What the agent text's own files share: the record every agent text frame
// keeps in its user-data slot, the world it reads, the avoid table and the
// base procedure (background box, hit test, mouse).
#pragma once
#include "sk/ui/game/agenttext/AgentText.h"
#include "sk/ui/game/agenttext/AtCore.h"

#include <cstdint>

// The record of one agent text frame, freed with the frame.
struct AtText {
    virtual ~AtText() = default;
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

// The record of a frame (null when the frame has none yet).
AtText* AtTextOf(uint32_t frame);
// Takes the record into the frame's user slot; for avoiders also the table.
void    AtTextAttach(uint32_t frame, AtText* text, bool avoider);
// Frees the record on the frame's destruction.
void    AtTextDetach(uint32_t frame);

// Anchor of this tick (flags 0x20 / 0x40 pick the height): false, with the
// frame hidden, when the agent is gone or off screen; shows it again.
bool AtTextAnchor(AtText* text);
// The rectangle of width x height around anchor + offset, kept inside the
// view; the frame's position is its lower-left corner.
void AtTextPlaceRect(AtText* text, float width, float height);
// Moves the frame to its position of this tick, at its size.
void AtTextMove(AtText* text, FrameSize size);

// The base of every agent text procedure: background box (flags 0x1, 0x2),
// hit test (flag 0x10), press and hover. Returns true when it handled the
// message.
bool AtTextBaseMsg(const FrameMsgHdr* hdr, void* param, void* result);
// What every agent text procedure ends with: the base's messages, then the
// frame default for the frame system's own.
uint32_t AtTextDefProc(const FrameMsgHdr* hdr, void* param, void* result);
// The background box over the rectangle on the layer.
void AtTextDrawBackground(uint32_t frame, const FrameRect& rect, bool dark, uint32_t layer);

// The squared distance from the camera to the agent (0 when unknown).
float AtCameraDistanceSquared(uint32_t agent);

// The archive path of an art file.
void AtArtPath(uint32_t fileId, wchar_t* path);
