// The graphics pages of the options window: display mode, refresh rate,
// multisampling, interface size and the overall quality slider, with the
// individual quality settings on the "Advanced" page inside it. A change of
// the full-screen mode opens a 15-second count-down and is undone unless it
// is kept. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>
#include <vector>

uint32_t DlgOptGrProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t DlgOptGrAdvancedProc(const FrameMsgHdr* hdr, void* param, void* result);

// Children of the graphics page.
enum : uint32_t {
    DLGOPTGR_ADVANCED    = 0,
    DLGOPTGR_COUNTDOWN   = 8,
    DLGOPTGR_REFUSED     = 9,
    DLGOPTGR_RESOLUTION  = 11,
    DLGOPTGR_REFRESH     = 12,
    DLGOPTGR_MULTISAMPLE = 13,
    DLGOPTGR_QUALITY     = 14,
    DLGOPTGR_SCALE       = 15,
};
// Children of the advanced page.
enum : uint32_t {
    DLGOPTGRADV_POSTPROCESS = 9,
    DLGOPTGRADV_VSYNC       = 10,
    DLGOPTGRADV_AUTODETECT  = 14,
    DLGOPTGRADV_TERRAIN     = 15,
    DLGOPTGRADV_TEXTURE     = 17,
    DLGOPTGRADV_SHADOW      = 18,
    DLGOPTGRADV_FPS         = 20,
    DLGOPTGRADV_GAMMA       = 21,
};
// Class message of the advanced page: read every setting again.
constexpr uint32_t DLGOPTGRADV_MSG_REFRESH = 70;
// Notification of the advanced page: its settings were applied.
constexpr uint32_t DLGOPTGRADV_NOTIFY_APPLIED = 6;
constexpr float    DLGOPTGR_CONFIRM_SECONDS = 15;

// A display entry of the resolution list: windowed entries (mode 2, variants
// 0..2) first, then one full-screen entry (mode 0) per size, sorted by width
// then height, with its rates in the shared refresh table (0 first).
struct DlgOptGrDisplay {
    int32_t mode, variant, width, height, firstRefresh, refreshCount;
};
struct DlgOptGrMode {
    uint32_t width, height, colorBits, refresh;
};
void DlgOptGrBuildDisplays(const std::vector<DlgOptGrMode>& modes, std::vector<DlgOptGrDisplay>* displays,
                           std::vector<int32_t>* rates);

// One row of the quality presets (quality 0..3).
struct DlgOptGrPreset {
    uint32_t terrain, reflections, shader, forcedFiltering, shadows, textureReduction, postProcess, playerResolution;
};
const DlgOptGrPreset& DlgOptGrGetPreset(uint32_t quality);
// A mode metric set alike for the windowed and the full-screen mode.
void DlgOptGrSetBothModes(uint32_t metric, uint32_t value);
// Gamma as mode metric 4 (16.16) from the slider's 0..1000, and back.
uint32_t DlgOptGrGammaFromSlider(uint32_t value);
uint32_t DlgOptGrSliderFromGamma(uint32_t metric);
