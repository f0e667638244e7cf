// The interface's copy of the start record.
#include "sk/ui/root/Ui.h"

#include "base/rtl/MemOps.h"
#include "sk/main/start/MainStart.h"

// Process lifetime: valid for the whole run.
static MainStartInfo s_startRecord;

void UiSetStartRecord(const MainStartInfo* record) { s_startRecord = *record; }

const MainStartInfo* UiGetStartRecord() { return &s_startRecord; }

void UiWipeStartPassword() { MemWipe(s_startRecord.password, sizeof(s_startRecord.password)); }
