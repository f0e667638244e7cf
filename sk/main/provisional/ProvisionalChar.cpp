// Stand-in for the character client's requests until that module exists: the
// character's preference blob is not sent anywhere yet, and no player of a map
// instance is known.
#include "sk/char/CharCli.h"
#include "sk/main/provisional/NotYet.h"

void CharCliPrefUpload(uint32_t, const void*) {}
const wchar_t* CharCliGetAccountNameData() { return nullptr; }
const wchar_t* CharCliPlayerGetCharName(uint32_t) { return nullptr; }
const wchar_t* CharCliPlayerGetName(uint32_t) {
    NOT_YET("CharCliPlayerGetName");
    return nullptr;
}
