// The marker layer: slots on shared page textures, one geometry set per
// page, the followed marker's highlight, tooltips and clicks.
#include "sk/ui/game/map/GmMapMarkerLayer.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/gr/grmodel/GrModel.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/const/ConstChar.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/msg/UiMsg.h"

#include <limits>

namespace {

// Keeps a quad for each map marker it has seen and draws the quads page by page. Refresh reads a
// marker from the character client, gives it a slot, copies its picture into the page texture and
// drops the page's geometry when the quad must change. Update later turns dropped geometry into
// new geosets, rebuilds the model if a page was added, and moves the highlight; Render draws what
// Update left. A null geoset in m_pages and the m_rebuildModel flag carry the pending work between
// these steps, so a refresh becomes visible after the next Update.
constexpr uint32_t PAGE_TEXTURE_FLAGS = 112, IMAGE_TEXTURE_FLAGS = 112;
constexpr uint32_t PAGE_TEXOP = 7, PAGE_MATERIAL_FLAGS = 66;
constexpr uint32_t HIGHLIGHT_FILE = 191421, HIGHLIGHT_TEXTURE_FLAGS = 32, HIGHLIGHT_TEXOP = 4;
constexpr uint32_t RENDER_LAYER = 6;
constexpr uint32_t FVF_POSITION_COLOR_UV = 0x109;
constexpr uint32_t COLOR_SHOWN = 0xFFFFFFFF, COLOR_HIDDEN = 0x00FFFFFF;
// 128 / 32 gives 4 cells across, so the 16 images of a page fill a 4 x 4 grid exactly. The page
// size, image size and images per page have to change together.
constexpr uint32_t CELLS_ACROSS = GM_MAP_MARKER_PAGE_SIZE / GM_MAP_MARKER_IMAGE_SIZE;
constexpr uint32_t PAGE_VERTICES = 4 * GM_MAP_MARKER_PAGE_IMAGES;

struct Vertex {
    float    x, y, z;
    uint32_t color;
    float    u, v;
};
static_assert(sizeof(Vertex) == 24, "position, colour and one texture set");

// Id 0 stands for no marker and is refused before the client is asked, so callers may pass an
// empty hit straight in.
bool MarkerAt(uint32_t id, CharClient::Marker* marker) { return id && CharCliMarkerGet(id, marker); }

}  // namespace

// Markers that exist before the layer does would send no further message, so the constructor
// registers for changes and then reads the current set with RefreshAll.
CGmMapMarkerLayer::CGmMapMarkerLayer(CGmMapViewport* viewport) : m_viewport(viewport) {
    m_highlight = GmMapCreateImageQuad(HIGHLIGHT_FILE, HIGHLIGHT_TEXTURE_FLAGS, HIGHLIGHT_TEXOP, 0, 0);
    if (m_highlight)
        GrModelSetRenderLayer(m_highlight, RENDER_LAYER);
    FrameRegisterMsg(viewport->FrameId(), UI_MSG_MARKER_CHANGED);
    RefreshAll();
}

CGmMapMarkerLayer::~CGmMapMarkerLayer() {
    HandleCloseSafe(m_highlight);
    HandleCloseSafe(m_model);
    for (Page& page : m_pages) {
        HandleCloseSafe(page.geoset);
        HandleCloseSafe(page.material);
        HandleCloseSafe(page.texture);
    }
}

// The table is indexed by marker id, and an entry whose own id is still 0 has never been given a
// slot. Gaps arise because Refresh grows the table to the highest id seen.
const CGmMapMarkerLayer::Entry* CGmMapMarkerLayer::FindEntry(uint32_t markerId) const {
    return markerId < m_entries.size() && m_entries[markerId].id ? &m_entries[markerId] : nullptr;
}

void CGmMapMarkerLayer::RefreshAll() {
    uint32_t cursor = 0;
    while (const CharClient::Marker* marker = CharCliMarkerEnum(&cursor))
        Refresh(marker->id);
}

// Takes a slot, not a page number: slot 35 releases page 35 / 16 = 2. The null geoset is the mark
// Update looks for, and the page's texture and material stay in use.
void CGmMapMarkerLayer::ReleasePage(uint32_t slot) {
    Page& page = m_pages[slot / GM_MAP_MARKER_PAGE_IMAGES];
    HandleCloseSafe(page.geoset);
    page.geoset = nullptr;
}

// The new page starts without a geoset, so the next Update builds its geometry, and the model flag
// makes the model take the page as a further submodel. The page keeps its own texture handle
// because CopyImage writes to it later.
void CGmMapMarkerLayer::AddPage() {
    const uint32_t dims[2] = {GM_MAP_MARKER_PAGE_SIZE, GM_MAP_MARKER_PAGE_SIZE};
    Page           page = {};
    page.texture = GrTextureCreateBlank(GR_PIXEL_ARGB8888, dims, 0, PAGE_TEXTURE_FLAGS);
    const uint32_t op = PAGE_TEXOP;
    if (page.texture)
        page.material = GrMaterialCreate(1, &page.texture, &op, nullptr, nullptr, nullptr, PAGE_MATERIAL_FLAGS, 0);
    m_pages.push_back(page);
    m_rebuildModel = true;
}

void CGmMapMarkerLayer::Refresh(uint32_t id) {
    if (!id)
        return;
    // The id is used as an index, so this bound also limits the table to 4096 entries.
    if (id >= GM_MAP_MARKER_ID_TERM) {
        LogMsg(2, "Map marker %u: id beyond the map's %u dropped", id, GM_MAP_MARKER_ID_TERM);
        return;
    }
    // Growing the vector can move its storage, so the reference to the entry is taken after this.
    if (id >= m_entries.size())
        m_entries.resize(id + 1, Entry{0, 0, 0});
    Entry&             entry = m_entries[id];
    CharClient::Marker marker;
    if (!MarkerAt(id, &marker)) {
        // A marker the client no longer has keeps its id and slot. Hiding it changes the vertex
        // colour, which is why the page has to be rebuilt.
        if (entry.id) {
            entry.visible = 0;
            ReleasePage(entry.slot);
        }
        return;
    }
    const GmMapPoint position = m_viewport->GameToMap({marker.point.x, marker.point.y});
    // The flag is tested first and shows the marker whatever the state of its map block.
    const uint32_t   visible = (marker.valueA & CharClient::CHAR_MARKER_FLAG_UNREVEALED) || GmMapIsParchmentMode() ||
                             GmMapIsBlockRevealed(position);
    if (entry.id) {
        if (visible != entry.visible) {
            entry.visible = visible;
            ReleasePage(entry.slot);
        }
    } else {
        // m_slots counts the slots handed out, so a multiple of 16 means that no page exists yet
        // or the last one is full: slots 0, 16 and 32 each open a page.
        if (m_slots % GM_MAP_MARKER_PAGE_IMAGES == 0)
            AddPage();
        entry = {id, m_slots++, visible};
        ReleasePage(entry.slot);
    }
    // The image is copied for hidden markers too, so showing one later needs no more than new
    // vertex colours.
    CopyImage(entry.slot, marker.valueC, marker.valueB);
}

// Loads the marker's picture, tints it and copies it into the slot's cell. When there is no valid
// file, page texture or loaded image, it returns early and the cell keeps its earlier content.
void CGmMapMarkerLayer::CopyImage(uint32_t slot, uint32_t imageFile, uint32_t colorId) {
    const Page& page = m_pages[slot / GM_MAP_MARKER_PAGE_IMAGES];
    if (!imageFile || imageFile > FILE_ID_MAX || !page.texture)
        return;
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(imageFile, 0, path);
    HGrTexture image = GrTextureLoad(path, IMAGE_TEXTURE_FLAGS);
    if (!image)
        return;
    if (colorId) {
        const float* adjust = ConstColorGetInfo(colorId);
        if (adjust)
            GrTextureAdjustColor(image, adjust[0], adjust[1], adjust[2], adjust[3], adjust[4]);
    }
    // Slot 22 is cell 6 of page 1: column 6 % 4 = 2 and row 6 / 4 = 1, so the image goes to pixel
    // (64, 32).
    const uint32_t cell = slot % GM_MAP_MARKER_PAGE_IMAGES;
    const uint32_t point[2] = {cell % CELLS_ACROSS * GM_MAP_MARKER_IMAGE_SIZE,
                               cell / CELLS_ACROSS * GM_MAP_MARKER_IMAGE_SIZE};
    GrTextureCopy(page.texture, point, image, 0);
    HandleClose(image);
}

void CGmMapMarkerLayer::Update(float) {
    bool released = false;
    // One released page is enough to start the rebuild; RebuildGeosets itself skips the pages that
    // still have geometry.
    for (const Page& page : m_pages)
        released = released || !page.geoset;
    if (released)
        RebuildGeosets();
    // Must follow RebuildGeosets, since the model needs a geoset from each page, including the one
    // just added.
    if (m_rebuildModel)
        RebuildModel();
    PlaceHighlight();
}

// One quad per entry on its page, 32 frame units on screen at every zoom;
// a hidden or removed marker keeps its quad, fully transparent.
void CGmMapMarkerLayer::RebuildGeosets() {
    // Vertices are collected for all pages in one pass over the entries, though geosets are
    // created just for the released ones.
    std::vector<std::vector<Vertex>> lists(m_pages.size());
    for (auto& list : lists)
        list.reserve(PAGE_VERTICES);
    // Dividing by the zoom cancels the view's magnification: at zoom 2 the half size is 16 / 2 = 8
    // map units.
    const float h = GM_MAP_MARKER_IMAGE_SIZE / 2 / m_viewport->GetZoom();
    for (const Entry& entry : m_entries) {
        if (!entry.id)
            continue;
        std::vector<Vertex>& vertices = lists[entry.slot / GM_MAP_MARKER_PAGE_IMAGES];
        // Tested before four vertices are added, so at most 60 may be present and the page never
        // exceeds 64.
        ASSERT(vertices.size() <= (4 * (GM_MAP_MARKER_PAGE_IMAGES - 1)) &&
               "vertices->Count() <= (4 * (MARKER_PAGE_IMAGE_COUNT - 1))");
        CharClient::Marker marker;
        // A marker the client no longer has falls back to the map origin; its quad is still
        // written, so each slot in use keeps its four vertices.
        GmMapPoint         p = {0, 0};
        if (MarkerAt(entry.id, &marker))
            p = m_viewport->GameToMap({marker.point.x, marker.point.y});
        const uint32_t cell = entry.slot % GM_MAP_MARKER_PAGE_IMAGES;
        const float    size = (float)GM_MAP_MARKER_PAGE_SIZE;
        // Cell 6 has its corner at pixel (64, 32), which gives s from 0.5 to 0.75 and t from 0.25
        // to 0.5.
        const float    s0 = (float)(cell % CELLS_ACROSS * GM_MAP_MARKER_IMAGE_SIZE) / size,
                    t0 = (float)(cell / CELLS_ACROSS * GM_MAP_MARKER_IMAGE_SIZE) / size,
                    s1 = s0 + GM_MAP_MARKER_IMAGE_SIZE / size, t1 = t0 + GM_MAP_MARKER_IMAGE_SIZE / size;
        const uint32_t color = entry.visible ? COLOR_SHOWN : COLOR_HIDDEN;
        // Map y grows downwards and render y upwards, hence the minus sign. The corners go top
        // left, top right, bottom left, bottom right, the order the indices below rely on.
        vertices.push_back({p.x - h, -p.y + h, 0, color, s0, t0});
        vertices.push_back({p.x + h, -p.y + h, 0, color, s1, t0});
        vertices.push_back({p.x - h, -p.y - h, 0, color, s0, t1});
        vertices.push_back({p.x + h, -p.y - h, 0, color, s1, t1});
    }
    for (size_t i = m_pages.size(); i-- > 0;) {
        Page& page = m_pages[i];
        if (page.geoset)
            continue;
        const std::vector<Vertex>& vertices = lists[i];
        // A page is added just before its first slot is assigned, so no page can be without an
        // entry here.
        ASSERT(vertices.size() && "vertices->Count()");
        ASSERT(0 == (vertices.size() % 4) && "0 == (vertices->Count() % 4)");
        std::vector<uint16_t> indices;
        // Each quad becomes the triangles 0, 1, 2 and 2, 1, 3 from its base vertex.
        for (uint16_t base = 0; base < vertices.size(); base += 4)
            indices.insert(indices.end(), {base, (uint16_t)(base + 1), (uint16_t)(base + 2), (uint16_t)(base + 2),
                                           (uint16_t)(base + 1), (uint16_t)(base + 3)});
        page.geoset = GrGeosetCreate((uint32_t)vertices.size(), FVF_POSITION_COLOR_UV, vertices.data(),
                                     (uint32_t)indices.size(), indices.data(), 0);
        // Submodel numbers equal page numbers. When the whole model is about to be rebuilt this is
        // skipped, because RebuildModel collects the new geosets itself.
        if (m_model && !m_rebuildModel && page.geoset)
            GrModelSetSubmodelGeometry(m_model, (uint32_t)i, page.geoset);
    }
}

void CGmMapMarkerLayer::RebuildModel() {
    std::vector<HGrGeoset>   geosets;
    std::vector<HGrMaterial> materials;
    for (const Page& page : m_pages) {
        ASSERT(page.geoset && "page->geoset");
        ASSERT(page.material && "page->material");
        // Returning here leaves m_rebuildModel set, so the next Update tries again and the old
        // model stays in place meanwhile.
        if (!page.geoset || !page.material)
            return;
        geosets.push_back(page.geoset);
        materials.push_back(page.material);
    }
    HandleCloseSafe(m_model);
    m_model = GrModelCreate((uint32_t)m_pages.size(), geosets.data(), materials.data());
    if (m_model) {
        // The vertices already hold map positions, so the model gets an identity transform; push
        // and pop leave the world stack as it was.
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrModelSetTransform(m_model, 0);
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
        GrModelSetRenderLayer(m_model, RENDER_LAYER);
    }
    m_rebuildModel = false;
}

// The followed marker's ring, 32 frame units across.
void CGmMapMarkerLayer::PlaceHighlight() {
    // Asked each frame, so a change of the followed marker or of the zoom needs no message to move
    // the highlight.
    const uint32_t     followed = AvGetViewMarker();
    CharClient::Marker marker;
    if (!followed || !m_highlight || !MarkerAt(followed, &marker))
        return;
    const GmMapPoint p = m_viewport->GameToMap({marker.point.x, marker.point.y});
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, GrVec3{p.x, -p.y, 0});
    GrTransformScale(GR_TRANSFORM_WORLD, GM_MAP_MARKER_IMAGE_SIZE / m_viewport->GetZoom());
    GrModelSetTransform(m_highlight, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
}

void CGmMapMarkerLayer::Render() {
    const uint32_t followed = AvGetViewMarker();
    if (!m_model && !followed)
        return;
    m_viewport->ApplyMapTransforms();
    HGrModel models[2];
    uint32_t count = 0;
    // The highlight comes before the marker pages in the array and is left out when nothing is
    // followed, whatever transform it last had.
    if (followed && m_highlight)
        models[count++] = m_highlight;
    if (m_model)
        models[count++] = m_model;
    if (!count)
        return;
    GrModelArrayCaptureTransforms(count, models);
    GrDeviceRenderModels(nullptr, count, models, 0);
}

// Quad sizes depend on the zoom, so each page is released; the new geometry appears with the next
// Update.
void CGmMapMarkerLayer::OnZoomChanged() {
    for (Page& page : m_pages) {
        HandleCloseSafe(page.geoset);
        page.geoset = nullptr;
    }
}

uint32_t CGmMapMarkerLayer::HitTest(GmMapPoint framePoint) {
    const GmMapPoint p = m_viewport->FrameToMap(framePoint);
    const float      radius = GM_MAP_MARKER_HIT_RADIUS / m_viewport->GetZoom();
    // Distances are compared squared, which avoids a square root: at zoom 2 the radius is 6.5 and
    // the limit 42.25. The test below is strict, so of two markers equally near the one with the
    // lower id wins.
    float            best = radius * radius;
    uint32_t         hit = 0;
    for (const Entry& entry : m_entries) {
        CharClient::Marker marker;
        if (!entry.id || !entry.visible || !MarkerAt(entry.id, &marker))
            continue;
        const GmMapPoint m = m_viewport->GameToMap({marker.point.x, marker.point.y});
        const float      d = (m.x - p.x) * (m.x - p.x) + (m.y - p.y) * (m.y - p.y);
        if (d < best) {
            best = d;
            hit = entry.id;
        }
    }
    return hit;
}

uint32_t CGmMapMarkerLayer::OnMouseDown(const GmMapMouse& mouse) {
    const uint32_t hit = HitTest(mouse.point);
    // The click is sent just for an observer, but the hit is returned in either case.
    if (hit && MissionCliIsObserving())
        CharCliSendMarkerClick(hit);
    return hit;
}

void CGmMapMarkerLayer::OnMouseMove(const GmMapMouse& mouse) {
    const uint32_t hit = HitTest(mouse.point);
    if (hit == m_hovered)
        return;
    CharClient::Marker marker;
    // MarkerAt refuses id 0, so an empty hit and a marker without text both end in the branch that
    // clears the tooltip.
    const wchar_t*     text = MarkerAt(hit, &marker) ? marker.text.Get() : nullptr;
    if (text && *text) {
        m_hovered = hit;
        GmMapSetTooltip(m_viewport->FrameId(), mouse.point, text);
    } else if (m_hovered) {
        m_hovered = 0;
        GmMapSetTooltip(m_viewport->FrameId(), mouse.point, nullptr);
    }
}

// For a changed marker the payload is the id itself stored in the pointer, not an address to read.
// Newly revealed blocks may affect any marker, so those refresh the whole set.
void CGmMapMarkerLayer::OnUiMsg(uint32_t msgId, const void* payload) {
    if (msgId == UI_MSG_MAP_BLOCKS_REVEALED)
        RefreshAll();
    else if (msgId == UI_MSG_MARKER_CHANGED)
        Refresh((uint32_t)(uintptr_t)payload);
}

// The layer is allocated with new, and the caller takes over the pointer.
CGmMapLayer* GmMapCreateMarkerLayer(CGmMapViewport* viewport) { return new CGmMapMarkerLayer(viewport); }
