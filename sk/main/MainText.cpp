// The text layer's start-up: the string files of every language and the
// language of the user's preference.
#include "sk/main/MainPrivate.h"
#include "engine/text/Text.h"
#include "sk/lang/Lang.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiLanguage.h"

// A string file the text layer is about to read is asked of the content
// download (it fetches only what the archive lacks); the text layer polls the
// archive until the file is there.
void MainTextStartup() {
    UiLanguageRegisterFiles();
    uint32_t language = PrefGetValue(PREF_VALUE_LANGUAGE);
    if (language < LANGUAGES && LangIsValidForText(language))
        TextSetLanguage(language);
}
