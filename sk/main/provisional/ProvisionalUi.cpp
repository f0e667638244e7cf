// Stand-ins for what the interface's start-up, root and Game frame call of
// modules the program does not have yet. Each logs once the first time it
// is used and answers neutrally: nothing is shown, every request is as good
// as refused, every screen is an empty frame. Each block goes when its
// module lands.
#include "base/rtl/Log.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/gr/Gr.h"
#include "engine/map/Map.h"
#include "engine/model/Model.h"
#include "sk/account/AccountCli.h"
#include "sk/const/ConstText.h"
#include "sk/main/provisional/NotYet.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/root/UiGame.h"
#include "sk/ui/shared/UiIcon.h"
#include "sk/ui/dialog/UiReconnect.h"
#include "sk/ui/account/ActDialogs.h"
#include "sk/ui/account/UiAccount.h"
#include "sk/ui/account/UiLogin.h"
#include "sk/ui/loading/UiLoading.h"

#include <cstring>

// --- Account client: the current promotion -----------------------------------------

// No row tells the account's promotion yet: it has none.
uint32_t AccountCliGetPromotion() {
    NOT_YET("AccountCliGetPromotion");
    return ACCOUNT_PROMOTIONS;
}


// --- Mission client: player flags and languages ----------------------------------------

// The instance's player flags are not read yet: nobody is a game master.
bool MissionCliIsGameMaster() {
    NOT_YET("MissionCliIsGameMaster");
    return false;
}
void MissionCliSetTextLanguage(uint32_t) { NOT_YET("MissionCliSetTextLanguage"); }
void MissionCliSetAudioLanguage(uint32_t) { NOT_YET("MissionCliSetAudioLanguage"); }

