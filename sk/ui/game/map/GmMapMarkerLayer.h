// The map window's marker layer: every map marker of the character client
// on its own 32 x 32 image, copied once into shared 128 x 128 page textures
// of GM_MAP_MARKER_PAGE_IMAGES cells each, so that a page of markers is one
// draw. A marker takes the next free slot (page slot / 16, cell slot % 16)
// the first time its id is seen and keeps it for the layer's life: a
// removed marker leaves its quad in place, fully transparent, and comes
// back into the same cell. Quads are rebuilt only for pages whose geometry
// was released (a marker added, shown or hidden, or a zoom change); the
// model only when a page is added.
//
// A marker shows when its flags say so (CHAR_MARKER_FLAG_UNREVEALED), in
// parchment mode, or when its block of the map is revealed; one outside the
// revealed grid stays hidden. Marker ids come from the server: ids at
// GM_MAP_MARKER_ID_TERM or above are dropped with a log line, so the tables
// stay bounded. The view's followed marker is highlighted; the marker under
// the mouse (within 13 / zoom map units) gives its text as a tooltip and
// takes a click (sent to the server for an observer).
//
// Game thread only.
#pragma once
#include "engine/gr/Gr.h"
#include "engine/frame/Frame.h"
#include "sk/ui/game/map/GmMapLayer.h"

#include <cstdint>
#include <vector>

constexpr uint32_t GM_MAP_MARKER_PAGE_IMAGES = 16;
constexpr uint32_t GM_MAP_MARKER_PAGE_SIZE   = 128;
constexpr uint32_t GM_MAP_MARKER_IMAGE_SIZE  = 32;
constexpr uint32_t GM_MAP_MARKER_ID_TERM     = 0x1000;
constexpr float    GM_MAP_MARKER_HIT_RADIUS  = 13.0f;   // frame units

class CGmMapMarkerLayer : public CGmMapLayer {
public:
    explicit CGmMapMarkerLayer(CGmMapViewport* viewport);
    ~CGmMapMarkerLayer() override;

    void     Update(float dt) override;
    uint32_t OnMouseDown(const GmMapMouse& mouse) override;
    void     OnMouseMove(const GmMapMouse& mouse) override;
    void     OnUiMsg(uint32_t msgId, const void* payload) override;
    void     OnZoomChanged() override;
    void     Render() override;

    // Reads one marker from the character client again.
    void     Refresh(uint32_t markerId);
    void     RefreshAll();
    // The nearest shown marker within the hit radius of a normalised frame
    // point (0: none).
    uint32_t HitTest(GmMapPoint framePoint);

    // What the layer holds, for its tests.
    struct Entry {
        uint32_t id, slot, visible;
    };
    uint32_t     PageCount() const { return (uint32_t)m_pages.size(); }
    const Entry* FindEntry(uint32_t markerId) const;
    HGrModel     Model() const { return m_model; }
    HGrGeoset    PageGeoset(uint32_t page) const { return page < m_pages.size() ? m_pages[page].geoset : nullptr; }

private:
    struct Page {
        HGrGeoset   geoset;
        HGrMaterial material;
        HGrTexture  texture;
    };
    void ReleasePage(uint32_t slot);
    void AddPage();
    void CopyImage(uint32_t slot, const uint32_t imageFile, uint32_t colorId);
    void RebuildGeosets();
    void RebuildModel();
    void PlaceHighlight();

    CGmMapViewport*    m_viewport;
    std::vector<Entry> m_entries;
    uint32_t           m_slots = 0;
    HGrModel           m_model = nullptr;
    bool               m_rebuildModel = false;
    std::vector<Page>  m_pages;
    HGrModel           m_highlight = nullptr;
    uint32_t           m_hovered = 0;
};
