// The strip of doll icons that the stylist's option pickers and the
// mercenary roster's slot picker share (GmHairStyle.h, GmMercRoster.h): the
// picker's child 0 "Icons", a scrolling view whose page is a frame list of
// icons side by side (GmHairStylePickerArrange / GmHairStylePickerMeasure),
// one icon per choice, item code = the choice's index; and the fade that
// brings the dolls in after each refresh. Game thread.
//
// An icon (GmDollIconProc) is a doll on a dark backdrop, 84 x 84, golden
// while selected, inside a frame of 32 x 32 nine-grid art that its strip
// chooses (GmDollIconArt: one art while selected, drawn around the icon grown
// by some units, another otherwise); selecting also hands the doll its
// highlight flag (GMDOLL_MSG_HIGHLIGHT). A left click notifies its list
// GM_DOLL_ICON_NOTIFY_PICKED, which the page passes up to the picker as
// CTL_FRAMELIST_NOTIFY_ITEM from child GM_DOLL_STRIP_CHILD_VIEW.
//
// The fade runs GM_DOLL_FADE_SECONDS on a frame timer of the owner stepped
// every GM_DOLL_FADE_STEP seconds: each step adds the timer's elapsed time
// (at most up to the duration) and gives the progress 0..1; the timer is set
// again until the duration is reached.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    GM_DOLL_STRIP_CHILD_VIEW   = 0,    // of the picker
    GM_DOLL_ICON_MSG_SELECT    = 84,   // to an icon: param non-zero selects it
    GM_DOLL_ICON_NOTIFY_PICKED = 8,    // an icon's left click, to its list
    GM_DOLL_STRIP_NONE         = 0xFFFFFFFF,
};
constexpr float GM_DOLL_ICON_SIDE   = 84;
constexpr float GM_DOLL_FADE_SECONDS = 1.0f;
constexpr float GM_DOLL_FADE_STEP    = 1.0f / 60;

// One frame art of an icon: the archive file, how far it reaches outside
// the icon, and how it is drawn (blend mode, art flags, paint layer).
struct GmDollIconFrameArt {
    uint32_t fileId;
    float    grow;
    uint32_t blendMode, flags, layer;
};
// The icons' frames of a strip: while selected, and otherwise.
struct GmDollIconArt {
    GmDollIconFrameArt selected, normal;
};
// The stylist's and the roster's icon frames.
extern const GmDollIconArt GM_DOLL_ART_STYLIST;
extern const GmDollIconArt GM_DOLL_ART_ROSTER;

// Create parameter of an icon: its index, the doll's camera preset and its
// frames (null: none).
struct GmDollIconCreate {
    uint32_t             index;
    uint32_t             camera;
    const GmDollIconArt* art;
};
uint32_t GmDollIconProc(const FrameMsgHdr* hdr, void* param, void* result);

// Makes the picker's view and page and applies the pickers' form; the page.
uint32_t GmDollStripCreate(uint32_t picker);
// The page of a picker made by GmDollStripCreate (0 without one).
uint32_t GmDollStripList(uint32_t picker);
// The icon of an index (0 when there is none).
uint32_t GmDollStripIcon(uint32_t picker, uint32_t index);
void     GmDollStripClear(uint32_t picker);
void     GmDollStripAdd(uint32_t picker, uint32_t index, uint32_t camera, const GmDollIconArt* art);
// Unselects the icon of old and selects that of index (either may be
// GM_DOLL_STRIP_NONE).
void     GmDollStripSelect(uint32_t picker, uint32_t old, uint32_t index);
// Scrolls the view so that the icon of index shows.
void     GmDollStripScrollTo(uint32_t picker, uint32_t index);

// A doll's opacity (GMDOLL_MSG_ALPHA).
void GmDollSetAlpha(uint32_t doll, float alpha);

struct GmDollFade {
    float elapsed = GM_DOLL_FADE_SECONDS;   // done until started
    bool  Running() const { return elapsed < GM_DOLL_FADE_SECONDS; }
    // From 0: arms timer `timer` of frame.
    void  Start(uint32_t frame, uint32_t timer);
    // One tick of the timer with its elapsed seconds: the progress 0..1.
    float Step(uint32_t frame, uint32_t timer, float seconds);
};
