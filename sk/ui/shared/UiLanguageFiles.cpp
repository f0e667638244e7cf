// The string files of every language, registered with the text layer.
#include "engine/text/Text.h"
#include "sk/const/ConstText.h"
#include "sk/download/Download.h"
#include "sk/ui/shared/UiLanguage.h"

namespace {

constexpr uint32_t STRINGS_PER_FILE     = 1024;
constexpr uint32_t DOWNLOAD_STRING_FILE = 16;
// The languages whose string files are registered, in this order.
constexpr uint32_t FILE_LANGUAGES[] = {0, 1, 2, 3, 4, 5, 6, 8, 17, 7, 9, 10};

void DownloadStringFile(uint32_t fileId) { DownloadRequestFiles(1, &fileId, DOWNLOAD_STRING_FILE); }

}  // namespace

void UiLanguageRegisterFiles() {
    TextSetDownloadFunc(DownloadStringFile, STRINGS_PER_FILE);
    for (uint32_t language : FILE_LANGUAGES) {
        uint32_t              count = 0;
        const wchar_t* const* paths = ConstTextGetFileIds(language, &count);
        if (count)
            TextSetLanguageFiles(language, count, paths);
    }
}
