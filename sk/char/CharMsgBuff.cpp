// The receive rows of buffs: each reads its record and hands it to the
// buff module.
#include "sk/char/CharMsgRecv.h"

void CharMsgOnBuffSourceAdd(CCharReader& r) { CharMsgPass(r, BuffSourceAdd); }

void CharMsgOnBuffSourceRemove(CCharReader& r) { CharMsgPass(r, BuffSourceRemove); }

void CharMsgOnBuffTargetAdd(CCharReader& r) { CharMsgPass(r, BuffTargetAdd); }

void CharMsgOnBuffTargetAddTimed(CCharReader& r) { CharMsgPass(r, BuffTargetAddTimed); }

void CharMsgOnBuffTargetExtendTimed(CCharReader& r) { CharMsgPass(r, BuffTargetExtendTimed); }

void CharMsgOnBuffTargetRemove(CCharReader& r) { CharMsgPass(r, BuffTargetRemove); }
