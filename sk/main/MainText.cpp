// The text layer's start-up: the string files of every language and the
// language of the user's preference.
#include "sk/main/MainPrivate.h"
#include "base/rtl/Log.h"
#include "engine/text/Text.h"
#include "sk/const/ConstText.h"
#include "sk/lang/Lang.h"
#include "sk/pref/Pref.h"

namespace {

constexpr uint32_t STRINGS_PER_FILE = 1024;
// The languages whose string files are registered.
constexpr uint32_t TEXT_LANGUAGES[] = {0, 1, 2, 3, 4, 5, 6, 8, 17, 7, 9, 10};

// A string file the text layer waits for. There is no content download in
// the program yet: the request is logged and the text layer keeps polling the
// archive for the file.
void MainTextDownload(uint32_t fileId) { LogMsg(1, "String file %u is not in the archive", fileId); }

}  // namespace

void MainTextStartup() {
    TextSetDownloadFunc(MainTextDownload, STRINGS_PER_FILE);
    for (uint32_t language : TEXT_LANGUAGES) {
        uint32_t count = 0;
        const wchar_t* const* paths = ConstTextGetFileIds(language, &count);
        if (count)
            TextSetLanguageFiles(language, count, paths);
    }
    uint32_t language = PrefGetValue(PREF_VALUE_LANGUAGE);
    if (language < LANGUAGES && LangIsValidForText(language))
        TextSetLanguage(language);
}

void MainTextUpdate(float seconds) {
    TextUpdate(seconds > 0 ? (uint32_t)(seconds * 1000 + 0.5f) : 0);
    TextRecycleBuffers();
}
