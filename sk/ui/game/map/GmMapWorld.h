// The world map: the full-screen frame the game view lays over the scene
// (its child GM_VIEW_WORLD_MAP, created with the world of the player's
// mission as create parameter, a const uint32_t*). It shows the world
// through a CGmMapView, the player's arrow, the location tags of the
// world's missions, the close and leave buttons and the title; a tag's
// click opens the travel dialog beside it, a double click (or the dialog's
// Travel) asks the Game frame to travel and closes the map half a second
// later. Off-map missions (drawn below the world) get the local map window
// "MapWindow" as an inset, toggled by its button or the map window key.
//
// Views: a world wider or taller than GM_MAP_WORLD_LARGE map units opens
// on the overview (the whole world) unless the player's place is known; a
// left click zooms into the detail around it in 0.4 s, and a left press in
// the detail that is not dragged 3 units zooms out 0.2 s after the press. A
// smaller world stays in the detail. The right button (or a left drag on a
// large world) pans. The timeline of a zoom is GmMapZoomTimeline, stepped
// by the frame's time broadcast; the camera over the world is GmMapCamera.
//
// Travel (GmMapWorldTravel): a place reached through a port list is never
// travelled to directly; a guild hall goes as UI_MSG_TRAVEL_TO_TARGET with
// the guild's record, anything else as UI_MSG_TRAVEL_TO_DISTRICT with a
// GmMapTravelRequest. Game thread only.
#pragma once
#include "base/rtl/MathSmoothDamp.h"
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"
#include "sk/ui/game/map/GmMapHelpers.h"

#include <cstdint>

constexpr uint32_t GM_MAP_WORLD_LARGE = 2048;   // map units
constexpr float    GM_MAP_ZOOM_SECONDS = 0.4f;
constexpr float    GM_MAP_ZOOM_OUT_DELAY = 0.2f;   // after a left press in the detail
constexpr float    GM_MAP_DRAG_START = 3.0f;       // frame units a press must move to pan
constexpr float    GM_MAP_TRAVEL_CLOSE_DELAY = 0.5f;

// Children of the world map.
enum : uint32_t {
    GMMAPWORLD_CHILD_CLOSE     = 0,
    GMMAPWORLD_CHILD_LEAVE     = 1,
    GMMAPWORLD_CHILD_LOCAL_MAP_BUTTON = 2,
    GMMAPWORLD_CHILD_CHOOSER   = 3,   // a mission chooser another window may add
    GMMAPWORLD_CHILD_ARROW     = 4,
    GMMAPWORLD_CHILD_TRAVEL    = 5,
    GMMAPWORLD_CHILD_LOCAL_MAP = 6,
    GMMAPWORLD_CHILD_TITLE     = 7,
    GMMAPWORLD_CHILD_TAG_FIRST = 8,   // + mission
    GMMAPWORLD_CHILD_TAG_LAST  = 884,
};
// Class message from the game view: the map is shown (non-zero) or hidden.
constexpr uint32_t GMMAPWORLD_MSG_SHOW = 70;
// A chooser's class message: fills a GmMapTravelRequest.
constexpr uint32_t GMMAPWORLD_CHOOSER_MSG_GET = 80;
constexpr uint32_t GMMAPWORLD_CHOOSER_NOTIFY_TRAVEL = 11;

// The record of UI_MSG_TRAVEL_TO_DISTRICT.
struct GmMapTravelRequest {
    uint32_t mission, territory, language, district;
};
static_assert(sizeof(GmMapTravelRequest) == 16, "four words");

// Asks to travel (see the header's rules); false when nothing was sent.
bool GmMapWorldTravel(uint32_t mission, uint32_t territory, uint32_t language, uint32_t district);

uint32_t GmMapWorldProc(const FrameMsgHdr* hdr, void* param, void* result);

// --- The camera -------------------------------------------------------------------------------------
//
// Zoom amount 0 fits the whole world to the view along one axis; 1 shows
// one map unit per interface unit around the centre. The centre glides to
// the target on a spring of 0.25 s.
struct GmMapCamera {
    MathSmoothDamp2State centre = {0.25f, {0, 0}, {0, 0}, {0, 0}};
    float                viewSize[2] = {1, 1};
    float                zoomAmount = 1;
    GrRect               viewRect = {0, 0, 0, 0};
    bool                 valid = false;
    GmMapRect            worldRect = {0, 0, 0, 0};
};
const GrRect& GmMapCameraGetViewRect(GmMapCamera* camera);
// The target clamped so that a view of viewSize stays inside the world (its
// middle when the world is the smaller); snap moves the centre there too.
void          GmMapCameraSetTarget(GmMapCamera* camera, GmMapPoint target, bool snap);
void          GmMapCameraSetViewSize(GmMapCamera* camera, float width, float height);
void          GmMapCameraSetZoomAmount(GmMapCamera* camera, float amount);
// The spring's step; true when the centre moved.
bool          GmMapCameraAdvance(GmMapCamera* camera, float dt);

// --- The view states and the zoom between them ---------------------------------------------------

enum : uint32_t {
    GM_MAP_STATE_PANNING  = 0,
    GM_MAP_STATE_DETAIL   = 2,
    GM_MAP_STATE_OVERVIEW = 3,
    GM_MAP_STATE_ZOOM_IN  = 4,
    GM_MAP_STATE_ZOOM_OUT = 5,
    GM_MAP_STATE_CREATED  = 6,
};
// What a step of the timeline asks of the frame.
enum : uint32_t {
    GM_MAP_ZOOM_TAGS_UPDATE   = 0x1,   // compact form and enabled state again
    GM_MAP_ZOOM_TAGS_FADE_IN  = 0x2,   // tags (and on a zoom in the arrow) fade back in
    GM_MAP_ZOOM_DONE          = 0x4,   // the transition ended: detail or overview
};
struct GmMapZoomTimeline {
    uint32_t state = GM_MAP_STATE_CREATED;
    float    progress = 1;
    uint32_t fadeStage = 3;
    float    amount = 1;   // 0 overview .. 1 detail

    void     BeginZoomIn();
    void     BeginZoomOut();
    // dt seconds of a zoom; GM_MAP_ZOOM_* bits.
    uint32_t Step(float dt);
    bool     TagsCompact() const;
    bool     TagsEnabled() const;
    // The fade-in's seconds at the step that asked for it.
    float    FadeInSeconds() const { return state == GM_MAP_STATE_ZOOM_OUT ? 0.16f : 0.08f; }
};
