// Interface languages: the text and the audio language, the temporary
// language shown while the language key is held, the rules that decide which
// languages may be chosen, and the string files of the text layer. Game thread.
#pragma once
#include <cstdint>

constexpr uint32_t UI_LANGUAGES  = 11;  // the selectable ids 0..10
constexpr uint32_t LANGUAGE_USES = 2;
enum : uint32_t {
    UI_LANGUAGE_USE_TEXT  = 0,
    UI_LANGUAGE_USE_AUDIO = 1,
};
// Why a language may not be chosen (0: refused at the login screen by the
// installation's territory).
enum : uint32_t {
    UI_LANGUAGE_REFUSED_REGION       = 1,  // 7 outside the regions that use it
    UI_LANGUAGE_REFUSED_INVALID      = 2,  // not valid for the use
    UI_LANGUAGE_REFUSED_STORE        = 3,  // not offered in the store
    UI_LANGUAGE_REFUSED_REGION_ONLY7 = 4,  // these regions use 7 only
};

// The chosen language of a use, and the one shown (the temporary one when set).
uint32_t UiLanguageGet(uint32_t use);
uint32_t UiLanguageGetShown(uint32_t use);
// True when the language may be chosen for the use now; otherwise false and
// the reason (reason may be null).
bool UiLanguageCanSelect(uint32_t language, uint32_t use, uint32_t* reason);
// UiLanguageCanSelect, then UiLanguageApply; false when refused (nothing changes).
bool UiLanguageSet(uint32_t language, uint32_t use, uint32_t* reason = nullptr);
// Stores a choice (0..17) and hands it to everything that depends on it;
// nothing when it is the chosen one already.
void UiLanguageApply(uint32_t language, uint32_t use);
// The system language when the text rules allow it, else the first id
// 0..10 they allow, else the system language.
uint32_t UiLanguageGetAlternate();
// The language key (root key 187): down shows the alternate language (or
// English while another is shown), up returns to the chosen ones.
void UiLanguageShowAlternate();
void UiLanguageApplyPending();
// The store's switch: the alternate text language shown, or no longer shown.
void UiLanguageToggleAlternate();
void UiLanguageToggleTemporary(uint32_t primary, uint32_t alternate, uint32_t use);
// After a login whose account may not use the chosen text language: the
// alternate text language, then an audio language that follows it.
void UiLanguageFixForAccount();
// Registers the download function and the string files of every language
// with the text layer (once per run).
void UiLanguageRegisterFiles();

// Forgets the choices (tests).
void UiLanguageResetForTest();
