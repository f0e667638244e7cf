// The map markers on the compass: every marker of the character client
// whose flags have CHAR_MARKER_FLAG_COMPASS, drawn with its icon where its
// block of the map is revealed (or anywhere with CHAR_MARKER_FLAG_UNREVEALED,
// in parchment mode, or while there is no revealed-block grid). A marker
// beyond the circle sits on its rim.
//
// Marker ids come from the server: slots grow to the id (at most
// COMPASS_MARKER_IDS; a larger id is logged and not shown). A marker whose
// block lies outside the revealed grid is not shown, with a log line. Each
// marker keeps the icon cell it was given first (16 a page); markers are
// drawn in one batch per icon file and team colour (an icon of a colour id
// is adjusted by that colour's record, ids above 7 as 7).
//
// Game thread only.
#pragma once
#include "sk/ui/game/compass/CompassDraw.h"
#include "sk/ui/game/compass/CompassGeom.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

constexpr uint32_t COMPASS_MARKER_IDS = 1024;
constexpr uint32_t COMPASS_MARKER_PAGE_CELLS = 16;

// What the markers read of a marker and of the map; the frame's come from
// the character client and the current mission (CompassMarkersLive).
struct CompassMarkerInfo {
    bool       exists;
    CompassVec point;
    uint32_t   flags, iconFile;
    uint32_t   colorId;           // team colour of the icon, 0: as drawn
};
struct CompassMarkerWorld {
    float    mapRect[4];          // game units
    uint32_t blockRect[4];        // texels on the world map where the blocks are counted
    bool     parchmentMode;
    uint32_t gridWidth, gridHeight;
    const uint32_t* gridBits;     // row-major bits, gridWords words
    uint32_t gridWords;
};

class CCompassMarkers {
public:
    struct Slot {
        uint32_t   id = 0;        // 0: empty
        bool       visible = false;
        uint32_t   cell = ~0u;    // none yet
        uint32_t   iconFile = 0;
        uint32_t   colorId = 0;
        CompassVec world{0, 0};
        CompassVec at{0, 0};      // frame point of the last update; not finite before
        bool       drawn = false;
    };

    // The frame whose content is redrawn when a new icon batch is made (0:
    // none, for tests); the live sources unless the test gives its own.
    explicit CCompassMarkers(uint32_t frameId = 0);
    void SetSources(bool (*marker)(uint32_t id, CompassMarkerInfo* out), void (*world)(CompassMarkerWorld* out)) {
        m_marker = marker;
        m_world = world;
    }

    void SetRect(const CompassRect& rect) { m_rect = rect; }
    // Every marker the character client knows.
    void AddAll();
    void AddOrUpdate(uint32_t id);
    void RefreshVisibility();
    bool IsVisible(const CompassMarkerInfo& marker, bool log, uint32_t id);
    // The nearest drawn marker within 0.046875 of the side of a frame point.
    bool HitTest(CompassVec point, uint32_t* id, CompassVec* at) const;
    // The nearest visible marker within a compass distance of 0.046875 of a
    // world point (the later slot on a tie).
    bool FindNearWorldPoint(CompassVec world, CompassVec centre, uint32_t* id) const;
    void SetHovered(uint32_t id) { m_hovered = id; }
    void Update(CompassVec centre, CompassVec dir);
    void AddContent(uint32_t frameId, uint32_t layer);

    const std::vector<Slot>& Slots() const { return m_slots; }
    // The icon batches: one per icon file and colour.
    uint32_t                 BatchCount() const { return (uint32_t)m_icons.size(); }
    uint32_t                 PageCount() const { return (m_nextCell + COMPASS_MARKER_PAGE_CELLS - 1) / COMPASS_MARKER_PAGE_CELLS; }

private:
    uint32_t          m_frameId;
    CompassRect       m_rect{0, 0, 0, 0};
    std::vector<Slot> m_slots;
    uint32_t          m_nextCell = 0;
    uint32_t          m_hovered = 0;
    bool (*m_marker)(uint32_t, CompassMarkerInfo*);
    void (*m_world)(CompassMarkerWorld*);
    std::map<uint64_t, std::unique_ptr<CCompassQuads>> m_icons;   // by colour << 32 | icon file
};

// The marker alpha (0..255) at a compass distance g (in sides).
float CompassMarkerAlpha(float g, bool hovered);
