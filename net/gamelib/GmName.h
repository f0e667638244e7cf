// The local checks of player-chosen names and chat text, before anything is
// sent. Each check copies its input into a destination buffer, writes '#' over
// every offending character and reports what failed as bits, so that the
// interface can show the marked text and a reason. Any thread.
//
// Name modes are the script families of the regions; name kinds are the
// character name (0), the long name (1) and the short name (2), each with its
// own rules and length limits per mode.
#pragma once
#include <cstdint>

enum : uint32_t {
    NAME_MODE_CHS     = 0,
    NAME_MODE_CHT     = 1,
    NAME_MODE_ENGLISH = 2,
    NAME_MODE_JPN     = 3,
    NAME_MODE_KOREAN  = 4,
    NAME_MODES        = 5,
};
constexpr uint32_t NAME_CREATOR_TYPES = 3;

// Rule bits; a failure report sets the bit of the rule that failed.
enum : uint32_t {
    NAME_RULE_FLAG_MAXIMUM_CHARS    = 0x01,  // longer than the maximum (or than the destination)
    NAME_RULE_FLAG_MINIMUM_CHARS    = 0x02,  // shorter than the minimum
    NAME_RULE_FLAG_NATIVE_CHARS     = 0x04,  // empty, or no character of the mode's own script
    NAME_RULE_FLAG_TWO_WORDS        = 0x08,  // English: empty, or a single word
    NAME_RULE_FLAG_NO_FOREIGN_CHARS = 0x10,  // a character outside the mode's set or out of place
    NAME_RULE_FLAG_NO_DIGITS        = 0x20,
    NAME_RULE_FLAG_NO_SPACES        = 0x40,
};
constexpr uint32_t NAME_RULE_FLAGS_ENGLISH_FORCE = 0x33;
constexpr uint32_t NAME_RULE_FLAGS_CHS_FORCE     = 0x73;
constexpr uint32_t NAME_RULE_FLAGS_CHT_FORCE     = 0x73;
constexpr uint32_t NAME_RULE_FLAGS_JPN_FORCE     = 0x73;
constexpr uint32_t NAME_RULE_FLAGS_KOREAN_ANY    = 0x13;  // at least one of these

constexpr uint32_t GM_NAME_TOO_SHORT = 27;

// Collapses white space to single spaces between words and capitalises each
// word (ASCII letters); GM_NAME_TOO_SHORT when fewer than 2 characters
// remain besides the spaces, else 0.
uint32_t GmNameNormalize(wchar_t* name);

// The rule set of kinds 0 and 1 (0 for a mode above 4), and of kind 2.
uint32_t GmNameGetRules(uint32_t mode);
uint32_t GmNameGetShortRules(uint32_t mode);
// The modes offered in a region (7 or more reads as 0): for kinds 0 and 1,
// and for kind 2. count must be given.
const uint32_t* GmNameGetModes(uint32_t region, uint32_t* count);
const uint32_t* GmNameGetNativeModes(uint32_t region, uint32_t* count);
// The length limits of kinds 0, 1 and 2 (0 and 0 for a mode above 4); both
// outs must be given.
void GmNameGetLimits(uint32_t mode, uint32_t* cchMin, uint32_t* cchMax);
void GmNameGetLongLimits(uint32_t mode, uint32_t* cchMin, uint32_t* cchMax);
void GmNameGetShortLimits(uint32_t mode, uint32_t* cchMin, uint32_t* cchMax);

// Checks src as a name of kind 0, 1 or 2 in the mode (below NAME_MODES).
// dest (cchMaxDst characters with the terminator, at least 2) receives the
// marked copy; *failedRuleFlags the failures (0: valid); *vacantEnglishCount
// the characters still free below the maximum.
void GmNameValidate(wchar_t* dest, const wchar_t* src, uint32_t cchMaxDst, uint32_t mode, uint32_t* failedRuleFlags,
                    uint32_t* vacantEnglishCount);
void GmNameValidateLong(wchar_t* dest, const wchar_t* src, uint32_t cchMaxDst, uint32_t mode,
                        uint32_t* failedRuleFlags, uint32_t* vacantEnglishCount);
void GmNameValidateShort(wchar_t* dest, const wchar_t* src, uint32_t cchMaxDst, uint32_t mode,
                         uint32_t* failedRuleFlags, uint32_t* vacantEnglishCount);

// Chat text: the ranges of characters a level (the account region 0..6, or
// 7 for everything; above 7 reads as 0) allows.
enum : uint32_t {
    GM_CHAT_FAIL_TOO_LONG  = 0x01,
    GM_CHAT_FAIL_CONTROL   = 0x02,  // a control character or one outside every range
    GM_CHAT_FAIL_FOREIGN   = 0x08,  // a character the level does not allow
};
constexpr uint32_t GM_CHAT_LEVELS     = 8;
constexpr uint32_t GM_CHAT_TEXT_ERROR = 138;
// Copies text into dest (cchMaxDst characters with the terminator, never 0),
// '#' over every refused character; unrestricted allows every range. Returns
// GM_CHAT_TEXT_ERROR when *failureFlags is not 0, else 0.
uint32_t GmChatTextValidate(wchar_t* dest, const wchar_t* text, uint32_t cchMaxDst, uint32_t level,
                            bool unrestricted, uint32_t* failureFlags);
