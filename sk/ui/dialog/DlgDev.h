// Two tool windows for game masters: the sound tuning dialog, which sets the
// 3D distance model of the sound layer live, and the text style dialog, which
// shows every text style and named text colour. All their texts are literal.
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>
#include <string>

struct ConstTextStyle;

// Only one sound dialog exists at a time.
uint32_t DlgDevSoundProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t DlgDevTextProc(const FrameMsgHdr* hdr, void* param, void* result);

// Sliders and texts of the sound dialog.
enum : uint32_t {
    DLGDEVSOUND_ROLLOFF      = 1,
    DLGDEVSOUND_ROLLOFF_TEXT = 2,
    DLGDEVSOUND_MIN          = 4,
    DLGDEVSOUND_MIN_TEXT     = 5,
    DLGDEVSOUND_MAX          = 7,
    DLGDEVSOUND_MAX_TEXT     = 8,
    DLGDEVSOUND_SCALE        = 10,
    DLGDEVSOUND_SCALE_TEXT   = 11,
    DLGDEVSOUND_DEF_MIN_TEXT = 12,
    DLGDEVSOUND_DEF_MAX_TEXT = 13,
    DLGDEVSOUND_FIRST_ROW    = 14,  // name, slider and value of each category row
};
constexpr uint32_t DLGDEVSOUND_CATEGORIES = 23;

// The description of a text style of the given height.
std::wstring DlgDevStyleDescription(const ConstTextStyle& style, float height);
