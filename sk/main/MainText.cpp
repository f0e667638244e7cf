// The text layer's start-up: the string files of every language and the
// language of the user's preference.
#include "sk/main/MainPrivate.h"
#include "engine/text/Text.h"
#include "sk/const/ConstText.h"
#include "sk/download/Download.h"
#include "sk/lang/Lang.h"
#include "sk/pref/Pref.h"

namespace {

constexpr uint32_t STRINGS_PER_FILE = 1024;
// The languages whose string files are registered.
constexpr uint32_t TEXT_LANGUAGES[] = {0, 1, 2, 3, 4, 5, 6, 8, 17, 7, 9, 10};

constexpr uint32_t DOWNLOAD_STRING_FILE = 16;

// A string file the text layer is about to read: the content download is asked
// for it (it fetches only what the archive lacks); the text layer polls the
// archive until the file is there.
void MainTextDownload(uint32_t fileId) { DownloadRequestFiles(1, &fileId, DOWNLOAD_STRING_FILE); }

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
