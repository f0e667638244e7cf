// The local map's viewport and its layers. The map window ("MapWindow",
// GmMapWindow.h) owns one viewport and an ordered list of layers; every
// layer draws in map units through the viewport and hears the window's
// mouse, UI messages and zoom changes.
//
// Three spaces:
// - game units: the current map's, where agents and markers stand; the map's
//   rectangle in them is gameRect {X0, Y0, X1, Y1} (MapGetRect).
// - map units: the world map's (96 game units each, y the other way): game
//   (gx, gy) lies at (x0 + (gx - X0) / 96, y0 + (Y1 - gy) / 96) for the
//   viewport's map rectangle {x0, y0, x1, y1}; an empty map rectangle makes
//   the whole map its corner.
// - frame units, normalised: -1..+1 across the window, y up.
// Layers draw map point (x, y) at (x, -y) after ApplyMapTransforms.
//
// The zoom of the floating window lives in the game interface's context
// (GmContext::worldMapZoom), so a window opened again keeps it; the fixed
// window inside the world map always shows its whole map at zoom 1.
//
// Game thread only.
#pragma once
#include "base/rtl/MathSmoothDamp.h"
#include "engine/gr/Gr.h"
#include "sk/ui/game/map/GmMapHelpers.h"

#include <cstdint>

constexpr float GM_MAP_ZOOM_MIN = 1.0f, GM_MAP_ZOOM_MAX = 3.5f;
constexpr float GM_MAP_WHEEL_PER_ZOOM = 240.0f;   // wheel units per 1.0 of zoom (0.5 a notch)
constexpr float GM_MAP_CENTRE_SMOOTH_TIME = 1.0f;

// What a viewport is made over. bounds: the rectangle the centre stays in
// (map units, {left, top, right, bottom}).
struct GmMapViewportInit {
    uint32_t  frameId;
    uint32_t  world;
    GmMapRect mapRect;
    GmMapRect bounds;
    float     gameRect[4];
};
// From the current mission and map: in parchment mode the map's own size
// from (0, 0), else the mission's rectangle on the world map (its icon
// position when all zero) within its world's rectangle when they overlap.
GmMapViewportInit GmMapViewportInitCurrent(uint32_t frameId);

// A world's rectangle in whole map units (all zero for none).
GmMapRect GmMapWorldRectOf(uint32_t world);

class CGmMapViewport {
public:
    explicit CGmMapViewport(const GmMapViewportInit& init);
    virtual ~CGmMapViewport() = default;
    // May change the visible size and centre before drawing.
    virtual void     AdjustView(float size[2], float centre[2]) const = 0;
    virtual float    GetZoom() const = 0;
    virtual uint32_t IsFloating() const = 0;
    // The target centre, clamped; with snap the current centre too.
    virtual void     SetCentre(GmMapPoint point, bool snap) = 0;

    // Normalised frame point -> map units, around the current centre.
    GmMapPoint FrameToMap(GmMapPoint frame) const;
    GmMapPoint MapToGame(GmMapPoint map) const;
    GmMapPoint GameToMap(GmMapPoint game) const;
    bool       ContainsGame(GmMapPoint game) const;   // X0 <= x < X1, Y0 <= y < Y1
    // Clamped to 1.0..3.5 and kept in the game interface's context; then the
    // centre is set again (target, snapped).
    void       SetZoom(float zoom);
    GmMapPoint ClampCentre(GmMapPoint point) const;
    // The followed point in map units: the view agent's position, else the
    // view marker's, else the last one found (at first the map's middle).
    GmMapPoint GetFocus();
    // Projection and world transforms of a layer's drawing (the current
    // centre at the middle of the visible rectangle).
    void       ApplyMapTransforms() const;
    void       SetFrameSize(float width, float height);
    void       Advance(float dt);   // the centre glides towards the target

    uint32_t  FrameId() const { return m_frameId; }
    uint32_t  World() const { return m_world; }
    const GmMapRect& MapRect() const { return m_mapRect; }
    const GmMapRect& Bounds() const { return m_bounds; }
    float     Width() const { return m_width; }
    float     Height() const { return m_height; }
    GmMapPoint Centre() const { return {m_centre.value[0], m_centre.value[1]}; }
    GmMapPoint Target() const { return {m_centre.target[0], m_centre.target[1]}; }

protected:
    void SetCentres(GmMapPoint target, bool snap);

    GmMapPoint           m_focus;   // at first the map's middle, then the last focus found
    uint32_t             m_frameId;
    float                m_width = 0, m_height = 0;
    MathSmoothDamp2State m_centre;
    GmMapRect            m_bounds;
    uint32_t             m_world;
    GmMapRect            m_mapRect;
    float                m_gameRect[4];
};

// The floating window's: zoom from the context, the centre where it is put.
class CGmMapViewportZoom : public CGmMapViewport {
public:
    using CGmMapViewport::CGmMapViewport;
    void     AdjustView(float[2], float[2]) const override {}
    float    GetZoom() const override;
    uint32_t IsFloating() const override { return 1; }
    void     SetCentre(GmMapPoint point, bool snap) override;
};

// The world map's inset: zoom 1, always the middle of the map, the visible
// size taken from the frame's rectangle.
class CGmMapViewportFixed : public CGmMapViewport {
public:
    using CGmMapViewport::CGmMapViewport;
    void     AdjustView(float size[2], float centre[2]) const override;
    float    GetZoom() const override { return 1.0f; }
    uint32_t IsFloating() const override { return 0; }
    void     SetCentre(GmMapPoint point, bool snap) override;
};

// When the floating map follows the followed point: at once when it moved,
// unless the user dragged the map within the last second (six for an
// observer, who is followed only when the point leaves the inner three
// quarters of the view).
struct GmMapFollow {
    float delay = 0;
    // One frame of dt seconds; true: recentre (smoothly) on the point.
    bool Step(float dt, bool moved, bool dragging, bool observer, bool outsideInner);
};

// A mouse message as the layers get it: the normalised point, the buttons
// held and the modifiers.
struct GmMapMouse {
    GmMapPoint point;
    uint32_t   buttonState;
    uint32_t   modifiers;
    uint32_t   doubleClick;
};

// A layer of the map window. Every operation does nothing by default.
class CGmMapLayer {
public:
    virtual ~CGmMapLayer() = default;
    virtual void     Update(float) {}
    // Non-zero: the layer took the click (no map drag starts).
    virtual uint32_t OnMouseDown(const GmMapMouse&) { return 0; }
    virtual void     OnMouseMove(const GmMapMouse&) {}
    virtual void     OnUiMsg(uint32_t, const void*) {}
    virtual void     OnZoomChanged() {}
    virtual void     Render() {}
    virtual void     RenderOverlay() {}
};

// The layers, each over the window's viewport (not owned) and frame.
CGmMapLayer* GmMapCreateImageLayer(CGmMapViewport* viewport);
CGmMapLayer* GmMapCreateViewLayer(CGmMapViewport* viewport);
CGmMapLayer* GmMapCreateFlagLayer(CGmMapViewport* viewport);
CGmMapLayer* GmMapCreateMarkerLayer(CGmMapViewport* viewport);
CGmMapLayer* GmMapCreateAgentLayer(CGmMapViewport* viewport);

// A unit quad (-0.5..0.5, position and one texture set) textured with an
// archive file; null when the texture cannot be made.
HGrModel GmMapCreateImageQuad(uint32_t fileId, uint32_t textureFlags, uint32_t texOp, uint32_t materialFlags,
                              uint32_t sortOrder);

// A tooltip of plain text for the frame at the normalised mouse point (32
// units right of and below it), or none for null text.
void GmMapSetTooltip(uint32_t frameId, const GmMapPoint& mouse, const wchar_t* text);
