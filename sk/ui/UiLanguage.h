// Interface languages: the text and the audio language and the string
// files of each. Game thread.
#pragma once
#include <cstdint>

constexpr uint32_t UI_LANGUAGES = 11;
enum : uint32_t {
    UI_LANGUAGE_USE_TEXT  = 0,
    UI_LANGUAGE_USE_AUDIO = 1,
};
// Selects a language 0..10 for text or audio; false when it is refused
// (not installed or not allowed for the territory); nothing changes then.
bool UiLanguageSet(uint32_t language, uint32_t use);
// The chosen language of a use.
uint32_t UiLanguageGet(uint32_t use);
// True when the language may be chosen for the use now; otherwise false with
// the reason (1: not for this account's region; others: see the rules).
bool UiLanguageCanSelect(uint32_t language, uint32_t use, uint32_t* reason);
// After a login whose account may not use the chosen text language: the
// alternate text language, then an audio language that follows it.
void UiLanguageFixForAccount();
// Registers the download function and the string files of every language.
void UiLanguageRegisterStringFiles();

// Switches the shown text to the alternate language while the key is held,
// and applies the choice when it is released.
void UiLanguageToggleAlternate();
void UiLanguageApplyPending();
