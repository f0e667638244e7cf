// The game's panel background as a controller class: a window that is a
// panel with a little more derives from CUiCtlPanel and calls its handlers
// from its own. The look comes from the class flags of the message's header
// (UICTLPANEL_FLAG_*, UiCtlSkin.h). Game thread only.
#pragma once
#include "sk/ui/controls/UiCtl.h"

class CUiCtlPanel : public CUiCtl {
public:
    // Draws the background art of the flags' look on its layer (9 for the
    // overlay, else 0).
    void OnPaint(void* record) override;
    // The insets of the flags' look, answered; the overlay leaves them to the
    // lower classes.
    void OnQueryRect(float* insets) override;
};
