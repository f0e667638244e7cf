// A location tag marks one mission on the world map: an icon (child
// GMMAPTAG_CHILD_ICON, GmMapCtlLocationIconProc) and the mission's name
// (child GMMAPTAG_CHILD_LABEL). The world map creates one per visible mission
// with GmMapCtlLocationTagProc and the mission id as create parameter.
//
// The icon is a stack of images, one image child each (child code
// GMMAPTAG_CHILD_IMAGE_FIRST + i, layer i, later ones on top), chosen from
// LOCATION_IMAGE_LISTS image lists by the mission's world, its icon kind,
// the party mode, the character's progress bits, the controlling faction and
// whether the mouse is over it. Pulsing images glow between opacity 0.2 and
// 0.5, starting at a random phase. A press on the icon notifies the tag's
// parent with GMMAPTAG_NOTIFY_CLICK (open the travel dialog), a double click
// with GMMAPTAG_NOTIFY_DOUBLE_CLICK (travel). An icon of kind 2 takes no
// clicks; in the compact form (the overview) the label is hidden and only
// port-list places and successor-linked missions take clicks.
//
// Game thread only.
#pragma once
#include "base/rtl/Array.h"
#include "engine/frame/Frame.h"

#include <cstdint>

constexpr uint32_t LOCATION_IMAGE_LISTS = 58;

// Class messages of the tag and of its icon.
constexpr uint32_t GMMAPTAG_MSG_GET_MISSION = 70;   // answers the mission
constexpr uint32_t GMMAPTAG_MSG_SET_COMPACT = 71;   // parameter 0 full form, 1 compact
// Notifications of the icon to the tag and of the tag to its parent.
constexpr uint32_t GMMAPTAG_NOTIFY_CLICK        = 6;
constexpr uint32_t GMMAPTAG_NOTIFY_DOUBLE_CLICK = 7;

enum : uint32_t {
    GMMAPTAG_CHILD_ICON        = 0,
    GMMAPTAG_CHILD_LABEL       = 1,
    GMMAPTAG_CHILD_IMAGE_FIRST = 0x1000000,   // children of the icon
    GMMAPTAG_CHILD_IMAGE_TERM  = 0x1ffffff,
};

// Token types of an icon image.
enum : uint32_t {
    IMAGE_TOKEN_TYPE_CHAPTER2_FACTION_FILL_BACKGROUND = 0,   // tinted with the faction's colour
    IMAGE_TOKEN_TYPE_CHAPTER2_FACTION_FILL_EMBLEM     = 1,   // the controlling alliance's emblem
    IMAGE_TOKEN_TYPE_BLANK                            = 2,   // a mission without art
    IMAGE_TOKEN_TYPE_LIST                             = 3,   // an image of a list
};

// One image of an icon. For list images, image index 1 of a two-image list
// is the highlighted one. The faction fill's tokens carry the list index
// LOCATION_IMAGE_LISTS.
struct GmMapImageToken {
    uint32_t imageTokenType;
    uint32_t imageListIndex;
    uint32_t imageIndex;
    uint32_t pulse;
    bool operator==(const GmMapImageToken& o) const {
        return imageTokenType == o.imageTokenType && imageListIndex == o.imageListIndex &&
               imageIndex == o.imageIndex && pulse == o.pulse;
    }
    bool operator!=(const GmMapImageToken& o) const { return !(*this == o); }
};
static_assert(sizeof(GmMapImageToken) == 16, "four words");

// The tag (create parameter: the mission id, below the mission count).
uint32_t GmMapCtlLocationTagProc(const FrameMsgHdr* hdr, void* param, void* result);
// The icon inside a tag (create parameter: the mission id).
uint32_t GmMapCtlLocationIconProc(const FrameMsgHdr* hdr, void* param, void* result);

// The images of a mission's icon as the modules stand now, in drawing order
// (the rules the icon rebuilds with). compact: the overview's form; hover:
// the mouse is over the icon.
void GmMapCtlLocationTagBuildImageSet(uint32_t mission, bool compact, bool hover, TArray<GmMapImageToken>* images);
