// The download dialogs: the software-drawn alert window with the installer's
// and downloader's control kinds (images, patterns, bars, choices), controls
// changed by id while the window is up, and device arrival (a disc put in)
// for the disc prompt.
#pragma once
#include "sk/alert/AlertCtl.h"

#include <cstdint>

class DnDialog : public AlertWindow {
public:
    DnDialog(uint32_t width, uint32_t height) : AlertWindow(width, height) {}
};

// A button of the download dialogs: pressable and focusable, no hovering.
AlertControl DnDlgButton(uint32_t id, OsWindowRect r, uint32_t face, uint32_t textColor, uint32_t style,
                         const char* text);
// New data or text for the control with the id; the id must exist.
void DnDlgSetControlData(AlertWindow* dialog, uint32_t id, const void* data, uint32_t bytes);
void DnDlgSetControlText(AlertWindow* dialog, uint32_t id, const char* text);
// A bar's value (the data of the bar kinds).
void DnDlgSetControlValue(AlertWindow* dialog, uint32_t id, uint32_t value);

// The compiled-in images (see AlertCtl.h for the form), from
// tools/gen-dn-images.py: a 4 x 4 bar texture and an 8 x 8 shading tile.
extern const uint8_t  DN_IMAGE_BAR[];
extern const uint32_t DN_IMAGE_BAR_BYTES;
extern const uint8_t  DN_IMAGE_SHADE[];
extern const uint32_t DN_IMAGE_SHADE_BYTES;
