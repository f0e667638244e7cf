// The download dialogs' helpers (see DnDlg.h).
#include "sk/download/DnDlg.h"

AlertControl DnDlgButton(uint32_t id, OsWindowRect r, uint32_t face, uint32_t textColor, uint32_t style,
                         const char* text) {
    AlertControl c = AlertControl::Button(id, r, face, textColor, style, text);
    c.flags &= ~ALERT_CTL_HOVERS;
    return c;
}

void DnDlgSetControlData(AlertWindow* dialog, uint32_t id, const void* data, uint32_t bytes) {
    dialog->SetControlData(id, data, bytes);
}

void DnDlgSetControlText(AlertWindow* dialog, uint32_t id, const char* text) {
    dialog->SetControlText(id, text);
}

void DnDlgSetControlValue(AlertWindow* dialog, uint32_t id, uint32_t value) {
    dialog->SetControlData(id, &value, sizeof(value));
}
