// The compass's command flags: the flag ring's state machine and its look.
//
// A flag is picked up (selected) from its ring button or its key and put
// down on the compass, on a map marker or in the world; its key pressed
// twice within COMPASS_FLAG_KEY_SECONDS removes the placed flag instead.
// State: the selected flag S and the flag whose key waits for its timer P
// (COMPASS_FLAG_NONE for none). What the machine does to the world goes
// through its host, so a test drives it with a recording host and its own
// timer.
//
// Ring buttons are those of CompassRingButton (CompassGeom.h); flags 4-7
// have keys only. Game thread only.
#pragma once
#include "sk/ui/game/compass/CompassGeom.h"

#include <cstdint>

constexpr float COMPASS_FLAG_KEY_SECONDS = 0.2f;

class ICompassFlagHost {
public:
    virtual bool RingExists() = 0;
    virtual bool IsFlagAvailable(uint32_t flag) = 0;
    virtual bool IsFlagPlaced(uint32_t flag) = 0;
    // The key timer (timer 0 of the frame): set to run once, or killed.
    virtual void SetKeyTimer(float seconds) = 0;
    virtual void KillKeyTimer() = 0;
    virtual void CancelDrag() = 0;
    // Clears one placed flag, or every placed one for COMPASS_FLAG_NONE.
    virtual void ClearFlags(uint32_t flag) = 0;
    virtual void Redraw() = 0;
    // A drop of the selected flag off the ring: on the marker under the
    // point when there is one, else at the compass point (inside the circle
    // only).
    virtual void PlaceDropped(uint32_t flag, CompassVec point) = 0;

protected:
    ~ICompassFlagHost() = default;
};

class CCompassFlags {
public:
    explicit CCompassFlags(ICompassFlagHost& host) : m_host(host) {}

    uint32_t Selected() const { return m_selected; }
    uint32_t Pending() const { return m_pending; }
    // Put down or placed: nothing is selected any more.
    void     Deselect() { m_selected = COMPASS_FLAG_NONE; }

    // A flag key (0-7), or COMPASS_FLAG_NONE from the cancel key.
    void OnKey(uint32_t flag);
    void OnKeyTimer();
    // A release on the compass over ring button (COMPASS_RING_NONE off it).
    void OnMouseUp(uint32_t button);
    // A drop of a flag drag on the compass; point in frame units.
    void OnDrop(uint32_t button, bool doubleClick, CompassVec point);
    // Every render: whether a drag is to start now (asked once).
    bool TakeStartDrag();

private:
    ICompassFlagHost& m_host;
    uint32_t          m_selected = COMPASS_FLAG_NONE;
    uint32_t          m_pending = COMPASS_FLAG_NONE;
    bool              m_startDrag = false;
};

// The ring's image index for flag button i (of the flag ring's art).
uint32_t CompassRingImage(uint32_t button, bool available, bool hovered, bool selected, bool placed);
// The clear button's image index.
uint32_t CompassClearImage(bool anyPlaced, bool hovered);

// The ring's tooltip for the hovered button (COMPASS_RING_NONE: none): its
// text id, 0 for no tooltip. A flag that is placed tells how to take it up
// again; the party's flag is offered to the leader in words of its own; a
// hero's (1-3) text takes the hero's name as its coded parameter 10.
constexpr uint32_t COMPASS_TIP_PLACED = 51741, COMPASS_TIP_PARTY = 50495, COMPASS_TIP_PARTY_LEADER = 51766,
                   COMPASS_TIP_HERO = 50496, COMPASS_TIP_CLEAR = 24;
uint32_t CompassRingTipText(uint32_t hovered, bool placed, bool leader);

