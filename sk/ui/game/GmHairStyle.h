// The stylist's window ("HairStyle", row 15 of the floating dialogs): changes
// the own character's face, hair style, hair colour, skin colour and size,
// and optionally its sex. Four strips of doll icons (one per choice), a size
// slider and a preview doll; Apply spends one free unit of an account
// feature (a makeover, or a sex change) after a confirmation and sends the
// new appearance word to the game server. No create parameter. Game thread.
//
// Appearance slots it touches: 0 face, 1 hair colour, 2 hair style, 5 size
// (the window's 0..15 stored as a signed 4-bit offset v - 8), 6 sex, 7 skin.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    GM_HAIR_CHILD_APPLY        = 0,
    GM_HAIR_CHILD_CANCEL       = 1,
    GM_HAIR_CHILD_RANDOM       = 3,
    GM_HAIR_CHILD_PREVIEW      = 4,
    GM_HAIR_CHILD_INFO         = 10,
    GM_HAIR_CHILD_COST         = 11,
    GM_HAIR_CHILD_SEX_SWAP     = 12,
    GM_HAIR_CHILD_HEADGEAR     = 13,
    GM_HAIR_CHILD_STYLE_PICKER = 14,
    GM_HAIR_CHILD_COLOR_PICKER = 15,
    GM_HAIR_CHILD_FACE_PICKER  = 16,
    GM_HAIR_CHILD_SKIN_PICKER  = 17,
    GM_HAIR_CHILD_SIZE         = 18,
    GM_HAIR_CHILD_CONFIRM      = 19,
    GM_HAIR_CHILD_NO_UNITS     = 20,
    GM_HAIR_CHILD_LABEL_FIRST  = 21,   // 21..25: the strips' labels
};

// Appearance slots and the account features a change spends.
enum : uint32_t {
    GM_HAIR_SLOT_FACE    = 0,
    GM_HAIR_SLOT_COLOR   = 1,
    GM_HAIR_SLOT_STYLE   = 2,
    GM_HAIR_SLOT_PROF    = 3,
    GM_HAIR_SLOT_SIZE    = 5,
    GM_HAIR_SLOT_SEX     = 6,
    GM_HAIR_SLOT_SKIN    = 7,
    GM_HAIR_FEATURE_MAKEOVER   = 101,
    GM_HAIR_FEATURE_SEX_CHANGE = 102,
    GM_HAIR_SIZE_HIGHEST = 15,
    GM_HAIR_NO_CHANGE    = 0xFFFFFFFF,   // a value GmHairStyleBuildAppearance leaves alone
};

// Texts of the cost line and of Apply's boxes.
enum : uint32_t {
    GM_HAIR_TEXT_COST_MAKEOVER     = 87541,
    GM_HAIR_TEXT_COST_SEX_CHANGE   = 87542,
    GM_HAIR_TEXT_CONFIRM_MAKEOVER  = 87543,
    GM_HAIR_TEXT_CONFIRM_SEX       = 87544,
    GM_HAIR_TEXT_NO_UNITS          = 87741,
};

// Class messages.
enum : uint32_t {
    // The window's, for its getters: the chosen value of a slot (param: the
    // slot 0, 1, 2, 5 or 7; result u32).
    GM_HAIR_MSG_GET_VALUE   = 70,
    // The picker's.
    GM_HAIR_PICKER_MSG_BASE   = 84,   // the base appearance word
    GM_HAIR_PICKER_MSG_SELECT = 85,   // the selected icon index (0xFFFFFFFF none)
    GM_HAIR_PICKER_MSG_LAST   = 86,   // the last icon index: rebuilds the icons
    GM_HAIR_PICKER_MSG_KIND   = 87,   // the appearance slot it offers
    GM_HAIR_PICKER_MSG_REFRESH = 88,  // redraws the icons
    GM_HAIR_PICKER_MSG_GET_ICON_WORD = 89,  // param: icon index; result u32: its appearance word
    // The preview's.
    GM_HAIR_PREVIEW_MSG_FACE     = 85,
    GM_HAIR_PREVIEW_MSG_SEX_SWAP = 86,
    GM_HAIR_PREVIEW_MSG_COLOR    = 87,
    GM_HAIR_PREVIEW_MSG_STYLE    = 88,
    GM_HAIR_PREVIEW_MSG_SIZE     = 89,
    GM_HAIR_PREVIEW_MSG_SKIN     = 90,
    GM_HAIR_PREVIEW_MSG_HEADGEAR = 91,
    // Notification of a picker (and of an icon to its picker): the index.
    GM_HAIR_NOTIFY_PICKED = 8,
};

uint32_t GmHairStyleProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmHairStylePickerProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmHairStylePreviewProc(const FrameMsgHdr* hdr, void* param, void* result);

// The pickers' icons and their fade are the doll strip's (GmDollStrip.h).
// The option strips' frame list (also the mercenary roster's): items side
// by side from the left, each at the top at its own size; measured as the
// sum of their widths by the tallest height.
void GmHairStylePickerArrange(const uint32_t* items, uint32_t count, const FrameSizeMsg* size);
void GmHairStylePickerMeasure(const uint32_t* items, uint32_t count, FrameMeasureMsg* measure);

// A setter's rule: one above the highest index wraps to 0, anything larger
// (including -1 read as unsigned) becomes the highest index.
uint32_t GmHairStyleClamp(uint32_t value, uint32_t highest);
// The style the hair colour strip draws for (profession, sex, style), so that
// the colour shows; the style itself when the table has no row for it.
uint32_t GmHairStyleFixColorSwatchStyle(uint32_t profession, uint32_t sex, uint32_t style);
// word with the chosen values set: style below 64, colour, skin and face
// below 32, size up to 15 (stored size - 8); with sexSwap the sex flipped.
uint32_t GmHairStyleBuildAppearance(uint32_t word, uint32_t style, uint32_t colour, uint32_t skin, uint32_t face,
                                    uint32_t size, bool sexSwap);
// The number of choices of an appearance slot for a profession and sex:
// the sum over chapters 0..2; 0 (and a log line) for a profession outside
// 1..10 or a sex other than 0 and 1, as a server's word may hold.
uint32_t GmHairStyleChoiceCount(uint32_t slot, uint32_t profession, uint32_t sex);

// What the cost line shows: 0 hidden (nothing changed), else its text.
uint32_t GmHairStyleCostText(bool changed, bool sexSwap, uint32_t freeMakeovers, uint32_t freeSexChanges);
// What Apply opens: the confirmation's text, or GM_HAIR_TEXT_NO_UNITS when
// nothing may be spent (then nothing is sent).
uint32_t GmHairStyleApplyText(bool sexSwap, uint32_t freeMakeovers, uint32_t freeSexChanges, bool gameMaster);
