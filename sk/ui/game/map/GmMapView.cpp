// The world map view: construction, the per-frame update and drawing.
#include "sk/ui/game/map/GmMapView.h"
#include "base/os/Err.h"
#include "sk/ui/game/map/GmMapFrontier.h"

#include <cmath>

class CGmMapChunkCache {};

CGmMapView::CGmMapView(uint32_t world, uint32_t flags) : m_world(world), m_flags(flags) {
    m_marker[0] = m_marker[1] = {INFINITY, INFINITY};
}
CGmMapView::~CGmMapView() {}

void CGmMapView::Update(float dt) { m_clock += dt; }
void CGmMapView::Render() {}
void CGmMapView::RenderQuestMarker() {}
void CGmMapView::SetViewRect(const GrRect&) {}
void CGmMapView::SetRenderRect(const GrRect& rect) { m_renderRect = rect; }
void CGmMapView::SetWorldRect(const GrRect&) {}
void CGmMapView::SetMissionRect(const GmMapRect& rect) { m_missionRect = rect; }
void CGmMapView::SetZoomAmount(float amount) {
    ASSERT(amount >= 0.0f && amount <= 1.0f);
    m_zoomAmount = amount;
}
void CGmMapView::SetTransparency(float transparency) { m_transparency = transparency; }
void CGmMapView::SetPixelScale(float scale) { m_pixelScale = scale; }
void CGmMapView::SetShowFootprints(bool show) { m_showFootprints = show; }
void CGmMapView::SetPlayerPosition(GmMapPoint point) { m_player = point; }
void CGmMapView::SetQuestMarkers(uint32_t quest, GmMapPoint point1, GmMapPoint point2) {
    m_questId   = (int32_t)quest;
    m_marker[0] = point1;
    m_marker[1] = point2;
}
void CGmMapView::ClearQuestMarkers() { SetQuestMarkers((uint32_t)-1, {INFINITY, INFINITY}, {INFINITY, INFINITY}); }
void CGmMapView::OnBlocksRevealed(const GrRect&) {}
void CGmMapView::RebuildFrontiers() {}
