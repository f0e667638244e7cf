// Stand-in for the character client's requests until that module exists: the
// character's preference blob is not sent anywhere yet.
#include "sk/char/CharCli.h"

void CharCliPrefUpload(uint32_t, const void*) {}
const wchar_t* CharCliGetAccountNameData() { return nullptr; }
const wchar_t* CharCliPlayerGetCharName(uint32_t) { return nullptr; }
