// The command flags' state machine and the ring's image choice
// (CompassAiControl.h).
#include "sk/ui/game/compass/CompassAiControl.h"

// Turns flag keys, ring releases and drops into one selected flag, and works out the ring's images
// and tooltips. A first key press only marks its flag as pending and starts the timer; when the
// timer runs, the selection changes, unless a second press or a mouse release settles it first.
// Paths that pick a flag up may set m_startDrag, which TakeStartDrag hands out once. Every effect
// outside the two state fields goes through m_host.
void CCompassFlags::OnKey(uint32_t flag) {
    if (!m_host.RingExists())
        return;
    if (flag >= COMPASS_FLAG_NONE) {
        m_host.KillKeyTimer();
        if (m_selected != COMPASS_FLAG_NONE) {
            m_selected = COMPASS_FLAG_NONE;
            m_host.Redraw();
            m_host.CancelDrag();
            m_pending = COMPASS_FLAG_NONE;
        }
        return;
    }
    if (!m_host.IsFlagAvailable(flag))
        return;
    m_host.KillKeyTimer();
    // Key 2 at 0 s makes flag 2 pending; key 2 again at 0.1 s lands here. If flag 2 is not placed,
    // the press only ends the wait and the selection stays as it was.
    if (flag == m_pending) {
        // The second press within the key time: a placed flag goes.
        if (m_host.IsFlagPlaced(flag)) {
            m_host.ClearFlags(flag);
            m_selected = COMPASS_FLAG_NONE;
            m_host.CancelDrag();
        }
        m_pending = COMPASS_FLAG_NONE;
        return;
    }
    m_host.SetKeyTimer(COMPASS_FLAG_KEY_SECONDS);
    m_pending = flag;
}

void CCompassFlags::OnKeyTimer() {
    // The key of the flag already selected puts it back, so one key toggles.
    if (m_selected == m_pending) {
        m_selected = COMPASS_FLAG_NONE;
        m_host.CancelDrag();
    } else {
        // With another flag already selected, only the selection switches and no new drag is asked
        // for.
        if (m_selected == COMPASS_FLAG_NONE)
            m_startDrag = true;
        m_selected = m_pending;
        m_host.Redraw();
    }
    m_pending = COMPASS_FLAG_NONE;
}

void CCompassFlags::OnMouseUp(uint32_t button) {
    m_pending = COMPASS_FLAG_NONE;
    m_host.KillKeyTimer();
    if (!m_host.RingExists())
        return;
    uint32_t b = button;
    if (b < COMPASS_RING_BUTTONS && !m_host.IsFlagAvailable(b)) {
        b = COMPASS_RING_NONE;
    } else if (b == COMPASS_RING_CLEAR) {
        m_host.ClearFlags(COMPASS_FLAG_NONE);
        b = COMPASS_RING_NONE;
    } else if (b == COMPASS_RING_NONE) {
        m_host.CancelDrag();
    } else if (m_selected == COMPASS_FLAG_NONE) {
        m_startDrag = true;
    }
    // Anything but an available flag button leaves nothing selected. Releasing on the selected
    // flag's own button keeps it, unlike in OnDrop.
    m_selected = b < COMPASS_RING_BUTTONS ? b : COMPASS_FLAG_NONE;
    m_host.Redraw();
}

void CCompassFlags::OnDrop(uint32_t button, bool doubleClick, CompassVec point) {
    const uint32_t b = button;
    if (b < COMPASS_RING_BUTTONS && !m_host.IsFlagAvailable(b)) {
        m_selected = COMPASS_FLAG_NONE;
    } else if (doubleClick) {
        m_host.ClearFlags(b < COMPASS_RING_BUTTONS ? b : COMPASS_FLAG_NONE);
        m_selected = COMPASS_FLAG_NONE;
    } else if (b == COMPASS_RING_CLEAR) {
        m_host.ClearFlags(COMPASS_FLAG_NONE);
        m_selected = COMPASS_FLAG_NONE;
    } else if (b < COMPASS_RING_BUTTONS) {
        // Dropping a flag on its own button puts it back; dropping it on another button swaps to
        // that flag with a new drag.
        if (b == m_selected) {
            m_selected = COMPASS_FLAG_NONE;
        } else {
            m_selected = b;
            m_startDrag = true;
        }
    } else {
        if (m_selected != COMPASS_FLAG_NONE)
            m_host.PlaceDropped(m_selected, point);
        m_selected = COMPASS_FLAG_NONE;
    }
    m_host.Redraw();
}

bool CCompassFlags::TakeStartDrag() {
    const bool start = m_startDrag;
    m_startDrag = false;
    return start;
}

// The tests run in order of priority. Button 2 gives 22 when unavailable, 6 when hovered (14 if
// also placed or selected), 18 when selected, 10 when placed and 2 otherwise.
uint32_t CompassRingImage(uint32_t button, bool available, bool hovered, bool selected, bool placed) {
    if (!available)
        return button + 20;
    if (hovered)
        return button + (placed || selected ? 12 : 4);
    if (selected)
        return button + 16;
    if (placed)
        return button + 8;
    return button;
}

uint32_t CompassClearImage(bool anyPlaced, bool hovered) {
    return !anyPlaced ? 26 : hovered ? 25 : 24;
}

uint32_t CompassRingTipText(uint32_t hovered, bool placed, bool leader) {
    if (hovered == COMPASS_RING_CLEAR)
        return COMPASS_TIP_CLEAR;
    if (hovered >= COMPASS_RING_BUTTONS)
        return 0;
    // The placed text wins over the button's own, so leader matters only for button 0 while its
    // flag is not placed.
    if (placed)
        return COMPASS_TIP_PLACED;
    if (hovered == 0)
        return leader ? COMPASS_TIP_PARTY_LEADER : COMPASS_TIP_PARTY;
    return COMPASS_TIP_HERO;
}

