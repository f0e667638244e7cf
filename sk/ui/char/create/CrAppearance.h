// The body pages' messages and their geometry rules (see CrAppearance.cpp).
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

constexpr uint32_t CR_PICKERS       = 4;
constexpr uint32_t CR_PICKER_THUMBS = 16;
constexpr float    CR_PICKER_WIDTH  = 308.0f;

struct CrPickerRow {
    const wchar_t* name;
    uint32_t       slot;    // appearance slot
    uint32_t       preset;  // the thumbnails' view preset
    uint32_t       label;   // text id
};
// The four pickers in child-code order.
const CrPickerRow* CrPickerRows();

// Picker messages besides CRPICKER_MSG_EXPAND.
enum : uint32_t {
    CRPICKER_MSG_GET_STATE = 90,  // out CrPickerState
};
struct CrPickerState {
    bool     expanded;
    uint32_t count, filled, current;
};

// Thumbnail messages: what its model view shows.
enum : uint32_t {
    CRTHUMB_MSG_HOLD      = 70,  // float seconds the animation holds
    CRTHUMB_MSG_SET_WORD  = 71,  // the appearance word (as the pointer value)
    CRTHUMB_MSG_PART_MASK = 73,  // the composite part mask (as the pointer value)
    CRTHUMB_MSG_PRESET    = 77,  // the camera preset (as the pointer value)
    CRTHUMB_MSG_ALPHA     = 78,  // float model alpha
    CRTHUMB_MSG_SELECTED  = 84,  // flag (as the pointer value)
    CRTHUMB_MSG_FADE      = 85,  // CrThumbFade
    CRTHUMB_MSG_GET_VIEW  = 91,  // out CrThumbView
};
struct CrThumbFade {
    float from, to, seconds;
};
struct CrThumbView {
    uint32_t word;
    int32_t  partMask;
    uint32_t preset;
    float    alpha;
    float    holdSeconds;
};

// Item colour slot messages.
enum : uint32_t {
    CRCOLORSLOT_MSG_SET_COLOR = 70,  // item colour (as the pointer value)
    CRCOLORSLOT_MSG_SET_ITEM  = 71,  // item id (as the pointer value)
    CRCOLORSLOT_MSG_REFRESH   = 72,  // clears the icon
};
// Item colour slot notifications.
enum : uint32_t {
    CRCOLORSLOT_NOTIFY_SHOW_HEAD = 6,  // param: 1 show the head, 0 hide it
    CRCOLORSLOT_NOTIFY_COLOR     = 7,  // param: slot << 16 | the creation colour's index
};
// The doll: the item-client slots waiting for item files.
enum : uint32_t {
    CRDOLL_MSG_GET_WAITING = 90,  // out u32 mask
};

// The doll's download indicator (its child 0 "Download"): the text and a
// row of 24 x 24 icons, one per item-client slot whose item files are on
// their way (icon child code = slot + 1).
enum : uint32_t {
    CRDOWNLOAD_MSG_ADD    = 70,  // item-client slot (as the pointer value)
    CRDOWNLOAD_MSG_REMOVE = 71,  // item-client slot (as the pointer value)
};
constexpr uint32_t CR_DOWNLOAD_ART   = 2990201;  // 128 x 64 sheet of 8 icons of 32 x 32
// The art behind the pickers (128 x 128 nine-grid) and their labels (256 x 64).
constexpr uint32_t CR_ART_PICKER_BACKGROUND = 2990202;
constexpr uint32_t CR_ART_LABEL_STRIP       = 2990203;
// The body-scale slider's marker (32 x 32 nine-grid).
constexpr uint32_t CR_ART_SLIDER_MARKER     = 2990205;
constexpr float    CR_DOWNLOAD_ICON  = 24.0f;
constexpr float    CR_DOWNLOAD_FADE  = 0.5f;
// The icon of an item-client slot: slots 0 and 1 have none (-1), 2..6
// their own image, 7 and 8 image 2.
int32_t CrDownloadImage(uint32_t itemSlot);
// Where the icon at position index of the row ends its glide: after the
// text, 28 apart.
float   CrDownloadIconX(float textWidth, uint32_t index);

// A thumbnail's cell: index 0 top-left, four to a row, 73 apart; frame
// coordinates grow upward.
struct CrCell {
    float x, y;
};
CrCell CrPickerCell(uint32_t index, float pickerHeight);
float  CrPickerHeight(uint32_t count);

// The body-scale slider against the model's vertical screen extent.
struct CrBodyScalePlace {
    bool hide;  // the extent is not usable
    bool move;  // re-place the slider at the new extent
};
CrBodyScalePlace CrBodyScalePlacement(float bottom, float top, float rememberedTop, float sliderOpacity);
// The slider's track shimmers: its texture moves sideways by this much at a
// phase (the seconds the page has rendered).
float CrBodyScaleShimmer(float phase);

// The item the doll shows in an item-client slot in a state: slots 0 and 1
// only in state 4, the head only in state 4 with the helm shown, an item
// the item client rejects never (logged).
uint32_t CrDollShownItem(uint32_t state, uint32_t itemSlot, uint32_t id, bool helm);
