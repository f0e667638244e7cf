// The game view's gold drop dialog (child 105): the gold amount dialog over
// the character's gold; the view drops the amount it answers.
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/game/GmGoldSplit.h"
#include "sk/ui/game/GmViewInput.h"

namespace {

constexpr uint32_t TEXT_DROP_OK    = 808;
constexpr uint32_t TEXT_DROP_ASK   = 809;
constexpr uint32_t CHILD_GOLD_DROP = 105;

}  // namespace

void GmViewOpenGoldDropDialog(uint32_t view, uint32_t /*gold*/) {
    if (uint32_t open = FrameGetChild(view, CHILD_GOLD_DROP))
        FrameDestroy(open);
    const GmGoldSplitCreate create = {TextEncodeId(TEXT_DROP_ASK), TextEncodeId(TEXT_DROP_OK)};
    uint32_t dialog = FrameCreate(view, 0, CHILD_GOLD_DROP, GmGoldSplitProc, &create, L"GoldDrop");
    FrameSubclass(dialog, UiCtlDlgProc, 0);
}
