// Interface sounds (see UiSound.h).
#include "sk/ui/shared/UiSound.h"

#include "base/rtl/File.h"
#include "engine/sound/Snd.h"

// Plays a sound by name, ignoring a null one; a file id is first turned into a terminated name.
void UiSoundPlay(const wchar_t* name, uint32_t flag) {
    if (name)
        SndPlay(name, flag ? 0x2062 : 0x2042);
}

void UiSoundPlayFile(uint32_t fileId, uint32_t flag) {
    wchar_t name[FILE_ID_MAX_PATH + 1];
    EmbedArchiveFileId(fileId, 0, name);
    name[FILE_ID_MAX_PATH] = 0;
    UiSoundPlay(name, flag);
}
