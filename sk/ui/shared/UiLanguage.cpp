// Interface languages: which language each use shows, the rules of the
// situation that decide what may be chosen, and the language key.
#include "sk/ui/shared/UiLanguage.h"

#include "base/os/win32/OsSysInfo.h"
#include "base/os/Err.h"
#include "base/os/win32/install/Install.h"
#include "base/services/Url.h"
#include "engine/frame/Frame.h"
#include "engine/text/Text.h"
#include "sk/lang/Lang.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/pref/Pref.h"
#include "sk/ui/msg/UiState.h"

namespace {

// Keeps a chosen and a temporary language for each use and reports the temporary one as shown
// while it is set. UiLanguageSet asks UiLanguageCanSelect, which weighs validity, the interface
// state and the territory or account region, and then lets UiLanguageApply store the choice, drop
// the temporary one and hand it on. The language key and the store's switch change s_temporary and
// the text display without saving a preference. UiLanguageApplyPending goes back to the chosen
// language.
constexpr uint32_t NONE = 0xFFFFFFFF;
constexpr uint32_t LANG_CHS = 7;
constexpr uint32_t LANG_CHT = 6;

// NONE until the first UiLanguageApply, so that even language 0 counts as a change then.
uint32_t s_chosen[LANGUAGE_USES]    = {NONE, NONE};
// Signed, because 0 is a real language (English) and -1 has to mean that no temporary one is set.
int32_t  s_temporary[LANGUAGE_USES] = {-1, -1};

bool ValidateLanguage(uint32_t language) { return language < LANGUAGES; }

bool IsValidFor(uint32_t language, uint32_t use) {
    return use == UI_LANGUAGE_USE_TEXT ? LangIsValidForText(language) : LangIsValidForAudio(language);
}

// Territories and regions 5 and 6 use language 7 (and English voices).
bool UsesSimplifiedChinese(uint32_t where) { return where == 5 || where == 6; }

// Returns false so that a rule can be written as "allowed || Refuse(reason, why)".
bool Refuse(uint32_t* reason, uint32_t why) {
    if (reason)
        *reason = why;
    return false;
}

// Text must be 7; audio may be 7 or 0.
bool OnlySimplifiedChinese(uint32_t language, uint32_t use) {
    return language == LANG_CHS || (use == UI_LANGUAGE_USE_AUDIO && language == 0);
}

void SetShownText(uint32_t language, uint32_t flags) {
    TextSetLanguage(language);
    FrameSetFontSet(language, flags);
}

}  // namespace

uint32_t UiLanguageGet(uint32_t use) {
    ASSERT((unsigned)use < LANGUAGE_USES);
    return s_chosen[use];
}

uint32_t UiLanguageGetShown(uint32_t use) {
    ASSERT((unsigned)use < LANGUAGE_USES);
    return s_temporary[use] >= 0 ? (uint32_t)s_temporary[use] : s_chosen[use];
}

bool UiLanguageCanSelect(uint32_t language, uint32_t use, uint32_t* reason) {
    ASSERT((unsigned)use < LANGUAGE_USES);
    if (reason)
        *reason = 0;
    if (!ValidateLanguage(language) || !IsValidFor(language, use))
        return Refuse(reason, UI_LANGUAGE_REFUSED_INVALID);
    // Before an account is known the installation's territory decides. Territory 5 refuses text
    // language 0 with reason 0 but allows audio 0; a negative territory allows every valid
    // language.
    UiState state = UiGetState();
    if (state == UI_STATE_LOGIN || state == UI_STATE_NONE) {
        int32_t territory = InstallGetTerritory();
        if (territory < 0 || !UsesSimplifiedChinese((uint32_t)territory))
            return true;
        return OnlySimplifiedChinese(language, use) || Refuse(reason, 0);
    }
    // Game masters skip the store and region rules below, but not the validity check above.
    if (MissionCliIsGameMaster())
        return true;
    if (state == UI_STATE_STORE && (language > 10 || language == LANG_CHT))
        return Refuse(reason, UI_LANGUAGE_REFUSED_STORE);
    if (!UsesSimplifiedChinese(GcApiGetAccountRegion()))
        return language != LANG_CHS || Refuse(reason, UI_LANGUAGE_REFUSED_REGION);
    return OnlySimplifiedChinese(language, use) || Refuse(reason, UI_LANGUAGE_REFUSED_REGION_ONLY7);
}

void UiLanguageApply(uint32_t language, uint32_t use) {
    ASSERT(ValidateLanguage(language));
    ASSERT((unsigned)use < LANGUAGE_USES);
    // Leaves a temporary language in place too, since nothing below runs.
    if (s_chosen[use] == language)
        return;
    s_chosen[use]    = language;
    s_temporary[use] = -1;
    if (use == UI_LANGUAGE_USE_TEXT) {
        PrefSetValue(PREF_VALUE_LANGUAGE, language);
        TextSetLanguage(language);
        // A language above 10, such as 17, still reaches the preference, the text layer, the links
        // and the fonts.
        if (language <= 10) {
            GcApiSetLanguage(language);
            MissionCliSetTextLanguage(language);
        }
        UrlSetLanguage((int32_t)language);
        FrameSetFontSet(language, 0);
    } else {
        if (language <= 10)
            MissionCliSetAudioLanguage(language);
        PrefSetValue(PREF_VALUE_LANGUAGE_AUDIO, language);
    }
}

bool UiLanguageSet(uint32_t language, uint32_t use, uint32_t* reason) {
    if (!UiLanguageCanSelect(language, use, reason))
        return false;
    UiLanguageApply(language, use);
    return true;
}

uint32_t UiLanguageGetAlternate() {
    uint32_t system = OsGetSystemLanguage();
    if (UiLanguageCanSelect(system, UI_LANGUAGE_USE_TEXT, nullptr))
        return system;
    for (uint32_t language = 0; language < UI_LANGUAGES; ++language) {
        if (UiLanguageCanSelect(language, UI_LANGUAGE_USE_TEXT, nullptr))
            return language;
    }
    // This result may be a refused language, so UiLanguageShowAlternate checks its target again.
    return system;
}

void UiLanguageShowAlternate() {
    uint32_t shown  = UiLanguageGetShown(UI_LANGUAGE_USE_TEXT);
    // With 7 shown the target is 0; with 0 shown it is the alternate, and if that is 0 as well
    // nothing changes.
    uint32_t target = shown != 0 ? 0 : UiLanguageGetAlternate();
    if (target == shown || !UiLanguageCanSelect(target, UI_LANGUAGE_USE_TEXT, nullptr))
        return;
    s_temporary[UI_LANGUAGE_USE_TEXT] = (int32_t)target;
    SetShownText(target, 2 | (target == 0 ? 1u : 0u));
}

void UiLanguageApplyPending() {
    // When the chosen language is not allowed at the moment, the temporary one stays on show.
    if (s_temporary[UI_LANGUAGE_USE_TEXT] >= 0 &&
        UiLanguageCanSelect(s_chosen[UI_LANGUAGE_USE_TEXT], UI_LANGUAGE_USE_TEXT, nullptr)) {
        s_temporary[UI_LANGUAGE_USE_TEXT] = -1;
        SetShownText(s_chosen[UI_LANGUAGE_USE_TEXT], 2);
    }
    if (s_temporary[UI_LANGUAGE_USE_AUDIO] >= 0 &&
        UiLanguageCanSelect(s_chosen[UI_LANGUAGE_USE_AUDIO], UI_LANGUAGE_USE_AUDIO, nullptr))
        s_temporary[UI_LANGUAGE_USE_AUDIO] = -1;
}

void UiLanguageToggleTemporary(uint32_t primary, uint32_t alternate, uint32_t use) {
    ASSERT(ValidateLanguage(primary));
    ASSERT(ValidateLanguage(alternate));
    ASSERT((unsigned)use < LANGUAGE_USES);
    uint32_t shown  = UiLanguageGetShown(use);
    // With primary 7 and alternate 0, a shown 7 gives 0 and anything else gives 7.
    uint32_t target = primary == shown ? alternate : primary;
    if (target == shown || !UiLanguageCanSelect(target, use, nullptr))
        return;
    s_temporary[use] = (int32_t)target;
    if (use == UI_LANGUAGE_USE_TEXT)
        SetShownText(target, 2 | (target == 0 ? 1u : 0u));
}

void UiLanguageToggleAlternate() {
    uint32_t alternate = UiLanguageGetAlternate();
    UiLanguageToggleTemporary(alternate, alternate, UI_LANGUAGE_USE_TEXT);
}

void UiLanguageFixForAccount() {
    uint32_t language = UiLanguageGetAlternate();
    ASSERT(ValidateLanguage(language));
    UiLanguageApply(language, UI_LANGUAGE_USE_TEXT);
    // Read back after UiLanguageApply, so the audio language follows the new text language.
    uint32_t text  = s_chosen[UI_LANGUAGE_USE_TEXT];
    uint32_t audio = LangIsValidForAudio(text) ? text : LangValidateAudio(text);
    UiLanguageApply(audio, UI_LANGUAGE_USE_AUDIO);
}

void UiLanguageResetForTest() {
    s_chosen[0] = s_chosen[1] = NONE;
    s_temporary[0] = s_temporary[1] = -1;
}
